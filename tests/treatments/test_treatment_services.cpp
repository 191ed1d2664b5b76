// What a failed host service leaves in its outputs, in the treatment classes:
// the internal object behind an automation object, the array unpackers and
// packers, the host's list of named hole-data sets and the VARIANT-to-long
// conversion. Each service fails having written a leftover (an object every
// slot of which is a finding, a VARIANT or an array holding one, a map entry
// naming one, a number); the member, early- and late-bound, returns the
// failure, leaves the leftover alone and hands none of it to the client.
// The thin wall's face list, an in-out array: a failed read keeps the
// client's own array. The vent's lists: what a failed host list left in the
// library's list is neither read nor released.
#include <functional>
#include <string>
#include <vector>

#include "fakes/patterns.h"
#include "fakes/treatments.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/treatments.h"
#include "client_values.h"
#include "late_bound.h"
#include "leftover.h"
#include "leftover_lists.h"
#include "service_cases.h"

namespace treatment_services {

using host::Module;
using rig::ExpectLeftAlone;
using rig::FacedHost;
using rig::kRefused;
using rig::LateCall;
using rig::MemberAnswer;
using rig::Mock;
using rig::ServiceCase;
using rig::VarArray;
using testing::_;
using testing::NiceMock;

// A client's one-element array of an object.
SafeArrayPtr OneObject(VARTYPE type, IUnknown* object) {
  SafeArrayPtr array(SafeArrayCreateVector(type, 0, 1));
  LONG index = 0;
  if (type == VT_VARIANT) {
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IDispatch, dispatch.put_void()));
    VARIANT element = rig::VarObject(dispatch.Get());
    EXPECT_EQ(S_OK, SafeArrayPutElement(array.Get(), &index, &element));
  } else {
    EXPECT_EQ(S_OK, SafeArrayPutElement(array.Get(), &index, object));
  }
  return array;
}

// ---------------------------------------------------------------------------
// The rounds' Add and AddBlend.

// A selected set: its members enumerated once per Reset, the one member an
// element with a face of its own.
using RoundSetFake = rig::FakeHostObject<rig::DispatchPart, NiceMock<Mock<IMemberEnumerator>>>;

class RoundServices : public rig::FaceTest<FacedHost<IRoundsInternal>, IRoundsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Open("rounds", DIID_Rounds, IID_IRoundsAuto);
    ASSERT_TRUE(early_);
    element = Make<rig::FakeDispatch>("set member");
    set = Make<RoundSetFake>("selected set", IID_NULL, nullptr);
    ON_CALL(*set, Reset()).WillByDefault([this] {
      handedOut = false;
      return S_OK;
    });
    ON_CALL(*set, Next(1, _, _)).WillByDefault([this](ULONG, IUnknown** out, ULONG* fetched) {
      *fetched = handedOut ? 0 : 1;
      if (!handedOut) (*out = element->AsUnknown())->AddRef();
      handedOut = true;
      return S_OK;
    });
    numbers.Attach(SafeArrayCreateVector(VT_I4, 0, 0));
  }
  void TearDown() override {
    numbers.Reset();
    FaceTest::TearDown();
  }
  // Add over one set given as the array's one element, early- and late-bound.
  ServiceCase Add(const char* name, const SafeArrayPtr& sets, VARTYPE type) {
    return {name,
            [this, &sets, type] {
              const VARIANT m = rig::VarMissing();
              IDispatch* out = nullptr;
              const HRESULT hr = early_->Add(1, VarArray(sets.Get(), type), m, m, m, m, m, &out);
              EXPECT_EQ(nullptr, out);
              return hr;
            },
            [this, &sets, type] {
              const VARIANT v = rig::VarI4(0);  // the five values are required late-bound
              return rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                 {rig::VarI4(1), VarArray(sets.Get(), type), v, v, v, v, v});
            }};
  }
  // AddBlend over one selected set, as an array's element or as the object.
  ServiceCase AddBlend(const char* name, const VARIANT& sets) {
    return {name,
            [this, sets] {
              const VARIANT m = rig::VarMissing();
              IDispatch* out = nullptr;
              const HRESULT hr = early_->AddBlend(1, sets, VarArray(numbers.Get(), VT_I4), m, m, m, &out);
              EXPECT_EQ(nullptr, out);
              return hr;
            },
            [this, sets] {
              const VARIANT m = rig::VarMissing();
              return rig::Invoke(dispatch_.Get(), u"AddBlend", DISPATCH_METHOD,
                                 {rig::VarI4(1), sets, VarArray(numbers.Get(), VT_I4), m, m, m});
            }};
  }

  rig::FakeDispatch* element = nullptr;
  RoundSetFake* set = nullptr;
  bool handedOut = false;
  SafeArrayPtr numbers;
};

// The host object behind a set (Add's arrays of objects and of VARIANTs) and
// behind a selected set's member (AddBlend).
TEST_F(RoundServices, AFailedHostObjectLookupIsLeftAlone) {
  rig::Leftover leftover("host object");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> internal(rig::HostObjectLeaving(leftover));
  const SafeArrayPtr dispatches = OneObject(VT_DISPATCH, element->AsUnknown());
  const SafeArrayPtr variants = OneObject(VT_VARIANT, element->AsUnknown());
  ExpectLeftAlone({Add("Add, an array of objects", dispatches, VT_DISPATCH),
                   Add("Add, an array of VARIANTs", variants, VT_VARIANT),
                   AddBlend("AddBlend, a set's member", rig::VarObject(set))},
                  leftover);
}

// The unpacking of Add's VARIANTs and of AddBlend's sets.
TEST_F(RoundServices, AFailedUnpackingIsLeftAlone) {
  rig::Leftover leftover("unpacked element");
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetVariantsFromSafeArray> variantsUnpacked(
      [&](SAFEARRAY*, LONG, VARIANT** values) {
        values[0]->vt = VT_DISPATCH;
        values[0]->pdispVal = leftover.As<IDispatch>();
        return kRefused;
      });
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray> objectsUnpacked(
      rig::UnpackingLeaving<IUnknown>(leftover));
  const SafeArrayPtr variants = OneObject(VT_VARIANT, element->AsUnknown());
  const SafeArrayPtr sets = OneObject(VT_DISPATCH, set->AsUnknown());
  ExpectLeftAlone({Add("Add, an array of VARIANTs", variants, VT_VARIANT),
                   AddBlend("AddBlend, an array of sets", VarArray(sets.Get(), VT_DISPATCH))},
                  leftover);
}

// ---------------------------------------------------------------------------
// The hole-data set's Transfer: the host's list of named sets.

using HoleDataServiceHost = FacedHost<IHoleDataInternal, IHoleDataSource>;

class HoleDataServices : public rig::FaceTest<HoleDataServiceHost, IHoleDataAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    set = Open("hole data", DIID_HoleData, IID_IHoleDataAuto);
    ASSERT_TRUE(early_);
    ON_CALL(static_cast<Mock<IHoleDataInternal>&>(*set), GetStoredName(_)).WillByDefault([](BSTR* out) {
      *out = SysAllocString(u"M6 tapped");
      return S_OK;
    });
  }
  HoleDataServiceHost* set = nullptr;
};

// The reader fails having put a set of its own in the list: the list is
// neither read further nor released, and nothing is written.
TEST_F(HoleDataServices, AFailedListingIsNotReleased) {
  rig::Leftover leftover("listed set");
  host::ScopedOrdinal<Module::PartModelling, 37131> reader([&](IUnknown*, HoleDataSetMap* sets) {
    sets->emplace(GUserText(u"M5"), leftover.AsUnknown());
    return kRefused;
  });
  int writes = 0;
  host::ScopedOrdinal<Module::PartModelling, 37132> writer([&](IUnknown*, HoleDataSetMap) {
    ++writes;
    return S_OK;
  });
  ExpectLeftAlone({{"Transfer", [this] { return early_->Transfer(); },
                    [this] { return rig::Invoke(dispatch_.Get(), u"Transfer", DISPATCH_METHOD); }}},
                  leftover);
  EXPECT_EQ(0, writes);
}

// ---------------------------------------------------------------------------
// The mounting boss's occurrences: the host's array unpacked, the client's
// array packed.

using BossServiceHost = FacedHost<IMountingBossInternal, IPatternFeatureInternal>;

class BossServices : public rig::FaceTest<BossServiceHost, IMountingBossAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    boss = Open("mounting boss", DIID_MountingBoss, IID_IMountingBossAuto);
    ASSERT_TRUE(early_);
    occurrence = Make<rig::FakeDispatch>("occurrence");
    auto& pattern = static_cast<Mock<IPatternFeatureInternal>&>(*boss);
    ON_CALL(pattern, GetInputFeatures(_)).WillByDefault([this](SAFEARRAY** out) {
      *out = OneObject(VT_UNKNOWN, occurrence->AsUnknown()).Detach();
      return S_OK;
    });
    ON_CALL(pattern, GetInputFeatureCount(_)).WillByDefault([](LONG* count) {
      *count = 1;
      return S_OK;
    });
  }
  // GetOccurrences over a caller's variable that a failure leaves as it was.
  ServiceCase Occurrences() {
    return {"GetOccurrences",
            [this] {
              SAFEARRAY sentinel{};
              SAFEARRAY* out = &sentinel;
              const HRESULT hr = early_->GetOccurrences(&out);
              EXPECT_EQ(&sentinel, out);
              return hr;
            },
            [this] {
              SAFEARRAY* out = nullptr;
              LateCall late = rig::Invoke(dispatch_.Get(), u"GetOccurrences", DISPATCH_METHOD,
                                          {rig::VarArrayRef(&out, VT_DISPATCH)});
              EXPECT_EQ(nullptr, out);
              return late;
            }};
  }
  BossServiceHost* boss = nullptr;
  rig::FakeDispatch* occurrence = nullptr;
};

TEST_F(BossServices, AFailedUnpackingOrPackingIsLeftAlone) {
  {
    rig::Leftover leftover("unpacked occurrence");
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray> unpack(
        rig::UnpackingLeaving<IUnknown>(leftover));
    ExpectLeftAlone({Occurrences()}, leftover);
  }
  {
    // The packing leaves an array of its own holding the leftover; the
    // library destroying it would release the leftover.
    rig::Leftover leftover("packed occurrence");
    rig::LeftoverArray packed(leftover);
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> pack(
        [&](LONG count, IDispatch* const*, SAFEARRAY** out) {
          EXPECT_EQ(1, count);
          return packed.FailLeaving(out, kRefused);
        });
    ExpectLeftAlone({Occurrences()}, leftover);
  }
}

// ---------------------------------------------------------------------------
// The lips' kind: the VARIANT-to-long conversion's answer ends nothing, but
// what a failed conversion left is not read (unconverted is 0, refused).

using LipsServiceHost = FacedHost<ILipsInternal>;

class LipServices : public rig::FaceTest<LipsServiceHost, ILipsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    lips = Open("lips", DIID_Lips, IID_ILipsAuto);
    ASSERT_TRUE(early_);
    object = Make<rig::FakeDispatch>("object to lip");
    hostObject = Make<rig::FakeUnknown>("host object");
    objects = OneObject(VT_DISPATCH, object->AsUnknown());
  }
  void TearDown() override {
    objects.Reset();
    FaceTest::TearDown();
  }
  LipsServiceHost* lips = nullptr;
  rig::FakeDispatch* object = nullptr;
  rig::FakeUnknown* hostObject = nullptr;
  SafeArrayPtr objects;

 private:
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> internal_{[this](IDispatch*, IUnknown** out) {
    (*out = hostObject->AsUnknown())->AddRef();
    return S_OK;
  }};
};

TEST_F(LipServices, AFailedKindConversionIsNotRead) {
  host::ClearOrdinalJournal();
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert([](VARIANT, LONG* out) {
    *out = 2;  // a kind the lips know
    return kRefused;
  });
  EXPECT_CALL(*lips, Add(_, _, _, _, _, _, _, _, _, _)).Times(0);
  IDispatch* out = nullptr;
  SAFEARRAY* held = objects.Get();
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &held, object, object, 1.0, 2.0, rig::VarBstr(u"two"), &out));
  EXPECT_EQ(E_INVALIDARG, MemberAnswer(rig::Invoke(
                              dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarI4(1), rig::VarArrayRef(&held, VT_DISPATCH), rig::VarObject(object),
                               rig::VarObject(object), rig::VarR8(1.0), rig::VarR8(2.0), rig::VarBstr(u"two")})));
  EXPECT_EQ(2, rig::TimesCalled(Module::AutomationUtility, 104));
}

// ---------------------------------------------------------------------------
// The thin wall's face list: the host fills the count and a new array of its
// own; when it fails, having written both, the client's own array and count
// stay as they came, and the array it left is neither destroyed nor handed
// out. Early- and late-bound.

using ThinwallServiceHost = FacedHost<IThinwallInternal>;

class ThinwallServices : public rig::FaceTest<ThinwallServiceHost, IThinwallAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    wall = Open("thin wall", DIID_Thinwall, IID_IThinwallAuto);
    ASSERT_TRUE(early_);
  }
  ThinwallServiceHost* wall = nullptr;
};

TEST_F(ThinwallServices, AFailedFaceListKeepsTheClientsArray) {
  auto* own = Make<rig::FakeDispatch>("the client's face");
  rig::LeftoverArray left("the array a refused listing left", VT_UNKNOWN);
  EXPECT_CALL(*wall, GetFaceList(_, _)).Times(2).WillRepeatedly([&](LONG* count, SAFEARRAY** out) {
    *count = 1;
    return left.FailLeaving(out, kRefused);
  });
  rig::ExpectOwnArrayKept({{"GetFaceList",
                            [this](LONG* count, SAFEARRAY** held) { return early_->GetFaceList(count, held); },
                            [this](LONG* count, SAFEARRAY** held) {
                              return rig::InvokeWithOwnArray(dispatch_.Get(), u"GetFaceList", count, held);
                            }}},
                          own, kRefused);
  EXPECT_EQ(0, left.Uses());
}

// ---------------------------------------------------------------------------
// The vent's profile and element lists: the host's list fails having appended
// an object to the library's list.

using VentServiceHost = FacedHost<IVentInternal>;

class VentServices : public rig::FaceTest<VentServiceHost, IVentAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    vent = Open("vent", DIID_Vent, IID_IVentAuto);
    ASSERT_TRUE(early_);
  }
  // A list member, early- and late-bound.
  ServiceCase List(const char* name, const char16_t* member,
                   HRESULT (STDMETHODCALLTYPE IVentAuto::*get)(LONG*, SAFEARRAY**)) {
    return rig::ListGetterCase(name, early_, dispatch_, member, get);
  }
  VentServiceHost* vent = nullptr;
};

TEST_F(VentServices, AFailedListingIsLeftAlone) {
  rig::Leftover leftover("listed profile or element");
  ON_CALL(*vent, GetProfileList(_)).WillByDefault(rig::ListingLeaving(leftover));
  ON_CALL(*vent, GetFirstElementList(_)).WillByDefault(rig::ListingLeaving(leftover));
  ON_CALL(*vent, GetSecondElementList(_)).WillByDefault(rig::ListingLeaving(leftover));
  ExpectLeftAlone({List("GetProfileList", u"GetProfileList", &IVentAuto::GetProfileList),
                   List("GetFirstElementList", u"GetFirstElementList", &IVentAuto::GetFirstElementList),
                   List("GetSecondElementList", u"GetSecondElementList", &IVentAuto::GetSecondElementList)},
                  leftover);
  host::ClearErrorJournal();
}

}  // namespace treatment_services
