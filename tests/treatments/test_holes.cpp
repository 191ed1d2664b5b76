// Holes, 2-D holes and threads with their collections, end to end: the rows
// of the common feature and collection members, the slot tables against
// PART.tlb, the holes' adders inside the document engine's bracket (and the
// new hole's hole data), and the threads' Add.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "hole2d_slots.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "hostfake.h"
#include "idl/treatments.h"

namespace {

// Every common member that can report does.
struct HoleRow {
  using Internal = IHoleFeatureInternal;
  using Automation = IHoleAuto;
  static constexpr rig::FeatureRow kRow{
      DIID_Hole, IID_IHoleAuto, ".\\src\\cdhole", "CDHole::IHoleAutoImp", {}, rig::kEveryFeatureLine};
};
ZQ_SUITE_ROW(HoleThreadRow, rig::FeatureRow, Thread, ".\\src\\Cdthread", {}, rig::kEveryFeatureLine);
struct HolesRow {
  using Internal = IHoleFeaturesInternal;
  using Automation = IHolesAuto;
  static constexpr rig::CollectionRow kRow{DIID_Holes,
                                           IID_IHolesAuto,
                                           ".\\src\\cdholes",
                                           "CDHoles::IHolesAutoImp",
                                           {.application = rig::kReportsWithoutLine,
                                            .parent = rig::kReportsWithoutLine,
                                            .item = rig::kReportsWithoutLine}};
};
ZQ_SUITE_ROW(HoleThreadsRow, rig::CollectionRow, Threads, ".\\src\\Cdthreds", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Hole, HoleRow);
ZQ_FEATURE_SUITE(HoleThread, HoleThreadRow);
ZQ_COLLECTION_SUITE(Holes, HolesRow);
ZQ_COLLECTION_SUITE(HoleThreads, HoleThreadsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::ClientArg;
using rig::kClientArgs;
using rig::LateCall;
using rig::Mock;
using rig::Recorder;
using rig::Slot;
using testing::_;
using testing::Return;

// ---------------------------------------------------------------- slot tables

class HoleSlotTables : public rig::ServerTest {};

// The hole: the common block, the profile members, its hole data, its own
// extent's caps, faces, values and objects, and the two doubles of its
// extent side.
TEST_F(HoleSlotTables, Hole) {
  using Own = IHoleFeatureInternal;
  using P = IProfileFeatureInternal;
  using S = IExtentSideInternal;
  using E = IHoleExtentInternal;
  auto* hole = Make<rig::FeatureRecorder<Own, P, S, E>>("host hole", DIID_Hole, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  const std::vector<rig::SlotRow> own = {
      {"get_HoleData", {Slot<Own>(6, {"out"})}},
      {"put_HoleData", {Slot<Own>(7, {kClientArgs})}},
      {"get_TopCap", {Slot<E>(3, {"out"})}},
      {"get_BottomCap", {Slot<E>(4, {"out"})}},
      {"get_SideFaces", {Slot<E>(5, {"out"})}},
      {"HoleExtentEntrySix", {Slot<E>(6, {kClientArgs})}},
      {"HoleExtentEntrySeven", {Slot<E>(7, {kClientArgs})}},
      {"get_FirstExtentObject", {Slot<E>(8, {"out"})}},
      {"put_FirstExtentObject", {Slot<E>(9, {kClientArgs})}},
      {"get_SecondExtentObject", {Slot<E>(10, {"out"})}},
      {"put_SecondExtentObject", {Slot<E>(11, {kClientArgs})}},
      {"ProfileEntryFive", {Slot<P>(5, {kClientArgs})}},
      {"ProfileEntrySix", {Slot<P>(6, {kClientArgs})}},
      {"get_FirstExtentSideValue", {Slot<S>(3, {kClientArgs})}},
      {"put_FirstExtentSideValue", {Slot<S>(4, {kClientArgs})}},
      {"get_ExtentSideValue", {Slot<S>(5, {kClientArgs})}},
      {"put_ExtentSideValue", {Slot<S>(6, {kClientArgs})}},
  };
  for (const rig::SlotRow& row : own) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Hole");
  elsewhere.push_back({"SetProfiles", "RibProfiles.ProfilesSetter"});  // needs a count its array holds
  rig::ExpectSlotTable(hole, {DIID_Hole, IID_IHoleAuto, rows, elsewhere});
}

// The thread: the common block and its hole data.
TEST_F(HoleSlotTables, Thread) {
  using Own = IThreadInternal;
  auto* thread = Make<rig::FeatureRecorder<Own>>("host thread", DIID_Thread, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
  rows.push_back({"get_HoleData", {Slot<Own>(9, {"out"})}});
  rows.push_back({"put_HoleData", {Slot<Own>(10, {kClientArgs})}});
  rig::ExpectSlotTable(thread, {DIID_Thread, IID_IThreadAuto, rows, rig::FeatureRowsElsewhere("HoleThread")});
}

// The 2-D hole: the rows of a 2-D item (hole2d_slots.h, as the 2-D mounting
// boss) on its own interface.
TEST_F(HoleSlotTables, Hole2d) {
  using Own = IHole2dInternal;
  auto* hole = Make<rig::Hole2dItemRecorder<Own>>("host 2-D hole", DIID_Hole2d, factory_.Get());
  rig::ExpectSlotTable(hole, {DIID_Hole2d, IID_IHole2dAuto, rig::Hole2dItemRows<Own>()});
}

// The holes: each adder hands the host its objects' identities and its
// values in the client's order. The threads' Add: the tests below (its
// arrays must be arrays).
TEST_F(HoleSlotTables, HolesAndThreads) {
  using I = IHoleFeaturesInternal;
  auto* holes = Make<rig::FakeHostObject<Recorder<I>>>("host holes", DIID_Holes, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rig::AddClientArgRows<I>(rows, {{"AddFinite", 8}, {"AddFromTo", 9}, {"AddThroughNext", 10}, {"AddThroughAll", 11}});
  rig::ExpectSlotTable(holes, {DIID_Holes, IID_IHolesAuto, rows});
  using T = IThreadsInternal;
  auto* threads = Make<rig::FakeHostObject<Recorder<T>>>("host threads", DIID_Threads, factory_.Get());
  rig::ExpectSlotTable(threads, {DIID_Threads, IID_IThreadsAuto, rig::CommonCollectionRows<T>(),
                                 {{"Add", "HoleThreadsAdd.ValidCallPassesProxyVariants"}}});
}

// ---------------------------------------------------------------- the holes' adders

using HolesHost = rig::FakeHostObject<testing::StrictMock<Mock<IHoleFeaturesInternal>>>;
using HoleHost = rig::FakeHostObject<Recorder<IHoleFeatureInternal>>;
using HoleDataSetHost = rig::FakeHostObject<Recorder<IHoleDataInternal>>;

class HolesAdders : public rig::FaceTest<HolesHost, IHolesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    holes = Open("host holes", DIID_Holes, IID_IHolesAuto);
    ASSERT_TRUE(early_);
    hole = Make<HoleHost>("new hole", DIID_Hole, factory_.Get());
    for (const char* name : {"profile", "face", "plane", "target"}) objects.push_back(Make<rig::FakeDispatch>(name));
    opening.emplace([this] { return Event("open"); });
    closing.emplace([this] { return Event("close"); });
    completion.emplace([this] { return Event("completion"); });
  }
  HRESULT Event(const char* what) {
    events.push_back(what);
    return E_NOTIMPL;  // never examined
  }
  IDispatch* Object(std::size_t i) { return static_cast<IDispatch*>(static_cast<rig::FakeDispatch*>(objects[i])); }
  IUnknown* Unknown(std::size_t i) { return objects[i]->AsUnknown(); }
  // The events so far, and none afterwards.
  std::vector<std::string> Events() { return std::exchange(events, {}); }

  HolesHost* holes = nullptr;
  HoleHost* hole = nullptr;
  std::vector<rig::FakeObject*> objects;
  std::vector<std::string> events;
  std::optional<host::ScopedOrdinal<Module::DocumentEngine, 2261>> opening;
  std::optional<host::ScopedOrdinal<Module::DocumentEngine, 2262>> closing;
  std::optional<host::ScopedOrdinal<Module::DocumentEngine, 2263>> completion;
};

// AddFinite: the bracket opens, the host adds, the bracket closes and the
// change is completed, in that order, and the new hole reaches the client as
// its face, whose hole data is a hole-data set's face; a failing add only
// opens and closes, the output untouched. Early- and late-bound.
TEST_F(HolesAdders, FiniteRunsTheBracketAroundTheAdd) {
  auto* set = Make<HoleDataSetHost>("host hole data", DIID_HoleData, factory_.Get());
  hole->Answer(IID_IHoleFeatureInternal, 6).GiveObject(set->AsUnknown());
  EXPECT_CALL(*holes, AddFinite(Unknown(0), 3, 0.025, Unknown(2), _))
      .Times(2)
      .WillRepeatedly([this](IUnknown*, LONG, DOUBLE, IUnknown*, IUnknown** ppHole) {
        events.push_back("add");
        (*ppHole = hole->AsUnknown())->AddRef();
        return S_OK;
      });
  const std::vector<std::string> inOrder = {"open", "add", "close", "completion"};
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddFinite(Object(0), 3, 0.025, Object(2), &out));
  EXPECT_EQ(inOrder, Events());
  ComPtr<IDispatch> face;
  face.Attach(out);
  ComPtr<IDispatch> viaHole;
  ASSERT_EQ(S_OK, hole->QueryInterface(IID_IDispatch, viaHole.put_void()));
  EXPECT_EQ(viaHole.Get(), face.Get());  // the new hole's own face

  // Its hole data: the set's face, whose members reach the set.
  auto early = rig::EarlyBound<IHoleAuto>(hole->Face(), IID_IHoleAuto);
  ASSERT_TRUE(early);
  IDispatch* holeData = nullptr;
  ASSERT_EQ(S_OK, early->get_HoleData(&holeData));
  ComPtr<IDispatch> data;
  data.Attach(holeData);
  ComPtr<IHoleDataAuto> dataEarly;
  ASSERT_EQ(S_OK, data->QueryInterface(IID_IHoleDataAuto, dataEarly.put_void()));
  set->ClearCalls();
  EXPECT_EQ(S_OK, dataEarly->Value7(0.5));
  EXPECT_EQ("IHoleDataInternal slot 7 PassValue7(0.5)\n", set->CallsText());
  LateCall lateData = rig::Invoke(face.Get(), u"HoleData", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_DISPATCH, lateData.result.vt);
  EXPECT_EQ(data.Get(), lateData.result.pdispVal);
  lateData.result.Clear();
  dataEarly = nullptr;
  data = nullptr;
  early = nullptr;
  face = nullptr;
  viaHole = nullptr;

  LateCall late = rig::Invoke(dispatch_.Get(), u"AddFinite", DISPATCH_METHOD,
                              {[&] {
                                 VARIANT v;
                                 v.vt = VT_DISPATCH;
                                 v.pdispVal = Object(0);
                                 return v;
                               }(),
                               rig::VarI4(3), rig::VarR8(0.025), [&] {
                                 VARIANT v;
                                 v.vt = VT_DISPATCH;
                                 v.pdispVal = Object(2);
                                 return v;
                               }()});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  EXPECT_EQ(inOrder, Events());

  EXPECT_CALL(*holes, AddFinite(_, _, _, _, _)).WillOnce([this](auto...) {
    events.push_back("add");
    return E_ABORT;
  });
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_ABORT, early_->AddFinite(Object(0), 3, 0.025, Object(2), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ((std::vector<std::string>{"open", "add", "close"}), Events());
  EXPECT_TRUE(Reports().empty());
}

// The other adders hand on their objects in the client's order; a null
// object or output, and an object without an identity, are refused before
// the bracket opens (the latter's failure unreported).
TEST_F(HolesAdders, ObjectsInOrderAndRefusedBeforeTheBracket) {
  EXPECT_CALL(*holes, AddFromTo(Unknown(0), Unknown(1), Unknown(2), Unknown(3), _))
      .WillOnce(rig::GiveObject(hole));
  EXPECT_CALL(*holes, AddThroughNext(Unknown(3), 2, Unknown(1), _)).WillOnce(rig::GiveObject(hole));
  EXPECT_CALL(*holes, AddThroughAll(Unknown(2), -1, Unknown(0), _)).WillOnce(rig::GiveObject(hole));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddFromTo(Object(0), Object(1), Object(2), Object(3), &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddThroughNext(Object(3), 2, Object(1), &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddThroughAll(Object(2), -1, Object(0), &out));
  out->Release();
  EXPECT_EQ(9u, Events().size());

  auto* refusing = Make<rig::RefusingDispatch>("object without an identity");
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(nullptr, 1, 0.1, Object(1), &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFromTo(Object(0), Object(1), nullptr, Object(3), &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddThroughNext(Object(0), 1, Object(1), nullptr));
  EXPECT_EQ(E_NOINTERFACE, early_->AddThroughAll(Object(0), 1, refusing, &out));
  LateCall late = rig::Invoke(dispatch_.Get(), u"AddThroughAll", DISPATCH_METHOD, {[&] {
                                                                                    VARIANT v;
                                                                                    v.vt = VT_DISPATCH;
                                                                                    v.pdispVal = nullptr;
                                                                                    return v;
                                                                                  }(),
                                                                                  rig::VarI4(1), [&] {
                                                                                    VARIANT v;
                                                                                    v.vt = VT_DISPATCH;
                                                                                    v.pdispVal = Object(1);
                                                                                    return v;
                                                                                  }()});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Reports().empty());
}

// A new hole without a face: the change is complete, the failed query
// reported; none at all is E_POINTER.
TEST_F(HolesAdders, NewHoleWithoutAFace) {
  auto* faceless = Make<rig::FakeUnknown>("new hole without a face");
  EXPECT_CALL(*holes, AddThroughAll(_, _, _, _)).WillOnce(rig::GiveObject(faceless)).WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->AddThroughAll(Object(0), 1, Object(1), &out));
  EXPECT_EQ(nullptr, out);
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\cdholes", "CDHoles::IHolesAutoImp",
                          "AddThroughAll");
  host::ClearErrorJournal();
  EXPECT_EQ(E_POINTER, early_->AddThroughAll(Object(0), 1, Object(1), &out));
  EXPECT_EQ((std::vector<std::string>{"open", "close", "completion", "open", "close", "completion"}), Events());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the hole's hole data

using HoleItemHost = rig::FakeHostObject<Recorder<IHoleFeatureInternal>, Recorder<IThreadInternal>>;

// The hole data of a hole and of a thread: a set that answers no IDispatch
// is reported (the output null), a new set without an identity too, a null
// set or output is refused before the host is asked.
TEST_F(HoleSlotTables, HoleDataOfHolesAndThreads) {
  struct Case {
    const IID* dispatchIID;
    const IID* vtableIID;
    const IID* own;
    int getter;
    const char* path;
    const char* implementation;
  };
  const Case cases[] = {{&DIID_Hole, &IID_IHoleAuto, &IID_IHoleFeatureInternal, 6, ".\\src\\cdhole",
                         "CDHole::IHoleAutoImp"},
                        {&DIID_Thread, &IID_IThreadAuto, &IID_IThreadInternal, 9, ".\\src\\Cdthread",
                         "CDThread::IThreadAutoImp"}};
  auto* plain = Make<rig::FakeUnknown>("set without a face");
  auto* refusing = Make<rig::RefusingDispatch>("set without an identity");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.implementation);
    auto* item = Make<HoleItemHost>("host item", *c.dispatchIID, factory_.Get());
    item->Answer(*c.own, c.getter).GiveObject(plain);
    ASSERT_EQ(S_OK, item->EnsureFace());
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, item->QueryInterface(IID_IDispatch, dispatch.put_void()));
    LateCall late = rig::Invoke(dispatch.Get(), u"HoleData", DISPATCH_PROPERTYGET);
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_NOINTERFACE, late.scode);
    rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, c.path, c.implementation, "get_HoleData");
    host::ClearErrorJournal();
    VARIANT given;
    given.vt = VT_DISPATCH;
    given.pdispVal = refusing;
    late = rig::Invoke(dispatch.Get(), u"HoleData", DISPATCH_PROPERTYPUT, {given});
    EXPECT_EQ(E_NOINTERFACE, late.scode);
    rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, c.path, c.implementation, "put_HoleData");
    host::ClearErrorJournal();
    item->ClearCalls();
    given.pdispVal = nullptr;
    late = rig::Invoke(dispatch.Get(), u"HoleData", DISPATCH_PROPERTYPUT, {given});
    EXPECT_EQ(E_INVALIDARG, late.scode);
    EXPECT_EQ("", item->CallsText());
    EXPECT_TRUE(Reports().empty());
  }
}

// The hole data one hole hands out, set on another hole: the second hole's
// host receives the host's own hole-data object (the identity behind the
// set's face), late-bound.
TEST_F(HoleSlotTables, HoleDataOfOneHoleSetOnAnother) {
  using SecondHoleHost = rig::FakeHostObject<testing::StrictMock<Mock<IHoleFeatureInternal>>>;
  auto* set = Make<HoleDataSetHost>("host hole data", DIID_HoleData, factory_.Get());
  auto* first = Make<HoleHost>("first hole", DIID_Hole, factory_.Get());
  auto* second = Make<SecondHoleHost>("second hole", DIID_Hole, factory_.Get());
  first->Answer(IID_IHoleFeatureInternal, 6).GiveObject(set->AsUnknown());
  EXPECT_CALL(*second, SetHoleData(set->Identity())).WillOnce(Return(S_OK));
  ComPtr<IDispatch> firstHole;
  ComPtr<IDispatch> secondHole;
  ASSERT_EQ(S_OK, first->QueryInterface(IID_IDispatch, firstHole.put_void()));
  ASSERT_EQ(S_OK, second->QueryInterface(IID_IDispatch, secondHole.put_void()));
  LateCall data = rig::Invoke(firstHole.Get(), u"HoleData", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, data.result.vt);
  LateCall put = rig::Invoke(secondHole.Get(), u"HoleData", DISPATCH_PROPERTYPUT, {data.result});
  EXPECT_EQ(S_OK, put.hr);
  data.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// The hole's own members refuse a null output or object before anything is
// asked, unreported.
TEST_F(HoleSlotTables, HoleRefusesNullOutputsAndObjects) {
  auto* hole = Make<rig::FeatureRecorder<IHoleFeatureInternal, IExtentSideInternal, IHoleExtentInternal>>(
      "host hole", DIID_Hole, factory_.Get());
  ASSERT_EQ(S_OK, hole->EnsureFace());
  auto early = rig::EarlyBound<IHoleAuto>(hole->Face(), IID_IHoleAuto);
  ASSERT_TRUE(early);
  for (const HRESULT hr : {early->get_HoleData(nullptr), early->put_HoleData(nullptr), early->get_TopCap(nullptr),
                           early->get_BottomCap(nullptr), early->get_SideFaces(nullptr),
                           early->get_FirstExtentObject(nullptr), early->put_FirstExtentObject(nullptr),
                           early->get_SecondExtentObject(nullptr), early->put_SecondExtentObject(nullptr),
                           early->get_FirstExtentSideValue(nullptr), early->get_ExtentSideValue(nullptr)})
    EXPECT_EQ(E_INVALIDARG, hr);
  EXPECT_EQ("", hole->CallsText());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the threads' Add

using ThreadsHost = rig::FakeHostObject<testing::StrictMock<Mock<IThreadsInternal>>>;

// A zero-based array of the objects' IDispatch (element type vt: VT_DISPATCH
// or VT_UNKNOWN).
SAFEARRAY* HoleObjectArray(const std::vector<rig::FakeObject*>& objects, VARTYPE vt = VT_DISPATCH) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}
SAFEARRAY* HoleLongArray(std::vector<LONG> values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
    SafeArrayPutElement(array, &i, &values[static_cast<std::size_t>(i)]);
  return array;
}
VARIANT HoleArrayVariant(VARTYPE vt, SAFEARRAY* array) {
  VARIANT v;
  v.vt = vt;
  v.parray = array;
  return v;
}

class HoleThreadsAdd : public rig::FaceTest<ThreadsHost, IThreadsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    threads = Open("host threads", DIID_Threads, IID_IThreadsAuto);
    ASSERT_TRUE(early_);
    body = Make<rig::FakeDispatch>("body");
    thread = Make<rig::FakeDispatch>("new thread");
    for (int i = 0; i < 3; ++i) {
      faces.push_back(Make<rig::FakeDispatch>("face"));
      proxies.push_back(Make<rig::FakeUnknown>("proxy"));
    }
    objects.Attach(HoleObjectArray({faces[0], faces[1]}));
    more.Attach(HoleObjectArray({faces[2], faces[2]}, VT_UNKNOWN));
    values.Attach(HoleLongArray({4, 5}));
  }
  // The arrays hold references to the faces: they go before the counts are checked.
  void TearDown() override {
    objects.Reset();
    more.Reset();
    values.Reset();
    FaceTest::TearDown();
  }
  // The proxy behind each face, counting the conversions.
  auto Behind() {
    return [this](IDispatch* object, IUnknown** out) {
      ++conversions;
      for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->AsUnknown() != object) continue;
        (*out = proxies[i]->AsUnknown())->AddRef();
        return S_OK;
      }
      return E_UNEXPECTED;
    };
  }
  // Whether a VARIANT is a zero-based proxy array of the proxies given.
  static bool HoldsProxies(const VARIANT& v, const std::vector<IUnknown*>& expected) {
    if (v.vt != (VT_ARRAY | VT_UNKNOWN) || !v.parray) return false;
    LONG lower = -1;
    LONG upper = -1;
    SafeArrayGetLBound(v.parray, 1, &lower);
    SafeArrayGetUBound(v.parray, 1, &upper);
    if (lower != 0 || upper + 1 != static_cast<LONG>(expected.size())) return false;
    for (LONG i = 0; i <= upper; ++i) {
      IUnknown* element = nullptr;
      SafeArrayGetElement(v.parray, &i, &element);
      const bool same = element == expected[static_cast<std::size_t>(i)];
      if (element) element->Release();
      if (!same) return false;
    }
    return true;
  }

  ThreadsHost* threads = nullptr;
  rig::FakeDispatch* body = nullptr;
  rig::FakeDispatch* thread = nullptr;
  std::vector<rig::FakeObject*> faces;
  std::vector<rig::FakeObject*> proxies;
  SafeArrayPtr objects;
  SafeArrayPtr more;
  SafeArrayPtr values;
  int conversions = 0;
};

// A valid call: the host receives the body's identity, the count, the
// objects as a proxy array, the values as given, the further objects as a
// proxy array (missing: VT_EMPTY) and the extra value as given; the new
// thread comes back with one reference. Early- and late-bound.
TEST_F(HoleThreadsAdd, ValidCallPassesProxyVariants) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  const std::vector<IUnknown*> first = {proxies[0]->AsUnknown(), proxies[1]->AsUnknown()};
  const std::vector<IUnknown*> second = {proxies[2]->AsUnknown(), proxies[2]->AsUnknown()};
  SAFEARRAY* held = objects.Get();
  EXPECT_CALL(*threads, Add(body->AsUnknown(), 2, _, _, _, _, _))
      .WillOnce([&](IUnknown*, LONG, VARIANT o, VARIANT v, VARIANT m, VARIANT e, IUnknown** ppThread) {
        EXPECT_TRUE(HoldsProxies(o, first));
        EXPECT_EQ(values.Get(), v.parray);
        EXPECT_EQ(VT_EMPTY, m.vt);
        EXPECT_EQ(VT_I4, e.vt);
        EXPECT_EQ(9, e.lVal);
        (*ppThread = thread->AsUnknown())->AddRef();
        return S_OK;
      })
      .WillOnce([&](IUnknown*, LONG, VARIANT o, VARIANT v, VARIANT m, VARIANT e, IUnknown** ppThread) {
        EXPECT_TRUE(HoldsProxies(o, first));
        EXPECT_EQ(values.Get(), v.parray);
        EXPECT_TRUE(HoldsProxies(m, second));
        EXPECT_EQ(VT_ERROR, e.vt);  // left out: as it came
        (*ppThread = thread->AsUnknown())->AddRef();
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(body, 2, HoleArrayVariant(VT_ARRAY | VT_DISPATCH, objects.Get()),
                              HoleArrayVariant(VT_ARRAY | VT_I4, values.Get()), rig::VarMissing(), rig::VarI4(9),
                              &out));
  EXPECT_EQ(static_cast<IDispatch*>(thread), out);
  out->Release();

  VARIANT byReference;
  byReference.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byReference.pparray = &held;
  VARIANT bodyArg;
  bodyArg.vt = VT_DISPATCH;
  bodyArg.pdispVal = body;
  LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {bodyArg, rig::VarI4(2), byReference, HoleArrayVariant(VT_ARRAY | VT_I4, values.Get()),
                               HoleArrayVariant(VT_ARRAY | VT_UNKNOWN, more.Get())});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(thread), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(1, thread->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Arrays of the wrong type, and a count one of the arrays does not hold, are
// refused before anything is converted or asked, unreported; a null body or
// output too.
TEST_F(HoleThreadsAdd, WrongArraysAndCountsAreRefusedFirst) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  SafeArrayPtr doubles(SafeArrayCreateVector(VT_R8, 0, 2));
  SafeArrayPtr variants(SafeArrayCreateVector(VT_VARIANT, 0, 2));
  SafeArrayPtr shortValues(HoleLongArray({4}));
  SafeArrayPtr shortMore(HoleObjectArray({faces[2]}));
  const VARIANT faceArray = HoleArrayVariant(VT_ARRAY | VT_DISPATCH, objects.Get());
  const VARIANT longArray = HoleArrayVariant(VT_ARRAY | VT_I4, values.Get());
  struct Case {
    const char* what;
    LONG count;
    VARIANT objects;
    VARIANT values;
    VARIANT more;
  };
  const Case cases[] = {
      {"values of doubles", 2, faceArray, HoleArrayVariant(VT_ARRAY | VT_R8, doubles.Get()), rig::VarMissing()},
      {"objects of VARIANTs", 2, HoleArrayVariant(VT_ARRAY | VT_VARIANT, variants.Get()), longArray,
       rig::VarMissing()},
      {"objects not an array", 2, rig::VarI4(1), longArray, rig::VarMissing()},
      {"fewer values than the count", 2, faceArray, HoleArrayVariant(VT_ARRAY | VT_I4, shortValues.Get()),
       rig::VarMissing()},
      {"fewer further objects than the count", 2, faceArray, longArray,
       HoleArrayVariant(VT_ARRAY | VT_DISPATCH, shortMore.Get())},
      {"more than the objects hold", 3, faceArray, longArray, rig::VarMissing()},
      {"a negative count", -1, faceArray, longArray, rig::VarMissing()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDispatch* out = nullptr;
    EXPECT_EQ(E_INVALIDARG, early_->Add(body, c.count, c.objects, c.values, c.more, rig::VarI4(0), &out));
    EXPECT_EQ(nullptr, out);
  }
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, 2, faceArray, longArray, rig::VarMissing(), rig::VarI4(0), &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(body, 2, faceArray, longArray, rig::VarMissing(), rig::VarI4(0), nullptr));
  VARIANT bodyArg;
  bodyArg.vt = VT_DISPATCH;
  bodyArg.pdispVal = body;
  LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {bodyArg, rig::VarI4(2), faceArray, HoleArrayVariant(VT_ARRAY | VT_R8, doubles.Get())});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_EQ(0, conversions);
  EXPECT_TRUE(Reports().empty());
}

// A conversion that fails, and a body without an identity, are reported; the
// host's failure is returned unreported, the output untouched.
TEST_F(HoleThreadsAdd, FailuresAfterTheChecks) {
  const VARIANT faceArray = HoleArrayVariant(VT_ARRAY | VT_DISPATCH, objects.Get());
  const VARIANT longArray = HoleArrayVariant(VT_ARRAY | VT_I4, values.Get());
  auto expectReport = [](HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\Cdthreds", "CDThreads::IThreadsAutoImp", "Add");
    host::ClearErrorJournal();
  };
  IDispatch* out = nullptr;
  {
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> none([](IDispatch*, IUnknown** o) {
      *o = nullptr;
      return E_FAIL;
    });
    EXPECT_EQ(E_FAIL, early_->Add(body, 2, faceArray, longArray, rig::VarMissing(), rig::VarI4(0), &out));
    // The shared conversions report under their own names as well; the member's report is the last.
    ASSERT_FALSE(Reports().empty());
    EXPECT_EQ("CDThreads::IThreadsAutoImp::Add", Reports().back().memberName);
    host::ClearErrorJournal();
  }
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  auto* refusing = Make<rig::RefusingDispatch>("body without an identity");
  EXPECT_EQ(E_NOINTERFACE, early_->Add(refusing, 2, faceArray, longArray, rig::VarMissing(), rig::VarI4(0), &out));
  expectReport(E_NOINTERFACE);
  EXPECT_CALL(*threads, Add(_, _, _, _, _, _, _)).WillOnce(Return(E_ABORT));
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_ABORT, early_->Add(body, 2, faceArray, longArray, rig::VarMissing(), rig::VarI4(0), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
