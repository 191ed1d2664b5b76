#include "models/ModelUtil.h"

#include "framework/CollectionMembers.h"
#include "framework/ObjectConversion.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "internal/documents.h"
#include "internal/models.h"
#include "internal/proxies.h"
#include "framework/blocks/FeatureMembers.h"

namespace {

constexpr SourceFile kModelsSource{".\\src\\Cdmodels", nullptr};
constexpr Worker kLookup{&kModelsSource, "GetHModelDispatch"};

}  // namespace

HRESULT GetHModelDispatch(IUnknown* object, IDispatch** ppModel) {
  if (!object || !ppModel) return ReportFailure(E_INVALIDARG, kLookup.At(252));
  ComPtr<IModelInternal> model;
  RETURN_IF_FAILED_AT(kLookup.At(255), QueryNonNull(object, &model));
  ComPtr<IReferenceBinding> binding;
  RETURN_IF_FAILED_AT(kLookup.At(258), QueryNonNull(object, &binding));
  ComPtr<IUnknown> reference;
  HRESULT hr = DropIfFailed(binding->GetOwner(reference.put()), reference);
  if (FAILED(hr) || !reference) {
    reference = nullptr;
    ComPtr<ITagListHolder> holder;
    RETURN_IF_FAILED_AT(kLookup.At(265), QueryNonNull(object, &holder));
    hr = DropIfFailed(holder->GetOwner(reference.put()), reference);
  }
  if (FAILED(hr) || !reference) return hr;
  ComPtr<IUnknown> found;
  hr = DropIfFailed(model->GetModelOfReference(reference.Get(), 0, found.put()), found);
  if (FAILED(hr) || !found) return hr;
  return found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppModel));
}

HRESULT HandOutModelOf(IUnknown* created, IDispatch** ppModel) {
  if (!ppModel) return E_INVALIDARG;
  if (!created) return E_FAIL;
  ComPtr<IDispatch> model;
  if (SUCCEEDED(GetHModelDispatch(created, model.put())) && model) {
    *ppModel = model.Detach();
    return S_OK;
  }
  return ReturnNewObject(created, ppModel, ReportSite{nullptr, nullptr, 0}, NewObjectFailure::MissingIsFail);
}

HRESULT HandOutResolvedModel(IUnknown* created, IDispatch** ppModel, const ReportSite& resolveSite,
                             const ReportSite& modelSite) {
  if (!ppModel) return E_INVALIDARG;
  if (!created) return E_POINTER;
  ComPtr<IUnknown> resolved;
  RETURN_IF_FAILED_AT(resolveSite, DropIfFailed(host::GetObjectContext(created, resolved.put(), 1), resolved));
  ComPtr<IDispatch> model;
  RETURN_IF_FAILED_AT(modelSite, GetHModelDispatch(resolved.Get(), model.put()));
  if (model) {
    *ppModel = model.Detach();
    return S_OK;
  }
  // No model for it: the resolved object answers for itself, as the other adders' objects do.
  return ReturnNewObject(resolved.Get(), ppModel, ReportSite{nullptr, nullptr, 0});
}

HRESULT GetIsModelActive(HRESULT outerResult, IUnknown* outer, VARIANT_BOOL* pActive, const ReportSite& site) {
  RETURN_IF_FAILED_AT(site, outerResult);
  if (!outer) return ReportFailure(E_POINTER, site);
  const ComPtr<IUnknown> owner = feature_members::TextSourceObject(outer);
  ComPtr<IModelActivation> activation;
  const HRESULT found = QueryNonNull(owner.Get(), &activation);
  RETURN_IF_FAILED_AT(site, found);
  LONG flag = 0;
  RETURN_IF_FAILED_AT(site, activation->GetActivationFlag(2, &flag));
  *pActive = flag == 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return found;
}

HRESULT AttributeOwnerOfModel(IUnknown* outer, ComPtr<IUnknown>* owner) {
  ComPtr<IModelInternal> model;
  RETURN_IF_FAILED(QueryNonNull(outer, &model));
  RETURN_IF_FAILED(DropIfFailed(model->GetNamedOwner(owner->put()), *owner));
  return *owner ? S_OK : E_POINTER;
}

HRESULT PassVariantObjectToModel(IModelInternal* model, VARIANT object) {
  ComPtr<IUnknown> identity;
  if (!IsVariantMissing(object)) {
    Variant copy;
    if (SUCCEEDED(VariantCopyInd(&copy, &object)) && (copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) &&
        copy.punkVal) {
      RETURN_IF_FAILED(IdentityOf(copy.punkVal, &identity, ReportSite{nullptr, nullptr, 0}));
    }
  }
  return model->Operation48(identity.Get());
}
