// A dimple (CDDimple): the forming-feature layout with the extent side's
// double and its own settings: four doubles and four kinds translated between
// the client's codes and the host's. A kind the host holds outside its table
// is E_FAIL (the caller's long untouched); a client code outside it is E_FAIL
// without a host call, except for two kinds that fold every other code into
// one (10: any code but 8 is 112; 14: any code but 2 is 1). Four slots only
// fetch the outer object. The application, get_Profile, GetStyle and the
// suppress variable report; nothing else does.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

class CDDimple
    : public AutomationObject<CDDimple, IDimpleAuto, FeatureMembers, ProfileMembers, SettingsMembers> {
  using D = IDimpleInternal;
  using S = IExtentSideInternal;

 public:
  static constexpr FeatureOptions kFeature{
      .reports = {.parent = 0, .edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0, .profileArgument = 0}};

  static constexpr auto kSettings = SettingsTable(
      setting::Double(19, &S::GetSideValue, &S::SetSideValue),
      setting::Double(21, &D::GetDimpleValue6, &D::SetDimpleValue6),
      sheetmetal::StrictKind(23, &D::GetDimpleKind8, &D::SetDimpleKind8, sheetmetal::kDimpleKind8),
      setting::Coded(25, &D::GetDimpleKind10, &D::SetDimpleKind10, sheetmetal::kDimpleKind10, setting::Refuse(E_FAIL),
                     setting::Default(112)),
      sheetmetal::StrictKind(27, &D::GetDimpleKind12, &D::SetDimpleKind12, sheetmetal::kDimpleKind12),
      setting::Coded(29, &D::GetDimpleKind14, &D::SetDimpleKind14, sheetmetal::kDimpleKind14, setting::Refuse(E_FAIL),
                     setting::Default(1)),
      setting::Double(31, &D::GetDimpleValue16, &D::SetDimpleValue16),
      setting::Double(33, &D::GetDimpleValue18, &D::SetDimpleValue18),
      setting::Double(35, &D::GetDimpleValue20, &D::SetDimpleValue20),
      setting::Placeholder(39, setting::Fetch::OuterObject),
      setting::Placeholder(40, setting::Fetch::OuterObject),
      setting::Placeholder(41, setting::Fetch::OuterObject),
      setting::Placeholder(42, setting::Fetch::OuterObject));
};
ZQ_OBJECT_MAP_ENTRY(CDDimple)
