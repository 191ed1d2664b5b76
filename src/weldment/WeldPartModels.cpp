// A weldment's weld-part models: the collection members only.
#include "framework/CollectionMembers.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDWeldPartModels : public AutomationObject<CDWeldPartModels, IWeldPartModelsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kWeldmentCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDWeldPartModels)
