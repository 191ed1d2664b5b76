// A round: the common feature members with values handed to the host's round
// between them, and the blend shape and its value, which report every failing
// step.
#include "framework/blocks/FeatureMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDRound : public AutomationObject<CDRound, IRoundAuto, FeatureMembers> {
 public:
  // Its own interface has an identifier of its own (not the vtable one).

  STDMETHODIMP RoundEntryFive(LONG_PTR value) { return Forward(&IRoundInternal::ApplyRoundValueFive, value); }
  STDMETHODIMP RoundEntrySix(LONG_PTR value1, LONG_PTR value2) {
    return Forward(&IRoundInternal::ApplyRoundValuesSix, value1, value2);
  }
  STDMETHODIMP RoundEntryNine(LONG_PTR value1, LONG_PTR value2) {
    return Forward(&IRoundInternal::ApplyRoundValuesNine, value1, value2);
  }
  // The value the second argument points to (a null pointer: E_INVALIDARG).
  STDMETHODIMP RoundEntryTen(LONG_PTR value1, LONG* value2) {
    if (!value2) return E_INVALIDARG;
    return Forward(&IRoundInternal::ApplyRoundValuesTen, value1, *value2);
  }
  STDMETHODIMP RoundEntryEleven(LONG_PTR value1, LONG_PTR value2) {
    return Forward(&IRoundInternal::ApplyRoundValuesEleven, value1, value2);
  }
  STDMETHODIMP RoundEntryTwelve(LONG_PTR value1, LONG* value2) {
    if (!value2) return E_INVALIDARG;
    return Forward(&IRoundInternal::ApplyRoundValuesTwelve, value1, *value2);
  }
  STDMETHODIMP RoundEntrySixAgain(LONG_PTR value1, LONG_PTR value2) {
    return Forward(&IRoundInternal::ApplyRoundValuesSix, value1, value2);
  }

  // Direction 0 reads into the caller's output, 1 writes the value given.
  STDMETHODIMP get_BlendShape(LONG* pShape) {
    return BlendShapeCall(&IRoundInternal::BlendShape, 0, pShape, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_BlendShape(LONG shape) {
    return BlendShapeCall(&IRoundInternal::BlendShape, 1, &shape, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_BlendShapeValue(double* pValue) {
    return BlendShapeCall(&IRoundInternal::BlendShapeValue, 0, pValue, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_BlendShapeValue(double value) {
    return BlendShapeCall(&IRoundInternal::BlendShapeValue, 1, &value, ZQ_SITE(kUnstatedLine));
  }

 private:
  // The blend-shape sequence: every failing step reported at the member's
  // site (a null output, the outer object, the round's interface, the call).
  template <class T>
  HRESULT BlendShapeCall(HRESULT (STDMETHODCALLTYPE IRoundInternal::*method)(LONG, T*), LONG direction, T* value,
                         const ReportSite& site) {
    if (!value) return ReportFailure(E_INVALIDARG, site);
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(site, GetControllingUnknown(&outer));
    if (!outer) return ReportFailure(E_POINTER, site);
    ComPtr<IRoundInternal> round;
    RETURN_IF_FAILED_AT(site, QueryInternal(&round));
    const HRESULT hr = (round.Get()->*method)(direction, value);
    return ReportIfFailed(hr, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRound)
