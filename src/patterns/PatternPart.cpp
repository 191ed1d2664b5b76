// The pattern part (CDPatternPart): an object of the model repeated along a
// pattern. The newer common members (parent with fallback, nothing
// reported; the name through the part-modelling services; edges, faces and
// faces by ray unreported), its profile, the pattern block and the pattern
// parameters of its definition.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/PatternParameters.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDPatternPart : public AutomationObject<CDPatternPart, IPatternPartAuto, FeatureMembers,
                                              PatternParameterMembers, PatternBlockMembers> {
 public:
  static constexpr FeatureOptions kFeature = patterns::kPatternItemFeature;

  STDMETHODIMP get_Profile(IDispatch** ppProfile) override {
    return GetDispatch(&IPatternPartInternal::GetProfile, ppProfile, ZQ_ON_SUCCESS(kUnstatedLine));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPatternPart)
