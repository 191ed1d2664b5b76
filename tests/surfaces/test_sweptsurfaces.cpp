// Swept surfaces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb; the path and section lists set
// with the feature's further update; the swept settings under their
// attribute identifiers at the surface's slots; and Add: the addresses of the
// two companion values (the values they point at), the flag (1 only for
// VARIANT_TRUE), the two trailing host values, and the refusal of arrays the
// counts do not fit, before any host call.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../protrusions/section_services.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "fakes/persist.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/surfaces.h"

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;

// The surface block: the parent with fallback (unreported), the construction
// edges; every other lookup reports.
ZQ_SUITE_ROW(SweptSurfaceRow, rig::FeatureRow, SweptSurface, ".\\src\\Cdswpsur", rig::kConstructionVariants,
             rig::kFacesReportLines);
ZQ_SUITE_ROW(SweptSurfacesRow, rig::CollectionRow, SweptSurfaces, ".\\src\\Cdswsurs", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(SweptSurface, SweptSurfaceRow);
ZQ_COLLECTION_SUITE(SweptSurfaces, SweptSurfacesRow);
}  // namespace rig

namespace {

// ---------------------------------------------------------------- slot tables

class SweptSurfaceTables : public rig::ServerTest {};

// The surface block's rows: the common feature members (the edges through
// the construction form: the made-up edge type is not 2), the profile pair,
// the construction members, the surface flag (the made-up Boolean is
// VARIANT_TRUE: 1).
template <class Own>
std::vector<rig::SlotRow> SweptSurfaceBlockRows() {
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
  for (rig::SlotRow& row : rig::ProfileRows())
    if (std::string(row.member) != "GetProfiles") rows.push_back(row);
  for (rig::SlotRow& row : rig::ConstructionRows()) {
    const std::string member = row.member;
    if (member != "ConstructionEntrySix" && member != "ConstructionEntrySeven") rows.push_back(row);
  }
  rows.push_back({"get_SurfaceFlag", {Slot<Own>(6, {"out"})}});
  rows.push_back({"put_SurfaceFlag", {Slot<Own>(7, {"1"})}});
  return rows;
}

// The section lists and the settings reach the part-modelling services, not
// an internal interface: the tests below check them.
TEST_F(SweptSurfaceTables, SweptSurface) {
  auto* surface = Make<rig::FeatureRecorder<ISweptSurfaceInternal, IProfileFeatureInternal,
                                            IConstructionFeatureInternal>>("host swept surface", DIID_SweptSurface,
                                                                           factory_.Get());
  std::vector<rig::SlotRow> rows = SweptSurfaceBlockRows<ISweptSurfaceInternal>();
  for (const char* member : {"GetPaths", "GetSections", "get_LockAxis", "put_LockAxis", "get_SectionAlignment",
                             "put_SectionAlignment", "get_FaceMerge", "put_FaceMerge", "get_FaceContinuity",
                             "put_FaceContinuity"})
    rows.push_back({member, {}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("SweptSurface");
  elsewhere.push_back({"SetPaths", "SweptSurfaceItem.ListsAreSetWithTheFeaturesUpdate"});
  elsewhere.push_back({"SetSections", "SweptSurfaceItem.ListsAreSetWithTheFeaturesUpdate"});
  rig::ExpectSlotTable(surface, {DIID_SweptSurface, IID_ISweptSurfaceAuto, rows, elsewhere});
}

// Add needs counts its arrays hold: checked below.
TEST_F(SweptSurfaceTables, SweptSurfaces) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<ISweptSurfacesInternal>>>("host swept surfaces",
                                                                               DIID_SweptSurfaces, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_SweptSurfaces, IID_ISweptSurfacesAuto,
                              rig::CommonCollectionRows<ISweptSurfacesInternal>(),
                              {{"Add", "SweptSurfacesAdd.PassesTheCompanionValuesByAddressAndTheFlag"}}});
}

// ---------------------------------------------------------------- the lists and settings

using SweptSurfaceHost =
    rig::FakeHostObject<NiceMock<Mock<ISweptSurfaceInternal>>, NiceMock<Mock<IFeatureInternal>>,
                        NiceMock<Mock<IPersistManager>>, NiceMock<Mock<IProfileFeatureInternal>>>;

class SweptSurfaceItem : public rig::FaceTest<SweptSurfaceHost, ISweptSurfaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surface = Open("host swept surface", DIID_SweptSurface, IID_ISweptSurfaceAuto);
    ASSERT_TRUE(early_);
  }
  SweptSurfaceHost* surface = nullptr;
};

// Both lists are replaced with the feature's further update (each set
// recomputes once); the paths are kind 69, the sections kind 51.
TEST_F(SweptSurfaceItem, ListsAreSetWithTheFeaturesUpdate) {
  auto* setter = Make<section_rig::ListSetter>("section-list setter");
  section_rig::SectionServices services(surface->Identity(), setter);
  auto* path = Make<section_rig::SectionObject>("path");
  auto* section = Make<section_rig::SectionObject>("section");
  services.lists[69] = {path};
  services.lists[51] = {section};
  {
    SafeArrayPtr client(section_rig::ClientObjects({path, section}));
    SAFEARRAY* holder = client.Get();
    EXPECT_EQ(S_OK, early_->SetPaths(1, &holder));
    EXPECT_EQ(S_OK, early_->SetSections(2, &holder));
  }
  EXPECT_EQ((std::vector<IUnknown*>{path->AsUnknown()}), services.replaced[69].at(0));
  EXPECT_EQ((std::vector<IUnknown*>{path->AsUnknown(), section->AsUnknown()}), services.replaced[51].at(0));
  EXPECT_EQ(2, services.recomputed);
  EXPECT_EQ(services.handedOut, services.freed);
  EXPECT_TRUE(Reports().empty());
}

// Each integer setting under its own identifier, written as a double and
// read back truncated, early- and late-bound; the lock axis is read under 466.
TEST_F(SweptSurfaceItem, SettingsUseTheirAttributeIdentifiers) {
  std::map<LONG, double> store;
  std::vector<LONG> objectIds;
  host::ScopedOrdinal<host::Module::PartModelling, 37203> get{
      [&](IUnknown* object, LONG id, IUnknown** objectValue, void* scalar) {
        EXPECT_EQ(surface->Identity(), object);
        if (objectValue) {
          objectIds.push_back(id);
          return E_FAIL;
        }
        *static_cast<double*>(scalar) = store[id];
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 37204> set{
      [&](IUnknown* object, LONG id, IUnknown* objectValue, const void* scalar, LONG flag) {
        EXPECT_EQ(surface->Identity(), object);
        EXPECT_EQ(nullptr, objectValue);
        EXPECT_EQ(0, flag);
        store[id] = *static_cast<const double*>(scalar);
        return S_OK;
      }};
  struct Case {
    const char16_t* property;
    LONG id;
  };
  for (const Case& c : {Case{u"SectionAlignment", 237}, Case{u"FaceMerge", 475}, Case{u"FaceContinuity", 474}}) {
    store.clear();
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), c.property, DISPATCH_PROPERTYPUT, {rig::VarI4(3)}).hr);
    EXPECT_EQ((std::map<LONG, double>{{c.id, 3.0}}), store);
    store[c.id] = -2.7;
    rig::LateCall late = rig::Invoke(dispatch_.Get(), c.property, DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(-2, late.result.lVal);
  }
  LONG value = 0;
  store[475] = 2.7;
  EXPECT_EQ(S_OK, early_->get_FaceMerge(&value));
  EXPECT_EQ(2, value);
  ComPtr<IDispatch> axis;
  EXPECT_EQ(E_FAIL, early_->get_LockAxis(axis.put()));
  EXPECT_EQ(std::vector<LONG>{466}, objectIds);
  host::ClearErrorJournal();
}

// ---------------------------------------------------------------- Add

using SweptSurfacesHost = rig::FakeHostObject<NiceMock<Mock<ISweptSurfacesInternal>>>;

class SweptSurfacesAdd : public rig::FaceTest<SweptSurfacesHost, ISweptSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surfaces = Open("host swept surfaces", DIID_SweptSurfaces, IID_ISweptSurfacesAuto);
    ASSERT_TRUE(early_);
    path = Make<rig::FakeDispatch>("path");
    section1 = Make<rig::FakeDispatch>("first section");
    section2 = Make<rig::FakeDispatch>("second section");
    created = Make<rig::FakeDispatch>("new surface");
    paths = ClientArray({path});
    sections = ClientArray({section1, section2});
  }
  void TearDown() override {
    SafeArrayDestroy(paths);
    SafeArrayDestroy(sections);
    FaceTest::TearDown();
  }
  static SAFEARRAY* ClientArray(const std::vector<rig::FakeDispatch*>& objects) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
      SafeArrayPutElement(array, &i, static_cast<IDispatch*>(objects[static_cast<std::size_t>(i)]));
    return array;
  }
  static VARIANT ByRef(SAFEARRAY** array) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    value.pparray = array;
    return value;
  }

  SweptSurfacesHost* surfaces = nullptr;
  rig::FakeDispatch *path = nullptr, *section1 = nullptr, *section2 = nullptr, *created = nullptr;
  SAFEARRAY *paths = nullptr, *sections = nullptr;
};

// The companion values keep the pointer's width (their upper halves set
// here), early- and late-bound.
TEST_F(SweptSurfacesAdd, PassesTheCompanionValuesByAddressAndTheFlag) {
  constexpr LONG_PTR w = rig::kWideValue;
  std::vector<LONG> flags;
  EXPECT_CALL(*surfaces, Add(1, _, _, 2, _, _, 7, 8, 9, 10, _, _, 200, 197))
      .Times(4)
      .WillRepeatedly([&](LONG, IUnknown** p, LONG_PTR* pathValue, LONG, IUnknown** s, LONG_PTR* sectionValue, LONG,
                          LONG, LONG, LONG, IUnknown** out, LONG flag, LONG, LONG) {
        EXPECT_EQ(path->AsUnknown(), p[0]);
        EXPECT_EQ(section1->AsUnknown(), s[0]);
        EXPECT_EQ(section2->AsUnknown(), s[1]);
        EXPECT_EQ(w + 33, *pathValue);
        EXPECT_EQ(w + 66, *sectionValue);
        flags.push_back(flag);
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  for (VARIANT_BOOL flag : {VARIANT_TRUE, VARIANT_BOOL{1}, VARIANT_FALSE}) {
    ComPtr<IDispatch> surface;
    EXPECT_EQ(S_OK, early_->Add(1, &paths, w + 33, 2, &sections, w + 66, 7, 8, 9, 10, flag, surface.put()));
    EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  }
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(1), ByRef(&paths), rig::VarI8(w + 33), rig::VarI4(2), ByRef(&sections),
                                    rig::VarI8(w + 66), rig::VarI4(7), rig::VarI4(8), rig::VarI4(9), rig::VarI4(10),
                                    rig::VarBool(true)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ((std::vector<LONG>{1, 0, 0, 1}), flags);
  EXPECT_TRUE(Reports().empty());
}

// Null arrays and counts the arrays do not hold: E_INVALIDARG, no host call.
TEST_F(SweptSurfacesAdd, RefusesArraysTheCountsDoNotFit) {
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _, _, _)).Times(0);
  ComPtr<IDispatch> surface;
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &paths, 0, 2, &sections, 0, 0, 0, 0, 0, VARIANT_TRUE, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &paths, 0, 3, &sections, 0, 0, 0, 0, 0, VARIANT_TRUE, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, &paths, 0, 2, &sections, 0, 0, 0, 0, 0, VARIANT_TRUE, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, 0, 2, &sections, 0, 0, 0, 0, 0, VARIANT_TRUE, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &paths, 0, 2, &none, 0, 0, 0, 0, 0, VARIANT_TRUE, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &paths, 0, 2, &sections, 0, 0, 0, 0, 0, VARIANT_TRUE, nullptr));
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), ByRef(&paths), rig::VarI4(0), rig::VarI4(2), ByRef(&sections),
                                    rig::VarI4(0), rig::VarI4(0), rig::VarI4(0), rig::VarI4(0), rig::VarI4(0),
                                    rig::VarBool(true)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_EQ(nullptr, surface.Get());
  EXPECT_TRUE(Reports().empty());
}

// The host's refusal is returned unreported; a surface without a face is
// reported.
TEST_F(SweptSurfacesAdd, HostFailureAndSurfaceWithoutFace) {
  auto* plain = Make<rig::FakeUnknown>("surface without a face");
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _, _, _))
      .WillOnce(testing::Return(E_ACCESSDENIED))
      .WillOnce([plain](LONG, IUnknown**, LONG_PTR*, LONG, IUnknown**, LONG_PTR*, LONG, LONG, LONG, LONG,
                        IUnknown** out, LONG, LONG, LONG) {
        (*out = plain->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> surface;
  EXPECT_EQ(E_ACCESSDENIED, early_->Add(1, &paths, 0, 2, &sections, 0, 0, 0, 0, 0, VARIANT_TRUE, surface.put()));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->Add(1, &paths, 0, 2, &sections, 0, 0, 0, 0, 0, VARIANT_TRUE, surface.put()));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdswsurs",
                          "CDSweptSurfaces::ISweptSurfacesAutoImp", "Add");
  host::ClearErrorJournal();
}

}  // namespace
