// Cross curves: the item (CDCrossCurve: the common feature members and the
// construction members, only the application and the suppress variable
// reporting) and the collection (CDCrossCurves: the common collection
// members, only the application reporting, and Add from two counted arrays,
// each checked and handed to the host as it is).
#include "curves/ObjectPairs.h"
#include "framework/CollectionMembers.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDCrossCurve
    : public AutomationObject<CDCrossCurve, ICrossCurveAuto, FeatureMembers, ConstructionMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = curves::kQuietConstructionFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDCrossCurve)

class CDCrossCurves : public AutomationObject<CDCrossCurves, ICrossCurvesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // Each count must be one its array holds (a null holder or array, or a
  // count beyond it, is E_INVALIDARG before any host call); the arrays pass
  // as they are. Nothing reports.
  STDMETHODIMP Add(LONG firstCount, SAFEARRAY** ppFirst, LONG secondCount, SAFEARRAY** ppSecond,
                   IDispatch** ppCurve) override {
    return AddNew(&ICrossCurvesInternal::Add, ppCurve, ZQ_NEW(0), firstCount,
                  ClientArray(firstCount, ppFirst, ClientElements::Objects), secondCount,
                  ClientArray(secondCount, ppSecond, ClientElements::Objects));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCrossCurves)
