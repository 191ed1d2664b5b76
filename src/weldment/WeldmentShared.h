// What the weldment's beads, welds and their collections share: the weldment
// feature run (the common feature members in the weldment's options, and the
// item form's own end: the association with a target, the style and the
// edge, face and value members of the feature's single occurrence item), the
// collections' options, the single occurrence item with its extent faces,
// the profile lists and the object list some adders hand the host.
//
// A weldment feature class stacks WeldmentFeatureMembers; its IDL opens with
// the run ([id(3)] members WeldmentFeatureMembers(Application .. FeatureEntryEleven);):
//
//   class CDFilletWeld : public AutomationObject<CDFilletWeld, IFilletWeldAuto, WeldmentFeatureMembers> {
//     // kFeature: the run's (kWeldmentFeature)
//   };
//
// A weldment collection stacks WeldmentCollectionMembers (the common
// collection members in kWeldmentCollection).
//
// The machining features (several occurrence items) stack
// WeldmentMachiningMembers instead: the opening run, FeatureEntryTwenty, the
// members that take the occurrence object (the framework's
// GetOccurrenceFeature* routines), the occurrence list, the association that
// always asks the map and a GetStyle with the occurrence object, which their
// IDL declares itself. A label carries the opening run and FeatureEntryTwenty
// ([id(17)] members WeldmentFeatureMembers(FeatureEntryTwenty);) over either
// block.
#pragma once

#include "framework/Adapters.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "framework/FeatureUtilities.h"
#include "framework/ObjectConversion.h"
#include "internal/proxies.h"
#include "internal/interface_vector.h"

// The common feature members as every weldment feature carries them: the
// parent with the part-modelling services' lookup after a failed slot 4, the
// name read from the part-modelling services (form 0) and written up to the
// name's first NUL; only the application's failed IDispatch query and
// GetStyle's null output report.
inline constexpr FeatureOptions kWeldmentFeature{
    .parent = ParentLookup::WithFallback,
    .name = NameSource::PartServices,
    .rename = Renaming::PartServicesUpToNul,
    .reports = {.parent = 0, .edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0, .suppressVariable = 0,
                .profile = 0, .profileArgument = 0}};

// The weldment collections: the parent with the same lookup; the failed
// IDispatch query of the application and of an item report.
inline constexpr CollectionOptions kWeldmentCollection{
    .applicationLine = kUnstatedLine, .itemLine = kUnstatedLine, .parent = ParentLookup::WithFallback};

// The fillet weld's three-valued setting: the client's 0, 1, 2 are the host's
// 158, 159, 160 (the weld's setting and the adder's).
inline constexpr auto kFilletSettings = setting::Codes({{0, 158}, {1, 159}, {2, 160}});

namespace weldment {

// The host's extent types of the weldment's adders: finite, from one plane or
// surface to another, through all, finite up to a key point.
inline constexpr LONG kFiniteExtent = 13;
inline constexpr LONG kFromToExtent = 15;
inline constexpr LONG kThroughAllExtent = 16;
inline constexpr LONG kFiniteByKeyPointExtent = 72;
// An object the adders hand the host as none.
inline constexpr IUnknown* kNoObject = nullptr;

// The association of the item form: the target's host object (the document's
// automation-object map; no map is asked for Nothing, which hands the host
// null) with the feature to the part-modelling services' one-feature form.
HRESULT ProcessWithTarget(IUnknown* outer, IDispatch* target);
// The style of the feature's first occurrence item (found as the common
// GetStyle finds a feature's); a feature without items has no style: S_OK
// and a null output.
HRESULT GetItemStyle(IUnknown* outer, IDispatch** ppStyle);

// The item form's members on the IFeatureInternal of the feature's single
// occurrence item: any other number of items (or a null one) is E_FAIL; the
// object a getter yields goes straight into the output, unreported.
HRESULT GetItemEdges(IUnknown* outer, LONG edgeType, IDispatch** ppEdges);
HRESULT GetItemFaces(IUnknown* outer, LONG faceType, IDispatch** ppFaces);
HRESULT GetItemFacesByRay(IUnknown* outer, DOUBLE v1, DOUBLE v2, DOUBLE v3, DOUBLE v4, DOUBLE v5, DOUBLE v6,
                          IDispatch** ppFaces);
HRESULT ApplyItemSixValues(IUnknown* outer, LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5,
                           LONG_PTR v6);

// The machining form's association: the map is asked for the target's host
// object whatever the target, Nothing too (kept), then the part-modelling
// services' one-feature form.
HRESULT ProcessWithMappedTarget(IUnknown* outer, IDispatch* target);
// The machining form's style: that of the occurrence item that stands for the
// occurrence object (FindFeatureOccurrenceItem), carried by the object its
// style source gives (IFeatureStyleSource slot 6; none: E_FAIL) or by the item
// itself. A null object or output is E_INVALIDARG; nothing is reported.
HRESULT GetOccurrenceStyle(IUnknown* outer, IDispatch* occurrence, IDispatch** ppStyle);

// The one occurrence item of a bead, handed over with its reference. A null
// feature or output, or a feature without exactly one (non-null) item, is
// E_INVALIDARG; the listing's failure is returned.
HRESULT GetSingleOccurrenceItem(IUnknown* feature, IUnknown** ppItem);

// The side faces, top caps or bottom caps (IExtentFeatureInternal 5, 17, 18)
// of the bead's single occurrence item, queried for IDispatch straight into
// the output: that query's failure is reported at the site, nothing else.
enum class ExtentFaces { Side, Top, Bottom };
HRESULT GetItemExtentFaces(IUnknown* outer, ExtentFaces which, IDispatch** ppFaces, const ReportSite& site);

// The slots of a plane a feature holds either as an object or as a host
// element: each form read and written by a slot of the feature's interface I.
template <class I>
struct PlaneSlots {
  HRESULT (STDMETHODCALLTYPE I::*readObject)(IUnknown**);
  HRESULT (STDMETHODCALLTYPE I::*readElement)(IUnknown**);
  HRESULT (STDMETHODCALLTYPE I::*writeElement)(IUnknown*);
  HRESULT (STDMETHODCALLTYPE I::*writeObject)(IUnknown*);
};

// The plane: the object when the object slot gives one, else the element's
// own automation object (IAutomationObjectSource slot 3) into the output; no
// element is E_POINTER. Every failure after the object slot is reported at
// the site. A worker of the worker form (HandTo).
template <class I>
HRESULT ReadPlane(I* feature, PlaneSlots<I> slots, IDispatch** ppPlane, ReportSite site) {
  ComPtr<IUnknown> plane;
  if (SUCCEEDED(DropIfFailed((feature->*slots.readObject)(plane.put()), plane)) && plane)
    return DispatchDirect(plane.Get(), ppPlane, site);
  plane = nullptr;
  RETURN_IF_FAILED_AT(site, DropIfFailed((feature->*slots.readElement)(plane.put()), plane));
  if (!plane) return ReportFailure(E_POINTER, site);
  ComPtr<IAutomationObjectSource> source;
  RETURN_IF_FAILED_AT(site, QueryNonNull(plane.Get(), &source));
  return ReportIfFailed(
      DropIfFailed(source->GetAutomationObject(IID_IDispatch, reinterpret_cast<void**>(ppPlane)), *ppPlane), site);
}

}  // namespace weldment

// The object list of the fillet and groove welds' adders: the object's IUnknown
// alone in an InterfacePtrVector handed to the host by address (the vector
// holds its own reference and releases it when the member returns). A null
// object is E_INVALIDARG before any host call; a failed query, and an answer
// without an interface (E_POINTER), are returned, reported at the site (the
// Add's own when its resolving step reports: then no site here).
class ObjectInVector : public adapt::Adapter {
 public:
  explicit ObjectInVector(IDispatch* object, const ReportSite& site = ReportSite{}) : object_(object), site_(site) {}
  HRESULT Check() const { return object_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve();
  InterfacePtrVector* Pass() { return &vector_; }

 private:
  IDispatch* object_;
  ReportSite site_;
  InterfacePtrVector vector_;
};

template <class Class, class Base>
class WeldmentFeatureMembers : public FeatureMembers<Class, Base> {
 public:
  // The common members in the weldment's options (a class's own kFeature
  // would hide them).
  static constexpr const FeatureOptions& kFeature = kWeldmentFeature;

  STDMETHODIMP ProcessFeatureWithTarget(IDispatch* target) {
    return RunOnOuter(this->Self(), true, weldment::ProcessWithTarget, target);
  }
  // A null output is reported.
  STDMETHODIMP GetStyle(IDispatch** ppStyle) {
    if (!ppStyle) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return RunOnOuter(this->Self(), true, weldment::GetItemStyle, ppStyle);
  }
  STDMETHODIMP get_Edges(LONG edgeType, IDispatch** ppEdges) {
    return RunOnOuter(this->Self(), ppEdges != nullptr, weldment::GetItemEdges, edgeType, ppEdges);
  }
  STDMETHODIMP get_Faces(LONG faceType, IDispatch** ppFaces) {
    return RunOnOuter(this->Self(), ppFaces != nullptr, weldment::GetItemFaces, faceType, ppFaces);
  }
  STDMETHODIMP get_FacesByRay(DOUBLE v1, DOUBLE v2, DOUBLE v3, DOUBLE v4, DOUBLE v5, DOUBLE v6, IDispatch** ppFaces) {
    return RunOnOuter(this->Self(), ppFaces != nullptr, weldment::GetItemFacesByRay, v1, v2, v3, v4, v5, v6, ppFaces);
  }
  STDMETHODIMP FeatureEntryEleven(LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5, LONG_PTR v6) {
    return RunOnOuter(this->Self(), true, weldment::ApplyItemSixValues, v1, v2, v3, v4, v5, v6);
  }
};

// The weldment collections' run: the common collection members in the
// weldment's options (a class's own kCollection would hide them).
template <class Class, class Base>
class WeldmentCollectionMembers : public CollectionMembers<Class, Base> {
 public:
  static constexpr const CollectionOptions& kCollection = kWeldmentCollection;
};

// The machining form of the run: the common feature members in the
// weldment's options (without the common GetStyle: the form's own takes the
// occurrence object) and the members that take the occurrence object.
template <class Class, class Base>
class WeldmentMachiningMembers : public FeatureMembersBesideStyle<Class, Base> {
 public:
  static constexpr const FeatureOptions& kFeature = kWeldmentFeature;

  STDMETHODIMP get_OccurrenceEdges(IDispatch* occurrence, LONG edgeType, IDispatch** ppEdges) {
    return RunOnOuter(this->Self(), occurrence && ppEdges, GetOccurrenceFeatureEdges, occurrence, edgeType, ppEdges);
  }
  STDMETHODIMP get_OccurrenceFaces(IDispatch* occurrence, LONG faceType, IDispatch** ppFaces) {
    return RunOnOuter(this->Self(), occurrence && ppFaces, GetOccurrenceFeatureFaces, occurrence, faceType, ppFaces);
  }
  STDMETHODIMP get_OccurrenceFacesByRay(IDispatch* occurrence, DOUBLE v1, DOUBLE v2, DOUBLE v3, DOUBLE v4, DOUBLE v5,
                                        DOUBLE v6, IDispatch** ppFaces) {
    return RunOnOuter(this->Self(), occurrence && ppFaces, GetOccurrenceFeatureFacesByRay, occurrence, v1, v2, v3, v4,
                      v5, v6, ppFaces);
  }
  STDMETHODIMP OccurrenceEntryEleven(IDispatch* occurrence, LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4,
                                     LONG_PTR v5, LONG_PTR v6) {
    return RunOnOuter(this->Self(), occurrence != nullptr, PassSixArgsToOccurrenceFeature, occurrence, v1, v2, v3, v4,
                      v5, v6);
  }
  STDMETHODIMP GetOccurrences(SAFEARRAY** ppOccurrences) {
    return RunOnOuter(this->Self(), ppOccurrences != nullptr, GetFeatureOccurrences, ppOccurrences);
  }
  STDMETHODIMP ProcessWithMappedTarget(IDispatch* target) {
    return RunOnOuter(this->Self(), true, weldment::ProcessWithMappedTarget, target);
  }
  STDMETHODIMP GetStyle(IDispatch* occurrence, IDispatch** ppStyle) {
    return RunOnOuter(this->Self(), true, weldment::GetOccurrenceStyle, occurrence, ppStyle);
  }
};

// The profile list of a weldment feature made from profiles, read at the
// GetProfiles slot of its own interface (Class::Internal) and handed out as
// the client's count and array (the beads and the machining features alike).
template <class Class, class Base>
class WeldProfileReading : public Base {
 public:
  STDMETHODIMP GetProfiles(LONG* pCount, SAFEARRAY** ppProfiles) {
    using I = typename Class::Internal;
    return this->HandTo(profile_members::ReadProfileList<I, &I::GetProfiles>, Output(pCount), Output(ppProfiles));
  }
};

// The members the extruded and revolved beads share: the profile list at
// their own interface's GetProfiles and SetProfiles, and the side faces and
// caps of the bead's single occurrence item (their failed IDispatch query
// reported).
template <class Class, class Base>
class WeldBeadMembers : public WeldProfileReading<Class, Base> {
 public:
  // A count of 0 or a null array pointer is E_INVALIDARG before anything else.
  STDMETHODIMP SetProfiles(LONG count, SAFEARRAY** ppProfiles) {
    using B = typename Class::Internal;
    if (count == 0 || !ppProfiles) return E_INVALIDARG;
    return this->HandTo(profile_members::WriteProfileList<B, &B::SetProfiles>, count, ppProfiles);
  }
  STDMETHODIMP get_SideFaces(IDispatch** ppFaces) {
    return Faces(weldment::ExtentFaces::Side, ppFaces, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_TopCaps(IDispatch** ppFaces) { return Faces(weldment::ExtentFaces::Top, ppFaces, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP get_BottomCaps(IDispatch** ppFaces) {
    return Faces(weldment::ExtentFaces::Bottom, ppFaces, ZQ_SITE(kUnstatedLine));
  }

 private:
  HRESULT Faces(weldment::ExtentFaces which, IDispatch** ppFaces, const ReportSite& site) const {
    return RunOnOuter(this->Self(), ppFaces != nullptr, weldment::GetItemExtentFaces, which, ppFaces, site);
  }
};

// The from and to planes of a feature that holds each either as an object or
// as a host element (the extruded bead, the extruded cutout): read by
// weldment::ReadPlane at the class's slots (Class::kFromPlane,
// Class::kToPlane), written by the class's own worker (Class::kWritePlane, a
// worker of the HandTo form over the slots, the client's plane and the
// member's site). A null output or plane is E_INVALIDARG before any host call.
template <class Class, class Base>
class FromToPlaneMembers : public Base {
 public:
  STDMETHODIMP get_FromPlane(IDispatch** ppPlane) { return Read(Class::kFromPlane, ppPlane, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP put_FromPlane(IDispatch* plane) { return Write(Class::kFromPlane, plane, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP get_ToPlane(IDispatch** ppPlane) { return Read(Class::kToPlane, ppPlane, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP put_ToPlane(IDispatch* plane) { return Write(Class::kToPlane, plane, ZQ_SITE(kUnstatedLine)); }

 private:
  template <class I>
  HRESULT Read(const weldment::PlaneSlots<I>& slots, IDispatch** ppPlane, const ReportSite& site) const {
    return this->HandTo(weldment::ReadPlane<I>, slots, Output(ppPlane), site);
  }
  template <class I>
  HRESULT Write(const weldment::PlaneSlots<I>& slots, IDispatch* plane, const ReportSite& site) const {
    return this->HandTo(Class::kWritePlane, slots, Required(plane), site);
  }
};

// The host's sign of an argument not supplied: a VARIANT of type VT_ERROR.
inline VARIANT NotSupplied() {
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  return missing;
}
