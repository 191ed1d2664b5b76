// The object list some weldment adders hand the host by address: a growable
// vector of owning IUnknown pointers laid out as three pointers (the first
// element, the end of the elements, the end of the storage). The host only
// reads it during the call; the side that made it destroys it.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "ole/unknwn.h"

class InterfacePtrVector {
 public:
  InterfacePtrVector() = default;
  InterfacePtrVector(const InterfacePtrVector&) = delete;
  InterfacePtrVector& operator=(const InterfacePtrVector&) = delete;
  // Releases every element and frees the storage.
  ~InterfacePtrVector() {
    for (IUnknown** p = first_; p != last_; ++p)
      if (*p) (*p)->Release();
    ::operator delete(first_);
  }

  // Appends the pointer with a reference of its own (null stays null);
  // std::bad_alloc when the storage cannot grow.
  void Insert(IUnknown* item) {
    if (last_ == end_) Grow();
    if (item) item->AddRef();
    *last_++ = item;
  }

  IUnknown** begin() const { return first_; }
  IUnknown** end() const { return last_; }
  std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
  std::size_t capacity() const { return static_cast<std::size_t>(end_ - first_); }

 private:
  void Grow() {
    const std::size_t room = capacity() ? 2 * capacity() : 1;
    auto** storage = static_cast<IUnknown**>(::operator new(room * sizeof(IUnknown*)));
    const std::size_t n = size();
    if (n) std::memcpy(storage, first_, n * sizeof(IUnknown*));
    ::operator delete(first_);
    first_ = storage;
    last_ = storage + n;
    end_ = storage + room;
  }

  IUnknown** first_ = nullptr;
  IUnknown** last_ = nullptr;
  IUnknown** end_ = nullptr;
};
static_assert(sizeof(InterfacePtrVector) == 3 * sizeof(void*), "the vector is its three pointers");
