#include "ObjectConversion.h"

HRESULT DispatchOnSuccess(IUnknown* object, IDispatch** ppOut, const ReportSite& site) {
  if (!object) return E_POINTER;
  ComPtr<IDispatch> dispatch;
  const HRESULT hr = object->QueryInterface(IID_IDispatch, dispatch.put_void());
  if (FAILED(hr)) return ReportIfFailed(hr, site);
  if (!dispatch) return E_POINTER;
  *ppOut = dispatch.Detach();
  return hr;
}

HRESULT DispatchDirect(IUnknown* object, IDispatch** ppOut, const ReportSite& site) {
  if (!object) return E_POINTER;
  const HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppOut));
  if (FAILED(hr)) return ReportIfFailed(hr, site);
  return *ppOut ? hr : E_POINTER;
}

HRESULT IdentityOf(IUnknown* object, ComPtr<IUnknown>* identity, const ReportSite& site) {
  if (!object) return E_INVALIDARG;
  const HRESULT hr = object->QueryInterface(IID_IUnknown, identity->put_void());
  if (FAILED(hr)) return ReportIfFailed(hr, site);
  return *identity ? hr : E_POINTER;
}
