// VariantChangeType / VariantChangeTypeEx.
//
// The conversion matrix below is run four ways: into a separate destination,
// in place, through a VT_BYREF source and through a VT_BYREF | VT_VARIANT
// source. Every way checks the result, and on failure that the destination
// and the source are untouched.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "fake_unknown.h"
#include "ole/comptr.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------- values of the matrix

struct Val {
  VARTYPE vt = VT_EMPTY;
  LONGLONG i = 0;               // I1 I2 I4 INT I8 BOOL ERROR, CY (scaled by 10000)
  ULONGLONG u = 0;              // UI1 UI2 UI4 UINT UI8
  double d = 0;                 // R4 R8 DATE
  const char16_t* s = nullptr;  // BSTR; nullptr is the null BSTR
  DECIMAL dec{};
};

Val Signed(VARTYPE vt, LONGLONG v) {
  Val x;
  x.vt = vt;
  x.i = v;
  return x;
}
Val Unsigned(VARTYPE vt, ULONGLONG v) {
  Val x;
  x.vt = vt;
  x.u = v;
  return x;
}
Val Real(VARTYPE vt, double v) {
  Val x;
  x.vt = vt;
  x.d = v;
  return x;
}
Val I1(LONGLONG v) { return Signed(VT_I1, v); }
Val I2(LONGLONG v) { return Signed(VT_I2, v); }
Val I4(LONGLONG v) { return Signed(VT_I4, v); }
Val Int(LONGLONG v) { return Signed(VT_INT, v); }
Val I8(LONGLONG v) { return Signed(VT_I8, v); }
Val UI1(ULONGLONG v) { return Unsigned(VT_UI1, v); }
Val UI2(ULONGLONG v) { return Unsigned(VT_UI2, v); }
Val UI4(ULONGLONG v) { return Unsigned(VT_UI4, v); }
Val UInt(ULONGLONG v) { return Unsigned(VT_UINT, v); }
Val UI8(ULONGLONG v) { return Unsigned(VT_UI8, v); }
Val R4(float v) { return Real(VT_R4, v); }
Val R8(double v) { return Real(VT_R8, v); }
Val Date(double v) { return Real(VT_DATE, v); }
Val Cy(LONGLONG scaled) { return Signed(VT_CY, scaled); }
Val Bool(bool v) { return Signed(VT_BOOL, v ? VARIANT_TRUE : VARIANT_FALSE); }
Val BoolBits(SHORT v) { return Signed(VT_BOOL, v); }  // any 16-bit value, canonical or not
Val Err(SCODE v) { return Signed(VT_ERROR, v); }
Val Empty() { return Val{}; }
Val Null() { return Signed(VT_NULL, 0); }
Val NullObject(VARTYPE vt) { return Signed(vt, 0); }
Val Str(const char16_t* s) {
  Val x;
  x.vt = VT_BSTR;
  x.s = s;
  return x;
}
Val NullStr() { return Str(nullptr); }
Val Dec96(ULONG hi, ULONGLONG lo, BYTE scale, bool negative = false) {
  Val x;
  x.vt = VT_DECIMAL;
  x.dec.Hi32 = hi;
  x.dec.Lo64 = lo;
  x.dec.scale = scale;
  x.dec.sign = negative ? 0x80 : 0;
  return x;
}
Val Dec(ULONGLONG v, BYTE scale, bool negative = false) { return Dec96(0, v, scale, negative); }

// Date serial of a day and a time of day given in seconds.
double Serial(long day, long seconds) { return static_cast<double>(day) + static_cast<double>(seconds) / 86400.0; }

void Fill(VARIANT* v, const Val& x) {
  std::memset(static_cast<void*>(v), 0, sizeof *v);
  switch (x.vt) {
    case VT_I1: v->cVal = static_cast<CHAR>(x.i); break;
    case VT_I2: v->iVal = static_cast<SHORT>(x.i); break;
    case VT_I4: v->lVal = static_cast<LONG>(x.i); break;
    case VT_INT: v->intVal = static_cast<INT>(x.i); break;
    case VT_I8: v->llVal = x.i; break;
    case VT_BOOL: v->boolVal = static_cast<VARIANT_BOOL>(x.i); break;
    case VT_ERROR: v->scode = static_cast<SCODE>(x.i); break;
    case VT_CY: v->cyVal.int64 = x.i; break;
    case VT_UI1: v->bVal = static_cast<BYTE>(x.u); break;
    case VT_UI2: v->uiVal = static_cast<USHORT>(x.u); break;
    case VT_UI4: v->ulVal = static_cast<ULONG>(x.u); break;
    case VT_UINT: v->uintVal = static_cast<UINT>(x.u); break;
    case VT_UI8: v->ullVal = x.u; break;
    case VT_R4: v->fltVal = static_cast<float>(x.d); break;
    case VT_R8: v->dblVal = x.d; break;
    case VT_DATE: v->date = x.d; break;
    case VT_BSTR: v->bstrVal = x.s ? SysAllocString(x.s) : nullptr; break;
    case VT_DECIMAL: v->decVal = x.dec; break;
    default: break;  // VT_EMPTY, VT_NULL, null VT_DISPATCH / VT_UNKNOWN
  }
  v->vt = x.vt;
}

std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string Describe(const Val& x) {
  const std::string vt = "vt " + std::to_string(x.vt);
  switch (x.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT: case VT_UI8: return vt + " " + std::to_string(x.u);
    case VT_R4: case VT_R8: case VT_DATE: {
      char buf[48];
      std::snprintf(buf, sizeof buf, " %.17g", x.d);
      return vt + buf;
    }
    case VT_BSTR: return x.s ? "\"" + Narrow(x.s) + "\"" : "null BSTR";
    case VT_DECIMAL:
      return "DECIMAL " + std::to_string(x.dec.Hi32) + ":" + std::to_string(x.dec.Lo64) + " scale " +
             std::to_string(x.dec.scale) + (x.dec.sign ? " negative" : "");
    default: return vt + " " + std::to_string(x.i);
  }
}

bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b)); }

testing::AssertionResult Holds(const VARIANT& got, const Val& want) {
  if (got.vt != want.vt)
    return testing::AssertionFailure() << "vt " << got.vt << ", expected " << Describe(want);
  VARIANT w;
  Fill(&w, want);
  bool same = true;
  std::string shown;
  switch (want.vt) {
    case VT_R4:
      same = SameDouble(got.fltVal, w.fltVal);
      shown = std::to_string(got.fltVal);
      break;
    case VT_R8:
    case VT_DATE: {
      same = SameDouble(got.dblVal, w.dblVal);
      char buf[48];
      std::snprintf(buf, sizeof buf, "%.17g", got.dblVal);
      shown = buf;
      break;
    }
    case VT_BSTR:
      if (!want.s) {
        same = got.bstrVal == nullptr;
      } else {
        same = got.bstrVal != nullptr && std::u16string_view(got.bstrVal, SysStringLen(got.bstrVal)) == want.s;
      }
      shown = got.bstrVal ? "\"" + Narrow(std::u16string_view(got.bstrVal, SysStringLen(got.bstrVal))) + "\"" : "null";
      break;
    case VT_DECIMAL:
      same = got.decVal.scale == want.dec.scale && got.decVal.sign == want.dec.sign &&
             got.decVal.Hi32 == want.dec.Hi32 && got.decVal.Lo64 == want.dec.Lo64;
      shown = std::to_string(got.decVal.Hi32) + ":" + std::to_string(got.decVal.Lo64) + " scale " +
              std::to_string(got.decVal.scale) + " sign " + std::to_string(got.decVal.sign);
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      same = got.punkVal == nullptr;
      break;
    case VT_EMPTY:
    case VT_NULL:
      break;
    default: {  // integers, BOOL, ERROR, CY: the bytes of the value
      std::size_t width = 8;
      switch (want.vt) {
        case VT_I1: case VT_UI1: width = 1; break;
        case VT_I2: case VT_UI2: case VT_BOOL: width = 2; break;
        case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: width = 4; break;
        default: break;
      }
      same = std::memcmp(&got.llVal, &w.llVal, width) == 0;
      LONGLONG shownValue = 0;
      std::memcpy(&shownValue, &got.llVal, width);
      shown = std::to_string(shownValue) + " (low " + std::to_string(width) + " bytes)";
      break;
    }
  }
  VariantClear(&w);
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << shown << ", expected " << Describe(want);
}

// A snapshot of a VARIANT: its bytes and, for a BSTR, its text.
struct Snapshot {
  explicit Snapshot(const VARIANT& v) : bytes(v) {
    if (v.vt == VT_BSTR && v.bstrVal) text.assign(v.bstrVal, SysStringLen(v.bstrVal));
  }
  testing::AssertionResult Matches(const VARIANT& v) const {
    if (std::memcmp(&v, &bytes, sizeof v) != 0) return testing::AssertionFailure() << "bytes changed";
    if (v.vt == VT_BSTR && v.bstrVal && std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) != text)
      return testing::AssertionFailure() << "text changed";
    return testing::AssertionSuccess();
  }
  VARIANT bytes;
  std::u16string text;
};

// ---------------------------------------------------------------- the matrix

struct Case {
  Val from;
  VARTYPE to;
  USHORT flags;
  HRESULT hr;
  Val want;  // when hr is S_OK
};

Case Ok(Val from, Val want, USHORT flags = 0) { return Case{from, want.vt, flags, S_OK, want}; }
Case Fails(Val from, VARTYPE to, HRESULT hr, USHORT flags = 0) { return Case{from, to, flags, hr, Val{}}; }

constexpr HRESULT kOverflow = DISP_E_OVERFLOW;
constexpr HRESULT kMismatch = DISP_E_TYPEMISMATCH;

const std::vector<Case>& Matrix() {
  static const std::vector<Case> cases = {
      // Integer boundaries between different widths, one pair either side of every limit.
      Ok(I4(127), I1(127)), Fails(I4(128), VT_I1, kOverflow), Ok(I4(-128), I1(-128)), Fails(I4(-129), VT_I1, kOverflow),
      Ok(I4(255), UI1(255)), Fails(I4(256), VT_UI1, kOverflow), Ok(I4(0), UI1(0)), Fails(I4(-1), VT_UI1, kOverflow),
      Fails(I2(-1), VT_UI1, kOverflow), Fails(UI2(128), VT_I1, kOverflow), Ok(I1(-128), I2(-128)),
      Ok(I4(32767), I2(32767)), Fails(I4(32768), VT_I2, kOverflow), Ok(I4(-32768), I2(-32768)),
      Fails(I4(-32769), VT_I2, kOverflow), Fails(UI4(32768), VT_I2, kOverflow),
      Ok(I4(65535), UI2(65535)), Fails(I4(65536), VT_UI2, kOverflow), Fails(I4(-1), VT_UI2, kOverflow),
      Ok(I8(2147483647), I4(2147483647)), Fails(I8(2147483648), VT_I4, kOverflow),
      Ok(I8(-2147483648LL), I4(-2147483648LL)), Fails(I8(-2147483649LL), VT_I4, kOverflow),
      Ok(I8(2147483647), Int(2147483647)), Fails(I8(2147483648), VT_INT, kOverflow), Fails(UI8(2147483648u), VT_I4, kOverflow),
      Ok(I8(4294967295), UI4(4294967295u)), Fails(I8(4294967296), VT_UI4, kOverflow), Fails(I8(-1), VT_UI4, kOverflow),
      Ok(I8(4294967295), UInt(4294967295u)), Fails(I8(4294967296), VT_UINT, kOverflow), Fails(I1(-1), VT_UINT, kOverflow),
      Fails(I4(-1), VT_UI8, kOverflow), Fails(I2(-1), VT_UI4, kOverflow), Fails(UI8(UINT64_MAX), VT_UI4, kOverflow),
      Ok(UI4(4294967295u), I8(4294967295)), Ok(Int(-7), I8(-7)), Ok(UInt(7), UI1(7)),

      // Integers of one width: the same bits, signed or not, without a range check.
      Ok(UI1(255), I1(-1)), Ok(I1(-128), UI1(128)), Ok(UI1(127), I1(127)), Ok(UI2(65535), I2(-1)),
      Ok(UI2(32768), I2(-32768)), Ok(I2(-1), UI2(65535)), Ok(I4(-1), UI4(4294967295u)),
      Ok(UI4(2147483648u), I4(-2147483648LL)), Ok(I4(-1), UInt(4294967295u)), Ok(Int(-1), UI4(4294967295u)),
      Ok(UInt(4294967295u), I4(-1)), Ok(UInt(2147483648u), Int(-2147483648LL)), Ok(UI4(7), UInt(7)), Ok(I4(-7), Int(-7)),
      Ok(I8(-1), UI8(UINT64_MAX)), Ok(I8(INT64_MIN), UI8(9223372036854775808u)),
      Ok(UI8(9223372036854775808u), I8(INT64_MIN)), Ok(UI8(INT64_MAX), I8(INT64_MAX)), Ok(I8(INT64_MAX), UI8(INT64_MAX)),

      // Floating point to integer: half to even, limits after rounding.
      Ok(R8(0.5), I4(0)), Ok(R8(1.5), I4(2)), Ok(R8(2.5), I4(2)), Ok(R8(3.5), I4(4)), Ok(R8(-0.5), I4(0)),
      Ok(R8(-1.5), I4(-2)), Ok(R8(-2.5), I4(-2)), Ok(R8(2.4999999), I4(2)), Ok(R8(2.5000001), I4(3)),
      Ok(R4(2.5f), I4(2)), Ok(R4(3.5f), I2(4)), Ok(R8(32767.4), I2(32767)), Fails(R8(32767.5), VT_I2, kOverflow),
      Ok(R8(-32768.5), I2(-32768)), Fails(R8(-32768.6), VT_I2, kOverflow), Ok(R8(254.5), UI1(254)),
      Fails(R8(255.5), VT_UI1, kOverflow), Ok(R8(-0.5), UI1(0)), Fails(R8(-0.6), VT_UI1, kOverflow),
      Fails(R8(9223372036854775808.0), VT_I8, kOverflow), Ok(R8(-9223372036854775808.0), I8(INT64_MIN)),
      Ok(R8(18446744073709549568.0), UI8(18446744073709549568u)), Fails(R8(18446744073709551616.0), VT_UI8, kOverflow),
      Fails(R8(kNaN), VT_I4, kOverflow), Fails(R8(kInf), VT_I4, kOverflow), Fails(R4(-1e30f), VT_I8, kOverflow),
      Ok(Date(36526.5), I4(36526)), Ok(Date(36527.5), I4(36528)),

      // Integers to floating point.
      Ok(I8(9007199254740993), R8(9007199254740992.0)), Ok(UI8(UINT64_MAX), R8(18446744073709551616.0)),
      Ok(I4(16777217), R4(16777216.0f)), Ok(I2(-3), R8(-3.0)), Ok(UI1(200), R4(200.0f)),

      // Between the floating point types.
      Ok(R4(0.1f), R8(static_cast<double>(0.1f))), Ok(R8(0.1), R4(0.1f)), Ok(R8(FLT_MAX), R4(FLT_MAX)),
      Ok(R8(0x1.fffffefffffffp127), R4(FLT_MAX)), Fails(R8(0x1.ffffffp127), VT_R4, kOverflow),
      Fails(R8(1e39), VT_R4, kOverflow), Fails(R8(-1e39), VT_R4, kOverflow), Ok(R8(1e-50), R4(0.0f)),
      Ok(R8(kInf), R4(std::numeric_limits<float>::infinity())), Ok(R8(2.5), Date(2.5)), Ok(Date(2.5), R8(2.5)),

      // Currency: a 64-bit integer scaled by 10000.
      Ok(I4(5), Cy(50000)), Ok(I8(922337203685477), Cy(9223372036854770000)), Fails(I8(922337203685478), VT_CY, kOverflow),
      Ok(I8(-922337203685477), Cy(-9223372036854770000)), Fails(I8(-922337203685478), VT_CY, kOverflow),
      Ok(R8(1.23456), Cy(12346)), Ok(R8(2.5), Cy(25000)), Ok(R8(-0.0001), Cy(-1)), Fails(R8(1e15), VT_CY, kOverflow),
      Fails(R8(kNaN), VT_CY, kOverflow), Ok(Cy(25000), I4(2)), Ok(Cy(35000), I4(4)), Ok(Cy(-25000), I4(-2)),
      Ok(Cy(15001), I4(2)), Ok(Cy(INT64_MAX), I8(922337203685478)), Ok(Cy(INT64_MIN), I8(-922337203685478)),
      Fails(Cy(INT64_MIN), VT_I4, kOverflow), Ok(Cy(15000), R8(1.5)), Ok(Cy(1), R8(0.0001)), Ok(Cy(15000), R4(1.5f)),
      Ok(Cy(15000), Date(1.5)), Ok(Date(1.5), Cy(15000)), Ok(Cy(15000), Str(u"1.5")), Ok(Cy(-1), Str(u"-0.0001")),
      Ok(Cy(10000), Str(u"1")), Ok(Cy(0), Str(u"0")), Ok(Cy(INT64_MIN), Str(u"-922337203685477.5808")),
      Ok(Str(u"922337203685477.5807"), Cy(INT64_MAX)), Fails(Str(u"922337203685477.5808"), VT_CY, kOverflow),
      Ok(Str(u"-922337203685477.5808"), Cy(INT64_MIN)), Ok(Str(u"0.00025"), Cy(2)), Ok(Str(u"0.00035"), Cy(4)),
      Ok(Str(u"-0.00025"), Cy(-2)), Ok(Str(u"1.23455"), Cy(12346)), Ok(Str(u"1.23445"), Cy(12344)),

      // DECIMAL.
      Ok(Dec(25, 1), I4(2)), Ok(Dec(35, 1), I4(4)), Ok(Dec(25, 1, true), I4(-2)),
      Fails(Dec96(0xFFFFFFFF, UINT64_MAX, 0), VT_I8, kOverflow), Ok(Dec(15, 1), R8(1.5)), Ok(Dec(1, 28), R8(1e-28)),
      Ok(Dec(15, 1), R4(1.5f)), Ok(Dec(15, 1), Str(u"1.5")), Ok(Dec(150, 2), Str(u"1.5")),
      Ok(Dec(1, 4, true), Str(u"-0.0001")), Ok(Dec96(0xFFFFFFFF, UINT64_MAX, 0), Str(u"79228162514264337593543950335")),
      Ok(Dec96(0xFFFFFFFF, UINT64_MAX, 28), Str(u"7.9228162514264337593543950335")),
      Ok(Dec96(0xFFFFFFFF, UINT64_MAX, 0), R8(79228162514264337593543950335.0)),
      Ok(Dec(123456, 4), Cy(123456)), Ok(Dec(123455, 5), Cy(12346)), Ok(Dec(5, 0), Bool(true)), Ok(Dec(0, 3), Bool(false)),
      Ok(R8(0.1), Dec(1, 1)), Ok(R8(-2.5), Dec(25, 1, true)), Ok(R8(1e20), Dec96(0x5, 0x6bc75e2d63100000u, 0)),
      Fails(R8(1e29), VT_DECIMAL, kOverflow), Ok(R8(1e-30), Dec(0, 28)), Ok(R4(0.1f), Dec(1, 1)),
      Ok(I8(INT64_MIN), Dec(0x8000000000000000u, 0, true)), Ok(Cy(INT64_MIN), Dec(0x8000000000000000u, 4, true)),
      Ok(Bool(true), Dec(1, 0, true)), Ok(Str(u"1.50"), Dec(15, 1)), Ok(Str(u"-0.0001"), Dec(1, 4, true)),
      Ok(Str(u"79228162514264337593543950335"), Dec96(0xFFFFFFFF, UINT64_MAX, 0)),
      Fails(Str(u"79228162514264337593543950336"), VT_DECIMAL, kOverflow),
      Ok(Str(u"0.12345678901234567890123456789"), Dec96(0x3fd35eb, 0x6d797a91be38f34fu, 28)),
      Ok(Str(u"7.9228162514264337593543950336"), Dec96(0x19999999, 0x999999999999999au, 27)),
      Ok(Dec(7, 0), I4(7)), Fails(Dec(1, 29), VT_I4, E_INVALIDARG),

      // BOOL: its VT_I2 value, whatever it is; VARIANT_TRUE fills every
      // unsigned target. Converted to BOOL, non-zero is true.
      Ok(Bool(true), I2(-1)), Ok(Bool(true), I4(-1)), Ok(Bool(false), I4(0)), Ok(Bool(true), R8(-1.0)),
      Ok(Bool(true), I1(-1)), Ok(Bool(true), I8(-1)), Ok(Bool(true), UI1(255)), Ok(Bool(true), UI2(65535)),
      Ok(Bool(true), UI4(4294967295u)), Ok(Bool(true), UInt(4294967295u)), Ok(Bool(true), UI8(UINT64_MAX)),
      Ok(Bool(false), UI1(0)), Ok(Bool(false), UI8(0)),
      Ok(BoolBits(1), I4(1)), Ok(BoolBits(1), I2(1)), Ok(BoolBits(1), UI1(1)), Ok(BoolBits(1), UI4(1)),
      Ok(BoolBits(1), R8(1.0)), Ok(BoolBits(1), Cy(10000)), Ok(BoolBits(1), Dec(1, 0)), Ok(BoolBits(1), Str(u"1")),
      Ok(BoolBits(1), Str(u"True"), VARIANT_ALPHABOOL), Ok(BoolBits(1), BoolBits(1)), Ok(BoolBits(-2), I4(-2)),
      Ok(BoolBits(-2), UI2(65534)), Fails(BoolBits(-2), VT_UI1, kOverflow), Fails(BoolBits(-2), VT_UI4, kOverflow),
      Ok(BoolBits(255), UI1(255)), Fails(BoolBits(256), VT_UI1, kOverflow), Fails(BoolBits(128), VT_I1, kOverflow),
      Ok(Bool(true), Cy(-10000)), Ok(Bool(true), Date(-1.0)), Ok(Bool(true), Str(u"-1")), Ok(Bool(false), Str(u"0")),
      Ok(Bool(true), Str(u"True"), VARIANT_ALPHABOOL), Ok(Bool(false), Str(u"False"), VARIANT_ALPHABOOL),
      Ok(Bool(true), Str(u"True"), VARIANT_LOCALBOOL), Ok(I4(2), Bool(true)), Ok(I4(0), Bool(false)),
      Ok(UI8(UINT64_MAX), Bool(true)), Ok(R8(0.1), Bool(true)), Ok(R8(-0.0), Bool(false)), Ok(Cy(1), Bool(true)),
      Ok(Date(0), Bool(false)), Ok(Str(u"True"), Bool(true)), Ok(Str(u"false"), Bool(false)),
      Ok(Str(u" TRUE "), Bool(true)), Ok(Str(u"0"), Bool(false)), Ok(Str(u"2.5"), Bool(true)),
      Ok(Str(u"-0.0"), Bool(false)), Fails(Str(u"yes"), VT_BOOL, kMismatch), Fails(Str(u"truex"), VT_BOOL, kMismatch),
      Fails(Str(u""), VT_BOOL, kMismatch), Ok(Str(u"#TRUE#"), Bool(true)), Ok(Str(u"#FALSE#"), Bool(false)),
      Ok(Str(u" #true# "), Bool(true)), Fails(Str(u"#TRUE"), VT_BOOL, kMismatch), Fails(Str(u"# TRUE#"), VT_BOOL, kMismatch),
      Fails(Str(u"#TRUE#"), VT_I4, kMismatch), Fails(Str(u"True"), VT_I2, kMismatch), Ok(Str(u"(1)"), Bool(true)),
      Ok(Str(u"&H0"), Bool(false)), Ok(Str(u"&HFF"), Bool(true)), Ok(Str(u"$1,000"), Bool(true)),
      Fails(Str(u"1e400"), VT_BOOL, kOverflow), Fails(Str(u"-1e400"), VT_BOOL, kOverflow),
      Ok(Str(u"1e-400"), Bool(false)),  // read as VT_R8 reads it: 0

      // VT_EMPTY is zero, the empty string, false. VT_NULL converts to
      // nothing but VT_NULL, and every scalar converts to VT_NULL.
      Ok(Empty(), I4(0)), Ok(Empty(), UI1(0)), Ok(Empty(), R8(0.0)), Ok(Empty(), Str(u"")), Ok(Empty(), Bool(false)),
      Ok(Empty(), Date(0.0)), Ok(Empty(), Cy(0)), Ok(Empty(), Dec(0, 0)), Ok(Empty(), NullObject(VT_DISPATCH)),
      Ok(Empty(), NullObject(VT_UNKNOWN)), Ok(Empty(), Null()), Fails(Empty(), VT_ERROR, kMismatch),
      Ok(Null(), Null()), Fails(Null(), VT_EMPTY, kMismatch), Fails(Null(), VT_I4, kMismatch),
      Fails(Null(), VT_BSTR, kMismatch), Fails(Null(), VT_BOOL, kMismatch), Fails(Null(), VT_DISPATCH, kMismatch),
      Ok(I4(0), Null()), Ok(I1(-1), Null()), Ok(UI1(1), Null()), Ok(I2(1), Null()), Ok(UI2(1), Null()),
      Ok(UI4(1), Null()), Ok(Int(1), Null()), Ok(UInt(1), Null()), Ok(I8(1), Null()), Ok(UI8(1), Null()),
      Ok(R4(1.5f), Null()), Ok(R8(kNaN), Null()), Ok(Cy(1), Null()), Ok(Date(1.5), Null()), Ok(Str(u"x"), Null()),
      Ok(NullStr(), Null()), Ok(Bool(true), Null()), Ok(Dec(15, 1), Null()),
      Fails(NullObject(VT_DISPATCH), VT_NULL, kMismatch), Fails(NullObject(VT_UNKNOWN), VT_NULL, kMismatch),

      // VT_ERROR stays VT_ERROR; it converts to neither VT_EMPTY nor VT_NULL.
      Ok(Err(DISP_E_PARAMNOTFOUND), Err(DISP_E_PARAMNOTFOUND)), Fails(Err(DISP_E_PARAMNOTFOUND), VT_EMPTY, kMismatch),
      Fails(Err(DISP_E_PARAMNOTFOUND), VT_NULL, kMismatch), Fails(Err(DISP_E_PARAMNOTFOUND), VT_I4, kMismatch),
      Fails(Err(DISP_E_PARAMNOTFOUND), VT_BSTR, kMismatch), Fails(I4(5), VT_ERROR, kMismatch),
      Fails(Str(u"5"), VT_ERROR, kMismatch),

      // Anything to VT_EMPTY; same type is a copy.
      Ok(Str(u"abc"), Empty()), Ok(R8(1.5), Empty()), Ok(Str(u"abc"), Str(u"abc")), Ok(NullStr(), NullStr()),
      Ok(I4(-9), I4(-9)), Ok(Dec(15, 1, true), Dec(15, 1, true)), Ok(Date(1.25), Date(1.25)),

      // Scalars never become objects.
      Fails(I4(1), VT_DISPATCH, kMismatch), Fails(Str(u""), VT_UNKNOWN, kMismatch),

      // Numbers to text.
      Ok(I4(-2147483648LL), Str(u"-2147483648")), Ok(UI8(UINT64_MAX), Str(u"18446744073709551615")),
      Ok(I8(INT64_MIN), Str(u"-9223372036854775808")), Ok(I1(-5), Str(u"-5")), Ok(UI1(200), Str(u"200")),
      Ok(R8(1.5), Str(u"1.5")), Ok(R8(0.1), Str(u"0.1")), Ok(R8(0.1 + 0.2), Str(u"0.3")),
      Ok(R8(-2.5), Str(u"-2.5")), Ok(R8(100), Str(u"100")), Ok(R8(0.0), Str(u"0")), Ok(R8(-0.0), Str(u"0")),
      Ok(R8(123456789012345.0), Str(u"123456789012345")), Ok(R8(1e15), Str(u"1E+15")), Ok(R8(1e20), Str(u"1E+20")),
      Ok(R8(1e100), Str(u"1E+100")), Ok(R8(1e-5), Str(u"0.00001")), Ok(R8(1.25e-5), Str(u"0.0000125")),
      Ok(R8(1e-6), Str(u"1E-06")), Ok(R8(-1.2345e-7), Str(u"-1.2345E-07")),
      Ok(R8(DBL_MAX), Str(u"1.79769313486232E+308")), Ok(R8(5e-324), Str(u"4.94065645841247E-324")),
      Ok(R8(kNaN), Str(u"NaN")), Ok(R8(kInf), Str(u"INF")), Ok(R8(-kInf), Str(u"-INF")), Ok(R4(0.1f), Str(u"0.1")),
      Ok(R4(1.5f), Str(u"1.5")), Ok(R4(16777216.0f), Str(u"1.677722E+07")), Ok(R4(FLT_MAX), Str(u"3.402823E+38")),
      Ok(R4(1234567.0f), Str(u"1234567")), Ok(R4(1.0f / 3), Str(u"0.3333333")), Ok(R4(-2.5f), Str(u"-2.5")),
      Ok(R4(0.1f + 0.2f), Str(u"0.3")), Ok(R4(1e-6f), Str(u"1E-06")), Ok(R4(1e-45f), Str(u"1.401298E-45")),
      Ok(R8(1.0 / 3), Str(u"0.333333333333333")), Ok(R8(2.0 / 3), Str(u"0.666666666666667")),
      Ok(R8(9.2 * 100.0), Str(u"920")), Ok(R8(123456789012345.6), Str(u"123456789012346")),
      Ok(R8(999999999999999.9), Str(u"1E+15")), Ok(R8(-1234567890123456.0), Str(u"-1.23456789012346E+15")),
      Ok(R8(0.000123456789012345678), Str(u"0.000123456789012346")), Ok(R8(9007199254740993.0), Str(u"9.00719925474099E+15")),

      // Text to numbers.
      Ok(Str(u"42"), I4(42)), Ok(Str(u" 42 "), I4(42)), Ok(Str(u"+42"), I4(42)), Ok(Str(u"\t-42\r\n"), I4(-42)),
      Ok(Str(u"000000000000000000000000000000000000000000042"), I4(42)), Ok(Str(u"2.5"), I4(2)),
      Ok(Str(u"3.5"), I4(4)), Ok(Str(u"-2.5"), I4(-2)), Ok(Str(u"2.5000000000000000000001"), I4(3)),
      Ok(Str(u"0.5"), I4(0)), Ok(Str(u".5"), I4(0)), Ok(Str(u"5."), I4(5)), Ok(Str(u"1.5e1"), I4(15)),
      Ok(Str(u"150E-1"), I4(15)), Ok(Str(u"1e+2"), I2(100)), Ok(Str(u"0e999999999999"), I4(0)),
      Ok(Str(u"1e-400"), I4(0)), Fails(Str(u"1e400"), VT_I4, kOverflow),
      Ok(Str(u"32767"), I2(32767)), Fails(Str(u"32768"), VT_I2, kOverflow), Fails(Str(u"32767.5"), VT_I2, kOverflow),
      Ok(Str(u"-32768.5"), I2(-32768)), Ok(Str(u"255"), UI1(255)), Fails(Str(u"256"), VT_UI1, kOverflow),
      Fails(Str(u"-1"), VT_UI1, kOverflow), Ok(Str(u"-0.5"), UI1(0)),
      Ok(Str(u"18446744073709551615"), UI8(UINT64_MAX)), Fails(Str(u"18446744073709551616"), VT_UI8, kOverflow),
      Ok(Str(u"-9223372036854775808"), I8(INT64_MIN)), Fails(Str(u"-9223372036854775809"), VT_I8, kOverflow),
      Fails(Str(u"4 2"), VT_I4, kMismatch), Fails(Str(u"42abc"), VT_I4, kMismatch), Fails(Str(u""), VT_I4, kMismatch),
      Fails(NullStr(), VT_I4, kMismatch), Fails(Str(u"   "), VT_I4, kMismatch), Fails(Str(u"abc"), VT_R8, kMismatch),
      Fails(Str(u"."), VT_I4, kMismatch), Fails(Str(u"-"), VT_I4, kMismatch),
      Fails(Str(u"1e"), VT_R8, kMismatch), Fails(Str(u"1e+"), VT_R8, kMismatch), Fails(Str(u"0x10"), VT_I4, kMismatch),
      Fails(Str(u"- 5"), VT_I4, kMismatch), Fails(Str(u"\u0664\u0662"), VT_I4, kMismatch),
      Fails(Str(u"1\u00a0"), VT_I4, kMismatch), Fails(Str(u"NaN"), VT_R8, kMismatch),
      Ok(Str(u"1.5"), R8(1.5)), Ok(Str(u"0.1"), R8(0.1)), Ok(Str(u"  -0.5E+1 "), R8(-5.0)), Ok(Str(u"-0"), R8(-0.0)),
      Ok(Str(u"1e308"), R8(1e308)), Fails(Str(u"1e309"), VT_R8, kOverflow), Fails(Str(u"-1e309"), VT_R8, kOverflow),
      Ok(Str(u"1e-400"), R8(0.0)), Ok(Str(u"4.9e-324"), R8(5e-324)), Ok(Str(u"2.2250738585072014E-308"), R8(DBL_MIN)),
      Ok(Str(u"1.7976931348623157E+308"), R8(DBL_MAX)), Fails(Str(u"1.7976931348623159E+308"), VT_R8, kOverflow),
      Ok(Str(u"0.1000000000000000055511151231257827021181583404541015625"), R8(0.1)),
      Ok(Str(u"3.4028235e38"), R4(FLT_MAX)), Fails(Str(u"3.5e38"), VT_R4, kOverflow), Ok(Str(u"0.1"), R4(0.1f)),
      Ok(Str(u"1e-50"), R4(0.0f)), Fails(Str(u"1e400"), VT_CY, kOverflow), Fails(Str(u"1e400"), VT_DECIMAL, kOverflow),
      Fails(Str(u"1e400"), VT_UI8, kOverflow), Fails(Str(u"-1e400"), VT_R4, kOverflow), Fails(Str(u"-1e400"), VT_I8, kOverflow),

      // Digit grouping, currency sign, parentheses and trailing signs.
      Ok(Str(u"1,000"), I4(1000)), Ok(Str(u"-1,000"), I2(-1000)), Ok(Str(u"1,234,567.5"), R8(1234567.5)),
      Ok(Str(u" 1,000 "), UI2(1000)), Ok(Str(u"1,00"), I4(100)), Fails(Str(u"32,768"), VT_I2, kOverflow),
      Fails(Str(u",5"), VT_I4, kMismatch), Fails(Str(u"1,"), VT_I4, kMismatch), Fails(Str(u"1,,000"), VT_I4, kMismatch),
      Fails(Str(u"1.000,5"), VT_R8, kMismatch), Fails(Str(u"1, 000"), VT_I4, kMismatch),
      Ok(Str(u"$5"), I4(5)), Ok(Str(u"$1,234.56"), Cy(12345600)), Ok(Str(u"-$5"), I4(-5)), Ok(Str(u"$-5"), R8(-5.0)),
      Ok(Str(u"$0.5"), Dec(5, 1)), Fails(Str(u"$"), VT_I4, kMismatch), Fails(Str(u"$$5"), VT_I4, kMismatch),
      Fails(Str(u"5$"), VT_I4, kMismatch), Fails(Str(u"$ 5"), VT_I4, kMismatch), Fails(Str(u"\u20ac5"), VT_I4, kMismatch),
      Ok(Str(u"(5)"), I4(-5)), Ok(Str(u"($1,000)"), I4(-1000)), Ok(Str(u"(2.5)"), R8(-2.5)), Ok(Str(u"5-"), I4(-5)),
      Ok(Str(u"5+"), I4(5)), Ok(Str(u"2.5-"), R8(-2.5)), Ok(Str(u"1e2-"), I4(-100)), Fails(Str(u"(-5)"), VT_I4, kMismatch),
      Fails(Str(u"-5-"), VT_I4, kMismatch), Fails(Str(u"(5"), VT_I4, kMismatch), Fails(Str(u"5)"), VT_I4, kMismatch),
      Fails(Str(u"()"), VT_I4, kMismatch), Fails(Str(u"(5)-"), VT_I4, kMismatch), Fails(Str(u"5 -"), VT_I4, kMismatch),

      // "&H" and "&O": at most 32 bits, read by the width and sign of the target.
      Ok(Str(u"&HFF"), I4(255)), Ok(Str(u"&hff"), UI1(255)), Ok(Str(u"&HFF"), I1(-1)), Ok(Str(u"&H7F"), I1(127)),
      Fails(Str(u"&H100"), VT_I1, kOverflow), Fails(Str(u"&H100"), VT_UI1, kOverflow), Ok(Str(u"&HFFFF"), I2(-1)),
      Ok(Str(u"&H8000"), I2(-32768)), Ok(Str(u"&HFFFF"), UI2(65535)), Ok(Str(u"&HFFFF"), I4(65535)),
      Fails(Str(u"&H10000"), VT_I2, kOverflow), Ok(Str(u"&HFFFFFFFF"), I4(-1)), Ok(Str(u"&HFFFFFFFF"), Int(-1)),
      Ok(Str(u"&HFFFFFFFF"), UI4(4294967295u)), Ok(Str(u"&HFFFFFFFF"), UInt(4294967295u)), Ok(Str(u"&HFFFFFFFF"), I8(-1)),
      Ok(Str(u"&HFFFFFFFF"), UI8(4294967295u)), Ok(Str(u"&H80000000"), R8(-2147483648.0)),
      Ok(Str(u"&H7FFF"), R4(32767.0f)), Ok(Str(u"&HFFFF"), Cy(655350000)), Ok(Str(u"&HFFFFFFFF"), Dec(1, 0, true)),
      Ok(Str(u"&H00000000FFFF"), I2(-1)), Ok(Str(u" &H10 "), I4(16)), Fails(Str(u"&H100000000"), VT_I8, kOverflow),
      Fails(Str(u"&H100000000"), VT_R8, kOverflow), Fails(Str(u"&H100000000"), VT_UI8, kOverflow),
      Ok(Str(u"&O17"), I4(15)), Ok(Str(u"&o777"), I2(511)), Ok(Str(u"&O177777"), I2(-1)),
      Ok(Str(u"&O37777777777"), I4(-1)), Fails(Str(u"&O40000000000"), VT_I4, kOverflow), Fails(Str(u"&O8"), VT_I4, kMismatch),
      Fails(Str(u"&H"), VT_I4, kMismatch), Fails(Str(u"&HG"), VT_I4, kMismatch), Fails(Str(u"&X10"), VT_I4, kMismatch),
      Fails(Str(u"&H1.5"), VT_R8, kMismatch), Fails(Str(u"-&H1"), VT_I4, kMismatch), Fails(Str(u"&H-1"), VT_I4, kMismatch),
      Fails(Str(u"&H 1"), VT_I4, kMismatch), Fails(Str(u"&"), VT_I4, kMismatch), Fails(Str(u"&HFF"), VT_DATE, kMismatch),

      // Dates: days since 12/30/1899, the time of day as the fraction.
      Ok(Str(u"1/2/2000 3:04:05 PM"), Date(Serial(36527, 54245))), Ok(Str(u"2000-01-02 15:04:05"), Date(Serial(36527, 54245))),
      Ok(Str(u"2000-01-02T15:04:05"), Date(Serial(36527, 54245))), Ok(Str(u" 1/2/2000  3:04:05pm "), Date(Serial(36527, 54245))),
      Ok(Str(u"1/2/2000"), Date(36527)), Ok(Str(u"12:00:00 AM"), Date(0)), Ok(Str(u"12:00 PM"), Date(0.5)),
      Ok(Str(u"3:04 PM"), Date(Serial(0, 54240))), Ok(Str(u"1/1/100"), Date(-657434)),
      Ok(Str(u"12/31/9999 11:59:59 PM"), Date(Serial(2958465, 86399))), Ok(Str(u"12/29/1899 6:00 AM"), Date(-1.25)),
      Ok(Str(u"2/29/2000"), Date(36585)), Ok(Str(u"1/1/99"), Date(36161)), Ok(Str(u"1/1/29"), Date(47119)),
      Ok(Str(u"1/1/30"), Date(10959)), Fails(Str(u"2/29/1900"), VT_DATE, kMismatch),
      Fails(Str(u"2/30/2000"), VT_DATE, kMismatch), Fails(Str(u"0/1/2000"), VT_DATE, kMismatch),
      Fails(Str(u"25:00"), VT_DATE, kMismatch), Fails(Str(u"12:60"), VT_DATE, kMismatch),
      Fails(Str(u"0:30 PM"), VT_DATE, kMismatch), Fails(Str(u"1/1/10000"), VT_DATE, kMismatch),
      Fails(Str(u"1/1/0099"), VT_DATE, kMismatch), Fails(Str(u"1/1/2000 x"), VT_DATE, kMismatch),
      Fails(Str(u"1/1/"), VT_DATE, kMismatch), Fails(Str(u"36526"), VT_DATE, kMismatch), Fails(Str(u""), VT_DATE, kMismatch),
      // Forms an earlier reader refused: a point as the time separator, month
      // names, numbers separated by blanks, the day before the month when the
      // month cannot come first, AM / PM after a 24-hour hour.
      Ok(Str(u"2.5"), Date(Serial(0, 2 * 3600 + 5 * 60))), Ok(Str(u"1 2 3"), Date(37623)),
      Ok(Str(u"January 2, 2000"), Date(36527)), Ok(Str(u"2 Jan 2000"), Date(36527)), Ok(Str(u"13/1/2000"), Date(36538)),
      Ok(Str(u"1/1/2000 13:00 PM"), Date(Serial(36526, 13 * 3600))),
      // Times: ':' or '.' between fields, AM / PM on hours 1-12 only.
      Ok(Str(u"10:30"), Date(Serial(0, 37800))), Ok(Str(u"22:30:15"), Date(Serial(0, 81015))),
      Ok(Str(u"12:00 AM"), Date(0)), Ok(Str(u"12 AM"), Date(0)), Ok(Str(u"3 PM"), Date(Serial(0, 15 * 3600))),
      Ok(Str(u"13:55 AM"), Date(Serial(0, 13 * 3600 + 55 * 60))), Ok(Str(u"13.50"), Date(Serial(0, 13 * 3600 + 50 * 60))),
      Ok(Str(u"12.25.10"), Date(Serial(0, 12 * 3600 + 25 * 60 + 10))), Ok(Str(u"0.12"), Date(Serial(0, 12 * 60))),
      Ok(Str(u"2.5 pm"), Date(Serial(0, 14 * 3600 + 5 * 60))), Ok(Str(u"1/2/2003 2.5"), Date(Serial(37623, 2 * 3600 + 5 * 60))),
      Fails(Str(u"12.25.2010"), VT_DATE, kMismatch), Fails(Str(u"24.12"), VT_DATE, kMismatch),
      Fails(Str(u"2."), VT_DATE, kMismatch), Fails(Str(u".5"), VT_DATE, kMismatch), Fails(Str(u"0 PM"), VT_DATE, kMismatch),
      Fails(Str(u"10:30:15:20"), VT_DATE, kMismatch), Fails(Str(u"10 : 30"), VT_DATE, kMismatch),
      Fails(Str(u"PM 10:30"), VT_DATE, kMismatch), Fails(Str(u"10:30 PM PM"), VT_DATE, kMismatch),
      Fails(Str(u"10:30 11:00"), VT_DATE, kMismatch), Fails(Str(u"1/2/2003 PM"), VT_DATE, kMismatch),
      // Dates: three numbers m/d/y, d/m/y, y/m/d; two numbers m/y, y/m; a month
      // name anywhere with the day and the year, or the year and the day.
      Ok(Str(u"2003-01-02"), Date(37623)), Ok(Str(u"2003/1/2"), Date(37623)), Ok(Str(u"0/5/14"), Date(36660)),
      Ok(Str(u"12/31/99"), Date(36525)), Ok(Str(u"January 2, 2003"), Date(37623)), Ok(Str(u"2 Jan 2003"), Date(37623)),
      Ok(Str(u"Jan-2-2003"), Date(37623)), Ok(Str(u"2-JAN-03"), Date(37623)), Ok(Str(u"2003 january 2"), Date(37623)),
      Ok(Str(u"Feb 29, 2000"), Date(36585)), Ok(Str(u"29Feb01"), Date(47150)), Ok(Str(u"2/30"), Date(10990)),
      Ok(Str(u"30/2"), Date(10990)), Ok(Str(u"1/2003"), Date(37622)), Ok(Str(u"Jan 2003"), Date(37622)),
      Ok(Str(u"January, 2003"), Date(37622)),
      Fails(Str(u"abc"), VT_DATE, kMismatch), Fails(Str(u"13/45/2003"), VT_DATE, kMismatch),
      Fails(Str(u"Monday, January 2, 2003"), VT_DATE, kMismatch), Fails(Str(u"January"), VT_DATE, kMismatch),
      Fails(Str(u"Jan Feb 2003"), VT_DATE, kMismatch), Fails(Str(u"Janu 2 2003"), VT_DATE, kMismatch),
      Fails(Str(u"Jan. 2, 2003"), VT_DATE, kMismatch), Fails(Str(u"1/2/3/4"), VT_DATE, kMismatch),
      Fails(Str(u"1 2 3 4"), VT_DATE, kMismatch), Fails(Str(u"Jan 1 2 2003"), VT_DATE, kMismatch),
      Fails(Str(u"1//2/2003"), VT_DATE, kMismatch), Fails(Str(u"/1/2/2003"), VT_DATE, kMismatch),
      Fails(Str(u"1/2/2003,"), VT_DATE, kMismatch), Fails(Str(u"1/2/1234567890"), VT_DATE, kMismatch),
      // The date and the time: in either order, a 'T' only between them.
      Ok(Str(u"1/2/2003 10:30 PM"), Date(Serial(37623, 81000))), Ok(Str(u"10:30 PM 1/2/2003"), Date(Serial(37623, 81000))),
      Ok(Str(u"January 2, 2003 10:30 PM"), Date(Serial(37623, 81000))), Ok(Str(u"2003-01-02t22:30"), Date(Serial(37623, 81000))),
      Ok(Str(u"1/2/2003 10 PM"), Date(Serial(37623, 79200))), Ok(Str(u"12/29/1899 18:00"), Date(-1.75)),
      Fails(Str(u"1/2 10:30 2003"), VT_DATE, kMismatch), Fails(Str(u"1/2/2003/10:30"), VT_DATE, kMismatch),
      Fails(Str(u"1/2/2003 T10:30"), VT_DATE, kMismatch), Fails(Str(u"1/2/2003T 10:30"), VT_DATE, kMismatch),
      Fails(Str(u"T10:30"), VT_DATE, kMismatch), Fails(Str(u"10:30T1/2/2003"), VT_DATE, kMismatch),
      Fails(Str(u"1/2/2003T"), VT_DATE, kMismatch), Fails(Str(u"Jan 2 PM"), VT_DATE, kMismatch),
      Ok(Date(Serial(36527, 54245)), Str(u"1/2/2000 3:04:05 PM")), Ok(Date(36526), Str(u"1/1/2000")),
      Ok(Date(0), Str(u"12:00:00 AM")), Ok(Date(0.5), Str(u"12:00:00 PM")), Ok(Date(-0.5), Str(u"12:00:00 PM")),
      Ok(Date(-1.25), Str(u"12/29/1899 6:00:00 AM")), Ok(Date(1), Str(u"12/31/1899")), Ok(Date(-657434), Str(u"1/1/100")),
      Ok(Date(36526.000001), Str(u"1/1/2000")), Ok(Date(36526.9999999), Str(u"1/2/2000")),
      Ok(Date(2958465.9999999), Str(u"12/31/9999 11:59:59 PM")), Fails(Date(1e7), VT_BSTR, kOverflow),
      Fails(Date(-657435), VT_BSTR, kOverflow), Fails(Date(kNaN), VT_BSTR, kOverflow),
      Ok(R8(2958465.9), Date(2958465.9)), Fails(R8(2958466.0), VT_DATE, kOverflow), Ok(R8(-657434.5), Date(-657434.5)),
      Fails(R8(-657435.0), VT_DATE, kOverflow), Fails(R8(kNaN), VT_DATE, kOverflow), Ok(I4(5), Date(5)),
      Fails(I4(3000000), VT_DATE, kOverflow), Ok(Str(u"12/31/1899"), Date(1)),
  };
  return cases;
}

std::string Describe(const Case& c) {
  return Describe(c.from) + " -> vt " + std::to_string(c.to) + (c.flags ? " flags " + std::to_string(c.flags) : "");
}

constexpr char16_t kSentinel[] = u"sentinel";

// Checks the outcome of one conversion into `dest`, which held `before`.
void CheckOutcome(const Case& c, HRESULT hr, const VARIANT& dest, const Snapshot& before) {
  EXPECT_EQ(hr, c.hr);
  if (SUCCEEDED(c.hr)) {
    if (SUCCEEDED(hr)) {
      EXPECT_TRUE(Holds(dest, c.want));
    }
  } else {
    EXPECT_TRUE(before.Matches(dest)) << "destination changed on failure";
  }
}

// Byte address of the value a VT_BYREF variant points at, inside holder.
void* ValueAddress(VARIANT& holder) {
  return holder.vt == VT_DECIMAL ? static_cast<void*>(&holder.decVal) : static_cast<void*>(&holder.llVal);
}

bool CanReference(const Val& v) { return v.vt != VT_EMPTY && v.vt != VT_NULL; }

TEST(VariantChangeTypeMatrix, IntoSeparateDestination) {
  for (const Case& c : Matrix()) {
    SCOPED_TRACE(Describe(c));
    Variant src, dest;
    Fill(&src, c.from);
    dest.vt = VT_BSTR;
    dest.bstrVal = SysAllocString(kSentinel);  // released when the conversion succeeds
    const Snapshot srcBefore(src), destBefore(dest);
    const HRESULT hr = VariantChangeType(&dest, &src, c.flags, c.to);
    CheckOutcome(c, hr, dest, destBefore);
    EXPECT_TRUE(srcBefore.Matches(src)) << "source changed";
  }
}

TEST(VariantChangeTypeMatrix, InPlace) {
  for (const Case& c : Matrix()) {
    SCOPED_TRACE(Describe(c));
    Variant v;
    Fill(&v, c.from);
    const Snapshot before(v);
    const HRESULT hr = VariantChangeTypeEx(&v, &v, LOCALE_USER_DEFAULT, c.flags, c.to);
    CheckOutcome(c, hr, v, before);
  }
}

TEST(VariantChangeTypeMatrix, ThroughReference) {
  for (const Case& c : Matrix()) {
    if (!CanReference(c.from)) continue;
    SCOPED_TRACE(Describe(c));
    Variant holder, dest;
    Fill(&holder, c.from);
    const Snapshot holderBefore(holder);
    VARIANT ref{};
    ref.vt = static_cast<VARTYPE>(VT_BYREF | c.from.vt);
    ref.byref = ValueAddress(holder);
    const Snapshot refBefore(ref), destBefore(dest);
    CheckOutcome(c, VariantChangeType(&dest, &ref, c.flags, c.to), dest, destBefore);
    EXPECT_TRUE(refBefore.Matches(ref));
    // In place: the reference itself is replaced, never what it points at.
    const HRESULT hr = VariantChangeType(&ref, &ref, c.flags, c.to);
    CheckOutcome(c, hr, ref, refBefore);
    if (SUCCEEDED(hr)) {
      EXPECT_FALSE(ref.vt & VT_BYREF);
    }
    EXPECT_TRUE(holderBefore.Matches(holder)) << "referenced value changed";
    VariantClear(&ref);
  }
}

TEST(VariantChangeTypeMatrix, ThroughVariantReference) {
  for (const Case& c : Matrix()) {
    SCOPED_TRACE(Describe(c));
    Variant holder, dest;
    Fill(&holder, c.from);
    const Snapshot holderBefore(holder);
    VARIANT ref{};
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &holder;
    const Snapshot destBefore(dest);
    CheckOutcome(c, VariantChangeType(&dest, &ref, c.flags, c.to), dest, destBefore);
    EXPECT_TRUE(holderBefore.Matches(holder)) << "referenced value changed";
    if (CanReference(c.from)) {  // a reference to a reference is read through as well
      Variant inner;
      inner.vt = static_cast<VARTYPE>(VT_BYREF | c.from.vt);
      inner.byref = ValueAddress(holder);
      ref.pvarVal = &inner;
      Variant dest2;
      const Snapshot dest2Before(dest2);
      CheckOutcome(c, VariantChangeType(&dest2, &ref, c.flags, c.to), dest2, dest2Before);
    }
  }
}

// ---------------------------------------------------------------- text round trips

// Text keeps 15 significant digits of an R8: a double of at most 15 digits
// (and one whose 15-digit text still lies nearest to it) reads back exactly.
TEST(VariantChangeTypeText, DoublesOfFifteenDigitsReadBackExactly) {
  const double values[] = {0.1,    1e-300, 5e-324, 1e15, 123456789.123, 1e23,   8.5e-5, -7e-7,
                           0.3,    4.35e-5, 123456789012345.0, 1.23456789012345e-200, 9.99999999999999e307};
  for (double d : values) {
    SCOPED_TRACE(d);
    Variant v, back;
    v.vt = VT_R8;
    v.dblVal = d;
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    ASSERT_EQ(VariantChangeType(&back, &v, 0, VT_R8), S_OK);
    EXPECT_EQ(back.dblVal, d) << Narrow(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)));
  }
}

// Text keeps 7 significant digits of an R4: a float of at most 7 digits reads
// back exactly.
TEST(VariantChangeTypeText, FloatsOfSevenDigitsReadBackExactly) {
  const float values[] = {0.1f, 1e-45f, 3.0e-6f, 7.0e14f, 1e15f, 1234567.0f, 0.3f, 1.5e-30f, 3.402823e38f};
  for (float f : values) {
    SCOPED_TRACE(f);
    Variant v, back;
    v.vt = VT_R4;
    v.fltVal = f;
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    ASSERT_EQ(VariantChangeType(&back, &v, 0, VT_R4), S_OK);
    EXPECT_EQ(back.fltVal, f) << Narrow(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)));
  }
}

// Values with more digits than the text keeps read back as the shorter value.
TEST(VariantChangeTypeText, LongerValuesReadBackRounded) {
  struct {
    double value;
    bool single;
    const char16_t* text;
    HRESULT hr;
    double back;
  } rows[] = {
      {1.0 / 3, false, u"0.333333333333333", S_OK, 0.333333333333333},
      {0.1 + 0.2, false, u"0.3", S_OK, 0.3},
      {DBL_MIN, false, u"2.2250738585072E-308", S_OK, 2.2250738585072e-308},
      {DBL_MAX, false, u"1.79769313486232E+308", DISP_E_OVERFLOW, 0},  // rounded up beyond the largest double
      {1.0f / 3, true, u"0.3333333", S_OK, 0.3333333f},
      {FLT_MAX, true, u"3.402823E+38", S_OK, 3.402823e38f},
      {16777215.0f, true, u"1.677722E+07", S_OK, 16777220.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Narrow(row.text));
    const VARTYPE vt = row.single ? VT_R4 : VT_R8;
    Variant v, back;
    v.vt = vt;
    if (row.single) {
      v.fltVal = static_cast<float>(row.value);
    } else {
      v.dblVal = row.value;
    }
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)), row.text);
    ASSERT_EQ(VariantChangeType(&back, &v, 0, vt), row.hr);
    if (row.hr != S_OK) continue;
    if (row.single) {
      EXPECT_EQ(back.fltVal, static_cast<float>(row.back));
    } else {
      EXPECT_EQ(back.dblVal, row.back);
    }
  }
}

TEST(VariantChangeTypeText, DatesReadBackExactly) {
  const char16_t* texts[] = {u"1/2/2000 3:04:05 PM", u"12/31/9999 11:59:59 PM", u"1/1/100", u"1/1/100 12:00:01 AM",
                             u"12:00:00 AM",        u"11:59:59 PM",            u"6/15/1850 9:30:00 AM",
                             u"2/29/2024 12:00:00 PM", u"12/29/1899 6:00:00 AM"};
  for (const char16_t* text : texts) {
    SCOPED_TRACE(Narrow(text));
    Variant v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_DATE), S_OK);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)), text);
  }
}

int LocalYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// Days from 12/30/1899 to a day of the proleptic Gregorian calendar.
long DayNumber(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return static_cast<long>((sys_days{year{y} / month{m} / day{d}} - sys_days{year{1899} / December / 30}).count());
}

// A date without a year is a day of the current year on the local clock:
// two numbers (month/day, else day/month) or a month name and a day.
TEST(VariantChangeTypeText, DatesWithoutAYearAreInTheCurrentYear) {
  struct {
    const char16_t* text;
    unsigned month, day;
    long seconds;
  } rows[] = {
      {u"1/2", 1, 2, 0},        {u"12-1", 12, 1, 0},     {u"13/2", 2, 13, 0},        {u"1 31", 1, 31, 0},
      {u"Jan 2", 1, 2, 0},      {u"2 jan", 1, 2, 0},     {u"DECEMBER 31", 12, 31, 0}, {u"31-Dec", 12, 31, 0},
      {u"1/2 3 PM", 1, 2, 54000}, {u"10:30 12/25", 12, 25, 37800},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Narrow(row.text));
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int year = LocalYear();
      Variant v, out;
      v.vt = VT_BSTR;
      v.bstrVal = SysAllocString(row.text);
      ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_DATE), S_OK);
      if (LocalYear() != year) continue;  // the year turned meanwhile: once more
      EXPECT_EQ(out.date, Serial(DayNumber(year, row.month, row.day), row.seconds));
      break;
    }
  }
}

// Text longer than any double needs is still rounded correctly: the digits
// far beyond the last one kept decide a tie.
TEST(VariantChangeTypeText, LongDigitStringsRoundCorrectly) {
  const std::u16string halfway = u"1.00000000000000011102230246251565404236316680908203125";  // 1 + 2^-53
  const std::u16string zeros(900, u'0');
  struct {
    std::u16string text;
    HRESULT hr;
    double want;
  } rows[] = {
      {halfway, S_OK, 1.0},                           // a tie goes to even
      {halfway + zeros, S_OK, 1.0},                   // trailing zeros change nothing
      {halfway + zeros + u"1", S_OK, 1.0 + 0x1p-52},  // anything above the tie rounds up
      {u"0." + zeros + u"1", S_OK, 0.0},              // far below the smallest double
      {u"1" + zeros, DISP_E_OVERFLOW, 0.0},           // far above the largest double
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text.size());
    Variant v, out;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(row.text.data(), static_cast<UINT>(row.text.size()));
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_R8), row.hr);
    if (row.hr == S_OK) {
      EXPECT_EQ(out.dblVal, row.want);
    }
  }
  Variant v, out;
  const std::u16string tie = u"2.5" + zeros;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(tie.data(), static_cast<UINT>(tie.size()));
  ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 2);
  const std::u16string above = tie + u"1";
  SysReAllocStringLen(&v.bstrVal, above.data(), static_cast<UINT>(above.size()));
  ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 3);
}

TEST(VariantChangeTypeText, LocaleIdentifierDoesNotChangeTheForm) {
  for (LCID lcid : {LOCALE_INVARIANT, LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, LCID{0x0407}, LCID{0x040C}}) {
    Variant v, text;
    v.vt = VT_R8;
    v.dblVal = 1234.5;
    ASSERT_EQ(VariantChangeTypeEx(&text, &v, lcid, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)), u"1234.5");
    ASSERT_EQ(VariantChangeTypeEx(&v, &text, lcid, 0, VT_R8), S_OK);
    EXPECT_EQ(v.dblVal, 1234.5);
  }
}

// ---------------------------------------------------------------- bad arguments and types

TEST(VariantChangeTypeArguments, NullPointers) {
  Variant v;
  v.vt = VT_I4;
  v.lVal = 1;
  EXPECT_EQ(VariantChangeType(nullptr, &v, 0, VT_I2), E_INVALIDARG);
  EXPECT_EQ(VariantChangeType(&v, nullptr, 0, VT_I2), E_INVALIDARG);
  EXPECT_EQ(VariantChangeTypeEx(nullptr, &v, LOCALE_USER_DEFAULT, 0, VT_I2), E_INVALIDARG);
  EXPECT_EQ(VariantChangeTypeEx(&v, nullptr, LOCALE_USER_DEFAULT, 0, VT_I2), E_INVALIDARG);
  EXPECT_EQ(v.vt, VT_I4);

  Variant dest;
  VARIANT ref{};
  ref.vt = VT_BYREF | VT_I4;  // pointing nowhere
  EXPECT_EQ(VariantChangeType(&dest, &ref, 0, VT_I2), E_INVALIDARG);
  ref.vt = VT_BYREF | VT_VARIANT;
  EXPECT_EQ(VariantChangeType(&dest, &ref, 0, VT_I2), E_INVALIDARG);
  VARIANT refref{};
  refref.vt = VT_BYREF | VT_VARIANT;
  refref.pvarVal = &ref;
  ref.pvarVal = &v;  // a variant reference to a variant reference is not followed
  EXPECT_EQ(VariantChangeType(&dest, &refref, 0, VT_I2), E_INVALIDARG);
  EXPECT_EQ(dest.vt, VT_EMPTY);
}

TEST(VariantChangeTypeArguments, BadTargetType) {
  const VARTYPE targets[] = {15, VT_VOID, VT_HRESULT, VT_PTR, VT_SAFEARRAY, VT_CARRAY, VT_USERDEFINED, VT_LPSTR,
                             VT_LPWSTR, VT_INT_PTR, VT_UINT_PTR, VT_FILETIME, VT_BLOB, VT_CLSID, 0x0FFF,
                             VT_ARRAY | VT_EMPTY, VT_ARRAY | VT_NULL, VT_BYREF | VT_EMPTY, VT_BYREF | VT_NULL,
                             VT_BYREF | VT_VOID, VT_VECTOR | VT_I4, VT_RESERVED | VT_I4, VT_ILLEGAL};
  for (VARTYPE vt : targets) {
    SCOPED_TRACE(vt);
    Variant src, dest;
    src.vt = VT_I4;
    src.lVal = 3;
    dest.vt = VT_R8;
    dest.dblVal = 2.0;
    EXPECT_EQ(VariantChangeType(&dest, &src, 0, vt), DISP_E_BADVARTYPE);
    EXPECT_EQ(dest.vt, VT_R8);
    EXPECT_EQ(dest.dblVal, 2.0);
    EXPECT_EQ(VariantChangeType(&src, &src, 0, vt), DISP_E_BADVARTYPE);
    EXPECT_EQ(src.vt, VT_I4);
  }
}

// VT_VARIANT and references are types a VARIANT may have, but no value
// converts to them.
TEST(VariantChangeTypeArguments, VariantAndReferenceTargetsAreTypeMismatches) {
  const VARTYPE targets[] = {VT_VARIANT,           VT_BYREF | VT_I4,     VT_BYREF | VT_BSTR,
                             VT_BYREF | VT_VARIANT, VT_BYREF | VT_DECIMAL, VT_BYREF | VT_DISPATCH,
                             VT_BYREF | VT_ARRAY | VT_I4, VT_BYREF | VT_ARRAY | VT_VARIANT};
  for (VARTYPE vt : targets) {
    SCOPED_TRACE(vt);
    Variant src, dest;
    src.vt = VT_I4;
    src.lVal = 3;
    dest.vt = VT_R8;
    dest.dblVal = 2.0;
    EXPECT_EQ(VariantChangeType(&dest, &src, 0, vt), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(dest.vt, VT_R8);
    EXPECT_EQ(dest.dblVal, 2.0);
    EXPECT_EQ(VariantChangeType(&src, &src, 0, vt), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(src.vt, VT_I4);
    EXPECT_EQ(src.lVal, 3);
    VARIANT bad{};
    bad.vt = VT_VOID;  // a source that is no VARIANT type is reported first
    EXPECT_EQ(VariantChangeType(&dest, &bad, 0, vt), DISP_E_BADVARTYPE);
  }
}

TEST(VariantChangeTypeArguments, BadSourceType) {
  const VARTYPE sources[] = {15, VT_VARIANT, VT_VOID, VT_PTR, VT_LPWSTR, VT_INT_PTR, 0x0FFF, VT_ARRAY | VT_EMPTY,
                             VT_BYREF | VT_EMPTY, VT_BYREF | VT_NULL, VT_BYREF | VT_VOID, VT_VECTOR | VT_I4,
                             VT_RESERVED | VT_I4, VT_ILLEGAL};
  for (VARTYPE vt : sources) {
    SCOPED_TRACE(vt);
    std::int64_t storage = 0;
    VARIANT src{};
    src.vt = vt;
    src.byref = &storage;
    const Snapshot before(src);
    Variant dest;
    for (VARTYPE to : {VT_I4, VT_BSTR, VT_EMPTY}) {
      EXPECT_EQ(VariantChangeType(&dest, &src, 0, to), DISP_E_BADVARTYPE);
      EXPECT_EQ(dest.vt, VT_EMPTY);
      EXPECT_EQ(VariantChangeType(&src, &src, 0, to), DISP_E_BADVARTYPE);
      EXPECT_TRUE(before.Matches(src));
    }
  }
}

TEST(VariantChangeTypeArguments, InvalidDecimal) {
  Variant src, dest;
  src.decVal.scale = 2;
  src.decVal.sign = 0x01;  // only the top bit is a sign
  src.decVal.Lo64 = 5;
  src.vt = VT_DECIMAL;
  for (VARTYPE to : {VT_I4, VT_R8, VT_BSTR, VT_CY}) EXPECT_EQ(VariantChangeType(&dest, &src, 0, to), E_INVALIDARG);
  EXPECT_EQ(dest.vt, VT_EMPTY);
}

// ---------------------------------------------------------------- arrays and records

TEST(VariantChangeTypeArrays, OnlyTheSameArrayTypeCopies) {
  Variant arr;
  arr.vt = VT_ARRAY | VT_I4;
  arr.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  ASSERT_NE(arr.parray, nullptr);
  static_cast<LONG*>(arr.parray->pvData)[2] = 77;

  Variant copy;
  ASSERT_EQ(VariantChangeType(&copy, &arr, 0, VT_ARRAY | VT_I4), S_OK);
  ASSERT_EQ(copy.vt, VT_ARRAY | VT_I4);
  ASSERT_NE(copy.parray, arr.parray);
  EXPECT_EQ(static_cast<LONG*>(copy.parray->pvData)[2], 77);

  VARIANT ref{};
  ref.vt = VT_BYREF | VT_ARRAY | VT_I4;
  ref.pparray = &arr.parray;
  Variant viaRef;
  ASSERT_EQ(VariantChangeType(&viaRef, &ref, 0, VT_ARRAY | VT_I4), S_OK);
  EXPECT_NE(viaRef.parray, arr.parray);

  const Snapshot before(arr);
  const VARTYPE others[] = {VT_I4, VT_BSTR, VT_BOOL, VT_ARRAY | VT_R8, VT_ARRAY | VT_VARIANT, VT_DISPATCH};
  for (VARTYPE to : others) {
    SCOPED_TRACE(to);
    Variant dest;
    EXPECT_EQ(VariantChangeType(&dest, &arr, 0, to), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&arr, &arr, 0, to), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(before.Matches(arr));
    EXPECT_EQ(dest.vt, VT_EMPTY);
  }
  Variant scalar;
  scalar.vt = VT_I4;
  scalar.lVal = 0;
  EXPECT_EQ(VariantChangeType(&scalar, &scalar, 0, VT_ARRAY | VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(scalar.vt, VT_I4);

  ASSERT_EQ(VariantChangeType(&arr, &arr, 0, VT_EMPTY), S_OK);  // releases the array
  EXPECT_EQ(arr.vt, VT_EMPTY);
}

TEST(VariantChangeTypeArrays, RecordsDoNotConvert) {
  VARIANT rec{};
  rec.vt = VT_RECORD;  // never dereferenced on these paths
  Variant dest, scalar;
  EXPECT_EQ(VariantChangeType(&dest, &rec, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&dest, &rec, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  scalar.vt = VT_I4;
  scalar.lVal = 0;
  EXPECT_EQ(VariantChangeType(&dest, &scalar, 0, VT_RECORD), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(dest.vt, VT_EMPTY);
}

// ---------------------------------------------------------------- objects

// An object whose value property (DISPID_VALUE) returns a copy of value_, or
// fails with fail_.
class ValueObject : public FakeUnknown {
 public:
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO*, UINT*) override {
    ++calls;
    lastLcid = lcid;
    if (id != DISPID_VALUE || !IsEqualIID(riid, IID_NULL) || !(flags & DISPATCH_PROPERTYGET) || !params ||
        params->cArgs != 0 || !result)
      return E_UNEXPECTED;
    if (FAILED(fail)) return fail;
    return VariantCopy(result, &value);
  }
  Variant value;
  HRESULT fail = S_OK;
  int calls = 0;
  LCID lastLcid = 0;
};

// An object that is not a dispatch object.
class PlainObject : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
};

Variant Holding(IUnknown* p, VARTYPE vt) {
  Variant v;
  p->AddRef();
  v.vt = vt;
  v.punkVal = p;
  return v;
}

TEST(VariantChangeTypeObjects, ValuePropertyIsConverted) {
  ValueObject obj;
  obj.value.vt = VT_I4;
  obj.value.lVal = 42;
  const ULONG start = obj.Refs();
  {
    Variant src = Holding(obj.Dispatch(), VT_DISPATCH);
    Variant text, number;
    ASSERT_EQ(VariantChangeTypeEx(&text, &src, 0x0407, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)), u"42");
    EXPECT_EQ(obj.lastLcid, 0x0407u);
    ASSERT_EQ(VariantChangeType(&number, &src, 0, VT_R8), S_OK);
    EXPECT_EQ(number.dblVal, 42.0);
    EXPECT_EQ(obj.calls, 2);
    EXPECT_EQ(src.vt, VT_DISPATCH);
    EXPECT_EQ(src.pdispVal, obj.Dispatch());

    obj.value.vt = VT_BSTR;  // the value's own conversion rules apply
    obj.value.bstrVal = SysAllocString(u"abc");
    EXPECT_EQ(VariantChangeType(&number, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(number.vt, VT_R8);
    SysReAllocString(&obj.value.bstrVal, u"65536");
    EXPECT_EQ(VariantChangeType(&number, &src, 0, VT_UI2), DISP_E_OVERFLOW);
    ASSERT_EQ(VariantChangeType(&number, &src, 0, VT_I4), S_OK);
    EXPECT_EQ(number.lVal, 65536);
  }
  EXPECT_EQ(obj.Refs(), start);
}

// A VT_UNKNOWN is not asked for a value property, even when the object is a
// dispatch object: it converts to no value type.
TEST(VariantChangeTypeObjects, UnknownHasNoValue) {
  ValueObject obj;
  obj.value.vt = VT_I4;
  obj.value.lVal = 42;
  const ULONG start = obj.Refs();
  {
    Variant unk = Holding(obj.Unknown(), VT_UNKNOWN);
    const VARTYPE targets[] = {VT_I1,  VT_UI1, VT_I2,   VT_UI2,  VT_I4,   VT_UI4, VT_INT,  VT_UINT, VT_I8,
                               VT_UI8, VT_R4,  VT_R8,   VT_CY,   VT_DATE, VT_BSTR, VT_BOOL, VT_DECIMAL, VT_NULL};
    for (VARTYPE vt : targets) {
      SCOPED_TRACE(vt);
      Variant dest;
      EXPECT_EQ(VariantChangeType(&dest, &unk, 0, vt), DISP_E_TYPEMISMATCH);
      EXPECT_EQ(dest.vt, VT_EMPTY);
      EXPECT_EQ(VariantChangeType(&unk, &unk, 0, vt), DISP_E_TYPEMISMATCH);
      EXPECT_EQ(unk.vt, VT_UNKNOWN);
    }
    EXPECT_EQ(obj.calls, 0);
    EXPECT_EQ(obj.Refs(), start + 1);

    Variant disp;  // still a dispatch object, and through that its value converts
    ASSERT_EQ(VariantChangeType(&disp, &unk, 0, VT_DISPATCH), S_OK);
    Variant number;
    ASSERT_EQ(VariantChangeType(&number, &disp, 0, VT_I2), S_OK);
    EXPECT_EQ(number.iVal, 42);
    EXPECT_EQ(obj.calls, 1);

    obj.value.Clear();  // a value property that hands out a VT_UNKNOWN: no value either
    obj.value.vt = VT_UNKNOWN;
    obj.value.punkVal = obj.Unknown();
    obj.AddRef();
    EXPECT_EQ(VariantChangeType(&number, &disp, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(number.vt, VT_I2);
    obj.value.Clear();
  }
  EXPECT_EQ(obj.Refs(), start);
}

TEST(VariantChangeTypeObjects, ValuePropertyNotUsed) {
  ValueObject obj;
  obj.value.vt = VT_I4;
  const ULONG start = obj.Refs();
  {
    Variant src = Holding(obj.Dispatch(), VT_DISPATCH);
    Variant dest;
    EXPECT_EQ(VariantChangeType(&dest, &src, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(obj.calls, 0);
    obj.fail = DISP_E_MEMBERNOTFOUND;
    EXPECT_EQ(VariantChangeType(&dest, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(obj.calls, 1);
    EXPECT_EQ(dest.vt, VT_EMPTY);
    EXPECT_EQ(VariantChangeType(&src, &src, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(src.vt, VT_DISPATCH);
    EXPECT_EQ(src.pdispVal, obj.Dispatch());
  }
  EXPECT_EQ(obj.Refs(), start);
}

TEST(VariantChangeTypeObjects, ObjectWhoseValueIsItself) {
  ValueObject obj;
  const ULONG start = obj.Refs();
  {
    obj.value.vt = VT_DISPATCH;
    obj.value.pdispVal = obj.Dispatch();
    obj.AddRef();
    Variant src = Holding(obj.Dispatch(), VT_DISPATCH);
    Variant dest;
    EXPECT_EQ(VariantChangeType(&dest, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_GT(obj.calls, 1);
    EXPECT_LT(obj.calls, 100);
    EXPECT_EQ(dest.vt, VT_EMPTY);
    obj.value.Clear();
  }
  EXPECT_EQ(obj.Refs(), start);
}

TEST(VariantChangeTypeObjects, BetweenInterfaceTypes) {
  ValueObject obj;
  PlainObject plain;
  const ULONG start = obj.Refs();
  const ULONG plainStart = plain.refs;
  {
    Variant disp = Holding(obj.Dispatch(), VT_DISPATCH);
    Variant unk;
    ASSERT_EQ(VariantChangeType(&unk, &disp, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(unk.vt, VT_UNKNOWN);
    EXPECT_EQ(unk.punkVal, static_cast<IUnknown*>(obj.Dispatch()));  // the same pointer
    EXPECT_EQ(obj.Refs(), start + 2);

    Variant back;
    ASSERT_EQ(VariantChangeType(&back, &unk, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(back.pdispVal, obj.Dispatch());
    EXPECT_EQ(obj.Refs(), start + 3);
    ASSERT_EQ(VariantChangeType(&back, &disp, 0, VT_DISPATCH), S_OK);  // a copy; the old one is released
    EXPECT_EQ(obj.Refs(), start + 3);

    ASSERT_EQ(VariantChangeType(&disp, &disp, 0, VT_UNKNOWN), S_OK);  // in place
    EXPECT_EQ(disp.vt, VT_UNKNOWN);
    EXPECT_EQ(obj.Refs(), start + 3);
    ASSERT_EQ(VariantChangeType(&disp, &disp, 0, VT_EMPTY), S_OK);
    EXPECT_EQ(obj.Refs(), start + 2);

    Variant p = Holding(&plain, VT_UNKNOWN);
    Variant dest;
    EXPECT_EQ(VariantChangeType(&dest, &p, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&dest, &p, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&p, &p, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(p.vt, VT_UNKNOWN);
    EXPECT_EQ(dest.vt, VT_EMPTY);
    EXPECT_EQ(plain.refs, plainStart + 1);
  }
  EXPECT_EQ(obj.Refs(), start);
  EXPECT_EQ(plain.refs, plainStart);
}

TEST(VariantChangeTypeObjects, NullObjects) {
  Variant disp, unk, dest;
  disp.vt = VT_DISPATCH;
  disp.pdispVal = nullptr;
  unk.vt = VT_UNKNOWN;
  unk.punkVal = nullptr;
  EXPECT_EQ(VariantChangeType(&dest, &disp, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&dest, &unk, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(VariantChangeType(&dest, &disp, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(dest.vt, VT_UNKNOWN);
  EXPECT_EQ(dest.punkVal, nullptr);
  ASSERT_EQ(VariantChangeType(&dest, &unk, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(dest.vt, VT_DISPATCH);
  EXPECT_EQ(dest.pdispVal, nullptr);
  ASSERT_EQ(VariantChangeType(&dest, &disp, 0, VT_EMPTY), S_OK);
  EXPECT_EQ(dest.vt, VT_EMPTY);
}

TEST(VariantChangeTypeObjects, DestinationObjectReleasedOnlyOnSuccess) {
  ValueObject obj;
  const ULONG start = obj.Refs();
  {
    Variant dest = Holding(obj.Dispatch(), VT_DISPATCH);
    Variant src;
    src.vt = VT_BSTR;
    src.bstrVal = SysAllocString(u"not a number");
    EXPECT_EQ(VariantChangeType(&dest, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(dest.vt, VT_DISPATCH);
    EXPECT_EQ(obj.Refs(), start + 1);
    EXPECT_EQ(VariantChangeType(&dest, &src, 0, VT_BSTR), S_OK);
    EXPECT_EQ(obj.Refs(), start);
  }
  EXPECT_EQ(obj.Refs(), start);
}

TEST(VariantChangeTypeObjects, ObjectThroughReference) {
  ValueObject obj;
  obj.value.vt = VT_R8;
  obj.value.dblVal = 2.5;
  const ULONG start = obj.Refs();
  {
    Variant holder = Holding(obj.Dispatch(), VT_DISPATCH);
    VARIANT ref{};
    ref.vt = VT_BYREF | VT_DISPATCH;
    ref.ppdispVal = &holder.pdispVal;
    Variant dest;
    ASSERT_EQ(VariantChangeType(&dest, &ref, 0, VT_I4), S_OK);
    EXPECT_EQ(dest.lVal, 2);
    ASSERT_EQ(VariantChangeType(&dest, &ref, 0, VT_UNKNOWN), S_OK);  // now holds a reference
    EXPECT_EQ(obj.Refs(), start + 2);
    ASSERT_EQ(VariantChangeType(&ref, &ref, 0, VT_DISPATCH), S_OK);  // takes a reference of its own
    EXPECT_EQ(ref.vt, VT_DISPATCH);
    EXPECT_EQ(obj.Refs(), start + 3);
    VariantClear(&ref);
    EXPECT_EQ(holder.pdispVal, obj.Dispatch());
  }
  EXPECT_EQ(obj.Refs(), start);
}

}  // namespace
