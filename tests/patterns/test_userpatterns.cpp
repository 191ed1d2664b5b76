// The user-defined patterns and the user-defined pattern end to end: their
// rows of the common suites and their slot tables; AddByProfiles handing the
// host the value, the VARIANT and the object's identity (a null object
// refused and reported, no new feature E_FAIL); the pattern plane nulled
// first and Nothing without a plane; the occurrence index as the host
// numbers it.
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

ZQ_SUITE_ROW(UserPatternRow, rig::FeatureRow, UserDefinedPattern, ".\\src\\Cdudfptn", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(UserPatternsRow, rig::CollectionRow, UserDefinedPatterns, ".\\src\\Cdudptns",
             rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(UserDefinedPattern, UserPatternRow);
ZQ_COLLECTION_SUITE(UserDefinedPatterns, UserPatternsRow);
}  // namespace rig

namespace {

class UserPatternTables : public rig::ServerTest {};

TEST_F(UserPatternTables, UserDefinedPattern) {
  using P = IPatternFeatureInternal;
  auto* pattern = Make<rig::FeatureRecorder<IUserDefinedPatternInternal, IPatternFeatureInternal>>(
      "host user-defined pattern", DIID_UserDefinedPattern, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<IUserDefinedPatternInternal>();
  rows.push_back({"get_PatternPlane", {Slot<P>(4, {"out"})}});
  rows.push_back({"get_NumberOfInputFeatures", {Slot<P>(6, {rig::kClientArgs})}});
  rows.push_back({"GetInputFeatures", {Slot<P>(7, {"out"})}});  // no array from the recorder: E_POINTER
  rig::AddClientArgRows<P>(rows, {{"GetPatternFeatureValues", 8}, {"put_PatternPlane", 9}});
  rows.push_back({"get_OccurrenceIndex", {Slot<P>(10)}});
  rig::ExpectSlotTable(pattern,
                       {DIID_UserDefinedPattern, IID_IUserDefinedPatternAuto, rows,
                        rig::FeatureRowsElsewhere("UserDefinedPattern")});
}

TEST_F(UserPatternTables, UserDefinedPatterns) {
  using I = IUserDefinedPatternsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host user-defined patterns", DIID_UserDefinedPatterns,
                                                            factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"AddByProfiles", {Slot<I>(8)}});
  rig::ExpectSlotTable(list, {DIID_UserDefinedPatterns, IID_IUserDefinedPatternsAuto, rows});
}

// ---------------------------------------------------------------- AddByProfiles

using UserPatternsHost = rig::FakeHostObject<testing::NiceMock<Mock<IUserDefinedPatternsInternal>>>;

class UserPatternsAdd : public rig::FaceTest<UserPatternsHost, IUserDefinedPatternsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    patterns = Open("host user-defined patterns", DIID_UserDefinedPatterns, IID_IUserDefinedPatternsAuto);
    ASSERT_TRUE(early_);
    object = Make<rig::FakeDispatch>("object");
    created = Make<rig::FakeDispatch>("new pattern");
  }
  void ExpectReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\Cdudptns",
                            "CDUserDefinedPatterns::IUserDefinedPatternsAutoImp", "AddByProfiles");
    host::ClearErrorJournal();
  }

  UserPatternsHost* patterns = nullptr;
  rig::FakeDispatch *object = nullptr, *created = nullptr;
};

// The value and the VARIANT reach the host as the client gave them, with the
// object's identity; early- and late-bound.
TEST_F(UserPatternsAdd, PassesValueVariantAndIdentity) {
  EXPECT_CALL(*patterns, AddByProfiles(4, _, object->AsUnknown(), _))
      .Times(2)
      .WillRepeatedly([this](LONG, VARIANT profiles, IUnknown*, IUnknown** out) {
        EXPECT_EQ(VT_BSTR, profiles.vt);
        EXPECT_EQ(std::u16string(u"profiles"), std::u16string(profiles.bstrVal));
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> pattern;
  ASSERT_EQ(S_OK, early_->AddByProfiles(4, rig::VarBstr(u"profiles"), object, pattern.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), pattern.Get());
  VARIANT objectArg;
  VariantInit(&objectArg);
  objectArg.vt = VT_DISPATCH;
  objectArg.pdispVal = object;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddByProfiles", DISPATCH_METHOD,
                                   {rig::VarI4(4), rig::VarBstr(u"profiles"), objectArg});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A null object or output: E_INVALIDARG, reported, no host call. The host's
// failure returns unreported, the output as it was; a success without a new
// feature is E_FAIL.
TEST_F(UserPatternsAdd, RefusesNullsAndAnswersTheHost) {
  EXPECT_CALL(*patterns, AddByProfiles(_, _, _, _)).Times(0);
  ComPtr<IDispatch> pattern;
  EXPECT_EQ(E_INVALIDARG, early_->AddByProfiles(1, rig::VarMissing(), nullptr, pattern.put()));
  ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->AddByProfiles(1, rig::VarMissing(), object, nullptr));
  ExpectReport(E_INVALIDARG);
  testing::Mock::VerifyAndClearExpectations(patterns);

  const HRESULT failure = HRESULT_of(0x807B0043u);
  EXPECT_CALL(*patterns, AddByProfiles(_, _, _, _)).WillOnce(Return(failure)).WillOnce(Return(S_OK));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(failure, early_->AddByProfiles(1, rig::VarMissing(), object, &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_FAIL, early_->AddByProfiles(1, rig::VarMissing(), object, &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
}

// ---------------------------------------------------------------- the item

using UserPatternHost =
    rig::FakeHostObject<testing::NiceMock<Mock<IUserDefinedPatternInternal>>,
                        testing::NiceMock<Mock<IFeatureInternal>>, testing::NiceMock<Mock<IPatternFeatureInternal>>>;

class UserPatternItem : public rig::FaceTest<UserPatternHost, IUserDefinedPatternAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    pattern = Open("host user-defined pattern", DIID_UserDefinedPattern, IID_IUserDefinedPatternAuto);
    ASSERT_TRUE(early_);
  }

  UserPatternHost* pattern = nullptr;
};

// The output is nulled before the host is asked: a failing host leaves it
// null; no plane is Nothing with success, early- and late-bound; a plane
// without a face reports its failed query.
TEST_F(UserPatternItem, PatternPlane) {
  const HRESULT failure = HRESULT_of(0x807B0044u);
  auto* faceless = Make<rig::FakeUnknown>("plane without a face");
  EXPECT_CALL(*pattern, GetPatternPlane(_))
      .WillOnce(Return(failure))
      .WillOnce([](IUnknown** out) {
        *out = nullptr;
        return S_OK;
      })
      .WillOnce([](IUnknown** out) {
        *out = nullptr;
        return S_OK;
      })
      .WillOnce(rig::GiveObject(faceless));
  auto* stale = Make<rig::FakeDispatch>("stale");
  IDispatch* plane = stale;
  EXPECT_EQ(failure, early_->get_PatternPlane(&plane));
  EXPECT_EQ(nullptr, plane);
  plane = stale;
  EXPECT_EQ(S_OK, early_->get_PatternPlane(&plane));
  EXPECT_EQ(nullptr, plane);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"PatternPlane", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(nullptr, late.result.pdispVal);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->get_PatternPlane(&plane));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdudfptn",
                          "CDUserDefinedPattern::IUserDefinedPatternAutoImp", "get_PatternPlane");
}

// The index is the host's own: the host's 0 reads 0. A null occurrence or
// output is refused before the host.
TEST_F(UserPatternItem, OccurrenceIndexAsTheHostNumbersIt) {
  auto* occurrence = Make<rig::FakeDispatch>("occurrence");
  EXPECT_CALL(*pattern, GetOccurrenceIndex(occurrence->AsUnknown(), _))
      .Times(2)
      .WillRepeatedly([](IUnknown*, LONG* index) {
        *index = 0;
        return S_OK;
      });
  LONG index = -1;
  EXPECT_EQ(S_OK, early_->get_OccurrenceIndex(occurrence, &index));
  EXPECT_EQ(0, index);
  VARIANT occurrenceArg;
  VariantInit(&occurrenceArg);
  occurrenceArg.vt = VT_DISPATCH;
  occurrenceArg.pdispVal = occurrence;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"OccurrenceIndex", DISPATCH_PROPERTYGET, {occurrenceArg});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(0, late.result.lVal);
  EXPECT_CALL(*pattern, GetOccurrenceIndex(_, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(nullptr, &index));
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(occurrence, nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
