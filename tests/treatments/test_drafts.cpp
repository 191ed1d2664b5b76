// Drafts and their collection, end to end: the rows of the common feature
// and collection members, the slot tables against PART.tlb, and the drafts'
// Add (a selected face becomes a reference plane lying on it).
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/refgeometry.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/treatments.h"

namespace {

// The newer form: only the application, GetStyle and the suppress variable
// report; the parent goes straight into the output.
ZQ_SUITE_ROW(DraftRow, rig::FeatureRow, Draft, ".\\src\\Cddraft", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(DraftsRow, rig::CollectionRow, Drafts, ".\\src\\Cddrafts", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Draft, DraftRow);
ZQ_COLLECTION_SUITE(Drafts, DraftsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class DraftSlotTables : public rig::ServerTest {};

// The draft's own members: its object (5, 6), values to 7-9, and slot 10 the
// value its pointer addresses.
TEST_F(DraftSlotTables, Draft) {
  using D = IDraftInternal;
  auto* draft = Make<rig::FeatureRecorder<D>>("host draft", DIID_Draft, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<D>();
  rig::AddClientArgRows<D>(rows, {{"put_DraftObject", 6}, {"DraftEntrySeven", 7}, {"DraftEntryEight", 8},
                                  {"DraftEntryNine", 9}});
  rows.push_back({"get_DraftObject", {rig::Slot<D>(5, {"out"})}});
  // The value as given, then the 32-bit value its second argument points at (102).
  rows.push_back({"DraftEntryTen", {rig::Slot<D>(10, {rig::ClientArg(1), "102"})}});
  rig::ExpectSlotTable(draft, {DIID_Draft, IID_IDraftAuto, rows, rig::FeatureRowsElsewhere("Draft")});
}

// Add: the tests below.
TEST_F(DraftSlotTables, Drafts) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IDraftsInternal>>>("host drafts", DIID_Drafts, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Drafts, IID_IDraftsAuto, rig::CommonCollectionRows<IDraftsInternal>(),
                              {{"Add", "DraftsAdd.AReferenceBecomesAPlaneOnItsFace"}}});
}

// ---------------------------------------------------------------- the drafts' Add

using DraftsHost = rig::FakeHostObject<testing::StrictMock<Mock<IDraftsInternal>>>;

// A fake selected face: it answers IDispatch itself and is a reference.
using DraftFace = rig::FakeHostObject<rig::DispatchPart, testing::NiceMock<Mock<IReferenceEnumerable>>,
                                      testing::NiceMock<Mock<IReferenceProxy>>>;

class DraftsAdd : public rig::FaceTest<DraftsHost, IDraftsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    drafts = Open("host drafts", DIID_Drafts, IID_IDraftsAuto);
    created = Make<rig::FakeDispatch>("new draft");
    face = Make<DraftFace>("selected face", DIID_Drafts, nullptr);
    enumerator = Make<rig::HostFake<Mock<IEnumUnknown>>>("enumerator");
    element = Make<rig::FakeUnknown>("designated face");
    model = Make<rig::HostFake<Mock<IModelInternal>>>("model");
    document = Make<rig::HostFake<Mock<IPartDocumentInternal>>>("document");
    planes = Make<rig::HostFake<Mock<IRefPlanesInternal>>>("reference planes");
    plane = Make<rig::FakeUnknown>("new plane");
    ON_CALL(*face, GetEnumerator(_)).WillByDefault([this](IEnumUnknown** out) {
      enumerator->AddRef();
      *out = static_cast<IEnumUnknown*>(enumerator);
      return S_OK;
    });
    ON_CALL(*enumerator, Next(1, _, _)).WillByDefault([this](ULONG, IUnknown** out, ULONG* fetched) {
      element->AddRef();
      *out = element;
      *fetched = 1;
      return S_OK;
    });
    ON_CALL(*face, GetModelObject(_)).WillByDefault(rig::GiveObject(model));
    ON_CALL(*model, GetPartDocument(_)).WillByDefault(rig::GiveObject(document));
    ON_CALL(*document, GetRefPlanes(_)).WillByDefault(rig::GiveObject(planes));
    ON_CALL(*planes, CreatePlane(_, _, _, _, _, _, _, _))
        .WillByDefault([this](IUnknown*, DOUBLE, LONG, VARIANT, VARIANT, VARIANT, IUnknown** out, LONG) {
          ++planesMade;
          plane->AddRef();
          *out = plane;
          return S_OK;
        });
  }
  IDispatch* FaceDispatch() { return static_cast<IDispatch*>(static_cast<rig::DispatchPart*>(face)); }
  // The host's add with the constants; it answers `answer` (success: the new draft).
  void ExpectAdd(IUnknown* reference, HRESULT answer, int times = 1) {
    EXPECT_CALL(*drafts, Add(reference, 0, 5, _, _, _, 6, 86, 44, 44, _))
        .Times(times)
        .WillRepeatedly([this, answer](IUnknown*, LONG, LONG, VARIANT first, VARIANT second, VARIANT empty, LONG,
                                       LONG, LONG, LONG, IUnknown** out) {
          EXPECT_EQ(31, first.lVal);
          EXPECT_EQ(32, second.lVal);
          EXPECT_EQ(VT_EMPTY, empty.vt);
          if (FAILED(answer)) return answer;
          created->AddRef();
          *out = created;
          return S_OK;
        });
  }

  DraftsHost* drafts = nullptr;
  rig::FakeDispatch* created = nullptr;
  DraftFace* face = nullptr;
  rig::HostFake<Mock<IEnumUnknown>>* enumerator = nullptr;
  rig::FakeUnknown* element = nullptr;
  rig::HostFake<Mock<IModelInternal>>* model = nullptr;
  rig::HostFake<Mock<IPartDocumentInternal>>* document = nullptr;
  rig::HostFake<Mock<IRefPlanesInternal>>* planes = nullptr;
  rig::FakeUnknown* plane = nullptr;
  int planesMade = 0;
};

// A reference to geometry: the plane made on its face is the reference, with
// 0, the two longs, the two VARIANTs, an empty VARIANT, 86, 44, 44; early-
// and late-bound.
TEST_F(DraftsAdd, AReferenceBecomesAPlaneOnItsFace) {
  ExpectAdd(plane->AsUnknown(), S_OK, 2);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(FaceDispatch(), 5, rig::VarI4(31), rig::VarI4(32), 6, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarObject(FaceDispatch()), rig::VarI4(5), rig::VarI4(31), rig::VarI4(32),
                                    rig::VarI4(6)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(2, planesMade);
  EXPECT_TRUE(Reports().empty());
}

// Any other object is passed as its own IUnknown, no plane made.
TEST_F(DraftsAdd, AnotherObjectItself) {
  auto* other = Make<rig::FakeDispatch>("reference plane");
  ExpectAdd(other->AsUnknown(), S_OK);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(other, 5, rig::VarI4(31), rig::VarI4(32), 6, &out));
  out->Release();
  EXPECT_EQ(0, planesMade);
}

// When the host's add fails the plane made stays in the document (made, not
// deleted); nothing else is left behind (every count comes back, the output
// untouched), and nothing is reported. A null reference or output is refused
// before any host call.
TEST_F(DraftsAdd, AFailedAddLeavesOnlyThePlane) {
  ExpectAdd(plane->AsUnknown(), E_ABORT);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT, early_->Add(FaceDispatch(), 5, rig::VarI4(31), rig::VarI4(32), 6, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(1, planesMade);
  EXPECT_EQ(1, plane->RefCount());
  EXPECT_EQ(1, face->RefCount());
  EXPECT_EQ(1, enumerator->RefCount());
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, 5, rig::VarI4(31), rig::VarI4(32), 6, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(FaceDispatch(), 5, rig::VarI4(31), rig::VarI4(32), 6, nullptr));
  EXPECT_EQ(1, planesMade);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
