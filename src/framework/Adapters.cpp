#include "Adapters.h"

#include "host/fwautomation.h"

namespace adapt {

HRESULT HostObject::Resolve() {
  const HRESULT hr = host::GetInternalObjectFromDispatch(object_, value_.put());
  if (FAILED(hr)) return ReportIfFailed(hr, site_);
  return value_ ? hr : E_POINTER;
}

}  // namespace adapt
