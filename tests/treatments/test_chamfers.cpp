// Chamfers and their collection, end to end: the rows of the common feature
// and collection members, the slot tables against PART.tlb, the two adders
// from a reference object, and the reference setter inside the
// reference-setting sequence.
#include <climits>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/treatments.h"

namespace {

ZQ_SUITE_ROW(ChamferRow, rig::FeatureRow, Chamfer, ".\\src\\Cdchmfer", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(ChamfersRow, rig::CollectionRow, Chamfers, ".\\src\\Cdchmfrs", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Chamfer, ChamferRow);
ZQ_COLLECTION_SUITE(Chamfers, ChamfersRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class ChamferSlotTables : public rig::ServerTest {};

// The chamfer's own members: values to slots 6 and 9-13, the reference read
// back through slot 8 (the setter: the tests below).
TEST_F(ChamferSlotTables, Chamfer) {
  using C = IChamferInternal;
  auto* chamfer = Make<rig::FeatureRecorder<C>>("host chamfer", DIID_Chamfer, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<C>();
  rig::AddClientArgRows<C>(rows, {{"ChamferEntrySix", 6}, {"ChamferEntryNine", 9}, {"ChamferEntryTen", 10},
                                  {"ChamferEntryEleven", 11}, {"ChamferEntryTwelve", 12},
                                  {"ChamferEntryThirteen", 13}});
  rows.push_back({"get_Reference", {rig::Slot<C>(8, {"out"})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Chamfer");
  elsewhere.push_back({"put_Reference", "ChamferReference.SetInsideTheBracketTransmigratedAfterAFailedChange"});
  rig::ExpectSlotTable(chamfer, {DIID_Chamfer, IID_IChamferAuto, rows, elsewhere});
}

TEST_F(ChamferSlotTables, Chamfers) {
  using C = IChamfersInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<C>>>("host chamfers", DIID_Chamfers, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<C>();
  rows.push_back({"AddEqualSetback", {rig::Slot<C>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_Chamfers, IID_IChamfersAuto, rows,
                              {{"AddUnequalSetback", "ChamfersAdd.UnequalSetbackAndSetbackAngleTakeTheSameArguments"},
                               {"AddSetbackAngle", "ChamfersAdd.UnequalSetbackAndSetbackAngleTakeTheSameArguments"}}});
}

// ---------------------------------------------------------------- the adders

using ChamfersHost = rig::FakeHostObject<testing::StrictMock<Mock<IChamfersInternal>>>;

class ChamfersAdd : public rig::FaceTest<ChamfersHost, IChamfersAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    chamfers = Open("host chamfers", DIID_Chamfers, IID_IChamfersAuto);
    created = Make<rig::FakeDispatch>("new chamfer");
    reference = Make<rig::FakeDispatch>("reference face");
  }
  ChamfersHost* chamfers = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* reference = nullptr;
};

// The same arguments reach slots 9 and 10 alike: the reference's identity,
// the count, the sets VARIANT as it came, the two doubles; early- and
// late-bound.
TEST_F(ChamfersAdd, UnequalSetbackAndSetbackAngleTakeTheSameArguments) {
  using Arguments = std::tuple<IUnknown*, LONG, VARTYPE, LONG, DOUBLE, DOUBLE>;
  std::vector<Arguments> seen;
  auto record = [&](IUnknown* object, LONG count, VARIANT sets, DOUBLE v1, DOUBLE v2, IUnknown** out) {
    seen.emplace_back(object, count, sets.vt, sets.lVal, v1, v2);
    created->AddRef();
    *out = created;
    return S_OK;
  };
  EXPECT_CALL(*chamfers, AddUnequalSetback(_, _, _, _, _, _)).Times(2).WillRepeatedly(record);
  EXPECT_CALL(*chamfers, AddSetbackAngle(_, _, _, _, _, _)).Times(2).WillRepeatedly(record);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddUnequalSetback(reference, 3, rig::VarI4(42), 1.5, 2.5, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddSetbackAngle(reference, 3, rig::VarI4(42), 1.5, 2.5, &out));
  out->Release();
  for (const char16_t* name : {u"AddUnequalSetback", u"AddSetbackAngle"}) {
    rig::LateCall late = rig::Invoke(dispatch_.Get(), name, DISPATCH_METHOD,
                                     {rig::VarObject(reference), rig::VarI4(3), rig::VarI4(42), rig::VarR8(1.5),
                                      rig::VarR8(2.5)});
    ASSERT_EQ(S_OK, late.hr);
    late.result.Clear();
  }
  ASSERT_EQ(4u, seen.size());
  const Arguments expected{reference->AsUnknown(), 3, VT_I4, 42, 1.5, 2.5};
  for (const Arguments& a : seen) EXPECT_EQ(expected, a);
  EXPECT_TRUE(Reports().empty());
}

// Sets given as an array (held or referenced) hold the count: a count beyond
// them, or below 0, is E_INVALIDARG before the host sees either; a count
// they hold passes with the VARIANT as it came.
TEST_F(ChamfersAdd, TheCountOfArraySetsIsCheckedFirst) {
  SafeArrayPtr array(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
  VARIANT byValue;
  byValue.vt = VT_ARRAY | VT_DISPATCH;
  byValue.parray = array.Get();
  SAFEARRAY* held = array.Get();
  VARIANT byReference;
  byReference.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byReference.pparray = &held;
  IDispatch* out = nullptr;
  for (const VARIANT& sets : {byValue, byReference}) {
    for (LONG count : {LONG{3}, LONG{INT_MAX}, LONG{-1}}) {
      EXPECT_EQ(E_INVALIDARG, early_->AddEqualSetback(count, sets, 1.0, &out)) << count;
      EXPECT_EQ(E_INVALIDARG, early_->AddUnequalSetback(reference, count, sets, 1.0, 2.0, &out)) << count;
      EXPECT_EQ(E_INVALIDARG, early_->AddSetbackAngle(reference, count, sets, 1.0, 2.0, &out)) << count;
    }
  }
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddEqualSetback", DISPATCH_METHOD,
                                   {rig::VarI4(3), byValue, rig::VarR8(1.0)});
  EXPECT_EQ(E_INVALIDARG, late.scode);
  late.result.Clear();
  EXPECT_CALL(*chamfers, AddEqualSetback(2, _, 1.0, _)).WillOnce([this](LONG, VARIANT sets, DOUBLE, IUnknown** made) {
    EXPECT_EQ(VT_ARRAY | VT_DISPATCH, sets.vt);
    created->AddRef();
    *made = created;
    return S_OK;
  });
  ASSERT_EQ(S_OK, early_->AddEqualSetback(2, byValue, 1.0, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  EXPECT_TRUE(Reports().empty());
}

// A null reference or output is refused before the host; a reference
// without identity is reported; a new chamfer without a face is reported.
TEST_F(ChamfersAdd, RefusalsAndReports) {
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddSetbackAngle(nullptr, 1, rig::VarI4(1), 1.0, 2.0, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddUnequalSetback(reference, 1, rig::VarI4(1), 1.0, 2.0, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->AddEqualSetback(1, rig::VarI4(1), 1.0, nullptr));
  auto* refusing = Make<rig::RefusingDispatch>("reference without identity");
  EXPECT_EQ(E_NOINTERFACE, early_->AddUnequalSetback(refusing, 1, rig::VarI4(1), 1.0, 2.0, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdchmfrs",
                          "CDChamfers::IChamfersAutoImp", "AddUnequalSetback");
  host::ClearErrorJournal();
  auto* faceless = Make<rig::FakeUnknown>("new chamfer without a face");
  EXPECT_CALL(*chamfers, AddEqualSetback(1, _, 1.0, _)).WillOnce(rig::GiveObject(faceless));
  EXPECT_EQ(E_NOINTERFACE, early_->AddEqualSetback(1, rig::VarBstr(u"any sets"), 1.0, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdchmfrs",
                          "CDChamfers::IChamfersAutoImp", "AddEqualSetback");
  EXPECT_EQ(nullptr, out);
}

// ---------------------------------------------------------------- the reference setter

using ChamferHost =
    rig::FakeHostObject<testing::StrictMock<Mock<IChamferInternal>>, testing::NiceMock<Mock<IPersistManager>>>;

class ChamferReference : public rig::FaceTest<ChamferHost, IChamferAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    chamfer = Open("host chamfer", DIID_Chamfer, IID_IChamferAuto);
    proxy = Make<rig::HostFake<Mock<IProxyMigration>>>("edge's proxy");
    edge = Make<rig::FakeDispatch>("selected edge");
    ON_CALL(*proxy, Reset()).WillByDefault([this] {
      log.push_back("reset");
      return resetAnswer;
    });
    ON_CALL(*proxy, Transmigrate(0, 1, 0)).WillByDefault([this](LONG, LONG, LONG) {
      log.push_back("transmigrate");
      return transmigrateAnswer;
    });
    begin = std::make_unique<host::ScopedOrdinal<Module::PartModelling, 12053>>([this](IUnknown*, LONG* cookie) {
      log.push_back("begin");
      *cookie = 77;
      return S_OK;
    });
    end = std::make_unique<host::ScopedOrdinal<Module::PartModelling, 12054>>([this](IUnknown*, LONG* cookie) {
      log.push_back("end " + std::to_string(*cookie));
      return S_OK;
    });
    behind = std::make_unique<host::ScopedOrdinal<Module::FrameworkAutomation, 6>>(
        [this](IDispatch* object, IUnknown** out) -> HRESULT {
          if (object != edge) return E_FAIL;
          proxy->AddRef();
          *out = proxy->Identity();
          return S_OK;
        });
  }
  void TearDown() override {
    behind.reset();
    end.reset();
    begin.reset();
    FaceTest::TearDown();
  }
  // The host's set, logged; it answers `answer`.
  void ExpectSet(IUnknown* reference, HRESULT answer) {
    EXPECT_CALL(*chamfer, SetReference(reference)).WillOnce([this, answer](IUnknown*) {
      log.push_back("set");
      return answer;
    });
  }

  ChamferHost* chamfer = nullptr;
  rig::HostFake<Mock<IProxyMigration>>* proxy = nullptr;
  rig::FakeDispatch* edge = nullptr;
  HRESULT resetAnswer = S_OK;
  HRESULT transmigrateAnswer = S_OK;
  std::vector<std::string> log;
  std::unique_ptr<host::ScopedOrdinal<Module::PartModelling, 12053>> begin;
  std::unique_ptr<host::ScopedOrdinal<Module::PartModelling, 12054>> end;
  std::unique_ptr<host::ScopedOrdinal<Module::FrameworkAutomation, 6>> behind;
};

// The proxy reset, the set inside the modification, the proxy transmigrated
// after a failed set too, the modification ended: the set's failure; early-
// and late-bound.
TEST_F(ChamferReference, SetInsideTheBracketTransmigratedAfterAFailedChange) {
  ExpectSet(proxy->Identity(), E_ABORT);
  EXPECT_EQ(E_ABORT, early_->put_Reference(edge));
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set", "transmigrate", "end 77"}), log);
  log.clear();
  ExpectSet(proxy->Identity(), S_OK);
  ASSERT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Reference", DISPATCH_PROPERTYPUT, {rig::VarObject(edge)}).hr);
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set", "transmigrate", "end 77"}), log);
  EXPECT_TRUE(Reports().empty());
}

// A failed transmigration takes the place of a successful set.
TEST_F(ChamferReference, AFailedTransmigrationReplacesSuccess) {
  transmigrateAnswer = E_ACCESSDENIED;
  ExpectSet(proxy->Identity(), S_OK);
  EXPECT_EQ(E_ACCESSDENIED, early_->put_Reference(edge));
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set", "transmigrate", "end 77"}), log);
}

// A proxy that cannot be reset is let go (its count comes back) and the
// argument's own IUnknown is set instead; so is an object without a proxy.
TEST_F(ChamferReference, WithoutAResetTheArgumentItself) {
  resetAnswer = E_ABORT;
  ExpectSet(edge->AsUnknown(), S_OK);
  EXPECT_EQ(S_OK, early_->put_Reference(edge));
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set", "end 77"}), log);
  EXPECT_EQ(1, proxy->RefCount());
  host::ClearErrorJournal();  // the reset's own report
  auto* plain = Make<rig::FakeDispatch>("object without a proxy");
  EXPECT_EQ(E_FAIL, early_->put_Reference(plain));  // the framework-automation module's failure
  EXPECT_EQ(E_INVALIDARG, early_->put_Reference(nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
