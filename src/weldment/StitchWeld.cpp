// A stitch weld: the weldment feature run and six properties, each read at one
// slot of the host's stitch weld and written at the next. Every failure of a
// property is reported under its name; a getter's null output is E_POINTER.
#include "framework/blocks/SettingsTable.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDStitchWeld : public AutomationObject<CDStitchWeld, IStitchWeldAuto, WeldmentFeatureMembers, SettingsMembers> {
  using S = IStitchWeldInternal;
  static constexpr int kAll = kUnstatedLine;

 public:
  static constexpr SettingOptions kSettingOptions{.nullOutput = E_POINTER};
  static constexpr auto kSettings = SettingsTable(
      setting::Long(24, &S::GetAnnotationFormat, &S::SetAnnotationFormat).Reporting(kAll, kAll, kAll),
      setting::Long(26, &S::GetStitchWeldType, &S::SetStitchWeldType).Reporting(kAll, kAll, kAll),
      setting::Double(28, &S::GetStartOffset, &S::SetStartOffset).Reporting(kAll, kAll, kAll),
      setting::Double(30, &S::GetEndOffset, &S::SetEndOffset).Reporting(kAll, kAll, kAll),
      setting::Double(32, &S::GetBeadMaterialLength, &S::SetBeadMaterialLength).Reporting(kAll, kAll, kAll),
      setting::Double(34, &S::GetGapLength, &S::SetGapLength).Reporting(kAll, kAll, kAll));
};
ZQ_OBJECT_MAP_ENTRY(CDStitchWeld)
