// A model's normal-to-face protrusions: the common collection members and
// the normal-to-face adder. Only the parent reports.
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "protrusions/NormalToFace.h"

class CDNormalToFaceProtrusions : public AutomationObject<CDNormalToFaceProtrusions, INormalToFaceProtrusionsAuto,
                                                          CollectionMembers, NormalToFaceAdder> {
 public:
  static constexpr CollectionOptions kCollection{.parentLine = kUnstatedLine};
};
ZQ_OBJECT_MAP_ENTRY(CDNormalToFaceProtrusions)
