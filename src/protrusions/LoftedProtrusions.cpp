// A model's lofted protrusions: the common collection members (none of them
// reports) and the two lofted adders.
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/Lofted.h"

class CDLoftedProtrusions
    : public AutomationObject<CDLoftedProtrusions, ILoftedProtrusionsAuto, CollectionMembers, LoftedAdders> {
 public:
  static constexpr CollectionOptions kCollection{};
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedProtrusions)
