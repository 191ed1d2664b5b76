// A model's bend-angle changes (CDChangeBendAngles) and one bend-angle change
// (CDChangeBendAngle): the newer common members, the two objects the change
// is made from (the host objects behind the client's, else their own
// IUnknown; read back through the host's automation-object source) and the
// angle, passed unconverted. Only the applications, Item and GetStyle report.
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

class CDChangeBendAngles : public AutomationObject<CDChangeBendAngles, IChangeBendAnglesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The output is nulled and a null object is E_INVALIDARG before any host call.
  STDMETHODIMP Add(IDispatch* first, IDispatch* second, DOUBLE angle, IDispatch** ppChange) override {
    return AddNew(&IChangeBendAnglesInternal::Add, ppChange, ZQ_NEW(0).Cleared(), HostObjectOrSelf(first),
                  HostObjectOrSelf(second), angle);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDChangeBendAngles)

class CDChangeBendAngle
    : public AutomationObject<CDChangeBendAngle, IChangeBendAngleAuto, FeatureMembers, SettingsMembers> {
  using B = IChangeBendAngleInternal;

 public:
  static constexpr FeatureOptions kFeature = sheetmetal::kNewerSheetMetalFeature;
  static constexpr auto kSettings = SettingsTable(setting::Double(28, &B::GetAngle, &B::SetAngle));

  // The objects read back: nothing held is Nothing; the set form is asked
  // with 1 for the first, 0 for the second.
  STDMETHODIMP get_FirstObject(IDispatch** ppObject) override {
    return HandTo(&sheetmetal::HeldObjectOf<B, &B::GetFirstObject, 1>, Cleared(ppObject));
  }
  STDMETHODIMP get_SecondObject(IDispatch** ppObject) override {
    return HandTo(&sheetmetal::HeldObjectOf<B, &B::GetSecondObject, 0>, Cleared(ppObject));
  }
  STDMETHODIMP put_FirstObject(IDispatch* object) override {
    return Forward(&B::SetFirstObject, HostObjectOrSelf(object));
  }
  STDMETHODIMP put_SecondObject(IDispatch* object) override {
    return Forward(&B::SetSecondObject, HostObjectOrSelf(object));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDChangeBendAngle)
