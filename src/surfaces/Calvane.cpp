// A Calvane surface (CDCalvane): a construction surface the host builds and
// edits on its own; the item carries the members every construction feature
// shares, in the newer construction-feature layout, and nothing else.
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"

class CDCalvane : public AutomationObject<CDCalvane, ICalvaneAuto, FeatureMembers, ConstructionMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDCalvane)
