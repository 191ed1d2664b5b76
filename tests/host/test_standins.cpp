// The host stand-ins behind the shared utilities: the growable array, tag
// lists, MFC strings, the SAFEARRAY helpers and the array unpacker with their
// bounds, the ledgers of brackets, named operations and monikers, the math,
// the VARIANT conversions, the docked pane, and how all of them go through the
// ordinal table.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "host/aututil.h"
#include "base/cstring.h"
#include "host/docengine.h"
#include "base/jarray.h"
#include "host/kernel.h"
#include "host/math.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/partreference.h"
#include "host/partutility.h"
#include "host/taglist.h"
#include "host/utility.h"
#include "host/vorbar.h"
#include "ole/comptr.h"

namespace {

using host::Module;

// A counted object answering IUnknown and, unless told otherwise, IDispatch.
class Counted final : public IDispatch {
 public:
  // Pass false for an object that answers IUnknown alone, which lets a test make a query for
  // IDispatch fail on a live object.
  explicit Counted(bool dispatch = true) : dispatch_(dispatch) {}
  // The output is cleared before the check, so a refused query leaves null there. Both interfaces
  // are answered with the same pointer, so a test can compare it with the object's address.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !(dispatch_ && IsEqualIID(riid, IID_IDispatch))) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
  // Nothing is deleted at zero: the tests keep these objects on the stack and read the count
  // afterwards. A count back at 1 means that every reference handed out was given back.
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // Starts at 1 for the test's own hold, and is public so that the tests can compare it directly.
  LONG refs = 1;

 private:
  bool dispatch_;
};

// Makes a one-dimensional array whose indices start at lower. The caller owns the result, and the
// tests hand it straight to a SafeArrayPtr.
SAFEARRAY* Vector(VARTYPE vt, ULONG count, LONG lower = 0) {
  SAFEARRAYBOUND bound{count, lower};
  return SafeArrayCreate(vt, 1, &bound);
}

// ---------------------------------------------------------------- JArray

TEST(HostJArray, GrowsByAnEighthClampedOrByItsStep) {
  struct Case {
    LONG size;    // the count before the append, at full capacity
    LONG growBy;  // 0: the default growth
    LONG capacity;
  };
  // By default the growth is an eighth of the size, but at least 4 and at most 1024: 7 / 8 gives
  // 0, raised to 4, so 11; 100 / 8 gives 12, so 112; 10000 / 8 gives 1250, cut to 1024, so 11024.
  // A step replaces that rule: 30 + 10 gives 40.
  const Case cases[] = {{0, 0, 4}, {7, 0, 11}, {100, 0, 112}, {10000, 0, 11024}, {0, 10, 10}, {30, 10, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " step " << c.growBy);
    JArray<IUnknown*> array(c.growBy);
    if (c.size > 0) {
      // Filling the array to exactly its capacity makes the Add below grow it; with room to spare
      // the append would show nothing about growth. The step given to the constructor outlasts
      // this call, as the row 30, 10, 40 needs.
      ASSERT_EQ(S_OK, array.SetSize(c.size));
      ASSERT_EQ(c.size, array.GetCapacity());  // never less than asked, and no more from empty with a large ask
    }
    ASSERT_EQ(S_OK, array.Add(nullptr));
    EXPECT_EQ(c.size + 1, array.GetSize());
    EXPECT_EQ(c.capacity, array.GetCapacity());
  }
}

TEST(HostJArray, ZeroesNewElementsFreesAtZeroAndClosesUpOnRemoval) {
  JArray<LONG> array;
  ASSERT_EQ(S_OK, array.SetSize(3));
  for (LONG i = 0; i < 3; ++i) EXPECT_EQ(0, array[i]);
  array[0] = 10;
  array[1] = 11;
  array[2] = 12;
  // The later elements move down one place, so 11 and 12 are now at 0 and 1. Index 2 held 12 until
  // here, which is why reading zero there after the next SetSize proves that regained elements are
  // cleared and not just uncovered.
  array.RemoveAt(0);
  ASSERT_EQ(2, array.GetSize());
  EXPECT_EQ(11, array[0]);
  EXPECT_EQ(12, array[1]);
  ASSERT_EQ(S_OK, array.SetSize(4));  // within the capacity: the regained elements are zero again
  EXPECT_EQ(0, array[2]);
  EXPECT_EQ(0, array[3]);
  // A negative size is refused with an error code and not taken as zero, which would free the
  // storage.
  EXPECT_EQ(E_INVALIDARG, array.SetSize(-1));
  // Size zero gives the storage back: both the data pointer and the capacity return to nothing,
  // unlike a removal, which only lowers the count.
  ASSERT_EQ(S_OK, array.SetSize(0));
  EXPECT_EQ(nullptr, array.GetData());
  EXPECT_EQ(0, array.GetCapacity());
}

TEST(HostJArray, IsFourFieldsWithoutATable) {
  struct Record {
    char bytes[16];
  };
  JArray<Record> array;
  // The second argument sets the growth step. From empty, the first allocation takes the larger of
  // size and step, so 2 elements with step 7 get a capacity of 7.
  ASSERT_EQ(S_OK, array.SetSize(2, 7));
  // element storage, count, capacity, growth step, in that order
  struct Layout {
    void* data;
    LONG size;
    LONG capacity;
    LONG growBy;
  };
  // A virtual function in the array would add a table pointer in front and shift every field. The
  // size check stops that at compile time, and the reads through Layout below then check the order
  // of the fields.
  static_assert(sizeof(JArray<Record>) == sizeof(Layout));
  const auto* raw = reinterpret_cast<const Layout*>(&array);
  EXPECT_EQ(static_cast<void*>(array.GetData()), raw->data);
  EXPECT_EQ(2, raw->size);
  EXPECT_EQ(7, raw->capacity);
  EXPECT_EQ(7, raw->growBy);
}

// ---------------------------------------------------------------- tag lists, strings

TEST(HostTagList, ReadsFromItsPositionAndResets) {
  TAG_LIST tags;
  tags.Append(11);
  tags.Append(12);
  EXPECT_EQ(2, tags.Count());
  EXPECT_EQ(11, tags.Next());
  EXPECT_EQ(12, tags.Next());
  // Zero marks the end of the list, both here and for an index out of range in At, so a tag of
  // zero could not be told from no tag.
  EXPECT_EQ(0, tags.Next());
  tags.Reset();
  EXPECT_EQ(11, tags.Next());
  // At reads by index from 0 and does not depend on the position that Next has reached.
  EXPECT_EQ(12, tags.At(1));
  EXPECT_EQ(0, tags.At(2));
  EXPECT_EQ(0, tags.At(-1));
  tags.Clear();
  EXPECT_EQ(0, tags.Count());
}

TEST(HostCString, HoldsAnsiText) {
  // The literal is split because c is a hex digit: written in one piece, the escape would run on
  // into the following letter. The length counts bytes, not characters: the two escaped bytes form
  // one letter, so six letters make 7.
  const CString text("Fl\xc3\xa4" "che", 7);
  EXPECT_EQ(7, text.GetLength());
  EXPECT_STREQ("Fl\xc3\xa4" "che", text.GetString());
  EXPECT_TRUE(CString(nullptr).IsEmpty());
}

// ---------------------------------------------------------------- SAFEARRAY helpers

TEST(HostSafeArrays, ValuesAreReadOnlyWithinBoundsAndAsTheirType) {
  // The lower bound is 1, so the valid indices are 1 to 3. The helpers count elements from the
  // start of the data, whatever the lower bound: the 7 written at offset 2 below comes back in
  // values[2].
  SafeArrayPtr longs(Vector(VT_I4, 3, 1));
  SafeArrayPtr doubles(Vector(VT_R8, 2));
  SafeArrayAccess<LONG>(longs.Get())[2] = 7;
  SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
  SafeArrayPtr twoDims(SafeArrayCreate(VT_I4, 2, square));
  struct Case {
    SAFEARRAY* array;
    LONG count;
    HRESULT expected;
  };
  const Case cases[] = {
      {longs.Get(), 3, S_OK},
      {longs.Get(), 0, S_OK},
      {longs.Get(), 4, E_INVALIDARG},             // beyond the elements
      {longs.Get(), -1, E_INVALIDARG},            // a negative count
      {nullptr, 1, E_INVALIDARG},                 // no array
      {twoDims.Get(), 1, E_INVALIDARG},           // two dimensions
      {doubles.Get(), 1, DISP_E_TYPEMISMATCH},    // doubles read as longs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    // The -1 filling shows whether a refused read wrote anything: on an error the first element
    // must still be -1.
    LONG values[4] = {-1, -1, -1, -1};
    // The overload is chosen by the type of the output pointer, here LONG, and the array's element
    // type must fit it; doubles are not converted.
    EXPECT_EQ(c.expected, GetValuesFromSafeArray(c.array, c.count, values));
    if (c.expected == S_OK && c.count == 3) {
      EXPECT_EQ(7, values[2]);
    }
    if (c.expected != S_OK) {
      EXPECT_EQ(-1, values[0]);
    }
  }
}

TEST(HostSafeArrays, ObjectsArriveReferencedFromObjectAndVariantArrays) {
  Counted a;
  Counted b(/*dispatch=*/false);
  LONG index = 0;
  SafeArrayPtr unknowns(Vector(VT_UNKNOWN, 2));
  // For object arrays the interface pointer itself is passed, not its address. The array takes a
  // reference of its own and gives it back when it is destroyed.
  SafeArrayPutElement(unknowns.Get(), &index, static_cast<IUnknown*>(&a));
  index = 1;
  SafeArrayPutElement(unknowns.Get(), &index, static_cast<IUnknown*>(&b));
  SafeArrayPtr variants(Vector(VT_VARIANT, 3));
  {
    Variant object;
    object.vt = VT_DISPATCH;
    object.pdispVal = &a;
    // The Variant releases its object when it goes out of scope, so it needs a reference of its
    // own. Without this line the count of a would end one too low.
    a.AddRef();
    Variant number;
    number.vt = VT_I4;
    index = 0;
    SafeArrayPutElement(variants.Get(), &index, &object);
    index = 2;
    SafeArrayPutElement(variants.Get(), &index, &number);
  }
  // The counts are taken once the local Variants are gone. For a that is 3: the test's own, one in
  // unknowns and one in variants. For b it is 2.
  const LONG aHeld = a.refs;
  const LONG bHeld = b.refs;

  IUnknown* objects[2] = {};
  ASSERT_EQ(S_OK, GetValuesFromSafeArray(unknowns.Get(), 2, objects));
  EXPECT_EQ(aHeld + 1, a.refs);
  EXPECT_EQ(bHeld + 1, b.refs);
  objects[0]->Release();
  objects[1]->Release();

  // Asked for IDispatch, an object without it fails the read and nothing is kept.
  IDispatch* dispatches[2] = {};
  // The first element does answer IDispatch, so its reference is already taken when the second one
  // fails. It must be released again and the output nulled, or the count of a would stay one too
  // high.
  EXPECT_EQ(E_NOINTERFACE, GetValuesFromSafeArray(unknowns.Get(), 2, dispatches));
  EXPECT_EQ(nullptr, dispatches[0]);
  EXPECT_EQ(aHeld, a.refs);

  IUnknown* fromVariants[3] = {};
  // Asking for two of the three elements is allowed and stops before the number. Element 1 was
  // never put, so it is still the empty VARIANT that the array was created with.
  ASSERT_EQ(S_OK, GetValuesFromSafeArray(variants.Get(), 2, fromVariants));
  EXPECT_EQ(&a, fromVariants[0]);
  EXPECT_EQ(nullptr, fromVariants[1]);  // an empty VARIANT is a null object
  fromVariants[0]->Release();
  // With a count of 3 the read reaches the number and fails as a whole; the unchanged count of a
  // shows that the reference taken for element 0 was dropped again.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, GetValuesFromSafeArray(variants.Get(), 3, fromVariants));  // a number
  EXPECT_EQ(aHeld, a.refs);
  unknowns.Reset();
  variants.Reset();
  EXPECT_EQ(1, a.refs);
  EXPECT_EQ(1, b.refs);
}

TEST(HostSafeArrays, PutMakesZeroBasedArraysThatOwnTheirValues) {
  const double values[3] = {1.5, 2.5, 3.5};
  SafeArrayPtr doubles;
  // The element type of the new array follows from the C++ type of the values: double gives VT_R8,
  // IDispatch* gives VT_DISPATCH, BSTR gives VT_BSTR.
  ASSERT_EQ(S_OK, PutValuesInSafeArray(3, values, doubles.put()));
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(doubles.Get(), &vt);
  EXPECT_EQ(VT_R8, vt);
  LONG lower = -1;
  LONG upper = -1;
  SafeArrayGetLBound(doubles.Get(), 1, &lower);
  SafeArrayGetUBound(doubles.Get(), 1, &upper);
  EXPECT_EQ(0, lower);
  EXPECT_EQ(2, upper);
  double back[3] = {};
  ASSERT_EQ(S_OK, GetValuesFromSafeArray(doubles.Get(), 3, back));
  EXPECT_EQ(3.5, back[2]);

  Counted a;
  IDispatch* objects[2] = {&a, nullptr};
  {
    SafeArrayPtr dispatches;
    // A null object is a valid element. The array holds its own reference to a, making 2, and the
    // end of this scope destroys the array and brings the count back to 1.
    ASSERT_EQ(S_OK, PutValuesInSafeArray(2, objects, dispatches.put()));
    SafeArrayGetVartype(dispatches.Get(), &vt);
    EXPECT_EQ(VT_DISPATCH, vt);
    EXPECT_EQ(2, a.refs);
  }
  EXPECT_EQ(1, a.refs);

  BStr name(u"Rib 1");
  // This plain array only borrows the string, which stays owned by name. If the SAFEARRAY kept the
  // same pointer, both owners would free it.
  const BSTR texts[1] = {name.Get()};
  SafeArrayPtr bstrs;
  ASSERT_EQ(S_OK, PutValuesInSafeArray(1, texts, bstrs.put()));
  EXPECT_NE(name.Get(), SafeArrayAccess<BSTR>(bstrs.Get())[0]);  // a copy
  EXPECT_EQ(E_INVALIDARG, PutValuesInSafeArray(-1, values, bstrs.put()));
  EXPECT_EQ(E_POINTER, PutValuesInSafeArray(1, values, static_cast<SAFEARRAY**>(nullptr)));
}

TEST(HostSafeArrays, UnpackedObjectArraysAreCountedAndFreedOnlyAsTheyWereMade) {
  Counted a;
  SafeArrayPtr unknowns(Vector(VT_UNKNOWN, 2));
  LONG index = 0;
  SafeArrayPutElement(unknowns.Get(), &index, static_cast<IUnknown*>(&a));
  ASSERT_EQ(2, a.refs);
  // The ledger is compared with its value at the start, so the check does not depend on what ran
  // earlier in the process.
  const long liveBefore = host::LiveObjectArrayCount();
  void** elements = nullptr;
  // The count of a becomes 3: the test's own, the SAFEARRAY's and the unpacked block's. The second
  // element was never put and is null, which is accepted.
  ASSERT_EQ(S_OK, host::GetObjectsFromSafeArray(2, unknowns.Get(), VT_DISPATCH, &elements));
  ASSERT_NE(nullptr, elements);
  EXPECT_EQ(3, a.refs);
  EXPECT_EQ(liveBefore + 1, host::LiveObjectArrayCount());
  EXPECT_EQ(E_INVALIDARG, host::FreeObjectArray(VT_DISPATCH, 5, &elements));  // not the count it was made with
  // The refused call above left the block and its handle intact, so the matching type and count
  // can still free it. Freeing releases the elements and nulls the caller's pointer.
  EXPECT_EQ(S_OK, host::FreeObjectArray(VT_DISPATCH, 2, &elements));
  EXPECT_EQ(nullptr, elements);
  EXPECT_EQ(2, a.refs);
  EXPECT_EQ(liveBefore, host::LiveObjectArrayCount());
  // Elements are handed over as the array holds them: one without IDispatch
  // unpacked as VT_DISPATCH too.
  Counted plain(false);
  SafeArrayPtr plains(Vector(VT_UNKNOWN, 1));
  SafeArrayPutElement(plains.Get(), &index, static_cast<IUnknown*>(&plain));
  ASSERT_EQ(S_OK, host::GetObjectsFromSafeArray(1, plains.Get(), VT_DISPATCH, &elements));
  EXPECT_EQ(static_cast<void*>(static_cast<IUnknown*>(&plain)), elements[0]);
  EXPECT_EQ(S_OK, host::FreeObjectArray(VT_DISPATCH, 1, &elements));
  plains.Reset();
  EXPECT_EQ(1, plain.refs);
  // More elements than the array has are refused, and so is a type that is neither an object nor a
  // string.
  EXPECT_EQ(E_INVALIDARG, host::GetObjectsFromSafeArray(3, unknowns.Get(), VT_UNKNOWN, &elements));
  EXPECT_EQ(E_INVALIDARG, host::GetObjectsFromSafeArray(1, unknowns.Get(), VT_I4, &elements));
  EXPECT_EQ(nullptr, elements);

  SafeArrayPtr texts(Vector(VT_BSTR, 1));
  index = 0;
  // The temporary string dies at the end of this statement. That is enough, because
  // SafeArrayPutElement stores a copy.
  SafeArrayPutElement(texts.Get(), &index, BStr(u"Face").Get());
  ASSERT_EQ(S_OK, host::GetObjectsFromSafeArray(1, texts.Get(), VT_BSTR, &elements));
  EXPECT_EQ(4u, SysStringLen(static_cast<BSTR>(elements[0])));
  EXPECT_EQ(S_OK, host::FreeObjectArray(VT_BSTR, 1, &elements));
  unknowns.Reset();
  EXPECT_EQ(1, a.refs);
}

// ---------------------------------------------------------------- ledgers

TEST(HostLedgers, PersistEditsAndNamedOperationsCloseByTheirCookies) {
  Counted document;
  LONG first = 0;
  LONG second = 0;
  // Edits on one document may overlap, and each gets its own cookie. The cookie, not the document
  // alone, names the edit to close, so the first can be closed while the second stays open.
  ASSERT_EQ(S_OK, host::BeginPersistEdit(&document, &first));
  ASSERT_EQ(S_OK, host::BeginPersistEdit(&document, &second));
  EXPECT_NE(first, second);
  EXPECT_EQ(2u, host::OpenPersistEdits().size());
  EXPECT_EQ(S_OK, host::EndPersistEdit(&document, &first));
  EXPECT_EQ(E_INVALIDARG, host::EndPersistEdit(&document, &first));  // already closed
  // The size is asserted before element 0 is read, as indexing an empty ledger would be undefined.
  ASSERT_EQ(1u, host::OpenPersistEdits().size());
  EXPECT_EQ(second, host::OpenPersistEdits()[0].cookie);
  EXPECT_EQ(S_OK, host::EndPersistEdit(&document, &second));

  LONG transparent = 0;
  LONG plane = 0;
  ASSERT_EQ(S_OK, host::OpenNamedOperation(&document, u"Transparent", 1, &transparent));
  ASSERT_EQ(S_OK, host::OpenNamedOperation(&document, u"AddRPByDist", 1, &plane));
  LONG open = 0, cookie = 0, v1 = 0, v2 = 0;
  // With several operations open the most recently opened one is reported, which is why the cookie
  // of plane is expected and not that of transparent.
  ASSERT_EQ(S_OK, host::QueryOpenOperation(&document, &open, &cookie, &v1, &v2));
  EXPECT_EQ(1, open);
  EXPECT_EQ(plane, cookie);  // the latest
  // The older operation is closed first, so the ledger has to remove the entry by its cookie and
  // not simply drop the last one.
  EXPECT_EQ(S_OK, host::CloseNamedOperation(&document, transparent, 1));
  ASSERT_EQ(1u, host::OpenNamedOperations().size());
  EXPECT_EQ(u"AddRPByDist", host::OpenNamedOperations()[0].label);
  EXPECT_EQ(S_OK, host::CloseNamedOperation(&document, plane, 1));
  // No open operation is not an error: the query still succeeds and sets both the flag and the
  // cookie to 0, overwriting the values from the earlier query.
  ASSERT_EQ(S_OK, host::QueryOpenOperation(&document, &open, &cookie, &v1, &v2));
  EXPECT_EQ(0, open);
  EXPECT_EQ(0, cookie);
}

TEST(HostLedgers, MonikersResolveToTheirEntitiesAndFreedHandlesAreRefused) {
  const long liveBefore = host::LiveMonikerCount();
  PartMoniker edge = nullptr;
  PartMoniker face = nullptr;
  PartMoniker list = nullptr;
  ASSERT_EQ(S_OK, host::CreateEntityMoniker(5, 900, nullptr, &edge, 0, 1));
  ASSERT_EQ(S_OK, host::CreateEntityMoniker(6, 900, nullptr, &face, 0, 1));
  // The list starts with edge and gets face appended, and its entities are expected in that order:
  // 5, then 6.
  ASSERT_EQ(S_OK, host::CreateListMoniker(1, &edge, 0, 0, &list));
  ASSERT_EQ(S_OK, host::AppendListMoniker2(1, 0, &face, list));
  EXPECT_EQ((std::vector<KernelTag>{5, 6}), host::MonikerEntities(list));
  LONG_PTR first = 0;
  ResolvedMoniker second = nullptr;
  ASSERT_EQ(S_OK, host::ResolveMoniker(list, &first, &second));
  // The first output comes back as 2 for this list of two entities; the second is a handle from
  // which the entities themselves are read.
  EXPECT_EQ(2, first);
  EXPECT_EQ((std::vector<KernelTag>{5, 6}), host::ResolvedEntities(second));
  // The four are edge, face, list and the resolved result, which is counted in the same ledger as
  // the monikers.
  EXPECT_EQ(liveBefore + 4, host::LiveMonikerCount());
  // Freeing nulls the variable it is given, so a copy is needed to present the old handle again.
  // The ledger must refuse it both for freeing and as a list member.
  PartMoniker stale = edge;
  EXPECT_EQ(S_OK, host::FreeMoniker(&edge));
  EXPECT_EQ(nullptr, edge);
  EXPECT_EQ(E_INVALIDARG, host::FreeMoniker(&stale));
  EXPECT_EQ(E_INVALIDARG, host::AppendListMoniker(1, &stale, list));
  EXPECT_EQ(S_OK, host::FreeMoniker(&edge));  // a null handle is nothing to free
  // Each handle is freed on its own, and being in a list does not hand a moniker over. With edge
  // already gone, these three calls bring the count back to where it began.
  host::FreeMoniker(&face);
  host::FreeMoniker(&list);
  host::FreeResolvedMoniker(&second);
  EXPECT_EQ(liveBefore, host::LiveMonikerCount());
}

// ---------------------------------------------------------------- math, conversions, kernel, utilities

TEST(HostMath, DistanceAndCoincidenceWithinTheTolerance) {
  const double a[3] = {0, 0, 0};
  const double b[3] = {3, 4, 0};
  const double near[3] = {0, 0, host::kStandInTolerance / 2};
  EXPECT_EQ(host::kStandInTolerance, host::GetSystemTolerance(nullptr));
  // The offsets 3 and 4 give the square root of 9 + 16, which is 5.
  EXPECT_DOUBLE_EQ(5.0, host::PointDistance(a, b));
  // The points differ by half the tolerance along one axis, so they count as the same although
  // their coordinates are not equal.
  EXPECT_EQ(1, host::PointsCoincide(a, near));
  EXPECT_EQ(0, host::PointsCoincide(a, b));
}

TEST(HostConversions, VariantsBecomeNumbersAndDispatchArrays) {
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"42");
  LONG value = 0;
  EXPECT_EQ(S_OK, host::GetLongFromVariant(text, &value));
  EXPECT_EQ(42, value);
  // Reset so that the next conversion cannot pass on the value left by the previous one.
  value = 0;
  EXPECT_EQ(S_OK, host::GetIntegerFromVariant(text, &value));
  EXPECT_EQ(42, value);
  double real = 0;
  EXPECT_EQ(S_OK, host::GetDoubleFromVariant(text, &real));
  EXPECT_EQ(42.0, real);
  // A plain VARIANT has no destructor, so the string allocated above must be freed by hand.
  VariantClear(&text);

  Counted a;
  IDispatch* objects[1] = {&a};
  Variant out;
  Variant target;
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_VARIANT;
  // The array is written through this pointer into target, while byRef itself only refers to it.
  // Target then owns the array, and clearing it releases the reference to a, from 2 back to 1.
  byRef.pvarVal = &target;
  ASSERT_EQ(S_OK, host::PutDispatchArrayInVariant(1, objects, &byRef));  // an optional output by reference
  EXPECT_EQ(VT_ARRAY | VT_DISPATCH, target.vt);
  EXPECT_EQ(2, a.refs);
  target.Clear();
  EXPECT_EQ(1, a.refs);
}

TEST(HostKernelAndUtilities, UnsteeredServicesGiveTheirDefaults) {
  int entityClass = 0;
  EXPECT_EQ(host::VX_ERROR_NOT_AN_ENTITY, VX_ENTITY_ask_class(7, &entityClass));
  {
    // The replacement holds only until the closing brace. Inside it the same call that just failed
    // succeeds and reports tag 7 as a face.
    host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> kernel([](KernelTag tag, int* cls) {
      *cls = tag == 7 ? VX_CLASS_FACE : VX_CLASS_EDGE;
      return 0;
    });
    EXPECT_EQ(0, VX_ENTITY_ask_class(7, &entityClass));
    EXPECT_EQ(VX_CLASS_FACE, entityClass);
  }
  void* object = nullptr;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, JCoCreateInstance(IID_IUnknown, nullptr, 1, IID_IUnknown, &object, 1));
  EXPECT_EQ(E_NOTIMPL, HMakePersistent(nullptr, nullptr, nullptr, nullptr, IID_IUnknown));
  EXPECT_EQ(E_NOTIMPL, host::GetPersistManagerOfObject(nullptr, nullptr));
}

TEST(HostServices, NamedHelpersAreJournaledAndSteeredLikeOrdinals) {
  SafeArrayPtr doubles(Vector(VT_R8, 2));
  double values[2] = {};
  // The journal is shared by all calls through the table, so it is emptied here to make the count
  // of 2 below stand for just the two reads in this test.
  host::ClearOrdinalJournal();
  {
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetDoublesFromSafeArray> failing(
        [](SAFEARRAY*, LONG, double*) { return E_ACCESSDENIED; });
    EXPECT_EQ(E_ACCESSDENIED, GetValuesFromSafeArray(doubles.Get(), 2, values));
  }
  EXPECT_EQ(S_OK, GetValuesFromSafeArray(doubles.Get(), 2, values));  // the stand-in's own again
  ASSERT_EQ(2u, host::OrdinalJournal().size());
  EXPECT_EQ(Module::AutomationUtility, host::OrdinalJournal()[1].module);
  EXPECT_EQ(host::kGetDoublesFromSafeArray, host::OrdinalJournal()[1].ordinal);
  // Export ordinals are 16-bit, so a number above 0xFFFF can key a named helper in the same table
  // without clashing with a real one.
  EXPECT_GT(host::kGetDoublesFromSafeArray, 0xFFFF);  // never an ordinal
}

// The modelling services the face edits, patterns and surfaces call: each
// one name on its module's number, unprovided its default, steered like any
// ordinal.
TEST(HostServices, ModellingServicesAnswerTheirDefaultsUnderTheirNumbers) {
  // Wrapping each call in a function without arguments lets one loop run services of quite
  // different signatures; each row gives the module and number it must be journaled under and its
  // result when nothing replaces it.
  struct Case {
    const char* name;
    Module module;
    int number;
    std::function<long()> call;
    long unprovided;
  };
  IUnknown* object = nullptr;
  VARIANT out;
  VariantInit(&out);
  double number = 0.0;
  LONG flags = 0;
  void* mapping = nullptr;
  // The lambdas capture by reference, so the output variables above must be declared first and
  // live as long as the table.
  const Case cases[] = {
      {"CreateReferenceFromObjects", Module::PartModelling, 37201,
       [&] { return host::CreateReferenceFromObjects(nullptr, 1, &object, &object); }, E_NOTIMPL},
      {"DeriveAxisReference", Module::PartModelling, 37202,
       [&] { return host::DeriveAxisReference(nullptr, &object); }, E_NOTIMPL},
      {"GetNumberedAttribute", Module::PartModelling, 37203,
       [&] { return host::GetNumberedAttribute(nullptr, 462, nullptr, &number); }, E_NOTIMPL},
      {"SetNumberedAttribute", Module::PartModelling, 37204,
       [&] { return host::SetNumberedAttribute(nullptr, 462, nullptr, &number, 0); }, E_NOTIMPL},
      {"GetPatternDefinition", Module::PartModelling, 37205,
       [&] { return host::GetPatternDefinition(nullptr, 0, &object, 0, 0, 0, 0, 0); }, E_NOTIMPL},
      {"GetAttributeSets", Module::DocumentEngine, 488,
       [&] { return host::GetAttributeSets(nullptr, nullptr, 1); }, E_NOTIMPL},
      {"CreateEntityMapping", Module::PartReference, 201,
       [&] { return host::CreateEntityMapping(nullptr, nullptr, &mapping); }, E_NOTIMPL},
      {"MapEntities", Module::PartReference, 202,
       [&] { return host::MapEntities(nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0); }, E_NOTIMPL},
      {"FreeEntityMapping", Module::PartReference, 203, [&] { return host::FreeEntityMapping(&mapping); },
       E_NOTIMPL},
      {"GetReferenceBodyFlags", Module::PartReference, 204,
       [&] { return host::GetReferenceBodyFlags(nullptr, 3, &flags); }, E_NOTIMPL},
      {"PutLongInVariant", Module::AutomationUtility, 190, [&] { return host::PutLongInVariant(5, &out); },
       E_NOTIMPL},
      {"TestDividedPartValue", Module::PartUtility, 1090, [&] { return long{host::TestDividedPartValue(1)}; },
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so that entry 0 belongs to this row's call and a service that made a
    // second journaled call would fail the size check.
    host::ClearOrdinalJournal();
    EXPECT_EQ(c.unprovided, c.call());
    ASSERT_EQ(1u, host::OrdinalJournal().size());
    EXPECT_EQ(c.module, host::OrdinalJournal()[0].module);
    EXPECT_EQ(c.number, host::OrdinalJournal()[0].ordinal);
    EXPECT_FALSE(host::OrdinalJournal()[0].provided);
  }
  // Steered: a test's numbered attribute.
  host::ScopedOrdinal<Module::PartModelling, 37203> read([](IUnknown*, LONG id, IUnknown**, void* value) {
    *static_cast<double*>(value) = id / 2.0;
    return S_OK;
  });
  // The replacement returns half the id: 463 / 2.0 is 231.5. The odd id shows that the argument
  // arrives and that the fraction survives the untyped output pointer.
  EXPECT_EQ(S_OK, host::GetNumberedAttribute(nullptr, 463, nullptr, &number));
  EXPECT_EQ(231.5, number);
}

// ---------------------------------------------------------------- docked pane

class AnsweringPage final : public CPropertyPage {
 public:
  explicit AnsweringPage(LRESULT answer) : answer_(answer) {}
  // Every message is logged, but only the page query gets the chosen answer; the others get 0. A
  // rename carries the object in wParam and a pointer to a CString in lParam, whose text is copied
  // so that it does not depend on the sender's string.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    if (message == kVorbarRenameObject) {
      renamedObject = wParam;
      name = reinterpret_cast<const CString*>(lParam)->GetString();
    }
    return message == kVorbarPageQuery ? answer_ : 0;
  }
  std::vector<UINT> messages;
  WPARAM renamedObject = 0;
  std::string name;

 private:
  LRESULT answer_;
};

TEST(HostVorbar, SheetsByPersistManagerAndMessagesToLiveWindowsOnly) {
  EXPECT_EQ(nullptr, JGetVorbar(0));
  Counted document;
  JVorbar pane;
  JVorbarPropertySheet sheet;
  AnsweringPage page(kVorbarPageAnswer);
  sheet.AddPage(&page);
  // The sheet is filed under the document, and GetSheet finds it by that same object; a null
  // object finds none.
  pane.ShowSheet(&document, &sheet);
  host::SetVorbar(&pane);
  EXPECT_EQ(&pane, JGetVorbar(0));
  EXPECT_EQ(&sheet, pane.GetSheet(&document, 0));
  EXPECT_EQ(nullptr, pane.GetSheet(nullptr, 0));
  EXPECT_EQ(1, sheet.GetPageCount());
  EXPECT_EQ(nullptr, sheet.GetPage(1));
  EXPECT_EQ(kVorbarPageAnswer, SendMessage(page.GetSafeHwnd(), kVorbarPageQuery, 0, 0));
  HWND gone = nullptr;
  {
    AnsweringPage temporary(kVorbarPageAnswer);
    // Only the handle outlives the page. Sending to it must give 0 without reaching the destroyed
    // object, so windows have to be looked up among the live ones.
    gone = temporary.GetSafeHwnd();
  }
  EXPECT_EQ(0, SendMessage(gone, kVorbarPageQuery, 0, 0));
  // The registered pane is a local of this test. Left in place, JGetVorbar would hand later
  // callers a pointer to a destroyed object.
  host::SetVorbar(nullptr);
}

}  // namespace
