// The Calvane surfaces of the constructions (CDCalvanes): the common
// collection members only (the host alone creates Calvane surfaces). The
// application and Item report a failed IDispatch query; the parent falls
// back on the part-modelling services' lookup, unreported.
#include "framework/CollectionMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"

class CDCalvanes : public AutomationObject<CDCalvanes, ICalvanesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDCalvanes)
