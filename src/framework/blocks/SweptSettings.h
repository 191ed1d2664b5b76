// The settings of the swept features (swept protrusions and cutouts, swept
// surfaces), numbered attributes of the host feature under the same
// identifiers in every class: the lock axis, an axis reference made in the
// feature's context (466), and three integers stored as doubles: the section
// alignment (237), the face merge (475) and the face continuity (474). The
// four properties follow one another (the IDL member group
// SweptSettingMembers); a class states where the lock axis sits and serves
// them with the NumberedAttributeMembers block:
//
//   static constexpr auto kAttributes = SweptSettingAttributes(34);
#pragma once

#include <array>

#include "framework/blocks/NumberedAttributes.h"

inline constexpr std::array<NumberedAttribute, 4> SweptSettingAttributes(long lockAxisSlot) {
  return {{
      {lockAxisSlot, 466, AttributeShape::AxisObject},  // LockAxis
      {lockAxisSlot + 2, 237, AttributeShape::Long},    // SectionAlignment
      {lockAxisSlot + 4, 475, AttributeShape::Long},    // FaceMerge
      {lockAxisSlot + 6, 474, AttributeShape::Long},    // FaceContinuity
  }};
}
