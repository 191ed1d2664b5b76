// The face move end to end, early- and late-bound: its row of the common
// feature members and its slot table against PART.tlb; every numbered
// attribute by shape (double, long, object) over a host whose attribute
// store the test keeps; the reference-setting sequence of an object put as
// one table of variants, in the order the host sees the calls.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "attribute_store.h"
#include "host_journal.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/faceedits.h"
#include "fakes/faceedits_rec.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "framework/blocks/NumberedAttributes.h"
#include "hostfake.h"
#include "idl/faceedits.h"

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::NiceMock;
using testing::Return;

constexpr const char* kFaceMovePath = ".\\src\\facemove";
constexpr const char* kFaceMoveImp = "CDFaceMove::IFaceMoveAutoImp";

// Only the application reports; the parent falls back to the part-modelling
// services' lookup; the name is read and written through them.
ZQ_SUITE_ROW(FaceMoveRow, rig::FeatureRow, FaceMove, ".\\src\\facemove", rig::kPartServicesVariants,
             {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(FaceMove, FaceMoveRow);
}  // namespace rig

namespace {

class FaceMoveTables : public rig::ServerTest {};

// The attribute members reach no internal interface: the attribute tests
// below check them through the part-modelling services.
TEST_F(FaceMoveTables, FaceMove) {
  using M = IFaceMoveInternal;
  auto* move = Make<rig::FeatureRecorder<M>>("host face move", DIID_FaceMove, factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<M>()) {
    const std::string member = row.member;
    if (member == "Reorder" || member == "GetStyle" || member == "FeatureEntryTwentyFour") continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();  // the part-modelling services
    rows.push_back(row);
  }
  std::vector<std::string> names;
  for (const char* property : {"Distance", "FaceMoveType", "FaceMoveBlendType", "OffsetDistance", "FacesToMove",
                               "Point1Of2PointVector", "Point2Of2PointVector", "FaceAlongNormalToMove",
                               "EdgeAlongDirectionToMove", "InPlane", "FromPoint", "ToPoint", "AlongOrReverseVector",
                               "OffsetAlongOrReverseVector"}) {
    names.push_back(std::string("get_") + property);
    names.push_back(std::string("put_") + property);
  }
  for (const std::string& name : names) rows.push_back({name.c_str(), {}});
  rig::ExpectSlotTable(move, {DIID_FaceMove, IID_IFaceMoveAuto, rows, {}});
}

// ---------------------------------------------------------------- fakes

// The reference the host makes from a client's object: a proxy whose
// automation object is that client object; its reset and transmigration
// are written to the journal.
class FaceMoveReference
    : public rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>, Mock<IProxyMigration>> {
 public:
  FaceMoveReference(const char* name, rig::FakeObject* object, std::vector<std::string>* journal)
      : HostFake(name) {
    ON_CALL(*this, GetAutomationObject(_, _)).WillByDefault([object](REFIID riid, void** out) {
      return object->AsUnknown()->QueryInterface(riid, out);
    });
    ON_CALL(*this, Reset()).WillByDefault([journal] {
      journal->push_back("reset");
      return S_OK;
    });
    ON_CALL(*this, Transmigrate(0, 1, 0)).WillByDefault([journal](LONG, LONG, LONG) {
      journal->push_back("transmigrate");
      return S_OK;
    });
  }
};

using FaceMoveHost = rig::FakeHostObject<NiceMock<Mock<IFaceMoveInternal>>, NiceMock<Mock<IFeatureInternal>>,
                                         NiceMock<Mock<IPersistManager>>>;
using FaceMoveStateManager = rig::HostFake<Mock<IEditStateManager>>;

// A face move whose host keeps its numbered attributes in the test's store
// and writes every call the sequence makes to the journal: the context
// (12077), the reference made (37201), the reset, the bracket (12053 with
// cookie 77, 12054 with the cookie it gets back), the edit-state manager
// (12024) and its calls, the attribute write and the transmigration.
class FaceMoveAttributes : public rig::FaceTest<FaceMoveHost, IFaceMoveAuto>, protected rig::AttributeStore {
 protected:
  FaceMoveAttributes() : AttributeStore([this] { return move->Identity(); }, &journal) {}

  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    move = Open("host face move", DIID_FaceMove, IID_IFaceMoveAuto);
    ASSERT_TRUE(early_);
    context = Make<rig::FakeUnknown>("context");
    manager = Make<FaceMoveStateManager>("edit-state manager");
    saved = Make<rig::FakeUnknown>("current state");
    target = Make<rig::FakeUnknown>("face move's state");
    ON_CALL(*manager, GetEditState(context->AsUnknown(), _)).WillByDefault([this](IUnknown*, IUnknown** state) {
      journal.push_back("get state");
      (*state = saved->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*manager, GetObjectEditState(move->Identity(), _, 0))
        .WillByDefault([this](IUnknown*, IUnknown** state, LONG) {
          journal.push_back("get face move's state");
          *state = nullptr;
          if (FAILED(stateAnswer)) return stateAnswer;
          if (stateGiven) (*state = stateGiven->AsUnknown())->AddRef();
          return S_OK;
        });
    ON_CALL(*manager, CanSetObjectEditState(move->Identity())).WillByDefault([this](IUnknown*) {
      journal.push_back("may switch");
      return maySwitch;
    });
    ON_CALL(*manager, SetEditState(_)).WillByDefault([this](IUnknown* state) {
      journal.push_back(state == saved->AsUnknown() ? "restore" : state == target->AsUnknown() ? "switch" : "?");
      return S_OK;
    });
    stateGiven = target;
  }
  void TearDown() override {
    references.clear();
    stored.clear();
    FaceTest::TearDown();
  }

  // The reference the host makes from a client's object.
  FaceMoveReference* ReferenceTo(rig::FakeObject* object) {
    auto*& reference = references[object->AsUnknown()];
    if (!reference) reference = Make<FaceMoveReference>("reference", object, &journal);
    return reference;
  }

  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, kFaceMovePath, kFaceMoveImp, member);
    host::ClearErrorJournal();
  }

  FaceMoveHost* move = nullptr;
  rig::FakeUnknown* context = nullptr;
  FaceMoveStateManager* manager = nullptr;
  rig::FakeUnknown* saved = nullptr;
  rig::FakeUnknown* target = nullptr;
  rig::FakeObject* stateGiven = nullptr;
  HRESULT stateAnswer = S_OK;
  LONG maySwitch = 1;
  std::vector<std::string> journal;
  std::map<IUnknown*, FaceMoveReference*> references;
  host::ScopedOrdinal<host::Module::PartModelling, 12077> context_{[this](IUnknown* object, IUnknown** out, LONG flag) {
    EXPECT_EQ(move->Identity(), object);
    EXPECT_EQ(1, flag);
    journal.push_back("context");
    (*out = context->AsUnknown())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 37201> make_{
      [this](IUnknown* in, LONG count, IUnknown** objects, IUnknown** out) {
        EXPECT_EQ(context->AsUnknown(), in);
        EXPECT_EQ(1, count);
        journal.push_back("make reference");
        auto found = references.find(objects[0]);
        if (found == references.end()) {
          ADD_FAILURE() << "no reference prepared for the object";
          return E_FAIL;
        }
        (*out = found->second->Identity())->AddRef();
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 12024> managerOf_{[this](IUnknown* in, REFIID riid, void** out) {
    EXPECT_EQ(context->AsUnknown(), in);
    EXPECT_TRUE(IsEqualIID(IID_IEditStateManager, riid));
    journal.push_back("manager");
    *out = static_cast<IEditStateManager*>(manager);
    manager->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown* manager, LONG* cookie) {
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IPersistManager*>(move)), manager);
    journal.push_back("begin");
    *cookie = 77;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};

};

// ---------------------------------------------------------------- the shapes

// Double attributes: the value reaches the host unchanged and reads back
// unchanged; a null output is refused (reported) before the host is asked;
// the host's failures are reported.
TEST_F(FaceMoveAttributes, DoubleAttributes) {
  struct Row {
    const char16_t* property;
    const char* getter;
    LONG id;
    HRESULT (STDMETHODCALLTYPE IFaceMoveAuto::*get)(DOUBLE*);
    HRESULT (STDMETHODCALLTYPE IFaceMoveAuto::*put)(DOUBLE);
  };
  const Row rows[] = {
      {u"Distance", "get_Distance", 462, &IFaceMoveAuto::get_Distance, &IFaceMoveAuto::put_Distance},
      {u"OffsetDistance", "get_OffsetDistance", 464, &IFaceMoveAuto::get_OffsetDistance,
       &IFaceMoveAuto::put_OffsetDistance},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.getter);
    IFaceMoveAuto* early = early_.Get();
    EXPECT_EQ(S_OK, (early->*row.put)(2.5));
    EXPECT_EQ(2.5, numbers[row.id]);
    LateCall late = rig::Invoke(dispatch_.Get(), row.property, DISPATCH_PROPERTYPUT, {rig::VarR8(-0.125)});
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(-0.125, numbers[row.id]);
    DOUBLE value = 0.0;
    EXPECT_EQ(S_OK, (early->*row.get)(&value));
    EXPECT_EQ(-0.125, value);
    late = rig::Invoke(dispatch_.Get(), row.property, DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_R8, late.result.vt);
    EXPECT_EQ(-0.125, late.result.dblVal);
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ(E_INVALIDARG, (early->*row.get)(nullptr));
    ExpectReport(E_INVALIDARG, row.getter);
    readAnswer = E_ABORT;
    value = 7.0;
    EXPECT_EQ(E_ABORT, (early->*row.get)(&value));
    EXPECT_EQ(7.0, value);  // untouched
    ExpectReport(E_ABORT, row.getter);
    readAnswer = S_OK;
    writeAnswer = E_ACCESSDENIED;
    late = rig::Invoke(dispatch_.Get(), row.property, DISPATCH_PROPERTYPUT, {rig::VarR8(1.0)});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_ACCESSDENIED, late.scode);
    ExpectReport(E_ACCESSDENIED, (std::string("put_") + (row.getter + 4)).c_str());
    writeAnswer = S_OK;
  }
  // No reference-setting sequence around a number.
  EXPECT_EQ(0, std::count(journal.begin(), journal.end(), "begin"));
  EXPECT_EQ(0, std::count(journal.begin(), journal.end(), "context"));
}

// Long attributes: written as doubles, read back truncated toward zero; a
// stored value without a 32-bit value (not a number, out of range) is E_FAIL,
// reported. The move type is not checked: 9 reaches the host as 9.0.
TEST_F(FaceMoveAttributes, LongAttributes) {
  struct Row {
    const char16_t* property;
    const char* getter;
    LONG id;
    HRESULT (STDMETHODCALLTYPE IFaceMoveAuto::*get)(LONG*);
    HRESULT (STDMETHODCALLTYPE IFaceMoveAuto::*put)(LONG);
  };
  const Row rows[] = {
      {u"FaceMoveType", "get_FaceMoveType", 443, &IFaceMoveAuto::get_FaceMoveType, &IFaceMoveAuto::put_FaceMoveType},
      {u"FaceMoveBlendType", "get_FaceMoveBlendType", 444, &IFaceMoveAuto::get_FaceMoveBlendType,
       &IFaceMoveAuto::put_FaceMoveBlendType},
      {u"AlongOrReverseVector", "get_AlongOrReverseVector", 463, &IFaceMoveAuto::get_AlongOrReverseVector,
       &IFaceMoveAuto::put_AlongOrReverseVector},
      {u"OffsetAlongOrReverseVector", "get_OffsetAlongOrReverseVector", 465,
       &IFaceMoveAuto::get_OffsetAlongOrReverseVector, &IFaceMoveAuto::put_OffsetAlongOrReverseVector},
  };
  struct Stored {
    double value;
    HRESULT hr;
    LONG read;
  };
  const Stored stored[] = {
      {3.0, S_OK, 3},
      {2.7, S_OK, 2},
      {-2.7, S_OK, -2},
      {-0.5, S_OK, 0},
      {9.0, S_OK, 9},
      {2147483647.9, S_OK, 2147483647},
      {-2147483648.9, S_OK, -2147483647 - 1},
      {2147483648.0, E_FAIL, 0},
      {-2147483649.0, E_FAIL, 0},
      {3e9, E_FAIL, 0},
      {std::numeric_limits<double>::quiet_NaN(), E_FAIL, 0},
      {std::numeric_limits<double>::infinity(), E_FAIL, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.getter);
    IFaceMoveAuto* early = early_.Get();
    EXPECT_EQ(S_OK, (early->*row.put)(9));
    EXPECT_EQ(9.0, numbers[row.id]);
    LateCall late = rig::Invoke(dispatch_.Get(), row.property, DISPATCH_PROPERTYPUT, {rig::VarI4(-3)});
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(-3.0, numbers[row.id]);
    late = rig::Invoke(dispatch_.Get(), row.property, DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_I4, late.result.vt);
    EXPECT_EQ(-3, late.result.lVal);
    for (const Stored& s : stored) {
      SCOPED_TRACE(s.value);
      numbers[row.id] = s.value;
      LONG value = 55;
      EXPECT_EQ(s.hr, (early->*row.get)(&value));
      if (SUCCEEDED(s.hr)) {
        EXPECT_EQ(s.read, value);
        EXPECT_TRUE(Reports().empty());
      } else {
        EXPECT_EQ(55, value);  // untouched
        ExpectReport(s.hr, row.getter);
      }
    }
    EXPECT_EQ(E_INVALIDARG, (early->*row.get)(nullptr));
    ExpectReport(E_INVALIDARG, row.getter);
  }
}

// Object attributes: the client's object made a reference in the face move's
// context, reset, written inside the reference-setting sequence and
// transmigrated; read back as the automation object of what the reference
// stands for. The three direction properties are one attribute.
TEST_F(FaceMoveAttributes, ObjectAttributes) {
  struct Row {
    const char16_t* property;
    const char* name;
    LONG id;
    HRESULT (STDMETHODCALLTYPE IFaceMoveAuto::*get)(IDispatch**);
    HRESULT (STDMETHODCALLTYPE IFaceMoveAuto::*put)(IDispatch*);
  };
  const Row rows[] = {
      {u"FacesToMove", "FacesToMove", 435, &IFaceMoveAuto::get_FacesToMove, &IFaceMoveAuto::put_FacesToMove},
      {u"Point1Of2PointVector", "Point1Of2PointVector", 436, &IFaceMoveAuto::get_Point1Of2PointVector,
       &IFaceMoveAuto::put_Point1Of2PointVector},
      {u"Point2Of2PointVector", "Point2Of2PointVector", 437, &IFaceMoveAuto::get_Point2Of2PointVector,
       &IFaceMoveAuto::put_Point2Of2PointVector},
      {u"FaceAlongNormalToMove", "FaceAlongNormalToMove", 438, &IFaceMoveAuto::get_FaceAlongNormalToMove,
       &IFaceMoveAuto::put_FaceAlongNormalToMove},
      {u"EdgeAlongDirectionToMove", "EdgeAlongDirectionToMove", 438, &IFaceMoveAuto::get_EdgeAlongDirectionToMove,
       &IFaceMoveAuto::put_EdgeAlongDirectionToMove},
      {u"InPlane", "InPlane", 438, &IFaceMoveAuto::get_InPlane, &IFaceMoveAuto::put_InPlane},
      {u"FromPoint", "FromPoint", 460, &IFaceMoveAuto::get_FromPoint, &IFaceMoveAuto::put_FromPoint},
      {u"ToPoint", "ToPoint", 461, &IFaceMoveAuto::get_ToPoint, &IFaceMoveAuto::put_ToPoint},
  };
  auto* first = Make<rig::FakeDispatch>("first object");
  auto* second = Make<rig::FakeDispatch>("second object");
  ReferenceTo(first);
  ReferenceTo(second);
  const std::vector<std::string> sequence = {"context", "make reference", "reset",         "begin",
                                             "context", "manager",        "get state",     "get face move's state",
                                             "may switch", "switch",      "write ",        "transmigrate",
                                             "restore", "end 77"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IFaceMoveAuto* early = early_.Get();
    journal.clear();
    EXPECT_EQ(S_OK, (early->*row.put)(first));
    std::vector<std::string> expected = sequence;
    expected[10] += std::to_string(row.id);
    EXPECT_EQ(expected, journal);
    EXPECT_EQ(references[first->AsUnknown()]->Identity(), stored[row.id].Get());
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, (early->*row.get)(&out));
    EXPECT_EQ(static_cast<IDispatch*>(first), out);
    if (out) out->Release();

    journal.clear();
    LateCall late =
        rig::Invoke(dispatch_.Get(), row.property, DISPATCH_PROPERTYPUT, {rig::VarObject(second)});
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(expected, journal);
    late = rig::Invoke(dispatch_.Get(), row.property, DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_DISPATCH, late.result.vt);
    EXPECT_EQ(static_cast<IDispatch*>(second), late.result.pdispVal);
    EXPECT_TRUE(Reports().empty());

    // A null output is refused before the host is asked, unreported; a null
    // object is refused, reported, before anything is called.
    journal.clear();
    EXPECT_EQ(E_INVALIDARG, (early->*row.get)(nullptr));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(E_INVALIDARG, (early->*row.put)(nullptr));
    EXPECT_EQ(1u, Reports().size());
    host::ClearErrorJournal();
    EXPECT_TRUE(journal.empty());
  }
  // The plane set last is what every direction property answers.
  auto* plane = Make<rig::FakeDispatch>("plane");
  ReferenceTo(plane);
  EXPECT_EQ(S_OK, early_->put_InPlane(plane));
  for (auto get : {&IFaceMoveAuto::get_FaceAlongNormalToMove, &IFaceMoveAuto::get_EdgeAlongDirectionToMove,
                   &IFaceMoveAuto::get_InPlane}) {
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, (early_.Get()->*get)(&out));
    EXPECT_EQ(static_cast<IDispatch*>(plane), out);
    if (out) out->Release();
  }
  // An attribute that holds no reference: E_INVALIDARG from the conversion,
  // unreported, the output null.
  stored.erase(461);
  IDispatch* out = first;
  EXPECT_EQ(E_INVALIDARG, early_->get_ToPoint(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
  // The host's failed read is reported.
  readAnswer = E_ABORT;
  EXPECT_EQ(E_ABORT, early_->get_FromPoint(&out));
  ExpectReport(E_ABORT, "get_FromPoint");
}

// The axis variant of the object put (the line-axis setters of other
// classes): the axis reference derived from the one made is what is reset,
// written and transmigrated; a derivation that fails is reported and writes
// nothing.
TEST_F(FaceMoveAttributes, AxisReferenceIsTheOneStored) {
  auto* line = Make<rig::FakeDispatch>("line");
  auto* axisFace = Make<rig::FakeDispatch>("axis");
  FaceMoveReference* made = ReferenceTo(line);
  auto* axis = Make<FaceMoveReference>("axis reference", axisFace, &journal);
  HRESULT derivedAnswer = S_OK;
  host::ScopedOrdinal<host::Module::PartModelling, 37202> derive([&](IUnknown* reference, IUnknown** out) {
    EXPECT_EQ(made->Identity(), reference);
    journal.push_back("derive axis");
    if (FAILED(derivedAnswer)) return derivedAnswer;
    (*out = axis->Identity())->AddRef();
    return S_OK;
  });
  const SourceFile source{".\\src\\axistest", "CDAxisTest::IAxisTestAutoImp"};
  const ReportSite site{&source, "put_Axis", kUnstatedLine};
  EXPECT_EQ(S_OK, numbered_attributes::SetReference(move->Identity(), 471, line, true, site));
  EXPECT_EQ((std::vector<std::string>{"context", "make reference", "derive axis", "reset", "begin", "context",
                                      "manager", "get state", "get face move's state", "may switch", "switch",
                                      "write 471", "transmigrate", "restore", "end 77"}),
            journal);
  EXPECT_EQ(axis->Identity(), stored[471].Get());
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, numbered_attributes::GetReference(move->Identity(), 471, &out, site));
  EXPECT_EQ(static_cast<IDispatch*>(axisFace), out);
  if (out) out->Release();
  EXPECT_TRUE(Reports().empty());

  journal.clear();
  derivedAnswer = E_ABORT;
  EXPECT_EQ(E_ABORT, numbered_attributes::SetReference(move->Identity(), 472, line, true, site));
  EXPECT_EQ((std::vector<std::string>{"context", "make reference", "derive axis"}), journal);
  EXPECT_EQ(0u, stored.count(472));
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, ".\\src\\axistest", "CDAxisTest::IAxisTestAutoImp",
                          "put_Axis");
}

// ---------------------------------------------------------------- the sequence

// The reference-setting sequence around an object put, as the host sees it,
// for each way the host may answer; the put's result and what is reported.
TEST_F(FaceMoveAttributes, ReferenceSettingSequence) {
  auto* object = Make<rig::FakeDispatch>("faces");
  ReferenceTo(object);
  struct Case {
    const char* name;
    std::function<void()> set;
    HRESULT expected;
    std::vector<std::string> journal;
    const char* report;  // a report the lookup makes, or null
  };
  const Case cases[] = {
      {"the whole sequence", [] {}, S_OK,
       {"context", "make reference", "reset", "begin", "context", "manager", "get state", "get face move's state",
        "may switch", "switch", "write 435", "transmigrate", "restore", "end 77"},
       nullptr},
      {"the face move's state is the current one", [&] { stateGiven = saved; }, S_OK,
       {"context", "make reference", "reset", "begin", "context", "manager", "get state", "get face move's state",
        "write 435", "transmigrate", "end 77"},
       nullptr},
      {"the state may not be made current", [&] { maySwitch = 0; }, S_OK,
       {"context", "make reference", "reset", "begin", "context", "manager", "get state", "get face move's state",
        "may switch", "write 435", "transmigrate", "end 77"},
       nullptr},
      {"no state for the face move: the saved one is set back once", [&] { stateGiven = nullptr; }, S_OK,
       {"context", "make reference", "reset", "begin", "context", "manager", "get state", "get face move's state",
        "write 435", "transmigrate", "restore", "end 77"},
       nullptr},
      {"the state cannot be had", [&] { stateAnswer = E_ABORT; }, S_OK,
       {"context", "make reference", "reset", "begin", "context", "manager", "get state", "get face move's state",
        "write 435", "transmigrate", "restore", "end 77"},
       nullptr},
      {"the attribute write fails: returned unreported, nothing transmigrated",
       [&] { writeAnswer = HRESULT_of(0x807B0011u); }, HRESULT_of(0x807B0011u),
       {"context", "make reference", "reset", "begin", "context", "manager", "get state", "get face move's state",
        "may switch", "switch", "write 435", "restore", "end 77"},
       nullptr},
      // Last: the face move refuses the persist manager from now on.
      {"no persist manager found by any of the three ways",
       [&] { move->Refuse(IID_IPersistManager); }, S_OK,
       {"context", "make reference", "reset", "engine lookup", "context", "manager", "get state",
        "get face move's state", "may switch", "switch", "write 435", "transmigrate", "restore"},
       "GetPersistManagerFromGNTObject2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ScopedOrdinal<host::Module::DocumentEngine, 1004> engine([&](IUnknown* object, IUnknown** manager) {
      EXPECT_EQ(move->Identity(), object);
      journal.push_back("engine lookup");
      *manager = nullptr;
      return E_FAIL;
    });
    journal.clear();
    c.set();
    EXPECT_EQ(c.expected, early_->put_FacesToMove(object));
    EXPECT_EQ(c.journal, journal);
    if (c.report) {
      ASSERT_EQ(1u, Reports().size());
      EXPECT_EQ(c.report, Reports()[0].memberName);
    } else {
      EXPECT_TRUE(Reports().empty());
    }
    host::ClearErrorJournal();
    EXPECT_EQ(FAILED(c.expected) ? nullptr : references[object->AsUnknown()]->Identity(), stored[435].Get());
    // Back to the host's usual answers.
    stored.erase(435);
    stateGiven = target;
    stateAnswer = S_OK;
    maySwitch = 1;
    writeAnswer = S_OK;
  }
}

// Each step before the write that fails ends the put, reported, with nothing
// written and no bracket opened.
TEST_F(FaceMoveAttributes, ObjectPutFailuresBeforeTheWrite) {
  auto* object = Make<rig::FakeDispatch>("faces");
  FaceMoveReference* reference = ReferenceTo(object);
  struct Case {
    const char* name;
    std::function<void()> set;
    HRESULT expected;
    std::vector<std::string> journal;
    size_t reports;  // the reset's own report comes first
  };
  std::unique_ptr<host::ScopedOrdinal<host::Module::PartModelling, 12077>> context;
  std::unique_ptr<host::ScopedOrdinal<host::Module::PartModelling, 37201>> make;
  const Case cases[] = {
      {"no context",
       [&] {
         context = std::make_unique<host::ScopedOrdinal<host::Module::PartModelling, 12077>>(
             [](IUnknown*, IUnknown** out, LONG) {
               *out = nullptr;
               return S_OK;
             });
       },
       E_POINTER, {}, 1},
      {"the context fails",
       [&] {
         context = std::make_unique<host::ScopedOrdinal<host::Module::PartModelling, 12077>>(
             [](IUnknown*, IUnknown**, LONG) { return E_ABORT; });
       },
       E_ABORT, {}, 1},
      {"no reference made",
       [&] {
         make = std::make_unique<host::ScopedOrdinal<host::Module::PartModelling, 37201>>(
             [](IUnknown*, LONG, IUnknown**, IUnknown** out) {
               *out = nullptr;
               return S_OK;
             });
       },
       E_POINTER, {"context"}, 1},
      {"the reset fails",
       [&] { ON_CALL(*reference, Reset()).WillByDefault(Return(E_ACCESSDENIED)); }, E_ACCESSDENIED,
       {"context", "make reference"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    c.set();
    EXPECT_EQ(c.expected, early_->put_FacesToMove(object));
    EXPECT_EQ(c.journal, journal);
    ASSERT_EQ(c.reports, Reports().size());
    EXPECT_EQ(std::string(kFaceMoveImp) + "::put_FacesToMove", Reports().back().memberName);
    EXPECT_EQ(c.expected, Reports().back().hr);
    EXPECT_EQ(0u, stored.count(435));
    host::ClearErrorJournal();
    context.reset();
    make.reset();
  }
}

}  // namespace
