// The resize of bends (CDResizeBend): a direct edit that gives chosen bend
// faces of a body a new radius. The newer face-edit items' common members
// (only the application, Reorder and the suppress variable report), the
// construction members, and the radius and faces of the resize members.
#include "faceedits/FaceEditOptions.h"
#include "faceedits/ResizeMembers.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDResizeBend : public AutomationObject<CDResizeBend, IResizeBendAuto, FeatureMembers, ConstructionMembers,
                                              ResizeFaceMembers> {
 public:
  static constexpr FeatureOptions kFeature = kResizeItem;
};
ZQ_OBJECT_MAP_ENTRY(CDResizeBend)
