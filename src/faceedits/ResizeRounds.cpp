// The resizes of rounds of a model (CDResizeRounds): the common collection
// members (parent with fallback; the application and Item report a failed
// IDispatch query) and the resize members' Add: the face references the
// selected objects stand for, with the radius, to the host's add.
#include "faceedits/FaceEditOptions.h"
#include "faceedits/ResizeMembers.h"
#include "framework/CollectionMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDResizeRounds
    : public AutomationObject<CDResizeRounds, IResizeRoundsAuto, CollectionMembers, ResizeFaceCollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFaceEditCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDResizeRounds)
