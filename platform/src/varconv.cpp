// VariantChangeType / VariantChangeTypeEx: coercion between the automation
// types, as IDispatch::Invoke applies it to the arguments of scripts and
// macros.
//
// Text is read and written in one invariant form (the default locale's),
// whatever locale identifier is passed and whatever the locale of the process:
//   integers  plain decimal digits with an optional sign.
//   R8 / R4   15 (R8) or 7 (R4) significant digits, correctly rounded,
//             without trailing zeros (0.1 + 0.2 is "0.3"). Plain notation
//             while the decimal exponent is at least -5 and below the number
//             of digits ("1.5", "0.00001", "123456789012345"), otherwise one
//             digit before the point and an exponent of at least two digits
//             ("1E+15", "3.402823E+38", "1.2345E-07"). Infinities and NaN are
//             written "INF", "-INF" and "NaN" and are not read back.
//   CY / DEC  exact, without trailing zeros in the fraction ("1.5", "-0.0001").
//   BOOL      its VT_I2 value ("-1", "0", "1" for a non-canonical 1);
//             "True" / "False" with VARIANT_ALPHABOOL or VARIANT_LOCALBOOL.
//             Reading accepts "True", "False", "#TRUE#" or "#FALSE#" in any
//             letter case, or a number read as VT_R8 reads it (non-zero is
//             true; too large is DISP_E_OVERFLOW).
//   DATE      "M/D/YYYY h:MM:SS AM" with a 12-hour clock, e.g.
//             "1/2/2000 3:04:05 PM". The time is left out at midnight, the
//             date is left out on day zero (12/30/1899), so 0.0 is
//             "12:00:00 AM". Reading (see ParseDate) cuts the text into
//             numbers, words and separators, in any letter case:
//             time  numbers joined by ':' or '.' without blanks, hours
//                   0-23, minutes and seconds 0-59 ("10:30", "22:30:15";
//                   "2.5" is 2:05), or a lone hour followed by AM / PM
//                   ("3 PM"). AM / PM after a time, with or without a blank,
//                   reads hours 1-12 on a 12-hour clock ("12:00 AM" is
//                   midnight) and leaves hours 13-23 as they are ("13:55
//                   AM" is 13:55); hour 0 takes no AM / PM.
//             date  up to three numbers and at most one month name (the
//                   full name or its first three letters) in any position,
//                   separated by blanks or one '/', '-' or ',' ("1 2 3",
//                   "January 2, 2003", "2 Jan 2003", "Jan-2-2003"; a name
//                   needs no separator: "29Feb01"). Of each list the first
//                   order that makes a real date is taken: three numbers
//                   are M/D/Y, D/M/Y, Y/M/D ("13/1/2000" is 1/13/2000,
//                   "2003-01-02" is 1/2/2003); two numbers are M/D and D/M
//                   of the current year, then M/Y and Y/M on the first of
//                   the month ("2/30" is 2/1/1930); with a month name, two
//                   numbers are day and year, then year and day ("29Feb01"
//                   is 2/1/2029), one number is the day in the current
//                   year, then the year ("Jan 2003" is 1/1/2003).
//             year  one or two digits are 2000-2029 for 0-29 and 1930-1999
//                   for 30-99; three or four digits are the year itself,
//                   100-9999.
//             The date and the time come in either order, either may be
//             missing (a time alone is on 12/30/1899), and a 'T' may join a
//             date to its time ("2000-01-02T15:04:05"). Anything else is
//             DISP_E_TYPEMISMATCH: other words (weekday names too), a lone
//             number ("36526"), a fourth number, a second month name or
//             time, a separator without an item on both sides.
// Reading numbers (see ParseNumber): optional blanks; a sign before or after
// the number, or parentheses for a negative one; "$" before the digits;
// digits, with "," between digits of the integer part; an optional '.' and
// fraction; an optional exponent (e / E, optional sign, digits); optional
// blanks. "&H" hexadecimal and "&O" octal digits stand alone and hold at most
// 32 bits ("&HFFFF" is -1 as VT_I2, see ParseHexOct). Anything else is
// DISP_E_TYPEMISMATCH; a number that does not fit the target ("1e400") is
// DISP_E_OVERFLOW.
//
// Between integer types of one width (I1/UI1, I2/UI2, I4/UI4/INT/UINT,
// I8/UI8) the bits are kept without a range check: I4 -1 is UI4 4294967295.
// Other integer conversions check the range. VT_BOOL takes part in numeric
// conversions as its VT_I2 value, except that VARIANT_TRUE fills every
// unsigned target (UI1 255, UI4 4294967295). Rounding to an integer, to CY
// (four decimals) and to DECIMAL is half to even. VT_DECIMAL is supported.
//
// Every scalar (VT_ERROR, objects, arrays and records are not) converts to
// VT_NULL; everything but VT_NULL and VT_ERROR converts to VT_EMPTY. A
// VT_DISPATCH is converted through its value property (DISPID_VALUE); a
// VT_UNKNOWN converts only to VT_DISPATCH, VT_UNKNOWN and VT_EMPTY. VT_VARIANT
// and VT_BYREF targets are DISP_E_TYPEMISMATCH.
//
// Every conversion builds its result in a scratch VARIANT first; the
// destination is cleared and overwritten only when that succeeded, so a
// failure leaves destination and source as they were. Scalar-to-scalar
// conversions allocate nothing unless the target is VT_BSTR.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "ole/comptr.h"

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr int kMaxValueDepth = 8;  // nested value properties before giving up
constexpr u128 kDecimalLimit = u128(1) << 96;
constexpr BYTE kDecimalNegative = 0x80;
constexpr int kMaxDecimalScale = 28;

// Valid DATE values: 1 January 100 to 31 December 9999, any time of day.
constexpr double kDateMin = -657435.0;  // exclusive
constexpr double kDateMax = 2958466.0;  // exclusive
// Day number of 30 December 1899 counted from 1 January 1970.
constexpr long kDateEpochOffset = -25569;

constexpr std::array<u128, 39> kPow10 = [] {
  std::array<u128, 39> t{};
  u128 v = 1;
  for (auto& e : t) {
    e = v;
    v *= 10;
  }
  return t;
}();

constexpr double kDoublePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr float kFloatPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// ---------------------------------------------------------------- type classes

bool IsArrayElementType(VARTYPE t) noexcept {
  switch (t) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR:
    case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_UNKNOWN: case VT_DECIMAL:
    case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
    case VT_RECORD:
      return true;
    default:
      return false;
  }
}

// A type a VARIANT can hold by value (and so a type to convert to).
bool IsValueType(VARTYPE t) noexcept {
  if (t & VT_ARRAY) return IsArrayElementType(static_cast<VARTYPE>(t & ~VT_ARRAY));
  if (t == VT_EMPTY || t == VT_NULL) return true;
  return t != VT_VARIANT && IsArrayElementType(t);
}

// A type a VARIANT can hold by reference (the VT_BYREF bit removed).
bool IsReferenceType(VARTYPE t) noexcept {
  if (t & VT_ARRAY) return IsArrayElementType(static_cast<VARTYPE>(t & ~VT_ARRAY));
  return IsArrayElementType(t);
}

// A type that holds one plain value (not an object, array, record or error).
bool IsScalarType(VARTYPE t) noexcept {
  switch (t) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_BOOL: case VT_DECIMAL:
      return true;
    default:
      return false;
  }
}

// Bytes of an integer type; 0 for every other type.
int IntegerWidth(VARTYPE t) noexcept {
  switch (t) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: return 4;
    case VT_I8: case VT_UI8: return 8;
    default: return 0;
  }
}

// ---------------------------------------------------------------- exact numbers

// sign * mant / 10^scale; the form integers, BOOL, CY and DECIMAL share.
struct Exact {
  u128 mant;
  int scale;
  bool neg;
};

// Rounds mant / 10^from to scale `to`, half to even. False when the result
// does not fit 128 bits.
bool Rescale(u128 mant, int from, int to, u128* out) noexcept {
  if (to >= from) {
    const int k = to - from;
    if (mant == 0) {
      *out = 0;
      return true;
    }
    if (k > 38) return false;
    const u128 p = kPow10[k];
    if (mant > ~u128(0) / p) return false;
    *out = mant * p;
    return true;
  }
  const u128 p = kPow10[from - to];
  u128 q = mant / p;
  const u128 r = mant % p;
  const u128 half = p / 2;
  if (r > half || (r == half && (q & 1))) ++q;
  *out = q;
  return true;
}

// Decimal digits of v, most significant first; returns the count (v == 0 -> "0").
int U128Digits(u128 v, char* out) noexcept {
  char rev[40];
  int n = 0;
  do {
    rev[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  for (int i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  return n;
}

// Writes "<digits>e-<scale>" for std::from_chars.
int ExactScientific(const Exact& e, char* out) noexcept {
  int n = U128Digits(e.mant, out);
  out[n++] = 'e';
  out[n++] = '-';
  auto r = std::to_chars(out + n, out + n + 4, e.scale);
  return static_cast<int>(r.ptr - out);
}

double ExactToDouble(const Exact& e) noexcept {
  double r = 0;
  if (e.mant < (u128(1) << 53) && e.scale <= 22) {
    // Both operands are exact, so the quotient is correctly rounded.
    r = static_cast<double>(static_cast<std::uint64_t>(e.mant)) / kDoublePow10[e.scale];
  } else {
    char buf[64];
    const int n = ExactScientific(e, buf);
    std::from_chars(buf, buf + n, r);
  }
  return e.neg ? -r : r;
}

float ExactToFloat(const Exact& e) noexcept {
  float r = 0;
  if (e.mant < (u128(1) << 24) && e.scale <= 10) {
    r = static_cast<float>(static_cast<std::uint32_t>(e.mant)) / kFloatPow10[e.scale];
  } else {
    char buf[64];
    const int n = ExactScientific(e, buf);
    std::from_chars(buf, buf + n, r);
  }
  return e.neg ? -r : r;
}

// Plain decimal text of an exact number, no trailing zeros in the fraction.
int FormatExact(const Exact& e, char* out) noexcept {
  char digits[40];
  const int nd = U128Digits(e.mant, digits);
  if (e.mant == 0) {
    out[0] = '0';
    return 1;
  }
  int n = 0;
  if (e.neg) out[n++] = '-';
  int scale = e.scale;
  int last = nd;  // digits [0, last) are printed
  while (scale > 0 && last > 0 && digits[last - 1] == '0') {
    --last;
    --scale;
  }
  if (scale == 0) {
    std::memcpy(out + n, digits, static_cast<size_t>(last));
    return n + last;
  }
  const int whole = last - scale;
  if (whole <= 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = whole; i < 0; ++i) out[n++] = '0';
    std::memcpy(out + n, digits, static_cast<size_t>(last));
    return n + last;
  }
  std::memcpy(out + n, digits, static_cast<size_t>(whole));
  n += whole;
  out[n++] = '.';
  std::memcpy(out + n, digits + whole, static_cast<size_t>(scale));
  return n + scale;
}

// ---------------------------------------------------------------- numbers read from text

constexpr int kMaxTextDigits = 800;  // enough to round any double correctly
constexpr long kExponentClamp = 100000000;

// sign * D * 10^exp with D the integer of `count` digits (no leading or
// trailing zeros); `sticky` says non-zero digits were dropped after them.
struct TextNumber {
  char digits[kMaxTextDigits];
  int count = 0;
  long exp = 0;
  bool sticky = false;
  bool neg = false;
};

bool IsBlank(OLECHAR c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(OLECHAR c) noexcept { return c >= u'0' && c <= u'9'; }

void Trim(const OLECHAR*& p, const OLECHAR*& end) noexcept {
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
}

// Drops trailing zeros of the digits into the exponent; zero has no digits.
void Normalize(TextNumber* out) noexcept {
  while (out->count > 0 && out->digits[out->count - 1] == '0') {
    --out->count;
    ++out->exp;
  }
  if (out->count == 0) out->exp = 0;
}

void SetInteger(std::int64_t v, TextNumber* out) noexcept {
  out->neg = v < 0;
  const u128 magnitude = v < 0 ? u128(0) - static_cast<u128>(static_cast<i128>(v)) : static_cast<u128>(v);
  out->count = magnitude == 0 ? 0 : U128Digits(magnitude, out->digits);
  out->exp = 0;
  Normalize(out);
}

bool IsUnsignedInteger(VARTYPE vt) noexcept {
  return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UINT || vt == VT_UI8;
}

// "&H" hexadecimal or "&O" octal digits, p just past the '&'. The digits are
// an unsigned 32-bit pattern (more is DISP_E_OVERFLOW). Its value depends on
// the target: a signed target of 8 or 16 bits reads a pattern that fits its
// width as its own two's complement ("&HFFFF" is -1 as VT_I2, "&HFF" is -1
// as VT_I1), an unsigned target reads the pattern as it is, every other target
// as a signed 32-bit value ("&HFFFFFFFF" is -1 as VT_I4, VT_I8 or VT_R8).
HRESULT ParseHexOct(const OLECHAR* p, const OLECHAR* end, VARTYPE target, TextNumber* out) noexcept {
  if (p == end) return DISP_E_TYPEMISMATCH;
  const OLECHAR radixLetter = *p++;
  unsigned base = 0;
  if (radixLetter == u'h' || radixLetter == u'H') {
    base = 16;
  } else if (radixLetter == u'o' || radixLetter == u'O') {
    base = 8;
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  if (p == end) return DISP_E_TYPEMISMATCH;
  std::uint64_t bits = 0;
  bool tooLong = false;
  for (; p < end; ++p) {
    unsigned d = 0;
    const OLECHAR c = *p;
    if (c >= u'0' && c <= u'9') {
      d = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      d = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
      d = c - u'A' + 10;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    if (d >= base) return DISP_E_TYPEMISMATCH;
    if (!tooLong) {
      bits = bits * base + d;
      tooLong = bits > 0xFFFFFFFFu;
    }
  }
  if (tooLong) return DISP_E_OVERFLOW;
  std::int64_t value = 0;
  if (target == VT_I1) {
    if (bits > 0xFFu) return DISP_E_OVERFLOW;
    value = static_cast<std::int8_t>(bits);
  } else if (target == VT_I2) {
    if (bits > 0xFFFFu) return DISP_E_OVERFLOW;
    value = static_cast<std::int16_t>(bits);
  } else if (IsUnsignedInteger(target)) {
    value = static_cast<std::int64_t>(bits);
  } else {
    value = static_cast<std::int32_t>(bits);
  }
  SetInteger(value, out);
  return S_OK;
}

// Reads a number as standard parsing does with this system's one locale:
// leading and trailing blanks; a sign before the number or after it, or the
// number in parentheses for a negative one; a currency sign "$" before the
// digits (before or after a leading sign); digits with "," between digits of
// the integer part; a decimal point "."; an exponent; or "&H" / "&O" digits
// alone (see ParseHexOct). DISP_E_TYPEMISMATCH for anything else.
HRESULT ParseNumber(const OLECHAR* p, const OLECHAR* end, VARTYPE target, TextNumber* out) noexcept {
  Trim(p, end);
  if (p < end && *p == u'&') return ParseHexOct(p + 1, end, target, out);
  bool parens = false;
  if (p < end && *p == u'(') {
    if (end - p < 2 || end[-1] != u')') return DISP_E_TYPEMISMATCH;
    parens = true;
    ++p;
    --end;
  }
  bool sign = false, currency = false;
  for (;;) {
    if (p < end && !sign && !parens && (*p == u'+' || *p == u'-')) {
      sign = true;
      out->neg = *p++ == u'-';
    } else if (p < end && !currency && *p == u'$') {
      currency = true;
      ++p;
    } else {
      break;
    }
  }
  out->neg = out->neg || parens;
  bool anyDigit = false;
  auto take = [&](OLECHAR c, bool fraction) {
    anyDigit = true;
    const char d = static_cast<char>(c);
    if (out->count == 0 && d == '0') {
      if (fraction) --out->exp;  // a leading zero after the point shifts what follows
      return;
    }
    if (out->count < kMaxTextDigits) {
      out->digits[out->count++] = d;
      if (fraction) --out->exp;
    } else {
      if (d != '0') out->sticky = true;
      if (!fraction) ++out->exp;
    }
  };
  while (p < end) {
    if (IsDigit(*p)) {
      take(*p++, false);
    } else if (*p == u',' && anyDigit && end - p >= 2 && IsDigit(p[1])) {
      ++p;  // digit grouping
    } else {
      break;
    }
  }
  if (p < end && *p == u'.') {
    ++p;
    while (p < end && IsDigit(*p)) take(*p++, true);
  }
  if (!anyDigit) return DISP_E_TYPEMISMATCH;
  if (p < end && (*p == u'e' || *p == u'E')) {
    ++p;
    bool expNeg = false;
    if (p < end && (*p == u'+' || *p == u'-')) expNeg = *p++ == u'-';
    if (p == end || !IsDigit(*p)) return DISP_E_TYPEMISMATCH;
    long e = 0;
    while (p < end && IsDigit(*p)) {
      if (e < kExponentClamp) e = e * 10 + (*p - u'0');
      ++p;
    }
    out->exp += expNeg ? -e : e;
  }
  if (p < end && !sign && !parens && (*p == u'+' || *p == u'-')) out->neg = *p++ == u'-';
  if (p != end) return DISP_E_TYPEMISMATCH;
  Normalize(out);
  return S_OK;
}

// round(|value| * 10^scale), half to even; false when it needs more than 38 digits.
bool ScaledInteger(const TextNumber& t, int scale, u128* out) noexcept {
  *out = 0;
  if (t.count == 0) return true;
  const long e = t.exp + scale;
  const long whole = t.count + e;  // digits before the point
  if (whole > 38) return false;
  if (whole < 0) return true;  // below 0.1
  u128 q = 0;
  const int kept = static_cast<int>(whole < t.count ? whole : t.count);
  for (int i = 0; i < kept; ++i) q = q * 10 + static_cast<unsigned>(t.digits[i] - '0');
  if (whole >= t.count) {
    q *= kPow10[whole - t.count];
  } else {
    const int round = t.digits[kept] - '0';
    const bool rest = kept + 1 < t.count || t.sticky;
    if (round > 5 || (round == 5 && (rest || (q & 1)))) ++q;
  }
  *out = q;
  return true;
}

// Text for std::from_chars: the digits (plus a sticky 1) and the exponent.
int TextScientific(const TextNumber& t, char* out) noexcept {
  std::memcpy(out, t.digits, static_cast<size_t>(t.count));
  int n = t.count;
  long e = t.exp;
  if (t.sticky) {
    out[n++] = '1';
    --e;
  }
  out[n++] = 'e';
  auto r = std::to_chars(out + n, out + n + 24, e);
  return static_cast<int>(r.ptr - out);
}

template <class Real>
HRESULT TextToReal(const TextNumber& t, Real* out) noexcept {
  constexpr long kTooLarge = sizeof(Real) == sizeof(float) ? 40 : 310;
  constexpr long kTooSmall = sizeof(Real) == sizeof(float) ? -50 : -330;
  const Real zero = t.neg ? -Real(0) : Real(0);
  if (t.count == 0) {
    *out = zero;
    return S_OK;
  }
  const long magnitude = t.count + t.exp;  // 10^(magnitude-1) <= |value| < 10^magnitude
  if (magnitude > kTooLarge) return DISP_E_OVERFLOW;
  if (magnitude < kTooSmall) {
    *out = zero;
    return S_OK;
  }
  char buf[kMaxTextDigits + 32];
  const int n = TextScientific(t, buf);
  Real r = 0;
  const auto res = std::from_chars(buf, buf + n, r);
  if (res.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return DISP_E_OVERFLOW;
    r = 0;
  } else if (res.ec != std::errc() || std::isinf(r)) {
    return DISP_E_OVERFLOW;
  }
  *out = t.neg ? -r : r;
  return S_OK;
}

// ---------------------------------------------------------------- digits of a double

constexpr int kShortest = 0;      // as many digits as reading back needs
constexpr int kDoubleDigits = 15;  // significant digits in the text of an R8
constexpr int kFloatDigits = 7;    // and of an R4

// |v| = d0.d1d2... * 10^exp10 with `digits` significant digits correctly
// rounded (kShortest: the shortest that reads back to v), trailing zeros
// dropped. R4 values are taken at single precision. v must be finite, not 0.
int SignificantDigits(double v, bool single, int digits, char* out, int* exp10) noexcept {
  char buf[64];
  const double a = std::fabs(v);
  std::to_chars_result r;
  if (digits == kShortest) {
    r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific)
               : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  } else {
    r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific, digits - 1)
               : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, digits - 1);
  }
  const char* p = buf;
  int n = 0;
  while (p < r.ptr && *p != 'e') {
    if (*p != '.') out[n++] = *p;
    ++p;
  }
  while (n > 1 && out[n - 1] == '0') --n;
  int e = 0;
  if (p < r.ptr) std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, r.ptr, e);
  *exp10 = e;
  return n;
}

int FormatReal(double v, bool single, char* out) noexcept {
  int n = 0;
  if (std::isnan(v)) {
    std::memcpy(out, "NaN", 3);
    return 3;
  }
  if (std::signbit(v) && v != 0) out[n++] = '-';
  if (std::isinf(v)) {
    std::memcpy(out + n, "INF", 3);
    return n + 3;
  }
  if (v == 0) {
    out[n++] = '0';
    return n;
  }
  char digits[32];
  int x = 0;
  const int precision = single ? kFloatDigits : kDoubleDigits;
  const int nd = SignificantDigits(v, single, precision, digits, &x);
  if (x >= -5 && x < precision) {
    if (x >= 0) {
      for (int i = 0; i <= x; ++i) out[n++] = i < nd ? digits[i] : '0';
      if (nd > x + 1) {
        out[n++] = '.';
        for (int i = x + 1; i < nd; ++i) out[n++] = digits[i];
      }
    } else {
      out[n++] = '0';
      out[n++] = '.';
      for (int i = -1; i > x; --i) out[n++] = '0';
      for (int i = 0; i < nd; ++i) out[n++] = digits[i];
    }
    return n;
  }
  out[n++] = digits[0];
  if (nd > 1) {
    out[n++] = '.';
    for (int i = 1; i < nd; ++i) out[n++] = digits[i];
  }
  out[n++] = 'E';
  out[n++] = x < 0 ? '-' : '+';
  const int ax = x < 0 ? -x : x;
  if (ax < 10) out[n++] = '0';
  const auto r = std::to_chars(out + n, out + n + 4, ax);
  return static_cast<int>(r.ptr - out);
}

// The shortest digits of a double as a TextNumber (for DECIMAL targets).
void RealToTextNumber(double v, bool single, TextNumber* t) noexcept {
  t->neg = std::signbit(v);
  if (v == 0) return;
  int x = 0;
  t->count = SignificantDigits(v, single, kShortest, t->digits, &x);
  t->exp = x - (t->count - 1);
  while (t->count > 0 && t->digits[t->count - 1] == '0') {
    --t->count;
    ++t->exp;
  }
}

// ---------------------------------------------------------------- rounding of doubles

double RoundHalfEven(double x) noexcept {
  const double f = std::floor(x);
  const double diff = x - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// ---------------------------------------------------------------- calendar

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
long DaysFromCivil(long y, unsigned m, unsigned d) noexcept {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned mp = m > 2 ? m - 3 : m + 9;  // March is month 0
  const unsigned doy = (153 * mp + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, long* y, unsigned* m, unsigned* d) noexcept {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<long>(yoe) + era * 400 + (*m <= 2);
}

unsigned DaysInMonth(long y, unsigned m) noexcept {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) return 29;
  return kDays[m - 1];
}

bool DateInRange(double d) noexcept { return d > kDateMin && d < kDateMax; }

int FormatDate(double date, char* out) noexcept {
  long day = static_cast<long>(std::trunc(date));
  long secs = std::lround(std::fabs(date - static_cast<double>(day)) * 86400.0);
  if (secs >= 86400) {  // rounds up to the next midnight, unless that is past the last day
    if (day == static_cast<long>(kDateMax) - 1) {
      secs = 86399;
    } else {
      secs = 0;
      ++day;
    }
  }
  int n = 0;
  if (day != 0) {
    long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(day + kDateEpochOffset, &y, &m, &d);
    n = static_cast<int>(std::to_chars(out, out + 2, m).ptr - out);
    out[n++] = '/';
    n = static_cast<int>(std::to_chars(out + n, out + n + 2, d).ptr - out);
    out[n++] = '/';
    n = static_cast<int>(std::to_chars(out + n, out + n + 4, y).ptr - out);
    if (secs == 0) return n;
    out[n++] = ' ';
  }
  const long hour = secs / 3600;
  const long minute = secs / 60 % 60;
  const long second = secs % 60;
  const long h12 = hour % 12 == 0 ? 12 : hour % 12;
  n = static_cast<int>(std::to_chars(out + n, out + n + 2, h12).ptr - out);
  out[n++] = ':';
  out[n++] = static_cast<char>('0' + minute / 10);
  out[n++] = static_cast<char>('0' + minute % 10);
  out[n++] = ':';
  out[n++] = static_cast<char>('0' + second / 10);
  out[n++] = static_cast<char>('0' + second % 10);
  out[n++] = ' ';
  out[n++] = hour < 12 ? 'A' : 'P';
  out[n++] = 'M';
  return n;
}

// ---------------------------------------------------------------- dates read from text

// Dates and times are read as the default locale (month/day/year) writes and
// reads them; the rules are listed at the top of this file.

constexpr int kMaxDateText = 128;   // longer text is not a date
constexpr int kMaxDateTokens = 32;  // more pieces are not a date either
constexpr int kMaxDateDigits = 9;   // digits of one number

// One piece of date text. Blanks are not pieces: they mark the piece after them.
struct DateToken {
  enum Kind : unsigned char { kNumber, kMonth, kAm, kPm, kTimeSeparator, kDateSeparator, kJoin };
  Kind kind;
  bool blankBefore;
  int digits;  // of a number
  long value;  // a number's value, a month name's month (1-12)
};

constexpr const char* kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};

bool WordIs(const char* w, int n, const char* word) noexcept {
  return static_cast<int>(std::strlen(word)) == n && std::memcmp(w, word, static_cast<size_t>(n)) == 0;
}

// 1-12 for a month's name or its first three letters, 0 for any other word.
int MonthOfWord(const char* w, int n) noexcept {
  for (int m = 0; m < 12; ++m) {
    const char* name = kMonthNames[m];
    if ((n == 3 || n == static_cast<int>(std::strlen(name))) && std::memcmp(w, name, static_cast<size_t>(n)) == 0)
      return m + 1;
  }
  return 0;
}

// Cuts lower-case text (blanks already made ' ') into pieces; false on a
// character or word that has no place in a date.
bool TokenizeDate(const char* p, const char* end, DateToken* tokens, int* count) noexcept {
  int n = 0;
  bool blank = false;
  while (p < end) {
    const char c = *p;
    if (c == ' ') {
      blank = true;
      ++p;
      continue;
    }
    if (n == kMaxDateTokens) return false;
    DateToken& t = tokens[n++];
    t = DateToken{DateToken::kDateSeparator, blank, 0, 0};
    blank = false;
    if (c >= '0' && c <= '9') {
      t.kind = DateToken::kNumber;
      for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (++t.digits > kMaxDateDigits) return false;
        t.value = t.value * 10 + (*p - '0');
      }
    } else if (c >= 'a' && c <= 'z') {
      const char* w = p;
      while (p < end && *p >= 'a' && *p <= 'z') ++p;
      const int len = static_cast<int>(p - w);
      if (WordIs(w, len, "am")) {
        t.kind = DateToken::kAm;
      } else if (WordIs(w, len, "pm")) {
        t.kind = DateToken::kPm;
      } else if (WordIs(w, len, "t")) {
        t.kind = DateToken::kJoin;
      } else {
        t.kind = DateToken::kMonth;
        t.value = MonthOfWord(w, len);
        if (t.value == 0) return false;
      }
    } else if (c == ':' || c == '.') {
      t.kind = DateToken::kTimeSeparator;
      ++p;
    } else if (c == '/' || c == '-' || c == ',') {
      ++p;  // kDateSeparator
    } else {
      return false;
    }
  }
  *count = n;
  return true;
}

bool IsAmPm(const DateToken& t) noexcept { return t.kind == DateToken::kAm || t.kind == DateToken::kPm; }

// A time separator at i joining two numbers, without blanks on either side.
bool JoinsTimeFields(const DateToken* tokens, int i, int n) noexcept {
  return i + 1 < n && tokens[i].kind == DateToken::kTimeSeparator && !tokens[i].blankBefore &&
         tokens[i + 1].kind == DateToken::kNumber && !tokens[i + 1].blankBefore;
}

// The number at i starts a time: fields joined by time separators, or an
// hour followed by AM / PM.
bool StartsTime(const DateToken* tokens, int i, int n) noexcept {
  return tokens[i].kind == DateToken::kNumber &&
         (JoinsTimeFields(tokens, i + 1, n) || (i + 1 < n && IsAmPm(tokens[i + 1])));
}

// Reads the time that starts at i; returns the index after it, or -1 when
// it is not a time of day.
int ReadTime(const DateToken* tokens, int i, int n, long* seconds) noexcept {
  long fields[3] = {tokens[i].value, 0, 0};
  int count = 1;
  int j = i + 1;
  for (; JoinsTimeFields(tokens, j, n); j += 2) {
    if (count == 3) return -1;
    fields[count++] = tokens[j + 1].value;
  }
  long hour = fields[0];
  if (j < n && IsAmPm(tokens[j])) {
    // A 12-hour clock reading for hours 1-12; a 24-hour hour keeps its value.
    if (hour == 0) return -1;
    if (hour <= 12) hour = hour % 12 + (tokens[j].kind == DateToken::kPm ? 12 : 0);
    ++j;
  }
  if (hour > 23 || fields[1] > 59 || fields[2] > 59) return -1;
  *seconds = hour * 3600 + fields[1] * 60 + fields[2];
  return j;
}

// The year a number of a date stands for: one or two digits are 1930-2029.
long FullYear(long value, int digits) noexcept {
  if (digits > 2) return value;
  return value + (value < 30 ? 2000 : 1900);
}

long CurrentYear() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;  // no year: no date
  return local.tm_year + 1900L;
}

bool IsRealDate(long y, long m, long d) noexcept {
  return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 &&
         d <= static_cast<long>(DaysInMonth(y, static_cast<unsigned>(m)));
}

// Which number of the date is the month, the day and the year; or where
// they come from when no number is.
struct DateOrder {
  signed char month, day, year;
};
constexpr signed char kNamedMonth = -1, kFirstDay = -1, kThisYear = -1;

constexpr DateOrder kThreeNumbers[] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}};  // m/d/y, d/m/y, y/m/d
constexpr DateOrder kTwoNumbers[] = {
    {0, 1, kThisYear}, {1, 0, kThisYear}, {0, kFirstDay, 1}, {1, kFirstDay, 0}};  // m/d, d/m, m/y, y/m
constexpr DateOrder kNameTwoNumbers[] = {{kNamedMonth, 0, 1}, {kNamedMonth, 1, 0}};  // d y, y d
constexpr DateOrder kNameOneNumber[] = {{kNamedMonth, 0, kThisYear}, {kNamedMonth, kFirstDay, 0}};  // d, y

// The date of up to three numbers and a month name (0 for none): the first
// order of the list that makes a real date.
bool ResolveDate(const long* numbers, const int* digits, int count, int namedMonth, long* y, long* m,
                 long* d) noexcept {
  const DateOrder* orders = nullptr;
  int orderCount = 0;
  auto use = [&](const auto& list) {
    orders = list;
    orderCount = static_cast<int>(std::size(list));
  };
  if (namedMonth == 0 && count == 3) {
    use(kThreeNumbers);
  } else if (namedMonth == 0 && count == 2) {
    use(kTwoNumbers);
  } else if (namedMonth != 0 && count == 2) {
    use(kNameTwoNumbers);
  } else if (namedMonth != 0 && count == 1) {
    use(kNameOneNumber);
  } else {
    return false;  // a lone number or month name, or too much
  }
  for (int i = 0; i < orderCount; ++i) {
    const DateOrder& o = orders[i];
    *m = o.month < 0 ? namedMonth : numbers[o.month];
    *d = o.day < 0 ? 1 : numbers[o.day];
    *y = o.year < 0 ? CurrentYear() : FullYear(numbers[o.year], digits[o.year]);
    if (IsRealDate(*y, *m, *d)) return true;
  }
  return false;
}

bool ParseDate(const OLECHAR* text, const OLECHAR* end, double* out) noexcept {
  Trim(text, end);
  char buf[kMaxDateText];
  if (end - text <= 0 || end - text > kMaxDateText) return false;
  int len = 0;
  for (const OLECHAR* q = text; q < end; ++q) {
    OLECHAR c = *q;
    if (c >= u'A' && c <= u'Z') c = static_cast<OLECHAR>(c - u'A' + u'a');
    if (c > 0x7F) return false;
    buf[len++] = static_cast<char>(IsBlank(c) ? ' ' : c);
  }
  DateToken tokens[kMaxDateTokens];
  int n = 0;
  if (!TokenizeDate(buf, buf + len, tokens, &n)) return false;

  long numbers[3] = {};
  int digits[3] = {};
  int numberCount = 0, namedMonth = 0, dateItems = 0;
  bool dateDone = false;          // the date came before the time: nothing of it may follow
  bool separatorPending = false;  // a date separator waits for the date's next item
  bool joinPending = false;       // a 'T' waits for the time
  bool haveTime = false;
  long seconds = 0;
  for (int i = 0; i < n;) {
    const DateToken& t = tokens[i];
    if (StartsTime(tokens, i, n)) {
      if (haveTime || separatorPending || (joinPending && t.blankBefore)) return false;
      i = ReadTime(tokens, i, n, &seconds);
      if (i < 0) return false;
      haveTime = true;
      joinPending = false;
      dateDone = dateItems > 0;
      continue;
    }
    if (joinPending || dateDone) return false;
    switch (t.kind) {
      case DateToken::kNumber:
        if (numberCount == 3) return false;
        numbers[numberCount] = t.value;
        digits[numberCount++] = t.digits;
        break;
      case DateToken::kMonth:
        if (namedMonth != 0) return false;
        namedMonth = static_cast<int>(t.value);
        break;
      case DateToken::kDateSeparator:
        if (dateItems == 0 || separatorPending) return false;
        separatorPending = true;
        ++i;
        continue;
      case DateToken::kJoin:  // "2000-01-02T15:04:05"
        if (dateItems == 0 || t.blankBefore || haveTime || separatorPending || tokens[i - 1].kind != DateToken::kNumber)
          return false;
        joinPending = true;
        ++i;
        continue;
      default:
        return false;  // AM / PM without a time, a time separator out of place
    }
    ++dateItems;
    separatorPending = false;
    ++i;
  }
  if (separatorPending || joinPending || (dateItems == 0 && !haveTime)) return false;

  long day = 0;
  if (dateItems > 0) {
    long y = 0, m = 0, d = 0;
    if (!ResolveDate(numbers, digits, numberCount, namedMonth, &y, &m, &d)) return false;
    day = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kDateEpochOffset;
  }
  const double fraction = static_cast<double>(seconds) / 86400.0;
  *out = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
  return true;
}

// ---------------------------------------------------------------- the source value

struct Source {
  enum Form { kExact, kReal, kText } form;
  VARTYPE vt;
  Exact exact;
  double real;
  const OLECHAR* text;
  const OLECHAR* textEnd;
};

HRESULT Classify(const VARIANT& v, Source* s) noexcept {
  s->vt = v.vt;
  s->form = Source::kExact;
  s->exact = Exact{0, 0, false};
  auto fromSigned = [s](std::int64_t x) {
    s->exact.neg = x < 0;
    s->exact.mant = x < 0 ? u128(0) - static_cast<u128>(static_cast<i128>(x)) : static_cast<u128>(x);
  };
  switch (v.vt) {
    case VT_EMPTY: break;
    case VT_I1: fromSigned(v.cVal); break;
    case VT_UI1: s->exact.mant = v.bVal; break;
    case VT_I2: fromSigned(v.iVal); break;
    case VT_UI2: s->exact.mant = v.uiVal; break;
    case VT_I4: fromSigned(v.lVal); break;
    case VT_UI4: s->exact.mant = v.ulVal; break;
    case VT_INT: fromSigned(v.intVal); break;
    case VT_UINT: s->exact.mant = v.uintVal; break;
    case VT_I8: fromSigned(v.llVal); break;
    case VT_UI8: s->exact.mant = v.ullVal; break;
    case VT_BOOL: fromSigned(v.boolVal); break;  // the VT_I2 value, whatever it is
    case VT_CY:
      fromSigned(v.cyVal.int64);
      s->exact.scale = 4;
      break;
    case VT_DECIMAL:
      if (v.decVal.scale > kMaxDecimalScale || (v.decVal.sign & ~kDecimalNegative) != 0) return E_INVALIDARG;
      s->exact.mant = (static_cast<u128>(v.decVal.Hi32) << 64) | v.decVal.Lo64;
      s->exact.scale = v.decVal.scale;
      s->exact.neg = v.decVal.sign != 0;
      break;
    case VT_R4:
      s->form = Source::kReal;
      s->real = v.fltVal;
      break;
    case VT_R8:
      s->form = Source::kReal;
      s->real = v.dblVal;
      break;
    case VT_DATE:
      s->form = Source::kReal;
      s->real = v.date;
      break;
    case VT_BSTR:
      s->form = Source::kText;
      s->text = v.bstrVal;
      s->textEnd = v.bstrVal ? v.bstrVal + SysStringLen(v.bstrVal) : nullptr;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

// ---------------------------------------------------------------- writers of each target type

HRESULT StoreInteger(i128 v, VARTYPE vt, VARIANT* out) noexcept {
  i128 lo = 0, hi = 0;
  switch (vt) {
    case VT_I1: lo = INT8_MIN; hi = INT8_MAX; break;
    case VT_UI1: hi = UINT8_MAX; break;
    case VT_I2: lo = INT16_MIN; hi = INT16_MAX; break;
    case VT_UI2: hi = UINT16_MAX; break;
    case VT_I4: case VT_INT: lo = INT32_MIN; hi = INT32_MAX; break;
    case VT_UI4: case VT_UINT: hi = UINT32_MAX; break;
    case VT_I8: lo = INT64_MIN; hi = INT64_MAX; break;
    case VT_UI8: hi = UINT64_MAX; break;
    default: return DISP_E_TYPEMISMATCH;
  }
  if (v < lo || v > hi) return DISP_E_OVERFLOW;
  out->vt = vt;
  switch (vt) {
    case VT_I1: out->cVal = static_cast<CHAR>(v); break;
    case VT_UI1: out->bVal = static_cast<BYTE>(v); break;
    case VT_I2: out->iVal = static_cast<SHORT>(v); break;
    case VT_UI2: out->uiVal = static_cast<USHORT>(v); break;
    case VT_I4: out->lVal = static_cast<LONG>(v); break;
    case VT_INT: out->intVal = static_cast<INT>(v); break;
    case VT_UI4: out->ulVal = static_cast<ULONG>(v); break;
    case VT_UINT: out->uintVal = static_cast<UINT>(v); break;
    case VT_I8: out->llVal = static_cast<LONGLONG>(v); break;
    default: out->ullVal = static_cast<ULONGLONG>(v); break;
  }
  return S_OK;
}

constexpr u128 kSignedLimit = u128(1) << 100;  // far beyond every integer target

i128 Signed(u128 mant, bool neg) noexcept {
  const i128 m = static_cast<i128>(mant);
  return neg ? -m : m;
}

HRESULT ToInteger(const Source& s, VARTYPE vt, VARIANT* out) noexcept {
  switch (s.form) {
    case Source::kExact: {
      u128 q = 0;
      Rescale(s.exact.mant, s.exact.scale, 0, &q);  // scale only shrinks: cannot fail
      return StoreInteger(Signed(q, s.exact.neg), vt, out);
    }
    case Source::kReal: {
      if (!std::isfinite(s.real)) return DISP_E_OVERFLOW;
      const double r = RoundHalfEven(s.real);
      if (std::fabs(r) >= 0x1p100) return DISP_E_OVERFLOW;
      return StoreInteger(static_cast<i128>(r), vt, out);
    }
    case Source::kText: {
      TextNumber t;
      RETURN_IF_FAILED(ParseNumber(s.text, s.textEnd, vt, &t));
      u128 q = 0;
      if (!ScaledInteger(t, 0, &q) || q >= kSignedLimit) return DISP_E_OVERFLOW;
      return StoreInteger(Signed(q, t.neg), vt, out);
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT StoreCy(u128 scaled, bool neg, VARIANT* out) noexcept {
  const u128 limit = neg ? (u128(1) << 63) : (u128(1) << 63) - 1;
  if (scaled > limit) return DISP_E_OVERFLOW;
  out->vt = VT_CY;
  out->cyVal.int64 = static_cast<LONGLONG>(Signed(scaled, neg));
  return S_OK;
}

HRESULT ToCy(const Source& s, VARIANT* out) noexcept {
  switch (s.form) {
    case Source::kExact: {
      u128 q = 0;
      if (!Rescale(s.exact.mant, s.exact.scale, 4, &q)) return DISP_E_OVERFLOW;
      return StoreCy(q, s.exact.neg, out);
    }
    case Source::kReal: {
      if (!std::isfinite(s.real)) return DISP_E_OVERFLOW;
      const double r = RoundHalfEven(s.real * 10000.0);
      if (!(r >= -0x1p63 && r < 0x1p63)) return DISP_E_OVERFLOW;
      out->vt = VT_CY;
      out->cyVal.int64 = static_cast<LONGLONG>(r);
      return S_OK;
    }
    case Source::kText: {
      TextNumber t;
      RETURN_IF_FAILED(ParseNumber(s.text, s.textEnd, VT_CY, &t));
      u128 q = 0;
      if (!ScaledInteger(t, 4, &q)) return DISP_E_OVERFLOW;
      return StoreCy(q, t.neg, out);
    }
  }
  return DISP_E_TYPEMISMATCH;
}

void StoreDecimal(u128 mant, int scale, bool neg, VARIANT* out) noexcept {
  DECIMAL d{};
  d.scale = static_cast<BYTE>(scale);
  d.sign = neg && mant != 0 ? kDecimalNegative : 0;
  d.Hi32 = static_cast<ULONG>(mant >> 64);
  d.Lo64 = static_cast<ULONGLONG>(mant);
  out->decVal = d;
  out->vt = VT_DECIMAL;  // vt shares its bytes with DECIMAL::wReserved
}

HRESULT TextToDecimal(const TextNumber& t, VARIANT* out) noexcept {
  if (t.count == 0) {
    StoreDecimal(0, 0, false, out);
    return S_OK;
  }
  long scale = t.exp < 0 ? -t.exp : 0;
  if (scale > kMaxDecimalScale) scale = kMaxDecimalScale;
  for (;; --scale) {
    u128 m = 0;
    if (ScaledInteger(t, static_cast<int>(scale), &m) && m < kDecimalLimit) {
      StoreDecimal(m, static_cast<int>(scale), t.neg, out);
      return S_OK;
    }
    if (scale == 0) return DISP_E_OVERFLOW;
  }
}

HRESULT ToDecimal(const Source& s, VARIANT* out) noexcept {
  switch (s.form) {
    case Source::kExact:
      StoreDecimal(s.exact.mant, s.exact.scale, s.exact.neg, out);  // every exact source fits
      return S_OK;
    case Source::kReal: {
      if (!std::isfinite(s.real)) return DISP_E_OVERFLOW;
      TextNumber t;
      RealToTextNumber(s.real, s.vt == VT_R4, &t);
      return TextToDecimal(t, out);
    }
    case Source::kText: {
      TextNumber t;
      RETURN_IF_FAILED(ParseNumber(s.text, s.textEnd, VT_DECIMAL, &t));
      return TextToDecimal(t, out);
    }
  }
  return DISP_E_TYPEMISMATCH;
}

// Floats at or beyond FLT_MAX plus half a unit in the last place round to infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

HRESULT ToReal(const Source& s, VARTYPE vt, VARIANT* out) noexcept {
  if (vt == VT_R4) {
    float f = 0;
    switch (s.form) {
      case Source::kExact: f = ExactToFloat(s.exact); break;
      case Source::kReal:
        if (std::isfinite(s.real) && std::fabs(s.real) >= kFloatOverflow) return DISP_E_OVERFLOW;
        f = static_cast<float>(s.real);
        break;
      case Source::kText: {
        TextNumber t;
        RETURN_IF_FAILED(ParseNumber(s.text, s.textEnd, VT_R4, &t));
        RETURN_IF_FAILED(TextToReal(t, &f));
        break;
      }
    }
    out->vt = VT_R4;
    out->fltVal = f;
    return S_OK;
  }
  double d = 0;
  switch (s.form) {
    case Source::kExact: d = ExactToDouble(s.exact); break;
    case Source::kReal: d = s.real; break;
    case Source::kText: {
      if (vt == VT_DATE) {
        if (!ParseDate(s.text, s.textEnd, &d)) return DISP_E_TYPEMISMATCH;
        break;
      }
      TextNumber t;
      RETURN_IF_FAILED(ParseNumber(s.text, s.textEnd, vt, &t));
      RETURN_IF_FAILED(TextToReal(t, &d));
      break;
    }
  }
  if (vt == VT_DATE && !DateInRange(d)) return DISP_E_OVERFLOW;
  out->vt = vt;
  out->dblVal = d;  // DATE is a double too
  return S_OK;
}

bool WordIs(const OLECHAR* p, const OLECHAR* end, const char* word) noexcept {
  for (; *word; ++word, ++p) {
    if (p == end) return false;
    OLECHAR c = *p;
    if (c >= u'A' && c <= u'Z') c = static_cast<OLECHAR>(c - u'A' + u'a');
    if (c != static_cast<OLECHAR>(*word)) return false;
  }
  return p == end;
}

HRESULT ToBool(const Source& s, VARIANT* out) noexcept {
  bool value = false;
  switch (s.form) {
    case Source::kExact: value = s.exact.mant != 0; break;
    case Source::kReal: value = s.real != 0; break;  // NaN is not zero
    case Source::kText: {
      const OLECHAR* p = s.text;
      const OLECHAR* end = s.textEnd;
      Trim(p, end);
      if (WordIs(p, end, "true") || WordIs(p, end, "#true#")) {
        value = true;
      } else if (!WordIs(p, end, "false") && !WordIs(p, end, "#false#")) {
        // A number is read as VT_R8 would read it: too large is an
        // overflow, too small to tell from zero is false.
        TextNumber t;
        RETURN_IF_FAILED(ParseNumber(p, end, VT_BOOL, &t));
        double d = 0;
        RETURN_IF_FAILED(TextToReal(t, &d));
        value = d != 0;
      }
      break;
    }
  }
  out->vt = VT_BOOL;
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT StoreText(const char* ascii, int n, VARIANT* out) noexcept {
  OLECHAR wide[96];
  for (int i = 0; i < n; ++i) wide[i] = static_cast<OLECHAR>(static_cast<unsigned char>(ascii[i]));
  BSTR b = SysAllocStringLen(wide, static_cast<UINT>(n));
  if (!b) return E_OUTOFMEMORY;
  out->vt = VT_BSTR;
  out->bstrVal = b;
  return S_OK;
}

HRESULT ToText(const Source& s, USHORT flags, VARIANT* out) noexcept {
  char buf[96];
  int n = 0;
  if (s.vt == VT_EMPTY) {
    n = 0;
  } else if (s.vt == VT_BOOL && (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))) {
    const char* word = s.exact.mant ? "True" : "False";
    n = static_cast<int>(std::strlen(word));
    std::memcpy(buf, word, static_cast<size_t>(n));
  } else if (s.form == Source::kExact) {
    n = FormatExact(s.exact, buf);
  } else if (s.vt == VT_DATE) {
    if (!DateInRange(s.real)) return DISP_E_OVERFLOW;
    n = FormatDate(s.real, buf);
  } else {
    n = FormatReal(s.real, s.vt == VT_R4, buf);
  }
  return StoreText(buf, n, out);
}

// ---------------------------------------------------------------- dereferencing and copying

// A shallow, non-owning, by-value view of src (VT_BYREF resolved).
HRESULT Dereference(const VARIANT* src, VARIANT* val) noexcept {
  const VARTYPE vt = src->vt;
  if (!(vt & VT_BYREF)) {
    if (!IsValueType(vt)) return DISP_E_BADVARTYPE;
    *val = *src;
    return S_OK;
  }
  const VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
  if (!IsReferenceType(base)) return DISP_E_BADVARTYPE;
  if (!src->byref) return E_INVALIDARG;
  if (base == VT_VARIANT) {
    const VARIANT* inner = src->pvarVal;
    if (inner->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
    return Dereference(inner, val);
  }
  *val = VARIANT{};
  if (base & VT_ARRAY) {
    val->parray = *src->pparray;
  } else {
    switch (base) {
      case VT_I1: case VT_UI1: val->bVal = *src->pbVal; break;
      case VT_I2: case VT_UI2: case VT_BOOL: val->iVal = *src->piVal; break;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4:
        std::memcpy(&val->lVal, src->byref, 4);
        break;
      case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY:
        std::memcpy(&val->llVal, src->byref, 8);
        break;
      case VT_BSTR: val->bstrVal = *src->pbstrVal; break;
      case VT_DISPATCH: case VT_UNKNOWN: val->punkVal = *src->ppunkVal; break;
      case VT_DECIMAL: val->decVal = *src->pdecVal; break;
      case VT_RECORD:  // the by-reference form keeps the same two fields
        val->pvRecord = src->pvRecord;
        val->pRecInfo = src->pRecInfo;
        break;
      default: return DISP_E_BADVARTYPE;
    }
  }
  val->vt = base;
  return S_OK;
}

// Deep copy of a by-value view into an empty out.
HRESULT CopySame(const VARIANT& val, VARIANT* out) noexcept {
  switch (val.vt) {
    case VT_BSTR: {
      BSTR b = nullptr;
      if (val.bstrVal) {
        b = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(val.bstrVal), SysStringByteLen(val.bstrVal));
        if (!b) return E_OUTOFMEMORY;
      }
      out->vt = VT_BSTR;
      out->bstrVal = b;
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (val.punkVal) val.punkVal->AddRef();
      *out = val;
      return S_OK;
    case VT_RECORD:
      return VariantCopy(out, &val);
    default:
      if (val.vt & VT_ARRAY) return VariantCopy(out, &val);
      *out = val;
      return S_OK;
  }
}

HRESULT Coerce(const VARIANT* src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT* out, int depth) noexcept;

// The value property (DISPID_VALUE) of a dispatch object, converted to vt.
HRESULT ValueOf(const VARIANT& val, LCID lcid, USHORT flags, VARTYPE vt, VARIANT* out, int depth) noexcept {
  if ((flags & VARIANT_NOVALUEPROP) || depth >= kMaxValueDepth || !val.pdispVal) return DISP_E_TYPEMISMATCH;
  IDispatch* disp = val.pdispVal;
  disp->AddRef();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  value.vt = VT_EMPTY;
  HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  disp->Release();
  if (FAILED(hr)) {
    VariantClear(&value);
    return DISP_E_TYPEMISMATCH;
  }
  hr = Coerce(&value, lcid, flags, vt, out, depth + 1);
  VariantClear(&value);
  return hr;
}

HRESULT Coerce(const VARIANT* src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT* out, int depth) noexcept {
  VARIANT val;
  RETURN_IF_FAILED(Dereference(src, &val));
  const VARTYPE from = val.vt;
  if (vt == VT_EMPTY) {  // out is already empty
    return from == VT_NULL || from == VT_ERROR ? DISP_E_TYPEMISMATCH : S_OK;
  }
  if (vt == from) return CopySame(val, out);
  if (vt == VT_NULL) {
    if (!IsScalarType(from)) return DISP_E_TYPEMISMATCH;
    out->vt = VT_NULL;
    return S_OK;
  }

  if (from == VT_DISPATCH || from == VT_UNKNOWN) {
    if (vt == VT_UNKNOWN) {  // a dispatch pointer is an unknown pointer
      if (val.punkVal) val.punkVal->AddRef();
      out->vt = VT_UNKNOWN;
      out->punkVal = val.punkVal;
      return S_OK;
    }
    if (vt == VT_DISPATCH) {
      IDispatch* disp = nullptr;
      if (val.punkVal) {
        const HRESULT hr = val.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
        if (hr == E_NOINTERFACE || (SUCCEEDED(hr) && !disp)) return DISP_E_TYPEMISMATCH;
        RETURN_IF_FAILED(hr);
      }
      out->vt = VT_DISPATCH;
      out->pdispVal = disp;
      return S_OK;
    }
    // Only a dispatch object has a value property to read; a VT_UNKNOWN
    // is not asked for one.
    if (from == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    return ValueOf(val, lcid, flags, vt, out, depth);
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (from != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out->vt = vt;  // empty becomes a null object reference
    out->punkVal = nullptr;
    return S_OK;
  }
  if ((from | vt) & VT_ARRAY) return DISP_E_TYPEMISMATCH;
  switch (from) {
    case VT_NULL: case VT_ERROR: case VT_RECORD: return DISP_E_TYPEMISMATCH;
    default: break;
  }
  // Integers of one width (VT_BOOL counting as VT_I2) are the same bits
  // whatever their sign: I4 -1 is UI4 4294967295, UI2 65535 is I2 -1.
  const int width = IntegerWidth(from == VT_BOOL ? VARTYPE{VT_I2} : from);
  if (width != 0 && width == IntegerWidth(vt)) {
    out->vt = vt;
    std::memcpy(&out->llVal, &val.llVal, static_cast<size_t>(width));
    return S_OK;
  }
  // VARIANT_TRUE has every bit set in each unsigned target (UI1 255).
  if (from == VT_BOOL && val.boolVal == VARIANT_TRUE && IsUnsignedInteger(vt)) {
    out->vt = vt;
    std::memset(&out->llVal, 0xFF, static_cast<size_t>(IntegerWidth(vt)));
    return S_OK;
  }

  Source s;
  RETURN_IF_FAILED(Classify(val, &s));
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
      return ToInteger(s, vt, out);
    case VT_R4: case VT_R8: case VT_DATE: return ToReal(s, vt, out);
    case VT_CY: return ToCy(s, out);
    case VT_DECIMAL: return ToDecimal(s, out);
    case VT_BOOL: return ToBool(s, out);
    case VT_BSTR: return ToText(s, flags, out);
    default: return DISP_E_TYPEMISMATCH;  // VT_NULL, VT_ERROR, VT_RECORD
  }
}

}  // namespace

STDAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!IsValueType(vt)) {
    // VT_VARIANT and references are types a VARIANT can have, but nothing
    // converts to them.
    const bool reference = (vt & VT_BYREF) && IsReferenceType(static_cast<VARTYPE>(vt & ~VT_BYREF));
    if (vt != VT_VARIANT && !reference) return DISP_E_BADVARTYPE;
    VARIANT val;
    RETURN_IF_FAILED(Dereference(pvarSrc, &val));
    return DISP_E_TYPEMISMATCH;
  }
  if (pvargDest == pvarSrc && vt == pvarSrc->vt) return S_OK;  // nothing to change
  VARIANT result{};  // VT_EMPTY, value bytes zero
  HRESULT hr = Coerce(pvarSrc, lcid, wFlags, vt, &result, 0);
  if (FAILED(hr)) return hr;
  // Only now is the old content released: when the source is the destination
  // the conversion has already read it.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *pvargDest = result;
  return S_OK;
}

STDAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
