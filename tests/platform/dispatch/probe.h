// The probe object of the late-binding tests, the invoke benchmark and the
// invoke fuzzer: implements IZqProbe, records what each member received and
// exposes IDispatch through an aggregated standard dispatch object.
//
// The probe lives wherever its owner puts it and never deletes itself; it
// starts with one reference (the owner's) so that a test can check Refs()
// against that.
#pragma once

#include <array>
#include <initializer_list>
#include <cstring>
#include <string>

#include "idl/zqtest.h"
#include "ole/comptr.h"
#include "ole/propvarutil.h"

namespace zqprobe {

// Builds the probe's two halves: helpers that wrap arguments in VARIANTs without taking ownership,
// and the object whose members are called through its vtable or through the aggregated dispatch
// object. A member that records passes such views to Record, which keeps the latest call in got_,
// and only then checks its out pointers, so even a call answered with E_POINTER can be inspected.
// Properties, the held objects and the sink last from call to call until Reset. Created() has to
// succeed before IDispatch can be asked for.
inline VARIANT View(VARTYPE vt) {
  VARIANT v;
  std::memset(&v, 0, sizeof v);
  v.vt = vt;
  return v;
}
inline VARIANT ViewI4(LONG x) {
  VARIANT v;
  InitVariantFromInt32(x, &v);
  return v;
}
inline VARIANT ViewR8(double x) {
  VARIANT v;
  InitVariantFromDouble(x, &v);
  return v;
}
// The view borrows s. It must not go to VariantClear, which would free a string that still belongs
// to the caller.
inline VARIANT ViewBstr(BSTR s) {
  VARIANT v = View(VT_BSTR);
  v.bstrVal = s;
  return v;
}

// A new vector of doubles.
inline SAFEARRAY* Doubles(std::initializer_list<double> values) {
  // When the creation fails the loop stores nothing and the result is null. The caller destroys
  // the array; {1.5, 2.5} gives two elements at indexes 0 and 1.
  SAFEARRAY* made = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
  LONG at = 0;
  for (double x : values) {
    if (made) SafeArrayPutElement(made, &at, &x);
    ++at;
  }
  return made;
}

// Takes the length from SysStringLen, so embedded null characters survive. A null BSTR and an
// empty one both give an empty string.
inline std::u16string Text(BSTR s) { return s ? std::u16string(s, SysStringLen(s)) : std::u16string(); }

// IDispatch is not a base of this class: inner_ answers it. The reference count is a plain
// integer, so the probe must not be used from several threads at once.
class Probe final : public IZqProbe {
 public:
  // Has to cover the longest recorded list, the 19 values of Wide; Record drops whatever goes past
  // this limit.
  static constexpr std::size_t kMaxRecorded = 24;

  // ti: the type information handed to CreateStdDispatch (the dispatch
  // interface, or the vtable interface itself).
  explicit Probe(ITypeInfo* ti) { created_ = CreateStdDispatch(this, static_cast<IZqProbe*>(this), ti, inner_.put()); }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() {
    // The held objects go first: child_ may be this probe's own IDispatch, whose Release runs in
    // the aggregated object and therefore needs inner_ still alive.
    Reset();
    inner_.Reset();
  }

  HRESULT Created() const { return created_; }
  ULONG Refs() const { return refs_; }
  IUnknown* Inner() const { return inner_.Get(); }

  // Forgets what was recorded and what the members hold (strings, objects).
  void Reset() {
    // Leaves refs_ and inner_ alone. A caller that compares Refs() with an earlier count calls
    // this first, because a held object may be the probe itself and then counts as one more
    // reference.
    for (auto& v : got_) v.Clear();
    count_ = 0;
    member_.clear();
    for (auto& s : items_) s.Reset();
    child_ = nullptr;
    unknown_ = nullptr;
    value_ = 0;
    nothing_ = 0;
    sink_ = 0;
    variantOutput_ = VT_BSTR;
    fillsBeforeFailing_ = false;
  }

  // What Outputs writes in its VARIANT: the text "variant" (VT_BSTR, the
  // default) or the child (VT_DISPATCH); with fillsBeforeFailing, a failing
  // Outputs writes it too (as it does on success, through a reference it is
  // given) and then answers its failure, as a member that fails late does.
  // Reset goes back to the default.
  void SetVariantOutput(VARTYPE vt, bool fillsBeforeFailing) {
    variantOutput_ = vt;
    fillsBeforeFailing_ = fillsBeforeFailing;
  }

  const std::string& Member() const { return member_; }
  std::size_t Count() const { return count_; }
  // Indexes follow the order of the list given to Record. The limit checked by at() is the
  // capacity, not Count(): an index from Count() to 23 gives a cleared slot, and 24 throws.
  const VARIANT& Got(std::size_t i) const { return got_.at(i); }
  int NothingCalls() const { return nothing_; }
  double Sink() const { return sink_; }
  LONG ValueProperty() const { return value_; }
  IDispatch* ChildHeld() const { return child_.Get(); }
  IUnknown* UnknownHeld() const { return unknown_.Get(); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // The outer object answers for IUnknown itself, so its identity stays the same whichever
    // interface a caller starts from; handing out the inner one would break that COM rule.
    if (riid == IID_IUnknown || riid == IID_IZqProbe) {
      *ppv = static_cast<IZqProbe*>(this);
      AddRef();
      return S_OK;
    }
    // By the rules of aggregation the inner IDispatch counts its references on the outer object,
    // so each one held shows up in Refs(): the owner's one and one IDispatch make 2. Without an
    // inner object the answer is E_NOINTERFACE.
    if (riid == IID_IDispatch && inner_) return inner_->QueryInterface(riid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }

  // IZqProbe
  STDMETHODIMP Integers(SHORT s, LONG l, LONG_PTR p, USHORT us, ULONG ul, BYTE b, DOUBLE* sum) override {
    // Each argument keeps its own type in the record, so a wrong conversion shows; the
    // pointer-sized one is stored as VT_I8.
    VARIANT vs = View(VT_I2), vp = View(VT_I8), vus = View(VT_UI2), vul = View(VT_UI4), vb = View(VT_UI1);
    vs.iVal = s;
    vp.llVal = p;
    vus.uiVal = us;
    vul.ulVal = ul;
    vb.bVal = b;
    Record("Integers", {vs, ViewI4(l), vp, vus, vul, vb});
    // The sum starts with a double, so the later operands are added in floating point and cannot
    // overflow an integer; a p beyond 2^53 may be rounded.
    if (!sum) return E_POINTER;
    *sum = static_cast<double>(s) + l + static_cast<double>(p) + us + ul + b;
    return S_OK;
  }
  // The echo keeps null apart from empty: a null text comes back null, an empty one as an
  // allocated string of length 0.
  STDMETHODIMP Scalars(DOUBLE d, VARIANT_BOOL flag, BSTR text, FLOAT f, DATE when, CY money, BSTR* echo) override {
    VARIANT vf = View(VT_BOOL), vr4 = View(VT_R4), vd = View(VT_DATE), vc = View(VT_CY);
    vf.boolVal = flag;
    vr4.fltVal = f;
    vd.date = when;
    vc.cyVal = money;
    Record("Scalars", {ViewR8(d), vf, ViewBstr(text), vr4, vd, vc});
    if (!echo) return E_POINTER;
    *echo = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
    return S_OK;
  }
  STDMETHODIMP Variants(VARIANT byValue, VARIANT* byRef, VARIANT* echo) override {
    Record("Variants", {byValue, byRef ? *byRef : View(VT_EMPTY)});
    if (!echo) return E_POINTER;
    // VariantCopy first clears its destination. The out VARIANT may hold anything on entry, so it
    // is marked empty lest a leftover type make the copy free a stray pointer.
    echo->vt = VT_EMPTY;
    return VariantCopy(echo, &byValue);
  }
  STDMETHODIMP Objects(IDispatch* disp, IUnknown* unk, IDispatch** dispOut, IUnknown** unkOut) override {
    VARIANT vd = View(VT_DISPATCH), vu = View(VT_UNKNOWN);
    vd.pdispVal = disp;
    vu.punkVal = unk;
    Record("Objects", {vd, vu});
    // Both pointers are checked before either is written, so a failure leaves no added reference
    // behind. On success each output carries its own reference, which the caller releases.
    if (!dispOut || !unkOut) return E_POINTER;
    *dispOut = disp;
    if (disp) disp->AddRef();
    *unkOut = unk;
    if (unk) unk->AddRef();
    return S_OK;
  }
  // For numbers {1, 2, 3} and two names, total is 6 + 2 = 8 and names becomes the single element
  // "n=2".
  STDMETHODIMP Arrays(SAFEARRAY* numbers, SAFEARRAY** names, LONG* total) override {
    VARIANT vn = View(VT_ARRAY | VT_I4), vs = View(VT_ARRAY | VT_BSTR);
    vn.parray = numbers;
    vs.parray = names ? *names : nullptr;
    Record("Arrays", {vn, vs});
    if (!names || !total) return E_POINTER;
    LONG sum = 0;
    if (numbers) {
      SafeArrayAccess<LONG> data(numbers);
      if (FAILED(data.Result())) return data.Result();
      // Reads the first dimension only and counts from 0 whatever the lower bound is, so the array
      // is expected to have one dimension.
      for (ULONG i = 0; i < numbers->rgsabound[0].cElements; ++i) sum = Wrap(sum, data[i]);
    }
    LONG strings = 0;
    if (*names) strings = static_cast<LONG>((*names)->rgsabound[0].cElements);
    *total = Wrap(sum, strings);
    // The names come back as one element: the number of names received.
    SAFEARRAY* fresh = SafeArrayCreateVector(VT_BSTR, 0, 1);
    // The new array is made before the old one is destroyed, so running out of memory here leaves
    // the caller's names as they were.
    if (!fresh) return E_OUTOFMEMORY;
    std::u16string count(u"n=");
    // Only the last digit is kept: 12 names also give "n=2".
    count.push_back(static_cast<char16_t>(u'0' + strings % 10));
    LONG index = 0;
    BStr text(count);
    // Putting a BSTR into an array copies it, so text still frees its own string.
    SafeArrayPutElement(fresh, &index, text.Get());
    if (*names) SafeArrayDestroy(*names);
    *names = fresh;
    return S_OK;
  }
  // Writes fixed values over whatever the outputs hold, releasing nothing, so the caller must give
  // empty storage. The value for p needs more than 32 bits: cut to that width it would become 0.
  STDMETHODIMP OutScalars(SHORT* s, LONG* l, LONG_PTR* p, DOUBLE* d, VARIANT_BOOL* flag, BSTR* text, VARIANT* v,
                          CY* money, DATE* when) override {
    Record("OutScalars", {});
    if (!s || !l || !p || !d || !flag || !text || !v || !money || !when) return E_POINTER;
    *s = -2;
    *l = 123456;
    *p = LONG_PTR{1} << 40;
    *d = 2.5;
    *flag = VARIANT_TRUE;
    *text = SysAllocString(u"out");
    v->vt = VT_I4;
    v->lVal = 7;
    // A CY counts ten-thousandths, so this is 12345. The date after it, 100.5, is noon on 9 April
    // 1900, counted in days from 30 December 1899.
    money->int64 = 123450000;
    *when = 100.5;
    return S_OK;
  }
  STDMETHODIMP InOut(LONG* counter, BSTR* text, VARIANT* v, DOUBLE* d, IDispatch** disp) override {
    // The views are built before the null checks, so each pointer is tested here; a missing one is
    // recorded as 0, a null string or a null object.
    VARIANT vc = ViewI4(counter ? *counter : 0), vt = ViewBstr(text ? *text : nullptr), vd = ViewR8(d ? *d : 0);
    VARIANT vo = View(VT_DISPATCH);
    vo.pdispVal = disp ? *disp : nullptr;
    Record("InOut", {vc, vt, v ? *v : View(VT_EMPTY), vd, vo});
    if (!counter || !text || !v || !d || !disp) return E_POINTER;
    *counter = Wrap(*counter, 1);
    // The text is copied out before the old string is freed. A null string grows to "!".
    std::u16string grown = Text(*text);
    grown.push_back(u'!');
    SysFreeString(*text);
    *text = SysAllocStringLen(grown.data(), static_cast<UINT>(grown.size()));
    // A VT_I4 is changed in place, 41 to 42; any other type is cleared first, so that what it
    // owned is released, and replaced by a string.
    if (v->vt == VT_I4) {
      v->lVal = Wrap(v->lVal, 1);
    } else {
      VariantClear(v);
      v->vt = VT_BSTR;
      v->bstrVal = SysAllocString(u"changed");
    }
    *d *= 2;
    // The caller's reference is given up before the pointer is replaced. If it is the same object
    // as the child, the reference in child_ keeps it alive.
    if (*disp) (*disp)->Release();
    *disp = child_.Get();
    if (*disp) (*disp)->AddRef();
    return S_OK;
  }
  STDMETHODIMP Optional(LONG first, VARIANT maybe, LONG count, BSTR greeting, BSTR* seen) override {
    Record("Optional", {ViewI4(first), maybe, ViewI4(count), ViewBstr(greeting)});
    if (!seen) return E_POINTER;
    std::u16string out;
    Append(&out, u"first=", first);
    Append(&out, u" maybe=", maybe.vt);
    // An omitted optional argument arrives as VT_ERROR (10) with DISP_E_PARAMNOTFOUND. The cast
    // through ULONG prints the code unsigned, so the text reads "maybe=10/2147614724" rather than
    // a negative number.
    if (maybe.vt == VT_ERROR) Append(&out, u"/", static_cast<long long>(static_cast<ULONG>(maybe.scode)));
    Append(&out, u" count=", count);
    out.append(u" greeting=");
    out.append(Text(greeting));
    *seen = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
    return S_OK;
  }
  STDMETHODIMP get_Value(LONG* value) override {
    Record("get_Value", {});
    if (!value) return E_POINTER;
    *value = value_;
    return S_OK;
  }
  STDMETHODIMP put_Value(LONG value) override {
    Record("put_Value", {ViewI4(value)});
    value_ = value;
    return S_OK;
  }
  STDMETHODIMP get_Item(LONG index, BSTR* name) override {
    Record("get_Item", {ViewI4(index)});
    if (!name) return E_POINTER;
    // Indexes 0 to 3 are valid; for -1 or 4 the caller's pointer is left unwritten.
    if (index < 0 || index >= static_cast<LONG>(items_.size())) return E_INVALIDARG;
    *name = items_[static_cast<std::size_t>(index)].Get()
                ? SysAllocStringLen(items_[static_cast<std::size_t>(index)].Get(), items_[static_cast<std::size_t>(index)].Length())
                : nullptr;
    return S_OK;
  }
  STDMETHODIMP put_Item(LONG index, BSTR name) override {
    Record("put_Item", {ViewI4(index), ViewBstr(name)});
    if (index < 0 || index >= static_cast<LONG>(items_.size())) return E_INVALIDARG;
    // The slot gets its own copy, since name belongs to the caller and may be freed after the
    // call.
    items_[static_cast<std::size_t>(index)] = BStr(Text(name));
    return S_OK;
  }
  STDMETHODIMP get_Child(IDispatch** child) override {
    Record("get_Child", {});
    if (!child) return E_POINTER;
    return child_.CopyTo(child);
  }
  STDMETHODIMP putref_Child(IDispatch* child) override {
    VARIANT vd = View(VT_DISPATCH);
    vd.pdispVal = child;
    Record("putref_Child", {vd});
    // The child may be the probe's own IDispatch; Refs() then stays one higher until the child is
    // replaced or Reset is called.
    child_ = child;
    return S_OK;
  }
  STDMETHODIMP ManyIntegers(LONG a1, LONG a2, LONG a3, LONG a4, LONG a5, LONG a6, LONG a7, LONG a8,
                            LONG* weighted) override {
    Record("ManyIntegers", {ViewI4(a1), ViewI4(a2), ViewI4(a3), ViewI4(a4), ViewI4(a5), ViewI4(a6), ViewI4(a7), ViewI4(a8)});
    if (!weighted) return E_POINTER;
    const LONG a[] = {a1, a2, a3, a4, a5, a6, a7, a8};
    // Unsigned arithmetic wraps where signed overflow would be undefined. The weights expose
    // swapped arguments: 1 to 8 in order give 204, with the first two exchanged 203.
    ULONG w = 0;
    for (ULONG i = 0; i < 8; ++i) w += (i + 1) * static_cast<ULONG>(a[i]);
    *weighted = static_cast<LONG>(w);
    return S_OK;
  }
  STDMETHODIMP ManyDoubles(DOUBLE d1, DOUBLE d2, DOUBLE d3, DOUBLE d4, DOUBLE d5, DOUBLE d6, DOUBLE d7, DOUBLE d8,
                           DOUBLE d9, DOUBLE d10, DOUBLE* weighted) override {
    Record("ManyDoubles", {ViewR8(d1), ViewR8(d2), ViewR8(d3), ViewR8(d4), ViewR8(d5), ViewR8(d6), ViewR8(d7),
                           ViewR8(d8), ViewR8(d9), ViewR8(d10)});
    // The same weighting by position: 1 to 10 in order give 385.
    if (!weighted) return E_POINTER;
    *weighted = d1 + 2 * d2 + 3 * d3 + 4 * d4 + 5 * d5 + 6 * d6 + 7 * d7 + 8 * d8 + 9 * d9 + 10 * d10;
    return S_OK;
  }
  STDMETHODIMP Mixed(LONG a, VARIANT v1, DOUBLE d, VARIANT v2, SHORT s, VARIANT v3, DOUBLE e, VARIANT* last) override {
    VARIANT vs = View(VT_I2);
    vs.iVal = s;
    Record("Mixed", {ViewI4(a), v1, ViewR8(d), v2, vs, v3, ViewR8(e)});
    if (!last) return E_POINTER;
    last->vt = VT_EMPTY;
    return VariantCopy(last, &v3);
  }
  STDMETHODIMP Fail(LONG code) override {
    Record("Fail", {ViewI4(code)});
    // The code is passed on unchanged, so 0 answers S_OK and a positive value is a success code,
    // not a failure.
    return static_cast<HRESULT>(code);
  }
  STDMETHODIMP Nothing() override {
    // Counted instead of recorded, so Member() and Got() still show the call before it.
    ++nothing_;
    return S_OK;
  }
  STDMETHODIMP get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(u"Probe");
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP get_Unknown(IUnknown** unk) override {
    if (!unk) return E_POINTER;
    return unknown_.CopyTo(unk);
  }
  STDMETHODIMP putref_Unknown(IUnknown* unk) override {
    VARIANT vu = View(VT_UNKNOWN);
    vu.punkVal = unk;
    Record("putref_Unknown", {vu});
    unknown_ = unk;
    return S_OK;
  }
  STDMETHODIMP Wide(LONG a1, DOUBLE d1, LONG a2, DOUBLE d2, LONG a3, DOUBLE d3, LONG a4, DOUBLE d4, LONG a5, DOUBLE d5,
                    LONG a6, DOUBLE d6, LONG a7, DOUBLE d7, LONG a8, DOUBLE d8, DOUBLE d9, DOUBLE d10, VARIANT v,
                    DOUBLE* weighted) override {
    Record("Wide", {ViewI4(a1), ViewR8(d1), ViewI4(a2), ViewR8(d2), ViewI4(a3), ViewR8(d3), ViewI4(a4), ViewR8(d4),
                    ViewI4(a5), ViewR8(d5), ViewI4(a6), ViewR8(d6), ViewI4(a7), ViewR8(d7), ViewI4(a8), ViewR8(d8),
                    ViewR8(d9), ViewR8(d10), v});
    if (!weighted) return E_POINTER;
    // The factors are doubles, so large integers cannot overflow. With every number 1 the integers
    // weigh 36 and the reals 55, giving 36055; v is recorded but takes no part.
    const double ints = a1 + 2.0 * a2 + 3.0 * a3 + 4.0 * a4 + 5.0 * a5 + 6.0 * a6 + 7.0 * a7 + 8.0 * a8;
    const double reals = d1 + 2 * d2 + 3 * d3 + 4 * d4 + 5 * d5 + 6 * d6 + 7 * d7 + 8 * d8 + 9 * d9 + 10 * d10;
    *weighted = ints * 1000 + reals;
    return S_OK;
  }
  // Records nothing. The sum wraps: 2147483647 plus 1 gives -2147483648.
  STDMETHODIMP Add(LONG a, LONG b, LONG* sum) override {
    if (!sum) return E_POINTER;
    *sum = Wrap(a, b);
    return S_OK;
  }
  STDMETHODIMP Strings(SAFEARRAY* names, BSTR* joined) override {
    VARIANT vn = View(VT_ARRAY | VT_BSTR);
    vn.parray = names;
    Record("Strings", {vn});
    if (!joined) return E_POINTER;
    std::u16string out;
    // A null array gives an empty text, and a null element leaves its place empty: "a", null, "b"
    // join to "a,,b".
    if (names) {
      SafeArrayAccess<BSTR> data(names);
      if (FAILED(data.Result())) return data.Result();
      for (ULONG i = 0; i < names->rgsabound[0].cElements; ++i) {
        if (i) out.push_back(u',');
        out.append(Text(data[i]));
      }
    }
    *joined = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
    return S_OK;
  }
  // One output of each kind. Given a failure (fail not S_OK) it writes
  // what a failing member writes, nothing (but its VARIANT, when told to
  // fill it before failing: SetVariantOutput), and answers the failure. The
  // VARIANT it writes as the library's fillings do: into the VARIANT a
  // VT_BYREF | VT_VARIANT it is given refers to (what that held cleared),
  // otherwise over it.
  STDMETHODIMP Outputs(LONG fail, LONG* number, BSTR* text, IDispatch** object, SAFEARRAY** values,
                       VARIANT* v) override {
    Record("Outputs", {ViewI4(fail)});
    if (!number || !text || !object || !values || !v) return E_POINTER;
    // Anything but S_OK comes here, success codes such as S_FALSE included. The pointers are
    // nulled without releasing what they held, as they are pure outputs.
    if (fail != S_OK) {
      *number = 0;
      *text = nullptr;
      *object = nullptr;
      *values = nullptr;
      if (fillsBeforeFailing_)
        FillVariant(v);
      else
        v->vt = VT_EMPTY;
      return static_cast<HRESULT>(fail);
    }
    *number = 7;
    *text = SysAllocString(u"out");
    *object = child_.Get();
    if (*object) (*object)->AddRef();
    *values = Doubles({1.5, 2.5});
    // FillVariant reads the type before it writes, so the caller must have initialised v, unlike
    // the other outputs.
    FillVariant(v);
    return S_OK;
  }
  // One in-out parameter of each kind, each replaced (what it held
  // released): the number plus one, the text with "!", the child, the
  // count of the values given, the text "changed". Given a failure it
  // touches none of them and answers the failure.
  STDMETHODIMP InOuts(LONG fail, LONG* number, BSTR* text, IDispatch** object, SAFEARRAY** values,
                      VARIANT* v) override {
    Record("InOuts", {ViewI4(fail)});
    if (!number || !text || !object || !values || !v) return E_POINTER;
    if (fail != S_OK) return static_cast<HRESULT>(fail);
    *number = Wrap(*number, 1);
    std::u16string grown = Text(*text);
    grown.push_back(u'!');
    SysFreeString(*text);
    *text = SysAllocStringLen(grown.data(), static_cast<UINT>(grown.size()));
    if (*object) (*object)->Release();
    *object = child_.Get();
    if (*object) (*object)->AddRef();
    // The count is read before the array is destroyed; three values come back as the single
    // element 3.0, a null array as 0.
    const double given = *values ? static_cast<double>((*values)->rgsabound[0].cElements) : 0;
    if (*values) SafeArrayDestroy(*values);
    *values = Doubles({given});
    VariantClear(v);
    v->vt = VT_BSTR;
    v->bstrVal = SysAllocString(u"changed");
    return S_OK;
  }
  // Scalar members that do nothing but fold their arguments into a sink, so
  // that a measurement sees only the call.
  STDMETHODIMP Args0() override { return Fold(0); }
  STDMETHODIMP Args1(LONG a1) override { return Fold(a1); }
  // The first addition already turns the sum into a double, so the longer members below cannot
  // overflow an integer either. None of the Args members records anything.
  STDMETHODIMP Args2(LONG a1, DOUBLE d2) override { return Fold(a1 + d2); }
  STDMETHODIMP Args3(LONG a1, DOUBLE d2, LONG a3) override { return Fold(a1 + d2 + a3); }
  STDMETHODIMP Args4(LONG a1, DOUBLE d2, LONG a3, DOUBLE d4) override { return Fold(a1 + d2 + a3 + d4); }
  STDMETHODIMP Args5(LONG a1, DOUBLE d2, LONG a3, DOUBLE d4, LONG a5) override { return Fold(a1 + d2 + a3 + d4 + a5); }
  STDMETHODIMP Args6(LONG a1, DOUBLE d2, LONG a3, DOUBLE d4, LONG a5, DOUBLE d6) override {
    return Fold(a1 + d2 + a3 + d4 + a5 + d6);
  }
  STDMETHODIMP Args7(LONG a1, DOUBLE d2, LONG a3, DOUBLE d4, LONG a5, DOUBLE d6, LONG a7) override {
    return Fold(a1 + d2 + a3 + d4 + a5 + d6 + a7);
  }
  STDMETHODIMP Args8(LONG a1, DOUBLE d2, LONG a3, DOUBLE d4, LONG a5, DOUBLE d6, LONG a7, DOUBLE d8) override {
    return Fold(a1 + d2 + a3 + d4 + a5 + d6 + a7 + d8);
  }

 private:
  // Sums that wrap like the machine does: arguments come from fuzzers too.
  static LONG Wrap(LONG a, LONG b) { return static_cast<LONG>(static_cast<ULONG>(a) + static_cast<ULONG>(b)); }
  // Adds up across calls: Args1(2) called twice leaves 2 + 2 = 4 in Sink() until Reset.
  HRESULT Fold(double x) {
    sink_ += x;
    return S_OK;
  }
  static void Append(std::u16string* out, const char16_t* label, long long n) {
    out->append(label);
    // to_string gives only ASCII digits and a minus sign, so widening char by char is exact.
    for (char c : std::to_string(n)) out->push_back(static_cast<char16_t>(c));
  }
  // Outputs' VARIANT: through the reference it is given, or over it.
  void FillVariant(VARIANT* v) {
    VARIANT* into = v;
    // A reference whose pointer is null does not count as one: v itself is then written over. Only
    // the VARIANT referred to is cleared; v is never cleared, so whatever it owned is not
    // released.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) {
      into = v->pvarVal;
      VariantClear(into);
    }
    // Any type but VT_DISPATCH gives the text. With no child set, the result is a VT_DISPATCH
    // holding null.
    if (variantOutput_ == VT_DISPATCH) {
      into->vt = VT_DISPATCH;
      into->pdispVal = child_.Get();
      if (into->pdispVal) into->pdispVal->AddRef();
    } else {
      into->vt = VT_BSTR;
      into->bstrVal = SysAllocString(u"variant");
    }
  }
  void Record(const char* member, std::initializer_list<VARIANT> values) {
    // All slots are cleared, not just those about to be filled, so no value of a longer earlier
    // call stays behind.
    for (auto& v : got_) v.Clear();
    member_ = member;
    count_ = 0;
    for (const VARIANT& v : values) {
      if (count_ == got_.size()) break;
      // Interface pointers and arrays are recorded by identity: a copy of an
      // array would lose who it was.
      if ((v.vt & VT_ARRAY) || v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
        // Stored as a plain integer, the pointer takes no reference and is never released or
        // destroyed by Clear, so recording does not disturb the counts a test checks. It may be
        // compared but not used, as the object can be gone.
        VARIANT id = View(VT_I8);
        id.llVal = reinterpret_cast<LONGLONG>(v.byref);
        std::memcpy(static_cast<VARIANT*>(&got_[count_]), &id, sizeof id);
        got_[count_].wReserved1 = v.vt;  // remembered for the comparison
      } else {
        // Strings are copied, so the record outlives the call. A VT_BYREF value keeps only its
        // pointer and stays valid no longer than the caller's storage.
        VariantCopy(&got_[count_], &v);
      }
      ++count_;
    }
  }

  ULONG refs_ = 1;
  HRESULT created_ = E_FAIL;
  // The aggregated object's own IUnknown, which by the rules of aggregation counts apart from
  // refs_; holding it does not keep the probe referenced.
  ComPtr<IUnknown> inner_;
  std::array<Variant, kMaxRecorded> got_;
  std::size_t count_ = 0;
  std::string member_;
  std::array<BStr, 4> items_;
  // Set by putref_Child, and handed out by get_Child, InOut, InOuts and Outputs, in the last also
  // inside the VARIANT.
  ComPtr<IDispatch> child_;
  ComPtr<IUnknown> unknown_;
  LONG value_ = 0;
  int nothing_ = 0;
  double sink_ = 0;
  VARTYPE variantOutput_ = VT_BSTR;
  bool fillsBeforeFailing_ = false;
};

}  // namespace zqprobe
