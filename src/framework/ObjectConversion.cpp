/*
 * Hands out an object's interfaces through QueryInterface, reporting failed queries at the
 * caller's site and turning a success without a pointer into a failure.
 */
#include "ObjectConversion.h"

HRESULT ReturnNewObject(IUnknown* object, IDispatch** ppOut, const ReportSite& site, NewObjectFailure failure) {
  if (!ppOut) return E_INVALIDARG;
  if (!object) return MissingNewObject(failure);
  ComPtr<IDispatch> dispatch;
  HRESULT hr = object->QueryInterface(IID_IDispatch, dispatch.put_void());
  // Set before the failure test, so that an empty success is reported too and AllFail turns it
  // into E_FAIL.
  if (SUCCEEDED(hr) && !dispatch) hr = E_POINTER;
  if (FAILED(hr)) return ReportIfFailed(failure == NewObjectFailure::AllFail ? E_FAIL : hr, site);
  *ppOut = dispatch.Detach();
  return hr;
}

HRESULT DispatchDirect(IUnknown* object, IDispatch** ppOut, const ReportSite& site) {
  if (!object) return E_POINTER;
  const HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppOut));
  if (FAILED(hr)) return ReportIfFailed(hr, site);
  // An empty success is not reported here, unlike in ReturnNewObject.
  return *ppOut ? hr : E_POINTER;
}

HRESULT IdentityOf(IUnknown* object, ComPtr<IUnknown>* identity, const ReportSite& site) {
  if (!object) return E_INVALIDARG;
  const HRESULT hr = object->QueryInterface(IID_IUnknown, identity->put_void());
  if (FAILED(hr)) return ReportIfFailed(hr, site);
  return *identity ? hr : E_POINTER;
}
