// The extruded cutout: the members of the extruded protrusion. Only the
// application, the bounds' getters, GetStyle and the suppress variable
// report; a new bound replaces the old one inside the reference-replacement
// bracket without clearing the other kind.
#include "framework/blocks/ExtentMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"
#include "framework/blocks/ProfileMembers.h"

class CDExtrudedCutout : public AutomationObject<CDExtrudedCutout, IExtrudedCutoutAuto, FeatureMembers,
                                                       ProfileMembers, ExtentMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};
  static constexpr ExtentOptions kExtent{
      .faces = 0, .boundSetter = 0, .replacement = BoundReplacement::Bracketed};
};
ZQ_OBJECT_MAP_ENTRY(CDExtrudedCutout)
