// The pattern parts of a model (CDPatternParts): the common collection
// members (parent with fallback, nothing reported; the application and Item
// report a failed IDispatch query), Add from a source object and AddByCurve,
// which repeats the object the model gives for it along a new pattern
// definition made by the model's patterns. Both null their output first.
#include "framework/CollectionMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/documents.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDPatternParts : public AutomationObject<CDPatternParts, IPatternPartsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The source's identity goes to the host; its failed query and the new
  // part's report.
  STDMETHODIMP Add(IDispatch* source, IDispatch** ppPart) override {
    return AddNew(&IPatternPartsInternal::Add, ppPart, ZQ_NEW(kUnstatedLine).Cleared(),
                  Identity(source, ZQ_SITE(kUnstatedLine)));
  }

  STDMETHODIMP AddByCurve(LONG curve1Count, SAFEARRAY** ppCurve1Curves, IDispatch* curve1Reference, LONG c1v1,
                          DOUBLE c1v2, LONG c1v3, LONG c1v4, DOUBLE c1v5, LONG curve2Count,
                          SAFEARRAY** ppCurve2Curves, IDispatch* curve2Reference, LONG c2v1, DOUBLE c2v2, LONG c2v3,
                          LONG c2v4, DOUBLE c2v5, LONG transform1, LONG transform2, IDispatch* transformObject,
                          DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IDispatch** ppPart) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppPart) return E_INVALIDARG;
    *ppPart = nullptr;
    patterns::CurveDefinition definition(
        {curve1Count, ppCurve1Curves, curve1Reference, c1v1, c1v2, c1v3, c1v4, c1v5},
        {curve2Count, ppCurve2Curves, curve2Reference, c2v1, c2v2, c2v3, c2v4, c2v5},
        {transform1, transform2, transformObject});
    RETURN_IF_FAILED(definition.Check(ReportSite{}));
    ComPtr<IPatternPartsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    // The model the collection belongs to gives the object to repeat and the
    // patterns that make the definition.
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(ParentAs(&model));
    ComPtr<IUnknown> repeated;
    RETURN_IF_FAILED(DropIfFailed(model->GetPatternPartSource(repeated.put()), repeated));
    if (!repeated) return E_POINTER;
    OwnedList features;
    RETURN_IF_FAILED(features.get()->Add(repeated.Get()));
    repeated.Detach();
    ComPtr<IPatternsInternal> builder;
    RETURN_IF_FAILED(FetchAs(model.Get(), &IModelInternal::GetObject14, &builder));
    RETURN_IF_FAILED(definition.Convert(site));
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(definition.Make(builder.Get(), features.get(), &made));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(collection->Add(made.Get(), created.put()), created));
    return ReturnNewObject(created.Get(), ppPart, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPatternParts)
