// The offset surface (CDOffsetSurface): a construction surface the host
// builds at a distance from a set of faces. The surface block, the
// related-object list, the display texts, and four numbered attributes of
// the host feature: the side (5) and the boundary (191) as longs, the
// distance (123) as a double, all written with the setter flag 1, and the
// faces (122), the host object behind the client's object stored as it is.
#include "framework/blocks/NumberedAttributes.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "surfaces/SurfaceBlock.h"

class CDOffsetSurface
    : public AutomationObject<CDOffsetSurface, IOffsetSurfaceAuto, SurfaceMembers, NumberedAttributeMembers> {
 public:
  static constexpr FeatureOptions kFeature = kConstructionFeature;
  // The scalars written with the flag 1, their getters' null output
  // unreported.
  static constexpr NumberedAttribute kAttributes[] = {
      {31, 5, AttributeShape::Long, 1, false},      // OffsetSide
      {33, 191, AttributeShape::Long, 1, false},    // OffsetBoundary
      {35, 123, AttributeShape::Double, 1, false},  // OffsetDistance
      {37, 122, AttributeShape::HostObject}};       // OffsetFaces
};
ZQ_OBJECT_MAP_ENTRY(CDOffsetSurface)
