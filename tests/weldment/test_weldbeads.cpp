// Weld beads by extruded, revolved and swept protrusion and their
// collections, end to end: the rows of the weldment feature run and of the
// collection members, the slot tables against PART.tlb, the extruded bead's
// planes, the side faces and caps of the single occurrence item, the profile
// lists and the adders.
#include "collection_suite.h"
#include "fakes/weldment.h"
#include "fakes/weldment_rec.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/weldment.h"
#include "refused_storage.h"
#include "weldment_suite.h"

#include <functional>
#include <new>
#include <optional>
#include <vector>

namespace {

// The size of the non-throwing array allocations refused (0: none).
std::size_t g_weldRefusedBytes = 0;

}  // namespace

void weldtest::RefuseStorageOf(std::size_t bytes) { g_weldRefusedBytes = bytes; }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (g_weldRefusedBytes != 0 && size == g_weldRefusedBytes) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

ZQ_SUITE_ROW(ExtrudedBeadRow, rig::WeldmentRow, WeldBeadByExtrudedProtrusion, ".\\src\\weldbeadext");
ZQ_SUITE_ROW(RevolvedBeadRow, rig::WeldmentRow, WeldBeadByRevolvedProtrusion, ".\\src\\weldbeadrev");
ZQ_SUITE_ROW(SweptBeadRow, rig::WeldmentRow, WeldBeadBySweptProtrusion, ".\\src\\weldbeadswp");
ZQ_SUITE_ROW(ExtrudedBeadsRow, rig::CollectionRow, WeldBeadByExtrudedProtrusions, ".\\src\\weldbeadexts",
             rig::kApplicationItemLines);
ZQ_SUITE_ROW(RevolvedBeadsRow, rig::CollectionRow, WeldBeadByRevolvedProtrusions, ".\\src\\weldbeadrevs",
             rig::kApplicationItemLines);
ZQ_SUITE_ROW(SweptBeadsRow, rig::CollectionRow, WeldBeadBySweptProtrusions, ".\\src\\weldbeadswps",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
INSTANTIATE_TYPED_TEST_SUITE_P(ExtrudedBead, WeldmentFeatureRun, ExtrudedBeadRow);
INSTANTIATE_TYPED_TEST_SUITE_P(RevolvedBead, WeldmentFeatureRun, RevolvedBeadRow);
INSTANTIATE_TYPED_TEST_SUITE_P(SweptBead, WeldmentFeatureRun, SweptBeadRow);
ZQ_COLLECTION_SUITE(ExtrudedBeads, ExtrudedBeadsRow);
ZQ_COLLECTION_SUITE(RevolvedBeads, RevolvedBeadsRow);
ZQ_COLLECTION_SUITE(SweptBeads, SweptBeadsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::DoAll;
using testing::InSequence;
using testing::Return;

class WeldBeadSlotTables : public rig::WeldmentTables {};

// Slots 24-38: the profile reader (12), six values (26-31 -> 8, 9, 6, 7, 10,
// 11), the planes (the other object first, then the host object; a setter of
// an object the framework does not know reads and clears the host slot and
// sets the other), the faces of the occurrence (the tests below).
TEST_F(WeldBeadSlotTables, ExtrudedBead) {
  using B = IWeldBeadByExtrudedProtrusionInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"GetProfiles", {Slot<B>(12, {"out", "out"})}});
  rows.push_back({"get_FromPlane", {Slot<B>(18, {"out"}), Slot<B>(14, {"out"})}});
  rows.push_back({"put_FromPlane", {Slot<B>(14, {"out"}), Slot<B>(15), Slot<B>(19)}});
  rows.push_back({"get_ToPlane", {Slot<B>(20, {"out"}), Slot<B>(16, {"out"})}});
  rows.push_back({"put_ToPlane", {Slot<B>(16, {"out"}), Slot<B>(17), Slot<B>(21)}});
  rig::AddClientArgRows<B>(rows, {{"BeadEntryEight", 8}, {"BeadEntryNine", 9}, {"BeadEntrySix", 6},
                                  {"BeadEntrySeven", 7}, {"BeadEntryTen", 10}, {"BeadEntryEleven", 11}});
  std::vector<rig::Elsewhere> elsewhere = rig::WeldmentRowsElsewhere("ExtrudedBead");
  for (const char* member : {"get_SideFaces", "get_TopCaps", "get_BottomCaps"})
    elsewhere.push_back({member, "ExtrudedBead.FacesOfTheOccurrence"});
  elsewhere.push_back({"SetProfiles", "ExtrudedBead.Profiles"});
  ExpectFeatureTable<B>(DIID_WeldBeadByExtrudedProtrusion, IID_IWeldBeadByExtrudedProtrusionAuto, rows, elsewhere);
}

// Slots 24-36: the profile reader (14), the values (26, 27 -> 10, 11; 30-33
// -> 6, 7, 12, 13) and the axis (8 read, 9 written with its identity).
TEST_F(WeldBeadSlotTables, RevolvedBead) {
  using B = IWeldBeadByRevolvedProtrusionInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"GetProfiles", {Slot<B>(14, {"out", "out"})}});
  rig::AddClientArgRows<B>(rows, {{"BeadEntryTen", 10}, {"BeadEntryEleven", 11}, {"BeadEntrySix", 6},
                                  {"BeadEntrySeven", 7}, {"BeadEntryTwelve", 12}, {"BeadEntryThirteen", 13}});
  rows.push_back({"get_Axis", {Slot<B>(8, {"out"})}});
  rows.push_back({"put_Axis", {Slot<B>(9)}});
  // The bead block's lists and faces: the extruded bead's tests run the same block.
  std::vector<rig::Elsewhere> elsewhere = rig::WeldmentRowsElsewhere("RevolvedBead");
  for (const char* member : {"get_SideFaces", "get_TopCaps", "get_BottomCaps"})
    elsewhere.push_back({member, "ExtrudedBead.FacesOfTheOccurrence"});
  elsewhere.push_back({"SetProfiles", "ExtrudedBead.Profiles"});
  ExpectFeatureTable<B>(DIID_WeldBeadByRevolvedProtrusion, IID_IWeldBeadByRevolvedProtrusionAuto, rows, elsewhere);
}

TEST_F(WeldBeadSlotTables, SweptBead) {
  using B = IWeldBeadBySweptProtrusionInternal;
  ExpectFeatureTable<B>(DIID_WeldBeadBySweptProtrusion, IID_IWeldBeadBySweptProtrusionAuto, {},
                        rig::WeldmentRowsElsewhere("SweptBead"));
}

// The adders: the tests below.
TEST_F(WeldBeadSlotTables, Collections) {
  {
    using I = IWeldBeadByExtrudedProtrusionsInternal;
    ExpectCollectionTable<I>(DIID_WeldBeadByExtrudedProtrusions, IID_IWeldBeadByExtrudedProtrusionsAuto,
                             {{"AddFinite", "ExtrudedBeadAdders.FiniteSendsOneWhateverTheCount"},
                              {"AddFromTo", "ExtrudedBeadAdders.FromToAndKeyPoint"},
                              {"AddFiniteByKeyPoint", "ExtrudedBeadAdders.FromToAndKeyPoint"}});
  }
  {
    using I = IWeldBeadByRevolvedProtrusionsInternal;
    ExpectCollectionTable<I>(DIID_WeldBeadByRevolvedProtrusions, IID_IWeldBeadByRevolvedProtrusionsAuto,
                             {{"AddFinite", "RevolvedBeadAdders.CountAndVariants"},
                              {"AddFiniteByKeyPoint", "RevolvedBeadAdders.CountAndVariants"}});
  }
  {
    using I = IWeldBeadBySweptProtrusionsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("beads", DIID_WeldBeadBySweptProtrusions, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
    rows.push_back({"Add", {Slot<I>(9)}});  // both objects (their identities) and every value in order: below
    rig::ExpectSlotTable(list, {DIID_WeldBeadBySweptProtrusions, IID_IWeldBeadBySweptProtrusionsAuto, rows});
  }
}

// ---------------------------------------------------------------- the extruded bead

using ExtrudedHost = rig::WeldmentHost<IWeldBeadByExtrudedProtrusionInternal>;

class ExtrudedBead : public rig::FaceTest<ExtrudedHost, IWeldBeadByExtrudedProtrusionAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    bead = Open("host bead", DIID_WeldBeadByExtrudedProtrusion, IID_IWeldBeadByExtrudedProtrusionAuto);
    listing = std::make_unique<rig::OccurrenceListing>(items, bead->Identity());
  }
  void TearDown() override {
    listing.reset();
    items.clear();
    FaceTest::TearDown();
  }
  Mock<IWeldBeadByExtrudedProtrusionInternal>& Own() { return *bead; }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldbeadext",
                            "CDWeldBeadByExtrudedProtrusion::IWeldBeadByExtrudedProtrusionAutoImp", member);
    host::ClearErrorJournal();
  }
  // The framework's host object of `known`; anything else is unknown to it.
  auto HostObjectOf(rig::FakeObject* known, rig::FakeObject* hostObject) {
    return [known, hostObject](IDispatch* object, IUnknown** out) -> HRESULT {
      *out = nullptr;
      if (object != known->AsUnknown()) return E_INVALIDARG;
      if (hostObject) {
        *out = hostObject->AsUnknown();
        (*out)->AddRef();
      }
      return S_OK;
    };
  }

  ExtrudedHost* bead = nullptr;
  std::vector<rig::OccurrenceItem*> items;
  std::unique_ptr<rig::OccurrenceListing> listing;
};

// A reference plane (a host automation object) is held as its host object:
// the other-object slot is cleared first; any other object as its identity,
// the host-object slot cleared first. A failed set puts back the plane the
// cleared slot held; a lookup that gives no host object is E_POINTER, nothing
// set.
TEST_F(ExtrudedBead, SettingThePlanes) {
  auto* plane = Make<rig::FakeDispatch>("reference plane");
  auto* hostPlane = Make<rig::FakeUnknown>("host plane");
  auto* face = Make<rig::FakeDispatch>("planar face");
  auto* oldHostPlane = Make<rig::FakeUnknown>("old host plane");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> lookup(HostObjectOf(plane, hostPlane));
  auto& own = Own();
  {
    InSequence order;
    EXPECT_CALL(own, GetFromOtherPlane(_)).WillOnce(Return(S_OK));
    EXPECT_CALL(own, SetFromOtherPlane(nullptr)).WillOnce(Return(S_OK));
    EXPECT_CALL(own, SetFromHostPlane(hostPlane->AsUnknown())).WillOnce(Return(S_OK));
    EXPECT_CALL(own, GetToHostPlane(_)).WillOnce(Return(S_OK));
    EXPECT_CALL(own, SetToHostPlane(nullptr)).WillOnce(Return(S_OK));
    EXPECT_CALL(own, SetToOtherPlane(face->AsUnknown())).WillOnce(Return(S_OK));
    // A failed set of the other object: the host plane goes back.
    EXPECT_CALL(own, GetFromHostPlane(_)).WillOnce(rig::GiveObject(oldHostPlane));
    EXPECT_CALL(own, SetFromHostPlane(nullptr)).WillOnce(Return(S_OK));
    EXPECT_CALL(own, SetFromOtherPlane(face->AsUnknown())).WillOnce(Return(E_ABORT));
    EXPECT_CALL(own, SetFromHostPlane(oldHostPlane->AsUnknown())).WillOnce(Return(S_OK));
  }
  EXPECT_EQ(S_OK, early_->put_FromPlane(plane));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ToPlane", DISPATCH_PROPERTYPUT, {rig::VarObject(face)}).hr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_ABORT, early_->put_FromPlane(face));
  ExpectReport(E_ABORT, "put_FromPlane");

  // Nothing is refused; a lookup without a host object sets nothing.
  EXPECT_EQ(E_INVALIDARG, early_->put_FromPlane(nullptr));
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> none(HostObjectOf(plane, nullptr));
  EXPECT_EQ(E_POINTER, early_->put_ToPlane(plane));
  ExpectReport(E_POINTER, "put_ToPlane");
}

// The getters prefer the other object; else the host plane's own automation
// object; a plane held in neither form is E_POINTER.
TEST_F(ExtrudedBead, ReadingThePlanes) {
  auto* face = Make<rig::FakeDispatch>("planar face");
  auto* plane = Make<rig::FakeDispatch>("reference plane");
  auto* hostPlane = Make<rig::HostFake<Mock<IAutomationObjectSource>>>("host plane");
  EXPECT_CALL(*hostPlane, GetAutomationObject(_, _)).WillOnce([&](REFIID riid, void** out) {
    EXPECT_TRUE(IsEqualIID(IID_IDispatch, riid));
    plane->AddRef();
    *out = static_cast<IDispatch*>(plane);
    return S_OK;
  });
  auto& own = Own();
  EXPECT_CALL(own, GetFromOtherPlane(_)).WillOnce(rig::GiveObject(face)).WillOnce(Return(S_OK));
  EXPECT_CALL(own, GetFromHostPlane(_)).WillOnce(rig::GiveObject(hostPlane));
  EXPECT_CALL(own, GetToOtherPlane(_)).WillOnce(Return(E_FAIL));
  EXPECT_CALL(own, GetToHostPlane(_)).WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_FromPlane(&out));
  EXPECT_EQ(static_cast<IDispatch*>(face), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"FromPlane", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(plane), late.result.pdispVal);  // slot 18 gave nothing: the host plane's
  late.result.Clear();
  EXPECT_EQ(E_POINTER, early_->get_ToPlane(&out));
  ExpectReport(E_POINTER, "get_ToPlane");
}

// The side faces and caps of the single occurrence item (IExtentFeatureInternal
// 5, 17, 18); with two items E_INVALIDARG, where the run's occurrence members
// answer E_FAIL; a result without a face is reported.
TEST_F(ExtrudedBead, FacesOfTheOccurrence) {
  auto* faces = Make<rig::FakeDispatch>("faces");
  auto* plain = Make<rig::FakeUnknown>("faces without a face");
  rig::OccurrenceItem* item = Make<rig::OccurrenceItem>("item");
  items.push_back(item);
  auto& extent = static_cast<Mock<IExtentFeatureInternal>&>(*item);
  EXPECT_CALL(extent, GetSideFaces(_)).WillOnce(rig::GiveObject(faces));
  EXPECT_CALL(extent, GetTopCaps(_)).WillOnce(rig::GiveObject(faces)).WillOnce(rig::GiveObject(plain));
  EXPECT_CALL(extent, GetBottomCaps(_)).WillOnce(rig::GiveObject(faces));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_SideFaces(&out));
  EXPECT_EQ(static_cast<IDispatch*>(faces), out);
  out->Release();
  ASSERT_EQ(S_OK, early_->get_TopCaps(&out));
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"BottomCaps", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(faces), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->get_TopCaps(&out));
  ExpectReport(E_NOINTERFACE, "get_TopCaps");

  items.push_back(Make<rig::OccurrenceItem>("second item"));
  EXPECT_EQ(E_INVALIDARG, early_->get_TopCaps(&out));
  EXPECT_EQ(E_FAIL, early_->get_Edges(1, &out));
  items.clear();
  EXPECT_EQ(E_INVALIDARG, early_->get_SideFaces(&out));
  EXPECT_EQ(E_INVALIDARG, early_->get_SideFaces(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The profiles: slot 12's list as the client's count and array; slot 13 gets
// the client's profiles as a new array; a count of 0 asks nothing; the host's
// failure is returned.
TEST_F(ExtrudedBead, Profiles) {
  auto* first = Make<rig::FakeDispatch>("first profile");
  auto* second = Make<rig::FakeDispatch>("second profile");
  auto& own = Own();
  EXPECT_CALL(own, GetProfiles(_, _)).WillOnce([&](LONG* count, SAFEARRAY** profiles) {
    *count = 2;
    *profiles = rig::ObjectArray({first, second}, VT_UNKNOWN);
    return S_OK;
  });
  LONG count = 0;
  SafeArrayPtr array;
  ASSERT_EQ(S_OK, early_->GetProfiles(&count, array.put()));
  EXPECT_EQ(2, count);
  IDispatch* element = nullptr;
  LONG index = 1;
  ASSERT_EQ(S_OK, SafeArrayGetElement(array.Get(), &index, &element));
  EXPECT_EQ(static_cast<IDispatch*>(second), element);
  element->Release();

  std::vector<IUnknown*> given;
  EXPECT_CALL(own, SetProfiles(2, _)).WillOnce(Return(E_ABORT)).WillOnce([&](LONG, SAFEARRAY* profiles) {
    for (LONG i = 1; i <= 2; ++i) {
      IUnknown* p = nullptr;
      SafeArrayGetElement(profiles, &i, &p);
      given.push_back(p);
      p->Release();
    }
    return S_OK;
  });
  SAFEARRAY* holder = array.Get();
  EXPECT_EQ(E_ABORT, early_->SetProfiles(2, &holder));
  EXPECT_EQ(S_OK, early_->SetProfiles(2, &holder));
  EXPECT_EQ((std::vector<IUnknown*>{first->AsUnknown(), second->AsUnknown()}), given);
  EXPECT_EQ(E_INVALIDARG, early_->SetProfiles(0, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetProfiles(3, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetProfiles(2, nullptr));
}

// ---------------------------------------------------------------- the adders

template <class Internal, class Automation>
class BeadAdders : public rig::FaceTest<rig::FakeHostObject<testing::StrictMock<Mock<Internal>>>, Automation> {
 protected:
  void Profiles(std::size_t n) {
    profiles.clear();
    for (std::size_t i = 0; i < n; ++i) profiles.push_back(this->template Make<rig::FakeDispatch>("profile"));
    array.Attach(rig::ObjectArray(std::vector<IDispatch*>(profiles.begin(), profiles.end())));
    holder = array.Get();
  }
  // The host's profiles are the clients' identities, in order.
  void ExpectProfiles(IUnknown** given) const {
    for (std::size_t i = 0; i < profiles.size(); ++i) EXPECT_EQ(profiles[i]->AsUnknown(), given[i]) << i;
  }
  void TearDown() override {
    array.Reset();
    rig::FaceTest<rig::FakeHostObject<testing::StrictMock<Mock<Internal>>>, Automation>::TearDown();
  }

  std::vector<rig::FakeDispatch*> profiles;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
};

class ExtrudedBeadAdders
    : public BeadAdders<IWeldBeadByExtrudedProtrusionsInternal, IWeldBeadByExtrudedProtrusionsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    beads = Open("host beads", DIID_WeldBeadByExtrudedProtrusions, IID_IWeldBeadByExtrudedProtrusionsAuto);
    created = Make<rig::FakeDispatch>("new bead");
  }
  rig::FakeHostObject<testing::StrictMock<Mock<IWeldBeadByExtrudedProtrusionsInternal>>>* beads = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// AddFinite with 3 and with 11 profiles: the host's adder gets 1 (whatever
// the count), the profiles, 13, the value, the extent, no key point and no
// planes; every profile is released afterwards.
TEST_F(ExtrudedBeadAdders, FiniteSendsOneWhateverTheCount) {
  for (std::size_t n : {std::size_t{3}, std::size_t{11}}) {
    SCOPED_TRACE(n);
    Profiles(n);
    EXPECT_CALL(*beads, Add(1, _, 13, 42, 2.5, nullptr, 0, nullptr, nullptr, _))
        .Times(2)
        .WillRepeatedly([&](LONG, IUnknown** given, LONG, LONG, DOUBLE, IUnknown*, LONG, IUnknown*, IUnknown*,
                            IUnknown** out) {
          ExpectProfiles(given);
          created->AddRef();
          *out = created;
          return S_OK;
        });
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddFinite(static_cast<LONG>(n), &holder, 42, 2.5, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    out->Release();
    VARIANT list;
    list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    list.pparray = &holder;
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddFinite", DISPATCH_METHOD,
                                     {rig::VarI4(static_cast<LONG>(n)), list, rig::VarI4(42), rig::VarR8(2.5)});
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    late.result.Clear();
    for (rig::FakeDispatch* profile : profiles) EXPECT_EQ(2, profile->RefCount());  // the test's and the array's
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IWeldBeadByExtrudedProtrusionsInternal>*>(beads));
  }
  EXPECT_TRUE(Reports().empty());
}

// From-to: 15 with 1 and 0.0 and the two planes' identities; by key point:
// 72, the value, 0.0, the key point's identity and its value. A host that
// gives no bead: E_POINTER, unreported; refused before the host and
// unreported, early- and late-bound: a count beyond the array, a null plane
// or key point, no array (early-bound a null output too).
TEST_F(ExtrudedBeadAdders, FromToAndKeyPoint) {
  Profiles(2);
  auto* from = Make<rig::FakeDispatch>("from plane");
  auto* to = Make<rig::FakeDispatch>("to plane");
  auto* keyPoint = Make<rig::FakeDispatch>("key point");
  EXPECT_CALL(*beads, Add(1, _, 15, 1, 0.0, nullptr, 0, from->AsUnknown(), to->AsUnknown(), _))
      .WillOnce(rig::GiveObject(created));
  EXPECT_CALL(*beads, Add(1, _, 72, 5, 0.0, keyPoint->AsUnknown(), 9, nullptr, nullptr, _))
      .WillOnce(rig::GiveObject(created))
      .WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddFromTo(2, &holder, from, to, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddFiniteByKeyPoint(2, &holder, 5, keyPoint, 9, &out));
  out->Release();
  out = nullptr;
  EXPECT_EQ(E_POINTER, early_->AddFiniteByKeyPoint(2, &holder, 5, keyPoint, 9, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());

  SAFEARRAY* none = nullptr;
  const auto byRef = [](SAFEARRAY** array) {
    VARIANT list;
    list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    list.pparray = array;
    return list;
  };
  struct Refusal {
    const char* name;
    std::function<HRESULT(IDispatch**)> early;
    const char16_t* member;  // late-bound, unless null
    std::vector<VARIANT> late;
  };
  const Refusal refusals[] = {
      {"a count beyond the array", [&](IDispatch** o) { return early_->AddFinite(3, &holder, 1, 1.0, o); },
       u"AddFinite", {rig::VarI4(3), byRef(&holder), rig::VarI4(1), rig::VarR8(1.0)}},
      {"no to plane", [&](IDispatch** o) { return early_->AddFromTo(2, &holder, from, nullptr, o); }, u"AddFromTo",
       {rig::VarI4(2), byRef(&holder), rig::VarObject(from), rig::VarObject(nullptr)}},
      {"no key point", [&](IDispatch** o) { return early_->AddFiniteByKeyPoint(2, &holder, 5, nullptr, 9, o); },
       u"AddFiniteByKeyPoint", {rig::VarI4(2), byRef(&holder), rig::VarI4(5), rig::VarObject(nullptr), rig::VarI4(9)}},
      {"no array", [&](IDispatch** o) { return early_->AddFinite(2, nullptr, 1, 1.0, o); }, u"AddFinite",
       {rig::VarI4(2), byRef(&none), rig::VarI4(1), rig::VarR8(1.0)}},
      {"no output", [&](IDispatch**) { return early_->AddFinite(2, &holder, 1, 1.0, nullptr); }, nullptr, {}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    out = nullptr;
    EXPECT_EQ(E_INVALIDARG, r.early(&out));
    EXPECT_EQ(nullptr, out);
    EXPECT_TRUE(Reports().empty());
    if (!r.member) continue;
    const rig::LateCall late = rig::Invoke(dispatch_.Get(), r.member, DISPATCH_METHOD, r.late);
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_INVALIDARG, late.scode);
    EXPECT_TRUE(Reports().empty());
  }
  for (rig::FakeDispatch* profile : profiles) EXPECT_EQ(2, profile->RefCount());  // the test's and the array's
}

class RevolvedBeadAdders
    : public BeadAdders<IWeldBeadByRevolvedProtrusionsInternal, IWeldBeadByRevolvedProtrusionsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    beads = Open("host beads", DIID_WeldBeadByRevolvedProtrusions, IID_IWeldBeadByRevolvedProtrusionsAuto);
    created = Make<rig::FakeDispatch>("new bead");
    axis = Make<rig::FakeDispatch>("axis");
  }
  rig::FakeHostObject<testing::StrictMock<Mock<IWeldBeadByRevolvedProtrusionsInternal>>>* beads = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* axis = nullptr;
};

// AddFinite hands the host the client's count (2), the axis, 13, both
// VARIANTs as given, 1, no key point and three zeros; the key-point form 72,
// the client's VARIANT, 1 and a VT_ERROR VARIANT whatever the client passed.
TEST_F(RevolvedBeadAdders, CountAndVariants) {
  Profiles(2);
  auto* keyPoint = Make<rig::FakeDispatch>("key point");
  EXPECT_CALL(*beads, Add(2, _, axis->AsUnknown(), 13, _, 1, _, nullptr, 0, 0, 0, _))
      .WillOnce([&](LONG, IUnknown** given, IUnknown*, LONG, VARIANT first, LONG, VARIANT second, IUnknown*, LONG,
                    LONG, LONG, IUnknown** out) {
        ExpectProfiles(given);
        EXPECT_EQ(VT_R8, first.vt);
        EXPECT_EQ(1.25, first.dblVal);
        EXPECT_EQ(VT_I4, second.vt);
        EXPECT_EQ(7, second.lVal);
        created->AddRef();
        *out = created;
        return S_OK;
      });
  EXPECT_CALL(*beads, Add(2, _, axis->AsUnknown(), 72, _, 1, _, keyPoint->AsUnknown(), 4, 0, 0, _))
      .WillOnce([&](LONG, IUnknown**, IUnknown*, LONG, VARIANT first, LONG, VARIANT second, IUnknown*, LONG, LONG,
                    LONG, IUnknown** out) {
        EXPECT_EQ(VT_I4, first.vt);
        EXPECT_EQ(VT_ERROR, second.vt);
        created->AddRef();
        *out = created;
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddFinite(2, &holder, axis, rig::VarR8(1.25), rig::VarI4(7), &out));
  out->Release();
  VARIANT list;
  list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  list.pparray = &holder;
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"AddFiniteByKeyPoint", DISPATCH_METHOD,
                  {rig::VarI4(2), list, rig::VarObject(axis), rig::VarObject(keyPoint), rig::VarI4(4), rig::VarI4(3)});
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(2, &holder, nullptr, rig::VarR8(1.25), rig::VarI4(7), &out));
}

// ---------------------------------------------------------------- what the adders report

// What a bead adder meets on its way: the collection's interface refused, the
// profiles' unpacking failing, the profile list's storage refused, the axis
// or the other object (a plane, the key point) without an identity, the axis
// so while the storage is refused too (which of the two comes first), the
// host's adder failing, giving no bead or a bead without a face.
enum class AdderStep {
  Refused, UnpackFails, StorageRefused, AxisRefuses, AxisBeforeStorage, ObjectRefuses, HostFails, Nothing, NoFace
};
struct AdderOutcome {
  AdderStep step;
  HRESULT expected;
  bool reported;  // once, under the adder's name; else no report
};

// Thirteen profiles: a list of 104 bytes, which no other allocation of the
// call asks for.
constexpr std::size_t kRefusedProfiles = 13;

template <class Internal, class Automation>
class BeadAdderReports : public BeadAdders<Internal, Automation> {
 protected:
  using Host = rig::FakeHostObject<testing::StrictMock<Mock<Internal>>>;

  // One adder over each outcome, a host of its own each time, early- and
  // late-bound: expectAdd(host, times, answer) states the host's adder;
  // early(itf, count, holder, axis, object, out) and late(dispatch, args)
  // call the adder (args: count, profiles, axis, object).
  template <class ExpectAdd, class Early, class Late>
  void Run(const IID& dispatchIID, const IID& vtableIID, const char* path, const char* implementation,
           const char* member, std::initializer_list<AdderOutcome> outcomes, ExpectAdd&& expectAdd, Early&& early,
           Late&& late) {
    for (const AdderOutcome& c : outcomes) {
      SCOPED_TRACE(member);
      SCOPED_TRACE(static_cast<int>(c.step));
      Host* beads = this->template Make<Host>("host beads", dispatchIID, this->factory_.Get());
      ComPtr<IDispatch> dispatch;
      ASSERT_EQ(S_OK, beads->QueryInterface(IID_IDispatch, dispatch.put_void()));
      auto itf = rig::EarlyBound<Automation>(beads->Face(), vtableIID);
      const bool storage = c.step == AdderStep::StorageRefused || c.step == AdderStep::AxisBeforeStorage;
      this->Profiles(storage ? kRefusedProfiles : 2);
      const bool axisRefuses = c.step == AdderStep::AxisRefuses || c.step == AdderStep::AxisBeforeStorage;
      IDispatch* axis = axisRefuses ? static_cast<IDispatch*>(this->template Make<rig::RefusingDispatch>("axis"))
                                    : this->template Make<rig::FakeDispatch>("axis");
      IDispatch* object = c.step == AdderStep::ObjectRefuses
                              ? static_cast<IDispatch*>(this->template Make<rig::RefusingDispatch>("object"))
                              : this->template Make<rig::FakeDispatch>("object");
      auto* created = this->template Make<rig::FakeDispatch>("new bead");
      auto* plain = this->template Make<rig::FakeUnknown>("bead without a face");
      if (c.step == AdderStep::Refused) beads->Refuse(InterfaceIdOf<Internal>::value, E_NOINTERFACE);
      const bool reachesHost =
          c.step == AdderStep::HostFails || c.step == AdderStep::Nothing || c.step == AdderStep::NoFace;
      if (reachesHost) {
        expectAdd(*beads, 2, [&](IUnknown** out) -> HRESULT {
          *out = nullptr;
          if (c.step == AdderStep::HostFails) return E_ABORT;
          if (c.step == AdderStep::NoFace) {
            *out = plain->AsUnknown();
            (*out)->AddRef();
          } else if (c.step != AdderStep::Nothing) {
            *out = created->AsUnknown();
            (*out)->AddRef();
          }
          return S_OK;
        });
      }
      std::optional<host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray>> unpack;
      if (c.step == AdderStep::UnpackFails)
        unpack.emplace([](SAFEARRAY*, LONG, IUnknown**) { return DISP_E_TYPEMISMATCH; });
      std::optional<weldtest::RefusedStorage> refused;
      if (storage) refused.emplace(kRefusedProfiles * sizeof(IUnknown*));

      IDispatch* out = nullptr;
      EXPECT_EQ(c.expected, early(itf.Get(), static_cast<LONG>(this->profiles.size()), &this->holder, axis, object,
                                  &out));
      EXPECT_EQ(nullptr, out);
      rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, path, implementation, member);
      host::ClearErrorJournal();
      VARIANT list;
      list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
      list.pparray = &this->holder;
      rig::LateCall call = late(dispatch.Get(), std::vector<VARIANT>{rig::VarI4(static_cast<LONG>(this->profiles.size())),
                                                                    list, rig::VarObject(axis), rig::VarObject(object)});
      EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
      EXPECT_EQ(c.expected, call.scode);
      rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, path, implementation, member);
      host::ClearErrorJournal();
      testing::Mock::VerifyAndClearExpectations(static_cast<Mock<Internal>*>(beads));
    }
    for (rig::FakeDispatch* profile : this->profiles) EXPECT_EQ(2, profile->RefCount());
  }
};

class ExtrudedBeadReports
    : public BeadAdderReports<IWeldBeadByExtrudedProtrusionsInternal, IWeldBeadByExtrudedProtrusionsAuto> {
 protected:
  template <class Early, class Late>
  void RunAdder(const char* member, std::initializer_list<AdderOutcome> outcomes, Early&& early, Late&& late) {
    Run(DIID_WeldBeadByExtrudedProtrusions, IID_IWeldBeadByExtrudedProtrusionsAuto, ".\\src\\weldbeadexts",
        "CDWeldBeadByExtrudedProtrusions::IWeldBeadByExtrudedProtrusionsAutoImp", member, outcomes,
        [](auto& beads, int times, auto answer) {
          EXPECT_CALL(beads, Add(_, _, _, _, _, _, _, _, _, _))
              .Times(times)
              .WillRepeatedly([answer](LONG, IUnknown**, LONG, LONG, DOUBLE, IUnknown*, LONG, IUnknown*, IUnknown*,
                                       IUnknown** out) { return answer(out); });
        },
        early, late);
  }
};

// The unpacking, the planes' and the key point's identities, the host's
// adder and the new bead's face report; the collection's interface, the
// profile list's storage and a missing bead do not.
TEST_F(ExtrudedBeadReports, FromTheUnpackingOnButAMissingBead) {
  const std::initializer_list<AdderOutcome> common = {
      {AdderStep::Refused, E_NOINTERFACE, false},       {AdderStep::UnpackFails, DISP_E_TYPEMISMATCH, true},
      {AdderStep::StorageRefused, E_OUTOFMEMORY, false}, {AdderStep::HostFails, E_ABORT, true},
      {AdderStep::Nothing, E_POINTER, false},           {AdderStep::NoFace, E_NOINTERFACE, true}};
  RunAdder(
      "AddFinite", common,
      [](auto* itf, LONG n, SAFEARRAY** holder, IDispatch*, IDispatch*, IDispatch** out) {
        return itf->AddFinite(n, holder, 4, 2.5, out);
      },
      [](IDispatch* d, std::vector<VARIANT> a) {
        return rig::Invoke(d, u"AddFinite", DISPATCH_METHOD, {a[0], a[1], rig::VarI4(4), rig::VarR8(2.5)});
      });
  std::vector<AdderOutcome> withObject(common);
  withObject.push_back({AdderStep::ObjectRefuses, E_NOINTERFACE, true});
  for (const AdderOutcome& c : withObject) {
    RunAdder(
        "AddFromTo", {c},
        [](auto* itf, LONG n, SAFEARRAY** holder, IDispatch* axis, IDispatch* object, IDispatch** out) {
          return itf->AddFromTo(n, holder, axis, object, out);
        },
        [](IDispatch* d, std::vector<VARIANT> a) {
          return rig::Invoke(d, u"AddFromTo", DISPATCH_METHOD, {a[0], a[1], a[2], a[3]});
        });
    RunAdder(
        "AddFiniteByKeyPoint", {c},
        [](auto* itf, LONG n, SAFEARRAY** holder, IDispatch*, IDispatch* object, IDispatch** out) {
          return itf->AddFiniteByKeyPoint(n, holder, 5, object, 9, out);
        },
        [](IDispatch* d, std::vector<VARIANT> a) {
          return rig::Invoke(d, u"AddFiniteByKeyPoint", DISPATCH_METHOD, {a[0], a[1], rig::VarI4(5), a[3], rig::VarI4(9)});
        });
  }
}

class RevolvedBeadReports
    : public BeadAdderReports<IWeldBeadByRevolvedProtrusionsInternal, IWeldBeadByRevolvedProtrusionsAuto> {
 protected:
  template <class Early, class Late>
  void RunAdder(const char* member, std::initializer_list<AdderOutcome> outcomes, Early&& early, Late&& late) {
    Run(DIID_WeldBeadByRevolvedProtrusions, IID_IWeldBeadByRevolvedProtrusionsAuto, ".\\src\\weldbeadrevs",
        "CDWeldBeadByRevolvedProtrusions::IWeldBeadByRevolvedProtrusionsAutoImp", member, outcomes,
        [](auto& beads, int times, auto answer) {
          EXPECT_CALL(beads, Add(_, _, _, _, _, _, _, _, _, _, _, _))
              .Times(times)
              .WillRepeatedly([answer](LONG, IUnknown**, IUnknown*, LONG, VARIANT, LONG, VARIANT, IUnknown*, LONG,
                                       LONG, LONG, IUnknown** out) { return answer(out); });
        },
        early, late);
  }
};

// AddFinite reports every failure but the profile list's storage; the key
// point form neither the collection's interface nor the unpacking. Both take
// the axis's identity before the profiles are unpacked.
TEST_F(RevolvedBeadReports, EachAdderItsOwnSteps) {
  RunAdder(
      "AddFinite",
      {{AdderStep::Refused, E_NOINTERFACE, true},
       {AdderStep::UnpackFails, DISP_E_TYPEMISMATCH, true},
       {AdderStep::StorageRefused, E_OUTOFMEMORY, false},
       {AdderStep::AxisRefuses, E_NOINTERFACE, true},
       {AdderStep::AxisBeforeStorage, E_NOINTERFACE, true},
       {AdderStep::HostFails, E_ABORT, true},
       {AdderStep::Nothing, E_POINTER, true},
       {AdderStep::NoFace, E_NOINTERFACE, true}},
      [](auto* itf, LONG n, SAFEARRAY** holder, IDispatch* axis, IDispatch*, IDispatch** out) {
        return itf->AddFinite(n, holder, axis, rig::VarR8(1.25), rig::VarI4(7), out);
      },
      [](IDispatch* d, std::vector<VARIANT> a) {
        return rig::Invoke(d, u"AddFinite", DISPATCH_METHOD, {a[0], a[1], a[2], rig::VarR8(1.25), rig::VarI4(7)});
      });
  RunAdder(
      "AddFiniteByKeyPoint",
      {{AdderStep::Refused, E_NOINTERFACE, false},
       {AdderStep::UnpackFails, DISP_E_TYPEMISMATCH, false},
       {AdderStep::StorageRefused, E_OUTOFMEMORY, false},
       {AdderStep::AxisRefuses, E_NOINTERFACE, true},
       {AdderStep::AxisBeforeStorage, E_NOINTERFACE, true},
       {AdderStep::ObjectRefuses, E_NOINTERFACE, true},
       {AdderStep::HostFails, E_ABORT, true},
       {AdderStep::Nothing, E_POINTER, true},
       {AdderStep::NoFace, E_NOINTERFACE, true}},
      [](auto* itf, LONG n, SAFEARRAY** holder, IDispatch* axis, IDispatch* object, IDispatch** out) {
        return itf->AddFiniteByKeyPoint(n, holder, axis, object, 4, rig::VarI4(3), out);
      },
      [](IDispatch* d, std::vector<VARIANT> a) {
        return rig::Invoke(d, u"AddFiniteByKeyPoint", DISPATCH_METHOD, {a[0], a[1], a[2], a[3], rig::VarI4(4), rig::VarI4(3)});
      });
}

class SweptBeadAdder : public rig::FaceTest<rig::FakeHostObject<testing::StrictMock<Mock<IWeldBeadBySweptProtrusionsInternal>>>,
                                            IWeldBeadBySweptProtrusionsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    beads = Open("host beads", DIID_WeldBeadBySweptProtrusions, IID_IWeldBeadBySweptProtrusionsAuto);
    created = Make<rig::FakeDispatch>("new bead");
  }
  rig::FakeHostObject<testing::StrictMock<Mock<IWeldBeadBySweptProtrusionsInternal>>>* beads = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// Every argument in order, the VARIANTs as given (a missing one too), the two
// objects as their identities or null; a bead without a face is reported.
TEST_F(SweptBeadAdder, PassesEverythingInOrder) {
  auto* path = Make<rig::FakeDispatch>("path");
  auto* plain = Make<rig::FakeUnknown>("bead without a face");
  // The host's adder takes 16 arguments: its mock takes them as one tuple.
  EXPECT_CALL(*beads, AddArgs(_))
      .WillOnce([&](auto args) {
        EXPECT_EQ(rig::kWideValue + 1, std::get<0>(args));
        EXPECT_EQ(2, std::get<1>(args).lVal);
        EXPECT_EQ(VT_ERROR, std::get<2>(args).vt);
        EXPECT_EQ(4, std::get<3>(args));
        EXPECT_EQ(5, std::get<4>(args).lVal);
        EXPECT_EQ(8, std::get<7>(args).lVal);
        EXPECT_EQ(9, std::get<8>(args));
        EXPECT_EQ(10, std::get<9>(args));
        EXPECT_EQ(11.5, std::get<10>(args));
        EXPECT_EQ(path->AsUnknown(), std::get<11>(args));
        EXPECT_EQ(13, std::get<12>(args));
        EXPECT_EQ(14.5, std::get<13>(args));
        EXPECT_EQ(nullptr, std::get<14>(args));
        created->AddRef();
        *std::get<15>(args) = created;
        return S_OK;
      })
      .WillOnce([&](auto args) {
        EXPECT_EQ(nullptr, std::get<11>(args));
        EXPECT_EQ(nullptr, std::get<14>(args));
        plain->AddRef();
        *std::get<15>(args) = plain;
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(rig::kWideValue + 1, rig::VarI4(2), rig::VarMissing(), 4, rig::VarI4(5), rig::VarI4(6),
                              rig::VarI4(7), rig::VarI4(8), 9, 10, 11.5, path, 13, 14.5, nullptr, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  EXPECT_EQ(E_NOINTERFACE, early_->Add(1, rig::VarI4(2), rig::VarI4(3), 4, rig::VarI4(5), rig::VarI4(6),
                                       rig::VarI4(7), rig::VarI4(8), 9, 10, 11.5, nullptr, 13, 14.5, nullptr, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\weldbeadswps",
                          "CDWeldBeadBySweptProtrusions::IWeldBeadBySweptProtrusionsAutoImp", "Add");
}

}  // namespace
