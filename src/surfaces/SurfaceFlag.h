// The surface flag of the swept and lofted surfaces: the Boolean in slots 6
// (read into a long, 0 before the call) and 7 (written as 1 for VARIANT_TRUE,
// else 0) of the class's own internal interface. Any nonzero host value reads
// VARIANT_TRUE; the output is written on success only. Nothing reports.
#pragma once

#include "framework/Aggregate.h"

template <class Class, class Base>
class SweptLoftedSurfaceFlag : public Base {
 public:
  STDMETHODIMP get_SurfaceFlag(VARIANT_BOOL* pFlag) {
    if (!pFlag) return E_INVALIDARG;
    LONG flag = 0;
    RETURN_IF_FAILED(this->Forward(&Class::Internal::GetSurfaceFlag, &flag));
    *pFlag = flag != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP put_SurfaceFlag(VARIANT_BOOL flag) {
    return this->Forward(&Class::Internal::SetSurfaceFlag, flag == VARIANT_TRUE ? 1 : 0);
  }
};
