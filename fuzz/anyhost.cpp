#include "anyhost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>

#include "fakes/all_any.h"
#include "idl/weldment.h"
#include "host/geometry2d.h"
#include "host/partmoniker.h"

namespace anyhost {

std::span<const FacetEntry> Facets() { return kFacets_all; }

namespace {

// What the host answers: mostly S_OK; otherwise a failure, or S_FALSE.
constexpr HRESULT kOtherResults[] = {S_FALSE,
                                     E_FAIL,
                                     E_NOINTERFACE,
                                     E_INVALIDARG,
                                     E_POINTER,
                                     E_NOTIMPL,
                                     E_ACCESSDENIED,
                                     HRESULT_of(0x807B0078u),  // a computation's status
                                     DISP_E_TYPEMISMATCH,
                                     E_ABORT};
// Counts and other 32-bit values: zero, a few, below zero, large ones up to
// the 32-bit limit.
constexpr LONG kLongs[] = {0, 1, 2, 3, -1, 1, 5, -2, INT_MIN, 0, 2, 100, 7, 4, 1, 3, INT_MAX, 65536, 0x10000000, 2};
constexpr ULONG kULongs[] = {0, 1, 1, 2, 0xFFFFFFFFu, 0, 1, 3, 0x7FFFFFFFu, 65536};
constexpr LONG_PTR kLongPtrs[] = {0, 1, -1, 2, static_cast<LONG_PTR>(LLONG_MAX), static_cast<LONG_PTR>(LLONG_MIN),
                                  0x100000000LL, 3};
// A count at or above this cannot be allocated for (the harness caps one
// allocation well below it).
constexpr long long kHugeCount = 0x1000000;
// Slot answers past kOtherResults: the host throws.
constexpr std::uint8_t kThrowBadAlloc = 0xFE;
constexpr std::uint8_t kThrowOther = 0xFD;
constexpr SHORT kShorts[] = {0, -1, 1, 2, SHRT_MIN, 112, 115, 3};
constexpr BYTE kBytes[] = {0, 1, 255, 2};
constexpr double kDoubles[] = {0.0,
                               1.0,
                               -1.0,
                               0.5,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               1e308,
                               2.0,
                               3.0,
                               4.0,
                               -0.0,
                               1e-310,
                               2147483648.0,
                               -2147483649.0,
                               0.001};
// Texts: none, empty, short, with an embedded NUL, long.
const char16_t kLong[] =
    u"A long text of the host: 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 "
    u"0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789";
struct Text {
  const char16_t* text;
  UINT length;
};
const Text kTexts[] = {{nullptr, 0},   {u"", 0},          {u"Name", 4},
                       {u"Feature 1", 9}, {u"a\0b", 3},     {kLong, sizeof kLong / sizeof kLong[0] - 1},
                       {u"\u00e9\u4e2d", 2}, {u"3.5", 3}};
const char* const kAnsiTexts[] = {nullptr, "", "Name", "3.5", "Feature 1", "\xc3\xa9t\xc3\xa9"};

template <class T, std::size_t N>
T Pick(const T (&table)[N], std::uint8_t b) {
  return table[b % N];
}

// The leftover as an IDispatch: its IUnknown and IDispatch members are uses
// of the leftover like any other.
class LeftoverDispatch final : public IDispatch, public FacetBase {
 public:
  explicit LeftoverDispatch(Object& owner) : FacetBase(owner, "IDispatch") {}
  void* FacetInterface() override { return static_cast<IDispatch*>(this); }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return Owner().QueryInterface(riid, ppv); }
  STDMETHODIMP_(ULONG) AddRef() override { return Owner().AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Owner().Release(); }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return Answer(3, "GetTypeInfoCount", {}); }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return Answer(4, "GetTypeInfo", {}); }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return Answer(5, "GetIDsOfNames", {});
  }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return Answer(6, "Invoke", {});
  }
};
FacetBase* MakeLeftoverDispatch(Object& owner) { return new LeftoverDispatch(owner); }

}  // namespace

// ---------------------------------------------------------------- Session
Session& Session::Get() {
  static Session session;
  return session;
}

void Session::Setup(IDispatchObjectFactory* factory, std::vector<IID> served) {
  factory_ = factory;
  served_ = std::move(served);
}

void Session::Begin(const std::uint8_t* script, std::size_t size) {
  // What failed calls of the last run left behind goes; a text or an array
  // the library freed already is freed twice here (the sanitizer's finding).
  if (leftover_) {
    delete leftover_;
    leftover_ = nullptr;
  }
  for (BSTR text : leftoverTexts_) SysFreeString(text);
  leftoverTexts_.clear();
  for (SAFEARRAY* array : leftoverArrays_) SafeArrayDestroy(array);
  leftoverArrays_.clear();
  script_ = script;
  size_ = size;
  calls_ = 0;
  made_ = 0;
  thrown_ = 0;
  hostOutOfMemory_ = false;
  failure_.clear();
}

std::uint8_t Session::Byte() {
  if (!size_) return 0;
  --size_;
  return script_[size_];  // from the end backwards
}

bool Session::Spend() { return ++calls_ <= kBudget; }

Object& Session::Leftover() {
  if (!leftover_) leftover_ = new Object(*this, nullptr, Object::Role::kLeftover);
  return *leftover_;
}

BSTR Session::LeftoverText() {
  BSTR text = SysAllocString(u"left by a failed call");
  if (text) leftoverTexts_.push_back(text);
  return text;
}

SAFEARRAY* Session::LeftoverArray() {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
  if (array) leftoverArrays_.push_back(array);
  return array;
}

// ---------------------------------------------------------------- Object
Object::Object(Session& session, const IID* faceIID, Role role)
    : session_(session), role_(role), faceIID_(faceIID), facePicked_(faceIID != nullptr || role == Role::kLeftover) {
  if (role_ == Role::kHost) session_.Born();
  if (session_.Tracing())
    std::fprintf(stderr, "  host %p made%s\n", static_cast<void*>(this), role_ == Role::kLeftover ? " (leftover)" : "");
}

Object::~Object() {
  // The face may give back references to the outer object while it goes;
  // the count was set to one for that and must come back to it.
  face_.Reset();
  if (refs_ != 1) session_.Fail("the face of a host object gave back references it did not take");
  facets_.clear();
  for (SAFEARRAY* held : held_) SafeArrayDestroy(held);
  if (role_ == Role::kHost) session_.Died();
  if (session_.Tracing()) std::fprintf(stderr, "  host %p gone\n", static_cast<void*>(this));
}

void Object::Used(const char* what) {
  session_.Fail(std::string("the library used what a failed call left in an output (") + what + ")");
  if (session_.Tracing()) std::fprintf(stderr, "  leftover %p used: %s\n", static_cast<void*>(this), what);
}

void* Object::LeftoverAs(const IID& iid) {
  if (IsEqualIID(iid, IID_IUnknown)) return static_cast<IUnknown*>(this);
  for (const FacetEntry& entry : Facets())
    if (IsEqualIID(iid, *entry.iid)) return FacetOf(entry.make);
  const std::vector<IID>& served = session_.Served();
  const bool dispatch = IsEqualIID(iid, IID_IDispatch) ||
                        std::any_of(served.begin(), served.end(), [&](const IID& s) { return IsEqualIID(s, iid); });
  return dispatch ? FacetOf(&MakeLeftoverDispatch) : nullptr;
}

STDMETHODIMP_(ULONG) Object::AddRef() {
  if (role_ == Role::kLeftover) {
    Used("AddRef");
    return 1;
  }
  return static_cast<ULONG>(++refs_);
}

STDMETHODIMP_(ULONG) Object::Release() {
  if (role_ == Role::kLeftover) {
    Used("Release");
    return 1;
  }
  if (refs_ <= 0) {
    session_.Fail("a host object was released more often than it was referenced");
    return 0;
  }
  const LONG n = --refs_;
  if (n == 0) {
    refs_ = 1;  // steady while the face goes
    delete this;
  }
  return static_cast<ULONG>(n);
}

void* Object::FacetOf(FacetMaker make) {
  for (auto& [maker, facet] : facets_)
    if (maker == make) return facet->FacetInterface();
  facets_.emplace_back(make, std::unique_ptr<FacetBase>(make(*this)));
  return facets_.back().second->FacetInterface();
}

STDMETHODIMP Object::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (role_ == Role::kLeftover) {
    Used("QueryInterface");
    return E_NOINTERFACE;
  }
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_AnyHostObject)) {
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  // The host's weld hole collection answers the extruded cutout collection's
  // identifier with its own create call (the hole's parameter order).
  const bool holeCreate = faceIID_ && IsEqualIID(*faceIID_, DIID_WeldHoleFeatures) &&
                          IsEqualIID(riid, IID_IWeldExtrudedCutoutFeaturesInternal);
  for (const FacetEntry& entry : Facets()) {
    if (!IsEqualIID(riid, *entry.iid)) continue;
    // Now and then the host does not offer the interface, or says it does
    // without handing one out.
    const std::uint8_t b = session_.Exhausted() ? 0 : session_.Byte();
    if (b % 16 == 15) return E_NOINTERFACE;
    if (b % 16 == 14) return S_OK;
    *ppv = FacetOf(holeCreate ? &MakeFacet<IWeldHoleCreateInternal> : entry.make);
    AddRef();
    return S_OK;
  }
  const std::vector<IID>& served = session_.Served();
  const bool dispatch = IsEqualIID(riid, IID_IDispatch);
  const auto asked = std::find_if(served.begin(), served.end(), [&](const IID& iid) { return IsEqualIID(iid, riid); });
  if (!dispatch && asked == served.end()) return E_NOINTERFACE;
  if (!face_) {
    if (!facePicked_) {
      facePicked_ = true;
      if (!dispatch) {
        faceIID_ = &*asked;
      } else if (!served.empty()) {
        const std::uint8_t b = session_.Byte();
        faceIID_ = b % 8 == 7 ? nullptr : &served[b % served.size()];
      }
    }
    if (!faceIID_ || !session_.Factory()) return E_NOINTERFACE;
    const HRESULT hr = session_.Factory()->CreateAggregatedObject(this, faceIID_, face_.put());
    if (FAILED(hr)) return hr;
    if (!face_) return E_NOINTERFACE;
  }
  return face_->QueryInterface(riid, ppv);
}

Object* Object::Child() {
  if (session_.Made() >= Session::kMaxObjects) return nullptr;
  if (session_.Byte() % 4 == 0) return nullptr;
  return new Object(session_, nullptr);
}

HRESULT Object::Reserved(const char* itf, int slot) {
  if (role_ == Role::kLeftover) Used(itf);
  session_.Fail(std::string("reserved slot ") + std::to_string(slot) + " of " + itf + " called");
  return E_NOTIMPL;
}

LONG Object::Number() { return Count(); }

LONG Object::Count() {
  const LONG n = Pick(kLongs, session_.Byte());
  if (n >= kHugeCount) session_.GaveHugeCount();
  return n;
}

HRESULT Object::Answer(const char* itf, int slot, const char* member, std::initializer_list<Arg> args) {
  if (role_ == Role::kLeftover) {
    Used((std::string(itf) + "::" + member).c_str());
    return E_FAIL;
  }
  HRESULT hr = E_FAIL;
  if (session_.Spend() && !session_.Exhausted()) {
    const std::uint8_t b = session_.Byte();
    if (b == kThrowBadAlloc || b == kThrowOther) {
      if (session_.Tracing())
        std::fprintf(stderr, "  host %p %s slot %d %s: throws\n", static_cast<void*>(this), itf, slot, member);
      session_.Threw(b == kThrowBadAlloc);
      if (b == kThrowBadAlloc) throw std::bad_alloc();
      throw 7;
    }
    hr = b < 0xA0 ? S_OK : kOtherResults[(b - 0xA0) % std::size(kOtherResults)];
    if (SUCCEEDED(hr)) {
      WriteOutputs(member, args);
    } else if ((b - 0xA0) / std::size(kOtherResults) % 2 == 1) {
      LeaveBehind(member, args);  // what the caller must neither use nor release
    }  // else the outputs stay as they were
  }
  if (session_.Tracing())
    std::fprintf(stderr, "  host %p %s slot %d %s: 0x%08X\n", static_cast<void*>(this), itf, slot, member,
                 static_cast<unsigned>(hr));
  return hr;
}

SAFEARRAY* Object::Array(VARTYPE element) {
  const std::uint8_t shape = session_.Byte();
  const ULONG n = shape % 5;
  static constexpr LONG kLowerBounds[] = {0, 1, 0, 1, -1, 5};
  const LONG lower = kLowerBounds[(shape / 5) % std::size(kLowerBounds)];
  SAFEARRAY* array = nullptr;
  if (shape >= 0xF0) {  // two dimensions
    SAFEARRAYBOUND bounds[2] = {{2, lower}, {n, 0}};
    array = SafeArrayCreate(element, 2, bounds);
  } else {
    array = SafeArrayCreateVector(element, lower, n);
  }
  if (!array) return nullptr;
  LONG count = static_cast<LONG>(n);
  if (shape >= 0xF0) count *= 2;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return array;
  for (LONG i = 0; i < count; ++i) {
    switch (element) {
      case VT_UNKNOWN: static_cast<IUnknown**>(data)[i] = Child(); break;
      case VT_DISPATCH:
        if (Object* child = Child()) {
          child->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&static_cast<IDispatch**>(data)[i]));
          child->Release();
        }
        break;
      case VT_VARIANT: {
        VARIANT& v = static_cast<VARIANT*>(data)[i];
        v.vt = VT_UNKNOWN;
        v.punkVal = Child();
        break;
      }
      case VT_I4: static_cast<LONG*>(data)[i] = Pick(kLongs, session_.Byte()); break;
      case VT_BSTR: {
        const Text& t = Pick(kTexts, session_.Byte());
        static_cast<BSTR*>(data)[i] = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
        break;
      }
      default: break;
    }
  }
  SafeArrayUnaccessData(array);
  return array;
}

void Object::Variant(VARIANT* v) {
  static constexpr VARTYPE kElements[] = {VT_UNKNOWN, VT_UNKNOWN, VT_DISPATCH, VT_VARIANT, VT_I4, VT_BSTR};
  std::memset(v, 0, sizeof *v);
  switch (session_.Byte() % 11) {
    case 0: v->vt = VT_EMPTY; break;
    case 1:
      v->vt = VT_UNKNOWN;
      v->punkVal = Child();
      break;
    case 2: v->vt = VT_UNKNOWN; break;
    case 3:
      v->vt = VT_ARRAY | VT_UNKNOWN;
      v->parray = Array(VT_UNKNOWN);
      break;
    case 4: {  // by reference: the array stays the host's
      held_.push_back(Array(VT_UNKNOWN));
      v->vt = VT_BYREF | VT_ARRAY | VT_UNKNOWN;
      v->pparray = &held_.back();
      break;
    }
    case 5:
      v->vt = VT_I4;
      v->lVal = Pick(kLongs, session_.Byte());
      break;
    case 6: {
      const VARTYPE element = Pick(kElements, session_.Byte());
      v->vt = VT_ARRAY | element;
      v->parray = Array(element);
      break;
    }
    case 7:
      v->vt = VT_DISPATCH;
      if (Object* child = Child()) {
        child->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&v->pdispVal));
        child->Release();
      }
      break;
    case 8: {
      const Text& t = Pick(kTexts, session_.Byte());
      v->vt = VT_BSTR;
      v->bstrVal = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
      break;
    }
    case 9:
      v->vt = VT_R8;
      v->dblVal = Pick(kDoubles, session_.Byte());
      break;
    default: v->vt = VT_NULL; break;
  }
}

// Which of a call's arguments the host fills, asked of each argument in
// order: the [out] ones, and pointers without [out] in getters and in the two
// members that name a list of theirs as the one to fill. It also keeps the
// last IID passed, the interface an untyped object output is asked as.
namespace {
class FilledArguments {
 public:
  explicit FilledArguments(const char* member) : name_(member), getter_(name_.rfind("Get", 0) == 0) {}
  bool Filled(const Arg& a) {
    if (a.kind == Kind::kIid) lastIid_ = static_cast<const IID*>(a.at);
    if (!a.at || a.kind == Kind::kIid) return false;
    if (!a.unmarked) return true;
    if (a.kind == Kind::kObjectList || a.kind == Kind::kPointerList) ++lists_;
    return getter_ || (name_ == "ConvertToCurves" && lists_ == 2) || name_ == "TearOff";
  }
  const IID* LastIid() const { return lastIid_; }

 private:
  const std::string name_;
  const bool getter_;
  int lists_ = 0;
  const IID* lastIid_ = nullptr;
};
}  // namespace

void Object::WriteOutputs(const char* member, std::initializer_list<Arg> args) {
  static constexpr VARTYPE kArrayElements[] = {VT_UNKNOWN, VT_UNKNOWN, VT_UNKNOWN, VT_UNKNOWN,
                                               VT_DISPATCH, VT_VARIANT, VT_I4,      VT_BSTR};
  FilledArguments filled(member);
  LONG* count = nullptr;  // the count output before an array of objects
  LONG capacity = -1;     // what it said on the way in (an in/out count)
  for (const Arg& a : args) {
    if (!filled.Filled(a)) continue;
    switch (a.kind) {
      case Kind::kIgnored:
      case Kind::kIid: break;
      case Kind::kObject: {
        void** out = static_cast<void**>(a.at);
        *out = nullptr;
        if (Object* child = Child()) {
          child->QueryInterface(*a.iid, out);
          child->Release();
        }
        break;
      }
      case Kind::kFacetObject: {
        void** out = static_cast<void**>(a.at);
        *out = nullptr;
        if (Object* child = Child()) *out = child->FacetOf(a.make);  // the child's one reference
        break;
      }
      case Kind::kVoidObject: {
        void** out = static_cast<void**>(a.at);
        *out = nullptr;
        if (!filled.LastIid()) break;
        if (Object* child = Child()) {
          child->QueryInterface(*filled.LastIid(), out);
          child->Release();
        }
        break;
      }
      case Kind::kObjectArray: {
        IUnknown** out = static_cast<IUnknown**>(a.at);
        if (!count || capacity < 0) {  // no count beside it: one object
          *out = Child();
          break;
        }
        // As many as it says it filled, never more than the caller's array holds.
        const LONG filled = std::min(*count, capacity);
        for (LONG i = 0; i < filled; ++i) out[i] = Child();
        break;
      }
      case Kind::kObjectAlloc: {
        IUnknown*** out = static_cast<IUnknown***>(a.at);
        *out = nullptr;
        LONG n = count ? *count : 0;
        if (n > 8) *count = n = 8;
        if (n <= 0) break;
        auto** made = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * static_cast<std::size_t>(n)));
        if (!made) {
          *count = 0;
          break;
        }
        for (LONG i = 0; i < n; ++i) made[i] = Child();
        *out = made;
        break;
      }
      case Kind::kLong: {
        LONG* p = static_cast<LONG*>(a.at);
        capacity = a.inout ? *p : -1;
        *p = Count();
        count = p;
        break;
      }
      case Kind::kULong: {
        const ULONG n = Pick(kULongs, session_.Byte());
        if (n >= kHugeCount) session_.GaveHugeCount();
        *static_cast<ULONG*>(a.at) = n;
        break;
      }
      case Kind::kLongPtr: *static_cast<LONG_PTR*>(a.at) = Pick(kLongPtrs, session_.Byte()); break;
      case Kind::kShort: *static_cast<SHORT*>(a.at) = Pick(kShorts, session_.Byte()); break;
      case Kind::kByte: *static_cast<BYTE*>(a.at) = Pick(kBytes, session_.Byte()); break;
      case Kind::kDouble: *static_cast<double*>(a.at) = Pick(kDoubles, session_.Byte()); break;
      case Kind::kBstr: {
        const Text& t = Pick(kTexts, session_.Byte());
        *static_cast<BSTR*>(a.at) = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
        break;
      }
      case Kind::kVariant: Variant(static_cast<VARIANT*>(a.at)); break;
      case Kind::kSafeArray: {
        const std::uint8_t b = session_.Byte();
        *static_cast<SAFEARRAY**>(a.at) = b % 9 == 8 ? nullptr : Array(kArrayElements[b % std::size(kArrayElements)]);
        break;
      }
      case Kind::kCharBuffer: {  // the caller's 136 bytes
        char* out = static_cast<char*>(a.at);
        const std::uint8_t b = session_.Byte();
        if (b % 4 == 3) {
          std::memset(out, 'x', 135);
          out[135] = '\0';
        } else {
          const char* text = Pick(kAnsiTexts, b);
          std::strcpy(out, text ? text : "");
        }
        break;
      }
      case Kind::kCharPointer: *static_cast<char**>(a.at) = const_cast<char*>(Pick(kAnsiTexts, session_.Byte())); break;
      case Kind::kText: {
        const Text& t = Pick(kTexts, session_.Byte());
        *static_cast<GUserText*>(a.at) = t.text ? GUserText(t.text, t.length) : GUserText();
        break;
      }
      default: Fill(a); break;
    }
  }
}

void Object::LeaveBehind(const char* member, std::initializer_list<Arg> args) {
  // The outputs success would have written (FilledArguments); in/out
  // arguments stay as the caller gave them.
  FilledArguments filled(member);
  LONG capacity = -1;  // the in/out count before an array of objects
  Object& leftover = session_.Leftover();
  for (const Arg& a : args) {
    if (!filled.Filled(a)) continue;
    if (a.kind == Kind::kLong) capacity = a.inout ? *static_cast<LONG*>(a.at) : -1;
    if (a.inout) continue;
    switch (a.kind) {
      case Kind::kObject: *static_cast<void**>(a.at) = leftover.LeftoverAs(*a.iid); break;
      case Kind::kFacetObject: *static_cast<void**>(a.at) = leftover.FacetOf(a.make); break;
      case Kind::kVoidObject:
        if (filled.LastIid()) *static_cast<void**>(a.at) = leftover.LeftoverAs(*filled.LastIid());
        break;
      case Kind::kObjectArray: {  // the room the caller gave
        IUnknown** out = static_cast<IUnknown**>(a.at);
        for (LONG i = 0; i < std::min<LONG>(capacity < 0 ? 1 : capacity, 8); ++i) out[i] = &leftover;
        break;
      }
      case Kind::kBstr: *static_cast<BSTR*>(a.at) = session_.LeftoverText(); break;
      case Kind::kSafeArray: *static_cast<SAFEARRAY**>(a.at) = session_.LeftoverArray(); break;
      case Kind::kVariant: {
        VARIANT* v = static_cast<VARIANT*>(a.at);
        std::memset(v, 0, sizeof *v);
        v->vt = VT_UNKNOWN;
        v->punkVal = &leftover;
        break;
      }
      default: break;  // numbers, records and lists: nothing that holds a reference
    }
  }
}

// Records get sound values now and then and garbage otherwise (kinds and
// flags no host defines, NaN and infinite doubles); lists get up to three
// entries. Whatever holds a reference or a buffer holds it as the host's
// contract says, for the caller to release or free.
void Object::Fill(const Arg& a) {
  static constexpr LONG kKinds[] = {kExtentUnset, kExtentOffsetKind, kExtentKeyPointKind, 0, -1, 99, 1, 2};
  const auto number = [&] { return Pick(kLongs, session_.Byte()); };
  const auto real = [&] { return Pick(kDoubles, session_.Byte()); };
  switch (a.kind) {
    case Kind::kExtent: {
      auto* r = static_cast<ExtentRecord*>(a.at);
      r->kind = Pick(kKinds, session_.Byte());
      r->offsetPart.offset = real();
      r->offsetPart.side = Pick(kKinds, session_.Byte());
      r->keyPointPart.flags = number();
      r->keyPointPart.firstDouble = real();
      r->keyPointPart.secondDouble = real();
      r->keyPointPart.firstLong = number();
      r->keyPointPart.secondLong = number();
      break;
    }
    case Kind::kExtentReference: {
      auto* r = static_cast<ExtentReferenceRecord*>(a.at);
      r->object = Child();
      r->value = real();
      r->kind = Pick(kKinds, session_.Byte());
      break;
    }
    case Kind::kPhysical: {
      auto* r = static_cast<PhysicalPropertiesRecord*>(a.at);
      r->header0 = number();
      r->header1 = number();
      r->value8 = real();
      r->value16 = number();
      r->value20 = number();
      // Every double from the first scalar to the last vector, in layout order.
      auto* bytes = reinterpret_cast<unsigned char*>(r);
      for (std::size_t at = offsetof(PhysicalPropertiesRecord, scalar1);
           at < offsetof(PhysicalPropertiesRecord, vector2) + sizeof r->vector2; at += sizeof(double)) {
        const double d = real();
        std::memcpy(bytes + at, &d, sizeof d);
      }
      r->count312 = number();
      break;
    }
    case Kind::kValueRecord: {
      auto* r = static_cast<AttributeValueRecord*>(a.at);
      static constexpr LONG kValueKinds[] = {AttributeValueRecord::kLong, AttributeValueRecord::kDouble,
                                             AttributeValueRecord::kText, 0, 3, -1};
      r->kind = Pick(kValueKinds, session_.Byte());
      const std::uint8_t b = session_.Byte();
      if (b % 4 == 3) {  // the longest name the record holds
        std::memset(r->name, 'n', AttributeValueRecord::kNameSize - 1);
        r->name[AttributeValueRecord::kNameSize - 1] = '\0';
      } else {
        const char* text = Pick(kAnsiTexts, b);
        std::strcpy(r->name, text ? text : "");
      }
      // A record whose flags have the text bit holds a text (or null): that
      // is the record's contract, whatever else the flags say.
      switch ((r->kind & AttributeValueRecord::kText) ? LONG{AttributeValueRecord::kText} : r->kind) {
        case AttributeValueRecord::kLong: r->value.longValue = number(); break;
        case AttributeValueRecord::kDouble: r->value.doubleValue = real(); break;
        case AttributeValueRecord::kText: {
          const char* text = Pick(kAnsiTexts, session_.Byte());
          r->value.text = nullptr;
          if (text) {
            const std::size_t n = std::strlen(text) + 1;
            if (char* buffer = host::AllocateRecordText(n)) {
              std::memcpy(buffer, text, n);
              r->value.text = buffer;
            }
          }
          break;
        }
        default: r->value.raw = Pick(kLongPtrs, session_.Byte()); break;
      }
      break;
    }
    case Kind::kBalloonBlock: {
      auto* r = static_cast<BalloonAttributeBlock*>(a.at);
      for (LONG& w : r->words) w = number();
      if (session_.Byte() % 2) r->words[1] |= BalloonAttributeBlock::kTerminalFlag;
      break;
    }
    case Kind::kTransform: {
      auto** p = static_cast<TransformRecord**>(a.at);
      const std::uint8_t b = session_.Byte();
      TransformRecord* r = *p;
      if (b % 3 == 0 || !r) {  // the host's own record, by address
        transforms_.emplace_back();
        r = &transforms_.back();
        *p = r;
      }
      for (double& d : r->values) d = real();
      break;
    }
    case Kind::kMoniker: {
      auto* p = static_cast<PartMoniker*>(a.at);
      *p = nullptr;
      const std::uint8_t b = session_.Byte();
      if (b % 4 != 0) host::CreateEntityMoniker(1 + b % 7, 0, nullptr, p, 0, 1);
      break;
    }
    case Kind::kRelationships: {
      auto* list = static_cast<RelationshipList*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        RelationshipRecord r{};
        r.type = Pick(kShorts, session_.Byte());
        r.state = Pick(kShorts, session_.Byte());
        r.value = real();
        r.reference.handle = Pick(kLongPtrs, session_.Byte());
        if (!list->AddTail(r)) break;
      }
      break;
    }
    case Kind::kAdjustables: {
      auto* sequence = static_cast<AdjustableEntrySequence*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        AdjustableEntry entry;
        entry.object = Child();
        const Text& t = Pick(kTexts, session_.Byte());
        if (t.text) entry.name = GUserText(t.text, t.length);
        entry.hostValue = Pick(kLongPtrs, session_.Byte());
        entry.hostWord = number();
        if (FAILED(AppendAdjustableEntry(sequence, entry))) break;
      }
      break;
    }
    case Kind::kTags: {
      auto* tags = static_cast<TAG_LIST*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) tags->Append(static_cast<KernelTag>(number()));
      break;
    }
    case Kind::kObjectList: {
      auto* list = static_cast<JArray<IUnknown*>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        IUnknown* child = Child();
        if (FAILED(list->Add(child))) {
          if (child) child->Release();
          break;
        }
      }
      break;
    }
    case Kind::kLongList: {
      auto* list = static_cast<JArray<LONG>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i)
        if (FAILED(list->Add(number()))) break;
      break;
    }
    case Kind::kInsertedList: {
      auto* list = static_cast<JArray<PatternInsertedOccurrence>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        PatternInsertedOccurrence entry{Child(), real()};
        if (FAILED(list->Add(entry))) {
          if (entry.reference) entry.reference->Release();
          break;
        }
      }
      break;
    }
    case Kind::kSuppressionList: {
      auto* list = static_cast<JArray<OccurrenceSuppressionEntry>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        OccurrenceSuppressionEntry entry{};
        entry.suppressed = number();
        entry.occurrence = number();
        std::memset(entry.hostData, session_.Byte(), sizeof entry.hostData);
        if (FAILED(list->Add(entry))) break;
      }
      break;
    }
    case Kind::kPointerList: {
      static char unread[4];  // what the host's pointers point at: the caller never reads it
      auto* list = static_cast<JPtrList*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i)
        if (!list->AddTail(&unread[i])) break;
      break;
    }
    default: break;
  }
}

}  // namespace anyhost
