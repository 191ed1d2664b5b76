// What the weldment's model classes share: the members of the weld-part and
// weld-bead models (the model's object of IModelInternal slot 50, the body
// export, the association of the model with a target) and the
// physical-properties member of the weldment model.
//
//   class CDWeldBeadModel : public AutomationObject<CDWeldBeadModel, IWeldBeadModelAuto, WeldmentFeatureMembers,
//                                                   WeldModelMembers> { ... };
#pragma once

#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/ModelBody.h"
#include "internal/documents.h"
#include "weldment/WeldmentShared.h"

namespace weldment {

// The model's association: the target's host object (the document's
// automation-object map; no map is asked for Nothing, which hands the host
// null) with the model to the part-modelling services' model-level routine.
HRESULT ProcessModelWithTarget(IUnknown* outer, IDispatch* target);

}  // namespace weldment

template <class Class, class Base>
class WeldModelMembers : public Base {
 public:
  // IModelInternal slot 50's object straight into the output.
  STDMETHODIMP get_ModelObject50(IDispatch** ppObject) {
    return this->GetDispatch(&IModelInternal::GetObject50, ppObject, ZQ_DIRECT(0));
  }
  // A VARIANT that does not convert is reported.
  STDMETHODIMP SaveBody(BSTR fileName, VARIANT format, VARIANT option) {
    const ReportSite conversion = ZQ_SITE(kUnstatedLine);
    return RunOnOuter(this->Self(), true,
                      [&](IUnknown* outer) { return SaveModelBody(outer, fileName, format, option, conversion); });
  }
  STDMETHODIMP ProcessModelWithTarget(IDispatch* target) {
    return RunOnOuter(this->Self(), true, weldment::ProcessModelWithTarget, target);
  }
};
