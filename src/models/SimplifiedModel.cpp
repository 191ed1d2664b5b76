// A simplified model: a host model whose members are mostly the model's in
// another order. Its own: a test and an action without arguments, the style
// of its named owner (set and read), its attribute sets on itself, and a
// rename that leaves the docked pane as it is.
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/documents.h"
#include "internal/features.h"
#include "models/ModelMembers.h"
#include "models/ModelUtil.h"
#include "framework/blocks/FeatureMembers.h"

// The host model's slots whose object a getter hands out as its IDispatch
// (written on success only, nothing reported).
#define ZQ_SIMPLIFIED_MODEL_OBJECT_SLOTS(X) X(5) X(6) X(7) X(8) X(42) X(77) X(100) X(101) X(102)

class CDSimplifiedModel
    : public AutomationObject<CDSimplifiedModel, ISimplifiedModelAuto, ModelMembers, FeatureMembers> {
 public:
  using Internal = IModelInternal;
  static constexpr SourceFile kSource = SourceOf<ISimplifiedModelAuto>(".\\src\\CDSModel");
  // get_Application reports a failed IDispatch query; get_AttributeSets,
  // IsAttributeSetPresent and the display texts come from the feature block,
  // the parent position and the model's shared members from the model block.
  static constexpr FeatureOptions kFeature{.reports = {.application = 90, .style = 796}};
  static constexpr ModelOptions kModel{.saveBodyLine = 793, .activeLine = 31};

#define ZQ_MODEL_OBJECT(N)                                                         \
  STDMETHODIMP get_ModelObject##N(IDispatch** ppObject) override {                 \
    return GetDispatch(&IModelInternal::GetObject##N, ppObject, ZQ_ON_SUCCESS(0)); \
  }
  ZQ_SIMPLIFIED_MODEL_OBJECT_SLOTS(ZQ_MODEL_OBJECT)
#undef ZQ_MODEL_OBJECT

  // The host renames the model; the docked pane keeps its title.
  STDMETHODIMP put_Name(BSTR name) override { return Forward(&IModelInternal::SetName, name); }

  // True only for S_OK; the host's answer comes back as it is (S_FALSE with false).
  STDMETHODIMP ModelSlot76(VARIANT_BOOL* pValue) override {
    if (!pValue) return E_INVALIDARG;
    *pValue = VARIANT_FALSE;
    const HRESULT hr = Forward(&IModelInternal::Operation76);
    if (hr == S_OK) *pValue = VARIANT_TRUE;
    return hr;
  }

  STDMETHODIMP ModelSlot75() override { return Forward(&IModelInternal::Operation75); }

  // The style an automation object stands for (none for Nothing) goes to the
  // named owner.
  STDMETHODIMP ProcessWithTarget(IDispatch* style) override {
    return RunOnOuter(*this, true, [&](IUnknown* outer) -> HRESULT {
      // The host's own pointer: not counted, not released.
      IUnknown* hostStyle = nullptr;
      if (style) {
        ComPtr<IAutomationObjectMap> map;
        RETURN_IF_FAILED(host::GetDocumentService(outer, IID_IAutomationObjectMap, map.put_void()));
        if (!map) return E_POINTER;
        RETURN_IF_FAILED(map->GetHostObject(style, &hostStyle));
      }
      const ComPtr<IUnknown> owner = feature_members::TextSourceObject(outer);
      return host::SetObjectStyle(owner.Get(), hostStyle);
    });
  }

  // The named owner's style; none is S_OK with a null output.
  STDMETHODIMP GetStyle(IDispatch** ppStyle) override {
    if (!ppStyle) return ReportFailure(E_INVALIDARG, ZQ_SITE(796));
    *ppStyle = nullptr;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    const ComPtr<IUnknown> owner = feature_members::TextSourceObject(outer);
    ComPtr<IStyledElement> styled;
    RETURN_IF_FAILED(QueryNonNull(owner.Get(), &styled));
    ComPtr<IUnknown> found;
    RETURN_IF_FAILED(styled->GetStyle(found.put()));
    if (!found) return S_OK;
    return found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppStyle));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSimplifiedModel)
