// The jog, end to end: the rows of the common feature members, the slot table
// against PART.tlb, the eight kinds translated both ways, and the slots
// without work of their own.
#include <string>
#include <utility>
#include <vector>

#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The application, the parent, GetStyle and the suppress variable report;
// edges, faces and Reorder do not.
ZQ_SUITE_ROW(JogRow, rig::FeatureRow, Jog, ".\\src\\Cdjogtab", {}, rig::kQuietParentLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Jog, JogRow);
}  // namespace rig

namespace {

using J = IJogInternal;

class JogSlotTables : public rig::ServerTest {};

// The kinds' readers read their slot (the translation: JogKinds below), their
// writers refuse the harness's values, which no table lists (JogKinds); the
// doubles read at their slot and write at the next; the twelve slots without
// work reach no host interface.
TEST_F(JogSlotTables, Jog) {
  auto* jog = Make<rig::FeatureRecorder<J, IProfileFeatureInternal>>("host jog", DIID_Jog, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<J>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Jog");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  rows.push_back({"get_JogKind5", {rig::Slot<J>(5)}});
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> n;
    for (int slot = 7; slot <= 19; slot += 2) {
      n.push_back("get_JogKind" + std::to_string(slot));
      n.push_back("put_JogKind" + std::to_string(slot));
    }
    return n;
  }();
  for (std::size_t i = 0; i < kinds.size(); i += 2) {
    rows.push_back({kinds[i].c_str(), {rig::Slot<J>(7 + static_cast<int>(i))}});
    elsewhere.push_back({kinds[i + 1].c_str(), "JogKinds.TranslatedBothWays"});
  }
  rig::AddClientArgRows<J>(rows, {{"put_JogValue21", 22}, {"put_JogValue25", 26}, {"put_JogValue27", 28},
                                  {"put_JogValue29", 30}});
  rig::AddOutputRows<J>(rows, {{"get_JogValue21", 21}, {"get_JogValue25", 25}, {"get_JogValue27", 27},
                               {"get_JogValue29", 29}});
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> n{"JogEntry42", "JogEntry43", "JogEntry46", "JogEntry47"};
    for (int slot = 50; slot <= 57; ++slot) n.push_back("JogEntry" + std::to_string(slot));
    return n;
  }();
  for (const std::string& entry : entries) rows.push_back({entry.c_str(), {}});
  rig::ExpectSlotTable(jog, {DIID_Jog, IID_IJogAuto, rows, elsewhere});
}

// ---------------------------------------------------------------- the kinds

using JogHost = rig::FakeHostObject<rig::Recorder<IJogInternal>>;

class JogKinds : public rig::FaceTest<JogHost, IJogAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    jog = Open("host jog", DIID_Jog, IID_IJogAuto);
  }
  JogHost* jog = nullptr;
};

// Every kind both ways (kind 17: 15 written as 9, 9 read as 15; kind 13 keeps
// its numbers); a client code outside a kind's table is E_INVALIDARG, a host
// code outside it E_FAIL (kind 5 with 53), neither reported; kind 5 has no
// writer, early- or late-bound; a null output is E_INVALIDARG.
TEST_F(JogKinds, TranslatedBothWays) {
  using A = IJogAuto;
  sheetmetal_test::ExpectKinds<A>(
      early_.Get(), dispatch_.Get(), jog, IID_IJogInternal, "IJogInternal",
      {{u"JogKind5", &A::get_JogKind5, nullptr, 5, {{1, 57}, {2, 58}}, {}, 0, S_OK, 53, E_FAIL},
       {u"JogKind7", &A::get_JogKind7, &A::put_JogKind7, 7, {{3, 51}, {4, 52}}, {}, 5, E_INVALIDARG, 53, E_FAIL},
       {u"JogKind9", &A::get_JogKind9, &A::put_JogKind9, 9, {{5, 54}, {6, 55}}, {}, 4, E_INVALIDARG, 56, E_FAIL},
       {u"JogKind11", &A::get_JogKind11, &A::put_JogKind11, 11, {{7, 4}, {8, 5}}, {}, 9, E_INVALIDARG, 9, E_FAIL},
       {u"JogKind13", &A::get_JogKind13, &A::put_JogKind13, 13, {{9, 9}, {10, 10}}, {}, 11, E_INVALIDARG, 4,
        E_FAIL},
       {u"JogKind15", &A::get_JogKind15, &A::put_JogKind15, 15, {{16, 7}, {17, 8}}, {}, 15, E_INVALIDARG, 9,
        E_FAIL},
       {u"JogKind17", &A::get_JogKind17, &A::put_JogKind17, 17, {{13, 4}, {14, 5}, {15, 9}}, {}, 16, E_INVALIDARG,
        7, E_FAIL},
       {u"JogKind19", &A::get_JogKind19, &A::put_JogKind19, 19, {{11, 1}, {12, 2}}, {}, 13, E_INVALIDARG, 3,
        E_FAIL}});
  EXPECT_NE(S_OK, rig::Invoke(dispatch_.Get(), u"JogKind5", DISPATCH_PROPERTYPUT, {rig::VarI4(1)}).hr);
  EXPECT_EQ("", jog->CallsText());
  EXPECT_EQ(E_INVALIDARG, early_->get_JogKind7(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The slots without work on an aggregated jog: S_OK without a host call; 42
// writes 0 into its output (a null output is E_INVALIDARG), early- and
// late-bound.
TEST_F(JogKinds, SlotsWithoutWork) {
  LONG value = 77;
  EXPECT_EQ(S_OK, early_->JogEntry42(&value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(E_INVALIDARG, early_->JogEntry42(nullptr));
  EXPECT_EQ(S_OK, early_->JogEntry43(0.5));
  EXPECT_EQ(S_OK, early_->JogEntry46(1));
  EXPECT_EQ(S_OK, early_->JogEntry57(1));
  for (DISPID id : {43, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57}) {
    EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD,
                                  std::vector<VARIANT>{id == 43 ? rig::VarR8(0.5) : rig::VarI8(1)})
                        .hr)
        << id;
  }
  EXPECT_EQ("", jog->CallsText());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
