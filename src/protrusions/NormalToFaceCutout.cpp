// The normal-to-face cutout: the members of the normal-to-face protrusion.
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/NormalToFace.h"

class CDNormalToFaceCutout
    : public AutomationObject<CDNormalToFaceCutout, INormalToFaceCutoutAuto, FeatureMembers, NormalToFaceMembers> {
 public:
  static constexpr FeatureOptions kFeature = kNormalToFaceFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDNormalToFaceCutout)
