// IEnumVARIANT, the automation runtime's enumerator of VARIANTs, which the
// collections' _NewEnum members hand out (its identifier is the runtime's
// IID_IEnumVARIANT).
#pragma once

#include "ole/comptr.h"

struct IEnumVARIANT : public IUnknown {
  STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumVARIANT** ppEnum) PURE;
};
ZQ_DECLARE_IID(IEnumVARIANT, IID_IEnumVARIANT);
