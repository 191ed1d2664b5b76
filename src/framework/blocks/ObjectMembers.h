// Helpers of classes that hand out the objects their internal calls yield:
// the hand-out of an object as its IDispatch, the object argument, the
// attribute-set pair and the renaming that also renames the docked pane's
// page.
#pragma once

#include <utility>

#include "framework/Aggregate.h"
#include "framework/AttributeSets.h"
#include "framework/FeatureUtilities.h"

// Hands out an object an internal call yielded as its IDispatch, directly or
// on success (convert.h). A call that succeeded without an object is success
// with the output null.
inline HRESULT HandOutObject(IUnknown* object, IDispatch** ppOut, const ObjectConversion& how) {
  if (!object) {
    *ppOut = nullptr;
    return S_OK;
  }
  return how.direct ? DispatchDirect(object, ppOut, how.site) : DispatchOnSuccess(object, ppOut, how.site);
}

// A member whose internal call on I (leading arguments unchanged, then an
// object output) yields an object for the caller: a null output is
// E_INVALIDARG before any host call; failures before the conversion are
// returned unreported; no object is success with the output null. Runs in
// the frame.
template <class I, class C, class... P, class... A>
HRESULT GetObjectOf(const AggregatableBase& self, HRESULT (STDMETHODCALLTYPE C::*method)(P...), IDispatch** ppOut,
                    const ObjectConversion& how, A&&... leading) noexcept {
  return RunInFrame([&]() -> HRESULT {
    if (!ppOut) return E_INVALIDARG;
    ComPtr<I> internal;
    RETURN_IF_FAILED(self.QueryOuter(InterfaceIdOf<I>::value, &internal));
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED((internal.Get()->*method)(std::forward<A>(leading)..., object.put()));
    return HandOutObject(object.Get(), ppOut, how);
  });
}

// The object a client passed, as the IUnknown the host takes; a null object
// is E_INVALIDARG.
inline HRESULT ObjectArgument(IDispatch* object, ComPtr<IUnknown>* out) {
  if (!object) return E_INVALIDARG;
  return QueryNonNull(object, out);
}

// The outer object's attribute sets (the output nulled first).
inline HRESULT AttributeSetsOf(const AggregatableBase& self, IDispatch** ppSets) noexcept {
  return RunInFrame([&]() -> HRESULT {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
    return TmplDynGetAttributeSets(outer, ppSets);
  });
}

// A name setter that also renames the object's page in the docked pane: the
// internal interface's SetName, and after its success UpdateVorbarFeatureName.
template <class I>
HRESULT RenameWithPane(const AggregatableBase& self, BSTR name) noexcept {
  return RunInFrame([&]() -> HRESULT {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
    ComPtr<I> internal;
    RETURN_IF_FAILED(self.QueryOuter(InterfaceIdOf<I>::value, &internal));
    RETURN_IF_FAILED(internal->SetName(name));
    return UpdateVorbarFeatureName(outer, name);
  });
}

// Whether the outer object carries the named attribute set.
inline HRESULT IsAttributeSetPresentOn(const AggregatableBase& self, BSTR name, VARIANT_BOOL* pPresent) noexcept {
  return RunInFrame([&]() -> HRESULT {
    if (!pPresent) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
    return TmplDynIsAttributeSetPresent(outer, name, pPresent);
  });
}
