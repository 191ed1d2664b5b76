// The pattern (CDPattern): a pattern of features laid out by a profile's
// pattern or along curves. Beside the common feature members (its Reorder
// reports nothing) it gives its profile, the patterned features, the pattern
// plane, the occurrences (numbered from 1; the host numbers them from 0) and
// the pattern parameters of its definition.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ObjectArrays.h"
#include "framework/blocks/PatternParameters.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDPattern : public AutomationObject<CDPattern, IPatternAuto, FeatureMembers, PatternParameterMembers,
                                          PatternBlockMembers, OccurrenceFacesOrEdgesMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.reorder = 0}};

  STDMETHODIMP get_Profile(IDispatch** ppProfile) override {
    return GetDispatch(&IPatternInternal::GetProfile, ppProfile, ZQ_ON_SUCCESS(kUnstatedLine));
  }
  STDMETHODIMP get_NumberOfInputFeatures(LONG* pCount) override {
    return Forward(&IPatternFeatureInternal::GetInputFeatureCount, Output(pCount));
  }
  STDMETHODIMP GetInputFeatures(SAFEARRAY** ppFeatures) override {
    return HandTo(patterns::HandOutInputFeatures, Output(ppFeatures));
  }
  // Occurrences are numbered from 1: anything below is E_INVALIDARG.
  STDMETHODIMP GetOccurrenceObjects(LONG occurrence, SAFEARRAY** ppObjects) override {
    return HandTo(patterns::HandOutOccurrenceObjects, AtLeast(occurrence, 1), Output(ppObjects));
  }
  STDMETHODIMP get_OccurrenceIndex(IDispatch* object, LONG* pOccurrence) override {
    if (!object || !pOccurrence) return E_INVALIDARG;
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, ZQ_SITE(kUnstatedLine)));
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    return patterns::HandOutOccurrenceIndex(pattern.Get(), identity.Get(), pOccurrence);
  }
  STDMETHODIMP get_PatternKind(LONG* pKind) override {
    return Forward(&IPatternFeatureInternal::GetPatternKind, Output(pKind));
  }
  // A pattern of kind 1 numbers its occurrences by the rows of the pattern
  // element of the profile get_Profile hands out; any other counts them on.
  HRESULT OccurrencePosition(LONG occurrence, LONG* position, const ReportSite& site) {
    LONG kind = 0;
    RETURN_IF_FAILED(Forward(&IPatternFeatureInternal::GetPatternKind, &kind));
    *position = occurrence - 1;
    if (kind != 1) return S_OK;
    return patterns::OccurrencePositionOfProfile(*this, occurrence, position, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPattern)
