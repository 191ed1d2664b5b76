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
HRESULT CountMirrored(IWeldMirrorInternal* mirror, LONG* pCount, ReportSite site) {
  return weldment::CountInputFeatures(mirror, weldment::kMirrorInputFeatures, pCount, site);
}
HRESULT HandOutMirrored(IWeldMirrorInternal* mirror, SAFEARRAY** ppFeatures, ReportSite site) {
  return weldment::HandOutInputFeatures(mirror, weldment::kMirrorInputFeatures, ppFeatures, site);
}

}  // namespace

class CDWeldMirror : public AutomationObject<CDWeldMirror, IWeldMirrorAuto, WeldmentFeatureMembers> {
 public:
  STDMETHODIMP get_PatternPlane(IDispatch** ppPlane) override {
    return HandTo(GetMirrorPlane, Output(ppPlane), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_NumberInputFeatures(LONG* pCount) override {
    return HandTo(CountMirrored, Output(pCount), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP GetInputFeatures(SAFEARRAY** ppFeatures) override {
    return HandTo(HandOutMirrored, Output(ppFeatures), ZQ_SITE(kUnstatedLine));
  }
  // A null plane is E_INVALIDARG before any host call.
  STDMETHODIMP SetPatternPlane(IDispatch* plane) override {
    return RunOnOuter(*this, plane != nullptr, weldment::SetFirstOccurrencePlane, plane);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldMirror)
