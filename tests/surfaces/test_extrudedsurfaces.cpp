// Extruded surfaces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb (the surface block with its
// construction members, the profile members, the flag and the extents), the
// general Add's kind check and host arguments, the smaller adds' flag and
// checks, and the side-1 extent record's key-point types.
#include <string>
#include <tuple>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "host_journal.h"
#include "idl/surfaces.h"

namespace {

// The surface items: parent with fallback (unreported), construction edges
// (edge type 2 refused, reported by the shared edge lookup), the name from the
// feature's own text; the other lookups report with no line stated.
ZQ_SUITE_ROW(ExtrudedSurfaceRow, rig::FeatureRow, ExtrudedSurface, ".\\src\\Cdextsfs", rig::kConstructionVariants,
             rig::kFacesReportLines);
ZQ_SUITE_ROW(ExtrudedSurfacesRow, rig::CollectionRow, ExtrudedSurfaces, ".\\src\\Cdexsfss",
             rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ExtrudedSurface, ExtrudedSurfaceRow);
ZQ_COLLECTION_SUITE(ExtrudedSurfaces, ExtrudedSurfacesRow);
}  // namespace rig

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

// ---------------------------------------------------------------- slot tables

class ExtrudedSurfaceTables : public rig::ServerTest {};

TEST_F(ExtrudedSurfaceTables, ExtrudedSurface) {
  using Own = IExtrudedSurfaceInternal;
  using P = IProfileFeatureInternal;
  using C = IConstructionFeatureInternal;
  using F = IExtentFeatureInternal;
  using S = IExtentSideInternal;
  auto* surface =
      Make<rig::FeatureRecorder<Own, P, C, F, S>>("host extruded surface", DIID_ExtrudedSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
  const std::vector<rig::SlotRow> own = {
      {"get_SurfaceFlag", {Slot<Own>(6, {"out"})}},
      {"put_SurfaceFlag", {Slot<Own>(7, {"1"})}},  // the made-up VARIANT_TRUE
      {"GetSide1ExtentFace", {Slot<F>(25)}},
      {"SetSide1ExtentFace", {Slot<F>(26)}},
      {"GetSide2ExtentFace", {Slot<F>(27)}},
      {"SetSide2ExtentFace", {Slot<F>(28)}},
      {"GetSide1ExtentRecord", {Slot<S>(9)}},
      {"SetSide1ExtentRecord", {Slot<S>(10)}},
      {"GetSide2ExtentRecord", {Slot<S>(11)}},
      {"SetSide2ExtentRecord", {Slot<S>(12)}},
      {"GetSide1Extent", {Slot<F>(29)}},  // the outputs' addresses: checked below
      {"SetSide1Extent", {Slot<F>(31, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
      {"GetSide2Extent", {Slot<F>(30)}},
      {"SetSide2Extent", {Slot<F>(32, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
  };
  for (const rig::SlotRow& row : own) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("ExtrudedSurface");
  elsewhere.push_back({"SetProfiles", "SurfaceProfiles.ProfilesSetter"});  // needs a count its array holds
  rig::ExpectSlotTable(surface, {DIID_ExtrudedSurface, IID_IExtrudedSurfaceAuto, rows, elsewhere});
}

// The adds need counts their arrays hold (the table's made-up counts are
// refused before the host): checked end to end below.
TEST_F(ExtrudedSurfaceTables, ExtrudedSurfaces) {
  using I = IExtrudedSurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host extruded surfaces", DIID_ExtrudedSurfaces,
                                                           factory_.Get());
  rig::ExpectSlotTable(list, {DIID_ExtrudedSurfaces, IID_IExtrudedSurfacesAuto, rig::CommonCollectionRows<I>(),
                              {{"AddFinite", "ExtrudedSurfacesAdds.SmallerAddsPassTheArrayAndTheFlag"},
                               {"AddFromTo", "ExtrudedSurfacesAdds.SmallerAddsPassTheArrayAndTheFlag"},
                               {"AddFiniteByKeyPoint", "ExtrudedSurfacesAdds.SmallerAddsPassTheArrayAndTheFlag"},
                               {"Add", "ExtrudedSurfacesAdds.GeneralAddKindsAndFlag"}}});
}

// ---------------------------------------------------------------- the collection's adds

using ExtrudedSurfacesHost = rig::FakeHostObject<testing::StrictMock<Mock<IExtrudedSurfacesInternal>>>;

// The general adder's arguments, as its mock receives them.
using ExtrudedSurfaceAddArgs =
    std::tuple<LONG, IUnknown**, LONG, LONG, LONG, DOUBLE, IUnknown*, LONG, LONG, LONG, DOUBLE, IUnknown*, LONG,
               ExtentReferenceRecord*, ExtentReferenceRecord*, ExtentRecord*, ExtentRecord*, IUnknown**>;

// What the general adder received, copied out of its arguments.
struct ExtrudedSurfaceAddSeen {
  LONG count = -1;
  IUnknown* profile = nullptr;
  LONG flag = 0;
  LONG side1[2] = {};
  double distance1 = 0.0;
  IUnknown* keyPoint1 = nullptr;
  LONG keyPointFlags1 = 0;
  LONG side2[2] = {};
  double distance2 = 0.0;
  IUnknown* keyPoint2 = nullptr;
  LONG keyPointFlags2 = 0;
  ExtentReferenceRecord face1, face2;
  ExtentRecord extent1, extent2;
};

class ExtrudedSurfacesAdds : public rig::FaceTest<ExtrudedSurfacesHost, IExtrudedSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surfaces = Open("host extruded surfaces", DIID_ExtrudedSurfaces, IID_IExtrudedSurfacesAuto);
    ASSERT_TRUE(early_);
    profile = Make<rig::FakeDispatch>("profile");
    created = Make<rig::FakeDispatch>("new surface");
    keyPoint = Make<rig::FakeDispatch>("key point");
    face = Make<rig::FakeDispatch>("face");
    profiles = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    SafeArrayPutElement(profiles, &at, static_cast<IDispatch*>(profile));
  }
  void TearDown() override {
    SafeArrayDestroy(profiles);
    FaceTest::TearDown();
  }
  HRESULT Give(IUnknown** out) {
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  }
  // The general adder records what it receives and gives the new surface.
  void ExpectGeneralAdd(int times = 1) {
    EXPECT_CALL(*surfaces, AddArgs(_)).Times(times).WillRepeatedly([this](const ExtrudedSurfaceAddArgs& a) {
      seen.count = std::get<0>(a);
      seen.profile = seen.count > 0 ? std::get<1>(a)[0] : nullptr;
      seen.flag = std::get<2>(a);
      seen.side1[0] = std::get<3>(a);
      seen.side1[1] = std::get<4>(a);
      seen.distance1 = std::get<5>(a);
      seen.keyPoint1 = std::get<6>(a);
      seen.keyPointFlags1 = std::get<7>(a);
      seen.side2[0] = std::get<8>(a);
      seen.side2[1] = std::get<9>(a);
      seen.distance2 = std::get<10>(a);
      seen.keyPoint2 = std::get<11>(a);
      seen.keyPointFlags2 = std::get<12>(a);
      seen.face1 = *std::get<13>(a);
      seen.face2 = *std::get<14>(a);
      seen.extent1 = *std::get<15>(a);
      seen.extent2 = *std::get<16>(a);
      return Give(std::get<17>(a));
    });
  }
  // The general Add: side 1 with a key point and no face (its face values
  // given anyway), side 2 with a face and no key point; the record kinds and
  // the flag as the test says.
  HRESULT AddBothSides(LONG count, SAFEARRAY** array, LONG kind1, LONG kind2, VARIANT_BOOL flag, IDispatch** out) {
    return early_->Add(count, array, 10, 11, 2.5, keyPoint, 12, nullptr, 13, 3.5, kind1, 14, 4.5, 2, 15, 16, 5.5,
                       6.5, 20, 21, 7.5, nullptr, 22, face, 23, 8.5, kind2, 24, 9.5, 3, 25, 26, 10.5, 11.5, flag,
                       out);
  }

  ExtrudedSurfacesHost* surfaces = nullptr;
  rig::FakeDispatch *profile = nullptr, *created = nullptr, *keyPoint = nullptr, *face = nullptr;
  SAFEARRAY* profiles = nullptr;
  ExtrudedSurfaceAddSeen seen;
};

// Record kinds that do not go together are refused and reported as the Add
// with no host call; kinds that go together reach the host with the flag as
// 170 for any nonzero value and 44 for zero, each side's values in place and
// the default face record for the side without a face.
TEST_F(ExtrudedSurfacesAdds, GeneralAddKindsAndFlag) {
  struct Case {
    LONG kind1, kind2;
    VARIANT_BOOL flag;
    HRESULT expected;
    LONG hostFlag;
  };
  const Case cases[] = {
      {173, 174, VARIANT_TRUE, E_INVALIDARG, 0}, {44, 174, 1, S_OK, 170},
      {44, 174, VARIANT_TRUE, S_OK, 170},        {173, 173, 0, S_OK, 44},
      {173, 173, VARIANT_TRUE, S_OK, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind1 << "/" << c.kind2 << " flag " << c.flag);
    host::ClearErrorJournal();
    seen = {};
    if (SUCCEEDED(c.expected)) ExpectGeneralAdd();
    ComPtr<IDispatch> surface;
    EXPECT_EQ(c.expected, AddBothSides(1, &profiles, c.kind1, c.kind2, c.flag, surface.put()));
    testing::Mock::VerifyAndClearExpectations(surfaces);
    if (FAILED(c.expected)) {
      EXPECT_EQ(nullptr, surface.Get());
      rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\Cdexsfss",
                              "CDExtrudedSurfaces::IExtrudedSurfacesAutoImp", "Add");
      continue;
    }
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
    EXPECT_EQ(1, seen.count);
    EXPECT_EQ(profile->AsUnknown(), seen.profile);
    EXPECT_EQ(c.hostFlag, seen.flag);
    EXPECT_EQ(10, seen.side1[0]);
    EXPECT_EQ(11, seen.side1[1]);
    EXPECT_EQ(2.5, seen.distance1);
    EXPECT_EQ(keyPoint->AsUnknown(), seen.keyPoint1);
    EXPECT_EQ(12, seen.keyPointFlags1);
    EXPECT_EQ(20, seen.side2[0]);
    EXPECT_EQ(21, seen.side2[1]);
    EXPECT_EQ(7.5, seen.distance2);
    EXPECT_EQ(nullptr, seen.keyPoint2);
    EXPECT_EQ(22, seen.keyPointFlags2);
    // No side-1 face: the default record, whatever its side and offset were.
    EXPECT_EQ(nullptr, seen.face1.object);
    EXPECT_EQ(0.0, seen.face1.value);
    EXPECT_EQ(44, seen.face1.kind);
    EXPECT_EQ(face->AsUnknown(), seen.face2.object);
    EXPECT_EQ(8.5, seen.face2.value);
    EXPECT_EQ(23, seen.face2.kind);
    EXPECT_EQ(c.kind1, seen.extent1.kind);
    EXPECT_EQ(c.kind2, seen.extent2.kind);
    if (c.kind1 == 173) {
      EXPECT_EQ(14, seen.extent1.offsetPart.side);
      EXPECT_EQ(4.5, seen.extent1.offsetPart.offset);
    }
    if (c.kind2 == 174) {
      EXPECT_EQ(0, seen.extent2.keyPointPart.flags);  // type 3
      EXPECT_EQ(25, seen.extent2.keyPointPart.firstLong);
      EXPECT_EQ(26, seen.extent2.keyPointPart.secondLong);
      EXPECT_EQ(10.5, seen.extent2.keyPointPart.firstDouble);
      EXPECT_EQ(11.5, seen.extent2.keyPointPart.secondDouble);
    }
  }
  EXPECT_EQ(1, created->RefCount());
  EXPECT_EQ(1, face->RefCount());
}

// Late-bound, the general Add reaches the same adder; a count of 0 (or no
// array) sends no profiles and leaves the check to the host.
TEST_F(ExtrudedSurfacesAdds, GeneralAddLateBoundAndWithoutProfiles) {
  ExpectGeneralAdd(2);
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &profiles;
  std::vector<VARIANT> args = {rig::VarI4(1), byRef, rig::VarI4(10), rig::VarI4(11), rig::VarR8(2.5),
                               rig::VarObject(keyPoint), rig::VarI4(12), rig::VarObject(face), rig::VarI4(13),
                               rig::VarR8(3.5)};
  for (LONG side = 1; side <= 2; ++side) {
    for (VARIANT v : {rig::VarI4(side == 1 ? 44 : 173), rig::VarI4(14), rig::VarR8(4.5), rig::VarI4(1),
                      rig::VarI4(15), rig::VarI4(16), rig::VarR8(5.5), rig::VarR8(6.5)})
      args.push_back(v);
    if (side == 1) {
      for (VARIANT v : {rig::VarI4(20), rig::VarI4(21), rig::VarR8(7.5), rig::VarObject(keyPoint), rig::VarI4(22),
                        rig::VarObject(nullptr), rig::VarI4(23), rig::VarR8(8.5)})
        args.push_back(v);
    }
  }
  args.push_back(rig::VarBool(true));
  DISPID id = 0;
  ASSERT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), u"Add", &id));
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  EXPECT_EQ(170, seen.flag);
  EXPECT_EQ(face->AsUnknown(), seen.face1.object);
  EXPECT_EQ(3.5, seen.face1.value);
  EXPECT_EQ(13, seen.face1.kind);
  EXPECT_EQ(keyPoint->AsUnknown(), seen.keyPoint2);
  EXPECT_EQ(173, seen.extent2.kind);

  ComPtr<IDispatch> surface;
  ASSERT_EQ(S_OK, AddBothSides(0, &profiles, 44, 44, 0, surface.put()));
  EXPECT_EQ(0, seen.count);
  EXPECT_EQ(nullptr, seen.profile);
  EXPECT_EQ(44, seen.flag);
  EXPECT_TRUE(Reports().empty());
}

// The smaller adds hand the host the client's own array and the flag as 1
// only for VARIANT_TRUE; faces and key points become their references.
TEST_F(ExtrudedSurfacesAdds, SmallerAddsPassTheArrayAndTheFlag) {
  EXPECT_CALL(*surfaces, AddFinite(1, profiles, 5, 2.5, _, 1))
      .WillOnce([this](LONG, SAFEARRAY*, LONG, DOUBLE, IUnknown** out, LONG) { return Give(out); });
  EXPECT_CALL(*surfaces, AddFinite(1, profiles, 5, 2.5, _, 0))
      .WillOnce([this](LONG, SAFEARRAY*, LONG, DOUBLE, IUnknown** out, LONG) { return Give(out); });
  EXPECT_CALL(*surfaces, AddFromTo(1, profiles, face->AsUnknown(), keyPoint->AsUnknown(), _, 0))
      .WillOnce([this](LONG, SAFEARRAY*, IUnknown*, IUnknown*, IUnknown** out, LONG) { return Give(out); });
  EXPECT_CALL(*surfaces, AddFiniteByKeyPoint(1, profiles, 6, keyPoint->AsUnknown(), 7, _, 1))
      .WillOnce([this](LONG, SAFEARRAY*, LONG, IUnknown*, LONG, IUnknown** out, LONG) { return Give(out); });
  ComPtr<IDispatch> surface;
  EXPECT_EQ(S_OK, early_->AddFinite(1, &profiles, 5, 2.5, VARIANT_TRUE, surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  surface = nullptr;
  EXPECT_EQ(S_OK, early_->AddFinite(1, &profiles, 5, 2.5, 1, surface.put()));  // 1 is not VARIANT_TRUE
  surface = nullptr;
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &profiles;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddFromTo", DISPATCH_METHOD,
                                   {rig::VarI4(1), byRef, rig::VarObject(face), rig::VarObject(keyPoint),
                                    rig::VarBool(false)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  late = rig::Invoke(dispatch_.Get(), u"AddFiniteByKeyPoint", DISPATCH_METHOD,
                     {rig::VarI4(1), byRef, rig::VarI4(6), rig::VarObject(keyPoint), rig::VarI4(7),
                      rig::VarBool(true)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A missing face or key point is no reference: the host gets none, early-
// and late-bound.
TEST_F(ExtrudedSurfacesAdds, MissingFacesAndKeyPointsPassAsNone) {
  EXPECT_CALL(*surfaces, AddFromTo(1, profiles, nullptr, face->AsUnknown(), _, 0))
      .WillOnce([this](LONG, SAFEARRAY*, IUnknown*, IUnknown*, IUnknown** out, LONG) { return Give(out); });
  EXPECT_CALL(*surfaces, AddFromTo(1, profiles, face->AsUnknown(), nullptr, _, 0))
      .WillOnce([this](LONG, SAFEARRAY*, IUnknown*, IUnknown*, IUnknown** out, LONG) { return Give(out); });
  EXPECT_CALL(*surfaces, AddFiniteByKeyPoint(1, profiles, 6, nullptr, 7, _, 1))
      .Times(2)
      .WillRepeatedly([this](LONG, SAFEARRAY*, LONG, IUnknown*, LONG, IUnknown** out, LONG) { return Give(out); });
  ComPtr<IDispatch> surface;
  EXPECT_EQ(S_OK, early_->AddFromTo(1, &profiles, nullptr, face, 0, surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  surface = nullptr;
  EXPECT_EQ(S_OK, early_->AddFromTo(1, &profiles, face, nullptr, 0, surface.put()));
  surface = nullptr;
  EXPECT_EQ(S_OK, early_->AddFiniteByKeyPoint(1, &profiles, 6, nullptr, 7, VARIANT_TRUE, surface.put()));
  surface = nullptr;
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &profiles;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddFiniteByKeyPoint", DISPATCH_METHOD,
                                   {rig::VarI4(1), byRef, rig::VarI4(6), rig::VarObject(nullptr), rig::VarI4(7),
                                    rig::VarBool(true)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// Refused before any host call (the host mock is strict): no output, no
// array, a count the array does not hold.
TEST_F(ExtrudedSurfacesAdds, RefusalsBeforeTheHost) {
  IDispatch* out = nullptr;
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(1, &profiles, 5, 2.5, VARIANT_TRUE, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(1, nullptr, 5, 2.5, VARIANT_TRUE, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(1, &none, 5, 2.5, VARIANT_TRUE, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(2, &profiles, 5, 2.5, VARIANT_TRUE, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(-1, &profiles, 5, 2.5, VARIANT_TRUE, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFromTo(1, &none, face, face, 0, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFiniteByKeyPoint(1, nullptr, 6, keyPoint, 7, 0, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFiniteByKeyPoint(3, &profiles, 6, keyPoint, 7, 0, &out));
  EXPECT_EQ(E_INVALIDARG, AddBothSides(1, &profiles, 44, 44, 0, nullptr));
  EXPECT_EQ(E_INVALIDARG, AddBothSides(2, &profiles, 44, 44, 0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the item

using ExtrudedSurfaceHost =
    rig::FakeHostObject<testing::StrictMock<Mock<IExtrudedSurfaceInternal>>, testing::StrictMock<Mock<IExtentSideInternal>>,
                        testing::StrictMock<Mock<IExtentFeatureInternal>>>;

class ExtrudedSurfaceItem : public rig::FaceTest<ExtrudedSurfaceHost, IExtrudedSurfaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surface = Open("host extruded surface", DIID_ExtrudedSurface, IID_IExtrudedSurfaceAuto);
    ASSERT_TRUE(early_);
  }
  Mock<IExtentSideInternal>& Side() { return *surface; }
  Mock<IExtentFeatureInternal>& Extent() { return *surface; }
  Mock<IExtrudedSurfaceInternal>& Own() { return *surface; }
  ExtrudedSurfaceHost* surface = nullptr;
};

// Side 1's record with kind 174 stores the client's key-point type as flags
// and reads it back: 1-4 round trip, any other type reads back as 3.
TEST_F(ExtrudedSurfaceItem, Side1RecordKeyPointTypes) {
  ExtentRecord stored;
  EXPECT_CALL(Side(), SetFirstExtent(_)).WillRepeatedly([&](ExtentRecord* record) {
    stored = *record;
    return S_OK;
  });
  EXPECT_CALL(Side(), GetFirstExtent(_)).WillRepeatedly([&](ExtentRecord* record) {
    *record = stored;
    return S_OK;
  });
  const LONG expectedFlags[] = {2, 3, 0, 1};
  for (LONG type : {1, 2, 3, 4, 7}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(S_OK, early_->SetSide1ExtentRecord(174, 5, 1.5, type, 8, 9, 2.5, 3.5));
    EXPECT_EQ(type <= 4 ? expectedFlags[type - 1] : 0, stored.keyPointPart.flags);
    LONG kind = 0, side = -5, readType = 0, long1 = 0, long2 = 0;
    double offset = -5.0, double1 = 0.0, double2 = 0.0;
    ASSERT_EQ(S_OK, early_->GetSide1ExtentRecord(&kind, &side, &offset, &readType, &long1, &long2, &double1,
                                                 &double2));
    EXPECT_EQ(174, kind);
    EXPECT_EQ(type <= 4 ? type : 3, readType);
    EXPECT_EQ(8, long1);
    EXPECT_EQ(9, long2);
    EXPECT_EQ(2.5, double1);
    EXPECT_EQ(3.5, double2);
    EXPECT_EQ(-5, side);  // kind 174 leaves the side and the offset alone
    EXPECT_EQ(-5.0, offset);
  }
  // Late-bound the same way.
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"SetSide1ExtentRecord", DISPATCH_METHOD,
                                   {rig::VarI4(174), rig::VarI4(5), rig::VarR8(1.5), rig::VarI4(2), rig::VarI4(8),
                                    rig::VarI4(9), rig::VarR8(2.5), rig::VarR8(3.5)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(3, stored.keyPointPart.flags);
  EXPECT_TRUE(Reports().empty());
}

// The side extents hand the host the addresses of the caller's outputs; the
// flag reads any nonzero value as true and writes 1 only for VARIANT_TRUE.
TEST_F(ExtrudedSurfaceItem, SideExtentsAndFlag) {
  EXPECT_CALL(Extent(), ApplyFirstExtentValues(_, _, _)).WillOnce([](LONG_PTR kind, LONG_PTR side, LONG_PTR value) {
    *reinterpret_cast<LONG*>(kind) = 173;
    *reinterpret_cast<LONG*>(side) = 2;
    *reinterpret_cast<double*>(value) = 4.25;
    return S_OK;
  });
  EXPECT_CALL(Extent(), ApplySecondExtentValues(_, _, _)).WillOnce(Return(E_ACCESSDENIED));
  LONG kind = 0, side = 0;
  double value = 0.0;
  EXPECT_EQ(S_OK, early_->GetSide1Extent(&kind, &side, &value));
  EXPECT_EQ(173, kind);
  EXPECT_EQ(2, side);
  EXPECT_EQ(4.25, value);
  EXPECT_EQ(E_ACCESSDENIED, early_->GetSide2Extent(&kind, &side, &value));
  EXPECT_EQ(E_INVALIDARG, early_->GetSide1Extent(&kind, nullptr, &value));

  EXPECT_CALL(Own(), GetSurfaceFlag(_)).WillOnce([](LONG* flag) {
    *flag = 7;
    return S_OK;
  });
  EXPECT_CALL(Own(), SetSurfaceFlag(1)).WillOnce(Return(S_OK));
  EXPECT_CALL(Own(), SetSurfaceFlag(0)).WillOnce(Return(S_OK));
  VARIANT_BOOL flag = VARIANT_FALSE;
  EXPECT_EQ(S_OK, early_->get_SurfaceFlag(&flag));
  EXPECT_EQ(VARIANT_TRUE, flag);
  EXPECT_EQ(S_OK, early_->put_SurfaceFlag(1));  // stores 0
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"SurfaceFlag", DISPATCH_PROPERTYPUT, {rig::VarBool(true)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(E_INVALIDARG, early_->get_SurfaceFlag(nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
