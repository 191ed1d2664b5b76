/*
 * Tests the BSTR functions against the memory layout callers rely on: a four-byte byte count just
 * below the characters and a zero character after them. One helper reads the count from raw memory
 * and the other goes through SysStringLen, so a bad prefix and a bad length call show up
 * separately. The tests go from plain allocation through null, odd-length and oversized requests
 * to reallocation, including from a source inside the string being replaced.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ole/oleauto.h"

namespace {

// A BSTR points at its first character, so the count is found by stepping back four bytes; memcpy
// avoids reading it through a mistyped pointer.
DWORD PrefixOf(BSTR s) {
  DWORD len = 0;
  std::memcpy(&len, reinterpret_cast<const BYTE*>(s) - sizeof(DWORD), sizeof(len));
  return len;
}

std::u16string Text(BSTR s) { return std::u16string(s, SysStringLen(s)); }

}  // namespace

TEST(Bstr, LayoutIsByteLengthPrefixCharactersAndTerminator) {
  struct Case {
    std::u16string text;
  };
  const Case cases[] = {{u""}, {u"a"}, {u"hello"}, {std::u16string(u"a\0b", 3)}, {std::u16string(1000, u'x')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    BSTR s = SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
    ASSERT_NE(s, nullptr);
    // The prefix counts bytes, not characters: "hello" has 5 characters and a prefix of 10.
    EXPECT_EQ(PrefixOf(s), c.text.size() * sizeof(OLECHAR));
    EXPECT_EQ(SysStringLen(s), c.text.size());
    EXPECT_EQ(SysStringByteLen(s), c.text.size() * sizeof(OLECHAR));
    EXPECT_EQ(Text(s), c.text);
    EXPECT_EQ(s[c.text.size()], 0);
    SysFreeString(s);
  }
}

TEST(Bstr, AllocStringStopsAtTheFirstZero) {
  BSTR s = SysAllocString(u"abc\0def");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Text(s), u"abc");
  SysFreeString(s);

  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);  // an empty string is not a null one
  EXPECT_EQ(SysStringLen(empty), 0u);
  EXPECT_EQ(empty[0], 0);
  SysFreeString(empty);
}

TEST(Bstr, NullSourcesAndNullStrings) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);

  // A null source gives a buffer of the requested length with only the terminator set.
  BSTR s = SysAllocStringLen(nullptr, 7);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 7u);
  EXPECT_EQ(s[7], 0);
  for (int i = 0; i < 7; ++i) s[i] = u'z';  // the whole length is writable
  EXPECT_EQ(Text(s), u"zzzzzzz");
  SysFreeString(s);

  BSTR b = SysAllocStringByteLen(nullptr, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringByteLen(b), 5u);
  SysFreeString(b);
}

TEST(Bstr, ByteLengthStringsKeepOddLengthsAndEndInAWholeZeroCharacter) {
  struct Case {
    const char* bytes;
    UINT len;
  };
  const Case cases[] = {{"", 0}, {"a", 1}, {"ab", 2}, {"abc", 3}, {"abcd\xff", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    BSTR s = SysAllocStringByteLen(c.bytes, c.len);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringByteLen(s), c.len);
    // An odd last byte is not counted as a character: 5 bytes give a length of 2.
    EXPECT_EQ(SysStringLen(s), c.len / 2);
    const auto* raw = reinterpret_cast<const BYTE*>(s);
    EXPECT_EQ(std::memcmp(raw, c.bytes, c.len), 0);
    EXPECT_EQ(raw[c.len], 0);
    // The character that holds the last byte, and the one after it, end the string.
    OLECHAR terminator = 1;
    // The offset rounds the length up to a whole character: 5 bytes give offset 6, 4 bytes give 4.
    // The variable starts at 1, so the zero must come from the string.
    std::memcpy(&terminator, raw + (c.len + 1) / 2 * 2, sizeof(OLECHAR));
    EXPECT_EQ(terminator, 0);
    SysFreeString(s);
  }
}

TEST(Bstr, HugeLengthsFailInsteadOfWrapping) {
  struct Case {
    const char* what;
    UINT len;
  };
  // A length whose bytes plus prefix and terminator do not fit in 32 bits.
  const Case chars[] = {{"max", 0xFFFFFFFFu}, {"2^31", 0x80000000u}, {"byte length wraps", 0x7FFFFFFFu},
                        {"prefix tips over", 0x7FFFFFFEu}};
  // In 32 bits, 0x80000000 characters double to 0 bytes, and 0x7FFFFFFE double to 0xFFFFFFFC,
  // which the four prefix bytes wrap to 0.
  for (const Case& c : chars) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SysAllocStringLen(nullptr, c.len), nullptr);
    // The source holds one character, so the length has to be refused before anything is copied.
    EXPECT_EQ(SysAllocStringLen(u"x", c.len), nullptr);
    BSTR s = SysAllocString(u"keep");
    EXPECT_FALSE(SysReAllocStringLen(&s, nullptr, c.len));
    EXPECT_EQ(Text(s), u"keep");  // a failed reallocation leaves the old string
    SysFreeString(s);
  }
  const Case bytes[] = {{"max", 0xFFFFFFFFu}, {"prefix tips over", 0xFFFFFFFAu}, {"terminator tips over", 0xFFFFFFFCu}};
  for (const Case& c : bytes) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, c.len), nullptr);
  }
}

TEST(Bstr, ReAllocReplacesAndFreesTheOldString) {
  BSTR s = SysAllocString(u"first");
  ASSERT_TRUE(SysReAllocString(&s, u"second value"));
  EXPECT_EQ(Text(s), u"second value");
  ASSERT_TRUE(SysReAllocStringLen(&s, u"abcdef", 3));
  EXPECT_EQ(Text(s), u"abc");
  EXPECT_EQ(s[3], 0);
  ASSERT_TRUE(SysReAllocStringLen(&s, nullptr, 4));
  EXPECT_EQ(SysStringLen(s), 4u);
  EXPECT_EQ(s[4], 0);
  SysFreeString(s);

  BSTR none = nullptr;
  ASSERT_TRUE(SysReAllocString(&none, u"from null"));
  EXPECT_EQ(Text(none), u"from null");
  SysFreeString(none);
}

TEST(Bstr, ReAllocFromInsideTheOldString) {
  BSTR s = SysAllocString(u"hello world");
  // The source lies in the buffer being replaced, so its text must be copied before that buffer is
  // released.
  ASSERT_TRUE(SysReAllocString(&s, s + 6));
  EXPECT_EQ(Text(s), u"world");
  ASSERT_TRUE(SysReAllocStringLen(&s, s + 1, 3));
  EXPECT_EQ(Text(s), u"orl");
  ASSERT_TRUE(SysReAllocStringLen(&s, s, SysStringLen(s)));
  EXPECT_EQ(Text(s), u"orl");
  SysFreeString(s);
}

TEST(Bstr, ReAllocWithNullArguments) {
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
  EXPECT_FALSE(SysReAllocStringLen(nullptr, u"x", 1));
  BSTR s = SysAllocString(u"gone");
  // A null source counts as success and leaves a null string, so nothing remains to be freed.
  EXPECT_TRUE(SysReAllocString(&s, nullptr));
  EXPECT_EQ(s, nullptr);
}
