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

class CDRevolvedSurfaces
    : public AutomationObject<CDRevolvedSurfaces, IRevolvedSurfacesAuto, CollectionMembers> {
 public:
  using Internal = IRevolvedSurfacesInternal;
  static constexpr SourceFile kSource = SourceOf<IRevolvedSurfacesAuto>(".\\src\\Cdrvsfss");
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  // A null output, array pointer or axis, or a count the array does not
  // hold, is E_INVALIDARG before any host call; the axis's failed query is
  // reported, the host's failure returned unreported.
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, VARIANT value1, VARIANT value2,
                         VARIANT_BOOL flag, IDispatch** ppSurface) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddWith(count, ppProfiles, axis, ppSurface, site,
                   [&](IRevolvedSurfacesInternal* surfaces, SAFEARRAY* profiles, IUnknown** created) -> HRESULT {
                     ComPtr<IUnknown> axisIdentity;
                     RETURN_IF_FAILED(IdentityOf(axis, &axisIdentity, site));
                     return surfaces->AddFinite(count, profiles, axisIdentity.Get(), value1, value2, created,
                                                SurfaceFlagOf(flag));
                   });
  }
  // The key point (a null one too) becomes its reference before the axis is
  // asked for its IUnknown.
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, IDispatch* keyPoint,
                                   LONG keyPointFlags, VARIANT value, VARIANT_BOOL flag,
                                   IDispatch** ppSurface) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddWith(count, ppProfiles, axis, ppSurface, site,
                   [&](IRevolvedSurfacesInternal* surfaces, SAFEARRAY* profiles, IUnknown** created) -> HRESULT {
                     ComPtr<IUnknown> point, axisIdentity;
                     RETURN_IF_FAILED(ResolveReferenceObject(keyPoint, point.put()));
                     RETURN_IF_FAILED(IdentityOf(axis, &axisIdentity, site));
                     return surfaces->AddFiniteByKeyPoint(count, profiles, axisIdentity.Get(), point.Get(),
                                                          keyPointFlags, value, created, SurfaceFlagOf(flag));
                   });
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

 private:
  template <class Step>
  HRESULT AddWith(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, IDispatch** ppSurface, const ReportSite& site,
                  Step&& step) {
    if (!ppSurface || !axis) return E_INVALIDARG;
    ClientProfiles profiles(count, ppProfiles);
    RETURN_IF_FAILED(profiles.Check());
    ComPtr<IRevolvedSurfacesInternal> surfaces;
    RETURN_IF_FAILED(QueryInternal(&surfaces));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(step(surfaces.Get(), profiles.Pass(), created.put()));
    return ReturnNewObject(created.Get(), ppSurface, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRevolvedSurfaces)
