/*
 * Checks the text form of GUIDs in both directions, through CLSIDFromString, IIDFromString and
 * StringFromGUID2, and the comparison of two GUIDs. Two tables supply the parsing cases: kValid
 * pairs accepted texts with the value they must give, and kInvalid lists texts that must be
 * refused. The round trip formats the values of kValid and parses them back, so a row added there
 * is used in both directions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ole/oleauto.h"

namespace {

// No two of the sixteen bytes are equal, so swapped fields or a wrong byte order change the
// result.
constexpr GUID kSample = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// The text in a heap block of exactly its size, so that reading past the
// terminator is caught by the address checker.
std::unique_ptr<OLECHAR[]> Exact(std::u16string_view text) {
  // One extra unit holds the terminator, so an empty text still gets a block of one unit.
  auto buf = std::make_unique<OLECHAR[]>(text.size() + 1);
  std::memcpy(buf.get(), text.data(), text.size() * sizeof(OLECHAR));
  buf[text.size()] = 0;
  return buf;
}

struct ValidCase {
  const char16_t* text;
  GUID expected;
};

const ValidCase kValid[] = {
    {u"{12345678-9ABC-DEF0-0123-456789ABCDEF}", kSample},
    {u"{12345678-9abc-def0-0123-456789abcdef}", kSample},
    {u"{12345678-9aBc-DeF0-0123-456789AbCdEf}", kSample},
    {u"{00000000-0000-0000-0000-000000000000}", GUID_NULL},
    {u"{00020400-0000-0000-C000-000000000046}", IID_IDispatch},
    {u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
     {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
};

// The row with the moved separator keeps 38 characters, 32 digits and 4 hyphens, so only a check
// of positions refuses it. The rows with blanks matter because number readers such as strtoul skip
// leading blanks.
const char16_t* const kInvalid[] = {
    u"",
    u"{",
    u"{12345678",
    u"12345678-9ABC-DEF0-0123-456789ABCDEF",     // no braces
    u"{12345678-9ABC-DEF0-0123-456789ABCDEF",    // no closing brace
    u"(12345678-9ABC-DEF0-0123-456789ABCDEF)",   // wrong brackets
    u"{12345678-9ABC-DEF0-0123-456789ABCDEF}x",  // trailing text
    u"{12345678-9ABC-DEF0-0123-456789ABCDE}",    // one digit short
    u"{12345678-9ABC-DEF0-0123-456789ABCDEF0}",  // one digit long
    u"{12345678+9ABC-DEF0-0123-456789ABCDEF}",   // wrong separator
    u"{123456789ABC-DEF0-0123-456789ABCDEF-}",   // separator moved
    u"{1234567G-9ABC-DEF0-0123-456789ABCDEF}",   // not hex
    u"{12345678-9ABC-DEF0-0123-456789ABCDE }",
    u"{ 2345678-9ABC-DEF0-0123-456789ABCDEF}",
    u"{12345678-9ABC-DEF0-0123-456789ABCD\u0660F}",  // a digit, but not an ASCII one
    u"Ziqlon.Application",                           // program identifiers are not looked up
};

}  // namespace

TEST(Guid, ParsesTheBracedFormInAnyCase) {
  for (const ValidCase& c : kValid) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    auto text = Exact(c.text);
    GUID clsid{}, iid{};
    EXPECT_EQ(CLSIDFromString(text.get(), &clsid), S_OK);
    EXPECT_EQ(IIDFromString(text.get(), &iid), S_OK);
    EXPECT_TRUE(IsEqualGUID(clsid, c.expected));
    EXPECT_TRUE(IsEqualGUID(iid, c.expected));
  }
}

TEST(Guid, RejectsEverythingElseWithTheDocumentedCodes) {
  for (const char16_t* raw : kInvalid) {
    const std::u16string_view view(raw);
    // One row holds a character outside ASCII, so the trace gives the length and not the text.
    SCOPED_TRACE(::testing::Message() << "case of " << view.size() << " characters");
    auto text = Exact(view);
    GUID clsid = kSample, iid = kSample;
    // Both functions refuse the same texts but with different codes.
    EXPECT_EQ(CLSIDFromString(text.get(), &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(IIDFromString(text.get(), &iid), E_INVALIDARG);
  }
}

TEST(Guid, NullArgumentsAreInvalid) {
  GUID g{};
  EXPECT_EQ(CLSIDFromString(nullptr, &g), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromString(u"{12345678-9ABC-DEF0-0123-456789ABCDEF}", nullptr), E_INVALIDARG);
  EXPECT_EQ(IIDFromString(nullptr, &g), E_INVALIDARG);
  EXPECT_EQ(IIDFromString(u"{12345678-9ABC-DEF0-0123-456789ABCDEF}", nullptr), E_INVALIDARG);
}

TEST(Guid, FormatsUpperCaseWithBracesAndTerminator) {
  OLECHAR buf[64];
  std::fill(std::begin(buf), std::end(buf), u'#');
  // The 39 units are 32 digits, 4 hyphens, 2 braces and the terminator, which the return value
  // counts too.
  ASSERT_EQ(StringFromGUID2(kSample, buf, 39), 39);
  EXPECT_EQ(std::u16string(buf), u"{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  EXPECT_EQ(buf[39], u'#');  // nothing written past the terminator
}

TEST(Guid, FormatRoundTripsThroughParse) {
  for (const ValidCase& c : kValid) {
    OLECHAR buf[39];
    ASSERT_EQ(StringFromGUID2(c.expected, buf, 39), 39);
    GUID back{};
    EXPECT_EQ(CLSIDFromString(buf, &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(back, c.expected));
  }
}

TEST(Guid, FormatRefusesShortOrMissingBuffers) {
  OLECHAR buf[38];
  std::fill(std::begin(buf), std::end(buf), u'#');
  // A count of 38 has room for the text but not its terminator, and -1 would look huge if it were
  // taken as unsigned.
  for (int cch : {-1, 0, 1, 38}) {
    EXPECT_EQ(StringFromGUID2(kSample, buf, cch), 0) << cch;
  }
  EXPECT_EQ(buf[0], u'#');
  EXPECT_EQ(StringFromGUID2(kSample, nullptr, 39), 0);
}

TEST(Guid, EqualityLooksAtEveryByte) {
  EXPECT_TRUE(IsEqualGUID(kSample, kSample));
  EXPECT_TRUE(kSample == MakeGuid("{12345678-9ABC-DEF0-0123-456789ABCDEF}"));
  for (std::size_t i = 0; i < sizeof(GUID); ++i) {
    GUID other = kSample;
    // Flipping one bit in one byte at a time exposes a comparison that skips part of the
    // structure.
    reinterpret_cast<BYTE*>(&other)[i] ^= 0x01;
    EXPECT_FALSE(IsEqualGUID(kSample, other)) << "byte " << i;
    EXPECT_TRUE(kSample != other);
  }
}
