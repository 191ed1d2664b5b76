/*
 * Checks the ownership rules of VariantInit, VariantClear, VariantCopy and VariantCopyInd by
 * counting references on fake COM objects and comparing raw bytes. A FakeUnknown stands at one
 * reference while nothing else holds it, so a test adds up the holders it created, compares the
 * sum with Refs(), and expects 1 again after clean-up. Unknown() and Dispatch() hand out the
 * pointer without counting it: a variant that is to own its pointer needs a separate AddRef, and
 * one that only borrows it must not be cleared. Destinations are often pre-filled with junk, so
 * that bytes a function failed to write show up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_unknown.h"
#include "ole/oleauto.h"

namespace {

// The type is set after the fill, which would otherwise overwrite it. The payload is then a junk
// pointer, so a function that follows or frees it instead of stopping at the type is likely to
// crash.
VARIANT Filled(VARTYPE vt) {
  VARIANT v;
  std::memset(&v, 0xA5, sizeof(v));
  v.vt = vt;
  return v;
}

// Compares the reserved words and the unused part of the union too, so a copy passes only if it
// carries the whole structure and not just the member that belongs to its type.
bool SameBytes(const VARIANT& a, const VARIANT& b) { return std::memcmp(&a, &b, sizeof(VARIANT)) == 0; }

// The length comes from the BSTR's own prefix, not from a search for a terminator, so a wrong
// stored length makes the comparison fail.
std::u16string VariantText(BSTR s) { return std::u16string(s, SysStringLen(s)); }

// SafeArrayPutElement takes a reference for each element, so the object's count rises by count: 3
// elements bring a fresh object from 1 to 4. Destroying the array gives them back. The caller owns
// the array.
SAFEARRAY* ArrayOfUnknowns(FakeUnknown& obj, ULONG count) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UNKNOWN, 0, count);
  for (LONG i = 0; i < static_cast<LONG>(count); ++i) SafeArrayPutElement(psa, &i, obj.Unknown());
  return psa;
}

}  // namespace

TEST(Variant, InitSetsEmptyAndClearsTheReservedWords) {
  VARIANT v = Filled(VT_I4);
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(v.wReserved1, 0);
  EXPECT_EQ(v.wReserved2, 0);
  EXPECT_EQ(v.wReserved3, 0);
}

TEST(Variant, ClearReleasesWhatTheVariantOwns) {
  FakeUnknown obj;
  {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = obj.Unknown();
    // This is the reference the variant will own. The count goes to 2 here and VariantClear must
    // bring it back to 1.
    obj.AddRef();
    ASSERT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(obj.Refs(), 1u);
  }
  {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = obj.Dispatch();
    obj.AddRef();
    ASSERT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(obj.Refs(), 1u);
  }
  {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"freed by VariantClear");  // the leak checker sees it otherwise
    ASSERT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
  }
  {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UNKNOWN;
    v.parray = ArrayOfUnknowns(obj, 3);
    // One reference of the object's own plus three array elements.
    EXPECT_EQ(obj.Refs(), 4u);
    ASSERT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(obj.Refs(), 1u);
  }
}

TEST(Variant, ClearAcceptsNullPayloads) {
  // The casts give the braced list a single element type, which the range-based for needs to
  // deduce it.
  for (VARTYPE vt : {VARTYPE{VT_BSTR}, VARTYPE{VT_UNKNOWN}, VARTYPE{VT_DISPATCH}, VARTYPE(VT_ARRAY | VT_I4)}) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    // byref shares its storage with bstrVal, punkVal, pdispVal and parray, so one assignment nulls
    // the payload for each type in the list.
    v.byref = nullptr;
    EXPECT_EQ(VariantClear(&v), S_OK) << vt;
    EXPECT_EQ(v.vt, VT_EMPTY);
  }
}

TEST(Variant, ClearOfByrefFreesNothing) {
  FakeUnknown obj;
  IUnknown* punk = obj.Unknown();
  BSTR text = SysAllocString(u"still mine");
  SAFEARRAY* psa = ArrayOfUnknowns(obj, 2);
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_BSTR;
  // inner shares the string with the local variable text. Only text is freed at the end; clearing
  // inner as well would free the string twice.
  inner.bstrVal = text;

  struct Case {
    VARTYPE vt;
    // Address of the variable that holds the value, one level further out than the payload of an
    // owning variant.
    void* target;
  };
  const Case cases[] = {{VT_BYREF | VT_UNKNOWN, &punk},
                        {VT_BYREF | VT_BSTR, &text},
                        {VT_BYREF | VT_ARRAY | VT_UNKNOWN, &psa},
                        {VT_BYREF | VT_VARIANT, &inner}};
  for (const Case& c : cases) {
    VARIANT v;
    VariantInit(&v);
    v.vt = c.vt;
    v.byref = c.target;
    EXPECT_EQ(VariantClear(&v), S_OK) << c.vt;
    EXPECT_EQ(v.vt, VT_EMPTY);
  }
  // 1 for the object and 2 for the elements of psa. Had a clear followed the reference to punk or
  // to the array, the count would be lower.
  EXPECT_EQ(obj.Refs(), 3u);
  // The string is reachable through both the VT_BSTR reference and inner, so finding it intact
  // covers both cases.
  EXPECT_EQ(VariantText(text), u"still mine");
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(obj.Refs(), 1u);
  SysFreeString(text);
}

// Types that have no place in a VARIANT (for VT_VARIANT, VT_CLSID and
// VT_BYREF | VT_EMPTY see TypesSomeFunctionsTake).
const VARTYPE kBadTypes[] = {
    VT_BYREF | VT_NULL,
    VT_ARRAY | VT_EMPTY,
    VT_ARRAY | VT_NULL,
    15,
    VT_VOID,
    VT_HRESULT,
    VT_PTR,
    VT_SAFEARRAY,
    VT_CARRAY,
    VT_USERDEFINED,
    VT_LPSTR,
    VT_LPWSTR,
    VT_INT_PTR,
    VT_FILETIME,
    VT_BSTR_BLOB,
    VT_VECTOR | VT_I4,
    VT_RESERVED | VT_I4,
    VT_ILLEGAL,
    0x0FFF,
    VT_BYREF | 15,
    VT_ARRAY | VT_HRESULT,
};

TEST(Variant, ClearOfAnUnknownTypeFailsAndLeavesTheVariantAlone) {
  for (VARTYPE vt : kBadTypes) {
    VARIANT v = Filled(vt);
    const VARIANT before = v;
    // The type has to be rejected before the payload is touched, since the payload is not a valid
    // pointer.
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << std::hex << vt;
    EXPECT_TRUE(SameBytes(v, before)) << std::hex << vt;
  }
}

// A plain VT_VARIANT holds nothing: it is cleared and copied as it is.
// VariantClear also empties a VT_CLSID. A reference to VT_EMPTY is no
// reference VariantCopyInd can follow.
TEST(Variant, TypesSomeFunctionsTake) {
  struct Row {
    VARTYPE vt;
    // Expected results of VariantClear, VariantCopy and VariantCopyInd for this type.
    HRESULT clear, copy, copyInd;
  };
  const Row rows[] = {
      {VT_VARIANT, S_OK, S_OK, S_OK},
      {VT_CLSID, S_OK, DISP_E_BADVARTYPE, DISP_E_BADVARTYPE},
      {VT_BYREF | VT_EMPTY, DISP_E_BADVARTYPE, DISP_E_BADVARTYPE, E_INVALIDARG},
  };
  FakeUnknown obj;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.vt);
    VARIANT v = Filled(r.vt);
    const VARIANT before = v;
    EXPECT_EQ(VariantClear(&v), r.clear);
    if (r.clear == S_OK) {
      EXPECT_EQ(v.vt, VT_EMPTY);
    } else {
      EXPECT_TRUE(SameBytes(v, before));
    }
    for (bool ind : {false, true}) {
      // A fresh source is built for both copy functions because v may already have been emptied by
      // the clear above.
      const VARIANT src = Filled(r.vt);
      VARIANT dst;
      VariantInit(&dst);
      dst.vt = VT_UNKNOWN;
      dst.punkVal = obj.Unknown();
      // The destination owns a real reference, which tells the outcomes apart: a successful copy
      // must release it, a refused one must leave it in place.
      obj.AddRef();
      const HRESULT want = ind ? r.copyInd : r.copy;
      EXPECT_EQ(ind ? VariantCopyInd(&dst, &src) : VariantCopy(&dst, &src), want) << ind;
      if (want == S_OK) {
        EXPECT_TRUE(SameBytes(dst, src));  // nothing in it to copy deeper
      } else {
        EXPECT_EQ(dst.vt, VT_UNKNOWN);
        // After a refusal the destination still holds its reference, so it is released here.
        // Either way the count below is back to 1.
        EXPECT_EQ(VariantClear(&dst), S_OK);
      }
      EXPECT_EQ(obj.Refs(), 1u);
    }
  }
}

TEST(Variant, NullArgumentsAreInvalid) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(nullptr, &v), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(&v, nullptr), E_INVALIDARG);
  EXPECT_EQ(VariantCopyInd(nullptr, &v), E_INVALIDARG);
  EXPECT_EQ(VariantCopyInd(&v, nullptr), E_INVALIDARG);
  // There is no result to check: returning without a crash is the whole test.
  VariantInit(nullptr);
}

TEST(Variant, ClearOfALockedArrayFailsAndKeepsIt) {
  FakeUnknown obj;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UNKNOWN;
  v.parray = ArrayOfUnknowns(obj, 2);
  ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  // The type must survive the failure, or the second VariantClear would find nothing to free and
  // the array would leak.
  EXPECT_EQ(v.vt, VT_ARRAY | VT_UNKNOWN);
  // 1 + 2 elements: the lock has to be noticed before the first element is released.
  EXPECT_EQ(obj.Refs(), 3u);
  ASSERT_EQ(SafeArrayUnlock(v.parray), S_OK);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(obj.Refs(), 1u);
}

// Fixed-size values: copied bit for bit, in place and through a reference.
struct ScalarCase {
  VARTYPE vt;
  // Payload bytes that a by-reference copy must carry; 0 marks a type without a by-reference form.
  std::size_t size;
  // Stored through the 64-bit member, with the value in the low bytes.
  ULONGLONG bits;
};
const ScalarCase kScalars[] = {
    {VT_EMPTY, 0, 0},
    {VT_NULL, 0, 0},
    {VT_I1, 1, 0x80},
    {VT_UI1, 1, 0xFE},
    {VT_I2, 2, 0x8001},
    {VT_UI2, 2, 0xFFFE},
    {VT_BOOL, 2, 0xFFFF},
    {VT_I4, 4, 0x80000001},
    {VT_UI4, 4, 0xFFFFFFFE},
    {VT_INT, 4, 0x12345678},
    {VT_UINT, 4, 0x87654321},
    {VT_R4, 4, 0x3FC00000},
    {VT_ERROR, 4, 0x80020004},
    {VT_I8, 8, 0x8000000000000001ull},
    {VT_UI8, 8, 0xFFFFFFFFFFFFFFFEull},
    {VT_R8, 8, 0x400921FB54442D18ull},
    {VT_CY, 8, 0x0000000000013880ull},
    {VT_DATE, 8, 0x40E5F8C000000000ull},
};

TEST(Variant, CopyOfScalarsIsExact) {
  for (const ScalarCase& c : kScalars) {
    SCOPED_TRACE(c.vt);
    VARIANT src;
    VariantInit(&src);
    src.vt = c.vt;
    // Writes all eight bytes, so the part above a short type is known: for VT_I2 with 0x8001 the
    // upper six bytes are zero, and SameBytes checks them as well.
    src.ullVal = c.bits;
    // VT_I4 owns nothing, so clearing this junk-filled destination is legal, and a byte the copy
    // skips stays 0xA5.
    VARIANT dst = Filled(VT_I4);
    ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
    EXPECT_TRUE(SameBytes(dst, src));
  }
}

TEST(Variant, CopyOfDecimalKeepsAllSixteenBytes) {
  VARIANT src;
  // A DECIMAL overlays the start of the variant: scale and sign lie in wReserved1, Hi32 in the
  // next two reserved words and only Lo64 in the usual payload. A copy of just vt and the 8-byte
  // payload would lose the first three.
  src.decVal.scale = 4;
  src.decVal.sign = 0x80;
  src.decVal.Hi32 = 0x12345678;
  src.decVal.Lo64 = 0x9ABCDEF012345678ull;
  src.vt = VT_DECIMAL;
  VARIANT dst = Filled(VT_EMPTY);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_TRUE(SameBytes(dst, src));
}

TEST(Variant, CopyDuplicatesStringsAndKeepsOddByteLengths) {
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BSTR;
  // Three bytes are one and a half UTF-16 units. SysStringLen rounds that down to 1, so a copy
  // sized by characters would carry 2 bytes and lose the "c".
  src.bstrVal = SysAllocStringByteLen("abc", 3);
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(dst.vt, VT_BSTR);
  // Separate allocations are what make it right to clear both variants below.
  EXPECT_NE(dst.bstrVal, src.bstrVal);
  EXPECT_EQ(SysStringByteLen(dst.bstrVal), 3u);
  EXPECT_EQ(std::memcmp(dst.bstrVal, "abc", 3), 0);
  EXPECT_EQ(VariantClear(&src), S_OK);
  EXPECT_EQ(VariantClear(&dst), S_OK);

}

// The copy of a null BSTR is a new empty string, whichever way it is reached.
TEST(Variant, CopyOfANullStringIsAnEmptyString) {
  VARIANT nullString;
  VariantInit(&nullString);
  nullString.vt = VT_BSTR;
  nullString.bstrVal = nullptr;
  BSTR none = nullptr;
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_BSTR;
  // The reference itself is valid and only the string it leads to is null. That must succeed,
  // unlike a null reference, which CopyIndOfANullReferenceFails expects to be refused.
  byRef.pbstrVal = &none;
  VARIANT viaVariant;
  VariantInit(&viaVariant);
  viaVariant.vt = VT_BYREF | VT_VARIANT;
  viaVariant.pvarVal = &nullString;
  // The longest chain: viaBoth leads to byRef, which leads to none, which is null.
  VARIANT viaBoth;
  VariantInit(&viaBoth);
  viaBoth.vt = VT_BYREF | VT_VARIANT;
  viaBoth.pvarVal = &byRef;

  struct Row {
    const char* what;
    const VARIANT* src;
    bool ind;
  };
  const Row rows[] = {{"VariantCopy", &nullString, false},
                      {"VariantCopyInd", &nullString, true},
                      {"VariantCopyInd of a reference", &byRef, true},
                      {"VariantCopyInd of a variant reference", &viaVariant, true},
                      {"VariantCopyInd of a variant reference to a reference", &viaBoth, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    VARIANT dst = Filled(VT_EMPTY);
    ASSERT_EQ(r.ind ? VariantCopyInd(&dst, r.src) : VariantCopy(&dst, r.src), S_OK);
    EXPECT_EQ(dst.vt, VT_BSTR);
    ASSERT_NE(dst.bstrVal, nullptr);
    EXPECT_EQ(SysStringByteLen(dst.bstrVal), 0u);
    EXPECT_EQ(dst.bstrVal[0], u'\0');
    EXPECT_EQ(VariantClear(&dst), S_OK);
  }
  // The new empty string belongs to the destination alone; the sources must still be null
  // afterwards.
  EXPECT_EQ(nullString.bstrVal, nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST(Variant, CopyAddRefsInterfacesAndDeepCopiesArrays) {
  FakeUnknown obj;
  for (VARTYPE vt : {VT_UNKNOWN, VT_DISPATCH}) {
    VARIANT src;
    VariantInit(&src);
    src.vt = vt;
    // punkVal and pdispVal occupy the same slot, so this assignment serves both types.
    src.punkVal = obj.Unknown();
    obj.AddRef();
    VARIANT dst;
    VariantInit(&dst);
    ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
    EXPECT_EQ(dst.punkVal, obj.Unknown());
    // The object itself, src and dst: 1 + 1 + 1.
    EXPECT_EQ(obj.Refs(), 3u);
    VariantClear(&dst);
    VariantClear(&src);
    EXPECT_EQ(obj.Refs(), 1u);
  }

  VARIANT src;
  VariantInit(&src);
  src.vt = VT_ARRAY | VT_UNKNOWN;
  src.parray = ArrayOfUnknowns(obj, 3);
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_NE(dst.parray, src.parray);
  // 1 + 3 elements in src + 3 in dst. A shared array, or elements copied without AddRef, would
  // leave it at 4.
  EXPECT_EQ(obj.Refs(), 7u);
  VariantClear(&src);
  EXPECT_EQ(obj.Refs(), 4u);
  VariantClear(&dst);
  EXPECT_EQ(obj.Refs(), 1u);
}

TEST(Variant, CopyClearsTheDestinationFirst) {
  FakeUnknown held, incoming;
  VARIANT dst;
  VariantInit(&dst);
  dst.vt = VT_UNKNOWN;
  dst.punkVal = held.Unknown();
  held.AddRef();
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_DISPATCH;
  // Borrowed without AddRef, so src is never cleared; the reference counted below belongs to dst.
  src.pdispVal = incoming.Dispatch();
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(held.Refs(), 1u);
  EXPECT_EQ(incoming.Refs(), 2u);
  VariantClear(&dst);
  EXPECT_EQ(incoming.Refs(), 1u);
}

TEST(Variant, CopyOfTheSameVariantIsANoOp) {
  FakeUnknown obj;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = obj.Unknown();
  obj.AddRef();
  // A copy normally clears its destination first. Here that would release the very value about to
  // be copied, so the call must leave v as it is, with the count at 2.
  EXPECT_EQ(VariantCopy(&v, &v), S_OK);
  EXPECT_EQ(v.punkVal, obj.Unknown());
  EXPECT_EQ(obj.Refs(), 2u);
  VariantClear(&v);
  EXPECT_EQ(obj.Refs(), 1u);
}

TEST(Variant, CopyOfAReferenceCopiesThePointerOnly) {
  FakeUnknown obj;
  IUnknown* punk = obj.Unknown();
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BYREF | VT_UNKNOWN;
  src.ppunkVal = &punk;
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  // Both variants now hold the address of the local punk and neither owns a reference, so neither
  // needs clearing, but punk must outlive them.
  EXPECT_TRUE(SameBytes(dst, src));
  EXPECT_EQ(obj.Refs(), 1u);
}

TEST(Variant, CopyOfAnUnknownTypeLeavesTheDestinationAlone) {
  FakeUnknown obj;
  for (VARTYPE vt : kBadTypes) {
    VARIANT src = Filled(vt);
    VARIANT dst;
    VariantInit(&dst);
    dst.vt = VT_UNKNOWN;
    // Borrowed on purpose: if a failing copy cleared the destination first, it would release a
    // reference nobody took and the final count would no longer be 1.
    dst.punkVal = obj.Unknown();
    EXPECT_EQ(VariantCopy(&dst, &src), DISP_E_BADVARTYPE) << std::hex << vt;
    // Some of these types carry VT_BYREF, so the type must be refused before the junk pointer is
    // followed.
    EXPECT_EQ(VariantCopyInd(&dst, &src), DISP_E_BADVARTYPE) << std::hex << vt;
    EXPECT_EQ(dst.vt, VT_UNKNOWN);
    EXPECT_EQ(dst.punkVal, obj.Unknown());
  }
  EXPECT_EQ(obj.Refs(), 1u);
}

TEST(Variant, CopyIntoALockedArrayFailsAndLeaksNothing) {
  FakeUnknown held, incoming;
  VARIANT dst;
  VariantInit(&dst);
  dst.vt = VT_ARRAY | VT_UNKNOWN;
  dst.parray = ArrayOfUnknowns(held, 1);
  ASSERT_EQ(SafeArrayLock(dst.parray), S_OK);
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_UNKNOWN;
  src.punkVal = incoming.Unknown();
  EXPECT_EQ(VariantCopy(&dst, &src), DISP_E_ARRAYISLOCKED);
  // The failed copy must not keep a reference to the incoming object, whether it took one and gave
  // it back or never took it.
  EXPECT_EQ(incoming.Refs(), 1u);
  // 1 + the single array element, which the locked destination still holds.
  EXPECT_EQ(held.Refs(), 2u);
  ASSERT_EQ(SafeArrayUnlock(dst.parray), S_OK);
  VariantClear(&dst);
  EXPECT_EQ(held.Refs(), 1u);
}

TEST(Variant, CopyIndDereferencesScalars) {
  for (const ScalarCase& c : kScalars) {
    if (c.size == 0) continue;  // VT_EMPTY and VT_NULL have no by-reference form
    SCOPED_TRACE(c.vt);
    ULONGLONG storage = c.bits;
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BYREF | c.vt;
    src.byref = &storage;
    VARIANT dst = Filled(VT_EMPTY);
    ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
    EXPECT_EQ(dst.vt, c.vt);
    // Only the bytes of the type are compared: two for VT_I2. What the rest of the payload holds
    // after the copy is left open.
    EXPECT_EQ(std::memcmp(&dst.llVal, &storage, c.size), 0);
  }
}

TEST(Variant, CopyIndDeepCopiesWhatAReferencePointsAt) {
  FakeUnknown obj;
  {
    BSTR text = SysAllocString(u"target");
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BYREF | VT_BSTR;
    src.pbstrVal = &text;
    VARIANT dst;
    VariantInit(&dst);
    ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
    EXPECT_EQ(dst.vt, VT_BSTR);
    EXPECT_NE(dst.bstrVal, text);
    EXPECT_EQ(VariantText(dst.bstrVal), u"target");
    VariantClear(&dst);
    SysFreeString(text);
  }
  for (VARTYPE vt : {VT_UNKNOWN, VT_DISPATCH}) {
    IUnknown* punk = obj.Unknown();
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BYREF | vt;
    src.ppunkVal = &punk;
    VARIANT dst;
    VariantInit(&dst);
    ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
    EXPECT_EQ(dst.vt, vt);
    // punk only borrows the pointer, so the count is 1 + the reference taken for dst.
    EXPECT_EQ(obj.Refs(), 2u);
    VariantClear(&dst);
    EXPECT_EQ(obj.Refs(), 1u);
  }
  {
    SAFEARRAY* psa = ArrayOfUnknowns(obj, 2);
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BYREF | VT_ARRAY | VT_UNKNOWN;
    src.pparray = &psa;
    VARIANT dst;
    VariantInit(&dst);
    ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
    EXPECT_EQ(dst.vt, VT_ARRAY | VT_UNKNOWN);
    EXPECT_NE(dst.parray, psa);
    // 1 + 2 elements in psa + 2 in the copy.
    EXPECT_EQ(obj.Refs(), 5u);
    VariantClear(&dst);
    SafeArrayDestroy(psa);
    EXPECT_EQ(obj.Refs(), 1u);
  }
  {
    DECIMAL dec{};
    dec.scale = 2;
    dec.sign = 0x80;
    dec.Hi32 = 7;
    dec.Lo64 = 12345;
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BYREF | VT_DECIMAL;
    src.pdecVal = &dec;
    VARIANT dst;
    VariantInit(&dst);
    ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
    // The first two bytes of dec are zero and fall on vt when the value is copied into a variant.
    // The type therefore has to be written after the sixteen bytes, or dst would end up as
    // VT_EMPTY.
    EXPECT_EQ(dst.vt, VT_DECIMAL);
    EXPECT_EQ(dst.decVal.scale, 2);
    EXPECT_EQ(dst.decVal.sign, 0x80);
    EXPECT_EQ(dst.decVal.Hi32, 7u);
    EXPECT_EQ(dst.decVal.Lo64, 12345u);
  }
}

TEST(Variant, CopyIndOfAVariantReferenceCopiesTheInnerVariant) {
  FakeUnknown obj;
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_DISPATCH;
  inner.pdispVal = obj.Dispatch();
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BYREF | VT_VARIANT;
  src.pvarVal = &inner;
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
  // The result takes the type of the inner variant, not VT_VARIANT.
  EXPECT_EQ(dst.vt, VT_DISPATCH);
  EXPECT_EQ(dst.pdispVal, obj.Dispatch());
  EXPECT_EQ(obj.Refs(), 2u);
  VariantClear(&dst);
  EXPECT_EQ(obj.Refs(), 1u);

  // One level only: a reference to a reference to a variant is refused.
  VARIANT outer;
  VariantInit(&outer);
  outer.vt = VT_BYREF | VT_VARIANT;
  // outer leads to src, which is itself a VT_BYREF | VT_VARIANT leading to inner.
  outer.pvarVal = &src;
  EXPECT_EQ(VariantCopyInd(&dst, &outer), E_INVALIDARG);
  // dst was emptied by the clear above and a refused copy must leave it so.
  EXPECT_EQ(dst.vt, VT_EMPTY);
}

// A variant reference to a reference: both levels are followed.
TEST(Variant, CopyIndOfAVariantReferenceToAReferenceFollowsBoth) {
  FakeUnknown obj;
  IUnknown* punk = obj.Unknown();
  LONG number = -7;
  BSTR text = SysAllocString(u"inner");
  struct Row {
    VARTYPE vt;
    void* target;
  };
  const Row rows[] = {{VT_BYREF | VT_I4, &number}, {VT_BYREF | VT_BSTR, &text}, {VT_BYREF | VT_UNKNOWN, &punk}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.vt);
    VARIANT inner;
    VariantInit(&inner);
    inner.vt = r.vt;
    inner.byref = r.target;
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BYREF | VT_VARIANT;
    src.pvarVal = &inner;
    VARIANT dst = Filled(VT_EMPTY);
    ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
    // Only the reference flag is dropped: VT_BYREF | VT_I4 must arrive as VT_I4.
    EXPECT_EQ(dst.vt, r.vt & ~VT_BYREF);
    switch (dst.vt) {
      case VT_I4: EXPECT_EQ(dst.lVal, -7); break;
      case VT_BSTR:
        EXPECT_NE(dst.bstrVal, text);
        EXPECT_EQ(VariantText(dst.bstrVal), u"inner");
        break;
      // The remaining row is VT_UNKNOWN, the only one whose copy takes a reference on obj.
      default:
        EXPECT_EQ(dst.punkVal, obj.Unknown());
        EXPECT_EQ(obj.Refs(), 2u);
        break;
    }
    EXPECT_EQ(VariantClear(&dst), S_OK);
    EXPECT_EQ(obj.Refs(), 1u);
    EXPECT_EQ(inner.vt, r.vt);  // the references themselves are untouched

    VariantInit(&dst);
    inner.byref = nullptr;  // a null reference inside is refused
    EXPECT_EQ(VariantCopyInd(&dst, &src), E_INVALIDARG);
    EXPECT_EQ(dst.vt, VT_EMPTY);
    inner.vt = VT_BYREF | VT_EMPTY;
    // A reference to VT_EMPTY gives E_INVALIDARG here too, the same result as when it is passed to
    // VariantCopyInd directly, and not DISP_E_BADVARTYPE.
    EXPECT_EQ(VariantCopyInd(&dst, &src), E_INVALIDARG);
  }
  SysFreeString(text);
}

TEST(Variant, CopyIndInPlaceDereferences) {
  FakeUnknown obj;
  IUnknown* punk = obj.Unknown();
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_UNKNOWN;
  v.ppunkVal = &punk;
  // Source and destination are one variant, and ppunkVal shares its storage with punkVal. The
  // reference must be read before the result is written over it.
  ASSERT_EQ(VariantCopyInd(&v, &v), S_OK);
  EXPECT_EQ(v.vt, VT_UNKNOWN);
  EXPECT_EQ(v.punkVal, obj.Unknown());
  // v has turned from a borrowed reference into an owner: 1 + 1, so it needs the clear that
  // follows.
  EXPECT_EQ(obj.Refs(), 2u);
  VariantClear(&v);
  EXPECT_EQ(obj.Refs(), 1u);

  LONG value = -42;
  // v is empty after the clear, so its fields can be set directly without leaking anything.
  v.vt = VT_BYREF | VT_I4;
  v.plVal = &value;
  ASSERT_EQ(VariantCopyInd(&v, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, -42);
}

TEST(Variant, CopyIndOfAPlainValueIsACopy) {
  FakeUnknown obj;
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_UNKNOWN;
  src.punkVal = obj.Unknown();
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopyInd(&dst, &src), S_OK);
  // Without VT_BYREF there is nothing to follow, so the call behaves like VariantCopy and takes a
  // reference for dst. src only borrows its pointer and is not cleared.
  EXPECT_EQ(obj.Refs(), 2u);
  VariantClear(&dst);
  EXPECT_EQ(obj.Refs(), 1u);
}

TEST(Variant, CopyIndOfANullReferenceFails) {
  // Covers a scalar, a string, an interface, a nested variant and a DECIMAL, whose results are
  // built in different ways; a null reference must be refused for each before it is read.
  for (VARTYPE base : {VT_I4, VT_BSTR, VT_UNKNOWN, VT_VARIANT, VT_DECIMAL}) {
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BYREF | base;
    src.byref = nullptr;
    VARIANT dst;
    VariantInit(&dst);
    EXPECT_EQ(VariantCopyInd(&dst, &src), E_INVALIDARG) << base;
    EXPECT_EQ(dst.vt, VT_EMPTY);
  }
}
