// The pattern copies of geometry of the constructions
// (CDPatternCopyGeometries): the common collection members (parent with
// fallback, nothing reported; the application and Item report a failed
// IDispatch query), Add into a profile's pattern and AddByCurve into a new
// pattern definition made by the model's patterns. Every entity must pass the
// design-body check before anything is created.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/partmodelling.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/documents.h"
#include "internal/models.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDPatternCopyGeometries
    : public AutomationObject<CDPatternCopyGeometries, IPatternCopyGeometriesAuto, CollectionMembers,
                              CopyGeometriesAdd> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  STDMETHODIMP AddByCurve(LONG entityCount, SAFEARRAY** ppEntities, LONG curve1Count, SAFEARRAY** ppCurve1Curves,
                          IDispatch* curve1Reference, LONG c1v1, DOUBLE c1v2, LONG c1v3, LONG c1v4, DOUBLE c1v5,
                          LONG curve2Count, SAFEARRAY** ppCurve2Curves, IDispatch* curve2Reference, LONG c2v1,
                          DOUBLE c2v2, LONG c2v3, LONG c2v4, DOUBLE c2v5, LONG transform1, LONG transform2,
                          IDispatch* transformObject, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE,
                          IDispatch** ppFeature) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppFeature || entityCount == 0 || !ppEntities) return ReportFailure(E_INVALIDARG, site);
    *ppFeature = nullptr;
    RETURN_IF_FAILED_AT(site, CheckClientArray(entityCount, *ppEntities, ClientElements::Objects));
    patterns::CurveDefinition definition(
        {curve1Count, ppCurve1Curves, curve1Reference, c1v1, c1v2, c1v3, c1v4, c1v5},
        {curve2Count, ppCurve2Curves, curve2Reference, c2v1, c2v2, c2v3, c2v4, c2v5},
        {transform1, transform2, transformObject});
    RETURN_IF_FAILED(definition.Check(site));
    ComPtr<IPatternCopyGeometriesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    OwnedList entities;
    RETURN_IF_FAILED(patterns::CollectEntities(entityCount, *ppEntities, &entities));
    ComPtr<IPatternsInternal> builder;
    RETURN_IF_FAILED(DefinitionBuilder(&builder));
    RETURN_IF_FAILED(definition.Convert(site));
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(definition.Create(builder.Get(), entities.get(), made.put()));
    if (!made) return E_POINTER;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(collection->Add(entities.get(), made.Get(), created.put()), created));
    return ReturnNewObject(created.Get(), ppFeature, site);
  }

 private:
  // The maker of pattern definitions: the patterns of the model the
  // constructions (this collection's parent) belong to. A lookup that finds
  // no model is E_FAIL.
  HRESULT DefinitionBuilder(ComPtr<IPatternsInternal>* builder) {
    ComPtr<IConstructionsInternal> constructions;
    RETURN_IF_FAILED(ParentAs(&constructions));
    ComPtr<IUnknown> owner;
    RETURN_IF_FAILED(DropIfFailed(constructions->GetParent(owner.put()), owner));
    if (!owner) return E_POINTER;
    ComPtr<IParentLookup> lookup;
    RETURN_IF_FAILED(
        DropIfFailed(host::QueryContextInterface(owner.Get(), IID_IParentLookup, lookup.put_void()), lookup));
    if (!lookup) return E_POINTER;
    ComPtr<IUnknown> modelObject;
    RETURN_IF_FAILED(DropIfFailed(lookup->FindObject(IID_IModelInternal, modelObject.put(), 0, 0), modelObject));
    if (!modelObject) return E_FAIL;
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(QueryNonNull(modelObject.Get(), &model));
    return FetchAs(model.Get(), &IModelInternal::GetObject14, builder);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPatternCopyGeometries)
