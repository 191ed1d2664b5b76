// The component sketches of a document (CDComponentSketches): listed, and
// added marked as component sketches (bits 0x1 and 0x8000 of the flag word).
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/sketches.h"
#include "sketches/SketchMembers.h"

class CDComponentSketches : public AutomationObject<CDComponentSketches, IComponentSketchesAuto,
                                                    SketchCollectionMembers, SketchListMembers> {
 public:
  static constexpr int kApplicationLine = 84;
  static constexpr LONG kNewSketchBits = 0x8001;
};
ZQ_OBJECT_MAP_ENTRY(CDComponentSketches)
