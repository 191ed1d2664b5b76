// A swept surface (CDSweptSurface): the surface block with the profile pair,
// the path and section lists, the surface flag, the related-object list, the
// display texts, and the swept settings (the lock axis and three integers,
// numbered attributes of the host feature, the same as the swept
// protrusions').
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SectionMembers.h"
#include "framework/blocks/SweptSettings.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/SurfaceBlock.h"

class CDSweptSurface
    : public AutomationObject<CDSweptSurface, ISweptSurfaceAuto, SurfaceMembers, ProfileMembers, SectionMembers,
                              SurfaceFlagMembers, NumberedAttributeMembers> {
 public:
  static constexpr FeatureOptions kFeature = kConstructionFeature;
  // The section lists are set with one further update of the feature.
  static constexpr LONG kSectionRecompute = 1;
  static constexpr auto kAttributes = SweptSettingAttributes(39);
};
ZQ_OBJECT_MAP_ENTRY(CDSweptSurface)
