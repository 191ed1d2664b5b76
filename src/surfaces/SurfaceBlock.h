// The surface block: the run of members every constructed surface item
// carries (slots 3-27), the surface flag, and the side extents of the
// extruded and revolved surfaces.
//
// The run is the common feature members in the construction features' form
// (parent with fallback, edges through GetEdgesOfConstructionFeature, the
// name through the feature's own text) with the construction members among
// them. A surface class stacks SurfaceMembers (and SurfaceFlagMembers where
// it has the flag), states kFeature = kConstructionFeature and names its own
// internal interface (application 3, parent 4; ISurfaceInternal adds the
// flag at 6 and 7):
//
//   class CDMidSurface : public AutomationObject<CDMidSurface, IMidSurfaceAuto, SurfaceMembers> {
//    public:
//     using Internal = IMidSurfaceInternal;
//     static constexpr SourceFile kSource = SourceOf<IMidSurfaceAuto>(".\\src\\CDMIDSURF");
//     static constexpr FeatureOptions kFeature = kConstructionFeature;
//   };
//
// Its IDL declares the run as these runs of the member groups
// (idl/members.idl), slots 3-27:
//
//   [id(3)] members FeatureMembers(Application .. FeatureEntryFourteen);
//   [id(16)] members FeatureMembers(FeatureEntryTwenty .. FeatureEntryTwentyOne);
//   [id(18)] members ConstructionMembers(ConstructionOption);
//   [id(20)] members FeatureMembers(Reorder);
//   [id(21)] members FeatureMembers(FeatureEntryTwentyFour .. SuppressVariable);
//   [id(23)] members ConstructionMembers(RunConstructionCommand);
//   [id(24)] members FeatureMembers(AttributeSets .. GetStyle);
//
// (the swept and lofted surfaces put [id(18)] members ProfileMembers(Profile)
// in between and the runs from ConstructionOption on two slots later). The
// items follow it with their own members; the related-object list and the
// display texts are FeatureMembers(GetFeatureEntryTwentyFive) and
// FeatureMembers(NameText .. LabelText) wherever the class places them, the
// profile members ProfileMembers (stacked as such).
#pragma once

#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "internal/surfaces.h"

// The common feature members with the construction members: the surface
// block.
template <class Class, class Base>
using SurfaceMembers = FeatureMembers<Class, ConstructionMembers<Class, Base>>;

// The host's surface flag as its adders and setters pass it: 1 only for
// VARIANT_TRUE (-1), 0 for anything else.
constexpr LONG SurfaceFlagOf(VARIANT_BOOL flag) { return flag == VARIANT_TRUE ? 1 : 0; }
// The general adders' form: 170 for any nonzero value, 44 for zero.
constexpr LONG GeneralSurfaceFlagOf(VARIANT_BOOL flag) { return flag != 0 ? 170 : 44; }

// The surface flag: the own interface's slot 6 read into a long (0 first),
// any nonzero value VARIANT_TRUE; slot 7 written with SurfaceFlagOf. Class::
// Internal derives from ISurfaceInternal. Nothing is reported.
template <class Class, class Base>
class SurfaceFlagMembers : public Base {
 public:
  STDMETHODIMP get_SurfaceFlag(VARIANT_BOOL* pFlag) {
    if (!pFlag) return E_INVALIDARG;
    ComPtr<typename Class::Internal> own;
    RETURN_IF_FAILED(this->QueryInternal(&own));
    LONG flag = 0;
    RETURN_IF_FAILED(own->GetSurfaceFlag(&flag));
    *pFlag = flag != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP put_SurfaceFlag(VARIANT_BOOL flag) {
    return this->template Forward<typename Class::Internal>(&ISurfaceInternal::SetSurfaceFlag, SurfaceFlagOf(flag));
  }
};

// Each side's extent of the extruded and revolved surfaces over
// IExtentFeatureInternal: GetSide1Extent / GetSide2Extent hand the addresses
// of the caller's three outputs (kind, side, distance or angle) to slots 29 /
// 30, which fill them (a null output is E_INVALIDARG first);
// SetSide1Extent / SetSide2Extent give slots 31 / 32 the five values, the key
// point (optional) as its internal reference. Nothing is reported.
template <class Class, class Base>
class SurfaceExtentMembers : public Base {
  using F = IExtentFeatureInternal;
  using Side = extent_members::Side;

 public:
  STDMETHODIMP GetSide1Extent(LONG* pKind, LONG* pSide, DOUBLE* pValue) {
    return Get(&F::ApplyFirstExtentValues, pKind, pSide, pValue);
  }
  STDMETHODIMP SetSide1Extent(LONG kind, LONG side, DOUBLE value, IDispatch* keyPoint, LONG keyPointFlags) {
    return RunOnOuter(this->Self(), true, extent_members::SetExtentValues, Side::First, kind, side, value, keyPoint,
                      keyPointFlags);
  }
  STDMETHODIMP GetSide2Extent(LONG* pKind, LONG* pSide, DOUBLE* pValue) {
    return Get(&F::ApplySecondExtentValues, pKind, pSide, pValue);
  }
  STDMETHODIMP SetSide2Extent(LONG kind, LONG side, DOUBLE value, IDispatch* keyPoint, LONG keyPointFlags) {
    return RunOnOuter(this->Self(), true, extent_members::SetExtentValues, Side::Second, kind, side, value, keyPoint,
                      keyPointFlags);
  }

 private:
  HRESULT Get(HRESULT (STDMETHODCALLTYPE F::*read)(LONG_PTR, LONG_PTR, LONG_PTR), LONG* pKind, LONG* pSide,
              DOUBLE* pValue) {
    if (!pKind || !pSide || !pValue) return E_INVALIDARG;
    return this->Forward(read, reinterpret_cast<LONG_PTR>(pKind), reinterpret_cast<LONG_PTR>(pSide),
                         reinterpret_cast<LONG_PTR>(pValue));
  }
};
