// The user-defined pattern (CDUserDefinedPattern): the common feature members
// (every lookup reports) and its pattern block: the plane (no plane is
// Nothing), the input features, the two values, and the host's index of an
// occurrence object, as the host numbers it.
#include "framework/blocks/FeatureMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/MirrorShared.h"

class CDUserDefinedPattern : public AutomationObject<CDUserDefinedPattern, IUserDefinedPatternAuto, FeatureMembers,
                                                     MirrorPatternBlockMembers> {
 public:
  static constexpr PatternPlaneOptions kPatternPlane{.line = kUnstatedLine, .clearFirst = true};

  // The occurrence's failed IUnknown query reports; the index is the host's.
  STDMETHODIMP get_OccurrenceIndex(IDispatch* occurrence, LONG* pIndex) override {
    return Forward(&IPatternFeatureInternal::GetOccurrenceIndex, Identity(occurrence, ZQ_SITE(kUnstatedLine)),
                   Output(pIndex));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDUserDefinedPattern)
