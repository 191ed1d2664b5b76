// A weldment's weld-bead models: the collection members only.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDWeldBeadModels : public AutomationObject<CDWeldBeadModels, IWeldBeadModelsAuto, WeldmentCollectionMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadModels)
