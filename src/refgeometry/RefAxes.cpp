// A document's reference axes (CDRefAxes): the collection members only.
#include "framework/CollectionMembers.h"
#include "idl/refgeometry.h"
#include "idl/refgeometry_face.h"
#include "internal/refgeometry.h"

class CDRefAxes : public AutomationObject<CDRefAxes, IRefAxesAuto, CollectionMembers> {
 public:
  // Item nulls its output first, so that a host answer without an axis
  // (E_POINTER) never leaves it unwritten.
  static constexpr CollectionOptions kCollection{.applicationLine = 88, .itemClearsOutput = true};
};
ZQ_OBJECT_MAP_ENTRY(CDRefAxes)
