// Extruded protrusions and cutouts with their collections, end to end: the
// rows of the common feature and collection members, the slot tables against
// PART.tlb, the extents and bounds of the items, and the collections' adders.
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/protrusions.h"
#include "fakes/protrusions_rec.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/refgeometry.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/kernel.h"
#include "host/taglist.h"
#include "host_journal.h"
#include "idl/protrusions.h"
#include "modification_log.h"

namespace {

// The four rows hold what differs between the classes under the shared suites: the source path
// expected in error reports, and which of the common members' failures are reported and with what
// line. The suites instantiated further down are driven by these rows, so a change in what a class
// reports is made here and not in the suite.
ZQ_SUITE_ROW(ExtrudedProtrusionRow, rig::FeatureRow, ExtrudedProtrusion, ".\\src\\Cdextptn", {},
             rig::kEveryFeatureLine);
// The cutout's lookups return their failures unreported.
ZQ_SUITE_ROW(ExtrudedCutoutRow, rig::FeatureRow, ExtrudedCutout, ".\\src\\Cdextcut", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(ExtrudedProtrusionsRow, rig::CollectionRow, ExtrudedProtrusions, ".\\src\\Cdetptns",
             rig::kApplicationParentItemLines);
// Only the application entry is named, so the other report lines keep their default member values;
// the protrusions' row takes a ready-made set instead.
ZQ_SUITE_ROW(ExtrudedCutoutsRow, rig::CollectionRow, ExtrudedCutouts, ".\\src\\Cdexcuts",
             {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
// Each suite is paired with the row of its own class, which has to be declared above this point.
ZQ_FEATURE_SUITE(ExtrudedProtrusion, ExtrudedProtrusionRow);
ZQ_FEATURE_SUITE(ExtrudedCutout, ExtrudedCutoutRow);
ZQ_COLLECTION_SUITE(ExtrudedProtrusions, ExtrudedProtrusionsRow);
ZQ_COLLECTION_SUITE(ExtrudedCutouts, ExtrudedCutoutsRow);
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

class ExtrudedSlotTables : public rig::ServerTest {
 protected:
  // The common block, the profile members, the extent members; a protrusion's
  // new plane clears the bounding face first, a cutout's does not.
  template <class Own>
  void ExpectItem(const IID& dispatchIID, const IID& vtableIID, bool clearsTheOther, const char* instantiation) {
    using P = IProfileFeatureInternal;
    using S = IExtentSideInternal;
    using F = IExtentFeatureInternal;
    // One recorder stands for the feature and its three side interfaces, so calls made through any
    // of them land in one record. That lets a row list slots of different interfaces, each written
    // as the interface and its slot number.
    auto* feature = Make<rig::FeatureRecorder<Own, P, S, F>>("host extrusion", dispatchIID, factory_.Get());
    feature->Answer(IID_IExtentFeatureInternal, 10).Returns(E_FAIL);  // no bounding planes: the faces are read
    feature->Answer(IID_IExtentFeatureInternal, 12).Returns(E_FAIL);
    std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
    for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
    for (rig::SlotRow& row : rig::ExtentRows()) rows.push_back(row);
    // A row names an automation member and the host slots it must reach, in order. The two plane
    // getters list two slots because slots 10 and 12 were told to fail above: get_FromPlane tries
    // 10, gets E_FAIL and goes on to 19, and get_ToPlane goes from 12 to 21.
    const std::vector<rig::SlotRow> own = {
        {"ProfileEntryFive", {Slot<P>(5, {kClientArgs})}},
        {"ProfileEntrySix", {Slot<P>(6, {kClientArgs})}},
        {"get_ExtentSideValue", {Slot<S>(5, {kClientArgs})}},
        {"put_ExtentSideValue", {Slot<S>(6, {kClientArgs})}},
        {"get_FromPlane", {Slot<F>(10, {"out"}), Slot<F>(19, {"out"})}},
        {"get_ToPlane", {Slot<F>(12, {"out"}), Slot<F>(21, {"out"})}},
        {"GetSide1ExtentFace", {Slot<F>(25)}},
        {"SetSide1ExtentFace", {Slot<F>(26)}},
        {"GetSide2ExtentFace", {Slot<F>(27)}},
        {"SetSide2ExtentFace", {Slot<F>(28)}},
        {"GetSide1ExtentRecord", {Slot<S>(9)}},
        {"SetSide1ExtentRecord", {Slot<S>(10)}},
        {"GetSide2ExtentRecord", {Slot<S>(11)}},
        {"SetSide2ExtentRecord", {Slot<S>(12)}},
        {"ExtentEntryTwentyNine", {Slot<F>(29, {kClientArgs})}},
        {"ExtentEntryThirty", {Slot<F>(30, {kClientArgs})}},
        {"SetSide1ExtentValues", {Slot<F>(31, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
        {"SetSide2ExtentValues", {Slot<F>(32, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
    };
    for (const rig::SlotRow& row : own) rows.push_back(row);
    // Any object but selected geometry is a plane.
    if (clearsTheOther) {
      // The null passed to slot 20 removes a bounding face before slot 11 sets the plane; slots 22
      // and 13 do the same for the far bound. The order is part of the row, so setting first and
      // clearing afterwards would fail the table.
      rows.push_back({"put_FromPlane", {Slot<F>(20, {"null"}), Slot<F>(11, {"ptr"})}});
      rows.push_back({"put_ToPlane", {Slot<F>(22, {"null"}), Slot<F>(13, {"ptr"})}});
    } else {
      // With no clearing call listed, an extra call to slot 20 or 22 from a cutout would show up
      // as a difference from the table.
      rows.push_back({"put_FromPlane", {Slot<F>(11, {"ptr"})}});
      rows.push_back({"put_ToPlane", {Slot<F>(13, {"ptr"})}});
    }
    // Members that the table can't drive with made-up arguments are listed with the name of the
    // test that covers them instead, so that none is left out silently.
    std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere(instantiation);
    elsewhere.push_back({"SetProfiles", "ProfileFeatures.ProfilesSetter"});  // needs a count its array holds
    rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rows, elsewhere});
  }
  // The single-profile forms reach their slot with the profile alone; the
  // multi-profile forms and Add are checked below (the table's made-up counts
  // are more than its arrays hold, refused before the host).
  template <class I>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID, const char* fromTo) {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host extrusions", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
    // The leading 1 is the profile count and the first "out" the address of the one-element
    // profile array the server builds. The client's own arguments follow from the second on, since
    // the first was the profile itself; the last "out" receives the new feature.
    rows.push_back({"AddFinite", {Slot<I>(8, {"1", "out", ClientArg(2), ClientArg(3), ClientArg(4), "out"})}});
    rows.push_back({"AddFromTo", {Slot<I>(9, {"1", "out", ClientArg(2), "ptr", "ptr", "out"})}});
    rows.push_back({"AddThroughNext", {Slot<I>(10, {"1", "out", ClientArg(2), ClientArg(3), "out"})}});
    rows.push_back({"AddThroughAll", {Slot<I>(11, {"1", "out", ClientArg(2), ClientArg(3), "out"})}});
    rows.push_back(
        {"AddFiniteByKeyPoint", {Slot<I>(12, {"1", "out", ClientArg(2), ClientArg(3), "ptr", ClientArg(5), "out"})}});
    // The tests are named by plain strings, so renaming one of them means changing its string here
    // too. The from-to test is a parameter because the two collections treat their bounds
    // differently and have separate tests for it.
    rig::ExpectSlotTable(list, {dispatchIID,
                                vtableIID,
                                rows,
                                {{"AddFiniteMulti", "ExtrudedAdds.SeveralProfilesInOrder"},
                                 {"AddFromToMulti", fromTo},
                                 {"AddThroughNextMulti", "ExtrudedAdds.OtherMultiProfileForms"},
                                 {"AddThroughAllMulti", "ExtrudedAdds.OtherMultiProfileForms"},
                                 {"AddFiniteByKeyPointMulti", "ExtrudedAdds.OtherMultiProfileForms"},
                                 {"Add", "ExtrudedAdds.TheGeneralAddFillsTheRecords"}}});
  }
};

// The flag true selects the rows in which a new plane is preceded by a null to the face slot; the
// cutout below passes false.
TEST_F(ExtrudedSlotTables, ExtrudedProtrusion) {
  ExpectItem<IExtrudedProtrusionInternal>(DIID_ExtrudedProtrusion, IID_IExtrudedProtrusionAuto, true,
                                          "ExtrudedProtrusion");
}
TEST_F(ExtrudedSlotTables, ExtrudedCutout) {
  ExpectItem<IExtrudedCutoutInternal>(DIID_ExtrudedCutout, IID_IExtrudedCutoutAuto, false, "ExtrudedCutout");
}
TEST_F(ExtrudedSlotTables, ExtrudedProtrusions) {
  ExpectCollection<IExtrudedProtrusionsInternal>(DIID_ExtrudedProtrusions, IID_IExtrudedProtrusionsAuto,
                                                 "ProtrusionFromTo.APlanarFaceBecomesAPlaneOnIt");
}
TEST_F(ExtrudedSlotTables, ExtrudedCutouts) {
  ExpectCollection<IExtrudedCutoutsInternal>(DIID_ExtrudedCutouts, IID_IExtrudedCutoutsAuto,
                                             "CutoutFromTo.TheBoundsPassAsGiven");
}

// ---------------------------------------------------------------- the twins

struct Protrusion {
  // The macro supplies the type aliases and interface identifiers that the typed fixtures read
  // from a twin, such as Own, Automation, Collection, kDispatch and kCollectionVtable. The
  // constants below add what the report checks need.
  ZQ_TWIN_TYPES(ExtrudedProtrusion, ExtrudedProtrusions);
  static constexpr const char* kCollectionPath = ".\\src\\Cdetptns";
  static constexpr const char* kCollectionImplementation = "CDExtrudedProtrusions::IExtrudedProtrusionsAutoImp";
  static constexpr const char* kPath = ".\\src\\Cdextptn";
  static constexpr const char* kImplementation = "CDExtrudedProtrusion::IExtrudedProtrusionAutoImp";
  static constexpr int kLookupLine = rig::kReportsWithoutLine;  // the caps' and the workers' lookups report
};
// Has the same member names as Protrusion, because the typed tests reach both through TypeParam. A
// constant added to one twin is needed in the other as well.
struct Cutout {
  ZQ_TWIN_TYPES(ExtrudedCutout, ExtrudedCutouts);
  static constexpr const char* kCollectionPath = ".\\src\\Cdexcuts";
  static constexpr const char* kCollectionImplementation = "CDExtrudedCutouts::IExtrudedCutoutsAutoImp";
  static constexpr const char* kPath = ".\\src\\Cdextcut";
  static constexpr const char* kImplementation = "CDExtrudedCutout::IExtrudedCutoutAutoImp";
  // A line of 0 tells the report check to expect no report at all, so one typed test can cover the
  // twin that reports a failed lookup and the one that stays silent.
  static constexpr int kLookupLine = 0;
};
using Twins = testing::Types<Protrusion, Cutout>;

// Builds a zero-based array, so three objects get the indices 0 to 2. SafeArrayPutElement takes
// its own reference on each object, and destroying the array gives those references back; the
// caller owns the array and must destroy it.
SAFEARRAY* ObjectArray(const std::vector<IDispatch*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
  return array;
}

// ---------------------------------------------------------------- the items

template <class T>
using ItemHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Own>>,
                                     testing::StrictMock<Mock<IExtentSideInternal>>,
                                     testing::StrictMock<Mock<IExtentFeatureInternal>>,
                                     testing::NiceMock<Mock<IPersistManager>>>;

// Runs each item test once per twin against a mocked host feature. The mocks of the feature and
// its extents are strict, so a host call that a test did not expect fails it; this is how the
// tests below prove that something was not called. Only the persistence mock is lenient.
template <class T>
class ExtrudedItem : public rig::FaceTest<ItemHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    // Clears the record of module routine calls, so that counts taken in a test cover that test
    // alone.
    host::ClearOrdinalJournal();
    item = this->Open("host extrusion", T::kDispatch, T::kVtable);
  }
  // The host object derives from several mocks at once. Returning it as one base tells EXPECT_CALL
  // which interface's methods are meant.
  Mock<IExtentSideInternal>& Sides() { return *item; }
  Mock<IExtentFeatureInternal>& Bounds() { return *item; }

  ItemHost<T>* item = nullptr;
};
TYPED_TEST_SUITE(ExtrudedItem, Twins);

// A key-point extent of type 2 travels as flags 3 and reads back as type 2;
// an offset extent carries only its side and offset.
TYPED_TEST(ExtrudedItem, ExtentsTravelAsRecords) {
  // Stands for the host's memory of the extent: the setter's record is copied here and the getter
  // hands it back, so the test sees both the record itself and the values after a round trip.
  ExtentRecord stored;
  // The two calls are the early-bound one and the late-bound one below. The record is copied by
  // value because the pointer is only relied on during the call.
  EXPECT_CALL(this->Sides(), SetFirstExtent(_)).Times(2).WillRepeatedly([&](ExtentRecord* record) {
    stored = *record;
    return S_OK;
  });
  EXPECT_CALL(this->Sides(), GetFirstExtent(_)).WillRepeatedly([&](ExtentRecord* record) {
    *record = stored;
    return S_OK;
  });
  // Kind 174 is the key-point form, so the side 5 and the offset 9.0 are dropped on the way: the
  // stored side stays kExtentUnset. The type 2, the longs 11 and 12 and the doubles 0.25 and 0.75
  // travel in the key-point part.
  ASSERT_EQ(S_OK, this->early_->SetSide1ExtentRecord(174, 5, 9.0, 2, 11, 12, 0.25, 0.75));
  EXPECT_EQ(174, stored.kind);
  EXPECT_EQ(3, stored.keyPointPart.flags);
  EXPECT_EQ(kExtentUnset, stored.offsetPart.side);  // not an offset extent
  // Side and offset start at -1, a value the setter was not given, so a getter that wrote them for
  // a key-point extent would be noticed.
  LONG kind = 0, side = -1, type = 0, long1 = 0, long2 = 0;
  double offset = -1.0, double1 = 0.0, double2 = 0.0;
  ASSERT_EQ(S_OK, this->early_->GetSide1ExtentRecord(&kind, &side, &offset, &type, &long1, &long2, &double1,
                                                     &double2));
  EXPECT_EQ(174, kind);
  EXPECT_EQ(2, type);
  EXPECT_EQ(11, long1);
  EXPECT_EQ(12, long2);
  EXPECT_EQ(0.75, double2);
  EXPECT_EQ(-1, side);  // untouched
  // Late-bound, an offset extent.
  ASSERT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"SetSide1ExtentRecord", DISPATCH_METHOD,
                              {rig::VarI4(173), rig::VarI4(1), rig::VarR8(0.025), rig::VarI4(2), rig::VarI4(3),
                               rig::VarI4(4), rig::VarR8(5.0), rig::VarR8(6.0)})
                      .hr);
  // The same member with kind 173 keeps the other half: side 1 and offset 0.025 arrive, while the
  // type 2 and the values 3, 4, 5.0 and 6.0 are dropped, which leaves the flags at 0 and the first
  // long unset.
  EXPECT_EQ(173, stored.kind);
  EXPECT_EQ(1, stored.offsetPart.side);
  EXPECT_EQ(0.025, stored.offsetPart.offset);
  EXPECT_EQ(0, stored.keyPointPart.flags);
  EXPECT_EQ(kExtentUnset, stored.keyPointPart.firstLong);
  EXPECT_TRUE(this->Reports().empty());
}

// A feature bounded by a face hands out the face's automation object; one
// bounded by a plane the plane; a plane getter that succeeds with nothing is
// a failure.
TYPED_TEST(ExtrudedItem, BoundsAreReadAsPlanesOrFaces) {
  auto* plane = this->template Make<rig::FakeDispatch>("plane");
  auto* faceObject = this->template Make<rig::FakeDispatch>("face's automation object");
  auto* face = this->template Make<rig::HostFake<Mock<IAutomationObjectSource>>>("bounding face");
  // Hands out the automation object with a reference added for the receiver, as COM requires of an
  // output; the test releases it after the comparison.
  ON_CALL(*face, GetAutomationObject(_, _)).WillByDefault([&](REFIID riid, void** out) {
    EXPECT_TRUE(IsEqualIID(IID_IDispatch, riid));
    faceObject->AddRef();
    *out = static_cast<IDispatch*>(faceObject);
    return S_OK;
  });
  // The two answers serve the two reads in turn. The early-bound read gets E_FAIL and falls back
  // to the face; the late-bound read gets the plane and must stop there, since GetFromFace is
  // allowed only one call.
  EXPECT_CALL(this->Bounds(), GetFromPlane(_)).WillOnce(Return(E_FAIL)).WillOnce(rig::GiveObject(plane));
  EXPECT_CALL(this->Bounds(), GetFromFace(_)).WillOnce(rig::GiveObject(face));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_FromPlane(&out));
  EXPECT_EQ(static_cast<IDispatch*>(faceObject), out);
  out->Release();
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"FromPlane", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(plane), late.result.pdispVal);
  late.result.Clear();
  // Success with no object is a different case from a failure. It gives E_POINTER with no
  // fallback: GetToFace has no expectation, so the strict mock would fail the test if the face
  // were tried.
  EXPECT_CALL(this->Bounds(), GetToPlane(_)).WillOnce(Return(S_OK));  // nothing given
  EXPECT_EQ(E_POINTER, this->early_->get_ToPlane(&out));
  // A null output and a null new bound are refused with E_INVALIDARG before the host is asked, as
  // no further call is expected on the strict mock.
  EXPECT_EQ(E_INVALIDARG, this->early_->get_ToPlane(nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->put_ToPlane(nullptr));
}

// A side that no face bounds reads as a null face with the record's kind
// and value, early- and late-bound: what the output held is not left there.
TYPED_TEST(ExtrudedItem, ASideWithoutAFaceReadsAsNull) {
  // Writes the kind and the value but leaves the object field alone, so that field keeps whatever
  // the server put in the record before the call.
  EXPECT_CALL(this->Bounds(), GetSecondExtentReference(_)).Times(2).WillRepeatedly([](ExtentReferenceRecord* r) {
    r->kind = 6;
    r->value = 1.5;
    return S_OK;
  });
  auto* stale = this->template Make<rig::FakeDispatch>("what the output held");
  // Starts non-null on purpose: a getter that merely skipped the output when there is no face
  // would leave this pointer behind and fail the check.
  IDispatch* face = stale;
  LONG kind = 0;
  double value = 0.0;
  ASSERT_EQ(S_OK, this->early_->GetSide2ExtentFace(&face, &kind, &value));
  EXPECT_EQ(nullptr, face);
  EXPECT_EQ(6, kind);
  EXPECT_EQ(1.5, value);
  // Puts the old pointer and a zero kind back, so the late-bound call is judged by what it writes
  // itself and not by the results of the early-bound one.
  face = stale;
  kind = 0;
  // By-reference variants only carry the addresses of the locals. They own nothing, are not
  // cleared, and the locals must stay alive during the call.
  VARIANT faceArg, kindArg, valueArg;
  faceArg.vt = VT_BYREF | VT_DISPATCH;
  faceArg.ppdispVal = &face;
  kindArg.vt = VT_BYREF | VT_I4;
  kindArg.plVal = &kind;
  valueArg.vt = VT_BYREF | VT_R8;
  valueArg.pdblVal = &value;
  ASSERT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"GetSide2ExtentFace", DISPATCH_METHOD,
                              {faceArg, kindArg, valueArg})
                      .hr);
  EXPECT_EQ(nullptr, face);
  EXPECT_EQ(6, kind);
  EXPECT_TRUE(this->Reports().empty());
}

// The five values of a side: the object as its own IUnknown when it stands
// for no selected geometry, null as null.
TYPED_TEST(ExtrudedItem, FiveValueSetters) {
  auto* object = this->template Make<rig::FakeDispatch>("object");
  EXPECT_CALL(this->Bounds(), SetFirstExtentValues(1, 2, 3.5, object->AsUnknown(), 4)).WillOnce(Return(S_OK));
  // The host's E_ABORT must come back unchanged and leave the error journal empty, for both twins.
  EXPECT_CALL(this->Bounds(), SetSecondExtentValues(5, 6, 7.5, nullptr, 8)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, this->early_->SetSide1ExtentValues(1, 2, 3.5, object, 4));
  EXPECT_EQ(E_ABORT, this->early_->SetSide2ExtentValues(5, 6, 7.5, nullptr, 8));
  EXPECT_TRUE(this->Reports().empty());
}

// A cap comes straight into the output; one without an automation face is
// the query's failure, reported by the protrusion only.
TYPED_TEST(ExtrudedItem, CapsAndFaces) {
  auto* cap = this->template Make<rig::FakeDispatch>("top cap");
  // This fake offers no IDispatch, so asking it for an automation face fails with E_NOINTERFACE.
  // The host call itself succeeds, which separates a failed lookup from a failed host call.
  auto* faceless = this->template Make<rig::FakeUnknown>("cap without a face");
  EXPECT_CALL(this->Bounds(), GetTopCap(_)).WillOnce(rig::GiveObject(cap)).WillOnce(rig::GiveObject(faceless));
  EXPECT_CALL(this->Bounds(), GetBottomCaps(_)).WillOnce(Return(E_ABORT));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_TopCap(&out));
  EXPECT_EQ(static_cast<IDispatch*>(cap), out);
  out->Release();
  EXPECT_EQ(E_ABORT, this->early_->get_BottomCaps(&out));  // the host's failure: not reported
  // Checked before the next call, because that one does leave a report in the protrusion's case.
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_TopCap(&out));
  // The output still held the first cap's pointer, already released above; after the failed lookup
  // it must be null, so that a caller has nothing stale to release.
  EXPECT_EQ(nullptr, out);
  rig::ExpectMemberReport(E_NOINTERFACE, TypeParam::kLookupLine, TypeParam::kPath, TypeParam::kImplementation,
                          "get_TopCap");
}

// The framework-automation module's answer for the bound: a proxy for a
// selected face, a failure for anything else.
class ProxyOf {
 public:
  // Replaces routine 6 of the module for as long as this object lives, so declare it in the test
  // before the bound is set. The face is recognised by pointer, each success adds a reference for
  // the receiver, and both pointers are kept without a reference, so the objects must outlive it.
  ProxyOf(IDispatch* face, IUnknown* proxy)
      : routine_([face, proxy](IDispatch* object, IUnknown** out) -> HRESULT {
          if (object != face) return E_FAIL;
          proxy->AddRef();
          *out = proxy;
          return S_OK;
        }) {}

 private:
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> routine_;
};

// Fixes the twin to the protrusion, so plain TEST_F tests can check behaviour that the cutout does
// not share.
class ProtrusionBounds : public ExtrudedItem<Protrusion> {};

// A plane clears the bounding face first; a selected face the plane; each
// failure is reported.
TEST_F(ProtrusionBounds, ANewBoundClearsTheOtherKind) {
  auto* plane = Make<rig::FakeDispatch>("reference plane");
  auto* face = Make<rig::FakeDispatch>("selected face");
  auto* proxy = Make<rig::FakeUnknown>("face's proxy");
  ProxyOf proxies(face, proxy);
  {
    // Expectations created inside this block must be met in the order written, across all three
    // setter calls below. The first pair belongs to the plane, the second to the selected face,
    // and the last is the clearing step that fails.
    testing::InSequence order;
    EXPECT_CALL(Bounds(), SetFromFace(nullptr)).WillOnce(Return(S_OK));
    EXPECT_CALL(Bounds(), SetFromPlane(plane->AsUnknown())).WillOnce(Return(S_OK));
    EXPECT_CALL(Bounds(), SetToPlane(nullptr)).WillOnce(Return(S_OK));
    EXPECT_CALL(Bounds(), SetToFace(proxy->AsUnknown())).WillOnce(Return(S_OK));
    // After this failure the setter must stop. A SetFromFace call with the proxy would match no
    // expectation here and fail the test.
    EXPECT_CALL(Bounds(), SetFromPlane(nullptr)).WillOnce(Return(E_ABORT));
  }
  EXPECT_EQ(S_OK, early_->put_FromPlane(plane));
  ASSERT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ToPlane", DISPATCH_PROPERTYPUT, {rig::VarObject(face)}).hr);
  // Both successful setters have to leave the journal empty, so the report checked below can only
  // come from the failed one.
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_ABORT, early_->put_FromPlane(face));  // the face is not set
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, ".\\src\\Cdextptn",
                          "CDExtrudedProtrusion::IExtrudedProtrusionAutoImp", "put_FromPlane");
}

// Records the steps of a cutout's bound setter as words in one log. The proxy mock, the
// modification hooks and the tests' own host expectations all write to it, so a single comparison
// of the vector proves both which steps ran and their order.
class CutoutBounds : public ExtrudedItem<Cutout> {
 protected:
  void SetUp() override {
    ExtrudedItem<Cutout>::SetUp();
    proxy = Make<rig::HostFake<Mock<IProxyMigration>>>("face's proxy");
    face = Make<rig::FakeDispatch>("selected face");
    // The answer is read when Reset is called, not here, so a test can change resetAnswer after
    // SetUp and still have its value used.
    ON_CALL(*proxy, Reset()).WillByDefault([this] {
      log.push_back("reset");
      return resetAnswer;
    });
    // Only a call with exactly 0, 1, 0 writes to the log. Other arguments would leave the entry
    // out and make the comparison of the steps fail.
    ON_CALL(*proxy, Transmigrate(0, 1, 0)).WillByDefault([this](LONG, LONG, LONG) {
      log.push_back("transmigrate");
      return S_OK;
    });
    // Takes the address of the log and adds the "begin" and "end 77" entries to it, so the log
    // must outlive this object.
    modifications = std::make_unique<ModificationLog>(&log);
  }
  void TearDown() override {
    // The modification log goes before the base fixture is torn down, so that nothing done in that
    // teardown is written to it.
    modifications.reset();
    ExtrudedItem<Cutout>::TearDown();
  }

  rig::HostFake<Mock<IProxyMigration>>* proxy = nullptr;
  rig::FakeDispatch* face = nullptr;
  HRESULT resetAnswer = S_OK;
  std::vector<std::string> log;
  // Declared after log, so it is also destroyed before it if it is still set at that point.
  std::unique_ptr<ModificationLog> modifications;
};

// A selected face: its proxy reset, the face set inside the modification, the
// proxy transmigrated, the modification ended; nothing cleared or reported.
TEST_F(CutoutBounds, AFaceIsSetInsideTheBracket) {
  ProxyOf proxies(face, proxy->Identity());
  // The setter fails on purpose. The result has to be this E_ABORT even though the transmigration
  // after it succeeds, and the modification still has to be closed.
  EXPECT_CALL(Bounds(), SetFromFace(proxy->Identity())).WillOnce([this](IUnknown*) {
    log.push_back("set face");
    return E_ABORT;  // transmigrated all the same
  });
  EXPECT_EQ(E_ABORT, early_->put_FromPlane(face));
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "set face", "transmigrate", "end 77"}), log);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CutoutBounds, AFailedResetSetsNothingAndClosesTheBracket) {
  ProxyOf proxies(face, proxy->Identity());
  // With the reset failing, the log shows that the modification is opened and closed with nothing
  // between: no face is set and nothing is transmigrated, and the reset's own failure is what the
  // caller gets.
  resetAnswer = E_ABORT;
  EXPECT_EQ(E_ABORT, early_->put_ToPlane(face));
  EXPECT_EQ((std::vector<std::string>{"reset", "begin", "end 77"}), log);
}

// A plane is set alone: the bounding face is not cleared.
TEST_F(CutoutBounds, APlaneIsSetAlone) {
  auto* plane = Make<rig::FakeDispatch>("reference plane");
  // Only the plane setter is expected, so a null sent to SetFromFace would fail the strict mock.
  // The log holds neither "reset" nor "transmigrate", as those belong to a face's proxy, but the
  // modification is opened and closed all the same.
  EXPECT_CALL(Bounds(), SetFromPlane(plane->AsUnknown())).WillOnce([this](IUnknown*) {
    log.push_back("set plane");
    return S_OK;
  });
  ASSERT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"FromPlane", DISPATCH_PROPERTYPUT, {rig::VarObject(plane)}).hr);
  EXPECT_EQ((std::vector<std::string>{"begin", "set plane", "end 77"}), log);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the collections

template <class T>
using CollectionHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Collection>>>;

// Runs the adders of both collections against a strict collection mock. The fixture holds three
// profiles in one array and a single new feature, which the host's answers give out through Give,
// so the reference count of that feature tells whether the adders keep or lose a reference.
template <class T>
class ExtrudedAdds : public rig::FaceTest<CollectionHost<T>, typename T::Collections> {
 protected:
  using NewFeature = rig::FakeHostObject<Mock<typename T::Own>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    host::ClearOrdinalJournal();
    list = this->Open("host extrusions", T::kCollectionDispatch, T::kCollectionVtable);
    created = this->template Make<NewFeature>("new extrusion", T::kDispatch, this->factory_.Get());
    for (const char* name : {"first profile", "second profile", "third profile"})
      profiles.push_back(this->template Make<rig::FakeDispatch>(name));
    array.Attach(ObjectArray({profiles[0], profiles[1], profiles[2]}));
    // The adders take the address of the array pointer, so a plain copy is kept whose address can
    // be passed. The array itself stays owned by the smart pointer above, and holder must not be
    // destroyed.
    holder = array.Get();
  }
  void TearDown() override {
    // Gives up the array's references on the profiles before the base fixture tears down.
    array.Reset();
    rig::FaceTest<CollectionHost<T>, typename T::Collections>::TearDown();
  }
  Mock<typename T::Collection>& Host() { return *list; }
  // The host's answer: the new feature.
  HRESULT Give(IUnknown** out) {
    // The reference is for the receiver. The adder has to hand it on or release it, which the
    // checks for a count of 1 depend on.
    created->AddRef();
    *out = created->Identity();
    return S_OK;
  }
  void ExpectProfiles(LONG count, IUnknown** given) {
    // Compares as many entries as the host was told to read, by identity and in order. The index
    // is printed on a mismatch, so a swapped pair is easy to see.
    for (LONG i = 0; i < count; ++i) EXPECT_EQ(profiles[static_cast<std::size_t>(i)]->AsUnknown(), given[i]) << i;
  }
  // The general Add with the extents given and every other value made up.
  HRESULT AddExtents(LONG firstKind, LONG firstType, LONG secondKind, IDispatch* firstReference,
                     IDispatch* secondReference, IDispatch** out) {
    // Most made-up numbers equal their own position in the argument list: 13 is the thirteenth
    // argument and 18.5 the eighteenth. A value that lands in the wrong field can so be traced
    // back to its source. The exceptions are the count 3, the 9 and 9.5 after the first reference,
    // and the fixed type 2 of the second extent.
    return this->early_->Add(3, &holder, 3, 4, 5, 6.5, nullptr, 8, firstReference, 9, 9.5, firstKind, 13, 14.5,
                             firstType, 16, 17, 18.5, 19.5, 20, 21, 22.5, nullptr, 24, secondReference, 26, 27.5,
                             secondKind, 29, 30.5, 2, 32, 33, 34.5, 35.5, out);
  }

  CollectionHost<T>* list = nullptr;
  NewFeature* created = nullptr;
  std::vector<rig::FakeDispatch*> profiles;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
};
TYPED_TEST_SUITE(ExtrudedAdds, Twins);

// Three profiles reach the finite adder in order with the first value 1; the
// new feature's face comes back with one reference, early and late.
TYPED_TEST(ExtrudedAdds, SeveralProfilesInOrder) {
  // The client passes the count, the array, 7 and 2.5; the 1 in third place is put in by the
  // server. The two calls are one early-bound and one late-bound.
  EXPECT_CALL(this->Host(), AddFinite(3, _, 1, 7, 2.5, _))
      .Times(2)
      .WillRepeatedly([&](LONG count, IUnknown** given, LONG, LONG, DOUBLE, IUnknown** out) {
        this->ExpectProfiles(count, given);
        return this->Give(out);
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->AddFiniteMulti(3, &this->holder, 7, 2.5, &out));
  ComPtr<IDispatch> face;
  // Asks the new feature for its automation face directly and expects the same pointer the adder
  // returned, so both ways lead to one face object.
  this->created->QueryInterface(IID_IDispatch, face.put_void());
  EXPECT_EQ(face.Get(), out);
  // This reference and the one in out both have to go before the count is checked at the end.
  face = nullptr;
  out->Release();
  VARIANT byRef;
  // A macro passes an array by reference, so the variant points at holder and owns nothing. The
  // output is left out of the late-bound arguments because it comes back as the call's result.
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &this->holder;
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"AddFiniteMulti", DISPATCH_METHOD,
                                   {rig::VarI4(3), byRef, rig::VarI4(7), rig::VarR8(2.5)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  // Only the fixture's own reference is left: those given out by the host in both calls have been
  // handed on and released.
  EXPECT_EQ(1, this->created->RefCount());
  EXPECT_TRUE(this->Reports().empty());
}

// The other multi-profile forms: the profiles in order with the first value
// 1 and the client's values; the key point as its own IUnknown.
TYPED_TEST(ExtrudedAdds, OtherMultiProfileForms) {
  auto* point = this->template Make<rig::FakeDispatch>("key point");
  EXPECT_CALL(this->Host(), AddThroughNext(3, _, 1, 5, _))
      .WillOnce([&](LONG count, IUnknown** given, LONG, LONG, IUnknown** out) {
        this->ExpectProfiles(count, given);
        return this->Give(out);
      });
  EXPECT_CALL(this->Host(), AddThroughAll(3, _, 1, 6, _))
      .WillOnce([&](LONG count, IUnknown** given, LONG, LONG, IUnknown** out) {
        this->ExpectProfiles(count, given);
        return this->Give(out);
      });
  EXPECT_CALL(this->Host(), AddFiniteByKeyPoint(3, _, 1, 7, point->AsUnknown(), 8, _))
      .WillOnce([&](LONG count, IUnknown** given, LONG, LONG, IUnknown*, LONG, IUnknown** out) {
        this->ExpectProfiles(count, given);
        return this->Give(out);
      });
  ComPtr<IDispatch> feature;
  EXPECT_EQ(S_OK, this->early_->AddThroughNextMulti(3, &this->holder, 5, feature.put()));
  EXPECT_TRUE(feature);
  // Drops the feature from the previous call before its pointer is used as an output again.
  feature = nullptr;
  EXPECT_EQ(S_OK, this->early_->AddThroughAllMulti(3, &this->holder, 6, feature.put()));
  feature = nullptr;
  EXPECT_EQ(S_OK, this->early_->AddFiniteByKeyPointMulti(3, &this->holder, 7, point, 8, feature.put()));
  feature = nullptr;
  EXPECT_EQ(1, this->created->RefCount());
  EXPECT_TRUE(this->Reports().empty());
}

// Refused before any host call (the host mock is strict).
TYPED_TEST(ExtrudedAdds, RefusalsBeforeTheHost) {
  auto* object = this->template Make<rig::FakeDispatch>("bound");
  IDispatch* out = nullptr;
  auto& add = this->early_;
  // A valid address that holds a null array, as opposed to the null address in the call before it;
  // both must be refused.
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, add->AddFinite(nullptr, 1, 2, 3.0, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFromTo(nullptr, 1, object, object, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFinite(this->profiles[0], 1, 2, 3.0, nullptr));
  EXPECT_EQ(E_INVALIDARG, add->AddFromTo(this->profiles[0], 1, nullptr, object, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddFiniteByKeyPoint(this->profiles[0], 1, 2, nullptr, 3, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddThroughAllMulti(4, &this->holder, 2, &out));  // more than the array holds
  // A negative count is refused as well. Together with the 4 against an array of three above, this
  // covers both ends of the range.
  EXPECT_EQ(E_INVALIDARG, add->AddThroughNextMulti(-1, &this->holder, 2, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddThroughNextMulti(1, nullptr, 2, &out));
  EXPECT_EQ(E_INVALIDARG, add->AddThroughNextMulti(1, &none, 2, &out));
  // Extents of kind 173 and then 174 do not go together. The next Add test has 173 with 44 and 174
  // with 174 accepted, so it is the pairing that is refused, and this refusal is reported by both
  // twins.
  EXPECT_EQ(E_INVALIDARG, this->AddExtents(173, 2, 174, nullptr, nullptr, &out));
  EXPECT_EQ(nullptr, out);
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, TypeParam::kCollectionPath,
                          TypeParam::kCollectionImplementation, "Add");
}

// The protrusions report a key point without an identity and a new feature
// without an automation face (not the key-point adder's); the cutouts report
// neither.
TYPED_TEST(ExtrudedAdds, WorkerReports) {
  auto* faceless = this->template Make<rig::FakeUnknown>("new extrusion without a face");
  // Refuses to give its identity, so the key point cannot be passed on as an IUnknown; the adder
  // has to fail before it reaches the host.
  auto* refusing = this->template Make<rig::RefusingDispatch>("key point without identity");
  auto* point = this->template Make<rig::FakeDispatch>("key point");
  // The host reports success and gives an object without an automation face, so the failure comes
  // from the server's own lookup afterwards.
  auto giveFaceless = [&](IUnknown** out) {
    faceless->AddRef();
    *out = faceless;
    return S_OK;
  };
  EXPECT_CALL(this->Host(), AddFinite(3, _, 1, 2, 3.0, _))
      .WillOnce([&](LONG, IUnknown**, LONG, LONG, DOUBLE, IUnknown** out) { return giveFaceless(out); });
  EXPECT_CALL(this->Host(), AddFiniteByKeyPoint(3, _, 1, 2, point->AsUnknown(), 4, _))
      .WillOnce([&](LONG, IUnknown**, LONG, LONG, IUnknown*, LONG, IUnknown** out) { return giveFaceless(out); });
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, this->early_->AddFiniteMulti(3, &this->holder, 2, 3.0, &out));
  // The report names the inner worker, AddFiniteMultiWrap, and not the public member that was
  // called.
  rig::ExpectMemberReport(E_NOINTERFACE, TypeParam::kLookupLine, TypeParam::kCollectionPath,
                          TypeParam::kCollectionImplementation, "AddFiniteMultiWrap");
  // Empties the journal, so the empty check after the next call is not disturbed by the report
  // just verified.
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, this->early_->AddFiniteByKeyPointMulti(3, &this->holder, 2, point, 4, &out));
  EXPECT_TRUE(this->Reports().empty());
  // The host's single allowed AddFiniteByKeyPoint call was used above, so another one here would
  // fail: the missing identity has to stop the adder first.
  EXPECT_EQ(E_NOINTERFACE, this->early_->AddFiniteByKeyPointMulti(3, &this->holder, 2, refusing, 4, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, TypeParam::kLookupLine, TypeParam::kCollectionPath,
                          TypeParam::kCollectionImplementation, "AddFiniteByKeyPointMultiWrap");
  EXPECT_EQ(nullptr, out);
}

// Compares raw bytes at a fixed offset instead of a named field. A reordered or repacked record
// would still pass a check by field name, but fails here.
void ExpectBytes(const void* record, std::size_t offset, const void* expected, std::size_t size) {
  EXPECT_EQ(0, std::memcmp(static_cast<const char*>(record) + offset, expected, size)) << "at offset " << offset;
}

// The general Add: the extent records as the host reads them by offset, a
// missing extent-reference object leaving its record at the defaults, a
// count of 0 reaching the host with no array.
TYPED_TEST(ExtrudedAdds, TheGeneralAddFillsTheRecords) {
  auto* reference = this->template Make<rig::FakeDispatch>("first bound");
  using Args = std::tuple<LONG, IUnknown**, LONG, LONG, LONG, DOUBLE, IUnknown*, LONG, LONG, LONG, DOUBLE, IUnknown*,
                          LONG, ExtentReferenceRecord*, ExtentReferenceRecord*, ExtentRecord*, ExtentRecord*,
                          IUnknown**>;
  // The host's eighteen arguments arrive as one tuple, and the three answers serve the three Add
  // calls below in turn: an early-bound offset extent, a late-bound key-point extent, and an empty
  // profile list.
  EXPECT_CALL(this->Host(), AddArgs(_))
      .WillOnce([&](Args args) {
        EXPECT_EQ(3, std::get<0>(args));
        this->ExpectProfiles(3, std::get<1>(args));
        EXPECT_EQ(5, std::get<4>(args));
        EXPECT_EQ(6.5, std::get<5>(args));
        EXPECT_EQ(nullptr, std::get<6>(args));
        // The client's list and the host's differ in order. Between 8 and 20 the client gives the
        // first reference and the first extent, which reach the host as records at positions 13
        // and 15, so the client's 20 moves up to position 8.
        EXPECT_EQ(20, std::get<8>(args));
        EXPECT_EQ(22.5, std::get<10>(args));
        EXPECT_EQ(24, std::get<12>(args));
        const ExtentReferenceRecord* first = std::get<13>(args);
        EXPECT_EQ(reference->AsUnknown(), first->object);
        EXPECT_EQ(9, first->kind);
        EXPECT_EQ(9.5, first->value);
        // The client's three separate values, the object, 9 and 9.5, are gathered into one record.
        const ExtentReferenceRecord* second = std::get<14>(args);
        EXPECT_EQ(nullptr, second->object);
        // The client did pass 26 and 27.5 for the second reference, but with a null object they
        // are ignored and the record keeps its defaults, 44 and 0.0.
        EXPECT_EQ(44, second->kind);
        EXPECT_EQ(0.0, second->value);
        const LONG kind = 173, side = 13, flags = 0, unset = 44;
        const double offset = 14.5;
        // For an offset extent the host finds the kind 173 at offset 0, the distance 14.5 at 8,
        // the side 13 at 16 and the key-point flags, here 0, at 24.
        ExpectBytes(std::get<15>(args), 0, &kind, 4);
        ExpectBytes(std::get<15>(args), 8, &offset, 8);
        ExpectBytes(std::get<15>(args), 16, &side, 4);
        ExpectBytes(std::get<15>(args), 24, &flags, 4);
        ExpectBytes(std::get<16>(args), 0, &unset, 4);
        return this->Give(std::get<17>(args));
      })
      .WillOnce([&](Args args) {
        const LONG kind = 174, flags = 3, long1 = 16;
        const double double1 = 18.5;
        ExpectBytes(std::get<15>(args), 0, &kind, 4);
        ExpectBytes(std::get<15>(args), 24, &flags, 4);  // key-point type 2
        // The key-point part goes on after the flags: the first double, 18.5, sits at offset 32
        // and the first long, 16, at 48.
        ExpectBytes(std::get<15>(args), 32, &double1, 8);
        ExpectBytes(std::get<15>(args), 48, &long1, 4);
        return this->Give(std::get<17>(args));
      })
      .WillOnce([&](Args args) {
        EXPECT_EQ(0, std::get<0>(args));
        EXPECT_EQ(nullptr, std::get<1>(args));
        return E_ABORT;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->AddExtents(173, 2, 44, reference, nullptr, &out));
  out->Release();
  // Late-bound by name, as a macro would call it.
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &this->holder;
  const VARIANT none = rig::VarObject(nullptr);
  // The 35 inputs in the member's own order, with both extents of kind 174 and type 2. The new
  // feature is the result and so has no entry here.
  const std::vector<VARIANT> args = {
      rig::VarI4(3),  byRef,          rig::VarI4(3),   rig::VarI4(4),    rig::VarI4(5),    rig::VarR8(6.5),
      none,           rig::VarI4(8),  none,            rig::VarI4(9),    rig::VarR8(9.5),  rig::VarI4(174),
      rig::VarI4(13), rig::VarR8(14.5), rig::VarI4(2), rig::VarI4(16),   rig::VarI4(17),   rig::VarR8(18.5),
      rig::VarR8(19.5), rig::VarI4(20), rig::VarI4(21), rig::VarR8(22.5), none,            rig::VarI4(24),
      none,           rig::VarI4(26), rig::VarR8(27.5), rig::VarI4(174), rig::VarI4(29),   rig::VarR8(30.5),
      rig::VarI4(2),  rig::VarI4(32), rig::VarI4(33),  rig::VarR8(34.5), rig::VarR8(35.5)};
  DISPID add = 0;
  ASSERT_EQ(S_OK, rig::DispIdOf(this->dispatch_.Get(), u"Add", &add));
  rig::LateCall late = rig::InvokeId(this->dispatch_.Get(), add, DISPATCH_METHOD, args);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());
  // A null array address is accepted together with a count of 0, while the multi-profile form
  // refuses it for a count of 1. The host is still called, and its E_ABORT is returned and
  // reported.
  EXPECT_EQ(E_ABORT, this->early_->Add(0, nullptr, 3, 4, 5, 6.5, nullptr, 8, nullptr, 9, 9.5, 44, 13, 14.5, 2, 16, 17,
                                       18.5, 19.5, 20, 21, 22.5, nullptr, 24, nullptr, 26, 27.5, 44, 29, 30.5, 2, 32,
                                       33, 34.5, 35.5, &out));
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, TypeParam::kCollectionPath,
                          TypeParam::kCollectionImplementation, "Add");
}

// ---------------------------------------------------------------- from-to bounds

// A selected face: an automation face over a host reference that stands for
// one kernel face and designates it for a new plane.
using FaceReference =
    rig::FakeHostObject<testing::NiceMock<Mock<IReferenceEnumerable>>, testing::NiceMock<Mock<IReferenceProxy>>>;

// Adds to the adders' fixture all that is needed to turn a selected planar face into a reference
// plane: the face gives its kernel tag, its designated element and its model; the model leads to
// the document, its reference planes and CreatePlane, which returns newPlane. Two replaced kernel
// routines decide which face counts as planar.
template <class T>
class FromTo : public ExtrudedAdds<T> {
 protected:
  void SetUp() override {
    ExtrudedAdds<T>::SetUp();
    planar = MakeFace("planar face", 41);
    cylindrical = MakeFace("cylindrical face", 42);
    planeObject = this->template Make<rig::FakeDispatch>("reference plane");
    enumerator = this->template Make<rig::HostFake<Mock<IEnumUnknown>>>("enumerator");
    element = this->template Make<rig::FakeUnknown>("designated face");
    model = this->template Make<rig::HostFake<Mock<IModelInternal>>>("model");
    document = this->template Make<rig::HostFake<Mock<IPartDocumentInternal>>>("document");
    planes = this->template Make<rig::HostFake<Mock<IRefPlanesInternal>>>("reference planes");
    newPlane = this->template Make<rig::FakeUnknown>("new plane");
    // Each request for one element succeeds with the same designated face, so this sequence has no
    // end and suits a caller that takes a single element.
    ON_CALL(*enumerator, Next(1, _, _)).WillByDefault([this](ULONG, IUnknown** out, ULONG* fetched) {
      element->AddRef();
      *out = element;
      *fetched = 1;
      return S_OK;
    });
    ON_CALL(*model, GetPartDocument(_)).WillByDefault(rig::GiveObject(document));
    ON_CALL(*document, GetRefPlanes(_)).WillByDefault(rig::GiveObject(planes));
    // Answers only for an offset of 0.0, the value 2 and a last argument of 0. With other values
    // the mock's default applies and newPlane is not handed out.
    ON_CALL(*planes, CreatePlane(_, 0.0, 2, _, _, _, _, 0))
        .WillByDefault([this](IUnknown* face, DOUBLE, LONG, VARIANT, VARIANT, VARIANT, IUnknown** out, LONG) {
          EXPECT_EQ(planar->Identity(), face);
          newPlane->AddRef();
          *out = newPlane;
          return S_OK;
        });
    // The surface tag is derived from the face tag by adding 10, so the planar face 41 has surface
    // 51 and the cylindrical face 42 has surface 52.
    surface = std::make_unique<host::ScopedOrdinal<Module::Kernel, host::kVX_FACE_ask_surf>>(
        [](KernelTag face, KernelTag* out) {
          *out = face + 10;
          return 0;
        });
    // Only tag 51 is classed as a plane; 52 gets another class. The link runs through the face
    // tags given in SetUp, so changing 41 or the added 10 means changing 51 too.
    surfaceClass = std::make_unique<host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class>>(
        [](KernelTag tag, int* out) {
          *out = tag == 51 ? VX_CLASS_PLANE : 4003;
          return 0;
        });
  }
  void TearDown() override {
    // Both kernel replacements are removed before the base teardown and so do not stay in place
    // for later tests.
    surface.reset();
    surfaceClass.reset();
    ExtrudedAdds<T>::TearDown();
  }
  FaceReference* MakeFace(const char* name, KernelTag tag) {
    auto* face = this->template Make<FaceReference>(name, DIID_HelixProtrusion, this->factory_.Get());
    // The face object carries two mocks. Binding a reference to each names the one whose method
    // ON_CALL is to set up.
    Mock<IReferenceProxy>& proxy = *face;
    Mock<IReferenceEnumerable>& designated = *face;
    ON_CALL(proxy, GetEntityTags(_)).WillByDefault([tag](TAG_LIST* tags) {
      tags->Append(tag);
      return S_OK;
    });
    // The model, like the enumerator below, is looked up through the fixture when the call comes.
    // That matters because SetUp makes the faces before it creates these two objects.
    ON_CALL(proxy, GetModelObject(_)).WillByDefault([this](IUnknown** out) {
      model->AddRef();
      *out = model->Identity();
      return S_OK;
    });
    ON_CALL(designated, GetEnumerator(_)).WillByDefault([this](IEnumUnknown** out) {
      enumerator->AddRef();
      *out = static_cast<IEnumUnknown*>(enumerator);
      return S_OK;
    });
    return face;
  }
  // Asks the host object for the automation face a client would hold for a selection. The returned
  // pointer owns its reference.
  ComPtr<IDispatch> AutomationFaceOf(rig::FakeObject* object) {
    ComPtr<IDispatch> face;
    EXPECT_EQ(S_OK, object->AsUnknown()->QueryInterface(IID_IDispatch, face.put_void()));
    return face;
  }

  FaceReference *planar = nullptr, *cylindrical = nullptr;
  rig::FakeDispatch* planeObject = nullptr;
  rig::HostFake<Mock<IEnumUnknown>>* enumerator = nullptr;
  rig::FakeUnknown* element = nullptr;
  rig::HostFake<Mock<IModelInternal>>* model = nullptr;
  rig::HostFake<Mock<IPartDocumentInternal>>* document = nullptr;
  rig::HostFake<Mock<IRefPlanesInternal>>* planes = nullptr;
  rig::FakeUnknown* newPlane = nullptr;
  std::unique_ptr<host::ScopedOrdinal<Module::Kernel, host::kVX_FACE_ask_surf>> surface;
  std::unique_ptr<host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class>> surfaceClass;
};

// The slot-table tests name the tests of these two fixtures in strings, so a new fixture name has
// to be carried over there.
class ProtrusionFromTo : public FromTo<Protrusion> {};
class CutoutFromTo : public FromTo<Cutout> {};

// The protrusions: a planar face passes as a new reference plane on it; a
// cylindrical face and a reference plane pass as their IUnknown.
TEST_F(ProtrusionFromTo, APlanarFaceBecomesAPlaneOnIt) {
  ComPtr<IDispatch> from = AutomationFaceOf(planar), to = AutomationFaceOf(cylindrical);
  // The planar face goes 41, 51, plane class, and is replaced by newPlane. The cylindrical face
  // goes 42, 52, another class, and is passed as the host object behind its automation face. The 1
  // in third place is again the multi-profile form's own value.
  EXPECT_CALL(Host(), AddFromTo(1, _, 1, newPlane->AsUnknown(), cylindrical->Identity(), _))
      .WillOnce([&](LONG, IUnknown**, LONG, IUnknown*, IUnknown*, IUnknown** out) { return Give(out); });
  // The single-profile form passes the client's 5 in that place, and a bound that is already a
  // reference plane goes through without a new plane being made.
  EXPECT_CALL(Host(), AddFromTo(1, _, 5, planeObject->AsUnknown(), cylindrical->Identity(), _))
      .WillOnce([&](LONG, IUnknown**, LONG, IUnknown*, IUnknown*, IUnknown** out) { return Give(out); });
  SafeArrayPtr one(ObjectArray({profiles[0]}));
  SAFEARRAY* single = one.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddFromToMulti(1, &single, from.Get(), to.Get(), &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddFromTo(profiles[0], 5, planeObject, to.Get(), &out));
  out->Release();
  EXPECT_TRUE(Reports().empty());
}

// The cutouts pass the bounds exactly as the caller gave them.
TEST_F(CutoutFromTo, TheBoundsPassAsGiven) {
  ComPtr<IDispatch> from = AutomationFaceOf(planar), to = AutomationFaceOf(cylindrical);
  // The expected pointers are plain conversions of the caller's own, with no query for identity:
  // the host gets the automation faces themselves and not the host objects behind them, as it does
  // from the protrusions.
  EXPECT_CALL(Host(), AddFromTo(1, _, 1, static_cast<IUnknown*>(from.Get()), static_cast<IUnknown*>(to.Get()), _))
      .WillOnce([&](LONG, IUnknown**, LONG, IUnknown*, IUnknown*, IUnknown** out) { return Give(out); });
  SafeArrayPtr one(ObjectArray({profiles[0]}));
  SAFEARRAY* single = one.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddFromToMulti(1, &single, from.Get(), to.Get(), &out));
  out->Release();
  // The surface of the faces is not even asked for, which shows that the planar case gets no
  // special treatment here. SetUp cleared the call journal, so the count covers this test only.
  EXPECT_EQ(0, rig::TimesCalled(Module::Kernel, host::kVX_FACE_ask_surf));
}

}  // namespace
