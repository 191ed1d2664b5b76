// The lofted protrusion: the common feature members with the profile members
// and the section list (kind 51) between them. The application, the parent,
// GetStyle and the suppress variable report; the other lookups do not.
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SectionMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/Lofted.h"

class CDLoftedProtrusion : public AutomationObject<CDLoftedProtrusion, ILoftedProtrusionAuto, FeatureMembers,
                                                   ProfileMembers, SectionMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kLoftedFeatureReports};
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedProtrusion)
