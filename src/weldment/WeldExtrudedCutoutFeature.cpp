// A weld extruded cutout: the weldment feature run in its machining form, the
// caps and side faces of the occurrence an object stands for, its values, its
// profiles and its from and to planes. A plane is held either as an object
// (20/21 from, 22/23 to), read first, or as a host element (16/17, 18/19);
// setting one form leaves the other as it is. The plane members report their
// failures.
#include "framework/blocks/SettingsTable.h"
#include "host/fwautomation.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "weldment/WeldCutoutShared.h"

namespace {

using Cutout = IWeldExtrudedCutoutFeatureInternal;
using CutoutPlane = weldment::PlaneSlots<Cutout>;

// The host element behind the plane (the framework's lookup) to the element
// slot; a plane the lookup does not know, as its IUnknown, to the object
// slot. A lookup that succeeds without an element is E_POINTER, nothing set.
HRESULT WriteCutoutPlane(Cutout* cutout, CutoutPlane slots, IDispatch* plane, ReportSite site) {
  ComPtr<IUnknown> element;
  if (SUCCEEDED(DropIfFailed(host::GetInternalObjectFromDispatch(plane, element.put()), element))) {
    if (!element) return ReportFailure(E_POINTER, site);
    return ReportIfFailed((cutout->*slots.writeElement)(element.Get()), site);
  }
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED(IdentityOf(plane, &identity, site));
  return ReportIfFailed((cutout->*slots.writeObject)(identity.Get()), site);
}

}  // namespace

class CDWeldExtrudedCutoutFeature
    : public AutomationObject<CDWeldExtrudedCutoutFeature, IWeldExtrudedCutoutFeatureAuto, WeldmentMachiningMembers,
                              WeldCutoutMembers, FromToPlaneMembers, SettingsMembers> {
 public:
  static constexpr CutoutPlane kFromPlane{&Cutout::GetFromObject, &Cutout::GetFromElement, &Cutout::SetFromElement,
                                          &Cutout::SetFromObject};
  static constexpr CutoutPlane kToPlane{&Cutout::GetToObject, &Cutout::GetToElement, &Cutout::SetToElement,
                                        &Cutout::SetToObject};
  static constexpr auto kWritePlane = WriteCutoutPlane;
  static constexpr auto kSettings = SettingsTable(setting::Pointer(26, &Cutout::GetValue8, &Cutout::SetValue8),
                                                  setting::Double(30, &Cutout::GetValue6, &Cutout::SetValue6),
                                                  setting::Pointer(32, &Cutout::GetValue12, &Cutout::SetValue12),
                                                  setting::Pointer(34, &Cutout::GetValue10, &Cutout::SetValue10));
};
ZQ_OBJECT_MAP_ENTRY(CDWeldExtrudedCutoutFeature)
