// A model's revolved cutouts: the common collection members and the revolved
// adders, reporting as the protrusions do.
#include "framework/blocks/RevolvedAdders.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDRevolvedCutouts
    : public AutomationObject<CDRevolvedCutouts, IRevolvedCutoutsAuto, CollectionMembers, RevolvedAdders> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDRevolvedCutouts)
