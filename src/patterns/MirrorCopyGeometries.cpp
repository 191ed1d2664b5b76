// The mirror copies of geometry of the constructions
// (CDMirrorCopyGeometries): the members of the pattern copies' collection
// without AddByCurve; Add mirrors the entities across the plane once every
// entity passed the design-body check.
#include "framework/CollectionMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDMirrorCopyGeometries
    : public AutomationObject<CDMirrorCopyGeometries, IMirrorCopyGeometriesAuto, CollectionMembers,
                              CopyGeometriesAdd> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;
};
ZQ_OBJECT_MAP_ENTRY(CDMirrorCopyGeometries)
