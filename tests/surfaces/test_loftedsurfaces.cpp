// Lofted surfaces end to end: the rows of the common feature and collection
// members and the slot tables; Add's sections (an array as a VT_ARRAY |
// VT_UNKNOWN array of the same objects, one VT_DISPATCH as VT_UNKNOWN, a
// number copied), its further objects (both given or neither; the number
// must be held by the array, before any host call) and its flag; SetOrigins
// position by position, an origin standing for two objects refused (E_FAIL,
// reported, no host call), and the host's failure leaving nothing released
// twice.
#include <string>
#include <vector>

#include "../protrusions/section_services.h"
#include "host_journal.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "fakes/proxies.h"
#include "feature_suite.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/surfaces.h"

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

// The surface block, with faces, faces by ray and the profile pair quiet.
ZQ_SUITE_ROW(LoftedSurfaceRow, rig::FeatureRow, LoftedSurface, ".\\src\\Cdlofsur", rig::kConstructionVariants,
             rig::kQuietReorderLines);
ZQ_SUITE_ROW(LoftedSurfacesRow, rig::CollectionRow, LoftedSurfaces, ".\\src\\Cdlfsurs", {});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(LoftedSurface, LoftedSurfaceRow);
ZQ_COLLECTION_SUITE(LoftedSurfaces, LoftedSurfacesRow);
}  // namespace rig

namespace {

// ---------------------------------------------------------------- slot tables

class LoftedSurfaceTables : public rig::ServerTest {};

TEST_F(LoftedSurfaceTables, LoftedSurface) {
  using L = ILoftedSurfaceInternal;
  auto* surface = Make<rig::FeatureRecorder<L, IProfileFeatureInternal, IConstructionFeatureInternal>>(
      "host lofted surface", DIID_LoftedSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<L>();
  for (rig::SlotRow& row : rig::ProfileRows())
    if (std::string(row.member) != "GetProfiles") rows.push_back(row);
  for (rig::SlotRow& row : rig::ConstructionRows()) {
    const std::string member = row.member;
    if (member != "ConstructionEntrySix" && member != "ConstructionEntrySeven") rows.push_back(row);
  }
  rows.push_back({"get_SurfaceFlag", {Slot<L>(6, {"out"})}});
  rows.push_back({"put_SurfaceFlag", {Slot<L>(7, {"1"})}});
  rows.push_back({"GetSections", {}});  // the part-modelling services' section list
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("LoftedSurface");
  elsewhere.push_back({"SetSections", "LoftedSurfaceOrigins.SectionsAreSetWithTheFeaturesUpdate"});
  elsewhere.push_back({"SetOrigins", "LoftedSurfaceOrigins.EachPositionPassesItsHostObject"});
  rig::ExpectSlotTable(surface, {DIID_LoftedSurface, IID_ILoftedSurfaceAuto, rows, elsewhere});
}

TEST_F(LoftedSurfaceTables, LoftedSurfaces) {
  using L = ILoftedSurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host lofted surfaces", DIID_LoftedSurfaces,
                                                           factory_.Get());
  // Add: the made-up further number is not held by an array (refused): checked below.
  rig::ExpectSlotTable(list,
                       {DIID_LoftedSurfaces, IID_ILoftedSurfacesAuto, rig::CommonCollectionRows<L>(),
                        {{"Add", "LoftedSurfacesAdd.SectionsInTheHostsForm"}}});
}

// ---------------------------------------------------------------- Add

using LoftedSurfacesHost = rig::FakeHostObject<NiceMock<Mock<ILoftedSurfacesInternal>>>;

// What the host received of one Add.
struct LoftedSurfacesReceived {
  VARTYPE sectionsType = VT_EMPTY;
  std::vector<IUnknown*> sections;  // the objects of an array, or the one object
  LONG sectionsNumber = 0;          // a VT_I4 copied
  LONG furtherCount = -1;
  std::vector<IUnknown*> further;
  LONG flag = -1;
};

class LoftedSurfacesAdd : public rig::FaceTest<LoftedSurfacesHost, ILoftedSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surfaces = Open("host lofted surfaces", DIID_LoftedSurfaces, IID_ILoftedSurfacesAuto);
    ASSERT_TRUE(early_);
    first = Make<rig::FakeDispatch>("first section");
    second = Make<rig::FakeDispatch>("second section");
    extra = Make<rig::FakeDispatch>("further object");
    created = Make<rig::FakeDispatch>("new surface");
    sectionArray = ClientArray({first, second});
    furtherArray = ClientArray({extra});
    ON_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _, _, _))
        .WillByDefault([this](LONG, VARIANT sections, VARIANT, VARIANT, LONG, LONG, LONG, DOUBLE, LONG, DOUBLE,
                              LONG furtherCount, IUnknown** further, IUnknown** out, LONG flag) {
          received = LoftedSurfacesReceived{};
          received.sectionsType = sections.vt;
          if (sections.vt == (VT_ARRAY | VT_UNKNOWN)) {
            for (LONG i = 0; i < static_cast<LONG>(sections.parray->rgsabound[0].cElements); ++i) {
              IUnknown* element = nullptr;
              SafeArrayGetElement(sections.parray, &i, &element);
              received.sections.push_back(element);
              element->Release();
            }
          } else if (sections.vt == VT_UNKNOWN) {
            received.sections.push_back(sections.punkVal);
          } else if (sections.vt == VT_I4) {
            received.sectionsNumber = sections.lVal;
          }
          received.furtherCount = furtherCount;
          if (further)
            received.further.assign(further, further + furtherCount);
          received.flag = flag;
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    SafeArrayDestroy(sectionArray);
    SafeArrayDestroy(furtherArray);
    FaceTest::TearDown();
  }
  static SAFEARRAY* ClientArray(const std::vector<rig::FakeDispatch*>& objects) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
      SafeArrayPutElement(array, &i, static_cast<IDispatch*>(objects[static_cast<std::size_t>(i)]));
    return array;
  }
  static VARIANT ArrayArg(SAFEARRAY* array) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_DISPATCH;
    value.parray = array;
    return value;
  }
  HRESULT Add(LONG count, VARIANT sections, VARIANT furtherCount, VARIANT furtherObjects,
              VARIANT_BOOL flag = VARIANT_TRUE) {
    ComPtr<IDispatch> surface;
    const HRESULT hr = early_->Add(count, sections, rig::VarI4(1), rig::VarI4(2), 3, 4, 5, 6.0, 7, 8.0, furtherCount,
                                   furtherObjects, flag, surface.put());
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
    }
    return hr;
  }

  LoftedSurfacesHost* surfaces = nullptr;
  rig::FakeDispatch *first = nullptr, *second = nullptr, *extra = nullptr, *created = nullptr;
  SAFEARRAY *sectionArray = nullptr, *furtherArray = nullptr;
  LoftedSurfacesReceived received;
};

// An array of sections passes as a VT_ARRAY | VT_UNKNOWN array of the same
// objects; one VT_DISPATCH as VT_UNKNOWN; a number as a copy. Early- and
// late-bound.
TEST_F(LoftedSurfacesAdd, SectionsInTheHostsForm) {
  EXPECT_EQ(S_OK, Add(2, ArrayArg(sectionArray), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, received.sectionsType);
  EXPECT_EQ((std::vector<IUnknown*>{first->AsUnknown(), second->AsUnknown()}), received.sections);
  EXPECT_EQ(S_OK, Add(1, rig::VarObject(first), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(VT_UNKNOWN, received.sectionsType);
  EXPECT_EQ(std::vector<IUnknown*>{first->AsUnknown()}, received.sections);
  EXPECT_EQ(S_OK, Add(1, rig::VarI4(42), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(VT_I4, received.sectionsType);
  EXPECT_EQ(42, received.sectionsNumber);

  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), ArrayArg(sectionArray), rig::VarI4(1), rig::VarI4(2),
                                    rig::VarI4(3), rig::VarI4(4), rig::VarI4(5), rig::VarR8(6.0), rig::VarI4(7),
                                    rig::VarR8(8.0), VARIANT{}, VARIANT{}, rig::VarBool(true)});  // both left empty
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, received.sectionsType);
  EXPECT_EQ(2u, received.sections.size());
  EXPECT_TRUE(Reports().empty());
}

// The further objects count only when both are given; the flag is 1 only for
// VARIANT_TRUE.
TEST_F(LoftedSurfacesAdd, FurtherObjectsAndFlag) {
  EXPECT_EQ(S_OK, Add(1, rig::VarObject(first), rig::VarI4(1), ArrayArg(furtherArray)));
  EXPECT_EQ(1, received.furtherCount);
  EXPECT_EQ(std::vector<IUnknown*>{extra->AsUnknown()}, received.further);
  EXPECT_EQ(1, received.flag);
  EXPECT_EQ(S_OK, Add(1, rig::VarObject(first), rig::VarI4(1), rig::VarMissing(), VARIANT_BOOL{1}));
  EXPECT_EQ(0, received.furtherCount);
  EXPECT_TRUE(received.further.empty());
  EXPECT_EQ(0, received.flag);
  EXPECT_EQ(S_OK, Add(1, rig::VarObject(first), rig::VarMissing(), ArrayArg(furtherArray), VARIANT_FALSE));
  EXPECT_EQ(0, received.furtherCount);
  EXPECT_EQ(0, received.flag);
  EXPECT_TRUE(Reports().empty());
}

// A late-bound client may leave out the optional pair and the flag after it:
// the member is reached (no DISP_E_PARAMNOTOPTIONAL), the host gets no further
// objects and the flag 0.
TEST_F(LoftedSurfacesAdd, ALateBoundClientMayLeaveOutTheOptionalPair) {
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(1), rig::VarObject(first), rig::VarI4(1), rig::VarI4(2), rig::VarI4(3),
                                    rig::VarI4(4), rig::VarI4(5), rig::VarR8(6.0), rig::VarI4(7), rig::VarR8(8.0)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(0, received.furtherCount);
  EXPECT_TRUE(received.further.empty());
  EXPECT_EQ(0, received.flag);
  late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                     {rig::VarI4(1), rig::VarObject(first), rig::VarI4(1), rig::VarI4(2), rig::VarI4(3), rig::VarI4(4),
                      rig::VarI4(5), rig::VarR8(6.0), rig::VarI4(7), rig::VarR8(8.0), rig::VarI4(1),
                      ArrayArg(furtherArray)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(1, received.furtherCount);
  EXPECT_EQ(std::vector<IUnknown*>{extra->AsUnknown()}, received.further);
  EXPECT_EQ(0, received.flag);
  EXPECT_TRUE(Reports().empty());
}

// A number of further objects the array does not hold, further objects that
// are no array, a count of sections beyond their array, a null section and a
// null output: E_INVALIDARG before the host's add. A number that cannot be
// converted is that failure, reported.
TEST_F(LoftedSurfacesAdd, RefusesWhatTheArraysDoNotHold) {
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _, _, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, Add(1, rig::VarObject(first), rig::VarI4(2), ArrayArg(furtherArray)));
  EXPECT_EQ(E_INVALIDARG, Add(1, rig::VarObject(first), rig::VarI4(-1), ArrayArg(furtherArray)));
  EXPECT_EQ(E_INVALIDARG, Add(1, rig::VarObject(first), rig::VarI4(1), rig::VarObject(extra)));
  EXPECT_EQ(E_INVALIDARG, Add(3, ArrayArg(sectionArray), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(E_INVALIDARG, Add(1, rig::VarObject(nullptr), rig::VarMissing(), rig::VarMissing()));
  ComPtr<IDispatch> surface;
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, rig::VarObject(first), rig::VarI4(1), rig::VarI4(2), 3, 4, 5, 6.0, 7, 8.0,
                                      rig::VarMissing(), rig::VarMissing(), VARIANT_TRUE, nullptr));
  EXPECT_TRUE(Reports().empty());
  Variant text;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"many");
  const HRESULT hr = Add(1, rig::VarObject(first), text, ArrayArg(furtherArray));
  EXPECT_TRUE(FAILED(hr));
  rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\Cdlfsurs", "CDLoftedSurfaces::ILoftedSurfacesAutoImp",
                          "Add");
  host::ClearErrorJournal();
}

// A host success without a surface is E_FAIL.
TEST_F(LoftedSurfacesAdd, NoSurfaceIsAFailure) {
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _, _, _)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_FAIL, Add(1, rig::VarObject(first), rig::VarMissing(), rig::VarMissing()));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- SetOrigins

using LoftedSurfaceHost = rig::FakeHostObject<NiceMock<Mock<ILoftedSurfaceInternal>>, NiceMock<Mock<IFeatureInternal>>>;
using LoftedOrigin = rig::FakeHostObject<NiceMock<Mock<IReferenceProxy>>>;

class LoftedSurfaceOrigins : public rig::FaceTest<LoftedSurfaceHost, ILoftedSurfaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surface = Open("host lofted surface", DIID_LoftedSurface, IID_ILoftedSurfaceAuto);
    ASSERT_TRUE(early_);
    point = Make<rig::FakeUnknown>("origin point");
    origin = Make<LoftedOrigin>("origin reference", DIID_LoftedSurface, factory_.Get());
    ON_CALL(*origin, GetReferencedCount(_)).WillByDefault([this](LONG* count) {
      *count = referenced;
      return S_OK;
    });
    ON_CALL(*origin, GetReferencedObjects(_, _)).WillByDefault([this](LONG* count, IUnknown** objects) {
      EXPECT_EQ(1, *count);
      (objects[0] = point->AsUnknown())->AddRef();
      return S_OK;
    });
    ComPtr<IDispatch> element;
    EXPECT_EQ(S_OK, origin->QueryInterface(IID_IDispatch, element.put_void()));
    origins = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    LONG at = 1;  // the first position stays empty
    SafeArrayPutElement(origins, &at, element.Get());
  }
  void TearDown() override {
    SafeArrayDestroy(origins);
    FaceTest::TearDown();
  }

  LoftedSurfaceHost* surface = nullptr;
  rig::FakeUnknown* point = nullptr;
  LoftedOrigin* origin = nullptr;
  SAFEARRAY* origins = nullptr;
  LONG referenced = 1;
};

// Position by position: an empty position passes null, a reference its one
// host object. Early- and late-bound.
TEST_F(LoftedSurfaceOrigins, EachPositionPassesItsHostObject) {
  EXPECT_CALL(*surface, SetOrigins(2, _)).Times(2).WillRepeatedly([this](LONG, IUnknown** objects) {
    EXPECT_EQ(nullptr, objects[0]);
    EXPECT_EQ(point->AsUnknown(), objects[1]);
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->SetOrigins(2, &origins));
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &origins;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetOrigins", DISPATCH_METHOD, {rig::VarI4(2), byRef}).hr);
  EXPECT_TRUE(Reports().empty());
}

// An origin standing for two objects: E_FAIL, reported, the host not called.
TEST_F(LoftedSurfaceOrigins, AnOriginOfTwoObjectsIsRefused) {
  EXPECT_CALL(*surface, SetOrigins(_, _)).Times(0);
  referenced = 2;
  EXPECT_EQ(E_FAIL, early_->SetOrigins(2, &origins));
  rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\Cdlofsur", "CDLoftedSurface::ILoftedSurfaceAutoImp",
                          "SetOrigins");
  host::ClearErrorJournal();
}

// The reference's slot 8 fails without writing: its failure, reported, and
// the element given up once only (the fixture checks every count).
TEST_F(LoftedSurfaceOrigins, AFailedLookupReleasesEachElementOnce) {
  EXPECT_CALL(*surface, SetOrigins(_, _)).Times(0);
  EXPECT_CALL(*origin, GetReferencedObjects(_, _)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, early_->SetOrigins(2, &origins));
  rig::ExpectMemberReport(E_ACCESSDENIED, rig::kReportsWithoutLine, ".\\src\\Cdlofsur",
                          "CDLoftedSurface::ILoftedSurfaceAutoImp", "SetOrigins");
  host::ClearErrorJournal();
}

// A count of 0, a null array, a count beyond the array: E_INVALIDARG,
// unreported, nothing asked.
TEST_F(LoftedSurfaceOrigins, RefusesCountsTheArrayDoesNotHold) {
  EXPECT_CALL(*surface, SetOrigins(_, _)).Times(0);
  EXPECT_CALL(*origin, GetReferencedCount(_)).Times(0);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->SetOrigins(0, &origins));
  EXPECT_EQ(E_INVALIDARG, early_->SetOrigins(1, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->SetOrigins(1, &none));
  EXPECT_EQ(E_INVALIDARG, early_->SetOrigins(3, &origins));
  EXPECT_TRUE(Reports().empty());
}

// The sections are replaced, as the list of kind 51, with the feature's
// further update; a count the array does not hold is refused.
TEST_F(LoftedSurfaceOrigins, SectionsAreSetWithTheFeaturesUpdate) {
  auto* setter = Make<section_rig::ListSetter>("section-list setter");
  section_rig::SectionServices services(surface->Identity(), setter);
  auto* first = Make<section_rig::SectionObject>("first section");
  auto* second = Make<section_rig::SectionObject>("second section");
  services.lists[51] = {first};
  {
    SafeArrayPtr client(section_rig::ClientObjects({first, second}));
    SAFEARRAY* holder = client.Get();
    EXPECT_EQ(S_OK, early_->SetSections(2, &holder));
    EXPECT_EQ(E_INVALIDARG, early_->SetSections(3, &holder));
  }
  ASSERT_EQ(1u, services.replaced[51].size());
  EXPECT_EQ((std::vector<IUnknown*>{first->AsUnknown(), second->AsUnknown()}), services.replaced[51][0]);
  EXPECT_EQ(1, services.recomputed);
  EXPECT_EQ(services.handedOut, services.freed);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
