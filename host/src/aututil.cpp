// The automation utility module stand-in: SAFEARRAY helpers and VARIANT
// conversions.
#include "host/aututil.h"

#include <cstring>

#include "aututil_internal.h"
#include "ole/comptr.h"
#include "standin.h"

namespace host {
namespace aututil {

HRESULT LocateElements(SAFEARRAY* array, LONG count, VARTYPE* type) {
  if (!array || count < 0) return E_INVALIDARG;
  if (SafeArrayGetDim(array) != 1) return E_INVALIDARG;
  LONG lower = 0;
  LONG upper = 0;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return E_INVALIDARG;
  const long long elements = static_cast<long long>(upper) - lower + 1;
  if (count > elements) return E_INVALIDARG;
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &vt))) return DISP_E_TYPEMISMATCH;
  // The element size must be the type's: a descriptor that says otherwise is
  // never walked.
  std::size_t size = 0;
  switch (vt) {
    case VT_UI1: size = 1; break;
    case VT_I2: size = 2; break;
    case VT_I4: case VT_R4: size = 4; break;
    case VT_R8: size = 8; break;
    case VT_BSTR: case VT_UNKNOWN: case VT_DISPATCH: size = sizeof(void*); break;
    case VT_VARIANT: size = sizeof(VARIANT); break;
    default: return DISP_E_TYPEMISMATCH;
  }
  if (SafeArrayGetElemsize(array) != size) return DISP_E_TYPEMISMATCH;
  *type = vt;
  return S_OK;
}

HRESULT ReadObject(VARTYPE arrayType, const void* data, LONG index, bool wantDispatch, void** out) {
  *out = nullptr;
  IUnknown* object = nullptr;
  bool isDispatch = false;
  switch (arrayType) {
    case VT_UNKNOWN:
    case VT_DISPATCH:
      object = static_cast<IUnknown* const*>(data)[index];
      isDispatch = arrayType == VT_DISPATCH;
      break;
    case VT_VARIANT: {
      const VARIANT& v = static_cast<const VARIANT*>(data)[index];
      switch (v.vt) {
        case VT_EMPTY:
        case VT_NULL:
          return S_OK;
        case VT_UNKNOWN:
          object = v.punkVal;
          break;
        case VT_DISPATCH:
          object = v.pdispVal;
          isDispatch = true;
          break;
        case VT_UNKNOWN | VT_BYREF:
          object = v.ppunkVal ? *v.ppunkVal : nullptr;
          break;
        case VT_DISPATCH | VT_BYREF:
          object = v.ppdispVal ? *v.ppdispVal : nullptr;
          isDispatch = true;
          break;
        default:
          return DISP_E_TYPEMISMATCH;
      }
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (!object) return S_OK;
  if (wantDispatch && !isDispatch) return object->QueryInterface(IID_IDispatch, out);
  object->AddRef();
  *out = object;
  return S_OK;
}

HRESULT ReadObjects(SAFEARRAY* array, LONG count, bool wantDispatch, void** values) {
  VARTYPE vt = VT_EMPTY;
  RETURN_IF_FAILED(LocateElements(array, count, &vt));
  if (vt != VT_UNKNOWN && vt != VT_DISPATCH && vt != VT_VARIANT) return DISP_E_TYPEMISMATCH;
  if (count == 0) return S_OK;
  if (!values) return E_POINTER;
  void* data = nullptr;
  RETURN_IF_FAILED(SafeArrayAccessData(array, &data));
  HRESULT hr = S_OK;
  LONG done = 0;
  for (; done < count && SUCCEEDED(hr); ++done) hr = ReadObject(vt, data, done, wantDispatch, &values[done]);
  SafeArrayUnaccessData(array);
  if (FAILED(hr)) {
    for (LONG i = 0; i < done; ++i) {
      if (values[i]) static_cast<IUnknown*>(values[i])->Release();
      values[i] = nullptr;
    }
  }
  return hr;
}

namespace {

template <class T>
HRESULT ReadScalars(SAFEARRAY* array, LONG count, T* values, VARTYPE wanted) {
  VARTYPE vt = VT_EMPTY;
  RETURN_IF_FAILED(LocateElements(array, count, &vt));
  if (vt != wanted) return DISP_E_TYPEMISMATCH;
  if (count == 0) return S_OK;
  if (!values) return E_POINTER;
  void* data = nullptr;
  RETURN_IF_FAILED(SafeArrayAccessData(array, &data));
  std::memcpy(values, data, sizeof(T) * static_cast<std::size_t>(count));
  SafeArrayUnaccessData(array);
  return S_OK;
}

HRESULT GetLongs(SAFEARRAY* array, LONG count, LONG* values) { return ReadScalars(array, count, values, VT_I4); }
HRESULT GetDoubles(SAFEARRAY* array, LONG count, double* values) { return ReadScalars(array, count, values, VT_R8); }
HRESULT GetBytes(SAFEARRAY* array, LONG count, BYTE* values) { return ReadScalars(array, count, values, VT_UI1); }
HRESULT GetUnknowns(SAFEARRAY* array, LONG count, IUnknown** values) {
  return ReadObjects(array, count, false, reinterpret_cast<void**>(values));
}
HRESULT GetDispatches(SAFEARRAY* array, LONG count, IDispatch** values) {
  return ReadObjects(array, count, true, reinterpret_cast<void**>(values));
}
HRESULT GetVariants(SAFEARRAY* array, LONG count, VARIANT** values) {
  VARTYPE vt = VT_EMPTY;
  RETURN_IF_FAILED(LocateElements(array, count, &vt));
  if (vt != VT_VARIANT) return DISP_E_TYPEMISMATCH;
  if (count == 0) return S_OK;
  if (!values) return E_POINTER;
  for (LONG i = 0; i < count; ++i)
    if (!values[i]) return E_POINTER;
  void* data = nullptr;
  RETURN_IF_FAILED(SafeArrayAccessData(array, &data));
  HRESULT hr = S_OK;
  LONG done = 0;
  for (; done < count && SUCCEEDED(hr); ++done) hr = VariantCopy(values[done], &static_cast<VARIANT*>(data)[done]);
  SafeArrayUnaccessData(array);
  if (FAILED(hr))
    for (LONG i = 0; i < done; ++i) VariantClear(values[i]);
  return hr;
}

// A new zero-based array of count elements of vt, filled by fill(data).
template <class Fill>
HRESULT MakeArray(LONG count, VARTYPE vt, SAFEARRAY** holder, Fill&& fill) {
  if (!holder) return E_POINTER;
  if (count < 0) return E_INVALIDARG;
  SAFEARRAYBOUND bound{static_cast<ULONG>(count), 0};
  SAFEARRAY* array = SafeArrayCreate(vt, 1, &bound);
  if (!array) return E_OUTOFMEMORY;
  void* data = nullptr;
  HRESULT hr = SafeArrayAccessData(array, &data);
  if (SUCCEEDED(hr)) {
    hr = fill(data);
    SafeArrayUnaccessData(array);
  }
  if (FAILED(hr)) {
    SafeArrayDestroy(array);
    return hr;
  }
  *holder = array;
  return S_OK;
}

template <class T>
HRESULT PutScalars(LONG count, const T* values, SAFEARRAY** holder, VARTYPE vt) {
  if (count > 0 && !values) return E_POINTER;
  return MakeArray(count, vt, holder, [&](void* data) {
    if (count > 0) std::memcpy(data, values, sizeof(T) * static_cast<std::size_t>(count));
    return S_OK;
  });
}

template <class I>
HRESULT PutObjects(LONG count, I* const* values, SAFEARRAY** holder, VARTYPE vt) {
  if (count > 0 && !values) return E_POINTER;
  return MakeArray(count, vt, holder, [&](void* data) {
    auto* out = static_cast<I**>(data);
    for (LONG i = 0; i < count; ++i) {
      out[i] = values[i];
      if (out[i]) out[i]->AddRef();
    }
    return S_OK;
  });
}

HRESULT PutLongs(LONG count, const LONG* values, SAFEARRAY** holder) { return PutScalars(count, values, holder, VT_I4); }
HRESULT PutDoubles(LONG count, const double* values, SAFEARRAY** holder) {
  return PutScalars(count, values, holder, VT_R8);
}
HRESULT PutBstrs(LONG count, const BSTR* values, SAFEARRAY** holder) {
  if (count > 0 && !values) return E_POINTER;
  return MakeArray(count, VT_BSTR, holder, [&](void* data) {
    auto* out = static_cast<BSTR*>(data);
    for (LONG i = 0; i < count; ++i) {
      if (!values[i]) continue;
      out[i] = SysAllocStringLen(values[i], SysStringLen(values[i]));
      if (!out[i]) return E_OUTOFMEMORY;  // the array's destruction frees the rest
    }
    return S_OK;
  });
}
HRESULT PutUnknowns(LONG count, IUnknown* const* values, SAFEARRAY** holder) {
  return PutObjects(count, values, holder, VT_UNKNOWN);
}
HRESULT PutDispatches(LONG count, IDispatch* const* values, SAFEARRAY** holder) {
  return PutObjects(count, values, holder, VT_DISPATCH);
}

HRESULT ConvertVariant(VARIANT value, VARTYPE to, VARIANT* result) {
  VariantInit(result);
  return VariantChangeType(result, &value, 0, to);
}
HRESULT IntegerFromVariant(VARIANT value, LONG* result) {
  if (!result) return E_POINTER;
  VARIANT converted;
  RETURN_IF_FAILED(ConvertVariant(value, VT_I4, &converted));
  *result = converted.lVal;
  return S_OK;
}
HRESULT DoubleFromVariant(VARIANT value, double* result) {
  if (!result) return E_POINTER;
  VARIANT converted;
  RETURN_IF_FAILED(ConvertVariant(value, VT_R8, &converted));
  *result = converted.dblVal;
  return S_OK;
}
HRESULT BooleanFromVariant(VARIANT value, LONG* result) {
  if (!result) return E_POINTER;
  VARIANT converted;
  RETURN_IF_FAILED(ConvertVariant(value, VT_BOOL, &converted));
  *result = converted.boolVal != VARIANT_FALSE ? 1 : 0;
  return S_OK;
}
HRESULT DispatchArrayInVariant(LONG count, IDispatch* const* objects, VARIANT* out) {
  if (!out) return E_POINTER;
  VARIANT* target = out->vt == (VT_BYREF | VT_VARIANT) ? out->pvarVal : out;
  if (!target) return E_POINTER;
  SAFEARRAY* array = nullptr;
  RETURN_IF_FAILED(PutDispatches(count, objects, &array));
  VariantClear(target);
  target->vt = VT_ARRAY | VT_DISPATCH;
  target->parray = array;
  return S_OK;
}

HRESULT FillOptionalVariant(VARIANT* variant, LONG count, const JArray<IUnknown*>* items, VARTYPE elementType) {
  if (!variant || !items || count < 0 || count > items->GetSize()) return E_INVALIDARG;
  if (elementType != VT_UNKNOWN && elementType != VT_DISPATCH) return E_INVALIDARG;
  VARIANT* target = variant;
  SAFEARRAY** referenced = nullptr;
  if (variant->vt == (VT_BYREF | VT_VARIANT)) {
    target = variant->pvarVal;
  } else if (variant->vt == (VT_BYREF | VT_ARRAY | elementType)) {
    referenced = variant->pparray;
    if (!referenced) return E_INVALIDARG;
  } else if (variant->vt & VT_BYREF) {
    return E_INVALIDARG;
  }
  if (!target) return E_INVALIDARG;
  SAFEARRAYBOUND bound{static_cast<ULONG>(count), 0};
  SafeArrayPtr array(SafeArrayCreate(elementType, 1, &bound));
  if (!array.Get()) return E_OUTOFMEMORY;
  if (count > 0) {
    SafeArrayAccess<IUnknown*> data(array.Get());
    RETURN_IF_FAILED(data.Result());
    for (LONG i = 0; i < count; ++i) {
      IUnknown* item = (*items)[i];
      if (!item) continue;
      if (elementType == VT_DISPATCH) {
        RETURN_IF_FAILED(item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&data[i])));
      } else {
        item->AddRef();
        data[i] = item;
      }
    }
  }
  if (referenced) {
    if (*referenced) SafeArrayDestroy(*referenced);
    *referenced = array.Detach();
    return S_OK;
  }
  VariantClear(target);
  target->vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
  target->parray = array.Detach();
  return S_OK;
}

}  // namespace

ZQ_STANDIN(AutomationUtility, kGetLongsFromSafeArray, GetLongs);
ZQ_STANDIN(AutomationUtility, kGetDoublesFromSafeArray, GetDoubles);
ZQ_STANDIN(AutomationUtility, kGetBytesFromSafeArray, GetBytes);
ZQ_STANDIN(AutomationUtility, kGetUnknownsFromSafeArray, GetUnknowns);
ZQ_STANDIN(AutomationUtility, kGetDispatchesFromSafeArray, GetDispatches);
ZQ_STANDIN(AutomationUtility, kGetVariantsFromSafeArray, GetVariants);
ZQ_STANDIN(AutomationUtility, kPutLongsInSafeArray, PutLongs);
ZQ_STANDIN(AutomationUtility, kPutDoublesInSafeArray, PutDoubles);
ZQ_STANDIN(AutomationUtility, kPutBstrsInSafeArray, PutBstrs);
ZQ_STANDIN(AutomationUtility, kPutUnknownsInSafeArray, PutUnknowns);
ZQ_STANDIN(AutomationUtility, kPutDispatchesInSafeArray, PutDispatches);
ZQ_STANDIN(AutomationUtility, kCreateAndFillSafearrayInOptionalVariant, FillOptionalVariant);
ZQ_STANDIN(AutomationUtility, 103, IntegerFromVariant);
ZQ_STANDIN(AutomationUtility, 104, IntegerFromVariant);
ZQ_STANDIN(AutomationUtility, 107, DoubleFromVariant);
ZQ_STANDIN(AutomationUtility, 113, DispatchArrayInVariant);
ZQ_STANDIN(AutomationUtility, 191, BooleanFromVariant);

}  // namespace aututil
}  // namespace host

using host::CallOrdinal;
using host::Module;

HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, LONG* values) {
  return CallOrdinal<Module::AutomationUtility, host::kGetLongsFromSafeArray>(array, count, values);
}
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, double* values) {
  return CallOrdinal<Module::AutomationUtility, host::kGetDoublesFromSafeArray>(array, count, values);
}
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, BYTE* values) {
  return CallOrdinal<Module::AutomationUtility, host::kGetBytesFromSafeArray>(array, count, values);
}
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, IUnknown** values) {
  return CallOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray>(array, count, values);
}
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, IDispatch** values) {
  return CallOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray>(array, count, values);
}
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, VARIANT** values) {
  return CallOrdinal<Module::AutomationUtility, host::kGetVariantsFromSafeArray>(array, count, values);
}
HRESULT PutValuesInSafeArray(LONG count, const LONG* values, SAFEARRAY** holder) {
  return CallOrdinal<Module::AutomationUtility, host::kPutLongsInSafeArray>(count, values, holder);
}
HRESULT PutValuesInSafeArray(LONG count, const double* values, SAFEARRAY** holder) {
  return CallOrdinal<Module::AutomationUtility, host::kPutDoublesInSafeArray>(count, values, holder);
}
HRESULT PutValuesInSafeArray(LONG count, const BSTR* values, SAFEARRAY** holder) {
  return CallOrdinal<Module::AutomationUtility, host::kPutBstrsInSafeArray>(count, values, holder);
}
HRESULT PutValuesInSafeArray(LONG count, IUnknown* const* values, SAFEARRAY** holder) {
  return CallOrdinal<Module::AutomationUtility, host::kPutUnknownsInSafeArray>(count, values, holder);
}
HRESULT PutValuesInSafeArray(LONG count, IDispatch* const* values, SAFEARRAY** holder) {
  return CallOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray>(count, values, holder);
}
HRESULT AutUtlCreateAndFillSafearrayInOptionalVariant(VARIANT* variant, LONG count, const JArray<IUnknown*>* items,
                                                      VARTYPE elementType) {
  return CallOrdinal<Module::AutomationUtility, host::kCreateAndFillSafearrayInOptionalVariant>(variant, count, items,
                                                                                               elementType);
}
