// The revolved surfaces of the constructions (CDRevolvedSurfaces): the common
// collection members and three adds. The finite and key-point adds hand the
// host the client's profile array itself, the axis's own IUnknown, the
// VARIANTs unchanged and the flag as 1 or 0; the general Add unpacks the
// profiles, passes a missing axis as none and the flag as 170 or 44.
#include "framework/blocks/RevolvedAdders.h"
#include "framework/CollectionMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "surfaces/SurfaceBlock.h"

namespace {

// The axis's identity (a null axis is E_INVALIDARG before any host call, its
// failed query reported at the site) and, resolved first, the key point's
// reference (ResolveReferenceObject, a null key point too): passed as the
// axis and the key point.
class AxisAfterKeyPoint : public adapt::Adapter {
 public:
  AxisAfterKeyPoint(IDispatch* axis, IDispatch* keyPoint, const ReportSite& site)
      : axis_(axis, site), keyPoint_(keyPoint) {}
  HRESULT Check() const { return axis_.Check(); }
  HRESULT Resolve() {
    RETURN_IF_FAILED(ResolveReferenceObject(keyPoint_, point_.put()));
    return axis_.Resolve();
  }
  std::tuple<IUnknown*, IUnknown*> PassAll() const { return {axis_.Pass(), point_.Get()}; }

 private:
  Identity axis_;
  IDispatch* keyPoint_;
  ComPtr<IUnknown> point_;
};

}  // namespace

class CDRevolvedSurfaces
    : public AutomationObject<CDRevolvedSurfaces, IRevolvedSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A null output, array pointer or axis, or a count the array does not
  // hold, is E_INVALIDARG before any host call; the axis's failed query is
  // reported, the host's failure returned unreported.
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, VARIANT value1, VARIANT value2,
                         VARIANT_BOOL flag, IDispatch** ppSurface) override {
    return AddNew(&IRevolvedSurfacesInternal::AddFinite, ppSurface, ZQ_NEW(kUnstatedLine), count,
                  ClientProfiles(count, ppProfiles), Identity(axis, ZQ_SITE(kUnstatedLine)), value1, value2,
                  kNewObject, SurfaceFlagOf(flag));
  }
  // The key point (a null one too) becomes its reference before the axis is
  // asked for its IUnknown.
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, IDispatch* keyPoint,
                                   LONG keyPointFlags, VARIANT value, VARIANT_BOOL flag,
                                   IDispatch** ppSurface) override {
    return AddNew(&IRevolvedSurfacesInternal::AddFiniteByKeyPoint, ppSurface, ZQ_NEW(kUnstatedLine), count,
                  ClientProfiles(count, ppProfiles), AxisAfterKeyPoint(axis, keyPoint, ZQ_SITE(kUnstatedLine)),
                  keyPointFlags, value, kNewObject, SurfaceFlagOf(flag));
  }

  // Both sides: a null axis passes as none, a count of 0 or no array as no
  // profiles; the host's failure is reported.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, LONG kind1, LONG side1, DOUBLE angle1,
                   IDispatch* keyPoint1, LONG keyPointFlags1, LONG kind2, LONG side2, DOUBLE angle2,
                   IDispatch* keyPoint2, LONG keyPointFlags2, VARIANT_BOOL flag, IDispatch** ppSurface) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppSurface) return E_INVALIDARG;
    ComPtr<IRevolvedSurfacesInternal> surfaces;
    RETURN_IF_FAILED(QueryInternal(&surfaces));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(CallRevolvedAdd(surfaces.Get(), &IRevolvedSurfacesInternal::Add, count, ppProfiles, axis,
                                     ExtrudedPassedValues<LONG>{GeneralSurfaceFlagOf(flag), kind1, side1, angle1,
                                                                keyPointFlags1, kind2, side2, angle2, keyPointFlags2},
                                     keyPoint1, keyPoint2, site, &created));
    return ReturnNewObject(created.Get(), ppSurface, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRevolvedSurfaces)
