/*
 * Translates between the values and objects an automation client hands over for a feature's
 * extents and bounds and the records and references the host's internal interfaces take. Each
 * function in extent_members queries the internal interface from the outer object first, so
 * nothing is converted or changed when that query fails. Setters then turn client objects into
 * host references and values into records, and pick the host method by side or bound; getters run
 * the same path backwards. Nothing is remembered between calls, except that an
 * OwnedExtentReference keeps its reference until it is destroyed. MakePlaneOnFace and
 * IsEntityOfClass stand apart and serve the from-to adders.
 */
#include "framework/blocks/ExtentMembers.h"

#include "framework/ObjectConversion.h"
#include "framework/ReferenceProxies.h"
#include "host/fwautomation.h"
#include "framework/blocks/ReferenceBracket.h"
#include "internal/documents.h"
#include "internal/refgeometry.h"
#include "internal/proxies.h"

// Must stay the inverse of KeyPointTypeOf for types 1 to 4, because FillExtent stores the flags
// and ReadExtent turns them back. An unknown type shares flags 0 with type 3, so a client that
// sets 9 reads back 3.
LONG KeyPointFlagsOf(LONG keyPointType) {
  switch (keyPointType) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 0;
    case 4:
      return 1;
    default:
      return 0;
  }
}

// Bit 1 picks the pair of types and bit 0 the member of the pair: flags 3 give 1 + 1 = 2, flags 1
// give 1 + 3 = 4. Higher bits are ignored.
LONG KeyPointTypeOf(LONG flags) { return (flags & 2) ? (flags & 1) + 1 : (flags & 1) + 3; }

// Values that do not belong to the kind are dropped without an error: with kind 173, side 2,
// offset 0.5 and key-point type 1, just the side and the offset reach the record.
ExtentRecord FillExtent(const ExtentValues& values) {
  ExtentRecord record;
  record.kind = values.kind;
  if (values.kind == kExtentOffsetKind) {
    record.offsetPart.side = values.side;
    record.offsetPart.offset = values.offset;
  } else if (values.kind == kExtentKeyPointKind) {
    record.keyPointPart.flags = KeyPointFlagsOf(values.keyPointType);
    record.keyPointPart.firstLong = values.firstLong;
    record.keyPointPart.secondLong = values.secondLong;
    record.keyPointPart.firstDouble = values.firstDouble;
    record.keyPointPart.secondDouble = values.secondDouble;
  }
  return record;
}

// Writes through the pointers unchecked, so the caller must have tested all eight, as
// ExtentMembers::Get does. Outputs the kind does not use keep what the client had in them, so the
// kind has to be read first.
void ReadExtent(const ExtentRecord& record, const ExtentOutputs& out) {
  *out.kind = record.kind;
  if (record.kind == kExtentOffsetKind) {
    *out.side = record.offsetPart.side;
    *out.offset = record.offsetPart.offset;
  } else if (record.kind == kExtentKeyPointKind) {
    *out.firstLong = record.keyPointPart.firstLong;
    *out.secondLong = record.keyPointPart.secondLong;
    *out.firstDouble = record.keyPointPart.firstDouble;
    *out.secondDouble = record.keyPointPart.secondDouble;
    *out.keyPointType = KeyPointTypeOf(record.keyPointPart.flags);
  }
}

HRESULT ResolveReferenceObject(IDispatch* object, IUnknown** ppReference) {
  if (!ppReference) return E_INVALIDARG;
  *ppReference = nullptr;
  if (!object) return S_OK;
  ComPtr<IUnknown> reference;
  // Success with a null reference counts as a miss too, so both cases fall back to the object's
  // own identity.
  if (FAILED(GetInternalReferenceByKind(object, 1, reference.put())) || !reference) {
    reference = nullptr;
    RETURN_IF_FAILED(object->QueryInterface(IID_IUnknown, reference.put_void()));
    if (!reference) return E_POINTER;
  }
  *ppReference = reference.Detach();
  return S_OK;
}

// The record holds a bare pointer, so the reference taken over in Resolve is given back here by
// hand.
OwnedExtentReference::~OwnedExtentReference() {
  if (record_.object) record_.object->Release();
}

// Can be called again on the same object. A null object returns before the record is touched, so a
// record filled earlier stays as it was.
HRESULT OwnedExtentReference::Resolve(IDispatch* object, LONG kind, double value) {
  if (!object) return S_OK;
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED(ResolveReferenceObject(object, reference.put()));
  // The old reference is released once the new one is at hand; a failed resolve therefore leaves
  // the previous object, kind and value intact.
  if (record_.object) record_.object->Release();
  record_.object = reference.Detach();
  record_.kind = kind;
  record_.value = value;
  return S_OK;
}

// Examples: 44 with 174 passes, 173 with 173 passes, 173 with 174 is refused.
HRESULT CheckExtentPair(LONG firstKind, LONG secondKind) {
  if (firstKind == kExtentUnset || secondKind == kExtentUnset || firstKind == secondKind) return S_OK;
  return E_INVALIDARG;
}

namespace {

// The one object the reference designates, as its IUnknown.
HRESULT DesignatedObject(IUnknown* faceReference, ComPtr<IUnknown>* object) {
  ComPtr<IReferenceEnumerable> enumerable;
  RETURN_IF_FAILED(QueryNonNull(faceReference, &enumerable));
  ComPtr<IEnumUnknown> enumerator;
  RETURN_IF_FAILED(DropIfFailed(enumerable->GetEnumerator(enumerator.put()), enumerator));
  if (!enumerator) return E_POINTER;
  // Starts from the first element wherever the enumerator stood; further elements are not looked
  // at.
  RETURN_IF_FAILED(enumerator->Reset());
  ComPtr<IUnknown> element;
  ULONG fetched = 0;
  // Next answers S_FALSE, a success code, when it has fewer elements than asked for. The failure
  // test lets that through, hence the separate comparison with S_OK below.
  const HRESULT hr = DropIfFailed(enumerator->Next(1, element.put(), &fetched), element);
  RETURN_IF_FAILED(hr);
  // Nothing designated: the plane has nothing to lie on.
  if (hr != S_OK || !element) return E_FAIL;
  return QueryNonNull(element.Get(), object);
}

// The reference-plane collection of the part document the reference belongs to.
HRESULT RefPlanesOf(IUnknown* faceReference, ComPtr<IRefPlanesInternal>* planes) {
  ComPtr<IReferenceProxy> proxy;
  RETURN_IF_FAILED(QueryNonNull(faceReference, &proxy));
  ComPtr<IModelInternal> model;
  RETURN_IF_FAILED(FetchAs(proxy.Get(), &IReferenceProxy::GetModelObject, &model));
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(FetchAs(model.Get(), &IModelInternal::GetPartDocument, &document));
  return FetchAs(document.Get(), &IPartDocumentInternal::GetRefPlanes, planes);
}

}  // namespace

// Does not test that the face is planar: PrepareBound checks the surface's class before it calls
// this. The output is nulled first and written after the plane exists, so a failing step leaves it
// null.
HRESULT MakePlaneOnFace(IUnknown** ppPlane, IUnknown* faceReference) {
  if (!ppPlane || !faceReference) return E_FAIL;
  *ppPlane = nullptr;
  ComPtr<IUnknown> element;
  RETURN_IF_FAILED(DesignatedObject(faceReference, &element));
  Variant designated, kind, none;
  designated.vt = VT_UNKNOWN;
  // Detach moves the reference into the variant, so the ComPtr no longer releases it.
  designated.punkVal = element.Detach();
  kind.vt = VT_I4;
  kind.lVal = 3;
  ComPtr<IUnknown> face;
  RETURN_IF_FAILED(QueryNonNull(faceReference, &face));
  ComPtr<IRefPlanesInternal> planes;
  RETURN_IF_FAILED(RefPlanesOf(faceReference, &planes));
  ComPtr<IUnknown> plane;
  RETURN_IF_FAILED(
      DropIfFailed(planes->CreatePlane(face.Get(), 0.0, 2, designated, kind, none, plane.put(), 0), plane));
  *ppPlane = plane.Detach();
  return S_OK;
}

// A kernel failure looks the same as another class. PrepareBound then passes the bound as its own
// IUnknown instead of making a plane.
int IsEntityOfClass(KernelTag entity, int entityClass) {
  int found = 0;
  if (VX_ENTITY_ask_class(entity, &found) != 0) return 0;
  return found == entityClass ? 1 : 0;
}

namespace extent_members {

HRESULT GetExtent(IUnknown* outer, Side side, const ExtentOutputs& out) {
  ComPtr<IExtentSideInternal> extents;
  RETURN_IF_FAILED(QueryNonNull(outer, &extents));
  ExtentRecord record;
  // A host failure returns before ReadExtent, with every output untouched.
  RETURN_IF_FAILED(side == Side::First ? extents->GetFirstExtent(&record) : extents->GetSecondExtent(&record));
  ReadExtent(record, out);
  return S_OK;
}

HRESULT SetExtent(IUnknown* outer, Side side, const ExtentValues& values) {
  ComPtr<IExtentSideInternal> extents;
  RETURN_IF_FAILED(QueryNonNull(outer, &extents));
  ExtentRecord record = FillExtent(values);
  return side == Side::First ? extents->SetFirstExtent(&record) : extents->SetSecondExtent(&record);
}

// Expects three non-null outputs, which the GetSide1ExtentFace and GetSide2ExtentFace members
// check beforehand.
HRESULT GetExtentReference(IUnknown* outer, Side side, IDispatch** ppObject, LONG* pKind, double* pValue) {
  ComPtr<IExtentFeatureInternal> feature;
  RETURN_IF_FAILED(QueryNonNull(outer, &feature));
  ExtentReferenceRecord record;
  const HRESULT hr =
      side == Side::First ? feature->GetFirstExtentReference(&record) : feature->GetSecondExtentReference(&record);
  ComPtr<IUnknown> object;
  object.Attach(record.object);  // the host's reference, released here
  // Tested after the Attach, so that an object the host put into the record is released even when
  // the call failed.
  RETURN_IF_FAILED(hr);
  HRESULT result = S_OK;
  IDispatch* dispatch = nullptr;  // no bounding object: a null output
  if (object) {
    result = GetDispatchFromProxy(object.Get(), &dispatch);
    if (FAILED(result)) result = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(result)) return result;
  }
  *ppObject = dispatch;
  *pKind = record.kind;
  *pValue = record.value;
  return result;
}

// A null object still sends the kind and the value to the host, unlike
// OwnedExtentReference::Resolve, which skips them.
HRESULT SetExtentReference(IUnknown* outer, Side side, IDispatch* object, LONG kind, double value) {
  ComPtr<IExtentFeatureInternal> feature;
  RETURN_IF_FAILED(QueryNonNull(outer, &feature));
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED(ResolveReferenceObject(object, reference.put()));
  ExtentReferenceRecord record;
  // Borrowed: the local ComPtr keeps the reference alive through the host call and releases it
  // afterwards, so the record must not.
  record.object = reference.Get();
  record.kind = kind;
  record.value = value;
  return side == Side::First ? feature->SetFirstExtentReference(&record) : feature->SetSecondExtentReference(&record);
}

namespace {

// The automation object of the face that bounds the feature.
HRESULT HandOutFace(IUnknown* face, IDispatch** ppObject, const ReportSite& site) {
  ComPtr<IAutomationObjectSource> source;
  RETURN_IF_FAILED_AT(site, QueryNonNull(face, &source));
  RETURN_IF_FAILED_AT(
      site, DropIfFailed(source->GetAutomationObject(IID_IDispatch, reinterpret_cast<void**>(ppObject)), *ppObject));
  // A source that succeeds without giving an object is turned into E_POINTER, so success always
  // comes with an object.
  return *ppObject ? S_OK : ReportIfFailed(E_POINTER, site);
}

// The protrusions' form: a plane clears the bounding face first, a face the
// bounding plane; every failure reported.
HRESULT ReplaceClearingTheOther(IExtentFeatureInternal* feature, Bound bound, IDispatch* object,
                                HRESULT proxyFound, IUnknown* proxy, const ReportSite& site) {
  const bool from = bound == Bound::From;
  if (FAILED(proxyFound)) {
    ComPtr<IUnknown> plane;
    // The identity is taken before anything is cleared, so an object that fails here leaves the
    // present bound in place.
    RETURN_IF_FAILED(IdentityOf(object, &plane, site));
    RETURN_IF_FAILED_AT(site, from ? feature->SetFromFace(nullptr) : feature->SetToFace(nullptr));
    return ReportIfFailed(from ? feature->SetFromPlane(plane.Get()) : feature->SetToPlane(plane.Get()), site);
  }
  if (!proxy) return S_OK;  // nothing to bound with: nothing changed
  RETURN_IF_FAILED_AT(site, from ? feature->SetFromPlane(nullptr) : feature->SetToPlane(nullptr));
  return ReportIfFailed(from ? feature->SetFromFace(proxy) : feature->SetToFace(proxy), site);
}

// The cutouts' form: the face's proxy reset, the change inside the
// reference-replacement bracket, the proxy transmigrated after it whatever it
// answered; nothing cleared, nothing reported.
HRESULT ReplaceBracketed(IUnknown* outer, IExtentFeatureInternal* feature, Bound bound, IDispatch* object,
                         HRESULT proxyFound, IUnknown* proxy) {
  const bool from = bound == Bound::From;
  HRESULT reset = S_OK;
  // Runs before the bracket opens; its result is held back and acted on once the bracket exists.
  // For a plane there is no proxy to reset, and S_OK stands.
  if (SUCCEEDED(proxyFound)) reset = TXResetOrTransmigrateProxy(1, &proxy, 1);
  ReferenceReplacementBracket bracket(outer);
  if (FAILED(proxyFound)) {
    ComPtr<IUnknown> plane;
    RETURN_IF_FAILED(IdentityOf(object, &plane, ReportSite{}));
    return from ? feature->SetFromPlane(plane.Get()) : feature->SetToPlane(plane.Get());
  }
  if (FAILED(reset)) return reset;
  if (!proxy) return S_OK;
  const HRESULT changed = from ? feature->SetFromFace(proxy) : feature->SetToFace(proxy);
  const HRESULT moved = TXResetOrTransmigrateProxy(1, &proxy, 0);
  // The setter's failure wins over the proxy step's; when the setter succeeds, the proxy step's
  // result is the answer.
  return FAILED(changed) ? changed : moved;
}

}  // namespace

HRESULT GetBound(IUnknown* outer, Bound bound, IDispatch** ppObject, const ReportSite& site) {
  ComPtr<IExtentFeatureInternal> feature;
  RETURN_IF_FAILED(QueryNonNull(outer, &feature));
  const bool from = bound == Bound::From;
  ComPtr<IUnknown> plane;
  // A failure here is read as "no bounding plane" and its code is discarded. Success with a null
  // plane is different: it ends in E_POINTER and does not try the face.
  if (SUCCEEDED(DropIfFailed(from ? feature->GetFromPlane(plane.put()) : feature->GetToPlane(plane.put()), plane))) {
    if (!plane) return ReportIfFailed(E_POINTER, site);
    return DispatchDirect(plane.Get(), ppObject, site);
  }
  // Bounded by a face instead.
  ComPtr<IUnknown> face;
  RETURN_IF_FAILED_AT(site,
                      DropIfFailed(from ? feature->GetFromFace(face.put()) : feature->GetToFace(face.put()), face));
  return HandOutFace(face.Get(), ppObject, site);
}

HRESULT SetBound(IUnknown* outer, Bound bound, IDispatch* object, BoundReplacement replacement,
                 const ReportSite& site) {
  ComPtr<IExtentFeatureInternal> feature;
  RETURN_IF_FAILED(QueryNonNull(outer, &feature));
  // A selected face gives its reference proxy; a plane (or any other object)
  // gives none.
  ComPtr<IUnknown> proxy;
  // The result is a choice, not an error: failure means the object is to be set as a plane,
  // success that it is a face. It is therefore passed on to the helpers instead of being returned.
  const HRESULT proxyFound = DropIfFailed(host::GetInternalObjectFromDispatch(object, proxy.put()), proxy);
  if (replacement == BoundReplacement::Bracketed)
    return ReplaceBracketed(outer, feature.Get(), bound, object, proxyFound, proxy.Get());
  // The helpers receive the proxy as a bare pointer, which the ComPtr here keeps alive until they
  // return.
  return ReplaceClearingTheOther(feature.Get(), bound, object, proxyFound, proxy.Get(), site);
}

// The object is resolved before the host is called, so a failure there changes nothing on the
// feature.
HRESULT SetExtentValues(IUnknown* outer, Side side, LONG value1, LONG value2, double value3, IDispatch* object,
                        LONG value4) {
  ComPtr<IExtentFeatureInternal> feature;
  RETURN_IF_FAILED(QueryNonNull(outer, &feature));
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED(ResolveReferenceObject(object, reference.put()));
  return side == Side::First ? feature->SetFirstExtentValues(value1, value2, value3, reference.Get(), value4)
                             : feature->SetSecondExtentValues(value1, value2, value3, reference.Get(), value4);
}

}  // namespace extent_members
