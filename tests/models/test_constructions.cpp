// Constructions and the construction model, end to end: the collection's
// common members, both slot tables against PART.tlb (the getters' automation
// order is not the host's), the fully checked get_Calvanes, a getter whose
// host gives nothing, the parent's fallback lookup, and the construction
// model's own members (its attribute sets on itself, its parent, SaveBody).
#include "model_records.h"  // first: before every recorder header

#include <string>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/documents_rec.h"
#include "fakes/models.h"
#include "fakes/models_rec.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "host_journal.h"
#include "idl/models.h"
#include "slot_table.h"

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::Recorder;
using rig::Slot;

constexpr const char* kConstructionsPath = ".\\src\\Cdcnstns";
constexpr const char* kConstructionsImp = "CDConstructions::IConstructionsAutoImp";
constexpr const char* kConstructionModelPath = ".\\src\\Cdcstmdl";
constexpr const char* kConstructionModelImp = "CDConstructionModel::IConstructionModelAutoImp";

ZQ_SUITE_ROW(ConstructionsRow, rig::CollectionRow, Constructions, ".\\src\\Cdcnstns",
             {.application = 29, .item = 31, .itemClearsOutput = true, .parentFallback = true});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(Constructions, ConstructionsRow);
}  // namespace rig

namespace {


using ConstructionsRecorder = rig::FakeHostObject<Recorder<IConstructionsInternal>>;
using ConstructionModelRecorder =
    rig::FakeHostObject<Recorder<IModelInternal>, Recorder<IConstructionModelInternal>>;

// Automation getter -> host slot, in the automation order.
struct Getter {
  const char* member;
  int hostSlot;
};
constexpr Getter kConstructionGetters[] = {
    {"get_ExtrudedSurfaces", 8},        {"get_RevolvedSurfaces", 9},     {"get_OffsetSurfaces", 10},
    {"get_IntersectionCurves", 11},     {"get_CopyConstructions", 14},   {"get_IntersectionPoints", 12},
    {"get_ProjectCurves", 13},          {"get_LoftedSurfaces", 17},      {"get_SweptSurfaces", 18},
    {"get_KeyPointCurves", 19},         {"get_ContourCurves", 30},       {"get_InterpartConstructions", 23},
    {"get_StitchSurfaces", 24},         {"get_CurvesByTables", 20},      {"get_CopySurfaces", 26},
    {"get_DerivedCurves", 25},          {"get_SurfaceByBoundaries", 21}, {"get_MirrorCopyGeometries", 29},
    {"get_CrossCurves", 31},            {"get_Calvanes", 27},            {"get_PartingSurfaces", 34},
    {"get_MidSurfaces", 33},            {"get_BSplineSurfaces", 35},     {"get_PatternCopyGeometries", 32},
    {"get_WrapSketchs", 37}};

class ConstructionTables : public rig::ServerTest {};

// Each automation member reaches exactly its host slot.
TEST_F(ConstructionTables, Constructions) {
  auto* host = Make<ConstructionsRecorder>("host constructions", DIID_Constructions, factory_.Get());
  using I = IConstructionsInternal;
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  for (const Getter& getter : kConstructionGetters) rows.push_back({getter.member, {Slot<I>(getter.hostSlot, {"out"})}});
  rows.push_back({"ConstructionsSlot15", {Slot<I>(15, {rig::ClientArg(1)})}});
  rows.push_back({"ConstructionsSlot16", {Slot<I>(16, {rig::ClientArg(1)})}});
  rig::ExpectSlotTable(host, {DIID_Constructions, IID_IConstructionsAuto, rows});
}

// Each automation member of the construction model reaches exactly its host
// slot; the attribute sets ask no slot (they are the model's own).
TEST_F(ConstructionTables, ConstructionModel) {
  auto* host = Make<ConstructionModelRecorder>("host construction model", DIID_ConstructionModel, factory_.Get());
  using M = IModelInternal;
  using C = IConstructionModelInternal;
  std::vector<rig::SlotRow> rows = {
      {"get_Application", {Slot<M>(3, {"out"})}},
      {"get_Parent", {Slot<M>(4, {"out"})}},
      {"get_AttributeSets", {}},
      {"IsAttributeSetPresent", {}},
      {"SaveBody", {Slot<M>(79, {"out", "out", "0", "0"})}},
      {"get_ConstructionModelObject3", {Slot<C>(3, {"out"})}},
      {"get_ConstructionModelObject4", {Slot<C>(4, {"out"})}},
      {"get_ConstructionModelObject5", {Slot<C>(5, {"out"})}},
      {"ModelSlot51", {Slot<M>(51, {rig::ClientArg(1)})}},
  };
  const int modelSlots[] = {50, 42, 77, 12, 85, 30, 88, 95, 98, 99, 92, 93, 94, 102, 101, 100};
  std::vector<std::string> names;
  names.reserve(std::size(modelSlots));
  for (int slot : modelSlots) names.push_back("get_ModelObject" + std::to_string(slot));
  for (std::size_t i = 0; i < std::size(modelSlots); ++i)
    rows.push_back({names[i].c_str(), {Slot<M>(modelSlots[i], {"out"})}});
  rig::ExpectSlotTable(host, {DIID_ConstructionModel, IID_IConstructionModelAuto, rows});
}

// ---------------------------------------------------------------- the collection's own members

class Constructions : public rig::FaceTest<ConstructionsRecorder, IConstructionsAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    host = Open("host constructions", DIID_Constructions, IID_IConstructionsAuto);
    host::ClearErrorJournal();
  }
  // Replaces what slot `slot` answers.
  rig::SlotAnswer& Reanswer(int slot) {
    rig::SlotAnswer& answer = host->Answer(IID_IConstructionsInternal, slot);
    answer = rig::SlotAnswer{};
    return answer;
  }
  ConstructionsRecorder* host = nullptr;
};

// get_Calvanes checks every step: a failure or a step that gives nothing is
// reported at that step's line; the collection comes out early- and late-bound.
TEST_F(Constructions, CalvanesChecksEveryStep) {
  auto* calvanes = Make<rig::FakeDispatch>("calvanes");
  auto* faceless = Make<rig::FakeUnknown>("collection without a face");
  Reanswer(27).GiveObject(calvanes);
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_Calvanes(&out));
  EXPECT_EQ(static_cast<IDispatch*>(calvanes), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Calvanes", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(calvanes), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());

  struct Case {
    const char* what;
    HRESULT slotAnswer;
    IUnknown* given;
    HRESULT expected;
    int line;
  };
  const HRESULT hostFailure = static_cast<HRESULT>(0x807B0042u);
  const Case cases[] = {
      {"slot 27 fails", hostFailure, nullptr, hostFailure, 769},
      {"slot 27 gives nothing", S_OK, nullptr, E_POINTER, 769},
      {"the collection has no face", S_OK, faceless, E_NOINTERFACE, 772},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig::SlotAnswer& answer = Reanswer(27).Returns(c.slotAnswer);
    if (c.given) answer.GiveObject(c.given);
    rig::FakeDispatch sentinel;
    out = &sentinel;
    EXPECT_EQ(c.expected, early_->get_Calvanes(&out));
    EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);  // written on success only
    rig::ExpectMemberReport(c.expected, c.line, kConstructionsPath, kConstructionsImp, "get_Calvanes");
    host::ClearErrorJournal();
    late = rig::Invoke(dispatch_.Get(), u"Calvanes", DISPATCH_PROPERTYGET);
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(c.expected, late.scode);
    host::ClearErrorJournal();
  }
  // The host object refuses the collection's interface: reported at the query's line.
  host->Refuse(IID_IConstructionsInternal, E_NOINTERFACE);
  EXPECT_EQ(E_NOINTERFACE, early_->get_Calvanes(&out));
  rig::ExpectMemberReport(E_NOINTERFACE, 766, kConstructionsPath, kConstructionsImp, "get_Calvanes");
  EXPECT_EQ(E_INVALIDARG, early_->get_Calvanes(nullptr));
}

// A collection getter hands the host's collection out on success only; a
// host failure comes back unreported; success without a collection is
// E_POINTER; a collection without a face is reported at the getter's line.
TEST_F(Constructions, CollectionGetter) {
  auto* curves = Make<rig::FakeDispatch>("contour curves");
  auto* faceless = Make<rig::FakeUnknown>("collection without a face");
  Reanswer(30).GiveObject(curves);
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_ContourCurves(&out));
  EXPECT_EQ(static_cast<IDispatch*>(curves), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"ContourCurves", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(curves), late.result.pdispVal);
  late.result.Clear();

  rig::FakeDispatch sentinel;
  out = &sentinel;
  Reanswer(30).Returns(E_OUTOFMEMORY);
  EXPECT_EQ(E_OUTOFMEMORY, early_->get_ContourCurves(&out));
  EXPECT_TRUE(Reports().empty());
  Reanswer(30);
  EXPECT_EQ(E_POINTER, early_->get_ContourCurves(&out));
  late = rig::Invoke(dispatch_.Get(), u"ContourCurves", DISPATCH_PROPERTYGET);
  EXPECT_EQ(E_POINTER, late.scode);
  EXPECT_TRUE(Reports().empty());
  Reanswer(30).GiveObject(faceless);
  EXPECT_EQ(E_NOINTERFACE, early_->get_ContourCurves(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  rig::ExpectMemberReport(E_NOINTERFACE, 592, kConstructionsPath, kConstructionsImp, "get_ContourCurves");
  EXPECT_EQ(E_INVALIDARG, early_->get_ContourCurves(nullptr));
}

// When slot 4 fails, the part-modelling services' parent lookup answers;
// when both fail, the lookup's failure; nothing is reported.
TEST_F(Constructions, ParentFallsBackToTheServices) {
  auto* document = Make<rig::FakeDispatch>("document");
  Reanswer(4).Returns(E_FAIL);
  HRESULT lookup = S_OK;
  IUnknown* asked = nullptr;
  host::ScopedOrdinal<host::Module::PartModelling, 12045> parentLookup([&](IUnknown* object, REFIID, void** out) {
    asked = object;
    if (FAILED(lookup)) return lookup;
    return document->QueryInterface(IID_IUnknown, out);
  });
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(document), out);
  EXPECT_EQ(host->AsUnknown(), asked);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(document), late.result.pdispVal);
  late.result.Clear();
  lookup = static_cast<HRESULT>(0x807B0007u);
  EXPECT_EQ(lookup, early_->get_Parent(&out));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the construction model

class ConstructionModel : public rig::FaceTest<ConstructionModelRecorder, IConstructionModelAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    host = Open("host construction model", DIID_ConstructionModel, IID_IConstructionModelAuto);
    host::ClearErrorJournal();
  }
  ConstructionModelRecorder* host = nullptr;
};

// The attribute sets are the model's own: the document engine gets the outer
// object itself and the named owner is never asked.
TEST_F(ConstructionModel, AttributeSetsOnTheModelItself) {
  auto* sets = Make<rig::FakeDispatch>("attribute sets");
  IUnknown* asked = nullptr;
  host::ScopedOrdinal<host::Module::DocumentEngine, 488> getSets([&](IUnknown* object, IDispatch** out, LONG) {
    asked = object;
    sets->AddRef();
    *out = sets;
    return S_OK;
  });
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_AttributeSets(&out));
  EXPECT_EQ(static_cast<IDispatch*>(sets), out);
  EXPECT_EQ(host->AsUnknown(), asked);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AttributeSets", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(sets), late.result.pdispVal);
  late.result.Clear();
  for (const rig::RecordedCall& call : host->Calls()) EXPECT_NE(80, call.slot) << call.Text();
  EXPECT_EQ(E_INVALIDARG, early_->get_AttributeSets(nullptr));
}

// The parent is the host model's slot 4, straight into the output; a parent
// without a face is reported at line 125; the application's at line 92.
TEST_F(ConstructionModel, ParentAndApplication) {
  auto* part = Make<rig::FakeDispatch>("part");
  auto* faceless = Make<rig::FakeUnknown>("no face");
  host->Answer(IID_IModelInternal, 4).GiveObject(part);
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(part), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(part), late.result.pdispVal);
  late.result.Clear();
  host->Answer(IID_IModelInternal, 4) = rig::SlotAnswer{};
  host->Answer(IID_IModelInternal, 4).GiveObject(faceless);
  EXPECT_EQ(E_NOINTERFACE, early_->get_Parent(&out));
  EXPECT_EQ(nullptr, out);
  rig::ExpectMemberReport(E_NOINTERFACE, 125, kConstructionModelPath, kConstructionModelImp, "get_Parent");
  host::ClearErrorJournal();
  host->Answer(IID_IModelInternal, 3).GiveObject(faceless);
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  rig::ExpectMemberReport(E_NOINTERFACE, 92, kConstructionModelPath, kConstructionModelImp, "get_Application");
}

// SaveBody: both VARIANTs left out export format 2, option 0 with the body's
// tag; a body query that fails still exports, without a list; a failed
// conversion is reported at line 136.
TEST_F(ConstructionModel, SaveBody) {
  struct Export {
    LONG format = -1;
    LONG option = -1;
    int tags = -1;
  } seen;
  host::ScopedOrdinal<host::Module::PartModelling, 37099> write(
      [&](IUnknown*, BSTR, LONG format, LONG* option, TAG_LIST* bodies) {
        seen = {format, *option, bodies ? static_cast<int>(bodies->Count()) : 0};
        return S_OK;
      });
  host->Answer(IID_IModelInternal, 79).GiveLong(77);
  EXPECT_EQ(S_OK, early_->SaveBody(rig::VarBstr(u"body.x_t").bstrVal, rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(2, seen.format);
  EXPECT_EQ(0, seen.option);
  EXPECT_EQ(1, seen.tags);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"SaveBody", DISPATCH_METHOD, {rig::VarBstr(u"b"), rig::VarI4(5)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(5, seen.format);
  host->Answer(IID_IModelInternal, 79).Returns(E_FAIL);
  EXPECT_EQ(S_OK, early_->SaveBody(rig::VarBstr(u"b").bstrVal, rig::VarI4(1), rig::VarI4(2)));
  EXPECT_EQ(0, seen.tags);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early_->SaveBody(rig::VarBstr(u"b").bstrVal, rig::VarBstr(u"two"), rig::VarI4(2)));
  rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, 136, kConstructionModelPath, kConstructionModelImp, "SaveBody");
}

}  // namespace
