// A weld pattern (CDWeldPattern): the item form of the weldment feature run,
// its profile (numbered attribute 2) and that profile's plane, its input
// features (record list 42), the value and plane of its first occurrence's
// pattern block, and the pattern parameters, kept by the host under
// numbered attribute 377 (the occurrence members fall back to the profile's
// when that holds none).
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/PatternParameters.h"
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/sketches.h"
#include "internal/weldment.h"
#include "weldment/WeldPostShared.h"
#include "weldment/WeldmentShared.h"

namespace {

constexpr LONG kPatternProfile = 2;
constexpr LONG kPatternParameters = 377;

HRESULT GetPatternProfile(IWeldPatternInternal* pattern, IDispatch** ppProfile, ReportSite site) {
  ComPtr<IUnknown> profile;
  RETURN_IF_FAILED(weldment::ReadObjectAttribute(pattern, kPatternProfile, &profile, site));
  return ReturnNewObject(profile.Get(), ppProfile, site);
}

// The plane of the profile (IProfileInternal slot 5), straight into the
// output; every failure and missing object on the way reported.
HRESULT GetProfilePlane(IUnknown* outer, IDispatch** ppPlane, ReportSite site) {
  ComPtr<IUnknown> profile;
  RETURN_IF_FAILED(weldment::ReadObjectAttribute(outer, kPatternProfile, &profile, site));
  ComPtr<IProfileInternal> placement;
  RETURN_IF_FAILED_AT(site, QueryNonNull(profile.Get(), &placement));
  ComPtr<IUnknown> plane;
  RETURN_IF_FAILED_AT(site, DropIfFailed(placement->GetPlacement(plane.put()), plane));
  if (!plane) return ReportFailure(E_POINTER, site);
  return DispatchDirect(plane.Get(), ppPlane, site);
}

}  // namespace

class CDWeldPattern : public AutomationObject<CDWeldPattern, IWeldPatternAuto, WeldmentFeatureMembers,
                                             PatternParameterMembers, InputFeatureMembers> {
 public:
  static constexpr LONG kInputFeatures = weldment::kPatternInputFeatures;

  // The pattern parameters: numbered attribute 377.
  static HRESULT FindPatternDefinition(IUnknown* outer, IUnknown** ppDefinition) {
    return DropIfFailed(host::GetNumberedAttribute(outer, kPatternParameters, ppDefinition, nullptr), *ppDefinition);
  }
  // The occurrence members': attribute 377, else (a failure, or no object)
  // the profile's attribute 2.
  static HRESULT FindOccurrenceDefinition(IUnknown* outer, IUnknown** ppDefinition) {
    ComPtr<IUnknown> parameters;
    if (SUCCEEDED(FindPatternDefinition(outer, parameters.put())) && parameters) {
      *ppDefinition = parameters.Detach();
      return S_OK;
    }
    return DropIfFailed(host::GetNumberedAttribute(outer, kPatternProfile, ppDefinition, nullptr), *ppDefinition);
  }

  STDMETHODIMP get_Profile(IDispatch** ppProfile) override {
    return HandTo(GetPatternProfile, Output(ppProfile), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_NumberOfInputFeatures(LONG* pCount) override {
    return InputFeatureCount(pCount, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_PatternFeatureValue(LONG_PTR* pValue) override {
    return RunOnOuter(*this, pValue != nullptr, weldment::GetFirstOccurrenceValue, pValue);
  }
  STDMETHODIMP get_PatternPlane(IDispatch** ppPlane) override {
    return RunOnOuter(*this, ppPlane != nullptr, GetProfilePlane, ppPlane, ZQ_SITE(kUnstatedLine));
  }
  // A null plane is E_INVALIDARG before any host call.
  STDMETHODIMP put_PatternPlane(IDispatch* plane) override {
    return RunOnOuter(*this, plane != nullptr, weldment::SetFirstOccurrencePlane, plane);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldPattern)
