// A tab (CDTab): the common feature members with the profile members, every
// one that can report reporting. A model's tabs (CDTabs): the common
// collection members (the application, the parent and Item report) and
// AddTab, which hands the host the object's identity and the client's value;
// the object's failed query and the new tab's failed IDispatch query report.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDTab : public AutomationObject<CDTab, ITabAuto, FeatureMembers, ProfileMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDTab)

class CDTabs : public AutomationObject<CDTabs, ITabsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP AddTab(IDispatch* object, LONG_PTR value, IDispatch** ppTab) override {
    return AddNew(&ITabsInternal::Add, ppTab, ZQ_NEW(kUnstatedLine), Identity(object, ZQ_SITE(kUnstatedLine)), value);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDTabs)
