// The face offset and its collection end to end, early- and late-bound: the
// rows of the common feature and collection members and both slot tables
// against PART.tlb; the item's attribute table (each property under its
// identifier); the collection's Add, which makes the client's objects
// references in the model's context and hands them to the host's add in its
// order, refusing what the client left out before the host hears of it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host_journal.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "faceedit_attributes.h"
#include "feature_suite.h"
#include "fakes/documents.h"
#include "fakes/faceedits.h"
#include "fakes/faceedits_rec.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/faceedits.h"

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::Return;

constexpr const char* kFaceOffsetsPath = ".\\src\\faceoffsets";
constexpr const char* kFaceOffsetsImp = "CDFaceOffsets::IFaceOffsetsAutoImp";

// Only the application reports; the parent falls back to the part-modelling
// services' lookup; the name is read and written through them.
ZQ_SUITE_ROW(FaceOffsetRow, rig::FeatureRow, FaceOffset, ".\\src\\faceoffset", rig::kPartServicesVariants,
             {.application = rig::kReportsWithoutLine});

// The application and Item report a failed IDispatch query, no line stated.
ZQ_SUITE_ROW(FaceOffsetsRow, rig::CollectionRow, FaceOffsets, ".\\src\\faceoffsets", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(FaceOffset, FaceOffsetRow);
ZQ_COLLECTION_SUITE(FaceOffsets, FaceOffsetsRow);
}  // namespace rig

namespace {

class FaceOffsetTables : public rig::ServerTest {};

// The attribute members reach no internal interface: the attribute table
// below checks them through the part-modelling services.
TEST_F(FaceOffsetTables, FaceOffset) {
  using O = IFaceOffsetInternal;
  auto* offset = Make<rig::FeatureRecorder<O>>("host face offset", DIID_FaceOffset, factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<O>()) {
    const std::string member = row.member;
    if (member == "Reorder" || member == "GetStyle" || member == "FeatureEntryTwentyFour" ||
        member == "GetFeatureEntryTwentyFive")
      continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();  // the part-modelling services
    rows.push_back(row);
  }
  std::vector<std::string> names;
  for (const char* property : {"FacesToOffset", "FaceOffsetBlendType", "AlongOrReverseVector", "Distance",
                               "ToReferenceEntity", "ToPoint", "DistanceFromKeyPoint",
                               "AlongOrReverseDirectionToKeyPoint"}) {
    names.push_back(std::string("get_") + property);
    names.push_back(std::string("put_") + property);
  }
  for (const std::string& name : names) rows.push_back({name.c_str(), {}});
  rig::ExpectSlotTable(offset, {DIID_FaceOffset, IID_IFaceOffsetAuto, rows, {}});
}

TEST_F(FaceOffsetTables, FaceOffsets) {
  using I = IFaceOffsetsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host face offsets", DIID_FaceOffsets, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_FaceOffsets, IID_IFaceOffsetsAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "FaceOffsetsAdd.MakesTheReferencesInTheModelsContext"}}});
}

// ---------------------------------------------------------------- the attributes

class FaceOffsetAttributes : public faceedit_rig::AttributeTest<IFaceOffsetInternal, IFaceOffsetAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    OpenFeature("host face offset", DIID_FaceOffset, IID_IFaceOffsetAuto);
    ASSERT_TRUE(early_);
  }
};

// Each property under its identifier; the blend type is the one the face
// move and the face rotate keep under 444.
TEST_F(FaceOffsetAttributes, EachPropertyUnderItsIdentifier) {
  using faceedit_rig::Held;
  ExpectAttributeTable({{u"FaceOffsetBlendType", 444, Held::Number},
                        {u"FacesToOffset", 467, Held::Object},
                        {u"Distance", 468, Held::Number},
                        {u"ToPoint", 469, Held::Object},
                        {u"ToReferenceEntity", 470, Held::Object},
                        {u"DistanceFromKeyPoint", 471, Held::Number},
                        {u"AlongOrReverseVector", 472, Held::Number},
                        {u"AlongOrReverseDirectionToKeyPoint", 473, Held::Number}});
  // A stored 1.0 reads back as 1.
  numbers[473] = 1.0;
  LONG value = 0;
  EXPECT_EQ(S_OK, early_->get_AlongOrReverseDirectionToKeyPoint(&value));
  EXPECT_EQ(1, value);
}

// ---------------------------------------------------------------- Add

using FaceOffsetsHost = rig::FakeHostObject<testing::NiceMock<Mock<IFaceOffsetsInternal>>>;
using FaceOffsetsModel = rig::HostFake<Mock<IModelInternal>>;

class FaceOffsetsAdd : public rig::FaceTest<FaceOffsetsHost, IFaceOffsetsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    offsets = Open("host face offsets", DIID_FaceOffsets, IID_IFaceOffsetsAuto);
    ASSERT_TRUE(early_);
    model = Make<FaceOffsetsModel>("model");
    context = Make<rig::FakeUnknown>("model's context");
    created = Make<rig::FakeDispatch>("new face offset");
    faces = Make<rig::FakeDispatch>("faces");
    entity = Make<rig::FakeDispatch>("entity");
    point = Make<rig::FakeDispatch>("key point");
    for (rig::FakeDispatch* object : {faces, entity, point})
      made[object->AsUnknown()] = Make<rig::FakeUnknown>("reference");
    ON_CALL(Host(), GetParent(_)).WillByDefault(rig::GiveObject(model));
    ON_CALL(*model, GetNamedOwner(_)).WillByDefault([this](IUnknown** out) {
      *out = context ? context->AsUnknown() : nullptr;
      if (*out) (*out)->AddRef();
      return S_OK;
    });
  }
  void ExpectReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, kFaceOffsetsPath, kFaceOffsetsImp, "Add");
    host::ClearErrorJournal();
  }
  Mock<IFaceOffsetsInternal>& Host() { return *offsets; }
  IUnknown* ReferenceOf(rig::FakeDispatch* object) { return made[object->AsUnknown()]->AsUnknown(); }

  FaceOffsetsHost* offsets = nullptr;
  FaceOffsetsModel* model = nullptr;
  rig::FakeUnknown* context = nullptr;
  rig::FakeDispatch *created = nullptr, *faces = nullptr, *entity = nullptr, *point = nullptr;
  std::map<IUnknown*, rig::FakeUnknown*> made;
  std::vector<std::string> journal;
  HRESULT makeAnswer = S_OK;  // for the entity
  host::ScopedOrdinal<host::Module::PartModelling, 37201> make_{
      [this](IUnknown* in, LONG count, IUnknown** objects, IUnknown** out) {
        EXPECT_EQ(context->AsUnknown(), in);
        EXPECT_EQ(1, count);
        const bool isEntity = objects[0] == entity->AsUnknown();
        journal.push_back(objects[0] == faces->AsUnknown() ? "faces" : isEntity ? "entity" : "point");
        if (isEntity && FAILED(makeAnswer)) return makeAnswer;
        (*out = made.at(objects[0])->AsUnknown())->AddRef();
        return S_OK;
      }};
};

// The references are made in the model's context, the entity's before the
// key point's; the host's add takes the key point before the entity and the
// blend type last; objects left out pass as null references.
TEST_F(FaceOffsetsAdd, MakesTheReferencesInTheModelsContext) {
  struct Case {
    const char* name;
    IDispatch *entity, *point;
    std::vector<std::string> made;
  };
  const Case cases[] = {
      {"faces only", nullptr, nullptr, {"faces"}},
      {"entity and key point", entity, point, {"faces", "entity", "point"}},
      {"key point only", nullptr, point, {"faces", "point"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IUnknown* entityReference = c.entity ? ReferenceOf(entity) : nullptr;
    IUnknown* pointReference = c.point ? ReferenceOf(point) : nullptr;
    EXPECT_CALL(Host(), Add(ReferenceOf(faces), 12.5, -1, pointReference, entityReference, 0.25, 1, 7, _))
        .Times(2)
        .WillRepeatedly(rig::GiveObject(created));
    journal.clear();
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, early_->Add(faces, 7, -1, 12.5, c.entity, c.point, 0.25, 1, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    if (out) out->Release();
    EXPECT_EQ(c.made, journal);
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                {rig::VarObject(faces), rig::VarI4(7), rig::VarI4(-1), rig::VarR8(12.5),
                                 rig::VarObject(c.entity), rig::VarObject(c.point), rig::VarR8(0.25),
                                 rig::VarI4(1)});
    ASSERT_EQ(VT_DISPATCH, late.result.vt);
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    EXPECT_TRUE(Reports().empty());
    testing::Mock::VerifyAndClearExpectations(&Host());
  }
}

// Every failure is reported and no feature is asked for: a null result or
// faces before any host call, then the model's context, then the references.
TEST_F(FaceOffsetsAdd, Failures) {
  auto* notAModel = Make<rig::FakeUnknown>("parent without a model");
  struct Case {
    const char* name;
    std::function<void()> set;
    bool result;
    IDispatch* faces;
    HRESULT expected;
    bool hostAsked;  // the collection's parent was asked
  };
  const Case cases[] = {
      {"a null result", [] {}, false, faces, E_INVALIDARG, false},
      {"null faces", [] {}, true, nullptr, E_POINTER, false},
      {"no parent", [&] { ON_CALL(Host(), GetParent(_)).WillByDefault(Return(S_OK)); }, true, faces, E_POINTER, true},
      {"the parent fails", [&] { ON_CALL(Host(), GetParent(_)).WillByDefault(Return(E_ABORT)); }, true, faces, E_ABORT,
       true},
      {"a parent that is no model",
       [&] { ON_CALL(Host(), GetParent(_)).WillByDefault(rig::GiveObject(notAModel)); }, true, faces, E_NOINTERFACE,
       true},
      {"the model has no context", [&] { context = nullptr; }, true, faces, E_POINTER, true},
      {"the entity cannot be made a reference", [&] { makeAnswer = E_ACCESSDENIED; }, true, faces, E_ACCESSDENIED,
       true},
  };
  rig::FakeUnknown* keptContext = context;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_CALL(Host(), Add).Times(0);
    if (!c.hostAsked) EXPECT_CALL(Host(), GetParent(_)).Times(0);
    c.set();
    IDispatch* out = nullptr;
    EXPECT_EQ(c.expected, early_->Add(c.faces, 0, 1, 1.0, entity, point, 0.0, 1, c.result ? &out : nullptr));
    EXPECT_EQ(nullptr, out);
    ExpectReport(c.expected);
    testing::Mock::VerifyAndClearExpectations(&Host());
    ON_CALL(Host(), GetParent(_)).WillByDefault(rig::GiveObject(model));
    context = keptContext;
    makeAnswer = S_OK;
  }
  // The host's failure, a success without a new object and a new object
  // without a face.
  auto* faceless = Make<rig::FakeUnknown>("new face offset without a face");
  EXPECT_CALL(Host(), Add).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK)).WillOnce(rig::GiveObject(faceless));
  for (HRESULT expected : {E_ABORT, E_POINTER, E_NOINTERFACE}) {
    IDispatch* out = nullptr;
    EXPECT_EQ(expected, early_->Add(faces, 0, 1, 1.0, nullptr, nullptr, 0.0, 1, &out));
    EXPECT_EQ(nullptr, out);
    ExpectReport(expected);
  }
}

}  // namespace
