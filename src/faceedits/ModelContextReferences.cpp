/*
 * Turns client objects into host references in two stages: the collection's parent model gives its
 * context object, then each object's IUnknown is wrapped in that context. ContextAndReference runs
 * both stages, and the context it returns serves later MakeReference and MakeAxisReference calls.
 * Host results land in local pointers and move to the output only once checked, so a failed step
 * leaves its own output untouched.
 */
#include "faceedits/ModelContextReferences.h"

#include <utility>

#include "host/partmodelling.h"
#include "internal/documents.h"

namespace model_context_references {

HRESULT ModelContext(ICollectionInternal* collection, ComPtr<IUnknown>* context, const ReportSite& site) {
  ComPtr<IUnknown> parent;
  const HRESULT found = DropIfFailed(collection->GetParent(parent.put()), parent);
  RETURN_IF_FAILED_AT(site, Delivered(found, parent.Get()));
  ComPtr<IModelInternal> model;
  RETURN_IF_FAILED_AT(site, QueryNonNull(parent.Get(), &model));
  ComPtr<IUnknown> made;
  const HRESULT given = DropIfFailed(model->GetNamedOwner(made.put()), made);
  RETURN_IF_FAILED_AT(site, Delivered(given, made.Get()));
  *context = std::move(made);
  return S_OK;
}

HRESULT MakeReference(IUnknown* context, IDispatch* object, ComPtr<IUnknown>* reference, const ReportSite& site) {
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED_AT(site, QueryNonNull(object, &identity));
  // The address of the identity is the one-element array of objects.
  IUnknown* objects[1] = {identity.Get()};
  ComPtr<IUnknown> made;
  const HRESULT madeHr = DropIfFailed(host::CreateReferenceFromObjects(context, 1, objects, made.put()), made);
  RETURN_IF_FAILED_AT(site, Delivered(madeHr, made.Get()));
  *reference = std::move(made);
  return S_OK;
}

HRESULT ContextAndReference(ICollectionInternal* collection, IDispatch* object, ComPtr<IUnknown>* context,
                            ComPtr<IUnknown>* reference, const ReportSite& site) {
  // Returned without a site because ModelContext has already reported the failure;
  // RETURN_IF_FAILED_AT would report it twice.
  RETURN_IF_FAILED(ModelContext(collection, context, site));
  // The context is already set here, so a failure now leaves it filled without a reference.
  return MakeReference(context->Get(), object, reference, site);
}

HRESULT MakeAxisReference(IUnknown* context, IDispatch* object, ComPtr<IUnknown>* axis, const ReportSite& site) {
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED(MakeReference(context, object, &reference, site));
  // The plain reference is only an intermediate held locally; the caller receives just the derived
  // one.
  ComPtr<IUnknown> derived;
  const HRESULT derivedHr = DropIfFailed(host::DeriveAxisReference(reference.Get(), derived.put()), derived);
  RETURN_IF_FAILED_AT(site, Delivered(derivedHr, derived.Get()));
  *axis = std::move(derived);
  return S_OK;
}

}  // namespace model_context_references
