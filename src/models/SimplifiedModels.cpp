// The simplified models of a part: the common collection members (the count
// cleared before the host counts) and Add, which hands the host collection an
// object and gives back the collection's object for it. Nothing is reported
// but a failed IDispatch query of the application.
#include "framework/CollectionMembers.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/models.h"
#include "models/ModelMembers.h"

class CDSimplifiedModels : public AutomationObject<CDSimplifiedModels, ISimplifiedModelsAuto, CollectionMembers,
                                                   ModelFromObjectAdd> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = 82, .itemClearsOutput = true, .countClearsOutput = true};
};
ZQ_OBJECT_MAP_ENTRY(CDSimplifiedModels)
