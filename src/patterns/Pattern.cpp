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
                                          PatternBlockMembers> {
 public:
  using Internal = IPatternInternal;
  static constexpr SourceFile kSource = SourceOf<IPatternAuto>(".\\src\\Cdpattrn");
  static constexpr FeatureOptions kFeature{.reports = {.reorder = 0}};

  STDMETHODIMP get_Profile(IDispatch** ppProfile) override {
    return GetDispatch(&IPatternInternal::GetProfile, ppProfile, ZQ_ON_SUCCESS(kUnstatedLine));
  }
  STDMETHODIMP get_NumberOfInputFeatures(LONG* pCount) override {
    return Forward(&IPatternFeatureInternal::GetInputFeatureCount, Output(pCount));
  }
  STDMETHODIMP GetInputFeatures(SAFEARRAY** ppFeatures) override {
    if (!ppFeatures) return E_INVALIDARG;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    return patterns::HandOutInputFeatures(pattern.Get(), ppFeatures);
  }
  // Occurrences are numbered from 1: anything below is E_INVALIDARG.
  STDMETHODIMP GetOccurrenceObjects(LONG occurrence, SAFEARRAY** ppObjects) override {
    if (!ppObjects || occurrence < 1) return E_INVALIDARG;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    return patterns::HandOutOccurrenceObjects(pattern.Get(), occurrence, ppObjects);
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
  STDMETHODIMP get_OccurrenceFacesOrEdgesA(LONG occurrence, LONG type, VARIANT, VARIANT,
                                           IDispatch** ppResult) override {
    return OccurrenceFacesOrEdges(patterns::kOccurrenceQueryA, occurrence, type, ppResult);
  }
  STDMETHODIMP get_OccurrenceFacesOrEdgesB(LONG occurrence, LONG type, VARIANT, VARIANT,
                                           IDispatch** ppResult) override {
    return OccurrenceFacesOrEdges(patterns::kOccurrenceQueryB, occurrence, type, ppResult);
  }

 private:
  // Occurrence 1 is the pattern's own features: the query starts at 2. A
  // pattern of kind 1 numbers its occurrences by the rows of its profile's
  // pattern element.
  HRESULT OccurrenceFacesOrEdges(LONG queryKind, LONG occurrence, LONG type, IDispatch** ppResult) {
    const ReportSite site = Site("get_OccurrenceFacesOrEdges", kUnstatedLine);
    if (!ppResult) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    if (occurrence < 2) return E_INVALIDARG;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    LONG kind = 0;
    RETURN_IF_FAILED(pattern->GetPatternKind(&kind));
    LONG position = occurrence - 1;
    if (kind == 1) {
      ComPtr<IPatternInternal> own;
      RETURN_IF_FAILED(QueryInternal(&own));
      ComPtr<IUnknown> profile;
      RETURN_IF_FAILED(own->GetProfile(profile.put()));
      RETURN_IF_FAILED(patterns::OccurrencePositionFromProfile(profile.Get(), occurrence, &position, site));
    }
    return patterns::OccurrenceFacesOrEdgesAt(outer, queryKind, position, type, ppResult, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPattern)
