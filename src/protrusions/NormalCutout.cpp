// The normal cutout: the common feature members with the profile members, two
// values of its own, the extent side's double, the caps and faces, the values
// handed through and the references its extent starts and ends at. Only the
// application, GetStyle and the suppress variable report; the name setter
// renames the feature alone (the docked pane is not told).
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDNormalCutout : public AutomationObject<CDNormalCutout, INormalCutoutAuto, FeatureMembers, ProfileMembers,
                                               ExtentMembers, SettingsMembers> {
  using E = IExtentFeatureInternal;

 public:
  static constexpr FeatureOptions kFeature{.rename = Renaming::FeatureOnly, .reports = kQuietLookups};
  static constexpr ExtentOptions kExtent{.faces = 0};

  STDMETHODIMP NormalCutoutEntrySix(LONG_PTR value) override {
    return Forward(&INormalCutoutInternal::ApplyNormalCutoutValueSix, value);
  }
  STDMETHODIMP NormalCutoutEntrySeven(LONG_PTR value) override {
    return Forward(&INormalCutoutInternal::ApplyNormalCutoutValueSeven, value);
  }

  // The references the extent starts and ends at, over the extruded features'
  // plane slots in their plain form: the object the host gives straight into
  // the output, the new one as its IUnknown (a null one refused before the
  // host is asked). No face is read or cleared, nothing reported.
  static constexpr auto kSettings =
      SettingsTable(setting::Object(34, &E::GetFromPlane, &E::SetFromPlane).ByIdentity(),
                    setting::Object(36, &E::GetToPlane, &E::SetToPlane).ByIdentity());
};
ZQ_OBJECT_MAP_ENTRY(CDNormalCutout)
