// A model's swept protrusions: the common collection members (the
// application, the parent and Item report) and the swept Add.
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/Swept.h"

class CDSweptProtrusions
    : public AutomationObject<CDSweptProtrusions, ISweptProtrusionsAuto, CollectionMembers, SweptAdders> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDSweptProtrusions)
