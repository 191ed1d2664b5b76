// DispCallFunc: free functions and virtual members called with every kind of
// argument and return value the x86-64 calling convention distinguishes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "alloc_counter.h"
#include "ole/oleauto.h"

namespace {

// Clears the whole VARIANT, unused bytes included, because several tests compare complete VARIANTs
// with memcmp and stray bytes would make equal values differ.
VARIANT Var(VARTYPE vt) {
  VARIANT v;
  std::memset(&v, 0, sizeof v);
  v.vt = vt;
  return v;
}
// Stores all eight bytes whatever the type says. A VT_I4 made from -3 therefore has its upper half
// filled with sign bits, while lVal still reads -3.
VARIANT VarI8(VARTYPE vt, long long value) {
  VARIANT v = Var(vt);
  v.llVal = value;
  return v;
}
VARIANT VarR8(VARTYPE vt, double value) {
  VARIANT v = Var(vt);
  v.dblVal = value;
  return v;
}
VARIANT VarPtr(VARTYPE vt, void* p) {
  VARIANT v = Var(vt);
  v.byref = p;
  return v;
}

template <class F>
ULONG_PTR Address(F* f) {
  // DispCallFunc takes one integer for two uses: with a null instance it is the address of a free
  // function, as here, and with an instance it is a byte offset into the vtable.
  return reinterpret_cast<ULONG_PTR>(f);
}

// Tests read this before and after a call to prove that the function ran exactly once.
std::atomic<int> g_calls{0};

// Hands its argument straight back, so one call sends a value through both the argument path and
// the return path for T.
template <class T>
T Echo(T value) {
  ++g_calls;
  return value;
}

// ---------------------------------------------------------------- scalar round trips

struct EchoCase {
  const char* name;
  // Serves as both the argument type and the return type of the call.
  VARTYPE vt;
  ULONG_PTR fn;
  // Used as the argument and also as the exact image expected in the result, all bytes included.
  VARIANT value;
};

// Fills every part with a different pattern, so a lost or swapped half shows. The clearing also
// covers the two leading bytes that a VARIANT uses for its type.
DECIMAL SampleDecimal() {
  DECIMAL d;
  std::memset(&d, 0, sizeof d);
  d.scale = 4;
  d.sign = 0x80;
  d.Hi32 = 0x12345678u;
  d.Lo64 = 0x9ABCDEF012345678ull;
  return d;
}

std::vector<EchoCase> EchoCases() {
  std::vector<EchoCase> cases;
  // Takes the VARIANT by value, so v can be rebuilt for the next row without changing the rows
  // already stored.
  auto add = [&](const char* name, VARTYPE vt, ULONG_PTR fn, VARIANT v) { cases.push_back({name, vt, fn, v}); };
  VARIANT v;
  v = Var(VT_I1); v.cVal = -5; add("I1", VT_I1, Address(&Echo<signed char>), v);
  v = Var(VT_UI1); v.bVal = 250; add("UI1", VT_UI1, Address(&Echo<unsigned char>), v);
  v = Var(VT_I2); v.iVal = -30000; add("I2", VT_I2, Address(&Echo<short>), v);
  v = Var(VT_UI2); v.uiVal = 60000; add("UI2", VT_UI2, Address(&Echo<unsigned short>), v);
  v = Var(VT_BOOL); v.boolVal = VARIANT_TRUE; add("BOOL", VT_BOOL, Address(&Echo<short>), v);
  v = Var(VT_I4); v.lVal = -2000000000; add("I4", VT_I4, Address(&Echo<int>), v);
  v = Var(VT_UI4); v.ulVal = 4000000000u; add("UI4", VT_UI4, Address(&Echo<unsigned>), v);
  v = Var(VT_INT); v.intVal = -7; add("INT", VT_INT, Address(&Echo<int>), v);
  v = Var(VT_UINT); v.uintVal = 0xFFFFFFF0u; add("UINT", VT_UINT, Address(&Echo<unsigned>), v);
  v = Var(VT_ERROR); v.scode = DISP_E_OVERFLOW; add("ERROR", VT_ERROR, Address(&Echo<int>), v);
  v = VarI8(VT_I8, -(1LL << 60) - 3); add("I8", VT_I8, Address(&Echo<long long>), v);
  v = Var(VT_UI8); v.ullVal = (1ULL << 63) + 5; add("UI8", VT_UI8, Address(&Echo<unsigned long long>), v);
  v = VarI8(VT_INT_PTR, -123456789012LL); add("INT_PTR", VT_INT_PTR, Address(&Echo<std::intptr_t>), v);
  v = Var(VT_R4); v.fltVal = -1.5f; add("R4", VT_R4, Address(&Echo<float>), v);
  v = VarR8(VT_R8, -2.25e300); add("R8", VT_R8, Address(&Echo<double>), v);
  v = VarR8(VT_DATE, 45000.75); add("DATE", VT_DATE, Address(&Echo<double>), v);
  // CY is a structure around one 64-bit integer, so it travels in an integer register although it
  // counts as a type of its own.
  v = Var(VT_CY); v.cyVal.int64 = -987654321987LL; add("CY", VT_CY, Address(&Echo<CY>), v);
  // Static, because the rows keep its address after this function has returned; the same holds for
  // the target below.
  static OLECHAR text[] = u"text";
  v = VarPtr(VT_BSTR, text); add("BSTR", VT_BSTR, Address(&Echo<BSTR>), v);
  static long target = 0;
  v = VarPtr(VT_BYREF | VT_I4, &target); add("BYREF_I4", VT_BYREF | VT_I4, Address(&Echo<long*>), v);
  v = VarPtr(VT_ARRAY | VT_I4, &target); add("ARRAY_I4", VT_ARRAY | VT_I4, Address(&Echo<void*>), v);
  // The DECIMAL overlays the whole VARIANT, type field included, so assigning decVal overwrites vt
  // with zero and the type has to be set again afterwards.
  v = Var(VT_DECIMAL); v.decVal = SampleDecimal(); v.vt = VT_DECIMAL; add("DECIMAL", VT_DECIMAL, Address(&Echo<DECIMAL>), v);
  // The declared type is VT_VARIANT while the value's own type is VT_R8, so the structure itself
  // must be passed. The reserved word shows that every field was copied, not just the type and the
  // number.
  v = VarR8(VT_R8, 3.5); v.wReserved1 = 0x1234; add("VARIANT", VT_VARIANT, Address(&Echo<VARIANT>), v);
  return cases;
}

TEST(DispCallFunc, EveryScalarKindMakesTheRoundTrip) {
  for (const EchoCase& c : EchoCases()) {
    SCOPED_TRACE(c.name);
    VARIANT arg = c.value;
    VARIANTARG* args[] = {&arg};
    VARTYPE vts[] = {c.vt};
    // Starts with a wrong type and a leftover value, so the full comparison below also proves that
    // the bytes beyond a narrow result are cleared. For the I1 row only the lowest value byte may
    // be nonzero.
    VARIANT result = VarI8(VT_NULL, 0x5555);
    const int before = g_calls;
    ASSERT_EQ(S_OK, DispCallFunc(nullptr, c.fn, CC_STDCALL, c.vt, 1, vts, args, &result));
    EXPECT_EQ(before + 1, g_calls);
    // For the VARIANT row the type expected here is VT_R8, the one inside the returned structure,
    // not the declared VT_VARIANT.
    EXPECT_EQ(0, std::memcmp(&result, &c.value, sizeof(VARIANT))) << "vt " << result.vt;
    EXPECT_EQ(0, std::memcmp(&arg, &c.value, sizeof(VARIANT))) << "argument changed";
  }
}

// On x86-64 both names stand for one machine convention, so the same function must be callable
// under either constant.
TEST(DispCallFunc, CdeclIsTheSameConventionAsStdcall) {
  VARIANT arg = VarI8(VT_I4, 41);
  VARIANTARG* args[] = {&arg};
  VARTYPE vts[] = {VT_I4};
  VARIANT result;
  ASSERT_EQ(S_OK, DispCallFunc(nullptr, Address(&Echo<int>), CC_CDECL, VT_I4, 1, vts, args, &result));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(41, result.lVal);
}

// ---------------------------------------------------------------- return kinds

HRESULT ReturnFailure() { return E_NOTIMPL; }
void ReturnNothing() { ++g_calls; }
int ReturnNegative() { return -1; }

TEST(DispCallFunc, ReturnKinds) {
  VARIANT result = VarI8(VT_I4, 77);
  // Two results are kept apart here: S_OK from DispCallFunc says that the call was made, and the
  // failure code of the called function arrives in the result.
  ASSERT_EQ(S_OK, DispCallFunc(nullptr, Address(&ReturnFailure), CC_STDCALL, VT_HRESULT, 0, nullptr, nullptr, &result));
  EXPECT_EQ(VT_ERROR, result.vt) << "an HRESULT comes back as an error code";
  EXPECT_EQ(E_NOTIMPL, result.scode);

  // Both types declare a function without a return value. The old VT_I4 has to give way to
  // VT_EMPTY, so a caller cannot take the 77 for an answer.
  for (VARTYPE vt : {VT_EMPTY, VT_VOID}) {
    result = VarI8(VT_I4, 77);
    const int before = g_calls;
    ASSERT_EQ(S_OK, DispCallFunc(nullptr, Address(&ReturnNothing), CC_STDCALL, vt, 0, nullptr, nullptr, &result));
    EXPECT_EQ(before + 1, g_calls);
    EXPECT_EQ(VT_EMPTY, result.vt);
  }

  ASSERT_EQ(S_OK, DispCallFunc(nullptr, Address(&ReturnNegative), CC_STDCALL, VT_ERROR, 0, nullptr, nullptr, &result));
  EXPECT_EQ(VT_ERROR, result.vt);
  EXPECT_EQ(-1, result.scode);
  // The 32-bit -1 must be stored as 0x00000000FFFFFFFF. Sign extension to 64 bits would make this
  // shift give -1 instead of 0.
  EXPECT_EQ(0, result.llVal >> 32) << "the upper half of the value stays clear";
}

// ---------------------------------------------------------------- virtual members

struct ISample {
  // Tests reach these methods by position, so the declaration order is part of the test. Adding a
  // virtual member, even a destructor, before the end would shift the slots that follow.
  virtual HRESULT STDMETHODCALLTYPE Add(int a, int b, int* out) = 0;                     // slot 0
  virtual double STDMETHODCALLTYPE Scale(double x, float f, short s) = 0;                // slot 1
  // A VARIANT is too large for the return registers, so the caller passes a hidden pointer to the
  // result as one more integer argument, ahead of the instance.
  virtual VARIANT STDMETHODCALLTYPE MakeVariant(int v) = 0;                              // slot 2
  // With the instance there are eleven integer arguments and ten floating-point ones, for six and
  // eight registers. Five integers and two doubles therefore spill, interleaved in declaration
  // order.
  virtual HRESULT STDMETHODCALLTYPE Many(int i1, double d1, int i2, double d2, int i3, double d3, int i4,
                                         double d4, int i5, double d5, int i6, double d6, int i7, double d7,
                                         int i8, double d8, double d9, double d10, short s, signed char c) = 0;  // slot 3
  // Each VARIANT is 24 bytes and is copied onto the stack, while the scalars around it still take
  // the next free registers.
  virtual HRESULT STDMETHODCALLTYPE Variants(int a, VARIANT v, double d, VARIANT w, long long e) = 0;  // slot 4
  // A DECIMAL is 16 bytes of integer data, so it travels in two integer registers and comes back
  // in two.
  virtual DECIMAL STDMETHODCALLTYPE Negate(DECIMAL d, int extraScale) = 0;               // slot 5
  virtual void* STDMETHODCALLTYPE Self() = 0;                                            // slot 6
};

// Implements the interface by recording what arrives. The tests then compare these members with
// what they sent, which shows each argument separately instead of one combined result.
struct Sample final : ISample {
  int many_ints[8] = {};
  double many_doubles[10] = {};
  short many_short = 0;
  signed char many_char = 0;
  int var_a = 0;
  VARIANT var_v{}, var_w{};
  double var_d = 0;
  long long var_e = 0;

  HRESULT STDMETHODCALLTYPE Add(int a, int b, int* out) override {
    if (!out) return E_POINTER;
    *out = a + b;
    return a < 0 ? S_FALSE : S_OK;
  }
  double STDMETHODCALLTYPE Scale(double x, float f, short s) override { return x * f + s; }
  VARIANT STDMETHODCALLTYPE MakeVariant(int v) override {
    VARIANT r = VarI8(VT_I4, v);
    // A mark in a field that the type and value do not use, so the test can tell whether the whole
    // structure came back.
    r.wReserved3 = 0xBEEF;
    return r;
  }
  HRESULT STDMETHODCALLTYPE Many(int i1, double d1, int i2, double d2, int i3, double d3, int i4, double d4, int i5,
                                 double d5, int i6, double d6, int i7, double d7, int i8, double d8, double d9,
                                 double d10, short s, signed char c) override {
    const int ints[] = {i1, i2, i3, i4, i5, i6, i7, i8};
    const double doubles[] = {d1, d2, d3, d4, d5, d6, d7, d8, d9, d10};
    std::memcpy(many_ints, ints, sizeof ints);
    std::memcpy(many_doubles, doubles, sizeof doubles);
    many_short = s;
    many_char = c;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Variants(int a, VARIANT v, double d, VARIANT w, long long e) override {
    var_a = a;
    var_v = v;
    var_d = d;
    var_w = w;
    var_e = e;
    return S_OK;
  }
  DECIMAL STDMETHODCALLTYPE Negate(DECIMAL d, int extraScale) override {
    // Flips only the sign bit, so the sample's 0x80 becomes 0; its scale of 4 grows by the extra
    // amount. Both changes need the DECIMAL and the integer after it to arrive intact.
    d.sign ^= 0x80;
    d.scale = static_cast<BYTE>(d.scale + extraScale);
    return d;
  }
  void* STDMETHODCALLTYPE Self() override { return this; }
};

// Turns a slot number into the byte offset that DispCallFunc expects: with eight-byte pointers,
// slot 3 is offset 24.
constexpr ULONG_PTR Slot(int n) { return static_cast<ULONG_PTR>(n) * sizeof(void*); }

TEST(DispCallFunc, VirtualMemberGetsItsInstanceAndByrefArgument) {
  Sample s;
  ISample* itf = &s;
  int out = 0;
  // The by-reference argument holds the address of out, and that pointer is passed as it is, so
  // the method writes 40 + 2 directly into the local variable.
  VARIANT a = VarI8(VT_I4, 40), b = VarI8(VT_I4, 2), o = VarPtr(VT_BYREF | VT_I4, &out);
  VARIANTARG* args[] = {&a, &b, &o};
  VARTYPE vts[] = {VT_I4, VT_I4, VT_BYREF | VT_I4};
  VARIANT result;
  ASSERT_EQ(S_OK, DispCallFunc(itf, Slot(0), CC_STDCALL, VT_HRESULT, 3, vts, args, &result));
  EXPECT_EQ(VT_ERROR, result.vt);
  EXPECT_EQ(S_OK, result.scode);
  EXPECT_EQ(42, out);

  // Self returns the instance it was called on. Read back as an integer of pointer size, it must
  // equal the pointer that was passed in.
  ASSERT_EQ(S_OK, DispCallFunc(itf, Slot(6), CC_STDCALL, VT_INT_PTR, 0, nullptr, nullptr, &result));
  EXPECT_EQ(reinterpret_cast<LONGLONG>(itf), result.llVal);
}

TEST(DispCallFunc, FloatingPointArgumentsOfEveryWidth) {
  Sample s;
  VARIANT x = VarR8(VT_R8, 2.5), f = Var(VT_R4), sh = Var(VT_I2);
  f.fltVal = 4.0f;
  sh.iVal = -3;
  VARIANTARG* args[] = {&x, &f, &sh};
  VARTYPE vts[] = {VT_R8, VT_R4, VT_I2};
  VARIANT result;
  ASSERT_EQ(S_OK, DispCallFunc(static_cast<ISample*>(&s), Slot(1), CC_STDCALL, VT_R8, 3, vts, args, &result));
  EXPECT_EQ(VT_R8, result.vt);
  // 2.5 * 4 - 3 is 7. The float has to be passed in single precision, since a value widened to
  // double would be misread by the method.
  EXPECT_DOUBLE_EQ(7.0, result.dblVal);
}

TEST(DispCallFunc, VirtualMemberReturningVariantByValue) {
  Sample s;
  VARIANT v = VarI8(VT_I4, -9);
  VARIANTARG* args[] = {&v};
  VARTYPE vts[] = {VT_I4};
  VARIANT result = Var(VT_EMPTY);
  // VT_VARIANT is only the declared return type; the result takes the type that the method stored,
  // here VT_I4, and is not wrapped once more.
  ASSERT_EQ(S_OK, DispCallFunc(static_cast<ISample*>(&s), Slot(2), CC_STDCALL, VT_VARIANT, 1, vts, args, &result));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(-9, result.lVal);
  EXPECT_EQ(0xBEEF, result.wReserved3);
}

TEST(DispCallFunc, MoreArgumentsThanRegisters) {
  Sample s;
  VARIANT vars[20];
  VARIANTARG* args[20];
  VARTYPE vts[20];
  // Follows the parameter order of Many: integers 100 to 107 in the even places and doubles 0.5 to
  // 7.5 in the odd ones.
  for (int i = 0; i < 8; ++i) {
    vars[2 * i] = VarI8(VT_I4, 100 + i);
    vts[2 * i] = VT_I4;
    vars[2 * i + 1] = VarR8(VT_R8, 0.5 + i);
    vts[2 * i + 1] = VT_R8;
  }
  vars[16] = VarR8(VT_R8, 8.5);
  vts[16] = VT_R8;
  // A date is a double underneath, so it fills the tenth floating-point parameter without a
  // conversion.
  vars[17] = VarR8(VT_DATE, 9.5);
  vts[17] = VT_DATE;
  vars[18] = Var(VT_I2);
  vars[18].iVal = -1234;
  vts[18] = VT_I2;
  vars[19] = Var(VT_I1);
  vars[19].cVal = -7;
  vts[19] = VT_I1;
  for (int i = 0; i < 20; ++i) args[i] = &vars[i];
  VARIANT result;
  ASSERT_EQ(S_OK, DispCallFunc(static_cast<ISample*>(&s), Slot(3), CC_STDCALL, VT_HRESULT, 20, vts, args, &result));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(100 + i, s.many_ints[i]) << i;
  // The range runs past the loop that built the pairs: 8.5 and 9.5, set on their own above, are
  // the two doubles that no longer fit in registers.
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(0.5 + i, s.many_doubles[i]) << i;
  EXPECT_EQ(-1234, s.many_short);
  EXPECT_EQ(-7, s.many_char);
}

TEST(DispCallFunc, VariantByValueAmongIntegersAndDoubles) {
  Sample s;
  static OLECHAR text[] = u"by value";
  VARIANT a = VarI8(VT_I4, 5), v = VarPtr(VT_BSTR, text), d = VarR8(VT_R8, 1.25), w = VarR8(VT_DATE, 2.5),
          e = VarI8(VT_I8, 1LL << 40);
  v.wReserved2 = 0x77;
  VARIANTARG* args[] = {&a, &v, &d, &w, &e};
  // The second and fourth entries say VT_VARIANT although the VARIANTs hold a string and a date.
  // The declared type decides whether the whole structure or only its value is passed.
  VARTYPE vts[] = {VT_I4, VT_VARIANT, VT_R8, VT_VARIANT, VT_I8};
  VARIANT result;
  ASSERT_EQ(S_OK, DispCallFunc(static_cast<ISample*>(&s), Slot(4), CC_STDCALL, VT_HRESULT, 5, vts, args, &result));
  EXPECT_EQ(5, s.var_a);
  EXPECT_EQ(0, std::memcmp(&s.var_v, &v, sizeof(VARIANT)));
  EXPECT_DOUBLE_EQ(1.25, s.var_d);
  EXPECT_EQ(0, std::memcmp(&s.var_w, &w, sizeof(VARIANT)));
  EXPECT_EQ(1LL << 40, s.var_e);
}

TEST(DispCallFunc, DecimalByValueBothWays) {
  Sample s;
  VARIANT d = Var(VT_EMPTY);
  d.decVal = SampleDecimal();
  // Set after decVal, because that assignment has just overwritten the type field.
  d.vt = VT_DECIMAL;
  VARIANT extra = VarI8(VT_I4, 2);
  VARIANTARG* args[] = {&d, &extra};
  VARTYPE vts[] = {VT_DECIMAL, VT_I4};
  VARIANT result;
  ASSERT_EQ(S_OK, DispCallFunc(static_cast<ISample*>(&s), Slot(5), CC_STDCALL, VT_DECIMAL, 2, vts, args, &result));
  EXPECT_EQ(VT_DECIMAL, result.vt);
  EXPECT_EQ(0, result.decVal.sign);
  EXPECT_EQ(6, result.decVal.scale);
  EXPECT_EQ(0x12345678u, result.decVal.Hi32);
  EXPECT_EQ(0x9ABCDEF012345678ull, result.decVal.Lo64);
}

// ---------------------------------------------------------------- register boundaries

// Six integers and eight doubles fill the argument registers exactly; one
// more of either kind goes on the stack.
double Fill(int a, short b, signed char c, unsigned short d, unsigned char e, long long f, double x1, float x2,
            double x3, float x4, double x5, double x6, double x7, double x8) {
  // Gives each argument its own weight, so a value that lands in the wrong place or arrives with
  // wrong upper bits changes the sum.
  return a * 1e6 + b * 1e4 + c * 1e2 + d + e * 1e-2 + static_cast<double>(f) * 1e-4 + x1 + x2 * 2 + x3 * 3 + x4 * 4 +
         x5 * 5 + x6 * 6 + x7 * 7 + x8 * 8;
}
// The extra integer is the seventh, so it goes on the stack although it is declared before the
// doubles, which still fill their eight registers.
double FillPlusInt(int a, short b, signed char c, unsigned short d, unsigned char e, long long f, int g, double x1,
                   float x2, double x3, float x4, double x5, double x6, double x7, double x8) {
  return Fill(a, b, c, d, e, f, x1, x2, x3, x4, x5, x6, x7, x8) + g * 1e8;
}
// The ninth floating-point argument is the one that spills here, while the integers fit exactly.
double FillPlusDouble(int a, short b, signed char c, unsigned short d, unsigned char e, long long f, double x1,
                      float x2, double x3, float x4, double x5, double x6, double x7, double x8, double x9) {
  return Fill(a, b, c, d, e, f, x1, x2, x3, x4, x5, x6, x7, x8) + x9 * 9;
}
// Takes and returns single precision, so both directions handle a four-byte value in a
// floating-point register.
float Half(float x) { return x / 2; }
// Spreads the arguments over different decimal weights, so an extension with the wrong sign
// changes the total by a large amount.
long long Widen(short s, unsigned short u, signed char c, unsigned char b, int i, unsigned int w) {
  return s * 1000000000000LL + u * 100000000LL + c * 1000000LL + b * 1000LL + i + static_cast<long long>(w) * 10;
}

TEST(DispCallFunc, RegisterBoundaries) {
  std::vector<VARIANT> vars;
  std::vector<VARTYPE> vts;
  // Uses the VARIANT's own type as the declared type, so the two lists always stay in step.
  auto push = [&](VARIANT v) {
    vars.push_back(v);
    vts.push_back(v.vt);
  };
  // Pushes the six integers in the order Fill takes them. The narrow negative values and the
  // unsigned maxima 65535 and 255 tell sign extension from zero extension.
  auto ints = [&] {
    VARIANT v = VarI8(VT_I4, -3);
    push(v);
    v = Var(VT_I2); v.iVal = -2; push(v);
    v = Var(VT_I1); v.cVal = -1; push(v);
    v = Var(VT_UI2); v.uiVal = 65535; push(v);
    v = Var(VT_UI1); v.bVal = 255; push(v);
    push(VarI8(VT_I8, -7));
  };
  auto doubles = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // The second and fourth floating-point parameters are floats: 0.25 * 2 is 0.5 and 0.25 * 4
      // is 1.0. The others are doubles, 0.5 times their position, so a ninth one is 4.5.
      if (i == 1 || i == 3) {
        VARIANT v = Var(VT_R4);
        v.fltVal = 0.25f * (i + 1);
        push(v);
      } else {
        push(VarR8(VT_R8, 0.5 * (i + 1)));
      }
    }
  };
  struct Case {
    const char* name;
    ULONG_PTR fn;
    int extraInt;     // -1: none
    int floatCount;
    // Each extra argument adds its value times its weight to the base: 9 * 1e8 for the integer and
    // 4.5 * 9 for the double.
    double expected;
  };
  // A direct call with the same values, so the compiler's own argument passing sets the standard
  // for the dynamic call.
  const double base = Fill(-3, -2, -1, 65535, 255, -7, 0.5, 0.5f, 1.5, 1.0f, 2.5, 3.0, 3.5, 4.0);
  const Case cases[] = {
      {"exactly the registers", Address(&Fill), -1, 8, base},
      {"one integer more", Address(&FillPlusInt), 9, 8, base + 9e8},
      {"one double more", Address(&FillPlusDouble), -1, 9, base + 4.5 * 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vars.clear();
    vts.clear();
    ints();
    if (c.extraInt >= 0) push(VarI8(VT_I4, c.extraInt));
    doubles(c.floatCount);
    // Filled only when vars is complete, because adding to that vector can move its elements and
    // leave earlier pointers dangling.
    std::vector<VARIANTARG*> args;
    for (auto& v : vars) args.push_back(&v);
    VARIANT result;
    ASSERT_EQ(S_OK, DispCallFunc(nullptr, c.fn, CC_STDCALL, VT_R8, static_cast<UINT>(args.size()), vts.data(),
                                 args.data(), &result));
    EXPECT_DOUBLE_EQ(c.expected, result.dblVal);
  }
}

TEST(DispCallFunc, NarrowArgumentsAreExtendedAndFloatsKeepTheirBits) {
  VARIANT s = Var(VT_I2), u = Var(VT_UI2), c = Var(VT_I1), b = Var(VT_UI1), i = VarI8(VT_I4, -5), w = Var(VT_UI4);
  s.iVal = -1;
  u.uiVal = 65535;
  c.cVal = -2;
  b.bVal = 200;
  w.ulVal = 4000000000u;
  // Garbage above the value in the VARIANT must not reach the callee.
  s.llVal |= 0x7777000000000000LL;
  // Sets bits from 40 upward, so the low byte still holds 200 and a load of the full eight bytes
  // would pass a different number.
  b.llVal |= 0x5555550000000000LL;
  VARIANTARG* args[] = {&s, &u, &c, &b, &i, &w};
  VARTYPE vts[] = {VT_I2, VT_UI2, VT_I1, VT_UI1, VT_I4, VT_UI4};
  VARIANT result;
  ASSERT_EQ(S_OK, DispCallFunc(nullptr, Address(&Widen), CC_STDCALL, VT_I8, 6, vts, args, &result));
  // The expected value comes from calling the same function directly, where the compiler extends
  // each narrow argument.
  EXPECT_EQ(Widen(-1, 65535, -2, 200, -5, 4000000000u), result.llVal);

  VARIANT f = Var(VT_R4);
  f.fltVal = -3.0f;
  VARIANTARG* fargs[] = {&f};
  VARTYPE fvts[] = {VT_R4};
  ASSERT_EQ(S_OK, DispCallFunc(nullptr, Address(&Half), CC_STDCALL, VT_R4, 1, fvts, fargs, &result));
  EXPECT_EQ(VT_R4, result.vt);
  EXPECT_EQ(-1.5f, result.fltVal);
  // The result still held a 64-bit integer from the call above, so a zero upper half shows that
  // storing a float clears the old bytes.
  EXPECT_EQ(0, result.llVal >> 32);
}

// ---------------------------------------------------------------- long and many signatures

#define ZQ_P8(n) long long a##n##0, long long a##n##1, long long a##n##2, long long a##n##3, \
                 long long a##n##4, long long a##n##5, long long a##n##6, long long a##n##7
// The macro expands to eight parameters for each digit, a00 to a07 and so on up to a47. Six of the
// forty fit in integer registers and the other 34 go on the stack.
long long Sum40(ZQ_P8(0), ZQ_P8(1), ZQ_P8(2), ZQ_P8(3), ZQ_P8(4)) {
  const long long a[] = {a00, a01, a02, a03, a04, a05, a06, a07, a10, a11, a12, a13, a14, a15,
                         a16, a17, a20, a21, a22, a23, a24, a25, a26, a27, a30, a31, a32, a33,
                         a34, a35, a36, a37, a40, a41, a42, a43, a44, a45, a46, a47};
  long long sum = 0;
  // Weights each argument by its position, so two different values that trade places change the
  // sum.
  for (int i = 0; i < 40; ++i) sum += (i + 1) * a[i];
  return sum;
}
#undef ZQ_P8

// Six arguments arrive in registers and two on the stack, and each has its own weight.
long long Mix8(long long a, long long b, long long c, long long d, long long e, long long f, long long g, long long h) {
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h;
}

TEST(DispCallFunc, FortyArguments) {
  VARIANT vars[40];
  VARIANTARG* args[40];
  VARTYPE vts[40];
  long long expected = 0;
  for (int i = 0; i < 40; ++i) {
    // The values fall by 37 from 1000 to -443, so they are all different and the last ones are
    // negative.
    vars[i] = VarI8(VT_I8, 1000 - 37 * i);
    vts[i] = VT_I8;
    args[i] = &vars[i];
    expected += (i + 1) * (1000 - 37 * i);
  }
  for (UINT n : {40u}) {
    VARIANT result;
    ASSERT_EQ(S_OK, DispCallFunc(nullptr, Address(&Sum40), CC_STDCALL, VT_I8, n, vts, args, &result));
    EXPECT_EQ(expected, result.llVal);
  }
}

// Signatures that differ only in how a 64-bit integer is labelled all share
// the same machine convention, so any of them may call Mix8.
void SignatureNumber(unsigned n, VARTYPE* vts) {
  // Writes n in base 5, lowest digit first, one digit per parameter: 7 gives VT_INT_PTR, VT_UI8
  // and then six VT_I8. Numbers below 5 to the power of 8 give different lists.
  static const VARTYPE kinds[] = {VT_I8, VT_UI8, VT_INT_PTR, VT_UINT_PTR, VT_CY};
  for (int i = 0; i < 8; ++i) {
    vts[i] = kinds[n % 5];
    n /= 5;
  }
}

long long CallMix8(unsigned signature) {
  VARTYPE vts[8];
  SignatureNumber(signature, vts);
  VARIANT vars[8];
  VARIANTARG* args[8];
  for (int i = 0; i < 8; ++i) {
    // The values depend on the signature number, so an answer left over from another signature
    // cannot pass.
    vars[i] = VarI8(vts[i], static_cast<long long>(signature) * 10 + i);
    args[i] = &vars[i];
  }
  VARIANT result;
  // Expected sums are never negative, so -1 always shows up as a mismatch in the caller.
  if (DispCallFunc(nullptr, Address(&Mix8), CC_STDCALL, VT_I8, 8, vts, args, &result) != S_OK) return -1;
  return result.llVal;
}

// Computes what Mix8 must return for the values CallMix8 sends, without making the call. It comes
// to 360 times the signature plus 168.
long long ExpectedMix8(unsigned signature) {
  long long sum = 0;
  for (int i = 0; i < 8; ++i) sum += (i + 1) * (static_cast<long long>(signature) * 10 + i);
  return sum;
}

TEST(DispCallFunc, ManyMoreSignaturesThanTheCacheHolds) {
  // The second round returns to each signature after many others have been used in between. The
  // answer must be right whether the signature is still cached or has to be prepared again.
  for (int round = 0; round < 2; ++round)
    for (unsigned sig = 0; sig < 1500; ++sig) ASSERT_EQ(ExpectedMix8(sig), CallMix8(sig)) << sig;
}

TEST(DispCallFunc, ConcurrentCallersWithDistinctSignatures) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 6; ++t)
    threads.emplace_back([t, &failures] {
      for (unsigned i = 0; i < 400; ++i) {
        // Each thread steps by 7 through the 600 numbers from 2000 to 2599 and starts at its own
        // offset. The threads overlap, so they ask for the same signatures at different times,
        // none of which the test above has used.
        const unsigned sig = 2000 + (i * 7 + t * 131) % 600;
        // Mismatches are only counted here and judged on the main thread once the others are done.
        if (CallMix8(sig) != ExpectedMix8(sig)) ++failures;
      }
    });
  // The threads refer to the local failure counter, so all of them must finish before it is read
  // and goes out of scope.
  for (auto& th : threads) th.join();
  EXPECT_EQ(0, failures.load());
}

// ---------------------------------------------------------------- bad input

int g_touched = 0;
// Counts its calls, so a request that is reported as rejected but still runs the function is
// noticed.
int Touch(int v) {
  ++g_touched;
  return v;
}

// Describes one call to Touch with something spoiled. The flags replace a pointer with null at the
// call, and the remaining fields are passed through as they are.
struct BadCase {
  const char* name;
  HRESULT expected;
  void* instance;
  // A function address when instance is null, otherwise a byte offset into its vtable.
  ULONG_PTR oVft;
  CALLCONV cc;
  VARTYPE ret;
  UINT count;
  // nullArgs drops the whole argument array, while nullElement keeps the array and puts a null
  // pointer in its only entry.
  bool nullTypes, nullArgs, nullElement, nullResult;
  VARTYPE argType;
};

TEST(DispCallFunc, BadInputIsRejectedWithoutCalling) {
  Sample s;
  ISample* itf = &s;
  const ULONG_PTR touch = Address(&Touch);
  // Faults in the shape of the call expect E_INVALIDARG, and types that cannot be passed or
  // returned expect DISP_E_BADVARTYPE. The huge count row has arrays of one element, so the count
  // must be refused before they are read. In the misaligned row, offset 3 is not a multiple of the
  // pointer size.
  const BadCase cases[] = {
      {"fastcall", E_INVALIDARG, nullptr, touch, CC_FASTCALL, VT_I4, 1, false, false, false, false, VT_I4},
      {"pascal", E_INVALIDARG, nullptr, touch, CC_PASCAL, VT_I4, 1, false, false, false, false, VT_I4},
      {"syscall", E_INVALIDARG, nullptr, touch, CC_SYSCALL, VT_I4, 1, false, false, false, false, VT_I4},
      {"cc max", E_INVALIDARG, nullptr, touch, CC_MAX, VT_I4, 1, false, false, false, false, VT_I4},
      {"cc out of range", E_INVALIDARG, nullptr, touch, static_cast<CALLCONV>(15), VT_I4, 1, false, false, false, false, VT_I4},
      {"null types", E_INVALIDARG, nullptr, touch, CC_STDCALL, VT_I4, 1, true, false, false, false, VT_I4},
      {"null arguments", E_INVALIDARG, nullptr, touch, CC_STDCALL, VT_I4, 1, false, true, false, false, VT_I4},
      {"null argument", E_INVALIDARG, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, true, false, VT_I4},
      {"null result", E_INVALIDARG, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, true, VT_I4},
      {"no function", E_INVALIDARG, nullptr, 0, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_I4},
      {"misaligned slot", E_INVALIDARG, itf, 3, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_I4},
      {"huge count", E_INVALIDARG, nullptr, touch, CC_STDCALL, VT_I4, 0xFFFFFFFFu, false, false, false, false, VT_I4},
      {"empty argument", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_EMPTY},
      {"null argument type", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_NULL},
      {"void argument", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_VOID},
      {"userdefined", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_USERDEFINED},
      {"record by value", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_RECORD},
      {"vector", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_VECTOR | VT_I4},
      {"array of empty", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_ARRAY | VT_EMPTY},
      {"byref empty", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, VT_BYREF | VT_EMPTY},
      {"garbage type", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, 0x0FFF},
      {"all bits", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_I4, 1, false, false, false, false, 0xFFFF},
      {"bad return", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_NULL, 1, false, false, false, false, VT_I4},
      {"userdefined return", DISP_E_BADVARTYPE, nullptr, touch, CC_STDCALL, VT_USERDEFINED, 1, false, false, false, false, VT_I4},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT arg = VarI8(VT_I4, 1);
    VARIANTARG* args[] = {c.nullElement ? nullptr : &arg};
    // Only the declared type varies; the VARIANT itself stays a valid VT_I4. A rejection must
    // therefore come from this list and not from the value's own type.
    VARTYPE vts[] = {c.argType};
    // A recognisable type that must survive, since a rejected call may not write to the result.
    VARIANT result = VarI8(VT_I4, 99);
    const int before = g_touched;
    EXPECT_EQ(c.expected, DispCallFunc(c.instance, c.oVft, c.cc, c.ret, c.count, c.nullTypes ? nullptr : vts,
                                       c.nullArgs ? nullptr : args, c.nullResult ? nullptr : &result));
    EXPECT_EQ(before, g_touched);
    EXPECT_EQ(VT_I4, result.vt) << "the result is left alone on failure";
  }
}

TEST(DispCallFunc, NullVtableSlotIsRejected) {
  void* vtable[2] = {nullptr, nullptr};
  // The variable holds the table's address, so its own address looks like an object whose first
  // word points to a vtable. Slot 1 of that table is null.
  void* object = vtable;
  VARIANT result;
  EXPECT_EQ(E_INVALIDARG, DispCallFunc(&object, Slot(1), CC_STDCALL, VT_EMPTY, 0, nullptr, nullptr, &result));
  // Here the first word of the object is null, so there is no table to read and even slot 0 must
  // be refused.
  void* no_vtable = nullptr;
  EXPECT_EQ(E_INVALIDARG, DispCallFunc(&no_vtable, Slot(0), CC_STDCALL, VT_EMPTY, 0, nullptr, nullptr, &result));
}

// ---------------------------------------------------------------- allocation

TEST(DispCallFunc, WarmCallsDoNotAllocate) {
  // A count of zero at the end means something only if allocations are really being counted, so
  // this is checked first.
  ASSERT_TRUE(zqalloc::Ready());
  Sample s;
  ISample* itf = &s;
  VARIANT vars[20];
  VARIANTARG* args[20];
  VARTYPE vts[20];
  for (int i = 0; i < 20; ++i) {
    vars[i] = (i % 2 == 0 || i >= 16) ? VarR8(VT_R8, i) : VarI8(VT_I4, i);
    vts[i] = vars[i].vt;
    args[i] = &vars[i];
  }
  for (int i = 0; i < 16; i += 2) {
    vars[i] = VarI8(VT_I4, i);
    vts[i] = VT_I4;
  }
  vars[18] = Var(VT_I2);
  vts[18] = VT_I2;
  vars[19] = Var(VT_I1);
  vts[19] = VT_I1;
  VARIANT result;
  // Warm up: the first call prepares and caches the signature.
  ASSERT_EQ(S_OK, DispCallFunc(itf, Slot(3), CC_STDCALL, VT_HRESULT, 20, vts, args, &result));
  VARIANT a = VarI8(VT_I4, 1), b = VarI8(VT_I4, 2);
  int out = 0;
  VARIANT o = VarPtr(VT_BYREF | VT_I4, &out);
  VARIANTARG* small[] = {&a, &b, &o};
  VARTYPE small_vts[] = {VT_I4, VT_I4, VT_BYREF | VT_I4};
  // The loop below uses this second signature too, so it also needs a first call before counting
  // starts.
  ASSERT_EQ(S_OK, DispCallFunc(itf, Slot(0), CC_STDCALL, VT_HRESULT, 3, small_vts, small, &result));

  long counted = 0;
  {
    // Counting is limited to this block, and the loop makes bare calls without assertions, so that
    // what is counted comes from the calls themselves.
    zqalloc::Counting counting;
    for (int i = 0; i < 100; ++i) {
      DispCallFunc(itf, Slot(0), CC_STDCALL, VT_HRESULT, 3, small_vts, small, &result);
      DispCallFunc(itf, Slot(3), CC_STDCALL, VT_HRESULT, 20, vts, args, &result);
    }
    // Read while the counter still exists and compared after the block, which keeps the assertion
    // out of the counted part.
    counted = counting.Count();
  }
  EXPECT_EQ(0, counted);
  EXPECT_EQ(3, out);
}

}  // namespace
