// A simplified model: a host model whose members are the model's in another
// order (ModelMembers): a test and an action without arguments, the style of
// its named owner (set and read), its attribute sets on itself, and a rename
// that leaves the docked pane as it is.
#include "framework/blocks/FeatureMembers.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/documents.h"
#include "models/ModelMembers.h"

class CDSimplifiedModel
    : public AutomationObject<CDSimplifiedModel, ISimplifiedModelAuto, ModelMembers, FeatureMembers> {
 public:
  // get_Application reports a failed IDispatch query; get_AttributeSets,
  // IsAttributeSetPresent and the display texts come from the feature block,
  // the rest from the model block.
  static constexpr FeatureOptions kFeature{.reports = {.application = 90}};
  static constexpr ModelOptions kModel{.saveBodyLine = 793, .activeLine = 31, .styleLine = 796};
};
ZQ_OBJECT_MAP_ENTRY(CDSimplifiedModel)
