// The flat-pattern models of a sheet-metal part: the common collection
// members (Item and the count clear their outputs first) and Add, which makes
// a flat-pattern model from an object. Only a failed IDispatch query of the
// application is reported.
#include "framework/CollectionMembers.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/models.h"
#include "models/ModelMembers.h"

class CDFlatPatternModels : public AutomationObject<CDFlatPatternModels, IFlatPatternModelsAuto, CollectionMembers,
                                                    ModelFromObjectAdd> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .itemClearsOutput = true, .countClearsOutput = true};
};
ZQ_OBJECT_MAP_ENTRY(CDFlatPatternModels)
