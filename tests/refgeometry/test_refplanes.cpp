// Reference planes and their collection end to end, early- and late-bound:
// every member reaching its slots, the recording of new planes as named
// operations, the replaced V of kind 24, planes through three points, the
// display of a new plane, the name of a standing plane and the display
// setter inside its bracket.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/refgeometry.h"
#include "fakes/refgeometry_rec.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partreference.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/refgeometry.h"

namespace {

using host::Module;
using rig::ClientArg;
using rig::kClientArgs;
using rig::LateCall;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::DoAll;
using testing::NiceMock;
using testing::Return;
using testing::SetArgPointee;

ZQ_SUITE_ROW(RefPlanesRow, rig::CollectionRow, RefPlanes, ".\\src\\CdRfPls", {.itemClearsOutput = true});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(RefPlanes, RefPlanesRow);
}  // namespace rig

namespace {

// What a late-bound call answered: the member's own failure travels as
// DISP_E_EXCEPTION with the failure in the exception record.
HRESULT PlaneLateResult(const rig::LateCall& call) { return call.hr == DISP_E_EXCEPTION ? call.scode : call.hr; }

// ---------------------------------------------------------------- slot tables

class RefPlaneTables : public rig::ServerTest {};

// The adders' objects are plain fakes (no proxy, no host object behind
// them); the host's new plane is none, so each adder makes one call.
TEST_F(RefPlaneTables, RefPlanes) {
  using P = IRefPlanesInternal;
  // The fake collection records each host call instead of answering it, so a row can hold the slot
  // number and the arguments expected there as text.
  auto* list = Make<rig::FakeHostObject<rig::Recorder<P>>>("host planes", DIID_RefPlanes, factory_.Get());
  // The rows common to collections come first and the adders' rows are appended to them. In a row,
  // ClientArg(n) marks a client argument handed on to the host, so the gaps show what the member
  // converts, moves or supplies itself.
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<P>();
  const char* recorded = "VT_BOOL:-1";  // the Boolean VARIANT as converted
  // The last host argument is the kind. This adder takes it from the client, so the converted
  // value appears; the adder rows below that end in "0" pass a constant there.
  rows.push_back({"AddByDistance", {Slot<P>(9, {"ptr", ClientArg(2), ClientArg(3), ClientArg(4), ClientArg(5),
                                                 recorded, "out", "307"})}});
  // The second object takes the fourth place, where AddByDistance passes a VARIANT, and arrives as
  // a pointer. The client has no kind to give here.
  rows.push_back({"AddByDistanceToObject",
                  {Slot<P>(10, {"ptr", ClientArg(2), ClientArg(3), "ptr", ClientArg(5), recorded, "out", "0"})}});
  // The recording VARIANT is the client's fifth argument here, and one more client value follows
  // it. Its place differs from adder to adder, so each row has to spell it out.
  rows.push_back({"AddByValues", {Slot<P>(12, {"ptr", ClientArg(2), ClientArg(3), ClientArg(4), recorded,
                                               ClientArg(6), "out", "0"})}});
  rows.push_back({"AddByValuesAndDistance", {Slot<P>(13, {"ptr", ClientArg(2), ClientArg(3), ClientArg(4),
                                                          ClientArg(5), recorded, ClientArg(7), "out", "0"})}});
  rows.push_back({"AddByTwoObjects", {Slot<P>(14, {"ptr", "ptr", ClientArg(3), ClientArg(4), ClientArg(5), recorded,
                                                   "out", "0"})}});
  // Pointers to the two doubles; the optional object is an integer, so none.
  rows.push_back({"AddNormalToCurveAtArcLengthRatio",
                  {Slot<P>(20, {"ptr", "null", "ptr", "out", "out", ClientArg(5), "true", ClientArg(6), "out", "0"})}});
  // Both curve normals rearrange their arguments alike: the optional object, last from the client,
  // becomes the host's second argument, and the recording decision moves in front of the client's
  // sixth. Only the slot number differs from the row above.
  rows.push_back({"AddNormalToCurveAtDistanceAlongCurve",
                  {Slot<P>(19, {"ptr", "null", "ptr", "out", "out", ClientArg(5), "true", ClientArg(6), "out", "0"})}});
  // A count beyond the array, and a key-point kind no reference is made for.
  rows.push_back({"AddBy3Points", {}});
  // An empty list expects no slot call at all: the member has to give up before it reaches the
  // host collection.
  rows.push_back({"AddNormalToCurveAtKeyPoint", {}});
  rig::ExpectSlotTable(list, {DIID_RefPlanes, IID_IRefPlanesAuto, rows});
}

using PlaneRecorder = rig::FakeHostObject<rig::Recorder<IRefPlaneItemInternal>, rig::Recorder<IRefPlaneInternal>,
                                          rig::Recorder<IRefPlaneGeometry>, rig::Recorder<IStyledElement>,
                                          rig::Recorder<IModelInternal>>;

// A standing plane whose display state is 0: the name reads slot 13, the
// display setter (VARIANT_TRUE) sets 1.
TEST_F(RefPlaneTables, RefPlane) {
  using I = IRefPlaneItemInternal;
  using S = IRefPlaneInternal;
  using G = IRefPlaneGeometry;
  // The members of one plane are spread over five host interfaces, so a single fake records all
  // five and each row names the interface its slot belongs to.
  auto* plane = Make<PlaneRecorder>("host plane", DIID_RefPlane, factory_.Get());
  // Standing state 1 is what lets get_Name go on from slot 6 to slot 13; with 0 it would stop
  // after the first call. The display state gets no such answer and stays 0, so put_Visible sees a
  // change to 1 and makes its second call.
  plane->Answer(IID_IRefPlaneInternal, 6).GiveLong(1);
  // The three vector getters share one row shape, since each asks slot 3 for all three vectors and
  // keeps one. Style and text members are answered by other interfaces than the plane's own.
  rig::ExpectSlotTable(plane, {DIID_RefPlane,
                               IID_IRefPlaneAuto,
                               {{"get_Application", {Slot<I>(3, {"out"})}},
                                {"get_Parent", {Slot<I>(4, {"out"})}},
                                {"get_Name", {Slot<S>(6, {"out"}), Slot<I>(13, {"out"})}},
                                {"put_Name", {Slot<I>(10, {kClientArgs})}},
                                {"get_SecondVector", {Slot<G>(3, {"out", "out", "out"})}},
                                {"get_FirstVector", {Slot<G>(3, {"out", "out", "out"})}},
                                {"get_ThirdVector", {Slot<G>(3, {"out", "out", "out"})}},
                                {"get_Standing", {Slot<S>(6, {"out"})}},
                                {"get_Visible", {Slot<S>(4, {"out"})}},
                                {"get_Type", {}},
                                {"put_Visible", {Slot<S>(4, {"out"}), Slot<S>(3, {"1"})}},
                                {"get_AttributeSets", {}},
                                {"IsAttributeSetPresent", {}},
                                {"Reorder", {Slot<I>(8, {"ptr", ClientArg(2)})}},
                                {"Call9", {Slot<I>(9)}},
                                {"Call11", {Slot<I>(11)}},
                                {"get_Style", {Slot<IStyledElement>(4, {"out"})}},
                                {"put_Style", {}},  // a style the document's map does not know: nothing
                                {"ApplyGeometryValues", {Slot<G>(4, {"true", ClientArg(2), ClientArg(3)})}},
                                {"RunGeometryAction", {Slot<G>(5)}},
                                {"get_NameText", {Slot<IModelInternal>(80, {"out"})}},
                                {"get_LabelText", {Slot<IModelInternal>(80, {"out"})}}}});
}

// ---------------------------------------------------------------- the adders

using PlanesHost = rig::FakeHostObject<NiceMock<Mock<IRefPlanesInternal>>>;
using NewPlane = rig::FakeHostObject<NiceMock<Mock<IRefPlaneInternal>>>;
using PointFake = rig::HostFake<Mock<IMatrixSource>>;

// Fixture for the adders. The host collection is a mock whose makers answer through MakesPlane,
// which hands out one prepared plane and notes the named operations open at that moment. A test
// can therefore check the label after the adder has returned and closed its operation, and
// TearDown checks that none stayed open.
class RefPlanes : public rig::FaceTest<PlanesHost, IRefPlanesAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    planes = Open("reference planes", DIID_RefPlanes, IID_IRefPlanesAuto);
    object = Make<rig::FakeDispatch>("face");
    object2 = Make<rig::FakeDispatch>("edge");
    manager = Make<rig::FakeUnknown>("persist manager");
    plane = Make<NewPlane>("new plane", DIID_RefPlane, factory_.Get());
    // By default the new plane stands, so an adder has no reason to hide it and tests about other
    // matters need no display expectation. NewPlaneDisplay replaces this answer.
    ON_CALL(*plane, GetStandingState(_)).WillByDefault(DoAll(SetArgPointee<0>(1), Return(S_OK)));
    // The engine's persist manager is supplied for the whole test. The output carries its own
    // reference, as COM requires of a returned interface, hence the AddRef. The override sits in a
    // pointer so that TearDown can end it at a chosen moment.
    engine = std::make_unique<host::ScopedOrdinal<Module::DocumentEngine, 1004>>(
        [this](IUnknown*, IUnknown** pm) {
          (*pm = manager)->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    // The override's lambda reads this fixture's manager, so it is taken down before the base
    // class tears down the rest.
    engine.reset();
    EXPECT_TRUE(host::OpenNamedOperations().empty()) << "a named operation was left open";
    rig::FaceTest<PlanesHost, IRefPlanesAuto>::TearDown();
  }
  // The labels of the named operations open now.
  static std::vector<std::u16string> OpenLabels() {
    // The labels are copied out of the records because the operation is over, and its record gone
    // from the open list, once the adder returns.
    std::vector<std::u16string> labels;
    for (const host::NamedOperationRecord& record : host::OpenNamedOperations()) labels.push_back(record.label);
    return labels;
  }
  // Answers a maker with the new plane, noting the open operations.
  auto MakesPlane() {
    // The result accepts any argument list, and the tests pass it just the output from inside
    // their own lambdas. The list must contain an IUnknown**, since the output found is written
    // without a check. The labels are taken before the plane is handed over, while the adder is
    // still inside its operation.
    return [this](auto&&... args) {
      labels = OpenLabels();
      IUnknown** out = OutputOf(args...);
      (*out = plane->Identity())->AddRef();
      return S_OK;
    };
  }
  // Finds the output among a maker's arguments by type, so one answer fits makers of different
  // signatures. The fold goes through the arguments in order and carries the result along: for
  // (object, 1.5, out) it is null, null, then out. With several IUnknown** arguments the last one
  // wins.
  template <class... A>
  static IUnknown** OutputOf(A... args) {
    IUnknown** found = nullptr;
    ((found = Pick(found, args)), ...);
    return found;
  }
  template <class T>
  static IUnknown** Pick(IUnknown** found, T value) {
    // The choice has to be made at compile time, because for a T such as LONG the return of value
    // would not compile. The match is exact: an IUnknown* or a DOUBLE* does not count as an output
    // and leaves the earlier find in place.
    if constexpr (std::is_same_v<T, IUnknown**>) return value;
    return found;
  }

  PlanesHost* planes = nullptr;
  rig::FakeDispatch* object = nullptr;
  rig::FakeDispatch* object2 = nullptr;
  rig::FakeUnknown* manager = nullptr;
  NewPlane* plane = nullptr;
  std::unique_ptr<host::ScopedOrdinal<Module::DocumentEngine, 1004>> engine;
  // Overwritten by each plane made, so it describes the latest host call only; an empty list after
  // a call means that nothing was being recorded.
  std::vector<std::u16string> labels;
};

// The recording VARIANT: missing, true or anything that does not convert
// records under "AddRPByDist"; false records nothing. The host gets it as
// converted, the client's VARIANT stays as it was.
TEST_F(RefPlanes, RecordingByTheBooleanVariant) {
  // Holds the type of the recording VARIANT as the host saw it, one entry per host call, and is
  // emptied for each case.
  std::vector<VARTYPE> passed;
  ON_CALL(*planes, CreatePlane(_, _, _, _, _, _, _, _))
      .WillByDefault([&](IUnknown* a, DOUBLE, LONG, VARIANT, VARIANT, VARIANT b, IUnknown** out, LONG) {
        EXPECT_EQ(object->AsUnknown(), a);
        passed.push_back(b.vt);
        return MakesPlane()(out);
      });
  struct Case {
    const char* name;
    VARIANT recorded;
    bool records;
    VARTYPE passedType;
  };
  // The number 7 converts, so the host sees VT_BOOL, and it counts as true. The text "maybe" does
  // not convert and reaches the host still as VT_BSTR, yet it records, as the missing one does
  // with its VT_ERROR. Only a converted false keeps the operation from being opened.
  const Case cases[] = {
      {"missing", rig::VarMissing(), true, VT_ERROR},
      {"false", rig::VarBool(false), false, VT_BOOL},
      {"true", rig::VarBool(true), true, VT_BOOL},
      {"a number", rig::VarI4(7), true, VT_BOOL},
      {"text that is no Boolean", rig::VarBstr(u"maybe"), true, VT_BSTR},
  };
  const std::vector<std::u16string> recorded{u"AddRPByDist"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    passed.clear();
    VARIANT given = c.recorded;
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddByDistance(object, 1.5, 2, rig::VarMissing(), rig::VarMissing(), given,
                                          rig::VarMissing(), &out));
    EXPECT_EQ(c.records ? recorded : std::vector<std::u16string>{}, labels);
    EXPECT_EQ(c.recorded.vt, given.vt);
    out->Release();
    // The late-bound call leaves off the kind, the seventh argument, where the early-bound one has
    // to pass a missing VARIANT. Both must come to the same result.
    LateCall late = rig::Invoke(dispatch_.Get(), u"AddByDistance",
                                DISPATCH_METHOD, {rig::VarObject(object), rig::VarR8(1.5), rig::VarI4(2),
                                                  rig::VarMissing(), rig::VarMissing(), c.recorded});
    ASSERT_EQ(S_OK, late.hr);
    EXPECT_EQ(VT_DISPATCH, late.result.vt);
    late.result.Clear();
    EXPECT_EQ(c.records ? recorded : std::vector<std::u16string>{}, labels);
    // Two entries, one from the early-bound and one from the late-bound call; a call that never
    // reached the host would leave the list short.
    EXPECT_EQ((std::vector<VARTYPE>{c.passedType, c.passedType}), passed);
    EXPECT_TRUE(host::OpenNamedOperations().empty());
  }
}

// Kind 24 replaces V by a short integer: 4 for a V of 3, else 3 (also for a
// missing V); other kinds pass V as given and the kind truncated.
TEST_F(RefPlanes, KindTwentyFourReplacesV) {
  struct Case {
    const char* name;
    VARIANT kind;
    VARIANT v;
    VARTYPE passedType;
    LONG passedValue;
    LONG passedKind;
  };
  // A double 24.0 counts as kind 24 just as the integer does, so its V of 1 arrives as a VT_I2 of
  // 3. The kind 7.9 is cut to 7, not rounded to 8, and since 7 is not 24 the V of 3 stays a VT_I4.
  const Case cases[] = {
      {"24 and 3", rig::VarI4(24), rig::VarI4(3), VT_I2, 4, 24},
      {"24.0 and 1", rig::VarR8(24.0), rig::VarI4(1), VT_I2, 3, 24},
      {"24 and no V", rig::VarI4(24), rig::VarMissing(), VT_I2, 3, 24},
      {"0 and 3", rig::VarI4(0), rig::VarI4(3), VT_I4, 3, 0},
      {"no kind", rig::VarMissing(), rig::VarI4(3), VT_I4, 3, 0},
      {"7.9", rig::VarR8(7.9), rig::VarI4(3), VT_I4, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT seen{};
    // No case expects -1, so a kind that was never passed cannot look like a match.
    LONG seenKind = -1;
    EXPECT_CALL(*planes, CreatePlane(_, _, _, _, _, _, _, _))
        .Times(2)
        .WillRepeatedly([&](IUnknown*, DOUBLE, LONG, VARIANT, VARIANT v, VARIANT, IUnknown** out, LONG kind) {
          // A plain copy of the VARIANT is enough here: the V values are integers or missing and
          // own nothing that would have to be freed.
          seen = v;
          seenKind = kind;
          return MakesPlane()(out);
        });
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddByDistance(object, 0.0, 0, rig::VarMissing(), c.v, rig::VarBool(false), c.kind, &out));
    out->Release();
    EXPECT_EQ(c.passedType, seen.vt);
    // The value is read from the member that fits the type, iVal for the replaced V and lVal for
    // one passed as given; the type itself has been checked just above.
    EXPECT_EQ(c.passedValue, seen.vt == VT_I2 ? seen.iVal : seen.lVal);
    EXPECT_EQ(c.passedKind, seenKind);
    // Emptied so that the checks after the late-bound call cannot pass on what the early-bound
    // call left.
    seen = VARIANT{};
    LateCall late = rig::Invoke(dispatch_.Get(), u"AddByDistance", DISPATCH_METHOD,
                                {rig::VarObject(object), rig::VarR8(0), rig::VarI4(0), rig::VarMissing(), c.v,
                                 rig::VarBool(false), c.kind});
    ASSERT_EQ(S_OK, late.hr);
    late.result.Clear();
    EXPECT_EQ(c.passedType, seen.vt);
    EXPECT_EQ(c.passedKind, seenKind);
    // The expectation's lambda refers to seen and seenKind, which end with this round of the loop,
    // so it must be removed before they do. It also ties the count of two calls to the case named
    // in the trace.
    testing::Mock::VerifyAndClearExpectations(planes);
  }
}

// A new plane that does not stand is hidden (display state 0) before it is
// returned; a standing one keeps its display. A host that makes no plane is
// E_POINTER, with the output untouched.
TEST_F(RefPlanes, NewPlaneDisplay) {
  ON_CALL(*planes, CreatePlaneByObjects(_, _, _, _, _, _, _, _))
      .WillByDefault([&](IUnknown*, DOUBLE, LONG, IUnknown*, LONG, VARIANT, IUnknown** out, LONG) {
        return MakesPlane()(out);
      });
  // The answers are used up in order, one per adder call below. State 0 leads to the hiding, 1
  // leaves the display alone, and E_ABORT fails the adder although the host has already made its
  // plane.
  EXPECT_CALL(*plane, GetStandingState(_))
      .WillOnce(DoAll(SetArgPointee<0>(0), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(1), Return(S_OK)))
      .WillOnce(Return(E_ABORT));
  // Exactly one call over the whole test, so neither the standing plane nor the one whose state
  // could not be read is hidden.
  EXPECT_CALL(*plane, SetDisplayState(0)).WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddByDistanceToObject(object, 1.0, 1, object2, 2, rig::VarMissing(), &out));
  out->Release();
  LateCall late = rig::Invoke(dispatch_.Get(), u"AddByDistanceToObject", DISPATCH_METHOD,
                              {rig::VarObject(object), rig::VarR8(1), rig::VarI4(1), rig::VarObject(object2),
                               rig::VarI4(2)});
  EXPECT_EQ(S_OK, late.hr);
  late.result.Clear();
  // The pointer still holds the plane released above; it is cleared so that the null check shows
  // what the failing call itself left.
  out = nullptr;
  EXPECT_EQ(E_ABORT, early_->AddByDistanceToObject(object, 1.0, 1, object2, 2, rig::VarMissing(), &out));
  EXPECT_EQ(nullptr, out);

  // The newer expectation takes precedence over the default answer. It reports success without
  // writing an output, which is how a host that made no plane looks to the adder. The three
  // answers for the standing state are spent by now, so asking for it again would fail the test.
  EXPECT_CALL(*planes, CreatePlaneByObjects(_, _, _, _, _, _, _, _)).WillOnce(Return(S_OK));
  // Only the address matters: an adder that cleared or replaced its output would no longer leave
  // this pointer in it.
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_POINTER, early_->AddByDistanceToObject(object, 1.0, 1, object2, 2, rig::VarMissing(), &out));
  EXPECT_EQ(&sentinel, out);
  EXPECT_TRUE(host::OpenNamedOperations().empty());
}

// Missing objects are E_FAIL and a missing result E_INVALIDARG, before the
// host is asked anything.
TEST_F(RefPlanes, MissingObjectsAskNothing) {
  // The zero counts are needed because the collection is a NiceMock, which would let calls without
  // any expectation pass in silence.
  EXPECT_CALL(*planes, CreatePlane(_, _, _, _, _, _, _, _)).Times(0);
  EXPECT_CALL(*planes, CreatePlaneByObjects(_, _, _, _, _, _, _, _)).Times(0);
  EXPECT_CALL(*planes, CreatePlaneAtKeyPoint(_, _, _, _, _, _, _, _, _, _)).Times(0);
  // Opening the collection may have left entries in the journal; clearing it makes the check at
  // the end speak of these four calls alone.
  host::ClearOrdinalJournal();
  IDispatch* out = nullptr;
  const VARIANT none = rig::VarMissing();
  EXPECT_EQ(E_FAIL, early_->AddByDistance(nullptr, 0, 0, none, none, none, none, &out));
  EXPECT_EQ(E_FAIL, early_->AddByDistanceToObject(object, 0, 0, nullptr, 0, none, &out));
  // The first two objects are given and only the key-point object is missing, so the third object
  // is required just as the others are.
  EXPECT_EQ(E_FAIL, early_->AddNormalToCurveAtKeyPoint(object, object2, nullptr, 1, 0, 0, 0, none, none, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddByDistance(object, 0, 0, none, none, none, none, nullptr));
  EXPECT_EQ(nullptr, out);
  // The checks come before all service calls, not just before the host collection: no VARIANT is
  // converted and no named operation begun. Nor is the refusal entered among the error reports.
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

// Three points of which two coincide leave two after cleaning: no plane
// through them is asked for. Three distinct points reach the host in order,
// recorded on the first object's document.
TEST_F(RefPlanes, ThreePoints) {
  auto* p1 = Make<PointFake>("point 1");
  auto* p2 = Make<PointFake>("point 2");
  auto* p3 = Make<PointFake>("point 3");
  // Makes an answer for a fixed position. The coordinates are captured by copy, since the answer
  // is used long after this call has returned.
  auto at = [](double x, double y, double z) {
    return [=](DOUBLE* xyz) {
      xyz[0] = x;
      xyz[1] = y;
      xyz[2] = z;
      return S_OK;
    };
  };
  ON_CALL(*p1, GetPosition(_)).WillByDefault(at(0, 0, 0));
  ON_CALL(*p2, GetPosition(_)).WillByDefault(at(1, 0, 0));
  ON_CALL(*p3, GetPosition(_)).WillByDefault(at(0, 1, 0));
  auto* d1 = Make<rig::FakeDispatch>("object 1");
  auto* d2 = Make<rig::FakeDispatch>("object 2");
  auto* d3 = Make<rig::FakeDispatch>("object 3");
  auto* twin = Make<rig::FakeDispatch>("object at point 1");
  // The host object behind each automation object is its point; its
  // key-point reference (kind 1) the point itself.
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind([&](IDispatch* d, IUnknown** out) {
    // The twin is an automation object of its own but leads to point 1, so a set with d1 and twin
    // holds three objects and only two positions.
    IUnknown* point = d == d1 || d == twin ? p1->Identity() : d == d2 ? p2->Identity() : p3->Identity();
    (*out = point)->AddRef();
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartReference, 28> keyPoint([](IUnknown* entity, LONG kind, IUnknown** out) {
    EXPECT_EQ(1, kind);
    (*out = entity)->AddRef();
    return S_OK;
  });
  // The element of a VT_DISPATCH array is passed as the interface pointer itself, not its address.
  // The array takes its own reference, which SafeArrayDestroy gives back at the end of the test.
  auto array = [](std::vector<IDispatch*> items) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(items.size()));
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) SafeArrayPutElement(a, &i, items[static_cast<std::size_t>(i)]);
    return a;
  };
  auto kinds = [](LONG n) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(n));
    for (LONG i = 0; i < n; ++i) {
      // For VT_I4 the element is passed by address, unlike the object pointers above, so the kind
      // needs a variable to point to.
      LONG one = 1;
      SafeArrayPutElement(a, &i, &one);
    }
    return a;
  };
  SAFEARRAY* coincident = array({d1, twin, d2});
  SAFEARRAY* distinct = array({d1, d2, d3});
  SAFEARRAY* three = kinds(3);
  SAFEARRAY* two = kinds(2);
  std::vector<IUnknown*> points;
  // Six calls follow, and only the last two may arrive here: the four refused ones have to fail
  // before the host is asked.
  EXPECT_CALL(*planes, CreatePlaneByThreePoints(_, _, _, _, _, _))
      .Times(2)
      .WillRepeatedly([&](IUnknown* a, IUnknown* b, IUnknown* c, VARIANT, IUnknown** out, LONG kind) {
        EXPECT_EQ(0, kind);
        points = {a, b, c};
        return MakesPlane()(out);
      });
  IDispatch* out = nullptr;
  const VARIANT none = rig::VarMissing();
  // The positions are (0,0,0), (0,0,0) and (1,0,0). Dropping the repeated one leaves two, too few
  // for a plane, although the count and both arrays are in order.
  EXPECT_EQ(E_INVALIDARG, early_->AddBy3Points(3, &coincident, &three, none, &out));
  // A count of 1 is refused even though the array holds three good points: the count given
  // decides, not the array's size.
  EXPECT_EQ(E_INVALIDARG, early_->AddBy3Points(1, &distinct, &three, none, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddBy3Points(3, &distinct, &two, none, &out));  // fewer kinds than points
  // A count of 4 would read past the three elements of both arrays, so it is refused and not cut
  // down to 3.
  EXPECT_EQ(E_INVALIDARG, early_->AddBy3Points(4, &distinct, &three, none, &out));
  EXPECT_EQ(nullptr, out);
  ASSERT_EQ(S_OK, early_->AddBy3Points(3, &distinct, &three, none, &out));
  out->Release();
  EXPECT_EQ((std::vector<IUnknown*>{p1->Identity(), p2->Identity(), p3->Identity()}), points);
  EXPECT_EQ(std::vector<std::u16string>{u"AddRPBy3Pts"}, labels);
  // The VARIANTs refer to the test's own array variables, so the arrays still belong to the test
  // and are destroyed by it below, once, after the late-bound call.
  VARIANT byRef[2];
  byRef[0].vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef[0].pparray = &distinct;
  byRef[1].vt = VT_BYREF | VT_ARRAY | VT_I4;
  byRef[1].pparray = &three;
  LateCall late = rig::Invoke(dispatch_.Get(), u"AddBy3Points", DISPATCH_METHOD, {rig::VarI4(3), byRef[0], byRef[1]});
  EXPECT_EQ(S_OK, late.hr);
  late.result.Clear();
  for (SAFEARRAY* a : {coincident, distinct, three, two}) SafeArrayDestroy(a);
}

// The normals to a curve pass the decision as a bool and record exactly when
// it is true; a curve given as a reference proxy passes what it references,
// and the optional object its IUnknown.
TEST_F(RefPlanes, NormalToCurve) {
  auto* proxy = Make<rig::FakeHostObject<NiceMock<Mock<IReferenceProxy>>>>("curve proxy", DIID_RefAxis, factory_.Get());
  auto* curve = Make<rig::FakeUnknown>("referenced curve");
  ON_CALL(*proxy, GetReferencedObjects(_, _)).WillByDefault([&](LONG* count, IUnknown** out) {
    // The count is also an input: the member has to enter with 0, and the proxy then hands over
    // its object through the single output.
    EXPECT_EQ(0, *count);
    (*out = curve)->AddRef();
    return S_OK;
  });
  IDispatch* proxyFace = nullptr;
  ASSERT_EQ(S_OK, proxy->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&proxyFace)));
  // What the host saw in its latest call. The two doubles reach it through pointers, so their
  // values are copied out while the call is still running.
  struct Seen {
    IUnknown* a;
    IUnknown* optional;
    double d, e;
    bool flag;
  } seen{};
  ON_CALL(*planes, CreatePlaneAtArcLengthRatio(_, _, _, _, _, _, _, _, _, _))
      .WillByDefault([&](IUnknown* a, IUnknown* o, IUnknown*, DOUBLE* d, DOUBLE* e, LONG, bool flag, LONG,
                         IUnknown** out, LONG) {
        seen = {a, o, *d, *e, flag};
        return MakesPlane()(out);
      });
  struct Case {
    const char* name;
    VARIANT recorded;
    bool flag;
  };
  // A missing VARIANT counts as true, and the flag and the recording go together: false passes
  // false and opens no operation, while the other two open "AddRPByArcLengthRatio".
  const Case cases[] = {{"true", rig::VarBool(true), true},
                        {"false", rig::VarBool(false), false},
                        {"missing", rig::VarMissing(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddNormalToCurveAtArcLengthRatio(proxyFace, object2, 0.25, 0.5, 1, 2, c.recorded,
                                                             rig::VarObject(object), &out));
    out->Release();
    EXPECT_EQ(c.flag, seen.flag);
    EXPECT_EQ(c.flag ? std::vector<std::u16string>{u"AddRPByArcLengthRatio"} : std::vector<std::u16string>{},
              labels);
    EXPECT_EQ(static_cast<IUnknown*>(curve), seen.a);
    EXPECT_EQ(object->AsUnknown(), seen.optional);
    EXPECT_EQ(0.25, seen.d);
    EXPECT_EQ(0.5, seen.e);
    // A plain object in place of the proxy is passed on as itself, and the optional object left
    // off arrives as null. Both differ from the early-bound call, so values remaining from that
    // call would be noticed.
    LateCall late = rig::Invoke(dispatch_.Get(), u"AddNormalToCurveAtArcLengthRatio", DISPATCH_METHOD,
                                {rig::VarObject(object), rig::VarObject(object2), rig::VarR8(1), rig::VarR8(2),
                                 rig::VarI4(1), rig::VarI4(2), c.recorded});
    ASSERT_EQ(S_OK, late.hr);
    late.result.Clear();
    EXPECT_EQ(c.flag, seen.flag);
    EXPECT_EQ(object->AsUnknown(), seen.a);
    EXPECT_EQ(nullptr, seen.optional);
  }
  proxyFace->Release();
}

// A key-point object that is a point is the key point itself, whatever the
// kind; another object gives its key point of the kind.
TEST_F(RefPlanes, KeyPoint) {
  // Offering IMatrixSource is what makes this object a point for the adder; the edge used below
  // does not offer it.
  auto* point = Make<rig::FakeHostObject<NiceMock<Mock<IMatrixSource>>>>("point", DIID_RefAxis, factory_.Get());
  IDispatch* pointFace = nullptr;
  ASSERT_EQ(S_OK, point->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pointFace)));
  auto* reference = Make<rig::FakeUnknown>("key point of the edge");
  host::ScopedOrdinal<Module::PartReference, 27> kind4([&](IUnknown* entity, IUnknown** out) {
    EXPECT_EQ(object2->AsUnknown(), entity);
    (*out = reference)->AddRef();
    return S_OK;
  });
  std::vector<IUnknown*> keyPoints;
  ON_CALL(*planes, CreatePlaneAtKeyPoint(_, _, _, _, _, _, _, _, _, _))
      .WillByDefault([&](IUnknown*, IUnknown*, IUnknown*, IUnknown* k, DOUBLE*, LONG, bool, LONG, IUnknown** out,
                         LONG) {
        keyPoints.push_back(k);
        return MakesPlane()(out);
      });
  IDispatch* out = nullptr;
  // Kind 999 would be no use with another object; the point is accepted because its kind is not
  // looked at.
  ASSERT_EQ(S_OK, early_->AddNormalToCurveAtKeyPoint(object, object2, pointFace, 999, 0.5, 1, 2, rig::VarMissing(),
                                                     rig::VarMissing(), &out));
  out->Release();
  // The edge is no point, so kind 4 is looked up through the service overridden above, and the
  // reference that service gives is what the host receives.
  ASSERT_EQ(S_OK, early_->AddNormalToCurveAtKeyPoint(object, object, object2, 4, 0.5, 1, 2, rig::VarMissing(),
                                                     rig::VarMissing(), &out));
  out->Release();
  EXPECT_EQ((std::vector<IUnknown*>{point->Identity(), reference}), keyPoints);
  // The same edge with kind 3 yields no key point here, and the adder ends with E_FAIL instead of
  // passing a null to the host.
  EXPECT_EQ(E_FAIL, early_->AddNormalToCurveAtKeyPoint(object, object, object2, 3, 0.5, 1, 2, rig::VarMissing(),
                                                       rig::VarMissing(), &out));
  pointFace->Release();
}

// ---------------------------------------------------------------- one plane

using PlaneHost = rig::FakeHostObject<NiceMock<Mock<IRefPlaneItemInternal>>, NiceMock<Mock<IRefPlaneInternal>>,
                                      NiceMock<Mock<IRefPlaneGeometry>>>;

// Fixture for one plane whose mock implements three host interfaces at once. Item, State and
// Geometry each give one of them, so that an expectation says which interface the call must come
// through. TearDown checks that no bracket stayed open, whichever way the member ended.
class RefPlane : public rig::FaceTest<PlaneHost, IRefPlaneAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    plane = Open("plane", DIID_RefPlane, IID_IRefPlaneAuto);
    // Calls counts journal entries, so those made while opening the plane are removed first.
    host::ClearOrdinalJournal();
  }
  void TearDown() override {
    EXPECT_TRUE(host::OpenPersistEdits().empty()) << "a part-modelling bracket was left open";
    rig::FaceTest<PlaneHost, IRefPlaneAuto>::TearDown();
  }
  Mock<IRefPlaneItemInternal>& Item() { return *plane; }
  Mock<IRefPlaneInternal>& State() { return *plane; }
  Mock<IRefPlaneGeometry>& Geometry() { return *plane; }
  // An ordinal means something only within its module, so both have to match. The count runs from
  // the last clearing of the journal.
  int Calls(Module module, int ordinal) const {
    int n = 0;
    for (const host::OrdinalCall& call : host::OrdinalJournal())
      if (call.module == module && call.ordinal == ordinal) ++n;
    return n;
  }
  PlaneHost* plane = nullptr;
};

// Only a standing plane has a name: the host's text less its last character.
TEST_F(RefPlane, NameWhileStanding) {
  // The answers serve four reads in turn. State 5 gives a name just as 1 does, so anything but 0
  // counts as standing. With 0 the read succeeds with a null name, and with E_ABORT it fails; in
  // neither case is the host's text asked for, hence two calls of GetName for four reads.
  EXPECT_CALL(State(), GetStandingState(_))
      .WillOnce(DoAll(SetArgPointee<0>(0), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(5), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(1), Return(S_OK)))
      .WillOnce(Return(E_ABORT));
  EXPECT_CALL(Item(), GetName(_)).Times(2).WillRepeatedly([](BSTR* name) {
    *name = SysAllocString(u"Top plane*");
    return S_OK;
  });
  // An invalid non-null start value shows that the getter writes null itself when the plane does
  // not stand.
  BSTR name = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(S_OK, early_->get_Name(&name));
  EXPECT_EQ(nullptr, name);
  EXPECT_EQ(S_OK, early_->get_Name(&name));
  EXPECT_EQ(std::u16string(u"Top plane"), std::u16string(name, SysStringLen(name)));
  SysFreeString(name);
  LateCall late = rig::Invoke(dispatch_.Get(), u"Name", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(std::u16string(u"Top plane"), std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_ABORT, early_->get_Name(&name));
  // The variable still held the text freed above, so the failing getter must have set it to null.
  EXPECT_EQ(nullptr, name);
  rig::ExpectMemberReport(E_ABORT, 197, ".\\src\\CdRfPl", "CDRefPlane::IRefPlaneAutoImp", "get_Name");
}

// Setting the display to what it is calls nothing; a change runs inside the
// bracket and is announced on the plane's state interface.
TEST_F(RefPlane, DisplaySetter) {
  LONG display = 1;
  ON_CALL(State(), GetDisplayState(_)).WillByDefault([&](LONG* state) {
    *state = display;
    return S_OK;
  });
  std::vector<const IID*> announced;
  // The announcement must name the plane's state interface, not its identity. The two pointers are
  // compared as plain addresses because each interface of the fake has an address of its own.
  host::ScopedOrdinal<Module::DocumentEngine, 216> begin([&](IUnknown* o, const IID* iid) {
    EXPECT_EQ(static_cast<void*>(static_cast<IRefPlaneInternal*>(plane)), static_cast<void*>(o));
    announced.push_back(iid);
    return S_OK;
  });
  host::ScopedOrdinal<Module::DocumentEngine, 217> end([] { return S_OK; });
  // This step gets the plane's identity, and its failure stops nothing: the changes below still
  // reach SetDisplayState.
  host::ScopedOrdinal<Module::DocumentEngine, 248> prepare([&](IUnknown* o) {
    EXPECT_EQ(plane->Identity(), o);
    return E_ABORT;  // not examined
  });
  EXPECT_CALL(State(), SetDisplayState(_)).Times(0);
  EXPECT_EQ(S_OK, early_->put_Visible(VARIANT_TRUE));
  // 1 is not VARIANT_TRUE, which is -1, yet it counts as shown here and so asks for no change.
  // ApplyGeometryValues treats the same 1 as false.
  EXPECT_EQ(S_OK, early_->put_Visible(1));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Visible", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  // With nothing to change the setter stops after reading the state: no preparation, no bracket
  // and no announcement.
  EXPECT_EQ(0, Calls(Module::DocumentEngine, 248));
  EXPECT_EQ(0, Calls(Module::PartModelling, 12053));
  EXPECT_TRUE(announced.empty());
  // Checks the zero count and removes it before real changes are expected. The default answer for
  // GetDisplayState stays in force.
  testing::Mock::VerifyAndClearExpectations(&State());

  auto* manager = Make<rig::FakeUnknown>("persist manager");
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine([&](IUnknown*, IUnknown** pm) {
    (*pm = manager)->AddRef();
    return S_OK;
  });
  // Makes an answer that looks at the open brackets while the host call is running. After the
  // setter has returned it would be too late to tell whether the call was made inside one.
  auto inBracket = [](HRESULT hr) {
    return [hr](LONG) {
      EXPECT_EQ(1u, host::OpenPersistEdits().size());
      return hr;
    };
  };
  // The mock does not change the display variable, so the state still reads 1 at the second call
  // and setting false is a change again.
  EXPECT_CALL(State(), SetDisplayState(0)).WillOnce(inBracket(S_OK)).WillOnce(inBracket(E_ABORT));
  EXPECT_EQ(S_OK, early_->put_Visible(VARIANT_FALSE));
  EXPECT_EQ(E_ABORT, PlaneLateResult(rig::Invoke(dispatch_.Get(), u"Visible", DISPATCH_PROPERTYPUT, {rig::VarBool(false)})));
  // Both changes were prepared, but only the first was announced: the one that failed with E_ABORT
  // leaves the pair 216 and 217 uncalled.
  EXPECT_EQ(2, Calls(Module::DocumentEngine, 248));
  EXPECT_EQ(1, Calls(Module::DocumentEngine, 217));
  ASSERT_EQ(1u, announced.size());
  EXPECT_TRUE(IsEqualIID(IID_IRefPlaneInternal, *announced[0]));
}

// Slot 21's bool is true for VARIANT_TRUE only; both geometry calls run in
// the bracket.
TEST_F(RefPlane, GeometryCallsInTheBracket) {
  std::vector<bool> flags;
  ON_CALL(Geometry(), ApplyValues(_, _, _)).WillByDefault([&](bool flag, LONG value, DOUBLE d) {
    EXPECT_EQ(7, value);
    EXPECT_EQ(2.5, d);
    flags.push_back(flag);
    // The early-bound caller gets this S_FALSE back unchanged, while the late-bound call below
    // answers S_OK for it.
    return S_FALSE;
  });
  EXPECT_CALL(Geometry(), RunAction()).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_FALSE, early_->ApplyGeometryValues(VARIANT_TRUE, 7, 2.5));
  // 1 differs from VARIANT_TRUE (-1), so the host gets false, although the call is otherwise the
  // same as the one before.
  EXPECT_EQ(S_FALSE, early_->ApplyGeometryValues(1, 7, 2.5));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ApplyGeometryValues", DISPATCH_METHOD,
                                 {rig::VarBool(true), rig::VarI4(7), rig::VarR8(2.5)}).hr);
  EXPECT_EQ(E_ABORT, early_->RunGeometryAction());
  EXPECT_EQ((std::vector<bool>{true, false, true}), flags);
}

// The three vectors come from one host call: second, first, third.
TEST_F(RefPlane, VectorsAndType) {
  // The outputs start at 1, 10 and 100, so the first element of a result tells which of them it
  // came from: 1 for the first, 10 for the second, 100 for the third.
  ON_CALL(Geometry(), GetVectors(_, _, _)).WillByDefault([](DOUBLE* a, DOUBLE* b, DOUBLE* c) {
    for (int i = 0; i < 3; ++i) {
      a[i] = 1 + i;
      b[i] = 10 + i;
      c[i] = 100 + i;
    }
    return S_OK;
  });
  // Reads element 0 and destroys the array, so an array passed here must not be used again.
  auto first = [](SAFEARRAY* array) {
    LONG i = 0;
    double value = 0;
    SafeArrayGetElement(array, &i, &value);
    SafeArrayDestroy(array);
    return value;
  };
  SAFEARRAY* array = nullptr;
  ASSERT_EQ(S_OK, early_->get_SecondVector(&array));
  EXPECT_EQ(10.0, first(array));
  ASSERT_EQ(S_OK, early_->get_FirstVector(&array));
  EXPECT_EQ(1.0, first(array));
  LateCall late = rig::Invoke(dispatch_.Get(), u"ThirdVector", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_ARRAY | VT_R8, late.result.vt);
  EXPECT_EQ(100.0, first(late.result.parray));
  // The array inside the result has just been destroyed by the helper; marking the result empty
  // keeps a later clearing from destroying it a second time.
  late.result.vt = VT_EMPTY;
  LONG type = 0;
  EXPECT_EQ(S_OK, early_->get_Type(&type));
  EXPECT_EQ(732824896, type);
}

// The style getter nulls its output: a plane without a style element or
// without a style gives null.
TEST_F(RefPlane, StyleWithoutStyleElement) {
  // The output starts non-null, so the null seen afterwards was written by the getter. The fake
  // plane offers no IStyledElement, and that counts as success without a style, not as an error.
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(S_OK, early_->get_Style(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->get_Style(nullptr));
}

// The style setter: Nothing gives the plane no style of its own; a style the
// document's automation-object map does not know is E_FAIL and sets nothing.
TEST_F(RefPlane, StyleSetter) {
  // The map is given no answers, so it knows no style.
  auto* map = Make<rig::HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
  // The service passes the request on to the map's own QueryInterface, which also takes the
  // reference the caller receives.
  host::ScopedOrdinal<Module::DocumentEngine, 1518> services(
      [&](IUnknown*, REFIID riid, void** out) { return map->QueryInterface(riid, out); });
  std::vector<IUnknown*> styles;
  host::ScopedOrdinal<Module::PartModelling, 12550> setStyle([&](IUnknown* o, LONG_PTR, LONG_PTR, IUnknown* s, LONG) {
    EXPECT_EQ(plane->Identity(), o);
    styles.push_back(s);
    return S_OK;
  });
  auto* unknownStyle = Make<rig::FakeDispatch>("style of another document");
  EXPECT_EQ(S_OK, early_->put_Style(nullptr));
  EXPECT_EQ(E_FAIL, PlaneLateResult(rig::Invoke(dispatch_.Get(), u"Style", DISPATCH_PROPERTYPUT,
                                           {rig::VarObject(unknownStyle)})));
  // The single null comes from the first call. The unknown style added no entry, so it was refused
  // before the service that sets styles was reached.
  EXPECT_EQ(std::vector<IUnknown*>{nullptr}, styles);
}

// Reorder hands the target's IUnknown to the plane's own slot 8; a target
// without IUnknown is reported at line 477 and asks nothing.
TEST_F(RefPlane, Reorder) {
  auto* target = Make<rig::FakeDispatch>("target");
  auto* refusing = Make<rig::RefusingDispatch>("target refusing IUnknown");
  // The expectation allows one call with this target's IUnknown, so the refusing and the null
  // target would fail the test if they got as far as the host. The S_FALSE has to come back to the
  // caller unchanged.
  EXPECT_CALL(Item(), Reorder(target->AsUnknown(), 2)).WillOnce(Return(S_FALSE));
  EXPECT_EQ(S_FALSE, early_->Reorder(target, 2));
  EXPECT_EQ(E_NOINTERFACE, early_->Reorder(refusing, 2));
  rig::ExpectMemberReport(E_NOINTERFACE, 477, ".\\src\\CdRfPl", "CDRefPlane::IRefPlaneAutoImp", "Reorder");
  // A null target is an invalid argument, told apart from a target that exists but refuses its
  // IUnknown.
  EXPECT_EQ(E_INVALIDARG, early_->Reorder(nullptr, 2));
}

}  // namespace
