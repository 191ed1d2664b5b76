// The extruded surface (CDExtrudedSurface): a construction surface made by
// extruding profiles, with an extent on each side. The surface block, the
// profile members, the surface flag, and each side's bounding face, extent
// record and extent.
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "surfaces/SurfaceBlock.h"

class CDExtrudedSurface
    : public AutomationObject<CDExtrudedSurface, IExtrudedSurfaceAuto, SurfaceMembers, ProfileMembers,
                              SurfaceFlagMembers, ExtentMembers, SurfaceExtentMembers> {
 public:
  static constexpr FeatureOptions kFeature = kConstructionFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDExtrudedSurface)
