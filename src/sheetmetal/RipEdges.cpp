// A model's rip edges (CDRipEdges) and one rip edge (CDRipEdge), reporting
// under one source path. The collection: the common collection members
// (parent with fallback; the application and Item report) and Add, which
// hands the host its list of objects and the double 0.0, a parameter of the
// host's add it does not expose; only a failed read of the client's array
// reports. The item: the newer sheet-metal item's common members and the two
// values of its own interface's slot 6.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

constexpr const char* kRipEdgePath = ".\\src\\CDRipEdge";
constexpr DOUBLE kRipEdgeValue = 0.0;

// The client's count (at least one) and array of objects, read as IUnknown
// (a failed read reported at the site), then each object as the host object
// behind it or, where the host has none, its own identity. Passed on as the
// list.
class RipEdgeObjects : public adapt::ClientObjectList {
 public:
  RipEdgeObjects(LONG count, SAFEARRAY** holder, const ReportSite& site)
      : ClientObjectList(count, holder, {.least = 1}), site_(site) {}
  HRESULT Resolve() {
    RETURN_IF_FAILED_AT(site_, ClientObjectList::Resolve());
    for (std::size_t i = 0; i < list_.size(); ++i) {
      ComPtr<IDispatch> object;
      RETURN_IF_FAILED(QueryNonNull(list_[i], &object));
      ComPtr<IUnknown> resolved;
      RETURN_IF_FAILED(adapt::HostObjectOrSelfOf(object.Get(), resolved.put()));
      list_[i]->Release();
      list_[i] = resolved.Detach();
    }
    return S_OK;
  }

 private:
  ReportSite site_;
};

}  // namespace

class CDRipEdges : public AutomationObject<CDRipEdges, IRipEdgesAuto, CollectionMembers> {
 public:
  static constexpr SourceFile kSource = SourceOf<IRipEdgesAuto>(kRipEdgePath);
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The output is null from the start; a count of 0 or a null array is
  // E_INVALIDARG, unreported.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects, IDispatch** ppRipEdge) override {
    return AddNew(&IRipEdgesInternal::Add, ppRipEdge, ZQ_NEW(0).Cleared(), count,
                  RipEdgeObjects(count, ppObjects, ZQ_SITE(kUnstatedLine)), kRipEdgeValue);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRipEdges)

class CDRipEdge : public AutomationObject<CDRipEdge, IRipEdgeAuto, FeatureMembers> {
 public:
  static constexpr SourceFile kSource = SourceOf<IRipEdgeAuto>(kRipEdgePath);
  static constexpr FeatureOptions kFeature = sheetmetal::kNewerSheetMetalFeature;

  STDMETHODIMP GetRipEdgeValues6(LONG_PTR* pValue1, LONG_PTR* pValue2) override {
    return Forward(&IRipEdgeInternal::GetValues6, Output(pValue1), Output(pValue2));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRipEdge)
