#include "framework/blocks/ProfileMembers.h"

#include <new>

#include "framework/ObjectConversion.h"
#include "host/aututil.h"
#include "framework/blocks/ObjectArrays.h"

HRESULT ProfileArray::Unpack(LONG count, SAFEARRAY** ppProfiles) {
  if (!ppProfiles || items_.size() != 0) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckClientArray(count, *ppProfiles, ClientElements::Objects));
  // Storage that cannot be had is an exception, as for every owned list.
  if (FAILED(items_.get()->SetSize(count))) throw std::bad_alloc();
  const HRESULT hr = GetValuesFromSafeArray(*ppProfiles, count, items_.data());
  if (FAILED(hr)) items_.get()->SetSize(0);  // the unpack left nothing behind
  return hr;
}

HRESULT ProfileArray::UnpackIfGiven(LONG count, SAFEARRAY** ppProfiles) {
  if (count == 0 || !ppProfiles) return S_OK;
  return Unpack(count, ppProfiles);
}
