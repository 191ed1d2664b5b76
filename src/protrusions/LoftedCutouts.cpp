// A model's lofted cutouts: the common collection members (a failed IDispatch
// query of the application or the parent reports) and the two lofted adders.
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/Lofted.h"

class CDLoftedCutouts
    : public AutomationObject<CDLoftedCutouts, ILoftedCutoutsAuto, CollectionMembers, LoftedAdders> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine, .parentLine = kUnstatedLine};
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedCutouts)
