// The revolved surface (CDRevolvedSurface): a construction surface made by
// revolving profiles about an axis. The surface block, the profile members,
// the surface flag and each side's extent.
#include "framework/blocks/ProfileMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "surfaces/SurfaceBlock.h"

class CDRevolvedSurface : public AutomationObject<CDRevolvedSurface, IRevolvedSurfaceAuto, SurfaceMembers,
                                                  ProfileMembers, SurfaceFlagMembers, SurfaceExtentMembers> {
 public:
  static constexpr FeatureOptions kFeature = kConstructionFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDRevolvedSurface)
