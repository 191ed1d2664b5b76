// Helpers of classes that hand out the objects their internal calls yield:
// the hand-out of an object as its IDispatch, the attribute-set pair and the
// renaming that also renames the docked pane's page. Called from members
// only (the generated face is their frame and boundary).
#pragma once

#include "framework/Aggregate.h"
#include "framework/AttributeSets.h"
#include "framework/FeatureUtilities.h"

// Hands out an object an internal call yielded as its IDispatch, directly or
// on success (ObjectConversion.h). A call that succeeded without an object is success
// with the output null.
inline HRESULT HandOutObject(IUnknown* object, IDispatch** ppOut, const ObjectConversion& how) {
  if (!object) {
    *ppOut = nullptr;
    return S_OK;
  }
  return how.direct ? DispatchDirect(object, ppOut, how.site) : ReturnNewObject(object, ppOut, how.site);
}

// The outer object's attribute sets (the output nulled first).
inline HRESULT AttributeSetsOf(const AggregatableBase& self, IDispatch** ppSets) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
  return TmplDynGetAttributeSets(outer, ppSets);
}

// A name setter that also renames the object's page in the docked pane: the
// internal interface's SetName, and after its success UpdateVorbarFeatureName.
template <class I>
HRESULT RenameWithPane(const AggregatableBase& self, BSTR name) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
  ComPtr<I> internal;
  RETURN_IF_FAILED(self.QueryOuter(InterfaceIdOf<I>::value, &internal));
  RETURN_IF_FAILED(internal->SetName(name));
  return UpdateVorbarFeatureName(outer, name);
}

// Whether the outer object carries the named attribute set; a null output is
// E_INVALIDARG, unreported, before anything is asked.
inline HRESULT IsAttributeSetPresentOn(const AggregatableBase& self, BSTR name, VARIANT_BOOL* pPresent) {
  if (!pPresent) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
  return TmplDynIsAttributeSetPresent(outer, name, pPresent);
}
