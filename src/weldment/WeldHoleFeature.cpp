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
  static constexpr auto kSettings =
      SettingsTable(setting::Pointer(23, &Hole::GetValue8, &Hole::SetValue8),
                    setting::Double(27, &Hole::GetValue6, &Hole::SetValue6),
                    setting::Object(29, &Hole::GetObject14, &Hole::SetObject14).ByIdentity(),
                    setting::Pointer(31, &Hole::GetValue10, &Hole::SetValue10),
                    setting::Object(33, &Hole::GetObject16, &Hole::SetObject16).ByIdentity(),
                    setting::Object(35, &Hole::GetObject18, &Hole::SetObject18).ByIdentity());
};
ZQ_OBJECT_MAP_ENTRY(CDWeldHoleFeature)
