// A groove weld: the weldment feature run, its object, four long and two
// double values, each read at one slot of the host's groove weld and written
// at the next. Its host interface is not the class's vtable identifier. Its
// own members report nothing.
#include "framework/blocks/SettingsTable.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDGrooveWeld : public AutomationObject<CDGrooveWeld, IGrooveWeldAuto, WeldmentFeatureMembers, SettingsMembers> {
  using G = IGrooveWeldInternal;

 public:
  // Slot 6's object straight into the output, then the values.
  static constexpr auto kSettings = SettingsTable(setting::Object(24, &G::GetObject, nullptr),
                                                  setting::Long(25, &G::GetValue7, &G::SetValue8),
                                                  setting::Long(27, &G::GetValue9, &G::SetValue10),
                                                  setting::Long(29, &G::GetValue11, &G::SetValue12),
                                                  setting::Long(31, &G::GetValue13, &G::SetValue14),
                                                  setting::Double(33, &G::GetDouble15, &G::SetDouble16),
                                                  setting::Double(35, &G::GetDouble17, &G::SetDouble18));
};
ZQ_OBJECT_MAP_ENTRY(CDGrooveWeld)
