// A model's tube features: the common collection members, no adder. The
// application, the parent and Item report.
#include "framework/CollectionMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDTubeFeatures : public AutomationObject<CDTubeFeatures, ITubeFeaturesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDTubeFeatures)
