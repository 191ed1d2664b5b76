// What a failed array maker of the automation utilities leaves in its output:
// an array of one element, a rig::Leftover, so that destroying the array
// (which releases its elements) or reading the element is a finding. The
// test destroys the array at the end unless the library did.
#pragma once

#include "leftover.h"
#include "ole/oleauto.h"

namespace weld_services {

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

}  // namespace weld_services
