// What the Boolean feature and its collection share: the codes of the
// operations and options as the client and the host give them, and the
// objects a client hands in (an array of count objects, or one object).
#pragma once

#include <memory>

#include "framework/AutomationUtilities.h"
#include "ole/comptr.h"

namespace booleans {

// The client's operation (1, 2, 3) as the host's (132, 130, 131); any other
// value is E_INVALIDARG.
HRESULT InternalOperation(LONG operation, LONG* internal);
// The host's operation as the client's; a code outside the table is E_FAIL.
HRESULT ClientOperation(LONG internal, LONG* operation);
// The client's option (4, 5) as the host's (1, 2); any other value is
// E_INVALIDARG.
HRESULT InternalOption(LONG option, LONG* internal);
// The host's option as the client's (44, no option, as 0); a code outside
// the table is E_FAIL.
HRESULT ClientOption(LONG internal, LONG* option);
// The host's code for no option.
inline constexpr LONG kNoOption = 44;

// The objects of a Boolean feature as a client gives them: a SAFEARRAY
// (VT_ARRAY, by reference too) of count objects, or one object (VT_DISPATCH,
// by reference too) with a count of 1. Check() looks at them before any host
// call (anything else, a null object, another count, or an array that does
// not hold count objects: E_INVALIDARG); Resolve() unpacks the array through
// the part-modelling services (freed by them when this goes) or asks the one
// object for its IUnknown. data() is what the host reads.
class ClientObjects {
 public:
  HRESULT Check(const VARIANT& objects, LONG count);
  HRESULT Resolve();
  IUnknown** data() { return unpacked_ ? reinterpret_cast<IUnknown**>(unpacked_->data()) : &single_; }

 private:
  LONG count_ = 0;
  SAFEARRAY* array_ = nullptr;
  IDispatch* object_ = nullptr;
  std::unique_ptr<UnpackedArray> unpacked_;
  IUnknown* single_ = nullptr;
  ComPtr<IUnknown> singleOwner_;
};

}  // namespace booleans
