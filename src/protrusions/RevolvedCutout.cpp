// The revolved cutout: the members of the revolved protrusion, reporting as
// it does.
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "protrusions/RevolvedMembers.h"

class CDRevolvedCutout : public AutomationObject<CDRevolvedCutout, IRevolvedCutoutAuto, FeatureMembers, ProfileMembers,
                                                 ExtentMembers, RevolvedMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDRevolvedCutout)
