// A model's helix cutouts: the common collection members and the two helix
// adders.
#include "protrusions/HelixAdders.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDHelixCutouts
    : public AutomationObject<CDHelixCutouts, IHelixCutoutsAuto, CollectionMembers, HelixAdders> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};
};
ZQ_OBJECT_MAP_ENTRY(CDHelixCutouts)
