// DispCallFunc: calls a function or a virtual member with the argument and
// return types given as VARTYPEs: directly when every argument travels in a
// register, through libffi otherwise (see dispcall_internal.h).
//
// Preparing a call is cheap but not free, so prepared calls are kept in a
// small table keyed by the signature (return type, whether there is an
// instance, argument types). The table never evicts: once full, further
// signatures are prepared on the stack for every call. Lookups are lock-free
// and nothing on the call path touches the heap for up to kStackArgs
// arguments.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "dispcall_internal.h"

namespace zq::dispcall {
namespace {

// VARIANT: vt and three reserved words, then two pointer-sized words. Passed
// by value it is larger than 16 bytes, so the ABI puts it in memory.
ffi_type* g_variant_elements[] = {&ffi_type_uint16, &ffi_type_uint16, &ffi_type_uint16,
                                  &ffi_type_uint16, &ffi_type_uint64, &ffi_type_uint64, nullptr};
ffi_type g_variant_type = {0, 0, FFI_TYPE_STRUCT, g_variant_elements};

// DECIMAL: wReserved, scale, sign, Hi32, Lo64 (16 bytes, two integer registers).
ffi_type* g_decimal_elements[] = {&ffi_type_uint16, &ffi_type_uint8, &ffi_type_uint8,
                                  &ffi_type_uint32, &ffi_type_uint64, nullptr};
ffi_type g_decimal_type = {0, 0, FFI_TYPE_STRUCT, g_decimal_elements};

// libffi fills in the size and alignment of a structure type the first time
// it sees it; doing that once up front keeps later preparations from writing
// to the shared descriptions while other threads read them.
bool LayoutStructs() noexcept {
  size_t offsets[8];
  const bool ok = ffi_get_struct_offsets(FFI_DEFAULT_ABI, &g_variant_type, offsets) == FFI_OK &&
                  ffi_get_struct_offsets(FFI_DEFAULT_ABI, &g_decimal_type, offsets) == FFI_OK;
  return ok && g_variant_type.size == sizeof(VARIANT) && g_decimal_type.size == sizeof(DECIMAL);
}

bool StructsReady() noexcept {
  static const bool ready = LayoutStructs();
  return ready;
}

ffi_type* ScalarType(VARTYPE vt) noexcept {
  switch (vt) {
    case VT_I1: return &ffi_type_sint8;
    case VT_UI1: return &ffi_type_uint8;
    case VT_I2:
    case VT_BOOL: return &ffi_type_sint16;
    case VT_UI2: return &ffi_type_uint16;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
    case VT_HRESULT: return &ffi_type_sint32;
    case VT_UI4:
    case VT_UINT: return &ffi_type_uint32;
    case VT_I8:
    case VT_INT_PTR:
    case VT_CY: return &ffi_type_sint64;
    case VT_UI8:
    case VT_UINT_PTR: return &ffi_type_uint64;
    case VT_R4: return &ffi_type_float;
    case VT_R8:
    case VT_DATE: return &ffi_type_double;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_PTR:
    case VT_SAFEARRAY:
    case VT_LPSTR:
    case VT_LPWSTR: return &ffi_type_pointer;
    case VT_VARIANT: return StructsReady() ? &g_variant_type : nullptr;
    case VT_DECIMAL: return StructsReady() ? &g_decimal_type : nullptr;
    default: return nullptr;
  }
}

// Base types that may follow VT_ARRAY (the element types of a SAFEARRAY).
bool IsArrayElementType(VARTYPE vt) noexcept {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR:
    case VT_DISPATCH: case VT_UNKNOWN: case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_DECIMAL:
    case VT_RECORD:
      return true;
    default:
      return false;
  }
}

}  // namespace

ffi_type* ArgType(VARTYPE vt) noexcept {
  if (vt & VT_BYREF) {
    const VARTYPE rest = vt & ~VT_BYREF;
    if (rest & VT_ARRAY) return IsArrayElementType(rest & ~VT_ARRAY) ? &ffi_type_pointer : nullptr;
    if (rest == VT_RECORD || ScalarType(rest)) return &ffi_type_pointer;
    return nullptr;
  }
  if (vt & VT_ARRAY) return IsArrayElementType(vt & ~VT_ARRAY) ? &ffi_type_pointer : nullptr;
  return ScalarType(vt);
}

ffi_type* ReturnType(VARTYPE vt) noexcept {
  if (vt == VT_EMPTY || vt == VT_VOID) return &ffi_type_void;
  return ArgType(vt);
}

void StoreReturn(VARTYPE vtReturn, const void* raw, VARIANT* out) noexcept {
  const auto* bytes = static_cast<const unsigned char*>(raw);
  if (vtReturn == VT_EMPTY || vtReturn == VT_VOID) {
    out->vt = VT_EMPTY;
    out->wReserved1 = out->wReserved2 = out->wReserved3 = 0;
    out->llVal = 0;
    return;
  }
  if (vtReturn == VT_VARIANT) {
    std::memcpy(out, bytes, sizeof(VARIANT));
    return;
  }
  if (vtReturn == VT_DECIMAL) {
    std::memcpy(&out->decVal, bytes, sizeof(DECIMAL));
    out->vt = VT_DECIMAL;
    return;
  }
  out->wReserved1 = out->wReserved2 = out->wReserved3 = 0;
  out->llVal = 0;
  // libffi widens integral results narrower than a register to a full
  // ffi_arg; on a little-endian machine the value sits in the low bytes.
  const ffi_type* t = ArgType(vtReturn);
  std::memcpy(&out->llVal, bytes, t ? t->size : sizeof(void*));
  out->vt = vtReturn == VT_HRESULT ? static_cast<VARTYPE>(VT_ERROR) : vtReturn;
}

namespace {

unsigned char SlotKind(VARTYPE vt) noexcept {
  if (vt & (VT_BYREF | VT_ARRAY)) return ArgType(vt) ? kSlot64 : 0;
  switch (vt) {
    case VT_I1: return kSlotS8;
    case VT_UI1: return kSlotU8;
    case VT_I2: case VT_BOOL: return kSlotS16;
    case VT_UI2: return kSlotU16;
    case VT_I4: case VT_INT: case VT_ERROR: case VT_HRESULT: return kSlotS32;
    case VT_UI4: case VT_UINT: return kSlotU32;
    case VT_I8: case VT_UI8: case VT_INT_PTR: case VT_UINT_PTR: case VT_CY: case VT_BSTR: case VT_DISPATCH:
    case VT_UNKNOWN: case VT_PTR: case VT_SAFEARRAY: case VT_LPSTR: case VT_LPWSTR:
      return kSlot64;
    case VT_R4: return kSlotF32;
    case VT_R8: case VT_DATE: return kSlotF64;
    default: return 0;  // VARIANT and DECIMAL travel as structures
  }
}

}  // namespace

bool PlanRegisters(VARTYPE vtReturn, bool withInstance, UINT cArgs, const VARTYPE* prgvt, RegisterPlan* plan) noexcept {
  plan->usable = false;
  if (vtReturn == VT_EMPTY || vtReturn == VT_VOID) {
    plan->returnKind = kReturnNone;
  } else {
    const unsigned char kind = SlotKind(vtReturn);
    if (!kind) return false;
    plan->returnKind = (kind == kSlotF32 || kind == kSlotF64) ? kReturnFloat : kReturnInteger;
  }
  if (cArgs + (withInstance ? 1u : 0u) > kIntegerRegisters + kFloatRegisters) return false;
  unsigned ints = 0, floats = 0, k = 0;
  if (withInstance) plan->slots[k++] = {kSlot64, static_cast<unsigned char>(ints++)};
  for (UINT i = 0; i < cArgs; ++i) {
    const unsigned char kind = SlotKind(prgvt[i]);
    if (!kind) return false;
    if (kind == kSlotF32 || kind == kSlotF64) {
      if (floats == kFloatRegisters) return false;
      plan->slots[k++] = {kind, static_cast<unsigned char>(floats++)};
    } else {
      if (ints == kIntegerRegisters) return false;
      plan->slots[k++] = {kind, static_cast<unsigned char>(ints++)};
    }
  }
  plan->count = static_cast<unsigned char>(k);
  plan->usable = true;
  return true;
}

// The call goes through a pointer of another function type on purpose (see
// dispcall_internal.h); the function-type check of clang's sanitizer would
// report exactly that.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
void CallRegisters(void* fn, const RegisterPlan& plan, void* const* values, ReturnBuffer* ret) noexcept {
  using IntegerFn = std::uint64_t (*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                                      std::uint64_t, double, double, double, double, double, double, double, double);
  using FloatFn = double (*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                             std::uint64_t, double, double, double, double, double, double, double, double);
  std::uint64_t r[kIntegerRegisters] = {};
  double f[kFloatRegisters] = {};
  for (unsigned i = 0; i < plan.count; ++i) {
    const RegisterSlot s = plan.slots[i];
    const void* p = values[i];
    switch (s.kind) {
      case kSlotS8: {
        std::int8_t v;
        std::memcpy(&v, p, sizeof v);
        r[s.reg] = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
        break;
      }
      case kSlotU8: {
        std::uint8_t v;
        std::memcpy(&v, p, sizeof v);
        r[s.reg] = v;
        break;
      }
      case kSlotS16: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        r[s.reg] = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
        break;
      }
      case kSlotU16: {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        r[s.reg] = v;
        break;
      }
      case kSlotS32: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        r[s.reg] = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
        break;
      }
      case kSlotU32: {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        r[s.reg] = v;
        break;
      }
      case kSlot64:
        std::memcpy(&r[s.reg], p, sizeof r[0]);
        break;
      case kSlotF32: {
        // A float travels in the low half of its register.
        std::uint64_t bits = 0;
        std::memcpy(&bits, p, sizeof(float));
        std::memcpy(&f[s.reg], &bits, sizeof bits);
        break;
      }
      default:  // kSlotF64
        std::memcpy(&f[s.reg], p, sizeof f[0]);
        break;
    }
  }
  if (plan.returnKind == kReturnFloat) {
    const double v = reinterpret_cast<FloatFn>(fn)(r[0], r[1], r[2], r[3], r[4], r[5], f[0], f[1], f[2], f[3], f[4],
                                                   f[5], f[6], f[7]);
    std::memcpy(ret->bytes, &v, sizeof v);
  } else {
    const std::uint64_t v = reinterpret_cast<IntegerFn>(fn)(r[0], r[1], r[2], r[3], r[4], r[5], f[0], f[1], f[2],
                                                            f[3], f[4], f[5], f[6], f[7]);
    std::memcpy(ret->bytes, &v, sizeof v);
  }
}

Signature::~Signature() { delete[] types_; }

HRESULT Signature::Prepare(VARTYPE vtReturn, bool withInstance, UINT cArgs, const VARTYPE* prgvt) noexcept {
  ffi_type* rtype = ReturnType(vtReturn);
  if (!rtype) return DISP_E_BADVARTYPE;
  PlanRegisters(vtReturn, withInstance, cArgs, prgvt, &registers_);
  const UINT total = cArgs + (withInstance ? 1u : 0u);
  delete[] types_;
  types_ = new (std::nothrow) ffi_type*[total ? total : 1];
  if (!types_) return E_OUTOFMEMORY;
  UINT k = 0;
  if (withInstance) types_[k++] = &ffi_type_pointer;
  for (UINT i = 0; i < cArgs; ++i) {
    ffi_type* t = ArgType(prgvt[i]);
    if (!t) return DISP_E_BADVARTYPE;
    types_[k++] = t;
  }
  if (ffi_prep_cif(&cif_, FFI_DEFAULT_ABI, total, rtype, types_) != FFI_OK) return E_INVALIDARG;
  return S_OK;
}

namespace {

constexpr UINT kStackArgs = 32;    // arguments handled without the heap
constexpr UINT kCacheArgs = 16;    // longest signature kept in the table
constexpr UINT kCacheSlots = 256;  // table size (a power of two)
constexpr UINT kCacheProbes = 8;   // slots looked at before giving up
// More arguments than any type library can describe (cParams is a SHORT).
constexpr UINT kMaxArgs = 0x7FFF;

struct CacheEntry {
  std::atomic<unsigned> state{0};  // 0 free, 1 being filled, 2 ready
  unsigned hash = 0;
  VARTYPE ret = 0;
  bool instance = false;
  unsigned char count = 0;
  VARTYPE vts[kCacheArgs] = {};
  ffi_type* types[kCacheArgs + 1] = {};
  ffi_cif cif{};
  RegisterPlan registers;
};

CacheEntry g_cache[kCacheSlots];

unsigned HashSignature(VARTYPE ret, bool instance, UINT n, const VARTYPE* vts) noexcept {
  unsigned h = 2166136261u;
  auto mix = [&h](unsigned v) { h = (h ^ v) * 16777619u; };
  mix(ret);
  mix(instance ? 1u : 0u);
  mix(n);
  for (UINT i = 0; i < n; ++i) mix(vts[i]);
  return h;
}

bool SameSignature(const CacheEntry& e, unsigned h, VARTYPE ret, bool instance, UINT n, const VARTYPE* vts) noexcept {
  if (e.hash != h || e.ret != ret || e.instance != instance || e.count != n) return false;
  for (UINT i = 0; i < n; ++i)
    if (e.vts[i] != vts[i]) return false;
  return true;
}

// Fills types[] (instance pointer first) and prepares cif; the types must
// outlive every use of the cif.
HRESULT PrepareInto(ffi_cif* cif, ffi_type** types, VARTYPE ret, bool instance, UINT n, const VARTYPE* vts) noexcept {
  ffi_type* rtype = ReturnType(ret);
  if (!rtype) return DISP_E_BADVARTYPE;
  UINT k = 0;
  if (instance) types[k++] = &ffi_type_pointer;
  for (UINT i = 0; i < n; ++i) {
    ffi_type* t = ArgType(vts[i]);
    if (!t) return DISP_E_BADVARTYPE;
    types[k++] = t;
  }
  if (ffi_prep_cif(cif, FFI_DEFAULT_ABI, k, rtype, types) != FFI_OK) return E_INVALIDARG;
  return S_OK;
}

// A prepared entry from the table, adding it when there is room; nullptr
// when the signature is too long or the table has no room near its hash.
const CacheEntry* CachedCall(VARTYPE ret, bool instance, UINT n, const VARTYPE* vts, HRESULT* hr) noexcept {
  *hr = S_OK;
  if (n > kCacheArgs) return nullptr;
  const unsigned h = HashSignature(ret, instance, n, vts);
  for (UINT probe = 0; probe < kCacheProbes; ++probe) {
    CacheEntry& e = g_cache[(h + probe) & (kCacheSlots - 1)];
    unsigned state = e.state.load(std::memory_order_acquire);
    if (state == 2) {
      if (SameSignature(e, h, ret, instance, n, vts)) return &e;
      continue;
    }
    if (state == 1) continue;  // someone is filling it; look further
    unsigned expected = 0;
    if (!e.state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
      if (expected == 2 && SameSignature(e, h, ret, instance, n, vts)) return &e;
      continue;
    }
    e.hash = h;
    e.ret = ret;
    e.instance = instance;
    e.count = static_cast<unsigned char>(n);
    for (UINT i = 0; i < n; ++i) e.vts[i] = vts[i];
    *hr = PrepareInto(&e.cif, e.types, ret, instance, n, vts);
    if (FAILED(*hr)) {
      e.state.store(0, std::memory_order_release);
      return nullptr;
    }
    PlanRegisters(ret, instance, n, vts, &e.registers);
    e.state.store(2, std::memory_order_release);
    return &e;
  }
  return nullptr;
}

bool SupportedConvention(CALLCONV cc) noexcept { return cc == CC_STDCALL || cc == CC_CDECL; }

}  // namespace
}  // namespace zq::dispcall

STDAPI DispCallFunc(void* pvInstance, ULONG_PTR oVft, CALLCONV cc, VARTYPE vtReturn, UINT cActuals,
                    VARTYPE* prgvt, VARIANTARG** prgpvarg, VARIANT* pvargResult) {
  using namespace zq::dispcall;
  if (!SupportedConvention(cc) || !pvargResult) return E_INVALIDARG;
  if (cActuals > 0 && (!prgvt || !prgpvarg)) return E_INVALIDARG;
  if (cActuals > kMaxArgs) return E_INVALIDARG;

  void* fn = nullptr;
  if (pvInstance) {
    if (oVft % sizeof(void*) != 0) return E_INVALIDARG;
    fn = VirtualFunction(pvInstance, oVft);
  } else {
    fn = reinterpret_cast<void*>(oVft);
  }
  if (!fn) return E_INVALIDARG;

  if (!ReturnType(vtReturn)) return DISP_E_BADVARTYPE;
  for (UINT i = 0; i < cActuals; ++i) {
    if (!prgpvarg[i]) return E_INVALIDARG;
    if (!ArgType(prgvt[i])) return DISP_E_BADVARTYPE;
  }

  const bool instance = pvInstance != nullptr;
  const UINT total = cActuals + (instance ? 1u : 0u);

  // Room for the per-call arrays: on the stack for ordinary calls.
  void* stack_values[kStackArgs + 1];
  ffi_type* stack_types[kStackArgs + 1];
  std::unique_ptr<void*[]> heap_values;
  std::unique_ptr<ffi_type*[]> heap_types;
  void** values = stack_values;
  ffi_type** types = stack_types;
  if (total > kStackArgs + 1) {
    heap_values.reset(new (std::nothrow) void*[total]);
    heap_types.reset(new (std::nothrow) ffi_type*[total]);
    if (!heap_values || !heap_types) return E_OUTOFMEMORY;
    values = heap_values.get();
    types = heap_types.get();
  }

  HRESULT hr = S_OK;
  const CacheEntry* entry = CachedCall(vtReturn, instance, cActuals, prgvt, &hr);
  const ffi_cif* cif = entry ? &entry->cif : nullptr;
  const RegisterPlan* registers = entry ? &entry->registers : nullptr;
  ffi_cif local_cif;
  RegisterPlan local_registers;
  if (!entry) {
    if (FAILED(hr)) return hr;
    hr = PrepareInto(&local_cif, types, vtReturn, instance, cActuals, prgvt);
    if (FAILED(hr)) return hr;
    PlanRegisters(vtReturn, instance, cActuals, prgvt, &local_registers);
    cif = &local_cif;
    registers = &local_registers;
  }

  UINT k = 0;
  if (instance) values[k++] = &pvInstance;
  for (UINT i = 0; i < cActuals; ++i) values[k++] = ArgAddress(prgvt[i], prgpvarg[i]);

  ReturnBuffer ret;
  std::memset(&ret, 0, sizeof ret);
  if (registers->usable)
    CallRegisters(fn, *registers, values, &ret);
  else
    ffi_call(const_cast<ffi_cif*>(cif), reinterpret_cast<void (*)()>(fn), &ret, values);
  StoreReturn(vtReturn, &ret, pvargResult);
  return S_OK;
}
