// CreateStdDispatch, DispInvoke and DispGetIDsOfNames over the probe
// interface: every member called early-bound and late-bound (by DISPID and by
// name) with the same outcome, argument coercion and by-reference write-back,
// the error answers of Invoke, aggregation and reference counts, and the
// lock of the registry of plans that dispatch objects share.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "../alloc_counter.h"
#if defined(ZQ_ALLOC_UNDER_ASAN)
#include <sanitizer/asan_interface.h>
#endif
#include "../fake_unknown.h"
#include "dispatch_test_util.h"
#include "ole/invokestub.h"
#include "spinlock.h"

namespace zqprobe {
namespace {

constexpr DISPID kIntegers = 1, kScalars = 2, kVariants = 3, kObjects = 4, kArrays = 5, kOutScalars = 6, kInOut = 7,
                 kOptional = 8, kValue = 9, kItem = 10, kChild = 11, kManyIntegers = 12, kManyDoubles = 13,
                 kMixed = 14, kFail = 15, kNothing = 16, kUnknown = 17, kWide = 18, kAdd = 19, kStrings = 20,
                 kOutputs = 21, kInOuts = 22, kArgs0 = 40;

class TypeLibrary {
 public:
  TypeLibrary() {
    hr_ = LoadTypeLib(OLESTR("ZQTEST.tlb"), lib_.put());
    if (SUCCEEDED(hr_)) hr_ = lib_->GetTypeInfoOfGuid(DIID_DZqProbe, dispatch_.put());
    if (SUCCEEDED(hr_)) hr_ = lib_->GetTypeInfoOfGuid(IID_IZqProbe, vtable_.put());
  }
  HRESULT Loaded() const { return hr_; }
  ITypeInfo* Dispatch() const { return dispatch_.Get(); }
  ITypeInfo* Vtable() const { return vtable_.Get(); }

 private:
  HRESULT hr_;
  ComPtr<ITypeLib> lib_;
  ComPtr<ITypeInfo> dispatch_, vtable_;
};

class StdDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, lib_.Loaded());
    tiRefs_ = RefsOf(lib_.Dispatch());
    probe_ = std::make_unique<Probe>(lib_.Dispatch());
    ASSERT_EQ(S_OK, probe_->Created());
    ASSERT_EQ(S_OK, probe_->QueryInterface(IID_IDispatch, disp_.put_void()));
    ASSERT_EQ(2u, probe_->Refs()) << "the IDispatch reference lands on the probe";
  }
  void TearDown() override {
    disp_.Reset();
    if (!probe_) return;
    probe_->Reset();
    EXPECT_EQ(1u, probe_->Refs());
    probe_.reset();
    EXPECT_EQ(tiRefs_, RefsOf(lib_.Dispatch())) << "the dispatch object let go of its type information";
    EXPECT_EQ(1u, held_.Refs()) << "a reference to the fixture's object was left behind";
    EXPECT_EQ(1u, child_.Refs()) << "a reference to the fixture's object was left behind";
  }

  IZqProbe* Early() { return probe_.get(); }
  IDispatch* Late() { return disp_.Get(); }

  DISPID IdOf(const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    EXPECT_EQ(S_OK, disp_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    return id;
  }

  // Calls late-bound by DISPID and by name and checks both record what the
  // early-bound call recorded and produce the same result.
  void ExpectLateMatchesEarly(const Recorded& early, const VARIANT& earlyResult, const char16_t* name,
                              const Invocation& call) {
    for (int byName = 0; byName < 2; ++byName) {
      SCOPED_TRACE(byName ? "by name" : "by DISPID");
      Invocation c = call;
      if (byName) c.id = IdOf(name);
      Variant result;
      ASSERT_EQ(S_OK, InvokeChecked(Late(), c, &result));
      ExpectSameRecord(early, Snapshot(*probe_));
      EXPECT_TRUE(SameValue(earlyResult, result)) << Describe(earlyResult) << " vs " << Describe(result);
    }
  }

  TypeLibrary lib_;
  ULONG tiRefs_ = 0;
  // The objects a test hands the probe to keep (its child, its unknown): they
  // outlive the probe, which TearDown resets, so a test that ends (or stops
  // at a failed assertion) with one still attached leaves nothing dangling.
  FakeUnknown held_, child_;
  std::unique_ptr<Probe> probe_;
  ComPtr<IDispatch> disp_;
};

// ---------------------------------------------------------------- early against late

TEST_F(StdDispatchTest, IntegersOfEveryWidth) {
  double sum = 0;
  ASSERT_EQ(S_OK, Early()->Integers(-3, 70000, LONG_PTR{1} << 40, 65535, 4000000000u, 200, &sum));
  const Recorded early = Snapshot(*probe_);
  VARIANT us = View(VT_UI2), ul = View(VT_UI4), b = View(VT_UI1);
  us.uiVal = 65535;
  ul.ulVal = 4000000000u;
  b.bVal = 200;
  ExpectLateMatchesEarly(early, ViewR8(sum), u"integers",
                         Method(kIntegers, {ViewI2(-3), ViewI4(70000), ViewI8(LONGLONG{1} << 40), us, ul, b}));
}

TEST_F(StdDispatchTest, ArgumentsAreCoercedToTheDeclaredTypes) {
  double sum = 0;
  ASSERT_EQ(S_OK, Early()->Integers(-3, 70000, 5, 65535, 4000000000u, 200, &sum));
  const Recorded early = Snapshot(*probe_);
  BStr minus3(u"-3"), two00(u"200");
  SHORT i2 = -3;
  VARIANT inner = ViewI4(70000);
  // Text, doubles, narrower integers and references of all kinds.
  ExpectLateMatchesEarly(early, ViewR8(sum), u"INTEGERS",
                         Method(kIntegers, {ViewBstr(minus3.Get()), ViewR8(70000.0), ViewI2(5), ViewI4(65535),
                                            ViewR8(4000000000.0), ViewBstr(two00.Get())}));
  ExpectLateMatchesEarly(early, ViewR8(sum), u"Integers",
                         Method(kIntegers, {ViewRef(VT_I2, &i2), ViewRef(VT_VARIANT, &inner), ViewI4(5),
                                            ViewI4(65535), ViewI8(4000000000LL), ViewI4(200)}));
  EXPECT_EQ(u"-3", Text(minus3.Get())) << "the caller's strings are left alone";
  EXPECT_EQ(-3, i2);
  EXPECT_EQ(VT_I4, inner.vt);
}

// Narrower integers reach long, LONG_PTR and double parameters with the value
// and the answer VariantChangeTypeEx gives, on the direct road and on the
// general one.
TEST_F(StdDispatchTest, NarrowerIntegersArriveAsTheConversionGivesThem) {
  struct Source {
    VARTYPE vt;
    LONGLONG value;  // its low bytes are the argument's value; the others are junk
  };
  const Source sources[] = {{VT_I1, -128},        {VT_I1, 127},         {VT_UI1, 255},
                            {VT_I2, -32768},      {VT_I2, 32767},       {VT_UI2, 65535},
                            {VT_I4, -2147483647 - 1}, {VT_I4, -1},      {VT_I4, 2147483647},
                            {VT_UI4, 4294967295}, {VT_UI4, 2147483648}, {VT_BOOL, -1},
                            {VT_I8, -5},          {VT_I8, LONGLONG{1} << 40}};
  struct Target {
    DISPID id;
    VARTYPE vt;
    UINT argCount, position;  // of the argument among the member's
  };
  const Target targets[] = {{kIntegers, VT_I4, 6, 1}, {kIntegers, VT_I8, 6, 2}, {kMixed, VT_R8, 7, 2}};
  for (BOOL stubs : {TRUE, FALSE}) {
    ZqUseInvokeStubs(stubs);
    for (const Target& t : targets) {
      for (const Source& s : sources) {
        SCOPED_TRACE(testing::Message() << (stubs ? "direct" : "general") << " road, vt " << s.vt << " value "
                                        << s.value << " to vt " << t.vt);
        VARIANT arg = View(s.vt);
        arg.llVal = 0x5A5A5A5A5A5A5A5ALL;
        std::memcpy(&arg.llVal, &s.value, static_cast<size_t>(s.vt == VT_I8 ? 8 : s.vt == VT_I4 || s.vt == VT_UI4 ? 4
                                                                  : s.vt == VT_I1 || s.vt == VT_UI1   ? 1
                                                                                                       : 2));
        Variant expected;
        const HRESULT converted = VariantChangeTypeEx(&expected, &arg, LOCALE_USER_DEFAULT, 0, t.vt);
        Invocation call = Method(t.id, std::vector<VARIANT>(t.argCount, ViewI4(0)));
        call.args[t.position] = arg;
        Variant result;
        UINT argErr = 777;
        probe_->Reset();
        ASSERT_EQ(converted, InvokeChecked(Late(), call, &result, nullptr, &argErr));
        if (FAILED(converted)) {
          EXPECT_EQ(t.argCount - 1 - t.position, argErr);
          continue;
        }
        EXPECT_EQ(777u, argErr);
        ASSERT_LT(t.position, probe_->Count());
        EXPECT_TRUE(SameValue(expected, probe_->Got(t.position)))
            << Describe(expected) << " vs " << Describe(probe_->Got(t.position));
      }
    }
  }
  ZqUseInvokeStubs(TRUE);
}

TEST_F(StdDispatchTest, ScalarsAndStrings) {
  BStr text(u"h\u00e9llo");
  CY money;
  money.int64 = 12345678;
  BSTR echo = nullptr;
  ASSERT_EQ(S_OK, Early()->Scalars(1.5, VARIANT_TRUE, text.Get(), 2.25f, 45000.5, money, &echo));
  BStr owned;
  owned.Attach(echo);
  const Recorded early = Snapshot(*probe_);
  VARIANT flag = View(VT_BOOL), f = View(VT_R4), when = View(VT_DATE), cy = View(VT_CY);
  flag.boolVal = VARIANT_TRUE;
  f.fltVal = 2.25f;
  when.date = 45000.5;
  cy.cyVal = money;
  ExpectLateMatchesEarly(early, ViewBstr(owned.Get()), u"Scalars",
                         Method(kScalars, {ViewR8(1.5), flag, ViewBstr(text.Get()), f, when, cy}));
}

TEST_F(StdDispatchTest, VariantsByValueAndByReference) {
  BStr text(u"v");
  VARIANT inner = ViewI4(5);
  Variant echo;
  ASSERT_EQ(S_OK, Early()->Variants(ViewBstr(text.Get()), &inner, &echo));
  const Recorded early = Snapshot(*probe_);
  ExpectLateMatchesEarly(early, echo, u"Variants",
                         Method(kVariants, {ViewBstr(text.Get()), ViewRef(VT_VARIANT, &inner)}));
  // A reference where a VARIANT is taken by value arrives as the value; a
  // value where a VARIANT* is taken arrives through a pointer to a copy.
  BSTR raw = text.Get();
  ExpectLateMatchesEarly(early, echo, u"Variants", Method(kVariants, {ViewRef(VT_BSTR, &raw), ViewI4(5)}));
}

TEST_F(StdDispatchTest, ObjectsInAndOutKeepTheirReferenceCounts) {
  FakeUnknown a, b;
  {
    IDispatch* dispOut = nullptr;
    IUnknown* unkOut = nullptr;
    Variant result;
    ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kObjects, {ViewDispatch(a.Dispatch()), ViewUnknown(b.Unknown()),
                                                  ViewRef(VT_DISPATCH, &dispOut), ViewRef(VT_UNKNOWN, &unkOut)}),
                        &result));
    EXPECT_EQ(a.Dispatch(), dispOut);
    EXPECT_EQ(b.Unknown(), unkOut);
    EXPECT_EQ(2u, a.Refs());
    EXPECT_EQ(2u, b.Refs());
    dispOut->Release();
    unkOut->Release();
    EXPECT_EQ(VT_EMPTY, result.vt);
  }
  {
    // Into VARIANT references; an unknown where a dispatch is wanted.
    Variant dispOut, unkOut;
    ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kObjects, {ViewUnknown(a.Unknown()), ViewDispatch(b.Dispatch()),
                                                  ViewRef(VT_VARIANT, &dispOut), ViewRef(VT_VARIANT, &unkOut)}),
                        nullptr));
    EXPECT_EQ(VT_DISPATCH, dispOut.vt);
    EXPECT_EQ(a.Dispatch(), dispOut.pdispVal);
    EXPECT_EQ(VT_UNKNOWN, unkOut.vt);
    EXPECT_EQ(b.Unknown(), unkOut.punkVal);
  }
  {
    // Nothing passes as a null pointer.
    IDispatch* dispOut = a.Dispatch();
    IUnknown* unkOut = nullptr;
    ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kObjects, {View(VT_EMPTY), ViewUnknown(nullptr), ViewRef(VT_DISPATCH, &dispOut),
                                                  ViewRef(VT_UNKNOWN, &unkOut)}),
                        nullptr));
    EXPECT_EQ(nullptr, dispOut);
    EXPECT_EQ(nullptr, unkOut);
  }
  probe_->Reset();
  EXPECT_EQ(1u, a.Refs());
  EXPECT_EQ(1u, b.Refs());
}

TEST_F(StdDispatchTest, ArraysByValueAndByReference) {
  SafeArrayPtr numbers(SafeArrayCreateVector(VT_I4, 0, 3));
  for (LONG i = 0; i < 3; ++i) {
    LONG value = (i + 1) * 10;
    ASSERT_EQ(S_OK, SafeArrayPutElement(numbers.Get(), &i, &value));
  }
  auto names = [] {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
      BStr s(i ? u"b" : u"a");
      SafeArrayPutElement(psa, &i, s.Get());
    }
    return psa;
  };
  auto first = [](SAFEARRAY* psa) {
    BSTR s = nullptr;
    LONG i = 0;
    if (FAILED(SafeArrayGetElement(psa, &i, &s))) return std::u16string(u"?");
    BStr owned;
    owned.Attach(s);
    return Text(s);
  };

  // SAFEARRAY(long) by value, SAFEARRAY(BSTR)* replaced by the member.
  SAFEARRAY* byRef = names();
  VARIANT numbersArg = View(VT_ARRAY | VT_I4);
  numbersArg.parray = numbers.Get();
  Variant result;
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kArrays, {numbersArg, ViewRef(VT_ARRAY | VT_BSTR, &byRef)}), &result));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(62, result.lVal);
  EXPECT_EQ(u"n=2", first(byRef));
  SafeArrayDestroy(byRef);

  // The same through VARIANT references, and the numbers by reference.
  Variant holder;
  holder.vt = VT_ARRAY | VT_BSTR;
  holder.parray = names();
  SAFEARRAY* numbersRef = numbers.Get();
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kArrays, {ViewRef(VT_ARRAY | VT_I4, &numbersRef), ViewRef(VT_VARIANT, &holder)}),
                      &result));
  EXPECT_EQ(62, result.lVal);
  EXPECT_EQ(VT_ARRAY | VT_BSTR, holder.vt);
  EXPECT_EQ(u"n=2", first(holder.parray));

  // An array of BSTR passed by value.
  SafeArrayPtr strings(names());
  VARIANT stringsArg = View(VT_ARRAY | VT_BSTR);
  stringsArg.parray = strings.Get();
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kStrings, {stringsArg}), &result));
  EXPECT_EQ(u"a,b", Text(result.bstrVal));

  // An array of the wrong element type does not convert.
  SafeArrayPtr shorts(SafeArrayCreateVector(VT_I2, 0, 1));
  VARIANT wrong = View(VT_ARRAY | VT_I2);
  wrong.parray = shorts.Get();
  SAFEARRAY* none = nullptr;
  UINT argErr = 99;
  EXPECT_EQ(DISP_E_TYPEMISMATCH,
            InvokeChecked(Late(), Method(kArrays, {wrong, ViewRef(VT_ARRAY | VT_BSTR, &none)}), &result, nullptr, &argErr));
  EXPECT_EQ(1u, argErr);
  EXPECT_EQ(nullptr, none);
}

// The members with out parameters, objects, arrays and properties: the same
// call made early-bound and late-bound (by DISPID and by name) leaves the
// same outputs and the same record.
TEST_F(StdDispatchTest, EveryOtherMemberEarlyAgainstLate) {
  FakeUnknown a, b;
  SafeArrayPtr numbers(SafeArrayCreateVector(VT_I4, 0, 2));
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(numbers.Get(), &i, &i);
  struct Outputs {
    SHORT s = 0;
    LONG l = 0;
    LONG_PTR p = 0;
    double d = 0;
    VARIANT_BOOL flag = 0;
    BStr text;
    Variant v;
    CY money{};
    DATE when = 0;
    LONG counter = 5;
    IDispatch* disp = nullptr;
    IUnknown* unk = nullptr;
    SAFEARRAY* names = nullptr;
    BSTR inout = nullptr;  // [in, out] text: a raw BSTR, so that its address can be taken
    Variant result;
  };
  auto same = [](Outputs& e, Outputs& l) {
    EXPECT_EQ(e.s, l.s);
    EXPECT_EQ(e.l, l.l);
    EXPECT_EQ(e.p, l.p);
    EXPECT_EQ(e.d, l.d);
    EXPECT_EQ(e.flag, l.flag);
    EXPECT_EQ(Text(e.text.Get()), Text(l.text.Get()));
    EXPECT_TRUE(SameValue(e.v, l.v));
    EXPECT_EQ(e.money.int64, l.money.int64);
    EXPECT_EQ(e.when, l.when);
    EXPECT_EQ(e.counter, l.counter);
    EXPECT_EQ(e.disp, l.disp);
    EXPECT_EQ(e.unk, l.unk);
    EXPECT_EQ(e.names == nullptr, l.names == nullptr);
    EXPECT_EQ(Text(e.inout), Text(l.inout));
    EXPECT_TRUE(SameValue(e.result, l.result)) << Describe(e.result) << " vs " << Describe(l.result);
  };
  auto release = [](Outputs& o) {
    if (o.disp) o.disp->Release();
    if (o.unk) o.unk->Release();
    if (o.names) SafeArrayDestroy(o.names);
    SysFreeString(o.inout);
    o.inout = nullptr;
    o.disp = nullptr;
    o.unk = nullptr;
    o.names = nullptr;
  };
  struct Member {
    const char16_t* name;
    std::function<void(IZqProbe*, Outputs&)> early;
    std::function<Invocation(Outputs&)> late;
  };
  const VARIANT numbersArg = [&] {
    VARIANT v = View(VT_ARRAY | VT_I4);
    v.parray = numbers.Get();
    return v;
  }();
  const std::vector<Member> members = {
      {u"OutScalars",
       [](IZqProbe* p, Outputs& o) {
         ASSERT_EQ(S_OK, p->OutScalars(&o.s, &o.l, &o.p, &o.d, &o.flag, o.text.put(), &o.v, &o.money, &o.when));
       },
       [](Outputs& o) {
         return Method(kOutScalars, {ViewRef(VT_I2, &o.s), ViewRef(VT_I4, &o.l), ViewRef(VT_I8, &o.p),
                                     ViewRef(VT_R8, &o.d), ViewRef(VT_BOOL, &o.flag), ViewRef(VT_BSTR, o.text.put()),
                                     ViewRef(VT_VARIANT, &o.v), ViewRef(VT_CY, &o.money), ViewRef(VT_DATE, &o.when)});
       }},
      {u"InOut",
       [](IZqProbe* p, Outputs& o) {
         o.inout = SysAllocString(u"in");
         o.d = 1.25;
         ASSERT_EQ(S_OK, p->InOut(&o.counter, &o.inout, &o.v, &o.d, &o.disp));
       },
       [](Outputs& o) {
         o.inout = SysAllocString(u"in");
         o.d = 1.25;
         return Method(kInOut, {ViewRef(VT_I4, &o.counter), ViewRef(VT_BSTR, &o.inout), ViewRef(VT_VARIANT, &o.v),
                                ViewRef(VT_R8, &o.d), ViewRef(VT_DISPATCH, &o.disp)});
       }},
      {u"Objects",
       [&](IZqProbe* p, Outputs& o) { ASSERT_EQ(S_OK, p->Objects(a.Dispatch(), b.Unknown(), &o.disp, &o.unk)); },
       [&](Outputs& o) {
         return Method(kObjects, {ViewDispatch(a.Dispatch()), ViewUnknown(b.Unknown()), ViewRef(VT_DISPATCH, &o.disp),
                                  ViewRef(VT_UNKNOWN, &o.unk)});
       }},
      {u"Arrays",
       [&](IZqProbe* p, Outputs& o) {
         LONG total = 0;
         ASSERT_EQ(S_OK, p->Arrays(numbers.Get(), &o.names, &total));
         o.result.vt = VT_I4;
         o.result.lVal = total;
       },
       [&](Outputs& o) { return Method(kArrays, {numbersArg, ViewRef(VT_ARRAY | VT_BSTR, &o.names)}); }},
      {u"Optional",
       [](IZqProbe* p, Outputs& o) {
         BStr hello(u"hello");
         o.result.vt = VT_BSTR;
         ASSERT_EQ(S_OK, p->Optional(4, Missing(), 42, hello.Get(), &o.result.bstrVal));
       },
       [](Outputs&) { return Method(kOptional, {ViewI4(4)}); }},
      {u"Add",
       [](IZqProbe* p, Outputs& o) {
         o.result.vt = VT_I4;
         ASSERT_EQ(S_OK, p->Add(-8, 50, &o.result.lVal));
       },
       [](Outputs&) { return Method(kAdd, {ViewI4(-8), ViewI4(50)}); }},
      {u"Name",
       [](IZqProbe* p, Outputs& o) {
         o.result.vt = VT_BSTR;
         ASSERT_EQ(S_OK, p->get_Name(&o.result.bstrVal));
       },
       [](Outputs&) { return Get(DISPID_VALUE); }},
      {u"Nothing", [](IZqProbe* p, Outputs&) { ASSERT_EQ(S_OK, p->Nothing()); },
       [](Outputs&) { return Method(kNothing, {}); }},
      {u"Args8",
       [](IZqProbe* p, Outputs&) { ASSERT_EQ(S_OK, p->Args8(1, 2.5, 3, 4.5, 5, 6.5, 7, 8.5)); },
       [](Outputs&) {
         return Method(kArgs0 + 8, {ViewI4(1), ViewR8(2.5), ViewI4(3), ViewR8(4.5), ViewI4(5), ViewR8(6.5), ViewI4(7),
                                    ViewR8(8.5)});
       }},
  };
  for (const Member& m : members) {
    for (int byName = 0; byName < 2; ++byName) {
      SCOPED_TRACE(::testing::PrintToString(std::string(m.name, m.name + std::char_traits<char16_t>::length(m.name))) +
                   (byName ? " by name" : " by DISPID"));
      probe_->Reset();
      Outputs early, late;
      m.early(Early(), early);
      const Recorded earlyRecord = Snapshot(*probe_);
      const double earlySink = probe_->Sink();
      probe_->Reset();
      Invocation call = m.late(late);
      if (byName && call.flags == DISPATCH_METHOD) call.id = IdOf(m.name);
      ASSERT_EQ(S_OK, InvokeChecked(Late(), call, &late.result));
      ExpectSameRecord(earlyRecord, Snapshot(*probe_));
      EXPECT_EQ(earlySink, probe_->Sink());
      same(early, late);
      release(early);
      release(late);
    }
  }
  probe_->Reset();
  EXPECT_EQ(1u, a.Refs());
  EXPECT_EQ(1u, b.Refs());
}

// ---------------------------------------------------------------- by-reference parameters

TEST_F(StdDispatchTest, OutParametersOfTheExactType) {
  SHORT s = 0;
  LONG l = 0;
  LONG_PTR p = 0;
  double d = 0;
  VARIANT_BOOL flag = 0;
  BSTR text = nullptr;
  Variant v;
  CY money{};
  DATE when = 0;
  Variant result;
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kOutScalars, {ViewRef(VT_I2, &s), ViewRef(VT_I4, &l), ViewRef(VT_I8, &p),
                                                   ViewRef(VT_R8, &d), ViewRef(VT_BOOL, &flag), ViewRef(VT_BSTR, &text),
                                                   ViewRef(VT_VARIANT, &v), ViewRef(VT_CY, &money),
                                                   ViewRef(VT_DATE, &when)}),
                      &result));
  BStr owned;
  owned.Attach(text);
  EXPECT_EQ(-2, s);
  EXPECT_EQ(123456, l);
  EXPECT_EQ(LONG_PTR{1} << 40, p);
  EXPECT_EQ(2.5, d);
  EXPECT_EQ(VARIANT_TRUE, flag);
  EXPECT_EQ(u"out", Text(text));
  EXPECT_EQ(VT_I4, v.vt);
  EXPECT_EQ(7, v.lVal);
  EXPECT_EQ(123450000, money.int64);
  EXPECT_EQ(100.5, when);
  EXPECT_EQ(VT_EMPTY, result.vt);
}

TEST_F(StdDispatchTest, OutParametersOfOtherTypesAreWrittenBackConverted) {
  // Every out parameter given as a VARIANT reference: it receives the
  // declared type.
  Variant outs[9];
  std::vector<VARIANT> args;
  for (auto& o : outs) args.push_back(ViewRef(VT_VARIANT, &o));
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kOutScalars, args), nullptr));
  const VARTYPE declared[] = {VT_I2, VT_I4, VT_I8, VT_R8, VT_BOOL, VT_BSTR, VT_I4, VT_CY, VT_DATE};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(declared[i], outs[i].vt) << i;
  EXPECT_EQ(-2, outs[0].iVal);
  EXPECT_EQ(u"out", Text(outs[5].bstrVal));
  EXPECT_EQ(7, outs[6].lVal);

  // References of other types: converted into the caller's type.
  LONG s = 0;
  double l = 0;
  double p = 0;
  LONG d = 0;
  LONG flag = 0;
  BSTR text = nullptr;
  BSTR v = nullptr;
  double money = 0;
  BSTR when = nullptr;
  ASSERT_EQ(S_OK,
            InvokeChecked(Late(), Method(kOutScalars, {ViewRef(VT_I4, &s), ViewRef(VT_R8, &l), ViewRef(VT_R8, &p), ViewRef(VT_I4, &d),
                                             ViewRef(VT_I4, &flag), ViewRef(VT_BSTR, &text), ViewRef(VT_BSTR, &v),
                                             ViewRef(VT_R8, &money), ViewRef(VT_BSTR, &when)}),
                nullptr));
  BStr ownedText, ownedV, ownedWhen;
  ownedText.Attach(text);
  ownedV.Attach(v);
  ownedWhen.Attach(when);
  EXPECT_EQ(-2, s);
  EXPECT_EQ(123456.0, l);
  EXPECT_EQ(1099511627776.0, p);
  EXPECT_EQ(2, d) << "2.5 rounds to even";
  EXPECT_EQ(-1, flag);
  EXPECT_EQ(u"out", Text(text));
  EXPECT_EQ(u"7", Text(v));
  EXPECT_EQ(12345.0, money);
  EXPECT_NE(nullptr, when);
}

TEST_F(StdDispatchTest, OutParameterWriteBackFailureIsReported) {
  SHORT s = 0;
  LONG l = 0;
  LONG p = 0;  // receives 2^40
  double d = 0;
  VARIANT_BOOL flag = 0;
  BSTR text = nullptr;
  Variant v;
  CY money{};
  DATE when = 0;
  UINT argErr = 99;
  EXPECT_EQ(DISP_E_OVERFLOW,
            InvokeChecked(Late(), Method(kOutScalars, {ViewRef(VT_I2, &s), ViewRef(VT_I4, &l), ViewRef(VT_I4, &p),
                                             ViewRef(VT_R8, &d), ViewRef(VT_BOOL, &flag), ViewRef(VT_BSTR, &text),
                                             ViewRef(VT_VARIANT, &v), ViewRef(VT_CY, &money), ViewRef(VT_DATE, &when)}),
                nullptr, nullptr, &argErr));
  EXPECT_EQ(6u, argErr) << "the LONG_PTR argument (third of nine)";
  EXPECT_EQ(123456, l) << "written by the member directly";
  EXPECT_EQ(0, p);
  SysFreeString(text);
}

TEST_F(StdDispatchTest, InOutParameters) {
  FakeUnknown &held = held_, &child = child_;
  ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
  {
    LONG counter = 41;
    BSTR text = SysAllocString(u"abc");
    Variant v;
    v.vt = VT_I4;
    v.lVal = 1;
    double d = 1.5;
    IDispatch* disp = held.Dispatch();
    held.AddRef();  // the reference the argument owns
    ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kInOut, {ViewRef(VT_I4, &counter), ViewRef(VT_BSTR, &text),
                                                ViewRef(VT_VARIANT, &v), ViewRef(VT_R8, &d),
                                                ViewRef(VT_DISPATCH, &disp)}),
                        nullptr));
    EXPECT_EQ(42, counter);
    EXPECT_EQ(u"abc!", Text(text));
    EXPECT_EQ(2, v.lVal);
    EXPECT_EQ(3.0, d);
    EXPECT_EQ(child.Dispatch(), disp);
    EXPECT_EQ(1u, held.Refs()) << "the member released the object it replaced";
    disp->Release();
    SysFreeString(text);
  }
  {
    // Other reference types convert both ways; values pass as copies.
    SHORT counter = 9;
    Variant text;
    text.vt = VT_I4;
    text.lVal = 5;
    LONG d = 3;
    Variant v;  // by value: the caller's variant is not touched
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"keep");
    IDispatch* disp = nullptr;
    ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kInOut, {ViewRef(VT_I2, &counter), ViewRef(VT_VARIANT, &text), v,
                                                ViewRef(VT_I4, &d), ViewRef(VT_DISPATCH, &disp)}),
                        nullptr));
    EXPECT_EQ(10, counter);
    EXPECT_EQ(VT_BSTR, text.vt);
    EXPECT_EQ(u"5!", Text(text.bstrVal));
    EXPECT_EQ(6, d);
    EXPECT_EQ(u"keep", Text(v.bstrVal));
    ASSERT_EQ(child.Dispatch(), disp);
    disp->Release();
  }
  {
    // A write-back that does not fit is reported against its argument; the
    // arguments before it are written.
    BYTE counter = 255;
    BSTR text = SysAllocString(u"x");
    Variant v;
    double d = 1;
    IDispatch* disp = nullptr;
    UINT argErr = 99;
    EXPECT_EQ(DISP_E_OVERFLOW,
              InvokeChecked(Late(), Method(kInOut, {ViewRef(VT_UI1, &counter), ViewRef(VT_BSTR, &text), ViewRef(VT_VARIANT, &v),
                                          ViewRef(VT_R8, &d), ViewRef(VT_DISPATCH, &disp)}),
                  nullptr, nullptr, &argErr));
    EXPECT_EQ(4u, argErr);
    EXPECT_EQ(255, counter);
    if (disp) disp->Release();
    SysFreeString(text);
  }
  probe_->Reset();
  EXPECT_EQ(1u, held.Refs());
  EXPECT_EQ(1u, child.Refs());
}

// The variables of a client whose arguments refer to them, one of each kind
// the probe's by-reference parameters take; what they hold at the end is the
// client's, released with them.
struct Client {
  Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() {
    SysFreeString(text);
    if (disp) disp->Release();
    if (unknown) unknown->Release();
  }

  LONG counter = 41;
  LONG number = 3;
  LONG l = 0;
  double real = 41;
  BSTR text = nullptr;
  Variant variant;
  double d = 1.5;
  IDispatch* disp = nullptr;
  IUnknown* unknown = nullptr;
  SHORT s = 0;
  LONG_PTR p = 0;
  VARIANT_BOOL flag = 0;
  CY money{};
  DATE when = 0;
};

// The client's own values that hold `held`, each with a reference of its
// own: the object as vt, and an array holding it.
VARIANT HeldAs(FakeUnknown& held, VARTYPE vt) {
  VARIANT v = View(vt);
  v.punkVal = held.Unknown();
  held.AddRef();
  return v;
}
VARIANT HeldObject(FakeUnknown& held) { return HeldAs(held, VT_DISPATCH); }
VARIANT HeldInArray(FakeUnknown& held) {
  VARIANT v = View(VT_ARRAY | VT_DISPATCH);
  v.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(v.parray, &at, held.Dispatch());
  return v;
}

// A script client passes every variable as a VARIANT by reference, whatever
// it holds: an in-out argument is converted in to the parameter's type (an
// [out] one is not read), and the member's value is written back into the
// client's VARIANT with the parameter's type. What the VARIANT held before
// (of another type than the parameter's) is released once: a text freed, an
// object released, an array destroyed with its object's reference.
TEST_F(StdDispatchTest, AVariantReferenceWrittenBackReleasesWhatItHeld) {
  FakeUnknown &held = held_, &child = child_;
  ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
  const ULONG childRefs = child.Refs();
  const auto text41 = [](FakeUnknown&) { return ViewBstr(SysAllocString(u"41")); };
  struct Case {
    const char* name;
    DISPID member;
    UINT position;                        // of the argument the client's VARIANT is given for
    VARIANT (*holds)(FakeUnknown& held);  // what the client's VARIANT holds (its own)
    void (*expect)(const VARIANT& written, IDispatch* child);
  };
  const Case cases[] = {
      {"a text given for an in-out long", kInOut, 0, text41,
       [](const VARIANT& written, IDispatch*) {
         EXPECT_EQ(VT_I4, written.vt);
         EXPECT_EQ(42, written.lVal) << "the text's 41, plus one";
       }},
      {"an object as IUnknown given for an in-out IDispatch", kInOut, 4,
       [](FakeUnknown& held) { return HeldAs(held, VT_UNKNOWN); },
       [](const VARIANT& written, IDispatch* child) {
         EXPECT_EQ(VT_DISPATCH, written.vt);
         EXPECT_EQ(child, written.pdispVal);
       }},
      {"a text given for an [out] long", kOutScalars, 1, text41,
       [](const VARIANT& written, IDispatch*) {
         EXPECT_EQ(VT_I4, written.vt);
         EXPECT_EQ(123456, written.lVal);
       }},
      {"an object given for an [out] text", kOutScalars, 5, HeldObject,
       [](const VARIANT& written, IDispatch*) {
         EXPECT_EQ(VT_BSTR, written.vt);
         EXPECT_EQ(u"out", Text(written.bstrVal));
       }},
      {"an array holding an object given for an [out] double", kOutScalars, 3, HeldInArray,
       [](const VARIANT& written, IDispatch*) {
         EXPECT_EQ(VT_R8, written.vt);
         EXPECT_EQ(2.5, written.dblVal);
       }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const ULONG heldRefs = held.Refs();
    {
      Client c;
      std::vector<VARIANT> args;
      if (t.member == kInOut) {
        c.text = SysAllocString(u"abc");
        args = {ViewRef(VT_I4, &c.counter), ViewRef(VT_BSTR, &c.text), ViewRef(VT_VARIANT, &c.variant),
                ViewRef(VT_R8, &c.d), ViewRef(VT_DISPATCH, &c.disp)};
      } else {
        args = {ViewRef(VT_I2, &c.s), ViewRef(VT_I4, &c.l), ViewRef(VT_I8, &c.p),
                ViewRef(VT_R8, &c.d), ViewRef(VT_BOOL, &c.flag), ViewRef(VT_BSTR, &c.text),
                ViewRef(VT_VARIANT, &c.variant), ViewRef(VT_CY, &c.money), ViewRef(VT_DATE, &c.when)};
      }
      ASSERT_LT(t.position, args.size());
      Variant given;
      static_cast<VARIANT&>(given) = t.holds(held);
      args[t.position] = ViewRef(VT_VARIANT, &given);
      EXPECT_EQ(S_OK, InvokeChecked(Late(), Method(t.member, args), nullptr));
      t.expect(given, child.Dispatch());
    }
    probe_->Reset();
    EXPECT_EQ(heldRefs, held.Refs()) << "what the client's VARIANT held was not released once";
    EXPECT_EQ(childRefs - 1, child.Refs()) << "the probe let go of it; nothing else holds it";
    ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
  }
}

// A write-back that fails fails the whole Invoke, and then no variable is
// written: every output is converted before any is stored. Around the
// LONG_PTR that cannot go into a 32-bit reference the client gives variables
// holding each kind of value (a text, an object, an array holding the
// object, a number, nothing), one that refers on to a VARIANT holding the
// object, and a reference of another type than its parameter's; each is as
// it came, its object still referenced by it alone, and the member's values
// are released (the leak checker sees a text or an array kept). What the
// member wrote straight through a reference of its parameter's own type
// stays: that is the caller's [out] storage.
TEST_F(StdDispatchTest, AFailedWriteBackWritesNoVariable) {
  FakeUnknown held;
  for (const bool typedCalls : {true, false}) {
    SCOPED_TRACE(typedCalls ? "typed calls" : "DispCallFunc calls");
    ZqUseInvokeStubs(typedCalls ? TRUE : FALSE);
    const ULONG heldRefs = held.Refs();
    {
      Variant text, array, object, nothing, number, referred, refersOn;
      static_cast<VARIANT&>(text) = ViewBstr(SysAllocString(u"the client's"));
      static_cast<VARIANT&>(array) = HeldInArray(held);
      static_cast<VARIANT&>(object) = HeldObject(held);
      static_cast<VARIANT&>(number) = ViewI4(5);
      static_cast<VARIANT&>(referred) = HeldObject(held);
      static_cast<VARIANT&>(refersOn) = ViewRef(VT_VARIANT, &referred);
      double converted = 0.25;
      LONG tooNarrow = 3;
      BSTR own = nullptr;
      VARIANT* const variables[] = {&text, &array, &object, &nothing, &number, &referred, &refersOn};
      VARIANT entry[std::size(variables)];
      for (std::size_t i = 0; i < std::size(variables); ++i) entry[i] = *variables[i];
      UINT argErr = 99;
      EXPECT_EQ(DISP_E_OVERFLOW,
                InvokeChecked(Late(),
                              Method(kOutScalars, {ViewRef(VT_VARIANT, &text), ViewRef(VT_R8, &converted),
                                                   ViewRef(VT_I4, &tooNarrow), ViewRef(VT_VARIANT, &array),
                                                   ViewRef(VT_VARIANT, &object), ViewRef(VT_BSTR, &own),
                                                   ViewRef(VT_VARIANT, &refersOn), ViewRef(VT_VARIANT, &nothing),
                                                   ViewRef(VT_VARIANT, &number)}),
                              nullptr, nullptr, &argErr));
      EXPECT_EQ(6u, argErr) << "the LONG_PTR argument (third of nine)";
      for (std::size_t i = 0; i < std::size(variables); ++i)
        EXPECT_EQ(0, std::memcmp(variables[i], &entry[i], sizeof(VARIANT))) << "variable " << i << " was written";
      if (text.vt == VT_BSTR) {
        EXPECT_EQ(u"the client's", Text(text.bstrVal));
      }
      EXPECT_EQ(0.25, converted) << "a converted reference was written";
      EXPECT_EQ(3, tooNarrow);
      EXPECT_EQ(u"out", Text(own)) << "written by the member directly";
      SysFreeString(own);
      EXPECT_EQ(heldRefs + 3, held.Refs()) << "the client's object is referenced by its three variables alone";
    }
    probe_->Reset();
    EXPECT_EQ(heldRefs, held.Refs());
  }
  ZqUseInvokeStubs(TRUE);
}

// A variable that refers on to a VARIANT of the client's, given for the [out]
// VARIANT, is filled by the member through the reference, into storage of
// the dispatcher's own; then the call fails: the member answers a failure
// after filling it, or it succeeds and another output's write-back fails (its
// text given for a number). Every variable, the VARIANT referred to and the
// converted reference are as they came, and what the member wrote is
// released once: the child's reference comes back, a text kept is a leak.
TEST_F(StdDispatchTest, WhatAMemberFilledThroughAVariableThatRefersOnIsReleasedWhenTheCallFails) {
  FakeUnknown &held = held_, &child = child_;
  ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
  const ULONG childRefs = child.Refs();
  constexpr HRESULT kFailure = E_ACCESSDENIED;
  for (const bool typedCalls : {true, false}) {
    ZqUseInvokeStubs(typedCalls ? TRUE : FALSE);
    for (const VARTYPE filling : {VARTYPE{VT_BSTR}, VARTYPE{VT_DISPATCH}}) {
      for (const bool writeBackFails : {false, true}) {
        SCOPED_TRACE(std::string(filling == VT_BSTR ? "a text" : "an object") + " filled through the reference, " +
                     (writeBackFails ? "another output's write-back failing" : "the member failing") +
                     (typedCalls ? "" : ", called as DispCallFunc calls"));
        probe_->SetVariantOutput(filling, true);
        const ULONG heldRefs = held.Refs();
        {
          Variant number, object, values, referred, refersOn;
          static_cast<VARIANT&>(number) = ViewI4(5);
          static_cast<VARIANT&>(referred) = HeldObject(held);
          static_cast<VARIANT&>(refersOn) = ViewRef(VT_VARIANT, &referred);
          LONG notAText = 3;
          VARIANT* const variables[] = {&number, &object, &values, &referred, &refersOn};
          VARIANT entry[std::size(variables)];
          for (std::size_t i = 0; i < std::size(variables); ++i) entry[i] = *variables[i];
          UINT argErr = 99;
          EXPECT_EQ(writeBackFails ? DISP_E_TYPEMISMATCH : kFailure,
                    InvokeChecked(Late(),
                                  Method(kOutputs, {ViewI4(writeBackFails ? S_OK : kFailure),
                                                    ViewRef(VT_VARIANT, &number), ViewRef(VT_I4, &notAText),
                                                    ViewRef(VT_VARIANT, &object), ViewRef(VT_VARIANT, &values),
                                                    ViewRef(VT_VARIANT, &refersOn)}),
                                  nullptr, nullptr, &argErr));
          if (writeBackFails) {
            EXPECT_EQ(3u, argErr) << "the text (third of six)";
          }
          for (std::size_t i = 0; i < std::size(variables); ++i)
            EXPECT_EQ(0, std::memcmp(variables[i], &entry[i], sizeof(VARIANT))) << "variable " << i << " was written";
          EXPECT_EQ(3, notAText) << "a converted reference was written";
          EXPECT_EQ(heldRefs + 1, held.Refs()) << "the client's object is referenced by its VARIANT alone";
          EXPECT_EQ(childRefs, child.Refs()) << "what the member wrote was not released once";
        }
        EXPECT_EQ(heldRefs, held.Refs());
      }
    }
  }
  probe_->Reset();
  ZqUseInvokeStubs(TRUE);
}

// ---------------------------------------------------------------- a script's variables

std::vector<double> DoublesIn(SAFEARRAY* array) {
  std::vector<double> values;
  if (!array) return values;
  for (LONG i = 0; i < static_cast<LONG>(array->rgsabound[0].cElements); ++i) {
    double x = 0;
    EXPECT_EQ(S_OK, SafeArrayGetElement(array, &i, &x));
    values.push_back(x);
  }
  return values;
}

// A script passes every variable as a VARIANT by reference and calls one
// member again and again with the same variables, so each holds what the
// last call left there. Given for an [out] parameter (Outputs), the variable
// is the client's whatever it holds (a value of the parameter's type, of
// another type, nothing): a success releases what it held once and puts the
// member's value there, a failure leaves it as it came. A typed reference of
// the parameter's own type is the caller's [out] storage, holding nothing.
// Given for an [in, out] parameter (InOuts), the value reaches the member (in
// place, or converted in), which releases it; a failure leaves everything as
// it came. A variable may itself refer on, to storage of the parameter's type
// the client keeps: given for the [out] VARIANT it leaves what early-bound
// leaves (the value where it referred, which it still does; on failure both
// as they came); given for any other parameter it gets the value itself and
// no longer refers on, the storage it referred to keeping its value. Each row
// gives one parameter in one form, the others typed references (a VARIANT
// reference for the VARIANT), with the typed calls (the direct road where it
// takes the call) and as DispCallFunc calls.
TEST_F(StdDispatchTest, AScriptsVariableIsReleasedOnceOnSuccessAndKeptOnFailure) {
  FakeUnknown &held = held_, &child = child_;
  enum Kind { kNumber, kText, kObject, kArray, kVariant, kKinds };
  enum Form { kTyped, kOwnType, kOtherType, kNothing, kRefersOn };
  static const char* const kKindNames[] = {"a number", "a text", "an object", "an array", "a VARIANT"};
  static const char* const kFormNames[] = {"a typed reference", "a variable holding its own type",
                                           "a variable holding another type", "a variable holding nothing",
                                           "a variable referring on to storage of its own type"};
  static constexpr VARTYPE kTypeOf[] = {VT_I4, VT_BSTR, VT_DISPATCH, VT_ARRAY | VT_R8, VT_VARIANT};
  constexpr HRESULT kFailure = E_ACCESSDENIED;

  // The client's value of the row's parameter (a typed reference's storage
  // holds a value of the parameter's type).
  const auto valueOf = [&](Kind kind, bool inOut, Form form) -> VARIANT {
    if (form == kNothing) return View(VT_EMPTY);
    if (form == kTyped && !inOut) return View(kTypeOf[kind]);
    if (form == kOtherType) {
      if (!inOut) return kind == kObject || kind == kVariant ? HeldInArray(held) : HeldObject(held);
      switch (kind) {
        case kNumber: return ViewBstr(SysAllocString(u"41"));
        case kText: return ViewI4(5);
        case kObject: return HeldAs(held, VT_UNKNOWN);
        case kArray: {
          VARIANT v = View(VT_ARRAY | VT_I4);
          v.parray = SafeArrayCreateVector(VT_I4, 0, 1);
          return v;
        }
        default: return HeldInArray(held);
      }
    }
    switch (kind) {
      case kNumber: return ViewI4(41);
      case kText: return ViewBstr(SysAllocString(u"abc"));
      case kArray: {
        VARIANT v = View(VT_ARRAY | VT_R8);
        v.parray = Doubles({1, 2, 3});
        return v;
      }
      default: return HeldObject(held);
    }
  };
  // The member's value, in the client's storage after a success.
  const auto expectWritten = [&child](Kind kind, bool inOut, Form form, const VARIANT& got) {
    EXPECT_EQ(kind == kVariant ? VARTYPE{VT_BSTR} : kTypeOf[kind], got.vt);
    if (got.vt != (kind == kVariant ? VARTYPE{VT_BSTR} : kTypeOf[kind])) return;
    switch (kind) {
      case kNumber: EXPECT_EQ(!inOut ? 7 : form == kNothing ? 1 : 42, got.lVal); break;
      case kText:
        EXPECT_EQ(!inOut ? u"out" : form == kNothing ? u"!" : form == kOtherType ? u"5!" : u"abc!", Text(got.bstrVal));
        break;
      case kObject: EXPECT_EQ(child.Dispatch(), got.pdispVal); break;
      case kArray:
        EXPECT_EQ((!inOut ? std::vector<double>{1.5, 2.5} : std::vector<double>{3}), DoublesIn(got.parray));
        break;
      default: EXPECT_EQ(!inOut ? u"variant" : u"changed", Text(got.bstrVal)); break;
    }
  };

  for (const bool typedCalls : {true, false}) {
    ZqUseInvokeStubs(typedCalls ? TRUE : FALSE);
    for (const bool inOut : {false, true}) {
      for (int k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<Kind>(k);
        for (const Form form : {kTyped, kOwnType, kOtherType, kNothing, kRefersOn}) {
          if (kind == kVariant && form == kTyped) continue;  // its typed reference is a variable
          for (const bool fail : {false, true}) {
            SCOPED_TRACE(std::string(inOut ? "[in, out] " : "[out] ") + kKindNames[kind] + " given " +
                         kFormNames[form] + (fail ? ", the member failing" : ", the member succeeding") +
                         (typedCalls ? "" : ", called as DispCallFunc calls"));
            const ULONG heldRefs = held.Refs();
            ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
            {
              Variant slots[kKinds];
              // What a variable that refers on refers to: a VARIANT, or the
              // value field of one for storage of another type.
              Variant referred;
              std::vector<VARIANT> args{ViewI4(fail ? kFailure : S_OK)};
              for (int other = 0; other < kKinds; ++other) {
                VARIANT& slot = slots[other];
                std::memset(&slot, 0, sizeof slot);
                bool variable = other == kVariant;
                if (other == kind && form == kRefersOn) {
                  static_cast<VARIANT&>(referred) = valueOf(kind, inOut, kOwnType);
                  slot = ViewRef(kTypeOf[kind], kind == kVariant ? static_cast<void*>(&referred)
                                                                 : static_cast<void*>(&referred.llVal));
                  variable = true;
                } else if (other == kind) {
                  slot = valueOf(kind, inOut, form);
                  variable = form != kTyped;
                } else if (!variable) {
                  slot.vt = kTypeOf[other];  // nothing of that type
                }
                args.push_back(variable ? ViewRef(VT_VARIANT, &slot) : ViewRef(kTypeOf[other], &slot.llVal));
              }
              VARIANT entry[kKinds];
              std::memcpy(entry, slots, sizeof entry);
              const VARIANT referredEntry = referred;
              // Whether a VARIANT holds the client's object (as itself or in
              // an array).
              const auto holdsHeld = [](const VARIANT& v) {
                return v.byref && (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN || v.vt == (VT_ARRAY | VT_DISPATCH));
              };
              const bool refused = inOut && kind == kArray && (form == kOtherType || form == kNothing);
              const HRESULT expected = refused ? DISP_E_TYPEMISMATCH : fail ? kFailure : S_OK;
              EXPECT_EQ(expected, InvokeChecked(Late(), Method(inOut ? kInOuts : kOutputs, args), nullptr));
              // The [out] VARIANT given a variable that refers on is written
              // through it, as early-bound; everything else written takes the
              // variable's place.
              const bool through = form == kRefersOn && kind == kVariant && !inOut;
              if (expected == S_OK) {
                expectWritten(kind, inOut, form == kRefersOn ? kOwnType : form, through ? referred : slots[kind]);
                if (form == kRefersOn) {
                  const VARIANT& kept = through ? slots[kind] : referred;
                  const VARIANT& keptEntry = through ? entry[kind] : referredEntry;
                  EXPECT_EQ(0, std::memcmp(&kept, &keptEntry, sizeof(VARIANT)))
                      << (through ? "the variable no longer refers where it did"
                                  : "the storage the variable referred to changed");
                }
                const ULONG stillHeld = !through && holdsHeld(referred) ? 1u : 0u;
                EXPECT_EQ(heldRefs + stillHeld, held.Refs()) << "what the client's storage held was not released once";
              } else {
                for (int other = 0; other < kKinds; ++other)
                  EXPECT_EQ(0, std::memcmp(&slots[other], &entry[other], sizeof(VARIANT)))
                      << kKindNames[other] << ": the client's storage changed";
                EXPECT_EQ(0, std::memcmp(&referred, &referredEntry, sizeof(VARIANT)))
                    << "the storage the variable referred to changed";
                EXPECT_EQ(heldRefs + (holdsHeld(slots[kind]) ? 1u : 0u) + (holdsHeld(referred) ? 1u : 0u), held.Refs())
                    << "the client's object";
              }
            }
            probe_->Reset();
            EXPECT_EQ(heldRefs, held.Refs());
            EXPECT_EQ(1u, child.Refs()) << "every reference handed out came back";
          }
        }
      }
    }
  }
  ZqUseInvokeStubs(TRUE);
}

// ---------------------------------------------------------------- arguments that refer to one another

// A client may pass one argument as a VARIANT reference to another entry of
// rgvarg. When that entry is itself a reference whose value is converted and
// written back after the call, the member (writing through the VARIANT* it
// receives) or an earlier write-back may rewrite the entry first. The
// write-back goes where the entry referred when Invoke was called, releasing
// what was there once; what was written into the entry stays there, the
// client's.
TEST_F(StdDispatchTest, WriteBackGoesWhereTheArgumentReferredOnEntry) {
  FakeUnknown &held = held_, &child = child_;
  ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
  const ULONG childRefs = child.Refs();

  constexpr UINT kNoArgument = ~0u;
  struct Case {
    const char* name;
    DISPID member;
    // The arguments in declaration order over the client's storage; the one
    // at `referrer` is replaced by a VARIANT reference to the rgvarg entry of
    // the one at `referred`.
    std::vector<VARIANT> (*args)(Client&, FakeUnknown& held);
    UINT referrer, referred;
    void (*expect)(const Client&, const VARIANT& entry, IDispatch* child);
  };
  const Case cases[] = {
      {"the member writes a number over an entry referring to a double", kOutScalars,
       [](Client& c, FakeUnknown&) {
         return std::vector<VARIANT>{ViewRef(VT_I2, &c.s),   ViewRef(VT_R8, &c.real),   ViewRef(VT_I8, &c.p),
                                     ViewRef(VT_R8, &c.d),   ViewRef(VT_BOOL, &c.flag), ViewRef(VT_BSTR, &c.text),
                                     View(VT_EMPTY),         ViewRef(VT_CY, &c.money),  ViewRef(VT_DATE, &c.when)};
       },
       6, 1,
       [](const Client& c, const VARIANT& entry, IDispatch*) {
         EXPECT_EQ(123456.0, c.real);
         EXPECT_EQ(u"out", Text(c.text));
         EXPECT_EQ(VT_I4, entry.vt);
         EXPECT_EQ(7, entry.lVal);
       }},
      {"the member writes a text over an entry referring to a double", kInOut,
       [](Client& c, FakeUnknown&) {
         c.text = SysAllocString(u"abc");
         return std::vector<VARIANT>{ViewRef(VT_R8, &c.real), ViewRef(VT_BSTR, &c.text), View(VT_EMPTY),
                                     ViewRef(VT_R8, &c.d), ViewRef(VT_DISPATCH, &c.disp)};
       },
       2, 0,
       [](const Client& c, const VARIANT& entry, IDispatch* child) {
         EXPECT_EQ(42.0, c.real);
         EXPECT_EQ(u"abc!", Text(c.text));
         EXPECT_EQ(3.0, c.d);
         EXPECT_EQ(child, c.disp);
         EXPECT_EQ(VT_BSTR, entry.vt);
         EXPECT_EQ(u"changed", Text(entry.bstrVal));
       }},
      {"the member writes a text over an entry referring to a VARIANT", kInOut,
       [](Client& c, FakeUnknown&) {
         c.text = SysAllocString(u"abc");
         c.variant.vt = VT_I4;
         c.variant.lVal = 5;
         return std::vector<VARIANT>{ViewRef(VT_I4, &c.counter), ViewRef(VT_VARIANT, &c.variant), View(VT_EMPTY),
                                     ViewRef(VT_R8, &c.d), ViewRef(VT_DISPATCH, &c.disp)};
       },
       2, 1,
       [](const Client& c, const VARIANT& entry, IDispatch*) {
         EXPECT_EQ(42, c.counter);
         EXPECT_EQ(u"abc", Text(c.text)) << "not an argument";
         EXPECT_EQ(VT_BSTR, c.variant.vt);
         EXPECT_EQ(u"5!", Text(c.variant.bstrVal));
         EXPECT_EQ(VT_BSTR, entry.vt);
         EXPECT_EQ(u"changed", Text(entry.bstrVal));
       }},
      {"the member writes a text over an entry referring to an object", kInOut,
       [](Client& c, FakeUnknown& held) {
         c.unknown = held.Unknown();
         held.AddRef();  // the reference the client's storage owns
         return std::vector<VARIANT>{ViewRef(VT_I4, &c.counter), ViewRef(VT_BSTR, &c.text), View(VT_EMPTY),
                                     ViewRef(VT_R8, &c.d), ViewRef(VT_UNKNOWN, &c.unknown)};
       },
       2, 4,
       [](const Client& c, const VARIANT& entry, IDispatch* child) {
         EXPECT_EQ(static_cast<IUnknown*>(child), c.unknown);
         EXPECT_EQ(u"!", Text(c.text));
         EXPECT_EQ(VT_BSTR, entry.vt);
         EXPECT_EQ(u"changed", Text(entry.bstrVal));
       }},
      {"an earlier write-back writes a number over an entry referring to a long", kInOut,
       [](Client& c, FakeUnknown&) {
         c.variant.vt = VT_I4;
         c.variant.lVal = 1;
         return std::vector<VARIANT>{View(VT_EMPTY), ViewRef(VT_BSTR, &c.text), ViewRef(VT_VARIANT, &c.variant),
                                     ViewRef(VT_I4, &c.number), ViewRef(VT_DISPATCH, &c.disp)};
       },
       0, 3,
       [](const Client& c, const VARIANT& entry, IDispatch*) {
         EXPECT_EQ(6, c.number) << "the double parameter's 6.0";
         EXPECT_EQ(2, c.variant.lVal);
         EXPECT_EQ(VT_I4, entry.vt);
         EXPECT_EQ(4, entry.lVal) << "the counter's write-back";
       }},
      {"an earlier write-back writes a text over an entry referring to a long", kInOut,
       [](Client& c, FakeUnknown&) {
         c.variant.vt = VT_I4;
         c.variant.lVal = 1;
         return std::vector<VARIANT>{ViewRef(VT_I4, &c.counter), View(VT_EMPTY), ViewRef(VT_VARIANT, &c.variant),
                                     ViewRef(VT_I4, &c.number), ViewRef(VT_DISPATCH, &c.disp)};
       },
       1, 3,
       [](const Client& c, const VARIANT& entry, IDispatch*) {
         EXPECT_EQ(42, c.counter);
         EXPECT_EQ(6, c.number);
         EXPECT_EQ(VT_BSTR, entry.vt);
         EXPECT_EQ(u"3!", Text(entry.bstrVal)) << "the text parameter's write-back";
       }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    {
      Client c;
      const std::vector<VARIANT> args = t.args(c, held);
      ASSERT_LT(t.referrer, args.size());
      ASSERT_LT(t.referred, args.size());
      // rgvarg holds the arguments in reverse order.
      std::vector<VARIANTARG> rgvarg(args.rbegin(), args.rend());
      const auto at = [&rgvarg](UINT position) -> VARIANTARG& { return rgvarg[rgvarg.size() - 1 - position]; };
      at(t.referrer) = ViewRef(VT_VARIANT, &at(t.referred));
      const std::vector<VARIANTARG> before = rgvarg;
      DISPPARAMS dp{rgvarg.data(), nullptr, static_cast<UINT>(rgvarg.size()), 0};
      UINT argErr = kNoArgument;
      EXPECT_EQ(S_OK, Late()->Invoke(t.member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, nullptr,
                                     nullptr, &argErr));
      EXPECT_EQ(kNoArgument, argErr);
      t.expect(c, at(t.referred), child.Dispatch());
      for (UINT k = 0; k < args.size(); ++k) {
        if (k == t.referred) continue;
        EXPECT_EQ(0, std::memcmp(&at(k), &before[rgvarg.size() - 1 - k], sizeof(VARIANT)))
            << "argument " << k << " changed";
      }
      // What the client now holds: its storage and the rewritten entry.
      VariantClear(&at(t.referred));
    }
    probe_->Reset();
    EXPECT_EQ(1u, held.Refs()) << "the object the client's storage held is released once";
    EXPECT_EQ(childRefs - 1, child.Refs()) << "the probe let go of it; nothing else holds it";
    ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
  }
}

// ---------------------------------------------------------------- optional parameters

TEST_F(StdDispatchTest, OptionalAndDefaultParameters) {
  struct Case {
    const char* name;
    std::vector<VARIANT> args;
    std::u16string seen;
  };
  BStr x(u"x");
  const std::u16string missing = u" maybe=10/2147614724";
  const Case cases[] = {
      {"only the first", {ViewI4(1)}, u"first=1" + missing + u" count=42 greeting=hello"},
      {"explicitly missing", {ViewI4(1), Missing(), Missing(), Missing()}, u"first=1" + missing + u" count=42 greeting=hello"},
      {"first two", {ViewI4(2), ViewI4(3)}, u"first=2 maybe=3 count=42 greeting=hello"},
      {"gap in the middle", {ViewI4(2), Missing(), ViewI4(7)}, u"first=2" + missing + u" count=7 greeting=hello"},
      {"all", {ViewI4(3), ViewBstr(x.Get()), ViewI4(8), ViewBstr(x.Get())}, u"first=3 maybe=8 count=8 greeting=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant result;
    ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kOptional, c.args), &result));
    ASSERT_EQ(VT_BSTR, result.vt);
    EXPECT_EQ(c.seen, Text(result.bstrVal));
  }
}

// A required array left out (VT_ERROR with DISP_E_PARAMNOTFOUND) is refused
// with DISP_E_PARAMNOTOPTIONAL and its index in rgvarg, by value and by
// reference, on every call alike: nothing of one call's refusal or success
// stays behind for the next.
TEST_F(StdDispatchTest, RequiredArraysLeftOutAreRefusedEveryTime) {
  SafeArrayPtr numbers(SafeArrayCreateVector(VT_I4, 0, 1));
  VARIANT numbersArg = View(VT_ARRAY | VT_I4);
  numbersArg.parray = numbers.Get();
  SAFEARRAY* names = nullptr;
  const struct {
    const char* name;
    std::vector<VARIANT> args;
    UINT argErr;
  } cases[] = {{"by value", {Missing(), ViewRef(VT_ARRAY | VT_BSTR, &names)}, 1},
               {"by reference", {numbersArg, Missing()}, 0},
               {"both", {Missing(), Missing()}, 1}};
  for (int round = 0; round < 3; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
      Variant result;
      UINT argErr = 99;
      EXPECT_EQ(DISP_E_PARAMNOTOPTIONAL, InvokeChecked(Late(), Method(kArrays, c.args), &result, nullptr, &argErr));
      EXPECT_EQ(c.argErr, argErr);
      EXPECT_EQ(VT_EMPTY, result.vt);
    }
    // A good call between the rounds.
    Variant result;
    ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kArrays, {numbersArg, ViewRef(VT_ARRAY | VT_BSTR, &names)}), &result));
    SafeArrayDestroy(names);
    names = nullptr;
  }
}

// ---------------------------------------------------------------- properties

TEST_F(StdDispatchTest, PropertiesGetPutAndPutRef) {
  Variant result;
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Put(kValue, {ViewI4(17)}), &result));
  EXPECT_EQ(17, probe_->ValueProperty());
  EXPECT_EQ(VT_EMPTY, result.vt) << "a put has no result";
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Put(kValue, {ViewBstr(BStr(u"18").Get())}), nullptr));
  EXPECT_EQ(18, probe_->ValueProperty());
  for (WORD flags : {DISPATCH_PROPERTYGET, static_cast<WORD>(DISPATCH_METHOD | DISPATCH_PROPERTYGET)}) {
    ASSERT_EQ(S_OK, InvokeChecked(Late(), {kValue, flags, {}, {}}, &result));
    EXPECT_EQ(VT_I4, result.vt);
    EXPECT_EQ(18, result.lVal);
  }

  // An indexed property: the index positional, the value named.
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Put(kItem, {ViewI4(2), ViewBstr(BStr(u"two").Get())}), nullptr));
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Get(kItem, {ViewI4(2)}), &result));
  EXPECT_EQ(u"two", Text(result.bstrVal));
  result.Clear();  // Invoke's result is an out parameter: it overwrites

  // An object property set by reference.
  FakeUnknown& child = child_;
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Put(kChild, {ViewDispatch(child.Dispatch())}, DISPATCH_PROPERTYPUTREF), nullptr));
  EXPECT_EQ(child.Dispatch(), probe_->ChildHeld());
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Get(kChild), &result));
  EXPECT_EQ(VT_DISPATCH, result.vt);
  EXPECT_EQ(child.Dispatch(), result.pdispVal);
  EXPECT_EQ(3u, child.Refs());
  result.Clear();
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Put(kUnknown, {ViewUnknown(child.Unknown())},
                                  static_cast<WORD>(DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)),
                      nullptr));
  EXPECT_EQ(child.Unknown(), probe_->UnknownHeld());

  // The value property.
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Get(DISPID_VALUE), &result));
  EXPECT_EQ(u"Probe", Text(result.bstrVal));

  probe_->Reset();
  EXPECT_EQ(1u, child.Refs());
}

// ---------------------------------------------------------------- many arguments

TEST_F(StdDispatchTest, MoreArgumentsThanRegisters) {
  LONG weighted = 0;
  ASSERT_EQ(S_OK, Early()->ManyIntegers(1, -2, 3, -4, 5, -6, 7, 100000, &weighted));
  Recorded early = Snapshot(*probe_);
  ExpectLateMatchesEarly(early, ViewI4(weighted), u"ManyIntegers",
                         Method(kManyIntegers, {ViewI4(1), ViewI4(-2), ViewI4(3), ViewI4(-4), ViewI4(5), ViewI4(-6),
                                                ViewI4(7), ViewI4(100000)}));

  double weightedD = 0;
  ASSERT_EQ(S_OK, Early()->ManyDoubles(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, &weightedD));
  early = Snapshot(*probe_);
  std::vector<VARIANT> doubles;
  for (int i = 0; i < 10; ++i) doubles.push_back(ViewR8(0.5 + i));
  ExpectLateMatchesEarly(early, ViewR8(weightedD), u"manydoubles", Method(kManyDoubles, doubles));

  BStr text(u"in memory");
  ASSERT_EQ(S_OK, Early()->Wide(1, 0.25, 2, 0.5, 3, 0.75, 4, 1.0, 5, 1.25, 6, 1.5, 7, 1.75, 8, 2.0, 2.25, 2.5,
                                ViewBstr(text.Get()), &weightedD));
  early = Snapshot(*probe_);
  std::vector<VARIANT> wide;
  for (int i = 0; i < 8; ++i) {
    wide.push_back(ViewI4(i + 1));
    wide.push_back(ViewR8(0.25 * (i + 1)));
  }
  wide.push_back(ViewR8(2.25));
  wide.push_back(ViewR8(2.5));
  wide.push_back(ViewBstr(text.Get()));
  ExpectLateMatchesEarly(early, ViewR8(weightedD), u"Wide", Method(kWide, wide));
}

TEST_F(StdDispatchTest, VariantsByValueMixedWithIntegersAndDoubles) {
  BStr a(u"first"), c(u"third");
  Variant last;
  VARIANT v2 = ViewR8(-7.5);
  ASSERT_EQ(S_OK, Early()->Mixed(11, ViewBstr(a.Get()), 2.5, v2, -12, ViewBstr(c.Get()), 3.25, &last));
  const Recorded early = Snapshot(*probe_);
  ExpectLateMatchesEarly(early, last, u"Mixed",
                         Method(kMixed, {ViewI4(11), ViewBstr(a.Get()), ViewR8(2.5), v2, ViewI2(-12), ViewBstr(c.Get()),
                                         ViewR8(3.25)}));
}

// ---------------------------------------------------------------- errors

TEST_F(StdDispatchTest, InvokeErrors) {
  FakeUnknown object;
  BStr word(u"abc"), number(u"12");
  LONG* nowhere = nullptr;
  // A variable given as a null VT_BYREF | VT_VARIANT, and the storage of the
  // arguments beside it (never reached: the refusal comes first or alone).
  VARIANT* noVariable = nullptr;
  BSTR inOutText = nullptr;
  Variant inOutVariant;
  double inOutDouble = 0;
  IDispatch* inOutObject = nullptr;
  LONG outNumber = 0;
  BSTR outText = nullptr;
  IDispatch* outObject = nullptr;
  SAFEARRAY* outValues = nullptr;
  struct Case {
    const char* name;
    Invocation call;
    HRESULT expected;
    UINT argErr;  // kNone when Invoke must not set it
  };
  constexpr UINT kNone = 777;
  const Case cases[] = {
      {"unknown member", Method(999, {}), DISP_E_MEMBERNOTFOUND, kNone},
      {"method on a property", Method(kValue, {}), DISP_E_MEMBERNOTFOUND, kNone},
      {"get of a method", Get(kAdd, {ViewI4(1), ViewI4(2)}), DISP_E_MEMBERNOTFOUND, kNone},
      {"put of a method", Put(kAdd, {ViewI4(1), ViewI4(2)}), DISP_E_MEMBERNOTFOUND, kNone},
      {"put of a read-only property", Put(DISPID_VALUE, {ViewI4(1)}), DISP_E_MEMBERNOTFOUND, kNone},
      {"put of a by-reference property", Put(kChild, {ViewDispatch(nullptr)}), DISP_E_MEMBERNOTFOUND, kNone},
      {"putref of a by-value property", Put(kValue, {ViewI4(1)}, DISPATCH_PROPERTYPUTREF), DISP_E_MEMBERNOTFOUND, kNone},
      {"no flags", {kAdd, 0, {ViewI4(1), ViewI4(2)}, {}}, DISP_E_MEMBERNOTFOUND, kNone},
      {"too many arguments", Method(kAdd, {ViewI4(1), ViewI4(2), ViewI4(3)}), DISP_E_BADPARAMCOUNT, kNone},
      {"too few arguments", Method(kAdd, {ViewI4(1)}), DISP_E_BADPARAMCOUNT, kNone},
      {"none for a required one", Method(kOptional, {}), DISP_E_BADPARAMCOUNT, kNone},
      {"too many optional ones", Method(kOptional, {ViewI4(1), ViewI4(1), ViewI4(1), ViewI4(1), ViewI4(1)}),
       DISP_E_BADPARAMCOUNT, kNone},
      {"put with an extra index", Put(kValue, {ViewI4(1), ViewI4(2)}), DISP_E_BADPARAMCOUNT, kNone},
      {"mismatch in the last argument", Method(kAdd, {ViewI4(1), ViewBstr(word.Get())}), DISP_E_TYPEMISMATCH, 0},
      {"mismatch in the first argument", Method(kAdd, {ViewBstr(word.Get()), ViewI4(1)}), DISP_E_TYPEMISMATCH, 1},
      {"object without a value", Method(kAdd, {ViewI4(1), ViewDispatch(object.Dispatch())}), DISP_E_TYPEMISMATCH, 0},
      {"null where a number is wanted", Method(kAdd, {View(VT_NULL), ViewI4(1)}), DISP_E_TYPEMISMATCH, 1},
      {"number where an object is wanted", Put(kChild, {ViewI4(5)}, DISPATCH_PROPERTYPUTREF), DISP_E_TYPEMISMATCH, 0},
      {"overflow", Method(kIntegers, {ViewI4(70000), ViewI4(0), ViewI4(0), ViewI4(0), ViewI4(0), ViewI4(0)}),
       DISP_E_OVERFLOW, 5},
      {"overflow of a byte", Method(kIntegers, {ViewI4(0), ViewI4(0), ViewI4(0), ViewI4(0), ViewI4(0), ViewI4(256)}),
       DISP_E_OVERFLOW, 0},
      {"negative to unsigned", Method(kIntegers, {ViewI4(0), ViewI4(0), ViewI4(0), ViewI4(-1), ViewI4(0), ViewI4(0)}),
       DISP_E_OVERFLOW, 2},
      {"invalid variant type", Method(kAdd, {ViewI4(1), View(0x7FFF)}), DISP_E_BADVARTYPE, 0},
      {"null reference", Method(kAdd, {ViewRef(VT_I4, nowhere), ViewI4(1)}), E_INVALIDARG, 1},
      {"null variable for an in-out long",
       Method(kInOut, {ViewRef(VT_VARIANT, noVariable), ViewRef(VT_BSTR, &inOutText), ViewRef(VT_VARIANT, &inOutVariant),
                       ViewRef(VT_R8, &inOutDouble), ViewRef(VT_DISPATCH, &inOutObject)}),
       E_INVALIDARG, 4},
      {"null variable for an [out] VARIANT",
       Method(kOutputs, {ViewI4(S_OK), ViewRef(VT_I4, &outNumber), ViewRef(VT_BSTR, &outText),
                         ViewRef(VT_DISPATCH, &outObject), ViewRef(VT_ARRAY | VT_R8, &outValues),
                         ViewRef(VT_VARIANT, noVariable)}),
       E_INVALIDARG, 0},
      {"named arguments to a method", {kAdd, DISPATCH_METHOD, {ViewI4(1), ViewI4(2)}, {1}}, DISP_E_NONAMEDARGS, kNone},
      {"named put value to a method", {kAdd, DISPATCH_METHOD, {ViewI4(1), ViewI4(2)}, {DISPID_PROPERTYPUT}},
       DISP_E_NONAMEDARGS, kNone},
      {"named arguments to a get", {kItem, DISPATCH_PROPERTYGET, {ViewI4(1)}, {0}}, DISP_E_NONAMEDARGS, kNone},
      {"put value under another name", {kValue, DISPATCH_PROPERTYPUT, {ViewI4(1)}, {0}}, DISP_E_NONAMEDARGS, kNone},
      {"put with two named", {kItem, DISPATCH_PROPERTYPUT, {ViewI4(1), ViewI4(2)}, {0, DISPID_PROPERTYPUT}},
       DISP_E_NONAMEDARGS, kNone},
      {"put without its value", {kValue, DISPATCH_PROPERTYPUT, {ViewI4(1)}, {}}, DISP_E_PARAMNOTOPTIONAL, kNone},
      {"required argument missing", Method(kAdd, {Missing(), ViewI4(1)}), DISP_E_PARAMNOTOPTIONAL, 1},
      {"required first of optionals missing", Method(kOptional, {Missing(), ViewI4(1)}), DISP_E_PARAMNOTOPTIONAL, 1},
      {"text that is a number is fine", Method(kAdd, {ViewBstr(number.Get()), ViewI4(1)}), S_OK, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant result;
    result.vt = VT_I2;  // untouched unless the call succeeds
    UINT argErr = kNone;
    EXCEPINFO excep;
    std::memset(&excep, 0, sizeof excep);
    EXPECT_EQ(c.expected, InvokeChecked(Late(), c.call, &result, &excep, &argErr));
    EXPECT_EQ(c.argErr, argErr);
    if (FAILED(c.expected)) {
      EXPECT_EQ(VT_I2, result.vt);
    }
    EXPECT_EQ(0, excep.scode);
  }
  probe_->Reset();
  EXPECT_EQ(1u, object.Refs());
}

TEST_F(StdDispatchTest, MemberFailureBecomesAnException) {
  for (HRESULT code : {E_NOTIMPL, E_FAIL, DISP_E_OVERFLOW, static_cast<HRESULT>(0x8004ABCD)}) {
    EXCEPINFO excep;
    std::memset(&excep, 0xCC, sizeof excep);
    Variant result;
    UINT argErr = 5;
    EXPECT_EQ(DISP_E_EXCEPTION, InvokeChecked(Late(), Method(kFail, {ViewI4(code)}), &result, &excep, &argErr));
    EXPECT_EQ(code, excep.scode);
    EXPECT_EQ(0, excep.wCode);
    EXPECT_EQ(nullptr, excep.bstrSource);
    EXPECT_EQ(nullptr, excep.bstrDescription);
    EXPECT_EQ(nullptr, excep.bstrHelpFile);
    EXPECT_EQ(nullptr, excep.pfnDeferredFillIn);
    EXPECT_EQ(5u, argErr);
    EXPECT_EQ(VT_EMPTY, result.vt);
    // Without an EXCEPINFO the member's own code comes back.
    EXPECT_EQ(code, InvokeChecked(Late(), Method(kFail, {ViewI4(code)}), &result, nullptr, nullptr));
  }
  // Success codes other than S_OK are success.
  Variant result;
  EXPECT_EQ(S_OK, InvokeChecked(Late(), Method(kFail, {ViewI4(S_FALSE)}), &result));
  // A failing getter leaves no result behind.
  result.Clear();
  EXPECT_EQ(E_INVALIDARG, InvokeChecked(Late(), Get(kItem, {ViewI4(9)}), &result, nullptr, nullptr));
  EXPECT_EQ(VT_EMPTY, result.vt);
}

TEST_F(StdDispatchTest, BadDispParams) {
  VARIANT arg = ViewI4(1);
  DISPID named = DISPID_PROPERTYPUT;
  Variant result;
  EXPECT_EQ(E_INVALIDARG, Late()->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr));
  DISPPARAMS noArgs{nullptr, nullptr, 2, 0};
  EXPECT_EQ(E_INVALIDARG, Late()->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &noArgs, &result, nullptr, nullptr));
  DISPPARAMS tooManyNamed{&arg, &named, 1, 2};
  EXPECT_EQ(E_INVALIDARG, Late()->Invoke(kValue, IID_NULL, 0, DISPATCH_PROPERTYPUT, &tooManyNamed, nullptr, nullptr, nullptr));
  DISPPARAMS noNames{&arg, nullptr, 1, 1};
  EXPECT_EQ(E_INVALIDARG, Late()->Invoke(kValue, IID_NULL, 0, DISPATCH_PROPERTYPUT, &noNames, nullptr, nullptr, nullptr));
  DISPPARAMS fine{nullptr, nullptr, 0, 0};
  EXPECT_EQ(DISP_E_UNKNOWNINTERFACE,
            Late()->Invoke(kNothing, IID_IDispatch, 0, DISPATCH_METHOD, &fine, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, probe_->NothingCalls());
  EXPECT_EQ(S_OK, Late()->Invoke(kNothing, IID_NULL, 0, DISPATCH_METHOD, &fine, nullptr, nullptr, nullptr));
  EXPECT_EQ(1, probe_->NothingCalls());
}

TEST_F(StdDispatchTest, ResultsNobodyAsksForAreReleased) {
  FakeUnknown& child = child_;
  ASSERT_EQ(S_OK, Early()->putref_Child(child.Dispatch()));
  EXPECT_EQ(2u, child.Refs());
  BStr text(u"dropped");
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Get(kChild), nullptr));
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Get(DISPID_VALUE), nullptr));
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kVariants, {ViewBstr(text.Get()), ViewI4(1)}), nullptr));
  ASSERT_EQ(S_OK, InvokeChecked(Late(), Method(kMixed, {ViewI4(1), ViewI4(1), ViewR8(1), ViewI4(1), ViewI2(1),
                                              ViewDispatch(child.Dispatch()), ViewR8(1)}),
                      nullptr));
  EXPECT_EQ(2u, child.Refs());
  probe_->Reset();
  EXPECT_EQ(1u, child.Refs());
}

// ---------------------------------------------------------------- IDispatch housekeeping

TEST_F(StdDispatchTest, TypeInformation) {
  UINT count = 0;
  ASSERT_EQ(S_OK, Late()->GetTypeInfoCount(&count));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(E_INVALIDARG, Late()->GetTypeInfoCount(nullptr));

  const ULONG before = RefsOf(lib_.Dispatch());
  ITypeInfo* ti = nullptr;
  ASSERT_EQ(S_OK, Late()->GetTypeInfo(0, LOCALE_USER_DEFAULT, &ti));
  EXPECT_EQ(lib_.Dispatch(), ti);
  EXPECT_EQ(before + 1, RefsOf(lib_.Dispatch()));
  ti->Release();
  ti = lib_.Vtable();
  EXPECT_EQ(DISP_E_BADINDEX, Late()->GetTypeInfo(1, LOCALE_USER_DEFAULT, &ti));
  EXPECT_EQ(nullptr, ti);
  EXPECT_EQ(DISP_E_BADINDEX, Late()->GetTypeInfo(0xFFFFFFFFu, LOCALE_USER_DEFAULT, &ti));
  EXPECT_EQ(E_INVALIDARG, Late()->GetTypeInfo(0, LOCALE_USER_DEFAULT, nullptr));
  EXPECT_EQ(before, RefsOf(lib_.Dispatch()));
}

TEST_F(StdDispatchTest, NamesResolveCaseInsensitively) {
  struct Case {
    std::vector<const char16_t*> names;
    HRESULT expected;
    std::vector<DISPID> ids;
  };
  const Case cases[] = {
      {{u"Add"}, S_OK, {kAdd}},
      {{u"aDD"}, S_OK, {kAdd}},
      {{u"VALUE"}, S_OK, {kValue}},
      {{u"name"}, S_OK, {DISPID_VALUE}},
      {{u"optional", u"GREETING", u"First", u"maybe"}, S_OK, {kOptional, 3, 0, 1}},
      {{u"Item", u"index", u"name"}, S_OK, {kItem, 0, 1}},
      {{u"NoSuchMember"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{u"Optional", u"nosuchparam", u"count"}, DISP_E_UNKNOWNNAME, {kOptional, DISPID_UNKNOWN, 2}},
      {{u""}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ids));
    std::vector<LPOLESTR> names;
    for (const char16_t* n : c.names) names.push_back(const_cast<LPOLESTR>(n));
    std::vector<DISPID> ids(names.size(), 12345);
    EXPECT_EQ(c.expected,
              Late()->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), LOCALE_USER_DEFAULT, ids.data()));
    EXPECT_EQ(c.ids, ids);
  }
  LPOLESTR add[] = {const_cast<LPOLESTR>(u"Add")};
  DISPID id = 0;
  EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, Late()->GetIDsOfNames(IID_IDispatch, add, 1, LOCALE_USER_DEFAULT, &id));
  EXPECT_EQ(E_INVALIDARG, Late()->GetIDsOfNames(IID_NULL, nullptr, 1, LOCALE_USER_DEFAULT, &id));
  EXPECT_EQ(E_INVALIDARG, Late()->GetIDsOfNames(IID_NULL, add, 1, LOCALE_USER_DEFAULT, nullptr));
  EXPECT_EQ(S_OK, DispGetIDsOfNames(lib_.Vtable(), add, 1, &id));
  EXPECT_EQ(kAdd, id);
  EXPECT_EQ(E_INVALIDARG, DispGetIDsOfNames(nullptr, add, 1, &id));
}

TEST_F(StdDispatchTest, EveryMemberNameAgreesWithTheTypeInformation) {
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(S_OK, lib_.Vtable()->GetTypeAttr(&attr));
  const UINT funcs = attr->cFuncs;
  lib_.Vtable()->ReleaseTypeAttr(attr);
  ASSERT_GT(funcs, 30u);
  for (UINT i = 0; i < funcs; ++i) {
    FUNCDESC* fd = nullptr;
    ASSERT_EQ(S_OK, lib_.Vtable()->GetFuncDesc(i, &fd));
    const MEMBERID memid = fd->memid;
    lib_.Vtable()->ReleaseFuncDesc(fd);
    BSTR name = nullptr;
    UINT count = 0;
    ASSERT_EQ(S_OK, lib_.Vtable()->GetNames(memid, &name, 1, &count));
    BStr owned;
    owned.Attach(name);
    std::u16string upper = Text(name), lower = Text(name);
    for (auto& c : upper) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    for (auto& c : lower) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    for (const std::u16string& form : {Text(name), upper, lower}) {
      LPOLESTR names[] = {const_cast<LPOLESTR>(form.c_str())};
      DISPID viaDispatch = 1, viaTypeInfo = 2;
      ASSERT_EQ(S_OK, Late()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &viaDispatch));
      ASSERT_EQ(S_OK, lib_.Vtable()->GetIDsOfNames(names, 1, &viaTypeInfo));
      EXPECT_EQ(viaTypeInfo, viaDispatch);
      EXPECT_EQ(memid, viaDispatch);
    }
  }
  // Names no member has: near misses (some alike in their first four
  // characters and their length, some as short as a member's name of one
  // word), other scripts, very long ones.
  const std::u16string longName(300, u'a');
  for (const std::u16string& miss :
       {std::u16string(u"Ad"), std::u16string(u"Adc"), std::u16string(u"dda"), std::u16string(u"Addd"),
        std::u16string(u"Valu"), std::u16string(u"Valuf"),
        std::u16string(u"Opti"), std::u16string(u"OPTIONAX"),
        std::u16string(u"\u00c4dd"), std::u16string(u"A\u0064\u0301d"), longName}) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(miss.c_str())};
    DISPID id = 5;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, Late()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(DISPID_UNKNOWN, id);
  }
}

// Every name of one to three letters (those looked up from their first word
// alone) gets the type information's answer: the members' names among them
// their ids, every other one DISP_E_UNKNOWNNAME, whatever slot it lands on.
TEST_F(StdDispatchTest, EveryShortNameGetsTheTypeInformationsAnswer) {
  int members = 0;
  std::u16string name;
  auto check = [&] {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
    DISPID viaDispatch = 1, viaTypeInfo = 2;
    const HRESULT hr = Late()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &viaDispatch);
    ASSERT_EQ(lib_.Vtable()->GetIDsOfNames(names, 1, &viaTypeInfo), hr);
    ASSERT_EQ(viaTypeInfo, viaDispatch);
    if (hr == S_OK) ++members;
  };
  for (char16_t a = u'a'; a <= u'z'; ++a) {
    name = {a};
    check();
    for (char16_t b = u'a'; b <= u'z'; ++b) {
      name = {a, b};
      check();
      for (char16_t c = u'a'; c <= u'z'; ++c) {
        name = {a, b, c};
        check();
      }
    }
  }
  EXPECT_EQ(1, members) << "Add";
}

// A dispatch object tries the slot of the name it found last before the
// others: whatever name came before (alike in the first word, the length or
// only the case, a member, a parameter's name, none), the next gets the type
// information's answer, on one object in turn and from several threads at
// once.
TEST_F(StdDispatchTest, EachNameGetsItsAnswerWhateverNameCameBefore) {
  const std::u16string names[] = {u"Add",      u"ADD",      u"Ad",     u"Adc",      u"add",          u"Value",
                                  u"VALUE",    u"Valu",     u"Valuf",  u"Optional", u"OPTIONAL",     u"Opti",
                                  u"OptionaX", u"Item",     u"name",   u"index",    u"NoSuchMember", u"\u00c4dd",
                                  u"Nothing",  u"NOTHINGS", u"Strings", u""};
  struct Answer {
    HRESULT hr;
    DISPID id;
  };
  std::vector<Answer> expected;
  int found = 0;
  for (const std::u16string& name : names) {
    LPOLESTR one[] = {const_cast<LPOLESTR>(name.c_str())};
    Answer a{E_FAIL, 12345};
    a.hr = lib_.Vtable()->GetIDsOfNames(one, 1, &a.id);
    found += a.hr == S_OK;
    expected.push_back(a);
  }
  ASSERT_GE(found, 8);
  auto ask = [](IDispatch* disp, const std::u16string& name) {
    LPOLESTR one[] = {const_cast<LPOLESTR>(name.c_str())};
    Answer a{E_FAIL, 12345};
    a.hr = disp->GetIDsOfNames(IID_NULL, one, 1, LOCALE_USER_DEFAULT, &a.id);
    return a;
  };
  for (std::size_t before = 0; before < std::size(names); ++before) {
    for (std::size_t now = 0; now < std::size(names); ++now) {
      SCOPED_TRACE(::testing::Message() << "name " << now << " after name " << before);
      const Answer first = ask(Late(), names[before]);
      EXPECT_EQ(expected[before].hr, first.hr);
      EXPECT_EQ(expected[before].id, first.id);
      const Answer second = ask(Late(), names[now]);
      EXPECT_EQ(expected[now].hr, second.hr);
      EXPECT_EQ(expected[now].id, second.id);
    }
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round)
        for (std::size_t k = 0; k < std::size(names); ++k) {
          const std::size_t i = (k * (t + 1) + static_cast<std::size_t>(round)) % std::size(names);
          const Answer a = ask(Late(), names[i]);
          if (a.hr != expected[i].hr || a.id != expected[i].id) ++wrong;
        }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(0, wrong.load());
}

// ---------------------------------------------------------------- object identity and aggregation

TEST(StdDispatchObject, RejectsBadArguments) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  const ULONG before = RefsOf(lib.Dispatch());
  int dummy = 0;
  IUnknown* out = reinterpret_cast<IUnknown*>(&dummy);
  EXPECT_EQ(E_INVALIDARG, CreateStdDispatch(nullptr, nullptr, lib.Dispatch(), &out));
  EXPECT_EQ(nullptr, out);
  out = reinterpret_cast<IUnknown*>(&dummy);
  EXPECT_EQ(E_INVALIDARG, CreateStdDispatch(nullptr, &dummy, nullptr, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, CreateStdDispatch(nullptr, &dummy, lib.Dispatch(), nullptr));
  EXPECT_EQ(before, RefsOf(lib.Dispatch()));
}

TEST(StdDispatchObject, DispatchReferencesLandOnTheOuterObject) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  Probe target(lib.Dispatch());  // only its vtable is used here
  FakeUnknown outer;
  IUnknown* inner = nullptr;
  ASSERT_EQ(S_OK, CreateStdDispatch(outer.Unknown(), static_cast<IZqProbe*>(&target), lib.Dispatch(), &inner));
  EXPECT_EQ(1u, outer.Refs()) << "creation takes no reference on the outer object";

  IDispatch* disp = nullptr;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
  EXPECT_EQ(2u, outer.Refs());
  EXPECT_EQ(3u, disp->AddRef());
  EXPECT_EQ(2u, disp->Release());
  IUnknown* identity = nullptr;
  ASSERT_EQ(S_OK, disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
  EXPECT_EQ(outer.Unknown(), identity) << "the dispatch interface answers for the outer object";
  identity->Release();

  IUnknown* self = nullptr;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self)));
  EXPECT_EQ(inner, self) << "the private unknown is its own identity";
  EXPECT_EQ(2u, outer.Refs());
  self->Release();
  void* nothing = &outer;
  EXPECT_EQ(E_NOINTERFACE, inner->QueryInterface(IID_IZqProbe, &nothing));
  EXPECT_EQ(nullptr, nothing);
  EXPECT_EQ(E_POINTER, inner->QueryInterface(IID_IUnknown, nullptr));

  // Calls still reach the target.
  Variant result;
  ASSERT_EQ(S_OK, InvokeChecked(disp, Method(kAdd, {ViewI4(2), ViewI4(3)}), &result));
  EXPECT_EQ(5, result.lVal);

  disp->Release();
  EXPECT_EQ(1u, outer.Refs());
  EXPECT_EQ(0u, inner->Release());
}

TEST(StdDispatchObject, WithoutAnOuterObjectItIsItsOwnOuter) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  Probe target(lib.Dispatch());
  IUnknown* inner = nullptr;
  ASSERT_EQ(S_OK, CreateStdDispatch(nullptr, static_cast<IZqProbe*>(&target), lib.Dispatch(), &inner));
  IDispatch* disp = nullptr;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
  IUnknown* identity = nullptr;
  ASSERT_EQ(S_OK, disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
  EXPECT_EQ(inner, identity);
  EXPECT_EQ(4u, disp->AddRef());
  EXPECT_EQ(3u, identity->Release());
  EXPECT_EQ(2u, disp->Release());
  EXPECT_EQ(1u, disp->Release());
  EXPECT_EQ(1u, target.Refs());
  EXPECT_EQ(0u, inner->Release());
}

TEST(StdDispatchObject, AcceptsTheVtableInterfaceDescription) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  Probe probe(lib.Vtable());
  ASSERT_EQ(S_OK, probe.Created());
  ComPtr<IDispatch> disp;
  ASSERT_EQ(S_OK, probe.QueryInterface(IID_IDispatch, disp.put_void()));
  Variant result;
  ASSERT_EQ(S_OK, InvokeChecked(disp.Get(), Method(kAdd, {ViewI4(20), ViewI4(22)}), &result));
  EXPECT_EQ(42, result.lVal);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"add")};
  DISPID id = 0;
  ASSERT_EQ(S_OK, disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
  EXPECT_EQ(kAdd, id);
  disp.Reset();
  EXPECT_EQ(1u, probe.Refs());
}

TEST(StdDispatchObject, DispInvokeWithAndWithoutADispatchObject) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  Probe probe(lib.Dispatch());
  IZqProbe* self = &probe;
  for (ITypeInfo* ti : {lib.Dispatch(), lib.Vtable()}) {
    VARIANT args[] = {ViewI4(3), ViewI4(4)};
    DISPPARAMS dp{args, nullptr, 2, 0};
    Variant result;
    ASSERT_EQ(S_OK, DispInvoke(self, ti, kAdd, DISPATCH_METHOD, &dp, &result, nullptr, nullptr));
    EXPECT_EQ(7, result.lVal);
    result.Clear();
    ASSERT_EQ(S_OK, ti->Invoke(self, kAdd, DISPATCH_METHOD, &dp, &result, nullptr, nullptr));
    EXPECT_EQ(7, result.lVal);
    EXPECT_EQ(E_INVALIDARG, DispInvoke(nullptr, ti, kAdd, DISPATCH_METHOD, &dp, &result, nullptr, nullptr));
    EXPECT_EQ(E_INVALIDARG, DispInvoke(self, ti, kAdd, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr));
  }
  VARIANT none{};
  DISPPARAMS dp{&none, nullptr, 0, 0};
  EXPECT_EQ(E_INVALIDARG, DispInvoke(self, nullptr, kNothing, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr));
  EXPECT_EQ(1u, probe.Refs());
}

// ---------------------------------------------------------------- threads

TEST(StdDispatchObject, ConcurrentInvokesAndObjects) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  Probe shared(lib.Dispatch());
  ComPtr<IDispatch> disp;
  ASSERT_EQ(S_OK, shared.QueryInterface(IID_IDispatch, disp.put_void()));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        VARIANT args[] = {ViewI4(i), ViewI4(t)};
        DISPPARAMS dp{args, nullptr, 2, 0};
        VARIANT result;
        result.vt = VT_EMPTY;
        if (disp->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr) != S_OK ||
            result.lVal != i + t)
          ++failures;
        if (i % 10 == 0) {  // dispatch objects come and go on every thread
          Probe local(t % 2 ? lib.Dispatch() : lib.Vtable());
          ComPtr<IDispatch> ld;
          if (FAILED(local.QueryInterface(IID_IDispatch, ld.put_void())) ||
              ld->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr) != S_OK ||
              result.lVal != i + t)
            ++failures;
        }
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(0, failures.load());
  disp.Reset();
  EXPECT_EQ(1u, shared.Refs());
}

// Dispatch objects over one type description made and released on eight
// threads at once, none kept: the description's plan enters the registry
// and leaves it again all the time, found by one thread as another gives
// back the last reference. Every call is answered, and the description's
// references come back.
TEST(StdDispatchObject, PlansComeAndGoUnderConcurrentCreation) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  const ULONG before = RefsOf(lib.Dispatch());
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1500; ++i) {
        Probe local(lib.Dispatch());
        ComPtr<IDispatch> d;
        VARIANT args[] = {ViewI4(i), ViewI4(t)};
        DISPPARAMS dp{args, nullptr, 2, 0};
        VARIANT result;
        result.vt = VT_EMPTY;
        if (local.Created() != S_OK || FAILED(local.QueryInterface(IID_IDispatch, d.put_void())) ||
            d->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr) != S_OK ||
            result.lVal != i + t)
          ++failures;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(before, RefsOf(lib.Dispatch()));
}

// The plan registry's lock lets one thread in at a time, also a thread that
// had to wait for it: the first holder gives it up only once a second thread
// is waiting for it (the pauses give that thread ample time to get there),
// and while the second is inside, a third that asks for it gets in only
// after the second has left. Every round can only pass under a lock that
// works, whatever the threads' timing.
TEST(PlanRegistryLock, AThreadThatWaitedHoldsItAgainstTheNext) {
  constexpr auto kAmple = std::chrono::milliseconds(50);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    zq::stddisp::SpinLock lock;
    std::atomic<bool> secondAsking{false}, secondInside{false}, thirdAsking{false}, secondLeft{false};
    std::atomic<bool> thirdFoundSecondGone{false};
    lock.lock();
    std::thread second([&] {
      secondAsking = true;
      lock.lock();
      secondInside = true;
      while (!thirdAsking) std::this_thread::yield();
      std::this_thread::sleep_for(kAmple);  // the third is at the lock
      secondLeft = true;
      lock.unlock();
    });
    while (!secondAsking) std::this_thread::yield();
    std::this_thread::sleep_for(kAmple);  // the second is waiting for the lock
    lock.unlock();
    while (!secondInside) std::this_thread::yield();
    std::thread third([&] {
      thirdAsking = true;
      lock.lock();
      thirdFoundSecondGone = secondLeft.load();
      lock.unlock();
    });
    third.join();
    second.join();
    EXPECT_TRUE(thirdFoundSecondGone) << "two threads held the lock at once";
  }
}

// Dispatch objects made and released in turn, more of them than a thread
// keeps the memory of, on this thread and on others at once (whose ends give
// that memory back), and objects made on one thread released on others which
// then make theirs: each object made over memory another one left is its
// own, calls its own target, and every reference comes back.
TEST(StdDispatchObject, ObjectsMadeOverReleasedOnesAreEachTheirOwn) {
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  const ULONG typeInfoRefs = RefsOf(lib.Dispatch());
  std::atomic<int> failures{0};
  struct Objects {
    std::vector<std::unique_ptr<Probe>> probes;
    std::vector<ComPtr<IDispatch>> disps;
  };
  // Makes `count` objects, each set to its own value (base + its number).
  auto make = [&lib, &failures](int count, int base) {
    Objects made;
    for (int i = 0; i < count; ++i) {
      made.probes.push_back(std::make_unique<Probe>(lib.Dispatch()));
      made.disps.emplace_back();
      if (FAILED(made.probes.back()->QueryInterface(IID_IDispatch, made.disps.back().put_void()))) ++failures;
      VARIANT value = ViewI4(base + i);
      DISPID put = DISPID_PROPERTYPUT;
      DISPPARAMS dp{&value, &put, 1, 1};
      if (made.disps[i]->Invoke(kValue, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr) != S_OK)
        ++failures;
    }
    return made;
  };
  // Every object is distinct, and each reads back its own value.
  auto check = [&failures](const Objects& made, int base) {
    const int count = static_cast<int>(made.disps.size());
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < i; ++j)
        if (made.disps[i].Get() == made.disps[j].Get()) ++failures;
    for (int i = 0; i < count; ++i) {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      VARIANT result;
      result.vt = VT_EMPTY;
      if (made.disps[i]->Invoke(kValue, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr) != S_OK ||
          result.vt != VT_I4 || result.lVal != base + i || made.probes[i]->ValueProperty() != base + i)
        ++failures;
    }
  };
  auto release = [&failures](Objects& made) {
    for (std::size_t i = 0; i < made.disps.size(); ++i) {
      made.disps[i].Reset();
      if (made.probes[i]->Refs() != 1) ++failures;
      made.probes[i].reset();
    }
  };
  constexpr int kObjects = 20;
  auto rounds = [&] {
    for (int round = 0; round < 4; ++round) {
      Objects made = make(kObjects, round * 100);
      check(made, round * 100);
      release(made);
    }
  };
  rounds();
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(rounds);
  for (auto& th : threads) th.join();
  rounds();

  // Made here, released on three other threads, each of which then makes as
  // many over what it was given back while this thread's are still alive.
  Objects here = make(3 * kObjects, 1000);
  Objects kept = make(kObjects, 5000);
  threads.clear();
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      Objects given;
      for (int i = t * kObjects; i < (t + 1) * kObjects; ++i) {
        given.probes.push_back(std::move(here.probes[i]));
        given.disps.push_back(std::move(here.disps[i]));
      }
      release(given);
      Objects made = make(kObjects, 2000 + t * 100);
      check(made, 2000 + t * 100);
      release(made);
    });
  for (auto& th : threads) th.join();
  check(kept, 5000);
  release(kept);
  rounds();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(typeInfoRefs, RefsOf(lib.Dispatch()));
}

// Under AddressSanitizer no thread keeps a released object's memory: it goes
// back to the heap, where the sanitizer reports any use of it after the
// release (kept memory would be silently reused).
TEST(StdDispatchObject, ReleasedObjectsMemoryIsFreedUnderAddressSanitizer) {
#if defined(ZQ_ALLOC_UNDER_ASAN)
  TypeLibrary lib;
  ASSERT_EQ(S_OK, lib.Loaded());
  for (int i = 0; i < 3; ++i) {
    auto probe = std::make_unique<Probe>(lib.Dispatch());
    ComPtr<IDispatch> disp;
    ASSERT_EQ(S_OK, probe->QueryInterface(IID_IDispatch, disp.put_void()));
    const void* block = disp.Get();
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    disp.Reset();
    probe.reset();  // its aggregated dispatch object with it
    EXPECT_TRUE(__asan_address_is_poisoned(block)) << "object " << i;
  }
#else
  GTEST_SKIP() << "built without AddressSanitizer";
#endif
}

// ---------------------------------------------------------------- allocation

TEST_F(StdDispatchTest, ScalarInvokesDoNotAllocate) {
  ASSERT_TRUE(zqalloc::Ready());
  VARIANT addArgs[] = {ViewI4(1), ViewI4(2)};
  DISPPARAMS add{addArgs, nullptr, 2, 0};
  VARIANT result;
  for (int warm = 0; warm < 2; ++warm) {
    long counted = 0;
    for (UINT n = 0; n <= 8; ++n) {
      // Reversed: the first declared parameter (a long) is the last argument.
      VARIANT rg[8];
      for (UINT k = 0; k < n; ++k) rg[n - 1 - k] = (k % 2 == 0) ? ViewI4(static_cast<LONG>(k)) : ViewR8(k + 0.5);
      DISPPARAMS dp{n ? rg : nullptr, nullptr, n, 0};
      HRESULT hr;
      {
        zqalloc::Counting counting;
        hr = Late()->Invoke(kArgs0 + static_cast<DISPID>(n), IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr,
                            nullptr);
        if (warm == 1) counted += counting.Count();
      }
      ASSERT_EQ(S_OK, hr) << n;
    }
    HRESULT hr;
    {
      zqalloc::Counting counting;
      hr = Late()->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &add, &result, nullptr, nullptr);
      if (warm == 1) counted += counting.Count();
    }
    ASSERT_EQ(S_OK, hr);
    if (warm == 1) {
      EXPECT_EQ(0, counted) << "heap allocations over nine scalar invokes and Add";
    }
  }
}

}  // namespace
}  // namespace zqprobe
