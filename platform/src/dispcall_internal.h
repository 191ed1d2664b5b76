// Shared between DispCallFunc and the standard dispatch implementation: how a
// VARTYPE travels through libffi and a prepared call signature.
#pragma once

#include <ffi.h>

#include "ole/oleauto.h"

namespace zq::dispcall {

// The libffi type of an argument of the given VARTYPE, or nullptr when values
// of that type cannot be passed. Pointers (VT_BYREF, VT_ARRAY, VT_PTR,
// VT_SAFEARRAY, VT_BSTR, interfaces) all travel as ffi_type_pointer; VARIANT
// (24 bytes) and DECIMAL (16 bytes) travel as structures by value.
ffi_type* ArgType(VARTYPE vt) noexcept;

// The libffi type of a return value of the given VARTYPE (ffi_type_void for
// VT_EMPTY and VT_VOID), or nullptr when it cannot be returned.
ffi_type* ReturnType(VARTYPE vt) noexcept;

// Where in a VARIANT the value handed to libffi for an argument of type vt
// lives: the whole VARIANT for VT_VARIANT, the overlaid DECIMAL for
// VT_DECIMAL, the value union for everything else.
inline void* ArgAddress(VARTYPE vt, VARIANTARG* v) noexcept {
  if (vt == VT_VARIANT || vt == VT_DECIMAL) return v;
  return &v->llVal;
}

// Stores a raw return value (as libffi wrote it) into *out: VT_EMPTY for void,
// VT_ERROR for VT_HRESULT, the returned VARIANT itself for VT_VARIANT.
void StoreReturn(VARTYPE vtReturn, const void* raw, VARIANT* out) noexcept;

// Large enough and aligned for any return value libffi writes.
struct alignas(16) ReturnBuffer {
  unsigned char bytes[32];
};

// A call signature prepared once for libffi. The instance pointer, when the
// signature has one, is the first argument and is not in the VARTYPE list.
class Signature {
 public:
  Signature() noexcept = default;
  Signature(const Signature&) = delete;
  Signature& operator=(const Signature&) = delete;
  ~Signature();

  // S_OK, DISP_E_BADVARTYPE for an argument or return type that cannot be
  // passed, E_OUTOFMEMORY.
  HRESULT Prepare(VARTYPE vtReturn, bool withInstance, UINT cArgs, const VARTYPE* prgvt) noexcept;

  // values[0] points at the instance pointer when the signature has one.
  void Call(void* fn, void** values, ReturnBuffer* ret) const noexcept {
    ffi_call(const_cast<ffi_cif*>(&cif_), reinterpret_cast<void (*)()>(fn), ret, values);
  }

 private:
  ffi_cif cif_{};
  ffi_type** types_ = nullptr;
};

// The code address of the virtual function at byte offset oVft of the
// instance's vtable, or nullptr when the vtable or the slot is null.
inline void* VirtualFunction(void* pvInstance, ULONG_PTR oVft) noexcept {
  void* const* vtbl = *static_cast<void* const* const*>(pvInstance);
  if (!vtbl) return nullptr;
  return vtbl[oVft / sizeof(void*)];
}

}  // namespace zq::dispcall
