// Models and the model, end to end: the collection's common members, the slot
// tables of both classes against PART.tlb, the adders' conversions (extent
// records, the lofted protrusion's objects, the thicken's side), the model
// found for a new feature, and the model's own members (physical properties,
// name, body export, activation).
#include "model_records.h"  // first: before every recorder header

#include <cstring>
#include <string>

#include "ole/comptr.h"

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/documents_rec.h"
#include "fakes/models.h"
#include "fakes/models_rec.h"
#include "fakes/proxies_rec.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/filemanagement.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "host_journal.h"
#include "idl/models.h"
#include "slot_table.h"

namespace rig {
namespace {
template <class T>
T At(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

// kind/offset/side/flags/double1/double2/long1/long2 at bytes 0/8/16/24/32/40/48/52.
std::string Describe(const ExtentRecord* record) {
  if (!record) return "null";
  return "extent " + std::to_string(At<LONG>(record, 0)) + " " + Number(At<double>(record, 8)) + " " +
         std::to_string(At<LONG>(record, 16)) + " " + std::to_string(At<LONG>(record, 24)) + " " +
         Number(At<double>(record, 32)) + " " + Number(At<double>(record, 40)) + " " +
         std::to_string(At<LONG>(record, 48)) + " " + std::to_string(At<LONG>(record, 52));
}
// reference/value/kind at bytes 0/8/16; the reference by its name.
std::string Describe(const ExtentReferenceRecord* record) {
  if (!record) return "null";
  return "face " + NameOfObject(At<IUnknown*>(record, 0)) + " " + Number(At<double>(record, 8)) + " " +
         std::to_string(At<LONG>(record, 16));
}
}  // namespace rig

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::kSlotTableArgument;
using rig::Recorder;
using rig::Slot;

constexpr const char* kModelsPath = ".\\src\\Cdmodels";
constexpr const char* kModelsImp = "CDModels::IModelsAutoImp";
constexpr const char* kModelPath = ".\\src\\Cdmodel";
constexpr const char* kModelImp = "CDModel::IModelAutoImp";

ZQ_SUITE_ROW(ModelsRow, rig::CollectionRow, Models, ".\\src\\Cdmodels", {.application = 89, .itemClearsOutput = true});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(Models, ModelsRow);
}  // namespace rig

namespace {

// The host's physical-properties answer that carries a status.
constexpr HRESULT kStatusAnswer = static_cast<HRESULT>(0x807B0078u);

// Numbers from VARIANTs as the automation utilities convert them.

// The reports since the test began, as "line" texts in order.
std::vector<int> ReportedLines() {
  std::vector<int> lines;
  for (const host::ErrorReport& report : host::ErrorJournal()) lines.push_back(report.line);
  return lines;
}

// The calls a recorder saw, as texts.
template <class Host>
std::vector<std::string> CallTexts(Host* host) {
  std::vector<std::string> texts;
  for (const rig::RecordedCall& call : host->Calls()) texts.push_back(call.Text());
  return texts;
}

// ---------------------------------------------------------------- slot tables

using ModelRecorder = rig::FakeHostObject<Recorder<IModelInternal>, Recorder<IModelActivation>>;
using ModelsRecorder = rig::FakeHostObject<Recorder<IModelsInternal>>;

class ModelSlotTables : public rig::ServerTest {};

// Every automation slot of the model reaches exactly its host slot.
TEST_F(ModelSlotTables, Model) {
  auto* model = Make<ModelRecorder>("host model", DIID_Model, factory_.Get());
  using M = IModelInternal;
  std::vector<rig::SlotRow> rows = {
      {"get_Application", {Slot<M>(3, {"out"})}},
      {"get_Parent", {Slot<M>(49, {"out"})}},
      {"ComputePhysicalProperties",
       {Slot<M>(36, {"null", ClientArg(1), ClientArg(2), "out", "out", "out", "out", "out", "out", "out", "out", "out",
                     "out", "out"})}},
      {"GetPhysicalProperties",
       {Slot<M>(38, {"null", "out", "out", "out", "out", "out", "out", "out", "out", "out", "out", "out", "out",
                     "out"})}},
      {"ComputePhysicalPropertiesRelativeToCoordinateSystem",
       {Slot<M>(36, {kSlotTableArgument, ClientArg(1), ClientArg(2), "out", "out", "out", "out", "out", "out", "out", "out", "out",
                     "out", "out"})}},
      {"GetPhysicalPropertiesRelativeToCoordinateSystem",
       {Slot<M>(38, {kSlotTableArgument, "out", "out", "out", "out", "out", "out", "out", "out", "out", "out", "out", "out",
                     "out"})}},
      {"get_Name", {Slot<M>(91, {"out"})}},
      {"put_Name", {Slot<M>(40, {kClientArgs})}},
      {"ModelSlot47", {Slot<M>(47, {kSlotTableArgument, rig::ClientArg(2)})}},
      {"ModelSlot48", {Slot<M>(48, {"null"})}},  // a number is no object
      {"get_ModelObject49", {Slot<M>(49, {"out"})}},
      {"get_ModelObject50", {Slot<M>(50, {"out"})}},
      {"ModelSlot51", {Slot<M>(51, {rig::ClientArg(1)})}},
      {"get_AttributeSets", {Slot<M>(80, {"out"})}},
      {"IsAttributeSetPresent", {Slot<M>(80, {"out"})}},
      {"SaveBody", {Slot<M>(79, {"out", "out", "0", "0"})}},
      {"get_NameText", {Slot<M>(80, {"out"})}},
      {"get_LabelText", {Slot<M>(80, {"out"})}},
      {"get_IsModelActive", {Slot<M>(80, {"out"}), Slot<IModelActivation>(8, {"2", "out"})}},
  };
  // The getter table: automation slot -> host slot.
  const int getters[][2] = {{5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},   {10, 10}, {11, 11}, {12, 12},
                            {13, 13}, {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 20}, {20, 21},
                            {21, 22}, {22, 23}, {23, 24}, {24, 25}, {25, 26}, {26, 27}, {27, 28}, {28, 29},
                            {29, 30}, {30, 56}, {31, 55}, {32, 34}, {33, 52}, {34, 53}, {35, 90}, {36, 89},
                            {37, 96}, {38, 97}, {45, 42}, {51, 14}, {52, 54}, {53, 59}, {54, 32}, {55, 57},
                            {56, 58}, {57, 62}, {58, 61}, {59, 63}, {60, 31}, {61, 33}, {62, 64}, {63, 60},
                            {64, 66}, {65, 65}, {69, 77}, {70, 78}, {71, 83}, {72, 85}, {73, 88}, {74, 87},
                            {75, 86}, {76, 84}, {77, 95}, {78, 98}, {79, 99}, {80, 92}, {81, 93}, {82, 94},
                            {83, 102}, {84, 101}, {85, 100}};
  std::vector<std::string> names;
  names.reserve(std::size(getters));
  for (const auto& getter : getters) names.push_back("get_ModelObject" + std::to_string(getter[1]));
  for (std::size_t i = 0; i < std::size(getters); ++i)
    rows.push_back({names[i].c_str(), {Slot<M>(getters[i][1], {"out"})}});
  rig::ExpectSlotTable(model, {DIID_Model, IID_IModelAuto, rows});
  // Each getter sits at its automation slot (its dispatch identifier).
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, model->QueryInterface(IID_IDispatch, face.put_void()));
  for (const auto& getter : getters) {
    const std::u16string name = u"ModelObject" + [&] {
      std::u16string digits;
      for (char c : std::to_string(getter[1])) digits += static_cast<char16_t>(c);
      return digits;
    }();
    DISPID id = 0;
    EXPECT_EQ(S_OK, rig::DispIdOf(face.Get(), name.c_str(), &id));
    EXPECT_EQ(getter[0], id) << getter[1];
  }
}

// The collection's pass-through adders reach their host slots with the
// client's values; the others are tested below.
TEST_F(ModelSlotTables, Models) {
  host::ScopedOrdinal<host::Module::FileManagement, host::kJFile_ProcessFileForOpen> open(
      [](const GUserText& name, LONG, GUserText* processed, LONG, LONG, LONG, LONG, LONG, LONG) {
        *processed = name;
        return S_OK;
      });
  auto* models = Make<ModelsRecorder>("host models", DIID_Models, factory_.Get());
  using I = IModelsInternal;
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows[2] = {"get_Count", {Slot<I>(5, {"out"})}};
  const std::vector<rig::SlotRow> adders = {
      {"Add8", {Slot<I>(8, {kClientArgs})}},
      {"Add9", {Slot<I>(9, {ClientArg(1), "safearray", ClientArg(3), ClientArg(4), ClientArg(5), ClientArg(6),
                           ClientArg(7), ClientArg(8), "out"})}},
      {"Add10", {Slot<I>(10, {ClientArg(1), "safearray", kSlotTableArgument, ClientArg(4), ClientArg(5), ClientArg(6),
                             ClientArg(7), "out"})}},
      {"Add13", {Slot<I>(13, {kSlotTableArgument, ClientArg(2), "out"})}},
      {"AddLoftedProtrusion",
       {Slot<I>(25, {ClientArg(1), ClientArg(2), ClientArg(3), ClientArg(4), ClientArg(5), ClientArg(6), ClientArg(7),
                     ClientArg(8), kSlotTableArgument, ClientArg(10), ClientArg(11), kSlotTableArgument, ClientArg(13), ClientArg(14),
                     ClientArg(15), ClientArg(16), "317", ClientArg(18), "out"})}},
      {"Add26", {Slot<I>(26, {ClientArg(1), ClientArg(2), ClientArg(3), ClientArg(4), ClientArg(5), ClientArg(6),
                             ClientArg(7), ClientArg(8), ClientArg(9), ClientArg(10), ClientArg(11), kSlotTableArgument,
                             ClientArg(13), ClientArg(14), kSlotTableArgument, "out"})}},
      // Two empty VARIANTs after the client's fourth.
      {"Add16", {Slot<I>(16, {kSlotTableArgument, ClientArg(2), ClientArg(3), ClientArg(4), ClientArg(5), "VT_EMPTY", "VT_EMPTY",
                             ClientArg(6), ClientArg(7), ClientArg(8), ClientArg(9), ClientArg(10), ClientArg(11),
                             ClientArg(12), ClientArg(13), ClientArg(14), ClientArg(15), ClientArg(16), ClientArg(17),
                             ClientArg(18), "out"})}},
      {"Add17", {Slot<I>(17, {kSlotTableArgument, ClientArg(2), ClientArg(3), "safearray", ClientArg(5), ClientArg(6),
                             ClientArg(7), ClientArg(8), ClientArg(9), ClientArg(10), ClientArg(11), ClientArg(12),
                             ClientArg(13), ClientArg(14), ClientArg(15), ClientArg(16), ClientArg(17), "out"})}},
      {"AddFromFile", {Slot<I>(18, {kClientArgs})}},
      {"Add27", {Slot<I>(27, {kClientArgs})}},
      {"Add28", {Slot<I>(28, {kSlotTableArgument, "out"})}},
  };
  rows.insert(rows.end(), adders.begin(), adders.end());
  rig::ExpectSlotTable(models, {DIID_Models, IID_IModelsAuto, rows,
                                {{"AddExtrudedProtrusion", "ModelsRoad.ExtrudedExtentKindsReachTheHostInTheirRecords"},
                                 {"AddRevolvedProtrusion", "ModelsRoad.RevolvedReachesSlot33AndHandsOutTheModel"},
                                 {"SaveAsFlatDXF", "ModelsRoad.FlatPatternExportHandsOverTheInternalObjects"},
                                 {"AddThickenFeature", "ModelsRoad.ThickenSideOutsideOneToThreeIsRefused"}}});
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the extruded adder

// One side of AddExtrudedProtrusion as a client gives it.
struct Side {
  LONG value1 = 1;
  LONG value2 = 2;
  double value3 = 3.5;
  IDispatch* object = nullptr;
  LONG value5 = 5;
  IDispatch* face = nullptr;
  LONG faceKind = 7;
  double faceValue = 8.5;
  LONG kind = 44;
  LONG side = 10;
  double offset = 11.5;
  LONG keyPointType = 0;
  LONG long1 = 13;
  LONG long2 = 14;
  double double1 = 15.5;
  double double2 = 16.5;
};
struct Extruded {
  LONG count = 0;
  SAFEARRAY* profiles = nullptr;
  LONG value = 3;
  Side side1;
  Side side2;
};

HRESULT AddEarly(IModelsAuto* models, const Extruded& a, IDispatch** out) {
  SAFEARRAY* profiles = a.profiles;
  const Side& s = a.side1;
  const Side& t = a.side2;
  return models->AddExtrudedProtrusion(a.count, &profiles, a.value, s.value1, s.value2, s.value3, s.object, s.value5,
                                       s.face, s.faceKind, s.faceValue, s.kind, s.side, s.offset, s.keyPointType,
                                       s.long1, s.long2, s.double1, s.double2, t.value1, t.value2, t.value3, t.object,
                                       t.value5, t.face, t.faceKind, t.faceValue, t.kind, t.side, t.offset,
                                       t.keyPointType, t.long1, t.long2, t.double1, t.double2, out);
}

void PushSide(std::vector<VARIANT>* args, const Side& s) {
  using rig::VarI4;
  using rig::VarR8;
  for (VARIANT v : {VarI4(s.value1), VarI4(s.value2), VarR8(s.value3), rig::VarObject(s.object), VarI4(s.value5),
                    rig::VarObject(s.face), VarI4(s.faceKind), VarR8(s.faceValue), VarI4(s.kind), VarI4(s.side),
                    VarR8(s.offset), VarI4(s.keyPointType), VarI4(s.long1), VarI4(s.long2), VarR8(s.double1),
                    VarR8(s.double2)})
    args->push_back(v);
}

// The same call by name, as a macro makes it (the profiles by reference).
rig::LateCall AddLate(IDispatch* models, const Extruded& a) {
  SAFEARRAY* profiles = a.profiles;
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_DISPATCH | VT_BYREF;
  array.pparray = &profiles;
  std::vector<VARIANT> args = {rig::VarI4(a.count), array, rig::VarI4(a.value)};
  PushSide(&args, a.side1);
  PushSide(&args, a.side2);
  DISPID id = 0;
  EXPECT_EQ(S_OK, rig::DispIdOf(models, u"AddExtrudedProtrusion", &id));
  return rig::InvokeId(models, id, DISPATCH_METHOD, args);
}

SAFEARRAY* ObjectArray(const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

using ContextHost = rig::FakeHostObject<Recorder<IModelInternal>, Recorder<IReferenceBinding>>;

// The models collection over recorders, with the host's road to a model:
// ordinal 12077 resolves the new feature to its context, whose binding gives
// the reference object, for which the context's model slot 81 gives the model.
class ModelsRoad : public rig::FaceTest<ModelsRecorder, IModelsAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    models = Open("host models", DIID_Models, IID_IModelsAuto);
    feature = Make<rig::FakeDispatch>("new feature");
    context = Make<ContextHost>("context of the new feature", DIID_Model, factory_.Get());
    reference = Make<rig::FakeUnknown>("reference object");
    model = Make<ModelRecorder>("model", DIID_Model, factory_.Get());
    context->Answer(IID_IReferenceBinding, 5).GiveObject(reference->AsUnknown());
    context->Answer(IID_IModelInternal, 81).GiveObject(model->AsUnknown());
    models->Answer(IID_IModelsInternal, 32).GiveObject(feature->AsUnknown());
    models->Answer(IID_IModelsInternal, 33).GiveObject(feature->AsUnknown());
    models->Answer(IID_IModelsInternal, 22).GiveObject(feature->AsUnknown());
    host::ClearErrorJournal();
    host::ClearOrdinalJournal();
  }
  // The model's IDispatch (its face), as the adders hand it out.
  ComPtr<IDispatch> ModelDispatch() {
    ComPtr<IDispatch> d;
    EXPECT_EQ(S_OK, model->QueryInterface(IID_IDispatch, d.put_void()));
    return d;
  }
  // The arguments of the recorded host call of a slot.
  std::vector<std::string> ArgsOf(int slot) {
    for (const rig::RecordedCall& call : models->Calls())
      if (call.slot == slot) return call.args;
    ADD_FAILURE() << "slot " << slot << " was not called:\n" << models->CallsText();
    return {};
  }
  std::function<HRESULT(IUnknown*, IUnknown**, LONG)> Resolve() {
    return [this](IUnknown* created, IUnknown** out, LONG flag) {
      EXPECT_EQ(feature->AsUnknown(), created);
      EXPECT_EQ(1, flag);
      *out = context->AsUnknown();
      (*out)->AddRef();
      return S_OK;
    };
  }

  ModelsRecorder* models = nullptr;
  rig::FakeDispatch* feature = nullptr;
  ContextHost* context = nullptr;
  rig::FakeUnknown* reference = nullptr;
  ModelRecorder* model = nullptr;
};

// Extent kinds that agree reach slot 32 in the two records of each side,
// read here from their bytes; the new feature's model is the result, early-
// and late-bound.
TEST_F(ModelsRoad, ExtrudedExtentKindsReachTheHostInTheirRecords) {
  host::ScopedOrdinal<host::Module::PartModelling, 12077> resolve(Resolve());
  const std::string unset = "extent 44 0 44 0 0 0 44 44";
  const std::string byOffset = "extent 173 11.5 10 0 0 0 44 44";
  struct Case {
    LONG kind1, kind2;
    std::string extent1, extent2;
  } cases[] = {{44, 173, unset, byOffset}, {173, 44, byOffset, unset}, {173, 173, byOffset, byOffset},
               {44, 44, unset, unset}};
  const ComPtr<IDispatch> expected = ModelDispatch();
  for (const Case& c : cases) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::to_string(c.kind1) + "/" + std::to_string(c.kind2) + (late ? " late" : " early"));
      models->ClearCalls();
      Extruded call;
      call.side1.kind = c.kind1;
      call.side2.kind = c.kind2;
      ComPtr<IDispatch> result;
      if (late) {
        rig::LateCall made = AddLate(dispatch_.Get(), call);
        ASSERT_EQ(S_OK, made.hr);
        ASSERT_EQ(VT_DISPATCH, made.result.vt);
        result = made.result.pdispVal;
      } else {
        ASSERT_EQ(S_OK, AddEarly(early_.Get(), call, result.put()));
      }
      EXPECT_EQ(expected.Get(), result.Get());
      const std::vector<std::string> args = ArgsOf(32);
      ASSERT_EQ(18u, args.size());
      EXPECT_EQ("0", args[0]);
      EXPECT_EQ("null", args[1]);  // no profiles
      EXPECT_EQ("3", args[2]);
      EXPECT_EQ("face null 0 44", args[13]);
      EXPECT_EQ("face null 0 44", args[14]);
      EXPECT_EQ(c.extent1, args[15]);
      EXPECT_EQ(c.extent2, args[16]);
    }
  }
  EXPECT_TRUE(host::ErrorJournal().empty());
}

// Kinds that differ where neither is unset are refused before the host hears
// of the call.
TEST_F(ModelsRoad, ExtrudedKindsThatDisagreeAreRefusedFirst) {
  for (bool late : {false, true}) {
    host::ClearErrorJournal();
    host::ClearOrdinalJournal();
    models->ClearCalls();
    const int queries = models->QueryCount();
    Extruded call;
    call.side1.kind = 173;
    call.side2.kind = 174;
    call.side1.face = feature;
    if (late) {
      rig::LateCall made = AddLate(dispatch_.Get(), call);
      EXPECT_EQ(DISP_E_EXCEPTION, made.hr);
      EXPECT_EQ(E_INVALIDARG, made.scode);
    } else {
      IDispatch* out = nullptr;
      EXPECT_EQ(E_INVALIDARG, AddEarly(early_.Get(), call, &out));
      EXPECT_EQ(nullptr, out);
    }
    rig::ExpectMemberReport(E_INVALIDARG, 1341, kModelsPath, kModelsImp, "AddExtrudedProtrusion");
    EXPECT_TRUE(models->Calls().empty());
    EXPECT_EQ(queries, models->QueryCount());
    EXPECT_TRUE(host::OrdinalJournal().empty());
  }
}

// A key point's type becomes the record's flags; the other key-point values
// travel beside it. A face given for a side goes into its reference record.
TEST_F(ModelsRoad, ExtrudedKeyPointTypesBecomeFlags) {
  host::ScopedOrdinal<host::Module::PartModelling, 12077> resolve(Resolve());
  const struct {
    LONG type;
    LONG flags;
  } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}, {4, 1}, {5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    models->ClearCalls();
    Extruded call;
    call.side1.kind = 174;
    call.side1.keyPointType = c.type;
    call.side2.face = feature;
    ComPtr<IDispatch> result;
    ASSERT_EQ(S_OK, AddEarly(early_.Get(), call, result.put()));
    const std::vector<std::string> args = ArgsOf(32);
    ASSERT_EQ(18u, args.size());
    EXPECT_EQ("extent 174 0 44 " + std::to_string(c.flags) + " 15.5 16.5 13 14", args[15]);
    EXPECT_EQ("face null 0 44", args[13]);
    EXPECT_EQ("face new feature 8.5 7", args[14]);
  }
}

// A new feature without a model of its own: GetHModelDispatch finds no
// reference object and succeeds with nothing; the resolved object answers
// for itself.
TEST_F(ModelsRoad, ExtrudedWithoutAModelHandsOutTheResolvedObject) {
  auto* holderless = Make<rig::FakeHostObject<Recorder<IModelInternal>, Recorder<IReferenceBinding>,
                                              Recorder<ITagListHolder>>>("context without a model", DIID_Model,
                                                                          factory_.Get());
  host::ScopedOrdinal<host::Module::PartModelling, 12077> resolveTo([&](IUnknown*, IUnknown** out, LONG) {
    *out = holderless->AsUnknown();
    (*out)->AddRef();
    return S_OK;
  });
  ComPtr<IDispatch> own;
  ASSERT_EQ(S_OK, holderless->QueryInterface(IID_IDispatch, own.put_void()));
  Extruded call;
  ComPtr<IDispatch> result;
  ASSERT_EQ(S_OK, AddEarly(early_.Get(), call, result.put()));
  EXPECT_EQ(own.Get(), result.Get());
  EXPECT_TRUE(host::ErrorJournal().empty());
}

// A resolved object without the model interface: GetHModelDispatch reports
// (255) and the adder reports its own line (1401) and fails.
TEST_F(ModelsRoad, ExtrudedResolvedToANonModelFails) {
  auto* plain = Make<rig::FakeDispatch>("not a model");
  host::ScopedOrdinal<host::Module::PartModelling, 12077> resolveTo([&](IUnknown*, IUnknown** out, LONG) {
    *out = plain->AsUnknown();
    (*out)->AddRef();
    return S_OK;
  });
  Extruded call;
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, AddEarly(early_.Get(), call, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ((std::vector<int>{255, 1401}), ReportedLines());
}

// The revolved adder takes the same road through slot 33.
TEST_F(ModelsRoad, RevolvedReachesSlot33AndHandsOutTheModel) {
  host::ScopedOrdinal<host::Module::PartModelling, 12077> resolve(Resolve());
  auto* axis = Make<rig::FakeDispatch>("axis");
  SAFEARRAY* none = nullptr;
  ComPtr<IDispatch> result;
  ASSERT_EQ(S_OK, early_->AddRevolvedProtrusion(0, &none, axis, 4, 1, 2, 3.5, nullptr, 5, 6, 7, 8.5, nullptr, 9,
                                                result.put()));
  EXPECT_EQ(ModelDispatch().Get(), result.Get());
  EXPECT_EQ((std::vector<std::string>{"0", "null", "axis", "4", "1", "2", "3.5", "null", "5", "6", "7", "8.5",
                                      "null", "9", "out"}),
            ArgsOf(33));
}

// A value the adders hand on unread keeps the pointer's width to the host,
// early- and late-bound (VT_I8).
TEST_F(ModelsRoad, PassedValuesKeepThePointersWidth) {
  constexpr LONG_PTR kWide = static_cast<LONG_PTR>(0x123456789ABLL);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, early_->Add8(kWide, &out));  // the host made nothing
  VARIANT wide;
  VariantInit(&wide);
  wide.vt = VT_I8;
  wide.llVal = kWide;
  EXPECT_EQ(E_FAIL, rig::Invoke(dispatch_.Get(), u"Add8", DISPATCH_METHOD, {wide}).scode);
  const std::vector<std::string> expected = {std::to_string(kWide), "out"};
  std::vector<std::vector<std::string>> seen;
  for (const rig::RecordedCall& call : models->Calls())
    if (call.slot == 8) seen.push_back(call.args);
  EXPECT_EQ((std::vector<std::vector<std::string>>{expected, expected}), seen);
}

// The thicken's side is 1 to 3; others are refused before the host, at 1595.
TEST_F(ModelsRoad, ThickenSideOutsideOneToThreeIsRefused) {
  auto* object = Make<rig::FakeDispatch>("object");
  SafeArrayPtr objects(ObjectArray({object}));
  for (LONG side : {0L, 4L}) {
    host::ClearErrorJournal();
    models->ClearCalls();
    SAFEARRAY* array = objects.Get();
    IDispatch* out = nullptr;
    EXPECT_EQ(E_INVALIDARG, early_->AddThickenFeature(side, 1.5, 1, &array, &out));
    rig::ExpectMemberReport(E_INVALIDARG, 1595, kModelsPath, kModelsImp, "AddThickenFeature");
    EXPECT_TRUE(models->Calls().empty());
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_ARRAY | VT_DISPATCH | VT_BYREF;
    byRef.pparray = &array;
    host::ClearErrorJournal();
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddThickenFeature", DISPATCH_METHOD,
                                     {rig::VarI4(side), rig::VarR8(1.5), rig::VarI4(1), byRef});
    EXPECT_EQ(E_INVALIDARG, late.scode);
    EXPECT_TRUE(models->Calls().empty());
  }
}

// A count beyond the objects is refused (reported at 1606) before the host.
TEST_F(ModelsRoad, ThickenCountBeyondItsArrayIsRefused) {
  auto* object = Make<rig::FakeDispatch>("object");
  SafeArrayPtr objects(ObjectArray({object}));
  SAFEARRAY* array = objects.Get();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddThickenFeature(2, 1.5, 2, &array, &out));
  rig::ExpectMemberReport(E_INVALIDARG, 1606, kModelsPath, kModelsImp, "AddThickenFeature");
  EXPECT_TRUE(models->Calls().empty());
  EXPECT_TRUE(host::OrdinalJournal().empty());
}

// Every object of the flat pattern's export is needed; each reaches the host
// as the internal object behind it, with the constant 2.
TEST_F(ModelsRoad, FlatPatternExportHandsOverTheInternalObjects) {
  auto* a = Make<rig::FakeDispatch>("a");
  auto* b = Make<rig::FakeDispatch>("b");
  auto* internal = Make<rig::FakeUnknown>("internal object");
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> behind([&](IDispatch*, IUnknown** out) {
    *out = internal->AsUnknown();
    (*out)->AddRef();
    return S_OK;
  });
  BStr name(u"flat.dxf");
  EXPECT_EQ(E_INVALIDARG, early_->SaveAsFlatDXF(name.Get(), a, nullptr, b));
  EXPECT_TRUE(models->Calls().empty());
  EXPECT_EQ(S_OK, early_->SaveAsFlatDXF(name.Get(), a, b, a));
  EXPECT_EQ((std::vector<std::string>{"\"flat.dxf\"", "internal object", "2", "internal object", "internal object"}),
            ArgsOf(23));
  // The second object without an internal object is reported at its line.
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> refusing([&](IDispatch* object, IUnknown** out) {
    if (object == b) return E_FAIL;
    *out = internal->AsUnknown();
    (*out)->AddRef();
    return S_OK;
  });
  models->ClearCalls();
  host::ClearErrorJournal();
  EXPECT_EQ(E_FAIL, early_->SaveAsFlatDXF(name.Get(), a, b, a));
  rig::ExpectMemberReport(E_FAIL, 1558, kModelsPath, kModelsImp, "SaveAsFlatDXF");
  EXPECT_TRUE(models->Calls().empty());
}

// The model from a file: the host's processed name is the one added.
TEST_F(ModelsRoad, ModelFromAFileUsesTheProcessedName) {
  host::ScopedOrdinal<host::Module::FileManagement, host::kJFile_ProcessFileForOpen> open(
      [](const GUserText& name, LONG v1, GUserText* processed, LONG v2, LONG v3, LONG v4, LONG v5, LONG v6, LONG v7) {
        EXPECT_EQ(std::u16string(u"part.par"), std::u16string(name.GetText(), name.GetNumChars()));
        EXPECT_EQ((std::vector<LONG>{0, 0, 0, 1, 0, 1, 0}), (std::vector<LONG>{v1, v2, v3, v4, v5, v6, v7}));
        *processed = u"/parts/part.par";
        return S_OK;
      });
  BStr name(u"part.par");
  const VARIANT v = rig::VarI4(1);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, early_->AddFromFile(name.Get(), v, v, v, v, v, v, v, &out));  // the host made nothing
  const std::vector<std::string> args = ArgsOf(18);
  ASSERT_FALSE(args.empty());
  EXPECT_EQ("\"/parts/part.par\"", args[0]);
}

// Object arguments the adders need are refused when null, before the host.
TEST_F(ModelsRoad, NullObjectsAreRefused) {
  SAFEARRAY* none = nullptr;
  VARIANT v = rig::VarI4(1);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add10(1, &none, nullptr, 2, 3.0, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add13(nullptr, 1, &out));
  EXPECT_EQ(E_INVALIDARG,
            early_->Add16(nullptr, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add17(nullptr, 1, 2, &none, 3, 4.0, 5.0, 6.0, 7, v, v, v, v, v, v, v, v, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add28(nullptr, &out));
  EXPECT_TRUE(models->Calls().empty());
  const rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add28", DISPATCH_METHOD, {rig::VarObject(nullptr)});
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_TRUE(models->Calls().empty());
}

// A pass-through adder's object without a model: GetHModelDispatch reports
// (255) and the object answers for itself.
TEST_F(ModelsRoad, PassThroughFallsBackToTheNewObject) {
  models->Answer(IID_IModelsInternal, 8).GiveObject(feature->AsUnknown());
  ComPtr<IDispatch> result;
  ASSERT_EQ(S_OK, early_->Add8(1, result.put()));
  EXPECT_EQ(static_cast<IDispatch*>(feature), result.Get());
  EXPECT_EQ((std::vector<int>{255}), ReportedLines());
  // With a model found, the model.
  models->Answer(IID_IModelsInternal, 28).GiveObject(context->AsUnknown());
  ComPtr<IDispatch> found;
  ASSERT_EQ(S_OK, early_->Add28(feature, found.put()));
  EXPECT_EQ(ModelDispatch().Get(), found.Get());
}

// ---------------------------------------------------------------- the lofted adder

using LoftHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<IModelsInternal>>>;

class Lofted : public rig::FaceTest<LoftHost, IModelsAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    models = Open("host models", DIID_Models, IID_IModelsAuto);
    host::ClearOrdinalJournal();
  }
  rig::Mock<IModelsInternal>& Host() { return *models; }
  HRESULT LoftEarly(VARIANT count, VARIANT objects, IDispatch** out) {
    const VARIANT v = rig::VarI4(0);
    return early_->AddLoftedProtrusion(1, v, v, v, v, 6, 7, 8.0, nullptr, 10, 11.0, nullptr, 13, 14.0, 15, 16.0,
                                       count, objects, out);
  }
  rig::LateCall LoftLate(VARIANT count, VARIANT objects) {
    std::vector<VARIANT> args = {rig::VarI4(1),  rig::VarI4(0),    rig::VarI4(0),  rig::VarI4(0),
                                 rig::VarI4(0),  rig::VarI4(6),    rig::VarI4(7),  rig::VarR8(8.0),
                                 rig::VarObject(nullptr), rig::VarI4(10), rig::VarR8(11.0), rig::VarObject(nullptr),
                                 rig::VarI4(13), rig::VarR8(14.0), rig::VarI4(15), rig::VarR8(16.0),
                                 count,          objects};
    DISPID id = 0;
    EXPECT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), u"AddLoftedProtrusion", &id));
    return rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
  }
  LoftHost* models = nullptr;
};

using LoftArgs = std::tuple<LONG_PTR, VARIANT, VARIANT, VARIANT, VARIANT, LONG_PTR, LONG_PTR, DOUBLE, IUnknown*,
                            LONG_PTR, DOUBLE, IUnknown*, LONG_PTR, DOUBLE, LONG_PTR, DOUBLE, LONG, VARIANT, IUnknown**>;

// A count of 2 and an array of two objects: the host gets 2 and a new
// zero-based VT_UNKNOWN array of the objects; the unpacked list goes back to
// the services that made it.
TEST_F(Lofted, ArrayOfObjectsBecomesANewArrayOfUnknowns) {
  auto* first = Make<rig::FakeDispatch>("section 1");
  auto* second = Make<rig::FakeDispatch>("section 2");
  SafeArrayPtr sections(ObjectArray({first, second}));
  VARIANT objects;
  VariantInit(&objects);
  objects.vt = VT_ARRAY | VT_DISPATCH;
  objects.parray = sections.Get();
  int seen = 0;
  EXPECT_CALL(Host(), AddLoftedProtrusionArgs(testing::_)).Times(2).WillRepeatedly([&](LoftArgs args) {
    ++seen;
    EXPECT_EQ(2, std::get<16>(args));
    const VARIANT& given = std::get<17>(args);
    EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, given.vt);
    if (given.vt != (VT_ARRAY | VT_UNKNOWN)) return E_FAIL;
    EXPECT_NE(sections.Get(), given.parray);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(given.parray, 1, &lower);
    SafeArrayGetUBound(given.parray, 1, &upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(1, upper);
    IUnknown** items = nullptr;
    SafeArrayAccessData(given.parray, reinterpret_cast<void**>(&items));
    EXPECT_EQ(first->AsUnknown(), items[0]);
    EXPECT_EQ(second->AsUnknown(), items[1]);
    SafeArrayUnaccessData(given.parray);
    return E_ACCESSDENIED;  // the host's failure comes back as it is
  });
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ACCESSDENIED, LoftEarly(rig::VarI4(2), objects, &out));
  EXPECT_EQ(E_ACCESSDENIED, LoftLate(rig::VarI4(2), objects).scode);
  EXPECT_EQ(2, seen);
  EXPECT_EQ(2, rig::TimesCalled(host::Module::PartModelling, 13018));
  EXPECT_EQ(0, host::LiveObjectArrayCount());
}

// A count beyond the array is refused before anything is unpacked or added.
TEST_F(Lofted, CountBeyondTheArrayIsRefused) {
  auto* first = Make<rig::FakeDispatch>("section 1");
  SafeArrayPtr sections(ObjectArray({first}));
  VARIANT objects;
  VariantInit(&objects);
  objects.vt = VT_ARRAY | VT_DISPATCH;
  objects.parray = sections.Get();
  EXPECT_CALL(Host(), AddLoftedProtrusionArgs(testing::_)).Times(0);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, LoftEarly(rig::VarI4(2), objects, &out));
  EXPECT_EQ(E_INVALIDARG, LoftLate(rig::VarI4(2), objects).scode);
  EXPECT_EQ(0, rig::TimesCalled(host::Module::PartModelling, 13009));
}

using ExtrudedArgs = std::tuple<LONG, IUnknown**, LONG_PTR, LONG_PTR, LONG_PTR, DOUBLE, IUnknown*, LONG_PTR, LONG_PTR,
                                LONG_PTR, DOUBLE, IUnknown*, LONG_PTR, const ExtentReferenceRecord*,
                                const ExtentReferenceRecord*, const ExtentRecord*, const ExtentRecord*, IUnknown**>;

// The extruded adder's profiles reach the host in order as their IUnknown,
// each held until the host returns; a count beyond the array or below 0 is
// refused before the host's slot.
TEST_F(Lofted, ExtrudedProfilesAreCheckedAndUnpacked) {
  auto* first = Make<rig::FakeDispatch>("profile 1");
  auto* second = Make<rig::FakeDispatch>("profile 2");
  SafeArrayPtr profiles(ObjectArray({first, second}));
  EXPECT_CALL(Host(), AddExtrudedProtrusionArgs(testing::_)).Times(2).WillRepeatedly([&](ExtrudedArgs args) {
    EXPECT_EQ(2, std::get<0>(args));
    IUnknown** given = std::get<1>(args);
    EXPECT_EQ(first->AsUnknown(), given[0]);
    EXPECT_EQ(second->AsUnknown(), given[1]);
    EXPECT_EQ(3, first->RefCount());  // the test's, the array's and the one handed over
    return E_ACCESSDENIED;
  });
  Extruded call;
  call.count = 2;
  call.profiles = profiles.Get();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ACCESSDENIED, AddEarly(early_.Get(), call, &out));
  EXPECT_EQ(E_ACCESSDENIED, AddLate(dispatch_.Get(), call).scode);
  EXPECT_EQ((std::vector<int>{1395, 1395}), ReportedLines());
  for (LONG count : {3L, -1L}) {
    call.count = count;
    EXPECT_EQ(E_INVALIDARG, AddEarly(early_.Get(), call, &out));
  }
}

// Without both the count and the objects, neither: 0 and an empty VARIANT. A
// single object goes as its IUnknown; a count that does not convert is
// reported at 582.
TEST_F(Lofted, CountAndObjectsGoTogether) {
  auto* single = Make<rig::FakeDispatch>("section");
  std::vector<std::string> seen;
  EXPECT_CALL(Host(), AddLoftedProtrusionArgs(testing::_)).WillRepeatedly([&](LoftArgs args) {
    const VARIANT& given = std::get<17>(args);
    seen.push_back(std::to_string(std::get<16>(args)) + " " + rig::Describe(given) +
                   (given.vt == VT_UNKNOWN && given.punkVal == single->AsUnknown() ? " same" : ""));
    return E_ACCESSDENIED;
  });
  IDispatch* out = nullptr;
  LoftEarly(rig::VarI4(2), rig::VarMissing(), &out);
  LoftEarly(rig::VarMissing(), rig::VarI4(5), &out);
  LoftEarly(rig::VarI4(1), rig::VarObject(single), &out);
  LoftEarly(rig::VarI4(1), rig::VarR8(2.5), &out);
  EXPECT_EQ((std::vector<std::string>{"0 VT_EMPTY", "0 VT_EMPTY", "1 VT_UNKNOWN:ptr same", "1 VT_R8:2.5"}), seen);
  host::ClearErrorJournal();
  EXPECT_EQ(DISP_E_TYPEMISMATCH, LoftEarly(rig::VarBstr(u"many"), rig::VarR8(2.5), &out));
  rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, 582, kModelsPath, kModelsImp, "AddLoftedProtrusion");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the model

class ModelTest : public rig::FaceTest<ModelRecorder, IModelAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    model = Open("host model", DIID_Model, IID_IModelAuto);
    host::ClearErrorJournal();
    host::ClearOrdinalJournal();
  }
  ModelRecorder* model = nullptr;
};

// The host's status answer of the physical properties is status 2 with
// success in the member without a coordinate system, and comes back as it is
// in the one with.
TEST_F(ModelTest, PhysicalPropertiesStatusAnswer) {
  model->Answer(IID_IModelInternal, 38).Returns(kStatusAnswer);
  LONG status = 0;
  double r[12] = {};
  EXPECT_EQ(S_OK, early_->GetPhysicalProperties(&status, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7],
                                                &r[8], &r[9], &r[10], &r[11]));
  EXPECT_EQ(2, status);
  status = 9;
  auto* system = Make<rig::FakeDispatch>("coordinate system");
  EXPECT_EQ(kStatusAnswer,
            early_->GetPhysicalPropertiesRelativeToCoordinateSystem(system, &status, &r[0], &r[1], &r[2], &r[3], &r[4],
                                                                    &r[5], &r[6], &r[7], &r[8], &r[9], &r[10],
                                                                    &r[11]));
  EXPECT_EQ(9, status);
  model->Answer(IID_IModelInternal, 38).Returns(E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, early_->GetPhysicalProperties(&status, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6],
                                                          &r[7], &r[8], &r[9], &r[10], &r[11]));
  EXPECT_EQ(9, status);
}

// The results are the caller's doubles: the host writes them, late-bound too.
TEST_F(ModelTest, PhysicalPropertiesWriteTheCallersDoubles) {
  rig::SlotAnswer& compute = model->Answer(IID_IModelInternal, 36);
  for (int i = 1; i <= 11; ++i) compute.GiveDouble(i + 0.25);
  double r[11] = {};
  std::vector<VARIANT> args = {rig::VarR8(0.5), rig::VarR8(0.01)};
  for (double& result : r) {
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_R8 | VT_BYREF;
    out.pdblVal = &result;
    args.push_back(out);
  }
  DISPID id = 0;
  ASSERT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), u"ComputePhysicalProperties", &id));
  EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args).hr);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(i + 1.25, r[i]);
  // A null output is refused before the host.
  model->ClearCalls();
  EXPECT_EQ(E_INVALIDARG, early_->ComputePhysicalProperties(0.5, 0.01, &r[0], &r[1], &r[2], &r[3], nullptr, &r[5],
                                                            &r[6], &r[7], &r[8], &r[9], &r[10]));
  EXPECT_TRUE(model->Calls().empty());
}

// A null coordinate system is refused and reported before the outer object
// is asked for anything.
TEST_F(ModelTest, NullCoordinateSystemIsRefusedFirst) {
  const int queries = model->QueryCount();
  LONG status = 0;
  double r[12] = {};
  EXPECT_EQ(E_INVALIDARG, early_->ComputePhysicalPropertiesRelativeToCoordinateSystem(
                              0.5, 0.01, nullptr, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8],
                              &r[9], &r[10]));
  rig::ExpectMemberReport(E_INVALIDARG, 2307, kModelPath, kModelImp,
                          "ComputePhysicalPropertiesRelativeToCoordinateSystem");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG,
            early_->GetPhysicalPropertiesRelativeToCoordinateSystem(nullptr, &status, &r[0], &r[1], &r[2], &r[3],
                                                                    &r[4], &r[5], &r[6], &r[7], &r[8], &r[9], &r[10],
                                                                    &r[11]));
  rig::ExpectMemberReport(E_INVALIDARG, 2373, kModelPath, kModelImp, "GetPhysicalPropertiesRelativeToCoordinateSystem");
  EXPECT_EQ(queries, model->QueryCount());
  EXPECT_TRUE(model->Calls().empty());
}

// Active when the named owner's flag is 0; a failing flag read is the
// member's failure, reported at 30.
TEST_F(ModelTest, IsModelActiveReadsTheFlag) {
  const struct {
    LONG flag;
    HRESULT host;
    HRESULT hr;
    VARIANT_BOOL active;
  } cases[] = {{0, S_OK, S_OK, VARIANT_TRUE},
               {1, S_OK, S_OK, VARIANT_FALSE},
               {-3, S_OK, S_OK, VARIANT_FALSE},
               {0, E_ACCESSDENIED, E_ACCESSDENIED, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    host::ClearErrorJournal();
    model->Answer(IID_IModelActivation, 8) = rig::SlotAnswer().Returns(c.host).GiveLong(c.flag);
    VARIANT_BOOL active = 7;
    EXPECT_EQ(c.hr, early_->get_IsModelActive(&active));
    EXPECT_EQ(c.active, active);
    const rig::LateCall late = rig::Invoke(dispatch_.Get(), u"IsModelActive", DISPATCH_PROPERTYGET);
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(VT_BOOL, late.result.vt);
      EXPECT_EQ(c.active, late.result.boolVal);
      EXPECT_TRUE(host::ErrorJournal().empty());
    } else {
      EXPECT_EQ(c.hr, late.scode);
      EXPECT_EQ((std::vector<int>{30, 30}), ReportedLines());
    }
  }
  // A named owner without the activation interface.
  model->Refuse(IID_IModelActivation);
  host::ClearErrorJournal();
  VARIANT_BOOL active = 7;
  EXPECT_EQ(E_NOINTERFACE, early_->get_IsModelActive(&active));
  rig::ExpectMemberReport(E_NOINTERFACE, 30, kModelPath, kModelImp, "get_IsModelActive");
}

// The name is the host's text less its last character; renaming goes to the
// host first.
TEST_F(ModelTest, NameAndRename) {
  model->Answer(IID_IModelInternal, 91).GiveText(u"Body1_");
  BStr name;
  ASSERT_EQ(S_OK, early_->get_Name(name.put()));
  EXPECT_EQ(std::u16string(u"Body1"), std::u16string(name.Get(), name.Length()));
  model->Answer(IID_IModelInternal, 91) = rig::SlotAnswer().GiveText(u"");
  BStr empty;
  ASSERT_EQ(S_OK, early_->get_Name(empty.put()));
  EXPECT_EQ(0u, empty.Length());
  model->Answer(IID_IModelInternal, 40).Returns(E_ACCESSDENIED);
  BStr renamed(u"Body2");
  EXPECT_EQ(E_ACCESSDENIED, early_->put_Name(renamed.Get()));
}

// The name texts read the named owner, held while the services read it.
TEST_F(ModelTest, NameTextsHoldTheNamedOwnerWhileReading) {
  auto* owner = Make<rig::FakeUnknown>("named owner");
  model->Answer(IID_IModelInternal, 80).GiveObject(owner->AsUnknown());
  LONG heldWhileReading = 0;
  host::ScopedOrdinal<host::Module::PartModelling, 13014> read([&](IUnknown* object, GUserText* text, LONG form) {
    EXPECT_EQ(owner->AsUnknown(), object);
    EXPECT_EQ(1, form);
    heldWhileReading = owner->RefCount();
    *text = u"Owner";
    return S_OK;
  });
  BStr text;
  ASSERT_EQ(S_OK, early_->get_NameText(text.put()));
  EXPECT_EQ(std::u16string(u"Owner"), std::u16string(text.Get(), text.Length()));
  EXPECT_EQ(2, heldWhileReading);  // the test's reference and the lookup's own
}

// The attribute sets live on the named owner; without one, E_POINTER and a
// null output.
TEST_F(ModelTest, AttributeSetsOfTheNamedOwner) {
  auto* owner = Make<rig::FakeUnknown>("named owner");
  IUnknown* asked = nullptr;
  host::ScopedOrdinal<host::Module::DocumentEngine, 488> sets([&](IUnknown* object, IDispatch**, LONG flag) {
    asked = object;
    EXPECT_EQ(1, flag);
    return S_OK;
  });
  IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(E_POINTER, early_->get_AttributeSets(&out));
  EXPECT_EQ(nullptr, out);
  model->Answer(IID_IModelInternal, 80).GiveObject(owner->AsUnknown());
  EXPECT_EQ(S_OK, early_->get_AttributeSets(&out));
  EXPECT_EQ(owner->AsUnknown(), asked);
}

// The body export: format 2 and option 0 when left out; the body's tag in a
// list when there is one; a conversion failure reported at 2493 before the
// format is looked at.
TEST_F(ModelTest, SaveBodyConvertsAndExports) {
  int conversions = 0;
  host::ScopedOrdinal<host::Module::AutomationUtility, 104> toLong([&](VARIANT value, LONG* out) {
    ++conversions;
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, &value, 0, VT_I4);
    if (SUCCEEDED(hr)) *out = converted.lVal;
    return hr;
  });
  std::vector<std::string> exports;
  host::ScopedOrdinal<host::Module::PartModelling, 37099> save(
      [&](IUnknown* object, BSTR file, LONG format, LONG* option, TAG_LIST* bodies) {
        EXPECT_EQ(model->AsUnknown(), object);
        std::string text = std::to_string(format) + " " + std::to_string(*option) + " ";
        text += bodies ? std::to_string(bodies->Count()) + ":" + std::to_string(bodies->At(0)) : "none";
        exports.push_back(text + (file ? "" : " no file"));
        return S_OK;
      });
  BStr file(u"body.x_t");
  EXPECT_EQ(S_OK, early_->SaveBody(file.Get(), rig::VarMissing(), rig::VarMissing()));
  model->Answer(IID_IModelInternal, 79).GiveLong(77);
  EXPECT_EQ(S_OK, early_->SaveBody(file.Get(), rig::VarI4(5), rig::VarMissing()));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SaveBody", DISPATCH_METHOD,
                              {rig::VarBstr(u"body.x_b"), rig::VarI4(3), rig::VarI4(1)})
                      .hr);
  model->Answer(IID_IModelInternal, 79) = rig::SlotAnswer().Returns(E_FAIL);
  EXPECT_EQ(S_OK, early_->SaveBody(file.Get(), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SaveBody", DISPATCH_METHOD, {rig::VarBstr(u"body.x_b")}).hr);
  EXPECT_EQ((std::vector<std::string>{"2 0 none", "5 0 1:77", "3 1 1:77", "2 0 none", "2 0 none"}), exports);
  EXPECT_TRUE(host::ErrorJournal().empty());
  conversions = 0;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early_->SaveBody(file.Get(), rig::VarI4(5), rig::VarBstr(u"option")));
  rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, 2493, kModelPath, kModelImp, "SaveBody");
  EXPECT_EQ(1, conversions);
  EXPECT_EQ(5u, exports.size());
}

// Slot 48 of the host gets an object's IUnknown (also by reference), else
// null: also for an argument a late-bound client leaves out.
TEST_F(ModelTest, ObjectOrNothingForSlot48) {
  auto* object = Make<rig::FakeDispatch>("object");
  IDispatch* held = object;
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_DISPATCH | VT_BYREF;
  byRef.ppdispVal = &held;
  EXPECT_EQ(S_OK, early_->ModelSlot48(byRef));
  EXPECT_EQ(S_OK, early_->ModelSlot48(rig::VarObject(object)));
  EXPECT_EQ(S_OK, early_->ModelSlot48(rig::VarMissing()));
  EXPECT_EQ(S_OK, early_->ModelSlot48(rig::VarObject(nullptr)));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ModelSlot48", DISPATCH_METHOD).hr);
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ModelSlot48", DISPATCH_METHOD, {rig::VarObject(object)}).hr);
  std::vector<std::string> args;
  for (const rig::RecordedCall& call : model->Calls()) args.push_back(call.args.at(0));
  EXPECT_EQ((std::vector<std::string>{"object", "object", "null", "null", "null", "object"}), args);
}

// An application without an automation face is reported at 148 and leaves
// the output alone.
TEST_F(ModelTest, ApplicationWithoutAFaceIsReported) {
  auto* application = Make<rig::FakeUnknown>("application");
  model->Answer(IID_IModelInternal, 3).GiveObject(application->AsUnknown());
  IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, early_->get_Application(&out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x1), out);
  rig::ExpectMemberReport(E_NOINTERFACE, 148, kModelPath, kModelImp, "get_Application");
}

// The parent: the part document straight into the output, nothing as Nothing.
TEST_F(ModelTest, ParentIsThePartDocumentOrNothing) {
  IDispatch* parent = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(S_OK, early_->get_Parent(&parent));
  EXPECT_EQ(nullptr, parent);
  auto* document = Make<rig::FakeDispatch>("part document");
  model->Answer(IID_IModelInternal, 49).GiveObject(document->AsUnknown());
  ASSERT_EQ(S_OK, early_->get_Parent(&parent));
  EXPECT_EQ(static_cast<IDispatch*>(document), parent);
  parent->Release();
}

}  // namespace
