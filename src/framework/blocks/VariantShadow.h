// A client's VARIANT output that a call fills (the automation utilities'
// fillings of a count, an object array, a value; a host call that fills the
// client's VARIANTs). The call is never given the client's storage: it fills
// a shadow of the same form, and only a success commits it.
//
// The shadow has the client's type word:
// - a plain VARIANT: the same type with nothing in it (a missing argument,
//   VT_ERROR, stays missing);
// - a VARIANT that refers to the client's storage (VT_BYREF): the same type,
//   referring to storage of the shadow's own that starts empty or null (a
//   null reference stays null).
// On success the client's old value (the plain VARIANT's value, or what its
// reference refers to) is released and the filling's value moved in. On
// failure the shadow is dropped unreleased (what a failed call left there is
// not ours) and the client's storage is exactly as it came.
//
// A commit relies only on what the shadow captured on entry: the client's type
// word and where its reference referred. A client may give one VARIANT for
// several outputs of a call (or one that a by-reference VARIANT of another
// output refers to), so an earlier commit may have changed what the VARIANT
// holds; a later one writes only where the output referred on entry, and a
// value that takes the VARIANT's place clears what the VARIANT holds first (a
// by-reference VARIANT holds nothing to release; a value an earlier commit
// put there is the client's, released once).
//
//   VariantShadow shadow(output);
//   RETURN_IF_FAILED_AT(site, shadow.Commit(host::PutLongInVariant(value, shadow.get())));
#pragma once

#include <cstddef>
#include <cstring>

#include "framework/NonCopyable.h"
#include "ole/oleauto.h"

class VariantShadow : NonCopyable {
 public:
  // client may be null (an output left out): the filling is given null.
  explicit VariantShadow(VARIANT* client) noexcept : client_(client) { Reset(); }

  // What the filling is given: the shadow, or null for an output left out.
  VARIANT* get() noexcept { return client_ ? &shadow_ : nullptr; }

  // The filling's HRESULT. A success commits the shadow to the client; a
  // failure drops it. Either way the shadow is empty afterwards.
  HRESULT Commit(HRESULT hr) noexcept {
    if (SUCCEEDED(hr) && client_) CommitToClient();
    Reset();
    return hr;
  }

  // Several outputs one call fills: all committed on its success, all
  // dropped on its failure.
  template <std::size_t N>
  static HRESULT CommitAll(HRESULT hr, VariantShadow (&shadows)[N]) noexcept {
    for (VariantShadow& shadow : shadows) (void)shadow.Commit(hr);
    return hr;
  }

 private:
  // The size of what a by-reference VARIANT of type vt refers to, 0 for a
  // kind the shadow does not stand for.
  static std::size_t ReferredSize(VARTYPE vt) noexcept {
    if (vt & VT_ARRAY) return sizeof(SAFEARRAY*);
    switch (vt & VT_TYPEMASK) {
      case VT_I1: case VT_UI1: return 1;
      case VT_I2: case VT_UI2: case VT_BOOL: return 2;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
      case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: return 8;
      case VT_BSTR: return sizeof(BSTR);
      case VT_DISPATCH: case VT_UNKNOWN: return sizeof(IUnknown*);
      case VT_DECIMAL: return sizeof(DECIMAL);
      case VT_VARIANT: return sizeof(VARIANT);
      default: return 0;
    }
  }

  // Releases what a by-reference VARIANT of type vt refers to at `place`
  // (a VARIANT is cleared, an array destroyed, a text freed, an object
  // released; a number holds nothing).
  static void ReleaseReferred(VARTYPE vt, void* place) noexcept {
    if (vt & VT_ARRAY) {
      SafeArrayDestroy(*static_cast<SAFEARRAY**>(place));
      return;
    }
    switch (vt & VT_TYPEMASK) {
      case VT_VARIANT: VariantClear(static_cast<VARIANT*>(place)); break;
      case VT_BSTR: SysFreeString(*static_cast<BSTR*>(place)); break;
      case VT_DISPATCH: case VT_UNKNOWN:
        if (IUnknown* object = *static_cast<IUnknown**>(place)) object->Release();
        break;
      default: break;
    }
  }

  // The filling succeeded: its value replaces the client's.
  void CommitToClient() noexcept {
    const VARTYPE vt = entryType_;
    if (!(vt & VT_BYREF)) {
      TakeVariantsPlace();
      return;
    }
    const std::size_t size = ReferredSize(vt);
    void* const referred = size != 0 ? entryReferred_ : nullptr;  // the shadow referred to its own storage
    if (shadow_.vt == vt) {
      if (!referred) return;  // a null reference: nothing was filled
      // Filled through the reference: the value moves to the client's.
      ReleaseReferred(vt, referred);
      std::memcpy(referred, &local_, size);
      return;
    }
    // The filling wrote a value over the VARIANT it was given. What it may
    // also have put in the shadow's own storage is ours to release.
    if (referred) ReleaseReferred(vt, &local_);
    if (referred && vt == (VT_BYREF | VT_VARIANT)) {
      VARIANT* const variant = static_cast<VARIANT*>(referred);
      VariantClear(variant);
      *variant = shadow_;
    } else if (referred && shadow_.vt == (vt & ~VT_BYREF) && (vt & VT_TYPEMASK) != VT_DECIMAL) {
      // A value of the referred type goes where the reference refers.
      ReleaseReferred(vt, referred);
      std::memcpy(referred, &shadow_.llVal, size);
    } else {
      // Of another type, or with nowhere to go: it takes the VARIANT's place,
      // as the filling put it there; what the reference referred to stays the
      // client's.
      TakeVariantsPlace();
    }
  }

  // The shadow's value in place of the client's VARIANT, what that holds now
  // released.
  void TakeVariantsPlace() noexcept {
    VariantClear(client_);
    *client_ = shadow_;
  }

  // The shadow in the client's form, empty, its storage too; nothing that
  // was there is released.
  void Reset() noexcept {
    std::memset(&local_, 0, sizeof local_);
    std::memset(&shadow_, 0, sizeof shadow_);
    if (!client_) return;
    shadow_.vt = entryType_;
    if (!(entryType_ & VT_BYREF)) {
      if (entryType_ == VT_ERROR) shadow_.scode = entryCode_;  // a missing argument stays missing
      return;
    }
    // A null reference, or one to a kind of storage the shadow does not
    // stand for, refers to nothing: the filling refuses it as it would the
    // client's.
    if (entryReferred_ && ReferredSize(entryType_) != 0) shadow_.byref = &local_;
  }

  VARIANT* client_;
  // The client's form on entry (its type word, where its reference referred,
  // a missing argument's code).
  VARTYPE entryType_ = client_ ? client_->vt : VARTYPE{VT_EMPTY};
  void* entryReferred_ = client_ && (client_->vt & VT_BYREF) ? client_->byref : nullptr;
  SCODE entryCode_ = client_ && client_->vt == VT_ERROR ? client_->scode : S_OK;
  VARIANT shadow_;
  VARIANT local_;  // what a by-reference shadow refers to (any referred kind fits: a VARIANT is the largest)
};
