#include "faceedits/DeleteShared.h"

#include "framework/ReferenceProxies.h"
#include "host/fwautomation.h"
#include "host/partmodelling.h"
#include "host/partreference.h"
#include "host/taglist.h"
#include "internal/documents.h"
#include "internal/proxies.h"

namespace delete_edits {

namespace {

// The target's bodies, the first of which receives the mapped entities.
constexpr LONG kDeleteTargetBodies = 4;

// The object's interface I; an answer of success without one is E_FAIL.
template <class I>
HRESULT DeleteQuery(IUnknown* object, ComPtr<I>* out) {
  const HRESULT hr = object->QueryInterface(InterfaceIdOf<I>::value, out->put_void());
  if (SUCCEEDED(hr) && !*out) return E_FAIL;
  return hr;
}

// Success without an object is E_FAIL. The holder is read once the call that
// fills it has run (taken by reference, not as an argument evaluated beside
// the call).
template <class Holder>
HRESULT DeleteGot(HRESULT hr, const Holder& object) {
  return SUCCEEDED(hr) && !object ? E_FAIL : hr;
}

}  // namespace

HRESULT DeleteHostObjectOf(IDispatch* object, ComPtr<IUnknown>* hostObject, const ReportSite& identitySite) {
  if (!object) return E_INVALIDARG;
  *hostObject = nullptr;
  ComPtr<IReferenceProxy> proxy;
  if (SUCCEEDED(object->QueryInterface(IID_IReferenceProxy, proxy.put_void())) && proxy) {
    return DeleteGot(DropIfFailed(host::GetInternalObjectFromDispatch(object, hostObject->put()), *hostObject),
                     *hostObject);
  }
  RETURN_IF_FAILED(IdentityOf(object, hostObject, identitySite));
  return DeleteGot(S_OK, *hostObject);
}

HRESULT DeleteTargetOf(ICollectionInternal* collection, ComPtr<IUnknown>* target) {
  ComPtr<IUnknown> parent;
  RETURN_IF_FAILED(DeleteGot(DropIfFailed(collection->GetParent(parent.put()), parent), parent));
  ComPtr<IModelInternal> model;
  if (SUCCEEDED(parent->QueryInterface(IID_IModelInternal, model.put_void())) && model) {
    ComPtr<IUnknown> context;
    RETURN_IF_FAILED(DeleteGot(DropIfFailed(model->GetNamedOwner(context.put()), context), context));
    *target = std::move(context);
    return S_OK;
  }
  *target = std::move(parent);
  return S_OK;
}

HRESULT DeleteReferenceMapping::CarryInto(IUnknown* target, ComPtr<IUnknown>* reference) {
  // Where the reference lives: the context of the object that owns it.
  ComPtr<IProxyMigration> migration;
  RETURN_IF_FAILED(DeleteQuery(reference->Get(), &migration));
  ComPtr<IUnknown> owner;
  RETURN_IF_FAILED(DeleteGot(DropIfFailed(migration->GetReferenceOwner(owner.put(), 0), owner), owner));
  ComPtr<IUnknown> context;
  RETURN_IF_FAILED(DeleteGot(DropIfFailed(host::GetObjectContext(owner.Get(), context.put(), 1), context), context));
  if (context.Get() == target) return S_OK;

  // The target's first body, and the kernel entities the reference stands for.
  ComPtr<ITagListHolder> holder;
  RETURN_IF_FAILED(DeleteQuery(target, &holder));
  TAG_LIST bodies;
  RETURN_IF_FAILED(holder->GetTagList(kDeleteTargetBodies, &bodies));
  if (bodies.Count() < 1) return E_FAIL;
  const KernelTag body = bodies.At(0);
  ComPtr<IMultiProxy> proxy;
  RETURN_IF_FAILED(DeleteQuery(reference->Get(), &proxy));
  TAG_LIST entities;
  RETURN_IF_FAILED(proxy->GetEntities(&entities, 0, 0));
  if (entities.Count() < 1) return E_FAIL;

  // The entities as they stand on the target's body, and a reference over them.
  RETURN_IF_FAILED(
      DeleteGot(DropIfFailed(host::CreateEntityMapping(&entities, context.Get(), mapping_.put()), mapping_), mapping_));
  TAG_LIST targetBody;
  targetBody.Append(body);
  entities.Clear();
  RETURN_IF_FAILED(host::MapEntities(mapping_.Get(), &targetBody, target, &entities, 0, 0, 0, 0, 0, 0));
  if (entities.Count() < 1) return E_FAIL;
  ComPtr<IReferenceBinding> binding;
  RETURN_IF_FAILED(DeleteQuery(target, &binding));
  ComPtr<IUnknown> mapped;
  RETURN_IF_FAILED(DeleteGot(JMCreateProxyFromEntityList(&entities, &body, binding.Get(), target, mapped.put()),
                             mapped));
  *reference = std::move(mapped);
  return S_OK;
}

VARIANT LentReferenceVariant(IUnknown* reference) {
  VARIANT v{};  // every field, the reserved ones included, zero
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = reference;
  return v;
}

HRESULT CarriedReference::ResolveWith(ICollectionInternal* collection) {
  RETURN_IF_FAILED(Resolve());
  RETURN_IF_FAILED(DeleteTargetOf(collection, &target_));
  return mapping_.CarryInto(target_.Get(), &value_);
}

HRESULT TargetAndCarriedPair::ResolveWith(ICollectionInternal* collection) {
  RETURN_IF_FAILED(DeleteTargetOf(collection, &target_));
  RETURN_IF_FAILED(DeleteHostObjectOf(second_, &secondReference_, site_));
  RETURN_IF_FAILED(mapping_.CarryInto(target_.Get(), &secondReference_));
  RETURN_IF_FAILED(DeleteHostObjectOf(first_, &firstReference_, site_));
  return mapping_.CarryInto(target_.Get(), &firstReference_);
}

HRESULT ModelPatternSource::ResolveWith(ICollectionInternal* collection) {
  ComPtr<IUnknown> parent;
  RETURN_IF_FAILED(DropIfFailed(collection->GetParent(parent.put()), parent));
  if (!parent) return E_FAIL;
  // The slot's result is not looked at: a failure passes no object, as for a
  // parent that is no model.
  ComPtr<IModelInternal> model;
  if (SUCCEEDED(parent->QueryInterface(IID_IModelInternal, model.put_void())) && model &&
      FAILED(DropIfFailed(model->GetPatternPartSource(object_.put()), object_))) {
    object_ = nullptr;
  }
  return S_OK;
}

}  // namespace delete_edits
