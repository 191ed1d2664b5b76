// A model's revolved protrusions: the common collection members and the
// revolved adders. The application, the parent and Item report.
#include "framework/blocks/RevolvedAdders.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDRevolvedProtrusions
    : public AutomationObject<CDRevolvedProtrusions, IRevolvedProtrusionsAuto, CollectionMembers, RevolvedAdders> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDRevolvedProtrusions)
