// A fillet weld: the weldment feature run, its object, its three-valued
// setting (0, 1, 2 are the host's 158, 159, 160) and two doubles. Its own
// members report nothing.
#include "framework/blocks/SettingsTable.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDFilletWeld
    : public AutomationObject<CDFilletWeld, IFilletWeldAuto, WeldmentFeatureMembers, SettingsMembers> {
  using W = IFilletWeldInternal;

 public:
  // Slot 6's object straight into the output.
  STDMETHODIMP get_FilletObject(IDispatch** ppObject) override {
    return GetDispatch(&IFilletWeldInternal::GetObject, ppObject, ZQ_DIRECT(0));
  }

  // A setting or code outside the table is E_INVALIDARG (no host call for a
  // client's value).
  static constexpr auto kSettings = SettingsTable(
      setting::Coded(25, &W::GetSetting, &W::SetSetting, kFilletSettings, setting::Refuse(E_INVALIDARG),
                     setting::Refuse(E_INVALIDARG)),
      setting::Double(27, &W::GetFirstValue, &W::SetFirstValue),
      setting::Double(29, &W::GetSecondValue, &W::SetSecondValue));
};
ZQ_OBJECT_MAP_ENTRY(CDFilletWeld)
