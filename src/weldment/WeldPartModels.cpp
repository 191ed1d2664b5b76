// A weldment's weld-part models: the collection members only.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDWeldPartModels : public AutomationObject<CDWeldPartModels, IWeldPartModelsAuto, WeldmentCollectionMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDWeldPartModels)
