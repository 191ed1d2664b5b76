// What a failed array maker (the automation utilities' PutValuesInSafeArray)
// leaves in its output: an array of one element, a rig::Leftover, so that
// destroying the array (which releases its elements) or reading the element
// is a finding. The test destroys the array at the end unless the library
// did.
#pragma once

#include "leftover.h"
#include "ole/oleauto.h"

namespace docfake {

class LeftoverArray {
 public:
  LeftoverArray() : array_(SafeArrayCreateVector(VT_DISPATCH, 0, 1)) {
    static_cast<IDispatch**>(array_->pvData)[0] = leftover_.As<IDispatch>();
  }
  LeftoverArray(const LeftoverArray&) = delete;
  LeftoverArray& operator=(const LeftoverArray&) = delete;
  ~LeftoverArray() {
    if (leftover_.Uses() != 0) return;  // its element released: the array is gone
    static_cast<IDispatch**>(array_->pvData)[0] = nullptr;
    SafeArrayDestroy(array_);
  }
  SAFEARRAY* Get() const { return array_; }
  // Leaves the array in the holder and fails.
  HRESULT FailLeaving(SAFEARRAY** holder) {
    *holder = array_;
    return E_FAIL;
  }
  int Uses() const { return leftover_.Uses(); }

 private:
  rig::Leftover leftover_{"array a failed array maker left"};
  SAFEARRAY* array_;
};

// An array output by reference, for a late-bound call.
inline VARIANT ArrayOut(SAFEARRAY** holder, VARTYPE type) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_BYREF | VT_ARRAY | type);
  v.pparray = holder;
  return v;
}

}  // namespace docfake
