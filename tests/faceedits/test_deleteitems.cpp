// The delete items (face, hole, region, blend) end to end, early- and
// late-bound: their rows of the common feature members (the delete layout:
// no first and second feature value, only the application, GetStyle and the
// suppress variable report) and their slot tables against PART.tlb; the
// delete face's own members: the faces reference read back as the client's
// object and replaced inside the reference-setting sequence, and the
// delete-type numbers.
#include <string>
#include <vector>

#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/faceedits.h"
#include "fakes/faceedits_rec.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/faceedits.h"

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::NiceMock;
using testing::Return;

ZQ_SUITE_ROW(DeleteFaceRow, rig::FeatureRow, DeleteFace, ".\\src\\Cddelfac", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(DeleteHoleRow, rig::FeatureRow, DeleteHole, ".\\src\\Cddelhol", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(DeleteRegionRow, rig::FeatureRow, DeleteRegion, ".\\src\\Cddelrgn", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(DeleteBlendRow, rig::FeatureRow, DeleteBlend, ".\\src\\Cddlblnd", {}, rig::kQuietFeatureLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(DeleteFace, DeleteFaceRow);
ZQ_FEATURE_SUITE(DeleteHole, DeleteHoleRow);
ZQ_FEATURE_SUITE(DeleteRegion, DeleteRegionRow);
ZQ_FEATURE_SUITE(DeleteBlend, DeleteBlendRow);
}  // namespace rig

namespace {

// The delete layout: the common rows without the first and second feature value.
template <class Own>
std::vector<rig::SlotRow> DeleteItemRows() {
  std::vector<rig::SlotRow> rows;
  for (const rig::SlotRow& row : rig::CommonFeatureRows<Own>()) {
    const std::string member = row.member;
    if (member != "FeatureEntryThree" && member != "FeatureEntryFour") rows.push_back(row);
  }
  return rows;
}

class DeleteItemTables : public rig::ServerTest {};

// put_FacesToDelete asks the framework-automation module for the client's
// host object first (the tests below steer it).
TEST_F(DeleteItemTables, DeleteFace) {
  using I = IDeleteFaceInternal;
  auto* item = Make<rig::FeatureRecorder<I>>("host delete face", DIID_DeleteFace, factory_.Get());
  std::vector<rig::SlotRow> rows = DeleteItemRows<I>();
  rows.push_back({"get_FacesToDelete", {rig::Slot<I>(6, {"out"})}});
  rows.push_back({"put_FacesToDelete", {}});
  rows.push_back({"get_DeleteFaceType", {rig::Slot<I>(8, {"out"})}});
  rows.push_back({"put_DeleteFaceType", {rig::Slot<I>(9, {"44"})}});
  rig::ExpectSlotTable(item, {DIID_DeleteFace, IID_IDeleteFaceAuto, rows, rig::FeatureRowsElsewhere("DeleteFace")});
}

TEST_F(DeleteItemTables, DeleteHole) {
  using I = IDeleteHoleInternal;
  auto* item = Make<rig::FeatureRecorder<I>>("host delete hole", DIID_DeleteHole, factory_.Get());
  rig::ExpectSlotTable(item, {DIID_DeleteHole, IID_IDeleteHoleAuto, DeleteItemRows<I>(),
                              rig::FeatureRowsElsewhere("DeleteHole")});
}

TEST_F(DeleteItemTables, DeleteRegion) {
  using I = IDeleteRegionInternal;
  auto* item = Make<rig::FeatureRecorder<I>>("host delete region", DIID_DeleteRegion, factory_.Get());
  rig::ExpectSlotTable(item,
                       {DIID_DeleteRegion, IID_IDeleteRegionAuto, DeleteItemRows<I>(),
                        rig::FeatureRowsElsewhere("DeleteRegion")});
}

TEST_F(DeleteItemTables, DeleteBlend) {
  using I = IDeleteBlendInternal;
  auto* item = Make<rig::FeatureRecorder<I>>("host delete blend", DIID_DeleteBlend, factory_.Get());
  rig::ExpectSlotTable(item,
                       {DIID_DeleteBlend, IID_IDeleteBlendAuto, DeleteItemRows<I>(),
                        rig::FeatureRowsElsewhere("DeleteBlend")});
}

// ---------------------------------------------------------------- the delete face's own members

using DeleteFaceHost = rig::FakeHostObject<NiceMock<Mock<IDeleteFaceInternal>>, NiceMock<Mock<IFeatureInternal>>,
                                           NiceMock<Mock<IPersistManager>>>;
// The faces reference: what it references is the client's faces object (a
// proxy over fewer than two entities); its reset and transmigration are
// written to the journal.
using DeleteFacesReference =
    rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>, Mock<IProxyMigration>>;

class DeleteFaceMembers : public rig::FaceTest<DeleteFaceHost, IDeleteFaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    item = Open("host delete face", DIID_DeleteFace, IID_IDeleteFaceAuto);
    ASSERT_TRUE(early_);
    faces = Make<rig::FakeDispatch>("client's faces");
    reference = Make<DeleteFacesReference>("faces reference");
    ON_CALL(*reference, GetAutomationObject(_, _)).WillByDefault([this](REFIID riid, void** out) {
      return faces->QueryInterface(riid, out);
    });
    ON_CALL(*reference, Reset()).WillByDefault([this] {
      log.push_back("reset");
      return resetAnswer;
    });
    ON_CALL(*reference, Transmigrate(0, 1, 0)).WillByDefault([this](LONG, LONG, LONG) {
      log.push_back("transmigrate");
      return transmigrateAnswer;
    });
    ON_CALL(*item, SetFacesReference(_)).WillByDefault([this](IUnknown* stored) {
      EXPECT_EQ(reference->AsUnknown(), stored);
      log.push_back("change");
      return changeAnswer;
    });
  }

  DeleteFaceHost* item = nullptr;
  rig::FakeDispatch* faces = nullptr;
  DeleteFacesReference* reference = nullptr;
  std::vector<std::string> log;
  HRESULT resetAnswer = S_OK, changeAnswer = S_OK, transmigrateAnswer = S_OK;
  IUnknown* hostObject = nullptr;  // what the framework-automation module gives for the client's faces

  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> hostObject_{[this](IDispatch* client, IUnknown** out) {
    EXPECT_EQ(static_cast<IDispatch*>(faces), client);
    if ((*out = hostObject)) hostObject->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12053> open_{[this](IUnknown*, LONG* cookie) {
    log.push_back("open");
    *cookie = 77;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> close_{[this](IUnknown*, LONG* cookie) {
    EXPECT_EQ(77, *cookie);
    log.push_back("close");
    return S_OK;
  }};
};

// The faces reference reaches the client as the object it references; a
// feature without one gives null with success; a failed read is returned.
TEST_F(DeleteFaceMembers, FacesToDeleteReadsTheReferencedObject) {
  EXPECT_CALL(*item, GetFacesReference(_))
      .WillOnce(rig::GiveObject(reference))
      .WillOnce(rig::GiveObject(reference))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT));
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_FacesToDelete(&out));
  EXPECT_EQ(static_cast<IDispatch*>(faces), out);
  if (out) out->Release();
  LateCall late = rig::Invoke(dispatch_.Get(), u"FacesToDelete", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(faces), late.result.pdispVal);
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(S_OK, early_->get_FacesToDelete(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_ABORT, early_->get_FacesToDelete(&out));
  EXPECT_EQ(E_INVALIDARG, early_->get_FacesToDelete(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The client's own host object is reset (its failure ignored), stored inside
// the document's bracket and transmigrated whatever the store answered; the
// store's failure is the result, else the transmigration's. Nothing is
// reported by the member.
TEST_F(DeleteFaceMembers, FacesToDeleteReplacesTheReferenceInsideTheBracket) {
  hostObject = reference->AsUnknown();
  struct Case {
    const char* name;
    HRESULT reset, change, transmigrate;
    HRESULT expected;
  };
  const Case cases[] = {
      {"success", S_OK, S_OK, S_OK, S_OK},
      {"the reset fails: ignored", E_ABORT, S_OK, S_OK, S_OK},
      {"the change fails: still transmigrated", S_OK, E_ACCESSDENIED, S_OK, E_ACCESSDENIED},
      {"the transmigration fails", S_OK, S_OK, E_ABORT, E_ABORT},
  };
  const std::vector<std::string> sequence{"reset", "open", "change", "transmigrate", "close"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetAnswer = c.reset;
    changeAnswer = c.change;
    transmigrateAnswer = c.transmigrate;
    log.clear();
    EXPECT_EQ(c.expected, early_->put_FacesToDelete(faces));
    EXPECT_EQ(sequence, log);
    log.clear();
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DISPATCH;
    value.pdispVal = faces;
    LateCall late = rig::Invoke(dispatch_.Get(), u"FacesToDelete", DISPATCH_PROPERTYPUT, {value});
    EXPECT_EQ(SUCCEEDED(c.expected) ? S_OK : DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(sequence, log);
    for (const host::ErrorReport& report : Reports())
      EXPECT_EQ(std::string::npos, report.memberName.find("CDDeleteFace"));
    host::ClearErrorJournal();
  }
}

// A null faces object is E_INVALIDARG before any host call; a client object
// without a host object is E_POINTER and nothing is stored.
TEST_F(DeleteFaceMembers, FacesToDeleteNeedsAHostObject) {
  EXPECT_CALL(*item, SetFacesReference(_)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->put_FacesToDelete(nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  hostObject = nullptr;
  EXPECT_EQ(E_POINTER, early_->put_FacesToDelete(faces));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Reports().empty());
}

// put: 1 stores 169, anything else 44; get: 169 reads 1, anything else 2.
TEST_F(DeleteFaceMembers, DeleteFaceTypeNumbers) {
  for (LONG written : {1, 2, 0, 7, -1}) {
    SCOPED_TRACE(written);
    const LONG stored = written == 1 ? 169 : 44;
    EXPECT_CALL(*item, SetDeleteType(stored)).Times(2);
    EXPECT_EQ(S_OK, early_->put_DeleteFaceType(written));
    LateCall late = rig::Invoke(dispatch_.Get(), u"DeleteFaceType", DISPATCH_PROPERTYPUT, {rig::VarI4(written)});
    EXPECT_EQ(S_OK, late.hr);
    testing::Mock::VerifyAndClearExpectations(item);
  }
  for (LONG held : {169, 44, 0, 1, 170}) {
    SCOPED_TRACE(held);
    const LONG read = held == 169 ? 1 : 2;
    EXPECT_CALL(*item, GetDeleteType(_)).Times(2).WillRepeatedly([held](LONG* out) {
      *out = held;
      return S_OK;
    });
    LONG out = -5;
    EXPECT_EQ(S_OK, early_->get_DeleteFaceType(&out));
    EXPECT_EQ(read, out);
    LateCall late = rig::Invoke(dispatch_.Get(), u"DeleteFaceType", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_I4, late.result.vt);
    EXPECT_EQ(read, late.result.lVal);
    testing::Mock::VerifyAndClearExpectations(item);
  }
  // A failed read leaves the output alone; a null output reaches no host call.
  EXPECT_CALL(*item, GetDeleteType(_)).WillOnce(Return(E_ABORT));
  LONG out = -5;
  EXPECT_EQ(E_ABORT, early_->get_DeleteFaceType(&out));
  EXPECT_EQ(-5, out);
  EXPECT_EQ(E_INVALIDARG, early_->get_DeleteFaceType(nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
