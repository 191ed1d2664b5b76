// Parting splits end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb; SetPartingFaces tests every
// face with the host's parting-face test as the split's class asks (a face
// that fails refuses the list, reported, before the bracket, every host
// object released), then resets, writes inside the bracket and
// transmigrates; an unpacking without an array changes nothing; a null plane
// is refused before the bracket; AddPartingSplit hands the host the plane and
// the faces' host objects.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/surfaces.h"

namespace {

constexpr const char* kPartingSplitPath = ".\\src\\PartingSplit";

ZQ_SUITE_ROW(PartingSplitRow, rig::FeatureRow, PartingSplit, ".\\src\\PartingSplit", rig::kPartServicesVariants,
             rig::kQuietReorderLines);
ZQ_SUITE_ROW(PartingSplitsRow, rig::CollectionRow, PartingSplits, ".\\src\\PartingSplit", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(PartingSplit, PartingSplitRow);
ZQ_COLLECTION_SUITE(PartingSplits, PartingSplitsRow);
}  // namespace rig

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

class PartingSplitTables : public rig::ServerTest {};

// SetPartingFaces needs faces: the face tests check it.
TEST_F(PartingSplitTables, PartingSplit) {
  using S = IPartingSplitInternal;
  auto* split = Make<rig::FeatureRecorder<S, IConstructionFeatureInternal>>("host parting split", DIID_PartingSplit,
                                                                            factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CalvaneLayoutRows<S>(true);
  rows.push_back({"GetPartingFaces", {Slot<S>(6, {"ptr"})}});
  rows.push_back({"get_PartingPlane", {Slot<S>(8, {"out"})}});
  rows.push_back({"put_PartingPlane", {Slot<S>(9)}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("PartingSplit");
  elsewhere.push_back({"SetPartingFaces", "PartingSplitFaces.FacesThatPassAreWrittenInsideTheBracket"});
  rig::ExpectSlotTable(split, {DIID_PartingSplit, IID_IPartingSplitAuto, rows, elsewhere});
}

TEST_F(PartingSplitTables, PartingSplits) {
  using I = IPartingSplitsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host parting splits", DIID_PartingSplits,
                                                           factory_.Get());
  rig::ExpectSlotTable(list, {DIID_PartingSplits, IID_IPartingSplitsAuto, rig::CommonCollectionRows<I>(),
                              {{"AddPartingSplit", "PartingSplitFaces.AddPartingSplit"}}});
}

using PartingSplitHost = rig::FakeHostObject<NiceMock<Mock<IPartingSplitInternal>>, NiceMock<Mock<IClassIdSource>>,
                                             NiceMock<Mock<IPersistManager>>>;
using PartingFace = rig::HostFake<Mock<IProxyMigration>>;

constexpr GUID kUntestedSplitClass = {0x7EA7A380, 0x8DE4, 0x11D1, {0xA2, 0x4E, 0x08, 0x00, 0x36, 0x2B, 0xDC, 0x02}};
constexpr GUID kOtherSplitClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// A split of a class the test chooses, two faces whose host objects the
// framework-automation module gives and whose parting-face test answers as
// the test says; the bracket, the reset, the write and the transmigration go
// to the journal.
class PartingSplitFaces : public rig::FaceTest<PartingSplitHost, IPartingSplitAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    split = Open("host parting split", DIID_PartingSplit, IID_IPartingSplitAuto);
    ASSERT_TRUE(early_);
    ON_CALL(*split, GetClassId(_)).WillByDefault([this](GUID* id) {
      *id = splitClass;
      return S_OK;
    });
    ON_CALL(*split, SetFaces(_)).WillByDefault([this](JUnknownList* faces) {
      journal.push_back("set " + std::to_string(faces->GetSize()));
      return S_OK;
    });
    for (int i = 0; i < 2; ++i) {
      clientFaces.push_back(Make<rig::FakeDispatch>(i == 0 ? "face 1" : "face 2"));
      hostFaces.push_back(Make<PartingFace>(i == 0 ? "host face 1" : "host face 2"));
      ON_CALL(*hostFaces[i], Reset()).WillByDefault([this] {
        journal.push_back("reset");
        return S_OK;
      });
      ON_CALL(*hostFaces[i], Transmigrate(0, 1, 0)).WillByDefault([this](LONG, LONG, LONG) {
        journal.push_back("transmigrate");
        return S_OK;
      });
    }
    faces = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(faces, &i, static_cast<IDispatch*>(clientFaces[i]));
  }
  void TearDown() override {
    SafeArrayDestroy(faces);
    FaceTest::TearDown();
  }

  PartingSplitHost* split = nullptr;
  GUID splitClass = kOtherSplitClass;
  std::vector<rig::FakeDispatch*> clientFaces;
  std::vector<PartingFace*> hostFaces;
  std::vector<LONG> tests{1, 1};
  SAFEARRAY* faces = nullptr;
  std::vector<std::string> journal;

  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> internal_{[this](IDispatch* object, IUnknown** out) {
    for (std::size_t i = 0; i < clientFaces.size(); ++i)
      if (object == clientFaces[i]) (*out = hostFaces[i]->AsUnknown())->AddRef();
    return *out ? S_OK : E_FAIL;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12314> test_{[this](IUnknown* face, LONG reserved) {
    EXPECT_EQ(0, reserved);
    for (std::size_t i = 0; i < hostFaces.size(); ++i)
      if (face == hostFaces[i]->AsUnknown()) return tests[i];
    return LONG{-1};
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("begin");
    *cookie = 5;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};
};

// A split of the untested class refuses a face the host's test passes: the
// second face here. E_INVALIDARG reported, no bracket, no write, every host
// object released (the fixture checks the counts).
TEST_F(PartingSplitFaces, AFaceOfTheWrongKindRefusesTheList) {
  splitClass = kUntestedSplitClass;
  tests = {0, 1};
  EXPECT_CALL(*split, SetFaces(_)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->SetPartingFaces(2, &faces));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, kPartingSplitPath,
                          "CDPartingSplit::IPartingSplitAutoImp", "SetPartingFaces");
  host::ClearErrorJournal();
  // Any other split refuses a face the test fails.
  splitClass = kOtherSplitClass;
  tests = {1, 0};
  EXPECT_EQ(E_INVALIDARG, early_->SetPartingFaces(2, &faces));
  EXPECT_TRUE(journal.empty());
}

// Faces that pass: reset, the write inside the bracket, the transmigration;
// early- and late-bound.
TEST_F(PartingSplitFaces, FacesThatPassAreWrittenInsideTheBracket) {
  const std::vector<std::string> expected = {"reset", "reset", "begin", "set 2", "transmigrate", "transmigrate",
                                             "end 5"};
  EXPECT_EQ(S_OK, early_->SetPartingFaces(2, &faces));
  EXPECT_EQ(expected, journal);
  journal.clear();
  splitClass = kUntestedSplitClass;
  tests = {0, 0};
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &faces;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetPartingFaces", DISPATCH_METHOD, {rig::VarI4(2), byRef}).hr);
  EXPECT_EQ(expected, journal);
  EXPECT_TRUE(Reports().empty());
}

// An unpacking that gives no array: E_FAIL, nothing written. Count 0, a null
// array: E_INVALIDARG, reported.
TEST_F(PartingSplitFaces, NothingUnpackedChangesNothing) {
  EXPECT_CALL(*split, SetFaces(_)).Times(0);
  host::ScopedOrdinal<host::Module::PartModelling, 13009> unpack{
      [](LONG, SAFEARRAY*, VARTYPE, void*** elements) {
        *elements = nullptr;
        return S_OK;
      }};
  EXPECT_EQ(E_FAIL, early_->SetPartingFaces(2, &faces));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->SetPartingFaces(0, &faces));
  EXPECT_EQ(1u, Reports().size());
  EXPECT_EQ(E_INVALIDARG, early_->SetPartingFaces(2, nullptr));
  EXPECT_EQ(2u, Reports().size());
  EXPECT_TRUE(journal.empty());
}

// A null plane is refused, reported, before the bracket opens; a plane is
// set inside it.
TEST_F(PartingSplitFaces, PlaneReplacement) {
  EXPECT_CALL(*split, SetPlane(_)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->put_PartingPlane(nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, kPartingSplitPath,
                          "CDPartingSplit::IPartingSplitAutoImp", "put_PartingPlane");
  host::ClearErrorJournal();
  EXPECT_TRUE(journal.empty());
  testing::Mock::VerifyAndClearExpectations(split);
  EXPECT_CALL(*split, SetPlane(clientFaces[0]->AsUnknown())).WillOnce([this](IUnknown*) {
    journal.push_back("plane");
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->put_PartingPlane(clientFaces[0]));
  EXPECT_EQ((std::vector<std::string>{"begin", "plane", "end 5"}), journal);
}

// AddPartingSplit: the plane and the faces' host objects; no face, a null
// plane: E_INVALIDARG, reported.
TEST_F(PartingSplitFaces, AddPartingSplit) {
  using SplitsHost = rig::FakeHostObject<NiceMock<Mock<IPartingSplitsInternal>>>;
  auto* list = Make<SplitsHost>("host parting splits", DIID_PartingSplits, factory_.Get());
  ComPtr<IDispatch> listLate;
  ASSERT_EQ(S_OK, list->QueryInterface(IID_IDispatch, listLate.put_void()));
  ComPtr<IPartingSplitsAuto> adds = rig::EarlyBound<IPartingSplitsAuto>(list->Face(), IID_IPartingSplitsAuto);
  ASSERT_TRUE(adds);
  EXPECT_CALL(*list, Add(clientFaces[0]->AsUnknown(), _, _))
      .WillOnce([this](IUnknown*, JUnknownList* list, IUnknown** out) {
        EXPECT_EQ(2, list->GetSize());
        EXPECT_EQ(hostFaces[0]->AsUnknown(), (*list)[0]);
        EXPECT_EQ(hostFaces[1]->AsUnknown(), (*list)[1]);
        (*out = split->Identity())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, adds->AddPartingSplit(clientFaces[0], 2, &faces, made.put()));
  EXPECT_EQ(dispatch_.Get(), made.Get());
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, adds->AddPartingSplit(clientFaces[0], 0, &faces, made.put()));
  EXPECT_EQ(1u, Reports().size());
  EXPECT_EQ(E_INVALIDARG, adds->AddPartingSplit(nullptr, 2, &faces, made.put()));
  EXPECT_EQ(2u, Reports().size());
}

}  // namespace
