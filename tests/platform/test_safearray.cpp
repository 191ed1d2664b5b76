/*
 * Pins down how the SAFEARRAY functions behave: what creation records, how bounds and indices map
 * to memory, who owns an element, and which calls a lock or a bad argument stops. References are
 * counted through FakeUnknown, whose count is 1 while no array holds it, so a test can predict the
 * count after a put, copy, redim or destroy and expect 1 again at the end. Strings have no such
 * counter, and a lost one is left to the leak checker. Arrays have to be unlocked before they are
 * destroyed, because a locked one refuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fake_unknown.h"
#include "ole/comptr.h"

namespace {

// The bits that tell which kind of owned element an array holds. They serve as a mask where other
// feature bits must not affect a comparison.
constexpr USHORT kKinds = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;

// What the runtime records for each element type, and what Destroy does to
// an element of that type.
enum class Owns { Nothing, FreesString, ReleasesReference, ClearsVariant };
struct TypeCase {
  VARTYPE vt;
  // Size in bytes in a 64-bit build, where a pointer takes 8 and a VARIANT 24.
  ULONG size;
  USHORT features;  // FADF_HAVEVARTYPE / FADF_HAVEIID and the element kind
  Owns owns;
};
// The two interface rows carry FADF_HAVEIID in place of FADF_HAVEVARTYPE: what lies in front of
// their descriptor is an interface identifier and not a type number. A new row is picked up by
// both the layout test and the release test, so its owns value has to match its features.
const TypeCase kTypes[] = {
    {VT_I1, 1, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_UI1, 1, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_I2, 2, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_UI2, 2, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_BOOL, 2, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_I4, 4, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_UI4, 4, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_INT, 4, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_UINT, 4, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_R4, 4, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_ERROR, 4, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_I8, 8, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_UI8, 8, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_R8, 8, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_CY, 8, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_DATE, 8, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_DECIMAL, 16, FADF_HAVEVARTYPE, Owns::Nothing},
    {VT_BSTR, 8, FADF_HAVEVARTYPE | FADF_BSTR, Owns::FreesString},
    {VT_VARIANT, 24, FADF_HAVEVARTYPE | FADF_VARIANT, Owns::ClearsVariant},
    {VT_UNKNOWN, 8, FADF_HAVEIID | FADF_UNKNOWN, Owns::ReleasesReference},
    {VT_DISPATCH, 8, FADF_HAVEIID | FADF_DISPATCH, Owns::ReleasesReference},
};

// Element types an array cannot be made of.
const VARTYPE kBadElementTypes[] = {
    VT_EMPTY,  VT_NULL,   VT_RECORD, VT_VOID,  VT_HRESULT, VT_PTR,  VT_SAFEARRAY, VT_LPSTR, 15,
    VT_ARRAY | VT_I4, VT_BYREF | VT_I4, VT_VECTOR | VT_I4, 0x0FFF, VT_ILLEGAL,
};

// Reads the four bytes directly in front of the descriptor. They hold the element type only if
// FADF_HAVEVARTYPE is set, so the flag has to be tested first.
DWORD StoredVartype(SAFEARRAY* psa) {
  DWORD vt = 0;
  std::memcpy(&vt, reinterpret_cast<BYTE*>(psa) - sizeof(DWORD), sizeof(vt));
  return vt;
}

// Reads the sixteen bytes in front of the descriptor, which hold an interface identifier only if
// FADF_HAVEIID is set.
GUID StoredIid(SAFEARRAY* psa) {
  GUID iid;
  std::memcpy(&iid, reinterpret_cast<BYTE*>(psa) - sizeof(GUID), sizeof(iid));
  return iid;
}

// Builds a vector whose elements all refer to obj. Each put adds a reference, so an object that
// starts at 1 ends at 1 + count. The caller owns the array and has to destroy it to bring the
// count back.
SAFEARRAY* UnknownVector(FakeUnknown& obj, LONG lbound, ULONG count) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UNKNOWN, lbound, count);
  // The index is signed because the lower bound may be negative: -1 with 3 elements fills -1, 0
  // and 1.
  for (LONG i = lbound; i < lbound + static_cast<LONG>(count); ++i)
    EXPECT_EQ(SafeArrayPutElement(psa, &i, obj.Unknown()), S_OK);
  return psa;
}

// Takes the length from the string's own prefix and not from a terminator, so embedded zeros would
// be kept.
std::u16string ArrayText(BSTR s) { return std::u16string(s, SysStringLen(s)); }

}  // namespace

TEST(SafeArray, ElementTypesDetermineSizeFeaturesAndStoredType) {
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.vt);
    SAFEARRAY* psa = SafeArrayCreateVector(c.vt, 0, 3);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetElemsize(psa), c.size);
    EXPECT_EQ(psa->cbElements, c.size);
    // The whole feature word is compared, so an unexpected extra flag fails the test as well as a
    // missing one.
    EXPECT_EQ(psa->fFeatures, c.features | FADF_CREATEVECTOR);
    EXPECT_EQ(SafeArrayGetDim(psa), 1u);
    EXPECT_EQ(psa->cLocks, 0u);
    ASSERT_NE(psa->pvData, nullptr);
    const std::vector<BYTE> zeros(3 * c.size, 0);
    EXPECT_EQ(std::memcmp(psa->pvData, zeros.data(), zeros.size()), 0);  // elements start out zeroed
    VARTYPE vt = 0;
    ASSERT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, c.vt);
    if (c.features & FADF_HAVEVARTYPE) {
      EXPECT_EQ(StoredVartype(psa), c.vt);
    }
    if (c.features & FADF_HAVEIID) {
      // With no interface named at creation, the stored identifier follows from the element type.
      EXPECT_TRUE(IsEqualGUID(StoredIid(psa), c.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown));
    }
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    SAFEARRAY* desc = nullptr;
    // The second half repeats the checks on a bare descriptor with two dimensions, which shows
    // that size, features and type are settled before any element memory exists.
    ASSERT_EQ(SafeArrayAllocDescriptorEx(c.vt, 2, &desc), S_OK);
    EXPECT_EQ(desc->cbElements, c.size);
    EXPECT_EQ(desc->fFeatures & (kKinds | FADF_HAVEVARTYPE | FADF_HAVEIID), c.features);
    EXPECT_EQ(desc->pvData, nullptr);
    ASSERT_EQ(SafeArrayGetVartype(desc, &vt), S_OK);
    EXPECT_EQ(vt, c.vt);
    // Freeing the descriptor alone is enough here, as no data was ever attached to it.
    EXPECT_EQ(SafeArrayDestroyDescriptor(desc), S_OK);
  }
}

// Writes the elements straight into pvData and not through SafeArrayPutElement, so nothing is
// copied or counted on the way in. The test therefore hands ownership over by hand, and Destroy
// alone must give it back.
TEST(SafeArray, DestroyReleasesWhatEachElementTypeOwns) {
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.vt);
    FakeUnknown obj;
    SAFEARRAY* psa = SafeArrayCreateVector(c.vt, 0, 2);
    ASSERT_NE(psa, nullptr);
    ULONG expectedRefs = 1;
    for (LONG i = 0; i < 2; ++i) {
      switch (c.owns) {
        case Owns::Nothing:
          // Plain data gets a junk pattern. If Destroy took such an element for a pointer, it
          // would follow a meaningless address.
          std::memset(static_cast<BYTE*>(psa->pvData) + i * c.size, 0x5A, c.size);
          break;
        case Owns::FreesString:  // the leak checker reports any string left behind
          static_cast<BSTR*>(psa->pvData)[i] = SysAllocString(u"element");
          break;
        case Owns::ReleasesReference:
          // This reference belongs to the array from here on; the test keeps its own, the 1 that
          // must remain at the end.
          obj.AddRef();
          static_cast<IUnknown**>(psa->pvData)[i] = obj.Unknown();
          break;
        case Owns::ClearsVariant: {
          VARIANT& v = static_cast<VARIANT*>(psa->pvData)[i];
          // The element can be filled in without VariantInit because new elements are zeroed, and
          // zero is VT_EMPTY.
          v.vt = VT_UNKNOWN;
          v.punkVal = obj.Unknown();
          obj.AddRef();
          break;
        }
      }
    }
    // One reference of the test's own and one for each of the two elements make 3. For the other
    // types obj is not involved and stays at 1.
    if (c.owns == Owns::ReleasesReference || c.owns == Owns::ClearsVariant) expectedRefs = 3;
    EXPECT_EQ(obj.Refs(), expectedRefs);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(obj.Refs(), 1u);
  }
}

TEST(SafeArray, UnsupportedElementTypesAreRefused) {
  SAFEARRAYBOUND bound = {4, 0};
  for (VARTYPE vt : kBadElementTypes) {
    SCOPED_TRACE(vt);
    // The two create functions can signal failure only by returning null;
    // SafeArrayAllocDescriptorEx below also tells the reason.
    EXPECT_EQ(SafeArrayCreate(vt, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(vt, 0, 4), nullptr);
    SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(&bound);  // must be overwritten
    EXPECT_EQ(SafeArrayAllocDescriptorEx(vt, 1, &psa), DISP_E_BADVARTYPE);
    EXPECT_EQ(psa, nullptr);
  }
}

// The caller lists dimension 1 first, while the descriptor stores the last dimension first. With
// three dimensions, bounds[0] lands in rgsabound[2]. The accessors count dimensions from 1 in the
// caller's order, so dimension 2 here has lower bound -5 and upper bound -5 + 3 - 1 = -3.
TEST(SafeArray, BoundsAreStoredInReverseAndReadByDimensionNumber) {
  SAFEARRAYBOUND bounds[3] = {{2, 1}, {3, -5}, {4, 100}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 3, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 3u);
  for (UINT d = 1; d <= 3; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(psa->rgsabound[3 - d].lLbound, bounds[d - 1].lLbound);
    EXPECT_EQ(psa->rgsabound[3 - d].cElements, bounds[d - 1].cElements);
    LONG lo = 0, hi = 0;
    ASSERT_EQ(SafeArrayGetLBound(psa, d, &lo), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa, d, &hi), S_OK);
    EXPECT_EQ(lo, bounds[d - 1].lLbound);
    EXPECT_EQ(hi, bounds[d - 1].lLbound + static_cast<LONG>(bounds[d - 1].cElements) - 1);
  }
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, EmptyZeroBasedArrayHasUpperBoundMinusOne) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  ASSERT_NE(psa, nullptr);
  // Both start at a value that is neither expected result, so the checks prove that they were
  // written.
  LONG lo = 7, hi = 7;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, -1);
  LONG index = 0;
  VARIANT v;
  VariantInit(&v);
  // Index 0 equals the lower bound, yet it is still out of range because there are no elements.
  EXPECT_EQ(SafeArrayPutElement(psa, &index, &v), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, FirstDimensionVariesFastestInMemory) {
  // 3 x 4 array with lower bounds 1 and 10; rgIndices lists dimension 1 first.
  SAFEARRAYBOUND bounds[2] = {{3, 1}, {4, 10}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  for (LONG j = 10; j < 14; ++j)
    for (LONG i = 1; i < 4; ++i) {
      LONG idx[2] = {i, j};
      // The value encodes both indices, so a wrong position shows which element was hit: i = 2 and
      // j = 12 give 212.
      LONG value = i * 100 + j;
      ASSERT_EQ(SafeArrayPutElement(psa, idx, &value), S_OK);
      void* p = nullptr;
      ASSERT_EQ(SafeArrayPtrOfIndex(psa, idx, &p), S_OK);
      // A step in the second dimension skips the 3 elements of the first. For i = 2 and j = 12 the
      // offset is 2 * 3 + 1 = 7.
      EXPECT_EQ(p, static_cast<LONG*>(psa->pvData) + (j - 10) * 3 + (i - 1));
    }
  {
    // The accessor holds a lock for as long as it lives. The enclosing block ends that lifetime,
    // without which the Destroy after it would be refused too.
    SafeArrayAccess<LONG> data(psa);
    ASSERT_EQ(data.Result(), S_OK);
    EXPECT_EQ(psa->cLocks, 1u);
    EXPECT_EQ(data[0], 110);
    EXPECT_EQ(data[1], 210);
    EXPECT_EQ(data[3], 111);
    EXPECT_EQ(data[11], 313);
    LONG got = 0;
    LONG idx[2] = {2, 12};
    // Reading an element by index still works while the array is locked.
    ASSERT_EQ(SafeArrayGetElement(psa, idx, &got), S_OK);
    EXPECT_EQ(got, 212);
    // A refused Destroy must leave the array whole, since it is destroyed again below.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);  // still accessed
  }
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, IndicesOutsideAnyDimensionAreBadIndex) {
  SAFEARRAYBOUND bounds[2] = {{3, 1}, {4, -2}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  // The valid ranges are 1 to 3 and -2 to 1. The first four pairs miss them by one on either side.
  // The extreme values catch index arithmetic that wraps: 2147483647 - (-2) does not fit in a
  // LONG.
  const LONG bad[][2] = {{0, 0}, {4, 0}, {1, -3}, {1, 2}, {-2147483647 - 1, 0}, {2147483647, 0}, {1, 2147483647}};
  for (const auto& b : bad) {
    LONG idx[2] = {b[0], b[1]};
    LONG value = 1;
    void* p = nullptr;
    EXPECT_EQ(SafeArrayPutElement(psa, idx, &value), DISP_E_BADINDEX) << b[0] << "," << b[1];
    EXPECT_EQ(SafeArrayGetElement(psa, idx, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPtrOfIndex(psa, idx, &p), DISP_E_BADINDEX);
  }
  // A failing call must not leave a lock behind, or the Destroy below would return
  // DISP_E_ARRAYISLOCKED.
  EXPECT_EQ(psa->cLocks, 0u);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, PutElementAddRefsAndReleasesTheReplacedReference) {
  FakeUnknown first, second;
  SAFEARRAY* psa = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  LONG i = 1;
  // For interface elements the pointer itself is passed, not the address of a variable holding it,
  // unlike the LONG and VARIANT elements elsewhere.
  ASSERT_EQ(SafeArrayPutElement(psa, &i, first.Dispatch()), S_OK);
  EXPECT_EQ(first.Refs(), 2u);
  ASSERT_EQ(SafeArrayPutElement(psa, &i, first.Dispatch()), S_OK);  // the same object again
  // The new reference and the release of the replaced one cancel out, so the count is 2 again and
  // not 3 or 1.
  EXPECT_EQ(first.Refs(), 2u);
  ASSERT_EQ(SafeArrayPutElement(psa, &i, second.Dispatch()), S_OK);
  EXPECT_EQ(first.Refs(), 1u);
  EXPECT_EQ(second.Refs(), 2u);
  // Null is a legal value for an interface element and empties the slot. For a VT_I4 array the
  // same argument is an error, as the BadArguments test shows.
  ASSERT_EQ(SafeArrayPutElement(psa, &i, nullptr), S_OK);
  EXPECT_EQ(second.Refs(), 1u);
  EXPECT_EQ(psa->cLocks, 0u);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, GetElementHandsOutAddRefdReferences) {
  FakeUnknown obj;
  SAFEARRAY* psa = UnknownVector(obj, 5, 1);
  LONG i = 5;
  IUnknown* got = nullptr;
  // On the way out the address of a pointer is passed. The count goes from 2 (test and element) to
  // 3, and the caller has to release what it got.
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
  EXPECT_EQ(got, obj.Unknown());
  EXPECT_EQ(obj.Refs(), 3u);
  got->Release();
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(obj.Refs(), 1u);
}

TEST(SafeArray, StringElementsAreCopiedInAndOut) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  BSTR mine = SysAllocString(u"text");
  LONG i = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &i, mine), S_OK);
  BSTR stored = static_cast<BSTR*>(psa->pvData)[0];
  // The array keeps a copy of its own, so the caller still owns the string and has to free it.
  EXPECT_NE(stored, mine);
  EXPECT_EQ(ArrayText(stored), u"text");
  ASSERT_EQ(SafeArrayPutElement(psa, &i, mine), S_OK);  // replaces (and frees) the first copy
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  // What comes out is yet another copy, so freeing it does not disturb the element.
  EXPECT_NE(out, static_cast<BSTR*>(psa->pvData)[0]);
  EXPECT_EQ(ArrayText(out), u"text");
  SysFreeString(out);
  SysFreeString(mine);
  i = 1;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  // An element never set reads as null with success. The variable still held the string freed
  // above, so this also proves that it was overwritten.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, VariantElementsAreDeepCopiedInAndOut) {
  FakeUnknown obj;
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  // This variant borrows the test's reference without adding one. It must therefore not be
  // cleared, or the test would give up the count of 1 it relies on at the end.
  v.punkVal = obj.Unknown();
  LONG i = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
  // The put adds the element's own reference, making 2, and reading the element into out below
  // makes 3.
  EXPECT_EQ(obj.Refs(), 2u);
  VARIANT out;
  std::memset(&out, 0xCC, sizeof(out));  // an out parameter: garbage must not be cleared
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  EXPECT_EQ(out.vt, VT_UNKNOWN);
  EXPECT_EQ(obj.Refs(), 3u);
  VariantClear(&out);
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = VT_VARIANT;  // not storable
  // The value is refused before the old element is released, so the count stays at 2.
  EXPECT_EQ(SafeArrayPutElement(psa, &i, &bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(obj.Refs(), 2u);  // the element is untouched
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(obj.Refs(), 1u);
}

TEST(SafeArray, CopyIsDeep) {
  FakeUnknown obj;
  SAFEARRAY* psa = UnknownVector(obj, -1, 3);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pvData, psa->pvData);
  // The three elements raise the count to 4 and their copies to 7. Destroying either array must
  // take away exactly 3, whichever goes first.
  EXPECT_EQ(obj.Refs(), 7u);
  EXPECT_EQ(copy->fFeatures, psa->fFeatures & ~FADF_CREATEVECTOR);  // the copy is no vector allocation
  EXPECT_TRUE(IsEqualGUID(StoredIid(copy), IID_IUnknown));
  LONG lo = 0;
  EXPECT_EQ(SafeArrayGetLBound(copy, 1, &lo), S_OK);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(obj.Refs(), 4u);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(obj.Refs(), 1u);

  SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 2);
  // Three bytes are one and a half characters. A copy that counted whole characters would keep
  // only two bytes, so the byte length is checked below.
  BSTR odd = SysAllocStringByteLen("xyz", 3);
  // Stored directly, so the array now owns this string and the test must not free it.
  static_cast<BSTR*>(strings->pvData)[1] = odd;
  ASSERT_EQ(SafeArrayCopy(strings, &copy), S_OK);
  BSTR copied = static_cast<BSTR*>(copy->pvData)[1];
  EXPECT_NE(copied, odd);
  EXPECT_EQ(SysStringByteLen(copied), 3u);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(copy, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  EXPECT_EQ(SafeArrayDestroy(strings), S_OK);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);

  // Copying a null array succeeds and yields null. The variable still points to the array
  // destroyed just above, so the call has to overwrite it.
  EXPECT_EQ(SafeArrayCopy(nullptr, &copy), S_OK);
  EXPECT_EQ(copy, nullptr);
}

TEST(SafeArray, CopyDataReleasesTheTargetsElements) {
  FakeUnknown oldObj, newObj;
  SAFEARRAY* src = UnknownVector(newObj, 0, 2);
  SAFEARRAY* dst = UnknownVector(oldObj, 0, 2);
  // Each of the two target slots drops its reference to oldObj, taking it from 3 to 1, and gains
  // one to newObj, taking that from 3 to 5.
  ASSERT_EQ(SafeArrayCopyData(src, dst), S_OK);
  EXPECT_EQ(oldObj.Refs(), 1u);
  EXPECT_EQ(newObj.Refs(), 5u);
  // Copying an array onto itself must neither leak nor release anything.
  EXPECT_EQ(SafeArrayCopyData(src, src), S_OK);
  EXPECT_EQ(newObj.Refs(), 5u);

  SAFEARRAY* other = SafeArrayCreateVector(VT_UNKNOWN, 0, 3);
  EXPECT_EQ(SafeArrayCopyData(src, other), E_INVALIDARG);  // shapes differ
  SAFEARRAY* ints = SafeArrayCreateVector(VT_I8, 0, 2);
  // Both kinds have 8-byte elements. A check of the size alone would copy interface pointers as
  // plain numbers, without adding references.
  EXPECT_EQ(SafeArrayCopyData(src, ints), E_INVALIDARG);  // same size, other kind
  EXPECT_EQ(SafeArrayDestroy(other), S_OK);
  EXPECT_EQ(SafeArrayDestroy(ints), S_OK);
  EXPECT_EQ(SafeArrayDestroy(src), S_OK);
  EXPECT_EQ(SafeArrayDestroy(dst), S_OK);
  EXPECT_EQ(newObj.Refs(), 1u);
}

// Follows the count through three resizes: 5 elements give 6, cutting to 2 gives 3, growing to 4
// leaves 3, and cutting to none gives 1.
TEST(SafeArray, RedimReleasesExactlyTheDroppedElements) {
  FakeUnknown obj;
  SAFEARRAY* psa = UnknownVector(obj, 0, 5);
  ASSERT_EQ(obj.Refs(), 6u);
  SAFEARRAYBOUND smaller = {2, 0};
  ASSERT_EQ(SafeArrayRedim(psa, &smaller), S_OK);
  EXPECT_EQ(obj.Refs(), 3u);
  // The lower bound moves from 0 to 3 as well. Elements keep their place in memory, so what was
  // index 0 is now index 3.
  SAFEARRAYBOUND larger = {4, 3};
  ASSERT_EQ(SafeArrayRedim(psa, &larger), S_OK);
  EXPECT_EQ(obj.Refs(), 3u);
  LONG lo = 0, hi = 0;
  SafeArrayGetLBound(psa, 1, &lo);
  SafeArrayGetUBound(psa, 1, &hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 6);
  IUnknown** data = static_cast<IUnknown**>(psa->pvData);
  EXPECT_EQ(data[0], obj.Unknown());  // kept by position
  EXPECT_EQ(data[1], obj.Unknown());
  EXPECT_EQ(data[2], nullptr);  // new elements are zeroed
  EXPECT_EQ(data[3], nullptr);
  SAFEARRAYBOUND none = {0, 0};
  // Resizing to zero elements is allowed and releases the rest; the array itself still has to be
  // destroyed.
  ASSERT_EQ(SafeArrayRedim(psa, &none), S_OK);
  EXPECT_EQ(obj.Refs(), 1u);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, RedimChangesTheLastDimensionAndKeepsTheOthers) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, bounds);
  for (LONG j = 0; j < 3; ++j)
    for (LONG i = 0; i < 2; ++i) {
      LONG idx[2] = {i, j};
      // The text names the element, a letter for the row and a digit for the column, so memory
      // holds a0 b0 a1 b1 a2 b2.
      const char16_t text[] = {static_cast<char16_t>(u'a' + i), static_cast<char16_t>(u'0' + j), 0};
      BSTR s = SysAllocString(text);
      ASSERT_EQ(SafeArrayPutElement(psa, idx, s), S_OK);
      // The array took a copy, so the test's own string is freed on each pass.
      SysFreeString(s);
    }
  SAFEARRAYBOUND last = {2, 1};
  // Only the last dimension can change. It varies slowest, so dropping its end cuts off a2 and b2
  // and no kept element has to move.
  ASSERT_EQ(SafeArrayRedim(psa, &last), S_OK);  // strings of the dropped column are freed
  LONG lo = 0, hi = 0;
  SafeArrayGetUBound(psa, 1, &hi);
  EXPECT_EQ(hi, 1);
  SafeArrayGetLBound(psa, 2, &lo);
  SafeArrayGetUBound(psa, 2, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  // The columns are now numbered 1 and 2, so the offset is (2 - 1) * 2 + 1 = 3, where b1 lies.
  LONG idx[2] = {1, 2};  // second row of the (former) second column
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, idx, &out), S_OK);
  EXPECT_EQ(ArrayText(out), u"b1");
  SysFreeString(out);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, LockingRules) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 4);
  // Unlocking an array that is not locked is an error, so the count cannot go below zero.
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  // Locks nest: two of them need two unlocks before the array can be resized or destroyed.
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  EXPECT_EQ(psa->cLocks, 2u);
  SAFEARRAYBOUND b = {8, 0};
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayDestroyData(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayDestroyDescriptor(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayRedim(psa, &b), DISP_E_ARRAYISLOCKED);
  LONG i = 0, value = 9;
  EXPECT_EQ(SafeArrayPutElement(psa, &i, &value), S_OK);  // locked arrays stay writable
  EXPECT_EQ(SafeArrayUnlock(psa), S_OK);
  // Lock and AccessData share one count, so this call undoes the second SafeArrayLock.
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  // AccessData hands out the array's own memory and not a copy, which is why the 9 put in earlier
  // is visible through it.
  EXPECT_EQ(data, psa->pvData);
  EXPECT_EQ(static_cast<LONG*>(data)[0], 9);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

// Memory the caller owns (FADF_STATIC, FADF_AUTO, FADF_EMBEDDED) is not
// freed by DestroyData: what its elements own is released and the elements
// are left zeroed in place.
TEST(SafeArray, DestroyDataLeavesForeignMemoryZeroedInPlace) {
  for (const USHORT foreign : {USHORT{FADF_STATIC}, USHORT{FADF_AUTO}, USHORT{FADF_EMBEDDED}}) {
    for (const VARTYPE vt : {VARTYPE{VT_I4}, VARTYPE{VT_R8}, VARTYPE{VT_BSTR}}) {
      SCOPED_TRACE(testing::Message() << "features " << foreign << " vt " << vt);
      SAFEARRAY* psa = nullptr;
      ASSERT_EQ(SafeArrayAllocDescriptorEx(vt, 1, &psa), S_OK);
      psa->fFeatures |= foreign;
      // A bare descriptor has neither bounds nor data, so both are filled in by hand before
      // DestroyData can work out how many elements to clean up.
      psa->rgsabound[0] = {3, 0};
      // Room for three elements of the widest type used here, aligned so that the same bytes can
      // hold string pointers.
      alignas(8) BYTE storage[3 * 8];
      std::memset(storage, 0x5A, sizeof storage);
      // The junk pattern has to be replaced with real strings for VT_BSTR, because DestroyData
      // frees what these elements point to.
      if (vt == VT_BSTR)  // the leak checker reports any string left behind
        for (int i = 0; i < 3; ++i) reinterpret_cast<BSTR*>(storage)[i] = SysAllocString(u"element");
      psa->pvData = storage;
      ASSERT_EQ(SafeArrayDestroyData(psa), S_OK);
      EXPECT_EQ(psa->pvData, storage);
      // Covers just the bytes that belong to elements: 12 of the 24 for VT_I4, and all 24 for the
      // other two types.
      const std::vector<BYTE> zeros(3 * psa->cbElements, 0);
      EXPECT_EQ(std::memcmp(storage, zeros.data(), zeros.size()), 0);
      // DestroyData left this pointing at the local buffer, so it is detached before the
      // descriptor is freed.
      psa->pvData = nullptr;
      ASSERT_EQ(SafeArrayDestroyDescriptor(psa), S_OK);
    }
  }
}

TEST(SafeArray, DescriptorAndDataCanBeBuiltStepByStep) {
  SAFEARRAY* psa = nullptr;
  ASSERT_EQ(SafeArrayAllocDescriptor(2, &psa), S_OK);
  EXPECT_EQ(psa->cDims, 2);
  EXPECT_EQ(psa->fFeatures, 0);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), E_INVALIDARG);  // nothing records the type
  // The element size and the bounds must be set before SafeArrayAllocData, which needs them to
  // work out the block: 2 * 3 * 2 = 12 bytes.
  psa->cbElements = sizeof(SHORT);
  // The descriptor's order is reversed, so this is dimension 2 with three elements and the next
  // line is dimension 1 with two.
  psa->rgsabound[0] = {3, 0};
  psa->rgsabound[1] = {2, 0};
  ASSERT_EQ(SafeArrayAllocData(psa), S_OK);
  LONG idx[2] = {1, 2};
  SHORT value = -7;
  ASSERT_EQ(SafeArrayPutElement(psa, idx, &value), S_OK);
  // Indices 1 and 2 lead to offset 2 * 2 + 1 = 5, the last of the six elements.
  EXPECT_EQ(static_cast<SHORT*>(psa->pvData)[2 * 2 + 1], -7);
  ASSERT_EQ(SafeArrayDestroyData(psa), S_OK);
  // Memory the library allocated is freed and the pointer cleared, in contrast to memory the
  // caller owns, where the pointer stays.
  EXPECT_EQ(psa->pvData, nullptr);
  ASSERT_EQ(SafeArrayDestroyDescriptor(psa), S_OK);
}

TEST(SafeArray, ManyDimensionsStayInBounds) {
  // The widest descriptor there is; every dimension has one element.
  std::vector<SAFEARRAYBOUND> bounds(65535, SAFEARRAYBOUND{1, 0});
  // Distinct lower bounds at the two ends show whether the reversal of the order reaches both the
  // first and the last entry.
  bounds.front().lLbound = 11;
  bounds.back().lLbound = 22;
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 65535, bounds.data());
  ASSERT_NE(psa, nullptr);
  LONG lo = 0;
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  EXPECT_EQ(lo, 11);
  ASSERT_EQ(SafeArrayGetLBound(psa, 65535, &lo), S_OK);
  EXPECT_EQ(lo, 22);
  // One past the last dimension. Cut down to 16 bits this number would become 0, so it has to be
  // checked at full width.
  EXPECT_EQ(SafeArrayGetLBound(psa, 65536, &lo), DISP_E_BADINDEX);
  // The dimensions in between start at 0, so zero is their one valid index; the two ends need
  // their own lower bounds.
  std::vector<LONG> idx(65535, 0);
  idx.front() = 11;
  idx.back() = 22;
  LONG value = 5;
  EXPECT_EQ(SafeArrayPutElement(psa, idx.data(), &value), S_OK);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  EXPECT_EQ(SafeArrayGetElement(copy, idx.data(), &value), S_OK);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  SAFEARRAY* desc = nullptr;
  ASSERT_EQ(SafeArrayAllocDescriptor(65535, &desc), S_OK);
  EXPECT_EQ(SafeArrayDestroyDescriptor(desc), S_OK);
}

TEST(SafeArray, BadArguments) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 2);
  ASSERT_NE(psa, nullptr);
  SAFEARRAY* out = nullptr;
  LONG index = 0, lvalue = 0;
  void* ptr = nullptr;
  VARTYPE vt = 0;
  SAFEARRAYBOUND bound = {2, 0};
  // The upper bound would be 0x7FFFFFFF + 2 - 1 = 0x80000000, which no longer fits in a LONG.
  SAFEARRAYBOUND overflowing = {2, 0x7FFFFFFF};

  struct Case {
    const char* what;
    // Deferred, so that each call runs in the loop below and not while the table is built. The
    // lambdas capture by reference and share the same array, so a row must leave it unlocked and
    // unchanged for the rows after it.
    std::function<HRESULT()> call;
    HRESULT expected;
  };
  // The codes are not uniform. A null output gives E_POINTER from the two descriptor allocators
  // but E_INVALIDARG elsewhere. Destroying a null array succeeds, while DestroyData and
  // DestroyDescriptor refuse null. A dimension number out of range is DISP_E_BADINDEX.
  const Case cases[] = {
      {"AllocDescriptor 0 dims", [&] { return SafeArrayAllocDescriptor(0, &out); }, E_INVALIDARG},
      {"AllocDescriptor 65536 dims", [&] { return SafeArrayAllocDescriptor(65536, &out); }, E_INVALIDARG},
      {"AllocDescriptor huge dims", [&] { return SafeArrayAllocDescriptor(0xFFFFFFFFu, &out); }, E_INVALIDARG},
      {"AllocDescriptor null out", [&] { return SafeArrayAllocDescriptor(1, nullptr); }, E_POINTER},
      {"AllocDescriptorEx 0 dims", [&] { return SafeArrayAllocDescriptorEx(VT_I4, 0, &out); }, E_INVALIDARG},
      {"AllocDescriptorEx null out", [&] { return SafeArrayAllocDescriptorEx(VT_I4, 1, nullptr); }, E_POINTER},
      {"AllocData null", [&] { return SafeArrayAllocData(nullptr); }, E_INVALIDARG},
      {"AllocData over existing data", [&] { return SafeArrayAllocData(psa); }, E_INVALIDARG},
      {"Destroy null", [&] { return SafeArrayDestroy(nullptr); }, S_OK},
      {"DestroyData null", [&] { return SafeArrayDestroyData(nullptr); }, E_INVALIDARG},
      {"DestroyDescriptor null", [&] { return SafeArrayDestroyDescriptor(nullptr); }, E_INVALIDARG},
      {"GetLBound null array", [&] { return SafeArrayGetLBound(nullptr, 1, &lvalue); }, E_INVALIDARG},
      {"GetLBound null out", [&] { return SafeArrayGetLBound(psa, 1, nullptr); }, E_INVALIDARG},
      {"GetLBound dimension 0", [&] { return SafeArrayGetLBound(psa, 0, &lvalue); }, DISP_E_BADINDEX},
      {"GetLBound dimension 2 of 1", [&] { return SafeArrayGetLBound(psa, 2, &lvalue); }, DISP_E_BADINDEX},
      {"GetUBound null array", [&] { return SafeArrayGetUBound(nullptr, 1, &lvalue); }, E_INVALIDARG},
      {"GetUBound null out", [&] { return SafeArrayGetUBound(psa, 1, nullptr); }, E_INVALIDARG},
      {"GetUBound dimension 0", [&] { return SafeArrayGetUBound(psa, 0, &lvalue); }, DISP_E_BADINDEX},
      {"GetUBound huge dimension", [&] { return SafeArrayGetUBound(psa, 0xFFFFFFFFu, &lvalue); }, DISP_E_BADINDEX},
      {"Redim null array", [&] { return SafeArrayRedim(nullptr, &bound); }, E_INVALIDARG},
      {"Redim null bound", [&] { return SafeArrayRedim(psa, nullptr); }, E_INVALIDARG},
      {"Redim overflowing bound", [&] { return SafeArrayRedim(psa, &overflowing); }, E_INVALIDARG},
      {"Lock null", [&] { return SafeArrayLock(nullptr); }, E_INVALIDARG},
      {"Unlock null", [&] { return SafeArrayUnlock(nullptr); }, E_INVALIDARG},
      {"AccessData null array", [&] { return SafeArrayAccessData(nullptr, &ptr); }, E_INVALIDARG},
      {"AccessData null out", [&] { return SafeArrayAccessData(psa, nullptr); }, E_INVALIDARG},
      {"UnaccessData null", [&] { return SafeArrayUnaccessData(nullptr); }, E_INVALIDARG},
      {"PtrOfIndex null array", [&] { return SafeArrayPtrOfIndex(nullptr, &index, &ptr); }, E_INVALIDARG},
      {"PtrOfIndex null indices", [&] { return SafeArrayPtrOfIndex(psa, nullptr, &ptr); }, E_INVALIDARG},
      {"PtrOfIndex null out", [&] { return SafeArrayPtrOfIndex(psa, &index, nullptr); }, E_INVALIDARG},
      {"PutElement null array", [&] { return SafeArrayPutElement(nullptr, &index, &lvalue); }, E_INVALIDARG},
      {"PutElement null indices", [&] { return SafeArrayPutElement(psa, nullptr, &lvalue); }, E_INVALIDARG},
      {"PutElement null value", [&] { return SafeArrayPutElement(psa, &index, nullptr); }, E_INVALIDARG},
      {"GetElement null array", [&] { return SafeArrayGetElement(nullptr, &index, &lvalue); }, E_INVALIDARG},
      {"GetElement null indices", [&] { return SafeArrayGetElement(psa, nullptr, &lvalue); }, E_INVALIDARG},
      {"GetElement null out", [&] { return SafeArrayGetElement(psa, &index, nullptr); }, E_INVALIDARG},
      {"Copy null out", [&] { return SafeArrayCopy(psa, nullptr); }, E_INVALIDARG},
      {"CopyData null source", [&] { return SafeArrayCopyData(nullptr, psa); }, E_INVALIDARG},
      {"CopyData null target", [&] { return SafeArrayCopyData(psa, nullptr); }, E_INVALIDARG},
      {"GetVartype null array", [&] { return SafeArrayGetVartype(nullptr, &vt); }, E_INVALIDARG},
      {"GetVartype null out", [&] { return SafeArrayGetVartype(psa, nullptr); }, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    // Reset before each call to a non-null address that is no array.
    out = reinterpret_cast<SAFEARRAY*>(&bound);
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
  // These two return a number and not a status, so a null array can only be reported as 0.
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  EXPECT_EQ(SafeArrayGetElemsize(nullptr), 0u);
  EXPECT_EQ(psa->cLocks, 0u);
  LONG hi = 0;
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(hi, 1);  // the failed Redim left the bound alone
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, SizesThatDoNotFitAreRefused) {
  struct Case {
    const char* what;
    VARTYPE vt;
    std::vector<SAFEARRAYBOUND> bounds;
  };
  // In the 32-bit row 0x10000 * 0x10000 is 2^32, which would wrap to 0 and look like an empty
  // array. In the last row the element count still fits in 64 bits, but times 16 bytes it passes
  // 2^64 and would wrap to just under 60 GiB. The second bound row has no elements, so its upper
  // bound would lie one below the smallest LONG.
  const Case cases[] = {
      {"no dimensions", VT_I4, {}},
      {"upper bound past LONG", VT_I4, {{2, 0x7FFFFFFF}}},
      {"upper bound below LONG", VT_I4, {{0, -2147483647 - 1}}},
      {"4 GiB of variants", VT_VARIANT, {{0x10000, 0}, {0x10000, 0}}},
      {"element count wraps 32 bits", VT_UI1, {{0x10000, 0}, {0x10000, 0}}},
      {"element count wraps 64 bits", VT_UI1, {{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}}},
      {"bytes overflow", VT_DECIMAL, {{0xFFFFFFFF, 0}, {0x10000001, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bounds = c.bounds;
    EXPECT_EQ(SafeArrayCreate(c.vt, static_cast<UINT>(bounds.size()), bounds.empty() ? nullptr : bounds.data()),
              nullptr);
  }
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
  // A vector obeys the same limit on its upper bound as an array made by SafeArrayCreate.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0x7FFFFFFF, 2), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0xFFFFFFFF), nullptr);

  // The same sizes reached through a hand-made descriptor or a redim.
  SAFEARRAY* psa = nullptr;
  ASSERT_EQ(SafeArrayAllocDescriptorEx(VT_VARIANT, 2, &psa), S_OK);
  psa->rgsabound[0] = {0x10000, 0};
  psa->rgsabound[1] = {0x10000, 0};
  // Nothing checked these bounds when they were written by hand, so the allocation has to do it:
  // 2^32 elements of 24 bytes come to 96 GiB.
  EXPECT_EQ(SafeArrayAllocData(psa), E_OUTOFMEMORY);
  EXPECT_EQ(psa->pvData, nullptr);
  // Destroy also accepts a descriptor whose data was never allocated.
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  // The array starts with 65536 variants, about 1.5 MiB, and the redim asks for 65536 times as
  // many.
  SAFEARRAYBOUND bounds[2] = {{0x10000, 0}, {1, 0}};
  psa = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(psa, nullptr);
  SAFEARRAYBOUND tooMany = {0x10000, 0};
  EXPECT_TRUE(FAILED(SafeArrayRedim(psa, &tooMany)));
  LONG hi = 0;
  SafeArrayGetUBound(psa, 2, &hi);
  // The failed redim must leave the old bound in place: 0 + 1 - 1 = 0. A larger bound over the old
  // memory would let indices run past its end.
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

// A fixed-size array is refused as a locked one is; an array over memory the
// caller owns is no array to resize either.
TEST(SafeArray, FixedSizeArraysCannotBeRedimensioned) {
  // One combination of feature flags and lock state, with the code a redim must return for it.
  struct Row {
    USHORT features;
    bool locked;
    HRESULT hr;
  };
  // The last row sets both flags and still expects DISP_E_ARRAYISLOCKED, so the fixed-size rule
  // takes precedence over the one for memory the caller owns.
  const Row rows[] = {
      {0, false, S_OK},
      {FADF_FIXEDSIZE, false, DISP_E_ARRAYISLOCKED},
      {FADF_FIXEDSIZE, true, DISP_E_ARRAYISLOCKED},
      {0, true, DISP_E_ARRAYISLOCKED},
      {FADF_STATIC, false, E_INVALIDARG},
      {FADF_FIXEDSIZE | FADF_STATIC, false, DISP_E_ARRAYISLOCKED},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.features) + (r.locked ? " locked" : ""));
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 2);  // a vector itself is resizable
    ASSERT_NE(psa, nullptr);
    void* data = psa->pvData;
    psa->fFeatures |= r.features;
    if (r.locked) {
      ASSERT_EQ(SafeArrayLock(psa), S_OK);
    }
    SAFEARRAYBOUND b = {4, 0};
    EXPECT_EQ(SafeArrayRedim(psa, &b), r.hr);
    // A refused redim must leave the count at 2 as well as return the right code.
    EXPECT_EQ(psa->rgsabound[0].cElements, r.hr == S_OK ? 4u : 2u);
    if (r.locked) {
      ASSERT_EQ(SafeArrayUnlock(psa), S_OK);
    }
    // The memory really belongs to the library. With FADF_STATIC still set, Destroy would treat it
    // as the caller's and not free it.
    psa->fFeatures &= static_cast<USHORT>(~(FADF_FIXEDSIZE | FADF_STATIC));
    // After a successful redim the block may have moved, so its address is compared only when the
    // call was refused.
    if (r.hr != S_OK) {
      EXPECT_EQ(psa->pvData, data);
    }
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  }
}

// Only SafeArrayCreateVector marks what it makes with FADF_CREATEVECTOR.
TEST(SafeArray, OnlyVectorsCarryTheCreateVectorFlag) {
  SAFEARRAY* vector = SafeArrayCreateVector(VT_BSTR, 1, 2);
  SAFEARRAYBOUND bound = {2, 1};
  SAFEARRAY* created = SafeArrayCreate(VT_BSTR, 1, &bound);
  SAFEARRAY* described = nullptr;
  ASSERT_EQ(SafeArrayAllocDescriptorEx(VT_BSTR, 1, &described), S_OK);
  SAFEARRAY* copy = nullptr;
  // Copying a vector is the telling case, because the source does carry the flag and the copy must
  // not.
  ASSERT_EQ(SafeArrayCopy(vector, &copy), S_OK);
  ASSERT_NE(vector, nullptr);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(vector->fFeatures, FADF_CREATEVECTOR | FADF_BSTR | FADF_HAVEVARTYPE);
  EXPECT_EQ(created->fFeatures, FADF_BSTR | FADF_HAVEVARTYPE);
  EXPECT_EQ(described->fFeatures, FADF_BSTR | FADF_HAVEVARTYPE);
  EXPECT_EQ(copy->fFeatures, FADF_BSTR | FADF_HAVEVARTYPE);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  // This one never had data, so freeing its descriptor is all that is needed; the other three go
  // through SafeArrayDestroy.
  EXPECT_EQ(SafeArrayDestroyDescriptor(described), S_OK);
  EXPECT_EQ(SafeArrayDestroy(created), S_OK);
  EXPECT_EQ(SafeArrayDestroy(vector), S_OK);
}

TEST(SafeArray, ArraysOfArraysInVariantsAreDestroyedRecursively) {
  FakeUnknown obj;
  SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_ARRAY | VT_UNKNOWN;
  // The variant takes over the new array, so clearing the variant later destroys it. The count is
  // now 1 + 3 = 4.
  inner.parray = UnknownVector(obj, 0, 3);
  LONG i = 1;
  ASSERT_EQ(SafeArrayPutElement(outer, &i, &inner), S_OK);
  // The put copied the variant together with the array inside it, which adds three references.
  EXPECT_EQ(obj.Refs(), 7u);
  VariantClear(&inner);
  // Only the test's own inner array is gone; the copy held by the outer array keeps its three
  // references.
  EXPECT_EQ(obj.Refs(), 4u);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(outer, &copy), S_OK);
  // Copying the outer array goes down through the variant into the inner array, again adding
  // three.
  EXPECT_EQ(obj.Refs(), 7u);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(outer), S_OK);
  EXPECT_EQ(obj.Refs(), 1u);
}
