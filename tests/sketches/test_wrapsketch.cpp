// Wrap sketches end to end, early- and late-bound: the wrap sketch's row of
// the common feature members and both slot tables against PART.tlb; the
// target faces and tools read and replaced; the collection's Item and Add
// with the references its target objects hold.
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/proxies.h"
#include "fakes/sketches.h"
#include "fakes/sketches_rec.h"
#include "host/partmodelling.h"
#include "host/fwautomation.h"
#include "idl/sketches.h"
#include "hostfake.h"
#include "host/ordinal_override.h"
#include "base/text.h"

namespace {

using rig::kClientArgs;
using rig::LateCall;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

// A host object with the automation face of a class over nice mocks of its
// internal interfaces.
template <class... I>
using FacedHost = rig::FakeHostObject<testing::NiceMock<Mock<I>>...>;

// A client's array of the objects (each stored as its IUnknown pointer) of
// element type VT_UNKNOWN or VT_DISPATCH.
SAFEARRAY* ObjectArray(const std::vector<rig::FakeObject*>& objects, VARTYPE type = VT_UNKNOWN) {
  SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

std::vector<rig::SlotRow> Without(std::vector<rig::SlotRow> rows, std::initializer_list<std::string> names) {
  std::erase_if(rows, [&](const rig::SlotRow& row) { return std::find(names.begin(), names.end(), row.member) != names.end(); });
  return rows;
}

// The common feature members it carries: the parent with fallback, the name
// through the part-modelling services; the application's failed IDispatch
// query reported at line 33, Reorder's target and the suppress variable at
// line 51, nothing else.
ZQ_SUITE_ROW(WrapSketchRow, rig::FeatureRow, WrapSketch, ".\\src\\WrapSketchAPI", rig::kPartServicesVariants,
             {.application = 33, .reorder = 51, .suppressVariable = 51});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(WrapSketch, WrapSketchRow);
}  // namespace rig

namespace {

class WrapSketchTables : public rig::ServerTest {};

// Slots 22, 23 and 27 are the construction members; the lists' readers
// find empty lists (their setters: the tests below, with real arrays).
TEST_F(WrapSketchTables, WrapSketch) {
  using W = IWrapSketchInternal;
  using C = IConstructionFeatureInternal;
  auto* sketch = Make<rig::FeatureRecorder<W, C>>("host wrap sketch", DIID_WrapSketch, factory_.Get());
  std::vector<rig::SlotRow> rows =
      Without(rig::CommonFeatureRows<W>(), {"GetStyle", "GetFeatureEntryTwentyFive", "get_Name", "put_Name"});
  rows.push_back({"get_Name", {}});  // the part-modelling services' name reader
  rows.push_back({"put_Name", {}});  // ... and writer
  for (rig::SlotRow& row : Without(rig::ConstructionRows(), {"ConstructionEntrySix", "ConstructionEntrySeven"}))
    rows.push_back(row);
  rows.push_back({"GetTargetFaces", {Slot<W>(6)}});
  rows.push_back({"GetTools", {Slot<W>(8)}});
  std::vector<rig::Elsewhere> elsewhere = {
      {"get_SuppressVariable", "WrapSketch/CommonFeatureMembers.SuppressVariable"},
      {"SetTargetFaces", "WrapSketchLists.SettersPassTheReferencesHeld"},
      {"SetTools", "WrapSketchLists.SettersPassTheReferencesHeld"}};
  rig::ExpectSlotTable(sketch, {DIID_WrapSketch, IID_IWrapSketchAuto, rows, elsewhere});
}

TEST_F(WrapSketchTables, WrapSketchs) {
  using I = IWrapSketchsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host wrap sketches", DIID_WrapSketchs, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_WrapSketchs, IID_IWrapSketchsAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "WrapSketchsAdd.TargetsHoldingOneAndTwoReferencesGiveThree"}}});
}

// ------------------------------------------------------------ fakes

// A reference proxy holding some references.
class ReferenceProxy : public rig::HostFake<Mock<IReferenceProxy>> {
 public:
  ReferenceProxy(const char* name, std::vector<rig::FakeObject*> held) : HostFake(name), held_(std::move(held)) {
    ON_CALL(*this, GetReferencedCount(_)).WillByDefault([this](LONG* count) {
      *count = static_cast<LONG>(held_.size());
      return S_OK;
    });
    ON_CALL(*this, GetReferencedObjects(_, _)).WillByDefault([this](LONG* count, IUnknown** objects) {
      EXPECT_LE(*count, static_cast<LONG>(held_.size())) << "asked to fill more than it holds";
      for (LONG i = 0; i < *count && i < static_cast<LONG>(held_.size()); ++i)
        (objects[i] = held_[static_cast<std::size_t>(i)]->AsUnknown())->AddRef();
      return S_OK;
    });
  }
 private:
  std::vector<rig::FakeObject*> held_;
};

// The automation face of what a proxy stands for: a multi-proxy of one
// entity whose automation-object source gives the face.
class FaceProxy : public rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>> {
 public:
  FaceProxy(const char* name, rig::FakeObject* face) : HostFake(name) {
    ON_CALL(*this, GetAutomationObject(_, _)).WillByDefault([face](REFIID, void** out) {
      face->AsUnknown()->QueryInterface(IID_IDispatch, out);
      return S_OK;
    });
  }
};

// The identities of objects in the list the host fills, one reference each.
auto FillList(std::vector<rig::FakeObject*> objects) {
  return [objects](JUnknownList* list) {
    for (rig::FakeObject* object : objects) {
      object->AsUnknown()->AddRef();
      list->Add(object->AsUnknown());
    }
    return S_OK;
  };
}

std::vector<IUnknown*> Elements(const JUnknownList* list) {
  return std::vector<IUnknown*>(list->GetData(), list->GetData() + list->GetSize());
}

std::vector<IUnknown*> DispatchesOf(SAFEARRAY* array) {
  std::vector<IUnknown*> out;
  LONG upper = -1;
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    IDispatch* element = nullptr;
    SafeArrayGetElement(array, &i, &element);
    out.push_back(element);
    if (element) element->Release();
  }
  return out;
}

// ------------------------------------------------------------ the lists

using WrapSketchHost = FacedHost<IWrapSketchInternal>;

class WrapSketchLists : public rig::FaceTest<WrapSketchHost, IWrapSketchAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    sketch = Open("host wrap sketch", DIID_WrapSketch, IID_IWrapSketchAuto);
    ASSERT_TRUE(early_);
  }
  void TearDown() override {
    EXPECT_EQ(0, host::LiveObjectArrayCount()) << "an unpacked array was left";
    FaceTest::TearDown();
  }
  void ExpectReport(HRESULT hr, int line, const char* member) {
    rig::ExpectMemberReport(hr, line, ".\\src\\WrapSketchAPI", "CDWrapSketch::IWrapSketchAutoImp", member);
    host::ClearErrorJournal();
  }
  Mock<IWrapSketchInternal>& Own() { return *sketch; }
  WrapSketchHost* sketch = nullptr;
};

// The target faces come back as the faces their proxies stand for; an
// element that is no proxy fails the read (count 0, the caller's array kept),
// and no target faces give an empty array with a count of 0.
TEST_F(WrapSketchLists, TargetFacesThroughTheirProxies) {
  auto* face1 = Make<rig::FakeDispatch>("face 1");
  auto* face2 = Make<rig::FakeDispatch>("face 2");
  auto* proxy1 = Make<FaceProxy>("proxy 1", face1);
  auto* proxy2 = Make<FaceProxy>("proxy 2", face2);
  auto* plain = Make<rig::FakeDispatch>("not a proxy");
  EXPECT_CALL(Own(), GetTargetFaces(_))
      .WillOnce(FillList({proxy1, proxy2}))
      .WillOnce(FillList({proxy1, plain}))
      .WillOnce(Return(S_OK));
  LONG count = -1;
  SAFEARRAY* faces = nullptr;
  ASSERT_EQ(S_OK, early_->GetTargetFaces(&count, &faces));
  EXPECT_EQ(2, count);
  EXPECT_EQ((std::vector<IUnknown*>{face1->AsUnknown(), face2->AsUnknown()}), DispatchesOf(faces));
  SAFEARRAY* kept = faces;
  EXPECT_EQ(E_NOINTERFACE, early_->GetTargetFaces(&count, &faces));
  EXPECT_EQ(0, count);
  EXPECT_EQ(kept, faces);
  ASSERT_EQ(S_OK, early_->GetTargetFaces(&count, &faces));  // the old array destroyed when replaced
  EXPECT_EQ(0, count);
  ASSERT_NE(nullptr, faces);
  EXPECT_EQ(0u, faces->rgsabound[0].cElements);
  SafeArrayDestroy(faces);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->GetTargetFaces(nullptr, &faces));
}

// A tool that is no reference proxy comes back as its own IDispatch.
TEST_F(WrapSketchLists, ToolsFallBackToTheElementsOwnDispatch) {
  auto* face = Make<rig::FakeDispatch>("face");
  auto* proxy = Make<FaceProxy>("proxy", face);
  auto* tool = Make<rig::FakeDispatch>("tool, no proxy");
  auto* faceless = Make<rig::FakeUnknown>("tool without a face");
  EXPECT_CALL(Own(), GetTools(_)).WillOnce(FillList({tool, proxy})).WillOnce(FillList({faceless}));
  VARIANT count;
  count.vt = VT_BYREF | VT_I4;
  LONG n = 0;
  count.plVal = &n;
  SAFEARRAY* tools = nullptr;
  VARIANT array;
  array.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  array.pparray = &tools;
  LateCall late = rig::Invoke(dispatch_.Get(), u"GetTools", DISPATCH_METHOD, {count, array});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(2, n);
  EXPECT_EQ((std::vector<IUnknown*>{tool->AsUnknown(), face->AsUnknown()}), DispatchesOf(tools));
  SafeArrayDestroy(tools);
  tools = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->GetTools(&n, &tools));
  EXPECT_EQ(0, n);
  EXPECT_EQ(nullptr, tools);
}

// No own interface: E_POINTER, reported at the member's line.
TEST_F(WrapSketchLists, NoOwnInterfaceIsReported) {
  sketch->Refuse(IID_IWrapSketchInternal);
  LONG count = 0;
  SAFEARRAY* array = nullptr;
  EXPECT_EQ(E_POINTER, early_->GetTargetFaces(&count, &array));
  ExpectReport(E_POINTER, 75, "GetTargetFaces");
  EXPECT_EQ(E_POINTER, early_->GetTools(&count, &array));
  ExpectReport(E_POINTER, 237, "GetTools");
  EXPECT_EQ(E_POINTER, early_->SetTargetFaces(0, &array));
  ExpectReport(E_POINTER, 149, "SetTargetFaces");
  EXPECT_EQ(E_POINTER, early_->SetTools(0, &array));
  ExpectReport(E_POINTER, 315, "SetTools");
}

// One object holding three face references passes those three; an object
// that is no proxy is refused as a target (line 162, the host not called)
// and accepted as a tool (its IUnknown).
TEST_F(WrapSketchLists, SettersPassTheReferencesHeld) {
  auto* a = Make<rig::FakeUnknown>("reference a");
  auto* b = Make<rig::FakeUnknown>("reference b");
  auto* c = Make<rig::FakeUnknown>("reference c");
  auto* proxy = Make<ReferenceProxy>("proxy", std::vector<rig::FakeObject*>{a, b, c});
  auto* plain = Make<rig::FakeDispatch>("not a proxy");
  EXPECT_CALL(Own(), SetTargetFaces(_)).WillOnce([&](JUnknownList* list) {
    EXPECT_EQ((std::vector<IUnknown*>{a->AsUnknown(), b->AsUnknown(), c->AsUnknown()}), Elements(list));
    return S_OK;
  });
  EXPECT_CALL(Own(), SetTools(_)).WillOnce([&](JUnknownList* list) {
    EXPECT_EQ((std::vector<IUnknown*>{plain->AsUnknown(), a->AsUnknown(), b->AsUnknown(), c->AsUnknown()}),
              Elements(list));
    return E_ABORT;
  });
  SafeArrayPtr targets(ObjectArray({proxy}));
  SAFEARRAY* holder = targets.Get();
  ASSERT_EQ(S_OK, early_->SetTargetFaces(1, &holder));
  SafeArrayPtr tools(ObjectArray({plain, proxy}));
  holder = tools.Get();
  EXPECT_EQ(E_ABORT, early_->SetTools(2, &holder));  // the host's answer
  EXPECT_TRUE(Reports().empty());

  SafeArrayPtr refused(ObjectArray({proxy, plain}));
  holder = refused.Get();
  EXPECT_EQ(E_NOINTERFACE, early_->SetTargetFaces(2, &holder));
  ExpectReport(E_NOINTERFACE, 162, "SetTargetFaces");
  // A count beyond the array never reaches the host.
  EXPECT_EQ(E_INVALIDARG, early_->SetTargetFaces(3, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetTools(-1, &holder));
  EXPECT_TRUE(Reports().empty());
}

// ------------------------------------------------------------ the common members

using FeatureHost = FacedHost<IWrapSketchInternal, IFeatureInternal, IConstructionFeatureInternal>;

class WrapSketchMembers : public rig::FaceTest<FeatureHost, IWrapSketchAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    sketch = Open("host wrap sketch", DIID_WrapSketch, IID_IWrapSketchAuto);
    ASSERT_TRUE(early_);
  }
  void ExpectReport(HRESULT hr, int line, const char* member) {
    rig::ExpectMemberReport(hr, line, ".\\src\\WrapSketchAPI", "CDWrapSketch::IWrapSketchAutoImp", member);
    host::ClearErrorJournal();
  }
  Mock<IWrapSketchInternal>& Own() { return *sketch; }
  Mock<IFeatureInternal>& Feature() { return *sketch; }
  FeatureHost* sketch = nullptr;
};

// The name is read whole (form 0) and written through the part-modelling
// services, whose failure is the setter's; the docked pane is not told.
TEST_F(WrapSketchMembers, NameThroughThePartModellingServices) {
  std::vector<std::string> calls;
  host::ScopedOrdinal<host::Module::PartModelling, 13014> reader([&](IUnknown* object, GUserText* text, LONG form) {
    EXPECT_EQ(sketch->Identity(), object);
    calls.push_back("read " + std::to_string(form));
    *text = u"Wrap1";
    return S_OK;
  });
  host::ScopedOrdinal<host::Module::PartModelling, 13025> writer([&](IUnknown*, const GUserText* text) {
    calls.push_back("write " + text->GetAnsi());
    return E_ABORT;
  });
  BSTR name = nullptr;
  ASSERT_EQ(S_OK, early_->get_Name(&name));
  EXPECT_EQ(std::u16string(u"Wrap1"), std::u16string(name, SysStringLen(name)));
  SysFreeString(name);
  LateCall late = rig::Invoke(dispatch_.Get(), u"Name", DISPATCH_PROPERTYPUT, {rig::VarBstr(u"Wrap 2")});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_ABORT, late.scode);
  EXPECT_EQ((std::vector<std::string>{"read 0", "write Wrap 2"}), calls);
}

// A proxy that cannot count or give its references fails the setter at its
// line; the host's list is never replaced.
TEST_F(WrapSketchLists, SetterFailuresAndTheirLines) {
  struct Case {
    bool tools;
    bool countFails;  // else the references fail
    int line;
  };
  EXPECT_CALL(Own(), SetTargetFaces(_)).Times(0);
  EXPECT_CALL(Own(), SetTools(_)).Times(0);
  auto* a = Make<rig::FakeUnknown>("reference");
  for (const Case& c : {Case{false, true, 165}, Case{false, false, 171}, Case{true, true, 338}, Case{true, false, 344}}) {
    SCOPED_TRACE(c.line);
    auto* proxy = Make<ReferenceProxy>("proxy", std::vector<rig::FakeObject*>{a});
    if (c.countFails)
      EXPECT_CALL(*proxy, GetReferencedCount(_)).WillOnce(Return(E_ABORT));
    else
      EXPECT_CALL(*proxy, GetReferencedObjects(_, _)).WillOnce(Return(E_ABORT));
    SafeArrayPtr array(ObjectArray({proxy}));
    SAFEARRAY* holder = array.Get();
    EXPECT_EQ(E_ABORT, c.tools ? early_->SetTools(1, &holder) : early_->SetTargetFaces(1, &holder));
    ExpectReport(E_ABORT, c.line, c.tools ? "SetTools" : "SetTargetFaces");
  }
  // A tool that answers no IUnknown at all.
  auto* refusing = Make<rig::RefusingObject>("tool without identity");
  SafeArrayPtr array(ObjectArray({refusing}));
  SAFEARRAY* holder = array.Get();
  EXPECT_EQ(E_NOINTERFACE, early_->SetTools(1, &holder));
  ExpectReport(E_NOINTERFACE, 332, "SetTools");
}

// The construction members reach the construction interface with the
// option at the pointer's width; a null output is refused first.
TEST_F(WrapSketchMembers, ConstructionOption) {
  Mock<IConstructionFeatureInternal>& construction = *sketch;
  auto& early = early_;
  constexpr LONG_PTR kWide = rig::kWideValue + 7;
  EXPECT_CALL(construction, GetConstructionOption(_))
      .WillOnce(testing::DoAll(testing::SetArgPointee<0>(kWide), Return(S_OK)));
  EXPECT_CALL(construction, SetConstructionOption(kWide + 2)).WillOnce(Return(E_ABORT));
  LONG_PTR option = 0;
  ASSERT_EQ(S_OK, early->get_ConstructionOption(&option));
  EXPECT_EQ(kWide, option);
  EXPECT_EQ(E_ABORT, early->put_ConstructionOption(kWide + 2));
  EXPECT_EQ(E_INVALIDARG, early->get_ConstructionOption(nullptr));
}

// ------------------------------------------------------------ the collection

using WrapSketchsHost = FacedHost<IWrapSketchsInternal>;

class WrapSketchsAdd : public rig::FaceTest<WrapSketchsHost, IWrapSketchsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    sketches = Open("host wrap sketches", DIID_WrapSketchs, IID_IWrapSketchsAuto);
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new wrap sketch");
    for (const char* name : {"reference 1", "reference 2", "reference 3"}) references.push_back(Make<rig::FakeUnknown>(name));
  }
  void TearDown() override {
    EXPECT_EQ(0, host::LiveObjectArrayCount()) << "an unpacked array was left";
    FaceTest::TearDown();
  }
  void ExpectReport(HRESULT hr, int line) {
    rig::ExpectMemberReport(hr, line, ".\\src\\WrapSketchsAPI", "CDWrapSketchs::IWrapSketchsAutoImp", "Add");
    host::ClearErrorJournal();
  }
  Mock<IWrapSketchsInternal>& Host() { return *sketches; }

  WrapSketchsHost* sketches = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<rig::FakeObject*> references;
};

// Two targets holding one and two references pass a total of 3 with those
// three in order; without tools the host gets 0 and no array. Late-bound too.
TEST_F(WrapSketchsAdd, TargetsHoldingOneAndTwoReferencesGiveThree) {
  auto* first = Make<ReferenceProxy>("target 1", std::vector<rig::FakeObject*>{references[0]});
  auto* second = Make<ReferenceProxy>("target 2", std::vector<rig::FakeObject*>{references[1], references[2]});
  EXPECT_CALL(Host(), Add(3, _, 0, nullptr, _)).Times(2).WillRepeatedly([&](LONG, IUnknown** refs, LONG, IUnknown**, IUnknown** out) {
    EXPECT_EQ((std::vector<IUnknown*>{references[0]->AsUnknown(), references[1]->AsUnknown(), references[2]->AsUnknown()}),
              std::vector<IUnknown*>(refs, refs + 3));
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  });
  SafeArrayPtr targets(ObjectArray({first, second}));
  SAFEARRAY* holder = targets.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, &holder, 0, nullptr, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  SafeArrayPtr lateTargets(ObjectArray({first, second}, VT_DISPATCH));
  SAFEARRAY* lateHolder = lateTargets.Get();
  VARIANT targetArg;
  targetArg.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  targetArg.pparray = &lateHolder;
  SAFEARRAY* noTools = nullptr;
  VARIANT toolArg;
  toolArg.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  toolArg.pparray = &noTools;
  LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(2), targetArg, rig::VarI4(0), toolArg});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(1, created->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// A target whose count grows between the two passes would write past the
// array: E_FAIL before its references are asked for, the host not called.
TEST_F(WrapSketchsAdd, AGrowingProxyFailsWithoutWritingPastTheArray) {
  auto* steady = Make<ReferenceProxy>("steady", std::vector<rig::FakeObject*>{references[0]});
  auto* growing = Make<ReferenceProxy>("growing", std::vector<rig::FakeObject*>{references[1], references[2]});
  EXPECT_CALL(*growing, GetReferencedCount(_))
      .WillOnce(testing::DoAll(testing::SetArgPointee<0>(1), Return(S_OK)))   // first pass
      .WillOnce(testing::DoAll(testing::SetArgPointee<0>(2), Return(S_OK)));  // second pass
  EXPECT_CALL(*growing, GetReferencedObjects(_, _)).Times(0);
  EXPECT_CALL(Host(), Add(_, _, _, _, _)).Times(0);
  SafeArrayPtr targets(ObjectArray({steady, growing}));
  SAFEARRAY* holder = targets.Get();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, early_->Add(2, &holder, 0, nullptr, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// The tools: the host object behind each (framework automation 6), the tool
// itself where there is none.
TEST_F(WrapSketchsAdd, ToolsGoAsTheirHostObjects) {
  auto* target = Make<ReferenceProxy>("target", std::vector<rig::FakeObject*>{references[0]});
  auto* tool1 = Make<rig::FakeDispatch>("tool with a host object");
  auto* tool2 = Make<rig::FakeDispatch>("tool without");
  auto* behind = Make<rig::FakeUnknown>("host object");
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> internal([&](IDispatch* object, IUnknown** out) {
    if (object != static_cast<IDispatch*>(tool1)) return E_FAIL;
    (*out = behind->AsUnknown())->AddRef();
    return S_OK;
  });
  EXPECT_CALL(Host(), Add(1, _, 2, _, _)).WillOnce([&](LONG, IUnknown**, LONG, IUnknown** tools, IUnknown** out) {
    EXPECT_EQ(behind->AsUnknown(), tools[0]);
    EXPECT_EQ(tool2->AsUnknown(), tools[1]);
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  });
  SafeArrayPtr targets(ObjectArray({target}));
  SafeArrayPtr tools(ObjectArray({tool1, tool2}));
  SAFEARRAY* targetHolder = targets.Get();
  SAFEARRAY* toolHolder = tools.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(1, &targetHolder, 2, &toolHolder, &out));
  out->Release();
}

// Refusals: a target that is no proxy (line 74, nothing collected), the
// host's failure (line 141), a new object without a face (line 144); counts
// beyond the arrays never reach the host.
TEST_F(WrapSketchsAdd, FailuresAndTheirLines) {
  auto* target = Make<ReferenceProxy>("target", std::vector<rig::FakeObject*>{references[0]});
  auto* plain = Make<rig::FakeDispatch>("not a proxy");
  auto* faceless = Make<rig::FakeUnknown>("new object without a face");
  EXPECT_CALL(*target, GetReferencedObjects(_, _)).Times(2);
  EXPECT_CALL(Host(), Add(1, _, 0, nullptr, _)).WillOnce(Return(E_ABORT)).WillOnce(rig::GiveObject(faceless));
  SafeArrayPtr refused(ObjectArray({target, plain}));
  SAFEARRAY* holder = refused.Get();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->Add(2, &holder, 0, nullptr, &out));
  ExpectReport(E_NOINTERFACE, 74);
  EXPECT_EQ(E_ABORT, early_->Add(1, &holder, 0, nullptr, &out));
  ExpectReport(E_ABORT, 141);
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, early_->Add(1, &holder, 0, nullptr, &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  ExpectReport(E_NOINTERFACE, 144);
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, &holder, 0, nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &holder, 5, &holder, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &holder, 0, nullptr, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// Item: no object for the index is success with a null output; a failed
// IDispatch query is reported at line 28.
TEST_F(WrapSketchsAdd, ItemWithoutAnObject) {
  auto* faceless = Make<rig::FakeUnknown>("item without a face");
  EXPECT_CALL(Host(), GetItem(_, _)).WillOnce(Return(S_OK)).WillOnce(rig::GiveObject(faceless));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(S_OK, early_->Item(rig::VarI4(1), &out));
  EXPECT_EQ(nullptr, out);
  out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, early_->Item(rig::VarI4(2), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  rig::ExpectMemberReport(E_NOINTERFACE, 28, ".\\src\\WrapSketchsAPI", "CDWrapSketchs::IWrapSketchsAutoImp", "Item");
}

}  // namespace
