/*
 * Does the work behind the weldment features' item members, as free functions given the feature's
 * outer unknown. The edge, face, value and extent-face functions go through OnSingleItem, which
 * lists the occurrence items, insists on exactly one, queries it for an interface and runs a
 * lambda on it. The association and style functions take their own paths, through the
 * automation-object map and the carrier-style helpers. ObjectInVector::Resolve stands apart and
 * fills the list an adder hands the host.
 */
#include "weldment/WeldmentShared.h"

#include "framework/ObjectConversion.h"
#include "host/partmodelling.h"
#include "internal/features.h"

namespace weldment {

namespace {

// The feature's one occurrence item with the list's reference: the listing's
// failure, else `other` unless the list holds exactly one non-null item.
HRESULT TakeSingleItem(IUnknown* feature, HRESULT other, ComPtr<IUnknown>* item) {
  OccurrenceItemList list;
  RETURN_IF_FAILED(list.Read(feature));
  // The count is tested first, so index 0 is not read from an empty list.
  if (list.Count() != 1 || !list[0]) return other;
  // Attach adds no reference, so the item takes over the one Take gives up.
  item->Attach(list.Take(0));
  return S_OK;
}

// Work on interface I of the feature's single occurrence item (E_FAIL unless
// there is exactly one).
template <class I, class Work>
HRESULT OnSingleItem(IUnknown* outer, HRESULT other, Work&& work) {
  ComPtr<IUnknown> item;
  RETURN_IF_FAILED(TakeSingleItem(outer, other, &item));
  ComPtr<I> itf;
  // `other` stands only for a wrong item count or a null item; a failed listing or query returns
  // its own code.
  RETURN_IF_FAILED(QueryNonNull(item.Get(), &itf));
  return work(itf.Get());
}

// The object a call on the single item's IFeatureInternal yields, straight
// into the output, unreported.
template <class Call>
HRESULT ItemFeatureObject(IUnknown* outer, IDispatch** out, Call&& call) {
  return OnSingleItem<IFeatureInternal>(outer, E_FAIL, [&](IFeatureInternal* feature) -> HRESULT {
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(DropIfFailed(call(feature, object.put()), object));
    // The default site keeps this conversion unreported; GetItemExtentFaces passes its caller's
    // site instead.
    return DispatchDirect(object.Get(), out, ReportSite{});
  });
}

}  // namespace

HRESULT ProcessWithTarget(IUnknown* outer, IDispatch* target) {
  // The map's own pointer: not counted, not released.
  IUnknown* hostObject = nullptr;
  if (target) RETURN_IF_FAILED(feature_members::MappedHostObject(outer, target, &hostObject));
  return host::ProcessFeatureWithTarget(outer, hostObject);
}

HRESULT ProcessWithMappedTarget(IUnknown* outer, IDispatch* target) {
  IUnknown* hostObject = nullptr;  // the map's own pointer
  RETURN_IF_FAILED(feature_members::MappedHostObject(outer, target, &hostObject));
  return host::ProcessFeatureWithTarget(outer, hostObject);
}

HRESULT GetOccurrenceStyle(IUnknown* outer, IDispatch* occurrence, IDispatch** ppStyle) {
  if (!occurrence || !ppStyle) return E_INVALIDARG;
  ComPtr<IUnknown> carrier;
  RETURN_IF_FAILED(FindFeatureOccurrenceItem(outer, occurrence, carrier.put()));
  ComPtr<IFeatureStyleSource> source;
  // A failed query is no error here: the item itself then stays the style's carrier.
  if (SUCCEEDED(carrier->QueryInterface(IID_IFeatureStyleSource, source.put_void())) && source) {
    // Releases the item before the same pointer is reused as an output; `source` holds its own
    // reference, so the call below is still valid.
    carrier = nullptr;
    RETURN_IF_FAILED(DropIfFailed(source->GetStyleCarrier(carrier.put()), carrier));
    if (!carrier) return E_FAIL;
  }
  return feature_members::GetCarrierStyle(carrier.Get(), ppStyle);
}

HRESULT GetItemStyle(IUnknown* outer, IDispatch** ppStyle) {
  OccurrenceItemList list;
  RETURN_IF_FAILED(list.Read(outer));
  // Several items are accepted here, unlike in GetItemEdges: with three, the first one's style is
  // given. The test also guards list[0]. The output is written unchecked, since the member
  // GetStyle refuses a null one beforehand.
  if (list.Count() == 0) {
    *ppStyle = nullptr;
    return S_OK;
  }
  return feature_members::GetStyle(list[0], ppStyle);
}

HRESULT GetItemEdges(IUnknown* outer, LONG edgeType, IDispatch** ppEdges) {
  return ItemFeatureObject(outer, ppEdges, [&](IFeatureInternal* f, IUnknown** o) { return f->GetEdges(edgeType, o); });
}

HRESULT GetItemFaces(IUnknown* outer, LONG faceType, IDispatch** ppFaces) {
  return ItemFeatureObject(outer, ppFaces, [&](IFeatureInternal* f, IUnknown** o) { return f->GetFaces(faceType, o); });
}

HRESULT GetItemFacesByRay(IUnknown* outer, DOUBLE v1, DOUBLE v2, DOUBLE v3, DOUBLE v4, DOUBLE v5, DOUBLE v6,
                          IDispatch** ppFaces) {
  return ItemFeatureObject(outer, ppFaces, [&](IFeatureInternal* f, IUnknown** o) {
    return f->GetFacesByRay(v1, v2, v3, v4, v5, v6, o);
  });
}

HRESULT ApplyItemSixValues(IUnknown* outer, LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5,
                           LONG_PTR v6) {
  // There is no object to convert, so the host call's HRESULT is returned as it is.
  return OnSingleItem<IFeatureInternal>(
      outer, E_FAIL, [&](IFeatureInternal* f) { return f->ApplySixValues(v1, v2, v3, v4, v5, v6); });
}

HRESULT GetSingleOccurrenceItem(IUnknown* feature, IUnknown** ppItem) {
  if (!feature || !ppItem) return E_INVALIDARG;
  ComPtr<IUnknown> item;
  // The local pointer leaves *ppItem untouched on failure.
  RETURN_IF_FAILED(TakeSingleItem(feature, E_INVALIDARG, &item));
  *ppItem = item.Detach();
  return S_OK;
}

HRESULT GetItemExtentFaces(IUnknown* outer, ExtentFaces which, IDispatch** ppFaces, const ReportSite& site) {
  return OnSingleItem<IExtentFeatureInternal>(outer, E_INVALIDARG, [&](IExtentFeatureInternal* extent) -> HRESULT {
    ComPtr<IUnknown> faces;
    // Any value other than Side or Top ends at the bottom caps, so a new enumerator needs its own
    // branch.
    RETURN_IF_FAILED(DropIfFailed(which == ExtentFaces::Side  ? extent->GetSideFaces(faces.put())
                                  : which == ExtentFaces::Top ? extent->GetTopCaps(faces.put())
                                                              : extent->GetBottomCaps(faces.put()),
                                  faces));
    return DispatchDirect(faces.Get(), ppFaces, site);
  });
}

}  // namespace weldment

// Must run before Pass, or the host gets an empty vector. IdentityOf gets an empty site because
// the macro reports the failure at site_.
HRESULT ObjectInVector::Resolve() {
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED_AT(site_, IdentityOf(object_, &identity, ReportSite{}));
  vector_.Insert(identity.Get());
  return S_OK;
}
