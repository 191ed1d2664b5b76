#include "framework/blocks/ExtrudedAdders.h"

#include "framework/ObjectConversion.h"
#include "host/kernel.h"
#include "host/taglist.h"
#include "internal/proxies.h"

namespace {

// A bound as its from-to feature's host receives it. With planes on faces: a
// reference standing for exactly one planar face becomes a new reference
// plane on it (a kernel failure reading the face is E_FAIL), anything else
// passes as its IUnknown (a failed query reported). Without: the object as
// the caller gave it, once its IUnknown is known.
HRESULT PrepareBound(IDispatch* object, bool planeOnFace, const ReportSite& site, ComPtr<IUnknown>* hostObject) {
  if (!planeOnFace) {
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, ReportSite{}));
    *hostObject = object;
    return S_OK;
  }
  ComPtr<IUnknown> plane;
  ComPtr<IReferenceProxy> proxy;
  if (SUCCEEDED(object->QueryInterface(IID_IReferenceProxy, proxy.put_void())) && proxy) {
    TAG_LIST entities;
    RETURN_IF_FAILED(proxy->GetEntityTags(&entities));
    if (entities.Count() == 1) {
      KernelTag surface = 0;
      if (VX_FACE_ask_surf(entities.At(0), &surface) != 0) return E_FAIL;
      if (IsEntityOfClass(surface, VX_CLASS_PLANE)) RETURN_IF_FAILED(MakePlaneOnFace(plane.put(), proxy.Get()));
    }
  }
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED(IdentityOf(object, &identity, site));
  *hostObject = plane ? plane : identity;
  return S_OK;
}

}  // namespace

HRESULT PrepareFromToBounds(IDispatch* from, IDispatch* to, bool planeOnFace, const ReportSite& site,
                            ComPtr<IUnknown>* hostFrom, ComPtr<IUnknown>* hostTo) {
  RETURN_IF_FAILED(PrepareBound(from, planeOnFace, site, hostFrom));
  return PrepareBound(to, planeOnFace, site, hostTo);
}

HRESULT FillExtrudedAddRecords(const ExtrudedExtentArgs& first, const ExtrudedExtentArgs& second,
                               ExtrudedAddRecords* records) {
  RETURN_IF_FAILED(ResolveReferenceObject(first.object, records->firstObject.put()));
  RETURN_IF_FAILED(ResolveReferenceObject(second.object, records->secondObject.put()));
  RETURN_IF_FAILED(records->firstReference.Resolve(first.reference, first.referenceKind, first.referenceValue));
  RETURN_IF_FAILED(records->secondReference.Resolve(second.reference, second.referenceKind, second.referenceValue));
  records->firstExtent = FillExtent(first.extent);
  records->secondExtent = FillExtent(second.extent);
  return S_OK;
}
