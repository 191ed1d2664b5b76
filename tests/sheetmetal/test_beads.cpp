// Beads and their collection, end to end: the rows of the common feature and
// collection members, the slot tables against PART.tlb, and Add, which lends
// the host the client's profiles and hands its eleven values on unchanged.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The application, the profile pair, GetStyle and the suppress variable
// report; the parent, edges, faces and Reorder do not.
ZQ_SUITE_ROW(BeadRow, rig::FeatureRow, Bead, ".\\src\\CDBEAD", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(BeadsRow, rig::CollectionRow, Beads, ".\\src\\CDBEADS", {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Bead, BeadRow);
ZQ_COLLECTION_SUITE(Beads, BeadsRow);
}  // namespace rig

namespace {

using rig::Mock;
using testing::_;

class BeadSlotTables : public rig::ServerTest {};

TEST_F(BeadSlotTables, Bead) {
  auto* bead = Make<rig::FeatureRecorder<IBeadInternal, IProfileFeatureInternal>>("host bead", DIID_Bead,
                                                                                 factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<IBeadInternal>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Bead");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  rig::ExpectSlotTable(bead, {DIID_Bead, IID_IBeadAuto, rows, elsewhere});
}

// The harness's count is more than its array holds: Add is BeadsAdd's.
TEST_F(BeadSlotTables, Beads) {
  using L = IBeadsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host beads", DIID_Beads, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Beads, IID_IBeadsAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "BeadsAdd.LendsTheProfilesAndPassesTheValues"}}});
}

// ---------------------------------------------------------------- Add

using BeadsHost = rig::FakeHostObject<testing::StrictMock<Mock<IBeadsInternal>>>;

// One creating call as the host saw it.
struct BeadCreation {
  LONG count = 0;
  std::vector<IUnknown*> profiles;
  std::string values;
};

class BeadsAdd : public rig::FaceTest<BeadsHost, IBeadsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    beads = Open("host beads", DIID_Beads, IID_IBeadsAuto);
    first = Make<rig::FakeDispatch>("first profile");
    second = Make<rig::FakeDispatch>("second profile");
    newBead = Make<rig::FakeDispatch>("new bead")->AsUnknown();
    EXPECT_CALL(*beads, Add(_, _, _, _, _, _, _, _, _, _, _, _, _, _))
        .Times(testing::AnyNumber())
        .WillRepeatedly([this](LONG count, IUnknown** profiles, LONG v3, DOUBLE v4, DOUBLE v5, DOUBLE v6, DOUBLE v7,
                               DOUBLE v8, DOUBLE v9, LONG v10, LONG v11, LONG v12, DOUBLE v13, IUnknown** ppBead) {
          BeadCreation c;
          c.count = count;
          for (LONG i = 0; i < count; ++i) c.profiles.push_back(profiles[i]);
          c.values = std::to_string(v3) + " " + std::to_string(v4) + " " + std::to_string(v5) + " " +
                     std::to_string(v6) + " " + std::to_string(v7) + " " + std::to_string(v8) + " " +
                     std::to_string(v9) + " " + std::to_string(v10) + " " + std::to_string(v11) + " " +
                     std::to_string(v12) + " " + std::to_string(v13);
          creations.push_back(c);
          if (FAILED(creationResult)) return creationResult;
          if (newBead) newBead->AddRef();
          *ppBead = newBead;
          return S_OK;
        });
    profiles = SafeArrayCreateVector(VT_DISPATCH, 1, 2);
    LONG at = 1;
    SafeArrayPutElement(profiles, &at, first->AsUnknown());
    at = 2;
    SafeArrayPutElement(profiles, &at, second->AsUnknown());
  }
  void TearDown() override {
    SafeArrayDestroy(profiles);
    FaceTest::TearDown();
  }
  HRESULT AddEarly(LONG count, SAFEARRAY** array, IDispatch** out) {
    return early_->Add(count, array, 3, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10, 11, 12, 13.5, out);
  }
  rig::LateCall AddLate(LONG count, SAFEARRAY** array) {
    VARIANT arrayArg;
    VariantInit(&arrayArg);
    arrayArg.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    arrayArg.pparray = array;
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD,
                         std::vector<VARIANT>{rig::VarI4(count), arrayArg, rig::VarI4(3), rig::VarR8(4.5),
                                              rig::VarR8(5.5), rig::VarR8(6.5), rig::VarR8(7.5), rig::VarR8(8.5),
                                              rig::VarR8(9.5), rig::VarI4(10), rig::VarI4(11), rig::VarI4(12),
                                              rig::VarR8(13.5)});
  }

  BeadsHost* beads = nullptr;
  rig::FakeDispatch* first = nullptr;
  rig::FakeDispatch* second = nullptr;
  IUnknown* newBead = nullptr;
  SAFEARRAY* profiles = nullptr;
  std::vector<BeadCreation> creations;
  HRESULT creationResult = S_OK;
};

const std::string kBeadValues = "3 4.500000 5.500000 6.500000 7.500000 8.500000 9.500000 10 11 12 13.500000";

// The host receives the count, the profiles' identities in array order and
// the eleven values unchanged, early- and late-bound; the new bead comes back
// with one reference for the caller. A count below the array's length lends
// only that many profiles.
TEST_F(BeadsAdd, LendsTheProfilesAndPassesTheValues) {
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddEarly(2, &profiles, &out));
  ASSERT_NE(nullptr, out);
  out->Release();
  rig::LateCall late = AddLate(2, &profiles);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  ASSERT_EQ(S_OK, AddEarly(1, &profiles, &out));
  out->Release();
  ASSERT_EQ(3u, creations.size());
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(2, creations[i].count);
    EXPECT_EQ((std::vector<IUnknown*>{first->AsUnknown(), second->AsUnknown()}), creations[i].profiles);
    EXPECT_EQ(kBeadValues, creations[i].values);
  }
  EXPECT_EQ((std::vector<IUnknown*>{first->AsUnknown()}), creations[2].profiles);
  EXPECT_TRUE(Reports().empty());
}

// A count of 0 reaches the host as 0 with no profiles; a negative count, a
// count beyond the array, a missing array and a null output are E_INVALIDARG
// before the host is called.
TEST_F(BeadsAdd, CountsAndArraysCheckedFirst) {
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, AddEarly(0, &profiles, &out));
  if (out) out->Release();
  ASSERT_EQ(1u, creations.size());
  EXPECT_EQ(0, creations[0].count);
  creations.clear();
  SAFEARRAY* none = nullptr;
  const struct {
    LONG count;
    SAFEARRAY** array;
  } refused[] = {{-1, &profiles}, {3, &profiles}, {1, nullptr}, {1, &none}};
  for (const auto& r : refused) {
    EXPECT_EQ(E_INVALIDARG, AddEarly(r.count, r.array, &out)) << r.count;
    if (r.array) {
      EXPECT_EQ(E_INVALIDARG, sheetmetal_test::LateHr(AddLate(r.count, r.array))) << r.count;
    }
  }
  EXPECT_EQ(E_INVALIDARG, AddEarly(2, &profiles, nullptr));
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(Reports().empty());
}

// The host's failure is returned unreported and the output left alone; a new
// bead without an automation face is the query's failure, a success without
// a new bead E_POINTER, neither reported.
TEST_F(BeadsAdd, HostFailuresUnreported) {
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  creationResult = E_ABORT;
  EXPECT_EQ(E_ABORT, AddEarly(2, &profiles, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  creationResult = S_OK;
  newBead = Make<rig::FakeUnknown>("bead without a face")->AsUnknown();
  EXPECT_EQ(E_NOINTERFACE, AddEarly(2, &profiles, &out));
  newBead = nullptr;
  EXPECT_EQ(E_POINTER, AddEarly(2, &profiles, &out));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
