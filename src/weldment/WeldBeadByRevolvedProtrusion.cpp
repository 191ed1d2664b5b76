// A weld bead by revolved protrusion: the weldment feature run, its profiles
// (own slots 14 and 15), its axis, six values handed through and the side
// faces and caps of its occurrence. The axis members report their failed
// object queries.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDWeldBeadByRevolvedProtrusion
    : public AutomationObject<CDWeldBeadByRevolvedProtrusion, IWeldBeadByRevolvedProtrusionAuto,
                              WeldmentFeatureMembers, WeldBeadMembers> {
  using Bead = IWeldBeadByRevolvedProtrusionInternal;

 public:
  STDMETHODIMP BeadEntryTen(LONG_PTR value) override { return Forward(&Bead::PassValue10, value); }
  STDMETHODIMP BeadEntryEleven(LONG_PTR value) override { return Forward(&Bead::PassValue11, value); }
  STDMETHODIMP get_Axis(IDispatch** ppAxis) override {
    return GetDispatch(&Bead::GetAxis, ppAxis, ZQ_DIRECT(kUnstatedLine));
  }
  STDMETHODIMP put_Axis(IDispatch* axis) override {
    return Forward(&Bead::SetAxis, Identity(axis, ZQ_SITE(kUnstatedLine)));
  }
  STDMETHODIMP BeadEntrySix(LONG_PTR value) override { return Forward(&Bead::PassValue6, value); }
  STDMETHODIMP BeadEntrySeven(DOUBLE value) override { return Forward(&Bead::PassValue7, value); }
  STDMETHODIMP BeadEntryTwelve(LONG_PTR value) override { return Forward(&Bead::PassValue12, value); }
  STDMETHODIMP BeadEntryThirteen(LONG_PTR value) override { return Forward(&Bead::PassValue13, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadByRevolvedProtrusion)
