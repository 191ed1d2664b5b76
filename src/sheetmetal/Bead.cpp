// A bead (CDBead): the forming-feature layout with nothing of its own: the
// application and the parent through its own interface, the common feature
// and profile members. The application, the profile pair, GetStyle and the
// suppress variable report; the parent, edges, faces and Reorder do not.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

class CDBead : public AutomationObject<CDBead, IBeadAuto, FeatureMembers, ProfileMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = sheetmetal::kProfiledSheetMetalFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDBead)
