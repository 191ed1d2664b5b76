// A curve by table (CDCurveByTable): the common feature members in the
// construction form (renamed in the host only: the docked pane keeps its
// title) with the construction members, and eleven values handed to its own
// interface (slots 12 to 22). Only the application, the faces, Reorder and
// the suppress variable report.
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDCurveByTable
    : public AutomationObject<CDCurveByTable, ICurveByTableAuto, FeatureMembers, ConstructionMembers> {
  using T = ICurveByTableInternal;

 public:
  static constexpr FeatureOptions kFeature = [] {
    FeatureOptions options = kConstructionFeature;
    options.rename = Renaming::FeatureOnly;
    return options;
  }();

  STDMETHODIMP CurveByTableEntryTwelve(LONG_PTR v) override { return Forward(&T::CurveByTableEntryTwelve, v); }
  STDMETHODIMP CurveByTableEntryThirteen(LONG_PTR v) override { return Forward(&T::CurveByTableEntryThirteen, v); }
  STDMETHODIMP CurveByTableEntryFourteen(LONG_PTR v) override { return Forward(&T::CurveByTableEntryFourteen, v); }
  STDMETHODIMP CurveByTableEntryFifteen(DOUBLE v) override { return Forward(&T::CurveByTableEntryFifteen, v); }
  STDMETHODIMP CurveByTableEntrySixteen(LONG_PTR v) override { return Forward(&T::CurveByTableEntrySixteen, v); }
  STDMETHODIMP CurveByTableEntrySeventeen(LONG_PTR v) override { return Forward(&T::CurveByTableEntrySeventeen, v); }
  STDMETHODIMP CurveByTableEntryEighteen(LONG_PTR v) override { return Forward(&T::CurveByTableEntryEighteen, v); }
  STDMETHODIMP CurveByTableEntryNineteen(LONG_PTR v) override { return Forward(&T::CurveByTableEntryNineteen, v); }
  // Read into a local, written on success only.
  STDMETHODIMP get_CurveByTableEntryTwenty(LONG_PTR* pValue) override {
    return Forward(&T::GetCurveByTableEntryTwenty, OutputOnSuccess(pValue));
  }
  STDMETHODIMP CurveByTableEntryTwentyOne(LONG_PTR v) override { return Forward(&T::CurveByTableEntryTwentyOne, v); }
  STDMETHODIMP CurveByTableEntryTwentyTwo() override { return Forward(&T::CurveByTableEntryTwentyTwo); }
};
ZQ_OBJECT_MAP_ENTRY(CDCurveByTable)
