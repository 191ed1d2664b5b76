// Internal collection interfaces of the host's feature lists.
#pragma once

#include "ole/comptr.h"

// The host's feature list. Its identifier equals the vtable-interface
// identifier of the automation class over it: the host object answers it with
// this interface and never passes it to the aggregate.
inline constexpr IID IID_IFeaturesInternal = MakeGuid("{1B9E4340-3333-11CF-81E1-080036C20002}");
struct IFeaturesInternal : public IUnknown {
  STDMETHOD(GetApplication)(IUnknown** ppApplication) PURE;  // 3
  STDMETHOD(GetParent)(IUnknown** ppParent) PURE;            // 4
  STDMETHOD(GetPreliminaryCount)(LONG* pCount) PURE;         // 5
  STDMETHOD(Reserved6)() PURE;                               // 6 (not used by the library)
  STDMETHOD(Reserved7)() PURE;                               // 7 (not used by the library)
  STDMETHOD(GetEnumerator)(IUnknown** ppEnumerator) PURE;    // 8
  STDMETHOD(GetCount)(LONG* pCount) PURE;                    // 9
  STDMETHOD(GetItem)(VARIANT index, IUnknown** ppItem) PURE; // 10
};
ZQ_DECLARE_IID(IFeaturesInternal, IID_IFeaturesInternal);

// The host's feature list of its docked pane.
inline constexpr IID IID_IVorbarFeaturesInternal = MakeGuid("{D3C64441-094F-4953-837C-779B865C75D2}");
struct IVorbarFeaturesInternal : public IUnknown {
  STDMETHOD(GetApplication)(IUnknown** ppApplication) PURE;  // 3
  STDMETHOD(GetParent)(IUnknown** ppParent) PURE;            // 4
  STDMETHOD(GetCount)(LONG* pCount) PURE;                    // 5
  STDMETHOD(GetEnumerator)(IUnknown** ppEnumerator) PURE;    // 6
  STDMETHOD(GetItem)(VARIANT index, IUnknown** ppItem) PURE; // 7
};
ZQ_DECLARE_IID(IVorbarFeaturesInternal, IID_IVorbarFeaturesInternal);
