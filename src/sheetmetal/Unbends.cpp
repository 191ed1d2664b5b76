// An unbend (CDUnbend): the common feature members without the two feature
// values, every one that can report reporting. A model's unbends
// (CDUnbends): the common collection members (the application, the parent
// and Item report) and Add, which hands the host each object's host object,
// or the object's own identity where the host has none; only the new
// unbend's failed IDispatch query reports.
#include "framework/blocks/FeatureMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDUnbend : public AutomationObject<CDUnbend, IUnbendAuto, FeatureMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDUnbend)

class CDUnbends : public AutomationObject<CDUnbends, IUnbendsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP Add(IDispatch* first, IDispatch* second, IDispatch** ppUnbend) override {
    return AddNew(&IUnbendsInternal::Add, ppUnbend, ZQ_NEW(kUnstatedLine), HostObjectOrSelf(first),
                  HostObjectOrSelf(second));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDUnbends)
