// A model's extruded protrusions: the common collection members and the
// extruded adders. The parent, Item and the workers report; a planar face
// that bounds a from-to protrusion passes as a reference plane on it.
#include "framework/blocks/ExtrudedAdders.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

class CDExtrudedProtrusions : public AutomationObject<CDExtrudedProtrusions, IExtrudedProtrusionsAuto,
                                                            CollectionMembers, ExtrudedAdders> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;
  static constexpr ExtrudedAddOptions kAdds{.reports = true, .planeOnFace = true};
};
ZQ_OBJECT_MAP_ENTRY(CDExtrudedProtrusions)
