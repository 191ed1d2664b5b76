// The members the model classes carry alike, written once: the part document
// at the parent position, the name and its setter, the objects the simplified
// and flat-pattern models hand out (slots 49 and 50 straight into the
// output), slots 47, 48, 51, 75 and 76, SaveBody, the named owner's style
// (set and read) and get_IsModelActive. A model class stacks the ModelMembers
// block, names IModelInternal as its Internal and states where it reports in
// one ModelOptions constant `kModel`; its IDL declares the members it has
// under these names (a class or a block stacked outside this one that writes
// a member of the same name has it instead). Included by the model classes
// only, and the model-from-object Add below by the collections of simplified
// and flat-pattern models.
#pragma once

#include "internal/documents.h"
#include "models/ModelUtil.h"
#include "framework/blocks/FeatureMembers.h"

struct ModelOptions {
  int saveBodyLine = 0;  // a failed VARIANT conversion of SaveBody
  int activeLine = 0;    // every failure of get_IsModelActive
  int styleLine = 0;     // GetStyle's null output (0: returned unreported)
};

namespace model_members {

// The style an automation object stands for (none for Nothing) given to the
// outer object's named owner: the document's automation-object map finds the
// host's object for it.
HRESULT SetOwnerStyle(IUnknown* outer, IDispatch* style);
// The named owner's style straight into *ppStyle (which the member nulled;
// none is S_OK with a null output).
HRESULT GetOwnerStyle(IUnknown* outer, IDispatch** ppStyle);

}  // namespace model_members

// The host model's slots whose object a getter of the block hands out as its
// IDispatch (written on success only, nothing reported).
#define ZQ_SHARED_MODEL_OBJECT_SLOTS(X) X(5) X(6) X(7) X(8) X(42) X(77) X(100) X(101) X(102)

template <class Class, class Base>
class ModelMembers : public Base {
 public:
  // The part document straight into the output, nulled once the outer
  // object is at hand: nothing at all is S_OK with a null output.
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    if (!ppParent) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(this->Self().GetControllingUnknown(&outer));
    return this->GetDispatch(&IModelInternal::GetPartDocument, ppParent, ZQ_DIRECT(0).OrNothing().Cleared());
  }

  // The host's name text less its last character (an empty text: an empty name).
  STDMETHODIMP get_Name(BSTR* pName) { return this->Forward(&IModelInternal::GetName, TextLessLast(pName)); }

  // Slots 49 and 50: the object straight into the output.
  STDMETHODIMP get_ModelObject49(IDispatch** ppObject) {
    return this->GetDispatch(&IModelInternal::GetPartDocument, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP get_ModelObject50(IDispatch** ppObject) {
    return this->GetDispatch(&IModelInternal::GetObject50, ppObject, ZQ_DIRECT(0));
  }

  STDMETHODIMP ModelSlot47(IDispatch* object, LONG_PTR value) {
    return this->Forward(&IModelInternal::Operation47, Identity(object), value);
  }

  // An object (also by reference) goes to the host as its IUnknown; anything
  // else, a left-out argument and a null object as null.
  STDMETHODIMP ModelSlot48(VARIANT object) {
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(this->QueryInternal(&model));
    return PassVariantObjectToModel(model.Get(), object);
  }

  STDMETHODIMP ModelSlot51(LONG_PTR value) { return this->Forward(&IModelInternal::Operation51, value); }

#define ZQ_SHARED_MODEL_OBJECT(N)                                                        \
  STDMETHODIMP get_ModelObject##N(IDispatch** ppObject) {                                \
    return this->GetDispatch(&IModelInternal::GetObject##N, ppObject, ZQ_ON_SUCCESS(0)); \
  }
  ZQ_SHARED_MODEL_OBJECT_SLOTS(ZQ_SHARED_MODEL_OBJECT)
#undef ZQ_SHARED_MODEL_OBJECT

  // The host renames the model; the docked pane keeps its title.
  STDMETHODIMP put_Name(BSTR name) { return this->Forward(&IModelInternal::SetName, name); }

  // True only for S_OK; the host's answer comes back as it is (S_FALSE with false).
  STDMETHODIMP ModelSlot76(VARIANT_BOOL* pValue) {
    if (!pValue) return E_INVALIDARG;
    *pValue = VARIANT_FALSE;
    const HRESULT hr = this->Forward(&IModelInternal::Operation76);
    if (hr == S_OK) *pValue = VARIANT_TRUE;
    return hr;
  }

  STDMETHODIMP ModelSlot75() { return this->Forward(&IModelInternal::Operation75); }

  STDMETHODIMP ProcessWithTarget(IDispatch* style) {
    return RunOnOuter(this->Self(), true, model_members::SetOwnerStyle, style);
  }

  STDMETHODIMP GetStyle(IDispatch** ppStyle) {
    if (!ppStyle) return ReportIfFailed(E_INVALIDARG, this->Site("GetStyle", Class::kModel.styleLine));
    *ppStyle = nullptr;
    return RunOnOuter(this->Self(), true, model_members::GetOwnerStyle, ppStyle);
  }

  STDMETHODIMP SaveBody(BSTR fileName, VARIANT format, VARIANT option) {
    const ReportSite conversion = this->Site("SaveBody", Class::kModel.saveBodyLine);
    return RunOnOuter(this->Self(), true,
                      [&](IUnknown* outer) { return SaveModelBody(outer, fileName, format, option, conversion); });
  }

  STDMETHODIMP get_IsModelActive(VARIANT_BOOL* pActive) {
    if (!pActive) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    const HRESULT hr = this->Self().GetControllingUnknown(&outer);
    return GetIsModelActive(hr, outer, pActive, this->Site("get_IsModelActive", Class::kModel.activeLine));
  }
};

// The Add of the collections that make a model from one object (simplified
// and flat-pattern models), over Class::Internal's slot 8: the output cleared
// first (also when the object is refused), the object's identity to the host,
// the new model handed out. A null object is E_INVALIDARG; an object that
// gives no identity is S_OK with a null output, without the host; a new
// object missing after the host's success is E_POINTER; nothing is reported.
template <class Class, class Base>
class ModelFromObjectAdd : public Base {
 public:
  STDMETHODIMP Add(IDispatch* object, IDispatch** ppModel) {
    if (!ppModel) return E_INVALIDARG;
    *ppModel = nullptr;
    if (!object) return E_INVALIDARG;
    ComPtr<typename Class::Internal> models;
    RETURN_IF_FAILED(this->QueryInternal(&models));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(object->QueryInterface(IID_IUnknown, identity.put_void()));
    if (!identity) return S_OK;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(models->Add(identity.Get(), created.put()), created));
    return ReturnNewObject(created.Get(), ppModel, this->Site("Add", 0));
  }
};
