// Code-page conversion between UTF-16 and the multi-byte code pages. The ANSI
// code page (CP_ACP) is UTF-8 on this platform, so both code pages accepted
// here convert to and from UTF-8.
//
// Ill-formed input (an unpaired surrogate, a byte sequence that is not UTF-8)
// turns into U+FFFD, one per maximal ill-formed subsequence, unless the caller
// asks for strict conversion with *_ERR_INVALID_CHARS, in which case the call
// fails with ERROR_NO_UNICODE_TRANSLATION.
#include <limits>

#include "ole/oleauto.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8CodePage(UINT cp) { return cp == CP_ACP || cp == CP_UTF8; }

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length of a zero-terminated run, terminator included, or -2 when it is
// longer than an int can count.
template <class Char>
long long TerminatedLength(const Char* s) {
  long long n = 0;
  while (s[n] != 0) {
    if (++n >= std::numeric_limits<int>::max()) return -2;
  }
  return n + 1;
}

// Writes the UTF-8 form of `cp` through `out` (out may be null: counting only).
// Returns the number of bytes.
int EncodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    if (out) out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    if (out) {
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return 2;
  }
  if (cp < 0x10000) {
    if (out) {
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return 3;
  }
  if (out) {
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return 4;
}

// Decodes one code point from s[0..n) (n >= 1). Sets *used to the bytes
// consumed; returns the code point, or a negative value for an ill-formed
// subsequence of *used bytes.
long DecodeUtf8(const unsigned char* s, long long n, int* used) {
  const unsigned char b0 = s[0];
  if (b0 < 0x80) {
    *used = 1;
    return b0;
  }
  int extra = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    *used = 1;
    return -1;
  }
  int i = 1;
  for (; i <= extra; ++i) {
    if (i >= n) break;
    const unsigned char b = s[i];
    if (b < lo || b > hi) break;
    cp = (cp << 6) | (b & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  *used = i;
  if (i <= extra) return -1;
  return static_cast<long>(cp);
}

}  // namespace

extern "C" int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                   LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                   BOOL* lpUsedDefaultChar) {
  if (!IsUtf8CodePage(CodePage)) return Fail(ERROR_INVALID_PARAMETER);
  if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && lpMultiByteStr == nullptr) ||
      static_cast<const void*>(lpWideCharStr) == static_cast<const void*>(lpMultiByteStr))
    return Fail(ERROR_INVALID_PARAMETER);
  // UTF-8 has no default character.
  if (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (dwFlags & ~WC_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
  const bool strict = (dwFlags & WC_ERR_INVALID_CHARS) != 0;

  long long count = cchWideChar;
  if (count == -1) {
    count = TerminatedLength(lpWideCharStr);
    if (count < 0) return Fail(ERROR_INVALID_PARAMETER);
  }

  // First pass counts, second pass writes, so a short buffer is never overrun.
  for (int pass = 0; pass < 2; ++pass) {
    char* out = pass == 0 ? nullptr : lpMultiByteStr;
    long long produced = 0;
    for (long long i = 0; i < count; ++i) {
      const char16_t c = lpWideCharStr[i];
      char32_t cp = c;
      if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(lpWideCharStr[i + 1])) {
        cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (lpWideCharStr[i + 1] - 0xDC00);
        ++i;
      } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
        if (strict) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        cp = kReplacement;
      }
      produced += EncodeUtf8(cp, out ? out + produced : nullptr);
    }
    if (produced > std::numeric_limits<int>::max()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (pass == 0) {
      if (cbMultiByte == 0) return static_cast<int>(produced);
      if (produced > cbMultiByte) return Fail(ERROR_INSUFFICIENT_BUFFER);
    } else {
      return static_cast<int>(produced);
    }
  }
  return 0;
}

extern "C" int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                   LPWSTR lpWideCharStr, int cchWideChar) {
  if (!IsUtf8CodePage(CodePage)) return Fail(ERROR_INVALID_PARAMETER);
  if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && lpWideCharStr == nullptr) ||
      static_cast<const void*>(lpWideCharStr) == static_cast<const void*>(lpMultiByteStr))
    return Fail(ERROR_INVALID_PARAMETER);
  if (dwFlags & ~MB_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
  const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;

  long long count = cbMultiByte;
  if (count == -1) {
    count = TerminatedLength(lpMultiByteStr);
    if (count < 0) return Fail(ERROR_INVALID_PARAMETER);
  }
  const auto* in = reinterpret_cast<const unsigned char*>(lpMultiByteStr);

  for (int pass = 0; pass < 2; ++pass) {
    char16_t* out = pass == 0 ? nullptr : lpWideCharStr;
    long long produced = 0;
    for (long long i = 0; i < count;) {
      int used = 0;
      long cp = DecodeUtf8(in + i, count - i, &used);
      i += used;
      if (cp < 0) {
        if (strict) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        cp = kReplacement;
      }
      if (cp >= 0x10000) {
        if (out) {
          out[produced] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
          out[produced + 1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        produced += 2;
      } else {
        if (out) out[produced] = static_cast<char16_t>(cp);
        ++produced;
      }
    }
    if (produced > std::numeric_limits<int>::max()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (pass == 0) {
      if (cchWideChar == 0) return static_cast<int>(produced);
      if (produced > cchWideChar) return Fail(ERROR_INSUFFICIENT_BUFFER);
    } else {
      return static_cast<int>(produced);
    }
  }
  return 0;
}
