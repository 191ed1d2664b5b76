// The helix cutout: the common feature members with the profile members
// between them (nothing of its own).
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "framework/blocks/ProfileMembers.h"

class CDHelixCutout : public AutomationObject<CDHelixCutout, IHelixCutoutAuto, FeatureMembers, ProfileMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};
};
ZQ_OBJECT_MAP_ENTRY(CDHelixCutout)
