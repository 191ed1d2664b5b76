// The mirror copies and the mirror copy end to end: their rows of the common
// suites and their slot tables; Add handing the host the client's object, the
// value and the VARIANT unchanged and the constant 1; the occurrences
// numbered from 1 both ways; the held features and the objects of an
// occurrence handed out as IDispatch (an empty list, an object without a
// face, no array from the host); no pattern plane is Nothing.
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

ZQ_SUITE_ROW(MirrorCopyRow, rig::FeatureRow, MirrorCopy, ".\\src\\Mirrcopy", {}, rig::kQuietParentLines);
ZQ_SUITE_ROW(MirrorCopiesRow, rig::CollectionRow, MirrorCopies, ".\\src\\Mirrcps",
             {.application = rig::kReportsWithoutLine, .parent = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(MirrorCopy, MirrorCopyRow);
ZQ_COLLECTION_SUITE(MirrorCopies, MirrorCopiesRow);
}  // namespace rig

namespace {

class MirrorCopyTables : public rig::ServerTest {};

TEST_F(MirrorCopyTables, MirrorCopy) {
  using P = IPatternFeatureInternal;
  auto* copy = Make<rig::FeatureRecorder<IMirrorCopyInternal, IPatternFeatureInternal>>(
      "host mirror copy", DIID_MirrorCopy, factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (const rig::SlotRow& row : rig::CommonFeatureRows<IMirrorCopyInternal>()) {
    const std::string member = row.member;
    if (member != "FeatureEntryThree" && member != "FeatureEntryFour") rows.push_back(row);
  }
  rows.push_back({"get_PatternPlane", {Slot<P>(4, {"out"})}});
  rows.push_back({"get_NumberOfInputFeatures", {Slot<P>(6, {rig::kClientArgs})}});
  rows.push_back({"GetInputFeatures", {Slot<P>(7, {"out"})}});  // no array from the recorder: E_POINTER
  rows.push_back({"GetOccurrenceObjects", {Slot<P>(11, {"100", "out"})}});
  rig::AddClientArgRows<P>(rows, {{"GetPatternFeatureValues", 8}, {"put_PatternPlane", 9}});
  rows.push_back({"get_OccurrenceIndex", {Slot<P>(10)}});
  rig::ExpectSlotTable(copy, {DIID_MirrorCopy, IID_IMirrorCopyAuto, rows, rig::FeatureRowsElsewhere("MirrorCopy")});
}

TEST_F(MirrorCopyTables, MirrorCopies) {
  using I = IMirrorCopiesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host mirror copies", DIID_MirrorCopies, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {Slot<I>(8)}});
  rig::ExpectSlotTable(list, {DIID_MirrorCopies, IID_IMirrorCopiesAuto, rows});
}

// ---------------------------------------------------------------- Add

using MirrorCopiesHost = rig::FakeHostObject<testing::NiceMock<Mock<IMirrorCopiesInternal>>>;

class MirrorCopiesAdd : public rig::FaceTest<MirrorCopiesHost, IMirrorCopiesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    copies = Open("host mirror copies", DIID_MirrorCopies, IID_IMirrorCopiesAuto);
    ASSERT_TRUE(early_);
    object = Make<rig::FakeDispatch>("object");
    created = Make<rig::FakeDispatch>("new mirror copy");
  }

  MirrorCopiesHost* copies = nullptr;
  rig::FakeDispatch *object = nullptr, *created = nullptr;
};

// The host gets the client's object itself, the value, the VARIANT as the
// client built it (of any type) and 1; nothing reports.
TEST_F(MirrorCopiesAdd, PassesItsArgumentsUnchangedAndOne) {
  struct Case {
    const char* name;
    VARIANT options;
  };
  VARIANT empty;
  VariantInit(&empty);
  const Case cases[] = {{"a text", rig::VarBstr(u"side")}, {"a double", rig::VarR8(2.5)}, {"empty", empty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool late : {false, true}) {
      EXPECT_CALL(*copies, Add(static_cast<IDispatch*>(object), 7, _, 1, _))
          .WillOnce([&](IDispatch*, LONG, VARIANT options, LONG, IUnknown** out) {
            EXPECT_EQ(c.options.vt, options.vt);
            if (c.options.vt == VT_BSTR) {
              EXPECT_EQ(std::u16string(u"side"), std::u16string(options.bstrVal));
            }
            if (c.options.vt == VT_R8) {
              EXPECT_EQ(2.5, options.dblVal);
            }
            (*out = created->AsUnknown())->AddRef();
            return S_OK;
          });
      if (late) {
        VARIANT objectArg;
        VariantInit(&objectArg);
        objectArg.vt = VT_DISPATCH;
        objectArg.pdispVal = object;
        rig::LateCall call =
            rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {objectArg, rig::VarI4(7), c.options});
        ASSERT_EQ(S_OK, call.hr);
        EXPECT_EQ(static_cast<IDispatch*>(created), call.result.pdispVal);
        call.result.Clear();
      } else {
        ComPtr<IDispatch> copy;
        ASSERT_EQ(S_OK, early_->Add(object, 7, c.options, copy.put()));
        EXPECT_EQ(static_cast<IDispatch*>(created), copy.Get());
      }
      testing::Mock::VerifyAndClearExpectations(copies);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// A null object or output is refused before the host; the host's failure is
// returned and a success without a new feature is E_FAIL, the output left
// as it was; nothing reports.
TEST_F(MirrorCopiesAdd, RefusesNullsAndAnswersTheHost) {
  EXPECT_CALL(*copies, Add(_, _, _, _, _)).Times(0);
  ComPtr<IDispatch> copy;
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, 1, rig::VarMissing(), copy.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(object, 1, rig::VarMissing(), nullptr));
  VARIANT none;
  VariantInit(&none);
  none.vt = VT_DISPATCH;
  none.pdispVal = nullptr;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {none, rig::VarI4(1), rig::VarI4(0)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  testing::Mock::VerifyAndClearExpectations(copies);

  const HRESULT failure = HRESULT_of(0x807B0042u);
  EXPECT_CALL(*copies, Add(_, _, _, _, _)).WillOnce(Return(failure)).WillOnce(Return(S_OK));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(failure, early_->Add(object, 1, rig::VarMissing(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ(E_FAIL, early_->Add(object, 1, rig::VarMissing(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the item's pattern block

using MirrorFeatureCopyHost =
    rig::FakeHostObject<testing::NiceMock<Mock<IMirrorCopyInternal>>, testing::NiceMock<Mock<IFeatureInternal>>,
                        testing::NiceMock<Mock<IPatternFeatureInternal>>>;

class MirrorFeatureCopyItem : public rig::FaceTest<MirrorFeatureCopyHost, IMirrorCopyAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    copy = Open("host mirror copy", DIID_MirrorCopy, IID_IMirrorCopyAuto);
    ASSERT_TRUE(early_);
  }
  void TearDown() override {
    if (objects) SafeArrayDestroy(objects);
    FaceTest::TearDown();
  }
  // The upper bound of the client's array (-1: empty).
  LONG UpperBound() const {
    LONG upper = -2;
    EXPECT_EQ(S_OK, SafeArrayGetUBound(objects, 1, &upper));
    return upper;
  }

  MirrorFeatureCopyHost* copy = nullptr;
  SAFEARRAY* objects = nullptr;
};

// Occurrence 1 is the host's 0, early- and late-bound; 0 and below are
// refused before the host; the object the host places in its occurrence 0
// reads 1.
TEST_F(MirrorFeatureCopyItem, OccurrencesAreNumberedFromOne) {
  auto* held = Make<rig::FakeDispatch>("held object");
  EXPECT_CALL(*copy, GetOccurrenceObjects(0, _)).Times(2).WillRepeatedly([held](LONG, SAFEARRAY** out) {
    *out = rig::UnknownArray({held});
    return S_OK;
  });
  ASSERT_EQ(S_OK, early_->GetOccurrenceObjects(1, &objects));
  EXPECT_EQ(0, UpperBound());
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &objects;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"GetOccurrenceObjects", DISPATCH_METHOD, {rig::VarI4(1), byRef}).hr);
  EXPECT_EQ(0, UpperBound());
  for (LONG below : {0, -1}) EXPECT_EQ(E_INVALIDARG, early_->GetOccurrenceObjects(below, &objects));

  auto* object = Make<rig::FakeDispatch>("object");
  EXPECT_CALL(*copy, GetOccurrenceIndex(object->AsUnknown(), _)).Times(2).WillRepeatedly([](IUnknown*, LONG* index) {
    *index = 0;
    return S_OK;
  });
  LONG occurrence = -1;
  EXPECT_EQ(S_OK, early_->get_OccurrenceIndex(object, &occurrence));
  EXPECT_EQ(1, occurrence);
  VARIANT objectArg;
  VariantInit(&objectArg);
  objectArg.vt = VT_DISPATCH;
  objectArg.pdispVal = object;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"get_OccurrenceIndex", DISPATCH_METHOD, {objectArg});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(1, late.result.lVal);
  EXPECT_CALL(*copy, GetOccurrenceIndex(_, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(nullptr, &occurrence));
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(object, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The host's lists reach the client as arrays of IDispatch: an empty list as
// an empty array; a held object without a face fails the member, leaves the
// client's array as it was and still destroys the host's array (its element
// released); no array from the host is E_POINTER.
TEST_F(MirrorFeatureCopyItem, ListsOfHeldObjects) {
  auto* faceless = Make<rig::FakeUnknown>("object without a face");
  auto* held = Make<rig::FakeDispatch>("held object");
  struct Case {
    const char* name;
    std::vector<rig::FakeObject*> list;
    bool noArray;
    HRESULT expected;
  };
  const Case cases[] = {{"empty", {}, false, S_OK},
                        {"one object", {held}, false, S_OK},
                        {"an object without a face", {held, faceless}, false, E_NOINTERFACE},
                        {"no array", {}, true, E_POINTER}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto give = [&c](SAFEARRAY** out) {
      *out = c.noArray ? nullptr : rig::UnknownArray(c.list);
      return S_OK;
    };
    ON_CALL(*copy, GetInputFeatures(_)).WillByDefault(give);
    ON_CALL(*copy, GetOccurrenceObjects(2, _)).WillByDefault([give](LONG, SAFEARRAY** out) { return give(out); });
    ON_CALL(*copy, GetInputFeatureCount(_)).WillByDefault([&c](LONG* count) {
      *count = static_cast<LONG>(c.list.size());
      return S_OK;
    });
    for (int member = 0; member < 2; ++member) {
      SAFEARRAY* previous = SafeArrayCreateVector(VT_DISPATCH, 0, 3);
      objects = previous;
      const HRESULT hr =
          member == 0 ? early_->GetInputFeatures(&objects) : early_->GetOccurrenceObjects(3, &objects);
      EXPECT_EQ(c.expected, hr);
      if (SUCCEEDED(c.expected)) {
        EXPECT_NE(previous, objects);  // replaced (and destroyed)
        EXPECT_EQ(static_cast<LONG>(c.list.size()) - 1, UpperBound());
      } else {
        EXPECT_EQ(previous, objects);
      }
      SafeArrayDestroy(objects);
      objects = nullptr;
    }
  }
  // Late-bound, an empty list.
  ON_CALL(*copy, GetInputFeatures(_)).WillByDefault([](SAFEARRAY** out) {
    *out = rig::UnknownArray({});
    return S_OK;
  });
  ON_CALL(*copy, GetInputFeatureCount(_)).WillByDefault([](LONG* count) {
    *count = 0;
    return S_OK;
  });
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &objects;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"GetInputFeatures", DISPATCH_METHOD, {byRef}).hr);
  EXPECT_EQ(-1, UpperBound());
  EXPECT_TRUE(Reports().empty());
}

// No plane from the host is Nothing, early- and late-bound.
TEST_F(MirrorFeatureCopyItem, NoPatternPlaneIsNothing) {
  EXPECT_CALL(*copy, GetPatternPlane(_)).Times(2).WillRepeatedly([](IUnknown** out) {
    *out = nullptr;
    return S_OK;
  });
  auto* stale = Make<rig::FakeDispatch>("stale");
  IDispatch* plane = stale;
  EXPECT_EQ(S_OK, early_->get_PatternPlane(&plane));
  EXPECT_EQ(nullptr, plane);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"PatternPlane", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(nullptr, late.result.pdispVal);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
