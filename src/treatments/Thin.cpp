// A thin region: slots 5-27 are the common feature members in one run; only the
// application, GetStyle and the suppress variable report, and the one-output
// getter writes its output on success only.
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "framework/blocks/FeatureMembers.h"

class CDThin : public AutomationObject<CDThin, IThinAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.valueOnSuccess = true, .reports = kQuietLookups};
};
ZQ_OBJECT_MAP_ENTRY(CDThin)
