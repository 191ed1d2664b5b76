// The mirror parts and the mirror part end to end: their rows of the common
// suites and their slot tables; Add refusing a null object or output
// (reported, before anything else) and handing the host the object's
// identity, no new feature E_FAIL; the mirror plane's null output and null
// plane refused and reported, no plane from the host E_FAIL, the host's
// failures returned unreported.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/patterns.h"
#include "fakes/patterns_rec.h"
#include "idl/patterns.h"

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

ZQ_SUITE_ROW(MirrorPartRow, rig::FeatureRow, MirrorPart, ".\\src\\Cdmirpt", {}, rig::kQuietParentLines);
ZQ_SUITE_ROW(MirrorPartsRow, rig::CollectionRow, MirrorParts, ".\\src\\Cdmirpts",
             {.application = rig::kReportsWithoutLine, .parent = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(MirrorPart, MirrorPartRow);
ZQ_COLLECTION_SUITE(MirrorParts, MirrorPartsRow);
}  // namespace rig

namespace {

class MirrorPartTables : public rig::ServerTest {};

TEST_F(MirrorPartTables, MirrorPart) {
  using M = IMirrorPartInternal;
  auto* part = Make<rig::FeatureRecorder<M>>("host mirror part", DIID_MirrorPart, factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (const rig::SlotRow& row : rig::CommonFeatureRows<M>()) {
    const std::string member = row.member;
    if (member != "FeatureEntryThree" && member != "FeatureEntryFour") rows.push_back(row);
  }
  rows.push_back({"get_MirrorPlane", {Slot<M>(5, {"out"})}});  // no plane from the recorder: E_FAIL
  rows.push_back({"put_MirrorPlane", {Slot<M>(6)}});
  rig::ExpectSlotTable(part, {DIID_MirrorPart, IID_IMirrorPartAuto, rows, rig::FeatureRowsElsewhere("MirrorPart")});
}

TEST_F(MirrorPartTables, MirrorParts) {
  using I = IMirrorPartsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host mirror parts", DIID_MirrorParts, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {Slot<I>(8)}});
  rig::ExpectSlotTable(list, {DIID_MirrorParts, IID_IMirrorPartsAuto, rows});
}

// ---------------------------------------------------------------- Add

using MirrorPartsHost = rig::FakeHostObject<testing::NiceMock<Mock<IMirrorPartsInternal>>>;

class MirrorPartsAdd : public rig::FaceTest<MirrorPartsHost, IMirrorPartsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    parts = Open("host mirror parts", DIID_MirrorParts, IID_IMirrorPartsAuto);
    ASSERT_TRUE(early_);
    object = Make<rig::FakeDispatch>("plane");
    created = Make<rig::FakeDispatch>("new mirror part");
  }
  void ExpectReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\Cdmirpts", "CDMirrorParts::IMirrorPartsAutoImp",
                            "Add");
    host::ClearErrorJournal();
  }

  MirrorPartsHost* parts = nullptr;
  rig::FakeDispatch *object = nullptr, *created = nullptr;
};

// The object's identity reaches the host; early- and late-bound.
TEST_F(MirrorPartsAdd, HandsTheHostTheObjectsIdentity) {
  EXPECT_CALL(*parts, Add(object->AsUnknown(), _)).Times(2).WillRepeatedly(rig::GiveObject(created));
  ComPtr<IDispatch> part;
  ASSERT_EQ(S_OK, early_->Add(object, part.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), part.Get());
  VARIANT objectArg;
  VariantInit(&objectArg);
  objectArg.vt = VT_DISPATCH;
  objectArg.pdispVal = object;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {objectArg});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// Add(null) and a null output: E_INVALIDARG, reported, with no host call,
// early- and late-bound; the host's failure returns unreported with the
// output as it was; a success without a new feature is E_FAIL.
TEST_F(MirrorPartsAdd, RefusesNullsAndAnswersTheHost) {
  EXPECT_CALL(*parts, Add(_, _)).Times(0);
  const int queries = parts->QueryCount();
  ComPtr<IDispatch> part;
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, part.put()));
  ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(object, nullptr));
  ExpectReport(E_INVALIDARG);
  VARIANT none;
  VariantInit(&none);
  none.vt = VT_DISPATCH;
  none.pdispVal = nullptr;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {none});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  ExpectReport(E_INVALIDARG);
  EXPECT_EQ(queries, parts->QueryCount());  // the host object was not even asked
  testing::Mock::VerifyAndClearExpectations(parts);

  const HRESULT failure = HRESULT_of(0x807B0045u);
  EXPECT_CALL(*parts, Add(_, _)).WillOnce(Return(failure)).WillOnce(Return(S_OK));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(failure, early_->Add(object, &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ(E_FAIL, early_->Add(object, &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the mirror plane

using MirrorPartHost =
    rig::FakeHostObject<testing::NiceMock<Mock<IMirrorPartInternal>>, testing::NiceMock<Mock<IFeatureInternal>>>;

class MirrorPartPlane : public rig::FaceTest<MirrorPartHost, IMirrorPartAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    part = Open("host mirror part", DIID_MirrorPart, IID_IMirrorPartAuto);
    ASSERT_TRUE(early_);
    plane = Make<rig::FakeDispatch>("plane");
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\Cdmirpt", "CDMirrorPart::IMirrorPartAutoImp",
                            member);
    host::ClearErrorJournal();
  }

  MirrorPartHost* part = nullptr;
  rig::FakeDispatch* plane = nullptr;
};

// The plane comes straight from the host, early- and late-bound; the host's
// failure returns unreported; no plane is E_FAIL with a null output; a null
// output is refused, reported, before the host.
TEST_F(MirrorPartPlane, Getter) {
  const HRESULT failure = HRESULT_of(0x807B0046u);
  EXPECT_CALL(*part, GetMirrorPlane(_))
      .WillOnce(rig::GiveObject(plane))
      .WillOnce(rig::GiveObject(plane))
      .WillOnce(Return(failure))
      .WillOnce([](IUnknown** out) {
        *out = nullptr;
        return S_OK;
      });
  ComPtr<IDispatch> got;
  ASSERT_EQ(S_OK, early_->get_MirrorPlane(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(plane), got.Get());
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"MirrorPlane", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(plane), late.result.pdispVal);
  late.result.Clear();
  auto* stale = Make<rig::FakeDispatch>("stale");
  IDispatch* out = stale;
  EXPECT_EQ(failure, early_->get_MirrorPlane(&out));
  EXPECT_EQ(E_FAIL, early_->get_MirrorPlane(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->get_MirrorPlane(nullptr));
  ExpectReport(E_INVALIDARG, "get_MirrorPlane");
}

// The plane's identity reaches the host, early- and late-bound; null is
// refused, reported, before the host.
TEST_F(MirrorPartPlane, Setter) {
  EXPECT_CALL(*part, SetMirrorPlane(plane->AsUnknown())).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_EQ(S_OK, early_->put_MirrorPlane(plane));
  VARIANT planeArg;
  VariantInit(&planeArg);
  planeArg.vt = VT_DISPATCH;
  planeArg.pdispVal = plane;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"MirrorPlane", DISPATCH_PROPERTYPUT, {planeArg}).hr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->put_MirrorPlane(nullptr));
  ExpectReport(E_INVALIDARG, "put_MirrorPlane");
}

}  // namespace
