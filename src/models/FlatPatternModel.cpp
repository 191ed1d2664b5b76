// A flat-pattern model: the host model of a flat pattern's body, with the
// simplified model's members in the same order (ModelMembers) and the object
// of its own interface. The application, SaveBody's conversions, GetStyle's
// null output and the activity test report.
#include "framework/blocks/FeatureMembers.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/documents.h"
#include "internal/models.h"
#include "models/ModelMembers.h"

class CDFlatPatternModel
    : public AutomationObject<CDFlatPatternModel, IFlatPatternModelAuto, ModelMembers, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.application = kUnstatedLine}};
  static constexpr ModelOptions kModel{
      .saveBodyLine = kUnstatedLine, .activeLine = kUnstatedLine, .styleLine = kUnstatedLine};

  STDMETHODIMP get_FlatPatternModelObject5(IDispatch** ppObject) override {
    return GetDispatch(&IFlatPatternModelInternal::GetObject5, ppObject, ZQ_ON_SUCCESS(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFlatPatternModel)
