#include "helixadders.h"

namespace helix_adders {

HRESULT UnknownOf(IDispatch* object, ComPtr<IUnknown>* unknown) {
  if (!object) return E_INVALIDARG;
  RETURN_IF_FAILED(object->QueryInterface(IID_IUnknown, unknown->put_void()));
  return *unknown ? S_OK : E_POINTER;
}

}  // namespace helix_adders
