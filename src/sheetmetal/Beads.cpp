// A model's beads (CDBeads): the common collection members (only the
// application reports) and Add, which hands the host the client's first
// count profiles and eleven values unchanged. Add reports nothing.
#include "framework/CollectionMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDBeads : public AutomationObject<CDBeads, IBeadsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // The count and its array checked before any host call (a count of 0 lends
  // the host no profiles).
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppProfiles, LONG value3, DOUBLE value4, DOUBLE value5, DOUBLE value6,
                   DOUBLE value7, DOUBLE value8, DOUBLE value9, LONG value10, LONG value11, LONG value12,
                   DOUBLE value13, IDispatch** ppBead) override {
    return AddNew(&IBeadsInternal::Add, ppBead, ZQ_NEW(0), count, UnpackedProfiles(count, ppProfiles), value3,
                  value4, value5, value6, value7, value8, value9, value10, value11, value12, value13);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDBeads)
