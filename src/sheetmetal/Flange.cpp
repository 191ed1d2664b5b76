// A flange (CDFlange): the common feature members with the profile pair, its
// two further objects and thirteen parameters handed through to its own
// interface; only the application, GetStyle and the suppress variable report.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDFlange
    : public AutomationObject<CDFlange, IFlangeAuto, FeatureMembers, ProfileMembers, SettingsMembers> {
  using F = IFlangeInternal;

 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};

  // The two objects, then the parameters: the member at dispatch id p reads
  // host slot p - 17 and writes the next one.
  static constexpr auto kSettings = SettingsTable(
      setting::Object(5, &F::GetFlangeObject6, nullptr),
      setting::Object(6, &F::GetFlangeObject7, nullptr),
      setting::Long(25, &F::GetFlangeValue8, &F::SetFlangeValue8),
      setting::Double(27, &F::GetFlangeValue10, &F::SetFlangeValue10),
      setting::Long(29, &F::GetFlangeValue12, &F::SetFlangeValue12),
      setting::Long(31, &F::GetFlangeValue14, &F::SetFlangeValue14),
      setting::Double(33, &F::GetFlangeValue16, &F::SetFlangeValue16),
      setting::Long(35, &F::GetFlangeValue18, &F::SetFlangeValue18),
      setting::Double(37, &F::GetFlangeValue20, &F::SetFlangeValue20),
      setting::Long(39, &F::GetFlangeValue22, &F::SetFlangeValue22),
      setting::Double(41, &F::GetFlangeValue24, &F::SetFlangeValue24),
      setting::Long(43, &F::GetFlangeValue26, &F::SetFlangeValue26),
      setting::Long(45, &F::GetFlangeValue28, &F::SetFlangeValue28),
      setting::Long(47, &F::GetFlangeValue30, &F::SetFlangeValue30),
      setting::Double(49, &F::GetFlangeValue32, &F::SetFlangeValue32));
};
ZQ_OBJECT_MAP_ENTRY(CDFlange)
