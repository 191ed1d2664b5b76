// A two-dimensional mounting boss (CDMountingBoss2d): the members of a 2-D
// hole item (framework/blocks/Hole2dItem.h) over its own interface.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "framework/blocks/Hole2dItem.h"

class CDMountingBoss2d : public AutomationObject<CDMountingBoss2d, IMountingBoss2dAuto, Hole2dItemMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDMountingBoss2d)
