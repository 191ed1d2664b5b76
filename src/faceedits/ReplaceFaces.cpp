// The replace faces of a model (CDReplaceFaces): the common collection
// members (the application, the parent and Item report a failed IDispatch
// query) and Add, which hands the host the one reference the faces object
// stands for (none for no faces object) and the surface's identity. Add
// reports nothing.
#include "framework/CollectionMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"
#include "internal/proxies.h"

class CDReplaceFaces : public AutomationObject<CDReplaceFaces, IReplaceFacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A faces object that answers no reference proxy is that query's failure;
  // one whose proxy stands for more or fewer than one reference is E_FAIL
  // before the host's add.
  STDMETHODIMP Add(IDispatch* faces, IDispatch* surface, IDispatch** ppReplaceFace) override {
    if (!surface || !ppReplaceFace) return E_INVALIDARG;
    ComPtr<IReplaceFacesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> reference;
    if (faces) {
      ComPtr<IReferenceProxy> proxy;
      RETURN_IF_FAILED(faces->QueryInterface(IID_IReferenceProxy, proxy.put_void()));
      if (proxy) RETURN_IF_FAILED(TheOneReference(proxy.Get(), &reference));
    }
    ComPtr<IUnknown> surfaceIdentity;
    RETURN_IF_FAILED(IdentityOf(surface, &surfaceIdentity, ReportSite{}));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(collection->Add(reference.Get(), surfaceIdentity.Get(), 0, 0, created.put()), created));
    return ReturnNewObject(created.Get(), ppReplaceFace, ZQ_SITE(0), NewObjectFailure::MissingIsFail);
  }

 private:
  static HRESULT TheOneReference(IReferenceProxy* proxy, ComPtr<IUnknown>* reference) {
    LONG count = 0;
    RETURN_IF_FAILED(proxy->GetReferencedCount(&count));
    if (count != 1) return E_FAIL;
    LONG room = 1;  // the proxy fills one element
    IUnknown* one = nullptr;
    const HRESULT hr = DropIfFailed(proxy->GetReferencedObjects(&room, &one), one);
    reference->Attach(one);
    return hr;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDReplaceFaces)
