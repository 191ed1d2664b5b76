// A part's models: the common collection members and the adders, each of
// which hands out the model of its new feature (found through
// GetHModelDispatch), the model from a file and the flat pattern's DXF export.
#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "host/filemanagement.h"
#include "host/fwautomation.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/models.h"
#include "models/ModelUtil.h"
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/ProfileMembers.h"

namespace {

// Object arguments the adders hand to the host as their IUnknown; no adder
// reports a failed query.
const ReportSite kQuiet{nullptr, nullptr, 0};

// A null object stays null; any other is its IUnknown.
HRESULT OptionalIdentityOf(IDispatch* object, ComPtr<IUnknown>* identity) {
  return object ? IdentityOf(object, identity, kQuiet) : S_OK;
}

// The lofted protrusion's objects as the host takes them: an array's first
// count objects (the array checked first) in a new zero-based VT_UNKNOWN
// array, one object (also by reference) as its IUnknown, anything else
// copied.
HRESULT LoftObjectsOf(LONG count, const VARIANT& given, VARIANT* objects) {
  if (given.vt & VT_ARRAY) {
    SAFEARRAY* array = (given.vt & VT_BYREF) ? (given.pparray ? *given.pparray : nullptr) : given.parray;
    RETURN_IF_FAILED(CheckClientArray(count, array, ClientElements::Objects));
    // The unpacked elements go back to the services that made them when done.
    UnpackedArray unpacked(VT_UNKNOWN, count);
    RETURN_IF_FAILED(unpacked.Unpack(array));
    SAFEARRAY* made = nullptr;
    RETURN_IF_FAILED(CreateSafeArrayFromValues(count, unpacked.data(), VT_UNKNOWN, &made));
    objects->vt = VT_ARRAY | VT_UNKNOWN;
    objects->parray = made;
    return S_OK;
  }
  const VARTYPE base = given.vt & ~VT_BYREF;
  if (base == VT_DISPATCH || base == VT_UNKNOWN) {
    IUnknown* object = (given.vt & VT_BYREF) ? (given.ppunkVal ? *given.ppunkVal : nullptr) : given.punkVal;
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, kQuiet));
    objects->vt = VT_UNKNOWN;
    objects->punkVal = identity.Detach();
    return S_OK;
  }
  return VariantCopy(objects, &given);
}

// One side of an extruded protrusion as the client gives it.
struct ExtrudedSide {
  LONG value1;
  LONG value2;
  DOUBLE value3;
  IDispatch* object;
  LONG value5;
  IDispatch* face;  // bounds the side (or null) with its kind and value
  LONG faceKind;
  DOUBLE faceValue;
  ExtentValues extent;
};

// Two extent kinds that are both set must be the same.
bool ExtentKindsAgree(LONG first, LONG second) {
  return first == kExtentUnset || second == kExtentUnset || first == second;
}

// The host's side references of a side: its object's and its face's.
struct SideReferences {
  ComPtr<IUnknown> object;
  ComPtr<IUnknown> face;
};

}  // namespace

class CDModels : public AutomationObject<CDModels, IModelsAuto, CollectionMembers> {
 public:
  using Internal = IModelsInternal;
  static constexpr const IID& kDispIID = DIID_Models;
  static constexpr const IID& kVtblIID = IID_IModelsAuto;
  static constexpr SourceFile kSource{".\\src\\Cdmodels", "CDModels::IModelsAutoImp"};
  static constexpr CollectionOptions kCollection{.applicationLine = 89, .itemClearsOutput = true};

  // The count starts at 0 for the host to write.
  STDMETHODIMP get_Count(LONG* pCount) override try {
    ZQ_METHOD_FRAME();
    if (!pCount) return E_INVALIDARG;
    *pCount = 0;
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    return models->GetCount(pCount);
  } ZQ_MEMBER_CATCH

  STDMETHODIMP Add8(LONG value, IDispatch** ppModel) override {
    return AddModel(ppModel, true, [&](IModelsInternal* models, IUnknown** created) {
      return models->Add8(value, created);
    });
  }

  STDMETHODIMP Add9(LONG value1, SAFEARRAY** ppObjects, LONG value2, DOUBLE value3, VARIANT v4, VARIANT v5,
                    VARIANT v6, VARIANT v7, IDispatch** ppModel) override {
    return AddModel(ppModel, ppObjects != nullptr, [&](IModelsInternal* models, IUnknown** created) {
      return models->Add9(value1, *ppObjects, value2, value3, v4, v5, v6, v7, created);
    });
  }

  STDMETHODIMP Add10(LONG value1, SAFEARRAY** ppObjects, IDispatch* object, LONG value2, DOUBLE value3, VARIANT v4,
                     VARIANT v5, IDispatch** ppModel) override {
    return AddModel(ppModel, ppObjects && object, [&](IModelsInternal* models, IUnknown** created) {
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED(IdentityOf(object, &identity, kQuiet));
      return models->Add10(value1, *ppObjects, identity.Get(), value2, value3, v4, v5, created);
    });
  }

  STDMETHODIMP Add13(IDispatch* object, LONG value, IDispatch** ppModel) override {
    return AddModel(ppModel, object != nullptr, [&](IModelsInternal* models, IUnknown** created) {
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED(IdentityOf(object, &identity, kQuiet));
      return models->Add13(identity.Get(), value, created);
    });
  }

  STDMETHODIMP AddLoftedProtrusion(LONG value1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, LONG value6,
                                   LONG value7, DOUBLE value8, IDispatch* object9, LONG value10, DOUBLE value11,
                                   IDispatch* object12, LONG value13, DOUBLE value14, LONG value15, DOUBLE value16,
                                   VARIANT count, VARIANT objects, IDispatch** ppModel) override {
    const ReportSite countSite = ZQ_SITE(582);
    return AddModel(ppModel, true, [&](IModelsInternal* models, IUnknown** created) {
      ComPtr<IUnknown> identity9, identity12;
      RETURN_IF_FAILED(OptionalIdentityOf(object9, &identity9));
      RETURN_IF_FAILED(OptionalIdentityOf(object12, &identity12));
      // Both or neither: without either, no count and no objects.
      LONG objectCount = 0;
      Variant hostObjects;
      if (!IsVariantMissing(count) && !IsVariantMissing(objects)) {
        RETURN_IF_FAILED(ReportIfFailed(host::GetLongFromVariant(count, &objectCount), countSite));
        RETURN_IF_FAILED(LoftObjectsOf(objectCount, objects, &hostObjects));
      }
      return models->AddLoftedProtrusion(value1, v2, v3, v4, v5, value6, value7, value8, identity9.Get(), value10,
                                         value11, identity12.Get(), value13, value14, value15, value16, objectCount,
                                         hostObjects, created);
    });
  }

  STDMETHODIMP Add26(LONG value1, VARIANT v2, VARIANT v3, LONG value4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8,
                     LONG value9, LONG value10, DOUBLE value11, IDispatch* object12, LONG value13, DOUBLE value14,
                     IDispatch* object15, IDispatch** ppModel) override {
    return AddModel(ppModel, true, [&](IModelsInternal* models, IUnknown** created) {
      ComPtr<IUnknown> identity12, identity15;
      RETURN_IF_FAILED(OptionalIdentityOf(object12, &identity12));
      RETURN_IF_FAILED(OptionalIdentityOf(object15, &identity15));
      return models->Add26(value1, v2, v3, value4, v5, v6, v7, v8, value9, value10, value11, identity12.Get(), value13,
                           value14, identity15.Get(), created);
    });
  }

  // Two empty VARIANTs go between the client's fourth and fifth.
  STDMETHODIMP Add16(IDispatch* object, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6,
                     VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13,
                     VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, IDispatch** ppModel) override {
    return AddModel(ppModel, object != nullptr, [&](IModelsInternal* models, IUnknown** created) {
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED(IdentityOf(object, &identity, kQuiet));
      const Variant empty;
      return models->Add16(identity.Get(), v1, v2, v3, v4, empty, empty, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14,
                           v15, v16, v17, created);
    });
  }

  STDMETHODIMP Add17(IDispatch* object, LONG value1, LONG value2, SAFEARRAY** ppObjects, LONG value3, DOUBLE value4,
                     DOUBLE value5, DOUBLE value6, LONG value7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11,
                     VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, IDispatch** ppModel) override {
    return AddModel(ppModel, object && ppObjects, [&](IModelsInternal* models, IUnknown** created) {
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED(IdentityOf(object, &identity, kQuiet));
      return models->Add17(identity.Get(), value1, value2, *ppObjects, value3, value4, value5, value6, value7, v8, v9,
                           v10, v11, v12, v13, v14, v15, created);
    });
  }

  // The name the host processed for opening goes to the host's adder.
  STDMETHODIMP AddFromFile(BSTR fileName, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6,
                           VARIANT v7, IDispatch** ppModel) override {
    return AddModel(ppModel, true, [&](IModelsInternal* models, IUnknown** created) {
      GUserText name;
      name.AssignBSTR(fileName);
      GUserText processed;
      RETURN_IF_FAILED(JFile_ProcessFileForOpen(name, 0, &processed, 0, 0, 1, 0, 1, 0));
      BStr path;
      path.Attach(processed.get_BSTR());
      if (!path.Get()) return E_OUTOFMEMORY;
      return models->AddFromFile(path.Get(), v1, v2, v3, v4, v5, v6, v7, created);
    });
  }

  STDMETHODIMP Add27(LONG value1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, LONG value6, VARIANT v7, VARIANT v8,
                     VARIANT v9, IDispatch** ppModel) override {
    return AddModel(ppModel, true, [&](IModelsInternal* models, IUnknown** created) {
      return models->Add27(value1, v2, v3, v4, v5, value6, v7, v8, v9, created);
    });
  }

  // The object's IUnknown is asked for before the host's collection.
  STDMETHODIMP Add28(IDispatch* object, IDispatch** ppModel) override try {
    ZQ_METHOD_FRAME();
    if (!object || !ppModel) return E_INVALIDARG;
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, kQuiet));
    return AddModel(ppModel, true, [&](IModelsInternal* models, IUnknown** created) {
      return models->Add28(identity.Get(), created);
    });
  } ZQ_MEMBER_CATCH

  STDMETHODIMP AddExtrudedProtrusion(
      LONG count, SAFEARRAY** ppProfiles, LONG value, LONG s1Value1, LONG s1Value2, DOUBLE s1Value3,
      IDispatch* s1Object, LONG s1Value5, IDispatch* s1Face, LONG s1FaceKind, DOUBLE s1FaceValue, LONG s1Kind,
      LONG s1Side, DOUBLE s1Offset, LONG s1KeyPointType, LONG s1Long1, LONG s1Long2, DOUBLE s1Double1,
      DOUBLE s1Double2, LONG s2Value1, LONG s2Value2, DOUBLE s2Value3, IDispatch* s2Object, LONG s2Value5,
      IDispatch* s2Face, LONG s2FaceKind, DOUBLE s2FaceValue, LONG s2Kind, LONG s2Side, DOUBLE s2Offset,
      LONG s2KeyPointType, LONG s2Long1, LONG s2Long2, DOUBLE s2Double1, DOUBLE s2Double2,
      IDispatch** ppModel) override try {
    ZQ_METHOD_FRAME();
    if (!ppModel) return E_INVALIDARG;
    const ExtrudedSide side1{s1Value1,   s1Value2,
                             s1Value3,   s1Object,
                             s1Value5,   s1Face,
                             s1FaceKind, s1FaceValue,
                             {s1Kind, s1Side, s1Offset, s1KeyPointType, s1Long1, s1Long2, s1Double1, s1Double2}};
    const ExtrudedSide side2{s2Value1,   s2Value2,
                             s2Value3,   s2Object,
                             s2Value5,   s2Face,
                             s2FaceKind, s2FaceValue,
                             {s2Kind, s2Side, s2Offset, s2KeyPointType, s2Long1, s2Long2, s2Double1, s2Double2}};
    // Refused before the host hears of the call.
    if (!ExtentKindsAgree(s1Kind, s2Kind)) return ReportFailure(E_INVALIDARG, ZQ_SITE(1341));
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    ProfileArray profiles;
    RETURN_IF_FAILED(profiles.UnpackIfGiven(count, ppProfiles));
    SideReferences references1, references2;
    RETURN_IF_FAILED(ResolveReferenceObject(side1.object, references1.object.put()));
    RETURN_IF_FAILED(ResolveReferenceObject(side2.object, references2.object.put()));
    ExtentReferenceRecord face1, face2;
    RETURN_IF_FAILED(FaceRecordOf(side1, &references1, &face1));
    RETURN_IF_FAILED(FaceRecordOf(side2, &references2, &face2));
    const ExtentRecord extent1 = FillExtent(side1.extent);
    const ExtentRecord extent2 = FillExtent(side2.extent);
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(ReportIfFailed(
        models->AddExtrudedProtrusion(profiles.Count(), profiles.Data(), value, side1.value1, side1.value2,
                                      side1.value3, references1.object.Get(), side1.value5, side2.value1,
                                      side2.value2, side2.value3, references2.object.Get(), side2.value5, &face1,
                                      &face2, &extent1, &extent2, created.put()),
        ZQ_SITE(1395)));
    return HandOutResolvedModel(created.Get(), ppModel, ZQ_SITE(1398), ZQ_SITE(1401));
  } ZQ_MEMBER_CATCH

  STDMETHODIMP AddRevolvedProtrusion(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, LONG value, LONG s1Value1,
                                     LONG s1Value2, DOUBLE s1Value3, IDispatch* s1Object, LONG s1Value5,
                                     LONG s2Value1, LONG s2Value2, DOUBLE s2Value3, IDispatch* s2Object,
                                     LONG s2Value5, IDispatch** ppModel) override try {
    ZQ_METHOD_FRAME();
    if (!ppModel) return E_INVALIDARG;
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    ComPtr<IUnknown> axisIdentity;
    RETURN_IF_FAILED(OptionalIdentityOf(axis, &axisIdentity));
    ProfileArray profiles;
    RETURN_IF_FAILED(profiles.UnpackIfGiven(count, ppProfiles));
    ComPtr<IUnknown> reference1, reference2;
    RETURN_IF_FAILED(ResolveReferenceObject(s1Object, reference1.put()));
    RETURN_IF_FAILED(ResolveReferenceObject(s2Object, reference2.put()));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(ReportIfFailed(
        models->AddRevolvedProtrusion(profiles.Count(), profiles.Data(), axisIdentity.Get(), value, s1Value1,
                                      s1Value2, s1Value3, reference1.Get(), s1Value5, s2Value1, s2Value2, s2Value3,
                                      reference2.Get(), s2Value5, created.put()),
        ZQ_SITE(1516)));
    return HandOutResolvedModel(created.Get(), ppModel, ZQ_SITE(1519), ZQ_SITE(1522));
  } ZQ_MEMBER_CATCH

  // The three objects reach the host as the internal objects behind them.
  STDMETHODIMP SaveAsFlatDXF(BSTR fileName, IDispatch* object1, IDispatch* object2, IDispatch* object3) override try {
    ZQ_METHOD_FRAME();
    if (!object1 || !object2 || !object3) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(ReportIfFailed(GetControllingUnknown(&outer), ZQ_SITE(1549)));
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED(ReportIfFailed(QueryInternal(&models), ZQ_SITE(1552)));
    ComPtr<IUnknown> internal1, internal2, internal3;
    RETURN_IF_FAILED(ReportIfFailed(host::GetInternalObjectFromDispatch(object1, internal1.put()), ZQ_SITE(1555)));
    RETURN_IF_FAILED(ReportIfFailed(host::GetInternalObjectFromDispatch(object2, internal2.put()), ZQ_SITE(1558)));
    RETURN_IF_FAILED(ReportIfFailed(host::GetInternalObjectFromDispatch(object3, internal3.put()), ZQ_SITE(1561)));
    return ReportIfFailed(models->SaveAsFlatDXF(fileName, internal1.Get(), 2, internal2.Get(), internal3.Get()),
                          ZQ_SITE(1564));
  } ZQ_MEMBER_CATCH

  // Side 1 to 3; the objects become one reference.
  STDMETHODIMP AddThickenFeature(LONG side, DOUBLE value, LONG count, SAFEARRAY** ppObjects,
                                 IDispatch** ppModel) override try {
    ZQ_METHOD_FRAME();
    if (side < 1 || side > 3) return ReportFailure(E_INVALIDARG, ZQ_SITE(1595));
    if (!ppObjects || !ppModel) return E_INVALIDARG;
    const ReportSite referenceSite = ZQ_SITE(1606);
    RETURN_IF_FAILED(
        ReportIfFailed(CheckClientArray(count, *ppObjects, ClientElements::Objects), referenceSite));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(ReportIfFailed(GetControllingUnknown(&outer), ZQ_SITE(1600)));
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED(ReportIfFailed(QueryInternal(&models), ZQ_SITE(1603)));
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED(ReportIfFailed(CreateMultiProxyFromVariant(count, *ppObjects, reference.put()), referenceSite));
    if (!reference) return ReportFailure(E_POINTER, referenceSite);
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(models->AddThickenFeature(side, value, reference.Get(), 0, 0, created.put()));
    return HandOutResolvedModel(created.Get(), ppModel, ZQ_SITE(1612), ZQ_SITE(1615));
  } ZQ_MEMBER_CATCH

 private:
  // A pass-through adder: its null output or needed arguments (given false)
  // are E_INVALIDARG before the host is asked; then the host's collection, the
  // add, and the model result.
  template <class Add>
  HRESULT AddModel(IDispatch** ppModel, bool given, Add&& add) const noexcept {
    return RunInFrame([&]() -> HRESULT {
      if (!ppModel || !given) return E_INVALIDARG;
      ComPtr<IModelsInternal> models;
      RETURN_IF_FAILED(QueryInternal(&models));
      ComPtr<IUnknown> created;
      RETURN_IF_FAILED(add(models.Get(), created.put()));
      return HandOutModelOf(created.Get(), ppModel);
    });
  }

  // The face record of a side: the face's reference with its kind and value
  // when the side has a face, else the record's defaults.
  static HRESULT FaceRecordOf(const ExtrudedSide& side, SideReferences* references, ExtentReferenceRecord* record) {
    if (!side.face) return S_OK;
    RETURN_IF_FAILED(ResolveReferenceObject(side.face, references->face.put()));
    record->object = references->face.Get();
    record->kind = side.faceKind;
    record->value = side.faceValue;
    return S_OK;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDModels)
