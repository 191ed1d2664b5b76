// An inter-part construction (CDInterpartConstruction): the common feature
// members in the construction form, its source (read, replaced by one object
// or by a pair whose documents must agree), a command of its own host
// interface and three of its status interface.
#include "curves/InterpartSource.h"
#include "framework/blocks/ConstructionMembers.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDInterpartConstruction : public AutomationObject<CDInterpartConstruction, IInterpartConstructionAuto,
                                                        FeatureMembers, ConstructionMembers> {
  using I = IInterpartConstructionInternal;
  using S = IInterpartStatusInternal;

 public:
  static constexpr const FeatureOptions& kFeature = kConstructionFeature;

  STDMETHODIMP get_Source(IDispatch** ppSource) override {
    return GetDispatch(&I::GetSource, ppSource, ZQ_ON_SUCCESS(0));
  }
  // A null object is E_INVALIDARG; the reference is the construction's own.
  STDMETHODIMP put_Source(IDispatch* source) override {
    return Forward(&I::SetSource, curves::SourceReference(source));
  }
  STDMETHODIMP InterpartEntryEight() override { return Forward(&I::InterpartEntryEight); }
  STDMETHODIMP StatusEntryThree() override { return Forward(&S::StatusEntryThree, LONG{0}, LONG{0}); }
  STDMETHODIMP StatusEntrySix() override { return Forward(&S::StatusEntrySix); }
  // VARIANT_TRUE for the status 4 alone; written on success only.
  STDMETHODIMP get_StatusIsFour(VARIANT_BOOL* pIsFour) override {
    if (!pIsFour) return E_INVALIDARG;
    LONG status = 0;
    RETURN_IF_FAILED(Forward(&S::GetStatus, &status));
    *pIsFour = status == 4 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  // The pair is checked first (its failure reported here, the source left as
  // it was), then the pair's reference replaces the source.
  STDMETHODIMP put_AsmSource2(IDispatch* first, IDispatch* second) override {
    RETURN_IF_FAILED(ReportIfFailed(curves::ReverseMembassyVerification(first, second), ZQ_SITE(kUnstatedLine)));
    return Forward(&I::SetSource, curves::SourceReference(first, second));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDInterpartConstruction)
