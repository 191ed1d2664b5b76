// A model's break corners (CDBreakCorners) and one break corner
// (CDBreakCorner). The collection's members report a failed IDispatch query
// (application, parent, Item, Add); Add hands its four arguments to the host
// as the client gave them. The item carries the common feature members, each
// lookup reporting.
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDBreakCorners : public AutomationObject<CDBreakCorners, IBreakCornersAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP Add(LONG_PTR value1, LONG_PTR value2, VARIANT option, DOUBLE value, IDispatch** ppCorner) override {
    return AddNew(&IBreakCornersInternal::Add, ppCorner, ZQ_NEW(kUnstatedLine), value1, value2, option, value);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDBreakCorners)

class CDBreakCorner : public AutomationObject<CDBreakCorner, IBreakCornerAuto, FeatureMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDBreakCorner)
