// Revolved surfaces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb, the general Add with and
// without an axis, and the smaller adds' axis, VARIANTs and flag.
#include <string>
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

// Drives the automation faces of a revolved surface and of its collection against recorders and
// strict mocks. The table tests pair members with host slots, while the add tests send distinct
// numbers for each argument, so that a value in the wrong place fails to match. A call enters
// early-bound or through Invoke, is matched on the host side, and comes back with the fixture's
// ready-made surface. Because the collection's mock is strict, a host call that no test expects is
// itself a failure.
ZQ_SUITE_ROW(RevolvedSurfaceRow, rig::FeatureRow, RevolvedSurface, ".\\src\\Cdrevsfs", rig::kConstructionVariants,
             rig::kFacesReportLines);
ZQ_SUITE_ROW(RevolvedSurfacesRow, rig::CollectionRow, RevolvedSurfaces, ".\\src\\Cdrvsfss",
             rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(RevolvedSurface, RevolvedSurfaceRow);
ZQ_COLLECTION_SUITE(RevolvedSurfaces, RevolvedSurfacesRow);
}  // namespace rig

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

class RevolvedSurfaceTables : public rig::ServerTest {};

TEST_F(RevolvedSurfaceTables, RevolvedSurface) {
  using Own = IRevolvedSurfaceInternal;
  using P = IProfileFeatureInternal;
  using C = IConstructionFeatureInternal;
  using F = IExtentFeatureInternal;
  // One recorder implements four host interfaces, since the surface's members are spread over its
  // own, the profile, the construction and the extent interface.
  auto* surface =
      Make<rig::FeatureRecorder<Own, P, C, F>>("host revolved surface", DIID_RevolvedSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  // rfind with position 0 can match only at the start, so this leaves out the shared rows whose
  // name begins with "ConstructionEntry" and keeps the rest.
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
  // Getters use slots 29 and 30, setters 31 and 32, so a side's getter and setter are two apart,
  // not adjacent. The fourth setter argument is an object, hence "ptr" in place of the client's
  // value.
  const std::vector<rig::SlotRow> own = {
      {"get_SurfaceFlag", {Slot<Own>(6, {"out"})}},
      {"put_SurfaceFlag", {Slot<Own>(7, {"1"})}},
      {"GetSide1Extent", {Slot<F>(29)}},
      {"SetSide1Extent", {Slot<F>(31, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
      {"GetSide2Extent", {Slot<F>(30)}},
      {"SetSide2Extent", {Slot<F>(32, {ClientArg(1), ClientArg(2), ClientArg(3), "ptr", ClientArg(5)})}},
  };
  for (const rig::SlotRow& row : own) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("RevolvedSurface");
  // Has no row in the table, so it is named together with the test that covers it.
  elsewhere.push_back({"SetProfiles", "SurfaceProfiles.ProfilesSetter"});
  rig::ExpectSlotTable(surface, {DIID_RevolvedSurface, IID_IRevolvedSurfaceAuto, rows, elsewhere});
}

TEST_F(RevolvedSurfaceTables, RevolvedSurfaces) {
  using I = IRevolvedSurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host revolved surfaces", DIID_RevolvedSurfaces,
                                                           factory_.Get());
  // The three adds need profiles and an axis or key point, so they are left to the fixture tests
  // named here.
  rig::ExpectSlotTable(list, {DIID_RevolvedSurfaces, IID_IRevolvedSurfacesAuto, rig::CommonCollectionRows<I>(),
                              {{"AddFinite", "RevolvedSurfacesAdds.SmallerAdds"},
                               {"AddFiniteByKeyPoint", "RevolvedSurfacesAdds.SmallerAdds"},
                               {"Add", "RevolvedSurfacesAdds.GeneralAddWithAndWithoutAxis"}}});
}

using RevolvedSurfacesHost = rig::FakeHostObject<testing::StrictMock<Mock<IRevolvedSurfacesInternal>>>;

// Fixture for the adds: one profile in a client array, an axis, a key point and the surface that
// the host pretends to create. Each test sets its own host expectations, as there are no default
// actions for the adds.
class RevolvedSurfacesAdds : public rig::FaceTest<RevolvedSurfacesHost, IRevolvedSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surfaces = Open("host revolved surfaces", DIID_RevolvedSurfaces, IID_IRevolvedSurfacesAuto);
    // The tests use early_ unchecked, so a failed bind has to stop them here.
    ASSERT_TRUE(early_);
    profile = Make<rig::FakeDispatch>("profile");
    created = Make<rig::FakeDispatch>("new surface");
    axis = Make<rig::FakeDispatch>("axis");
    keyPoint = Make<rig::FakeDispatch>("key point");
    profiles = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    // The array takes its own reference to the profile and gives it up in TearDown, before the
    // base class runs.
    SafeArrayPutElement(profiles, &at, static_cast<IDispatch*>(profile));
  }
  void TearDown() override {
    SafeArrayDestroy(profiles);
    FaceTest::TearDown();
  }
  // Plays the host's output: the reference added here belongs to the caller, who has to release
  // it.
  HRESULT Give(IUnknown** out) {
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  }
  RevolvedSurfacesHost* surfaces = nullptr;
  rig::FakeDispatch *profile = nullptr, *created = nullptr, *axis = nullptr, *keyPoint = nullptr;
  SAFEARRAY* profiles = nullptr;
};

// The general Add passes a missing axis as none, the flag as 170 or 44, and
// each side's five values with the key point as its reference; late-bound
// too.
TEST_F(RevolvedSurfacesAdds, GeneralAddWithAndWithoutAxis) {
  IUnknown* const profileIdentity = profile->AsUnknown();
  // The matcher leaves the profile array open with a wildcard, so its content is checked here,
  // while the pointer is valid during the call.
  auto firstProfile = [profileIdentity](LONG count, IUnknown** given) {
    EXPECT_EQ(1, count);
    EXPECT_EQ(profileIdentity, given[0]);
  };
  // Reads as count, profiles, axis, flag, then five values for each side: 10, 11, 1.5, key point,
  // 12 and 20, 21, 2.5, none, 22.
  EXPECT_CALL(*surfaces, Add(1, _, nullptr, 170, 10, 11, 1.5, keyPoint->AsUnknown(), 12, 20, 21, 2.5, nullptr, 22, _))
      .WillOnce([&](LONG count, IUnknown** given, IUnknown*, LONG, LONG, LONG, DOUBLE, IUnknown*, LONG, LONG, LONG,
                    DOUBLE, IUnknown*, LONG, IUnknown** out) {
        firstProfile(count, given);
        return Give(out);
      });
  // The key point moves from the first side to the second, so an exchange of the two references
  // would fail one of the expectations.
  EXPECT_CALL(*surfaces, Add(1, _, axis->AsUnknown(), 44, 10, 11, 1.5, nullptr, 12, 20, 21, 2.5,
                             keyPoint->AsUnknown(), 22, _))
      .WillOnce([&](LONG count, IUnknown** given, IUnknown*, LONG, LONG, LONG, DOUBLE, IUnknown*, LONG, LONG, LONG,
                    DOUBLE, IUnknown*, LONG, IUnknown** out) {
        firstProfile(count, given);
        return Give(out);
      });
  ComPtr<IDispatch> surface;
  // The flag is passed as 1, not as VARIANT_TRUE, and still becomes 170 for the host. The smaller
  // adds treat the same 1 differently.
  ASSERT_EQ(S_OK, early_->Add(1, &profiles, nullptr, 10, 11, 1.5, keyPoint, 12, 20, 21, 2.5, nullptr, 22, 1,
                              surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &profiles;
  // The arguments keep the early-bound order. The empty object for the first key point must reach
  // the host as a null pointer, and the false flag as 44.
  rig::LateCall late = rig::Invoke(
      dispatch_.Get(), u"Add", DISPATCH_METHOD,
      {rig::VarI4(1), byRef, rig::VarObject(axis), rig::VarI4(10), rig::VarI4(11), rig::VarR8(1.5),
       rig::VarObject(nullptr), rig::VarI4(12), rig::VarI4(20), rig::VarI4(21), rig::VarR8(2.5),
       rig::VarObject(keyPoint), rig::VarI4(22), rig::VarBool(false)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  // The result holds a reference to the created surface, which is released here before the fixture
  // is torn down.
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A failing general adder is reported as the Add.
TEST_F(RevolvedSurfacesAdds, GeneralAddReportsTheHostsFailure) {
  // Count 0 with a null array is not refused: the call gets as far as the host, which receives 0
  // and a null pointer.
  EXPECT_CALL(*surfaces, Add(0, nullptr, _, _, _, _, _, _, _, _, _, _, _, _, _)).WillOnce(Return(E_ACCESSDENIED));
  ComPtr<IDispatch> surface;
  EXPECT_EQ(E_ACCESSDENIED, early_->Add(0, nullptr, axis, 10, 11, 1.5, nullptr, 12, 20, 21, 2.5, nullptr, 22,
                                        VARIANT_TRUE, surface.put()));
  rig::ExpectMemberReport(E_ACCESSDENIED, rig::kReportsWithoutLine, ".\\src\\Cdrvsfss",
                          "CDRevolvedSurfaces::IRevolvedSurfacesAutoImp", "Add");
}

// The smaller adds: the axis as its own IUnknown, the key point as its
// reference, the client's array itself, the VARIANTs unchanged, the flag 1
// only for VARIANT_TRUE.
TEST_F(RevolvedSurfacesAdds, SmallerAdds) {
  // The client passes a pointer to its array, and the host must get that very array, not a copy or
  // an unpacked list. The flag comes after the output here, and the client's 1 arrives as 0,
  // because VARIANT_TRUE is -1.
  EXPECT_CALL(*surfaces, AddFinite(1, profiles, axis->AsUnknown(), _, _, _, 0))
      .WillOnce([&](LONG, SAFEARRAY*, IUnknown*, VARIANT value1, VARIANT value2, IUnknown** out, LONG) {
        EXPECT_EQ(VT_BSTR, value1.vt);
        EXPECT_EQ(std::u16string(u"90 deg"), std::u16string(value1.bstrVal));
        EXPECT_EQ(VT_I4, value2.vt);
        EXPECT_EQ(3, value2.lVal);
        return Give(out);
      });
  // The late call passes a true VARIANT_BOOL, so this time the host's flag is 1.
  EXPECT_CALL(*surfaces, AddFiniteByKeyPoint(1, profiles, axis->AsUnknown(), keyPoint->AsUnknown(), 7, _, _, 1))
      .WillOnce([&](LONG, SAFEARRAY*, IUnknown*, IUnknown*, LONG, VARIANT value, IUnknown** out, LONG) {
        // Type and value are both checked, since a conversion on the way could keep the number and
        // change the type.
        EXPECT_EQ(VT_R8, value.vt);
        EXPECT_EQ(0.5, value.dblVal);
        return Give(out);
      });
  ComPtr<IDispatch> surface;
  VARIANT text = rig::VarBstr(u"90 deg");
  EXPECT_EQ(S_OK, early_->AddFinite(1, &profiles, axis, text, rig::VarI4(3), 1, surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &profiles;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddFiniteByKeyPoint", DISPATCH_METHOD,
                                   {rig::VarI4(1), byRef, rig::VarObject(axis), rig::VarObject(keyPoint),
                                    rig::VarI4(7), rig::VarR8(0.5), rig::VarBool(true)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// Refused before any host call: a missing axis, array or output, a count
// the array does not hold.
TEST_F(RevolvedSurfacesAdds, RefusalsBeforeTheHost) {
  // Starts as null and is shared by the calls below, so one check at the end shows that none of
  // them wrote to it.
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(1, &profiles, nullptr, rig::VarI4(1), rig::VarI4(2), 0, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(1, nullptr, axis, rig::VarI4(1), rig::VarI4(2), 0, &out));
  // The array holds one profile, so a count of 2 asks for one too many; the 5 further down fails
  // by the same rule.
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(2, &profiles, axis, rig::VarI4(1), rig::VarI4(2), 0, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFinite(1, &profiles, axis, rig::VarI4(1), rig::VarI4(2), 0, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->AddFiniteByKeyPoint(1, &profiles, nullptr, keyPoint, 7, rig::VarI4(1), 0, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddFiniteByKeyPoint(5, &profiles, axis, keyPoint, 7, rig::VarI4(1), 0, &out));
  // A missing axis is not among the general Add's refusals, as it is valid there; only the output
  // and the count are tried.
  EXPECT_EQ(E_INVALIDARG,
            early_->Add(1, &profiles, axis, 10, 11, 1.5, nullptr, 12, 20, 21, 2.5, nullptr, 22, 0, nullptr));
  EXPECT_EQ(E_INVALIDARG,
            early_->Add(2, &profiles, axis, 10, 11, 1.5, nullptr, 12, 20, 21, 2.5, nullptr, 22, 0, &out));
  EXPECT_EQ(nullptr, out);
  // Refusals of bad arguments return their code to the client without leaving a report.
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
