// A two-dimensional hole (CDHole2d): the members of a 2-D item
// (framework/blocks/Hole2dItem.h, as the 2-D mounting boss) over its own
// interface; nothing is reported.
#include "framework/blocks/Hole2dItem.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDHole2d : public AutomationObject<CDHole2d, IHole2dAuto, Hole2dItemMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDHole2d)
