// The tube feature: common feature members only, in a shorter selection and
// order. The application, the parent, the edges and faces and GetStyle
// report; the one-output getter writes its output on success only.
#include "framework/blocks/FeatureMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDTubeFeature : public AutomationObject<CDTubeFeature, ITubeFeatureAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.valueOnSuccess = true};
};
ZQ_OBJECT_MAP_ENTRY(CDTubeFeature)
