// The mid surface (CDMidSurface): a construction surface the host builds
// itself. The surface block, the related-object list and the display texts;
// its own interface is not the class's vtable interface.
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "surfaces/SurfaceBlock.h"

class CDMidSurface : public AutomationObject<CDMidSurface, IMidSurfaceAuto, SurfaceMembers> {
 public:
  static constexpr FeatureOptions kFeature = kConstructionFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDMidSurface)
