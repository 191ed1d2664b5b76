// The revolved protrusion: the common feature members with the profile
// members, the axis and the extent-feature members between them. Every lookup
// reports.
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "protrusions/RevolvedMembers.h"

class CDRevolvedProtrusion : public AutomationObject<CDRevolvedProtrusion, IRevolvedProtrusionAuto, FeatureMembers,
                                                     ProfileMembers, ExtentMembers, RevolvedMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDRevolvedProtrusion)
