// The copy surface end to end: its row of the common feature suite (the newer
// construction-feature layout) and its slot table; the option table (0 and 2
// store 44, 1 stores 167 or 168, setting one leaves the other); SetFaces with
// a body selected stores the one reference to the body's faces that the
// model makes, reset before and transmigrated after the write inside the
// reference-setting sequence, and a feature its object; count 0 stores an
// empty list and GetFaces then answers 0; a null or short array, and a
// selection from which no reference can be made, change nothing; a failure to make the reference is reported
// under the builder's name and the member's.
#include <string>
#include <vector>

#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/documents.h"
#include "fakes/features.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "collection_suite.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "hostfake.h"
#include "idl/surfaces.h"

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

ZQ_SUITE_ROW(CopySurfaceRow, rig::FeatureRow, CopySurface, ".\\src\\CopySurface", rig::kPartServicesVariants,
             rig::kQuietReorderLines);

ZQ_SUITE_ROW(CopySurfacesRow, rig::CollectionRow, CopySurfaces, ".\\src\\CopySurfaces", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(CopySurface, CopySurfaceRow);
ZQ_COLLECTION_SUITE(CopySurfaces, CopySurfacesRow);
}  // namespace rig

namespace {

class CopySurfaceTables : public rig::ServerTest {};

// SetFaces needs a selection: the face tests check it.
TEST_F(CopySurfaceTables, CopySurface) {
  using S = ICopySurfaceInternal;
  auto* surface = Make<rig::FeatureRecorder<S, IConstructionFeatureInternal>>("host copy surface", DIID_CopySurface,
                                                                              factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CalvaneLayoutRows<S>(false);
  rows.push_back({"GetFaces", {Slot<S>(8, {"out", "null"})}});
  rows.push_back({"get_FirstCopyOption", {Slot<S>(6, {"out", "null"})}});
  rows.push_back({"put_FirstCopyOption", {Slot<S>(7, {"ptr", "null"})}});
  rows.push_back({"get_SecondCopyOption", {Slot<S>(6, {"null", "out"})}});
  rows.push_back({"put_SecondCopyOption", {Slot<S>(7, {"null", "ptr"})}});
  rig::ExpectSlotTable(surface,
                       {DIID_CopySurface, IID_ICopySurfaceAuto, rows,
                        {{"get_SuppressVariable", "CopySurface/CommonFeatureMembers.SuppressVariable"},
                         {"SetFaces", "CopySurfaceFaces.ABodyStoresItsFacesReferenceInsideTheBracket"}}});
}

using CopySurfaceHost = rig::FakeHostObject<NiceMock<Mock<ICopySurfaceInternal>>, NiceMock<Mock<IFeatureInternal>>,
                                            NiceMock<Mock<IPersistManager>>>;
using CopySurfaceSelected = rig::FakeHostObject<NiceMock<Mock<IReferenceProxy>>>;
using CopySurfaceMember = rig::HostFake<Mock<IMultiProxy>>;
using CopySurfaceModel = rig::HostFake<Mock<IModelInternal>>;
using CopySurfaceReference = rig::HostFake<Mock<IProxyMigration>>;

constexpr KernelTag kCopySurfaceBodyTag = 20;
constexpr KernelTag kCopySurfaceFaceTag = 21;

class CopySurfaceItem : public rig::FaceTest<CopySurfaceHost, ICopySurfaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surface = Open("host copy surface", DIID_CopySurface, IID_ICopySurfaceAuto);
    ASSERT_TRUE(early_);
  }

  // The stored options, read and written through slots 6 and 7.
  void KeepOptions() {
    ON_CALL(*surface, GetOptions(_, _)).WillByDefault([this](LONG* first, LONG* second) {
      if (first) *first = options[0];
      if (second) *second = options[1];
      return S_OK;
    });
    ON_CALL(*surface, SetOptions(_, _)).WillByDefault([this](const LONG* first, const LONG* second) {
      if (first) options[0] = *first;
      if (second) options[1] = *second;
      return S_OK;
    });
  }

  CopySurfaceHost* surface = nullptr;
  LONG options[2] = {0, 0};
  std::vector<std::string> journal;

  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("begin");
    *cookie = 9;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};
};

TEST_F(CopySurfaceItem, OptionTable) {
  KeepOptions();
  options[0] = options[1] = 7;
  struct Case {
    LONG client;
    LONG stored;
  };
  const Case first[] = {{1, 167}, {0, 44}, {2, 44}, {5, 44}};
  for (const Case& c : first) {
    SCOPED_TRACE(c.client);
    options[1] = 7;
    EXPECT_EQ(S_OK, early_->put_FirstCopyOption(c.client));
    EXPECT_EQ(c.stored, options[0]);
    EXPECT_EQ(7, options[1]);  // the second left as it was
    LONG read = 0;
    EXPECT_EQ(S_OK, early_->get_FirstCopyOption(&read));
    EXPECT_EQ(c.client == 1 ? 1 : 2, read);
  }
  const Case second[] = {{1, 168}, {0, 44}, {2, 44}};
  for (const Case& c : second) {
    SCOPED_TRACE(c.client);
    options[0] = 167;
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"SecondCopyOption", DISPATCH_PROPERTYPUT, {rig::VarI4(c.client)});
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(c.stored, options[1]);
    EXPECT_EQ(167, options[0]);  // setting the second leaves the first
    late = rig::Invoke(dispatch_.Get(), u"SecondCopyOption", DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(c.client == 1 ? 1 : 2, late.result.lVal);
  }
  // The first option's value 168 is not the first set.
  options[0] = 168;
  LONG read = 0;
  EXPECT_EQ(S_OK, early_->get_FirstCopyOption(&read));
  EXPECT_EQ(2, read);
  // A failed read leaves the output; a null output asks nothing.
  EXPECT_CALL(*surface, GetOptions(_, _)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, early_->get_SecondCopyOption(&read));
  EXPECT_EQ(2, read);
  EXPECT_EQ(E_INVALIDARG, early_->get_FirstCopyOption(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// A selected reference whose one member stands for one body: the model that
// owns the body makes the reference to its faces, and the model of the first
// member combines it into the one reference the surface stores.
class CopySurfaceFaces : public CopySurfaceItem {
 protected:
  void SetUp() override {
    CopySurfaceItem::SetUp();
    selected = Make<CopySurfaceSelected>("selected body", DIID_Calvane, factory_.Get());
    member = Make<CopySurfaceMember>("body member");
    model = Make<CopySurfaceModel>("model");
    owner = Make<CopySurfaceModel>("body owner");
    bodyFaces = Make<CopySurfaceReference>("body faces reference");
    combined = Make<CopySurfaceReference>("combined reference");
    ON_CALL(*selected, GetReferencedCount(_)).WillByDefault([](LONG* count) {
      *count = 1;
      return S_OK;
    });
    ON_CALL(*selected, GetReferencedObjects(_, _)).WillByDefault([this](LONG* count, IUnknown** objects) {
      *count = 1;
      (objects[0] = member->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*member, GetEntities(_, _, _)).WillByDefault([this](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
      for (KernelTag tag : memberTags) tags->Append(tag);
      return S_OK;
    });
    ON_CALL(*member, GetModel(_)).WillByDefault([this](IUnknown** out) {
      (*out = model->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*model, GetModelOfReference(nullptr, kCopySurfaceBodyTag, _))
        .WillByDefault([this](IUnknown*, LONG, IUnknown** out) {
          (*out = owner->AsUnknown())->AddRef();
          return S_OK;
        });
    ON_CALL(*owner, GetBodyFacesReference(1, _)).WillByDefault([this](LONG, IUnknown** out) {
      (*out = bodyFaces->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*model, CombineReferences(_, _, _)).WillByDefault([this](LONG count, IUnknown** objects, IUnknown** out) {
      combinedFrom.assign(objects, objects + count);
      (*out = combined->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*combined, Reset()).WillByDefault([this] {
      journal.push_back("reset");
      return S_OK;
    });
    ON_CALL(*combined, Transmigrate(0, 1, 0)).WillByDefault([this](LONG, LONG, LONG) {
      journal.push_back("transmigrate");
      return S_OK;
    });
    ON_CALL(*surface, SetReferences(_, _)).WillByDefault([this](LONG count, IUnknown** references) {
      journal.push_back("set " + std::to_string(count));
      if (count == 1) {
        EXPECT_EQ(combined->AsUnknown(), references[0]);
      }
      return S_OK;
    });
    ComPtr<IDispatch> element;
    ASSERT_EQ(S_OK, selected->QueryInterface(IID_IDispatch, element.put_void()));
    selection = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    SafeArrayPutElement(selection, &at, element.Get());
  }
  void TearDown() override {
    SafeArrayDestroy(selection);
    combinedFrom.clear();
    CopySurfaceItem::TearDown();
  }

  CopySurfaceSelected* selected = nullptr;
  CopySurfaceMember* member = nullptr;
  CopySurfaceModel *model = nullptr, *owner = nullptr;
  CopySurfaceReference *bodyFaces = nullptr, *combined = nullptr;
  SAFEARRAY* selection = nullptr;
  std::vector<KernelTag> memberTags{kCopySurfaceBodyTag};
  std::vector<IUnknown*> combinedFrom;
  int bodyFaceCount = 3;

  host::ScopedOrdinal<host::Module::Kernel, host::kVX_ENTITY_ask_class> class_{[](KernelTag tag, int* found) {
    *found = tag == kCopySurfaceBodyTag ? VX_CLASS_BODY : VX_CLASS_FACE;
    return 0;
  }};
  host::ScopedOrdinal<host::Module::Kernel, host::kVX_BODY_ask_faces> faces_{
      [this](KernelTag tag, int* count, KernelTag* faces) {
        EXPECT_EQ(kCopySurfaceBodyTag, tag);
        EXPECT_EQ(nullptr, faces);
        *count = bodyFaceCount;
        return 0;
      }};
};

TEST_F(CopySurfaceFaces, ABodyStoresItsFacesReferenceInsideTheBracket) {
  EXPECT_EQ(S_OK, early_->SetFaces(1, &selection));
  EXPECT_EQ((std::vector<IUnknown*>{bodyFaces->AsUnknown()}), combinedFrom);
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set 1", "transmigrate", "end 9"}), journal);
  journal.clear();
  // Late-bound, the same.
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &selection;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetFaces", DISPATCH_METHOD, {rig::VarI4(1), byRef}).hr);
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set 1", "transmigrate", "end 9"}), journal);
  EXPECT_TRUE(Reports().empty());
}

// A member of two entities, or of one that is no body, is collected itself.
TEST_F(CopySurfaceFaces, OtherMembersAreCollectedThemselves) {
  EXPECT_CALL(*owner, GetBodyFacesReference(_, _)).Times(0);
  for (const std::vector<KernelTag>& tags : {std::vector<KernelTag>{kCopySurfaceFaceTag},
                                            std::vector<KernelTag>{kCopySurfaceBodyTag, kCopySurfaceFaceTag}}) {
    memberTags = tags;
    EXPECT_EQ(S_OK, early_->SetFaces(1, &selection));
    EXPECT_EQ((std::vector<IUnknown*>{member->AsUnknown()}), combinedFrom);
  }
  EXPECT_TRUE(Reports().empty());
}

// A selected feature contributes the object that stands for it, the model
// found from the feature's context.
TEST_F(CopySurfaceFaces, AFeatureContributesItsObject) {
  using Feature = rig::FakeHostObject<NiceMock<Mock<IFeatureInternal>>>;
  auto* feature = Make<Feature>("selected feature", DIID_Calvane, factory_.Get());
  auto* standing = Make<rig::FakeUnknown>("feature's object");
  host::ScopedOrdinal<host::Module::PartModelling, 12077> context{[&](IUnknown* object, IUnknown** out, LONG flag) {
    EXPECT_EQ(1, flag);
    if (object != feature->Identity()) return E_FAIL;  // the surface's own context: no edit-state switch
    (*out = model->AsUnknown())->AddRef();
    return S_OK;
  }};
  EXPECT_CALL(*feature, GetFeatureObject(1, _)).WillOnce([standing](LONG, IUnknown** out) {
    (*out = standing->AsUnknown())->AddRef();
    return S_OK;
  });
  ComPtr<IDispatch> element;
  ASSERT_EQ(S_OK, feature->QueryInterface(IID_IDispatch, element.put_void()));
  SAFEARRAY* features = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(features, &at, element.Get());
  element = nullptr;
  EXPECT_EQ(S_OK, early_->SetFaces(1, &features));
  SafeArrayDestroy(features);
  EXPECT_EQ((std::vector<IUnknown*>{standing->AsUnknown()}), combinedFrom);
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set 1", "transmigrate", "end 9"}), journal);
  EXPECT_TRUE(Reports().empty());
}

// Count 0 stores an empty list inside the bracket without reading the array;
// GetFaces then answers 0 and an empty array.
TEST_F(CopySurfaceFaces, CountZeroClearsTheFaces) {
  EXPECT_CALL(*model, CombineReferences(_, _, _)).Times(0);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(S_OK, early_->SetFaces(0, &none));
  EXPECT_EQ((std::vector<std::string>{"begin", "set 0", "end 9"}), journal);
  EXPECT_CALL(*surface, GetReferences(_, nullptr)).WillOnce([](LONG* count, IUnknown**) {
    *count = 0;
    return S_OK;
  });
  LONG count = -1;
  SAFEARRAY* faces = nullptr;
  EXPECT_EQ(S_OK, early_->GetFaces(&count, &faces));
  EXPECT_EQ(0, count);
  ASSERT_NE(nullptr, faces);
  EXPECT_EQ(0u, faces->rgsabound[0].cElements);
  SafeArrayDestroy(faces);
  EXPECT_TRUE(Reports().empty());
}

// A null array, a count beyond the array, and a selection from which no
// reference can be made (a body without faces; an object that is neither a
// reference nor a feature): E_INVALIDARG, nothing reset, no bracket, the
// stored faces unchanged.
TEST_F(CopySurfaceFaces, SelectionsThatMakeNoReferenceChangeNothing) {
  EXPECT_CALL(*surface, SetReferences(_, _)).Times(0);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->SetFaces(1, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->SetFaces(1, &none));
  EXPECT_EQ(E_INVALIDARG, early_->SetFaces(2, &selection));
  EXPECT_EQ(E_INVALIDARG, early_->SetFaces(-1, &selection));
  bodyFaceCount = 0;
  EXPECT_EQ(E_INVALIDARG, early_->SetFaces(1, &selection));
  auto* plain = Make<rig::FakeHostObject<NiceMock<Mock<ICalvaneInternal>>>>("plain object", DIID_Calvane,
                                                                            factory_.Get());
  ComPtr<IDispatch> element;
  ASSERT_EQ(S_OK, plain->QueryInterface(IID_IDispatch, element.put_void()));
  SAFEARRAY* plainSelection = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(plainSelection, &at, element.Get());
  element = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->SetFaces(1, &plainSelection));
  SafeArrayDestroy(plainSelection);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Reports().empty());
}

// A body the kernel cannot answer for has no faces, whatever count the
// failed enquiry left: no faces reference is made, and the selection makes
// no reference (E_INVALIDARG, nothing changed). Early- and late-bound.
TEST_F(CopySurfaceFaces, AFailedFaceCountIsNotRead) {
  EXPECT_CALL(*owner, GetBodyFacesReference(_, _)).Times(0);
  EXPECT_CALL(*surface, SetReferences(_, _)).Times(0);
  int asked = 0;
  host::ScopedOrdinal<host::Module::Kernel, host::kVX_BODY_ask_faces> failing(
      [&](KernelTag, int* count, KernelTag*) {
        ++asked;
        *count = 3;
        return host::VX_ERROR_NOT_AN_ENTITY;
      });
  EXPECT_EQ(E_INVALIDARG, early_->SetFaces(1, &selection));
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &selection;
  const rig::LateCall late = rig::Invoke(dispatch_.Get(), u"SetFaces", DISPATCH_METHOD, {rig::VarI4(1), byRef});
  EXPECT_EQ(E_INVALIDARG, late.hr == DISP_E_EXCEPTION ? late.scode : late.hr);
  EXPECT_EQ(2, asked);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Reports().empty());
}

// The builder's failure: reported under its own name, then under SetFaces.
TEST_F(CopySurfaceFaces, AFailureToMakeTheReferenceIsReported) {
  EXPECT_CALL(*surface, SetReferences(_, _)).Times(0);
  EXPECT_CALL(*selected, GetReferencedCount(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, early_->SetFaces(1, &selection));
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ(".\\src\\CopySurfaces", Reports()[0].sourcePath);
  EXPECT_EQ("CreateSingleProxyForCopySurface", Reports()[0].memberName);
  EXPECT_EQ(".\\src\\CopySurface", Reports()[1].sourcePath);
  EXPECT_EQ("CDCopySurface::ICopySurfaceAutoImp::SetFaces", Reports()[1].memberName);
  EXPECT_EQ(E_ACCESSDENIED, Reports()[1].hr);
  EXPECT_TRUE(journal.empty());
}

// The host's failed write: nothing transmigrated, the bracket closed.
TEST_F(CopySurfaceFaces, AFailedWriteTransmigratesNothing) {
  EXPECT_CALL(*surface, SetReferences(1, _)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, early_->SetFaces(1, &selection));
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "end 9"}), journal);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the collection

// Add needs a selection: the Add tests check it.
TEST_F(CopySurfaceTables, CopySurfaces) {
  using I = ICopySurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host copy surfaces", DIID_CopySurfaces, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_CopySurfaces, IID_ICopySurfacesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "CopySurfacesAdd.TheSelectionAndTheOptions"}}});
}

using CopySurfacesHost = rig::FakeHostObject<NiceMock<Mock<ICopySurfacesInternal>>>;

// The copy surfaces beside the selected body of CopySurfaceFaces: the host's
// add records the references it was handed and the two options.
class CopySurfacesAdd : public CopySurfaceFaces {
 protected:
  void SetUp() override {
    CopySurfaceFaces::SetUp();
    list = Make<CopySurfacesHost>("host copy surfaces", DIID_CopySurfaces, factory_.Get());
    ASSERT_EQ(S_OK, list->QueryInterface(IID_IDispatch, addsLate.put_void()));
    adds = rig::EarlyBound<ICopySurfacesAuto>(list->Face(), IID_ICopySurfacesAuto);
    ASSERT_TRUE(adds);
    made = Make<rig::FakeDispatch>("new copy surface");
    ON_CALL(*list, Add(_, _, _, _)).WillByDefault([this](JUnknownList* references, LONG first, LONG second,
                                                         IUnknown** out) {
      added.clear();
      for (LONG i = 0; i < references->GetSize(); ++i) added.push_back((*references)[i]);
      options = {first, second};
      (*out = made->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  void TearDown() override {
    adds = nullptr;
    addsLate = nullptr;
    added.clear();
    CopySurfaceFaces::TearDown();
  }

  CopySurfacesHost* list = nullptr;
  ComPtr<ICopySurfacesAuto> adds;
  ComPtr<IDispatch> addsLate;
  rig::FakeDispatch* made = nullptr;
  std::vector<IUnknown*> added;
  std::vector<LONG> options;
};

// Count 0: the host's add with no reference and both options off, early- and
// late-bound (the options left out), the new surface handed back.
TEST_F(CopySurfacesAdd, CountZeroAddsWithoutAReference) {
  EXPECT_CALL(*model, CombineReferences(_, _, _)).Times(0);
  ComPtr<IDispatch> feature;
  EXPECT_EQ(S_OK, adds->Add(0, nullptr, rig::VarMissing(), rig::VarMissing(), feature.put()));
  EXPECT_EQ(static_cast<IDispatch*>(made), feature.Get());
  EXPECT_TRUE(added.empty());
  EXPECT_EQ((std::vector<LONG>{44, 44}), options);
  feature = nullptr;
  options.clear();
  SAFEARRAY* none = nullptr;
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &none;
  rig::LateCall late = rig::Invoke(addsLate.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(0), byRef});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_TRUE(added.empty());
  EXPECT_EQ((std::vector<LONG>{44, 44}), options);
  EXPECT_TRUE(Reports().empty());
}

// The selected body reaches the host as the one reference the model makes;
// option 1 is 167 for the first and 168 for the second, any other value 44.
TEST_F(CopySurfacesAdd, TheSelectionAndTheOptions) {
  struct Case {
    VARIANT first, second;
    std::vector<LONG> host;
  };
  const Case cases[] = {{rig::VarI4(1), rig::VarMissing(), {167, 44}},
                        {rig::VarMissing(), rig::VarI4(1), {44, 168}},
                        {rig::VarI4(1), rig::VarI4(1), {167, 168}},
                        {rig::VarI4(2), rig::VarI4(5), {44, 44}},
                        {rig::VarBstr(u"1"), rig::VarR8(1.0), {167, 168}}};
  for (const Case& c : cases) {
    ComPtr<IDispatch> feature;
    EXPECT_EQ(S_OK, adds->Add(1, &selection, c.first, c.second, feature.put()));
    EXPECT_EQ((std::vector<IUnknown*>{combined->AsUnknown()}), added);
    EXPECT_EQ((std::vector<IUnknown*>{bodyFaces->AsUnknown()}), combinedFrom);
    EXPECT_EQ(c.host, options);
  }
  // Late-bound with the first option.
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &selection;
  EXPECT_EQ(S_OK, rig::Invoke(addsLate.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(1), byRef, rig::VarI4(1)}).hr);
  EXPECT_EQ((std::vector<LONG>{167, 44}), options);
  EXPECT_TRUE(Reports().empty());
}

// An option that cannot be converted: its failure, nothing created; a count
// with a null array (or one beyond the array): E_INVALIDARG before any host
// call; a failure to make the reference reported under the builder's name
// and Add's.
TEST_F(CopySurfacesAdd, RefusalsCreateNothing) {
  EXPECT_CALL(*list, Add(_, _, _, _)).Times(0);
  ComPtr<IDispatch> feature;
  VARIANT unconvertible = rig::VarBstr(u"not a number");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, adds->Add(0, nullptr, unconvertible, rig::VarMissing(), feature.put()));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, adds->Add(1, &selection, rig::VarMissing(), unconvertible, feature.put()));
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, adds->Add(1, nullptr, rig::VarMissing(), rig::VarMissing(), feature.put()));
  EXPECT_EQ(E_INVALIDARG, adds->Add(1, &none, rig::VarMissing(), rig::VarMissing(), feature.put()));
  EXPECT_EQ(E_INVALIDARG, adds->Add(2, &selection, rig::VarMissing(), rig::VarMissing(), feature.put()));
  EXPECT_EQ(E_INVALIDARG, adds->Add(-1, &selection, rig::VarMissing(), rig::VarMissing(), feature.put()));
  EXPECT_EQ(E_INVALIDARG, adds->Add(0, nullptr, rig::VarMissing(), rig::VarMissing(), nullptr));
  EXPECT_EQ(nullptr, feature.Get());
  EXPECT_TRUE(Reports().empty());
  EXPECT_CALL(*selected, GetReferencedCount(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, adds->Add(1, &selection, rig::VarMissing(), rig::VarMissing(), feature.put()));
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ("CreateSingleProxyForCopySurface", Reports()[0].memberName);
  EXPECT_EQ(".\\src\\CopySurfaces", Reports()[1].sourcePath);
  EXPECT_EQ("CDCopySurfaces::ICopySurfacesAutoImp::Add", Reports()[1].memberName);
}

}  // namespace
