// A component sketch of a document (CDComponentSketch). The host's component
// sketch is a profile set, like a sketch: it has the sketch's members
// (SketchMembers, SketchMembers.h) without the mirror definition.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/sketches.h"
#include "sketches/SketchMembers.h"

class CDComponentSketch
    : public AutomationObject<CDComponentSketch, IComponentSketchAuto, SketchMembers, TypeCodeMember> {
 public:
  static constexpr int kApplicationLine = 93;
  static constexpr int kColoursLine = 324;
  // The object type code: the first 32 bits of the dispatch identifier.
  static constexpr LONG kTypeCode = static_cast<LONG>(0xB42820D3u);

  // Internal slot 10 takes an object and a value; this member gives only the
  // value.
  STDMETHODIMP PassValue10(LONG_PTR value) override {
    return Forward(&Internal::PassObjectAndValue10, nullptr, value);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDComponentSketch)
