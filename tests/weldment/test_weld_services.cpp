// What the host's services leave behind when they fail, under the weldment's
// members: the records a failed listing of the part-modelling services
// (12096) leaves are not given back to them (12097), and an array the
// automation utilities leave in an output while failing never reaches the
// client. Early- and late-bound; the leftovers are the test's and it frees
// them. The profile lists of the beads and the machining features, in-out
// arrays: a failed read keeps the client's own array.
#include <functional>
#include <string>
#include <vector>

#include "fakes/weldment.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/weldment.h"
#include "internal/roadmap.h"
#include "internal/sectionrecords.h"
#include "client_values.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"
#include "weldment_suite.h"

namespace {

using host::Module;
using rig::MemberAnswer;
using rig::Mock;
using testing::_;

using WeldServicesMirror = rig::FakeHostObject<testing::StrictMock<Mock<IWeldMirrorInternal>>>;

class WeldServicesInputFeatures : public rig::FaceTest<WeldServicesMirror, IWeldMirrorAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    mirror = Open("host mirror", DIID_WeldMirror, IID_IWeldMirrorAuto);
    ASSERT_TRUE(early_);
  }
  WeldServicesMirror* mirror = nullptr;
};

// The listing of the input features fails having left a record list (one
// record holding the leftover): the count and the features both answer the
// failure, the list is not given back and its object left alone.
TEST_F(WeldServicesInputFeatures, AFailedListingsRecordsAreNotGivenBack) {
  struct Case {
    const char* member;
    std::function<HRESULT()> call;
  };
  const Case cases[] = {
      {"get_NumberInputFeatures early-bound",
       [&] {
         LONG count = -1;
         return early_->get_NumberInputFeatures(&count);
       }},
      {"NumberInputFeatures late-bound",
       [&] { return MemberAnswer(rig::Invoke(dispatch_.Get(), u"NumberInputFeatures", DISPATCH_PROPERTYGET)); }},
      {"GetInputFeatures early-bound",
       [&] {
         SAFEARRAY* features = nullptr;
         const HRESULT hr = early_->GetInputFeatures(&features);
         EXPECT_EQ(nullptr, features);
         return hr;
       }},
      {"GetInputFeatures late-bound",
       [&] {
         rig::LateCall call = rig::Invoke(dispatch_.Get(), u"GetInputFeatures", DISPATCH_METHOD);
         EXPECT_EQ(VT_EMPTY, call.result.vt);
         return MemberAnswer(call);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    rig::Leftover leftover("record object a failed listing left");
    SectionRecord* left = new SectionRecord[1]();
    left[0].object = leftover.AsUnknown();
    int listings = 0;
    std::vector<SectionRecord*> givenBack;
    host::ScopedOrdinal<Module::PartModelling, 12096> list(
        [&](IUnknown*, LONG kind, SectionRecord** records, LONG_PTR*, LONG* count, ISectionListSetter**, LONG*) {
          ++listings;
          EXPECT_EQ(49, kind);
          *records = left;
          *count = 1;
          return E_FAIL;
        });
    host::ScopedOrdinal<Module::PartModelling, 12097> giveBack([&](SectionRecord** records, LONG*) {
      givenBack.push_back(*records);
      return S_OK;
    });
    EXPECT_EQ(E_FAIL, c.call());
    EXPECT_EQ(1, listings);
    EXPECT_TRUE(givenBack.empty());
    EXPECT_EQ(0, leftover.Uses());
    delete[] left;
    host::ClearErrorJournal();
  }
}

// The listing succeeds; the array maker fails having left an array in the
// output: the client gets none, the array is left alone and the list given
// back.
TEST_F(WeldServicesInputFeatures, AFailedArrayMakersLeftoverNeverReachesTheClient) {
  auto* feature = Make<rig::FakeDispatch>("input feature");
  int givenBack = 0;
  host::ScopedOrdinal<Module::PartModelling, 12096> list(
      [&](IUnknown*, LONG, SectionRecord** records, LONG_PTR*, LONG* count, ISectionListSetter**, LONG*) {
        *records = new SectionRecord[1]();
        (*records)[0].object = feature->AsUnknown();
        feature->AddRef();
        *count = 1;
        return S_OK;
      });
  host::ScopedOrdinal<Module::PartModelling, 12097> giveBack([&](SectionRecord** records, LONG* count) {
    for (LONG i = 0; i < *count; ++i) (*records)[i].object->Release();
    delete[] *records;
    *records = nullptr;
    ++givenBack;
    return S_OK;
  });
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    rig::LeftoverArray leftover;
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> maker(
        [&](LONG, IDispatch* const*, SAFEARRAY** holder) { return leftover.FailLeaving(holder); });
    SAFEARRAY* features = nullptr;
    HRESULT hr = E_UNEXPECTED;
    if (late) {
      rig::LateCall call = rig::Invoke(dispatch_.Get(), u"GetInputFeatures", DISPATCH_METHOD);
      if (call.result.vt == (VT_ARRAY | VT_DISPATCH)) features = call.result.parray;
      call.result.vt = VT_EMPTY;  // not the test's to clear
      hr = MemberAnswer(call);
    } else {
      hr = early_->GetInputFeatures(&features);
    }
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(nullptr, features);
    EXPECT_EQ(0, leftover.Uses());
    host::ClearErrorJournal();
  }
  EXPECT_EQ(2, givenBack);
}

using WeldServicesAssembly = rig::FakeHostObject<testing::StrictMock<Mock<IAssemblyWeldmentInternal>>>;

class WeldServicesKeys : public rig::FaceTest<WeldServicesAssembly, IAssemblyWeldmentAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    weldment = Open("host weldment", DIID_AssemblyWeldment, IID_IAssemblyWeldmentAuto);
    ASSERT_TRUE(early_);
  }
  WeldServicesAssembly* weldment = nullptr;
};

// The key maker fails having left an array in the key's output: the client
// gets no key and the array is left alone, early- and late-bound.
TEST_F(WeldServicesKeys, AFailedKeyMakersLeftoverNeverReachesTheClient) {
  auto* occurrence = Make<rig::FakeDispatch>("occurrence");
  EXPECT_CALL(*weldment, GetOccurrenceRoadmap(static_cast<IDispatch*>(occurrence), _))
      .Times(2)
      .WillRepeatedly([](IDispatch*, Roadmap* roadmap) {
        roadmap->words[0] = 41;
        roadmap->words[1] = 42;
        return S_OK;
      });
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    rig::LeftoverArray leftover;
    int made = 0;
    host::ScopedOrdinal<Module::AutomationUtility, host::kCreateAsmOccurrenceReferenceKey> maker(
        [&](LONG, const BYTE*, LONG* length, SAFEARRAY** key) {
          ++made;
          *length = 5;
          return leftover.FailLeaving(key);
        });
    LONG length = 0;
    SAFEARRAY* key = nullptr;
    HRESULT hr = E_UNEXPECTED;
    if (late) {
      hr =
          MemberAnswer(rig::Invoke(dispatch_.Get(), u"OccurrenceToReferenceKey", DISPATCH_METHOD,
                                   {rig::VarObject(occurrence), rig::VarRef(&length), rig::VarArrayRef(&key, VT_UI1)}));
    } else {
      hr = early_->OccurrenceToReferenceKey(occurrence, &length, &key);
    }
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(1, made);
    EXPECT_EQ(nullptr, key);
    EXPECT_EQ(0, leftover.Uses());
    if (key && key != leftover.Get()) SafeArrayDestroy(key);
  }
  EXPECT_EQ(0, host::LoadedRoadmapCount());
}

using WeldServicesStitchWelds = rig::FakeHostObject<testing::StrictMock<Mock<IStitchWeldsInternal>>>;

class WeldServicesStitchLists : public rig::FaceTest<WeldServicesStitchWelds, IStitchWeldsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Open("host stitch welds", DIID_StitchWelds, IID_IStitchWeldsAuto);
    ASSERT_TRUE(early_);
  }
};

// The unpacking of the first object list fails having left an object in each
// of the list's places: the adder answers the failure, the host's add is never
// reached (a strict mock) and what the unpacking left is neither used nor
// released, early- and late-bound.
TEST_F(WeldServicesStitchLists, AFailedUnpackingsLeftoverIsLeftAlone) {
  auto* first = Make<rig::FakeDispatch>("first");
  auto* second = Make<rig::FakeDispatch>("second");
  SafeArrayPtr objects(rig::ObjectArray({first, second}));
  SafeArrayPtr values(SafeArrayCreateVector(VT_I4, 0, 2));
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    rig::Leftover leftover("object a failed unpacking left");
    int unpacked = 0;
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray> unpack(
        rig::UnpackingLeaving<IUnknown>(leftover, {.everyPlace = true, .hr = E_FAIL, .calls = &unpacked}));
    SAFEARRAY* objectsHolder = objects.Get();
    SAFEARRAY* valuesHolder = values.Get();
    IDispatch* made = nullptr;
    HRESULT hr = E_UNEXPECTED;
    if (late) {
      rig::LateCall call = rig::Invoke(
          dispatch_.Get(), u"Add", DISPATCH_METHOD,
          {rig::VarI4(2), rig::VarArrayRef(&objectsHolder, VT_DISPATCH), rig::VarArrayRef(&objectsHolder, VT_DISPATCH),
           rig::VarArrayRef(&objectsHolder, VT_DISPATCH), rig::VarArrayRef(&valuesHolder, VT_I4), rig::VarI4(7),
           rig::VarI4(8), rig::VarR8(1.5), rig::VarR8(2.5), rig::VarR8(3.5), rig::VarR8(4.5), rig::VarBstr(u"")});
      EXPECT_EQ(VT_EMPTY, call.result.vt);
      hr = MemberAnswer(call);
    } else {
      hr = early_->Add(2, &objectsHolder, &objectsHolder, &objectsHolder, &valuesHolder, 7, 8, 1.5, 2.5, 3.5, 4.5,
                       nullptr, &made);
    }
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(1, unpacked);
    EXPECT_EQ(0, leftover.Uses());
    host::ClearErrorJournal();
  }
}

// ---------------------------------------------------------------- the profile lists

// The profile list of the beads and the machining features (each at its own
// interface's GetProfiles) is handed out in the client's own array only once
// every step is past: a read that fails keeps the client's array as it came
// and the count unwritten. The host's list refused, a profile without a face,
// the packing of the new array refused (the array it left is neither
// destroyed nor handed out). Early- and late-bound.
class WeldProfileLists : public rig::ServerTest {
 protected:
  enum class Failing { Listing, Conversion, Packing };

  void SetUp() override {
    ServerTest::SetUp();
    own = Make<rig::FakeDispatch>("the client's profile");
    profile = Make<rig::FakeDispatch>("profile");
    faceless = Make<rig::FakeUnknown>("profile without a face");
    members = {Profiles<IWeldBeadByExtrudedProtrusionAuto, IWeldBeadByExtrudedProtrusionInternal>(
                   "WeldBeadByExtrudedProtrusion", DIID_WeldBeadByExtrudedProtrusion,
                   IID_IWeldBeadByExtrudedProtrusionAuto),
               Profiles<IWeldBeadByRevolvedProtrusionAuto, IWeldBeadByRevolvedProtrusionInternal>(
                   "WeldBeadByRevolvedProtrusion", DIID_WeldBeadByRevolvedProtrusion,
                   IID_IWeldBeadByRevolvedProtrusionAuto),
               Profiles<IWeldExtrudedCutoutFeatureAuto, IWeldExtrudedCutoutFeatureInternal>(
                   "WeldExtrudedCutoutFeature", DIID_WeldExtrudedCutoutFeature, IID_IWeldExtrudedCutoutFeatureAuto),
               Profiles<IWeldHoleFeatureAuto, IWeldHoleFeatureInternal>("WeldHoleFeature", DIID_WeldHoleFeature,
                                                                       IID_IWeldHoleFeatureAuto),
               Profiles<IWeldRevolvedCutoutFeatureAuto, IWeldRevolvedCutoutFeatureInternal>(
                   "WeldRevolvedCutoutFeature", DIID_WeldRevolvedCutoutFeature, IID_IWeldRevolvedCutoutFeatureAuto)};
  }
  void TearDown() override {
    members.clear();
    faces.clear();
    ServerTest::TearDown();
  }

  // A host object of the class, its own GetProfiles listing as `failing`
  // says; its GetProfiles, early- and late-bound.
  template <class Automation, class Internal>
  rig::OwnArrayCase Profiles(const char* name, const IID& dispatchIID, const IID& vtableIID) {
    auto* host = Make<rig::FakeHostObject<testing::NiceMock<Mock<Internal>>>>(name, dispatchIID, factory_.Get());
    ON_CALL(*host, GetProfiles(_, _)).WillByDefault([this](LONG* count, SAFEARRAY** out) {
      if (failing == Failing::Listing) return rig::kRefused;
      std::vector<rig::FakeObject*> listed{profile};
      if (failing == Failing::Conversion) listed.push_back(faceless);
      *count = static_cast<LONG>(listed.size());
      *out = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(listed.size()));
      for (LONG i = 0; i < *count; ++i)
        SafeArrayPutElement(*out, &i, listed[static_cast<std::size_t>(i)]->AsUnknown());
      return S_OK;
    });
    ComPtr<IDispatch> late;
    EXPECT_EQ(S_OK, host->QueryInterface(IID_IDispatch, late.put_void()));
    ComPtr<Automation> early = rig::EarlyBound<Automation>(host->Face(), vtableIID);
    Automation* e = early.Get();
    IDispatch* l = late.Get();
    faces.emplace_back(early.Get());
    faces.emplace_back(late.Get());
    return {std::string(name) + ".GetProfiles",
            [e](LONG* count, SAFEARRAY** held) { return e->GetProfiles(count, held); },
            [l](LONG* count, SAFEARRAY** held) { return rig::InvokeWithOwnArray(l, u"GetProfiles", count, held); }};
  }

  Failing failing = Failing::Listing;
  rig::FakeDispatch* own = nullptr;
  rig::FakeDispatch* profile = nullptr;
  rig::FakeUnknown* faceless = nullptr;
  std::vector<rig::OwnArrayCase> members;
  std::vector<ComPtr<IUnknown>> faces;  // the members' faces, held while the test runs
};

TEST_F(WeldProfileLists, AFailedReadKeepsTheClientsArray) {
  {
    SCOPED_TRACE("the host's list refused");
    failing = Failing::Listing;
    rig::ExpectOwnArrayKept(members, own, rig::kRefused);
  }
  {
    SCOPED_TRACE("a profile without a face");
    failing = Failing::Conversion;
    rig::ExpectOwnArrayKept(members, own, E_NOINTERFACE);
  }
  {
    SCOPED_TRACE("the packing refused");
    failing = Failing::Packing;
    rig::LeftoverArray packed("packed profiles");
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> pack(
        [&](LONG, IDispatch* const*, SAFEARRAY** out) { return packed.FailLeaving(out, rig::kRefused); });
    rig::ExpectOwnArrayKept(members, own, rig::kRefused);
    EXPECT_EQ(0, packed.Uses());
  }
  host::ClearErrorJournal();
}

}  // namespace
