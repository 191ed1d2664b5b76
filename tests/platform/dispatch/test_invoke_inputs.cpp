// Inputs of the invoke fuzzer kept as a table: each runs through the same
// harness (the caller's arguments must come back untouched, every reference
// given back, nothing leaked) and must give the HRESULT noted beside it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "invoke_input.h"
#include "ole/invokestub.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the parts in the order given, with no separators or length prefixes, so the bytes must
// already follow the order the harness reads them in. An empty part, such as the default namedIds
// of Call, adds nothing.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Low byte first: 12345 (0x3039) becomes 39 30 00 00.
Bytes U32(std::uint32_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)}; }

// Indices into the harness tables.
enum Type : std::uint8_t {
  // These only partly coincide with the VT_ constants: kI4 is 3 like VT_I4, but kUI1 is 16 where
  // VT_UI1 is 17, so a VARTYPE cannot be used in their place.
  kEmpty = 0, kI2 = 2, kI4 = 3, kR8 = 5, kBstr = 8, kDispatch = 9, kError = 10, kVariant = 12, kDecimal = 14,
  kUI1 = 16, kArrayI4 = 23, kArrayBstr = 24
};
// Combined with a Type to pass the value by reference: kRef | kI4 is 0x83.
constexpr std::uint8_t kRef = 0x80;
// Takes the place of a type byte and is followed by a selector: the table uses 0 for an invalid
// type and 1 for a vector type.
constexpr std::uint8_t kInvalid = 0xC0;
enum Flags : std::uint8_t { kMethod = 0, kGet = 1, kPut = 3, kPutRef = 4 };
// With kNoExcepInfo the member's own failure code comes back instead of DISP_E_EXCEPTION, as the
// two "member failure" cases show.
enum Shape : std::uint8_t { kAll = 0, kNoExcepInfo = 2 };

// head: member (DISPID below 21 or 40..48 by index), flags, shape, count,
// named count byte and the named identifiers.
Bytes Call(std::uint8_t member, std::uint8_t flags, std::uint8_t shape, std::uint8_t count, std::uint8_t named = 0,
           Bytes namedIds = {}) {
  // The arguments are appended by the caller in declaration order. Nothing here checks count or
  // named against what follows, which lets a case claim two named identifiers for one argument.
  return Cat({{member, flags, shape, count, named}, namedIds});
}
Bytes I4(std::uint32_t v) { return Cat({{kI4}, U32(v)}); }
Bytes RefI4(std::uint32_t v) { return Cat({{kRef | kI4}, U32(v)}); }
// An argument left out: accepted for an optional parameter, refused with DISP_E_PARAMNOTOPTIONAL
// for a required one.
Bytes Missing() { return {kError, 1}; }
Bytes Object(std::uint8_t which) { return {kDispatch, which}; }  // 0 none, 1 and 2 fakes, 3 the probe itself
// The length byte counts characters, not bytes, so the text may have at most 255 of them. Each is
// widened with a zero high byte, which holds for ASCII only: "ab" becomes type, 2, 'a', 0, 'b', 0.
Bytes Text(std::uint8_t type, const char* ascii) {
  Bytes out{type, static_cast<std::uint8_t>(std::strlen(ascii))};
  for (const char* c = ascii; *c; ++c) out.insert(out.end(), {static_cast<std::uint8_t>(*c), 0});
  return out;
}

// The probe's Outputs (given by its DISPID) with a script's variables: each a
// VARIANT by reference holding a value (a text, a fake object, the other
// fake object, an array of one long, a long).
Bytes OutputsIntoVariables(std::uint32_t fail) {
  constexpr std::uint8_t kVariable = kRef | kVariant;
  // DISPID 21 is past the members reachable by index, hence the 0x80 form with the whole DISPID.
  // The parameters after fail are a long, a text, an object, an array of doubles and a VARIANT, so
  // the first, second and fourth variables hold another type than the one written back.
  return Cat({{0x80}, U32(21), {kMethod, kAll, 6, 0}, I4(fail), {kVariable, kBstr, 2, 'a', 0, 'b', 0},
              {kVariable, kDispatch, 1}, {kVariable, kDispatch, 2}, {kVariable, kArrayI4, 1}, U32(5),
              {kVariable, kI4}, U32(9)});
}

struct Case {
  const char* name;
  Bytes input;
  // Compared exactly, so one success or failure code does not stand for another.
  HRESULT expected;
};

// An encoded byte despite its type, not the value of DISPID_PROPERTYPUT. It must stay a
// compile-time constant, or the braced byte lists that use it would be narrowing conversions.
const DISPID kPutId = 1;  // named identifier byte with the low bit set: DISPID_PROPERTYPUT

// Some answers depend on single bytes. In the overflow case the in-out counter goes from 255 to
// 256, which no longer fits the caller's byte. The refused decimal has scale 200, above the limit
// of 28. An array count of 0xFF gives a null array, while 0 gives an empty one.
std::vector<Case> KnownCases() {
  return {
      {"empty input", {}, DISP_E_MEMBERNOTFOUND},
      {"add", Cat({Call(19, kMethod, kAll, 2), I4(1), I4(2)}), S_OK},
      {"add by reference", Cat({Call(19, kMethod, kAll, 2), RefI4(1), RefI4(2)}), S_OK},
      {"more named than arguments", Cat({Call(19, kMethod, kAll, 1, 2, {kPutId, kPutId}), I4(1)}), E_INVALIDARG},
      {"invalid variant type", Cat({Call(19, kMethod, kAll, 2), I4(1), {kInvalid, 0}}), DISP_E_BADVARTYPE},
      {"vector type", Cat({Call(19, kMethod, kAll, 2), {kInvalid, 1}, I4(1)}), DISP_E_BADVARTYPE},
      {"the probe as a number", Cat({Call(19, kMethod, kAll, 2), Object(3), I4(2)}), DISP_E_TYPEMISMATCH},
      {"a fake object as a number", Cat({Call(19, kMethod, kAll, 2), Object(1), I4(2)}), DISP_E_TYPEMISMATCH},
      {"child set to the probe itself", Cat({Call(11, kPutRef, kAll, 1, 1, {kPutId}), Object(3)}), S_OK},
      {"child set to a fake object", Cat({Call(11, kPutRef, kAll, 1, 1, {kPutId}), Object(2)}), S_OK},
      {"decimal by reference into a long",
       Cat({Call(19, kMethod, kAll, 2), {kRef | kDecimal, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, I4(1)}), S_OK},
      {"decimal with a scale out of range",
       Cat({Call(19, kMethod, kAll, 2), {kDecimal, 0, 0, 200, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, I4(1)}),
       E_INVALIDARG},
      {"in-out through other reference types",
       Cat({Call(7, kMethod, kAll, 5), {kRef | kI2, 1, 0}, {kRef | kVariant, kI4, 5, 0, 0, 0}, I4(3),
            RefI4(4), {kRef | kDispatch, 0}}),
       S_OK},
      {"in-out with fake objects by reference",
       Cat({Call(7, kMethod, kAll, 5), RefI4(1), Text(kRef | kBstr, "ab"), {kRef | kVariant, kI4, 5, 0, 0, 0},
            {kRef | kR8, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {kRef | kDispatch, 1}}),
       S_OK},
      {"write-back that overflows", Cat({Call(7, kMethod, kAll, 5), {kRef | kUI1, 255}, Text(kRef | kBstr, "x"),
                                         {kRef | kVariant, kI4, 5, 0, 0, 0}, RefI4(1), {kRef | kDispatch, 0}}),
       DISP_E_OVERFLOW},
      {"member failure", Cat({Call(15, kMethod, kAll, 1), I4(0x80004001u)}), DISP_E_EXCEPTION},
      {"member failure without EXCEPINFO", Cat({Call(15, kMethod, kNoExcepInfo, 1), I4(0x80004001u)}), E_NOTIMPL},
      {"unknown member", Cat({{0x80}, U32(12345), {kMethod, kAll, 0, 0}}), DISP_E_MEMBERNOTFOUND},
      {"raw invoke flags", Cat({{19, 0x80, 0x34, 0x12, kAll, 2, 0}, I4(1), I4(2)}), DISP_E_MEMBERNOTFOUND},
      {"raw locale", Cat({{19, 0x46}, U32(0xFFFFFFFFu), {kAll, 2, 0}, I4(1), I4(2)}), S_OK},
      {"arrays through a variant reference",
       Cat({Call(5, kMethod, kAll, 2), {kArrayI4, 2}, U32(1), U32(2), {kRef | kVariant, kArrayBstr, 1, 1, 'a', 0}}),
       S_OK},
      {"array of the wrong element type", Cat({Call(5, kMethod, kAll, 2), {kArrayBstr, 0}, {kRef | kArrayBstr, 0}}),
       DISP_E_TYPEMISMATCH},
      {"null arrays", Cat({Call(5, kMethod, kAll, 2), {kArrayI4, 0xFF}, {kRef | kArrayBstr, 0xFF}}), S_OK},
      {"optional with a gap", Cat({Call(8, kMethod, kAll, 3), I4(1), Missing(), I4(7)}), S_OK},
      {"required argument missing", Cat({Call(8, kMethod, kAll, 1), Missing()}), DISP_E_PARAMNOTOPTIONAL},
      {"too many arguments", Cat({Call(19, kMethod, kAll, 12), I4(0), I4(0), I4(0), I4(0), I4(0), I4(0), I4(0),
                                  I4(0), I4(0), I4(0), I4(0), I4(0)}),
       DISP_E_BADPARAMCOUNT},
      {"put without the named value", Cat({Call(9, kPut, kAll, 1), I4(5)}), DISP_E_PARAMNOTOPTIONAL},
      {"put with a plain named identifier", Cat({Call(9, kPut, kAll, 1, 1, {0}), I4(5)}), DISP_E_NONAMEDARGS},
      {"out-only members given empty storage",
       Cat({Call(6, kMethod, kAll, 9), {kRef | kI2, 0, 0}, RefI4(0), {kRef | 19, 0, 0, 0, 0, 0, 0, 0, 0},
            {kRef | kR8, 0, 0, 0, 0, 0, 0, 0, 0}, {kRef | 11, 0, 0}, {kRef | kBstr}, {kRef | kVariant},
            {kRef | 6, 0, 0, 0, 0, 0, 0, 0, 0}, {kRef | 7, 0, 0, 0, 0, 0, 0, 0, 0}}),
       S_OK},
      {"objects out into variant references",
       Cat({Call(4, kMethod, kAll, 4), Object(1), {13, 2}, {kRef | kVariant}, {kRef | kVariant}}), S_OK},
      {"outputs into variables holding values", OutputsIntoVariables(0), S_OK},
      {"outputs into variables holding values, the member failing", OutputsIntoVariables(0x80004005u),
       DISP_E_EXCEPTION},
      {"text for a double", Cat({Call(13, kMethod, kAll, 10), Text(kBstr, "1.5"), I4(2), I4(3), I4(4), I4(5), I4(6),
                                 I4(7), I4(8), I4(9), Text(kBstr, "x")}),
       DISP_E_TYPEMISMATCH},
  };
}

// One harness serves all cases in table order. The ASSERT returns from this helper alone, so a
// caller still runs what follows the call.
void ExpectKnownAnswers() {
  zqfuzz::Harness harness;
  ASSERT_TRUE(harness.Ready());
  for (const Case& c : KnownCases()) {
    // Every case fails on the same source lines, so the name is what tells them apart.
    SCOPED_TRACE(c.name);
    // Run reports the harness's own checks, not the call's outcome: an input whose expected answer
    // is an error must still return true here.
    EXPECT_TRUE(harness.Run(c.input.data(), c.input.size()));
    // LastResult belongs to the latest Run, so it is read before the next case. The argument index
    // is only printed, not checked.
    EXPECT_EQ(c.expected, harness.LastResult()) << "argument error at " << harness.LastArgErr();
  }
}

TEST(InvokeInputs, KnownInputsKeepTheirAnswers) { ExpectKnownAnswers(); }

// The same inputs with every member called as DispCallFunc calls it, in place
// of the probe's typed calls: the same answers.
TEST(InvokeInputs, KnownInputsKeepTheirAnswersWithoutTypedCalls) {
  // Set before the harness is created, so all its calls go the general way.
  ZqUseInvokeStubs(FALSE);
  ExpectKnownAnswers();
  // Reached even when the harness is not ready; without it the setting would carry over into later
  // tests.
  ZqUseInvokeStubs(TRUE);
}

}  // namespace
