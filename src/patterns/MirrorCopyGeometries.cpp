// The mirror copies of geometry of the constructions
// (CDMirrorCopyGeometries): the members of the pattern copies' collection
// without AddByCurve; Add mirrors the entities across the plane once every
// entity passed the design-body check.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDMirrorCopyGeometries
    : public AutomationObject<CDMirrorCopyGeometries, IMirrorCopyGeometriesAuto, CollectionMembers> {
 public:
  using Internal = IMirrorCopyGeometriesInternal;
  static constexpr SourceFile kSource = SourceOf<IMirrorCopyGeometriesAuto>(".\\src\\MirrorCopyGeometry");
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .itemLine = kUnstatedLine, .parent = ParentLookup::WithFallback};

  STDMETHODIMP Add(LONG count, SAFEARRAY** ppEntities, IDispatch* mirrorPlane, IDispatch** ppFeature) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppFeature || !mirrorPlane || count == 0 || !ppEntities) return ReportFailure(E_INVALIDARG, site);
    *ppFeature = nullptr;
    RETURN_IF_FAILED_AT(site, CheckClientArray(count, *ppEntities, ClientElements::Objects));
    ComPtr<IMirrorCopyGeometriesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    OwnedList entities;
    RETURN_IF_FAILED(patterns::CollectEntities(count, *ppEntities, &entities));
    ComPtr<IUnknown> plane;
    RETURN_IF_FAILED(IdentityOf(mirrorPlane, &plane, ReportSite{}));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(collection->Add(entities.get(), plane.Get(), created.put()));
    return ReturnNewObject(created.Get(), ppFeature, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMirrorCopyGeometries)
