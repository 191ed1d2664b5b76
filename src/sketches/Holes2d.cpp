// The two-dimensional holes of a sketch (CDHoles2d): every member one call
// of the host collection's own interface.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "sketches/Hole2dMembers.h"

class CDHoles2d : public AutomationObject<CDHoles2d, IHoles2dAuto, CollectionMembers, Hole2dCollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = 89};
};
ZQ_OBJECT_MAP_ENTRY(CDHoles2d)
