#include "framework/blocks/Style.h"

#include "host/docengine.h"
#include "host/partmodelling.h"
#include "internal/features.h"
#include "internal/refgeometry.h"

// The host style the document's automation-object map finds is the host's
// own pointer: not counted, not released.
HRESULT SetElementStyle(const AggregatableBase& self, IDispatch* style) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
  IUnknown* hostStyle = nullptr;
  if (style) {
    ComPtr<IAutomationObjectMap> map;
    if (FAILED(DropIfFailed(host::GetDocumentService(outer, IID_IAutomationObjectMap, map.put_void()), map)) || !map)
      return E_FAIL;
    if (FAILED(DropIfFailed(map->GetHostObject(style, &hostStyle), hostStyle)) || !hostStyle) return E_FAIL;
  }
  return host::SetObjectStyle(outer, 0, 0, hostStyle, 1);
}
