// Weld chamfers and rounds and their collections, end to end: the chamfer's
// object-valued property, the round's values given by address, the three
// chamfer adders with their modes and lists, and the three round adders.
#include "fakes/weldment.h"
#include "host/fwautomation.h"
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "weldrepeat_fakes.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;
using weldrepeat_rig::ArrayReference;
using weldrepeat_rig::ArrayVariant;

// ---------------------------------------------------------------- the chamfer and the round

using ChamferHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldChamferInternal>>>;
class WeldChamferItem : public rig::FaceTest<ChamferHost, IWeldChamferAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    chamfer = Open("host chamfer", DIID_WeldChamfer, IID_IWeldChamferAuto);
  }
  ChamferHost* chamfer = nullptr;
};

// Written: the host object the framework knows for the object, else the
// object's own IUnknown; read: the client's object as given, the reference
// handed out as its automation object. Null arguments and outputs are
// E_INVALIDARG before any host call; nothing is reported.
TEST_F(WeldChamferItem, ObjectProperty) {
  auto* known = Make<rig::FakeDispatch>("object the framework knows");
  auto* unknown = Make<rig::FakeDispatch>("object it does not know");
  auto* hostObject = Make<rig::FakeUnknown>("host object");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> lookup([&](IDispatch* object, IUnknown** out) {
    if (object != known) return E_FAIL;
    hostObject->AddRef();
    *out = hostObject->AsUnknown();
    return S_OK;
  });
  EXPECT_CALL(*chamfer, SetObject(hostObject->AsUnknown())).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_CALL(*chamfer, SetObject(unknown->AsUnknown())).WillOnce(Return(S_FALSE));
  EXPECT_EQ(S_OK, early_->ChamferEntryThirteen(known));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ChamferEntryThirteen", DISPATCH_METHOD, {rig::VarObject(known)}).hr);
  EXPECT_EQ(S_FALSE, early_->ChamferEntryThirteen(unknown));

  auto* referenced = Make<rig::FakeDispatch>("referenced face");
  auto* reference = Make<weldrepeat_rig::ObjectReference>("reference", referenced);
  EXPECT_CALL(*chamfer, GetObjectReference(static_cast<IUnknown*>(static_cast<IDispatch*>(unknown)), _))
      .Times(2)
      .WillRepeatedly(rig::GiveObject(reference));
  EXPECT_CALL(*chamfer, GetObjectReference(static_cast<IUnknown*>(static_cast<IDispatch*>(known)), _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->ChamferEntryTwelve(unknown, &out));  // as given, not converted
  EXPECT_EQ(static_cast<IDispatch*>(referenced), out);
  out->Release();
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"ChamferEntryTwelve", DISPATCH_METHOD, {rig::VarObject(unknown)});
  EXPECT_EQ(static_cast<IDispatch*>(referenced), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_ABORT, early_->ChamferEntryTwelve(known, &out));
  EXPECT_EQ(E_POINTER, early_->ChamferEntryTwelve(known, &out));  // no reference

  EXPECT_EQ(E_INVALIDARG, early_->ChamferEntryThirteen(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->ChamferEntryTwelve(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->ChamferEntryTwelve(known, nullptr));
  for (auto read : {&IWeldChamferAuto::ChamferEntryEight, &IWeldChamferAuto::ChamferEntryTen})
    EXPECT_EQ(E_INVALIDARG, (early_.Get()->*read)(nullptr));
  for (auto read : {&IWeldChamferAuto::ChamferEntrySix, &IWeldChamferAuto::ChamferEntrySeven})
    EXPECT_EQ(E_INVALIDARG, (early_.Get()->*read)(nullptr));
  EXPECT_TRUE(Reports().empty());
}

using RoundHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldRoundInternal>>>;
class WeldRoundItem : public rig::FaceTest<RoundHost, IWeldRoundAuto> {};

// A value given by its address reaches the host as the value; a null
// address is E_INVALIDARG and never read.
TEST_F(WeldRoundItem, ValuesByAddress) {
  RoundHost* round = Open("host round", DIID_WeldRound, IID_IWeldRoundAuto);
  EXPECT_CALL(*round, PassValues10(rig::kWideValue, -7)).WillOnce(Return(S_FALSE));
  EXPECT_CALL(*round, PassValues12(3, 8)).WillOnce(Return(E_ABORT));
  LONG minusSeven = -7;
  LONG eight = 8;
  EXPECT_EQ(S_FALSE, early_->RoundEntryTen(rig::kWideValue, &minusSeven));
  EXPECT_EQ(E_ABORT, early_->RoundEntryTwelve(3, &eight));
  EXPECT_EQ(E_INVALIDARG, early_->RoundEntryTen(1, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->RoundEntryTwelve(1, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the chamfer adders

// The client's objects, in arrays the adders take in VARIANTs.
template <class Host, class Automation>
class ListAdders : public rig::FaceTest<Host, Automation> {
 protected:
  SAFEARRAY* Objects(std::size_t n, const char* name) {
    std::vector<IDispatch*> made;
    for (std::size_t i = 0; i < n; ++i) {
      objects.push_back(this->template Make<rig::FakeDispatch>(name));
      made.push_back(objects.back());
    }
    arrays.emplace_back();
    arrays.back().Attach(rig::ObjectArray(made));
    return arrays.back().Get();
  }
  // The host's list holds the clients' objects from `first` on, in order.
  void ExpectObjects(IUnknown** list, std::size_t first, std::size_t n) const {
    ASSERT_NE(nullptr, list);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(objects[first + i]->AsUnknown(), list[i]) << i;
  }
  void TearDown() override {
    arrays.clear();
    EXPECT_EQ(0, host::LiveObjectArrayCount());  // every unpacked list handed back
    rig::FaceTest<Host, Automation>::TearDown();
  }
  std::vector<rig::FakeDispatch*> objects;
  std::vector<SafeArrayPtr> arrays;
};

using ChamfersHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldChamfersInternal>>>;
class WeldChamfersAdd : public ListAdders<ChamfersHost, IWeldChamfersAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    chamfers = Open("host chamfers", DIID_WeldChamfers, IID_IWeldChamfersAuto);
    created = Make<rig::FakeDispatch>("new chamfer");
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldchamfers",
                            "CDWeldChamfers::IWeldChamfersAutoImp", member);
    host::ClearErrorJournal();
  }
  ChamfersHost* chamfers = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// Equal setback: 41, no first list, the objects, the setback's address and
// no second double; unequal setback 43 and setback with angle 42 with both
// lists (a first count of 0 still unpacks its array) and both doubles. The
// arrays come directly or by reference.
TEST_F(WeldChamfersAdd, ModesAndLists) {
  SAFEARRAY* three = Objects(3, "edge");
  SAFEARRAY* two = Objects(2, "face");
  EXPECT_CALL(*chamfers, Add(41, 0, nullptr, 3, _, _, nullptr, _))
      .Times(2)
      .WillRepeatedly([&](LONG, LONG, IUnknown**, LONG, IUnknown** list, DOUBLE* setback, DOUBLE*, IUnknown** out) {
        ExpectObjects(list, 0, 3);
        EXPECT_EQ(1.5, *setback);
        created->AddRef();
        *out = created;
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddEqualSetback(3, ArrayVariant(three), 1.5, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddEqualSetback", DISPATCH_METHOD,
                                   {rig::VarI4(3), ArrayReference(&three), rig::VarR8(1.5)});
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();

  EXPECT_CALL(*chamfers, Add(43, 3, _, 2, _, _, _, _))
      .WillOnce([&](LONG, LONG, IUnknown** list1, LONG, IUnknown** list2, DOUBLE* v1, DOUBLE* v2, IUnknown** out) {
        ExpectObjects(list1, 0, 3);
        ExpectObjects(list2, 3, 2);
        EXPECT_EQ(0.25, *v1);
        EXPECT_EQ(0.75, *v2);
        return weldrepeat_rig::Give(created, out);
      });
  EXPECT_CALL(*chamfers, Add(42, 0, nullptr, 2, _, _, _, _))
      .WillOnce([&](LONG, LONG, IUnknown**, LONG, IUnknown** list2, DOUBLE* v1, DOUBLE* v2, IUnknown** out) {
        ExpectObjects(list2, 3, 2);
        EXPECT_EQ(0.5, *v1);
        EXPECT_EQ(45.0, *v2);
        return weldrepeat_rig::Give(created, out);
      });
  weldrepeat_rig::UnpackCounts unpacked;
  ASSERT_EQ(S_OK, early_->AddUnequalSetback(3, ArrayReference(&three), 2, ArrayVariant(two), 0.25, 0.75, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddSetbackAngle(0, ArrayVariant(three), 2, ArrayVariant(two), 0.5, 45.0, &out));
  out->Release();
  EXPECT_EQ((std::vector<LONG>{2, 3, 2, 0}), unpacked.Counts());  // the second list first; a count of 0 unpacked too
  EXPECT_TRUE(Reports().empty());
}

// Refused and reported before any host call: a count of 0 (the second list's
// count for the two-list forms), a VARIANT that holds no array (a single
// object), a count beyond the array. The host's failure and a host that
// gives no chamfer (E_POINTER) are reported too, the output untouched.
TEST_F(WeldChamfersAdd, RefusalsAndFailures) {
  host::ClearOrdinalJournal();
  SAFEARRAY* two = Objects(2, "edge");
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddEqualSetback(0, ArrayVariant(two), 1.0, &out));
  ExpectReport(E_INVALIDARG, "AddEqualSetback");
  EXPECT_EQ(E_INVALIDARG, early_->AddUnequalSetback(2, ArrayVariant(two), 0, ArrayVariant(two), 1.0, 1.0, &out));
  ExpectReport(E_INVALIDARG, "AddUnequalSetback");
  EXPECT_EQ(E_INVALIDARG, early_->AddEqualSetback(1, rig::VarObject(objects[0]), 1.0, &out));
  ExpectReport(E_INVALIDARG, "AddEqualSetback");
  EXPECT_EQ(E_INVALIDARG, early_->AddSetbackAngle(1, rig::VarObject(objects[0]), 2, ArrayVariant(two), 1.0, 1.0,
                                                  &out));
  ExpectReport(E_INVALIDARG, "AddSetbackAngle");
  EXPECT_EQ(E_INVALIDARG, early_->AddEqualSetback(3, ArrayVariant(two), 1.0, &out));
  ExpectReport(E_INVALIDARG, "AddEqualSetback");
  EXPECT_EQ(E_INVALIDARG, early_->AddEqualSetback(2, ArrayVariant(two), 1.0, nullptr));
  ExpectReport(E_INVALIDARG, "AddEqualSetback");
  EXPECT_EQ(0, rig::TimesCalled(Module::PartModelling, 13009));

  EXPECT_CALL(*chamfers, Add(41, 0, nullptr, 2, _, _, nullptr, _)).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_ABORT, early_->AddEqualSetback(2, ArrayVariant(two), 1.0, &out));
  ExpectReport(E_ABORT, "AddEqualSetback");
  EXPECT_EQ(E_POINTER, early_->AddEqualSetback(2, ArrayVariant(two), 1.0, &out));
  ExpectReport(E_POINTER, "AddEqualSetback");
  EXPECT_EQ(nullptr, out);
  for (rig::FakeDispatch* object : objects) EXPECT_EQ(2, object->RefCount());  // the test's and the array's
}

// ---------------------------------------------------------------- the round adders

using RoundsHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldRoundsInternal>>>;
class WeldRoundsAdd : public ListAdders<RoundsHost, IWeldRoundsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    rounds = Open("host rounds", DIID_WeldRounds, IID_IWeldRoundsAuto);
    created = Make<rig::FakeDispatch>("new round");
  }
  SAFEARRAY* Doubles(const std::vector<double>& values) {
    arrays.emplace_back();
    arrays.back().Attach(weldrepeat_rig::DoubleArray(values));
    return arrays.back().Get();
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldrounds", "CDWeldRounds::IWeldRoundsAutoImp",
                            member);
    host::ClearErrorJournal();
  }
  RoundsHost* rounds = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// Add: the objects with set kind 1 each and their doubles, no second list,
// the four options as the automation utilities convert them (one left out
// is converted too), 154 and five zeros; AddVariable: set kind 2 for the
// first list, no first doubles, the second list with its doubles.
TEST_F(WeldRoundsAdd, AddAndAddVariable) {
  SAFEARRAY* edges = Objects(2, "edge");
  SAFEARRAY* faces = Objects(3, "face");
  SAFEARRAY* values2 = Doubles({0.5, 1.5});
  SAFEARRAY* values3 = Doubles({1.0, 2.0, 3.0});
  std::vector<VARTYPE> converted;
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert([&](VARIANT value, LONG* out) {
    converted.push_back(value.vt);
    *out = value.vt == VT_I4 ? value.lVal * 10 : -1;
    return S_OK;
  });
  using Arguments = std::tuple<LONG, IUnknown**, LONG*, DOUBLE*, LONG, IUnknown**, DOUBLE*, LONG, LONG, LONG, LONG,
                               LONG, LONG, LONG, LONG, LONG, LONG, IUnknown**>;
  std::vector<std::vector<LONG>> numbers;  // counts, set kinds, options and the constants of each call
  EXPECT_CALL(*rounds, AddArgs(_)).Times(2).WillRepeatedly([&](Arguments a) {
    const LONG count1 = std::get<0>(a);
    numbers.push_back({count1, std::get<2>(a)[0], std::get<2>(a)[count1 - 1], std::get<4>(a), std::get<7>(a),
                       std::get<8>(a), std::get<9>(a), std::get<10>(a), std::get<11>(a), std::get<12>(a),
                       std::get<13>(a), std::get<14>(a), std::get<15>(a), std::get<16>(a)});
    ExpectObjects(std::get<1>(a), 0, 2);
    if (std::get<4>(a) == 0) {  // Add: its doubles, no second list
      EXPECT_EQ(0.5, std::get<3>(a)[0]);
      EXPECT_EQ(1.5, std::get<3>(a)[1]);
      EXPECT_EQ(nullptr, std::get<5>(a));
      EXPECT_EQ(nullptr, std::get<6>(a));
    } else {  // AddVariable: no first doubles, the second list with its doubles
      EXPECT_EQ(nullptr, std::get<3>(a));
      ExpectObjects(std::get<5>(a), 2, 3);
      EXPECT_EQ(3.0, std::get<6>(a)[2]);
    }
    return weldrepeat_rig::Give(created, std::get<17>(a));
  });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, &edges, &values2, rig::VarI4(1), rig::VarI4(2), weldrepeat_rig::Missing(),
                              rig::VarI4(4), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  EXPECT_EQ((std::vector<VARTYPE>{VT_I4, VT_I4, VT_ERROR, VT_I4}), converted);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddVariable", DISPATCH_METHOD,
                                   {rig::VarI4(2), ArrayReference(&edges), rig::VarI4(3), ArrayReference(&faces),
                                    ArrayReference(&values3, VT_R8), rig::VarI4(1), rig::VarI4(2), rig::VarI4(3),
                                    rig::VarI4(4)});
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ((std::vector<std::vector<LONG>>{{2, 1, 1, 0, 10, 20, -1, 40, 154, 0, 0, 0, 0, 0},
                                            {2, 2, 2, 3, 10, 20, 30, 40, 154, 0, 0, 0, 0, 0}}),
            numbers);

  // A failed conversion is reported.
  host::ScopedOrdinal<Module::AutomationUtility, 104> refusing([](VARIANT, LONG*) { return DISP_E_TYPEMISMATCH; });
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early_->Add(2, &edges, &values2, rig::VarI4(1), rig::VarI4(1), rig::VarI4(1),
                                             rig::VarI4(1), &out));
  ExpectReport(DISP_E_TYPEMISMATCH, "Add");
  EXPECT_TRUE(Reports().empty());
}

// AddBlend: without options no further lists, a fourth length of 0 and a
// flag of 0; with them the third list unpacked with the main count (an
// array shorter than that is refused, reported), the fourth with its own
// length and the flag by the second conversion (103). An option that holds
// no array is E_FAIL, unreported, before the host's adder; a host that gives
// no round is E_FAIL, unreported, the output untouched.
TEST_F(WeldRoundsAdd, Blend) {
  SAFEARRAY* edges = Objects(2, "edge");
  SAFEARRAY* three = Objects(3, "further object");
  SAFEARRAY* one = Objects(1, "short");
  SAFEARRAY* values = Doubles({0.5, 1.5});
  host::ScopedOrdinal<Module::AutomationUtility, 103> flag([](VARIANT value, LONG* out) {
    *out = value.lVal;
    return S_OK;
  });
  EXPECT_CALL(*rounds, AddBlend(2, _, _, nullptr, 0, nullptr, 0, _))
      .WillOnce([&](LONG, IUnknown** list, DOUBLE* doubles, IUnknown**, LONG, IUnknown**, LONG, IUnknown** out) {
        ExpectObjects(list, 0, 2);
        EXPECT_EQ(1.5, doubles[1]);
        return weldrepeat_rig::Give(created, out);
      })
      .WillOnce(Return(S_OK));
  EXPECT_CALL(*rounds, AddBlend(2, _, _, _, 3, _, 5, _))
      .WillOnce([&](LONG, IUnknown**, DOUBLE*, IUnknown** list3, LONG, IUnknown** list4, LONG, IUnknown** out) {
        ExpectObjects(list3, 2, 2);
        ExpectObjects(list4, 2, 3);
        return weldrepeat_rig::Give(created, out);
      });
  IDispatch* out = nullptr;
  weldrepeat_rig::UnpackCounts unpacked;
  ASSERT_EQ(S_OK, early_->AddBlend(2, &edges, &values, weldrepeat_rig::Missing(), weldrepeat_rig::Missing(),
                                   weldrepeat_rig::Missing(), &out));
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddBlend", DISPATCH_METHOD,
                                   {rig::VarI4(2), ArrayReference(&edges), ArrayReference(&values, VT_R8),
                                    ArrayVariant(three), ArrayReference(&three), rig::VarI4(5)});
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ((std::vector<LONG>{2, 2, 2, 2, 2, 3}), unpacked.Counts());
  EXPECT_EQ((std::vector<VARTYPE>{VT_UNKNOWN, VT_R8, VT_UNKNOWN, VT_R8, VT_UNKNOWN, VT_UNKNOWN}), unpacked.Types());

  out = nullptr;
  EXPECT_EQ(E_FAIL, early_->AddBlend(2, &edges, &values, weldrepeat_rig::Missing(), weldrepeat_rig::Missing(),
                                     weldrepeat_rig::Missing(), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_FAIL, early_->AddBlend(2, &edges, &values, rig::VarObject(objects[0]), weldrepeat_rig::Missing(),
                                     weldrepeat_rig::Missing(), &out));
  EXPECT_EQ(E_FAIL, early_->AddBlend(2, &edges, &values, weldrepeat_rig::Missing(), rig::VarObject(objects[0]),
                                     weldrepeat_rig::Missing(), &out));
  EXPECT_TRUE(Reports().empty());
  const std::size_t unpackings = unpacked.Counts().size();
  EXPECT_EQ(E_INVALIDARG, early_->AddBlend(2, &edges, &values, ArrayVariant(one), weldrepeat_rig::Missing(),
                                           weldrepeat_rig::Missing(), &out));
  ExpectReport(E_INVALIDARG, "AddBlend");
  EXPECT_EQ(unpackings, unpacked.Counts().size());  // refused before any list is unpacked
  EXPECT_EQ(E_INVALIDARG, early_->AddBlend(0, &edges, &values, weldrepeat_rig::Missing(), weldrepeat_rig::Missing(),
                                           weldrepeat_rig::Missing(), &out));
  ExpectReport(E_INVALIDARG, "AddBlend");
  EXPECT_EQ(E_INVALIDARG, early_->AddBlend(2, &edges, nullptr, weldrepeat_rig::Missing(), weldrepeat_rig::Missing(),
                                           weldrepeat_rig::Missing(), &out));
  ExpectReport(E_INVALIDARG, "AddBlend");
}

}  // namespace
