// Normal cutouts and normal-to-face protrusions and cutouts with their
// collections, end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb, the normal cutout's references
// and the adders.
#include <memory>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/protrusions.h"
#include "fakes/protrusions_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "idl/protrusions.h"

namespace {

// The normal cutout renames the feature alone; only the application,
// GetStyle and the suppress variable report.
ZQ_SUITE_ROW(NormalCutoutRow, rig::FeatureRow, NormalCutout, ".\\src\\Cdnmcut", {.renameWithoutPane = true},
             rig::kQuietFeatureLines);
ZQ_SUITE_ROW(NormalCutoutsRow, rig::CollectionRow, NormalCutouts, ".\\src\\Cdnmcuts",
             {.application = rig::kReportsWithoutLine});
// The normal-to-face items: the parent with its fallback, the name through
// the part-modelling services; the application, Reorder, GetStyle and the
// suppress variable report.
ZQ_SUITE_ROW(NtfProtrusionRow, rig::FeatureRow, NormalToFaceProtrusion, ".\\src\\Cdntf", rig::kPartServicesVariants,
             rig::kQuietReorderLines);
ZQ_SUITE_ROW(NtfCutoutRow, rig::FeatureRow, NormalToFaceCutout, ".\\src\\Cdntf", rig::kPartServicesVariants,
             rig::kQuietReorderLines);
// The normal-to-face collections report only the parent.
ZQ_SUITE_ROW(NtfProtrusionsRow, rig::CollectionRow, NormalToFaceProtrusions, ".\\src\\Cdntfs",
             {.parent = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(NtfCutoutsRow, rig::CollectionRow, NormalToFaceCutouts, ".\\src\\Cdntfs",
             {.parent = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(NormalCutout, NormalCutoutRow);
ZQ_COLLECTION_SUITE(NormalCutouts, NormalCutoutsRow);
ZQ_FEATURE_SUITE(NormalToFaceProtrusion, NtfProtrusionRow);
ZQ_FEATURE_SUITE(NormalToFaceCutout, NtfCutoutRow);
ZQ_COLLECTION_SUITE(NormalToFaceProtrusions, NtfProtrusionsRow);
ZQ_COLLECTION_SUITE(NormalToFaceCutouts, NtfCutoutsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::ClientArg;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

// ---------------------------------------------------------------- slot tables

class NormalSlotTables : public rig::ServerTest {
 protected:
  // The row of a member replaced (the common rows name the canonical calls).
  static void ReplaceRow(std::vector<rig::SlotRow>* rows, const rig::SlotRow& row) {
    for (rig::SlotRow& r : *rows)
      if (std::string(r.member) == row.member) r = row;
  }
  // The normal-to-face items: the newer members' calls, then the six values.
  template <class Own>
  void ExpectNtfItem(const IID& dispatchIID, const IID& vtableIID, const char* instantiation) {
    auto* feature = Make<rig::FeatureRecorder<Own>>("host normal-to-face feature", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
    ReplaceRow(&rows, {"get_Name", {}});  // the part-modelling services' name reader
    ReplaceRow(&rows, {"put_Name", {}});  // and name writer
    const std::vector<rig::SlotRow> own = {
        {"NormalToFaceEntrySix", {Slot<Own>(6, {kClientArgs})}},
        {"NormalToFaceEntrySeven", {Slot<Own>(7, {kClientArgs})}},
        {"NormalToFaceEntryEight", {Slot<Own>(8, {kClientArgs})}},
        {"NormalToFaceEntryNine", {Slot<Own>(9, {kClientArgs})}},
        {"NormalToFaceEntryTen", {Slot<Own>(10, {kClientArgs})}},
        {"NormalToFaceEntryEleven", {Slot<Own>(11, {kClientArgs})}},
    };
    for (const rig::SlotRow& row : own) rows.push_back(row);
    rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rows, rig::FeatureRowsElsewhere(instantiation)});
  }
  // Collections whose adders take counts the table's arrays do not hold (or
  // a VARIANT of objects): the adders are checked below.
  template <class I>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID, std::vector<rig::Elsewhere> adders) {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host collection", dispatchIID, factory_.Get());
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID, rig::CommonCollectionRows<I>(), adders});
  }
};

// The common block, the profile members, its two values, the extent side's
// double, the caps and values handed through, the references its extent
// starts and ends at (the plane slots alone: no face read or cleared).
TEST_F(NormalSlotTables, NormalCutout) {
  using N = INormalCutoutInternal;
  using P = IProfileFeatureInternal;
  using S = IExtentSideInternal;
  using F = IExtentFeatureInternal;
  auto* feature = Make<rig::FeatureRecorder<N, P, S, F>>("host normal cutout", DIID_NormalCutout, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<N>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  for (rig::SlotRow& row : rig::ExtentRows()) rows.push_back(row);
  const std::vector<rig::SlotRow> own = {
      {"ProfileEntryFive", {Slot<P>(5, {kClientArgs})}},
      {"ProfileEntrySix", {Slot<P>(6, {kClientArgs})}},
      {"NormalCutoutEntrySix", {Slot<N>(6, {kClientArgs})}},
      {"NormalCutoutEntrySeven", {Slot<N>(7, {kClientArgs})}},
      {"get_ExtentSideValue", {Slot<S>(5, {kClientArgs})}},
      {"put_ExtentSideValue", {Slot<S>(6, {kClientArgs})}},
      {"get_FromReference", {Slot<F>(10, {"out"})}},
      {"put_FromReference", {Slot<F>(11, {kClientArgs})}},
      {"get_ToReference", {Slot<F>(12, {"out"})}},
      {"put_ToReference", {Slot<F>(13, {kClientArgs})}},
  };
  for (const rig::SlotRow& row : own) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("NormalCutout");
  elsewhere.push_back({"SetProfiles", "ProfileFeatures.ProfilesSetter"});  // needs a count its array holds
  rig::ExpectSlotTable(feature, {DIID_NormalCutout, IID_INormalCutoutAuto, rows, elsewhere});
}
TEST_F(NormalSlotTables, NormalCutouts) {
  ExpectCollection<INormalCutoutsInternal>(
      DIID_NormalCutouts, IID_INormalCutoutsAuto,
      {{"AddFiniteMulti", "NormalCutAdds.EveryAdderPassesOneAfterTheProfiles"},
       {"AddFromToMulti", "NormalCutAdds.EveryAdderPassesOneAfterTheProfiles"},
       {"AddThroughNextMulti", "NormalCutAdds.EveryAdderPassesOneAfterTheProfiles"},
       {"AddThroughAllMulti", "NormalCutAdds.EveryAdderPassesOneAfterTheProfiles"},
       {"AddFiniteByKeyPointMulti", "NormalCutAdds.EveryAdderPassesOneAfterTheProfiles"}});
}
TEST_F(NormalSlotTables, NormalToFaceProtrusion) {
  ExpectNtfItem<INormalToFaceProtrusionInternal>(DIID_NormalToFaceProtrusion, IID_INormalToFaceProtrusionAuto,
                                                 "NormalToFaceProtrusion");
}
TEST_F(NormalSlotTables, NormalToFaceCutout) {
  ExpectNtfItem<INormalToFaceCutoutInternal>(DIID_NormalToFaceCutout, IID_INormalToFaceCutoutAuto,
                                             "NormalToFaceCutout");
}
TEST_F(NormalSlotTables, NormalToFaceProtrusions) {
  ExpectCollection<INormalToFaceProtrusionsInternal>(DIID_NormalToFaceProtrusions, IID_INormalToFaceProtrusionsAuto,
                                                     {{"Add", "NtfAdds.ObjectsReachTheHostAsReferences"}});
}
TEST_F(NormalSlotTables, NormalToFaceCutouts) {
  ExpectCollection<INormalToFaceCutoutsInternal>(DIID_NormalToFaceCutouts, IID_INormalToFaceCutoutsAuto,
                                                 {{"Add", "NtfAdds.ObjectsReachTheHostAsReferences"}});
}

SAFEARRAY* NormalObjectArray(const std::vector<IDispatch*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
  return array;
}

// The automation face of a fake host object: an IDispatch that is not the
// object's identity.
ComPtr<IDispatch> NormalFaceOf(rig::FakeObject* object) {
  ComPtr<IDispatch> face;
  EXPECT_EQ(S_OK, object->AsUnknown()->QueryInterface(IID_IDispatch, face.put_void()));
  return face;
}

// ---------------------------------------------------------------- the normal cutout

using NormalCutHost = rig::FakeHostObject<testing::StrictMock<Mock<INormalCutoutInternal>>,
                                          testing::StrictMock<Mock<IExtentFeatureInternal>>>;

class NormalCutItem : public rig::FaceTest<NormalCutHost, INormalCutoutAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    item = Open("host normal cutout", DIID_NormalCutout, IID_INormalCutoutAuto);
  }
  Mock<INormalCutoutInternal>& Own() { return *item; }
  Mock<IExtentFeatureInternal>& Extents() { return *item; }

  NormalCutHost* item = nullptr;
};

// The references the extent starts and ends at: the host's object straight
// into the output (a failure is the host's, no face is asked for); a new one
// as its IUnknown to the plane slot alone; nothing reported.
TEST_F(NormalCutItem, ReferencesInTheirPlainForm) {
  auto* plane = Make<rig::FakeDispatch>("plane");
  auto* faceless = Make<rig::FakeUnknown>("reference without a face");
  auto* refusing = Make<rig::RefusingDispatch>("reference without identity");
  EXPECT_CALL(Extents(), GetFromPlane(_))
      .WillOnce(rig::GiveObject(plane))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless));
  EXPECT_CALL(Extents(), GetToPlane(_)).WillOnce(rig::GiveObject(plane)).WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_FromReference(&out));
  EXPECT_EQ(static_cast<IDispatch*>(plane), out);
  out->Release();
  EXPECT_EQ(E_ABORT, early_->get_FromReference(&out));
  EXPECT_EQ(E_NOINTERFACE, early_->get_FromReference(&out));
  EXPECT_EQ(nullptr, out);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"ToReference", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(plane), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_POINTER, early_->get_ToReference(&out));  // the host gave nothing

  EXPECT_CALL(Extents(), SetFromPlane(plane->AsUnknown())).WillOnce(Return(S_OK));
  EXPECT_CALL(Extents(), SetToPlane(plane->AsUnknown())).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, early_->put_FromReference(plane));
  late = rig::Invoke(dispatch_.Get(), u"ToReference", DISPATCH_PROPERTYPUT, {rig::VarObject(plane)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_ABORT, late.scode);
  // Refused before the host is asked (no call is left expected).
  EXPECT_EQ(E_INVALIDARG, early_->put_FromReference(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->put_ToReference(nullptr));
  EXPECT_EQ(E_NOINTERFACE, early_->put_ToReference(refusing));
  EXPECT_EQ(E_INVALIDARG, early_->get_ToReference(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// Its own two values reach the own interface unchanged; their failures and
// the caps' come back unreported.
TEST_F(NormalCutItem, OwnValuesAndCapsDoNotReport) {
  auto* faceless = Make<rig::FakeUnknown>("cap without a face");
  EXPECT_CALL(Own(), ApplyNormalCutoutValueSix(-6)).WillOnce(Return(S_OK));
  EXPECT_CALL(Own(), ApplyNormalCutoutValueSeven(7)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(Extents(), GetTopCap(_)).WillOnce(rig::GiveObject(faceless));
  EXPECT_EQ(S_OK, early_->NormalCutoutEntrySix(-6));
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"NormalCutoutEntrySeven", DISPATCH_METHOD, {rig::VarI4(7)});
  EXPECT_EQ(E_ABORT, late.scode);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->get_TopCap(&out));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the normal cutouts

using NormalCutListHost = rig::FakeHostObject<testing::StrictMock<Mock<INormalCutoutsInternal>>>;

class NormalCutAdds : public rig::FaceTest<NormalCutListHost, INormalCutoutsAuto> {
 protected:
  using NewFeature = rig::FakeHostObject<Mock<INormalCutoutInternal>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    list = Open("host normal cutouts", DIID_NormalCutouts, IID_INormalCutoutsAuto);
    created = Make<NewFeature>("new normal cutout", DIID_NormalCutout, factory_.Get());
    for (const char* name : {"first profile", "second profile", "third profile"})
      profiles.push_back(Make<rig::FakeDispatch>(name));
    array.Attach(NormalObjectArray({profiles[0], profiles[1], profiles[2]}));
    holder = array.Get();
  }
  void TearDown() override {
    array.Reset();
    rig::FaceTest<NormalCutListHost, INormalCutoutsAuto>::TearDown();
  }
  Mock<INormalCutoutsInternal>& Host() { return *list; }
  void ExpectProfiles(IUnknown** given) {
    for (std::size_t i = 0; i < profiles.size(); ++i) EXPECT_EQ(profiles[i]->AsUnknown(), given[i]) << i;
  }

  NormalCutListHost* list = nullptr;
  NewFeature* created = nullptr;
  std::vector<rig::FakeDispatch*> profiles;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
};

// Every adder hands the host the profiles in order and then the constant 1;
// the bounds of the from-to adder pass as the caller gave them (its
// automation objects, not their identities), the key point as its IUnknown.
TEST_F(NormalCutAdds, EveryAdderPassesOneAfterTheProfiles) {
  auto* fromHost =
      Make<rig::FakeHostObject<Mock<INormalCutoutInternal>>>("from face", DIID_NormalCutout, factory_.Get());
  auto* pointHost =
      Make<rig::FakeHostObject<Mock<INormalCutoutInternal>>>("key point", DIID_NormalCutout, factory_.Get());
  auto* to = Make<rig::FakeDispatch>("to plane");
  ComPtr<IDispatch> from = NormalFaceOf(fromHost), point = NormalFaceOf(pointHost);
  constexpr LONG_PTR w = rig::kWideValue;  // the last value of each adder is pointer-sized
  EXPECT_CALL(Host(), AddFinite(3, _, 1, 7, 2.5, w + 8, _))
      .WillOnce([&](LONG, IUnknown** given, LONG, LONG, DOUBLE, LONG_PTR, IUnknown** out) {
        ExpectProfiles(given);
        created->AddRef();
        *out = created->Identity();
        return S_OK;
      });
  EXPECT_CALL(Host(), AddFromTo(3, _, 1, static_cast<IUnknown*>(from.Get()), to->AsUnknown(), w + 9, _))
      .WillOnce(rig::GiveObject(created));
  EXPECT_CALL(Host(), AddThroughNext(3, _, 1, 4, w + 5, _)).WillOnce(rig::GiveObject(created));
  EXPECT_CALL(Host(), AddThroughAll(3, _, 1, 6, 7, _)).Times(2).WillRepeatedly(rig::GiveObject(created));
  EXPECT_CALL(Host(), AddFiniteByKeyPoint(3, _, 1, 2, pointHost->Identity(), 3, w + 4, _))
      .WillOnce(rig::GiveObject(created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddFiniteMulti(3, &holder, 7, 2.5, w + 8, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddFromToMulti(3, &holder, from.Get(), to, w + 9, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddThroughNextMulti(3, &holder, 4, w + 5, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddThroughAllMulti(3, &holder, 6, 7, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddFiniteByKeyPointMulti(3, &holder, 2, point.Get(), 3, w + 4, &out));
  out->Release();
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &holder;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddThroughAllMulti", DISPATCH_METHOD,
                                   {rig::VarI4(3), byRef, rig::VarI4(6), rig::VarI4(7)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  EXPECT_EQ(1, created->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Refused before any host call (the host mock is strict); the host's failure
// and a new feature without a face come back unreported.
TEST_F(NormalCutAdds, RefusalsAndFailures) {
  auto* bound = Make<rig::FakeDispatch>("bound");
  auto* refusing = Make<rig::RefusingDispatch>("bound without identity");
  auto* faceless = Make<rig::FakeUnknown>("new cutout without a face");
  IDispatch* out = nullptr;
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddFiniteMulti(3, nullptr, 1, 2.0, 3, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFiniteMulti(1, &none, 1, 2.0, 3, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddThroughNextMulti(4, &holder, 1, 2, &out));  // more than the array holds
  EXPECT_EQ(E_INVALIDARG, early_->AddThroughAllMulti(-1, &holder, 1, 2, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddThroughAllMulti(3, &holder, 1, 2, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->AddFromToMulti(3, &holder, nullptr, bound, 1, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFromToMulti(3, &holder, bound, nullptr, 1, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFiniteByKeyPointMulti(3, &holder, 1, nullptr, 2, 3, &out));
  EXPECT_EQ(E_NOINTERFACE, early_->AddFromToMulti(3, &holder, bound, refusing, 1, &out));
  EXPECT_EQ(E_NOINTERFACE, early_->AddFiniteByKeyPointMulti(3, &holder, 1, refusing, 2, 3, &out));
  EXPECT_CALL(Host(), AddThroughNext(3, _, 1, 1, 2, _)).WillOnce(Return(E_ABORT)).WillOnce(rig::GiveObject(faceless));
  EXPECT_EQ(E_ABORT, early_->AddThroughNextMulti(3, &holder, 1, 2, &out));
  EXPECT_EQ(E_NOINTERFACE, early_->AddThroughNextMulti(3, &holder, 1, 2, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the normal-to-face features

struct NtfProtrusionTwin {
  ZQ_TWIN_TYPES(NormalToFaceProtrusion, NormalToFaceProtrusions);
};
struct NtfCutoutTwin {
  ZQ_TWIN_TYPES(NormalToFaceCutout, NormalToFaceCutouts);
};
using NtfTwins = testing::Types<NtfProtrusionTwin, NtfCutoutTwin>;

template <class T>
using NtfItemHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Own>>>;

template <class T>
class NtfItem : public rig::FaceTest<NtfItemHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    item = this->Open("host normal-to-face feature", T::kDispatch, T::kVtable);
  }
  NtfItemHost<T>* item = nullptr;
};
TYPED_TEST_SUITE(NtfItem, NtfTwins);

// The six values pass through unchanged (the second a double) and return the
// host's result unreported.
TYPED_TEST(NtfItem, SixValuesPassThrough) {
  Mock<typename TypeParam::Own>& own = *this->item;
  EXPECT_CALL(own, ApplyValueSix(6)).WillOnce(Return(S_OK));
  EXPECT_CALL(own, ApplyValueSeven(7.25)).WillOnce(Return(S_OK));
  EXPECT_CALL(own, ApplyValueEight(8)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(own, ApplyValueNine(9)).WillOnce(Return(S_OK));
  EXPECT_CALL(own, ApplyValueTen(10)).WillOnce(Return(S_OK));
  EXPECT_CALL(own, ApplyValueEleven(11)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, this->early_->NormalToFaceEntrySix(6));
  EXPECT_EQ(S_OK,
            rig::Invoke(this->dispatch_.Get(), u"NormalToFaceEntrySeven", DISPATCH_METHOD, {rig::VarR8(7.25)}).hr);
  EXPECT_EQ(E_ABORT, this->early_->NormalToFaceEntryEight(8));
  EXPECT_EQ(S_OK, this->early_->NormalToFaceEntryNine(9));
  EXPECT_EQ(S_OK, this->early_->NormalToFaceEntryTen(10));
  EXPECT_EQ(S_OK, this->early_->NormalToFaceEntryEleven(11));
  EXPECT_TRUE(this->Reports().empty());
}

template <class T>
using NtfListHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Collection>>>;

template <class T>
class NtfAdds : public rig::FaceTest<NtfListHost<T>, typename T::Collections> {
 protected:
  using NewFeature = rig::FakeHostObject<Mock<typename T::Own>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    host::ClearOrdinalJournal();
    list = this->Open("host normal-to-face features", T::kCollectionDispatch, T::kCollectionVtable);
    created = this->template Make<NewFeature>("new normal-to-face feature", T::kDispatch, this->factory_.Get());
    first = this->template Make<rig::FakeDispatch>("first face");
    second = this->template Make<rig::FakeDispatch>("second face");
    firstReference = this->template Make<rig::FakeUnknown>("first face's reference");
    secondReference = this->template Make<rig::FakeUnknown>("second face's reference");
    pair.Attach(NormalObjectArray({first, second}));
    holder = pair.Get();
    // The framework-automation module's reference for each face.
    references = std::make_unique<host::ScopedOrdinal<Module::FrameworkAutomation, 6>>(
        [this](IDispatch* object, IUnknown** out) -> HRESULT {
          if (object == refused) return E_ABORT;
          rig::FakeObject* reference = object == first ? firstReference : object == second ? secondReference : nullptr;
          if (!reference) return E_FAIL;
          reference->AsUnknown()->AddRef();
          *out = reference->AsUnknown();
          return S_OK;
        });
  }
  void TearDown() override {
    references.reset();
    pair.Reset();
    rig::FaceTest<NtfListHost<T>, typename T::Collections>::TearDown();
  }
  Mock<typename T::Collection>& Host() { return *list; }
  static VARIANT Objects(VARTYPE vt, SAFEARRAY* array) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.parray = array;
    return v;
  }

  NtfListHost<T>* list = nullptr;
  NewFeature* created = nullptr;
  rig::FakeDispatch *first = nullptr, *second = nullptr;
  rig::FakeUnknown *firstReference = nullptr, *secondReference = nullptr;
  IDispatch* refused = nullptr;  // the object whose reference the module refuses
  SafeArrayPtr pair;
  SAFEARRAY* holder = nullptr;
  std::unique_ptr<host::ScopedOrdinal<Module::FrameworkAutomation, 6>> references;
};
TYPED_TEST_SUITE(NtfAdds, NtfTwins);

// An array of two objects reaches the host in one call as (2, the references
// in array order, the three values in reverse order, the two outer ones at
// the pointer's width), early and late, plain and by reference; one
// VT_DISPATCH object, plain or by reference, as a one-element array.
TYPED_TEST(NtfAdds, ObjectsReachTheHostAsReferences) {
  constexpr LONG_PTR w = rig::kWideValue;
  auto expectPair = [&](LONG, IUnknown** given, LONG_PTR, DOUBLE, LONG_PTR, IUnknown** out) {
    EXPECT_EQ(this->firstReference->AsUnknown(), given[0]);
    EXPECT_EQ(this->secondReference->AsUnknown(), given[1]);
    this->created->AddRef();
    *out = this->created->Identity();
    return S_OK;
  };
  EXPECT_CALL(this->Host(), Add(2, _, w + 5, 4.5, w + 3, _)).Times(3).WillRepeatedly(expectPair);
  EXPECT_CALL(this->Host(), Add(1, _, 5, 4.5, 3, _))
      .Times(2)
      .WillRepeatedly([&](LONG, IUnknown** given, LONG_PTR, DOUBLE, LONG_PTR, IUnknown** out) {
        EXPECT_EQ(this->secondReference->AsUnknown(), given[0]);
        this->created->AddRef();
        *out = this->created->Identity();
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK,
            this->early_->Add(2, this->Objects(VT_ARRAY | VT_DISPATCH, this->holder), w + 3, 4.5, w + 5, &out));
  ComPtr<IDispatch> face;
  this->created->QueryInterface(IID_IDispatch, face.put_void());
  EXPECT_EQ(face.Get(), out);
  face = nullptr;
  out->Release();
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), this->Objects(VT_ARRAY | VT_DISPATCH, this->holder),
                                    rig::VarI8(w + 3), rig::VarR8(4.5), rig::VarI8(w + 5)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &this->holder;
  ASSERT_EQ(S_OK, this->early_->Add(2, byRef, w + 3, 4.5, w + 5, &out));
  out->Release();
  // One object.
  ASSERT_EQ(S_OK, this->early_->Add(1, rig::VarObject(this->second), 3, 4.5, 5, &out));
  out->Release();
  IDispatch* held = this->second;
  VARIANT single;
  VariantInit(&single);
  single.vt = VT_BYREF | VT_DISPATCH;
  single.ppdispVal = &held;
  ASSERT_EQ(S_OK, this->early_->Add(1, single, 3, 4.5, 5, &out));
  out->Release();
  EXPECT_EQ(1, this->created->RefCount());
  EXPECT_EQ(0, host::LiveObjectArrayCount());  // every unpacked array handed back
  EXPECT_TRUE(this->Reports().empty());
}

// Refused without a host call (the host mock is strict): a single
// VT_UNKNOWN object, an empty VARIANT or a number is E_FAIL; a count the
// array (or the one object) does not hold, a null object or output
// E_INVALIDARG.
TYPED_TEST(NtfAdds, RefusalsWithoutAHostCall) {
  IDispatch* out = nullptr;
  VARIANT unknown;
  VariantInit(&unknown);
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = this->first;
  EXPECT_EQ(E_FAIL, this->early_->Add(1, unknown, 3, 4.5, 5, &out));
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(1), unknown, rig::VarI4(3), rig::VarR8(4.5), rig::VarI4(5)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_FAIL, late.scode);
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(E_FAIL, this->early_->Add(1, empty, 3, 4.5, 5, &out));
  EXPECT_EQ(E_FAIL, this->early_->Add(1, rig::VarI4(7), 3, 4.5, 5, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(2, rig::VarObject(this->first), 3, 4.5, 5, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(-1, rig::VarObject(this->first), 3, 4.5, 5, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(1, rig::VarObject(nullptr), 3, 4.5, 5, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(3, this->Objects(VT_ARRAY | VT_DISPATCH, this->holder), 3, 4.5, 5, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(-1, this->Objects(VT_ARRAY | VT_DISPATCH, this->holder), 3, 4.5, 5, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(1, this->Objects(VT_ARRAY | VT_DISPATCH, nullptr), 3, 4.5, 5, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(1, rig::VarObject(this->first), 3, 4.5, 5, nullptr));
  SafeArrayPtr withNull(NormalObjectArray({this->first, nullptr}));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(2, this->Objects(VT_ARRAY | VT_DISPATCH, withNull.Get()), 3, 4.5, 5, &out));
  EXPECT_EQ(0, rig::TimesCalled(Module::FrameworkAutomation, 6));  // no reference asked for
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(0, host::LiveObjectArrayCount());
  EXPECT_TRUE(this->Reports().empty());
}

// The host's own failure, a missing new feature and one without a face are
// all E_FAIL; a reference the module refuses is its failure, the references
// made before it released and the unpacked array handed back; nothing is
// reported.
TYPED_TEST(NtfAdds, FailuresOfTheHostAreEFail) {
  auto* faceless = this->template Make<rig::FakeUnknown>("new feature without a face");
  EXPECT_CALL(this->Host(), Add(2, _, 5, 4.5, 3, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK))
      .WillOnce(rig::GiveObject(faceless));
  const VARIANT objects = this->Objects(VT_ARRAY | VT_DISPATCH, this->holder);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, this->early_->Add(2, objects, 3, 4.5, 5, &out));
  EXPECT_EQ(E_FAIL, this->early_->Add(2, objects, 3, 4.5, 5, &out));
  EXPECT_EQ(E_FAIL, this->early_->Add(2, objects, 3, 4.5, 5, &out));
  EXPECT_EQ(nullptr, out);
  this->refused = this->second;
  EXPECT_EQ(E_ABORT, this->early_->Add(2, objects, 3, 4.5, 5, &out));
  EXPECT_EQ(E_ABORT, this->early_->Add(1, rig::VarObject(this->second), 3, 4.5, 5, &out));
  EXPECT_EQ(0, host::LiveObjectArrayCount());
  EXPECT_TRUE(this->Reports().empty());
}

}  // namespace
