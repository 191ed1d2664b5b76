// Web networks and their collection, end to end: the rows of the common
// feature and collection members, the slot tables against PART.tlb, the
// item's translated settings, and the two adders with their checks, the
// extent record and the extent value.
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host/aututil.h"
#include "host_journal.h"
#include "idl/treatments.h"

namespace {

// Every lookup reports.
ZQ_SUITE_ROW(WebNetworkRow, rig::FeatureRow, WebNetwork, ".\\src\\WebNtwrk", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(WebNetworksRow, rig::CollectionRow, WebNetworks, ".\\src\\WbNtwrks", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(WebNetwork, WebNetworkRow);
ZQ_COLLECTION_SUITE(WebNetworks, WebNetworksRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class WebSlotTables : public rig::ServerTest {};

// The translating writers pass the host's value of the harness's number
// (101: the second of each pair); the readers a local of their own.
TEST_F(WebSlotTables, WebNetwork) {
  using W = IWebNetworkInternal;
  using E = IExtentFeatureInternal;
  auto* network = Make<rig::FeatureRecorder<W, IProfileFeatureInternal, E>>("host web network", DIID_WebNetwork,
                                                                            factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<W>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  rows.push_back({"put_SecondKind", {rig::Slot<W>(9, {"10"})}});
  rows.push_back({"put_ThirdKind", {rig::Slot<W>(13, {"2"})}});
  rig::AddClientArgRows<W>(rows, {{"get_FirstValue", 6}, {"put_FirstValue", 7}, {"get_SecondValue", 10},
                                  {"put_SecondValue", 11}});
  rig::AddOutputRows<W>(rows, {{"get_SecondKind", 8}, {"get_ThirdKind", 12}});
  rows.push_back({"get_ExtentType", {rig::Slot<E>(8)}});  // the address of a local
  rows.push_back({"put_ExtentType", {rig::Slot<E>(9, {"13"})}});
  rows.push_back({"get_SelectedValue", {rig::Slot<W>(14, {rig::kClientArgs})}});
  rows.push_back({"put_SelectedValue", {rig::Slot<W>(15, {rig::kClientArgs})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("WebNetwork");
  elsewhere.push_back({"SetProfiles", "RibProfiles.ProfilesSetter"});
  rig::ExpectSlotTable(network, {DIID_WebNetwork, IID_IWebNetworkAuto, rows, elsewhere});
}

// The adders: the tests below.
TEST_F(WebSlotTables, WebNetworks) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IWebNetworksInternal>>>("host web networks", DIID_WebNetworks,
                                                                            factory_.Get());
  rig::ExpectSlotTable(list, {DIID_WebNetworks, IID_IWebNetworksAuto,
                              rig::CommonCollectionRows<IWebNetworksInternal>(),
                              {{"Add", "WebNetworksAdd.TheShortAddIsTheFullAddWithoutASide"},
                               {"AddWithOffset", "WebNetworksAdd.TheSideMakesTheExtentAnOffset"}}});
}

// ---------------------------------------------------------------- the item's settings

using WebItemHost =
    rig::FakeHostObject<testing::StrictMock<Mock<IWebNetworkInternal>>, testing::StrictMock<Mock<IExtentFeatureInternal>>>;

class WebNetworkSettings : public rig::FaceTest<WebItemHost, IWebNetworkAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    network = Open("host web network", DIID_WebNetwork, IID_IWebNetworkAuto);
  }
  Mock<IWebNetworkInternal>& Own() { return *network; }
  Mock<IExtentFeatureInternal>& Extent() { return *network; }
  // A setting's host value read by name, late-bound.
  LONG ReadLate(const char16_t* name) {
    rig::LateCall late = rig::Invoke(dispatch_.Get(), name, DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, late.hr);
    return late.result.lVal;
  }
  HRESULT WriteLate(const char16_t* name, LONG value) {
    return rig::Invoke(dispatch_.Get(), name, DISPATCH_PROPERTYPUT, {rig::VarI4(value)}).hr;
  }

  WebItemHost* network = nullptr;
};

// The writers map the first client value to the first host value and any
// other number to the second (7 -> 13, 0 -> 2), early- and late-bound.
TEST_F(WebNetworkSettings, WritersMapAnyNumber) {
  const struct {
    LONG client;
    LONG host;
  } extentTypes[] = {{3, 14}, {4, 13}, {7, 13}}, secondKinds[] = {{5, 9}, {6, 10}, {0, 10}},
    thirdKinds[] = {{1, 1}, {2, 2}, {0, 2}};
  for (const auto& c : extentTypes) {
    EXPECT_CALL(Extent(), ApplyExtentValueNine(c.host)).Times(2).WillRepeatedly(Return(S_OK));
    EXPECT_EQ(S_OK, early_->put_ExtentType(c.client));
    EXPECT_EQ(S_OK, WriteLate(u"ExtentType", c.client));
  }
  for (const auto& c : secondKinds) {
    EXPECT_CALL(Own(), SetSecondKind(c.host)).Times(2).WillRepeatedly(Return(S_OK));
    EXPECT_EQ(S_OK, early_->put_SecondKind(c.client));
    EXPECT_EQ(S_OK, WriteLate(u"SecondKind", c.client));
  }
  for (const auto& c : thirdKinds) {
    EXPECT_CALL(Own(), SetThirdKind(c.host)).Times(2).WillRepeatedly(Return(S_OK));
    EXPECT_EQ(S_OK, early_->put_ThirdKind(c.client));
    EXPECT_EQ(S_OK, WriteLate(u"ThirdKind", c.client));
  }
  EXPECT_CALL(Own(), SetThirdKind(2)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->put_ThirdKind(2));
  EXPECT_TRUE(Reports().empty());
}

// The readers give the first client value for the first host value and the
// second for any other; a failed read leaves the output untouched.
TEST_F(WebNetworkSettings, ReadersMapAnyHostValue) {
  auto extentType = [](LONG host) {
    return [host](LONG_PTR address) {
      *reinterpret_cast<LONG*>(address) = host;
      return S_OK;
    };
  };
  auto kind = [](LONG host) {
    return [host](LONG* out) {
      *out = host;
      return S_OK;
    };
  };
  const struct {
    LONG host;
    LONG client;
  } extentTypes[] = {{14, 3}, {13, 4}, {0, 4}}, secondKinds[] = {{9, 5}, {10, 6}, {3, 6}},
    thirdKinds[] = {{1, 1}, {2, 2}, {7, 2}};
  LONG value = 0;
  for (const auto& c : extentTypes) {
    EXPECT_CALL(Extent(), ApplyExtentValueEight(_)).Times(2).WillRepeatedly(extentType(c.host));
    ASSERT_EQ(S_OK, early_->get_ExtentType(&value));
    EXPECT_EQ(c.client, value);
    EXPECT_EQ(c.client, ReadLate(u"ExtentType"));
  }
  for (const auto& c : secondKinds) {
    EXPECT_CALL(Own(), GetSecondKind(_)).Times(2).WillRepeatedly(kind(c.host));
    ASSERT_EQ(S_OK, early_->get_SecondKind(&value));
    EXPECT_EQ(c.client, value);
    EXPECT_EQ(c.client, ReadLate(u"SecondKind"));
  }
  for (const auto& c : thirdKinds) {
    EXPECT_CALL(Own(), GetThirdKind(_)).Times(2).WillRepeatedly(kind(c.host));
    ASSERT_EQ(S_OK, early_->get_ThirdKind(&value));
    EXPECT_EQ(c.client, value);
    EXPECT_EQ(c.client, ReadLate(u"ThirdKind"));
  }
  value = 77;
  EXPECT_CALL(Own(), GetThirdKind(_)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->get_ThirdKind(&value));
  EXPECT_EQ(77, value);
  EXPECT_EQ(E_INVALIDARG, early_->get_ExtentType(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_SecondKind(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the adders

using WebListHost = rig::FakeHostObject<testing::StrictMock<Mock<IWebNetworksInternal>>>;

// One call of the host's Add as it saw it (the extent value read while the
// call lasted).
struct WebAddCall {
  LONG count = 0;
  std::vector<IUnknown*> profiles;
  LONG secondKind = 0;
  double value = 0.0;
  LONG mode = 0;
  LONG extentType = 0;
  bool hasExtentValue = false;
  double extentValue = 0.0;
  ExtentRecord extent;
  LONG zero = -1;
};

// Field by field (the records' padding is nobody's).
void WebExpectSameExtent(const ExtentRecord& expected, const ExtentRecord& actual) {
  EXPECT_EQ(expected.kind, actual.kind);
  EXPECT_EQ(expected.offsetPart.offset, actual.offsetPart.offset);
  EXPECT_EQ(expected.offsetPart.side, actual.offsetPart.side);
  EXPECT_EQ(expected.keyPointPart.flags, actual.keyPointPart.flags);
  EXPECT_EQ(expected.keyPointPart.firstDouble, actual.keyPointPart.firstDouble);
  EXPECT_EQ(expected.keyPointPart.secondDouble, actual.keyPointPart.secondDouble);
  EXPECT_EQ(expected.keyPointPart.firstLong, actual.keyPointPart.firstLong);
  EXPECT_EQ(expected.keyPointPart.secondLong, actual.keyPointPart.secondLong);
}

void WebExpectSameCall(const WebAddCall& expected, const WebAddCall& actual) {
  EXPECT_EQ(expected.count, actual.count);
  EXPECT_EQ(expected.profiles, actual.profiles);
  EXPECT_EQ(expected.secondKind, actual.secondKind);
  EXPECT_EQ(expected.value, actual.value);
  EXPECT_EQ(expected.mode, actual.mode);
  EXPECT_EQ(expected.extentType, actual.extentType);
  EXPECT_EQ(expected.hasExtentValue, actual.hasExtentValue);
  EXPECT_EQ(expected.extentValue, actual.extentValue);
  WebExpectSameExtent(expected.extent, actual.extent);
  EXPECT_EQ(expected.zero, actual.zero);
}

SAFEARRAY* WebProfileArray(const std::vector<rig::FakeDispatch*>& profiles) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(profiles.size()));
  for (LONG i = 0; i < static_cast<LONG>(profiles.size()); ++i)
    SafeArrayPutElement(array, &i, static_cast<IDispatch*>(profiles[static_cast<std::size_t>(i)]));
  return array;
}

class WebNetworksAdd : public rig::FaceTest<WebListHost, IWebNetworksAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list = Open("host web networks", DIID_WebNetworks, IID_IWebNetworksAuto);
    created = Make<rig::FakeDispatch>("new web network");
    profiles = {Make<rig::FakeDispatch>("first profile"), Make<rig::FakeDispatch>("second profile")};
    array.Attach(WebProfileArray(profiles));
    holder = array.Get();
  }
  void TearDown() override {
    array.Reset();
    FaceTest::TearDown();
  }
  // The host's Add records each call and hands out the new web network.
  void RecordAdds(int times) {
    EXPECT_CALL(*list, Add(_, _, _, _, _, _, _, _, _, _))
        .Times(times)
        .WillRepeatedly([this](LONG count, IUnknown** given, LONG secondKind, DOUBLE value, LONG mode,
                               LONG extentType, DOUBLE* extentValue, ExtentRecord* extent, LONG zero,
                               IUnknown** out) {
          WebAddCall call;
          call.count = count;
          call.profiles.assign(given, given + count);
          call.secondKind = secondKind;
          call.value = value;
          call.mode = mode;
          call.extentType = extentType;
          call.hasExtentValue = extentValue != nullptr;
          call.extentValue = extentValue ? *extentValue : 0.0;
          call.extent = *extent;
          call.zero = zero;
          calls.push_back(call);
          created->AddRef();
          *out = created;
          return S_OK;
        });
  }
  // The call every default yields: both profiles, value 0.5, mode 1, extent
  // type 14, second kind 9, no extent value, a default record.
  WebAddCall DefaultCall() const {
    WebAddCall call;
    call.count = 2;
    call.profiles = {profiles[0]->AsUnknown(), profiles[1]->AsUnknown()};
    call.secondKind = 9;
    call.value = 0.5;
    call.mode = 1;
    call.extentType = 14;
    call.zero = 0;
    return call;
  }
  HRESULT AddWithOffset(LONG mode, LONG side, double offset, VARIANT type, VARIANT kind, VARIANT value) {
    IDispatch* out = nullptr;
    const HRESULT hr = early_->AddWithOffset(2, &holder, 0.5, mode, side, offset, type, kind, value, &out);
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(static_cast<IDispatch*>(created), out);
      out->Release();
    } else {
      EXPECT_EQ(nullptr, out);
    }
    return hr;
  }
  // The same late-bound: its HRESULT, or the member's through DISP_E_EXCEPTION.
  HRESULT AddWithOffsetLate(LONG mode, LONG side, double offset, VARIANT type, VARIANT kind, VARIANT value) {
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddWithOffset", DISPATCH_METHOD,
                                     {rig::VarI4(2), Profiles(), rig::VarR8(0.5), rig::VarI4(mode),
                                      rig::VarI4(side), rig::VarR8(offset), type, kind, value});
    late.result.Clear();
    return late.hr == DISP_E_EXCEPTION ? late.scode : late.hr;
  }
  VARIANT Profiles() {
    VARIANT byRef;
    byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    byRef.pparray = &holder;
    return byRef;
  }

  WebListHost* list = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<rig::FakeDispatch*> profiles;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
  std::vector<WebAddCall> calls;
};

// A mode other than 1 or 2 is refused once the profiles have been unpacked:
// a profile array the unpack refuses answers first.
TEST_F(WebNetworksAdd, ModeIsCheckedAfterTheUnpack) {
  RecordAdds(2);
  const VARIANT missing = rig::VarMissing();
  for (const LONG mode : {0L, 3L}) {
    SCOPED_TRACE(mode);
    host::ClearOrdinalJournal();
    EXPECT_EQ(E_INVALIDARG, AddWithOffset(mode, 44, 0.0, missing, missing, missing));
    EXPECT_EQ(1, rig::TimesCalled(Module::AutomationUtility, host::kGetUnknownsFromSafeArray));
    EXPECT_EQ(E_INVALIDARG, AddWithOffsetLate(mode, 44, 0.0, missing, missing, missing));
  }
  // A VARIANT array holding a number: the unpack's own failure, before the mode.
  SafeArrayPtr numbers(SafeArrayCreateVector(VT_VARIANT, 0, 2));
  LONG index = 0;
  VARIANT number = rig::VarI4(5);
  SafeArrayPutElement(numbers.Get(), &index, &number);
  SAFEARRAY* numbersHolder = numbers.Get();
  IDispatch* out = nullptr;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early_->AddWithOffset(1, &numbersHolder, 0.5, 3, 44, 0.0, missing, missing, missing,
                                                       &out));
  for (const LONG mode : {1L, 2L}) {
    EXPECT_EQ(S_OK, AddWithOffset(mode, 44, 0.0, missing, missing, missing));
  }
  ASSERT_EQ(2u, calls.size());
  WebAddCall expected = DefaultCall();
  WebExpectSameCall(expected, calls[0]);
  expected.mode = 2;
  WebExpectSameCall(expected, calls[1]);
  EXPECT_TRUE(Reports().empty());
}

// The extent type (missing or 3: 14, 4: 13), the second kind (missing or 5:
// 9, 6: 10) and the extent value (missing: no pointer; extent type 4 needs
// it), early- and late-bound; values outside the pairs, or an extent value
// that is no number, are refused before the host's Add.
TEST_F(WebNetworksAdd, ExtentTypeSecondKindAndExtentValue) {
  const VARIANT missing = rig::VarMissing();
  VARIANT empty;
  VariantInit(&empty);
  const struct {
    const char* name;
    VARIANT type, kind, value;
    HRESULT hr;
    LONG hostType, hostKind;
    bool hasValue;
    double extentValue;
  } cases[] = {
      {"all missing", missing, missing, missing, S_OK, 14, 9, false, 0.0},
      {"all empty", empty, empty, empty, S_OK, 14, 9, false, 0.0},
      {"type 3", rig::VarI4(3), missing, missing, S_OK, 14, 9, false, 0.0},
      {"type 4 with a value", rig::VarI4(4), missing, rig::VarR8(1.25), S_OK, 13, 9, true, 1.25},
      {"a value as text", rig::VarI4(4), missing, rig::VarBstr(u"2.5"), S_OK, 13, 9, true, 2.5},
      {"type 3 with a value", missing, missing, rig::VarI4(7), S_OK, 14, 9, true, 7.0},
      {"kind 5", missing, rig::VarI4(5), missing, S_OK, 14, 9, false, 0.0},
      {"kind 6", missing, rig::VarI2(6), missing, S_OK, 14, 10, false, 0.0},
      {"type 4 without a value", rig::VarI4(4), missing, missing, E_FAIL, 0, 0, false, 0.0},
      {"type 5", rig::VarI4(5), missing, missing, E_INVALIDARG, 0, 0, false, 0.0},
      {"type as text", rig::VarBstr(u"deep"), missing, missing, E_INVALIDARG, 0, 0, false, 0.0},
      {"kind 7", missing, rig::VarI4(7), missing, E_INVALIDARG, 0, 0, false, 0.0},
      {"a value that is no number", rig::VarI4(4), missing, rig::VarBstr(u"deep"), DISP_E_TYPEMISMATCH, 0, 0, false,
       0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    if (c.hr == S_OK) RecordAdds(2);
    EXPECT_EQ(c.hr, AddWithOffset(1, 44, 0.0, c.type, c.kind, c.value));
    EXPECT_EQ(c.hr, AddWithOffsetLate(1, 44, 0.0, c.type, c.kind, c.value));
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IWebNetworksInternal>*>(list));
    if (c.hr != S_OK) continue;
    ASSERT_EQ(2u, calls.size());
    WebAddCall expected = DefaultCall();
    expected.extentType = c.hostType;
    expected.secondKind = c.hostKind;
    expected.hasExtentValue = c.hasValue;
    expected.extentValue = c.extentValue;
    WebExpectSameCall(expected, calls[0]);
    WebExpectSameCall(expected, calls[1]);
  }
  EXPECT_EQ(1, created->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// A side other than 44 makes the extent an offset on that side (kind 173);
// side 44 leaves the record at its defaults whatever the offset.
TEST_F(WebNetworksAdd, TheSideMakesTheExtentAnOffset) {
  RecordAdds(4);
  const VARIANT missing = rig::VarMissing();
  EXPECT_EQ(S_OK, AddWithOffset(1, 1, 2.5, missing, missing, missing));
  EXPECT_EQ(S_OK, AddWithOffsetLate(1, 1, 2.5, missing, missing, missing));
  EXPECT_EQ(S_OK, AddWithOffset(1, 44, 9.0, missing, missing, missing));
  EXPECT_EQ(S_OK, AddWithOffsetLate(1, 44, 9.0, missing, missing, missing));
  ASSERT_EQ(4u, calls.size());
  WebAddCall expected = DefaultCall();
  WebExpectSameCall(expected, calls[2]);
  WebExpectSameCall(expected, calls[3]);
  expected.extent.kind = 173;
  expected.extent.offsetPart.offset = 2.5;
  expected.extent.offsetPart.side = 1;
  WebExpectSameCall(expected, calls[0]);
  WebExpectSameCall(expected, calls[1]);
}

// The short Add is the full one with side 44 and offset 0.0: the same host
// call, early- and late-bound.
TEST_F(WebNetworksAdd, TheShortAddIsTheFullAddWithoutASide) {
  RecordAdds(3);
  const VARIANT type = rig::VarI4(4), kind = rig::VarI4(6), value = rig::VarR8(3.75);
  EXPECT_EQ(S_OK, AddWithOffset(2, 44, 0.0, type, kind, value));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, &holder, 0.5, 2, type, kind, value, &out));
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), Profiles(), rig::VarR8(0.5), rig::VarI4(2), type, kind, value});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  ASSERT_EQ(3u, calls.size());
  WebExpectSameCall(calls[0], calls[1]);
  WebExpectSameCall(calls[0], calls[2]);
  EXPECT_EQ(13, calls[0].extentType);
  EXPECT_EQ(10, calls[0].secondKind);
  EXPECT_EQ(3.75, calls[0].extentValue);
  // The short Add's refusals are the full one's.
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &holder, 0.5, 3, type, kind, value, &out));
  EXPECT_EQ(E_FAIL, early_->Add(2, &holder, 0.5, 1, type, kind, rig::VarMissing(), &out));
}

// Refused before any host call: no profiles, more than the array holds, a
// null array or holder, a null result.
TEST_F(WebNetworksAdd, RefusalsBeforeTheHost) {
  const VARIANT missing = rig::VarMissing();
  IDispatch* out = nullptr;
  SAFEARRAY* none = nullptr;
  host::ClearOrdinalJournal();
  EXPECT_EQ(E_INVALIDARG, early_->AddWithOffset(0, &holder, 0.5, 1, 44, 0.0, missing, missing, missing, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddWithOffset(3, &holder, 0.5, 1, 44, 0.0, missing, missing, missing, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddWithOffset(2, nullptr, 0.5, 1, 44, 0.0, missing, missing, missing, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddWithOffset(2, &none, 0.5, 1, 44, 0.0, missing, missing, missing, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddWithOffset(2, &holder, 0.5, 1, 44, 0.0, missing, missing, missing, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, &holder, 0.5, 1, missing, missing, missing, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

// The host's failure and a new web network without a face are returned
// unreported.
TEST_F(WebNetworksAdd, HostFailuresAreReturnedUnreported) {
  auto* faceless = Make<rig::FakeUnknown>("new web network without a face");
  EXPECT_CALL(*list, Add(2, _, 9, 0.5, 1, 14, nullptr, _, 0, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless));
  const VARIANT missing = rig::VarMissing();
  EXPECT_EQ(E_ABORT, AddWithOffset(1, 44, 0.0, missing, missing, missing));
  EXPECT_EQ(E_NOINTERFACE, AddWithOffset(1, 44, 0.0, missing, missing, missing));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
