// Mid surfaces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb (the item's own interface and the
// collection's are asked under their internal identifiers, not the classes'
// vtable identifiers), and Add.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "idl/surfaces.h"

namespace {

ZQ_SUITE_ROW(MidSurfaceRow, rig::FeatureRow, MidSurface, ".\\src\\CDMIDSURF", rig::kConstructionVariants,
             rig::kFacesReportLines);
ZQ_SUITE_ROW(MidSurfacesRow, rig::CollectionRow, MidSurfaces, ".\\src\\CDMIDSURS", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(MidSurface, MidSurfaceRow);
ZQ_COLLECTION_SUITE(MidSurfaces, MidSurfacesRow);
}  // namespace rig

namespace {

using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

class MidSurfaceTables : public rig::ServerTest {};

TEST_F(MidSurfaceTables, MidSurface) {
  using Own = IMidSurfaceInternal;
  using C = IConstructionFeatureInternal;
  auto* surface = Make<rig::FeatureRecorder<Own, C>>("host mid surface", DIID_MidSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
  rig::ExpectSlotTable(surface, {DIID_MidSurface, IID_IMidSurfaceAuto, rows, rig::FeatureRowsElsewhere("MidSurface")});
}

// Add hands the host its double and long unchanged.
TEST_F(MidSurfaceTables, MidSurfaces) {
  using I = IMidSurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host mid surfaces", DIID_MidSurfaces, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {Slot<I>(8, {rig::ClientArg(1), rig::ClientArg(2), "out"})}});
  rig::ExpectSlotTable(list, {DIID_MidSurfaces, IID_IMidSurfacesAuto, rows, {}});
}

using MidSurfacesHost = rig::FakeHostObject<testing::StrictMock<Mock<IMidSurfacesInternal>>>;
class MidSurfacesAdd : public rig::FaceTest<MidSurfacesHost, IMidSurfacesAuto> {};

// The collection is asked under the host's own identifier, which differs
// from the class's vtable identifier; a failing host leaves the output
// untouched, a new surface without an automation face is reported.
TEST_F(MidSurfacesAdd, PassesOnAndAsksTheInternalIdentifier) {
  EXPECT_FALSE(IsEqualIID(IID_IMidSurfacesInternal, IID_IMidSurfacesAuto));
  auto* surfaces = Open("host mid surfaces", DIID_MidSurfaces, IID_IMidSurfacesAuto);
  ASSERT_TRUE(early_);
  auto* created = Make<rig::FakeDispatch>("new surface");
  auto* faceless = Make<rig::FakeUnknown>("new surface without a face");
  EXPECT_CALL(*surfaces, Add(0.75, -3, _))
      .WillOnce([&](DOUBLE, LONG, IUnknown** out) {
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      })
      .WillOnce(Return(E_ACCESSDENIED))
      .WillOnce([&](DOUBLE, LONG, IUnknown** out) {
        (*out = faceless->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> surface;
  ASSERT_EQ(S_OK, early_->Add(0.75, -3, surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  IDispatch* untouched = created;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarR8(0.75), rig::VarI4(-3)});
  EXPECT_NE(S_OK, late.hr);
  EXPECT_EQ(E_NOINTERFACE, early_->Add(0.75, -3, &untouched));
  EXPECT_EQ(static_cast<IDispatch*>(created), untouched);
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\CDMIDSURS",
                          "CDMidSurfaces::IMidSurfacesAutoImp", "Add");
}

}  // namespace
