// The outputs of a call that failed. A failed call hands out nothing, whatever
// it left in its outputs: the caller neither reads nor releases what is there
// (releasing it would take a reference that was never given, and free the
// host's object under it). So an owner filled by a call is emptied without
// releasing when the call fails:
//
//   ComPtr<IUnknown> item;
//   RETURN_IF_FAILED(DropIfFailed(list->GetItem(index, item.put()), item));
//
// DropIfFailed answers the call's HRESULT; when it is a failure each output
// named is dropped: an owner (ComPtr, BStr, SafeArrayPtr, Variant, a host
// handle's holder, an OwnedInterfaces array) forgets what it holds, a raw pointer, BSTR or
// SAFEARRAY pointer is nulled, a VARIANT is set empty, the elements of an
// array of objects the call filled (a std::span over the room it was given)
// are nulled; nothing is released, freed or cleared. A member that hands a client's output to a failing call
// drops it so too, so that the client gets null, as COM asks of a failed
// call's outputs. QueryInterface needs none of this: it nulls its output when
// it fails.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

#include "ole/comptr.h"

namespace call_outputs {

// An owner (ComPtr, BStr, SafeArrayPtr, a host handle's holder): it forgets
// what it holds.
template <class Owner>
  requires requires(Owner& o) { o.Detach(); }
void Drop(Owner& output) noexcept {
  (void)output.Detach();
}
// A VARIANT (a Variant owner too): emptied without VariantClear.
inline void Drop(VARIANT& output) noexcept { VariantInit(&output); }
// A raw interface pointer, BSTR or SAFEARRAY pointer.
template <class T>
void Drop(T*& output) noexcept {
  output = nullptr;
}
// An array of interface pointers a call fills: every element of the room
// it was given (an OwnedInterfaces array, ObjectConversion.h, or a span).
template <class Array>
  requires requires(Array& a) { a.size(); a[0] = nullptr; }
void Drop(Array& output) noexcept {
  for (std::size_t i = 0; i < output.size(); ++i) output[i] = nullptr;
}

// Whether a client's output of type T is one Drop empties (a pointer or a
// VARIANT; a number is left as the call left it).
template <class T>
inline constexpr bool kDroppable = std::is_pointer_v<T> || std::is_same_v<T, VARIANT>;

}  // namespace call_outputs

// The call's HRESULT; when it is a failure, every output named is dropped.
// Each output is the caller's own variable (an lvalue): a temporary (x.put(),
// &raw, a span made in the call) would be dropped in its place and the
// variable the call filled kept, so such a call does not compile.
template <class... Outputs>
  requires(std::is_lvalue_reference_v<Outputs> && ...)
[[nodiscard]] HRESULT DropIfFailed(HRESULT hr, Outputs&&... outputs) noexcept {
  if (FAILED(hr)) (call_outputs::Drop(outputs), ...);
  return hr;
}
