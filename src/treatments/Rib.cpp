// A rib: ten values of its own handed to the host unchanged and unreported
// (slots 13 and 14 reach the host's slots 15 and 14), then the common feature
// members with the profile members between them, every lookup reporting.
#include "framework/blocks/ProfileMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDRib : public AutomationObject<CDRib, IRibAuto, FeatureMembers, ProfileMembers> {
  using R = IRibInternal;

 public:

  STDMETHODIMP RibEntrySix(LONG_PTR value) override { return Forward(&R::ApplyRibValueSix, value); }
  STDMETHODIMP RibEntrySeven(LONG_PTR value) override { return Forward(&R::ApplyRibValueSeven, value); }
  STDMETHODIMP RibEntryEight(LONG_PTR value) override { return Forward(&R::ApplyRibValueEight, value); }
  STDMETHODIMP RibEntryNine(LONG_PTR value) override { return Forward(&R::ApplyRibValueNine, value); }
  STDMETHODIMP RibEntryTen(DOUBLE value) override { return Forward(&R::ApplyRibValueTen, value); }
  STDMETHODIMP RibEntryEleven(LONG_PTR value) override { return Forward(&R::ApplyRibValueEleven, value); }
  STDMETHODIMP RibEntryTwelve(LONG_PTR value) override { return Forward(&R::ApplyRibValueTwelve, value); }
  STDMETHODIMP RibEntryThirteen(LONG_PTR value) override { return Forward(&R::ApplyRibValueThirteen, value); }
  STDMETHODIMP RibEntryFifteen(LONG_PTR value) override { return Forward(&R::ApplyRibValueFifteen, value); }
  STDMETHODIMP RibEntryFourteen(LONG_PTR value) override { return Forward(&R::ApplyRibValueFourteen, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDRib)
