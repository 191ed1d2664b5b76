// The library's public COM surface: its class identifier and the dispatch-object
// factory interface through which the host obtains automation objects.
#pragma once

#include "ole/comptr.h"

inline constexpr CLSID CLSID_AutomationServer = MakeGuid("{CE79A530-0C3E-11D2-B418-0800367FB302}");
inline constexpr IID IID_IDispatchObjectFactory = MakeGuid("{83AA14D7-2732-11D2-BE2F-080036B4D502}");
inline constexpr GUID LIBID_PartTypeLibrary = MakeGuid("{8A7EFA42-F000-11D1-BDFC-080036B4D502}");

// The factory: creates the automation object of a dispatch-interface identifier,
// aggregated in the given outer (host) object, and returns its inner IUnknown.
struct IDispatchObjectFactory : public IUnknown {
  STDMETHOD(CreateAggregatedObject)(IUnknown* pOuter, const IID* pDispatchIID, IUnknown** ppInner) PURE;
};
ZQ_DECLARE_IID(IDispatchObjectFactory, IID_IDispatchObjectFactory);

// The library's exported entry points.
typedef HRESULT(STDAPICALLTYPE* LPFNGETCLASSOBJECT)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT(STDAPICALLTYPE* LPFNCANUNLOADNOW)();
