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

// Most members take a handful of integers, pointers and floating-point
// values and return an HRESULT. When every argument travels in a register
// (at most six of the integer class, instance pointer included, and eight of
// the floating-point class) and the result comes back in one, the call is
// made directly: x86-64 System V fills the integer and the floating-point
// registers independently, in argument order, so a function taking six
// integers and eight doubles reaches any such member with the values in the
// right registers. Everything else goes through libffi.
enum : unsigned char {
  kSlotS8 = 1, kSlotU8, kSlotS16, kSlotU16, kSlotS32, kSlotU32, kSlot64, kSlotF32, kSlotF64
};
enum : unsigned char { kReturnNone, kReturnInteger, kReturnFloat };

struct RegisterSlot {
  unsigned char kind;  // kSlot*
  unsigned char reg;   // index among the integer or the floating-point registers
};

constexpr unsigned kIntegerRegisters = 6;
constexpr unsigned kFloatRegisters = 8;

struct RegisterPlan {
  bool usable = false;
  unsigned char returnKind = kReturnNone;
  unsigned char count = 0;  // slots, the instance pointer included
  RegisterSlot slots[kIntegerRegisters + kFloatRegisters] = {};
};

// Plans a register-only call; false (plan->usable false) when the signature
// needs the stack, a structure or an unsupported type.
bool PlanRegisters(VARTYPE vtReturn, bool withInstance, UINT cArgs, const VARTYPE* prgvt, RegisterPlan* plan) noexcept;

// Makes a planned register-only call; values[i] points at the value of slot i.
void CallRegisters(void* fn, const RegisterPlan& plan, void* const* values, ReturnBuffer* ret) noexcept;

// A call signature prepared once. The instance pointer, when the signature
// has one, is the first argument and is not in the VARTYPE list.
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
    if (registers_.usable)
      CallRegisters(fn, registers_, values, ret);
    else
      ffi_call(const_cast<ffi_cif*>(&cif_), reinterpret_cast<void (*)()>(fn), ret, values);
  }

 private:
  RegisterPlan registers_;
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
