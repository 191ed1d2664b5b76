/*
 * Converts lists of COM objects between the host's arrays and the client's. Each function collects
 * its elements in local holders, builds a new SAFEARRAY from them and writes the caller's outputs
 * last, so a failure halfway leaves those outputs as they were. The two hand-outs destroy an array
 * the caller already holds; the copy for the host just overwrites the pointer.
 */
#include "framework/blocks/ObjectArrays.h"

#include "framework/ObjectConversion.h"
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"

HRESULT HandOutHostObjects(LONG count, SAFEARRAY* hostArray, EmptyHostList empty, LONG* pCount, SAFEARRAY** ppArray) {
  // Taken before the argument checks, so that their early returns destroy the host's array too.
  SafeArrayPtr owned(hostArray);
  if (!pCount || !ppArray) return E_INVALIDARG;
  // Must precede the cast to size_t below, where -1 would become the largest size.
  if (count < 0) return E_UNEXPECTED;
  SafeArrayPtr made;
  if (count == 0 && empty == EmptyHostList::AnswerAtOnce) {
    made.Attach(SafeArrayCreateVector(VT_DISPATCH, 0, 0));
    if (!made.Get()) return E_OUTOFMEMORY;
  } else {
    // The host's count is bounded by its array before it sizes anything.
    if (count > 0) RETURN_IF_FAILED(CheckArrayCount(count, hostArray));
    const auto n = static_cast<std::size_t>(count);
    OwnedInterfaces<IUnknown> objects(n);
    OwnedInterfaces<IDispatch> dispatches(n);
    RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(hostArray, count, objects.data()), objects));
    for (std::size_t i = 0; i < n; ++i) {
      if (!objects[i]) return E_POINTER;
      RETURN_IF_FAILED(objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatches[i])));
      if (!dispatches[i]) return E_POINTER;
    }
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, dispatches.data(), made.put()), made));
    if (!made.Get()) return E_POINTER;
  }
  // The old array goes only once its replacement is complete. *ppArray must therefore come in as
  // null or a valid array, not uninitialized.
  if (*ppArray) SafeArrayDestroy(*ppArray);
  *ppArray = made.Detach();
  *pCount = count;
  return S_OK;
}

HRESULT CopyClientObjects(LONG count, SAFEARRAY* clientArray, SAFEARRAY** ppArray) {
  if (!ppArray) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckClientArray(count, clientArray, ClientElements::Objects));
  OwnedInterfaces<IUnknown> objects(static_cast<std::size_t>(count));
  RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(clientArray, count, objects.data()), objects));
  SafeArrayPtr made;
  RETURN_IF_FAILED(JMPutArrayInUserSafeArray(objects.data(), static_cast<ULONG>(count), made.put()));
  *ppArray = made.Detach();
  return S_OK;
}

HRESULT HandOutReferences(OwnedList& references, ReferenceHandOut form, LONG* pCount, SAFEARRAY** ppArray) {
  if (!pCount || !ppArray) return E_INVALIDARG;
  const std::size_t n = references.size();
  OwnedInterfaces<IDispatch> dispatches(n);
  for (std::size_t i = 0; i < n; ++i) {
    IUnknown* element = references[i];
    if (!element) return E_POINTER;
    const HRESULT hr = GetDispatchFromProxy(element, &dispatches[i]);
    if (FAILED(hr) && form == ReferenceHandOut::Proxies) return hr;
    // With ProxiesOrObjects any failure of the proxy conversion, whatever its code, leads here,
    // and the result of this query replaces it.
    if (FAILED(hr)) RETURN_IF_FAILED(element->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatches[i])));
  }
  SafeArrayPtr made;
  // An empty list also passes through here, with n = 0.
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(static_cast<LONG>(n), dispatches.data(), made.put()), made));
  if (!made.Get()) return E_POINTER;
  if (*ppArray) SafeArrayDestroy(*ppArray);
  *ppArray = made.Detach();
  *pCount = static_cast<LONG>(n);
  return S_OK;
}
