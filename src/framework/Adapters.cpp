/*
 * Turns the arguments a client passes to an automation member into what the host's internal call
 * takes, and trims one kind of text output afterwards. Check runs before Resolve, and the Resolve
 * bodies here rely on it: they dereference the array holder and cast the count without testing
 * either again. List conversions build into locals and swap them into the members only once every
 * element has succeeded, so a failure halfway releases the partial work.
 */
#include "Adapters.h"

#include "AutomationUtilities.h"
#include "host/aututil.h"
#include "host/fwautomation.h"

namespace adapt {

HRESULT HostObject::Resolve() {
  const HRESULT hr = DropIfFailed(host::GetInternalObjectFromDispatch(object_, value_.put()), value_);
  if (FAILED(hr)) return ReportIfFailed(hr, site_);
  // A success code other than S_OK is kept; the E_POINTER for a missing object goes back
  // unreported.
  return value_ ? hr : E_POINTER;
}

HRESULT ClientArray::Check() const {
  // Must come before the holder test, since a count of 0 under zeroNeedsNoArray may arrive with a
  // null holder.
  if (Empty()) return S_OK;
  if (!holder_ || count_ < rule_.least) return ReportIfFailed(E_INVALIDARG, rule_.site);
  return ReportIfFailed(CheckClientArray(count_, *holder_, elements_), rule_.site);
}

HRESULT ClientObjectList::Resolve() {
  if (Empty()) return S_OK;
  OwnedList list(static_cast<std::size_t>(count_));
  RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*holder_, count_, list.data()), list));
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i]) return E_INVALIDARG;
  list_.Swap(list);
  return S_OK;
}

HRESULT ClientHostObjectList::Resolve() {
  if (Empty()) return S_OK;
  const auto n = static_cast<std::size_t>(count_);
  OwnedInterfaces<IDispatch> objects(n);
  RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*holder_, count_, objects.data()), objects));
  OwnedList list(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!objects[i]) return E_INVALIDARG;
    const HRESULT converted = DropIfFailed(host::GetInternalObjectFromDispatch(objects[i], &list[i]), list[i]);
    RETURN_IF_FAILED(Delivered(converted, list[i]));
  }
  list_.Swap(list);
  return S_OK;
}

template <>
HRESULT OptionalNumber<LONG>::Resolve() {
  // result_ still holds the fallback from the constructor, so Pass gives the default.
  if (IsVariantMissing(value_)) return S_OK;
  return ReportIfFailed(host::GetLongFromVariant(value_, &result_), site_);
}

template <>
HRESULT OptionalNumber<DOUBLE>::Resolve() {
  if (IsVariantMissing(value_)) return S_OK;
  return ReportIfFailed(host::GetDoubleFromVariant(value_, &result_), site_);
}

HRESULT HostObjectOrSelfOf(IDispatch* object, IUnknown** resolved, const ReportSite& site, bool* isHostObject) {
  if (!object || !resolved) return E_INVALIDARG;
  *resolved = nullptr;
  if (isHostObject) *isHostObject = false;
  // A failure here is not an error: it leads to the object's own IUnknown below, with
  // *isHostObject still false.
  if (SUCCEEDED(DropIfFailed(host::GetInternalObjectFromDispatch(object, resolved), *resolved)) && *resolved) {
    if (isHostObject) *isHostObject = true;
    return S_OK;
  }
  const HRESULT hr = object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(resolved));
  if (FAILED(hr)) {
    *resolved = nullptr;
    return ReportIfFailed(hr, site);
  }
  return *resolved ? hr : E_POINTER;
}

HRESULT HostObjectList::Resolve(LONG count, SAFEARRAY* array, const ReportSite& site, const ReportSite& readSite) {
  // Emptied before any check, so a list used a second time never keeps objects from the earlier
  // call.
  OwnedInterfaces<IUnknown>().Swap(objects_);
  hostObjects_.clear();
  if (count == 0) return S_OK;
  RETURN_IF_FAILED(CheckClientArray(count, array, ClientElements::Objects));
  const auto n = static_cast<std::size_t>(count);
  OwnedInterfaces<IDispatch> dispatches(n);
  RETURN_IF_FAILED_AT(readSite, DropIfFailed(GetValuesFromSafeArray(array, count, dispatches.data()), dispatches));
  OwnedInterfaces<IUnknown> objects(n);
  std::vector<bool> hostObjects(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (!dispatches[i]) return ReportIfFailed(E_INVALIDARG, readSite);  // the read gave no object
    bool isHostObject = false;
    RETURN_IF_FAILED(HostObjectOrSelfOf(dispatches[i], &objects[i], site, &isHostObject));
    hostObjects[i] = isHostObject;
  }
  // Both swaps follow the last possible failure, keeping flag i matched to object i.
  objects_.Swap(objects);
  hostObjects_.swap(hostObjects);
  return S_OK;
}

HRESULT TextLessLast::Finish(HRESULT hr) {
  if (FAILED(hr)) return DropIfFailed(hr, text_);
  const UINT length = text_.Length();
  // Five characters give four; the test for 0 keeps the unsigned length from wrapping to
  // 4294967295.
  BSTR text = SysAllocStringLen(text_.Get(), length > 0 ? length - 1 : 0);
  if (!text) return E_OUTOFMEMORY;
  *out_ = text;
  return S_OK;
}

}  // namespace adapt
