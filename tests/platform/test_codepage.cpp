/*
 * Checks the conversions between UTF-16 and UTF-8 in both directions against tables that pair each
 * input with its expected output. A successful conversion is usually made twice: a call without a
 * buffer returns the size needed, then a call with a buffer of exactly that size must return the
 * same number and write the text. A failure returns 0 and leaves its reason in GetLastError, so
 * the tests clear the last error first; otherwise a stale code could pass for the expected one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ole/oleauto.h"

namespace {

// One text in both encodings. The strings carry their own lengths, counted in 16-bit units for the
// wide form and in bytes for the narrow one, so a zero inside the text is part of it.
struct TextCase {
  const char* what;
  std::u16string wide;
  std::string utf8;
};

// The rows cover each UTF-8 length. In the four-byte row, three characters take six UTF-16 units,
// a surrogate pair each, and twelve bytes. The edges row holds the last one-byte character, the
// first and last two-byte ones, and the first and last three-byte ones.
const TextCase kTexts[] = {
    {"ascii", u"Hello, world", "Hello, world"},
    {"two-byte", u"caf\u00E9 \u00FC\u00DF", "caf\xC3\xA9 \xC3\xBC\xC3\x9F"},
    {"three-byte", u"\u20AC \u4E2D\u6587 \uFFFD", "\xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87 \xEF\xBF\xBD"},
    {"four-byte", u"\U0001F600\U00010000\U0010FFFF", "\xF0\x9F\x98\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    {"edges of each length", u"\u007F\u0080\u07FF\u0800\uFFFF",
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    {"embedded zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {"mixed", u"x\u00E9\u20AC\U0001F600y", "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80y"},
};

// Both entries are run against the same expected bytes, so CP_ACP has to behave as UTF-8 here.
const UINT kCodePages[] = {CP_ACP, CP_UTF8};

// Passes null for the default character and the used-default flag, since the parameter test below
// expects these code pages to reject either one.
int ToNarrow(UINT cp, DWORD flags, const std::u16string& in, int inLen, char* out, int outLen) {
  return WideCharToMultiByte(cp, flags, in.c_str(), inLen, out, outLen, nullptr, nullptr);
}

}  // namespace

TEST(CodePage, WideToUtf8WithExplicitLength) {
  for (UINT cp : kCodePages)
    for (const TextCase& c : kTexts) {
      SCOPED_TRACE(c.what);
      const int n = static_cast<int>(c.wide.size());
      // An output size of 0 asks for the length only, so the null buffer is allowed. The two-byte
      // row has 7 units and needs 10 bytes.
      const int need = ToNarrow(cp, 0, c.wide, n, nullptr, 0);
      ASSERT_EQ(need, static_cast<int>(c.utf8.size()));
      std::vector<char> out(need);  // exactly the size: no terminator is written
      ASSERT_EQ(ToNarrow(cp, 0, c.wide, n, out.data(), need), need);
      EXPECT_EQ(std::string(out.begin(), out.end()), c.utf8);
    }
}

TEST(CodePage, Utf8ToWideWithExplicitLength) {
  for (UINT cp : kCodePages)
    for (const TextCase& c : kTexts) {
      SCOPED_TRACE(c.what);
      const int n = static_cast<int>(c.utf8.size());
      const int need = MultiByteToWideChar(cp, 0, c.utf8.data(), n, nullptr, 0);
      ASSERT_EQ(need, static_cast<int>(c.wide.size()));
      std::vector<char16_t> out(need);
      ASSERT_EQ(MultiByteToWideChar(cp, 0, c.utf8.data(), n, out.data(), need), need);
      EXPECT_EQ(std::u16string(out.begin(), out.end()), c.wide);
    }
}

TEST(CodePage, MinusOneCountsAndWritesTheTerminator) {
  for (const TextCase& c : kTexts) {
    // A length of -1 stops at the first zero, so the embedded zero row would convert just its "a"
    // and miss the expected size.
    if (c.wide.find(u'\0') != std::u16string::npos) continue;
    SCOPED_TRACE(c.what);
    const int narrow = WideCharToMultiByte(CP_UTF8, 0, c.wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(narrow, static_cast<int>(c.utf8.size()) + 1);
    // Filled with 'x' so that the zero checked at the end must have been written by the call.
    std::vector<char> bytes(narrow, 'x');
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, c.wide.c_str(), -1, bytes.data(), narrow, nullptr, nullptr), narrow);
    EXPECT_EQ(std::string(bytes.data()), c.utf8);
    EXPECT_EQ(bytes.back(), '\0');

    const int wide = MultiByteToWideChar(CP_UTF8, 0, c.utf8.c_str(), -1, nullptr, 0);
    ASSERT_EQ(wide, static_cast<int>(c.wide.size()) + 1);
    std::vector<char16_t> chars(wide, u'x');
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.utf8.c_str(), -1, chars.data(), wide), wide);
    EXPECT_EQ(std::u16string(chars.data()), c.wide);
    EXPECT_EQ(chars.back(), u'\0');
  }
}

TEST(CodePage, ShortBuffersFailAndAreNotOverrun) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.what);
    const int need = static_cast<int>(c.utf8.size());
    // The shortest text has three units, so one less is still above zero; a size of 0 would turn
    // the call into a length query that succeeds.
    std::vector<char> bytes(need - 1);  // one short, on the heap: an overrun is caught
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ToNarrow(CP_UTF8, 0, c.wide, static_cast<int>(c.wide.size()), bytes.data(), need - 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const int needWide = static_cast<int>(c.wide.size());
    std::vector<char16_t> chars(needWide - 1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.utf8.data(), need, chars.data(), needWide - 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  }
  // Room for the text but not for the terminator.
  char four[4];
  SetLastError(ERROR_SUCCESS);
  // With -1 the terminator is converted too, so "abcd" needs five bytes and four are not enough.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abcd", -1, four, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Ill-formed UTF-16 and the UTF-8 expected for it, where each surrogate without a partner becomes
// U+FFFD, the bytes EF BF BD.
struct BadWideCase {
  const char* what;
  std::u16string wide;
  std::string replaced;
};

// In the last row the first high surrogate is followed by another high one and is replaced, while
// the second pairs with the low one and gives U+10000, the bytes F0 90 80 80. A pair in the wrong
// order counts as two separate errors.
const BadWideCase kBadWide[] = {
    {"lone high surrogate", u"a\xD800z", "a\xEF\xBF\xBDz"},
    {"lone low surrogate", u"a\xDC00z", "a\xEF\xBF\xBDz"},
    {"high surrogate at the end", u"ab\xDBFF", "ab\xEF\xBF\xBD"},
    {"pair in the wrong order", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"two highs then a low", u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
};

TEST(CodePage, UnpairedSurrogatesBecomeReplacementCharacters) {
  for (const BadWideCase& c : kBadWide) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.wide.size());
    const int need = ToNarrow(CP_UTF8, 0, c.wide, n, nullptr, 0);
    ASSERT_EQ(need, static_cast<int>(c.replaced.size()));
    std::string out(need, '\0');
    ASSERT_EQ(ToNarrow(CP_UTF8, 0, c.wide, n, out.data(), need), need);
    EXPECT_EQ(out, c.replaced);

    char buf[16];
    SetLastError(ERROR_SUCCESS);
    // With the strict flag the length query must fail as well, so a caller learns of bad input
    // before it allocates a buffer.
    EXPECT_EQ(ToNarrow(CP_UTF8, WC_ERR_INVALID_CHARS, c.wide, n, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ToNarrow(CP_UTF8, WC_ERR_INVALID_CHARS, c.wide, n, buf, sizeof(buf)), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
  // A split pair is only a pair when both halves are inside the given length.
  std::u16string pair = u"\U0001F600";
  // Length 1 cuts the pair after its high half, which gives one three-byte replacement instead of
  // the four bytes of the whole character.
  EXPECT_EQ(ToNarrow(CP_UTF8, 0, pair, 1, nullptr, 0), 3);
}

struct BadUtf8Case {
  const char* what;
  std::string bytes;
  std::u16string replaced;  // one U+FFFD per maximal ill-formed subsequence
};

// How many replacements appear depends on how far a sequence could still have been valid. E0 must
// be followed by A0 to BF, so in E0 80 AF each byte fails alone and gives three, while E2 82 is a
// proper start cut short and gives one. The literal before "A" is split because A is a hex digit
// and would otherwise join the escape.
const BadUtf8Case kBadUtf8[] = {
    {"stray continuation", "a\x80z", u"a\uFFFDz"},
    {"overlong two-byte", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"overlong four-byte", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead byte F5", "a\xF5z", u"a\uFFFDz"},
    {"byte FF", "\xFF", u"\uFFFD"},
    {"truncated three-byte at the end", "ab\xE2\x82", u"ab\uFFFD"},
    {"truncated four-byte at the end", "\xF0\x9F\x98", u"\uFFFD"},
    {"truncated then ascii", "\xE2\x82" "A", u"\uFFFDA"},
    {"lead followed by lead", "\xC3\xC3\xA9", u"\uFFFD\u00E9"},
};

TEST(CodePage, IllFormedUtf8BecomesReplacementCharacters) {
  for (const BadUtf8Case& c : kBadUtf8) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.bytes.size());
    const int need = MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), n, nullptr, 0);
    ASSERT_EQ(need, static_cast<int>(c.replaced.size()));
    std::vector<char16_t> out(need);
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), n, out.data(), need), need);
    EXPECT_EQ(std::u16string(out.begin(), out.end()), c.replaced);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), n, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
}

// Each row spoils one argument of an otherwise valid call, so the error code can be traced to that
// argument. The W rows convert to narrow text and the M rows to wide.
TEST(CodePage, BadParametersFailWithTheirErrorCode) {
  char narrow[8];
  char16_t wide[8];
  BOOL used = FALSE;
  struct Case {
    const char* what;
    // Kept as a callable so that the loop can clear the last error right before the conversion
    // runs.
    std::function<int()> call;
    DWORD error;
  };
  const Case cases[] = {
      {"W: other code page", [&] { return WideCharToMultiByte(1252, 0, u"a", 1, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"W: null input", [&] { return WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"W: zero length", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 0, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"W: length below -1", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -2, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"W: negative output size",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, -1, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"W: null output with a size",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"W: default character", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, "?", nullptr); },
       ERROR_INVALID_PARAMETER},
      {"W: used-default flag", [&] { return WideCharToMultiByte(CP_ACP, 0, u"a", 1, narrow, 8, nullptr, &used); },
       ERROR_INVALID_PARAMETER},
      {"W: unknown flags", [&] { return WideCharToMultiByte(CP_UTF8, 0x400, u"a", 1, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {"M: other code page", [&] { return MultiByteToWideChar(437, 0, "a", 1, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"M: null input", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 8); },
       ERROR_INVALID_PARAMETER},
      {"M: zero length", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"M: length below -1", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -5, wide, 8); },
       ERROR_INVALID_PARAMETER},
      {"M: negative output size", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -1); },
       ERROR_INVALID_PARAMETER},
      {"M: null output with a size", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 8); },
       ERROR_INVALID_PARAMETER},
      {"M: unknown flags", [&] { return MultiByteToWideChar(CP_ACP, 0x1, "a", 1, wide, 8); }, ERROR_INVALID_FLAGS},
  };
  for (const Case& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // The call that was given this flag is rejected, so it must not have written to it.
  EXPECT_FALSE(used);
}
