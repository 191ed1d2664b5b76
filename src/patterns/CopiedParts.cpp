// The copied parts of a model (CDCopiedParts): the collection members over
// the host's list, the parent found by the part-modelling services when the
// list has none to give. No Add.
#include "framework/CollectionMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDCopiedParts : public AutomationObject<CDCopiedParts, ICopiedPartsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDCopiedParts)
