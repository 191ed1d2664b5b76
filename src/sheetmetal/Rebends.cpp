// A rebend (CDRebend): the unbend's layout, its lookups quiet (only the
// application, GetStyle and the suppress variable report). A model's rebends
// (CDRebends): the common collection members, only the application
// reporting, and Add, which hands the host the object's identity and reports
// nothing.
#include "framework/blocks/FeatureMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDRebend : public AutomationObject<CDRebend, IRebendAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};
};
ZQ_OBJECT_MAP_ENTRY(CDRebend)

class CDRebends : public AutomationObject<CDRebends, IRebendsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  STDMETHODIMP Add(IDispatch* object, IDispatch** ppRebend) override {
    return AddNew(&IRebendsInternal::Add, ppRebend, ZQ_NEW(0), Identity(object));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRebends)
