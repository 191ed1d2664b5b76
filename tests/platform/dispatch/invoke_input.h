// Turns arbitrary bytes into one IDispatch::Invoke on the probe: the member,
// the flags, the arguments (types, values, by-reference storage, objects,
// arrays), the named arguments and which out pointers are given. Shared by
// the invoke fuzzer and the regression table of inputs it found.
//
// After the call everything the harness made is released, and the harness
// checks what must always hold: the caller's VARIANTs came back untouched and
// every object's reference count is back where it started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "../fake_unknown.h"
#include "probe.h"

namespace zqfuzz {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
  bool Empty() const { return n_ == 0; }
  std::uint8_t Byte() {
    if (!n_) return 0;
    --n_;
    return *p_++;
  }
  void Bytes(void* out, std::size_t count) {
    auto* o = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < count; ++i) o[i] = Byte();
  }
  std::uint16_t U16() {
    std::uint16_t v;
    Bytes(&v, sizeof v);
    return v;
  }
  std::uint32_t U32() {
    std::uint32_t v;
    Bytes(&v, sizeof v);
    return v;
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

class Harness {
 public:
  static constexpr unsigned kMaxArgs = 12;

  // Loads ZQTEST.tlb and makes the probe; Ready() tells whether that worked.
  Harness() {
    if (FAILED(LoadTypeLib(OLESTR("ZQTEST.tlb"), lib_.put()))) return;
    ComPtr<ITypeInfo> ti;
    if (FAILED(lib_->GetTypeInfoOfGuid(DIID_DZqProbe, ti.put()))) return;
    probe_ = std::make_unique<zqprobe::Probe>(ti.Get());
    if (FAILED(probe_->Created()) || FAILED(probe_->QueryInterface(IID_IDispatch, disp_.put_void()))) probe_.reset();
    if (probe_) probeRefs_ = probe_->Refs();
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  ~Harness() {
    disp_.Reset();
    probe_.reset();
  }

  bool Ready() const { return probe_ != nullptr; }

  // One Invoke from the bytes; false when an invariant did not hold.
  bool Run(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    Call call;
    Decode(in, &call);

    VARIANT before[kMaxArgs];
    std::memcpy(before, call.args, sizeof before);
    DISPID namedBefore[kMaxArgs + 1];
    std::memcpy(namedBefore, call.named, sizeof namedBefore);

    DISPPARAMS dp{call.cArgs ? call.args : nullptr, call.cNamed ? call.named : nullptr, call.cArgs, call.cNamed};
    VARIANT result;
    result.vt = VT_EMPTY;
    EXCEPINFO excep;
    std::memset(&excep, 0, sizeof excep);
    UINT argErr = 0;
    lastArgErr_ = 0;
    lastHr_ = disp_->Invoke(call.id, IID_NULL, call.lcid, call.flags, &dp, call.wantResult ? &result : nullptr,
                            call.wantExcep ? &excep : nullptr, call.wantArgErr ? &argErr : nullptr);

    if (call.wantArgErr) lastArgErr_ = argErr;
    bool ok = std::memcmp(before, call.args, sizeof before) == 0 &&
              std::memcmp(namedBefore, call.named, sizeof namedBefore) == 0 && dp.cArgs == call.cArgs &&
              dp.cNamedArgs == call.cNamed;
    if (call.wantArgErr && argErr >= call.cArgs && argErr != 0) ok = false;

    VariantClear(&result);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    call.Release();
    probe_->Reset();
    for (const FakeUnknown& o : objects_) ok = ok && o.Refs() == 1;
    ok = ok && probe_->Refs() == probeRefs_;
    return ok;
  }

  HRESULT LastResult() const { return lastHr_; }
  UINT LastArgErr() const { return lastArgErr_; }

 private:
  // The arguments and the storage their references point at; owns all of it.
  struct Call {
    DISPID id = 0;
    WORD flags = 0;
    LCID lcid = 0;
    UINT cArgs = 0, cNamed = 0;
    bool wantResult = true, wantExcep = true, wantArgErr = true;
    VARIANT args[kMaxArgs];
    DISPID named[kMaxArgs + 1];
    VARIANT storage[kMaxArgs];  // what VT_BYREF arguments point at, as owning VARIANTs
    bool byref[kMaxArgs];

    Call() {
      std::memset(args, 0, sizeof args);
      std::memset(named, 0, sizeof named);
      std::memset(storage, 0, sizeof storage);
      std::memset(byref, 0, sizeof byref);
    }
    void Release() {
      for (UINT i = 0; i < cArgs; ++i) {
        if (byref[i]) {
          if ((args[i].vt & ~VT_BYREF) == VT_DECIMAL) storage[i].vt = VT_DECIMAL;  // written over by a DECIMAL
          VariantClear(&storage[i]);
        } else {
          VariantClear(&args[i]);
        }
      }
    }
  };

  // Types an argument may have, by value or (where allowed) by reference.
  static constexpr VARTYPE kTypes[] = {
      VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_DISPATCH, VT_ERROR, VT_BOOL,
      VT_VARIANT, VT_UNKNOWN, VT_DECIMAL, VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT,
      VT_ARRAY | VT_I4, VT_ARRAY | VT_BSTR, VT_ARRAY | VT_VARIANT, VT_ARRAY | VT_I2};
  // Types no VARIANT may have; they carry no value.
  static constexpr VARTYPE kInvalid[] = {0x7FFF, VT_VECTOR | VT_I4, 15, VT_VOID, VT_HRESULT, VT_PTR, VT_USERDEFINED,
                                         VT_LPSTR, VT_ARRAY | VT_EMPTY, VT_INT_PTR, VT_BSTR_BLOB, VT_RESERVED | VT_I4};
  static constexpr DISPID kIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                    40, 41, 42, 43, 44, 45, 46, 47, 48, -3, -4, 999};
  static constexpr WORD kFlags[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF,
                                    DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, 0};

  IUnknown* Object(std::uint8_t b) {
    switch (b % 4) {
      case 0: return nullptr;
      case 1: return objects_[0].Unknown();
      case 2: return objects_[1].Unknown();
      default: return disp_.Get();  // the probe itself: calls that come back in
    }
  }

  SAFEARRAY* Array(Reader& in, VARTYPE element, int depth) {
    const std::uint8_t n = in.Byte();
    if (n == 0xFF) return nullptr;
    SAFEARRAY* psa = SafeArrayCreateVector(element, 0, n % 5);
    if (!psa) return nullptr;
    for (LONG i = 0; i < static_cast<LONG>(n % 5); ++i) {
      VARIANT v;
      std::memset(&v, 0, sizeof v);
      Value(in, element, &v, depth + 1);
      if (element == VT_VARIANT) {
        SafeArrayPutElement(psa, &i, &v);
      } else {
        SafeArrayPutElement(psa, &i, element == VT_BSTR ? static_cast<void*>(v.bstrVal) : static_cast<void*>(&v.llVal));
      }
      VariantClear(&v);
    }
    return psa;
  }

  // Fills *v (zeroed) with a value of type vt that *v owns.
  void Value(Reader& in, VARTYPE vt, VARIANT* v, int depth) {
    v->vt = vt;
    if (vt & VT_ARRAY) {
      v->parray = depth > 1 ? nullptr : Array(in, static_cast<VARTYPE>(vt & ~VT_ARRAY), depth);
      return;
    }
    switch (vt) {
      case VT_EMPTY: case VT_NULL: break;
      case VT_I1: case VT_UI1: v->bVal = in.Byte(); break;
      case VT_I2: case VT_UI2: case VT_BOOL: v->uiVal = in.U16(); break;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: v->ulVal = in.U32(); break;
      case VT_ERROR: v->scode = (in.Byte() & 1) ? DISP_E_PARAMNOTFOUND : static_cast<SCODE>(in.U32()); break;
      case VT_I8: case VT_UI8: case VT_CY: case VT_R8: case VT_DATE: in.Bytes(&v->llVal, 8); break;
      case VT_DECIMAL:
        in.Bytes(&v->decVal, sizeof(DECIMAL));
        v->vt = VT_DECIMAL;
        break;
      case VT_BSTR: {
        const std::uint8_t n = in.Byte();
        if (n == 0xFF) {
          v->bstrVal = nullptr;
          break;
        }
        OLECHAR text[32];
        for (unsigned i = 0; i < n % 32u; ++i) text[i] = in.U16();
        v->bstrVal = SysAllocStringLen(text, n % 32u);
        break;
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        IUnknown* o = Object(in.Byte());
        if (o) o->AddRef();
        v->punkVal = o;  // every object here is also an IDispatch at the same address
        break;
      }
      case VT_VARIANT: {  // only behind VT_BYREF: a VARIANT holding some other value
        VARTYPE inner = kTypes[in.Byte() % (sizeof kTypes / sizeof kTypes[0])];
        if (inner == VT_VARIANT || depth > 1) inner = VT_I4;
        v->vt = VT_EMPTY;
        Value(in, inner, v, depth + 1);
        break;
      }
      default: break;
    }
  }

  void Decode(Reader& in, Call* c) {
    const std::uint8_t head = in.Byte();
    c->id = (head & 0x80) ? static_cast<DISPID>(in.U32()) : kIds[head % (sizeof kIds / sizeof kIds[0])];
    const std::uint8_t f = in.Byte();
    c->flags = (f & 0x80) ? in.U16() : kFlags[f % (sizeof kFlags / sizeof kFlags[0])];
    c->lcid = (f & 0x40) ? in.U32() : LOCALE_USER_DEFAULT;
    const std::uint8_t shape = in.Byte();
    c->wantResult = !(shape & 1);
    c->wantExcep = !(shape & 2);
    c->wantArgErr = !(shape & 4);
    c->cArgs = in.Byte() % (kMaxArgs + 1);
    const std::uint8_t named = in.Byte();
    c->cNamed = named % (c->cArgs + 2);  // one more than allowed now and then
    if (c->cNamed > kMaxArgs) c->cNamed = kMaxArgs;
    for (UINT i = 0; i < c->cNamed; ++i) {
      const std::uint8_t b = in.Byte();
      c->named[i] = (b & 1) ? DISPID_PROPERTYPUT : static_cast<DISPID>(static_cast<std::int8_t>(b) >> 1);
    }
    // [out]-only members overwrite what their references hold without
    // releasing it (the caller gives empty storage); respect that. A VARIANT
    // by reference given to Outputs (21) holds a value, as a script's
    // variable does: the dispatcher releases it after a success.
    const bool outOnly = c->id == 6 || c->id == 4 || c->id == 21;
    for (UINT natural = 0; natural < c->cArgs; ++natural) {  // in declaration order
      const UINT i = c->cArgs - 1 - natural;                 // rgvarg holds them reversed
      const std::uint8_t t = in.Byte();
      VARIANT& a = c->args[i];
      if ((t & 0xC0) == 0xC0) {  // a type no VARIANT may have
        a.vt = kInvalid[in.Byte() % (sizeof kInvalid / sizeof kInvalid[0])];
        continue;
      }
      VARTYPE vt = kTypes[(t & 0x3F) % (sizeof kTypes / sizeof kTypes[0])];
      const bool ref = (t & 0x80) && vt != VT_EMPTY && vt != VT_NULL;
      if (!ref && vt == VT_VARIANT) vt = VT_I4;
      if (ref) {
        c->byref[i] = true;
        const bool empty = outOnly && (c->id == 6 || natural >= (c->id == 4 ? 2u : 1u));
        if (empty && (vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN || (vt & VT_ARRAY))) {
          c->storage[i].vt = vt;  // null
        } else if (empty && vt == VT_VARIANT && c->id != 21) {
          c->storage[i].vt = VT_EMPTY;
        } else {
          Value(in, vt, &c->storage[i], 0);
        }
        a.vt = static_cast<VARTYPE>(VT_BYREF | vt);
        a.byref = (vt == VT_VARIANT || vt == VT_DECIMAL) ? static_cast<void*>(&c->storage[i])
                                                          : static_cast<void*>(&c->storage[i].llVal);
      } else {
        Value(in, vt, &a, 0);
      }
    }
  }

  ComPtr<ITypeLib> lib_;
  std::unique_ptr<zqprobe::Probe> probe_;
  ComPtr<IDispatch> disp_;
  FakeUnknown objects_[2];
  ULONG probeRefs_ = 0;
  HRESULT lastHr_ = S_OK;
  UINT lastArgErr_ = 0;
};

}  // namespace zqfuzz
