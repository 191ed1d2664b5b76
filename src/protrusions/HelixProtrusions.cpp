// A model's helix protrusions: the common collection members and the two helix
// adders.
#include "protrusions/HelixAdders.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDHelixProtrusions
    : public AutomationObject<CDHelixProtrusions, IHelixProtrusionsAuto, CollectionMembers, HelixAdders> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};
};
ZQ_OBJECT_MAP_ENTRY(CDHelixProtrusions)
