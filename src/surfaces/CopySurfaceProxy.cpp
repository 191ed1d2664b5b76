#include "surfaces/CopySurfaceProxy.h"

#include <algorithm>

#include "framework/Frame.h"
#include "framework/ObjectConversion.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "internal/documents.h"
#include "internal/features.h"
#include "internal/proxies.h"
#include "surfaces/SurfaceEdits.h"

namespace {

constexpr SourceFile kCopySurfaceProxySource{".\\src\\CopySurfaces", nullptr};
constexpr Worker kCopySurfaceProxyWorker{&kCopySurfaceProxySource, "CreateSingleProxyForCopySurface"};
constexpr Worker kCopySurfaceBodyFacesWorker{&kCopySurfaceProxySource, "CreateBodyFacesProxy"};

// A feature is asked for the object that stands for it with this value, and
// the model that owns a body for its faces' reference with this one.
constexpr LONG kCopySurfaceFeatureObject = 1;
constexpr LONG kCopySurfaceBodyFaces = 1;

// Whether the entity list is exactly one body.
bool CopySurfaceIsOneBody(const TAG_LIST& tags, KernelTag* body) {
  if (tags.Count() != 1) return false;
  int entityClass = 0;
  if (VX_ENTITY_ask_class(tags.At(0), &entityClass) != 0 || entityClass != VX_CLASS_BODY) return false;
  *body = tags.At(0);
  return true;
}

// Appends an object to the collected list with its own reference.
HRESULT CopySurfaceCollect(IUnknown* object, OwnedList* collected) {
  if (!object) return S_OK;
  RETURN_IF_FAILED(collected->get()->Add(object));
  object->AddRef();
  return S_OK;
}

// The host objects one reference stands for, each collected (a single body as
// its faces' reference); the model from the first of them when not yet known.
HRESULT CopySurfaceCollectReference(IReferenceProxy* reference, ComPtr<IUnknown>* model, OwnedList* collected) {
  const ReportSite site = kCopySurfaceProxyWorker.At(kUnstatedLine);
  OwnedList members;
  LONG filled = 0;
  RETURN_IF_FAILED(ReadReferencedObjects(reference, &members, &filled, site));
  // Only what the array holds is read, whatever count the host gives back.
  filled = std::clamp<LONG>(filled, 0, static_cast<LONG>(members.size()));
  for (LONG i = 0; i < filled; ++i) {
    ComPtr<IMultiProxy> member;
    RETURN_IF_FAILED_AT(site, QueryNonNull(members[static_cast<std::size_t>(i)], &member));
    TAG_LIST tags, unread;
    RETURN_IF_FAILED_AT(site, member->GetEntities(&tags, reinterpret_cast<LONG_PTR>(&unread), 0));
    if (!*model) {
      RETURN_IF_FAILED_AT(site, DropIfFailed(member->GetModel(model->put()), *model));
      if (!*model) return ReportFailure(E_POINTER, site);
    }
    KernelTag body = 0;
    if (CopySurfaceIsOneBody(tags, &body)) {
      ComPtr<IUnknown> faces;
      // Its answer is not looked at: a body without faces contributes nothing.
      CreateBodyFacesProxy(model->Get(), body, faces.put());
      RETURN_IF_FAILED(CopySurfaceCollect(faces.Get(), collected));
    } else {
      RETURN_IF_FAILED(CopySurfaceCollect(members[static_cast<std::size_t>(i)], collected));
    }
  }
  return S_OK;
}

// The object that stands for a feature; the model from the feature's context
// when not yet known.
HRESULT CopySurfaceCollectFeature(IUnknown* element, IFeatureInternal* feature, ComPtr<IUnknown>* model,
                                  OwnedList* collected) {
  const ReportSite site = kCopySurfaceProxyWorker.At(kUnstatedLine);
  if (!*model) {
    RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetObjectContext(element, model->put(), 1), *model));
    if (!*model) return ReportFailure(E_POINTER, site);
  }
  ComPtr<IUnknown> object;
  // Its answer is not looked at: a feature without such an object contributes nothing.
  (void)DropIfFailed(feature->GetFeatureObject(kCopySurfaceFeatureObject, object.put()), object);
  return CopySurfaceCollect(object.Get(), collected);
}

}  // namespace

HRESULT CreateSingleProxyForCopySurface(JArray<IUnknown*>* selection, IUnknown** ppReference) {
  const ReportSite site = kCopySurfaceProxyWorker.At(kUnstatedLine);
  if (!ppReference || !selection) return ReportFailure(E_POINTER, site);
  ComPtr<IUnknown> model;
  OwnedList collected;
  for (LONG i = 0; i < selection->GetSize(); ++i) {
    IUnknown* element = (*selection)[i];
    if (!element) continue;
    ComPtr<IReferenceProxy> reference;
    ComPtr<IFeatureInternal> feature;
    if (SUCCEEDED(element->QueryInterface(IID_IReferenceProxy, reference.put_void())) && reference) {
      RETURN_IF_FAILED(CopySurfaceCollectReference(reference.Get(), &model, &collected));
    } else if (SUCCEEDED(element->QueryInterface(IID_IFeatureInternal, feature.put_void())) && feature) {
      RETURN_IF_FAILED(CopySurfaceCollectFeature(element, feature.Get(), &model, &collected));
    }
  }
  if (!model || collected.size() == 0) return S_OK;
  ComPtr<IModelInternal> owner;
  RETURN_IF_FAILED_AT(site, QueryNonNull(model.Get(), &owner));
  RETURN_IF_FAILED_AT(
      site, DropIfFailed(owner->CombineReferences(static_cast<LONG>(collected.size()), collected.data(), ppReference),
                         *ppReference));
  return S_OK;
}

HRESULT CreateBodyFacesProxy(IUnknown* model, KernelTag body, IUnknown** ppReference) {
  const ReportSite site = kCopySurfaceBodyFacesWorker.At(kUnstatedLine);
  if (!model) return ReportFailure(E_POINTER, site);
  int faces = 0;
  // A body the kernel cannot answer for has no faces (whatever count the
  // failed enquiry left), silently.
  if (VX_BODY_ask_faces(body, &faces, nullptr) != 0 || faces <= 0) return S_OK;
  ComPtr<IModelInternal> modelItf;
  RETURN_IF_FAILED_AT(site, QueryNonNull(model, &modelItf));
  ComPtr<IUnknown> ownerObject;
  RETURN_IF_FAILED_AT(site, DropIfFailed(modelItf->GetModelOfReference(nullptr, body, ownerObject.put()), ownerObject));
  if (!ownerObject) return ReportFailure(E_POINTER, site);
  ComPtr<IModelInternal> owner;
  RETURN_IF_FAILED_AT(site, QueryNonNull(ownerObject.Get(), &owner));
  RETURN_IF_FAILED_AT(site,
                      DropIfFailed(owner->GetBodyFacesReference(kCopySurfaceBodyFaces, ppReference), *ppReference));
  return S_OK;
}

HRESULT CopySurfaceReferenceOf(LONG count, IUnknown* const* objects, IUnknown** ppReference, const ReportSite& site) {
  OwnedList selection;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(objects[i], &identity, ReportSite{}));
    RETURN_IF_FAILED(selection.get()->Add(identity.Get()));
    identity.Detach();
  }
  RETURN_IF_FAILED_AT(site, CreateSingleProxyForCopySurface(selection.get(), ppReference));
  return S_OK;
}
