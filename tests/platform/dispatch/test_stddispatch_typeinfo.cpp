// The standard dispatch object over type information that did not come from
// this project's IDL compiler: a hand-built ITypeInfo with enumerations,
// aliases, specific interface pointers, [lcid] parameters, members that
// return something other than an HRESULT, inherited members, a dual
// interface, and members Invoke cannot call. The hand-built descriptions
// also count every TYPEATTR and FUNCDESC handed out, so the tests see that
// each one is given back.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "../fake_unknown.h"
#include "dispatch_test_util.h"

namespace {

using zqprobe::InvokeChecked;
using zqprobe::Method;
using zqprobe::View;
using zqprobe::ViewI4;
using zqprobe::ViewR8;
using zqprobe::ViewUnknown;

// The identifiers differ only in their last four digits. DIID_DWidget is given to two descriptions
// in Universe, kDWidget and kDispatchOnly, which are told apart by their HREFTYPE and not by their
// GUID.
constexpr IID IID_IWidget = MakeGuid("{6B0F7E11-2C0A-4F43-9E6E-5D1B7C0A1111}");
constexpr IID DIID_DWidget = MakeGuid("{6B0F7E11-2C0A-4F43-9E6E-5D1B7C0A2222}");
constexpr IID IID_IBase = MakeGuid("{6B0F7E11-2C0A-4F43-9E6E-5D1B7C0A3333}");
constexpr IID IID_IFancy = MakeGuid("{6B0F7E11-2C0A-4F43-9E6E-5D1B7C0A4444}");
constexpr IID DIID_DFancy = MakeGuid("{6B0F7E11-2C0A-4F43-9E6E-5D1B7C0A5555}");
constexpr IID IID_IPrefixed = MakeGuid("{6B0F7E11-2C0A-4F43-9E6E-5D1B7C0A6666}");

// The first 160 characters of every member of IPrefixed, a multiple of the
// four characters the name index keeps to a word.
const std::u16string& SharedStart() {
  // Built once, on the first call, so the reference handed out stays good for the rest of the run.
  // Six alphabets make 156 characters, still short of 160, so a seventh brings it to 182 and the
  // resize cuts it back.
  static const std::u16string start = [] {
    std::u16string s;
    while (s.size() < 160) s += u"Abcdefghijklmnopqrstuvwxyz";
    s.resize(160);
    return s;
  }();
  return start;
}
// The members get ids 200 to 207 and slots 3 to 10. The short names follow them in slots 11 to 16,
// so raising this number moves their slots too.
constexpr int kPrefixedMembers = 8;
// Members of IPrefixed too, with ids from 300. The last two hold the
// characters just outside the lower-case letters ('`' below 'a', '{' above
// 'z'), each beside the letter at that end of the range: '@' and '[' are
// those characters but for the bit that tells a letter's cases apart.
constexpr const char16_t* kShortNames[] = {u"A1", u"x_9", u"_", u"Q@", u"a`z", u"{Za"};

// ---------------------------------------------------------------- hand-built type information

class Universe;

// The object's lifetime belongs to Universe, not to its reference count: Release only counts down
// and deletes nothing. That keeps the count readable after the dispatch object is gone, so a test
// can compare it with the one reference it started with.
class HandTypeInfo final : public ITypeInfo {
 public:
  // The Universe pointer is borrowed and is used to resolve every HREFTYPE, so the Universe must
  // outlive this object and stay at the same address.
  HandTypeInfo(Universe* u, TYPEKIND kind, const GUID& guid, WORD flags = 0) : u_(u), kind_(kind), guid_(guid), flags_(flags) {}
  HandTypeInfo(const HandTypeInfo&) = delete;
  HandTypeInfo& operator=(const HandTypeInfo&) = delete;

  // The FUNCDESC points into the params vector beside it. A copied Func would carry a desc that
  // still points into the original's params, so the pointer is set only once the Func sits in its
  // final place.
  struct Func {
    std::u16string name;
    std::vector<ELEMDESC> params;
    FUNCDESC desc{};
  };

  // The slot is the member's index in the vtable, counted from QueryInterface at 0. Fields not set
  // here stay zero from the initializer, which means no optional parameters and no flags.
  void AddFunc(const char16_t* name, MEMBERID memid, INVOKEKIND invkind, SHORT slot, TYPEDESC ret,
               std::vector<ELEMDESC> params, FUNCKIND kind = FUNC_PUREVIRTUAL, CALLCONV cc = CC_STDCALL) {
    funcs_.push_back(Func{name, std::move(params), {}});
    // The description is filled in through the stored element, since its parameter pointer has to
    // refer to the vector the deque owns and not to the argument.
    Func& f = funcs_.back();
    f.desc.memid = memid;
    f.desc.lprgelemdescParam = f.params.empty() ? nullptr : f.params.data();
    f.desc.funckind = kind;
    f.desc.invkind = invkind;
    f.desc.callconv = cc;
    f.desc.cParams = static_cast<SHORT>(f.params.size());
    // oVft is an offset in bytes and a vtable entry takes eight, so slot 4 becomes 32 and slot 16
    // becomes 128.
    f.desc.oVft = static_cast<SHORT>(slot * 8);
    f.desc.elemdescFunc.tdesc = ret;
  }
  // The index is a plain map key, so the dual interface's index of -1, as a UINT, can be stored
  // beside index 0.
  void AddImplType(UINT index, HREFTYPE href) { impl_[index] = href; }
  void SetAlias(TYPEDESC td) { alias_ = td; }

  ULONG Refs() const { return refs_; }
  int Outstanding() const { return outstanding_; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
      *ppv = static_cast<ITypeInfo*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  // Reaching zero destroys nothing; one release too many shows up as a wrong count in
  // ExpectBalanced.
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }

  // Each call allocates a new record and counts it. The caller must hand it to ReleaseTypeAttr,
  // which deletes it and takes the count back down.
  STDMETHODIMP GetTypeAttr(TYPEATTR** pp) override {
    auto* a = new TYPEATTR{};
    a->guid = guid_;
    a->typekind = kind_;
    a->cFuncs = static_cast<WORD>(funcs_.size());
    // Only index 0 is counted, giving 0 or 1. The entry at -1 that leads from a dual interface to
    // its vtable half is left out of the number.
    a->cImplTypes = static_cast<WORD>(impl_.count(0));
    // Room for 64 slots, well above 16, the highest slot used by a description here.
    a->cbSizeVft = 64 * 8;
    a->wTypeFlags = flags_;
    a->tdescAlias = alias_;
    a->memidConstructor = a->memidDestructor = MEMBERID_NIL;
    ++outstanding_;
    *pp = a;
    return S_OK;
  }
  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* p) override {
    --outstanding_;
    delete p;
  }
  // The caller gets the stored description itself, not a copy, so a change made through the
  // pointer would last. ReleaseFuncDesc therefore only counts and must not delete.
  STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** pp) override {
    if (index >= funcs_.size()) return TYPE_E_ELEMENTNOTFOUND;
    ++outstanding_;
    *pp = &funcs_[index].desc;
    return S_OK;
  }
  STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC*) override { --outstanding_; }
  // The index is looked up as given: 0 finds the base, and -1 converted to UINT finds the vtable
  // half where one was added. Any other index is reported as not found.
  STDMETHODIMP GetRefTypeOfImplType(UINT index, HREFTYPE* href) override {
    auto it = impl_.find(index);
    if (it == impl_.end()) return TYPE_E_ELEMENTNOTFOUND;
    *href = it->second;
    return S_OK;
  }
  // Defined after Universe, because its body calls Universe::Get and the class is only declared at
  // this point.
  STDMETHODIMP GetRefTypeInfo(HREFTYPE href, ITypeInfo** pp) override;
  // Gives the member's own name and no parameter names, so the count is 1 however large max is.
  // The caller owns the BSTR. With max 0 every member is skipped and the answer is the same as for
  // an unknown id, with count left untouched.
  STDMETHODIMP GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
    for (const Func& f : funcs_) {
      if (f.desc.memid != memid || max == 0) continue;
      names[0] = SysAllocString(f.name.c_str());
      *count = 1;
      return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }
  // Only the first name is matched; the rest would be parameter names, which are not known here.
  // Asking for "Twice" and a second name gives ids 4 and -1 together with DISP_E_UNKNOWNNAME.
  STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT n, MEMBERID* ids) override {
    if (!names || !ids || n == 0) return E_INVALIDARG;
    // All ids are set before the search, so each one that is not resolved reads MEMBERID_NIL on
    // the failing paths below.
    for (UINT i = 0; i < n; ++i) ids[i] = MEMBERID_NIL;
    for (const Func& f : funcs_) {
      if (Fold(f.name) != Fold(names[0])) continue;
      ids[0] = f.desc.memid;
      return n == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    return DISP_E_UNKNOWNNAME;
  }

  // The methods from here on fail without touching their out parameters, so a caller that came to
  // depend on one would see E_NOTIMPL.
  STDMETHODIMP GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
  STDMETHODIMP GetVarDesc(UINT, VARDESC**) override { return E_NOTIMPL; }
  STDMETHODIMP GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetDocumentation(MEMBERID, BSTR*, BSTR*, DWORD*, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
  STDMETHODIMP AddressOfMember(MEMBERID, INVOKEKIND, PVOID*) override { return E_NOTIMPL; }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID, PVOID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP_(void) ReleaseVarDesc(VARDESC*) override {}

 private:
  // Folds only the 26 ASCII letters, by adding 32 to the capitals. Characters such as '@' and '['
  // keep their value and so stay different from '`' and '{'.
  static std::u16string Fold(std::u16string s) {
    for (auto& c : s)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return s;
  }

  Universe* u_;
  TYPEKIND kind_;
  GUID guid_;
  WORD flags_;
  TYPEDESC alias_{};
  // A deque keeps its elements in place as more are appended, so the FUNCDESC pointers handed out
  // by GetFuncDesc stay valid.
  std::deque<Func> funcs_;
  std::map<UINT, HREFTYPE> impl_;
  // The first reference stands for Universe's ownership, which is why a balanced count is 1 and
  // not 0.
  ULONG refs_ = 1;
  // TYPEATTR and FUNCDESC records share this one counter, so a missing release of one kind would
  // be hidden by an extra release of the other.
  int outstanding_ = 0;
};

// All the descriptions, each reachable from the others by its HREFTYPE.
class Universe {
 public:
  // The numbers start at 1, so a zeroed hreftype matches no description and Get answers null for
  // it.
  enum : HREFTYPE { kUnknown = 1, kDispatch, kColor, kCount, kAmount, kWidget, kDWidget, kPoint, kBase, kFancy, kDFancy,
                    kDispatchOnly, kPrefixed };

  // References between descriptions are stored as numbers and looked up only when asked for. A
  // description may therefore name one that is added later; what matters is that all exist before
  // a dispatch object is built.
  Universe() {
    Add(kUnknown, TKIND_INTERFACE, IID_IUnknown);
    Add(kDispatch, TKIND_INTERFACE, IID_IDispatch);
    Add(kColor, TKIND_ENUM, GUID_NULL);
    Add(kCount, TKIND_ALIAS, GUID_NULL).SetAlias(Base(VT_I2));
    Add(kAmount, TKIND_ALIAS, GUID_NULL).SetAlias(User(kCount));  // an alias of an alias
    Add(kWidget, TKIND_INTERFACE, IID_IWidget);
    Add(kDWidget, TKIND_DISPATCH, DIID_DWidget);
    Add(kPoint, TKIND_RECORD, GUID_NULL);

    // Slots 0 to 2 belong to IUnknown, so the first member of an interface derived from it sits in
    // slot 3.
    HandTypeInfo& base = Add(kBase, TKIND_INTERFACE, IID_IBase);
    base.AddImplType(0, kUnknown);
    base.AddFunc(u"BaseMethod", 100, INVOKE_FUNC, 3, Base(VT_HRESULT), {Retval(Base(VT_I4))});

    HandTypeInfo& f = Add(kFancy, TKIND_INTERFACE, IID_IFancy);
    // The chain runs from kFancy to kBase to kUnknown. BaseMethod, id 100, is described only in
    // kBase, so finding it through kFancy means following this link.
    f.AddImplType(0, kBase);
    f.AddFunc(u"Colors", 1, INVOKE_FUNC, 4, Base(VT_HRESULT), {In(User(kColor)), In(User(kAmount)), Retval(Base(VT_I4))});
    f.AddFunc(u"Widget", 2, INVOKE_FUNC, 5, Base(VT_HRESULT), {In(Ptr(User(kWidget))), Retval(Base(VT_I4))});
    // The parameter keeps the type LONG, but its flags are replaced and not added to: it is marked
    // as the locale alone, without PARAMFLAG_FIN.
    ELEMDESC lcid = In(Base(VT_I4));
    lcid.paramdesc.wParamFlags = PARAMFLAG_FLCID;
    f.AddFunc(u"Locale", 3, INVOKE_FUNC, 6, Base(VT_HRESULT), {In(Base(VT_I4)), lcid, Retval(Base(VT_I4))});
    f.AddFunc(u"Twice", 4, INVOKE_FUNC, 7, Base(VT_I4), {In(Base(VT_I4))});
    f.AddFunc(u"Half", 5, INVOKE_FUNC, 8, Base(VT_R8), {In(Base(VT_R8))});
    f.AddFunc(u"Echo", 6, INVOKE_FUNC, 9, Base(VT_VARIANT), {In(Base(VT_VARIANT))});
    f.AddFunc(u"Touch", 7, INVOKE_FUNC, 10, Base(VT_VOID), {In(Base(VT_I4))});
    f.AddFunc(u"Plot", 8, INVOKE_FUNC, 11, Base(VT_HRESULT), {In(User(kPoint))});
    // A FUNC_DISPATCH member has no vtable entry. The slot of 0 is a filler and would be
    // QueryInterface if it were called through.
    f.AddFunc(u"Ghost", 9, INVOKE_FUNC, 0, Base(VT_HRESULT), {}, FUNC_DISPATCH);
    // Slot 12 does exist in IFancyV, so only the calling convention recorded here stands between a
    // caller and Fancy::Fast, which counts any call it gets.
    f.AddFunc(u"Fast", 10, INVOKE_FUNC, 12, Base(VT_HRESULT), {In(Base(VT_I4))}, FUNC_PUREVIRTUAL, CC_FASTCALL);
    f.AddFunc(u"Dual", 11, INVOKE_FUNC, 13, Base(VT_HRESULT), {In(Ptr(User(kDWidget))), Retval(Base(VT_I4))});
    f.AddFunc(u"Pointy", 12, INVOKE_FUNC, 14, Base(VT_HRESULT), {Retval(Ptr(User(kWidget)))});
    f.AddFunc(u"Dec", 13, INVOKE_FUNC, 15, Base(VT_DECIMAL), {In(Base(VT_DECIMAL))});
    f.AddFunc(u"LocaleOnly", 14, INVOKE_FUNC, 16, Base(VT_HRESULT), {lcid, Retval(Base(VT_I4))});
    // Ids far from the others and below zero reach slots of their own kind.
    f.AddFunc(u"FarTwice", 0x60020000, INVOKE_FUNC, 7, Base(VT_I4), {In(Base(VT_I4))});
    // DISPID_NEWENUM is -4. This member and FarTwice reuse the slots and signatures of Half and
    // Twice, so the answer tells which slot was reached.
    f.AddFunc(u"BelowHalf", DISPID_NEWENUM, INVOKE_FUNC, 8, Base(VT_R8), {In(Base(VT_R8))});

    // The dispatch half has no functions of its own. Its members are reached by asking for
    // implemented type -1, which leads to kFancy.
    HandTypeInfo& d = Add(kDFancy, TKIND_DISPATCH, DIID_DFancy, TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE);
    d.AddImplType(0, kDispatch);
    d.AddImplType(static_cast<UINT>(-1), kFancy);

    // There is no entry at -1 and no dual flag, so nothing leads from this description to a
    // vtable.
    HandTypeInfo& only = Add(kDispatchOnly, TKIND_DISPATCH, DIID_DWidget);
    only.AddImplType(0, kDispatch);

    // Members whose names share their first 160 characters.
    HandTypeInfo& prefixed = Add(kPrefixed, TKIND_INTERFACE, IID_IPrefixed);
    prefixed.AddImplType(0, kUnknown);
    // Each name is 162 characters long: the shared 160, a 'Q' and one letter from 'a' to 'h'. Two
    // of them differ only in the last character, so a comparison that stops early would confuse
    // them.
    for (int i = 0; i < kPrefixedMembers; ++i) {
      prefixedNames_.push_back(SharedStart() + u"Q" + static_cast<char16_t>(u'a' + i));
      prefixed.AddFunc(prefixedNames_.back().c_str(), 200 + i, INVOKE_FUNC, static_cast<SHORT>(3 + i), Base(VT_HRESULT),
                       {});
    }
    // Short names with characters other than letters.
    for (int i = 0; i < static_cast<int>(std::size(kShortNames)); ++i)
      prefixed.AddFunc(kShortNames[i], 300 + i, INVOKE_FUNC, static_cast<SHORT>(3 + kPrefixedMembers + i),
                       Base(VT_HRESULT), {});
  }

  // The pointer is borrowed and no reference is added; GetRefTypeInfo adds one for its caller. An
  // unknown number gives null.
  HandTypeInfo* Get(HREFTYPE h) {
    auto it = infos_.find(h);
    return it == infos_.end() ? nullptr : it->second.get();
  }
  // Every description back at its one reference, every record given back.
  void ExpectBalanced() {
    // Dispatch objects hold references while they live, so this must run after the last one is
    // gone. That is why the tests that make them do their work in an inner block.
    for (auto& [h, info] : infos_) {
      EXPECT_EQ(1u, info->Refs()) << "type information " << h;
      EXPECT_EQ(0, info->Outstanding()) << "type information " << h;
    }
  }

 private:
  // The reference returned stays valid as more descriptions are added, since each lives in its own
  // allocation. Adding the same number twice would destroy the earlier description.
  HandTypeInfo& Add(HREFTYPE h, TYPEKIND kind, const GUID& guid, WORD flags = 0) {
    infos_[h] = std::make_unique<HandTypeInfo>(this, kind, guid, flags);
    return *infos_[h];
  }
  TYPEDESC Base(VARTYPE vt) {
    TYPEDESC t{};
    t.vt = vt;
    return t;
  }
  TYPEDESC User(HREFTYPE h) {
    TYPEDESC t{};
    t.vt = VT_USERDEFINED;
    t.hreftype = h;
    return t;
  }
  TYPEDESC Ptr(TYPEDESC inner) {
    // The pointed-to type needs an address that outlasts this call. The deque provides it, as
    // appending does not move earlier entries; a vector could reallocate and leave lptdesc
    // dangling.
    pool_.push_back(inner);
    TYPEDESC t{};
    t.vt = VT_PTR;
    t.lptdesc = &pool_.back();
    return t;
  }
  ELEMDESC In(TYPEDESC td) {
    ELEMDESC e{};
    e.tdesc = td;
    e.paramdesc.wParamFlags = PARAMFLAG_FIN;
    return e;
  }
  // Takes the type of the value, not of the parameter, and wraps it in the pointer itself.
  // Retval(Ptr(User(kWidget))) thus describes an IWidget**.
  ELEMDESC Retval(TYPEDESC pointee) {
    ELEMDESC e{};
    e.tdesc = Ptr(pointee);
    e.paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
    return e;
  }

  std::map<HREFTYPE, std::unique_ptr<HandTypeInfo>> infos_;
  std::deque<TYPEDESC> pool_;
  std::deque<std::u16string> prefixedNames_;
};

STDMETHODIMP HandTypeInfo::GetRefTypeInfo(HREFTYPE href, ITypeInfo** pp) {
  HandTypeInfo* info = u_->Get(href);
  if (!info) return TYPE_E_ELEMENTNOTFOUND;
  // The caller receives a reference of its own and must release it; a leaked one shows in
  // ExpectBalanced as a count above 1.
  info->AddRef();
  *pp = info;
  return S_OK;
}

// ---------------------------------------------------------------- the object

// An IWidget: any interface derived from IUnknown; also answers for DWidget.
class WidgetObject final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // All three interfaces get the same pointer, so a test can compare what a member received with
    // the address of the object. Answering for DIID_DWidget lets the object pass as the argument
    // of Dual.
    if (riid == IID_IUnknown || riid == IID_IWidget || riid == DIID_DWidget) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }
  ULONG Refs() const { return refs_; }

 private:
  // The object is a member of the test fixture, so Release only counts and the fixture's own
  // reference remains at the end.
  ULONG refs_ = 1;
};

// The declaration order fixes the vtable slots, and Universe names those slots by number. A method
// inserted or moved here must be matched by the slot passed to AddFunc.
struct IBaseV : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE BaseMethod(LONG* r) = 0;  // slot 3
};
// The C++ types are those the descriptions resolve to: the enumeration arrives as a LONG, and the
// alias of an alias as a SHORT. Ghost has no method here.
struct IFancyV : IBaseV {
  virtual HRESULT STDMETHODCALLTYPE Colors(LONG color, SHORT amount, LONG* r) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE Widget(IUnknown* w, LONG* r) = 0;               // 5
  virtual HRESULT STDMETHODCALLTYPE Locale(LONG x, LONG lcid, LONG* r) = 0;         // 6
  virtual LONG STDMETHODCALLTYPE Twice(LONG x) = 0;                                 // 7
  virtual double STDMETHODCALLTYPE Half(double x) = 0;                              // 8
  virtual VARIANT STDMETHODCALLTYPE Echo(VARIANT v) = 0;                            // 9
  virtual void STDMETHODCALLTYPE Touch(LONG x) = 0;                                 // 10
  virtual HRESULT STDMETHODCALLTYPE Plot(void* p) = 0;                              // 11
  virtual HRESULT STDMETHODCALLTYPE Fast(LONG x) = 0;                               // 12
  virtual HRESULT STDMETHODCALLTYPE Dual(IUnknown* w, LONG* r) = 0;                 // 13
  virtual HRESULT STDMETHODCALLTYPE Pointy(IUnknown** w) = 0;                       // 14
  virtual DECIMAL STDMETHODCALLTYPE Dec(DECIMAL d) = 0;                             // 15
  virtual HRESULT STDMETHODCALLTYPE LocaleOnly(LONG lcid, LONG* r) = 0;             // 16
};

class Fancy final : public IFancyV {
 public:
  // The widget is borrowed without a reference, so it must outlive this object and its count
  // starts unaffected.
  explicit Fancy(WidgetObject* w) : widget_(w) {}
  // Refuses every interface, IUnknown included, so a caller has to work with the IFancyV pointer
  // it was given.
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed answers, since the fixture owns the object and nothing is freed through
  // Release.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP BaseMethod(LONG* r) override {
    *r = 77;
    return S_OK;
  }
  STDMETHODIMP Colors(LONG color, SHORT amount, LONG* r) override {
    *r = color * 1000 + amount;
    return S_OK;
  }
  STDMETHODIMP Widget(IUnknown* w, LONG* r) override {
    received = w;
    *r = w ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP Locale(LONG x, LONG lcid, LONG* r) override {
    *r = lcid + x;
    return S_OK;
  }
  STDMETHODIMP LocaleOnly(LONG lcid, LONG* r) override {
    *r = lcid;
    return S_OK;
  }
  STDMETHODIMP_(LONG) Twice(LONG x) override { return 2 * x; }
  STDMETHODIMP_(double) Half(double x) override { return x / 2; }
  STDMETHODIMP_(VARIANT) Echo(VARIANT v) override {
    VARIANT copy;
    // VariantCopy clears its destination first, so the copy must hold a valid type before the
    // call; otherwise it would try to free whatever the uninitialized memory seemed to describe.
    copy.vt = VT_EMPTY;
    VariantCopy(&copy, &v);
    // The copy, with any string it holds, passes to the receiver, who must clear it. The argument
    // still belongs to the caller.
    return copy;
  }
  STDMETHODIMP_(void) Touch(LONG x) override { touched += x; }
  STDMETHODIMP Plot(void*) override {
    ++forbidden;
    return S_OK;
  }
  STDMETHODIMP Fast(LONG) override {
    ++forbidden;
    return S_OK;
  }
  STDMETHODIMP Dual(IUnknown* w, LONG* r) override {
    received = w;
    *r = 2;
    return S_OK;
  }
  STDMETHODIMP Pointy(IUnknown** w) override {
    *w = widget_;
    // The pointer goes out with a reference that the receiver must release, the usual rule for an
    // interface returned through an out parameter.
    widget_->AddRef();
    return S_OK;
  }
  STDMETHODIMP_(DECIMAL) Dec(DECIMAL d) override {
    // Flips the sign bit and leaves scale and digits alone, so 123.45 comes back as -123.45.
    d.sign ^= 0x80;
    return d;
  }

  // Kept only to compare addresses. It holds no reference, so it must not be called through after
  // the member returns.
  IUnknown* received = nullptr;
  int touched = 0;
  // Raised by Plot and Fast, whose descriptions Invoke must refuse. TearDown expects it to be 0
  // after every test.
  int forbidden = 0;

 private:
  WidgetObject* widget_;
};

class HandTypeInfoTest : public ::testing::Test {
 protected:
  // Runs after the locals of the test body are destroyed, so a widget reference held by a result
  // there has already been dropped.
  void TearDown() override {
    EXPECT_EQ(1u, widget_.Refs());
    EXPECT_EQ(0, object_.forbidden) << "a member Invoke cannot call was called";
  }

  // A dispatch object over the description; released by the caller.
  ComPtr<IDispatch> Make(HREFTYPE which) {
    ComPtr<IUnknown> inner;
    // The cast picks the pointer whose vtable the slots refer to. The same object is passed
    // whichever description is chosen, so members of kPrefixed may only be looked up by name:
    // their slots hold methods with other signatures.
    EXPECT_EQ(S_OK, CreateStdDispatch(nullptr, static_cast<IFancyV*>(&object_), u_.Get(which), inner.put()));
    ComPtr<IDispatch> disp;
    // A failed creation is recorded and an empty pointer returned. The reference in inner goes at
    // the end of the function, leaving disp to keep the object alive.
    if (inner) {
      EXPECT_EQ(S_OK, inner->QueryInterface(IID_IDispatch, disp.put_void()));
    }
    return disp;
  }

  Universe u_;
  WidgetObject widget_;
  // Declared after widget_ because it takes that object's address; members are built in
  // declaration order.
  Fancy object_{&widget_};
};

TEST_F(HandTypeInfoTest, EnumerationsAndAliasesResolveToTheirTypes) {
  {
    ComPtr<IDispatch> d = Make(Universe::kFancy);
    Variant r;
    // 25.0 arrives as a double and has to reach the member as a SHORT, through kAmount and then
    // kCount to VT_I2.
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(1, {ViewI4(3), ViewR8(25.0)}), &r));
    EXPECT_EQ(VT_I4, r.vt);
    EXPECT_EQ(3025, r.lVal);
    // Starts at a value no argument has, so the 0 expected below must have been written by the
    // call. 70000 is above 32767, the most a SHORT holds, and the last argument has index 0
    // because DISPPARAMS lists them in reverse.
    UINT argErr = 9;
    EXPECT_EQ(DISP_E_OVERFLOW, InvokeChecked(d.Get(), Method(1, {ViewI4(3), ViewI4(70000)}), &r, nullptr, &argErr));
    EXPECT_EQ(0u, argErr) << "the alias is a short";
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(100, {}), &r));
    EXPECT_EQ(77, r.lVal) << "a member of the base interface";
  }
  u_.ExpectBalanced();
}

TEST_F(HandTypeInfoTest, InterfacePointersAreAskedForTheirInterface) {
  {
    ComPtr<IDispatch> d = Make(Universe::kFancy);
    Variant r;
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(2, {ViewUnknown(&widget_)}), &r));
    EXPECT_EQ(1, r.lVal);
    EXPECT_EQ(&widget_, object_.received);
    EXPECT_EQ(1u, widget_.Refs()) << "the interface asked for is released after the call";
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(11, {ViewUnknown(&widget_)}), &r));
    EXPECT_EQ(2, r.lVal);
    // An empty argument becomes a null interface pointer, for which Widget answers 0; it is not a
    // type mismatch.
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(2, {View(VT_EMPTY)}), &r));
    EXPECT_EQ(0, r.lVal);
    EXPECT_EQ(nullptr, object_.received);

    FakeUnknown stranger;
    UINT argErr = 9;
    EXPECT_EQ(DISP_E_TYPEMISMATCH,
              InvokeChecked(d.Get(), Method(2, {ViewUnknown(stranger.Unknown())}), &r, nullptr, &argErr));
    EXPECT_EQ(0u, argErr);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, InvokeChecked(d.Get(), Method(2, {ViewI4(1)}), &r, nullptr, &argErr));
    // Both refused calls must leave the stranger's count where it began, so the failed conversion
    // may not keep a reference.
    EXPECT_EQ(1u, stranger.Refs());

    // An interface pointer as the result.
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(12, {}), &r));
    EXPECT_EQ(VT_UNKNOWN, r.vt);
    EXPECT_EQ(&widget_, r.punkVal);
    // The second reference is the one Pointy added, now held by the result; Clear gives it back
    // before the next call.
    EXPECT_EQ(2u, widget_.Refs());
    r.Clear();
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(12, {}), nullptr));
    EXPECT_EQ(1u, widget_.Refs()) << "a result nobody takes is released";
  }
  u_.ExpectBalanced();
}

TEST_F(HandTypeInfoTest, LocaleParameterGetsTheCallersLocale) {
  {
    ComPtr<IDispatch> d = Make(Universe::kFancy);
    Variant r;
    // The caller passes one argument and the locale travels apart from it. The member sees x = 5
    // and lcid = 0x0409 and returns 0x040E.
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(3, {ViewI4(5)}), &r, nullptr, nullptr, 0x0409));
    EXPECT_EQ(0x0409 + 5, r.lVal);
    // The locale parameter does not count as one the caller can fill, so supplying it as a second
    // argument is one too many.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, InvokeChecked(d.Get(), Method(3, {ViewI4(5), ViewI4(0x0409)}), &r));
    // The locale alone: no arguments, and no argument array to read.
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(14, {}), &r, nullptr, nullptr, 0x0407));
    EXPECT_EQ(VT_I4, r.vt);
    EXPECT_EQ(0x0407, r.lVal);
  }
  u_.ExpectBalanced();
}

TEST_F(HandTypeInfoTest, MembersReturningValuesDirectly) {
  {
    ComPtr<IDispatch> d = Make(Universe::kFancy);
    Variant r;
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(4, {ViewI4(21)}), &r));
    EXPECT_EQ(VT_I4, r.vt);
    EXPECT_EQ(42, r.lVal);
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(5, {ViewI4(5)}), &r));
    EXPECT_EQ(VT_R8, r.vt);
    EXPECT_EQ(2.5, r.dblVal);

    BStr text(u"echo");
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(6, {zqprobe::ViewBstr(text.Get())}), &r));
    EXPECT_EQ(VT_BSTR, r.vt);
    EXPECT_EQ(u"echo", zqprobe::Text(r.bstrVal));
    // Echo returns a string of its own, so the result must not share the caller's BSTR, which both
    // sides would then free.
    EXPECT_NE(text.Get(), r.bstrVal);
    r.Clear();
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(6, {zqprobe::ViewBstr(text.Get())}), nullptr));  // released

    // Touch returns nothing, and the result should end up VT_EMPTY. Another type is set first so
    // that the change can be seen; Clear has just run, so no string is lost by overwriting it.
    r.vt = VT_I4;
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(7, {ViewI4(3)}), &r));
    EXPECT_EQ(VT_EMPTY, r.vt);
    EXPECT_EQ(3, object_.touched);

    VARIANT dec = View(VT_EMPTY);
    dec.decVal.scale = 2;
    dec.decVal.Lo64 = 12345;
    // The type field occupies the same storage as the first, reserved word of decVal, so it is set
    // after the decimal's fields. Here 12345 with scale 2 is 123.45.
    dec.vt = VT_DECIMAL;
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(13, {dec}), &r));
    EXPECT_EQ(VT_DECIMAL, r.vt);
    EXPECT_EQ(0x80, r.decVal.sign);
    EXPECT_EQ(2, r.decVal.scale);
    EXPECT_EQ(12345u, r.decVal.Lo64);
  }
  u_.ExpectBalanced();
}

TEST_F(HandTypeInfoTest, MembersAreFoundByEveryKindOfId) {
  {
    ComPtr<IDispatch> d = Make(Universe::kFancy);
    struct Case {
      DISPID id;
      HRESULT expected;
      LONG doubled;  // what Twice's slot answers for 21; 0 for Half's slot
    };
    const Case cases[] = {
        {4, S_OK, 42},                            // among the first ids
        {0x60020000, S_OK, 42},                   // far above them
        {DISPID_NEWENUM, S_OK, 0},                // below zero
        {100, DISP_E_BADPARAMCOUNT, 0},           // the base interface's member: no arguments
        {0, DISP_E_MEMBERNOTFOUND, 0},            // below the first
        {50, DISP_E_MEMBERNOTFOUND, 0},           // a gap
        {101, DISP_E_MEMBERNOTFOUND, 0},          // just past the last near one
        {1000, DISP_E_MEMBERNOTFOUND, 0},         // past them all
        {0x60020001, DISP_E_MEMBERNOTFOUND, 0},   // next to the far one
        {-1, DISP_E_MEMBERNOTFOUND, 0},           // DISPID_UNKNOWN
        {DISPID_NEWENUM - 1, DISP_E_MEMBERNOTFOUND, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      Variant r;
      // Every id gets the same argument, 21. BaseMethod takes none, so DISP_E_BADPARAMCOUNT proves
      // the member was found, where a missing one would give DISP_E_MEMBERNOTFOUND.
      EXPECT_EQ(c.expected, InvokeChecked(d.Get(), Method(c.id, {ViewI4(21)}), &r));
      if (c.expected != S_OK) continue;
      if (c.doubled) {
        EXPECT_EQ(VT_I4, r.vt);
        EXPECT_EQ(c.doubled, r.lVal);
      } else {
        EXPECT_EQ(VT_R8, r.vt);
        EXPECT_EQ(10.5, r.dblVal);
      }
    }
  }
  u_.ExpectBalanced();
}

TEST_F(HandTypeInfoTest, MembersInvokeCannotCall) {
  {
    ComPtr<IDispatch> d = Make(Universe::kFancy);
    Variant r;
    // Beyond the error codes, TearDown checks that Plot and Fast were not entered, so a call that
    // ran and then reported failure would also be noticed.
    EXPECT_EQ(DISP_E_BADVARTYPE, InvokeChecked(d.Get(), Method(8, {ViewI4(1)}), &r)) << "a record by value";
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, InvokeChecked(d.Get(), Method(9, {}), &r)) << "a dispatch-only member";
    EXPECT_EQ(E_INVALIDARG, InvokeChecked(d.Get(), Method(10, {ViewI4(1)}), &r)) << "another calling convention";
  }
  u_.ExpectBalanced();
}

TEST_F(HandTypeInfoTest, DualAndDispatchOnlyDescriptions) {
  {
    ComPtr<IDispatch> d = Make(Universe::kDFancy);
    Variant r;
    ASSERT_EQ(S_OK, InvokeChecked(d.Get(), Method(4, {ViewI4(8)}), &r)) << "through the vtable half";
    EXPECT_EQ(16, r.lVal);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"TWICE")};
    DISPID id = 0;
    EXPECT_EQ(S_OK, d->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    EXPECT_EQ(4, id);

    ComPtr<IDispatch> none = Make(Universe::kDispatchOnly);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, InvokeChecked(none.Get(), Method(4, {ViewI4(8)}), &r));
    UINT count = 0;
    // Having no callable members does not take the type information away: the object still reports
    // that it has one description.
    EXPECT_EQ(S_OK, none->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
  }
  u_.ExpectBalanced();
}

TEST_F(HandTypeInfoTest, DispInvokeWithTheDescriptionAlone) {
  VARIANT args[] = {ViewI4(3)};
  // One positional argument and no named ones, so the array of named ids may be null.
  DISPPARAMS dp{args, nullptr, 1, 0};
  VARIANT r;
  r.vt = VT_EMPTY;
  ASSERT_EQ(S_OK, DispInvoke(static_cast<IFancyV*>(&object_), u_.Get(Universe::kFancy), 4, DISPATCH_METHOD, &dp, &r,
                             nullptr, nullptr));
  EXPECT_EQ(6, r.lVal);
  // Twice is described as INVOKE_FUNC only, so the same id asked for as a property get finds no
  // member.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, DispInvoke(static_cast<IFancyV*>(&object_), u_.Get(Universe::kFancy), 4,
                                              DISPATCH_PROPERTYGET, &dp, &r, nullptr, nullptr));
  u_.ExpectBalanced();
}

// Short names whose characters are not all letters: each is found without
// regard to the case of its letters, and a name that differs from one in
// another character (even by the bit that tells a letter's cases apart) is
// not it, whichever name was asked for before (the name found last is the
// one compared first).
TEST_F(HandTypeInfoTest, ShortNamesOfOtherCharacters) {
  {
    ComPtr<IDispatch> d = Make(Universe::kPrefixed);
    ASSERT_TRUE(d);
    struct Case {
      const char16_t* name;
      DISPID id;  // DISPID_UNKNOWN: no member
    };
    // The near misses differ from a member by one bit: U+0011 is '1' without bit 0x20, U+007F is
    // '_' with it, and '`' is '@' with it. Folding case by that bit alone, without checking for a
    // letter, would accept them.
    const Case cases[] = {
        {u"A1", 300},  {u"a1", 300},  {u"A\u0011", DISPID_UNKNOWN}, {u"A!", DISPID_UNKNOWN}, {u"X_9", 301},
        {u"x\u007f9", DISPID_UNKNOWN}, {u"x_\u0019", DISPID_UNKNOWN}, {u"_", 300 + 2}, {u"\u007f", DISPID_UNKNOWN},
        {u"q@", 303},  {u"Q`", DISPID_UNKNOWN}, {u"A", DISPID_UNKNOWN},
        {u"a`z", 304}, {u"A`Z", 304}, {u"a@z", DISPID_UNKNOWN}, {u"A@Z", DISPID_UNKNOWN},
        {u"{Za", 305}, {u"{zA", 305}, {u"[Za", DISPID_UNKNOWN}, {u"[ZA", DISPID_UNKNOWN},
    };
    for (const Case& before : cases) {
      for (const Case& c : cases) {
        // Both names are asked of the one object, so each name is looked up right after every
        // other, itself included, 400 pairs in all. What the object remembers carries over from
        // pair to pair.
        for (const Case* asked : {&before, &c}) {
          LPOLESTR names[] = {const_cast<LPOLESTR>(asked->name)};
          DISPID id = 5;
          const HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
          EXPECT_EQ(asked->id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK, hr)
              << static_cast<int>(&c - cases) << " after " << static_cast<int>(&before - cases);
          EXPECT_EQ(asked->id, id) << static_cast<int>(&c - cases) << " after " << static_cast<int>(&before - cases);
        }
      }
    }
  }
  u_.ExpectBalanced();
}

// The first name a fresh dispatch object is asked for, before it has found
// any: every member's name, in either case, gets the type information's id
// (the members' ids are all distinct and none is 0), whichever slot of the
// object's name index the name sits in.
TEST_F(HandTypeInfoTest, TheFirstNameAFreshObjectIsAskedForGetsItsId) {
  for (const HREFTYPE which : {Universe::kFancy, Universe::kPrefixed}) {
    HandTypeInfo* info = u_.Get(which);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    const UINT funcs = attr->cFuncs;
    // The record is given back as soon as the count is read, before any assertion can leave the
    // test and make the balance check misleading.
    info->ReleaseTypeAttr(attr);
    ASSERT_GE(funcs, 8u);
    for (UINT i = 0; i < funcs; ++i) {
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(S_OK, info->GetFuncDesc(i, &fd));
      const MEMBERID memid = fd->memid;
      info->ReleaseFuncDesc(fd);
      ASSERT_NE(0, memid);
      BSTR name = nullptr;
      UINT count = 0;
      ASSERT_EQ(S_OK, info->GetNames(memid, &name, 1, &count));
      BStr owned;
      // GetNames hands over ownership of the BSTR; attaching it frees the string at the end of
      // each round, also when an assertion returns early.
      owned.Attach(name);
      std::u16string forms[] = {zqprobe::Text(name), zqprobe::Text(name)};  // as declared, in upper case
      for (auto& c : forms[1]) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
      for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(::testing::Message() << "type " << which << ", member " << memid << ", form " << f);
        LPOLESTR names[] = {const_cast<LPOLESTR>(forms[f].c_str())};
        DISPID expected = 5;
        // The description's own search, a plain walk over its members, supplies the answer that
        // the dispatch object's index is compared with.
        ASSERT_EQ(S_OK, info->GetIDsOfNames(names, 1, &expected));
        ASSERT_EQ(memid, expected);
        // A new object for each form, so that the lookup below is its first and cannot be answered
        // from a name found earlier.
        ComPtr<IDispatch> fresh = Make(which);
        ASSERT_TRUE(fresh);
        DISPID id = 5;
        EXPECT_EQ(S_OK, fresh->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
        EXPECT_EQ(expected, id);
      }
    }
  }
  u_.ExpectBalanced();
}

// A name that begins a member's name, however many of its words it shares,
// is not that member: each whole start of the shared 160 characters is
// unknown, while every member's own name, in either case, is found.
TEST_F(HandTypeInfoTest, NamesThatBeginMembersNamesAreNoMembers) {
  {
    ComPtr<IDispatch> d = Make(Universe::kPrefixed);
    ASSERT_TRUE(d);
    // Runs through every length from 1 to 160, not only multiples of four, so starts that end
    // inside a word are tried as well. Even the longest is two characters short of a member's
    // name.
    for (size_t length = 1; length <= SharedStart().size(); ++length) {
      const std::u16string start = SharedStart().substr(0, length);
      LPOLESTR names[] = {const_cast<LPOLESTR>(start.c_str())};
      DISPID id = 5;
      EXPECT_EQ(DISP_E_UNKNOWNNAME, d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) << length;
      EXPECT_EQ(DISPID_UNKNOWN, id) << length;
    }
    for (int i = 0; i < kPrefixedMembers; ++i) {
      std::u16string name = SharedStart() + u"Q" + static_cast<char16_t>(u'a' + i);
      for (int pass = 0; pass < 2; ++pass) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
        DISPID id = 5;
        EXPECT_EQ(S_OK, d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) << i;
        EXPECT_EQ(200 + i, id) << i;
        // Turns the name to upper case for the second pass. Its pointer is taken afresh at the top
        // of each pass, after the change.
        for (auto& c : name) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
      }
    }
  }
  u_.ExpectBalanced();
}

}  // namespace
