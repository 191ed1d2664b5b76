// A weldment's weld patterns (CDWeldPatterns): the collection members, Add
// (features repeated by a pattern object, weldment::AddRepeated) and
// AddByCurve (features repeated along curves: a new pattern definition made
// by the builder of the first input feature whose occurrence offers one).
// Both null the output first and take the kind 0 or 1 (the host's 1 or 2).
#include "framework/CollectionMembers.h"
#include "framework/FeatureUtilities.h"
#include "host/aututil.h"
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldPostShared.h"
#include "weldment/WeldmentShared.h"

namespace {

// The pattern builder of the first feature whose first occurrence item
// resolves to an object that offers one; a feature without occurrence items
// is passed over. Every failure and missing object on the way is reported,
// and so is finding none (E_FAIL).
HRESULT FindPatternBuilder(OwnedList& features, ComPtr<IPatternsInternal>* builder, const ReportSite& site) {
  for (std::size_t i = 0; i < features.size(); ++i) {
    OccurrenceItemList items;
    RETURN_IF_FAILED_AT(site, items.Read(features[i]));
    if (items.Count() <= 0) continue;
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetObjectContext(items[0], object.put(), 1), object));
    ComPtr<IPatternBuilderSource> source;
    RETURN_IF_FAILED_AT(site, QueryNonNull(object.Get(), &source));
    RETURN_IF_FAILED_AT(site, DropIfFailed(source->GetPatternBuilder(builder->put()), *builder));
    if (!*builder) return ReportFailure(E_POINTER, site);
    return S_OK;
  }
  return ReportFailure(E_FAIL, site);
}

}  // namespace

class CDWeldPatterns : public AutomationObject<CDWeldPatterns, IWeldPatternsAuto, CollectionMembers, CurvePatternAdd> {
  using Patterns = IWeldPatternsInternal;

 public:
  static constexpr CollectionOptions kCollection = kWeldmentCollection;

  STDMETHODIMP Add(LONG count, SAFEARRAY** ppFeatures, IDispatch* pattern, LONG kind,
                   IDispatch** ppPattern) override {
    if (!ppPattern) return E_INVALIDARG;
    *ppPattern = nullptr;
    if (!pattern || !ppFeatures) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppFeatures, ClientElements::Objects));
    return HandTo(weldment::AddRepeated<Patterns>, count, *ppFeatures, pattern, kind, ppPattern,
                  ZQ_SITE(kUnstatedLine));
  }

  // AddByCurve (CurvePatternAdd): the features repeated through a new
  // definition made by the first feature's pattern builder.
  HRESULT AddCurvePattern(patterns::CurveAdd& add, LONG kind, IDispatch** ppPattern, const ReportSite& site) {
    RETURN_IF_FAILED(add.Check());
    ComPtr<Patterns> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    LONG hostKind = 0;
    RETURN_IF_FAILED(patterns::InternalPatternType(kind, &hostKind));
    RETURN_IF_FAILED(add.Read(site));
    ComPtr<IPatternsInternal> builder;
    RETURN_IF_FAILED(FindPatternBuilder(add.Features(), &builder, site));
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(add.Make(builder.Get(), &made));
    ComPtr<IUnknown> created;
    OwnedList& list = add.Features();
    RETURN_IF_FAILED(DropIfFailed(
        collection->Add(static_cast<LONG>(list.size()), list.data(), made.Get(), hostKind, created.put()), created));
    return ReturnNewObject(created.Get(), ppPattern, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldPatterns)
