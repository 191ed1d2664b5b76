// The face offset (CDFaceOffset): a direct edit that offsets chosen faces of
// a body by a distance, or to an entity or key point. The newer face-edit
// items' common members (parent with fallback, the name through the
// part-modelling services, only the application reporting) and every
// parameter as a numbered attribute of the host feature.
#include "faceedits/FaceEditOptions.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/NumberedAttributes.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDFaceOffset
    : public AutomationObject<CDFaceOffset, IFaceOffsetAuto, FeatureMembers, NumberedAttributeMembers> {
 public:
  static constexpr FeatureOptions kFeature = kFaceEditItem;
  static constexpr NumberedAttribute kAttributes[] = {
      {22, 467, AttributeShape::Object},  // FacesToOffset
      {24, 444, AttributeShape::Long},    // FaceOffsetBlendType (the face move's and rotate's blend type too)
      {26, 472, AttributeShape::Long},    // AlongOrReverseVector
      {28, 468, AttributeShape::Double},  // Distance
      {30, 470, AttributeShape::Object},  // ToReferenceEntity
      {32, 469, AttributeShape::Object},  // ToPoint
      {34, 471, AttributeShape::Double},  // DistanceFromKeyPoint
      {36, 473, AttributeShape::Long},    // AlongOrReverseDirectionToKeyPoint
  };
};
ZQ_OBJECT_MAP_ENTRY(CDFaceOffset)
