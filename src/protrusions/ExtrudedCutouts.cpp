// A model's extruded cutouts: the common collection members and the extruded
// adders. Only the application and the general Add report; the bounds of a
// from-to cutout pass as the caller gave them.
#include "framework/blocks/ExtrudedAdders.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDExtrudedCutouts : public AutomationObject<CDExtrudedCutouts, IExtrudedCutoutsAuto, CollectionMembers,
                                                        ExtrudedAdders> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};
  static constexpr ExtrudedAddOptions kAdds{.reports = false, .planeOnFace = false};
};
ZQ_OBJECT_MAP_ENTRY(CDExtrudedCutouts)
