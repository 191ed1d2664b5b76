/*
 * Looks up an object's application or parent in the document engine and hands it out as IDispatch
 * through DispatchDirect.
 */
#include "framework/blocks/CommonMembers.h"

#include "host/docengine.h"

namespace owner_members {

HRESULT EngineApplication(IDispatch** ppApplication, const ReportSite& site) {
  ComPtr<IUnknown> application;
  RETURN_IF_FAILED(DropIfFailed(host::GetApplicationObject(IID_IUnknown, application.put()), application));
  return DispatchDirect(application.Get(), ppApplication, site);
}

HRESULT OwningDocumentManager(IUnknown* object, IDispatch** ppParent, const ReportSite& site) {
  if (!object) {
    *ppParent = nullptr;
    return S_OK;
  }
  ComPtr<IUnknown> manager;
  RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetPersistManagerOfObject(object, manager.put()), manager));
  // The lookup can succeed and still give no manager, so this is tested apart from its result.
  if (!manager) return ReportFailure(E_POINTER, site);
  return DispatchDirect(manager.Get(), ppParent, site);
}

}  // namespace owner_members
