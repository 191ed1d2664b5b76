// A client's VARIANT output that the automation utilities fill (a count, an
// object array, a value put into it), kept as it came in. What a failed
// filling leaves where it writes is not the caller's: it is dropped
// unreleased there, so that clearing the output after the failure releases
// none of it, and an output that refers to the caller's storage keeps that
// reference.
//
//   FilledVariantOutput target(output);
//   RETURN_IF_FAILED_AT(site, target.Filled(host::PutLongInVariant(value, output)));
#pragma once

#include "framework/NonCopyable.h"
#include "ole/oleauto.h"

class FilledVariantOutput : NonCopyable {
 public:
  // Where the filling writes: into the VARIANT (the one a VT_BYREF |
  // VT_VARIANT output refers to, else the output itself), or, for a filling
  // that writes through a by-reference array output, into the array
  // variable it refers to.
  enum class Writes { IntoVariant, ThroughArrayReference };

  explicit FilledVariantOutput(VARIANT* output, Writes writes = Writes::IntoVariant)
      : output_(output), entry_(*output), writes_(writes) {}

  // The filling's HRESULT; after a failure what it left is dropped: the
  // VARIANT a VT_BYREF | VT_VARIANT output refers to emptied, the array
  // variable a by-reference array output refers to nulled (a filling
  // through it), otherwise the output itself left empty.
  HRESULT Filled(HRESULT hr) {
    if (SUCCEEDED(hr)) return hr;
    if (entry_.vt == (VT_BYREF | VT_VARIANT)) {
      *output_ = entry_;
      if (entry_.pvarVal) VariantInit(entry_.pvarVal);
    } else if (writes_ == Writes::ThroughArrayReference && (entry_.vt & VT_BYREF) && (entry_.vt & VT_ARRAY)) {
      *output_ = entry_;
      if (entry_.pparray) *entry_.pparray = nullptr;
    } else {
      VariantInit(output_);
    }
    return hr;
  }

 private:
  VARIANT* output_;
  VARIANT entry_;
  Writes writes_;
};
