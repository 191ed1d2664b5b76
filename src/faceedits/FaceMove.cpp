// The face move (CDFaceMove): a direct edit that moves chosen faces of a body
// along the vector between two points (move type 1), along a face's normal
// (2), along an edge (3) or within a plane (4). The newer face-edit items'
// common members (parent with fallback, the name through the part-modelling
// services, only the application reporting) and every parameter as a numbered
// attribute of the host feature: the three direction properties share
// attribute 438, the one direction entity the move type uses.
#include "faceedits/FaceEditOptions.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/NumberedAttributes.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDFaceMove : public AutomationObject<CDFaceMove, IFaceMoveAuto, FeatureMembers, NumberedAttributeMembers> {
 public:
  static constexpr FeatureOptions kFeature = kFaceEditItem;
  static constexpr NumberedAttribute kAttributes[] = {
      {22, 462, AttributeShape::Double},  // Distance
      {24, 443, AttributeShape::Long},    // FaceMoveType (not checked here: only the Add refuses a type)
      {26, 444, AttributeShape::Long},    // FaceMoveBlendType
      {28, 464, AttributeShape::Double},  // OffsetDistance
      {31, 435, AttributeShape::Object},  // FacesToMove
      {33, 436, AttributeShape::Object},  // Point1Of2PointVector
      {35, 437, AttributeShape::Object},  // Point2Of2PointVector
      {37, 438, AttributeShape::Object},  // FaceAlongNormalToMove: the direction entity
      {39, 438, AttributeShape::Object},  // EdgeAlongDirectionToMove: the direction entity
      {41, 438, AttributeShape::Object},  // InPlane: the direction entity
      {43, 460, AttributeShape::Object},  // FromPoint
      {45, 461, AttributeShape::Object},  // ToPoint
      {47, 463, AttributeShape::Long},    // AlongOrReverseVector
      {49, 465, AttributeShape::Long},    // OffsetAlongOrReverseVector
  };
};
ZQ_OBJECT_MAP_ENTRY(CDFaceMove)
