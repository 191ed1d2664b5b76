// A weld bead by swept protrusion: the weldment feature run only. Its host
// object answers the class's own vtable identifier.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDWeldBeadBySweptProtrusion
    : public AutomationObject<CDWeldBeadBySweptProtrusion, IWeldBeadBySweptProtrusionAuto, WeldmentFeatureMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadBySweptProtrusion)
