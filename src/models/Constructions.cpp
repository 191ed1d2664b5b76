// The constructions of a part: the common collection members (the parent with
// the part-modelling services' lookup behind it) and one getter for each kind
// of construction, handing out the host's collection of that kind. The
// automation order of the getters is not the host's: each names its slot.
#include "framework/CollectionMembers.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/models.h"

// Automation member, host getter, line of a failed IDispatch query.
#define ZQ_CONSTRUCTION_GETTERS(X)                 \
  X(ExtrudedSurfaces, 55)                          \
  X(RevolvedSurfaces, 91)                          \
  X(OffsetSurfaces, 128)                           \
  X(IntersectionCurves, 163)                       \
  X(CopyConstructions, 197)                        \
  X(IntersectionPoints, 285)                       \
  X(ProjectCurves, 319)                            \
  X(LoftedSurfaces, 388)                           \
  X(SweptSurfaces, 353)                            \
  X(KeyPointCurves, 423)                           \
  X(ContourCurves, 592)                            \
  X(InterpartConstructions, 457)                   \
  X(StitchSurfaces, 490)                           \
  X(CurvesByTables, 559)                           \
  X(CopySurfaces, 524)                             \
  X(DerivedCurves, 627)                            \
  X(SurfaceByBoundaries, 662)                      \
  X(MirrorCopyGeometries, 697)                     \
  X(CrossCurves, 733)                              \
  X(PartingSurfaces, 808)                          \
  X(MidSurfaces, 844)                              \
  X(BSplineSurfaces, 878)                          \
  X(PatternCopyGeometries, 912)                    \
  X(WrapSketchs, 947)

class CDConstructions : public AutomationObject<CDConstructions, IConstructionsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = 29, .itemLine = 31, .itemClearsOutput = true, .parent = ParentLookup::WithFallback};

#define ZQ_CONSTRUCTION_GETTER(Name, line)                                                  \
  STDMETHODIMP get_##Name(IDispatch** ppCollection) override {                             \
    return GetDispatch(&IConstructionsInternal::Get##Name, ppCollection, ZQ_ON_SUCCESS(line)); \
  }
  ZQ_CONSTRUCTION_GETTERS(ZQ_CONSTRUCTION_GETTER)
#undef ZQ_CONSTRUCTION_GETTER

  STDMETHODIMP ConstructionsSlot15(LONG_PTR value) override {
    return Forward(&IConstructionsInternal::Operation15, value);
  }
  STDMETHODIMP ConstructionsSlot16(LONG_PTR value) override {
    return Forward(&IConstructionsInternal::Operation16, value);
  }

  // Every step reports its failure, and a step that succeeds without its
  // object reports E_POINTER.
  STDMETHODIMP get_Calvanes(IDispatch** ppCollection) override {
    if (!ppCollection) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    const HRESULT fetched = GetControllingUnknown(&outer);
    RETURN_IF_FAILED_AT(ZQ_SITE(763), Delivered(fetched, outer));
    ComPtr<IConstructionsInternal> constructions;
    RETURN_IF_FAILED_AT(ZQ_SITE(766), QueryInternal(&constructions));
    ComPtr<IUnknown> calvanes;
    const HRESULT found = DropIfFailed(constructions->GetCalvanes(calvanes.put()), calvanes);
    RETURN_IF_FAILED_AT(ZQ_SITE(769), Delivered(found, calvanes.Get()));
    ComPtr<IDispatch> dispatch;
    const HRESULT queried = calvanes->QueryInterface(IID_IDispatch, dispatch.put_void());
    RETURN_IF_FAILED_AT(ZQ_SITE(772), Delivered(queried, dispatch.Get()));
    *ppCollection = dispatch.Detach();
    return S_OK;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDConstructions)
