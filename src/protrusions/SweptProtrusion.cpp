// The swept protrusion: the common feature members with the profile members
// and the two section lists between them, the lock axis and three integer
// settings as numbered attributes of the host feature. Every lookup of the
// common block reports.
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SectionMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/Swept.h"

class CDSweptProtrusion : public AutomationObject<CDSweptProtrusion, ISweptProtrusionAuto, FeatureMembers,
                                                  ProfileMembers, SectionMembers, NumberedAttributeMembers> {
 public:
  static constexpr const auto& kAttributes = kSweptAttributes;
};
ZQ_OBJECT_MAP_ENTRY(CDSweptProtrusion)
