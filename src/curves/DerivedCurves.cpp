// Derived curves: the item (CDDerivedCurve: the newer common feature members
// with the construction members but the command; its input curves read back
// as the automation objects they reference and replaced inside the
// reference-setting sequence; its curve type) and the collection
// (CDDerivedCurves: the common collection members with the parent's
// fallback; Add from the curves' own IUnknowns and a type value).
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/ReferenceEdit.h"
#include "host/aututil.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDDerivedCurve
    : public AutomationObject<CDDerivedCurve, IDerivedCurveAuto, FeatureMembers, ConstructionMembers> {
  using D = IDerivedCurveInternal;

 public:
  // The newer members; the application, Reorder and the suppress variable report.
  static constexpr const FeatureOptions& kFeature = kNewerReorderReportingFeature;

  // Every input curve's reference proxy as the automation object it
  // references, in a new array; the count is written with the array only
  // (what a failed packing left in the output is dropped: the output null).
  // The interface and the host's listing report; the first conversion that
  // fails ends it unreported; a negative count from the host is E_UNEXPECTED.
  STDMETHODIMP GetCurves(LONG* pCount, SAFEARRAY** ppCurves) override {
    if (!pCount || !ppCurves) return E_INVALIDARG;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<D> curve;
    RETURN_IF_FAILED_AT(site, QueryInternal(&curve));
    LONG count = 0;
    RETURN_IF_FAILED(ReadHostCount(curve.Get(), &D::GetCurveCount, &count));
    const auto n = static_cast<std::size_t>(count);
    OwnedList proxies(n);
    RETURN_IF_FAILED_AT(site, DropIfFailed(curve->GetCurves(proxies.data()), proxies));
    OwnedInterfaces<IDispatch> curves(n);
    for (std::size_t i = 0; i < n; ++i) RETURN_IF_FAILED(GetDispatchFromProxy(proxies[i], &curves[i]));
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, curves.data(), ppCurves), *ppCurves));
    *pCount = count;
    return S_OK;
  }

  // The client's count and array are checked before any host call (a count
  // of 0 sends no array); each curve becomes the host object behind it (the
  // first that fails ends it unreported); then the reference edit, the
  // interface's failure, the replacement's and the transmigration's
  // reported.
  STDMETHODIMP SetCurves(LONG count, SAFEARRAY** ppCurves) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    adapt::ClientHostObjectList curves(count, ppCurves, adapt::kZeroNeedsNoArray);
    RETURN_IF_FAILED(curves.Check());
    ComPtr<D> curve;
    RETURN_IF_FAILED_AT(site, QueryInternal(&curve));
    RETURN_IF_FAILED(curves.Resolve());
    IUnknown** objects = curves.Pass();
    return EditReferences(OuterUnknown(), {count, objects}, [&] { return curve->SetCurves(count, objects); }, site);
  }

  // Every failure reports, the null output's too.
  STDMETHODIMP get_CurveType(LONG* pType) override {
    return ReportIfFailed(Forward(&D::GetCurveType, Output(pType)), ZQ_SITE(kUnstatedLine));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDerivedCurve)

class CDDerivedCurves : public AutomationObject<CDDerivedCurves, IDerivedCurvesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The count and array are checked before any host call (a count of 0 sends
  // a null array); the curves pass as their own IUnknowns; the new curve's
  // failed IDispatch query reports.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppCurves, LONG curveType, IDispatch** ppCurve) override {
    return AddNew(&IDerivedCurvesInternal::Add, ppCurve, ZQ_NEW(kUnstatedLine), count,
                  ClientObjectList(count, ppCurves, adapt::kZeroNeedsNoArray), curveType);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDerivedCurves)
