// Parting surfaces (CDPartingSurface, CDPartingSurfaces): construction
// surfaces built out to a distance, on a side, from the curves of a parting
// line and a reference object. The item carries the newer construction-
// feature layout with the attribute-set pair before the construction option
// pair, its distance and side type, and its curves; the collection adds a new
// one from the members of the references the client passes.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/proxies.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"
#include "surfaces/SurfaceEdits.h"

namespace {

// What the side-type getter writes before the host does.
constexpr LONG kPartingSideUnset = 44;
// The host's add takes these two values around the side type.
constexpr LONG kPartingSurfaceFixedValue = 44;
constexpr LONG kPartingSurfaceZero = 0;

// The client's curve objects unpacked as IUnknown (the part-modelling
// services' 13009 / 13018), each standing for a reference whose members reach
// the host: counted in a first pass, read into one array of their total in a
// second. A proxy that now has more members than the room left is E_FAIL,
// nothing written past the array; a negative member count is E_UNEXPECTED,
// before anything is allocated. A count of 0 reads nothing (no array
// needed). Passed on as the total and the members. Every failure of a
// reference is reported at the site; the unpacking's is not.
class PartingCurveMembers : public ClientArray {
 public:
  PartingCurveMembers(LONG count, SAFEARRAY** holder, const ReportSite& site)
      : ClientArray(count, holder, ClientElements::Objects, kZeroNeedsNoArray), site_(site) {}
  HRESULT Resolve() {
    if (Empty() || count_ == 0) return S_OK;
    UnpackedArray unpacked(VT_UNKNOWN, count_);
    RETURN_IF_FAILED(unpacked.Unpack(*holder_));
    LONG total = 0;
    for (LONG i = 0; i < count_; ++i) {
      LONG members = 0;
      RETURN_IF_FAILED_AT(site_, MemberCount(unpacked.Object(i), nullptr, &members));
      if (members > 0x7FFFFFFF - total) return ReportFailure(E_FAIL, site_);
      total += members;
    }
    OwnedList members(static_cast<std::size_t>(total));
    LONG place = 0;
    for (LONG i = 0; i < count_; ++i) {
      ComPtr<IReferenceProxy> reference;
      LONG count = 0;
      RETURN_IF_FAILED_AT(site_, MemberCount(unpacked.Object(i), &reference, &count));
      if (count <= 0) continue;
      if (count > total - place) return ReportFailure(E_FAIL, site_);
      LONG filled = count;
      IUnknown** room = members.data() + place;
      std::span<IUnknown*> filledRoom(room, static_cast<std::size_t>(count));
      RETURN_IF_FAILED_AT(site_, DropIfFailed(reference->GetReferencedObjects(&filled, room), filledRoom));
      place += count;
    }
    members_.Swap(members);
    return S_OK;
  }
  std::tuple<LONG, IUnknown**> PassAll() { return {static_cast<LONG>(members_.size()), members_.data()}; }

 private:
  // The object's reference and its member count (a negative count is
  // E_UNEXPECTED).
  static HRESULT MemberCount(IUnknown* object, ComPtr<IReferenceProxy>* kept, LONG* count) {
    ComPtr<IReferenceProxy> reference;
    RETURN_IF_FAILED(QueryNonNull(object, &reference));
    RETURN_IF_FAILED(ReadHostCount(reference.Get(), &IReferenceProxy::GetReferencedCount, count));
    if (kept) *kept = std::move(reference);
    return S_OK;
  }

  ReportSite site_;
  OwnedList members_;
};

}  // namespace

class CDPartingSurface
    : public AutomationObject<CDPartingSurface, IPartingSurfaceAuto, FeatureMembers, ConstructionMembers> {
  using P = IPartingSurfaceInternal;

 public:
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;

  // The distance and the side type pass unchanged; a failure to reach the
  // surface's interface is reported, the host's own failure returned (the
  // side type's reported too). The side-type getter writes 44 first.
  STDMETHODIMP get_Distance(DOUBLE* pDistance) override {
    return Own(ZQ_SITE(kUnstatedLine), pDistance, [&](P* own) { return own->GetDistance(pDistance); });
  }
  STDMETHODIMP put_Distance(DOUBLE distance) override {
    return Own(ZQ_SITE(kUnstatedLine), this, [&](P* own) { return own->SetDistance(distance); });
  }
  STDMETHODIMP get_SideType(LONG* pSideType) override {
    if (!pSideType) return E_INVALIDARG;
    *pSideType = kPartingSideUnset;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return Own(site, pSideType, [&](P* own) { return ReportIfFailed(own->GetSideType(pSideType), site); });
  }
  STDMETHODIMP put_SideType(LONG sideType) override {
    return Own(ZQ_SITE(kUnstatedLine), this, [&](P* own) { return own->SetSideType(sideType); });
  }

  // The curves as automation objects (count 0 first and again after a
  // failure); a failure to reach the surface's interface is reported.
  STDMETHODIMP GetCurves(LONG* pCount, SAFEARRAY** ppCurves) override {
    if (!pCount || !ppCurves) return E_INVALIDARG;
    *pCount = 0;
    return Own(ZQ_SITE(kUnstatedLine), pCount, [&](P* own) {
      OwnedList curves;
      RETURN_IF_FAILED(DropIfFailed(own->GetCurves(curves.get()), curves));
      const HRESULT hr = HandOutReferences(static_cast<LONG>(curves.size()), curves.data(), pCount, ppCurves);
      if (FAILED(hr)) *pCount = 0;
      return hr;
    });
  }

  // Replaces the curves by every member of the references the client's
  // objects stand for (no bracket, no reset or transmigration); each failure
  // reading a reference is reported, the host's write returned.
  STDMETHODIMP SetCurves(LONG count, SAFEARRAY** ppCurves) override {
    if (!ppCurves && count != 0) return E_INVALIDARG;
    if (count != 0) RETURN_IF_FAILED(CheckClientArray(count, *ppCurves, ClientElements::Objects));
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return Own(site, this, [&](P* own) {
      OwnedList curves;
      if (count != 0) {
        UnpackedArray unpacked(VT_UNKNOWN, count);
        RETURN_IF_FAILED(unpacked.Unpack(*ppCurves));
        for (LONG i = 0; i < count; ++i) RETURN_IF_FAILED(AppendReferenceMembers(unpacked.Object(i), &curves, site));
      }
      return own->SetCurves(curves.get());
    });
  }

 private:
  // The surface's own interface, its failure reported at the site (a null
  // argument is E_INVALIDARG first), then the work.
  template <class Work>
  HRESULT Own(const ReportSite& site, const void* argument, Work&& work) {
    if (!argument) return E_INVALIDARG;
    ComPtr<P> own;
    RETURN_IF_FAILED_AT(site, QueryInternal(&own));
    return work(own.Get());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPartingSurface)

class CDPartingSurfaces : public AutomationObject<CDPartingSurfaces, IPartingSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The members of every curve's reference in order, their total as the
  // count, the reference object, 44, the side type, 0 and the distance; every
  // failure after the argument checks is reported but the unpacking of the
  // client's curves (and a failed allocation, an exception).
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppCurves, IDispatch* reference, DOUBLE distance, LONG sideType,
                   IDispatch** ppSurface) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddNew(&IPartingSurfacesInternal::Add, ppSurface,
                  ZQ_NEW(kUnstatedLine).Reporting(AddReports::AfterChecks.Without(AddStep::Resolving)),
                  PartingCurveMembers(count, ppCurves, site), ReportedIdentity(reference, site),
                  kPartingSurfaceFixedValue, sideType, kPartingSurfaceZero, distance);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPartingSurfaces)
