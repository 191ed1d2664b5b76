// Reading and writing the client's VARIANT of a global parameter.
#include "docparams.h"

HRESULT StoreGlobalParameter(VARIANT* client, VARIANT* value, const ReportSite& site) {
  // The value moves into owned, which frees it unless it reaches the client.
  Variant owned;
  *static_cast<VARIANT*>(&owned) = *value;
  VariantInit(value);
  const VARTYPE type = owned.vt;
  if (!client) return E_INVALIDARG;
  if (client->vt == (type | VT_BYREF)) {
    if (!client->byref) return E_INVALIDARG;
    switch (type) {
      case VT_R8: *client->pdblVal = owned.dblVal; break;
      case VT_I4: *client->plVal = owned.lVal; break;
      case VT_I2: *client->piVal = owned.iVal; break;
      case VT_BOOL: *client->pboolVal = owned.boolVal; break;
      case VT_BSTR:
        SysFreeString(*client->pbstrVal);
        *client->pbstrVal = owned.bstrVal;
        VariantInit(&owned);
        break;
      default: return E_INVALIDARG;
    }
    return S_OK;
  }
  if (client->vt != type) {
    const HRESULT hr = VariantChangeType(client, client, 0, type);
    if (FAILED(hr)) return ReportFailure(hr, site);
  }
  VariantClear(client);
  owned.Detach(client);
  return S_OK;
}

HRESULT ReadGlobalParameter(const VARIANT& client, VARTYPE type, Variant* out, const ReportSite& site) {
  out->Clear();
  if (client.vt == type) return VariantCopy(out, &client);
  if (client.vt == (type | VT_BYREF)) return client.byref ? VariantCopyInd(out, &client) : E_INVALIDARG;
  const HRESULT hr = VariantChangeType(out, &client, 0, type);
  return FAILED(hr) ? ReportFailure(hr, site) : hr;
}
