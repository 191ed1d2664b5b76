// The members the model classes carry alike, written once: the part document
// at the parent position, the name, the objects of slots 49 and 50 (straight into the
// output), slots 47, 48 and 51, SaveBody and get_IsModelActive. A model class
// stacks the ModelMembers block, names IModelInternal as its Internal and
// states where it reports in one ModelOptions constant `kModel`; its IDL
// declares the members it has under these names. Included by the model
// classes only.
#pragma once

#include "internal/documents.h"
#include "models/ModelUtil.h"
#include "framework/blocks/FeatureMembers.h"

struct ModelOptions {
  int saveBodyLine = 0;  // a failed VARIANT conversion of SaveBody
  int activeLine = 0;    // every failure of get_IsModelActive
};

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

  STDMETHODIMP ModelSlot47(IDispatch* object, LONG value) {
    return this->Forward(&IModelInternal::Operation47, Identity(object), value);
  }

  // An object (also by reference) goes to the host as its IUnknown; anything
  // else, a left-out argument and a null object as null.
  STDMETHODIMP ModelSlot48(VARIANT object) {
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(this->QueryInternal(&model));
    return PassVariantObjectToModel(model.Get(), object);
  }

  STDMETHODIMP ModelSlot51(LONG value) { return this->Forward(&IModelInternal::Operation51, value); }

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
