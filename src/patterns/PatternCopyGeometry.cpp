// The pattern copy of geometry (CDPatternCopyGeometry): a construction feature
// copying entities into the occurrences of a pattern. The newer common
// members (only the application, Reorder, GetStyle and the suppress variable
// report), the construction members, the copied entities, its profile, the
// pattern block, the faces or edges of one occurrence and the pattern
// parameters of its definition.
#include "framework/AutomationUtilities.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/PatternParameters.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDPatternCopyGeometry
    : public AutomationObject<CDPatternCopyGeometry, IPatternCopyGeometryAuto, FeatureMembers, ConstructionMembers,
                              CopiedEntityMembers, PatternParameterMembers, PatternBlockMembers,
                              OccurrenceFacesOrEdgesMembers> {
 public:
  static constexpr FeatureOptions kFeature = patterns::kPatternItemFeature;
  // The pattern block's value is asked for alone.
  static constexpr bool kFirstPatternValueOnly = true;

  STDMETHODIMP get_Profile(IDispatch** ppProfile) override {
    return GetDispatch(&IPatternCopyGeometryInternal::GetProfile, ppProfile, ZQ_ON_SUCCESS(kUnstatedLine));
  }
  // Occurrences are numbered by the rows of the pattern element of the
  // profile get_Profile hands out.
  HRESULT OccurrencePosition(LONG occurrence, LONG* position, const ReportSite& site) {
    return patterns::OccurrencePositionOfProfile(*this, occurrence, position, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPatternCopyGeometry)
