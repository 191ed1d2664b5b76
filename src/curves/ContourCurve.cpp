// A contour curve (CDContourCurve): the common feature members in the
// construction form with the construction members, a point inserted (on a
// face or an edge, by its coordinates) and one value of its own host
// interface handed through. Only the application, the faces, Reorder, the
// suppress variable and an inserted point's entity that is not a proxy
// report.
#include "curves/ContourPoints.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "host/aututil.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

namespace {

// The point reference of a point on an entity: a null entity or holder, or an
// array without three doubles, is E_INVALIDARG before any host call; the
// first three doubles are the point (x, y, z), the entity's host object its
// place. Passed on as the reference.
class ContourPointOf : public adapt::HostObject {
 public:
  ContourPointOf(IDispatch* entity, SAFEARRAY** point, const ReportSite& site)
      : HostObject(entity), point_(point), site_(site) {}
  HRESULT Check() const {
    RETURN_IF_FAILED(HostObject::Check());
    return point_ ? CheckClientArray(3, *point_, ClientElements::Doubles) : E_INVALIDARG;
  }
  HRESULT Resolve() {
    double xyz[3] = {};
    RETURN_IF_FAILED(GetValuesFromSafeArray(*point_, 3, xyz));
    RETURN_IF_FAILED(HostObject::Resolve());
    return curves::MakeContourPointReference(value_.Get(), xyz, site_, reference_.put());
  }
  IUnknown* Pass() const { return reference_.Get(); }

 private:
  SAFEARRAY** point_;
  ReportSite site_;
  ComPtr<IUnknown> reference_;
};

}  // namespace

class CDContourCurve
    : public AutomationObject<CDContourCurve, IContourCurveAuto, FeatureMembers, ConstructionMembers> {
  using C = IContourCurveInternal;

 public:
  static constexpr const FeatureOptions& kFeature = kConstructionFeature;

  STDMETHODIMP InsertPoint(IDispatch* entity, SAFEARRAY** ppPoint, LONG_PTR value) override {
    return Forward(&C::InsertPoint, value, ContourPointOf(entity, ppPoint, ZQ_SITE(kUnstatedLine)));
  }
  STDMETHODIMP ContourCurveEntryThirteen(LONG_PTR value) override {
    return Forward(&C::ContourCurveEntryThirteen, value);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDContourCurve)
