// Copied parts end to end: the slot tables and suite rows of the copied part
// and its collection; slot 20's answer as a Boolean (S_OK true, S_FALSE
// false, a failure returned); the material link read and set on the part's
// parent, any true VARIANT_BOOL linking, every failure reported and the
// getter's output false on every failing path.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/patterns.h"
#include "fakes/patterns_rec.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "idl/patterns.h"

namespace {

using rig::Slot;
using testing::Return;

ZQ_SUITE_ROW(CopiedPartRow, rig::FeatureRow, CopiedPart, ".\\src\\Cdcoppar", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(CopiedPartsRow, rig::CollectionRow, CopiedParts, ".\\src\\Cdcoppar", rig::kApplicationItemLines);

}  // namespace

namespace rig {
// The name given here, CopiedPart, is also the string the table test passes to
// FeatureRowsElsewhere, so the two have to be changed together.
ZQ_FEATURE_SUITE(CopiedPart, CopiedPartRow);
ZQ_COLLECTION_SUITE(CopiedParts, CopiedPartsRow);
}  // namespace rig

namespace {

// The common feature rows without those of the members the class lacks.
std::vector<rig::SlotRow> CopiedPartCommonRows(const std::vector<std::string>& without) {
  // Rows are dropped by exact member name and the rest keep their order. A name in the list that
  // matches no row is ignored without a failure, so a misspelt entry leaves its row in the table.
  std::vector<rig::SlotRow> kept;
  for (rig::SlotRow& row : rig::CommonFeatureRows<ICopiedPartInternal>()) {
    bool skip = false;
    for (const std::string& name : without) skip = skip || name == row.member;
    if (!skip) kept.push_back(row);
  }
  return kept;
}

class CopiedPartTables : public rig::ServerTest {};

TEST_F(CopiedPartTables, CopiedPart) {
  using C = ICopiedPartInternal;
  auto* part = Make<rig::FeatureRecorder<C>>("host copied part", DIID_CopiedPart, factory_.Get());
  std::vector<rig::SlotRow> rows = CopiedPartCommonRows({"FeatureEntryThree", "FeatureEntryFour"});
  // Slots 18 to 20 are listed with no arguments. Slot 20's row sits beside a test of its own,
  // because its HRESULT is turned into the value handed back.
  rows.push_back({"CopiedPartEntryEighteen", {Slot<C>(18, {})}});
  rows.push_back({"CopiedPartEntryNineteen", {Slot<C>(19, {})}});
  rows.push_back({"get_CopiedPartEntryTwenty", {Slot<C>(20, {})}});
  // These rows pair each member with its slot from 5 to 14. Slot 9 is absent here and gets its own
  // row below, as it has an output argument.
  rig::AddClientArgRows<C>(rows, {{"CopiedPartEntryFive", 5}, {"CopiedPartEntrySix", 6}, {"CopiedPartEntrySeven", 7},
                                  {"CopiedPartEntryEight", 8}, {"put_CopiedPartEntryTen", 10},
                                  {"CopiedPartEntryEleven", 11}, {"CopiedPartEntryTwelve", 12},
                                  {"CopiedPartEntryThirteen", 13}, {"CopiedPartEntryFourteen", 14}});
  rows.push_back({"get_CopiedPartEntryNine", {Slot<C>(9, {"out"})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("CopiedPart");
  // Neither half of the property has a slot row: both go through the document engine on the part's
  // parent. The string names the test that covers them, so it must follow if that test is renamed.
  elsewhere.push_back({"get_LinkMaterial", "CopiedPartItem.LinkMaterialRoundTrips"});
  elsewhere.push_back({"put_LinkMaterial", "CopiedPartItem.LinkMaterialRoundTrips"});
  rig::ExpectSlotTable(part, {DIID_CopiedPart, IID_ICopiedPartAuto, rows, elsewhere});
}

TEST_F(CopiedPartTables, CopiedParts) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<ICopiedPartsInternal>>>("host copied parts", DIID_CopiedParts,
                                                                               factory_.Get());
  rig::ExpectSlotTable(list,
                       {DIID_CopiedParts, IID_ICopiedPartsAuto, rig::CommonCollectionRows<ICopiedPartsInternal>()});
}

// ---------------------------------------------------------------- the item's own members

using CopiedPartHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<ICopiedPartInternal>>,
                                           testing::NiceMock<rig::Mock<IFeatureInternal>>>;

class CopiedPartItem : public rig::FaceTest<CopiedPartHost, ICopiedPartAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    part = Open("host copied part", DIID_CopiedPart, IID_ICopiedPartAuto);
    // A fatal failure here keeps the test body from running, so the tests can use early_ without
    // checking it again.
    ASSERT_TRUE(early_);
    owner = Make<rig::FakeUnknown>("copied part's file");
  }
  // Clearing the journal after the check lets one test go through several failures, each compared
  // against a fresh journal.
  void ExpectOneReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\Cdcoppar", "CDCopiedPart::ICopiedPartAutoImp",
                            member);
    host::ClearErrorJournal();
  }

  CopiedPartHost* part = nullptr;
  rig::FakeUnknown* owner = nullptr;
  HRESULT parentAnswer = S_OK;
  // Kept apart from parentAnswer so that a lookup can succeed and still give no object.
  bool giveParent = true;
  int linkedAnswer = 0;
  // Shared by the engine's getter and setter, so one case can fail both directions.
  HRESULT linkAnswer = S_OK;
  std::vector<int> links;  // what the setter handed the document engine

  // The override is declared after the fields its lambda reads, so it is destroyed before them.
  // The reference added is the caller's to release. Without a parent, *out is left untouched, so
  // the caller sees whatever it put there before the call.
  host::ScopedOrdinal<host::Module::PartModelling, 12045> parent_{[this](IUnknown* object, REFIID riid, void** out) {
    EXPECT_EQ(part->Identity(), object);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    if (giveParent) {
      owner->AsUnknown()->AddRef();
      *out = owner->AsUnknown();
    }
    return parentAnswer;
  }};
  // The answer is written even when linkAnswer is a failure, which lets a test show that the
  // getter discards it.
  host::ScopedOrdinal<host::Module::DocumentEngine, host::kJIsFileMaterialLinked> linked_{
      [this](IUnknown* object, int* answer) {
        EXPECT_EQ(owner->AsUnknown(), object);
        *answer = linkedAnswer;
        return linkAnswer;
      }};
  host::ScopedOrdinal<host::Module::DocumentEngine, host::kJSetLinkMaterailOnFile> link_{
      [this](IUnknown* object, int link) {
        EXPECT_EQ(owner->AsUnknown(), object);
        // The value is recorded before the result is returned, so a failing call still counts as
        // having reached the engine.
        links.push_back(link);
        return linkAnswer;
      }};
};

// Slot 20's result is the answer: S_OK true, any other success false (S_OK
// returned), a failure returned; early- and late-bound.
TEST_F(CopiedPartItem, EntryTwentyReadsTheResultOfSlotTwenty) {
  struct Case {
    HRESULT slot;
    VARIANT_BOOL value;
    HRESULT hr;
  } const cases[] = {{S_OK, VARIANT_TRUE, S_OK}, {S_FALSE, VARIANT_FALSE, S_OK}, {E_ACCESSDENIED, VARIANT_FALSE, E_ACCESSDENIED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    ON_CALL(*part, TestCopiedPartEntryTwenty()).WillByDefault(Return(c.slot));
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a member that leaves its output
    // unwritten fails the comparison.
    VARIANT_BOOL value = 7;
    EXPECT_EQ(c.hr, early_->get_CopiedPartEntryTwenty(&value));
    EXPECT_EQ(c.value, value);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"CopiedPartEntryTwenty", DISPATCH_PROPERTYGET);
    // Late-bound, the failure arrives as DISP_E_EXCEPTION with the slot's own code in scode;
    // early-bound, that code is the return value itself.
    if (SUCCEEDED(c.hr)) {
      ASSERT_EQ(S_OK, late.hr);
      EXPECT_EQ(VT_BOOL, late.result.vt);
      EXPECT_EQ(c.value, late.result.boolVal);
    } else {
      EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(c.hr, late.scode);
    }
  }
  EXPECT_EQ(E_INVALIDARG, early_->get_CopiedPartEntryTwenty(nullptr));
  // The slot's E_ACCESSDENIED is returned without a report, unlike the failures of LinkMaterial.
  EXPECT_TRUE(Reports().empty());
}

// Any true VARIANT_BOOL links the material (as the getter reads any nonzero
// answer as linked); VARIANT_FALSE unlinks.
TEST_F(CopiedPartItem, LinkMaterialRoundTrips) {
  EXPECT_EQ(S_OK, early_->put_LinkMaterial(VARIANT_TRUE));
  // 1 is true but differs from VARIANT_TRUE, so a setter comparing with VARIANT_TRUE would unlink
  // here.
  EXPECT_EQ(S_OK, early_->put_LinkMaterial(1));
  EXPECT_EQ(S_OK, early_->put_LinkMaterial(VARIANT_FALSE));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"LinkMaterial", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  // A VT_I4 of 1 checks that a late-bound client may pass a number where the property takes a
  // VARIANT_BOOL.
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"LinkMaterial", DISPATCH_PROPERTYPUT, {rig::VarI4(1)}).hr);
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"LinkMaterial", DISPATCH_PROPERTYPUT, {rig::VarBool(false)}).hr);
  // Three early-bound puts, then three late-bound ones. VARIANT_TRUE is -1, yet the engine
  // receives 1, so the setter normalises the value instead of passing it through.
  EXPECT_EQ((std::vector<int>{1, 1, 0, 1, 1, 0}), links);
  for (int answer : {0, 1, 2, -1}) {
    linkedAnswer = answer;
    VARIANT_BOOL value = 7;
    EXPECT_EQ(S_OK, early_->get_LinkMaterial(&value));
    EXPECT_EQ(answer ? VARIANT_TRUE : VARIANT_FALSE, value);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"LinkMaterial", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, late.hr);
    EXPECT_EQ(answer ? VARIANT_TRUE : VARIANT_FALSE, late.result.boolVal);
  }
  EXPECT_EQ(E_INVALIDARG, early_->get_LinkMaterial(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// A failed parent lookup, no parent, or a failing document engine: the
// failure is reported and returned, the getter's output false.
TEST_F(CopiedPartItem, LinkMaterialFailuresAreReported) {
  struct Case {
    const char* name;
    HRESULT parent;
    bool give;
    HRESULT engine;
    HRESULT expected;
  } const cases[] = {
      {"parent lookup fails", E_ACCESSDENIED, false, S_OK, E_ACCESSDENIED},
      {"no parent", S_OK, false, S_OK, E_POINTER},
      {"the document engine fails", S_OK, true, E_NOTIMPL, E_NOTIMPL},
  };
  // The engine claims a linked material throughout, so in the last case the false output can only
  // come from the failure.
  linkedAnswer = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parentAnswer = c.parent;
    giveParent = c.give;
    linkAnswer = c.engine;
    VARIANT_BOOL value = VARIANT_TRUE;
    EXPECT_EQ(c.expected, early_->get_LinkMaterial(&value));
    EXPECT_EQ(VARIANT_FALSE, value);
    ExpectOneReport(c.expected, "get_LinkMaterial");
    links.clear();
    EXPECT_EQ(c.expected, early_->put_LinkMaterial(VARIANT_TRUE));
    // Without a parent the setter stops before the engine. In the last case the engine is called
    // once and its E_NOTIMPL comes back.
    EXPECT_EQ(c.give ? 1u : 0u, links.size());
    ExpectOneReport(c.expected, "put_LinkMaterial");
  }
}

// The entries' object: null is refused before the host; the host's object
// handed out as its IDispatch.
TEST_F(CopiedPartItem, EntryObjects) {
  EXPECT_CALL(*part, SetCopiedPartObject(testing::_)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->put_CopiedPartEntryTen(nullptr));
  // Ends the ban on calls, so that the expectation below starts afresh on the same mock.
  testing::Mock::VerifyAndClearExpectations(part);
  auto* object = Make<rig::FakeDispatch>("copied object");
  EXPECT_CALL(*part, SetCopiedPartObject(object->AsUnknown())).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->put_CopiedPartEntryTen(object));
  // The host hands out an IUnknown with a reference for the caller, and the client must receive
  // the same object's IDispatch pointer.
  ON_CALL(*part, GetCopiedPartObject(testing::_)).WillByDefault([object](IUnknown** out) {
    (*out = object->AsUnknown())->AddRef();
    return S_OK;
  });
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, early_->get_CopiedPartEntryNine(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(object), got.Get());
}

}  // namespace

namespace {

// The collection's parent: slot 4's, or when slot 4 fails the part-modelling
// services' parent lookup, whose answer counts.
using CopiedPartsHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<ICopiedPartsInternal>>>;
class CopiedPartsParent : public rig::FaceTest<CopiedPartsHost, ICopiedPartsAuto> {};

TEST_F(CopiedPartsParent, FoundByThePartServicesWhenTheListHasNone) {
  auto* list = Open("host copied parts", DIID_CopiedParts, IID_ICopiedPartsAuto);
  ASSERT_TRUE(early_);
  auto* model = Make<rig::FakeDispatch>("model");
  ON_CALL(*list, GetParent(testing::_)).WillByDefault(Return(E_FAIL));
  HRESULT lookup = S_OK;
  // This override captures locals by reference and is declared after them, so it is gone before
  // they are. On failure it gives no object.
  host::ScopedOrdinal<host::Module::PartModelling, 12045> parent{[&](IUnknown* object, REFIID, void** out) {
    EXPECT_EQ(list->Identity(), object);
    if (SUCCEEDED(lookup)) {
      model->AsUnknown()->AddRef();
      *out = model->AsUnknown();
    }
    return lookup;
  }};
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, early_->get_Parent(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(model), got.Get());
  lookup = E_ACCESSDENIED;
  // Releases the model from the first call before the pointer is used as an output again.
  got = nullptr;
  // The lookup's E_ACCESSDENIED comes back, not slot 4's E_FAIL, and the journal stays empty.
  EXPECT_EQ(E_ACCESSDENIED, early_->get_Parent(got.put()));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
