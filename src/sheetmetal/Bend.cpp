// A bend (CDBend): the common feature members with the profile members and
// seventeen settings on its own interface, seven of them kinds translated
// between the client's codes and the host's (a code outside its table is
// E_FAIL, the host not called or the output untouched; one kind is read
// only). The application, the profile pair, GetStyle and the suppress
// variable report; edges, faces, Reorder and the parent do not.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

class CDBend : public AutomationObject<CDBend, IBendAuto, FeatureMembers, ProfileMembers, SettingsMembers> {
  using B = IBendInternal;

 public:
  static constexpr const FeatureOptions& kFeature = sheetmetal::kProfiledSheetMetalFeature;

  static constexpr auto kSettings = SettingsTable(
      setting::Double(23, &B::GetBendValue32, &B::SetBendValue32),
      setting::Double(27, &B::GetBendValue6, &B::SetBendValue6),
      sheetmetal::StrictKind(29, &B::GetBendKind8, &B::SetBendKind8, sheetmetal::kBendKind8),
      sheetmetal::StrictKind(31, &B::GetBendKind10, nullptr, sheetmetal::kBendKind10),
      sheetmetal::StrictKind(32, &B::GetBendKind12, &B::SetBendKind12, sheetmetal::kBendKind12),
      setting::Double(34, &B::GetBendValue14, &B::SetBendValue14),
      sheetmetal::StrictKind(36, &B::GetBendKind16, &B::SetBendKind16, sheetmetal::kBendKind16),
      sheetmetal::StrictKind(38, &B::GetBendKind18, &B::SetBendKind18, sheetmetal::kBendKind18),
      sheetmetal::StrictKind(40, &B::GetBendKind20, &B::SetBendKind20, sheetmetal::kBendKind20),
      sheetmetal::StrictKind(42, &B::GetBendKind22, &B::SetBendKind22, sheetmetal::kBendKind22),
      setting::Double(44, &B::GetBendValue24, &B::SetBendValue24),
      setting::Long(46, &B::GetBendValue28, &B::SetBendValue28),
      setting::Long(48, &B::GetBendValue30, &B::SetBendValue30),
      setting::Long(50, &B::GetBendValue34, &B::SetBendValue34),
      setting::Long(52, &B::GetBendValue36, &B::SetBendValue36),
      setting::Long(54, &B::GetBendValue26, &B::SetBendValue26),
      setting::Double(56, &B::GetBendValue38, &B::SetBendValue38));
};
ZQ_OBJECT_MAP_ENTRY(CDBend)
