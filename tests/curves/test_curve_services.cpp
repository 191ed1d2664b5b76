// What a failed host service leaves in its outputs, in the curve classes: the
// array unpackers and packers, the internal object behind an automation
// object, the section listing and the part-file inspection. Each service
// fails having written a leftover (an object every slot of which is a
// finding, an array holding one, records or a flag); the member, early- and
// late-bound, returns the failure (or goes on as the failure allows), leaves
// the leftover alone and hands none of it to the client. The copied
// construction's listed bodies, an in-out array: a failed read keeps the
// client's own array.
#include <functional>
#include <string>
#include <vector>

#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/documents.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partfile.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "hostfake.h"
#include "internal/sectionrecords.h"
#include "client_values.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"

namespace curve_services {

using host::Module;
using rig::ExpectLeftAlone;
using rig::FacedHost;
using rig::kRefused;
using rig::LateCall;
using rig::MemberAnswer;
using rig::Mock;
using rig::ServiceCase;
using rig::VarArrayRef;
using testing::_;

// ---------------------------------------------------------------------------
// The key-point curves' Adds: the objects' unpacking and their host objects.

class KeyPointCurveServices : public rig::FaceTest<FacedHost<IKeyPointCurvesInternal>, IKeyPointCurvesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Open("key-point curves", DIID_KeyPointCurves, IID_IKeyPointCurvesAuto);
    ASSERT_TRUE(early_);
    first = Make<rig::FakeDispatch>("first point's object");
    second = Make<rig::FakeDispatch>("second point's object");
    objects = curves_test::Dispatches({first, second});
    kinds = curves_test::Longs({1, 1});
    flags = curves_test::Longs({0, 0});
    coordinates = curves_test::Doubles({0, 0, 0, 1, 1, 1});
  }
  void TearDown() override {
    for (SAFEARRAY* array : {objects, kinds, flags, coordinates}) SafeArrayDestroy(array);
    FaceTest::TearDown();
  }
  // Add and AddEx over the two points, both ends of condition 1.
  std::vector<ServiceCase> Adds() {
    return {{"Add",
             [this] {
               IDispatch* out = nullptr;
               const HRESULT hr = early_->Add(2, &objects, &kinds, 1, rig::VarI4(1), &out);
               EXPECT_EQ(nullptr, out);
               return hr;
             },
             [this] {
               return rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                  {rig::VarI4(2), VarArrayRef(&objects, VT_DISPATCH), VarArrayRef(&kinds, VT_I4),
                                   rig::VarI4(1), rig::VarI4(1)});
             }},
            {"AddEx",
             [this] {
               IDispatch* out = nullptr;
               const HRESULT hr = early_->AddEx(2, &flags, &objects, &kinds, &coordinates, 1, rig::VarI4(1), &out);
               EXPECT_EQ(nullptr, out);
               return hr;
             },
             [this] {
               return rig::Invoke(
                   dispatch_.Get(), u"AddEx", DISPATCH_METHOD,
                   {rig::VarI4(2), VarArrayRef(&flags, VT_I4), VarArrayRef(&objects, VT_DISPATCH),
                    VarArrayRef(&kinds, VT_I4), VarArrayRef(&coordinates, VT_R8), rig::VarI4(1), rig::VarI4(1)});
             }}};
  }

  rig::FakeDispatch* first = nullptr;
  rig::FakeDispatch* second = nullptr;
  SAFEARRAY* objects = nullptr;
  SAFEARRAY* kinds = nullptr;
  SAFEARRAY* flags = nullptr;
  SAFEARRAY* coordinates = nullptr;
};

TEST_F(KeyPointCurveServices, AddsLeaveWhatAFailedServiceLeft) {
  {
    rig::Leftover leftover("unpacked object");
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
        rig::UnpackingLeaving<IDispatch>(leftover, {.count = 2}));
    ExpectLeftAlone(Adds(), leftover);
  }
  {
    rig::Leftover leftover("object's host object");
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> internal(rig::HostObjectLeaving(leftover, first));
    ExpectLeftAlone(Adds(), leftover);
  }
}

// ---------------------------------------------------------------------------
// The arrays a curve hands the client: what a failed packing left is not put
// in the client's output.

class CurveOutputServices : public rig::ServerTest {
 protected:
  void TearDown() override {
    keyPoint = nullptr;
    derived = nullptr;
    keyPointDispatch = nullptr;
    derivedDispatch = nullptr;
    ServerTest::TearDown();
  }
  ComPtr<IDispatch> keyPointDispatch, derivedDispatch;
  ComPtr<IKeyPointCurveAuto> keyPoint;
  ComPtr<IDerivedCurveAuto> derived;
};

// Every point of a key-point curve (none listed) in five arrays, and a
// derived curve's curves (none): the packing of each array fails.
TEST_F(CurveOutputServices, AFailedPackingIsNotTheClients) {
  auto* keyPointHost = Make<FacedHost<IKeyPointCurveInternal>>("key-point curve", DIID_KeyPointCurve, factory_.Get());
  auto* derivedHost = Make<FacedHost<IDerivedCurveInternal>>("derived curve", DIID_DerivedCurve, factory_.Get());
  ASSERT_EQ(S_OK, keyPointHost->QueryInterface(IID_IDispatch, keyPointDispatch.put_void()));
  ASSERT_EQ(S_OK, derivedHost->QueryInterface(IID_IDispatch, derivedDispatch.put_void()));
  keyPoint = rig::EarlyBound<IKeyPointCurveAuto>(keyPointHost->Face(), IID_IKeyPointCurveAuto);
  derived = rig::EarlyBound<IDerivedCurveAuto>(derivedHost->Face(), IID_IDerivedCurveAuto);
  ASSERT_TRUE(keyPoint);
  ASSERT_TRUE(derived);

  // The member's five (or two) outputs, as the client holds them; which one
  // the failing packing belongs to.
  struct Outputs {
    LONG count = -1;
    SAFEARRAY* arrays[5] = {};
  };
  const auto allPoints = [&](bool late, Outputs* o) {
    if (!late) return keyPoint->GetAllPoints(&o->count, &o->arrays[0], &o->arrays[1], &o->arrays[2], &o->arrays[3],
                                             &o->arrays[4]);
    return MemberAnswer(rig::Invoke(keyPointDispatch.Get(), u"GetAllPoints", DISPATCH_METHOD,
                                    {rig::VarRef(&o->count), VarArrayRef(&o->arrays[0], VT_I4),
                                     VarArrayRef(&o->arrays[1], VT_I4), VarArrayRef(&o->arrays[2], VT_DISPATCH),
                                     VarArrayRef(&o->arrays[3], VT_I4), VarArrayRef(&o->arrays[4], VT_R8)}));
  };
  const auto curves = [&](bool late, Outputs* o) {
    if (!late) return derived->GetCurves(&o->count, &o->arrays[0]);
    return MemberAnswer(rig::Invoke(derivedDispatch.Get(), u"GetCurves", DISPATCH_METHOD,
                                    {rig::VarRef(&o->count), VarArrayRef(&o->arrays[0], VT_DISPATCH)}));
  };
  struct Case {
    const char* name;
    std::function<HRESULT(bool, Outputs*)> member;
    int packing;  // which packing of longs (1, 2, 3), objects (1) or doubles (1) fails
    enum { kLongs, kObjects, kDoubles } kind;
    int failingOutput;
  };
  const Case cases[] = {
      {"GetAllPoints: the indices", allPoints, 1, Case::kLongs, 0},
      {"GetAllPoints: the flags", allPoints, 2, Case::kLongs, 1},
      {"GetAllPoints: the objects", allPoints, 1, Case::kObjects, 2},
      {"GetAllPoints: the kinds", allPoints, 3, Case::kLongs, 3},
      {"GetAllPoints: the coordinates", allPoints, 1, Case::kDoubles, 4},
      {"GetCurves", curves, 1, Case::kObjects, 0},
  };
  for (const Case& c : cases) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (late ? " (late-bound)" : " (early-bound)"));
      rig::LeftoverArray leftoverArray("packed element", VT_UNKNOWN);
      int longs = 0, objects = 0, doubles = 0;
      // A packing that is not the failing one makes an empty array as the
      // stand-in does; the failing one leaves the leftover's array.
      const auto pack = [&](int* made, bool isKind, VARTYPE vt, SAFEARRAY** out) {
        if (isKind && ++*made == c.packing) return leftoverArray.FailLeaving(out, kRefused);
        *out = SafeArrayCreateVector(vt, 0, 0);
        return S_OK;
      };
      host::ScopedOrdinal<Module::AutomationUtility, host::kPutLongsInSafeArray> packLongs(
          [&](LONG, const LONG*, SAFEARRAY** out) { return pack(&longs, c.kind == Case::kLongs, VT_I4, out); });
      host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> packObjects(
          [&](LONG, IDispatch* const*, SAFEARRAY** out) {
            return pack(&objects, c.kind == Case::kObjects, VT_DISPATCH, out);
          });
      host::ScopedOrdinal<Module::AutomationUtility, host::kPutDoublesInSafeArray> packDoubles(
          [&](LONG, const double*, SAFEARRAY** out) { return pack(&doubles, c.kind == Case::kDoubles, VT_R8, out); });
      Outputs outputs;
      EXPECT_EQ(kRefused, c.member(late, &outputs));
      EXPECT_EQ(0, leftoverArray.Uses()) << "the leftover was used";
      for (int i = 0; i < 5; ++i) {
        if (outputs.arrays[i] == leftoverArray.Get()) {
          ADD_FAILURE() << "output " << i << " holds what the failed packing left";
          outputs.arrays[i] = nullptr;
        }
        if (i == c.failingOutput) {
          EXPECT_EQ(nullptr, outputs.arrays[i]) << "the failed output is not null";
        }
        SafeArrayDestroy(outputs.arrays[i]);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The copied construction's part reference (the section listing of relation
// 113) and its listed bodies' array; the part-file inspection of the item and
// of the collection's Add.

using CopyItemHost = FacedHost<ICopyConstructionInternal>;
using PartReferenceFake = rig::HostFake<Mock<IPartReferenceInternal>>;
using OpenApplication = rig::HostFake<Mock<IApplicationInternal>>;
using OpenDocuments = rig::HostFake<Mock<IDocumentsInternal>>;

class CopyConstructionServices : public rig::FaceTest<CopyItemHost, ICopyConstructionAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    item = Open("copied construction", DIID_CopyConstruction, IID_ICopyConstructionAuto);
    ASSERT_TRUE(early_);
    reference = Make<PartReferenceFake>("part reference");
    ON_CALL(*reference, GetSourcePath(0, _)).WillByDefault([](LONG, OLECHAR** out) {
      const std::u16string path = u"C:\\parts\\source.par";
      *out = static_cast<OLECHAR*>(CoTaskMemAlloc((path.size() + 1) * sizeof(OLECHAR)));
      std::copy(path.c_str(), path.c_str() + path.size() + 1, *out);
      return S_OK;
    });
    ON_CALL(*item, GetSourceFile(_)).WillByDefault([](BSTR* out) {
      *out = SysAllocString(u"C:\\parts\\source.par");
      return S_OK;
    });
    application = Make<OpenApplication>("application");
    documents = Make<OpenDocuments>("open documents");
    document = Make<rig::FakeDispatch>("source document");
    source = Make<rig::FakeUnknown>("source object");
    ON_CALL(*application, GetDocuments(_)).WillByDefault(rig::GiveObject(documents));
    ON_CALL(*documents, GetItem(_, _)).WillByDefault(rig::GiveObject(document));
  }
  // The section listing (12096) of the part reference: one record, the
  // reference, with a reference of its own; refused while `refused` says so.
  std::function<HRESULT(IUnknown*, LONG, SectionRecord**, LONG_PTR*, LONG*, ISectionListSetter**, LONG*)>
  ListingTheReference(std::function<bool()> refused = [] { return false; }) {
    return [this, refused](IUnknown*, LONG, SectionRecord** out, LONG_PTR*, LONG* count, ISectionListSetter**,
                           LONG*) {
      if (refused()) return kRefused;
      *out = new SectionRecord[1]{};
      (*out)[0].object = reference->AsUnknown();
      reference->AsUnknown()->AddRef();
      *count = 1;
      return S_OK;
    };
  }
  // The records given back (12097): their objects released, the array freed.
  static HRESULT FreeRecords(SectionRecord** records, LONG* count) {
    for (LONG i = 0; i < *count; ++i) (*records)[i].object->Release();
    delete[] *records;
    *records = nullptr;
    return S_OK;
  }
  // The item's members that reach the part reference.
  std::vector<ServiceCase> ReferenceMembers() {
    return {{"CopyColors",
             [this] {
               VARIANT_BOOL value = 7;
               const HRESULT hr = early_->get_CopyColors(&value);
               EXPECT_EQ(7, value);
               return hr;
             },
             [this] { return rig::Invoke(dispatch_.Get(), u"CopyColors", DISPATCH_PROPERTYGET); }},
            {"GetIncludeBodies", [this] { return IncludeBodies(false); }, [this] {
               LateCall late;
               late.hr = IncludeBodies(true);
               return late;
             }}};
  }
  // GetIncludeBodies over a caller's array of its own: a failure leaves it and
  // the count as they were.
  HRESULT IncludeBodies(bool late) {
    auto* held = Make<rig::FakeDispatch>("held body");
    SAFEARRAY* bodies = curves_test::Dispatches({held});
    SAFEARRAY* const given = bodies;
    LONG count = 9;
    HRESULT hr;
    if (late) {
      hr = MemberAnswer(rig::Invoke(dispatch_.Get(), u"GetIncludeBodies", DISPATCH_METHOD,
                                    {rig::VarRef(&count), VarArrayRef(&bodies, VT_DISPATCH)}));
    } else {
      hr = early_->GetIncludeBodies(&count, &bodies);
    }
    EXPECT_EQ(given, bodies);
    EXPECT_EQ(9, count);
    if (bodies != given) bodies = given;  // what replaced it is not the test's to free
    SafeArrayDestroy(bodies);
    return hr;
  }

  CopyItemHost* item = nullptr;
  PartReferenceFake* reference = nullptr;
  OpenApplication* application = nullptr;
  OpenDocuments* documents = nullptr;
  rig::FakeDispatch* document = nullptr;
  rig::FakeUnknown* source = nullptr;

 private:
  host::ScopedOrdinal<Module::DocumentEngine, 47> application_{[this](REFIID riid, IUnknown** out) {
    return application->QueryInterface(riid, reinterpret_cast<void**>(out));
  }};
  host::ScopedOrdinal<Module::PartModelling, 12359> source_{[this](IUnknown*, REFIID riid, void** out) {
    return source->QueryInterface(riid, out);
  }};
};

// The listing fails having written records that name the leftover: they are
// neither read nor given back (12097 is not called).
TEST_F(CopyConstructionServices, AFailedSectionListingIsNotGivenBack) {
  rig::Leftover leftover("listed object");
  SectionRecord records[1] = {};
  records[0].object = leftover.AsUnknown();
  host::ScopedOrdinal<Module::PartModelling, 12096> list(
      [&](IUnknown*, LONG kind, SectionRecord** out, LONG_PTR*, LONG* count, ISectionListSetter**, LONG*) {
        EXPECT_EQ(113, kind);
        *out = records;
        *count = 1;
        return kRefused;
      });
  int givenBack = 0;
  host::ScopedOrdinal<Module::PartModelling, 12097> free([&](SectionRecord**, LONG*) {
    ++givenBack;
    return S_OK;
  });
  ExpectLeftAlone(ReferenceMembers(), leftover);
  EXPECT_EQ(0, givenBack) << "the failed listing's records were given back";
}

// The listed bodies' array: the packing fails having written the leftover's
// array; it is not destroyed, and the caller's array and count stay.
TEST_F(CopyConstructionServices, AFailedPackingOfTheBodiesIsNotDestroyed) {
  host::ScopedOrdinal<Module::PartModelling, 12096> list(ListingTheReference());
  host::ScopedOrdinal<Module::PartModelling, 12097> free(FreeRecords);
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    rig::LeftoverArray packed("packed body", VT_UNKNOWN);
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> pack(
        [&](LONG count, IDispatch* const*, SAFEARRAY** out) {
          EXPECT_EQ(0, count);  // the part reference lists no bodies
          return packed.FailLeaving(out, kRefused);
        });
    const ServiceCase member = ReferenceMembers()[1];
    EXPECT_EQ(kRefused, late ? MemberAnswer(member.late()) : member.early());
    EXPECT_EQ(0, packed.Uses()) << "the array the failed packing left was destroyed";
  }
}

// The listed bodies (GetIncludeBodies, GetBodySelection) are handed out in
// the client's own array only once the last step is past: a read that fails
// at any step keeps the client's array as it came and the count unwritten.
// The part reference's listing refused, its source path refused, its bodies'
// list refused, a listed body the source cannot make, the packing of the
// bodies refused (the array it left is neither destroyed nor handed out).
// Early- and late-bound.
TEST_F(CopyConstructionServices, AFailedBodyReadKeepsTheClientsArray) {
  enum class Failing { Nothing, Listing, SourcePath, Bodies };
  Failing failing = Failing::Nothing;
  auto* own = Make<rig::FakeDispatch>("the client's body");
  host::ScopedOrdinal<Module::PartModelling, 12096> list(
      ListingTheReference([&failing] { return failing == Failing::Listing; }));
  host::ScopedOrdinal<Module::PartModelling, 12097> free(FreeRecords);
  const auto path = [](LONG, OLECHAR** out) {
    const std::u16string text = u"C:\\parts\\source.par";
    *out = static_cast<OLECHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, *out);
    return S_OK;
  };
  ON_CALL(*reference, GetSourcePath(0, _)).WillByDefault([&](LONG which, OLECHAR** out) {
    return failing == Failing::SourcePath ? kRefused : path(which, out);
  });
  // The bodies listed: one the source cannot make (it binds no references).
  ON_CALL(*reference, GetBodies(_)).WillByDefault([&](TAG_LIST* ids) {
    if (failing == Failing::Bodies) return kRefused;
    ids->Append(host::StandInBodyIdentifier(81));
    return S_OK;
  });
  const std::vector<rig::OwnArrayCase> members = {
      {"GetIncludeBodies", [this](LONG* count, SAFEARRAY** held) { return early_->GetIncludeBodies(count, held); },
       [this](LONG* count, SAFEARRAY** held) {
         return rig::InvokeWithOwnArray(dispatch_.Get(), u"GetIncludeBodies", count, held);
       }},
      {"GetBodySelection",
       [this](LONG* count, SAFEARRAY** held) {
         VARIANT_BOOL flags[4] = {};
         return early_->GetBodySelection(&flags[0], &flags[1], &flags[2], &flags[3], count, held);
       },
       [this](LONG* count, SAFEARRAY** held) {
         VARIANT_BOOL flags[4] = {};
         std::vector<VARIANT> before;
         for (VARIANT_BOOL& flag : flags)
           before.push_back(rig::late_bound::Made(VT_BYREF | VT_BOOL, [&](VARIANT& v) { v.pboolVal = &flag; }));
         return rig::InvokeWithOwnArray(dispatch_.Get(), u"GetBodySelection", count, held, before);
       }}};
  const struct {
    const char* name;
    Failing failing;
    HRESULT expected;
  } steps[] = {{"the part reference's listing refused", Failing::Listing, kRefused},
               {"the source path refused", Failing::SourcePath, kRefused},
               {"the bodies' list refused", Failing::Bodies, kRefused},
               {"a body the source cannot make", Failing::Nothing, E_NOINTERFACE}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    failing = step.failing;
    rig::ExpectOwnArrayKept(members, own, step.expected);
  }
  {
    SCOPED_TRACE("the packing refused");
    failing = Failing::Nothing;
    ON_CALL(*reference, GetBodies(_)).WillByDefault(testing::Return(S_OK));  // none listed
    rig::LeftoverArray packed("packed bodies");
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> pack(
        [&](LONG, IDispatch* const*, SAFEARRAY** out) { return packed.FailLeaving(out, kRefused); });
    rig::ExpectOwnArrayKept(members, own, kRefused);
    EXPECT_EQ(0, packed.Uses());
  }
  host::ClearErrorJournal();
}

// A failed inspection's colour flag is not read: the item writes nothing
// and the collection's Add passes no colour bit.
TEST_F(CopyConstructionServices, AFailedInspectionsFlagIsNotRead) {
  host::ScopedOrdinal<Module::PartFileInspection, 34003> inspect(
      [](LPCOLESTR, LONG*, LONG*, LONG*, LONG* colour) {
        *colour = 1;
        return kRefused;
      });
  host::ClearOrdinalJournal();
  EXPECT_EQ(S_OK, early_->put_CopyColors(VARIANT_TRUE));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"CopyColors", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  EXPECT_EQ(2, rig::TimesCalled(Module::PartFileInspection, 34003));
  EXPECT_EQ(0, rig::TimesCalled(Module::PartModelling, 12096)) << "the colour bit was written";

  auto* list =
      Make<FacedHost<ICopyConstructionsInternal>>("copied constructions", DIID_CopyConstructions, factory_.Get());
  ComPtr<IDispatch> listDispatch;
  ASSERT_EQ(S_OK, list->QueryInterface(IID_IDispatch, listDispatch.put_void()));
  auto listEarly = rig::EarlyBound<ICopyConstructionsAuto>(list->Face(), IID_ICopyConstructionsAuto);
  ASSERT_TRUE(listEarly);
  std::vector<bool> bitsGiven;
  EXPECT_CALL(*list, Add(_, _, _, _, _, _, _, _, _, _, _, _, _))
      .Times(2)
      .WillRepeatedly([&](BSTR, LONG, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, LONG, LONG, TAG_LIST*,
                          LONG* bits, IUnknown**) {
        bitsGiven.push_back(bits != nullptr);
        return kRefused;
      });
  const VARIANT m = rig::VarMissing();
  BStr path(u"C:\\parts\\source.par");
  IDispatch* out = nullptr;
  EXPECT_EQ(kRefused, listEarly->Add(path.Get(), m, m, m, m, m, m, m, m, m, m, m, m, m, &out));
  std::vector<VARIANT> args{rig::VarBstr(u"C:\\parts\\source.par")};
  for (LONG i = 1; i <= 6; ++i) args.push_back(rig::VarI4(i));  // the six options are required late-bound
  args.resize(14, rig::VarMissing());
  EXPECT_EQ(kRefused, MemberAnswer(rig::InvokeId(listDispatch.Get(), 8, DISPATCH_METHOD, args)));
  EXPECT_EQ((std::vector<bool>{false, false}), bitsGiven) << "a colour bit reached the host";
}

}  // namespace curve_services
