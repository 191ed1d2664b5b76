// A model's ribs: the common collection members (the application, the parent
// and Item report) and Add.
#include "framework/CollectionMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDRibs : public AutomationObject<CDRibs, IRibsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // The profile's identity and the six values unchanged (the VARIANT too,
  // missing or not); the profile's failed query and the new rib's are
  // reported.
  STDMETHODIMP Add(IDispatch* profile, LONG value1, LONG value2, LONG value3, LONG value4, DOUBLE value5,
                   VARIANT value6, IDispatch** ppRib) override {
    return GetDispatch(&IRibsInternal::Add, ppRib, ZQ_ON_SUCCESS(kUnstatedLine),
                       Identity(profile, ZQ_SITE(kUnstatedLine)), value1, value2, value3, value4, value5, value6);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRibs)
