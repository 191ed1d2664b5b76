// Tabs, unbends and rebends with their collections, end to end: the rows of
// the common feature and collection members, the slot tables against
// PART.tlb, and each collection's Add: what reaches the host's add, what is
// refused before it, what is reported.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host_journal.h"
#include "host/ordinal_override.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// Every member of the tab and the unbend that can report does; the rebend
// reports only the application, GetStyle and the suppress variable.
ZQ_SUITE_ROW(TabRow, rig::FeatureRow, Tab, ".\\src\\Cdtab", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(UnbendRow, rig::FeatureRow, Unbend, ".\\src\\Cdunbend", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(RebendRow, rig::FeatureRow, Rebend, ".\\src\\Cdrebend", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(TabsRow, rig::CollectionRow, Tabs, ".\\src\\Cdtabs", rig::kApplicationParentItemLines);
ZQ_SUITE_ROW(UnbendsRow, rig::CollectionRow, Unbends, ".\\src\\Cdunbnds", rig::kApplicationParentItemLines);
ZQ_SUITE_ROW(RebendsRow, rig::CollectionRow, Rebends, ".\\src\\Cdrebens", {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Tab, TabRow);
ZQ_FEATURE_SUITE(Unbend, UnbendRow);
ZQ_FEATURE_SUITE(Rebend, RebendRow);
ZQ_COLLECTION_SUITE(Tabs, TabsRow);
ZQ_COLLECTION_SUITE(Unbends, UnbendsRow);
ZQ_COLLECTION_SUITE(Rebends, RebendsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class TabSlotTables : public rig::ServerTest {
 protected:
  // The unbend's and the rebend's rows: the common feature rows without the
  // two feature values.
  template <class Own>
  static std::vector<rig::SlotRow> UnbendLayoutRows() {
    std::vector<rig::SlotRow> rows;
    for (rig::SlotRow& row : rig::CommonFeatureRows<Own>()) {
      const std::string member = row.member;
      if (member != "FeatureEntryThree" && member != "FeatureEntryFour") rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(TabSlotTables, Tab) {
  using P = IProfileFeatureInternal;
  auto* tab = Make<rig::FeatureRecorder<ITabInternal, P>>("host tab", DIID_Tab, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<ITabInternal>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  rows.push_back({"ProfileEntryFive", {rig::Slot<P>(5, {rig::kClientArgs})}});
  rows.push_back({"ProfileEntrySix", {rig::Slot<P>(6, {rig::kClientArgs})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Tab");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});
  rig::ExpectSlotTable(tab, {DIID_Tab, IID_ITabAuto, rows, elsewhere});
}

TEST_F(TabSlotTables, Tabs) {
  using L = ITabsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host tabs", DIID_Tabs, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"AddTab", {rig::Slot<L>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_Tabs, IID_ITabsAuto, rows, {}});
}

TEST_F(TabSlotTables, Unbend) {
  auto* unbend = Make<rig::FeatureRecorder<IUnbendInternal>>("host unbend", DIID_Unbend, factory_.Get());
  rig::ExpectSlotTable(unbend, {DIID_Unbend, IID_IUnbendAuto, UnbendLayoutRows<IUnbendInternal>(),
                                rig::FeatureRowsElsewhere("Unbend")});
}

TEST_F(TabSlotTables, Unbends) {
  using L = IUnbendsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host unbends", DIID_Unbends, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Unbends, IID_IUnbendsAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "UnbendsAdd.HostObjectsOrTheObjectsThemselves"}}});
}

TEST_F(TabSlotTables, Rebend) {
  auto* rebend = Make<rig::FeatureRecorder<IRebendInternal>>("host rebend", DIID_Rebend, factory_.Get());
  rig::ExpectSlotTable(rebend, {DIID_Rebend, IID_IRebendAuto, UnbendLayoutRows<IRebendInternal>(),
                                rig::FeatureRowsElsewhere("Rebend")});
}

TEST_F(TabSlotTables, Rebends) {
  using L = IRebendsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host rebends", DIID_Rebends, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"Add", {rig::Slot<L>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_Rebends, IID_IRebendsAuto, rows, {}});
}

// ---------------------------------------------------------------- AddTab

constexpr const char* kTabsPath = ".\\src\\Cdtabs";
constexpr const char* kTabsImplementation = "CDTabs::ITabsAutoImp";

class TabsAdd : public rig::RowTest<TabsRow> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    object = Make<rig::FakeDispatch>("face");
    created = Make<rig::FakeDispatch>("new tab");
  }
  rig::LateCall AddLate(IDispatch* on, LONG_PTR value) {
    return rig::Invoke(dispatch_.Get(), u"AddTab", DISPATCH_METHOD, {rig::VarObject(on), rig::VarI8(value)});
  }

  rig::FakeDispatch* object = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// AddTab(object, 7): the host's slot 8 gets the object's IUnknown and 7; the
// caller holds the one reference the output gives, early- and late-bound.
TEST_F(TabsAdd, ObjectAndValueReachTheHost) {
  EXPECT_CALL(*host_, Add(object->AsUnknown(), 7, _)).Times(2).WillRepeatedly(rig::GiveObject(created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddTab(object, 7, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  EXPECT_EQ(2, created->RefCount());  // the test's and the caller's
  out->Release();
  rig::LateCall late = AddLate(object, 7);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A new tab without IDispatch: one report under AddTab and that failure; the
// host's own failure unreported; either way the output untouched. A null
// object or output never reaches the host.
TEST_F(TabsAdd, FailuresAndReports) {
  auto* faceless = Make<rig::FakeUnknown>("new tab without a face");
  EXPECT_CALL(*host_, Add(object->AsUnknown(), 7, _)).WillOnce(Return(E_ABORT)).WillOnce(rig::GiveObject(faceless));
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_ABORT, early_->AddTab(object, 7, &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->AddTab(object, 7, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, kTabsPath, kTabsImplementation, "AddTab");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, early_->AddTab(nullptr, 7, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddTab(object, 7, nullptr));
  EXPECT_EQ(1, faceless->RefCount());
}

// ---------------------------------------------------------------- the unbends' Add

class UnbendsAdd : public rig::RowTest<UnbendsRow> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    first = Make<rig::FakeDispatch>("first");
    second = Make<rig::FakeDispatch>("second");
    hostFirst = Make<rig::FakeUnknown>("host first");
    created = Make<rig::FakeDispatch>("new unbend");
  }
  auto Behind() { return sheetmetal_test::KnownHostObjects({{first, hostFirst}}); }

  rig::FakeDispatch* first = nullptr;
  rig::FakeDispatch* second = nullptr;
  rig::FakeUnknown* hostFirst = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// The first object goes as its host object, the second, which the host
// module does not know, as its own IUnknown; early- and late-bound.
TEST_F(UnbendsAdd, HostObjectsOrTheObjectsThemselves) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  EXPECT_CALL(*host_, Add(hostFirst->AsUnknown(), second->AsUnknown(), _))
      .Times(2)
      .WillRepeatedly(rig::GiveObject(created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(first, second, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(first), rig::VarObject(second)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(1, hostFirst->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// The host's failure unreported; a new unbend without a face reported under
// Add; a host success without a new unbend E_POINTER; a null object never
// reaches the host.
TEST_F(UnbendsAdd, FailuresAndReports) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  auto* faceless = Make<rig::FakeUnknown>("new unbend without a face");
  EXPECT_CALL(*host_, Add(_, _, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK))
      .WillOnce(rig::GiveObject(faceless));
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_ABORT, early_->Add(first, second, &out));
  EXPECT_EQ(E_POINTER, early_->Add(first, second, &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->Add(first, second, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdunbnds", "CDUnbends::IUnbendsAutoImp",
                          "Add");
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, second, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(first, nullptr, &out));
  EXPECT_EQ(1, hostFirst->RefCount());
}

// An object whose own IUnknown query succeeds without an interface ends Add
// with E_POINTER before the host's add (it used to end with success and
// nothing made).
TEST_F(UnbendsAdd, AnObjectWithoutIdentityIsRefused) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(sheetmetal_test::KnownHostObjects({}));
  auto* hollow = Make<rig::RefusingDispatch>("hollow", S_OK);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_POINTER, early_->Add(first, hollow, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the rebends' Add

using RebendsAdd = rig::RowTest<RebendsRow>;

// The object's identity reaches the host; its failure, a new rebend without
// a face and a null object are returned, nothing reported.
TEST_F(RebendsAdd, IdentityToTheHostNothingReported) {
  auto* object = Make<rig::FakeDispatch>("bend");
  auto* created = Make<rig::FakeDispatch>("new rebend");
  auto* faceless = Make<rig::FakeUnknown>("new rebend without a face");
  EXPECT_CALL(*host_, Add(object->AsUnknown(), _))
      .WillOnce(rig::GiveObject(created))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(object, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_ABORT, early_->Add(object, &out));
  EXPECT_EQ(E_NOINTERFACE, sheetmetal_test::LateHr(
                               rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(object)})));
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
