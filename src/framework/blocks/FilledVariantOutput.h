// A client's VARIANT output that a call fills in place (the automation
// utilities' fillings of a count, an object array, a value; a host call
// given the client's VARIANTs), remembered as it came in. After a failed
// call, what the call changed is not the caller's: it is dropped unreleased,
// so that clearing the output later releases none of it. What the call left
// as it came stays the caller's: a failure never costs the caller its own
// array, text or object, nor the reference its VARIANT holds.
//
//   FilledVariantOutput target(output);
//   RETURN_IF_FAILED_AT(site, target.Filled(host::PutLongInVariant(value, output)));
#pragma once

#include <cstring>

#include "framework/NonCopyable.h"
#include "ole/oleauto.h"

class FilledVariantOutput : NonCopyable {
 public:
  // output may be null (an output left out): nothing to keep then.
  explicit FilledVariantOutput(VARIANT* output) noexcept : output_(output) {
    VariantInit(&entry_);
    VariantInit(&referred_);
    if (!output) return;
    entry_ = *output;
    if (entry_.vt == (VT_BYREF | VT_VARIANT)) {
      if (entry_.pvarVal) referred_ = *entry_.pvarVal;
    } else if ((entry_.vt & VT_BYREF) && HoldsReference(entry_.vt) && entry_.byref) {
      referredPointer_ = *static_cast<void**>(entry_.byref);
    }
  }

  // The call's HRESULT. After a failure, by the output's form on entry:
  // - a VARIANT that refers to the caller's storage (VT_BYREF) keeps that
  //   reference (a leftover written over it is dropped); what it refers to
  //   is emptied (a VARIANT) or nulled (an array, text or object variable)
  //   only when the call changed it; a number it refers to is left as the
  //   call left it;
  // - a plain VARIANT is the caller's own (early-bound, or the one a
  //   by-reference VARIANT argument refers to late-bound) or the dispatcher's
  //   copy of the caller's value, which the dispatcher clears after the call:
  //   either way its value belongs to someone who clears it, so it is kept
  //   when the call left it as it came and emptied only when the call
  //   changed it.
  HRESULT Filled(HRESULT hr) noexcept {
    if (SUCCEEDED(hr) || !output_) return hr;
    if (!(entry_.vt & VT_BYREF)) {
      if (!Same(*output_, entry_)) VariantInit(output_);
      return hr;
    }
    if (!Same(*output_, entry_)) *output_ = entry_;
    if (entry_.vt == (VT_BYREF | VT_VARIANT)) {
      if (entry_.pvarVal && !Same(*entry_.pvarVal, referred_)) VariantInit(entry_.pvarVal);
    } else if (HoldsReference(entry_.vt) && entry_.byref) {
      void** place = static_cast<void**>(entry_.byref);
      if (*place != referredPointer_) *place = nullptr;
    }
    return hr;
  }

 private:
  // Whether a by-reference VARIANT of type vt refers to a pointer that holds
  // a reference (an array, a text, an object) rather than to a number.
  static bool HoldsReference(VARTYPE vt) noexcept {
    const VARTYPE base = vt & VT_TYPEMASK;
    return (vt & VT_ARRAY) || base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN;
  }
  static bool Same(const VARIANT& a, const VARIANT& b) noexcept { return std::memcmp(&a, &b, sizeof a) == 0; }

  VARIANT* output_;
  VARIANT entry_;
  VARIANT referred_;  // what a VT_BYREF | VT_VARIANT output referred to
  void* referredPointer_ = nullptr;  // what a by-reference array, text or object output referred to
};
