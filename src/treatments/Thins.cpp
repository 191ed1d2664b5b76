// A model's thin regions: the common collection members, no adder.
#include "framework/CollectionMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDThins : public AutomationObject<CDThins, IThinsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};
};
ZQ_OBJECT_MAP_ENTRY(CDThins)
