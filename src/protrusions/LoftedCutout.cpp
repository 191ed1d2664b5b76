// The lofted cutout: the lofted protrusion's members, but its profile setter
// hands the host the profile's IDispatch where the protrusion's hands its
// IUnknown.
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SectionMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/Lofted.h"

class CDLoftedCutout
    : public AutomationObject<CDLoftedCutout, ILoftedCutoutAuto, FeatureMembers, ProfileMembers, SectionMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kLoftedFeatureReports};

  // IProfileFeatureInternal slot 4 with the profile's IDispatch (a null
  // profile E_INVALIDARG; a failed query returned unreported).
  STDMETHODIMP put_Profile(IDispatch* profile) override {
    return Forward(&IProfileFeatureInternal::SetProfile, DispatchArgument(profile));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedCutout)
