// A weld hole: the weldment feature run in its machining form, its values,
// its profiles and three objects (each read as its IDispatch, set with its
// IUnknown). Nothing is reported beyond the run's members.
#include "framework/blocks/SettingsTable.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "weldment/WeldCutoutShared.h"

class CDWeldHoleFeature : public AutomationObject<CDWeldHoleFeature, IWeldHoleFeatureAuto, WeldmentMachiningMembers,
                                                  WeldCutoutMembers, SettingsMembers> {
  using Hole = IWeldHoleFeatureInternal;

 public:
  static constexpr auto kSettings = SettingsTable(setting::Pointer(23, &Hole::GetValue8, &Hole::SetValue8),
                                                  setting::Double(27, &Hole::GetValue6, &Hole::SetValue6),
                                                  setting::Pointer(31, &Hole::GetValue10, &Hole::SetValue10));

  STDMETHODIMP get_HoleObject14(IDispatch** ppObject) override {
    return GetDispatch(&Hole::GetObject14, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP put_HoleObject14(IDispatch* object) override { return Forward(&Hole::SetObject14, Identity(object)); }
  STDMETHODIMP get_HoleObject16(IDispatch** ppObject) override {
    return GetDispatch(&Hole::GetObject16, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP put_HoleObject16(IDispatch* object) override { return Forward(&Hole::SetObject16, Identity(object)); }
  STDMETHODIMP get_HoleObject18(IDispatch** ppObject) override {
    return GetDispatch(&Hole::GetObject18, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP put_HoleObject18(IDispatch* object) override { return Forward(&Hole::SetObject18, Identity(object)); }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldHoleFeature)
