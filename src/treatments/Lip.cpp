// A lip: the common feature members with its two objects and four values
// between them; only the application, GetStyle and the suppress variable
// report.
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "framework/blocks/FeatureMembers.h"

class CDLip : public AutomationObject<CDLip, ILipAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};

  // Each object straight into the output, unreported.
  STDMETHODIMP get_FirstObject(IDispatch** ppObject) override {
    return GetDispatch(&ILipInternal::GetFirstObject, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP get_SecondObject(IDispatch** ppObject) override {
    return GetDispatch(&ILipInternal::GetSecondObject, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP LipEntryNine(DOUBLE value) override { return Forward(&ILipInternal::ApplyLipValueNine, value); }
  STDMETHODIMP LipEntryEight(LONG_PTR value) override { return Forward(&ILipInternal::ApplyLipValueEight, value); }
  STDMETHODIMP LipEntryEleven(DOUBLE value) override { return Forward(&ILipInternal::ApplyLipValueEleven, value); }
  STDMETHODIMP LipEntryTen(LONG_PTR value) override { return Forward(&ILipInternal::ApplyLipValueTen, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDLip)
