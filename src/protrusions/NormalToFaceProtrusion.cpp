// The normal-to-face protrusion: the common feature members in the order of
// the normal-to-face features and six values of its own.
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/NormalToFace.h"

class CDNormalToFaceProtrusion : public AutomationObject<CDNormalToFaceProtrusion, INormalToFaceProtrusionAuto,
                                                         FeatureMembers, NormalToFaceMembers> {
 public:
  static constexpr FeatureOptions kFeature = kNormalToFaceFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDNormalToFaceProtrusion)
