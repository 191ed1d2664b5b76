// The codes and the client objects of the Boolean features.
#include "patterns/BooleanShared.h"

#include <new>

#include "framework/ObjectConversion.h"
#include "framework/blocks/SettingsTable.h"

namespace booleans {
namespace {

// Each pair holds the client's code, then the host's, so one table serves both directions: client
// 1 goes out as 132, and 132 reads back as 1.
constexpr auto kBooleanOperations = setting::Codes({{1, 132}, {2, 130}, {3, 131}});
constexpr auto kBooleanOptions = setting::Codes({{4, 1}, {5, 2}, {0, kNoOption}});

}  // namespace

HRESULT InternalOperation(LONG operation, LONG* internal) {
  return kBooleanOperations.ToHost(operation, internal) ? S_OK : E_INVALIDARG;
}
HRESULT ClientOperation(LONG internal, LONG* operation) {
  return kBooleanOperations.ToClient(internal, operation) ? S_OK : E_FAIL;
}
HRESULT InternalOption(LONG option, LONG* internal) {
  // 0 is the host's "no option" only when it reads one back.
  LONG host = 0;
  // Client 0 is found in the table as 44 and refused here; the local keeps a refused code out of
  // the caller's variable.
  if (!kBooleanOptions.ToHost(option, &host) || host == kNoOption) return E_INVALIDARG;
  *internal = host;
  return S_OK;
}
HRESULT ClientOption(LONG internal, LONG* option) {
  return kBooleanOptions.ToClient(internal, option) ? S_OK : E_FAIL;
}

// Keeps plain pointers into the client's VARIANT, with no reference added, so the VARIANT must
// outlive Resolve(), which relies on the count and pointer stored here.
HRESULT ClientObjects::Check(const VARIANT& objects, LONG count) {
  count_ = count;
  if (objects.vt & VT_ARRAY) {
    array_ = (objects.vt & VT_BYREF) ? (objects.pparray ? *objects.pparray : nullptr) : objects.parray;
    return CheckClientArray(count, array_, ClientElements::Objects);
  }
  if ((objects.vt & VT_TYPEMASK) != VT_DISPATCH) return E_INVALIDARG;
  object_ = (objects.vt & VT_BYREF) ? (objects.ppdispVal ? *objects.ppdispVal : nullptr) : objects.pdispVal;
  return object_ && count == 1 ? S_OK : E_INVALIDARG;
}

HRESULT ClientObjects::Resolve() {
  // Set only for a single object; singleOwner_ holds the reference, while single_ gives data() an
  // address to pass as an array of one.
  if (object_) {
    RETURN_IF_FAILED(IdentityOf(object_, &singleOwner_, ReportSite{}));
    single_ = singleOwner_.Get();
    return S_OK;
  }
  unpacked_.reset(new UnpackedArray(VT_UNKNOWN, count_));
  RETURN_IF_FAILED(unpacked_->Unpack(array_));
  // One null element refuses the whole array before a caller passes data() to the host.
  for (LONG i = 0; i < count_; ++i)
    if (!unpacked_->Object(i)) return E_INVALIDARG;
  return S_OK;
}

}  // namespace booleans
