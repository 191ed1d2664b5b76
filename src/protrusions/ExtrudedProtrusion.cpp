// The extruded protrusion: the common feature members with the profile and
// extent members between them (nothing of its own). Every lookup reports; a
// new plane clears the bounding face and a new face the bounding plane.
#include "framework/blocks/ExtentMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "framework/blocks/ProfileMembers.h"

class CDExtrudedProtrusion : public AutomationObject<CDExtrudedProtrusion, IExtrudedProtrusionAuto,
                                                           FeatureMembers, ProfileMembers, ExtentMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDExtrudedProtrusion)
