// A weld bead by extruded protrusion: the weldment feature run, its profiles
// (own slots 12 and 13), six values handed through, the from and to planes
// and the side faces and caps of its occurrence. A plane is held either as a
// host object (14/15 from, 16/17 to) or as another object (18/19, 20/21),
// never both: setting one form clears the other; the getters prefer the
// other object. The plane members report their failures.

#include "host/fwautomation.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldCutoutShared.h"

namespace {

using Bead = IWeldBeadByExtrudedProtrusionInternal;
using PlaneRead = HRESULT (STDMETHODCALLTYPE Bead::*)(IUnknown**);
using PlaneWrite = HRESULT (STDMETHODCALLTYPE Bead::*)(IUnknown*);
using PlaneSlots = weldment::PlaneSlots<Bead>;

// Clears one form (what it held read first) and sets the plane in the other;
// when the set fails the cleared plane is put back.
HRESULT ReplacePlane(Bead* bead, PlaneRead readCleared, PlaneWrite clear, PlaneWrite set, IUnknown* plane,
                     const ReportSite& site) {
  ComPtr<IUnknown> old;
  if (FAILED(DropIfFailed((bead->*readCleared)(old.put()), old))) old = nullptr;
  RETURN_IF_FAILED_AT(site, (bead->*clear)(nullptr));
  const HRESULT hr = (bead->*set)(plane);
  if (FAILED(hr) && old) (bead->*clear)(old.Get());
  return ReportIfFailed(hr, site);
}

// A host automation object (a reference plane) is held as its host object,
// any other object as its IUnknown; a lookup that succeeds without a host
// object is E_POINTER.
HRESULT WritePlane(Bead* bead, PlaneSlots slots, IDispatch* plane, ReportSite site) {
  ComPtr<IUnknown> hostPlane;
  if (FAILED(DropIfFailed(host::GetInternalObjectFromDispatch(plane, hostPlane.put()), hostPlane))) {
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(plane, &identity, site));
    return ReplacePlane(bead, slots.readElement, slots.writeElement, slots.writeObject, identity.Get(), site);
  }
  if (!hostPlane) return ReportFailure(E_POINTER, site);
  return ReplacePlane(bead, slots.readObject, slots.writeObject, slots.writeElement, hostPlane.Get(), site);
}

}  // namespace

class CDWeldBeadByExtrudedProtrusion
    : public AutomationObject<CDWeldBeadByExtrudedProtrusion, IWeldBeadByExtrudedProtrusionAuto,
                              WeldmentFeatureMembers, WeldBeadMembers, FromToPlaneMembers> {
 public:
  // One plane's four slots: the other object is the object form, the host
  // object the element form (weldment::ReadPlane reads the other object first).
  static constexpr PlaneSlots kFromPlane{&Bead::GetFromOtherPlane, &Bead::GetFromHostPlane, &Bead::SetFromHostPlane,
                                         &Bead::SetFromOtherPlane};
  static constexpr PlaneSlots kToPlane{&Bead::GetToOtherPlane, &Bead::GetToHostPlane, &Bead::SetToHostPlane,
                                       &Bead::SetToOtherPlane};
  static constexpr auto kWritePlane = WritePlane;

  STDMETHODIMP BeadEntryEight(LONG_PTR value) override { return Forward(&Bead::PassValue8, value); }
  STDMETHODIMP BeadEntryNine(LONG_PTR value) override { return Forward(&Bead::PassValue9, value); }
  STDMETHODIMP BeadEntrySix(LONG_PTR value) override { return Forward(&Bead::PassValue6, value); }
  STDMETHODIMP BeadEntrySeven(DOUBLE value) override { return Forward(&Bead::PassValue7, value); }
  STDMETHODIMP BeadEntryTen(LONG_PTR value) override { return Forward(&Bead::PassValue10, value); }
  STDMETHODIMP BeadEntryEleven(LONG_PTR value) override { return Forward(&Bead::PassValue11, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadByExtrudedProtrusion)
