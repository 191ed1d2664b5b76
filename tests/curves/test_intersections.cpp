// Intersection curves and points and cross curves end to end: each item's and
// collection's rows of the common suites and their slot tables against
// PART.tlb; the two-object adders (each object as its host object, else its
// own IUnknown; the point's second object inside a one-element array that is
// gone after the call); the cross curves' adder, which checks each count
// against its array and hands the host both arrays as they are.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "idl/curves.h"

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;

// Only the application and the suppress variable report.
constexpr rig::FeatureLines kQuietLines{.application = rig::kReportsWithoutLine,
                                        .suppressVariable = rig::kReportsWithoutLine};
// The three item rows below share these variants; the collection rows take none. A change here
// therefore alters what the suites expect of the curve, the point and the cross curve together.
constexpr rig::FeatureVariants kConstructionVariants{.parentFallback = true, .constructionEdges = true};

ZQ_SUITE_ROW(IntersectionCurveRow, rig::FeatureRow, IntersectionCurve, ".\\src\\Cdintcrv", kConstructionVariants,
             kQuietLines);
ZQ_SUITE_ROW(IntersectionCurvesRow, rig::CollectionRow, IntersectionCurves, ".\\src\\Cdintcvs",
             {.application = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(IntersectionPointRow, rig::FeatureRow, IntersectionPoint, ".\\src\\Cdintpt", kConstructionVariants,
             kQuietLines);
// Unlike the other two collections in this group, the points also list parent and item, so the
// common suite expects reports from those two members here as well as from the application.
ZQ_SUITE_ROW(IntersectionPointsRow, rig::CollectionRow, IntersectionPoints, ".\\src\\Cdintpts",
             {.application = rig::kReportsWithoutLine,
              .parent = rig::kReportsWithoutLine,
              .item = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(CrossCurveRow, rig::FeatureRow, CrossCurve, ".\\src\\Cdcrosscrv", kConstructionVariants, kQuietLines);
ZQ_SUITE_ROW(CrossCurvesRow, rig::CollectionRow, CrossCurves, ".\\src\\Cdcrosscrvs",
             {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
// The first argument is the same name that CurveTables.Items passes as the instantiation when it
// points to the SuppressVariable test. Keep the two in step when renaming, since the compiler does
// not compare them.
ZQ_FEATURE_SUITE(IntersectionCurve, IntersectionCurveRow);
ZQ_COLLECTION_SUITE(IntersectionCurves, IntersectionCurvesRow);
ZQ_FEATURE_SUITE(IntersectionPoint, IntersectionPointRow);
ZQ_COLLECTION_SUITE(IntersectionPoints, IntersectionPointsRow);
ZQ_FEATURE_SUITE(CrossCurve, CrossCurveRow);
ZQ_COLLECTION_SUITE(CrossCurves, CrossCurvesRow);
}  // namespace rig

namespace {

class CurveTables : public rig::ServerTest {
 protected:
  // The item: the common feature members but the style pair, and the
  // construction members (the point without the construction curves' two).
  template <class Own>
  void ExpectItemTable(const IID& dispatchIID, const IID& vtableIID, const std::string& instantiation,
                       bool curve) {
    // The recorder carries the item's own interface and the shared construction interface, because
    // the rows below come from both: CommonFeatureRows is built for Own, while ConstructionRows
    // takes no interface argument.
    auto* item = Make<rig::FeatureRecorder<Own, IConstructionFeatureInternal>>("host item", dispatchIID,
                                                                              factory_.Get());
    std::vector<rig::SlotRow> rows;
    // The style row is dropped by its exact name. Turning the member into a std::string makes this
    // a comparison of text, whatever pointer the row holds.
    for (rig::SlotRow& row : rig::CommonFeatureRows<Own>())
      if (std::string(row.member) != "GetStyle") rows.push_back(row);
    // rfind with position 0 can match only at the start, so it gives 0 for a member that begins
    // with ConstructionEntry and npos for one that does not. With curve true the test is skipped
    // and every construction row stays; with curve false the ConstructionEntry rows fall out.
    for (rig::SlotRow& row : rig::ConstructionRows())
      if (curve || std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
    // The last list names members that have no slot row here, each with the test that covers it.
    // For the curve the name becomes IntersectionCurve/CommonFeatureMembers.SuppressVariable.
    rig::ExpectSlotTable(item, {dispatchIID, vtableIID, rows,
                                {{"get_SuppressVariable", instantiation + "/CommonFeatureMembers.SuppressVariable"}}});
  }
  // Add takes a VARIANT pair or two counted arrays depending on the collection, so it has no
  // common row. addTest is plain text naming the test that covers it, and must follow when that
  // test is renamed.
  template <class I>
  void ExpectCollectionTable(const IID& dispatchIID, const IID& vtableIID, const char* addTest) {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host collection", dispatchIID, factory_.Get());
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID, rig::CommonCollectionRows<I>(), {{"Add", addTest}}});
  }
};

TEST_F(CurveTables, Items) {
  ExpectItemTable<IIntersectionCurveInternal>(DIID_IntersectionCurve, IID_IIntersectionCurveAuto,
                                              "IntersectionCurve", true);
  // The point alone passes false, which leaves out its ConstructionEntry rows; both curve kinds
  // pass true.
  ExpectItemTable<IIntersectionPointInternal>(DIID_IntersectionPoint, IID_IIntersectionPointAuto,
                                              "IntersectionPoint", false);
  ExpectItemTable<ICrossCurveInternal>(DIID_CrossCurve, IID_ICrossCurveAuto, "CrossCurve", true);
}

TEST_F(CurveTables, Collections) {
  ExpectCollectionTable<IIntersectionCurvesInternal>(DIID_IntersectionCurves, IID_IIntersectionCurvesAuto,
                                                     "TwoObjectAdds.EachObjectIsItsHostObjectElseItsOwnIUnknown");
  ExpectCollectionTable<IIntersectionPointsInternal>(DIID_IntersectionPoints, IID_IIntersectionPointsAuto,
                                                     "TwoObjectAdds.ThePointsSecondObjectGoesInAOneElementArray");
  ExpectCollectionTable<ICrossCurvesInternal>(DIID_CrossCurves, IID_ICrossCurvesAuto,
                                              "CrossCurvesAdd.BothArraysReachTheHostAsTheyAre");
}

// ---------------------------------------------------------------- two objects

// What the host's Add received: each VARIANT's type, the object in it (the
// array's one element for an array), and the array's bounds.
struct Received {
  VARTYPE firstType;
  // Both object pointers are borrowed and hold no reference. The tests only compare their
  // addresses, and the reference counts they check stay undisturbed.
  IUnknown* first;
  VARTYPE secondType;
  IUnknown* second;
  // The bounds start at -1 so that a call without an array cannot be taken for one whose bounds
  // are 0 and 0.
  LONG lower = -1;
  LONG upper = -1;
  SAFEARRAY* array = nullptr;
};

// This has to run inside the host's Add, while the VARIANTs and the array are still alive. An
// object of an unexpected type is left null, so the later comparison fails without the wrong union
// member being read.
Received Receive(const VARIANT& first, const VARIANT& second) {
  Received r{first.vt, first.vt == VT_UNKNOWN ? first.punkVal : nullptr, second.vt,
             second.vt == VT_UNKNOWN ? second.punkVal : nullptr};
  // The type must match exactly: an array passed by reference, or one of another element type,
  // leaves the second object null and the bounds at -1.
  if (second.vt == (VT_ARRAY | VT_DISPATCH) && second.parray) {
    r.array = second.parray;
    SafeArrayGetLBound(second.parray, 1, &r.lower);
    SafeArrayGetUBound(second.parray, 1, &r.upper);
    IDispatch* element = nullptr;
    LONG at = 0;
    // SafeArrayGetElement adds a reference to the interface pointer it copies out. Without the
    // Release below, the plain object's count would stay one too high and the point test's final
    // count check would fail.
    if (SUCCEEDED(SafeArrayGetElement(second.parray, &at, &element)) && element) {
      r.second = element;
      element->Release();  // the array keeps its own reference
    }
  }
  return r;
}

using CurvesHost = rig::FakeHostObject<NiceMock<Mock<IIntersectionCurvesInternal>>>;
using PointsHost = rig::FakeHostObject<NiceMock<Mock<IIntersectionPointsInternal>>>;
// A client's object with a host object behind it (its face), and one without.
using BackedObject = rig::FakeHostObject<NiceMock<Mock<IIntersectionCurveInternal>>>;

// Holds what both two-object tests need: one client object with a host object behind it, one
// without, and a record of what the host received. Each test makes its own collection and passes
// it to Answer.
class TwoObjectAdds : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    created = Make<rig::FakeDispatch>("new object");
    backed = Make<BackedObject>("host curve", DIID_IntersectionCurve, factory_.Get());
    ASSERT_EQ(S_OK, backed->QueryInterface(IID_IDispatch, backedFace.put_void()));
    plain = Make<rig::FakeDispatch>("plain");
  }
  void TearDown() override {
    // The fixture's reference to the face is given up before the base class tears down; left to
    // the member's destructor, it would go only afterwards.
    backedFace = nullptr;
    ServerTest::TearDown();
  }
  // A template because the two collections have different mock types whose Add takes the same
  // three arguments. Each call is recorded first, then answered with the created object, with a
  // reference added for the caller.
  template <class Host>
  void Answer(Host* host) {
    ON_CALL(*host, Add(_, _, _)).WillByDefault([this](VARIANT first, VARIANT second, IUnknown** out) {
      received.push_back(Receive(first, second));
      (*out = created->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  rig::FakeDispatch* created = nullptr;
  BackedObject* backed = nullptr;
  ComPtr<IDispatch> backedFace;
  rig::FakeDispatch* plain = nullptr;
  std::vector<Received> received;
};

// Both objects as VT_UNKNOWN VARIANTs: the one with a host object as that,
// the other as its own IUnknown; early- and late-bound; a null object asks
// the host nothing.
TEST_F(TwoObjectAdds, EachObjectIsItsHostObjectElseItsOwnIUnknown) {
  auto* curves = Make<CurvesHost>("host intersection curves", DIID_IntersectionCurves, factory_.Get());
  Answer(curves);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, curves->QueryInterface(IID_IDispatch, dispatch.put_void()));
  ComPtr<IIntersectionCurvesAuto> early =
      rig::EarlyBound<IIntersectionCurvesAuto>(curves->Face(), IID_IIntersectionCurvesAuto);
  ComPtr<IDispatch> made;
  // The early call passes the backed object first and the late call passes it second, so each kind
  // of object is tried in both positions.
  EXPECT_EQ(S_OK, early->Add(backedFace.Get(), plain, made.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
  rig::LateCall late = rig::Invoke(dispatch.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarObject(plain), rig::VarObject(backedFace.Get())});
  EXPECT_EQ(S_OK, late.hr);
  ASSERT_EQ(2u, received.size());
  EXPECT_EQ(VT_UNKNOWN, received[0].firstType);
  // The client handed over backedFace, yet the host must receive the host object's identity; the
  // plain object arrives as its own IUnknown.
  EXPECT_EQ(backed->Identity(), received[0].first);
  EXPECT_EQ(VT_UNKNOWN, received[0].secondType);
  EXPECT_EQ(plain->AsUnknown(), received[0].second);
  EXPECT_EQ(plain->AsUnknown(), received[1].first);
  EXPECT_EQ(backed->Identity(), received[1].second);
  // Set only after the two good calls, which it would otherwise refuse. From here on, a null
  // object in either position must be turned away before the host.
  EXPECT_CALL(*curves, Add(_, _, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early->Add(plain, nullptr, made.put()));
  EXPECT_EQ(E_INVALIDARG, early->Add(nullptr, plain, made.put()));
  EXPECT_TRUE(Reports().empty());
}

// The first object as a VT_UNKNOWN, the second as the one element (index 0)
// of a VT_DISPATCH array; after the call the array is gone and every count
// is back.
TEST_F(TwoObjectAdds, ThePointsSecondObjectGoesInAOneElementArray) {
  auto* points = Make<PointsHost>("host intersection points", DIID_IntersectionPoints, factory_.Get());
  Answer(points);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, points->QueryInterface(IID_IDispatch, dispatch.put_void()));
  ComPtr<IIntersectionPointsAuto> early =
      rig::EarlyBound<IIntersectionPointsAuto>(points->Face(), IID_IIntersectionPointsAuto);
  // Taken before either call. The plain object travels as the first VARIANT in the early call and
  // inside the array in the late one, so the comparison at the end covers both routes.
  const LONG plainBefore = plain->RefCount();
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early->Add(plain, backedFace.Get(), made.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
  EXPECT_EQ(S_OK, rig::Invoke(dispatch.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarObject(backedFace.Get()), rig::VarObject(plain)})
                      .hr);
  ASSERT_EQ(2u, received.size());
  EXPECT_EQ(VT_UNKNOWN, received[0].firstType);
  EXPECT_EQ(plain->AsUnknown(), received[0].first);
  EXPECT_EQ(VT_ARRAY | VT_DISPATCH, received[0].secondType);
  EXPECT_EQ(0, received[0].lower);
  // Lower and upper bound both 0 mean 0 - 0 + 1 = 1 element.
  EXPECT_EQ(0, received[0].upper);
  // Although the array is typed VT_DISPATCH, its element is expected to be the host object's
  // identity pointer and not the face the client passed. Receive reads the pointer as stored, with
  // no QueryInterface between.
  EXPECT_EQ(backed->Identity(), received[0].second);
  EXPECT_EQ(backed->Identity(), received[1].first);
  EXPECT_EQ(plain->AsUnknown(), received[1].second);
  EXPECT_EQ(plainBefore, plain->RefCount());  // the array's reference went with it
  EXPECT_CALL(*points, Add(_, _, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early->Add(plain, nullptr, made.put()));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- cross curves

using CrossCurvesHost = rig::FakeHostObject<NiceMock<Mock<ICrossCurvesInternal>>>;

class CrossCurvesAdd : public rig::FaceTest<CrossCurvesHost, ICrossCurvesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curves = Open("host cross curves", DIID_CrossCurves, IID_ICrossCurvesAuto);
    // Stops here if the early-bound interface is absent, since the tests call through early_
    // without checking it.
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new cross curve");
    a = Make<rig::FakeDispatch>("a");
    b = Make<rig::FakeDispatch>("b");
    // The first array holds a and b, the second only b. The different lengths let a test tell
    // which array a count was checked against: 2 fits the first but not the second.
    first = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    second = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    // SafeArrayPutElement takes an untyped pointer, so the cast is needed to pass the address of
    // the IDispatch part. The array adds its own reference to what is put in.
    SafeArrayPutElement(first, &at, static_cast<IDispatch*>(a));
    SafeArrayPutElement(second, &at, static_cast<IDispatch*>(b));
    at = 1;
    SafeArrayPutElement(first, &at, static_cast<IDispatch*>(b));
    ON_CALL(*curves, Add(_, _, _, _, _))
        .WillByDefault([this](LONG firstCount, SAFEARRAY* firstArray, LONG secondCount, SAFEARRAY* secondArray,
                              IUnknown** out) {
          seen.push_back({firstCount, firstArray, secondCount, secondArray});
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    // The arrays hold references to a and b, so they are destroyed before the base class tears
    // down.
    SafeArrayDestroy(first);
    SafeArrayDestroy(second);
    FaceTest::TearDown();
  }
  struct Seen {
    LONG firstCount;
    // Only the array's address is kept, which is enough to show that no copy was made. It stays
    // valid through the test because the fixture destroys its arrays in TearDown.
    SAFEARRAY* first;
    LONG secondCount;
    SAFEARRAY* second;
  };
  CrossCurvesHost* curves = nullptr;
  rig::FakeDispatch *created = nullptr, *a = nullptr, *b = nullptr;
  SAFEARRAY *first = nullptr, *second = nullptr;
  std::vector<Seen> seen;
};

// Wraps an array by reference for a late-bound call. The VARIANT stores the address of the
// caller's variable and owns nothing, so that variable must outlive the call and the VARIANT needs
// no clearing.
VARIANT ArrayRef(SAFEARRAY** array) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  value.pparray = array;
  return value;
}

// The counts and the client's own arrays, early- and late-bound; nothing
// reported.
TEST_F(CrossCurvesAdd, BothArraysReachTheHostAsTheyAre) {
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(2, &first, 1, &second, made.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
  // The late call gives a count of 1 for the two-element first array. A count below the array's
  // length is accepted, and the host still receives the whole array with that count.
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarI4(1), ArrayRef(&first), rig::VarI4(1), ArrayRef(&second)})
                      .hr);
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(2, seen[0].firstCount);
  EXPECT_EQ(first, seen[0].first);
  EXPECT_EQ(1, seen[0].secondCount);
  EXPECT_EQ(second, seen[0].second);
  EXPECT_EQ(1, seen[1].firstCount);
  EXPECT_EQ(first, seen[1].first);
  EXPECT_EQ(second, seen[1].second);
  EXPECT_TRUE(Reports().empty());
}

// A count its array does not hold, a negative count, a null holder or array:
// E_INVALIDARG, the host not asked.
TEST_F(CrossCurvesAdd, ACountBeyondItsArrayReachesNoHost) {
  EXPECT_CALL(*curves, Add(_, _, _, _, _)).Times(0);
  SAFEARRAY* none = nullptr;
  ComPtr<IDispatch> made;
  // Each call spoils one argument and keeps the others valid: 3 for two elements, 2 for one
  // element, a negative count, a null holder, a holder of a null array, and a null output.
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, &first, 1, &second, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &first, 2, &second, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, &first, 1, &second, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, nullptr, 1, &second, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &first, 1, &none, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &first, 1, &second, nullptr));
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(3), ArrayRef(&first), rig::VarI4(1), ArrayRef(&second)});
  // Late-bound, the refusal arrives as DISP_E_EXCEPTION with E_INVALIDARG in the exception's
  // scode, where the early-bound call returns it directly.
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
