// A thin region: slots 5-27 are the common feature members in one run; only the
// application, GetStyle and the suppress variable report, and the one-output
// getter writes its output on success only.
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "framework/blocks/FeatureMembers.h"

class CDThin : public AutomationObject<CDThin, IThinAuto, FeatureMembers> {
 public:
  using Internal = IThinInternal;
  static constexpr const IID& kDispIID = DIID_Thin;
  static constexpr const IID& kVtblIID = IID_IThinAuto;
  static constexpr SourceFile kSource{".\\src\\CDTHIN", "CDThin::IThinAutoImp"};
  static constexpr FeatureOptions kFeature{.valueOnSuccess = true, .reports = kQuietLookups};
};
ZQ_OBJECT_MAP_ENTRY(CDThin)
