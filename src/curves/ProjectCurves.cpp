// Projected curves: the item (CDProjectCurve: the common feature members in
// the construction form with the construction members, only the application,
// the suppress variable and EditPoint reporting) and the collection
// (CDProjectCurves: the common collection members, only the application
// reporting; Add projects a source object, AddPoint one point, each onto one
// target lent inside a one-element array).
#include "curves/KeyPoints.h"
#include "curves/ObjectPairs.h"
#include "framework/CollectionMembers.h"
#include "host/fwautomation.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"
#include "internal/proxies.h"

namespace {

// Add's source: its identity (a failed query, or an answer without an
// interface, E_POINTER, reported at the site); the profile element it
// answers as (a source the host takes as it is), else the host object behind
// it (a failure unreported). Lent to the host in a VARIANT of VT_UNKNOWN.
class CurveSource : public adapt::ObjectAdapter<IDispatch> {
 public:
  using ObjectAdapter::ObjectAdapter;
  HRESULT Resolve() {
    ComPtr<IUnknown> identity;
    const HRESULT hr = object_->QueryInterface(IID_IUnknown, identity.put_void());
    RETURN_IF_FAILED_AT(site_, hr);
    if (!identity) return ReportFailure(E_POINTER, site_);
    if (SUCCEEDED(identity->QueryInterface(IID_IProfileElement, value_.put_void())) && value_) return S_OK;
    value_ = nullptr;
    const HRESULT converted = DropIfFailed(host::GetInternalObjectFromDispatch(object_, value_.put()), value_);
    return Delivered(converted, value_.Get());
  }
  VARIANT Pass() const { return curves::LentUnknown(value_.Get()); }
};

// AddPoint's point: its key-point reference, or null for coordinates alone,
// lent in a VARIANT of VT_UNKNOWN.
class LentKeyPoint : public curves::KeyPointOf {
 public:
  using KeyPointOf::KeyPointOf;
  VARIANT Pass() { return curves::LentUnknown(KeyPointOf::Pass()); }
};

// EditPoint's target, given as the address of an automation object: the
// host object behind the object it points to (a null address or object is
// E_INVALIDARG before any host call; a failure reported at the site, none
// E_POINTER), passed on as the address of that host object.
class HostObjectAt : public adapt::HostObject {
 public:
  HostObjectAt(IDispatch** target, const ReportSite& site)
      : HostObject(target ? *target : nullptr, site), target_(target) {}
  HRESULT Check() const { return target_ ? HostObject::Check() : E_INVALIDARG; }
  HRESULT Resolve() {
    RETURN_IF_FAILED(HostObject::Resolve());
    held_ = value_.Get();
    return S_OK;
  }
  IUnknown** Pass() { return &held_; }

 private:
  IDispatch** target_;
  IUnknown* held_ = nullptr;  // value_ keeps the reference
};

HRESULT EditProjectedPoint(IProjectCurveInternal* curve, IUnknown* outer, IUnknown* keyPoint, LONG option0,
                           IUnknown** target, LONG option1, LONG option2, LONG option3, DOUBLE x, DOUBLE y, DOUBLE z,
                           LONG pointMode, ReportSite site) {
  return ReportIfFailed(
      curve->EditPoint(outer, keyPoint, option0, target, option1, option2, option3, x, y, z, pointMode), site);
}

}  // namespace

class CDProjectCurve
    : public AutomationObject<CDProjectCurve, IProjectCurveAuto, FeatureMembers, ConstructionMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = curves::kQuietConstructionFeature;

  // The point (point mode 1 or more), the target and the host's edit each
  // stop the member at their first failure; the point's and the target's
  // conversions and the edit report.
  STDMETHODIMP EditPoint(IDispatch* point, LONG kind, IDispatch** target, LONG option0, LONG option1, LONG option2,
                         LONG option3, DOUBLE x, DOUBLE y, DOUBLE z, LONG pointMode) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return HandTo(EditProjectedPoint, OuterObject(), curves::KeyPointOf(point, kind, site, pointMode >= 1), option0,
                  HostObjectAt(target, site), option1, option2, option3, x, y, z, pointMode, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDProjectCurve)

class CDProjectCurves : public AutomationObject<CDProjectCurves, IProjectCurvesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // A null source or target is E_INVALIDARG before any host call; the
  // source's identity and a target that is neither a host object's nor an
  // IUnknown report.
  STDMETHODIMP Add(IDispatch* source, IDispatch* target, LONG option1, LONG option2, LONG option3,
                   IDispatch** ppCurve) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddNew(&IProjectCurvesInternal::Add, ppCurve, ZQ_NEW(0), CurveSource(source, site),
                  curves::LentHostObjectArray(target, site), option1, option2, option3, kNewObject, 0.0, 0.0, 0.0,
                  1);
  }
  // The point object is looked at only for a point mode above 0 (then it
  // must not be null; its conversion reports); the target must be a host
  // object's (its failure unreported).
  STDMETHODIMP AddPoint(IDispatch* point, LONG kind, IDispatch* target, LONG option1, LONG option2, LONG option3,
                        DOUBLE x, DOUBLE y, DOUBLE z, LONG pointMode, IDispatch** ppCurve) override {
    return AddNew(&IProjectCurvesInternal::Add, ppCurve, ZQ_NEW(0),
                  LentKeyPoint(point, kind, ZQ_SITE(kUnstatedLine), pointMode > 0),
                  curves::LentHostObjectArray(target, ReportSite{}, curves::WithoutHostObject::Fail), option1,
                  option2, option3, kNewObject, x, y, z, pointMode);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDProjectCurves)
