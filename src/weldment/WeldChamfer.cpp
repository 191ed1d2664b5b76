// A weld chamfer (CDWeldChamfer): the machining form of the weldment feature
// run, two pointer-sized values and two doubles read, two doubles written,
// and its object-valued property, written from an object's host object (or
// the object itself) and read for the client's object as given. Its own
// members report nothing.
#include "framework/ReferenceProxies.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

// The reference the chamfer's property holds for the object (the client's
// object as given), handed out as the automation object of what it
// references (Nothing when that is none).
HRESULT ReadObjectProperty(IWeldChamferInternal* chamfer, IDispatch* object, IDispatch** ppResult) {
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED(DropIfFailed(chamfer->GetObjectReference(object, reference.put()), reference));
  if (!reference) return E_POINTER;
  *ppResult = nullptr;
  return GetDispatchFromProxy(reference.Get(), ppResult);
}

}  // namespace

class CDWeldChamfer : public AutomationObject<CDWeldChamfer, IWeldChamferAuto, WeldmentMachiningMembers> {
  using C = IWeldChamferInternal;

 public:
  STDMETHODIMP ChamferEntrySix(LONG_PTR* pValue) override { return Forward(&C::GetValue6, Output(pValue)); }
  STDMETHODIMP ChamferEntryNine(DOUBLE value) override { return Forward(&C::SetDouble9, value); }
  STDMETHODIMP ChamferEntryEight(DOUBLE* pValue) override { return Forward(&C::GetDouble8, Output(pValue)); }
  STDMETHODIMP ChamferEntryEleven(DOUBLE value) override { return Forward(&C::SetDouble11, value); }
  STDMETHODIMP ChamferEntryTen(DOUBLE* pValue) override { return Forward(&C::GetDouble10, Output(pValue)); }
  STDMETHODIMP ChamferEntrySeven(LONG_PTR* pValue) override { return Forward(&C::GetValue7, Output(pValue)); }
  STDMETHODIMP ChamferEntryThirteen(IDispatch* object) override {
    return Forward(&C::SetObject, HostObjectOrSelf(object));
  }
  STDMETHODIMP ChamferEntryTwelve(IDispatch* object, IDispatch** ppResult) override {
    return HandTo(ReadObjectProperty, Required(object), Output(ppResult));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldChamfer)
