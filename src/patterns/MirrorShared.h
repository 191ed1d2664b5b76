// What the mirror copy and the user-defined pattern share: the members of
// their host feature's pattern block (the pattern plane, the input features
// and the block's two values).
#pragma once

#include "framework/Aggregate.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

// How a class hands out its pattern plane: the line a failed IDispatch query
// reports at (0: not reported) and whether the output is nulled before the
// host is asked. No plane is Nothing.
struct PatternPlaneOptions {
  int line = 0;
  bool clearFirst = false;
};

// The pattern block's members of the mirror copy and the user-defined
// pattern over IPatternFeatureInternal: the plane (4, 9), the number of input
// features (6) and the features (7), the two values (8). Nothing reports but
// the plane's IDispatch query where the class's kPatternPlane says so.
template <class Class, class Base>
class MirrorPatternBlockMembers : public Base {
  using P = IPatternFeatureInternal;

 public:
  STDMETHODIMP get_PatternPlane(IDispatch** ppPlane) {
    const ObjectConversion how = ZQ_DIRECT(Class::kPatternPlane.line).OrNothing();
    return this->GetDispatch(&P::GetPatternPlane, ppPlane, Class::kPatternPlane.clearFirst ? how.Cleared() : how);
  }
  // The plane reaches the host as the client gives it.
  STDMETHODIMP put_PatternPlane(IDispatch* plane) {
    if (!plane) return E_INVALIDARG;
    return this->Forward(&P::SetPatternPlane, plane);
  }
  STDMETHODIMP get_NumberOfInputFeatures(LONG* pCount) {
    return this->Forward(&P::GetInputFeatureCount, Output(pCount));
  }
  STDMETHODIMP GetInputFeatures(SAFEARRAY** ppFeatures) {
    return this->HandTo(patterns::HandOutInputFeatures, Output(ppFeatures));
  }
  STDMETHODIMP GetPatternFeatureValues(LONG_PTR* pFirst, LONG_PTR* pSecond) {
    return this->Forward(&P::GetPatternValues, Output(pFirst), Output(pSecond));
  }
};
