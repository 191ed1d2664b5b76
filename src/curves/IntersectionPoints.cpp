// Intersection points: the item (CDIntersectionPoint: the common feature
// members and the construction option pair and command, only the
// application and the suppress variable reporting) and the collection
// (CDIntersectionPoints: the common collection members, the application,
// parent and Item reporting, and Add from two objects: the first lent to the
// host as a VT_UNKNOWN, the second inside a one-element array).
#include "curves/ObjectPairs.h"
#include "framework/CollectionMembers.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDIntersectionPoint : public AutomationObject<CDIntersectionPoint, IIntersectionPointAuto, FeatureMembers,
                                                    ConstructionMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = curves::kQuietConstructionFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDIntersectionPoint)

class CDIntersectionPoints
    : public AutomationObject<CDIntersectionPoints, IIntersectionPointsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A null object is E_INVALIDARG before any host call; only the new point's
  // failed IDispatch query reports.
  STDMETHODIMP Add(IDispatch* first, IDispatch* second, IDispatch** ppPoint) override {
    return AddNew(&IIntersectionPointsInternal::Add, ppPoint, ZQ_NEW(kUnstatedLine), curves::LentHostObject(first),
                  curves::LentHostObjectArray(second));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDIntersectionPoints)
