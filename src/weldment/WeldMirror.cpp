// A weld mirror (CDWeldMirror): the item form of the weldment feature run,
// its pattern plane (numbered attribute 48), its input features (record list
// 49) and the plane handed to its first occurrence's pattern block.
#include "framework/blocks/CommonMembers.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldPostShared.h"
#include "weldment/WeldmentShared.h"

namespace {

constexpr LONG kMirrorPlane = 48;

// The plane object, straight into the output; a missing plane reported.
HRESULT GetMirrorPlane(IWeldMirrorInternal* mirror, IDispatch** ppPlane, ReportSite site) {
  ComPtr<IUnknown> plane;
  RETURN_IF_FAILED(weldment::ReadObjectAttribute(mirror, kMirrorPlane, &plane, site));
  return plane->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppPlane));
}

}  // namespace

class CDWeldMirror
    : public AutomationObject<CDWeldMirror, IWeldMirrorAuto, WeldmentFeatureMembers, InputFeatureMembers> {
 public:
  static constexpr LONG kInputFeatures = weldment::kMirrorInputFeatures;

  STDMETHODIMP get_PatternPlane(IDispatch** ppPlane) override {
    return HandTo(GetMirrorPlane, Output(ppPlane), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_NumberInputFeatures(LONG* pCount) override {
    return InputFeatureCount(pCount, ZQ_SITE(kUnstatedLine));
  }
  // A null plane is E_INVALIDARG before any host call.
  STDMETHODIMP SetPatternPlane(IDispatch* plane) override {
    return RunOnOuter(*this, plane != nullptr, weldment::SetFirstOccurrencePlane, plane);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldMirror)
