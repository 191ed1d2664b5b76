// The extruded surfaces of the constructions (CDExtrudedSurfaces): the common
// collection members and four adds. The finite, from-to and key-point adds
// hand the host the client's profile array itself and the flag as 1 or 0;
// the general Add unpacks the profiles and builds both sides' face and extent
// records, the flag as 170 or 44.
#include "framework/blocks/ExtrudedAdders.h"
#include "framework/CollectionMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "surfaces/SurfaceBlock.h"

class CDExtrudedSurfaces
    : public AutomationObject<CDExtrudedSurfaces, IExtrudedSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  // A null output, a null array pointer or a count the array does not hold is
  // E_INVALIDARG before any host call; a missing face or key point reaches
  // the host as none.
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, LONG side, DOUBLE distance, VARIANT_BOOL flag,
                         IDispatch** ppSurface) override {
    return AddWith(count, ppProfiles, ppSurface, ZQ_SITE(kUnstatedLine),
                   [&](IExtrudedSurfacesInternal* surfaces, SAFEARRAY* profiles, IUnknown** created) {
                     return surfaces->AddFinite(count, profiles, side, distance, created, SurfaceFlagOf(flag));
                   });
  }
  STDMETHODIMP AddFromTo(LONG count, SAFEARRAY** ppProfiles, IDispatch* fromFace, IDispatch* toFace,
                         VARIANT_BOOL flag, IDispatch** ppSurface) override {
    return AddWith(count, ppProfiles, ppSurface, ZQ_SITE(kUnstatedLine),
                   [&](IExtrudedSurfacesInternal* surfaces, SAFEARRAY* profiles, IUnknown** created) {
                     ComPtr<IUnknown> from, to;
                     RETURN_IF_FAILED(ResolveReferenceObject(fromFace, from.put()));
                     RETURN_IF_FAILED(ResolveReferenceObject(toFace, to.put()));
                     return surfaces->AddFromTo(count, profiles, from.Get(), to.Get(), created, SurfaceFlagOf(flag));
                   });
  }
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, LONG side, IDispatch* keyPoint,
                                   LONG keyPointFlags, VARIANT_BOOL flag, IDispatch** ppSurface) override {
    return AddWith(count, ppProfiles, ppSurface, ZQ_SITE(kUnstatedLine),
                   [&](IExtrudedSurfacesInternal* surfaces, SAFEARRAY* profiles, IUnknown** created) {
                     ComPtr<IUnknown> point;
                     RETURN_IF_FAILED(ResolveReferenceObject(keyPoint, point.put()));
                     return surfaces->AddFiniteByKeyPoint(count, profiles, side, point.Get(), keyPointFlags, created,
                                                          SurfaceFlagOf(flag));
                   });
  }

  // Both sides in full. Two extent-record kinds that do not go together
  // (different, neither 44) are E_INVALIDARG, reported, before any host
  // call; a count of 0 or no array passes no profiles; a side's face
  // arguments count only with its face; the host's failure is reported.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppProfiles, LONG kind1, LONG side1, DOUBLE distance1, IDispatch* keyPoint1,
                   LONG keyPointFlags1, IDispatch* face1, LONG faceSide1, DOUBLE faceOffset1, LONG recordKind1,
                   LONG recordSide1, DOUBLE recordOffset1, LONG keyPointType1, LONG firstLong1, LONG secondLong1,
                   DOUBLE firstDouble1, DOUBLE secondDouble1, LONG kind2, LONG side2, DOUBLE distance2,
                   IDispatch* keyPoint2, LONG keyPointFlags2, IDispatch* face2, LONG faceSide2, DOUBLE faceOffset2,
                   LONG recordKind2, LONG recordSide2, DOUBLE recordOffset2, LONG keyPointType2, LONG firstLong2,
                   LONG secondLong2, DOUBLE firstDouble2, DOUBLE secondDouble2, VARIANT_BOOL flag,
                   IDispatch** ppSurface) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppSurface) return E_INVALIDARG;
    RETURN_IF_FAILED_AT(site, CheckExtentPair(recordKind1, recordKind2));
    ComPtr<IExtrudedSurfacesInternal> surfaces;
    RETURN_IF_FAILED(QueryInternal(&surfaces));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(CallExtrudedAdd(
        surfaces.Get(), &IExtrudedSurfacesInternal::Add, count, ppProfiles,
        ExtrudedPassedValues<LONG>{GeneralSurfaceFlagOf(flag), kind1, side1, distance1, keyPointFlags1, kind2, side2,
                                   distance2, keyPointFlags2},
        {keyPoint1, face1, faceSide1, faceOffset1,
         {recordKind1, recordSide1, recordOffset1, keyPointType1, firstLong1, secondLong1, firstDouble1,
          secondDouble1}},
        {keyPoint2, face2, faceSide2, faceOffset2,
         {recordKind2, recordSide2, recordOffset2, keyPointType2, firstLong2, secondLong2, firstDouble2,
          secondDouble2}},
        site, &created));
    return ReturnNewObject(created.Get(), ppSurface, site);
  }

 private:
  // The three smaller adds: the client's array checked against its count and
  // handed on as it is, the add's own step and host call (its failure
  // returned unreported), the new surface handed back.
  template <class Step>
  HRESULT AddWith(LONG count, SAFEARRAY** ppProfiles, IDispatch** ppSurface, const ReportSite& site, Step&& step) {
    if (!ppSurface) return E_INVALIDARG;
    ClientProfiles profiles(count, ppProfiles);
    RETURN_IF_FAILED(profiles.Check());
    ComPtr<IExtrudedSurfacesInternal> surfaces;
    RETURN_IF_FAILED(QueryInternal(&surfaces));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(step(surfaces.Get(), profiles.Pass(), created.put()), created));
    return ReturnNewObject(created.Get(), ppSurface, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDExtrudedSurfaces)
