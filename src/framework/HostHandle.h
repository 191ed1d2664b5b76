// What a host module gives out and takes back: one holder that gives its
// handle back with the module's release function when it goes.
#pragma once

#include <utility>

#include "framework/NonCopyable.h"

// A handle of a host module, released with the module's function (called
// with the handle's address) when the holder goes or is filled again, and
// only while it holds one. The handle is an opaque pointer, or a small record
// of what the module gave that tests false while it holds nothing. Not
// copyable. The holders of this library are aliases of it:
//
//   using OwnedMoniker = UniqueHostHandle<PartMoniker, &host::FreeMoniker>;
//   OwnedMoniker moniker;
//   RETURN_IF_FAILED(DropIfFailed(proxy->GetMoniker(moniker.put(), 0), moniker));
//   host::AppendListMoniker(1, ..., moniker.Get());
template <class Handle, auto Release>
class UniqueHostHandle : NonCopyable {
 public:
  ~UniqueHostHandle() { Free(); }

  // The address a host call fills; a handle held before is released first.
  Handle* put() {
    Free();
    return &handle_;
  }
  const Handle& Get() const { return handle_; }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  // Forgets the handle without releasing it (what a failed call left there is
  // not the holder's): the holder is empty afterwards.
  Handle Detach() { return std::exchange(handle_, Handle{}); }
  // Releases the handle, if one is held; the holder is empty afterwards.
  void Free() {
    if (handle_) Release(&handle_);
    handle_ = Handle{};
  }

 private:
  Handle handle_{};
};
