// VARIANT initialisers in the style of the platform's property-variant helpers:
// each overwrites *pvar (without clearing it) with a value of one type.
#pragma once

#include "ole/oleauto.h"

namespace ole_detail {
template <class T>
inline HRESULT InitVariant(VARIANT* pvar, VARTYPE vt, T VARIANT::*field, T value) {
  if (!pvar) return E_INVALIDARG;
  VariantInit(pvar);
  pvar->vt = vt;
  pvar->*field = value;
  return S_OK;
}
}  // namespace ole_detail

inline HRESULT InitVariantFromInt16(SHORT value, VARIANT* pvar) {
  return ole_detail::InitVariant(pvar, VT_I2, &VARIANT::iVal, value);
}
inline HRESULT InitVariantFromInt32(LONG value, VARIANT* pvar) {
  return ole_detail::InitVariant(pvar, VT_I4, &VARIANT::lVal, value);
}
inline HRESULT InitVariantFromDouble(DOUBLE value, VARIANT* pvar) {
  return ole_detail::InitVariant(pvar, VT_R8, &VARIANT::dblVal, value);
}
inline HRESULT InitVariantFromBoolean(BOOL value, VARIANT* pvar) {
  return ole_detail::InitVariant(pvar, VT_BOOL, &VARIANT::boolVal, value ? VARIANT_TRUE : VARIANT_FALSE);
}
// The VARIANT owns a new BSTR copy of the text (freed by VariantClear).
inline HRESULT InitVariantFromString(LPCWSTR text, VARIANT* pvar) {
  if (!pvar) return E_INVALIDARG;
  BSTR copy = SysAllocString(text ? text : u"");
  if (!copy) return E_OUTOFMEMORY;
  return ole_detail::InitVariant(pvar, VT_BSTR, &VARIANT::bstrVal, copy);
}
