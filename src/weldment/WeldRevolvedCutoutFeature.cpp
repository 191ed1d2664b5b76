// A weld revolved cutout: the weldment feature run in its machining form, the
// caps and side faces of the occurrence an object stands for, its values, its
// profiles and its object (read as its IDispatch, set with its IUnknown).
// Nothing is reported beyond the run's members.
#include "framework/blocks/SettingsTable.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "weldment/WeldCutoutShared.h"

class CDWeldRevolvedCutoutFeature
    : public AutomationObject<CDWeldRevolvedCutoutFeature, IWeldRevolvedCutoutFeatureAuto, WeldmentMachiningMembers,
                              WeldCutoutMembers, SettingsMembers> {
  using Cutout = IWeldRevolvedCutoutFeatureInternal;

 public:
  static constexpr auto kSettings =
      SettingsTable(setting::Pointer(26, &Cutout::GetValue10, &Cutout::SetValue10),
                    setting::Double(30, &Cutout::GetValue6, &Cutout::SetValue6),
                    setting::Object(32, &Cutout::GetObject8, &Cutout::SetObject8).ByIdentity(),
                    setting::Pointer(34, &Cutout::GetValue14, &Cutout::SetValue14),
                    setting::Pointer(36, &Cutout::GetValue12, &Cutout::SetValue12));
};
ZQ_OBJECT_MAP_ENTRY(CDWeldRevolvedCutoutFeature)
