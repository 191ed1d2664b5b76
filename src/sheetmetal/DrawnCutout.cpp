// A drawn cutout (CDDrawnCutout): the forming-feature layout with the extent
// side's double and its own settings: three doubles and four kinds whose
// client codes differ from the host's (a code outside its table is E_FAIL both
// ways: the host not called, or the caller's long untouched). Two slots only
// fetch the outer object. The application, the profile pair, GetStyle and the
// suppress variable report; nothing else does.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

class CDDrawnCutout
    : public AutomationObject<CDDrawnCutout, IDrawnCutoutAuto, FeatureMembers, ProfileMembers, SettingsMembers> {
  using D = IDrawnCutoutInternal;
  using S = IExtentSideInternal;

 public:
  static constexpr const FeatureOptions& kFeature = sheetmetal::kProfiledSheetMetalFeature;

  static constexpr auto kSettings = SettingsTable(
      setting::Double(21, &S::GetSideValue, &S::SetSideValue),
      setting::Double(25, &D::GetDrawnCutoutValue6, &D::SetDrawnCutoutValue6),
      setting::Double(27, &D::GetDrawnCutoutValue8, &D::SetDrawnCutoutValue8),
      sheetmetal::StrictKind(29, &D::GetDrawnCutoutKind10, &D::SetDrawnCutoutKind10, sheetmetal::kDrawnCutoutKind10),
      setting::Double(31, &D::GetDrawnCutoutValue12, &D::SetDrawnCutoutValue12),
      sheetmetal::StrictKind(33, &D::GetDrawnCutoutKind14, &D::SetDrawnCutoutKind14, sheetmetal::kDrawnCutoutKind14),
      sheetmetal::StrictKind(35, &D::GetDrawnCutoutKind16, &D::SetDrawnCutoutKind16, sheetmetal::kDrawnCutoutKind16),
      sheetmetal::StrictKind(37, &D::GetDrawnCutoutKind18, &D::SetDrawnCutoutKind18, sheetmetal::kDrawnCutoutKind18),
      setting::Placeholder(39, setting::Fetch::OuterObject),
      setting::Placeholder(40, setting::Fetch::OuterObject));
};
ZQ_OBJECT_MAP_ENTRY(CDDrawnCutout)
