// The face rotate (CDFaceRotate): a direct edit that turns chosen faces of a
// body through an angle about the line through two points (rotate type 1) or
// a line axis (rotate type 2). The newer face-edit items' common members and
// every parameter as a numbered attribute of the host feature; the line axis
// is stored as the axis reference derived from the client's object.
#include "faceedits/FaceEditOptions.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/NumberedAttributes.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDFaceRotate
    : public AutomationObject<CDFaceRotate, IFaceRotateAuto, FeatureMembers, NumberedAttributeMembers> {
 public:
  static constexpr FeatureOptions kFeature = kFaceEditItem;
  static constexpr NumberedAttribute kAttributes[] = {
      {22, 449, AttributeShape::Double},      // Angle (no unit conversion)
      {24, 450, AttributeShape::Long},        // FaceRotateType (not checked here: only the Add refuses a type)
      {26, 444, AttributeShape::Long},        // FaceRotateBlendType
      {29, 446, AttributeShape::Object},      // FacesToRotate
      {31, 447, AttributeShape::Object},      // Point1Of2PointAxis
      {33, 448, AttributeShape::Object},      // Point2Of2PointAxis
      {35, 452, AttributeShape::AxisObject},  // LineAxis: the derived axis reference
      {37, 451, AttributeShape::Long},        // LineAxisStartOrEnd
  };
};
ZQ_OBJECT_MAP_ENTRY(CDFaceRotate)
