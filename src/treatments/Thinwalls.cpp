// A model's thin walls: the common collection members (the application, the
// parent and Item report) and Add.
#include "framework/CollectionMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDThinwalls : public AutomationObject<CDThinwalls, IThinwallsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // The six values unchanged (missing VARIANTs too); only the new thin
  // wall's failed IDispatch query is reported.
  STDMETHODIMP Add(LONG value1, DOUBLE value2, VARIANT value3, VARIANT value4, VARIANT value5, VARIANT value6,
                   IDispatch** ppThinwall) override {
    return GetDispatch(&IThinwallsInternal::Add, ppThinwall, ZQ_ON_SUCCESS(kUnstatedLine), value1, value2, value3,
                       value4, value5, value6);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDThinwalls)
