#include "framework/blocks/ObjectListEdit.h"

#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/partmodelling.h"

namespace object_lists {

HRESULT CheckList(LONG count, SAFEARRAY** holder) {
  if (count == 0) return S_OK;
  return holder ? CheckClientArray(count, *holder, ClientElements::Objects) : E_INVALIDARG;
}

HRESULT HostObjects::Resolve() {
  if (count_ == 0) return S_OK;
  const auto n = static_cast<std::size_t>(count_);
  OwnedInterfaces<IDispatch> objects(n);
  RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*holder_, count_, objects.data()), objects));
  OwnedList list(n);
  for (std::size_t i = 0; i < n; ++i) {
    // An object without a host object would reach the host as null.
    if (!objects[i]) return E_INVALIDARG;
    const HRESULT converted = DropIfFailed(host::GetInternalObjectFromDispatch(objects[i], &list[i]), list[i]);
    if (FAILED(converted) || !list[i]) return E_INVALIDARG;
  }
  list_.Swap(list);
  return S_OK;
}

InputRecords::~InputRecords() {
  if (records_) host::FreeFeatureSections(&records_, &count_);
}

HRESULT InputRecords::Read(IUnknown* feature, LONG kind) {
  // The records of a failed listing are not given back: they are not ours.
  return DropIfFailed(host::GetFeatureSections(feature, kind, &records_, nullptr, &count_, nullptr, nullptr), records_);
}

}  // namespace object_lists
