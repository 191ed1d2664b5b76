// A vent: the common feature members in an order of its own, its three lists
// of objects and seventeen single values, each pair read and written crosswise
// on the vent's own interface; only the application, GetStyle and the
// suppress variable report.
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

namespace {

// The vent's truth values: 26 / 44 (anything but 44 reads as true) and 5 / 4
// (only 5 reads as true).
constexpr setting::HostTruth kVentTruth{26, 44, true};
constexpr setting::HostTruth kVentFiveOrFour{5, 4, false};

using VentListCall = HRESULT (STDMETHODCALLTYPE IVentInternal::*)(JUnknownList*);

}  // namespace

class CDVent : public AutomationObject<CDVent, IVentAuto, FeatureMembers, SettingsMembers> {
  using V = IVentInternal;

 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};
  // The vent's own interface refused is E_FAIL; a long or truth value reads
  // as 44 before the host writes it, and reaches the caller on success only.
  static constexpr SettingOptions kSettingOptions{.interfaceRefused = E_FAIL, .longsInLocal = true, .preset = 44};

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

  // Seventeen values, each written at the host slot its name gives and read at
  // the next one.
  static constexpr auto kSettings = SettingsTable(
      setting::Double(11, &V::GetVentValue12, &V::SetVentValue12),
      setting::Double(13, &V::GetVentValue14, &V::SetVentValue14),
      setting::Double(15, &V::GetVentValue16, &V::SetVentValue16),
      setting::Double(17, &V::GetVentValue18, &V::SetVentValue18),
      setting::Double(21, &V::GetVentValue20, &V::SetVentValue20),
      setting::Double(23, &V::GetVentValue22, &V::SetVentValue22),
      setting::Double(25, &V::GetVentValue24, &V::SetVentValue24),
      setting::Double(27, &V::GetVentValue26, &V::SetVentValue26),
      setting::Long(29, &V::GetVentValue28, &V::SetVentValue28),
      setting::Long(31, &V::GetVentValue30, &V::SetVentValue30),
      setting::Double(33, &V::GetVentValue32, &V::SetVentValue32),
      setting::Truth(35, &V::GetVentValue34, &V::SetVentValue34, kVentTruth),
      setting::Double(37, &V::GetVentValue36, &V::SetVentValue36),
      setting::Truth(39, &V::GetVentValue38, &V::SetVentValue38, kVentFiveOrFour),
      setting::Long(41, &V::GetVentValue40, &V::SetVentValue40),
      setting::Truth(43, &V::GetVentValue42, &V::SetVentValue42, kVentTruth),
      setting::Double(45, &V::GetVentValue44, &V::SetVentValue44));

 private:
  // The host's list as the automation objects of its references: the count
  // and a new SAFEARRAY of IDispatch reach the caller together, on success
  // only; an empty list is a count of 0 and a null array.
  HRESULT ReadList(VentListCall reader, LONG* pCount, SAFEARRAY** ppObjects) const {
    if (!pCount || !ppObjects) return E_INVALIDARG;
    ComPtr<IVentInternal> vent;
    RETURN_IF_FAILED(SettingsInterface(&vent));
    OwnedList list;
    const HRESULT read = DropIfFailed((vent.Get()->*reader)(list.get()), list);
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
    RETURN_IF_FAILED(SettingsInterface(&vent));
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
    RETURN_IF_FAILED(SettingsInterface(&vent));
    OwnedList list;
    UnpackedArray unpacked(VT_DISPATCH, given ? count : 0);
    if (given) {
      RETURN_IF_FAILED(unpacked.Unpack(*ppObjects));
      for (LONG i = 0; i < count; ++i) {
        IDispatch* object = static_cast<IDispatch*>(unpacked[i]);
        if (!object) return E_INVALIDARG;
        ComPtr<IUnknown> reference;
        const HRESULT converted = DropIfFailed(host::GetInternalObjectFromDispatch(object, reference.put()), reference);
        RETURN_IF_FAILED(Delivered(converted, reference.Get()));
        RETURN_IF_FAILED(list.get()->Add(reference.Get()));
        reference.Detach();
      }
    }
    return (vent.Get()->*writer)(list.get());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDVent)
