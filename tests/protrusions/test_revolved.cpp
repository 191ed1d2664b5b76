// Revolved protrusions and cutouts with their collections, end to end: the
// rows of the common feature and collection members, the slot tables against
// PART.tlb, the axis and the five-value setters of the items, and the
// collections' adders.
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/protrusions.h"
#include "fakes/protrusions_rec.h"
#include "feature_suite.h"
#include "host_journal.h"
#include "idl/protrusions.h"

namespace {

// Every lookup of the revolved items and collections reports (no line stated).
ZQ_SUITE_ROW(RevolvedProtrusionRow, rig::FeatureRow, RevolvedProtrusion, ".\\src\\Cdrevptn", {},
             rig::kEveryFeatureLine);
ZQ_SUITE_ROW(RevolvedCutoutRow, rig::FeatureRow, RevolvedCutout, ".\\src\\Cdrevcut", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(RevolvedProtrusionsRow, rig::CollectionRow, RevolvedProtrusions, ".\\src\\Cdrvptns",
             rig::kApplicationParentItemLines);
ZQ_SUITE_ROW(RevolvedCutoutsRow, rig::CollectionRow, RevolvedCutouts, ".\\src\\Cdrvcuts",
             rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(RevolvedProtrusion, RevolvedProtrusionRow);
ZQ_FEATURE_SUITE(RevolvedCutout, RevolvedCutoutRow);
ZQ_COLLECTION_SUITE(RevolvedProtrusions, RevolvedProtrusionsRow);
ZQ_COLLECTION_SUITE(RevolvedCutouts, RevolvedCutoutsRow);
}  // namespace rig

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

// ---------------------------------------------------------------- slot tables

class RevolvedSlotTables : public rig::ServerTest {
 protected:
  // The common block, the profile members, the axis and its value, the
  // extent-feature members.
  template <class Own>
  void ExpectItem(const IID& dispatchIID, const IID& vtableIID, const char* instantiation) {
    using P = IProfileFeatureInternal;
    using F = IExtentFeatureInternal;
    using R = IRevolvedFeatureInternal;
    auto* feature = Make<rig::FeatureRecorder<Own, P, F, R>>("host revolution", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
    for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
    for (rig::SlotRow& row : rig::ExtentRows()) rows.push_back(row);
    const std::vector<rig::SlotRow> own = {
        {"ProfileEntryFive", {Slot<P>(5, {kClientArgs})}},
        {"ProfileEntrySix", {Slot<P>(6, {kClientArgs})}},
        {"get_Axis", {Slot<R>(3, {"out"})}},
        {"put_Axis", {Slot<R>(4, {kClientArgs})}},
        {"get_RevolutionValue", {Slot<R>(5, {kClientArgs})}},
        {"put_RevolutionValue", {Slot<R>(6, {kClientArgs})}},
        {"ExtentEntryTwentyNine", {Slot<F>(29, {kClientArgs})}},
        {"ExtentEntryThirty", {Slot<F>(30, {kClientArgs})}},
        {"SetSide1ExtentValues", {Slot<F>(31, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
        {"SetSide2ExtentValues", {Slot<F>(32, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
    };
    for (const rig::SlotRow& row : own) rows.push_back(row);
    std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere(instantiation);
    elsewhere.push_back({"SetProfiles", "ProfileFeatures.ProfilesSetter"});  // needs a count its array holds
    rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rows, elsewhere});
  }
  // The single-profile forms reach their slot with the profile alone and the
  // axis (and key point) as their IUnknown; the multi-profile forms and Add
  // are checked below (the table's made-up counts are more than its arrays
  // hold, refused before the host).
  template <class I>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID) {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host revolutions", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
    rows.push_back({"AddFinite", {Slot<I>(8, {"1", "out", "ptr", ClientArg(3), ClientArg(4), ClientArg(5), "out"})}});
    rows.push_back({"AddFiniteByKeyPoint",
                    {Slot<I>(9, {"1", "out", "ptr", "ptr", ClientArg(4), ClientArg(5), ClientArg(6), "out"})}});
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID, rows,
                                {{"AddFiniteMulti", "RevolvedAdds.SeveralProfilesFiniteAddPassesSideOne"},
                                 {"AddFiniteByKeyPointMulti", "RevolvedAdds.KeyPointFormsPassTheirLongs"},
                                 {"Add", "RevolvedAdds.TheGeneralAddPassesReferencesByKind"}}});
  }
};

TEST_F(RevolvedSlotTables, RevolvedProtrusion) {
  ExpectItem<IRevolvedProtrusionInternal>(DIID_RevolvedProtrusion, IID_IRevolvedProtrusionAuto, "RevolvedProtrusion");
}
TEST_F(RevolvedSlotTables, RevolvedCutout) {
  ExpectItem<IRevolvedCutoutInternal>(DIID_RevolvedCutout, IID_IRevolvedCutoutAuto, "RevolvedCutout");
}
TEST_F(RevolvedSlotTables, RevolvedProtrusions) {
  ExpectCollection<IRevolvedProtrusionsInternal>(DIID_RevolvedProtrusions, IID_IRevolvedProtrusionsAuto);
}
TEST_F(RevolvedSlotTables, RevolvedCutouts) {
  ExpectCollection<IRevolvedCutoutsInternal>(DIID_RevolvedCutouts, IID_IRevolvedCutoutsAuto);
}

// ---------------------------------------------------------------- the twins

struct RevolvedProtrusionTwin {
  ZQ_TWIN_TYPES(RevolvedProtrusion, RevolvedProtrusions);
  static constexpr const char* kPath = ".\\src\\Cdrevptn";
  static constexpr const char* kImplementation = "CDRevolvedProtrusion::IRevolvedProtrusionAutoImp";
  static constexpr const char* kCollectionPath = ".\\src\\Cdrvptns";
  static constexpr const char* kCollectionImplementation = "CDRevolvedProtrusions::IRevolvedProtrusionsAutoImp";
};
struct RevolvedCutoutTwin {
  ZQ_TWIN_TYPES(RevolvedCutout, RevolvedCutouts);
  static constexpr const char* kPath = ".\\src\\Cdrevcut";
  static constexpr const char* kImplementation = "CDRevolvedCutout::IRevolvedCutoutAutoImp";
  static constexpr const char* kCollectionPath = ".\\src\\Cdrvcuts";
  static constexpr const char* kCollectionImplementation = "CDRevolvedCutouts::IRevolvedCutoutsAutoImp";
};
using RevolvedTwins = testing::Types<RevolvedProtrusionTwin, RevolvedCutoutTwin>;

SAFEARRAY* RevolvedObjectArray(const std::vector<IDispatch*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
  return array;
}

// A selected edge: an automation face over a host reference that stands for
// one host object (GetInternalReferenceByKind kind 1 gives that object).
using RevolvedSelection = rig::FakeHostObject<testing::NiceMock<Mock<IReferenceProxy>>>;

class RevolvedSelectedGeometry {
 public:
  explicit RevolvedSelectedGeometry(IDispatchObjectFactory* factory)
      : selection_(new RevolvedSelection("selected edge", DIID_TubeFeature, factory)),
        entity_(new rig::HostFake<Mock<IModelEntity>>("host edge")) {
    Mock<IReferenceProxy>& proxy = *selection_;
    ON_CALL(proxy, GetReferencedCount(_)).WillByDefault(DoAll(SetArgPointee<0>(1), Return(S_OK)));
    ON_CALL(proxy, GetReferencedObjects(_, _)).WillByDefault(rig::GiveObjects(std::vector<rig::FakeObject*>{entity_}));
    EXPECT_EQ(S_OK, selection_->QueryInterface(IID_IDispatch, face_.put_void()));
  }
  // Both fakes go with the helper, before the fixture counts what is left.
  ~RevolvedSelectedGeometry() {
    face_ = nullptr;
    selection_->Release();
    entity_->Release();
  }
  RevolvedSelectedGeometry(const RevolvedSelectedGeometry&) = delete;
  RevolvedSelectedGeometry& operator=(const RevolvedSelectedGeometry&) = delete;
  // What a client holds: the selection's automation object.
  IDispatch* Face() const { return face_.Get(); }
  // What the host receives: the referenced object.
  IUnknown* Entity() const { return entity_->Identity(); }

 private:
  RevolvedSelection* selection_;
  rig::HostFake<Mock<IModelEntity>>* entity_;
  ComPtr<IDispatch> face_;
};

// ---------------------------------------------------------------- the items

template <class T>
using RevolvedItemHost =
    rig::FakeHostObject<testing::StrictMock<Mock<typename T::Own>>, testing::StrictMock<Mock<IRevolvedFeatureInternal>>,
                        testing::StrictMock<Mock<IExtentFeatureInternal>>>;

template <class T>
class RevolvedItem : public rig::FaceTest<RevolvedItemHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    item = this->Open("host revolution", T::kDispatch, T::kVtable);
  }
  Mock<IRevolvedFeatureInternal>& Axes() { return *item; }
  Mock<IExtentFeatureInternal>& Extents() { return *item; }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, T::kPath, T::kImplementation, member);
  }

  RevolvedItemHost<T>* item = nullptr;
};
TYPED_TEST_SUITE(RevolvedItem, RevolvedTwins);

// The axis comes straight into the output; the new one reaches the host as
// its IUnknown; each failed query is reported; a null axis is refused before
// the host is asked.
TYPED_TEST(RevolvedItem, AxisGetterAndSetter) {
  auto* axis = this->template Make<rig::FakeDispatch>("axis");
  auto* faceless = this->template Make<rig::FakeUnknown>("axis without a face");
  auto* refusing = this->template Make<rig::RefusingDispatch>("axis without identity");
  EXPECT_CALL(this->Axes(), GetAxis(_))
      .WillOnce(rig::GiveObject(axis))
      .WillOnce(rig::GiveObject(axis))
      .WillOnce(rig::GiveObject(faceless))
      .WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_Axis(&out));
  EXPECT_EQ(static_cast<IDispatch*>(axis), out);
  out->Release();
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"Axis", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(axis), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Axis(&out));
  EXPECT_EQ(nullptr, out);
  this->ExpectReport(E_NOINTERFACE, "get_Axis");
  host::ClearErrorJournal();
  EXPECT_EQ(E_POINTER, this->early_->get_Axis(&out));  // the host gave no axis

  EXPECT_CALL(this->Axes(), SetAxis(axis->AsUnknown())).WillOnce(Return(S_OK)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, this->early_->put_Axis(axis));
  late = rig::Invoke(this->dispatch_.Get(), u"Axis", DISPATCH_PROPERTYPUT, {rig::VarObject(axis)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_ABORT, late.scode);  // the host's failure, unreported
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, this->early_->put_Axis(refusing));  // the feature left unchanged
  this->ExpectReport(E_NOINTERFACE, "put_Axis");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, this->early_->put_Axis(nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Axis(nullptr));
  EXPECT_TRUE(this->Reports().empty());
}

// The five values of a side: a null object gives a null reference, selected
// geometry the host object it references, any other object its IUnknown.
TYPED_TEST(RevolvedItem, FiveValueSettersPassReferences) {
  RevolvedSelectedGeometry selected(this->factory_.Get());
  auto* plane = this->template Make<rig::FakeDispatch>("plane");
  EXPECT_CALL(this->Extents(), SetFirstExtentValues(1, 2, 3.5, nullptr, 4)).WillOnce(Return(S_OK));
  EXPECT_CALL(this->Extents(), SetFirstExtentValues(1, 2, 3.5, selected.Entity(), 4)).WillOnce(Return(S_OK));
  EXPECT_CALL(this->Extents(), SetSecondExtentValues(5, 6, 7.5, nullptr, 8)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(this->Extents(), SetSecondExtentValues(5, 6, 7.5, plane->AsUnknown(), 8)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, this->early_->SetSide1ExtentValues(1, 2, 3.5, nullptr, 4));
  EXPECT_EQ(S_OK, this->early_->SetSide1ExtentValues(1, 2, 3.5, selected.Face(), 4));
  rig::LateCall late =
      rig::Invoke(this->dispatch_.Get(), u"SetSide2ExtentValues", DISPATCH_METHOD,
                  {rig::VarI4(5), rig::VarI4(6), rig::VarR8(7.5), rig::VarObject(nullptr), rig::VarI4(8)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_ABORT, late.scode);
  EXPECT_EQ(S_OK, this->early_->SetSide2ExtentValues(5, 6, 7.5, plane, 8));
  EXPECT_TRUE(this->Reports().empty());
}

// ---------------------------------------------------------------- the collections

template <class T>
using RevolvedListHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Collection>>>;

template <class T>
class RevolvedAdds : public rig::FaceTest<RevolvedListHost<T>, typename T::Collections> {
 protected:
  using NewFeature = rig::FakeHostObject<Mock<typename T::Own>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    list = this->Open("host revolutions", T::kCollectionDispatch, T::kCollectionVtable);
    created = this->template Make<NewFeature>("new revolution", T::kDispatch, this->factory_.Get());
    for (const char* name : {"first profile", "second profile", "third profile"})
      profiles.push_back(this->template Make<rig::FakeDispatch>(name));
    axis = this->template Make<rig::FakeDispatch>("axis");
    point = this->template Make<rig::FakeDispatch>("key point");
    array.Attach(RevolvedObjectArray({profiles[0], profiles[1], profiles[2]}));
    holder = array.Get();
  }
  void TearDown() override {
    array.Reset();
    rig::FaceTest<RevolvedListHost<T>, typename T::Collections>::TearDown();
  }
  Mock<typename T::Collection>& Host() { return *list; }
  void ExpectProfiles(LONG count, IUnknown** given) {
    for (LONG i = 0; i < count; ++i) EXPECT_EQ(profiles[static_cast<std::size_t>(i)]->AsUnknown(), given[i]) << i;
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, T::kCollectionPath, T::kCollectionImplementation, member);
  }
  // The new feature's automation face, as the caller should receive it.
  ComPtr<IDispatch> NewFace() {
    ComPtr<IDispatch> face;
    created->QueryInterface(IID_IDispatch, face.put_void());
    return face;
  }

  RevolvedListHost<T>* list = nullptr;
  NewFeature* created = nullptr;
  std::vector<rig::FakeDispatch*> profiles;
  rig::FakeDispatch* axis = nullptr;
  rig::FakeDispatch* point = nullptr;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
};
TYPED_TEST_SUITE(RevolvedAdds, RevolvedTwins);

// Three profiles reach the finite revolution in order with the side value 1
// and the VARIANTs as the caller gave them; the new feature's face comes back
// with one reference, early and late; the single-profile form passes the
// caller's side value.
TYPED_TEST(RevolvedAdds, SeveralProfilesFiniteAddPassesSideOne) {
  EXPECT_CALL(this->Host(), AddFinite(3, _, this->axis->AsUnknown(), 1, _, _, _))
      .Times(2)
      .WillRepeatedly([&](LONG count, IUnknown** given, IUnknown*, LONG, VARIANT v1, VARIANT v2, IUnknown** out) {
        this->ExpectProfiles(count, given);
        EXPECT_EQ(VT_I4, v1.vt);
        EXPECT_EQ(7, v1.lVal);
        EXPECT_EQ(VT_R8, v2.vt);
        EXPECT_EQ(2.5, v2.dblVal);
        this->created->AddRef();
        *out = this->created->Identity();
        return S_OK;
      });
  EXPECT_CALL(this->Host(), AddFinite(1, _, this->axis->AsUnknown(), 4, _, _, _))
      .WillOnce([&](LONG, IUnknown** given, IUnknown*, LONG, VARIANT, VARIANT, IUnknown** out) {
        EXPECT_EQ(this->profiles[1]->AsUnknown(), given[0]);
        this->created->AddRef();
        *out = this->created->Identity();
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->AddFiniteMulti(3, &this->holder, this->axis, rig::VarI4(7), rig::VarR8(2.5), &out));
  EXPECT_EQ(this->NewFace().Get(), out);
  out->Release();
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &this->holder;
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"AddFiniteMulti", DISPATCH_METHOD,
                                   {rig::VarI4(3), byRef, rig::VarObject(this->axis), rig::VarI4(7), rig::VarR8(2.5)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  ASSERT_EQ(S_OK, this->early_->AddFinite(this->profiles[1], this->axis, 4, rig::VarI4(7), rig::VarR8(2.5), &out));
  out->Release();
  EXPECT_EQ(1, this->created->RefCount());
  EXPECT_TRUE(this->Reports().empty());
}

// The key-point forms: the several-profile form passes the second long as 1,
// the single-profile form both longs the caller gave; the key point and the
// axis as their IUnknown.
TYPED_TEST(RevolvedAdds, KeyPointFormsPassTheirLongs) {
  EXPECT_CALL(this->Host(), AddFiniteByKeyPoint(3, _, this->axis->AsUnknown(), this->point->AsUnknown(), 6, 1, _, _))
      .WillOnce(rig::GiveObject(this->created));
  EXPECT_CALL(this->Host(), AddFiniteByKeyPoint(1, _, this->axis->AsUnknown(), this->point->AsUnknown(), 6, 7, _, _))
      .WillOnce(rig::GiveObject(this->created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK,
            this->early_->AddFiniteByKeyPointMulti(3, &this->holder, this->axis, this->point, 6, rig::VarI4(8), &out));
  out->Release();
  ASSERT_EQ(S_OK,
            this->early_->AddFiniteByKeyPoint(this->profiles[0], this->axis, this->point, 6, 7, rig::VarI4(8), &out));
  out->Release();
  EXPECT_TRUE(this->Reports().empty());
}

// The general Add: selected geometry in a group passes as the host object it
// references, a plane as its IUnknown; no profiles (a count of 0, or no
// array whatever the count), no axis and no group objects pass as nothing.
TYPED_TEST(RevolvedAdds, TheGeneralAddPassesReferencesByKind) {
  RevolvedSelectedGeometry selected(this->factory_.Get());
  auto* plane = this->template Make<rig::FakeDispatch>("plane");
  EXPECT_CALL(this->Host(), Add(3, _, this->axis->AsUnknown(), 4, 5, 6, 7.5, selected.Entity(), 8, 9, 10, 11.5,
                                plane->AsUnknown(), 12, _))
      .Times(2)
      .WillRepeatedly([&](LONG count, IUnknown** given, IUnknown*, LONG, LONG, LONG, DOUBLE, IUnknown*, LONG, LONG,
                          LONG, DOUBLE, IUnknown*, LONG, IUnknown** out) {
        this->ExpectProfiles(count, given);
        this->created->AddRef();
        *out = this->created->Identity();
        return S_OK;
      });
  EXPECT_CALL(this->Host(), Add(0, nullptr, nullptr, 4, 5, 6, 7.5, nullptr, 8, 9, 10, 11.5, nullptr, 12, _))
      .Times(2)
      .WillRepeatedly(rig::GiveObject(this->created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->Add(3, &this->holder, this->axis, 4, 5, 6, 7.5, selected.Face(), 8, 9, 10, 11.5, plane,
                                    12, &out));
  out->Release();
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &this->holder;
  rig::LateCall late =
      rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                  {rig::VarI4(3), byRef, rig::VarObject(this->axis), rig::VarI4(4), rig::VarI4(5), rig::VarI4(6),
                   rig::VarR8(7.5), rig::VarObject(selected.Face()), rig::VarI4(8), rig::VarI4(9), rig::VarI4(10),
                   rig::VarR8(11.5), rig::VarObject(plane), rig::VarI4(12)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  ASSERT_EQ(S_OK,
            this->early_->Add(0, &this->holder, nullptr, 4, 5, 6, 7.5, nullptr, 8, 9, 10, 11.5, nullptr, 12, &out));
  out->Release();
  ASSERT_EQ(S_OK, this->early_->Add(5, nullptr, nullptr, 4, 5, 6, 7.5, nullptr, 8, 9, 10, 11.5, nullptr, 12, &out));
  out->Release();
  EXPECT_TRUE(this->Reports().empty());
}

// Refused before any host call (the host mock is strict): null profiles,
// axes, key points and outputs, counts the array does not hold.
TYPED_TEST(RevolvedAdds, RefusalsBeforeTheHost) {
  auto& add = this->early_;
  IDispatch* out = nullptr;
  const VARIANT v = rig::VarI4(1);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, add->AddFinite(nullptr, this->axis, 1, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFinite(this->profiles[0], nullptr, 1, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFinite(this->profiles[0], this->axis, 1, v, v, nullptr));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteByKeyPoint(this->profiles[0], this->axis, nullptr, 1, 2, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteByKeyPoint(this->profiles[0], nullptr, this->point, 1, 2, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteMulti(3, nullptr, this->axis, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteMulti(1, &none, this->axis, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteMulti(4, &this->holder, this->axis, v, v, &out));  // more than it holds
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteMulti(-1, &this->holder, this->axis, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteMulti(3, &this->holder, nullptr, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteByKeyPointMulti(3, &this->holder, this->axis, nullptr, 1, v, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteByKeyPointMulti(-3, &this->holder, this->axis, this->point, 1, v, &out));
  EXPECT_EQ(E_INVALIDARG,
            add->Add(4, &this->holder, this->axis, 1, 2, 3, 4.0, nullptr, 5, 6, 7, 8.0, nullptr, 9, &out));
  EXPECT_EQ(E_INVALIDARG,
            add->Add(-1, &this->holder, this->axis, 1, 2, 3, 4.0, nullptr, 5, 6, 7, 8.0, nullptr, 9, &out));
  EXPECT_EQ(E_INVALIDARG,
            add->Add(3, &this->holder, this->axis, 1, 2, 3, 4.0, nullptr, 5, 6, 7, 8.0, nullptr, 9, nullptr));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(this->Reports().empty());
}

// The workers report a failed query of the axis, the key point and the new
// feature under their own names, not the host's failure; Add reports the
// host's failure and the new feature's query.
TYPED_TEST(RevolvedAdds, WhatTheAddersReport) {
  auto* faceless = this->template Make<rig::FakeUnknown>("new revolution without a face");
  auto* refusing = this->template Make<rig::RefusingDispatch>("object without identity");
  const VARIANT v = rig::VarI4(1);
  EXPECT_CALL(this->Host(), AddFinite(3, _, _, 1, _, _, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT, this->early_->AddFiniteMulti(3, &this->holder, this->axis, v, v, &out));
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, this->early_->AddFiniteMulti(3, &this->holder, this->axis, v, v, &out));
  this->ExpectReport(E_NOINTERFACE, "AddFiniteMultiWrap");  // the feature stays in the host
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, this->early_->AddFiniteMulti(3, &this->holder, refusing, v, v, &out));
  this->ExpectReport(E_NOINTERFACE, "AddFiniteMultiWrap");
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, this->early_->AddFiniteByKeyPointMulti(3, &this->holder, this->axis, refusing, 1, v, &out));
  this->ExpectReport(E_NOINTERFACE, "AddFiniteByKeyPointMultiWrap");
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, this->early_->AddFiniteByKeyPoint(this->profiles[0], refusing, this->point, 1, 2, v, &out));
  this->ExpectReport(E_NOINTERFACE, "AddFiniteByKeyPointMultiWrap");
  host::ClearErrorJournal();

  EXPECT_CALL(this->Host(), Add(3, _, _, 1, 2, 3, 4.0, nullptr, 5, 6, 7, 8.0, nullptr, 9, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless));
  EXPECT_EQ(E_ABORT,
            this->early_->Add(3, &this->holder, this->axis, 1, 2, 3, 4.0, nullptr, 5, 6, 7, 8.0, nullptr, 9, &out));
  this->ExpectReport(E_ABORT, "Add");
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE,
            this->early_->Add(3, &this->holder, this->axis, 1, 2, 3, 4.0, nullptr, 5, 6, 7, 8.0, nullptr, 9, &out));
  this->ExpectReport(E_NOINTERFACE, "Add");
  host::ClearErrorJournal();
  // A group object without an identity: returned unreported, no host call.
  EXPECT_EQ(E_NOINTERFACE,
            this->early_->Add(3, &this->holder, this->axis, 1, 2, 3, 4.0, refusing, 5, 6, 7, 8.0, nullptr, 9, &out));
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(nullptr, out);
}

}  // namespace
