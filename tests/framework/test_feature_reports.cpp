// Where the common feature members and the model members report, as a class's
// report lines say: a line of 0 is a member that returns its failure
// unreported, whatever the failure. Over each interface two classes: the
// served one, whose lines report, and one made here whose lines are 0 (the
// delete hole's interface, which carries GetStyle and the suppress variable
// of the feature block; the simplified model's, which carries the model
// block's GetStyle). All made without an outer object (white-box, linked
// from the library's objects), so only the members' own checks answer: a
// null output is the one failure these members meet before they fetch
// anything, and only an early-bound caller can pass one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/blocks/FeatureMembers.h"
#include "host/utility.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/documents.h"
#include "internal/faceedits.h"
#include "models/ModelMembers.h"
#include "rig.h"
#include "unaggregated_face.h"

HRESULT ObjectMapCreator_CDDeleteHole(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);
HRESULT ObjectMapCreator_CDSimplifiedModel(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);

namespace {

// The delete hole's members, with GetStyle and the suppress variable stated
// as reporting nothing.
class QuietStyleDeleteHole : public AutomationObject<QuietStyleDeleteHole, IDeleteHoleAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.style = 0, .suppressVariable = 0}};
};

// The simplified model's members, with the model block's GetStyle stated as
// reporting nothing.
class QuietStyleSimplifiedModel
    : public AutomationObject<QuietStyleSimplifiedModel, ISimplifiedModelAuto, ModelMembers, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.application = 90}};
  static constexpr ModelOptions kModel{.saveBodyLine = 793, .activeLine = 31, .styleLine = 0};
};

struct StyleReportCase {
  const char* name;
  rig::UnaggregatedFace<IDeleteHoleAuto>::Creator creator;
  bool reports;  // a null output is reported (under the served class's names)
};

void PrintTo(const StyleReportCase& c, std::ostream* os) { *os << c.name; }

class FeatureReportLines : public ::testing::TestWithParam<StyleReportCase> {
 protected:
  void SetUp() override { host::ClearErrorJournal(); }
  void TearDown() override { host::ClearErrorJournal(); }
};

// GetStyle and get_SuppressVariable with a null output: E_INVALIDARG either
// way, reported only where the line is not 0; with an output, the missing
// outer object is E_FAIL, never reported.
TEST_P(FeatureReportLines, NullOutputsOfStyleAndSuppressVariable) {
  const StyleReportCase& c = GetParam();
  rig::UnaggregatedFace<IDeleteHoleAuto> item(c.creator, DIID_DeleteHole, IID_IDeleteHoleAuto);
  ASSERT_TRUE(item.early && item.late);
  struct Member {
    const char* name;
    std::function<HRESULT(IDispatch**)> call;
  };
  const Member members[] = {
      {"GetStyle", [&](IDispatch** out) { return item.early->GetStyle(out); }},
      {"get_SuppressVariable", [&](IDispatch** out) { return item.early->get_SuppressVariable(out); }},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    host::ClearErrorJournal();
    EXPECT_EQ(E_INVALIDARG, m.call(nullptr));
    if (c.reports) {
      rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\Cddelhol",
                              "CDDeleteHole::IDeleteHoleAutoImp", m.name);
    } else {
      EXPECT_TRUE(host::ErrorJournal().empty());
    }
    host::ClearErrorJournal();
    IDispatch* out = nullptr;
    EXPECT_EQ(E_FAIL, m.call(&out));
    EXPECT_EQ(nullptr, out);
    EXPECT_TRUE(host::ErrorJournal().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FeatureReportLines,
    ::testing::Values(StyleReportCase{"Served", ObjectMapCreator_CDDeleteHole, true},
                      StyleReportCase{"LinesOfZero", &QuietStyleDeleteHole::CreateInstance, false}),
    [](const ::testing::TestParamInfo<StyleReportCase>& info) { return std::string(info.param.name); });

// The model block's GetStyle with a null output: E_INVALIDARG, reported at
// the served class's line 796, unreported where the line is 0; with an
// output, the missing outer object is returned unreported.
TEST(ModelReportLines, NullOutputOfStyle) {
  struct Case {
    const char* name;
    rig::UnaggregatedFace<ISimplifiedModelAuto>::Creator creator;
    int line;  // 0: not reported
  };
  const Case cases[] = {{"Served", ObjectMapCreator_CDSimplifiedModel, 796},
                        {"LineOfZero", &QuietStyleSimplifiedModel::CreateInstance, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig::UnaggregatedFace<ISimplifiedModelAuto> model(c.creator, DIID_SimplifiedModel, IID_ISimplifiedModelAuto);
    ASSERT_TRUE(model.early && model.late);
    host::ClearErrorJournal();
    EXPECT_EQ(E_INVALIDARG, model.early->GetStyle(nullptr));
    rig::ExpectMemberReport(E_INVALIDARG, c.line, ".\\src\\CDSModel", "CDSimplifiedModel::ISimplifiedModelAutoImp",
                            "GetStyle");
    host::ClearErrorJournal();
    IDispatch* out = nullptr;
    EXPECT_TRUE(FAILED(model.early->GetStyle(&out)));
    EXPECT_EQ(nullptr, out);
    EXPECT_TRUE(host::ErrorJournal().empty());
    host::ClearErrorJournal();
  }
}

}  // namespace
