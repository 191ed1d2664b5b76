// A vent: the common feature members in an order of its own, its three lists
// of objects and seventeen single values, each pair read and written crosswise
// on the vent's own interface; only the application, GetStyle and the
// suppress variable report.
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/FeatureMembers.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/vents.h"
#include "idl/vents_face.h"
#include "internal/vents.h"
#include "treatments/ValuePairs.h"

namespace {

// The vent's truth values: 26 / 44 (anything but 44 reads as true) and 5 / 4
// (only 5 reads as true).
constexpr HostTruth kVentTruth{26, 44, true};
constexpr HostTruth kVentFiveOrFour{5, 4, false};

using VentListCall = HRESULT (STDMETHODCALLTYPE IVentInternal::*)(JUnknownList*);

}  // namespace

class CDVent : public AutomationObject<CDVent, IVentAuto, FeatureMembers, ValuePairs> {
 public:
  using Internal = IVentInternal;
  static constexpr SourceFile kSource = SourceOf<IVentAuto>(".\\src\\CooVent");
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};
  // What a long or truth value reads as before the host writes it.
  static constexpr LONG kValuePreset = 44;

  STDMETHODIMP GetProfileList(LONG* pCount, SAFEARRAY** ppObjects) override {
    return ReadList(&IVentInternal::GetProfileList, pCount, ppObjects);
  }
  STDMETHODIMP SetProfileList(LONG count, SAFEARRAY** ppObjects) override {
    return WriteProfileList(count, ppObjects);
  }
  STDMETHODIMP GetFirstElementList(LONG* pCount, SAFEARRAY** ppObjects) override {
    return ReadList(&IVentInternal::GetFirstElementList, pCount, ppObjects);
  }
  STDMETHODIMP SetFirstElementList(LONG count, SAFEARRAY** ppObjects) override {
    return WriteElementList(&IVentInternal::SetFirstElementList, count, ppObjects);
  }
  STDMETHODIMP GetSecondElementList(LONG* pCount, SAFEARRAY** ppObjects) override {
    return ReadList(&IVentInternal::GetSecondElementList, pCount, ppObjects);
  }
  STDMETHODIMP SetSecondElementList(LONG count, SAFEARRAY** ppObjects) override {
    return WriteElementList(&IVentInternal::SetSecondElementList, count, ppObjects);
  }

  STDMETHODIMP get_VentValue12(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue12, pValue); }
  STDMETHODIMP put_VentValue12(DOUBLE value) override { return Write(&IVentInternal::SetVentValue12, value); }
  STDMETHODIMP get_VentValue14(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue14, pValue); }
  STDMETHODIMP put_VentValue14(DOUBLE value) override { return Write(&IVentInternal::SetVentValue14, value); }
  STDMETHODIMP get_VentValue16(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue16, pValue); }
  STDMETHODIMP put_VentValue16(DOUBLE value) override { return Write(&IVentInternal::SetVentValue16, value); }
  STDMETHODIMP get_VentValue18(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue18, pValue); }
  STDMETHODIMP put_VentValue18(DOUBLE value) override { return Write(&IVentInternal::SetVentValue18, value); }
  STDMETHODIMP get_VentValue20(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue20, pValue); }
  STDMETHODIMP put_VentValue20(DOUBLE value) override { return Write(&IVentInternal::SetVentValue20, value); }
  STDMETHODIMP get_VentValue22(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue22, pValue); }
  STDMETHODIMP put_VentValue22(DOUBLE value) override { return Write(&IVentInternal::SetVentValue22, value); }
  STDMETHODIMP get_VentValue24(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue24, pValue); }
  STDMETHODIMP put_VentValue24(DOUBLE value) override { return Write(&IVentInternal::SetVentValue24, value); }
  STDMETHODIMP get_VentValue26(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue26, pValue); }
  STDMETHODIMP put_VentValue26(DOUBLE value) override { return Write(&IVentInternal::SetVentValue26, value); }
  STDMETHODIMP get_VentValue28(LONG* pValue) override { return ReadLong(&IVentInternal::GetVentValue28, pValue); }
  STDMETHODIMP put_VentValue28(LONG value) override { return Write(&IVentInternal::SetVentValue28, value); }
  STDMETHODIMP get_VentValue30(LONG* pValue) override { return ReadLong(&IVentInternal::GetVentValue30, pValue); }
  STDMETHODIMP put_VentValue30(LONG value) override { return Write(&IVentInternal::SetVentValue30, value); }
  STDMETHODIMP get_VentValue32(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue32, pValue); }
  STDMETHODIMP put_VentValue32(DOUBLE value) override { return Write(&IVentInternal::SetVentValue32, value); }
  STDMETHODIMP get_VentValue34(VARIANT_BOOL* pValue) override {
    return ReadTruth(&IVentInternal::GetVentValue34, kVentTruth, pValue);
  }
  STDMETHODIMP put_VentValue34(VARIANT_BOOL value) override {
    return WriteTruth(&IVentInternal::SetVentValue34, kVentTruth, value);
  }
  STDMETHODIMP get_VentValue36(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue36, pValue); }
  STDMETHODIMP put_VentValue36(DOUBLE value) override { return Write(&IVentInternal::SetVentValue36, value); }
  STDMETHODIMP get_VentValue38(VARIANT_BOOL* pValue) override {
    return ReadTruth(&IVentInternal::GetVentValue38, kVentFiveOrFour, pValue);
  }
  STDMETHODIMP put_VentValue38(VARIANT_BOOL value) override {
    return WriteTruth(&IVentInternal::SetVentValue38, kVentFiveOrFour, value);
  }
  STDMETHODIMP get_VentValue40(LONG* pValue) override { return ReadLong(&IVentInternal::GetVentValue40, pValue); }
  STDMETHODIMP put_VentValue40(LONG value) override { return Write(&IVentInternal::SetVentValue40, value); }
  STDMETHODIMP get_VentValue42(VARIANT_BOOL* pValue) override {
    return ReadTruth(&IVentInternal::GetVentValue42, kVentTruth, pValue);
  }
  STDMETHODIMP put_VentValue42(VARIANT_BOOL value) override {
    return WriteTruth(&IVentInternal::SetVentValue42, kVentTruth, value);
  }
  STDMETHODIMP get_VentValue44(DOUBLE* pValue) override { return ReadDouble(&IVentInternal::GetVentValue44, pValue); }
  STDMETHODIMP put_VentValue44(DOUBLE value) override { return Write(&IVentInternal::SetVentValue44, value); }

 private:
  // The host's list as the automation objects of its references: the count
  // and a new SAFEARRAY of IDispatch reach the caller together, on success
  // only; an empty list is a count of 0 and a null array.
  HRESULT ReadList(VentListCall reader, LONG* pCount, SAFEARRAY** ppObjects) const {
    if (!pCount || !ppObjects) return E_INVALIDARG;
    ComPtr<IVentInternal> vent;
    RETURN_IF_FAILED(OwnInterface(&vent));
    OwnedList list;
    const HRESULT read = (vent.Get()->*reader)(list.get());
    RETURN_IF_FAILED(read);
    const LONG count = list.get()->GetSize();
    if (count == 0) {
      *pCount = 0;
      *ppObjects = nullptr;
      return read;
    }
    OwnedInterfaces<IDispatch> dispatches(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i)
      RETURN_IF_FAILED(GetDispatchFromProxy((*list.get())[i], &dispatches[static_cast<std::size_t>(i)]));
    SAFEARRAY* packed = nullptr;
    const HRESULT hr = PutValuesInSafeArray(count, dispatches.data(), &packed);
    RETURN_IF_FAILED(hr);
    *pCount = count;
    *ppObjects = packed;
    return hr;
  }

  // The profiles as one reference (a multi-object proxy) in the host's list;
  // a count of 0 or no array clears the list. A count beyond the array is
  // E_INVALIDARG; a proxy that cannot be made (a null array among them) is
  // E_FAIL.
  HRESULT WriteProfileList(LONG count, SAFEARRAY** ppObjects) const {
    const bool given = count > 0 && ppObjects;
    if (given && *ppObjects) RETURN_IF_FAILED(CheckClientArray(count, *ppObjects, ClientElements::Objects));
    ComPtr<IVentInternal> vent;
    RETURN_IF_FAILED(OwnInterface(&vent));
    OwnedList list;
    if (given) {
      ComPtr<IUnknown> proxy;
      if (FAILED(CreateMultiProxyFromVariant(count, *ppObjects, proxy.put())) || !proxy) return E_FAIL;
      RETURN_IF_FAILED(list.get()->Add(proxy.Get()));
      proxy.Detach();
    }
    return vent->SetProfileList(list.get());
  }

  // The host object behind each of the objects, one reference each in the
  // host's list; a count of 0 or no array clears the list. The array is
  // checked first; a null object is E_INVALIDARG, the first failed
  // conversion ends it (success without an object: E_POINTER).
  HRESULT WriteElementList(VentListCall writer, LONG count, SAFEARRAY** ppObjects) const {
    const bool given = count > 0 && ppObjects;
    if (given) RETURN_IF_FAILED(CheckClientArray(count, *ppObjects, ClientElements::Objects));
    ComPtr<IVentInternal> vent;
    RETURN_IF_FAILED(OwnInterface(&vent));
    OwnedList list;
    UnpackedArray unpacked(VT_DISPATCH, given ? count : 0);
    if (given) {
      RETURN_IF_FAILED(unpacked.Unpack(*ppObjects));
      for (LONG i = 0; i < count; ++i) {
        IDispatch* object = static_cast<IDispatch*>(unpacked[i]);
        if (!object) return E_INVALIDARG;
        ComPtr<IUnknown> reference;
        const HRESULT converted = host::GetInternalObjectFromDispatch(object, reference.put());
        RETURN_IF_FAILED(Delivered(converted, reference.Get()));
        RETURN_IF_FAILED(list.get()->Add(reference.Get()));
        reference.Detach();
      }
    }
    return (vent.Get()->*writer)(list.get());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDVent)
