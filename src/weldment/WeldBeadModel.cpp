// A weld-bead model: the weldment feature run's opening and attribute sets,
// the model's object, its body export and its association with a target.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldModels.h"

class CDWeldBeadModel
    : public AutomationObject<CDWeldBeadModel, IWeldBeadModelAuto, WeldmentFeatureMembers, WeldModelMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadModel)
