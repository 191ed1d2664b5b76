// A weld label: the weldment feature run in its label form (no association,
// style or occurrence members) and the one value of IFeatureInternal slot 20.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDLabelWeld : public AutomationObject<CDLabelWeld, ILabelWeldAuto, WeldmentFeatureMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDLabelWeld)
