// What a failed host service leaves in an object output: an object that is not
// the caller's. A failed call hands out nothing, so the library must neither
// use nor release what it finds there. Every slot of the leftover's table
// (QueryInterface, AddRef, Release and any slot of whatever interface the
// output is typed as) records a use and answers E_FAIL; the test then checks
// Uses() is 0, and ~Leftover adds a failure for any use it saw.
//
//   rig::Leftover leftover;
//   host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> lookup(
//       [&](IDispatch*, IUnknown** out) { return leftover.FailLeaving(out, E_FAIL); });
//   ... the member ...
//   EXPECT_EQ(0, leftover.Uses());
//
// The leftover is not a FakeObject: it is never counted, never deleted through
// Release, and lives as long as the test keeps it.
//
// What a failed array maker (or packing) leaves in an array output is a
// LeftoverArray: an array of one element, a leftover, so that destroying the
// array (which releases its elements) or reading the element is a finding.
//
//   rig::LeftoverArray left;
//   host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> maker(
//       [&](LONG, IDispatch* const*, SAFEARRAY** holder) { return left.FailLeaving(holder); });
//   ... the member ...
//   EXPECT_EQ(0, left.Uses());
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "ole/comptr.h"
#include "ole/oleauto.h"

namespace rig {

class Leftover {
 public:
  static constexpr std::size_t kSlots = 160;  // more than any interface the host hands out has

  explicit Leftover(const char* name = "leftover") : name_(name) { vtable_ = Table(); }
  Leftover(const Leftover&) = delete;
  Leftover& operator=(const Leftover&) = delete;
  ~Leftover() {
    EXPECT_EQ(0, uses_) << name_ << ": what a failed service left behind was used (first slot " << firstSlot_
                        << ")";
  }

  // The leftover as any interface pointer.
  template <class T = IUnknown>
  T* As() {
    return reinterpret_cast<T*>(this);
  }
  IUnknown* AsUnknown() { return As<IUnknown>(); }
  // Writes the leftover into *out and answers hr (a failure).
  template <class T>
  HRESULT FailLeaving(T** out, HRESULT hr = E_FAIL) {
    if (out) *out = As<T>();
    return hr;
  }
  // Writes the leftover, as an object, where a filling of a VARIANT output
  // writes (the VARIANT a VT_BYREF | VT_VARIANT output refers to, else the
  // output itself) and answers hr (a failure).
  HRESULT FailLeavingInVariant(VARIANT* out, HRESULT hr = E_FAIL) {
    VARIANT* target = out->vt == (VT_BYREF | VT_VARIANT) ? out->pvarVal : out;
    target->vt = VT_DISPATCH;
    target->pdispVal = As<IDispatch>();
    return hr;
  }
  // Uses of any slot, and the first slot used (-1: none).
  int Uses() const { return uses_; }
  int FirstSlot() const { return firstSlot_; }

 private:
  template <std::size_t N>
  static long Slot(Leftover* self) {
    ++self->uses_;
    if (self->firstSlot_ < 0) self->firstSlot_ = static_cast<int>(N);
    return static_cast<long>(E_FAIL);
  }
  // The table is preceded by an empty prefix (no offset to the top, no type
  // information), as a table of slots is, so that a checker reading it finds
  // no type rather than reading outside the table.
  template <std::size_t... N>
  static const std::array<void*, kSlots + 2>& MakeTable(std::index_sequence<N...>) {
    static const std::array<void*, kSlots + 2> table{nullptr, nullptr, reinterpret_cast<void*>(&Slot<N>)...};
    return table;
  }
  static void* const* Table() { return MakeTable(std::make_index_sequence<kSlots>{}).data() + 2; }

  void* const* vtable_;  // first: the object's table of slots, as an interface pointer's
  const char* name_;
  int uses_ = 0;
  int firstSlot_ = -1;
};

// An array of one element of `type` (VT_DISPATCH or VT_UNKNOWN), a leftover,
// without a reference. Unless the library destroyed the array (which releases
// the leftover, a finding the leftover reports), the test takes the leftover
// out again and destroys the array at the end.
class LeftoverArray {
 public:
  // The array's own leftover.
  explicit LeftoverArray(const char* name = "array a failed array maker left", VARTYPE type = VT_DISPATCH)
      : own_(std::make_unique<Leftover>(name)), leftover_(own_.get()), array_(Holding(*leftover_, type)) {}
  // A leftover the test also leaves elsewhere (and checks itself).
  explicit LeftoverArray(Leftover& leftover, VARTYPE type = VT_UNKNOWN)
      : leftover_(&leftover), array_(Holding(leftover, type)) {}
  LeftoverArray(const LeftoverArray&) = delete;
  LeftoverArray& operator=(const LeftoverArray&) = delete;
  ~LeftoverArray() {
    if (leftover_->Uses() != 0) return;  // its element released: the array may be gone
    static_cast<void**>(array_->pvData)[0] = nullptr;
    SafeArrayDestroy(array_);
  }

  SAFEARRAY* Get() const { return array_; }
  // Leaves the array in the holder and answers hr (a failure).
  HRESULT FailLeaving(SAFEARRAY** holder, HRESULT hr = E_FAIL) {
    *holder = array_;
    return hr;
  }
  // Uses of the leftover.
  int Uses() const { return leftover_->Uses(); }

 private:
  static SAFEARRAY* Holding(Leftover& leftover, VARTYPE type) {
    SAFEARRAY* array = SafeArrayCreateVector(type, 0, 1);
    static_cast<void**>(array->pvData)[0] = leftover.AsUnknown();
    return array;
  }

  std::unique_ptr<Leftover> own_;
  Leftover* leftover_;
  SAFEARRAY* array_;
};

}  // namespace rig
