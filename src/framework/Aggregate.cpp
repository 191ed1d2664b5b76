/*
 * Tells an aggregated object from a standalone one.
 */
#include "Aggregate.h"

HRESULT AggregatableBase::GetControllingUnknown(IUnknown** ppOuter) const {
  if (!ppOuter) return E_INVALIDARG;
  *ppOuter = nullptr;
  IUnknown* inner = const_cast<AggregatableBase*>(this)->InnerIUnknown();
  // A standalone object keeps the constructor's m_pOuter, its own inner IUnknown.
  if (!m_pOuter || m_pOuter == inner) return E_FAIL;
  *ppOuter = m_pOuter;
  return S_OK;
}
