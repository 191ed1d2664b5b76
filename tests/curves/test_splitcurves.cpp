// Split curves end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb, and the rows of the object-list
// suites: Edit (both lists inside the reference-setting sequence, the first
// input record's object as the current input, only host-object elements
// migrated), Add and AreCurvesValid (only S_OK is valid).
#include <string>
#include <vector>

#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "feature_suite.h"
#include "idl/curves.h"
#include "object_list_suite.h"

namespace {

using testing::_;

// Only the application and the suppress variable report.
constexpr rig::FeatureLines kSplitCurveLines{.application = rig::kReportsWithoutLine,
                                             .suppressVariable = rig::kReportsWithoutLine};

struct SplitCurveRow {
  using Internal = ISplitCurveInternal;
  using Automation = ISplitCurveAuto;
  static constexpr rig::FeatureRow kRow{DIID_SplitCurve,
                                        IID_ISplitCurveAuto,
                                        ".\\src\\splitcurve",
                                        "CDSplitCurve::ISplitCurveAutoImp",
                                        {.parentFallback = true, .partServicesName = true},
                                        kSplitCurveLines};
};
struct SplitCurvesRow {
  using Internal = ISplitCurvesInternal;
  using Automation = ISplitCurvesAuto;
  static constexpr rig::CollectionRow kRow{DIID_SplitCurves,
                                           IID_ISplitCurvesAuto,
                                           ".\\src\\splitcurves",
                                           "CDSplitCurves::ISplitCurvesAutoImp",
                                           {.application = rig::kReportsWithoutLine, .item = rig::kReportsWithoutLine}};
};

struct SplitCurveEditRow {
  using Internal = ISplitCurveInternal;
  using Automation = ISplitCurveAuto;
  static constexpr rig::ObjectListRow kRow{DIID_SplitCurve, IID_ISplitCurveAuto, ".\\src\\splitcurve",
                                           "CDSplitCurve::ISplitCurveAutoImp", true};
  template <class Host, class F>
  static void OnEdit(Host& host, F change) {
    ON_CALL(host, Edit(_, _, _, _, _, _)).WillByDefault(change);
  }
};
struct SplitCurvesListRow {
  using Internal = ISplitCurvesInternal;
  using Automation = ISplitCurvesAuto;
  static constexpr rig::ObjectListRow kRow{DIID_SplitCurves, IID_ISplitCurvesAuto, ".\\src\\splitcurves",
                                           "CDSplitCurves::ISplitCurvesAutoImp", false};
  static constexpr const char* kTestName = "AreCurvesValid";
  static constexpr const char16_t* kTestWide = u"AreCurvesValid";
  static constexpr auto kTest = &ISplitCurvesAuto::AreCurvesValid;
  template <class Host, class F>
  static void OnTest(Host& host, F test) {
    ON_CALL(host, AreCurvesValid(_, _)).WillByDefault(test);
  }
};

}  // namespace

namespace rig {
INSTANTIATE_TYPED_TEST_SUITE_P(SplitCurve, CommonFeatureMembers, SplitCurveRow);
INSTANTIATE_TYPED_TEST_SUITE_P(SplitCurves, CommonCollectionMembers, SplitCurvesRow);
INSTANTIATE_TYPED_TEST_SUITE_P(SplitCurve, ObjectListEdits, SplitCurveEditRow);
INSTANTIATE_TYPED_TEST_SUITE_P(SplitCurves, ObjectListCollections, SplitCurvesListRow);
}  // namespace rig

namespace {

class SplitCurveTables : public rig::ServerTest {};

TEST_F(SplitCurveTables, SplitCurve) {
  using S = ISplitCurveInternal;
  auto* item = Make<rig::FeatureRecorder<S, IConstructionFeatureInternal>>("host split curve", DIID_SplitCurve,
                                                                          factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CalvaneLayoutRows<S>(false))
    if (std::string(row.member) != "GetFeatureEntryTwentyFive") rows.push_back(row);
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) == 0) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = curves_test::CurveRowsElsewhere("SplitCurve");
  elsewhere.push_back({"Edit", "SplitCurve/ObjectListEdits.ReplacesBothListsInsideTheBracket"});
  rig::ExpectSlotTable(item, {DIID_SplitCurve, IID_ISplitCurveAuto, rows, elsewhere});
}

TEST_F(SplitCurveTables, SplitCurves) {
  using I = ISplitCurvesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host split curves", DIID_SplitCurves, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_SplitCurves, IID_ISplitCurvesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "SplitCurves/ObjectListCollections.AddPassesBothLists"},
                               {"AreCurvesValid", "SplitCurves/ObjectListCollections.OnlySOkIsValid"}}});
}

}  // namespace
