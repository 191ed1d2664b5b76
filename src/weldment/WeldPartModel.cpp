// A weld-part model: the weld-bead model's members, its visibility and a
// further text of the model.
#include "base/text.h"
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldModels.h"

class CDWeldPartModel
    : public AutomationObject<CDWeldPartModel, IWeldPartModelAuto, WeldmentFeatureMembers, WeldModelMembers> {
 public:
  // Any non-zero host value is visible; a null output is reported.
  STDMETHODIMP get_Visible(VARIANT_BOOL* pVisible) override {
    if (!pVisible) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return RunOnOuter(Self(), true, [pVisible](IUnknown* outer) {
      LONG visible = 1;
      const HRESULT hr = host::GetModelVisible(outer, &visible);
      if (SUCCEEDED(hr)) *pVisible = visible ? VARIANT_TRUE : VARIANT_FALSE;
      return hr;
    });
  }
  // Only VARIANT_TRUE shows the model (kept: a VARIANT_BOOL of 1 hides it).
  STDMETHODIMP put_Visible(VARIANT_BOOL visible) override {
    return RunOnOuter(Self(), true,
                      [visible](IUnknown* outer) { return host::SetModelVisible(outer, visible == VARIANT_TRUE, 1); });
  }
  STDMETHODIMP get_ModelText(BSTR* pText) override {
    return RunOnOuter(Self(), pText != nullptr, [pText](IUnknown* outer) -> HRESULT {
      GUserText text;
      const HRESULT hr = host::GetModelText(outer, &text);
      RETURN_IF_FAILED(hr);
      // The text up to its terminator.
      const OLECHAR* chars = text.GetText();
      *pText = SysAllocString(chars ? chars : u"");
      return *pText ? hr : E_OUTOFMEMORY;
    });
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldPartModel)
