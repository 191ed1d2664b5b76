// VARIANT lifetime: VariantInit, VariantClear, VariantCopy, VariantCopyInd.
//
// Ownership rules: a VARIANT owns its BSTR, one reference on its interface
// pointer and its SAFEARRAY. A VT_BYREF variant owns nothing; it points at
// storage that belongs to someone else.
//
// A plain VT_VARIANT holds nothing: VariantClear empties it, VariantCopy and
// VariantCopyInd copy its bytes. VariantClear also empties a VT_CLSID (the
// identifier it points at is not freed). The copy of a BSTR is always a new
// string of the same bytes, so a null BSTR is copied as an empty one.
#include <cstring>

#include "ole/oleauto.h"
#include "vartype.h"

namespace {

// Types that may stand alone in a VARIANT (no VT_ARRAY / VT_BYREF).
bool IsPlainType(VARTYPE base) {
  switch (base) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_RECORD:
      return true;
    default:
      return false;
  }
}

// Whether vt may appear in a VARIANT at all.
bool IsValidVariantType(VARTYPE vt) {
  if (vt & (VT_VECTOR | VT_RESERVED)) return false;
  const VARTYPE base = vt & VT_TYPEMASK;
  const bool byref = (vt & VT_BYREF) != 0;
  const bool array = (vt & VT_ARRAY) != 0;
  if (base == VT_VARIANT) return byref || array;
  if (!IsPlainType(base)) return false;
  if ((byref || array) && (base == VT_EMPTY || base == VT_NULL)) return false;
  return true;
}


// A null BSTR has no bytes: its copy is a new empty string.
BSTR CopyBstr(BSTR s) { return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)); }

// Deep copy of a valid, non-byref src into *out (whose old contents are
// ignored). On failure *out is VT_EMPTY and nothing is leaked.
HRESULT CopyOwned(VARIANT* out, const VARIANT* src) {
  *out = *src;
  const VARTYPE vt = src->vt;
  if (vt & VT_BYREF) return S_OK;  // a borrowed pointer: copied as is
  if (vt & VT_ARRAY) {
    out->parray = nullptr;
    const HRESULT hr = SafeArrayCopy(src->parray, &out->parray);
    if (FAILED(hr)) {
      VariantInit(out);
      return hr;
    }
    return S_OK;
  }
  switch (vt) {
    case VT_BSTR:
      out->bstrVal = CopyBstr(src->bstrVal);
      if (out->bstrVal == nullptr) {
        VariantInit(out);
        return E_OUTOFMEMORY;
      }
      return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (src->punkVal != nullptr) src->punkVal->AddRef();
      return S_OK;
    case VT_RECORD:
      // Records are copied through IRecordInfo, which this runtime does not carry.
      VariantInit(out);
      return E_NOTIMPL;
    default:
      return S_OK;
  }
}

// Deep copy of what a valid VT_BYREF src points at, as a non-byref value.
HRESULT CopyReferenced(VARIANT* out, const VARIANT* src) {
  VariantInit(out);
  const VARTYPE base = src->vt & static_cast<VARTYPE>(~VT_BYREF);
  if (src->byref == nullptr) return E_INVALIDARG;

  if (base == VT_VARIANT) {
    // A reference inside is followed too, one more level only.
    const VARIANT* inner = src->pvarVal;
    if (inner->vt == (VT_BYREF | VT_VARIANT) || inner->vt == (VT_BYREF | VT_EMPTY)) return E_INVALIDARG;
    if (!IsValidVariantType(inner->vt)) return DISP_E_BADVARTYPE;
    if (inner->vt & VT_BYREF) return CopyReferenced(out, inner);
    return CopyOwned(out, inner);
  }
  if (base & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    const HRESULT hr = SafeArrayCopy(*src->pparray, &copy);
    if (FAILED(hr)) return hr;
    out->vt = base;
    out->parray = copy;
    return S_OK;
  }
  switch (base) {
    case VT_BSTR: {
      BSTR copy = CopyBstr(*src->pbstrVal);
      if (copy == nullptr) return E_OUTOFMEMORY;
      out->vt = VT_BSTR;
      out->bstrVal = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH:
      out->vt = base;
      out->punkVal = *src->ppunkVal;
      if (out->punkVal != nullptr) out->punkVal->AddRef();
      return S_OK;
    case VT_DECIMAL:
      // The DECIMAL overlays the whole VARIANT, vt included: set vt last.
      out->decVal = *src->pdecVal;
      out->vt = VT_DECIMAL;
      return S_OK;
    case VT_RECORD:
      return E_NOTIMPL;
    default: {
      const std::size_t size = zq::ScalarValueSize(base);
      if (size == 0) return DISP_E_BADVARTYPE;
      std::memcpy(&out->llVal, src->byref, size);
      out->vt = base;
      return S_OK;
    }
  }
}

}  // namespace

extern "C" void VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = 0;
  pvarg->wReserved2 = 0;
  pvarg->wReserved3 = 0;
}

extern "C" HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  const VARTYPE vt = pvarg->vt;
  if (!IsValidVariantType(vt) && vt != VT_VARIANT && vt != VT_CLSID) return DISP_E_BADVARTYPE;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else if (vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

extern "C" HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  if (!IsValidVariantType(pvargSrc->vt) && pvargSrc->vt != VT_VARIANT) return DISP_E_BADVARTYPE;

  // Copy first, clear second: the source may be reachable only through what
  // the destination holds.
  VARIANT copy;
  const HRESULT hr = CopyOwned(&copy, pvargSrc);
  const HRESULT cleared = VariantClear(pvargDest);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  if (FAILED(hr)) return hr;  // destination is left VT_EMPTY
  *pvargDest = copy;
  return S_OK;
}

extern "C" HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (pvarDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargSrc->vt == (VT_BYREF | VT_EMPTY)) return E_INVALIDARG;  // a reference to nothing
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  if (!IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;

  VARIANT copy;
  const HRESULT hr = CopyReferenced(&copy, pvargSrc);
  if (FAILED(hr)) {
    // In place, the source must survive a failed copy.
    if (pvarDest != pvargSrc) VariantClear(pvarDest);
    return hr;
  }
  // Clearing a byref source frees nothing, so this is safe in place too.
  const HRESULT cleared = VariantClear(pvarDest);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  *pvarDest = copy;
  return S_OK;
}
