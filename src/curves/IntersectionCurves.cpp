// Intersection curves: the item (CDIntersectionCurve: the common feature
// members and the construction members, only the application and the
// suppress variable reporting) and the collection (CDIntersectionCurves:
// the common collection members and Add from two objects, each lent to the
// host as its host object or its own IUnknown; only the application reports).
#include "curves/ObjectPairs.h"
#include "framework/CollectionMembers.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDIntersectionCurve : public AutomationObject<CDIntersectionCurve, IIntersectionCurveAuto, FeatureMembers,
                                                    ConstructionMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = curves::kQuietConstructionFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDIntersectionCurve)

class CDIntersectionCurves
    : public AutomationObject<CDIntersectionCurves, IIntersectionCurvesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // A null object is E_INVALIDARG before any host call; nothing reports.
  STDMETHODIMP Add(IDispatch* first, IDispatch* second, IDispatch** ppCurve) override {
    return AddNew(&IIntersectionCurvesInternal::Add, ppCurve, ZQ_NEW(0), curves::LentHostObject(first),
                  curves::LentHostObject(second));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDIntersectionCurves)
