// The construction model: a host model of the construction environment. Most
// members are the model's in another order; three objects come from the
// construction model's own interface; its parent is the host model's owner
// and its attribute sets are its own, not its named owner's.
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/documents.h"
#include "internal/models.h"
#include "models/ModelMembers.h"
#include "framework/blocks/FeatureMembers.h"

// The host model's slots whose object a getter hands out as its IDispatch
// (written on success only, nothing reported), beside those of the model block.
#define ZQ_CONSTRUCTION_MODEL_OBJECT_SLOTS(X) \
  X(12) X(30) X(50) X(85) X(88) X(92) X(93) X(94) X(95) X(98) X(99)

class CDConstructionModel
    : public AutomationObject<CDConstructionModel, IConstructionModelAuto, FeatureMembers, ModelMembers> {
 public:
  // The application (on success) and the parent (directly) report a failed
  // IDispatch query; get_AttributeSets and IsAttributeSetPresent act on the
  // outer object itself.
  static constexpr FeatureOptions kFeature{.reports = {.application = 92, .parent = 125}};
  static constexpr ModelOptions kModel{.saveBodyLine = 136};

#define ZQ_MODEL_OBJECT(N)                                                         \
  STDMETHODIMP get_ModelObject##N(IDispatch** ppObject) override {                 \
    return GetDispatch(&IModelInternal::GetObject##N, ppObject, ZQ_ON_SUCCESS(0)); \
  }
  ZQ_CONSTRUCTION_MODEL_OBJECT_SLOTS(ZQ_MODEL_OBJECT)
#undef ZQ_MODEL_OBJECT

#define ZQ_OWN_OBJECT(N)                                                                       \
  STDMETHODIMP get_ConstructionModelObject##N(IDispatch** ppObject) override {                 \
    return GetDispatch(&IConstructionModelInternal::GetObject##N, ppObject, ZQ_ON_SUCCESS(0)); \
  }
  ZQ_OWN_OBJECT(3)
  ZQ_OWN_OBJECT(4)
  ZQ_OWN_OBJECT(5)
#undef ZQ_OWN_OBJECT
};
ZQ_OBJECT_MAP_ENTRY(CDConstructionModel)
