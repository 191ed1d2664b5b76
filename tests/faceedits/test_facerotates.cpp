// The face rotate and its collection end to end, early- and late-bound: the
// rows of the common feature and collection members and both slot tables
// against PART.tlb; the item's attribute table, the line axis stored as the
// axis derived from the client's object (reset, written and transmigrated in
// its place); the collection's Add over its rotate types: refused types and
// missing objects never reach the host, the others reach its add with the
// references made in the model's context, the line axis as a derived axis.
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

constexpr const char* kFaceRotatesPath = ".\\src\\facerotates";
constexpr const char* kFaceRotatesImp = "CDFaceRotates::IFaceRotatesAutoImp";

ZQ_SUITE_ROW(FaceRotateRow, rig::FeatureRow, FaceRotate, ".\\src\\facerotate", rig::kPartServicesVariants,
             {.application = rig::kReportsWithoutLine});

ZQ_SUITE_ROW(FaceRotatesRow, rig::CollectionRow, FaceRotates, ".\\src\\facerotates", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(FaceRotate, FaceRotateRow);
ZQ_COLLECTION_SUITE(FaceRotates, FaceRotatesRow);
}  // namespace rig

namespace {

class FaceRotateTables : public rig::ServerTest {};

TEST_F(FaceRotateTables, FaceRotate) {
  using R = IFaceRotateInternal;
  auto* rotate = Make<rig::FeatureRecorder<R>>("host face rotate", DIID_FaceRotate, factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<R>()) {
    const std::string member = row.member;
    if (member == "Reorder" || member == "GetStyle" || member == "FeatureEntryTwentyFour") continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();  // the part-modelling services
    rows.push_back(row);
  }
  std::vector<std::string> names;
  for (const char* property : {"Angle", "FaceRotateType", "FaceRotateBlendType", "FacesToRotate", "Point1Of2PointAxis",
                               "Point2Of2PointAxis", "LineAxis", "LineAxisStartOrEnd"}) {
    names.push_back(std::string("get_") + property);
    names.push_back(std::string("put_") + property);
  }
  for (const std::string& name : names) rows.push_back({name.c_str(), {}});
  rig::ExpectSlotTable(rotate, {DIID_FaceRotate, IID_IFaceRotateAuto, rows, {}});
}

TEST_F(FaceRotateTables, FaceRotates) {
  using I = IFaceRotatesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host face rotates", DIID_FaceRotates, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_FaceRotates, IID_IFaceRotatesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "FaceRotatesAdd.OverItsRotateTypes"}}});
}

// ---------------------------------------------------------------- the attributes

class FaceRotateAttributes : public faceedit_rig::AttributeTest<IFaceRotateInternal, IFaceRotateAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    OpenFeature("host face rotate", DIID_FaceRotate, IID_IFaceRotateAuto);
    ASSERT_TRUE(early_);
  }
};

TEST_F(FaceRotateAttributes, EachPropertyUnderItsIdentifier) {
  using faceedit_rig::Held;
  ExpectAttributeTable({{u"FaceRotateBlendType", 444, Held::Number},
                        {u"FacesToRotate", 446, Held::Object},
                        {u"Point1Of2PointAxis", 447, Held::Object},
                        {u"Point2Of2PointAxis", 448, Held::Object},
                        {u"Angle", 449, Held::Number},
                        {u"FaceRotateType", 450, Held::Number},
                        {u"LineAxisStartOrEnd", 451, Held::Number},
                        {u"LineAxis", 452, Held::Axis}});
  // The rotate type is not checked: 7 reaches the host as 7.0; a stored 1.9
  // reads back as 1 and -1.9 as -1.
  EXPECT_EQ(S_OK, early_->put_FaceRotateType(7));
  EXPECT_EQ(7.0, numbers[450]);
  for (auto [stored, read] : {std::pair{2.0, 2}, std::pair{1.9, 1}, std::pair{-1.9, -1}}) {
    numbers[450] = stored;
    LONG value = 0;
    EXPECT_EQ(S_OK, early_->get_FaceRotateType(&value));
    EXPECT_EQ(read, value);
  }
}

// The line axis: the axis derived from the reference made to the client's
// object is what is reset, written under 452 inside the bracket and
// transmigrated; the first reference is neither; get_LineAxis answers what
// the axis stands for. Early- and late-bound alike.
TEST_F(FaceRotateAttributes, LineAxisStoresTheDerivedAxis) {
  auto* line = Make<rig::FakeDispatch>("line");
  auto* axisObject = Make<rig::FakeDispatch>("axis object");
  faceedit_rig::StoredReference* made = ReferenceTo(line, "line reference");
  auto* axis = Make<faceedit_rig::StoredReference>("axis", axisObject, &journal);
  axes[made->Identity()] = axis;
  const std::vector<std::string> expected = {"make reference", "derive axis", "reset axis", "write 452",
                                             "transmigrate axis"};
  EXPECT_EQ(S_OK, early_->put_LineAxis(line));
  EXPECT_EQ(expected, journal);
  EXPECT_EQ(axis->Identity(), stored[452].Get());
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_LineAxis(&out));
  EXPECT_EQ(static_cast<IDispatch*>(axisObject), out);
  if (out) out->Release();

  journal.clear();
  stored.erase(452);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_DISPATCH;
  arg.pdispVal = line;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"LineAxis", DISPATCH_PROPERTYPUT, {arg}).hr);
  EXPECT_EQ(expected, journal);
  EXPECT_EQ(axis->Identity(), stored[452].Get());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- Add

using FaceRotatesHost = rig::FakeHostObject<testing::NiceMock<Mock<IFaceRotatesInternal>>>;
using FaceRotatesModel = rig::HostFake<Mock<IModelInternal>>;

class FaceRotatesAdd : public rig::FaceTest<FaceRotatesHost, IFaceRotatesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    rotates = Open("host face rotates", DIID_FaceRotates, IID_IFaceRotatesAuto);
    ASSERT_TRUE(early_);
    model = Make<FaceRotatesModel>("model");
    context = Make<rig::FakeUnknown>("model's context");
    created = Make<rig::FakeDispatch>("new face rotate");
    faces = Make<rig::FakeDispatch>("faces");
    point1 = Make<rig::FakeDispatch>("first point");
    point2 = Make<rig::FakeDispatch>("second point");
    line = Make<rig::FakeDispatch>("line");
    axis = Make<rig::FakeUnknown>("axis");
    for (rig::FakeDispatch* object : {faces, point1, point2, line})
      made[object->AsUnknown()] = Make<rig::FakeUnknown>(object->Name());
    ON_CALL(Host(), GetParent(_)).WillByDefault(rig::GiveObject(model));
    ON_CALL(*model, GetNamedOwner(_)).WillByDefault(rig::GiveObject(context));
  }
  Mock<IFaceRotatesInternal>& Host() { return *rotates; }
  IUnknown* ReferenceOf(IDispatch* object) { return object ? made.at(object)->AsUnknown() : nullptr; }

  FaceRotatesHost* rotates = nullptr;
  FaceRotatesModel* model = nullptr;
  rig::FakeUnknown *context = nullptr, *axis = nullptr;
  rig::FakeDispatch *created = nullptr, *faces = nullptr, *point1 = nullptr, *point2 = nullptr, *line = nullptr;
  std::map<IUnknown*, rig::FakeUnknown*> made;
  std::vector<std::string> journal;
  host::ScopedOrdinal<host::Module::PartModelling, 37201> make_{
      [this](IUnknown* in, LONG count, IUnknown** objects, IUnknown** out) {
        EXPECT_EQ(context->AsUnknown(), in);
        EXPECT_EQ(1, count);
        rig::FakeUnknown* reference = made.at(objects[0]);
        journal.push_back(reference->Name());
        (*out = reference->AsUnknown())->AddRef();
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 37202> derive_{[this](IUnknown* reference, IUnknown** out) {
    EXPECT_EQ(ReferenceOf(line), reference);
    journal.push_back("derive axis");
    (*out = axis->AsUnknown())->AddRef();
    return S_OK;
  }};
};

// Each rotate type with and without the objects it needs. Type 1 makes both
// points references and leaves the line axis unread; type 2 derives the axis
// from the line's reference and leaves the points unread; any other type,
// a missing object or null faces (E_POINTER, looked at before the type)
// never reaches the host.
TEST_F(FaceRotatesAdd, OverItsRotateTypes) {
  struct Case {
    const char* name;
    IDispatch* faces;
    LONG type;
    IDispatch *point1, *point2, *line;
    HRESULT expected;
    std::vector<std::string> journal;  // the references made, in order
  };
  const Case cases[] = {
      {"1 with both points (the line axis not looked at)", faces, 1, point1, point2, line, S_OK,
       {"faces", "first point", "second point"}},
      {"1 without the second point", faces, 1, point1, nullptr, line, E_INVALIDARG, {}},
      {"1 without the first point", faces, 1, nullptr, point2, nullptr, E_INVALIDARG, {}},
      {"2 with the line axis (the points not looked at)", faces, 2, point1, point2, line, S_OK,
       {"faces", "line", "derive axis"}},
      {"2 without points", faces, 2, nullptr, nullptr, line, S_OK, {"faces", "line", "derive axis"}},
      {"2 without the line axis", faces, 2, point1, point2, nullptr, E_INVALIDARG, {}},
      {"7", faces, 7, point1, point2, line, E_INVALIDARG, {}},
      {"0", faces, 0, point1, point2, line, E_INVALIDARG, {}},
      {"null faces with type 7: E_POINTER before the type", nullptr, 7, point1, point2, line, E_POINTER, {}},
      {"null faces with type 1", nullptr, 1, point1, point2, line, E_POINTER, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool twoPoints = c.type == 1;
    if (FAILED(c.expected)) {
      EXPECT_CALL(Host(), Add).Times(0);
      EXPECT_CALL(Host(), GetParent(_)).Times(0);
    } else {
      EXPECT_CALL(Host(), Add(ReferenceOf(faces), twoPoints ? ReferenceOf(point1) : nullptr,
                              twoPoints ? ReferenceOf(point2) : nullptr, twoPoints ? nullptr : axis->AsUnknown(), 30.5,
                              0, c.type, 5, 2, _))
          .Times(2)
          .WillRepeatedly(rig::GiveObject(created));
    }
    journal.clear();
    host::ClearOrdinalJournal();
    IDispatch* out = nullptr;
    EXPECT_EQ(c.expected, early_->Add(c.faces, c.type, 5, c.point1, c.point2, c.line, 2, 30.5, &out));
    EXPECT_EQ(c.journal, journal);
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                {rig::VarObject(c.faces), rig::VarI4(c.type), rig::VarI4(5),
                                 rig::VarObject(c.point1), rig::VarObject(c.point2),
                                 rig::VarObject(c.line), rig::VarI4(2), rig::VarR8(30.5)});
    if (SUCCEEDED(c.expected)) {
      EXPECT_EQ(static_cast<IDispatch*>(created), out);
      if (out) out->Release();
      ASSERT_EQ(VT_DISPATCH, late.result.vt);
      EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
      EXPECT_TRUE(Reports().empty());
    } else {
      EXPECT_EQ(nullptr, out);
      EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(c.expected, late.scode);
      EXPECT_TRUE(host::OrdinalJournal().empty());  // no host call
      ASSERT_EQ(2u, Reports().size());
      EXPECT_EQ(std::string(kFaceRotatesImp) + "::Add", Reports()[0].memberName);
      EXPECT_EQ(kFaceRotatesPath, Reports()[0].sourcePath);
      host::ClearErrorJournal();
    }
    testing::Mock::VerifyAndClearExpectations(&Host());
  }
}

// A null result is refused before the host; a failing derivation, a model
// without a context and the host's failures are reported.
TEST_F(FaceRotatesAdd, Failures) {
  EXPECT_CALL(Host(), Add).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->Add(faces, 1, 0, point1, point2, nullptr, 0, 1.0, nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, kFaceRotatesPath, kFaceRotatesImp, "Add");
  host::ClearErrorJournal();
  {
    host::ScopedOrdinal<host::Module::PartModelling, 37202> failing(
        [](IUnknown*, IUnknown**) { return E_ACCESSDENIED; });
    IDispatch* out = nullptr;
    EXPECT_EQ(E_ACCESSDENIED, early_->Add(faces, 2, 0, nullptr, nullptr, line, 0, 1.0, &out));
    rig::ExpectMemberReport(E_ACCESSDENIED, rig::kReportsWithoutLine, kFaceRotatesPath, kFaceRotatesImp, "Add");
    host::ClearErrorJournal();
  }
  ON_CALL(*model, GetNamedOwner(_)).WillByDefault(Return(S_OK));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_POINTER, early_->Add(faces, 1, 0, point1, point2, nullptr, 0, 1.0, &out));
  rig::ExpectMemberReport(E_POINTER, rig::kReportsWithoutLine, kFaceRotatesPath, kFaceRotatesImp, "Add");
  host::ClearErrorJournal();
  testing::Mock::VerifyAndClearExpectations(&Host());

  ON_CALL(*model, GetNamedOwner(_)).WillByDefault(rig::GiveObject(context));
  EXPECT_CALL(Host(), Add).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK));
  for (HRESULT expected : {E_ABORT, E_POINTER}) {
    EXPECT_EQ(expected, early_->Add(faces, 1, 0, point1, point2, nullptr, 0, 1.0, &out));
    EXPECT_EQ(nullptr, out);
    rig::ExpectMemberReport(expected, rig::kReportsWithoutLine, kFaceRotatesPath, kFaceRotatesImp, "Add");
    host::ClearErrorJournal();
  }
}

}  // namespace
