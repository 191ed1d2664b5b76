// A model's normal-to-face cutouts: the members of the normal-to-face
// protrusions.
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/NormalToFace.h"

class CDNormalToFaceCutouts
    : public AutomationObject<CDNormalToFaceCutouts, INormalToFaceCutoutsAuto, CollectionMembers, NormalToFaceAdder> {
 public:
  static constexpr CollectionOptions kCollection{.parentLine = kUnstatedLine};
};
ZQ_OBJECT_MAP_ENTRY(CDNormalToFaceCutouts)
