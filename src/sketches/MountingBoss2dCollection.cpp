// The two-dimensional mounting bosses of a sketch
// (CDMountingBoss2dCollection): every member one call of the host
// collection's own interface.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "sketches/Hole2dMembers.h"

class CDMountingBoss2dCollection
    : public AutomationObject<CDMountingBoss2dCollection, IMountingBoss2dCollectionAuto, CollectionMembers,
                              Hole2dCollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = 81};
};
ZQ_OBJECT_MAP_ENTRY(CDMountingBoss2dCollection)
