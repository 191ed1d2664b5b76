#include "properties/pending_shared.h"

#include <vector>

#include "host/pending_shared.h"
#include "host/text.h"
#include "internal/documents.h"
#include "internal/properties.h"

namespace pending_shared {

int IsVariantMissing(VARIANT value) { return value.vt == VT_EMPTY || value.vt == VT_ERROR ? 1 : 0; }

namespace {
bool IsObjectType(VARTYPE vt) { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

bool Allows(ClientElements elements, VARTYPE vt) {
  switch (elements) {
    case ClientElements::Objects: return IsObjectType(vt);
    case ClientElements::Longs: return vt == VT_I4;
    case ClientElements::Doubles: return vt == VT_R8;
    case ClientElements::Texts: return vt == VT_BSTR;
    case ClientElements::Variants: return vt == VT_VARIANT;
  }
  return false;
}

// The first count elements of a checked array, one by one.
template <class T, class Fetch>
HRESULT ReadElements(SAFEARRAY* array, LONG count, ClientElements type, Fetch&& fetch) {
  RETURN_IF_FAILED(CheckClientArray(count, array, type));
  LONG lower = 0;
  RETURN_IF_FAILED(SafeArrayGetLBound(array, 1, &lower));
  for (LONG i = 0; i < count; ++i) {
    LONG index = lower + i;
    RETURN_IF_FAILED(fetch(i, &index));
  }
  return S_OK;
}
}  // namespace

HRESULT CheckClientArray(LONG count, SAFEARRAY* array, ClientElements elements) {
  if (count < 0 || !array || SafeArrayGetDim(array) != 1) return E_INVALIDARG;
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &vt)) || !Allows(elements, vt)) return E_INVALIDARG;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return E_INVALIDARG;
  const LONGLONG held = static_cast<LONGLONG>(upper) - lower + 1;
  return held < count ? E_INVALIDARG : S_OK;
}

HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, LONG* values) {
  if (!values) return E_INVALIDARG;
  return ReadElements<LONG>(array, count, ClientElements::Longs,
                            [&](LONG i, LONG* index) { return SafeArrayGetElement(array, index, &values[i]); });
}

HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, double* values) {
  if (!values) return E_INVALIDARG;
  return ReadElements<double>(array, count, ClientElements::Doubles,
                              [&](LONG i, LONG* index) { return SafeArrayGetElement(array, index, &values[i]); });
}

HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, IUnknown** values) {
  if (!values) return E_INVALIDARG;
  for (LONG i = 0; i < count; ++i) values[i] = nullptr;
  const HRESULT hr = ReadElements<IUnknown*>(array, count, ClientElements::Objects, [&](LONG i, LONG* index) {
    return SafeArrayGetElement(array, index, &values[i]);
  });
  if (FAILED(hr))
    for (LONG i = 0; i < count; ++i)
      if (IUnknown* value = std::exchange(values[i], nullptr)) value->Release();
  return hr;
}

HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, VARIANT** values) {
  if (!values) return E_INVALIDARG;
  return ReadElements<VARIANT>(array, count, ClientElements::Variants, [&](LONG i, LONG* index) -> HRESULT {
    if (!values[i]) return E_INVALIDARG;
    VariantClear(values[i]);
    return SafeArrayGetElement(array, index, values[i]);
  });
}

HRESULT PutValuesInSafeArray(LONG count, const double* values, SAFEARRAY** ppArray) {
  if (!ppArray || count < 0 || (count > 0 && !values)) return E_INVALIDARG;
  SafeArrayPtr array(SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count)));
  if (!array.Get()) return E_OUTOFMEMORY;
  {
    SafeArrayAccess<DOUBLE> data(array.Get());
    RETURN_IF_FAILED(data.Result());
    for (LONG i = 0; i < count; ++i) data[static_cast<std::size_t>(i)] = values[i];
  }
  *ppArray = array.Detach();
  return S_OK;
}

HRESULT CreateSafeArrayFromValues(LONG count, const void* values, VARTYPE type, SAFEARRAY** ppArray) {
  if (!ppArray) return E_FAIL;
  *ppArray = nullptr;
  auto* objects = static_cast<IUnknown* const*>(values);
  if (type != VT_UNKNOWN || count < 0 || (count > 0 && !objects)) return E_FAIL;
  SafeArrayPtr array(SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(count)));
  if (!array.Get()) return E_OUTOFMEMORY;
  for (LONG i = 0; i < count; ++i) {
    if (!objects[i]) return E_FAIL;
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(objects[i]->QueryInterface(IID_IUnknown, identity.put_void()));
    LONG index = i;
    RETURN_IF_FAILED(SafeArrayPutElement(array.Get(), &index, identity.Get()));
  }
  *ppArray = array.Detach();
  return S_OK;
}

HRESULT JMPutArrayInUserSafeArrayOfDispatches(IDispatch** items, ULONG count, SAFEARRAY** ppArray) {
  if (!ppArray || (count > 0 && !items)) return E_INVALIDARG;
  LONG lower = -1, upper = -1;
  SAFEARRAY* array = *ppArray;
  const bool usable = array && SUCCEEDED(SafeArrayGetLBound(array, 1, &lower)) &&
                      SUCCEEDED(SafeArrayGetUBound(array, 1, &upper)) && lower >= 0 && upper >= 0;
  SafeArrayPtr created;
  if (!usable) {
    created.Attach(SafeArrayCreateVector(VT_DISPATCH, 1, static_cast<ULONG>(count)));
    if (!created.Get()) return E_POINTER;
    array = created.Get();
    lower = 1;
  }
  VARTYPE vt = VT_EMPTY;
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) || !IsObjectType(vt))
    return E_INVALIDARG;
  if (FAILED(SafeArrayGetUBound(array, 1, &upper))) return E_INVALIDARG;
  if (static_cast<LONGLONG>(upper) - lower + 1 < static_cast<LONGLONG>(count)) {
    if (array->fFeatures & FADF_FIXEDSIZE) return E_INVALIDARG;
    SAFEARRAYBOUND bound{static_cast<ULONG>(count), lower};
    RETURN_IF_FAILED(SafeArrayRedim(array, &bound));
    RETURN_IF_FAILED(SafeArrayGetUBound(array, 1, &upper));
  }
  const LONGLONG size = static_cast<LONGLONG>(upper) - lower + 1;
  {
    SafeArrayAccess<IUnknown*> data(array);
    RETURN_IF_FAILED(data.Result());
    for (LONGLONG i = 0; i < size; ++i) {
      if (IUnknown* old = std::exchange(data[static_cast<std::size_t>(i)], nullptr)) old->Release();
      if (i < static_cast<LONGLONG>(count) && items[i]) {
        items[i]->AddRef();
        data[static_cast<std::size_t>(i)] = items[i];
      }
    }
  }
  if (created.Get()) {
    // The caller's unusable array is replaced (and freed: it was handed in to be replaced).
    if (*ppArray) SafeArrayDestroy(*ppArray);
    *ppArray = created.Detach();
  }
  return S_OK;
}

HRESULT GetInternalReferenceByKind(IUnknown* object, LONG kind, IUnknown** ppReference) {
  if (!ppReference) return E_FAIL;
  *ppReference = nullptr;
  if (!object) return E_INVALIDARG;
  if (kind != 1 && kind != 5 && kind != 7) return E_INVALIDARG;
  ComPtr<IReferenceProxy> proxy;
  RETURN_IF_FAILED(object->QueryInterface(IID_IReferenceProxy, proxy.put_void()));
  if (!proxy) return E_FAIL;
  LONG count = 0;
  RETURN_IF_FAILED(proxy->GetReferencedCount(&count));
  if (count != 1) return E_FAIL;
  ComPtr<IUnknown> referenced;
  RETURN_IF_FAILED(proxy->GetReferencedObjects(&count, referenced.put()));
  if (!referenced) return E_FAIL;
  ComPtr<IModelEntity> model;
  RETURN_IF_FAILED(referenced->QueryInterface(IID_IModelEntity, model.put_void()));
  if (!model) return E_FAIL;
  return model->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppReference));
}

HRESULT GetDispatchFromProxy(IUnknown* proxy, IDispatch** ppDispatch) {
  if (!proxy || !ppDispatch) return E_INVALIDARG;
  ComPtr<IAutomationObjectSource> source;
  RETURN_IF_FAILED(proxy->QueryInterface(IID_IAutomationObjectSource, source.put_void()));
  if (!source) return E_POINTER;
  return source->GetAutomationObject(IID_IDispatch, reinterpret_cast<void**>(ppDispatch));
}

ComPtr<IUnknown> FindNamedOwner(IUnknown* object) {
  if (!object) return nullptr;
  ComPtr<IModelInternal> model;
  if (FAILED(object->QueryInterface(IID_IModelInternal, model.put_void())) || !model) return object;
  ComPtr<IUnknown> owner;
  model->GetNamedOwner(owner.put());
  return owner ? owner : ComPtr<IUnknown>(object);
}

HRESULT ReadNameText(IUnknown* object, bool first, BSTR* pText) {
  const ComPtr<IUnknown> owner = FindNamedOwner(object);
  GUserText text;
  const HRESULT hr = first ? host::GetObjectNameText(owner.Get(), &text, 1)
                           : host::GetObjectLabelText(owner.Get(), &text);
  RETURN_IF_FAILED(hr);
  BSTR result = SysAllocStringLen(text.GetText(), text.GetNumChars());
  if (!result) return E_OUTOFMEMORY;
  *pText = result;
  return S_OK;
}

UnpackedObjects::~UnpackedObjects() {
  if (elements_) host::FreeObjectArray(VT_DISPATCH, count_, reinterpret_cast<void***>(&elements_));
}

HRESULT UnpackedObjects::Unpack(LONG count, SAFEARRAY* array) {
  count_ = count;
  const HRESULT hr = host::GetObjectsFromSafeArray(count, array, VT_DISPATCH, reinterpret_cast<void***>(&elements_));
  RETURN_IF_FAILED(hr);
  return (count > 0 && !elements_) ? E_FAIL : S_OK;
}

HRESULT AnsiFromWide(const OLECHAR* text, UINT length, std::string* ansi) {
  ansi->clear();
  if (!text || length == 0) return S_OK;
  const int size = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return E_FAIL;
  ansi->resize(static_cast<std::size_t>(size));
  if (WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), ansi->data(), size, nullptr, nullptr) != size)
    return E_FAIL;
  return S_OK;
}

HRESULT BstrFromAnsi(const char* text, BSTR* out) {
  *out = nullptr;
  if (!text) return S_OK;
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return E_FAIL;
  std::vector<OLECHAR> wide(static_cast<std::size_t>(length));
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length) != length) return E_FAIL;
  *out = SysAllocStringLen(wide.data(), static_cast<UINT>(length - 1));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace pending_shared
