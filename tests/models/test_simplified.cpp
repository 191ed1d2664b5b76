// Simplified and flat-pattern models with their collections, end to end: the
// collections' common members and Add, the slot tables against PART.tlb, and
// the members the two models share (the test of slot 76 with its success
// codes, the object of slot 48, the body export with its arguments left out,
// the style of its named owner set and read, the activation test, the name and
// parent), one typed suite over both models.
#include "model_records.h"  // first: before every recorder header

#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/documents_rec.h"
#include "fakes/features.h"
#include "fakes/features_rec.h"
#include "fakes/models.h"
#include "fakes/models_rec.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/models.h"
#include "slot_table.h"

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::kSlotTableArgument;
using rig::Recorder;
using rig::Slot;

ZQ_SUITE_ROW(SimplifiedModelsRow, rig::CollectionRow, SimplifiedModels, ".\\src\\Cdsmdls",
             {.application = 82, .itemClearsOutput = true});

ZQ_SUITE_ROW(FlatPatternModelsRow, rig::CollectionRow, FlatPatternModels, ".\\src\\FlatModels",
             {.application = rig::kReportsWithoutLine, .itemClearsOutput = true});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(SimplifiedModels, SimplifiedModelsRow);
ZQ_COLLECTION_SUITE(FlatPatternModels, FlatPatternModelsRow);
}  // namespace rig

namespace {


// The two kinds of model and their collections, for the typed suites below.
// (The models have no internal interface of their own: both answer IModelInternal.)
struct SimplifiedKind {
  ZQ_AUTOMATION_TYPES(SimplifiedModel);
  ZQ_COLLECTION_TYPES(SimplifiedModels);
  static constexpr const char *kPath = ".\\src\\CDSModel", *kImp = "CDSimplifiedModel::ISimplifiedModelAutoImp";
  static constexpr int kStyleLine = 796, kActiveLine = 31;
};
struct FlatPatternKind {
  ZQ_AUTOMATION_TYPES(FlatPatternModel);
  ZQ_COLLECTION_TYPES(FlatPatternModels);
  static constexpr const char *kPath = ".\\src\\FlatModel", *kImp = "CDFlatPatternModel::IFlatPatternModelAutoImp";
  static constexpr int kStyleLine = rig::kReportsWithoutLine, kActiveLine = rig::kReportsWithoutLine;
};
using ModelKinds = testing::Types<SimplifiedKind, FlatPatternKind>;

using SharedModelRecorder = rig::FakeHostObject<Recorder<IModelInternal>, Recorder<IModelActivation>,
                                          Recorder<IStyledElement>, Recorder<IFlatPatternModelInternal>>;

class SimplifiedTables : public rig::ServerTest {
 protected:
  template <class I>
  void ExpectCollectionTable(const IID& dispatchIID, const IID& vtableIID) {
    auto* host = Make<rig::FakeHostObject<Recorder<I>>>("host model collection", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
    rows[2] = {"get_Count", {Slot<I>(5, {"out"})}};
    rows.push_back({"Add", {Slot<I>(8, {kSlotTableArgument, "out"})}});
    rig::ExpectSlotTable(host, {dispatchIID, vtableIID, rows});
  }

  // Each automation member of a model reaches exactly its host slots; the
  // attribute sets are the model's own (no named owner asked), the style and
  // texts its named owner's.
  void ExpectModelTable(const IID& dispatchIID, const IID& vtableIID, std::vector<rig::SlotRow> own,
                        const char* styleSetterTest) {
    auto* host = Make<SharedModelRecorder>("host model", dispatchIID, factory_.Get());
    using M = IModelInternal;
    std::vector<rig::SlotRow> rows = {
        {"get_Application", {Slot<M>(3, {"out"})}},
        {"get_Parent", {Slot<M>(49, {"out"})}},
        {"get_Name", {Slot<M>(91, {"out"})}},
        {"put_Name", {Slot<M>(40, {kClientArgs})}},
        {"ModelSlot47", {Slot<M>(47, {kSlotTableArgument, rig::ClientArg(2)})}},
        {"ModelSlot48", {Slot<M>(48, {"null"})}},  // a number is no object
        {"ModelSlot51", {Slot<M>(51, {rig::ClientArg(1)})}},
        {"get_AttributeSets", {}},
        {"IsAttributeSetPresent", {}},
        {"SaveBody", {Slot<M>(79, {"out", "out", "0", "0"})}},
        {"ModelSlot76", {Slot<M>(76)}},
        {"ModelSlot75", {Slot<M>(75)}},
        {"GetStyle", {Slot<M>(80, {"out"}), Slot<IStyledElement>(4, {"out"})}},
        {"get_NameText", {Slot<M>(80, {"out"})}},
        {"get_LabelText", {Slot<M>(80, {"out"})}},
        {"get_IsModelActive", {Slot<M>(80, {"out"}), Slot<IModelActivation>(8, {"2", "out"})}},
    };
    const int objectSlots[] = {5, 6, 7, 8, 77, 101, 102, 100, 42, 49, 50};
    std::vector<std::string> names;
    names.reserve(std::size(objectSlots));
    for (int slot : objectSlots) names.push_back("get_ModelObject" + std::to_string(slot));
    for (std::size_t i = 0; i < std::size(objectSlots); ++i)
      rows.push_back({names[i].c_str(), {Slot<M>(objectSlots[i], {"out"})}});
    for (rig::SlotRow& row : own) rows.push_back(std::move(row));
    rig::ExpectSlotTable(host, {dispatchIID, vtableIID, rows, {{"ProcessWithTarget", styleSetterTest}}});
  }
};

TEST_F(SimplifiedTables, SimplifiedModels) {
  ExpectCollectionTable<ISimplifiedModelsInternal>(DIID_SimplifiedModels, IID_ISimplifiedModelsAuto);
}

TEST_F(SimplifiedTables, FlatPatternModels) {
  ExpectCollectionTable<IFlatPatternModelsInternal>(DIID_FlatPatternModels, IID_IFlatPatternModelsAuto);
}

TEST_F(SimplifiedTables, SimplifiedModel) {
  ExpectModelTable(DIID_SimplifiedModel, IID_ISimplifiedModelAuto, {},
                   "SharedModelMembers.StyleSetterActsOnTheNamedOwner");
}

// The flat-pattern model adds the object of its own interface's slot 5.
TEST_F(SimplifiedTables, FlatPatternModel) {
  ExpectModelTable(DIID_FlatPatternModel, IID_IFlatPatternModelAuto,
                   {{"get_FlatPatternModelObject5", {Slot<IFlatPatternModelInternal>(5, {"out"})}}},
                   "SharedModelMembers.StyleSetterActsOnTheNamedOwner");
}

// ---------------------------------------------------------------- the collections

template <class Kind>
class ModelCollectionAdd
    : public rig::FaceTest<rig::FakeHostObject<Recorder<typename Kind::Collection>>, typename Kind::Collections> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    host = this->Open("host model collection", Kind::kCollectionDispatch, Kind::kCollectionVtable);
  }
  rig::FakeHostObject<Recorder<typename Kind::Collection>>* host = nullptr;
};
TYPED_TEST_SUITE(ModelCollectionAdd, ModelKinds);

// The count is cleared before the host counts (a host that writes nothing
// leaves 0).
TYPED_TEST(ModelCollectionAdd, CountIsClearedFirst) {
  LONG count = 42;
  EXPECT_EQ(S_OK, this->early_->get_Count(&count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Count(nullptr));
  EXPECT_EQ(1u, this->host->Calls().size());
}

// Add hands the object's identity to slot 8 and the collection's object out;
// an object that gives no identity is S_OK with a null output and no host
// call; a null object is E_INVALIDARG, the output cleared all the same; a
// host success without an object is E_POINTER; nothing is reported.
TYPED_TEST(ModelCollectionAdd, Add) {
  auto* host = this->host;
  auto* source = this->template Make<rig::FakeDispatch>("source model");
  auto* simplified = this->template Make<rig::FakeDispatch>("new model");
  auto* noIdentity = this->template Make<rig::RefusingObject>("no identity", S_OK);
  rig::SlotAnswer& answer = host->Answer(InterfaceIdOf<typename TypeParam::Collection>::value, 8);
  answer.GiveObject(simplified);
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->Add(source, &out));
  EXPECT_EQ(static_cast<IDispatch*>(simplified), out);
  out->Release();
  VARIANT object;
  object.vt = VT_DISPATCH;
  object.pdispVal = source;
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD, {object});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(simplified), late.result.pdispVal);
  late.result.Clear();
  ASSERT_EQ(2u, host->Calls().size());
  EXPECT_EQ("source model", host->Calls()[0].args[0]);
  host->ClearCalls();

  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(S_OK, this->early_->Add(reinterpret_cast<IDispatch*>(noIdentity->AsUnknown()), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(host->Calls().empty());
  // A null object: the output is cleared first all the same; late-bound the
  // refusal.
  out = &sentinel;
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(nullptr, &out));
  EXPECT_EQ(nullptr, out);
  VARIANT nothing;
  nothing.vt = VT_DISPATCH;
  nothing.pdispVal = nullptr;
  late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD, {nothing});
  EXPECT_EQ(E_INVALIDARG, late.hr == DISP_E_EXCEPTION ? late.scode : late.hr);
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(source, nullptr));
  EXPECT_TRUE(host->Calls().empty());

  answer = rig::SlotAnswer{};
  out = &sentinel;
  EXPECT_EQ(E_POINTER, this->early_->Add(source, &out));
  EXPECT_EQ(nullptr, out);
  answer.Returns(E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, this->early_->Add(source, &out));
  EXPECT_TRUE(this->Reports().empty());
}

// ---------------------------------------------------------------- the models

template <class Kind>
class SharedModelMembers : public rig::FaceTest<SharedModelRecorder, typename Kind::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    host = this->Open("host model", Kind::kDispatch, Kind::kVtable);
  }
  rig::SlotAnswer& Reanswer(const IID& iid, int slot) {
    rig::SlotAnswer& answer = host->Answer(iid, slot);
    answer = rig::SlotAnswer{};
    return answer;
  }
  SharedModelRecorder* host = nullptr;
};
TYPED_TEST_SUITE(SharedModelMembers, ModelKinds);

// Slot 24 is true only for the host's S_OK; the host's other answers come
// back as they are, with false.
TYPED_TEST(SharedModelMembers, BooleanQueryPassesSuccessCodesThrough) {
  struct Case {
    HRESULT host;
    VARIANT_BOOL value;
  };
  const Case cases[] = {{S_OK, VARIANT_TRUE}, {S_FALSE, VARIANT_FALSE}, {E_UNEXPECTED, VARIANT_FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    this->Reanswer(IID_IModelInternal, 76).Returns(c.host);
    VARIANT_BOOL value = 7;
    EXPECT_EQ(c.host, this->early_->ModelSlot76(&value));
    EXPECT_EQ(c.value, value);
    rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"ModelSlot76", DISPATCH_METHOD);
    if (SUCCEEDED(c.host)) {
      EXPECT_EQ(VT_BOOL, late.result.vt);
      EXPECT_EQ(c.value, late.result.boolVal);
    } else {
      EXPECT_EQ(c.host, late.scode);
    }
  }
  EXPECT_EQ(E_INVALIDARG, this->early_->ModelSlot76(nullptr));
  EXPECT_TRUE(this->Reports().empty());
}

// Slot 17 hands slot 48 the object a VARIANT holds; an object VARIANT holding
// null, a left-out argument and a number all pass null.
TYPED_TEST(SharedModelMembers, ObjectOrNothingForSlot48) {
  auto* host = this->host;
  auto* object = this->template Make<rig::FakeDispatch>("object");
  IDispatch* held = object;
  VARIANT byValue;
  byValue.vt = VT_DISPATCH;
  byValue.pdispVal = object;
  VARIANT byReference;
  byReference.vt = VT_DISPATCH | VT_BYREF;
  byReference.ppdispVal = &held;
  VARIANT nullDispatch;
  nullDispatch.vt = VT_DISPATCH;
  nullDispatch.pdispVal = nullptr;
  VARIANT nullUnknown;
  nullUnknown.vt = VT_UNKNOWN;
  nullUnknown.punkVal = nullptr;
  struct Case {
    const char* what;
    VARIANT argument;
    const char* passed;
  };
  const Case cases[] = {{"object", byValue, "object"},       {"by reference", byReference, "object"},
                        {"null VT_DISPATCH", nullDispatch, "null"}, {"null VT_UNKNOWN", nullUnknown, "null"},
                        {"left out", rig::VarMissing(), "null"},   {"number", rig::VarI4(3), "null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host->ClearCalls();
    EXPECT_EQ(S_OK, this->early_->ModelSlot48(c.argument));
    ASSERT_EQ(1u, host->Calls().size());
    EXPECT_EQ(48, host->Calls()[0].slot);
    EXPECT_EQ(c.passed, host->Calls()[0].args[0]);
    // Late-bound (a by-reference object is the dispatcher's); a left-out argument is not passed at all.
    if (c.argument.vt == (VT_DISPATCH | VT_BYREF)) continue;
    host->ClearCalls();
    const std::vector<VARIANT> late = c.argument.vt == VT_ERROR ? std::vector<VARIANT>{} : std::vector<VARIANT>{c.argument};
    EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"ModelSlot48", DISPATCH_METHOD, late).hr);
    ASSERT_EQ(1u, host->Calls().size());
    EXPECT_EQ(c.passed, host->Calls()[0].args[0]);
  }
}

// SaveBody with the format and the option left out, early- and late-bound,
// exports format 2 with option 0.
TYPED_TEST(SharedModelMembers, SaveBodyLeftOutIsFormatTwoOptionZero) {
  std::vector<std::string> exports;
  host::ScopedOrdinal<host::Module::PartModelling, 37099> save(
      [&](IUnknown*, BSTR, LONG format, LONG* option, TAG_LIST*) {
        exports.push_back(std::to_string(format) + " " + std::to_string(*option));
        return S_OK;
      });
  BStr file(u"body.x_t");
  EXPECT_EQ(S_OK, this->early_->SaveBody(file.Get(), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"SaveBody", DISPATCH_METHOD, {rig::VarBstr(u"body.x_t")}).hr);
  EXPECT_EQ((std::vector<std::string>{"2 0", "2 0"}), exports);
  EXPECT_TRUE(this->Reports().empty());
}

// The style setter gives the named owner the host object the document's map
// finds for the style; Nothing goes as null without asking the map.
TYPED_TEST(SharedModelMembers, StyleSetterActsOnTheNamedOwner) {
  using testing::_;
  auto* host = this->host;
  auto* owner = this->template Make<rig::FakeUnknown>("named owner");
  auto* map = this->template Make<rig::HostFake<rig::Mock<IAutomationObjectMap>>>("automation-object map");
  auto* style = this->template Make<rig::FakeDispatch>("style");
  auto* hostStyle = this->template Make<rig::FakeUnknown>("host style");
  host->Answer(IID_IModelInternal, 80).GiveObject(owner);
  int mapLookups = 0;
  host::ScopedOrdinal<host::Module::DocumentEngine, 1518> service([&](IUnknown* object, REFIID riid, void** out) {
    ++mapLookups;
    EXPECT_EQ(host->AsUnknown(), object);
    EXPECT_TRUE(IsEqualIID(IID_IAutomationObjectMap, riid));
    *out = static_cast<IAutomationObjectMap*>(map);
    map->AddRef();
    return S_OK;
  });
  EXPECT_CALL(*map, GetHostObject(style->AsUnknown(), _)).Times(2).WillRepeatedly([&](IUnknown*, IUnknown** out) {
    *out = hostStyle;  // the map's own pointer, not counted
    return S_OK;
  });
  std::vector<std::pair<IUnknown*, IUnknown*>> applied;
  host::ScopedOrdinal<host::Module::PartModelling, 12498> setStyle([&](IUnknown* object, IUnknown* value) {
    applied.emplace_back(object, value);
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->ProcessWithTarget(nullptr));
  EXPECT_EQ(0, mapLookups);
  EXPECT_EQ(S_OK, this->early_->ProcessWithTarget(style));
  VARIANT argument;
  argument.vt = VT_DISPATCH;
  argument.pdispVal = style;
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"ProcessWithTarget", DISPATCH_METHOD, {argument}).hr);
  EXPECT_EQ(2, mapLookups);
  using Pair = std::pair<IUnknown*, IUnknown*>;
  EXPECT_EQ((std::vector<Pair>{{owner, nullptr}, {owner, hostStyle}, {owner, hostStyle}}), applied);
  EXPECT_TRUE(this->Reports().empty());
}

// GetStyle reads the named owner's style; an owner without a style is S_OK
// with a null output (not the caller's old value); a null output is reported.
TYPED_TEST(SharedModelMembers, StyleOfTheNamedOwner) {
  auto* host = this->host;
  auto* owner = this->template Make<rig::FakeHostObject<Recorder<IStyledElement>>>("named owner", IID_NULL, nullptr);
  auto* style = this->template Make<rig::FakeDispatch>("style");
  host->Answer(IID_IModelInternal, 80).GiveObject(owner->AsUnknown());
  owner->Answer(IID_IStyledElement, 4).GiveObject(style);
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->GetStyle(&out));
  EXPECT_EQ(static_cast<IDispatch*>(style), out);
  out->Release();
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"GetStyle", DISPATCH_METHOD);
  EXPECT_EQ(static_cast<IDispatch*>(style), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(host->Calls().size() == 2u);  // slot 80 only: the model's own style is not asked
  owner->Answer(IID_IStyledElement, 4) = rig::SlotAnswer{};
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(S_OK, this->early_->GetStyle(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, TypeParam::kStyleLine, TypeParam::kPath, TypeParam::kImp, "GetStyle");
}

// get_IsModelActive: a flag of 0 is true, any other false; slot 8's failure
// is returned and reported.
TYPED_TEST(SharedModelMembers, IsModelActive) {
  VARIANT_BOOL active = VARIANT_FALSE;
  this->host->Answer(IID_IModelActivation, 8).GiveLong(0);
  EXPECT_EQ(S_OK, this->early_->get_IsModelActive(&active));
  EXPECT_EQ(VARIANT_TRUE, active);
  this->Reanswer(IID_IModelActivation, 8).GiveLong(7);
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"IsModelActive", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_BOOL, late.result.vt);
  EXPECT_EQ(VARIANT_FALSE, late.result.boolVal);
  EXPECT_TRUE(this->Reports().empty());
  this->Reanswer(IID_IModelActivation, 8).Returns(E_ABORT);
  EXPECT_EQ(E_ABORT, this->early_->get_IsModelActive(&active));
  rig::ExpectMemberReport(E_ABORT, TypeParam::kActiveLine, TypeParam::kPath, TypeParam::kImp, "get_IsModelActive");
}

// The name is the host's text less its last character (an empty text: an
// empty name); renaming reaches slot 40 only; the parent is the part
// document, or Nothing with success.
TYPED_TEST(SharedModelMembers, NameAndParent) {
  auto* host = this->host;
  host->Answer(IID_IModelInternal, 91).GiveText(u"Simple 1 ");
  BSTR name = nullptr;
  EXPECT_EQ(S_OK, this->early_->get_Name(&name));
  EXPECT_EQ(std::u16string(u"Simple 1"), std::u16string(name, SysStringLen(name)));
  SysFreeString(name);
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"Name", DISPATCH_PROPERTYGET);
  EXPECT_EQ(std::u16string(u"Simple 1"), std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));
  late.result.Clear();
  this->Reanswer(IID_IModelInternal, 91).GiveText(u"");
  EXPECT_EQ(S_OK, this->early_->get_Name(&name));
  EXPECT_EQ(0u, SysStringLen(name));
  SysFreeString(name);

  rig::FakeDispatch sentinel;
  IDispatch* parent = &sentinel;
  EXPECT_EQ(S_OK, this->early_->get_Parent(&parent));
  EXPECT_EQ(nullptr, parent);
  auto* document = this->template Make<rig::FakeDispatch>("part document");
  host->Answer(IID_IModelInternal, 49).GiveObject(document);
  EXPECT_EQ(S_OK, this->early_->get_Parent(&parent));
  EXPECT_EQ(static_cast<IDispatch*>(document), parent);
  parent->Release();
  EXPECT_TRUE(this->Reports().empty());
}

}  // namespace
