// A weldment's assembly weldments: the collection members only.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDAssemblyWeldments
    : public AutomationObject<CDAssemblyWeldments, IAssemblyWeldmentsAuto, WeldmentCollectionMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDAssemblyWeldments)
