// The shared conversions, the checked unpack of client arrays, the feature
// name, the docked pane's renaming, the construction edges and the
// occurrence functions, through the host stand-ins.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fakes/features.h"
#include "framework/FeatureUtilities.h"
#include "framework/AutomationUtilities.h"
#include "base/cstring.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/vorbar.h"
#include "hostfake.h"

namespace {

using host::Module;
using testing::_;
using testing::Return;

// One-dimensional array with bounds lower to lower + count - 1, so a count of 0 gives an upper
// bound one below the lower. The caller owns it and must destroy it or hand it to a SafeArrayPtr.
SAFEARRAY* Vector(VARTYPE vt, ULONG count, LONG lower = 0) {
  SAFEARRAYBOUND bound{count, lower};
  return SafeArrayCreate(vt, 1, &bound);
}

struct Bounds {
  LONG lower;
  LONG upper;
};
Bounds BoundsOf(SAFEARRAY* array) {
  // Starts as the empty range 0 to -1, which is what a null or refused array reads as when the
  // bound calls fail.
  Bounds b{0, -1};
  SafeArrayGetLBound(array, 1, &b.lower);
  SafeArrayGetUBound(array, 1, &b.upper);
  return b;
}
VARTYPE TypeOf(SAFEARRAY* array) {
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  return vt;
}
// SafeArrayGetElement hands out a new reference, and it is dropped at once so that the reference
// counts the tests compare are not disturbed. The pointer returned is borrowed: it stays valid
// only while the array or the fixture holds the object.
IUnknown* ElementAt(SAFEARRAY* array, LONG index) {
  IUnknown* element = nullptr;
  SafeArrayGetElement(array, &index, &element);
  if (element) element->Release();  // only its identity is wanted
  return element;
}
// SafeArrayPutElement takes an interface pointer itself rather than its address, and adds a
// reference. An object held only by the fixture therefore goes from 1 to 2, and back to 1 when the
// element is overwritten or the array destroyed.
void PutAt(SAFEARRAY* array, LONG index, IUnknown* object) { SafeArrayPutElement(array, &index, object); }

// ---------------------------------------------------------------- optional arguments and Booleans

TEST(Pautoutl, IsVariantMissingLooksAtTheTypeWordOnly) {
  struct Case {
    VARTYPE vt;
    int missing;
  };
  // VT_EMPTY counts as missing as well as VT_ERROR, but VT_ERROR | VT_BYREF does not, so the type
  // word has to match as a whole and not by its base type.
  const Case cases[] = {{VT_EMPTY, 1}, {VT_ERROR, 1}, {VT_ERROR | VT_BYREF, 0}, {VT_NULL, 0},
                        {VT_BOOL, 0},  {VT_I4, 0},    {VT_ARRAY | VT_I4, 0}};
  for (const Case& c : cases) {
    VARIANT v;
    VariantInit(&v);
    // The type word is set over a payload that does not belong to it, so v must not go through
    // VariantClear: with VT_ARRAY | VT_I4 that would take the scode for part of an array pointer.
    v.vt = c.vt;
    v.scode = DISP_E_PARAMNOTFOUND;  // what a late-bound client leaves in an omitted argument
    EXPECT_EQ(c.missing, IsVariantMissing(v)) << "vt " << c.vt;
  }
}

TEST(Pautoutl, ToVariantBoolTakesExactlyOneForTrue) {
  // VARIANT_TRUE is -1, so the last case shows a value that is already a true VARIANT_BOOL turning
  // false. The conversion must run once per value: 1 becomes -1, and a second pass would make that
  // 0.
  const SHORT cases[][2] = {{1, VARIANT_TRUE}, {0, VARIANT_FALSE}, {2, VARIANT_FALSE}, {-1, VARIANT_FALSE}};
  for (const auto& c : cases) {
    SHORT value = c[0];
    EXPECT_EQ(S_OK, ToVariantBool(&value));
    EXPECT_EQ(c[1], value) << "from " << c[0];
  }
  EXPECT_EQ(E_FAIL, ToVariantBool(nullptr));
}

// A host getter of a count, answering what the case says.
struct CountGetter {
  HRESULT answer;
  LONG given;
  // Writes the count even when the answer is a failure. ReadHostCount therefore can't let the host
  // write straight into the caller's variable, or the failing cases below would read 5 or -1
  // instead of 77.
  HRESULT STDMETHODCALLTYPE GetCount(LONG* count) {
    *count = given;
    return answer;
  }
};

// The count goes out when the host succeeds with 0 or more; a host failure
// passes on and a negative count is E_UNEXPECTED, the output left as it was.
TEST(Pautoutl, ReadHostCountRefusesAFailureAndANegativeCount) {
  // S_FALSE with 2 comes out as plain S_OK, so success codes are not passed through. E_OUTOFMEMORY
  // with -1 keeps the host's error, which means the answer is judged before the sign of the count.
  const struct {
    HRESULT answer;
    LONG given;
    HRESULT result;
    LONG read;
  } cases[] = {
      {S_OK, 3, S_OK, 3},          {S_OK, 0, S_OK, 0},          {S_FALSE, 2, S_OK, 2},
      {S_OK, -1, E_UNEXPECTED, 77}, {S_OK, LONG{-2147483647 - 1}, E_UNEXPECTED, 77},
      {E_ABORT, 5, E_ABORT, 77},   {E_OUTOFMEMORY, -1, E_OUTOFMEMORY, 77},
  };
  for (const auto& c : cases) {
    CountGetter getter{c.answer, c.given};
    // 77 marks an output that was not written; no getter in the table gives that number.
    LONG count = 77;
    EXPECT_EQ(c.result, ReadHostCount(&getter, &CountGetter::GetCount, &count)) << c.given;
    EXPECT_EQ(c.read, count) << c.given;
  }
}

// ---------------------------------------------------------------- object arrays for clients

class ObjectArrays : public rig::ServerTest {
 protected:
  // The base fixture is set up before the objects are made. Each starts with one reference, so a
  // count of 1 in the tests means that nothing but the fixture still holds the object.
  void SetUp() override {
    ServerTest::SetUp();
    a = Make<rig::FakeDispatch>("a");
    b = Make<rig::FakeDispatch>("b");
    old = Make<rig::FakeDispatch>("held before");
  }
  rig::FakeDispatch* a = nullptr;
  rig::FakeDispatch* b = nullptr;
  rig::FakeDispatch* old = nullptr;
};

TEST_F(ObjectArrays, PutArrayInUserSafeArrayByArrayKindAndSize) {
  struct Case {
    const char* name;
    VARTYPE vt;          // VT_EMPTY: the holder starts empty
    ULONG elements;
    LONG lower;
    // Sets FADF_FIXEDSIZE on the holder, so the array may be filled but not resized.
    bool fixed;
    ULONG count;
    HRESULT expected;
    VARTYPE resultType;  // of the array in the holder afterwards
    Bounds result;
  };
  // A new array is one-based, so three items give 1 to 3. A caller's array keeps its lower bound
  // and its type: one element at 5 grown for three items ends at 5 + 3 - 1 = 7. A larger array is
  // not shrunk. Only VT_UNKNOWN and VT_DISPATCH elements are accepted; even VT_VARIANT is refused.
  const Case cases[] = {
      {"new array", VT_EMPTY, 0, 0, false, 3, S_OK, VT_UNKNOWN, {1, 3}},
      {"caller's larger array", VT_UNKNOWN, 5, 0, false, 2, S_OK, VT_UNKNOWN, {0, 4}},
      {"caller's fixed array too small", VT_UNKNOWN, 1, 0, true, 2, E_INVALIDARG, VT_UNKNOWN, {0, 0}},
      {"caller's array grown", VT_UNKNOWN, 1, 5, false, 3, S_OK, VT_UNKNOWN, {5, 7}},
      {"caller's array of dispatches", VT_DISPATCH, 2, 0, false, 2, S_OK, VT_DISPATCH, {0, 1}},
      {"caller's array of longs", VT_I4, 2, 0, false, 2, E_INVALIDARG, VT_I4, {0, 1}},
      {"caller's array of doubles", VT_R8, 4, 0, false, 2, E_INVALIDARG, VT_R8, {0, 3}},
      {"caller's array of variants", VT_VARIANT, 2, 0, false, 2, E_INVALIDARG, VT_VARIANT, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SAFEARRAY* holder = nullptr;
    if (c.vt != VT_EMPTY) {
      holder = Vector(c.vt, c.elements, c.lower);
      if (c.fixed) holder->fFeatures |= FADF_FIXEDSIZE;
      // The old object sits in the first element, so its reference count shows whether the call
      // released what it overwrote, and its place shows whether a refused call left the array
      // alone.
      if (c.vt == VT_UNKNOWN || c.vt == VT_DISPATCH) PutAt(holder, c.lower, old);
    }
    SAFEARRAY* const before = holder;
    // The null in the middle is a valid item and must arrive as a null element. A count of 2 uses
    // a and the null; b comes in only with a count of 3.
    IUnknown* items[3] = {a, nullptr, b};
    EXPECT_EQ(c.expected, JMPutArrayInUserSafeArray(items, c.count, &holder));
    ASSERT_NE(nullptr, holder);
    if (c.vt != VT_EMPTY) {
      EXPECT_EQ(before, holder);  // the caller's array, also on failure
    }
    EXPECT_EQ(c.resultType, TypeOf(holder));
    EXPECT_EQ(c.result.lower, BoundsOf(holder).lower);
    EXPECT_EQ(c.result.upper, BoundsOf(holder).upper);
    if (c.expected == S_OK) {
      // Items in the first elements, the rest null, what was there released.
      EXPECT_EQ(static_cast<IUnknown*>(a), ElementAt(holder, c.result.lower));
      EXPECT_EQ(nullptr, ElementAt(holder, c.result.lower + 1));
      if (c.count == 3) {
        EXPECT_EQ(static_cast<IUnknown*>(b), ElementAt(holder, c.result.lower + 2));
      }
      // Covers the elements beyond the items. For the larger array, with bounds 0 to 4 and two
      // items, these are elements 2, 3 and 4; the other successful cases have none.
      for (LONG i = c.result.lower + static_cast<LONG>(c.count); i <= c.result.upper; ++i)
        EXPECT_EQ(nullptr, ElementAt(holder, i));
      // One reference for old is the fixture's own, so the array gave its up. Two for a are the
      // fixture's and the array's, so the call kept no extra one.
      EXPECT_EQ(1, old->RefCount());
      EXPECT_EQ(2, a->RefCount());
    } else if (c.vt == VT_UNKNOWN) {
      EXPECT_EQ(static_cast<IUnknown*>(old), ElementAt(holder, c.lower));  // left as it was
    }
    // Destroying the array releases its elements, which brings a and b back to one reference
    // before the next case counts them.
    SafeArrayDestroy(holder);
  }
  // The refusals in the table, for element type or fixed size, return E_INVALIDARG without making
  // a report.
  EXPECT_TRUE(Reports().empty());
}

// The plain object is the second item, so the call fails after a has already been asked for
// IDispatch. With a back at one reference and old still in element 1, the items must all be
// obtained before the first one is stored.
TEST_F(ObjectArrays, PutArrayInUserSafeArrayAsksItemsForIDispatchInADispatchArray) {
  auto* plain = Make<rig::FakeUnknown>("no dispatch");
  SafeArrayPtr holder(Vector(VT_DISPATCH, 2));
  PutAt(holder.Get(), 1, old);
  IUnknown* items[2] = {a, plain};
  // A copy of the pointer goes in as the in/out argument while holder keeps ownership. That works
  // only because the call fills this array in place; a replaced array would leave holder with a
  // destroyed one.
  SAFEARRAY* array = holder.Get();
  EXPECT_EQ(E_NOINTERFACE, JMPutArrayInUserSafeArray(items, 2, &array));
  EXPECT_EQ(static_cast<IUnknown*>(old), ElementAt(array, 1));  // untouched
  EXPECT_EQ(1, a->RefCount());
  items[1] = b;
  EXPECT_EQ(S_OK, JMPutArrayInUserSafeArray(items, 2, &array));
  EXPECT_EQ(static_cast<IUnknown*>(b), ElementAt(array, 1));
}

// An item that cannot go in fails the call before the caller's array is
// changed: one that would have had to grow keeps its size and what it held.
TEST_F(ObjectArrays, PutArrayThatFailsLeavesTheCallersArrayUngrown) {
  auto* plain = Make<rig::FakeUnknown>("no dispatch");
  // One element at index 4; two items would need the bounds 4 to 5. The bounds must still be 4 to
  // 4 afterwards, so the items have to be checked before the array is resized.
  SafeArrayPtr holder(Vector(VT_DISPATCH, 1, 4));
  PutAt(holder.Get(), 4, old);
  IUnknown* items[2] = {a, plain};
  SAFEARRAY* array = holder.Get();
  EXPECT_EQ(E_NOINTERFACE, JMPutArrayInUserSafeArray(items, 2, &array));
  EXPECT_EQ(holder.Get(), array);
  EXPECT_EQ(4, BoundsOf(array).lower);
  EXPECT_EQ(4, BoundsOf(array).upper) << "the caller's array was grown by a failed call";
  EXPECT_EQ(static_cast<IUnknown*>(old), ElementAt(array, 4));
  EXPECT_EQ(2, old->RefCount());
  EXPECT_EQ(1, a->RefCount());
}

TEST_F(ObjectArrays, PutArrayFailuresAreReportedAtTheirLines) {
  IUnknown* items[1] = {a};
  EXPECT_EQ(E_INVALIDARG, JMPutArrayInUserSafeArray(items, 1, nullptr));
  IDispatch* dispatches[1] = {a};
  EXPECT_EQ(E_INVALIDARG, JMPutArrayInUserSafeArrayOfDispatches(dispatches, 1, nullptr));
  // Reports pile up in call order over the whole test, so the first two can be read by index while
  // a later check takes the last one. Path, line and member name are part of the expected result
  // and are compared exactly.
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ(".\\src\\Pautoutl", Reports()[0].sourcePath);
  EXPECT_EQ(1030, Reports()[0].line);
  EXPECT_EQ("JMPutArrayInUserSafeArray", Reports()[0].memberName);
  EXPECT_EQ(1511, Reports()[1].line);
  EXPECT_EQ("JMPutArrayInUserSafeArrayOfDispatches", Reports()[1].memberName);
  // Items missing for a count are refused before anything is made.
  SAFEARRAY* holder = nullptr;
  EXPECT_EQ(E_INVALIDARG, JMPutArrayInUserSafeArray(nullptr, 2, &holder));
  EXPECT_EQ(nullptr, holder);
  // A caller's locked array cannot grow: the failure of SafeArrayRedim is reported.
  SafeArrayPtr locked(Vector(VT_UNKNOWN, 1));
  // A lock makes SafeArrayRedim answer DISP_E_ARRAYISLOCKED. One element has to grow to two here,
  // so the call can't avoid the resize.
  SafeArrayLock(locked.Get());
  holder = locked.Get();
  IUnknown* two[2] = {a, b};
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, JMPutArrayInUserSafeArray(two, 2, &holder));
  // The lock has to go before the SafeArrayPtr leaves scope, because SafeArrayDestroy refuses a
  // locked array and the memory would stay allocated.
  SafeArrayUnlock(locked.Get());
  EXPECT_EQ(1113, Reports().back().line);
  EXPECT_EQ(1, a->RefCount()) << "the items taken for an array that could not grow were kept";
}

TEST_F(ObjectArrays, PutDispatchesReplacesACallersArrayWithNegativeOrEmptyBounds) {
  struct Case {
    ULONG elements;
    LONG lower;
    bool replaced;
  };
  // Five elements from -1 (bounds -1 to 3) are replaced for the negative lower bound, and no
  // elements from 0 (bounds 0 to -1) for being empty. Bounds 0 to 1 already fit two items, and 3
  // to 3 grows in place to 3 to 4. A replacement is a one-based VT_DISPATCH array.
  const Case cases[] = {{5, -1, true}, {0, 0, true}, {2, 0, false}, {1, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bounds " << c.lower << " count " << c.elements);
    SAFEARRAY* holder = Vector(VT_UNKNOWN, c.elements, c.lower);
    if (c.elements > 0) PutAt(holder, c.lower, old);
    // Kept for comparing addresses only; after a replacement the array it points to has been
    // destroyed and must not be read.
    SAFEARRAY* const callers = holder;
    IDispatch* items[2] = {a, b};
    ASSERT_EQ(S_OK, JMPutArrayInUserSafeArrayOfDispatches(items, 2, &holder));
    EXPECT_EQ(!c.replaced, holder == callers);
    if (c.replaced) {
      EXPECT_EQ(VT_DISPATCH, TypeOf(holder));
      EXPECT_EQ(1, BoundsOf(holder).lower);
      EXPECT_EQ(2, BoundsOf(holder).upper);
    }
    EXPECT_EQ(1, old->RefCount());  // the replaced array went with what it held
    // The second item belongs one above the lower bound whichever array came out: index 2 in a
    // replaced one-based array, 1 for bounds from 0 and 4 for bounds from 3.
    EXPECT_EQ(static_cast<IUnknown*>(b), ElementAt(holder, BoundsOf(holder).lower + 1));
    SafeArrayDestroy(holder);
  }
}

// ---------------------------------------------------------------- arrays from plain values

TEST_F(ObjectArrays, CreateSafeArrayFromValuesByType) {
  const SHORT shorts[2] = {-3, 4};
  const LONG longs[2] = {70000, -1};
  const float floats[2] = {0.5f, 1.5f};
  const double doubles[2] = {2.25, -7.0};
  struct Case {
    VARTYPE vt;
    const void* values;
    // Bytes per value, used to compare the array's raw data with the source: two doubles make 2 *
    // 8 = 16 bytes.
    std::size_t size;
  };
  const Case cases[] = {{VT_I2, shorts, 2}, {VT_I4, longs, 4}, {VT_R4, floats, 4}, {VT_R8, doubles, 8}};
  for (const Case& c : cases) {
    SafeArrayPtr array;
    ASSERT_EQ(S_OK, CreateSafeArrayFromValues(2, c.values, c.vt, array.put())) << c.vt;
    EXPECT_EQ(c.vt, TypeOf(array.Get()));
    EXPECT_EQ(0, BoundsOf(array.Get()).lower);
    EXPECT_EQ(1, BoundsOf(array.Get()).upper);
    EXPECT_EQ(0, std::memcmp(SafeArrayAccess<char>(array.Get()).Data(), c.values, 2 * c.size));
  }
  // A count of 0 still makes a real array, with bounds 0 to -1, rather than failing or leaving the
  // holder null.
  SafeArrayPtr empty;
  ASSERT_EQ(S_OK, CreateSafeArrayFromValues(0, doubles, VT_R8, empty.put()));
  EXPECT_EQ(-1, BoundsOf(empty.Get()).upper);
}

TEST_F(ObjectArrays, CreateSafeArrayFromValuesStoresObjectsAsTheirIdentityInAnUnknownArray) {
  IDispatch* objects[2] = {a, b};
  SafeArrayPtr array;
  // Asked for VT_DISPATCH, the call makes a VT_UNKNOWN array and stores each object's identity
  // pointer instead of the IDispatch pointer passed in. The array adds one reference to a, and
  // destroying it gives that one back.
  ASSERT_EQ(S_OK, CreateSafeArrayFromValues(2, objects, VT_DISPATCH, array.put()));
  EXPECT_EQ(VT_UNKNOWN, TypeOf(array.Get()));
  EXPECT_EQ(a->AsUnknown(), ElementAt(array.Get(), 0));
  EXPECT_EQ(2, a->RefCount());
  array.Reset();
  EXPECT_EQ(1, a->RefCount());
}

TEST_F(ObjectArrays, CreateSafeArrayFromValuesFailuresEmptyTheHolder) {
  const double doubles[1] = {1.0};
  // The null comes second, after an object that could already have been stored, so the check on
  // a's count shows that a half-filled array gives its references back.
  IDispatch* withNull[2] = {a, nullptr};
  struct Case {
    const char* name;
    LONG count;
    const void* values;
    VARTYPE vt;
    HRESULT expected;
  };
  const Case cases[] = {
      {"null object", 2, withNull, VT_DISPATCH, E_FAIL},
      {"no values", 1, nullptr, VT_R8, E_FAIL},
      {"empty type", 1, doubles, VT_EMPTY, E_FAIL},
      {"null type", 1, doubles, VT_NULL, E_FAIL},
      {"text", 1, doubles, VT_BSTR, E_FAIL},
      {"array type", 1, doubles, VT_ARRAY | VT_R8, E_FAIL},
      {"by reference", 1, doubles, VT_BYREF | VT_R8, E_FAIL},
      {"negative count", -1, doubles, VT_R8, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The holder comes in with an array already in it. Even a failing call destroys that array and
    // nulls the holder, so a caller must not expect its earlier array to survive an error.
    SAFEARRAY* holder = Vector(VT_UNKNOWN, 1);
    PutAt(holder, 0, old);
    EXPECT_EQ(c.expected, CreateSafeArrayFromValues(c.count, c.values, c.vt, &holder));
    EXPECT_EQ(nullptr, holder);
    EXPECT_EQ(1, old->RefCount());  // the array given up was destroyed
    EXPECT_EQ(1, a->RefCount());
  }
  // With no holder to empty, the answer is E_FAIL; E_INVALIDARG is kept for a negative count.
  EXPECT_EQ(E_FAIL, CreateSafeArrayFromValues(1, doubles, VT_R8, nullptr));
}

TEST(Pautoutl, DestroyAndDeleteHelpersNullTheirHolders) {
  SAFEARRAY* array = Vector(VT_R8, 2);
  EXPECT_EQ(S_OK, DestroySafeArrayAndNull(&array));
  EXPECT_EQ(nullptr, array);
  EXPECT_EQ(S_OK, DestroySafeArrayAndNull(&array));  // a null array passes on
  EXPECT_EQ(E_FAIL, DestroySafeArrayAndNull(nullptr));
  // DeleteArrayAndNull takes memory from new[]. The trailing parentheses set the three pointers to
  // null. A second call on the nulled holder returns 0 again.
  IUnknown** pointers = new IUnknown*[3]();
  EXPECT_EQ(0, DeleteArrayAndNull(&pointers));
  EXPECT_EQ(nullptr, pointers);
  EXPECT_EQ(0, DeleteArrayAndNull(&pointers));
}

TEST(Pautoutl, NewAnsiFromWideConvertsToTheAnsiCodePage) {
  // An address that is never read; it only shows whether the call wrote to the output.
  char* ansi = reinterpret_cast<char*>(0x1);
  ASSERT_EQ(S_OK, NewAnsiFromWide(u"Fl\u00e4che", &ansi));
  // The letter U+00E4 becomes the two bytes C3 A4, as in UTF-8. The literal is split because c is
  // a hexadecimal digit: joined up, the escape \xa4 would run on into "che".
  EXPECT_STREQ("Fl\xc3\xa4" "che", ansi);
  DeleteArrayAndNull(&ansi);
  ansi = reinterpret_cast<char*>(0x1);
  // A null source fails with E_FAIL and nulls the output, while a null output is E_INVALIDARG.
  EXPECT_EQ(E_FAIL, NewAnsiFromWide(nullptr, &ansi));
  EXPECT_EQ(nullptr, ansi);
  EXPECT_EQ(E_INVALIDARG, NewAnsiFromWide(u"x", nullptr));
}

// ---------------------------------------------------------------- the checked unpack

TEST(Pautoutl, CheckClientArrayRefusesEveryBadArray) {
  // Bounds 1 to 2. The count is measured against the number of elements and not the upper bound,
  // so 2 passes and 3 is refused.
  SafeArrayPtr objects(Vector(VT_DISPATCH, 2, 1));
  SafeArrayPtr variants(Vector(VT_VARIANT, 2));
  SafeArrayPtr doubles(Vector(VT_R8, 3));
  SafeArrayPtr texts(Vector(VT_BSTR, 1));
  // Four elements in all, so a count of 1 would fit; only the number of dimensions can cause the
  // refusal.
  SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
  SafeArrayPtr twoDims(SafeArrayCreate(VT_DISPATCH, 2, square));
  SafeArrayPtr badSize(Vector(VT_UNKNOWN, 2));
  badSize.Get()->cbElements = 4;  // a descriptor whose size is not its type's
  struct Case {
    const char* name;
    LONG count;
    SAFEARRAY* array;
    ClientElements elements;
    HRESULT expected;
  };
  // A count of 0 passes with a real array but not with a null one, so the array is needed even
  // when nothing is read from it. Variants are accepted where objects are wanted, but not where
  // longs are.
  const Case cases[] = {
      {"objects", 2, objects.Get(), ClientElements::Objects, S_OK},
      {"fewer than there are", 1, objects.Get(), ClientElements::Objects, S_OK},
      {"none", 0, objects.Get(), ClientElements::Objects, S_OK},
      {"objects in variants", 2, variants.Get(), ClientElements::Objects, S_OK},
      {"doubles", 3, doubles.Get(), ClientElements::Doubles, S_OK},
      {"texts", 1, texts.Get(), ClientElements::Texts, S_OK},
      {"negative count", -1, objects.Get(), ClientElements::Objects, E_INVALIDARG},
      {"no array", 0, nullptr, ClientElements::Objects, E_INVALIDARG},
      {"more than there are", 3, objects.Get(), ClientElements::Objects, E_INVALIDARG},
      {"two dimensions", 1, twoDims.Get(), ClientElements::Objects, E_INVALIDARG},
      {"doubles for objects", 1, doubles.Get(), ClientElements::Objects, E_INVALIDARG},
      {"objects for doubles", 1, objects.Get(), ClientElements::Doubles, E_INVALIDARG},
      {"variants for longs", 1, variants.Get(), ClientElements::Longs, E_INVALIDARG},
      {"element size", 1, badSize.Get(), ClientElements::Objects, E_INVALIDARG},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, CheckClientArray(c.count, c.array, c.elements)) << c.name;
  // The true element size goes back before the SafeArrayPtr destroys the array, so that its
  // descriptor matches its data again.
  badSize.Get()->cbElements = sizeof(void*);
}

// ---------------------------------------------------------------- feature names

using FeatureFake = rig::HostFake<rig::Mock<IFeatureInternal>, rig::Mock<IExtentFeatureInternal>>;

ACTION_P(GiveText, text) {
  *arg0 = SysAllocString(text);
  return S_OK;
}

class FeatureUtilities : public rig::ServerTest {};

TEST_F(FeatureUtilities, GetFeatureNameDropsTheLastCharacter) {
  auto* feature = Make<FeatureFake>("feature");
  struct Case {
    LONG selector;
    const char16_t* host;
    const char16_t* name;  // null: a null BSTR
  };
  // "Thin1#" loses its last character whatever that is. One character leaves an empty but non-null
  // BSTR, while an empty host name gives a null BSTR, so callers must accept both forms. Selector
  // 0 reads GetName, and 7 goes to GetAlternateName.
  const Case cases[] = {{0, u"Thin1#", u"Thin1"}, {0, u"x", u""}, {0, u"", nullptr}, {7, u"Other!", u"Other"}};
  for (const Case& c : cases) {
    if (c.selector == 0)
      EXPECT_CALL(*feature, GetName(_)).WillOnce(GiveText(c.host));
    else
      EXPECT_CALL(*feature, GetAlternateName(_)).WillOnce(GiveText(c.host));
    // Starts non-null so that the null result expected for an empty host name must really have
    // been written.
    BSTR name = reinterpret_cast<BSTR>(0x1);
    ASSERT_EQ(S_OK, GetFeatureName(feature, &name, c.selector));
    if (c.name) {
      ASSERT_NE(nullptr, name);
      EXPECT_EQ(std::u16string(c.name), std::u16string(name, SysStringLen(name)));
    } else {
      EXPECT_EQ(nullptr, name);
    }
    SysFreeString(name);
  }
  // A failing getter leaves the output; null arguments call nothing.
  EXPECT_CALL(*feature, GetName(_)).WillOnce(Return(E_ACCESSDENIED));
  BSTR untouched = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(E_ACCESSDENIED, GetFeatureName(feature, &untouched, 0));
  EXPECT_EQ(reinterpret_cast<BSTR>(0x1), untouched);
  // The one permitted GetName call is already used up, so calling the host again here would break
  // the expectation.
  EXPECT_EQ(E_FAIL, GetFeatureName(feature, nullptr, 0));
  EXPECT_EQ(E_FAIL, GetFeatureName(nullptr, &untouched, 0));
}

// ---------------------------------------------------------------- the docked pane

class Page final : public CPropertyPage {
 public:
  // The answer given to kVorbarPageQuery decides whether the page is sent the new name.
  explicit Page(LRESULT answer) : answer_(answer) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kVorbarRenameObject) {
      // The text is copied while the message is handled, since lParam points to a CString that
      // belongs to the sender.
      received.push_back(reinterpret_cast<const CString*>(lParam)->GetString());
      object = reinterpret_cast<IUnknown*>(wParam);
      // The counter is shared by all pages and is not reset between tests, so the numbers mean
      // something only when compared with each other.
      order = ++s_sent;
    }
    return message == kVorbarPageQuery ? answer_ : 0;
  }
  std::vector<std::string> received;
  IUnknown* object = nullptr;
  int order = 0;
  static inline int s_sent = 0;

 private:
  LRESULT answer_;
};

class VorbarNames : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = Make<rig::FakeUnknown>("feature");
    document = Make<rig::FakeUnknown>("persist manager");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    pane.ShowSheet(document, &sheet);
    host::SetVorbar(&pane);
  }
  void TearDown() override {
    // The pane is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture goes away.
    host::SetVorbar(nullptr);
    ServerTest::TearDown();
  }
  // The document engine's persist manager of any object: the given one.
  static auto PersistManagerIs(IUnknown* manager) {
    // The manager goes out with a reference for the caller to release. A null manager still
    // answers S_OK, which stands for an object that has none.
    return [manager](IUnknown*, IUnknown** out) {
      if (manager) manager->AddRef();
      *out = manager;
      return S_OK;
    };
  }
  rig::FakeUnknown* feature = nullptr;
  rig::FakeUnknown* document = nullptr;
  JVorbar pane;
  JVorbarPropertySheet sheet;
  // The first and third pages give the expected answer and the second gives 0, so a page has to be
  // skipped between two that match.
  Page first{kVorbarPageAnswer};
  Page second{0};
  Page third{kVorbarPageAnswer};
};

TEST_F(VorbarNames, EveryPageShowingAnObjectGetsTheNewNameFromTheLastPageOn) {
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(PersistManagerIs(document));
  BStr name(u"Fl\u00e4che 2");
  EXPECT_EQ(S_OK, UpdateVorbarFeatureName(feature, name.Get()));
  ASSERT_EQ(1u, first.received.size());
  ASSERT_EQ(1u, third.received.size());
  EXPECT_TRUE(second.received.empty());
  EXPECT_EQ("Fl\xc3\xa4" "che 2", first.received[0]);
  EXPECT_EQ(static_cast<IUnknown*>(feature), first.object);
  EXPECT_EQ(static_cast<IUnknown*>(feature), third.object);
  // The third page has the smaller number, so the pages are visited from the last to the first.
  EXPECT_LT(third.order, first.order);
}

// In turn there is no persist manager, a manager for which the pane has no sheet, and no pane.
// Each is a quiet S_OK, so a rename still succeeds when nothing is there to show it. The blocks
// end each override before the next is installed.
TEST_F(VorbarNames, NoPersistManagerPaneOrSheetSendsNothing) {
  BStr name(u"Rib 3");
  {
    host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(PersistManagerIs(nullptr));
    EXPECT_EQ(S_OK, UpdateVorbarFeatureName(feature, name.Get()));
  }
  {
    auto* other = Make<rig::FakeUnknown>("another document");
    host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(PersistManagerIs(other));
    EXPECT_EQ(S_OK, UpdateVorbarFeatureName(feature, name.Get()));  // no sheet for that document
  }
  {
    host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(PersistManagerIs(document));
    host::SetVorbar(nullptr);
    EXPECT_EQ(S_OK, UpdateVorbarFeatureName(feature, name.Get()));
  }
  EXPECT_TRUE(first.received.empty());
  EXPECT_TRUE(third.received.empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VorbarNames, APersistManagerWithoutIdentityIsReported) {
  auto* refusing = Make<rig::RefusingObject>("persist manager", E_UNEXPECTED);
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(PersistManagerIs(refusing));
  // The temporary BStr lives until the end of the full expression, so its text is valid for the
  // whole call. The object's own error code comes back unchanged and is reported once.
  EXPECT_EQ(E_UNEXPECTED, UpdateVorbarFeatureName(feature, BStr(u"x").Get()));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(4161, Reports()[0].line);
  EXPECT_EQ("UpdateVorbarFeatureName", Reports()[0].memberName);
  EXPECT_TRUE(first.received.empty());
}

// ---------------------------------------------------------------- construction edges

TEST_F(FeatureUtilities, GetEdgesOfConstructionFeature) {
  auto* feature = Make<FeatureFake>("construction");
  auto* edges = Make<rig::FakeDispatch>("edges");
  IDispatch* out = nullptr;
  // Selector 2 is refused before the feature is asked for any interface, which the query count of
  // 0 shows. The tests below let 1 and 3 through, and 3 reaches GetEdges unchanged.
  EXPECT_EQ(E_INVALIDARG, GetEdgesOfConstructionFeature(feature->Identity(), 2, &out));
  EXPECT_EQ(0, feature->QueryCount());
  EXPECT_EQ(E_INVALIDARG, GetEdgesOfConstructionFeature(feature->Identity(), 1, nullptr));

  EXPECT_CALL(*feature, GetEdges(3, _)).WillOnce(rig::GiveObject(edges));
  ASSERT_EQ(S_OK, GetEdgesOfConstructionFeature(feature->Identity(), 3, &out));
  EXPECT_EQ(static_cast<IDispatch*>(edges), out);
  out->Release();

  // GetEdges succeeds here but its object has no IDispatch, so the failure arises in the
  // conversion of the result, and that one is reported.
  auto* faceless = Make<rig::FakeUnknown>("edges without a face");
  EXPECT_CALL(*feature, GetEdges(1, _)).WillOnce(rig::GiveObject(faceless));
  EXPECT_EQ(E_NOINTERFACE, GetEdgesOfConstructionFeature(feature->Identity(), 1, &out));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(963, Reports()[0].line);
  EXPECT_EQ("GetEdgesOfConstructionFeature", Reports()[0].memberName);

  EXPECT_CALL(*feature, GetEdges(1, _)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, GetEdgesOfConstructionFeature(feature->Identity(), 1, &out));
  // Still the single report from the step before: an error from GetEdges itself is returned
  // without a report.
  EXPECT_EQ(1u, Reports().size());
}

// ---------------------------------------------------------------- occurrences

// A feature with occurrence items, each standing for an object of the
// assembly; the host's occurrence list and resolution are steered here.
class Occurrences : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = Make<rig::FakeUnknown>("weld feature");
    // Items and objects are paired by index, and the resolution below relies on both vectors
    // having the same length and order.
    for (int i = 0; i < 3; ++i) {
      items.push_back(Make<FeatureFake>("occurrence item"));
      objects.push_back(Make<rig::FakeDispatch>("occurrence"));
    }
  }
  // The host's list of the feature's items (CoTaskMemAlloc'ed, referenced).
  auto ListOf(std::vector<FeatureFake*> list) {
    // The list is captured by value, so the vector passed in may be gone by the time the host
    // function is called. The receiver must release each item and free the block with
    // CoTaskMemFree. An empty list gives S_OK, a count of 0 and a null pointer.
    return [this, list](IUnknown* asked, LONG* count, IUnknown*** out) {
      EXPECT_EQ(feature->AsUnknown(), asked);
      *count = static_cast<LONG>(list.size());
      *out = list.empty() ? nullptr : static_cast<IUnknown**>(CoTaskMemAlloc(list.size() * sizeof(IUnknown*)));
      for (std::size_t i = 0; i < list.size(); ++i) {
        (*out)[i] = list[i]->Identity();
        (*out)[i]->AddRef();
      }
      return S_OK;
    };
  }
  // Item i stands for object i.
  auto Resolution() {
    // Items are matched by their identity pointer, and the object goes out with a reference for
    // the caller. An item the fixture does not know gives E_UNEXPECTED.
    return [this](IUnknown* item, IUnknown** out, LONG flag) {
      EXPECT_EQ(1, flag);
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->Identity() != item) continue;
        objects[i]->AddRef();
        *out = objects[i];
        return S_OK;
      }
      return E_UNEXPECTED;
    };
  }
  rig::FakeUnknown* feature = nullptr;
  std::vector<FeatureFake*> items;
  std::vector<rig::FakeDispatch*> objects;
};

TEST_F(Occurrences, GetFeatureOccurrencesGivesEachItemsObject) {
  // Both overrides last until the end of the test. The first supplies the items and the second
  // turns each into its object; the result is a zero-based VT_DISPATCH array, 0 to 2, in the order
  // of the list.
  host::ScopedOrdinal<Module::PartModelling, 37028> list(ListOf(items));
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve(Resolution());
  SafeArrayPtr array;
  ASSERT_EQ(S_OK, GetFeatureOccurrences(feature, array.put()));
  EXPECT_EQ(VT_DISPATCH, TypeOf(array.Get()));
  EXPECT_EQ(2, BoundsOf(array.Get()).upper);
  for (LONG i = 0; i < 3; ++i) EXPECT_EQ(static_cast<IUnknown*>(objects[i]), ElementAt(array.Get(), i));
  EXPECT_EQ(E_INVALIDARG, GetFeatureOccurrences(feature, nullptr));
  EXPECT_EQ(E_INVALIDARG, GetFeatureOccurrences(nullptr, array.put()));
}

TEST_F(Occurrences, AnEmptyListOrAFailingResolutionEndsIt) {
  SafeArrayPtr array;
  {
    // The host's success with no items becomes E_FAIL, so a caller never receives an empty array
    // as a result here.
    host::ScopedOrdinal<Module::PartModelling, 37028> list(ListOf({}));
    EXPECT_EQ(E_FAIL, GetFeatureOccurrences(feature, array.put()));
  }
  host::ScopedOrdinal<Module::PartModelling, 37028> list(ListOf(items));
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve([](IUnknown*, IUnknown**, LONG) { return E_ABORT; });
  EXPECT_EQ(E_ABORT, GetFeatureOccurrences(feature, array.put()));
  EXPECT_EQ(nullptr, array.Get());
  IUnknown* item = nullptr;
  // The search ends at the first item that does not resolve and passes its error on, instead of
  // skipping it and looking further.
  EXPECT_EQ(E_ABORT, FindFeatureOccurrenceItem(feature, objects[1], &item));
}

TEST_F(Occurrences, FindFeatureOccurrenceItemHandsOutTheItemNotTheObject) {
  host::ScopedOrdinal<Module::PartModelling, 37028> list(ListOf(items));
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve(Resolution());
  IUnknown* item = nullptr;
  ASSERT_EQ(S_OK, FindFeatureOccurrenceItem(feature, objects[1], &item));
  // Objects are only compared; what comes out is the matching list item, with a reference the
  // caller must release.
  EXPECT_EQ(items[1]->Identity(), item);
  item->Release();
  auto* stranger = Make<rig::FakeDispatch>("not an occurrence");
  item = reinterpret_cast<IUnknown*>(0x1);
  // An object that matches no item gives E_FAIL and leaves the output alone, and the edge function
  // built on the same search returns the same error.
  EXPECT_EQ(E_FAIL, FindFeatureOccurrenceItem(feature, stranger, &item));
  EXPECT_EQ(reinterpret_cast<IUnknown*>(0x1), item);
  IDispatch* edges = nullptr;
  EXPECT_EQ(E_FAIL, GetOccurrenceFeatureEdges(feature, stranger, 1, &edges));
}

TEST_F(Occurrences, MembersOfTheOccurrenceFeatureReachItsSlots) {
  host::ScopedOrdinal<Module::PartModelling, 37028> list(ListOf(items));
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve(Resolution());
  auto* result = Make<rig::FakeDispatch>("faces");
  // The last item is used, so the search has to pass two that do not match before any slot is
  // called.
  FeatureFake& item = *items[2];
  EXPECT_CALL(item, GetEdges(4, _)).WillOnce(rig::GiveObject(result));
  EXPECT_CALL(item, GetFaces(5, _)).WillOnce(rig::GiveObject(result));
  EXPECT_CALL(item, GetFacesByRay(1.0, 2.0, 3.0, 0.0, 0.0, -1.0, _)).WillOnce(rig::GiveObject(result));
  // S_FALSE shows that the slot's own success code comes back as it is and is not turned into
  // S_OK.
  EXPECT_CALL(item, ApplySixValues(1, 2, 3, 4, 5, 6)).WillOnce(Return(S_FALSE));
  EXPECT_CALL(item, GetTopCaps(_)).WillOnce(rig::GiveObject(result));
  EXPECT_CALL(item, GetBottomCaps(_)).WillOnce(rig::GiveObject(result));
  EXPECT_CALL(item, GetSideFaces(_)).WillOnce(rig::GiveObject(result));
  IUnknown* f = feature;
  IUnknown* o = objects[2];
  using Call = std::function<HRESULT(IDispatch**)>;
  // Wrapping the calls in one signature lets the same three checks run on each: the object comes
  // out, the caller owns a reference to it, and a null output is refused.
  const std::pair<const char*, Call> calls[] = {
      {"edges", [&](IDispatch** out) { return GetOccurrenceFeatureEdges(f, o, 4, out); }},
      {"faces", [&](IDispatch** out) { return GetOccurrenceFeatureFaces(f, o, 5, out); }},
      {"faces by ray",
       [&](IDispatch** out) { return GetOccurrenceFeatureFacesByRay(f, o, 1.0, 2.0, 3.0, 0.0, 0.0, -1.0, out); }},
      {"top caps", [&](IDispatch** out) { return GetOccurrenceFeatureTopCaps(f, o, out); }},
      {"bottom caps", [&](IDispatch** out) { return GetOccurrenceFeatureBottomCaps(f, o, out); }},
      {"side faces", [&](IDispatch** out) { return GetOccurrenceFeatureSideFaces(f, o, out); }},
  };
  for (const auto& [name, call] : calls) {
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, call(&out)) << name;
    EXPECT_EQ(static_cast<IDispatch*>(result), out) << name;
    out->Release();
    // Each slot expects exactly one call and has had it, so the null output must be refused before
    // the host is reached.
    EXPECT_EQ(E_INVALIDARG, call(nullptr)) << name;
  }
  EXPECT_EQ(S_FALSE, PassSixArgsToOccurrenceFeature(f, o, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(E_INVALIDARG, PassSixArgsToOccurrenceFeature(nullptr, o, 1, 2, 3, 4, 5, 6));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Occurrences, AnItemWithoutTheInterfaceFails) {
  host::ScopedOrdinal<Module::PartModelling, 37028> list(ListOf(items));
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve(Resolution());
  // The item is still found and resolved to its object; only the query for the interface that
  // holds the slot fails. Its E_NOINTERFACE is passed on and the output stays null.
  items[0]->Refuse(IID_IExtentFeatureInternal);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, GetOccurrenceFeatureTopCaps(feature, objects[0], &out));
  EXPECT_EQ(nullptr, out);
}

}  // namespace
