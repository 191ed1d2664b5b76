#include "members_harness.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "anyhost.h"
#include "host/geometry2d.h"
#include "host/ordinals.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/utility.h"
#include "idl/part_objectmap.h"

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);

namespace zqfuzz {

namespace {

// Under libFuzzer, a member reached (and each enumerator operation) is one of
// the fuzzer's features: an input that reaches a member no input reached
// before is kept in the corpus even where the member runs no code of its own
// another member has not run (a settings-table row, a numbered attribute), so
// a replay of the corpus reaches what the run reached. libFuzzer clears the
// section before every input and reads it after.
constexpr std::size_t kMemberFeatures = 24576;  // two a member: on a face, on a stand-alone object
constexpr std::size_t kEnumeratorFeatures = 8192;
#if defined(ZQ_LIBFUZZER)
__attribute__((used, section("__libfuzzer_extra_counters")))
#endif
std::uint8_t gReachCounters[kMemberFeatures + kEnumeratorFeatures];

void CountFeature(std::size_t feature) {
  std::uint8_t& counter = gReachCounters[feature];
  if (counter != UINT8_MAX) ++counter;
}

}  // namespace

// Reads the calls from the front of the input; the host's script is read from
// the back.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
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
  const std::uint8_t* Rest() const { return p_; }
  std::size_t Left() const { return n_; }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

namespace {

template <class T, std::size_t N>
T Pick(const T (&table)[N], std::uint8_t b) {
  return table[b % N];
}

// An object a client passes that has no host object behind it: an IDispatch
// without members, or a bare IUnknown.
class ClientObject final : public IDispatch {
 public:
  ClientObject(anyhost::Session& session, bool dispatch) : session_(session), dispatch_(dispatch) { session_.Born(); }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !(dispatch_ && IsEqualIID(riid, IID_IDispatch))) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG n = --refs_;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  ~ClientObject() { session_.Died(); }
  anyhost::Session& session_;
  bool dispatch_;
  LONG refs_ = 1;
};

// The argument types a client may pass by value; by reference too where it
// has storage.
constexpr VARTYPE kTypes[] = {VT_EMPTY,    VT_NULL,     VT_I2,       VT_I4,       VT_R4,       VT_R8,
                              VT_CY,       VT_DATE,     VT_BSTR,     VT_DISPATCH, VT_ERROR,    VT_BOOL,
                              VT_VARIANT,  VT_UNKNOWN,  VT_DECIMAL,  VT_I1,       VT_UI1,      VT_UI2,
                              VT_UI4,      VT_I8,       VT_UI8,      VT_INT,      VT_UINT,     VT_ARRAY | VT_I4,
                              VT_ARRAY | VT_BSTR, VT_ARRAY | VT_VARIANT, VT_ARRAY | VT_UNKNOWN,
                              VT_ARRAY | VT_DISPATCH, VT_ARRAY | VT_R8, VT_ARRAY | VT_I2};
// Types no VARIANT may have.
constexpr VARTYPE kInvalid[] = {0x7FFF, VT_VECTOR | VT_I4, 15, VT_VOID, VT_HRESULT, VT_PTR, VT_USERDEFINED,
                                VT_LPSTR, VT_ARRAY | VT_EMPTY, VT_INT_PTR, VT_RESERVED | VT_I4, VT_BYREF};
// Element types of arrays a client makes.
constexpr VARTYPE kElements[] = {VT_I4, VT_R8, VT_BSTR, VT_VARIANT, VT_UNKNOWN, VT_DISPATCH,
                                 VT_I2, VT_BOOL, VT_UI1, VT_I8, VT_R4, VT_DATE};
constexpr LONG kLongs[] = {0, 1, 2, 3, -1, 4, 5, INT_MAX, INT_MIN, 0x10000000, -2, 10, 0x7FFF, 100, 6, 7};
constexpr LONGLONG kLongLongs[] = {0, 1, -1, 2, LLONG_MAX, LLONG_MIN, 0x100000000LL, 3};
constexpr double kDoubles[] = {0.0, 1.0, -1.0, 0.5, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               1e308, -1e308, 2147483648.0, -2147483649.0, 1e-310, 3.0, 100.0, 0.01, 4.0};
constexpr SHORT kShorts[] = {0, 1, -1, 2, SHRT_MAX, SHRT_MIN, VARIANT_TRUE, 3};
constexpr LONG kLowerBounds[] = {0, 1, 0, 1, -1, 2, 0x7FFFFFF0, -5};
const char16_t kLongText[] =
    u"Some long text a client gives: 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 "
    u"0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 "
    u"0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789";
struct Text {
  const char16_t* text;
  UINT length;
};
const Text kTexts[] = {{nullptr, 0},     {u"", 0},           {u"Name", 4},
                       {u"Protrusion 1", 12}, {u"a\0b", 3},    {kLongText, sizeof kLongText / sizeof kLongText[0] - 1},
                       {u"\xD800x", 2},  {u"C:\\parts\\a.par", 15}, {u"3.5", 3}, {u"%s%n", 4}};

bool IsDispatchError(HRESULT hr) {
  const auto u = static_cast<std::uint32_t>(hr);
  return u >= 0x80020001u && u <= 0x80020013u && hr != DISP_E_EXCEPTION;
}

VARTYPE VarTypeOf(const TYPEDESC& t) {
  switch (t.vt) {
    case VT_PTR: return t.lptdesc ? static_cast<VARTYPE>(VT_BYREF | VarTypeOf(*t.lptdesc)) : static_cast<VARTYPE>(VT_EMPTY);
    case VT_SAFEARRAY: return t.lptdesc ? static_cast<VARTYPE>(VT_ARRAY | VarTypeOf(*t.lptdesc)) : static_cast<VARTYPE>(VT_EMPTY);
    case VT_USERDEFINED: return VT_I4;
    case VT_HRESULT: return VT_ERROR;
    default: return t.vt;
  }
}

// The arguments of one call and the storage their references point at; owns
// all of it. An argument by reference owns its storage (byref); one that
// shares an earlier argument's storage (shared: the same VARIANT, the same
// reference) owns nothing. A VT_BYREF | VT_VARIANT argument's storage may
// itself refer (VT_BYREF | x) to client storage: storage of its own of type
// x (inner, innerType), or an earlier argument's, which that argument owns.
// Whatever a member left in a VARIANT or storage the client owns is cleared
// once.
struct CallArgs {
  static constexpr unsigned kMaxArgs = 40;
  DISPID id = 0;
  WORD flags = 0;
  UINT cArgs = 0;
  bool wantResult = true, wantExcep = true, wantArgErr = true;
  VARIANT args[kMaxArgs];
  VARIANT storage[kMaxArgs];
  VARIANT inner[kMaxArgs];
  VARTYPE innerType[kMaxArgs];  // VT_EMPTY: no inner storage
  bool byref[kMaxArgs];
  bool shared[kMaxArgs];
  SAFEARRAY* locked[kMaxArgs];

  CallArgs() {
    std::memset(args, 0, sizeof args);
    std::memset(storage, 0, sizeof storage);
    std::memset(inner, 0, sizeof inner);
    std::memset(innerType, 0, sizeof innerType);
    std::memset(byref, 0, sizeof byref);
    std::memset(shared, 0, sizeof shared);
    std::memset(locked, 0, sizeof locked);
  }
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;
  ~CallArgs() {
    for (UINT i = 0; i < cArgs; ++i) {
      if (locked[i]) SafeArrayUnlock(locked[i]);
      if (shared[i]) continue;  // the earlier argument's storage: cleared with it
      if (byref[i]) {
        if ((args[i].vt & ~VT_BYREF) == VT_DECIMAL) storage[i].vt = VT_DECIMAL;  // written over by a DECIMAL
        VariantClear(&storage[i]);
        if (innerType[i] == VT_DECIMAL) inner[i].vt = VT_DECIMAL;
        if (innerType[i] != VT_EMPTY) VariantClear(&inner[i]);
      } else {
        VariantClear(&args[i]);
      }
    }
  }
};

// Makes the call's arguments from the bytes.
class Decoder {
 public:
  Decoder(Reader& in, anyhost::Session& session, const std::vector<MembersHarness::Class>& classes,
          IDispatch* self)
      : in_(in), session_(session), classes_(classes), self_(self) {}

  IUnknown* Object() {
    const std::uint8_t b = in_.Byte();
    switch (b % 8) {
      case 0: return nullptr;
      case 1:
        self_->AddRef();
        return self_;  // the object itself: calls that come back in
      case 2: return new ClientObject(session_, true);
      case 3: return new ClientObject(session_, false);
      default: {  // an automation object of some class over a host of its own
        const MembersHarness::Class& c = classes_[in_.Byte() % classes_.size()];
        auto* host = new anyhost::Object(session_, &c.dispatchIID);
        IDispatch* face = nullptr;
        host->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&face));
        host->Release();
        return face;
      }
    }
  }

  SAFEARRAY* Array(VARTYPE element, int depth) {
    const std::uint8_t shape = in_.Byte();
    if (shape == 0xFF) return nullptr;
    const ULONG n = shape % 6;
    const LONG lower = kLowerBounds[(shape / 6) % std::size(kLowerBounds)];
    SAFEARRAY* array = nullptr;
    ULONG total = n;
    if (shape >= 0xE0) {  // two dimensions
      SAFEARRAYBOUND bounds[2] = {{2, lower}, {n, 0}};
      array = SafeArrayCreate(element, 2, bounds);
      total = 2 * n;
    } else {
      array = SafeArrayCreateVector(element, lower, n);
    }
    if (!array) return nullptr;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return array;
    const ULONG size = SafeArrayGetElemsize(array);
    for (ULONG i = 0; i < total; ++i) {
      VARIANT v;
      std::memset(&v, 0, sizeof v);
      auto* at = static_cast<std::uint8_t*>(data) + i * size;
      if (element == VT_VARIANT) {
        VARTYPE inner = kTypes[in_.Byte() % std::size(kTypes)];
        if (depth > 0 && (inner & VT_ARRAY)) inner = VT_I4;
        if (inner == VT_VARIANT) inner = VT_UNKNOWN;
        Value(inner, false, &v, depth + 1);
        std::memcpy(at, &v, sizeof v);  // the array takes it over
      } else {
        Value(element, false, &v, depth + 1);
        std::memcpy(at, &v.llVal, size);  // the array takes over what the value holds
      }
    }
    SafeArrayUnaccessData(array);
    return array;
  }

  // Fills *v (zeroed) with a value of type vt that *v owns; empty: the null or
  // zero of the type (what an [out] argument's storage holds).
  void Value(VARTYPE vt, bool empty, VARIANT* v, int depth) {
    v->vt = vt;
    if (vt & VT_ARRAY) {
      v->parray = empty || depth > 1 ? nullptr : Array(static_cast<VARTYPE>(vt & VT_TYPEMASK), depth);
      return;
    }
    if (empty) return;
    switch (vt) {
      case VT_EMPTY:
      case VT_NULL: break;
      case VT_I1:
      case VT_UI1: v->bVal = in_.Byte(); break;
      case VT_I2:
      case VT_UI2: {
        const std::uint8_t b = in_.Byte();
        v->iVal = b < 0xF0 ? Pick(kShorts, b) : static_cast<SHORT>(in_.U16());
        break;
      }
      case VT_BOOL: {
        const std::uint8_t b = in_.Byte();
        v->boolVal = b % 4 == 0 ? VARIANT_FALSE : b % 4 == 1 ? VARIANT_TRUE : b % 4 == 2 ? 1 : static_cast<SHORT>(b);
        break;
      }
      case VT_I4:
      case VT_UI4:
      case VT_INT:
      case VT_UINT: {
        const std::uint8_t b = in_.Byte();
        v->lVal = b < 0xF0 ? Pick(kLongs, b) : static_cast<LONG>(in_.U32());
        break;
      }
      case VT_ERROR: v->scode = in_.Byte() < 0xC0 ? DISP_E_PARAMNOTFOUND : static_cast<SCODE>(in_.U32()); break;
      case VT_R4: {
        const std::uint8_t b = in_.Byte();
        v->fltVal = b < 0xF0 ? static_cast<float>(Pick(kDoubles, b)) : static_cast<float>(in_.U32());
        break;
      }
      case VT_R8:
      case VT_DATE: {
        const std::uint8_t b = in_.Byte();
        if (b < 0xF0) {
          v->dblVal = Pick(kDoubles, b);
        } else {
          in_.Bytes(&v->dblVal, 8);
        }
        break;
      }
      case VT_I8:
      case VT_UI8:
      case VT_CY: {
        const std::uint8_t b = in_.Byte();
        if (b < 0xF0) {
          v->llVal = Pick(kLongLongs, b);
        } else {
          in_.Bytes(&v->llVal, 8);
        }
        break;
      }
      case VT_DECIMAL:
        in_.Bytes(&v->decVal, sizeof(DECIMAL));
        v->vt = VT_DECIMAL;
        break;
      case VT_BSTR: {
        const std::uint8_t b = in_.Byte();
        if (b < 0xF0) {
          const Text& t = Pick(kTexts, b);
          v->bstrVal = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
        } else {
          OLECHAR text[16];
          const unsigned n = b % 16u;
          for (unsigned i = 0; i < n; ++i) text[i] = in_.U16();
          v->bstrVal = SysAllocStringLen(text, n);
        }
        break;
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: v->punkVal = Object(); break;  // every object here is an IDispatch at the same address or none
      case VT_VARIANT: {  // behind VT_BYREF only: a VARIANT holding some other value
        VARTYPE inner = kTypes[in_.Byte() % std::size(kTypes)];
        if (inner == VT_VARIANT || depth > 1) inner = VT_I4;
        v->vt = VT_EMPTY;
        Value(inner, false, v, depth + 1);
        break;
      }
      default: break;
    }
  }

  // Argument selectors of the invalid-type range that make forms a client may
  // pass by reference: the same VARIANT (type and reference) as an earlier
  // argument by reference, so that both refer to the one storage (without one,
  // or for an [out]-only parameter, it stays an invalid type, from the same
  // byte); a VT_BYREF | VT_VARIANT whose VARIANT itself refers to client
  // storage. Storage is shared only among parameters that are not [out]-only:
  // a member writes an [out] one without releasing what it held, so a value
  // put there through another parameter would be the client's own leak.
  static constexpr std::uint8_t kSharedStorage = 0xFE;
  static constexpr std::uint8_t kReferenceToReference = 0xFF;

  // Argument i of the call for a parameter of the declared type (VT_EMPTY:
  // none declared).
  void Argument(VARTYPE declared, USHORT flags, CallArgs& call, unsigned i) {
    VARIANT* arg = &call.args[i];
    VARIANT* storage = &call.storage[i];
    const bool outOnly = (flags & PARAMFLAG_FOUT) && !(flags & PARAMFLAG_FIN);
    const std::uint8_t selector = in_.Byte();
    VARTYPE vt = declared;
    bool ref = false;
    if (selector < 0xA0 && declared != VT_EMPTY) {
      ref = (declared & VT_BYREF) != 0;
      vt = static_cast<VARTYPE>(declared & ~VT_BYREF);
      if (vt == VT_VARIANT && !ref) {  // a VARIANT parameter takes anything
        vt = kTypes[in_.Byte() % std::size(kTypes)];
        if (vt == VT_VARIANT) vt = VT_I4;
      }
    } else if (selector < 0xB0) {
      arg->vt = VT_ERROR;
      arg->scode = DISP_E_PARAMNOTFOUND;
      return;
    } else if (selector < 0xB8) {
      arg->vt = selector & 1 ? VT_NULL : VT_EMPTY;
      return;
    } else if (selector < 0xF0) {
      vt = kTypes[in_.Byte() % std::size(kTypes)];
      ref = selector >= 0xD8 && vt != VT_EMPTY && vt != VT_NULL;
      if (vt == VT_VARIANT && !ref) vt = VT_I4;
      if ((vt & VT_ARRAY) && in_.Byte() % 2) vt = static_cast<VARTYPE>(VT_ARRAY | Pick(kElements, in_.Byte()));
    } else if (selector == kReferenceToReference) {
      ReferenceToReference(outOnly, call, i);
      return;
    } else {
      const std::uint8_t b = in_.Byte();
      if (selector == kSharedStorage && !outOnly && !references_.empty()) {
        *arg = call.args[references_[b % references_.size()]];  // owns nothing: the earlier argument's storage
        call.shared[i] = true;
      } else {
        arg->vt = Pick(kInvalid, b);
      }
      return;
    }
    if (!ref) {
      Value(vt, false, arg, 0);
      if ((vt & VT_ARRAY) && arg->parray && in_.Byte() % 16 == 0 && SUCCEEDED(SafeArrayLock(arg->parray)))
        call.locked[i] = arg->parray;  // a locked array the library must leave alone
      return;
    }
    call.byref[i] = true;
    if (!outOnly) references_.push_back(i);
    if (vt == VT_VARIANT) {
      if (outOnly) {
        Variable(static_cast<VARTYPE>(declared & ~VT_BYREF), selector, storage);
      } else {
        Value(vt, false, storage, 0);
      }
    } else {
      // An [out]-only parameter gets storage without a value: the member
      // writes over it without releasing what it held, as the caller expects.
      Value(vt, outOnly, storage, 0);
    }
    arg->vt = static_cast<VARTYPE>(VT_BYREF | vt);
    arg->byref = (vt == VT_VARIANT || vt == VT_DECIMAL) ? static_cast<void*>(storage) : static_cast<void*>(&storage->llVal);
  }

 private:
  // A script's variable given by reference for an [out]-only parameter of
  // type `parameter`, holding what the last call left there: nothing, a
  // value of the parameter's type or a value of another type, as the
  // argument's selector says (selector % 3: 0, 1, 2). The dispatcher
  // releases it after a success and leaves it after a failure; a typed
  // reference for such a parameter is the caller's [out] storage and holds
  // nothing.
  void Variable(VARTYPE parameter, std::uint8_t selector, VARIANT* storage) {
    if (selector % 3 == 0) {
      storage->vt = VT_EMPTY;
    } else if (selector % 3 == 1 && Makes(parameter)) {
      Value(parameter, false, storage, 0);
    } else {
      Value(VT_VARIANT, false, storage, 0);  // a value of some type of its own
    }
  }
  // Whether Value makes a value of type t that a VARIANT can hold.
  static bool Makes(VARTYPE t) {
    const auto in = [](const auto& table, VARTYPE x) {
      return std::find(std::begin(table), std::end(table), x) != std::end(table);
    };
    if (t & VT_ARRAY) return in(kElements, static_cast<VARTYPE>(t & ~VT_ARRAY));
    return t != VT_VARIANT && t != VT_EMPTY && t != VT_NULL && in(kTypes, t);
  }

  // A VT_BYREF | VT_VARIANT argument whose VARIANT (the client's, its
  // storage) refers to client storage in turn: one byte, odd with an earlier
  // argument by reference (and not for an [out]-only parameter), the same
  // reference as that argument (byte / 2 picks it); else storage of its own
  // of the type byte / 2 picks (a reference to nothing is none: VT_I4),
  // holding a value ([in]) or none ([out] only).
  void ReferenceToReference(bool outOnly, CallArgs& call, unsigned i) {
    VARIANT& client = call.storage[i];
    const std::uint8_t b = in_.Byte();
    if (b % 2 && !outOnly && !references_.empty()) {
      client = call.args[references_[(b / 2) % references_.size()]];
    } else {
      VARTYPE vt = kTypes[(b / 2) % std::size(kTypes)];
      if (vt == VT_EMPTY || vt == VT_NULL) vt = VT_I4;
      VARIANT& inner = call.inner[i];
      if (vt == VT_VARIANT && outOnly) {
        inner.vt = VT_EMPTY;
      } else {
        Value(vt, outOnly, &inner, 0);
      }
      call.innerType[i] = vt;
      client.vt = static_cast<VARTYPE>(VT_BYREF | vt);
      client.byref = (vt == VT_VARIANT || vt == VT_DECIMAL) ? static_cast<void*>(&inner) : static_cast<void*>(&inner.llVal);
    }
    call.byref[i] = true;
    if (!outOnly) references_.push_back(i);
    call.args[i].vt = VT_BYREF | VT_VARIANT;
    call.args[i].pvarVal = &client;
  }

  Reader& in_;
  anyhost::Session& session_;
  const std::vector<MembersHarness::Class>& classes_;
  IDispatch* self_;
  // The call's arguments by reference that own client storage, in order (not
  // those of [out]-only parameters).
  std::vector<unsigned> references_;
};

long g_thrown = 0;

// Fills in the served classes' members from their type information.
void ListMembers(ITypeInfo* info, const TYPEATTR& attr, std::vector<MembersHarness::Member>* members) {
  for (UINT i = 0; i < attr.cFuncs; ++i) {
    FUNCDESC* fd = nullptr;
    if (FAILED(info->GetFuncDesc(i, &fd))) continue;
    MembersHarness::Member m;
    m.id = fd->memid;
    m.kind = fd->invkind;
    BSTR names[64] = {};
    UINT got = 0;
    const UINT asked = std::min<UINT>(static_cast<UINT>(fd->cParams) + 1, std::size(names));
    if (FAILED(info->GetNames(fd->memid, names, asked, &got))) got = 0;
    const auto text = [](BSTR b) {
      std::string t;
      for (UINT k = 0; b && k < SysStringLen(b); ++k) t += static_cast<char>(b[k] < 0x80 ? b[k] : '?');
      return t;
    };
    if (got > 0) m.name = text(names[0]);
    for (SHORT p = 0; p < fd->cParams; ++p) {
      const ELEMDESC& e = fd->lprgelemdescParam[p];
      if (e.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) continue;
      const UINT at = static_cast<UINT>(p) + 1;
      m.params.push_back({VarTypeOf(e.tdesc), e.paramdesc.wParamFlags, at < got ? text(names[at]) : std::string()});
    }
    for (UINT k = 0; k < got; ++k) SysFreeString(names[k]);
    info->ReleaseFuncDesc(fd);
    members->push_back(std::move(m));
  }
}

// The host's record-text allocator and its free (ordinal thunks: the context
// first).
char* AllocateRecordText(void*, SIZE_T size) { return static_cast<char*>(std::malloc(size)); }
void FreeRecordText(void*, void* buffer) { std::free(buffer); }

bool IsOutOfMemory(HRESULT hr, const EXCEPINFO& excep) {
  return hr == E_OUTOFMEMORY || (hr == DISP_E_EXCEPTION && excep.scode == E_OUTOFMEMORY);
}

// The objects of a SAFEARRAY of objects or VARIANTs, at most `most`, read as
// the array says it holds them (a VARIANT may claim another element type:
// the host's array passed through as it came).
template <class F>
void ForEachElement(SAFEARRAY* array, std::size_t most, F&& f) {
  VARTYPE element = VT_EMPTY;
  if (!array || FAILED(SafeArrayGetVartype(array, &element))) return;
  const bool objects = element == VT_DISPATCH || element == VT_UNKNOWN;
  if (!objects && element != VT_VARIANT) return;
  if (SafeArrayGetElemsize(array) != (objects ? sizeof(IUnknown*) : sizeof(VARIANT))) return;
  ULONG total = 1;
  for (USHORT d = 0; d < array->cDims; ++d) total *= array->rgsabound[d].cElements;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return;
  for (ULONG i = 0; i < total && i < most; ++i) {
    if (element == VT_VARIANT) {
      f(static_cast<VARIANT*>(data)[i]);
    } else {
      VARIANT v;
      VariantInit(&v);
      v.vt = element;
      v.punkVal = static_cast<IUnknown**>(data)[i];
      f(v);  // not owned: the array keeps it
    }
  }
  SafeArrayUnaccessData(array);
}

}  // namespace

long ThrownCount() { return g_thrown; }

MembersHarness& MembersHarness::Get() {
  static MembersHarness* harness = new MembersHarness();  // lives to the end of the process
  return *harness;
}

MembersHarness::MembersHarness() {
  host::SetOrdinalJournalEnabled(false);
  host::RegisterAutomationServer(CLSID_AutomationServer, &DllGetClassObject);
  // The record-text buffers the host fills value records with.
  host::OrdinalEntryOf(host::Module::Geometry2d, 204).thunk = reinterpret_cast<void*>(&AllocateRecordText);
  host::OrdinalEntryOf(host::Module::Geometry2d, 205).thunk = reinterpret_cast<void*>(&FreeRecordText);
  // The other services answer from the script too.
  anyhost::InstallServices();
  ComPtr<IClassFactory> classObject;
  if (FAILED(DllGetClassObject(CLSID_AutomationServer, IID_IClassFactory, classObject.put_void()))) return;
  if (FAILED(classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, factory_.put_void()))) return;
  classObject = nullptr;

  struct Row {
    int position;
    const char* name;
    IID dispatchIID;
  };
#define ZQ_FUZZ_ROW(position, Class, Dispinterface, dispatchIID, vtableIID) {position, #Class, MakeGuid(dispatchIID)},
  static const Row kRows[] = {ZQ_OBJECT_MAP_ROWS(ZQ_FUZZ_ROW)};
#undef ZQ_FUZZ_ROW

  anyhost::Session& session = anyhost::Session::Get();
  session.Setup(factory_.Get(), {});
  const bool tracing = std::getenv("ZQ_FUZZ_TRACE") != nullptr;
  session.Begin(nullptr, 0);
  std::vector<IID> served;
  for (const Row& row : kRows) {
    // A row is served when the factory makes its face over a host object.
    auto* host = new anyhost::Object(session, &row.dispatchIID);
    ComPtr<IDispatch> face;
    host->QueryInterface(IID_IDispatch, face.put_void());
    ComPtr<ITypeInfo> info;
    if (face) face->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put());
    TYPEATTR* attr = nullptr;
    if (info && SUCCEEDED(info->GetTypeAttr(&attr))) {
      Class c{row.position, row.name, row.dispatchIID, {}};
      ListMembers(info.Get(), *attr, &c.members);
      info->ReleaseTypeAttr(attr);
      if (!c.members.empty()) {
        classes_.push_back(std::move(c));
        served.push_back(row.dispatchIID);
      }
    }
    info = nullptr;
    face = nullptr;
    host->Release();
  }
  session.Setup(factory_.Get(), served);
  session.SetTracing(tracing);
  std::size_t ordinal = 0;
  for (Class& c : classes_)
    for (Member& m : c.members) m.ordinal = ordinal++;

  // Each position of the object map picks the served class at or after it.
  rowOfPosition_.assign(std::size(kRows), -1);
  for (std::size_t p = 0; p < std::size(kRows) && !classes_.empty(); ++p) {
    std::size_t best = 0;
    int bestDistance = INT_MAX;
    for (std::size_t k = 0; k < classes_.size(); ++k) {
      int d = classes_[k].position - static_cast<int>(p);
      if (d < 0) d += static_cast<int>(std::size(kRows));
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    rowOfPosition_[p] = static_cast<int>(best);
  }
}

MembersHarness::Member& MembersHarness::PickMember(Class& c, Reader& in) {
  std::size_t k = in.Byte();
  if (c.members.size() > 256) k |= static_cast<std::size_t>(in.Byte()) << 8;
  return c.members[k % c.members.size()];
}

long MembersHarness::LibraryThrown() const { return g_thrown - anyhost::Session::Get().HostThrown(); }

void MembersHarness::CheckAnswer(const std::string& what, HRESULT hr, long libraryThrown) {
  // An allocation sized by a host count too large to allocate for may fail
  // (its std::bad_alloc becomes E_OUTOFMEMORY at the member's boundary), and
  // the host may run out of memory itself; an allocation sized by nothing but
  // the client's values may not fail.
  const bool hostSized = anyhost::Session::Get().HostOutOfMemory();
  if (libraryThrown && !(hr == E_OUTOFMEMORY && hostSized)) {
    Fail(what + ": an exception was thrown below the member (answered " + std::to_string(hr) + ")");
  } else if (hr == E_OUTOFMEMORY && !hostSized) {
    Fail(what + ": out of memory with no host count too large to allocate for (a client's value sized an allocation)");
  }
}

bool MembersHarness::Run(const std::uint8_t* data, std::size_t size) {
  failure_.clear();
  if (!Ready()) {
    failure_ = "no served class";
    return false;
  }
  ++runs_;
  calls_ = 0;
  input_ = data;
  firstObjectSeen_ = false;
  Reader in(data, size);
  Class& c = classes_[static_cast<std::size_t>(rowOfPosition_[in.U16() % rowOfPosition_.size()])];
  c.run = true;
  Member& m = PickMember(c, in);
  const std::uint8_t shape = in.Byte();

  anyhost::Session& session = anyhost::Session::Get();
  session.Begin(nullptr, 0);
  const int liveBefore = session.Live();
  const std::size_t editsBefore = host::OpenPersistEdits().size();
  const long arraysBefore = host::LiveObjectArrayCount();
  const long monikersBefore = host::LiveMonikerCount();
  host::ClearErrorJournal();

  auto* host = new anyhost::Object(session, &c.dispatchIID);
  ComPtr<IDispatch> self;
  host->QueryInterface(IID_IDispatch, self.put_void());
  if (!self) {
    host->Release();
    failure_ = c.name + ": the factory made no face";
    return false;
  }
  Call(self.Get(), c, m, false, in, shape, 0, true);
  self = nullptr;
  host->Release();

  const std::string what = c.name + "." + m.name;
  if (!session.Failure().empty()) {
    Fail(what + ": " + session.Failure());
  } else if (session.Live() != liveBefore) {
    Fail(what + ": " + std::to_string(session.Live() - liveBefore) + " objects outlived the run");
  } else if (host::OpenPersistEdits().size() != editsBefore) {
    Fail(what + ": a persist edit was left open");
  } else if (host::LiveObjectArrayCount() != arraysBefore) {
    Fail(what + ": an object array of the host was not freed");
  } else if (host::LiveMonikerCount() != monikersBefore) {
    Fail(what + ": a moniker of the host was not freed");
  } else if (session.LiveSectionLists() != 0) {
    Fail(what + ": a section list of the host was not given back");
  } else if (session.LiveMappings() != 0) {
    Fail(what + ": an entity mapping of the host was not freed");
  }
  session.Begin(nullptr, 0);
  host::ClearErrorJournal();
  return failure_.empty();
}

void MembersHarness::Call(IDispatch* object, Class& c, Member& m, bool standAlone, Reader& in, std::uint8_t shape,
                          int depth, bool first) {
  anyhost::Session& session = anyhost::Session::Get();
  const std::string what = std::string(standAlone ? "stand-alone " : "") + c.name + "." + m.name;
  HRESULT hr = S_OK;
  EXCEPINFO excep;
  std::memset(&excep, 0, sizeof excep);
  CallArgs call;
  call.id = m.id;
  static constexpr WORD kFlags[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF, 0,
                                    DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF};
  switch (shape & 3) {
    case 2: call.flags = Pick(kFlags, in.Byte()); break;
    case 3:
      call.flags = m.kind == INVOKE_FUNC || m.kind == INVOKE_PROPERTYGET
                       ? static_cast<WORD>(DISPATCH_METHOD | DISPATCH_PROPERTYGET)
                       : static_cast<WORD>(m.kind);
      break;
    default: call.flags = static_cast<WORD>(m.kind); break;
  }
  call.wantResult = !(shape & 4);
  call.wantExcep = !(shape & 8);
  call.wantArgErr = !(shape & 16);
  const unsigned declared = static_cast<unsigned>(m.params.size());
  unsigned count = declared;
  if ((shape >> 5) == 6 && count > 0) --count;  // one fewer (a trailing optional left out, or one missing)
  if ((shape >> 5) == 7) ++count;               // one more than declared
  count = std::min(count, CallArgs::kMaxArgs);
  call.cArgs = count;
  Decoder decoder(in, session, classes_, object);
  for (unsigned natural = 0; natural < count; ++natural) {  // in declaration order
    const unsigned i = count - 1 - natural;                 // rgvarg holds them reversed
    const bool has = natural < declared;
    decoder.Argument(has ? m.params[natural].vt : static_cast<VARTYPE>(VT_EMPTY), has ? m.params[natural].flags : 0,
                     call, i);
  }
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = (call.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS dp{count ? call.args : nullptr, put && count ? &named : nullptr, count, put && count ? 1u : 0u};

  if (session.Tracing()) {
    std::fprintf(stderr, "%*s%s (id %d) flags %u, %u arguments:", 2 * depth, "", what.c_str(), static_cast<int>(m.id),
                 call.flags, count);
    for (unsigned natural = 0; natural < count; ++natural) {
      const unsigned i = count - 1 - natural;
      std::fprintf(stderr, " 0x%X", call.args[i].vt);
      if (call.byref[i] && call.args[i].vt == (VT_BYREF | VT_VARIANT) && (call.storage[i].vt & VT_BYREF))
        std::fprintf(stderr, "(0x%X)", call.storage[i].vt);  // the client's VARIANT refers on
      for (unsigned k = i + 1; call.shared[i] && k < count; ++k) {  // the earlier arguments lie after it
        if (call.shared[k] || call.args[k].vt != call.args[i].vt || call.args[k].byref != call.args[i].byref) continue;
        std::fprintf(stderr, "=%u", count - 1 - k);  // the storage of the argument of that number (from 0)
        break;
      }
    }
    std::fprintf(stderr, "\n");
  }
  VARIANT before[CallArgs::kMaxArgs];
  std::memcpy(before, call.args, sizeof before);
  if (first) session.Begin(in.Rest(), in.Left());
  VARIANT result;
  std::memset(&result, 0, sizeof result);
  UINT argErr = 0;
  const long thrownBefore = LibraryThrown();
  hr = object->Invoke(call.id, IID_NULL, LOCALE_USER_DEFAULT, call.flags, &dp, call.wantResult ? &result : nullptr,
                      call.wantExcep ? &excep : nullptr, call.wantArgErr ? &argErr : nullptr);
  const long thrown = LibraryThrown() - thrownBefore;
  // The caller's arguments are the caller's: by value or by reference, the
  // VARIANTs themselves come back as they were.
  if (std::memcmp(before, call.args, sizeof before) != 0) Fail(what + ": the caller's arguments were changed");
  if (session.Tracing())
    std::fprintf(stderr, "%*sanswered 0x%08X (exception scode 0x%08X)\n", 2 * depth, "", static_cast<unsigned>(hr),
                 static_cast<unsigned>(excep.scode));
  if (!IsDispatchError(hr)) {
    (standAlone ? m.reachedStandAlone : m.reached) = true;
    if (!standAlone) c.reached = true;
    CountFeature((2 * m.ordinal + (standAlone ? 1 : 0)) % kMemberFeatures);
  }
  CheckAnswer(what, IsOutOfMemory(hr, excep) ? E_OUTOFMEMORY : hr, thrown);

  // What the call handed out: its result and its outputs by reference.
  if (depth < kMaxDepth) {
    Explore(result, in, depth + 1, what);
    for (unsigned i = 0; i < count; ++i) {
      if (call.byref[i]) Explore(call.storage[i], in, depth + 1, what);
      if (call.innerType[i] != VT_EMPTY && call.innerType[i] != VT_DECIMAL)
        Explore(call.inner[i], in, depth + 1, what);
    }
  }
  VariantClear(&result);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
}

void MembersHarness::Explore(const VARIANT& value, Reader& in, int depth, const std::string& origin) {
  constexpr std::size_t kMostElements = 3;
  if (value.vt & VT_BYREF) return;  // a reference into storage that is not the caller's to call
  const auto base = static_cast<VARTYPE>(value.vt & VT_TYPEMASK);
  if (value.vt & VT_ARRAY) {
    if (base == VT_DISPATCH || base == VT_UNKNOWN || base == VT_VARIANT) {
      ForEachElement(value.parray, kMostElements,
                     [&](const VARIANT& element) { Explore(element, in, depth, origin); });
    }
    return;
  }
  if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) CallObject(value.punkVal, in, depth, origin);
}

void MembersHarness::CallObject(IUnknown* object, Reader& in, int depth, const std::string& origin) {
  if (!object || calls_ >= kMaxCalls) return;
  // A host object is called only through the face the library made over it;
  // one passed through bare is the host's.
  bool standAlone = true;
  ComPtr<IUnknown> marker;
  if (SUCCEEDED(object->QueryInterface(anyhost::IID_AnyHostObject, marker.put_void())) && marker) {
    if (!static_cast<anyhost::Object*>(marker.Get())->Face()) return;
    standAlone = false;
  }
  marker = nullptr;
  ComPtr<IEnumVARIANT> enumerator;
  if (SUCCEEDED(object->QueryInterface(IID_IEnumVARIANT, enumerator.put_void())) && enumerator) {
    if (survey_ == Survey::FirstObject) {
      firstObjectSeen_ = true;
      return;
    }
    DriveEnumerator(enumerator.Get(), in, depth, origin);
    return;
  }
  ComPtr<IDispatch> dispatch;
  if (FAILED(object->QueryInterface(IID_IDispatch, dispatch.put_void())) || !dispatch) return;
  ComPtr<ITypeInfo> info;
  if (FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info) return;  // a client's object
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) return;
  const IID guid = attr->guid;
  info->ReleaseTypeAttr(attr);
  const auto found = std::find_if(classes_.begin(), classes_.end(),
                                  [&](const Class& k) { return IsEqualIID(k.dispatchIID, guid); });
  if (found == classes_.end()) {
    Fail(origin + ": handed out an object of a type no served class has");
    return;
  }
  if (standAlone) found->standAlone = true;
  if (survey_ != Survey::Off) {
    // The object's first member pick follows the number of its calls.
    const auto pickAt = static_cast<std::size_t>(in.Rest() - input_) + 1;
    if (standAlone && !firstObjectSeen_)
      meetings_.push_back({static_cast<std::size_t>(found - classes_.begin()), pickAt});
    if (survey_ == Survey::FirstObject) {
      firstObjectSeen_ = true;
      return;
    }
  }
  for (int n = 1 + in.Byte() % 2; n > 0 && calls_ < kMaxCalls; --n) {
    ++calls_;
    Call(dispatch.Get(), *found, PickMember(*found, in), standAlone, in, 0, depth, false);
  }
}

void MembersHarness::DriveEnumerator(IEnumVARIANT* enumerator, Reader& in, int depth, const std::string& origin) {
  static constexpr ULONG kNextCounts[] = {1, 2, 3, 0, 8};
  static constexpr ULONG kSkipCounts[] = {1, 2, 0, 0xFFFFFFFFu, 0x7FFFFFFFu, 5};
  Enumerator& record = enumerators_[origin];
  const std::size_t enumeratorFeature = kMemberFeatures + 4 * (std::hash<std::string>{}(origin) % (kEnumeratorFeatures / 4));
  const std::string what = origin + " enumerator";
  // With nothing left to read: Next, Skip, Reset and Clone once each.
  const int operations = 4 + in.Byte() % 4;
  for (int i = 0; i < operations && calls_ < kMaxCalls; ++i) {
    ++calls_;
    const unsigned operation = (static_cast<unsigned>(i) + in.Byte()) % 4;
    const long thrownBefore = LibraryThrown();
    HRESULT hr = S_OK;
    switch (operation) {
      case 0: {
        const ULONG asked = Pick(kNextCounts, in.Byte());
        VARIANT out[8];
        for (VARIANT& v : out) VariantInit(&v);
        ULONG fetched = 0;
        const bool withFetched = asked != 1 || in.Byte() % 2 == 0;  // a null count only for one element
        hr = enumerator->Next(asked, out, withFetched ? &fetched : nullptr);
        if (!withFetched) fetched = hr == S_OK ? 1 : 0;
        if (SUCCEEDED(hr) && fetched > asked) Fail(what + ": Next fetched more than it was asked for");
        if (hr == S_OK && fetched != asked) Fail(what + ": Next answered S_OK with fewer than it was asked for");
        if (hr == S_FALSE && fetched >= asked && asked > 0) Fail(what + ": Next answered S_FALSE with all it was asked for");
        for (ULONG k = 0; k < std::min(fetched, asked); ++k)
          if (depth < kMaxDepth) Explore(out[k], in, depth + 1, what);
        for (VARIANT& v : out) VariantClear(&v);
        record.called |= kNext;
        break;
      }
      case 1:
        hr = enumerator->Skip(Pick(kSkipCounts, in.Byte()));
        record.called |= kSkip;
        break;
      case 2:
        hr = enumerator->Reset();
        record.called |= kReset;
        break;
      default: {
        IEnumVARIANT* clone = nullptr;
        hr = enumerator->Clone(&clone);
        if (SUCCEEDED(hr) && !clone) Fail(what + ": Clone succeeded without an enumerator");
        if (FAILED(hr) && clone) Fail(what + ": Clone failed and handed out an enumerator");
        if (clone && depth < kMaxDepth) DriveEnumerator(clone, in, depth + 1, origin);
        if (clone) clone->Release();
        record.called |= kClone;
        break;
      }
    }
    CountFeature(enumeratorFeature + operation);
    if (anyhost::Session::Get().Tracing())
      std::fprintf(stderr, "%*s%s operation %u: 0x%08X\n", 2 * depth, "", what.c_str(), operation,
                   static_cast<unsigned>(hr));
    CheckAnswer(what, hr, LibraryThrown() - thrownBefore);
  }
}

std::string MembersHarness::Coverage() const {
  std::size_t members = 0, reachedClasses = 0, reachedMembers = 0;
  std::size_t standAloneKinds = 0, standAloneMembers = 0, standAloneReached = 0;
  for (const Class& c : classes_) {
    reachedClasses += c.reached;
    standAloneKinds += c.standAlone;
    for (const Member& m : c.members) {
      ++members;
      reachedMembers += m.reached;
      if (c.standAlone) {
        ++standAloneMembers;
        standAloneReached += m.reachedStandAlone;
      }
    }
  }
  std::size_t everyOperation = 0;
  for (const auto& [origin, e] : enumerators_) everyOperation += e.called == kEveryOperation;
  return "classes reached " + std::to_string(reachedClasses) + " of " + std::to_string(classes_.size()) +
         ", members reached " + std::to_string(reachedMembers) + " of " + std::to_string(members) + ", enumerators " +
         std::to_string(enumerators_.size()) + " (every operation called on " + std::to_string(everyOperation) +
         "), stand-alone objects " + std::to_string(standAloneKinds) + " (members reached " +
         std::to_string(standAloneReached) + " of " + std::to_string(standAloneMembers) + "), runs " +
         std::to_string(runs_);
}

void MembersHarness::WriteUnreached(std::FILE* out) const {
  for (const Class& c : classes_)
    for (const Member& m : c.members) {
      if (!m.reached) std::fprintf(out, "%s.%s\n", c.name.c_str(), m.name.c_str());
      if (c.standAlone && !m.reachedStandAlone) std::fprintf(out, "stand-alone %s.%s\n", c.name.c_str(), m.name.c_str());
    }
  static constexpr const char* kNames[] = {"Next", "Skip", "Reset", "Clone"};
  for (const auto& [origin, e] : enumerators_) {
    if (e.called == kEveryOperation) continue;
    std::fprintf(out, "enumerator %s:", origin.c_str());
    for (unsigned k = 0; k < 4; ++k)
      if (!(e.called & (1u << k))) std::fprintf(out, " %s", kNames[k]);
    std::fprintf(out, "\n");
  }
}

bool MembersHarness::WriteUnreachedMembers(std::FILE* out) const {
  bool any = false;
  for (const Class& c : classes_) {
    for (const Member& m : c.members) {
      if (!m.reached) {
        std::fprintf(out, "%s.%s\n", c.name.c_str(), m.name.c_str());
        any = true;
      }
      if (c.standAlone && !m.reachedStandAlone) {
        std::fprintf(out, "stand-alone %s.%s\n", c.name.c_str(), m.name.c_str());
        any = true;
      }
    }
  }
  return any;
}

bool MembersHarness::WriteUnrun(std::FILE* out) const {
  bool any = false;
  for (const Class& c : classes_) {
    if (c.run) continue;
    std::fprintf(out, "%s\n", c.name.c_str());
    any = true;
  }
  return any;
}

std::vector<MembersHarness::StandAloneMeeting> MembersHarness::SurveyRun(const std::vector<std::uint8_t>& input,
                                                                         Survey how) {
  survey_ = how;
  meetings_.clear();
  Run(input.data(), input.size());  // a broken rule is the fuzzer's to find, not the survey's
  survey_ = Survey::Off;
  return std::move(meetings_);
}

std::vector<MembersHarness::Seed> MembersHarness::Seeds(SeedsOf which) {
  std::vector<Seed> seeds;
  const auto add = [&](const Class& c, std::size_t member) {
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(c.position & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c.position >> 8));
    bytes.push_back(static_cast<std::uint8_t>(member & 0xFF));
    if (c.members.size() > 256) bytes.push_back(static_cast<std::uint8_t>(member >> 8));
    bytes.push_back(0);  // the member's own flags, every pointer given, the declared count
    // Arguments of the declared types with small values and objects of
    // served classes; then a host that answers S_OK and hands out objects.
    bytes.insert(bytes.end(), 12 * c.members[member].params.size() + 8, 0x05);
    bytes.insert(bytes.end(), 256, 0x01);
    char name[128];
    if (which == SeedsOf::EveryMember)
      std::snprintf(name, sizeof name, "%03d_%s_%03zu", c.position, c.name.c_str(), member);
    else
      std::snprintf(name, sizeof name, "%03d_%s", c.position, c.name.c_str());
    seeds.emplace_back(name, std::move(bytes));
  };
  for (const Class& c : classes_) {
    if (which == SeedsOf::EveryMember) {
      for (std::size_t k = 0; k < c.members.size(); ++k) add(c, k);
      continue;
    }
    std::size_t member = 0;
    for (std::size_t k = 0; k < c.members.size(); ++k) {
      if (c.members[k].name.rfind("Add", 0) == 0) {
        member = k;
        break;
      }
    }
    add(c, member);
  }
  if (which != SeedsOf::EveryMember) return seeds;

  // A stand-alone object is met only through a member that hands one out,
  // and its calls are picked from the input that follows: each class met
  // that way gets its members' picks in the input of the first seed that
  // meets it. The member seeds are looked at up to the first object their
  // call hands out; the stand-alone seeds made then run whole, for the
  // stand-alone objects their calls hand out in turn, once the loops of their
  // runs are ended (EndLoops), so that what those calls hand out is called
  // over a host with script left.
  std::vector<bool> covered(classes_.size(), false);
  std::vector<std::size_t> picked(seeds.size(), 0);  // the front of each seed its stand-alone picks take
  std::size_t from = 0, to = seeds.size();
  for (Survey how = Survey::FirstObject; from < to; how = Survey::Whole) {
    for (std::size_t k = from; k < to; ++k) {
      const std::vector<StandAloneMeeting> meetings =
          how == Survey::FirstObject ? SurveyRun(seeds[k].second, how) : EndLoops(&seeds[k].second, picked[k]);
      for (const StandAloneMeeting& met : meetings) {
        const Class& s = classes_[met.classIndex];
        const std::size_t width = s.members.size() > 256 ? 2 : 1;
        if (covered[met.classIndex] || met.pickAt + width > seeds[k].second.size()) continue;
        covered[met.classIndex] = true;
        for (std::size_t member = 0; member < s.members.size(); ++member) {
          Seed seed = seeds[k];
          seed.second[met.pickAt] = static_cast<std::uint8_t>(member & 0xFF);
          if (width == 2) seed.second[met.pickAt + 1] = static_cast<std::uint8_t>(member >> 8);
          char suffix[128];
          std::snprintf(suffix, sizeof suffix, "_%s_%03zu", s.name.c_str(), member);
          seed.first += suffix;
          seeds.push_back(std::move(seed));
          picked.push_back(met.pickAt + width);
        }
      }
    }
    from = to;
    to = seeds.size();
  }

  // Then every service each seed reaches fails once.
  const std::size_t made = seeds.size();
  for (std::size_t k = 0; k < made; ++k) AddServiceFailures(seeds[k], &seeds);
  return seeds;
}

void MembersHarness::AddServiceFailures(Seed seed, std::vector<Seed>* seeds) {
  anyhost::Session& session = anyhost::Session::Get();
  session.SetNoting(true);
  Run(seed.second.data(), seed.second.size());
  const std::vector<anyhost::Session::Answered> answered = session.AnsweredFrom();
  session.SetNoting(false);
  std::vector<std::string> failed;
  for (const anyhost::Session::Answered& a : answered) {
    if (!a.service || std::find(failed.begin(), failed.end(), a.what) != failed.end()) continue;
    failed.push_back(a.what);
    Seed variant = seed;
    variant.second[static_cast<std::size_t>(a.at - seed.second.data())] = anyhost::kAnswerFailLeaving;
    variant.first += "_fails_" + std::to_string(a.slot) + "_" + a.service;
    seeds->push_back(std::move(variant));
  }
}

std::vector<MembersHarness::StandAloneMeeting> MembersHarness::EndLoops(std::vector<std::uint8_t>* input,
                                                                        std::size_t keep) {
  constexpr int kRounds = 3;     // the answer of the third call of an object's slot in one run
  constexpr int kMostLoops = 8;  // loops ended in one seed
  constexpr std::uint8_t kEnd = anyhost::kAnswerSFalse;
  constexpr std::uint8_t kFail = anyhost::kAnswerFail;
  anyhost::Session& session = anyhost::Session::Get();
  for (int loop = 0;; ++loop) {
    session.SetNoting(true);
    std::vector<StandAloneMeeting> meetings = SurveyRun(*input, Survey::Whole);
    const std::vector<anyhost::Session::Answered> answered = session.AnsweredFrom();
    session.SetNoting(false);
    if (loop == kMostLoops) return meetings;
    // The first slot of an object answered a third time (not one that S_FALSE
    // ended there), or one answered on after its S_FALSE.
    std::map<std::string, int> times;
    std::map<std::string, const std::uint8_t*> ended;
    const std::uint8_t* at = nullptr;
    std::uint8_t answer = kEnd;
    for (const anyhost::Session::Answered& a : answered) {
      const int n = ++times[a.what];
      if (n == kRounds && *a.at == kEnd) {
        ended[a.what] = a.at;
      } else if (n == kRounds) {
        at = a.at;
        break;
      } else if (n == kRounds + 1 && ended.count(a.what)) {
        at = ended[a.what];
        answer = kFail;
        break;
      }
    }
    if (!at) return meetings;
    const auto offset = static_cast<std::size_t>(at - input->data());
    if (offset < keep || offset >= input->size()) return meetings;
    (*input)[offset] = answer;
  }
}

bool MembersHarness::WriteSeeds(const std::string& folder, SeedsOf which) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  // Seeds of classes no longer served go.
  for (const auto& entry : fs::directory_iterator(folder, error)) fs::remove(entry.path(), error);
  for (const auto& [name, bytes] : Seeds(which)) {
    std::ofstream out(fs::path(folder) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return true;
}

}  // namespace zqfuzz

// Counts every exception the process makes: a member that answers an
// exception thrown below it broke its own rule, whatever it answered.
#include <dlfcn.h>

extern "C" void* __cxa_allocate_exception(std::size_t size) noexcept {
  using Allocate = void* (*)(std::size_t);
  static const Allocate real = reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, "__cxa_allocate_exception"));
  ++zqfuzz::g_thrown;
  return real(size);
}
