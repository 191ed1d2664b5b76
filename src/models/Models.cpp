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
#include "framework/blocks/ExtrudedAdders.h"
#include "framework/blocks/LoftedObjects.h"
#include "framework/blocks/RevolvedAdders.h"

namespace {

// A file name as the host processes it for opening (its failure returned),
// once the host's collection is at hand.
class ProcessedForOpen : public adapt::Adapter {
 public:
  explicit ProcessedForOpen(BSTR name) : name_(name) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() {
    GUserText name;
    name.AssignBSTR(name_);
    GUserText processed;
    RETURN_IF_FAILED(JFile_ProcessFileForOpen(name, 0, &processed, 0, 0, 1, 0, 1, 0));
    path_.Attach(processed.get_BSTR());
    return path_.Get() ? S_OK : E_OUTOFMEMORY;
  }
  BSTR Pass() const { return path_.Get(); }

 private:
  BSTR name_;
  BStr path_;
};

// The second objects of the lofted protrusion, which count only when both
// the count and the objects are given: the count converted to a long (its
// failure reported at the site), the objects as the host takes them;
// otherwise 0 and VT_EMPTY. The host gets both.
class LoftedObjectsIfBoth : public adapt::Adapter {
 public:
  LoftedObjectsIfBoth(const VARIANT& count, const VARIANT& objects, const ReportSite& site)
      : count_(count), objects_(objects), site_(site) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() {
    if (IsVariantMissing(count_) || IsVariantMissing(objects_)) return S_OK;
    RETURN_IF_FAILED_AT(site_, host::GetLongFromVariant(count_, &hostCount_));
    return ConvertLoftedObjects(hostCount_, objects_, &hostObjects_);
  }
  std::tuple<LONG, VARIANT> PassAll() const { return {hostCount_, hostObjects_}; }

 private:
  VARIANT count_;
  VARIANT objects_;
  ReportSite site_;
  LONG hostCount_ = 0;
  Variant hostObjects_;
};

// The pass-through adders hand out the model of their new feature.
HRESULT ModelOfNewObject(IUnknown* created, IDispatch** ppModel, const ReportSite&) {
  return HandOutModelOf(created, ppModel);
}
constexpr NewObjectHandOut kModelOfNewObject = ModelOfNewObject;

}  // namespace

class CDModels : public AutomationObject<CDModels, IModelsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = 89, .itemClearsOutput = true, .countClearsOutput = true};

  STDMETHODIMP Add8(LONG_PTR value, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add8, ppModel, value);
  }

  STDMETHODIMP Add9(LONG_PTR value1, SAFEARRAY** ppObjects, LONG_PTR value2, DOUBLE value3, VARIANT v4, VARIANT v5,
                    VARIANT v6, VARIANT v7, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add9, ppModel, value1, HeldArray(ppObjects), value2, value3, v4, v5, v6, v7);
  }

  STDMETHODIMP Add10(LONG_PTR value1, SAFEARRAY** ppObjects, IDispatch* object, LONG_PTR value2, DOUBLE value3,
                     VARIANT v4, VARIANT v5, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add10, ppModel, value1, HeldArray(ppObjects), Identity(object), value2, value3,
                    v4, v5);
  }

  STDMETHODIMP Add13(IDispatch* object, LONG_PTR value, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add13, ppModel, Identity(object), value);
  }

  // Both the count and the objects, or neither: without either, no count
  // and no objects.
  STDMETHODIMP AddLoftedProtrusion(LONG_PTR value1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, LONG_PTR value6,
                                   LONG_PTR value7, DOUBLE value8, IDispatch* object9, LONG_PTR value10, DOUBLE value11,
                                   IDispatch* object12, LONG_PTR value13, DOUBLE value14, LONG_PTR value15,
                                   DOUBLE value16, VARIANT count, VARIANT objects, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::AddLoftedProtrusion, ppModel, value1, v2, v3, v4, v5, value6, value7, value8,
                    OptionalIdentity(object9), value10, value11, OptionalIdentity(object12), value13, value14,
                    value15, value16, LoftedObjectsIfBoth(count, objects, ZQ_SITE(582)));
  }

  STDMETHODIMP Add26(LONG_PTR value1, VARIANT v2, VARIANT v3, LONG_PTR value4, VARIANT v5, VARIANT v6, VARIANT v7,
                     VARIANT v8, LONG_PTR value9, LONG_PTR value10, DOUBLE value11, IDispatch* object12,
                     LONG_PTR value13, DOUBLE value14, IDispatch* object15, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add26, ppModel, value1, v2, v3, value4, v5, v6, v7, v8, value9, value10, value11,
                    OptionalIdentity(object12), value13, value14, OptionalIdentity(object15));
  }

  // Two empty VARIANTs go between the client's fourth and fifth.
  STDMETHODIMP Add16(IDispatch* object, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6,
                     VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13,
                     VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add16, ppModel, Identity(object), v1, v2, v3, v4, Variant(), Variant(), v5, v6,
                    v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17);
  }

  STDMETHODIMP Add17(IDispatch* object, LONG_PTR value1, LONG_PTR value2, SAFEARRAY** ppObjects, LONG_PTR value3,
                     DOUBLE value4, DOUBLE value5, DOUBLE value6, LONG_PTR value7, VARIANT v8, VARIANT v9, VARIANT v10,
                     VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add17, ppModel, Identity(object), value1, value2, HeldArray(ppObjects), value3,
                    value4, value5, value6, value7, v8, v9, v10, v11, v12, v13, v14, v15);
  }

  // The name the host processed for opening goes to the host's adder.
  STDMETHODIMP AddFromFile(BSTR fileName, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6,
                           VARIANT v7, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::AddFromFile, ppModel, ProcessedForOpen(fileName), v1, v2, v3, v4, v5, v6, v7);
  }

  STDMETHODIMP Add27(LONG_PTR value1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, LONG_PTR value6, VARIANT v7,
                     VARIANT v8, VARIANT v9, IDispatch** ppModel) override {
    return AddModel(&IModelsInternal::Add27, ppModel, value1, v2, v3, v4, v5, value6, v7, v8, v9);
  }

  // The object's IUnknown is asked for before the host's collection.
  STDMETHODIMP Add28(IDispatch* object, IDispatch** ppModel) override {
    if (!object || !ppModel) return E_INVALIDARG;
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, ReportSite{}));
    return AddModel(&IModelsInternal::Add28, ppModel, identity.Get());
  }

  // The extruded collections' general Add, handing out the new feature's model.
  STDMETHODIMP AddExtrudedProtrusion(
      LONG count, SAFEARRAY** ppProfiles, LONG_PTR value, LONG_PTR s1Value1, LONG_PTR s1Value2, DOUBLE s1Value3,
      IDispatch* s1Object, LONG_PTR s1Value5, IDispatch* s1Face, LONG s1FaceKind, DOUBLE s1FaceValue, LONG s1Kind,
      LONG s1Side, DOUBLE s1Offset, LONG s1KeyPointType, LONG s1Long1, LONG s1Long2, DOUBLE s1Double1,
      DOUBLE s1Double2, LONG_PTR s2Value1, LONG_PTR s2Value2, DOUBLE s2Value3, IDispatch* s2Object, LONG_PTR s2Value5,
      IDispatch* s2Face, LONG s2FaceKind, DOUBLE s2FaceValue, LONG s2Kind, LONG s2Side, DOUBLE s2Offset,
      LONG s2KeyPointType, LONG s2Long1, LONG s2Long2, DOUBLE s2Double1, DOUBLE s2Double2,
      IDispatch** ppModel) override {
    if (!ppModel) return E_INVALIDARG;
    // Refused before the host hears of the call.
    RETURN_IF_FAILED_AT(ZQ_SITE(1341), CheckExtentPair(s1Kind, s2Kind));
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(CallExtrudedAdd(
        models.Get(), &IModelsInternal::AddExtrudedProtrusion, count, ppProfiles,
        ExtrudedPassedValues<LONG_PTR>{value, s1Value1, s1Value2, s1Value3, s1Value5, s2Value1, s2Value2,
                                       s2Value3, s2Value5},
        {s1Object, s1Face, s1FaceKind, s1FaceValue,
         {s1Kind, s1Side, s1Offset, s1KeyPointType, s1Long1, s1Long2, s1Double1, s1Double2}},
        {s2Object, s2Face, s2FaceKind, s2FaceValue,
         {s2Kind, s2Side, s2Offset, s2KeyPointType, s2Long1, s2Long2, s2Double1, s2Double2}},
        ZQ_SITE(1395), &created));
    return HandOutResolvedModel(created.Get(), ppModel, ZQ_SITE(1398), ZQ_SITE(1401));
  }

  // The revolved collections' general Add, handing out the new feature's model.
  STDMETHODIMP AddRevolvedProtrusion(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, LONG_PTR value,
                                     LONG_PTR s1Value1, LONG_PTR s1Value2, DOUBLE s1Value3, IDispatch* s1Object,
                                     LONG_PTR s1Value5, LONG_PTR s2Value1, LONG_PTR s2Value2, DOUBLE s2Value3,
                                     IDispatch* s2Object, LONG_PTR s2Value5, IDispatch** ppModel) override {
    if (!ppModel) return E_INVALIDARG;
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(CallRevolvedAdd(models.Get(), &IModelsInternal::AddRevolvedProtrusion, count, ppProfiles, axis,
                                     ExtrudedPassedValues<LONG_PTR>{value, s1Value1, s1Value2, s1Value3, s1Value5,
                                                                    s2Value1, s2Value2, s2Value3, s2Value5},
                                     s1Object, s2Object, ZQ_SITE(1516), &created));
    return HandOutResolvedModel(created.Get(), ppModel, ZQ_SITE(1519), ZQ_SITE(1522));
  }

  // The three objects reach the host as the internal objects behind them;
  // every step reports.
  STDMETHODIMP SaveAsFlatDXF(BSTR fileName, IDispatch* object1, IDispatch* object2, IDispatch* object3) override {
    if (!object1 || !object2 || !object3) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(ZQ_SITE(1549), GetControllingUnknown(&outer));
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED_AT(ZQ_SITE(1552), QueryInternal(&models));
    ComPtr<IUnknown> internal1, internal2, internal3;
    RETURN_IF_FAILED_AT(ZQ_SITE(1555),
                        DropIfFailed(host::GetInternalObjectFromDispatch(object1, internal1.put()), internal1));
    RETURN_IF_FAILED_AT(ZQ_SITE(1558),
                        DropIfFailed(host::GetInternalObjectFromDispatch(object2, internal2.put()), internal2));
    RETURN_IF_FAILED_AT(ZQ_SITE(1561),
                        DropIfFailed(host::GetInternalObjectFromDispatch(object3, internal3.put()), internal3));
    RETURN_IF_FAILED_AT(ZQ_SITE(1564),
                        models->SaveAsFlatDXF(fileName, internal1.Get(), 2, internal2.Get(), internal3.Get()));
    return S_OK;
  }

  // Side 1 to 3; the objects become one reference.
  STDMETHODIMP AddThickenFeature(LONG side, DOUBLE value, LONG count, SAFEARRAY** ppObjects,
                                 IDispatch** ppModel) override {
    if (side < 1 || side > 3) return ReportFailure(E_INVALIDARG, ZQ_SITE(1595));
    if (!ppObjects || !ppModel) return E_INVALIDARG;
    const ReportSite referenceSite = ZQ_SITE(1606);
    RETURN_IF_FAILED_AT(referenceSite, CheckClientArray(count, *ppObjects, ClientElements::Objects));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(ZQ_SITE(1600), GetControllingUnknown(&outer));
    ComPtr<IModelsInternal> models;
    RETURN_IF_FAILED_AT(ZQ_SITE(1603), QueryInternal(&models));
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED_AT(referenceSite, CreateMultiProxyFromVariant(count, *ppObjects, reference.put()));
    if (!reference) return ReportFailure(E_POINTER, referenceSite);
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(models->AddThickenFeature(side, value, reference.Get(), 0, 0, created.put()), created));
    return HandOutResolvedModel(created.Get(), ppModel, ZQ_SITE(1612), ZQ_SITE(1615));
  }

 private:
  // A pass-through adder: a null output or a needed object is E_INVALIDARG
  // before the host is asked; then the host's collection, the add with the
  // arguments (adapters converted) and the new object's output, and the
  // model result.
  template <class... P, class... A>
  HRESULT AddModel(HRESULT (STDMETHODCALLTYPE IModelsInternal::*add)(P...), IDispatch** ppModel, A&&... args) const {
    return AddNew(add, ppModel, NewObject{Site("Add", 0)}.MissingIsFail().HandedOutBy(kModelOfNewObject),
                  std::forward<A>(args)...);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDModels)
