// The model: the host model's objects and collections, its physical
// properties, its body's export, its name, its attribute sets (on its named
// owner) and whether it is active.
#include <initializer_list>

#include "framework/AttributeSets.h"
#include "framework/FeatureUtilities.h"
#include "framework/AutomationUtilities.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/documents.h"
#include "models/ModelMembers.h"
#include "models/ModelUtil.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/FeatureMembers.h"

namespace {
bool AllGiven(std::initializer_list<const void*> outputs) {
  for (const void* output : outputs)
    if (!output) return false;
  return true;
}
}  // namespace

// The host model's slots whose object a getter hands out as its IDispatch
// (written on success only, nothing reported), beside those of the model block.
#define ZQ_MODEL_OBJECT_SLOTS(X) \
  X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) \
  X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) \
  X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(78) X(83) X(84) X(85) X(86) X(87) X(88) X(89) X(90) X(92) \
  X(93) X(94) X(95) X(96) X(97) X(98) X(99)

class CDModel : public AutomationObject<CDModel, IModelAuto, ModelMembers, DisplayTextMembers> {
 public:
  static constexpr ModelOptions kModel{.saveBodyLine = 2493, .activeLine = 30};

  STDMETHODIMP get_Application(IDispatch** ppApplication) override {
    return GetDispatch(&IModelInternal::GetApplication, ppApplication, ZQ_ON_SUCCESS(148));
  }

#define ZQ_MODEL_OBJECT(N)                                                         \
  STDMETHODIMP get_ModelObject##N(IDispatch** ppObject) override {                  \
    return GetDispatch(&IModelInternal::GetObject##N, ppObject, ZQ_ON_SUCCESS(0)); \
  }
  ZQ_MODEL_OBJECT_SLOTS(ZQ_MODEL_OBJECT)
#undef ZQ_MODEL_OBJECT

  STDMETHODIMP ComputePhysicalProperties(DOUBLE value1, DOUBLE value2, DOUBLE* r1, DOUBLE* r2, DOUBLE* r3,
                                         DOUBLE* r4, DOUBLE* r5, DOUBLE* r6, DOUBLE* r7, DOUBLE* r8, DOUBLE* r9,
                                         DOUBLE* r10, DOUBLE* r11) override {
    if (!AllGiven({r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11})) return E_INVALIDARG;
    return Forward(&IModelInternal::ComputePhysicalProperties, nullptr, value1, value2, r1, r2, r3, r4, r5, r6, r7,
                   r8, r9, r10, r11);
  }

  // The status answer of the host is the status 2 with success.
  STDMETHODIMP GetPhysicalProperties(LONG* status, DOUBLE* r1, DOUBLE* r2, DOUBLE* r3, DOUBLE* r4, DOUBLE* r5,
                                     DOUBLE* r6, DOUBLE* r7, DOUBLE* r8, DOUBLE* r9, DOUBLE* r10, DOUBLE* r11,
                                     DOUBLE* r12) override {
    if (!AllGiven({status, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12})) return E_INVALIDARG;
    const HRESULT hr = Forward(&IModelInternal::GetPhysicalProperties, nullptr, status, r1, r2, r3, r4, r5, r6, r7,
                               r8, r9, r10, r11, r12);
    if (hr != kPhysicalPropertiesStatus) return hr;
    *status = 2;
    return S_OK;
  }

  // A null coordinate system is refused (reported) before anything else;
  // its IUnknown's failure, or none, is reported.
  STDMETHODIMP ComputePhysicalPropertiesRelativeToCoordinateSystem(DOUBLE value1, DOUBLE value2,
                                                                   IDispatch* coordinateSystem, DOUBLE* r1,
                                                                   DOUBLE* r2, DOUBLE* r3, DOUBLE* r4, DOUBLE* r5,
                                                                   DOUBLE* r6, DOUBLE* r7, DOUBLE* r8, DOUBLE* r9,
                                                                   DOUBLE* r10, DOUBLE* r11) override {
    if (!coordinateSystem) return ReportFailure(E_INVALIDARG, ZQ_SITE(2307));
    if (!AllGiven({r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11})) return E_INVALIDARG;
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(QueryInternal(&model));
    ComPtr<IUnknown> system;
    RETURN_IF_FAILED_AT(ZQ_SITE(2317), IdentityOf(coordinateSystem, &system, ReportSite{}));
    return model->ComputePhysicalProperties(system.Get(), value1, value2, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11);
  }

  // The host's answer as it comes, its status answer included.
  STDMETHODIMP GetPhysicalPropertiesRelativeToCoordinateSystem(IDispatch* coordinateSystem, LONG* status,
                                                               DOUBLE* r1, DOUBLE* r2, DOUBLE* r3, DOUBLE* r4,
                                                               DOUBLE* r5, DOUBLE* r6, DOUBLE* r7, DOUBLE* r8,
                                                               DOUBLE* r9, DOUBLE* r10, DOUBLE* r11,
                                                               DOUBLE* r12) override {
    if (!coordinateSystem) return ReportFailure(E_INVALIDARG, ZQ_SITE(2373));
    if (!AllGiven({status, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12})) return E_INVALIDARG;
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(QueryInternal(&model));
    ComPtr<IUnknown> system;
    RETURN_IF_FAILED_AT(ZQ_SITE(2383), IdentityOf(coordinateSystem, &system, ReportSite{}));
    return model->GetPhysicalProperties(system.Get(), status, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12);
  }

  // The host renames the model, then the docked pane shows the new name.
  STDMETHODIMP put_Name(BSTR name) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(QueryInternal(&model));
    RETURN_IF_FAILED(model->SetName(name));
    return UpdateVorbarFeatureName(outer, name);
  }

  // The attribute sets of the model's named owner (the output cleared first).
  STDMETHODIMP get_AttributeSets(IDispatch** ppSets) override {
    if (!ppSets) return E_INVALIDARG;
    *ppSets = nullptr;
    ComPtr<IUnknown> owner;
    RETURN_IF_FAILED(NamedOwner(&owner));
    return TmplDynGetAttributeSets(owner.Get(), ppSets);
  }

  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* pPresent) override {
    if (!pPresent) return E_INVALIDARG;
    ComPtr<IUnknown> owner;
    RETURN_IF_FAILED(NamedOwner(&owner));
    return TmplDynIsAttributeSetPresent(owner.Get(), name, pPresent);
  }

 private:
  HRESULT NamedOwner(ComPtr<IUnknown>* owner) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    return AttributeOwnerOfModel(outer, owner);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDModel)
