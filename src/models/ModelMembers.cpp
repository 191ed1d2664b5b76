#include "models/ModelMembers.h"

#include "host/docengine.h"
#include "host/partmodelling.h"
#include "internal/features.h"

namespace model_members {

HRESULT SetOwnerStyle(IUnknown* outer, IDispatch* style) {
  // The host's own pointer: not counted, not released.
  IUnknown* hostStyle = nullptr;
  if (style) {
    ComPtr<IAutomationObjectMap> map;
    RETURN_IF_FAILED(DropIfFailed(host::GetDocumentService(outer, IID_IAutomationObjectMap, map.put_void()), map));
    if (!map) return E_POINTER;
    RETURN_IF_FAILED(map->GetHostObject(style, &hostStyle));
  }
  const ComPtr<IUnknown> owner = feature_members::TextSourceObject(outer);
  return host::SetObjectStyle(owner.Get(), hostStyle);
}

HRESULT GetOwnerStyle(IUnknown* outer, IDispatch** ppStyle) {
  const ComPtr<IUnknown> owner = feature_members::TextSourceObject(outer);
  ComPtr<IStyledElement> styled;
  RETURN_IF_FAILED(QueryNonNull(owner.Get(), &styled));
  ComPtr<IUnknown> found;
  RETURN_IF_FAILED(DropIfFailed(styled->GetStyle(found.put()), found));
  if (!found) return S_OK;
  return found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppStyle));
}

}  // namespace model_members
