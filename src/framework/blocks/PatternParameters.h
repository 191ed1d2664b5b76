// The pattern parameters: the fifteen members of every feature whose host
// object holds a pattern definition (patterns, pattern parts, pattern copies
// of geometry, and the later pattern classes), written once. They read and
// change the definition's two curve sets (curves, reference, five data
// values each), its transform (two values and an object), its reference
// occurrence, its suppressed occurrences and its inserted occurrences.
//
// A class stacks the block (AutomationObject<C, I, FeatureMembers,
// PatternParameterMembers>) and its IDL places the member group
// PatternParameters (idl/members.idl) at its slots. Each member reports under
// the class's source and its own name. The definition is found through the
// part-modelling services (GetPatternDefinition); a class whose host object
// holds it elsewhere states
//   static HRESULT FindPatternDefinition(IUnknown* outer, IUnknown** ppDefinition);
// and one whose four occurrence members (the reference occurrence and the
// suppression) look further than that states their own lookup too:
//   static HRESULT FindOccurrenceDefinition(IUnknown* outer, IUnknown** ppDefinition);
//
// The definition answers IPatternParameters; the four occurrence members also
// use its IOccurrenceSuppression (and that one's IReferenceOccurrence) when it
// has one, and IPatternParameters when not; neither is E_FAIL. Every
// interface pointer a definition call delivers (list elements included) is
// the library's to release; what the library hands in, the host AddRefs
// where it keeps it.
#pragma once

#include "framework/Aggregate.h"
#include "framework/blocks/CommonMembers.h"

namespace pattern_parameters {

// How a class finds the pattern definition of its outer object: one
// reference for the caller; a success without a definition is E_POINTER.
using DefinitionLookup = HRESULT (*)(IUnknown* outer, IUnknown** ppDefinition);
// The part-modelling services' lookup (GetPatternDefinition).
HRESULT FindDefinition(IUnknown* outer, IUnknown** ppDefinition);

// The two curve sets.
enum class Curve { First, Second };

// The members' work once the outer object is known; every output was checked
// by the member (GetTransformType's object may be null: only the two values
// are read then).
HRESULT GetCurves(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG* pCount, SAFEARRAY** ppCurves,
                  IDispatch** ppReference, const ReportSite& site);
HRESULT SetCurves(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG count, SAFEARRAY** ppCurves,
                  IDispatch* reference, const ReportSite& site);
HRESULT GetData(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG* v1, DOUBLE* v2, LONG* v3, LONG* v4,
                DOUBLE* v5, const ReportSite& site);
HRESULT SetData(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG v1, DOUBLE v2, LONG v3, LONG v4,
                DOUBLE v5, const ReportSite& site);
HRESULT GetTransform(IUnknown* outer, DefinitionLookup lookup, LONG* pFirst, LONG* pSecond, IDispatch** ppObject,
                     const ReportSite& site);
HRESULT SetTransform(IUnknown* outer, DefinitionLookup lookup, LONG first, LONG second, IDispatch* object,
                     const ReportSite& site);
HRESULT SetReferenceOccurrence(IUnknown* outer, DefinitionLookup lookup, LONG occurrence, const ReportSite& site);
HRESULT GetReferenceOccurrence(IUnknown* outer, DefinitionLookup lookup, LONG* pOccurrence, const ReportSite& site);
HRESULT GetSuppressed(IUnknown* outer, DefinitionLookup lookup, LONG occurrence, VARIANT_BOOL* pSuppressed,
                      const ReportSite& site);
HRESULT SetSuppressed(IUnknown* outer, DefinitionLookup lookup, LONG occurrence, VARIANT_BOOL suppressed,
                      const ReportSite& site);
HRESULT InsertOccurrence(IUnknown* outer, DefinitionLookup lookup, IDispatch* object, DOUBLE value,
                         const ReportSite& site);

// The class's lookup, or the part-modelling services'.
template <class Class>
constexpr DefinitionLookup LookupOf() {
  if constexpr (requires { &Class::FindPatternDefinition; }) {
    return &Class::FindPatternDefinition;
  } else {
    return &FindDefinition;
  }
}

// The occurrence members' lookup: the class's own, else the one above.
template <class Class>
constexpr DefinitionLookup OccurrenceLookupOf() {
  if constexpr (requires { &Class::FindOccurrenceDefinition; }) {
    return &Class::FindOccurrenceDefinition;
  } else {
    return LookupOf<Class>();
  }
}

}  // namespace pattern_parameters

template <class Class, class Base>
class PatternParameterMembers : public Base {
  using Curve = pattern_parameters::Curve;
  static constexpr pattern_parameters::DefinitionLookup Lookup() { return pattern_parameters::LookupOf<Class>(); }
  static constexpr pattern_parameters::DefinitionLookup OccurrenceLookup() {
    return pattern_parameters::OccurrenceLookupOf<Class>();
  }

 public:
  STDMETHODIMP GetCurve1Curves(LONG* pCount, SAFEARRAY** ppCurves, IDispatch** ppReference) {
    return RunOnOuter(this->Self(), pCount && ppCurves && ppReference, pattern_parameters::GetCurves, Lookup(),
                      Curve::First, pCount, ppCurves, ppReference, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP GetCurve1Data(LONG* v1, DOUBLE* v2, LONG* v3, LONG* v4, DOUBLE* v5) {
    return RunOnOuter(this->Self(), v1 && v2 && v3 && v4 && v5, pattern_parameters::GetData, Lookup(), Curve::First,
                      v1, v2, v3, v4, v5, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP SetCurve1Curves(LONG count, SAFEARRAY** ppCurves, IDispatch* reference) {
    return RunOnOuter(this->Self(), true, pattern_parameters::SetCurves, Lookup(), Curve::First, count, ppCurves,
                      reference, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP SetCurve1Data(LONG v1, DOUBLE v2, LONG v3, LONG v4, DOUBLE v5) {
    return RunOnOuter(this->Self(), true, pattern_parameters::SetData, Lookup(), Curve::First, v1, v2, v3, v4, v5,
                      ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP GetCurve2Curves(LONG* pCount, SAFEARRAY** ppCurves, IDispatch** ppReference) {
    return RunOnOuter(this->Self(), pCount && ppCurves && ppReference, pattern_parameters::GetCurves, Lookup(),
                      Curve::Second, pCount, ppCurves, ppReference, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP GetCurve2Data(LONG* v1, DOUBLE* v2, LONG* v3, LONG* v4, DOUBLE* v5) {
    return RunOnOuter(this->Self(), v1 && v2 && v3 && v4 && v5, pattern_parameters::GetData, Lookup(), Curve::Second,
                      v1, v2, v3, v4, v5, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP SetCurve2Curves(LONG count, SAFEARRAY** ppCurves, IDispatch* reference) {
    return RunOnOuter(this->Self(), true, pattern_parameters::SetCurves, Lookup(), Curve::Second, count, ppCurves,
                      reference, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP SetCurve2Data(LONG v1, DOUBLE v2, LONG v3, LONG v4, DOUBLE v5) {
    return RunOnOuter(this->Self(), true, pattern_parameters::SetData, Lookup(), Curve::Second, v1, v2, v3, v4, v5,
                      ZQ_SITE(kUnstatedLine));
  }
  // The object output may be null: the two values are read alone.
  STDMETHODIMP GetTransformType(LONG* pFirst, LONG* pSecond, IDispatch** ppObject) {
    return RunOnOuter(this->Self(), pFirst && pSecond, pattern_parameters::GetTransform, Lookup(), pFirst, pSecond,
                      ppObject, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP SetTransformType(LONG first, LONG second, IDispatch* object) {
    return RunOnOuter(this->Self(), true, pattern_parameters::SetTransform, Lookup(), first, second, object,
                      ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_ReferenceOccurrence(LONG occurrence) {
    return RunOnOuter(this->Self(), true, pattern_parameters::SetReferenceOccurrence, OccurrenceLookup(), occurrence,
                      ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_ReferenceOccurrence(LONG* pOccurrence) {
    return RunOnOuter(this->Self(), pOccurrence != nullptr, pattern_parameters::GetReferenceOccurrence,
                      OccurrenceLookup(), pOccurrence, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_Suppressed(LONG occurrence, VARIANT_BOOL* pSuppressed) {
    return RunOnOuter(this->Self(), pSuppressed != nullptr, pattern_parameters::GetSuppressed, OccurrenceLookup(),
                      occurrence, pSuppressed, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_Suppressed(LONG occurrence, VARIANT_BOOL suppressed) {
    return RunOnOuter(this->Self(), true, pattern_parameters::SetSuppressed, OccurrenceLookup(), occurrence, suppressed,
                      ZQ_SITE(kUnstatedLine));
  }
  // A null object is E_INVALIDARG (reported) before any host call.
  STDMETHODIMP InsertOccurrence(IDispatch* object, DOUBLE value) {
    if (!object) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return RunOnOuter(this->Self(), true, pattern_parameters::InsertOccurrence, Lookup(), object, value,
                      ZQ_SITE(kUnstatedLine));
  }
};
