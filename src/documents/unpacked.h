// The first elements of a client's array as the host unpacks them.
#pragma once

#include "host/partmodelling.h"
#include "ole/comptr.h"

// The first count elements of a client's array, unpacked by the
// part-modelling services (13009) as host-owned objects or texts and freed
// (13018) when it goes. A count of 0 unpacks nothing; an unpacking that
// succeeds without elements is E_POINTER. The caller checks the array first
// (CheckClientArray).
class UnpackedElements {
 public:
  UnpackedElements(VARTYPE type, LONG count) : type_(type), count_(count) {}
  UnpackedElements(const UnpackedElements&) = delete;
  UnpackedElements& operator=(const UnpackedElements&) = delete;
  ~UnpackedElements() {
    if (elements_) host::FreeObjectArray(type_, count_, &elements_);
  }
  HRESULT Unpack(SAFEARRAY* array) {
    if (count_ == 0) return S_OK;
    RETURN_IF_FAILED(host::GetObjectsFromSafeArray(count_, array, type_, &elements_));
    return elements_ ? S_OK : E_POINTER;
  }
  void* operator[](LONG index) const { return elements_[index]; }
  // The unpacked elements, null before Unpack (or for a count of 0).
  void** data() const { return elements_; }

 private:
  VARTYPE type_;
  LONG count_;
  void** elements_ = nullptr;
};
