/*
 * Looks up a target's host object for SetObjectStyle; a failed lookup returns first, and no target
 * passes null.
 */
#include "weldment/WeldModels.h"

#include "host/partmodelling.h"

namespace weldment {

HRESULT ProcessModelWithTarget(IUnknown* outer, IDispatch* target) {
  IUnknown* hostObject = nullptr;  // the map's own pointer
  if (target) RETURN_IF_FAILED(feature_members::MappedHostObject(outer, target, &hostObject));
  return host::SetObjectStyle(outer, hostObject);
}

}  // namespace weldment
