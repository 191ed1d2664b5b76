// Trimmed surfaces: the item (CDTrimSurface: the newer common feature
// members, the switch of the side whose area is removed, the trimming tools
// read and replaced) and the collection (CDTrimSurfaces: the common
// collection members and Add from the tools and a side).
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ObjectArrays.h"
#include "host/partmodelling.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"

namespace {

// The host's constants of both tool-setting calls.
constexpr LONG kTrimToolsValue1 = 0;
constexpr LONG kTrimToolsValue2 = 26;
constexpr LONG kTrimToolsValue3 = 2;

// The side whose area is removed: 1 and 2 as they are; Add sends 44 for any
// other value.
constexpr LONG TrimSideOf(LONG side) { return side == 1 || side == 2 ? side : 44; }

// Side 1 becomes 2 and 2 becomes 1; any other side is E_FAIL, nothing
// written. Every failure is reported.
HRESULT ToggleSide(ITrimSurfaceInternal* surface, const ReportSite& site) {
  LONG side = 0;
  RETURN_IF_FAILED_AT(site, surface->GetAreaRemovalSide(&side));
  if (side != 1 && side != 2) return ReportFailure(E_FAIL, site);
  return ReportIfFailed(surface->SetAreaRemovalSide(side == 1 ? 2 : 1), site);
}

// The tools, each as the automation object of what it references or else
// as its own IDispatch (the count, cleared first, written with the array).
HRESULT HandOutTrimTools(ITrimSurfaceInternal* surface, LONG* pCount, SAFEARRAY** ppTools) {
  OwnedList tools;
  RETURN_IF_FAILED(DropIfFailed(surface->GetTrimTools(tools.get()), tools));
  return HandOutReferences(tools, ReferenceHandOut::ProxiesOrObjects, pCount, ppTools);
}

// The feature the trimmed surface is edited from (its context's edit-state
// manager, 11) is brought up to date (IFeatureInternal 24), the tools are
// replaced (5), and the trimmed surface brought up to date (24) once the
// first update ran, also when the replacement failed: the first failure is
// returned. Every failure, and every step that gives nothing (E_POINTER), is
// reported.
HRESULT RedefineTrimTools(ITrimSurfaceInternal* surface, IUnknown* outer, LONG count, IUnknown** tools,
                          ReportSite site) {
  ComPtr<IUnknown> context;
  HRESULT hr = DropIfFailed(host::GetObjectContext(outer, context.put(), 1), context);
  RETURN_IF_FAILED_AT(site, Delivered(hr, context.Get()));
  ComPtr<IEditStateManager> manager;
  hr = DropIfFailed(
      host::QueryContextInterface(context.Get(), InterfaceIdOf<IEditStateManager>::value, manager.put_void()), manager);
  RETURN_IF_FAILED_AT(site, Delivered(hr, manager.Get()));
  ComPtr<IUnknown> editedFrom;
  hr = DropIfFailed(manager->GetObjectEditState(outer, editedFrom.put(), 0), editedFrom);
  RETURN_IF_FAILED_AT(site, Delivered(hr, editedFrom.Get()));
  ComPtr<IFeatureInternal> start;
  RETURN_IF_FAILED_AT(site, QueryNonNull(editedFrom.Get(), &start));
  RETURN_IF_FAILED_AT(site, start->RunSecondAction());
  const HRESULT replaced =
      ReportIfFailed(surface->RedefineTrimTools(outer, kTrimToolsValue1, count, tools, kTrimToolsValue2,
                                                kTrimToolsValue3),
                     site);
  ComPtr<IFeatureInternal> trimmed;
  HRESULT updated = QueryNonNull(surface, &trimmed);
  if (SUCCEEDED(updated)) updated = trimmed->RunSecondAction();
  updated = ReportIfFailed(updated, site);
  return FAILED(replaced) ? replaced : updated;
}

}  // namespace

class CDTrimSurface : public AutomationObject<CDTrimSurface, ITrimSurfaceAuto, FeatureMembers> {
 public:
  // The newer feature members; only the application, Reorder and the
  // suppress variable report (the options of the newer layout).
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;

  STDMETHODIMP ToggleAreaRemovalSide() override { return HandTo(ToggleSide, ZQ_SITE(kUnstatedLine)); }

  // A null output is E_INVALIDARG; the count is 0 until the tools go out (a
  // tool that cannot be converted ends it with that failure). Only an outer
  // object that cannot be had is reported.
  STDMETHODIMP GetTrimTools(LONG* pCount, SAFEARRAY** ppTools) override {
    if (!pCount || !ppTools) return E_INVALIDARG;
    *pCount = 0;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), GetControllingUnknown(&outer));
    return HandTo(HandOutTrimTools, Cleared(pCount), Output(ppTools));
  }

  // The tools checked and unpacked (a count of 0: none) before any host call;
  // the interface's failure is reported, the unpacking's not.
  STDMETHODIMP SetTrimTools(LONG count, SAFEARRAY** ppTools) override {
    ClientObjectList tools(count, ppTools, kZeroNeedsNoArray);
    RETURN_IF_FAILED(tools.Check());
    ComPtr<ITrimSurfaceInternal> surface;
    RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), QueryInternal(&surface));
    RETURN_IF_FAILED(tools.Resolve());
    return RedefineTrimTools(surface.Get(), OuterUnknown(), count, tools.Pass(), ZQ_SITE(kUnstatedLine));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDTrimSurface)

class CDTrimSurfaces : public AutomationObject<CDTrimSurfaces, ITrimSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The tools checked and unpacked (a count of 0: none), the side 1, 2 or 44;
  // only the new surface's failed IDispatch query reports.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppTools, LONG side, IDispatch** ppSurface) override {
    return AddNew(&ITrimSurfacesInternal::Add, ppSurface, ZQ_NEW(kUnstatedLine), kTrimToolsValue1, count,
                  ClientObjectList(count, ppTools, kZeroNeedsNoArray), kTrimToolsValue2, TrimSideOf(side));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDTrimSurfaces)
