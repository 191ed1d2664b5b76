// The resize of rounds (CDResizeRound): a direct edit that gives chosen round
// faces of a body a new radius. The newer face-edit items' common members
// (only the application, Reorder and the suppress variable report), the
// construction members, and the radius and faces of the resize members.
#include "faceedits/ResizeMembers.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/faceoffsets.h"
#include "idl/faceoffsets_face.h"
#include "internal/faceoffsets.h"

class CDResizeRound : public AutomationObject<CDResizeRound, IResizeRoundAuto, FeatureMembers, ConstructionMembers,
                                              ResizeFaceMembers> {
 public:
  using Internal = IResizeRoundInternal;
  static constexpr SourceFile kSource = SourceOf<IResizeRoundAuto>(".\\src\\ResizeRoundAPI");
  static constexpr FeatureOptions kFeature{
      .parent = ParentLookup::WithFallback,
      .name = NameSource::PartServices,
      .rename = Renaming::PartServices,
      .reports = {.application = kUnstatedLine, .parent = 0, .edges = 0, .faces = 0, .facesByRay = 0,
                  .reorder = kUnstatedLine, .style = 0, .suppressVariable = kUnstatedLine, .profile = 0,
                  .profileArgument = 0}};
};
ZQ_OBJECT_MAP_ENTRY(CDResizeRound)
