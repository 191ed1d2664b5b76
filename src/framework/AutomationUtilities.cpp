#include "AutomationUtilities.h"

#include <cstring>
#include <new>
#include <vector>

#include "Frame.h"
#include "host/partmodelling.h"

int IsVariantMissing(VARIANT value) { return value.vt == VT_EMPTY || value.vt == VT_ERROR ? 1 : 0; }

HRESULT ToVariantBool(SHORT* value) {
  if (!value) return E_FAIL;
  *value = *value == 1 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

namespace {

// What tells the two object-array forms apart.
struct ObjectArrayForm {
  Worker worker;                  // where the form reports, under its own name
  VARTYPE newType;                // the element type of an array the call creates
  bool needsNonNegativeBounds;    // the caller's array is used only with both bounds >= 0
  int nullHolderLine, createLine, lowerLine, upperLine, redimLine;
};
constexpr ObjectArrayForm kUnknownForm{
    {&kPautoutl, "JMPutArrayInUserSafeArray"}, VT_UNKNOWN, false, 1030, 1059, 1085, 1089, 1113};
constexpr ObjectArrayForm kDispatchForm{
    {&kPautoutl, "JMPutArrayInUserSafeArrayOfDispatches"}, VT_DISPATCH, true, 1511, 1551, 1577, 1581, 1605};

// An array of object pointers with one dimension: its element type, or 0.
VARTYPE ObjectElementType(SAFEARRAY* array) {
  if (SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != sizeof(IUnknown*)) return 0;
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &vt))) return 0;
  return vt == VT_UNKNOWN || vt == VT_DISPATCH ? vt : 0;
}

// The owned references the items go into the array with: as they are, or
// each asked for IDispatch when the array holds IDispatch pointers and the
// items are not known to be such.
HRESULT TakeItems(IUnknown* const* items, ULONG count, bool asDispatch, std::vector<IUnknown*>* owned) {
  owned->assign(count, nullptr);
  for (ULONG i = 0; i < count; ++i) {
    IUnknown* item = items[i];
    if (!item) continue;
    HRESULT hr = S_OK;
    if (asDispatch) {
      hr = item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&(*owned)[i]));
    } else {
      item->AddRef();
      (*owned)[i] = item;
    }
    if (FAILED(hr)) {
      for (IUnknown* p : *owned)
        if (p) p->Release();
      owned->clear();
      return hr;
    }
  }
  return S_OK;
}

// Fills the array with the items, in place of what its elements held. Every
// step that can fail runs before the array is changed: the items are taken
// first, the array grown (when it must) last of them; once it is grown
// nothing fails, so a failed call leaves the array as it came.
HRESULT FillObjectArray(IUnknown* const* items, bool itemsAreDispatch, ULONG count, SAFEARRAY* array,
                        const ObjectArrayForm& form) {
  const VARTYPE vt = ObjectElementType(array);
  if (!vt) return E_INVALIDARG;
  LONG lower = 0;
  LONG upper = 0;
  RETURN_IF_FAILED_AT(form.worker.At(form.lowerLine), SafeArrayGetLBound(array, 1, &lower));
  RETURN_IF_FAILED_AT(form.worker.At(form.upperLine), SafeArrayGetUBound(array, 1, &upper));
  long long size = static_cast<long long>(upper) - lower + 1;
  const bool grow = static_cast<long long>(count) > size;
  if (grow && (array->fFeatures & FADF_FIXEDSIZE)) return E_INVALIDARG;
  std::vector<IUnknown*> owned;
  RETURN_IF_FAILED(TakeItems(items, count, vt == VT_DISPATCH && !itemsAreDispatch, &owned));
  auto releaseOwned = [&owned] {
    for (IUnknown* p : owned)
      if (p) p->Release();
  };
  if (grow) {
    SAFEARRAYBOUND bound{count, lower};
    const HRESULT hr = ReportIfFailed(SafeArrayRedim(array, &bound), form.worker.At(form.redimLine));
    if (FAILED(hr)) {
      releaseOwned();
      return hr;
    }
    size = count;
  }
  // A grown array is unlocked (the growing asks it), so access cannot fail
  // after it.
  void* data = nullptr;
  const HRESULT hr = SafeArrayAccessData(array, &data);
  if (FAILED(hr)) {
    releaseOwned();
    return hr;
  }
  // Every element is cleared, what it held released, before the items go in.
  auto* elements = static_cast<IUnknown**>(data);
  for (long long i = 0; i < size; ++i) {
    if (IUnknown* old = elements[i]) {
      elements[i] = nullptr;
      old->Release();
    }
  }
  for (ULONG i = 0; i < count; ++i) elements[i] = owned[i];
  SafeArrayUnaccessData(array);
  return S_OK;
}

HRESULT PutObjects(IUnknown* const* items, bool itemsAreDispatch, ULONG count, SAFEARRAY** ppArray,
                   const ObjectArrayForm& form) {
  if (!ppArray) return ReportFailure(E_INVALIDARG, form.worker.At(form.nullHolderLine));
  if (count > 0 && !items) return E_INVALIDARG;
  SAFEARRAY* callers = *ppArray;
  bool useCallers = false;
  if (callers) {
    LONG lower = -1;
    LONG upper = -1;
    if (form.needsNonNegativeBounds) SafeArrayGetUBound(callers, 1, &upper);
    useCallers = SUCCEEDED(SafeArrayGetLBound(callers, 1, &lower)) &&
                 (!form.needsNonNegativeBounds || (lower >= 0 && upper >= 0));
  }
  if (useCallers) return FillObjectArray(items, itemsAreDispatch, count, callers, form);

  SAFEARRAYBOUND bound{count, 1};
  SAFEARRAY* created = SafeArrayCreate(form.newType, 1, &bound);
  if (!created) return ReportFailure(E_POINTER, form.worker.At(form.createLine));
  // The new array holds the form's own kind of pointer, as the items are, and
  // is unlocked: each item goes in as it is with a reference of its own, and
  // nothing can fail from here.
  auto* elements = static_cast<IUnknown**>(created->pvData);
  for (ULONG i = 0; i < count; ++i) {
    if ((elements[i] = items[i])) elements[i]->AddRef();
  }
  // A caller's array that is a valid one but not used is replaced: destroyed,
  // not left behind unreachable.
  LONG ignored = 0;
  if (callers && SUCCEEDED(SafeArrayGetLBound(callers, 1, &ignored))) SafeArrayDestroy(callers);
  *ppArray = created;
  return S_OK;
}

}  // namespace

HRESULT JMPutArrayInUserSafeArray(IUnknown** items, ULONG count, SAFEARRAY** ppArray) {
  return PutObjects(items, false, count, ppArray, kUnknownForm);
}

HRESULT JMPutArrayInUserSafeArrayOfDispatches(IDispatch** items, ULONG count, SAFEARRAY** ppArray) {
  return PutObjects(reinterpret_cast<IUnknown* const*>(items), true, count, ppArray, kDispatchForm);
}

HRESULT CreateSafeArrayFromValues(LONG count, const void* values, VARTYPE type, SAFEARRAY** ppArray) {
  if (!ppArray) return E_FAIL;
  auto fail = [&](SAFEARRAY* made, HRESULT hr) {
    if (made) SafeArrayDestroy(made);
    if (*ppArray) SafeArrayDestroy(*ppArray);
    *ppArray = nullptr;
    return hr;
  };
  std::size_t scalarSize = 0;
  switch (type) {
    case VT_I2: scalarSize = 2; break;
    case VT_I4: case VT_R4: scalarSize = 4; break;
    case VT_R8: scalarSize = 8; break;
    case VT_UNKNOWN: case VT_DISPATCH: break;
    default: return fail(nullptr, E_FAIL);  // VT_EMPTY, VT_NULL, VT_ARRAY, VT_BYREF and the rest
  }
  if (!values) return fail(nullptr, E_FAIL);
  if (count < 0) return fail(nullptr, E_INVALIDARG);
  SAFEARRAYBOUND bound{static_cast<ULONG>(count), 0};
  const VARTYPE created = type == VT_DISPATCH ? VARTYPE{VT_UNKNOWN} : type;
  SAFEARRAY* array = SafeArrayCreate(created, 1, &bound);
  if (!array) return fail(nullptr, E_OUTOFMEMORY);
  void* data = nullptr;
  HRESULT hr = SafeArrayAccessData(array, &data);
  if (FAILED(hr)) return fail(array, hr);
  if (scalarSize) {
    if (count > 0) std::memcpy(data, values, scalarSize * static_cast<std::size_t>(count));
  } else {
    // Each object goes in as its identity IUnknown; the array keeps the
    // reference the query gave.
    auto* source = static_cast<IUnknown* const*>(values);
    auto* elements = static_cast<IUnknown**>(data);
    for (LONG i = 0; i < count && SUCCEEDED(hr); ++i) {
      if (!source[i]) {
        hr = E_FAIL;
        break;
      }
      hr = source[i]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&elements[i]));
    }
  }
  SafeArrayUnaccessData(array);
  if (FAILED(hr)) return fail(array, hr);
  *ppArray = array;
  return S_OK;
}

HRESULT DestroySafeArrayAndNull(SAFEARRAY** ppArray) {
  if (!ppArray) return E_FAIL;
  SafeArrayDestroy(*ppArray);
  *ppArray = nullptr;
  return S_OK;
}

HRESULT NewAnsiFromWide(const OLECHAR* text, char** ppAnsi) {
  if (!ppAnsi) return E_INVALIDARG;
  *ppAnsi = nullptr;
  const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length == 0) return E_FAIL;
  char* buffer = new (std::nothrow) char[static_cast<std::size_t>(length) + 1];
  if (!buffer) return E_OUTOFMEMORY;
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, length + 1, nullptr, nullptr) == 0) {
    delete[] buffer;
    return E_FAIL;
  }
  buffer[length] = '\0';
  *ppAnsi = buffer;
  return S_OK;
}

HRESULT CheckArrayCount(LONG count, SAFEARRAY* array) {
  if (count < 0 || !array || SafeArrayGetDim(array) != 1) return E_INVALIDARG;
  LONG lower = 0;
  LONG upper = 0;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return E_INVALIDARG;
  if (static_cast<long long>(count) > static_cast<long long>(upper) - lower + 1) return E_INVALIDARG;
  return S_OK;
}

HRESULT CheckClientArray(LONG count, SAFEARRAY* array, ClientElements elements) {
  RETURN_IF_FAILED(CheckArrayCount(count, array));
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &vt))) return E_INVALIDARG;
  bool allowed = false;
  switch (elements) {
    case ClientElements::Objects: allowed = vt == VT_UNKNOWN || vt == VT_DISPATCH || vt == VT_VARIANT; break;
    case ClientElements::Longs: allowed = vt == VT_I4; break;
    case ClientElements::Doubles: allowed = vt == VT_R8; break;
    case ClientElements::Bytes: allowed = vt == VT_UI1; break;
    case ClientElements::Texts: allowed = vt == VT_BSTR; break;
    case ClientElements::Variants: allowed = vt == VT_VARIANT; break;
  }
  if (!allowed) return E_INVALIDARG;
  std::size_t size = 0;
  switch (vt) {
    case VT_UI1: size = 1; break;
    case VT_I4: size = 4; break;
    case VT_R8: size = 8; break;
    case VT_VARIANT: size = sizeof(VARIANT); break;
    default: size = sizeof(void*); break;  // VT_UNKNOWN, VT_DISPATCH, VT_BSTR
  }
  return SafeArrayGetElemsize(array) == size ? S_OK : E_INVALIDARG;
}

UnpackedArray::~UnpackedArray() {
  if (elements_) host::FreeObjectArray(type_, count_, &elements_);
}

HRESULT UnpackedArray::Unpack(SAFEARRAY* array) {
  if (count_ == 0) return S_OK;
  return UnpackEvenEmpty(array);
}

HRESULT UnpackedArray::UnpackEvenEmpty(SAFEARRAY* array) {
  // A failed unpacking's block is not the library's to hand back.
  RETURN_IF_FAILED(DropIfFailed(host::GetObjectsFromSafeArray(count_, array, type_, &elements_), elements_));
  return elements_ || count_ == 0 ? S_OK : withoutElements_;
}
