// The recording fakes and the slot-table harness: what a recorder writes in
// its journal and answers, for every kind of C++ type an internal interface
// may declare (the compiled idlc test interfaces), and that the harness fails
// a table that is wrong, naming the member with the expected and actual calls,
// and a member without the method frame or the exception boundary.
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <new>
#include <optional>

#include "idlctest_records.h"
#include "recorder.h"

namespace rig {
// A test's own description of a record, found by the generated recorders.
std::string Describe(const ExtentRecord* extent) {
  return extent ? "extent " + Describe(extent->low[0]) + ".." + Describe(extent->high[0]) : "null";
}
}  // namespace rig

#include "fakes/collections.h"
#include "fakes/collections_rec.h"
#include "fakes/idlctest_shapes_rec.h"
#include "fakes/slotprobe_rec.h"
#include "idl/documents.h"
#include "idl/zqtest.h"
#include "ole/afx.h"
#include "slot_table.h"

namespace {

using rig::CallJournal;
using rig::ClientArg;
using rig::FakeDispatch;
using rig::FakeHostObject;
using rig::FakeUnknown;
using rig::kClientArgs;
using rig::Recorder;
using rig::Slot;

std::vector<std::string> Texts(const CallJournal& journal) {
  std::vector<std::string> texts;
  for (const rig::RecordedCall& call : journal.Calls()) texts.push_back(call.Text());
  return texts;
}

class Recorders : public rig::ServerTest {};

// Two recorders in one fake object answer their own interfaces and write one
// journal: the interface, its identifier, the slot, the method and the
// arguments of every call, reserved slots included.
TEST_F(Recorders, OneJournalForEveryKindOfArgument) {
  auto* plate = Make<FakeHostObject<Recorder<IPlateInternal>, Recorder<ICounterInternal>>>("plate", IID_NULL, nullptr);
  ComPtr<IPlateInternal> p;
  ComPtr<ICounterInternal> counter;
  ASSERT_EQ(S_OK, plate->QueryInterface(IID_IPlateInternal, p.put_void()));
  ASSERT_EQ(S_OK, plate->QueryInterface(IID_ICounterInternal, counter.put_void()));

  ExtentRecord extent{{1.5, 0, 0}, {4, 0, 0}};
  EXPECT_EQ(S_OK, p->GetExtent(&extent));
  EXPECT_EQ(0u, p->GetFlags());
  ShapeName name;
  EXPECT_EQ(S_OK, p->Rename(name, IID_ICounterInternal));
  p->Touch();
  EXPECT_EQ(nullptr, p->Label(7));
  TAG_LIST tags{};
  SAFEARRAY* values = nullptr;
  IUnknown* first = nullptr;
  EXPECT_EQ(S_OK, p->Tags(&tags, &values, &first));
  char arg0[] = "a";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(S_OK, p->Raw(nullptr, argv, argv, 9, true));
  double factor = 1;
  BSTR text = SysAllocString(u"Ma\u00dfe \U0001D11E");
  EXPECT_EQ(0.0, p->Scale(&factor, rig::VarBstr(u"x"), text, nullptr, -2));
  SysFreeString(text);
  EXPECT_EQ(S_OK, p->Reserved10());
  LONG_PTR value = 5;
  EXPECT_EQ(S_OK, counter->Next(&value));

  EXPECT_EQ(Texts(*plate), (std::vector<std::string>{
                               "IPlateInternal slot 3 GetExtent(extent 1.5..4)",
                               "IPlateInternal slot 5 GetFlags()",
                               "IPlateInternal slot 7 Rename(ptr, {5E1D0A00-1000-4000-8000-00000000B001})",
                               "IPlateInternal slot 8 Touch()",
                               "IPlateInternal slot 9 Label(7)",
                               "IPlateInternal slot 12 Tags(ptr, out, out)",
                               "IPlateInternal slot 13 Raw(null, ptr, ptr, 9, true)",
                               "IPlateInternal slot 14 Scale(out, VT_BSTR:\"x\", "
                               "\"Ma\xc3\x9f" "e \xf0\x9d\x84\x9e\", null, -2)",
                               "IPlateInternal slot 10 Reserved10()",
                               "ICounterInternal slot 4 Next(out)",
                           }));
  EXPECT_TRUE(IsEqualIID(IID_IPlateInternal, plate->Calls()[0].iid));
  EXPECT_TRUE(IsEqualIID(IID_ICounterInternal, plate->Calls().back().iid));
  EXPECT_EQ("GetExtent", plate->Calls()[0].method);
  // Outputs nobody configured are left alone.
  EXPECT_EQ(nullptr, values);
  EXPECT_EQ(nullptr, first);
  EXPECT_EQ(1.0, factor);
  EXPECT_EQ(5, value);
  plate->ClearCalls();
  EXPECT_TRUE(plate->Calls().empty());
}

// A slot answers its configured result and outputs on every call; other slots
// of the same number on another interface are not affected.
TEST_F(Recorders, ConfiguredAnswers) {
  auto* list = Make<FakeHostObject<Recorder<IFeaturesInternal>, Recorder<IPlateInternal>>>("list", IID_NULL, nullptr);
  auto* item = Make<FakeDispatch>("item");
  list->Answer(IID_IFeaturesInternal, 10).Returns(S_FALSE).GiveObject(item);
  list->Answer(IID_IFeaturesInternal, 9).GiveLong(42);
  list->Answer(IID_IPlateInternal, 5).ReturnsNumber(0x81);
  list->Answer(IID_IPlateInternal, 14).ReturnsNumber(2.5).GiveDouble(7.25);
  list->Answer(IID_IPlateInternal, 12).Returns(E_OUTOFMEMORY).GiveObject(item);
  ComPtr<IFeaturesInternal> features;
  ComPtr<IPlateInternal> plate;
  ASSERT_EQ(S_OK, list->QueryInterface(IID_IFeaturesInternal, features.put_void()));
  ASSERT_EQ(S_OK, list->QueryInterface(IID_IPlateInternal, plate.put_void()));

  for (int round = 0; round < 2; ++round) {
    IUnknown* out = nullptr;
    EXPECT_EQ(S_FALSE, features->GetItem(rig::VarI4(1), &out));
    EXPECT_EQ(static_cast<IUnknown*>(item), out);
    EXPECT_EQ(2, item->RefCount());
    out->Release();
  }
  LONG count = -1;
  EXPECT_EQ(S_OK, features->GetCount(&count));
  EXPECT_EQ(42, count);
  EXPECT_EQ(S_OK, features->GetPreliminaryCount(&count));  // slot 5 of this interface: untouched
  EXPECT_EQ(42, count);
  EXPECT_EQ(0x81u, plate->GetFlags());
  double factor = 1;
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(2.5, plate->Scale(&factor, empty, nullptr, nullptr, 0));
  EXPECT_EQ(7.25, factor);
  IUnknown* first = nullptr;
  EXPECT_EQ(E_OUTOFMEMORY, plate->Tags(nullptr, nullptr, &first));  // the object goes to the interface output
  EXPECT_EQ(static_cast<IUnknown*>(item), first);
  first->Release();
}

// Outputs of text, flags and IDispatch, written through the journal itself.
TEST_F(Recorders, TextFlagAndDispatchOutputs) {
  CallJournal journal;
  const rig::RecorderSite site{"IShapes", &IID_ICounterInternal};
  auto* item = Make<FakeDispatch>("item");
  auto* plain = Make<FakeUnknown>("object without a face");
  journal.Answer(IID_ICounterInternal, 3).GiveText(u"name \u00e9").GiveBool(true).GiveShort(-7).GiveObject(item);
  BSTR text = nullptr;
  VARIANT_BOOL flag = 0;
  SHORT number = 0;
  IDispatch* dispatch = nullptr;
  EXPECT_EQ(S_OK, journal.Record(site, 3, "Get", {rig::Describe(&text), rig::Describe(&flag), rig::Describe(&number),
                                                  rig::Describe(&dispatch)})
                      .hr());
  EXPECT_EQ(std::u16string_view(u"name \u00e9"), std::u16string_view(text, SysStringLen(text)));
  EXPECT_EQ(VARIANT_TRUE, flag);
  EXPECT_EQ(-7, number);
  EXPECT_EQ(static_cast<IDispatch*>(item), dispatch);
  dispatch->Release();
  SysFreeString(text);
  EXPECT_EQ("IShapes slot 3 Get(out, out, out, out)\n", journal.CallsText());

  // An object that does not answer the output's interface, and an output the call lacks.
  journal.Answer(IID_ICounterInternal, 4).GiveObject(plain);
  EXPECT_NONFATAL_FAILURE(journal.Record(site, 4, "Find", {rig::Describe(&dispatch)}), "does not answer");
  EXPECT_EQ(nullptr, dispatch);
  journal.Answer(IID_ICounterInternal, 5).GiveLong(1);
  EXPECT_NONFATAL_FAILURE(journal.Record(site, 5, "Count", {rig::Describe(&text)}),
                          "the answer of IShapes slot 5 Count(out) gives an output the call does not have");
}

// A mock and a recorder in one host object.
TEST_F(Recorders, BesideAMock) {
  auto* host = Make<FakeHostObject<rig::Mock<IFeaturesInternal>, Recorder<IVorbarFeaturesInternal>>>("host", IID_NULL,
                                                                                                  nullptr);
  EXPECT_CALL(*host, GetCount(::testing::_)).WillOnce(::testing::Return(S_FALSE));
  ComPtr<IFeaturesInternal> features;
  ComPtr<IVorbarFeaturesInternal> vorbar;
  ASSERT_EQ(S_OK, host->QueryInterface(IID_IFeaturesInternal, features.put_void()));
  ASSERT_EQ(S_OK, host->QueryInterface(IID_IVorbarFeaturesInternal, vorbar.put_void()));
  LONG count = 0;
  EXPECT_EQ(S_FALSE, features->GetCount(&count));
  EXPECT_EQ(S_OK, vorbar->GetCount(&count));
  EXPECT_EQ(Texts(*host), std::vector<std::string>{"IVorbarFeaturesInternal slot 5 GetCount(out)"});
}

TEST(Describe, Values) {
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_I4;
  array.parray = SafeArrayCreateVector(VT_I4, 0, 1);
  LONG target = 0;
  VARIANT byref;
  VariantInit(&byref);
  byref.vt = VT_BYREF | VT_I4;
  byref.plVal = &target;
  VARIANT error = rig::VarMissing();
  VARIANT dispatch;
  VariantInit(&dispatch);
  dispatch.vt = VT_DISPATCH;
  dispatch.pdispVal = nullptr;
  VARIANT empty;
  VariantInit(&empty);
  const std::pair<std::string, const char*> cases[] = {
      {rig::Describe(LONG{-5}), "-5"},
      {rig::Describe(ULONG{4000000000u}), "4000000000"},
      {rig::Describe(LONG_PTR{-1}), "-1"},
      {rig::Describe(BYTE{200}), "200"},
      {rig::Describe(VARIANT_BOOL{VARIANT_TRUE}), "-1"},
      {rig::Describe(true), "true"},
      {rig::Describe(0.1), "0.10000000000000001"},
      {rig::Describe(1.5f), "1.5"},
      {rig::Describe(static_cast<BSTR>(nullptr)), "null"},
      {rig::Describe(u"\u20ac"), "\"\xe2\x82\xac\""},
      {rig::Describe("abc"), "\"abc\""},
      {rig::Describe(empty), "VT_EMPTY"},
      {rig::Describe(rig::VarI2(-3)), "VT_I2:-3"},
      {rig::Describe(rig::VarR8(2.5)), "VT_R8:2.5"},
      {rig::Describe(rig::VarBool(true)), "VT_BOOL:-1"},
      {rig::Describe(rig::VarBstr(u"x")), "VT_BSTR:\"x\""},
      {rig::Describe(dispatch), "VT_DISPATCH:null"},
      {rig::Describe(error), "VT_ERROR:-2147352572"},
      {rig::Describe(array), "VT_ARRAY|VT_I4:safearray"},
      {rig::Describe(byref), "VT_BYREF|VT_I4:ptr"},
      {rig::Describe(array.parray), "safearray"},
      {rig::Describe(static_cast<SAFEARRAY*>(nullptr)), "null"},
      {rig::Describe(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}"},
      {rig::Describe(static_cast<const LONG*>(&target)).text, "ptr"},
      {rig::Describe(&target).text, "out"},
      {rig::Describe(static_cast<LONG*>(nullptr)).text, "null"},
      {rig::Describe(static_cast<IUnknown*>(nullptr)).text, "null"},
      {rig::Describe(ShapeName()), "ptr"},
      {rig::Describe(static_cast<TAG_LIST*>(nullptr)).text, "null"},
  };
  for (const auto& [got, expected] : cases) EXPECT_EQ(expected, got);
  VariantClear(&array);
}

// ---------------------------------------------------------------- the harness
class SlotTableHarness : public rig::ServerTest {
 protected:
  using I = IFeaturesInternal;
  using Host = FakeHostObject<Recorder<I>>;
  void SetUp() override {
    ServerTest::SetUp();
    list_ = Make<Host>("feature list", DIID_Features, factory_.Get());
    list_->Answer(IID_IFeaturesInternal, 5).GiveLong(3);
  }
  // The feature list's table, right.
  static std::vector<rig::SlotRow> Rows() {
    return {{"get_Application", {Slot<I>(3, {kClientArgs})}},
            {"get_Parent", {Slot("IFeaturesInternal", 4)}},
            {"get_Count", {Slot<I>(5, {"out"}), Slot(IID_IFeaturesInternal, 9, {kClientArgs})}},
            {"get__NewEnum", {Slot<I>(8, {ClientArg(1)})}},
            {"Item", {Slot<I>(5), Slot<I>(10, {ClientArg(1), ClientArg(2)})}}};
  }
  void Run(std::vector<rig::SlotRow> rows, std::vector<rig::Elsewhere> elsewhere = {}) {
    rig::ExpectSlotTable(list_, {DIID_Features, IID_IFeaturesAuto, std::move(rows), std::move(elsewhere)});
  }
  Host* list_ = nullptr;
};

TEST_F(SlotTableHarness, TheRightTablePasses) {
  Run(Rows());
  auto rows = Rows();
  rows.pop_back();
  Run(rows, {{"Item", "SlotTableHarness.AMissingCallFails"}});
  EXPECT_TRUE(list_->Calls().empty());
  // With objects handed out: what the members give the client is released.
  auto* object = Make<FakeDispatch>("object");
  for (int slot : {3, 4, 8, 10}) list_->Answer(IID_IFeaturesInternal, slot).GiveObject(object);
  Run(Rows());
}

TEST_F(SlotTableHarness, AWrongSlotFailsWithTheExpectedAndActualCalls) {
  auto rows = Rows();
  rows[1].calls = {Slot<I>(5)};
  EXPECT_NONFATAL_FAILURE(Run(rows),
                          "IFeaturesAuto::get_Parent (slot 4):\n"
                          "  early-bound: expected\n"
                          "    IFeaturesInternal slot 5 (any arguments)\n"
                          "  but the host saw\n"
                          "    IFeaturesInternal slot 4 GetParent(out)\n"
                          "  late-bound: expected\n");
}

TEST_F(SlotTableHarness, WrongArgumentsFail) {
  auto rows = Rows();
  rows[4].calls[1] = Slot<I>(10, {"VT_I4:302", "out"});
  EXPECT_NONFATAL_FAILURE(Run(rows),
                          "    IFeaturesInternal slot 10 (VT_I4:302, out)\n"
                          "  but the host saw\n"
                          "    IFeaturesInternal slot 5 GetPreliminaryCount(out)\n"
                          "    IFeaturesInternal slot 10 GetItem(VT_I4:301, out)\n");
  rows[4].calls[1] = Slot<I>(10, {ClientArg(3)});
  EXPECT_NONFATAL_FAILURE(Run(rows), "the row asks for client argument 3 of 2");
}

// Without a positive preliminary count the count stops after slot 5.
TEST_F(SlotTableHarness, AMissingCallFails) {
  auto* empty = Make<Host>("empty feature list", DIID_Features, factory_.Get());
  auto rows = Rows();
  rows.pop_back();
  EXPECT_NONFATAL_FAILURE(rig::ExpectSlotTable(empty, {DIID_Features, IID_IFeaturesAuto, rows,
                                                       {{"Item", "SlotTableHarness.TheRightTablePasses"}}}),
                          "  but the host saw\n"
                          "    IFeaturesInternal slot 5 GetPreliminaryCount(out)\n"
                          "  late-bound");
}

TEST_F(SlotTableHarness, EveryMemberNeedsARowAndEveryRowAMember) {
  auto rows = Rows();
  rows.pop_back();
  EXPECT_NONFATAL_FAILURE(Run(rows), "Item (slot 7) has no row and is not covered elsewhere");
  rows = Rows();
  rows.push_back({"get_Name", {Slot<I>(3)}});
  EXPECT_NONFATAL_FAILURE(Run(rows), "'get_Name' is not a member of IFeaturesAuto");
  EXPECT_NONFATAL_FAILURE(Run(Rows(), {{"Item", "SlotTableHarness.TheRightTablePasses"}}),
                          "'Item' is named more than once");
  EXPECT_NONFATAL_FAILURE(rig::ExpectSlotTable(list_, {DIID_Features, IID_ICounterInternal, {}}), "has no interface");
}

// A member left out of the table names a test of this program that covers
// it, and not the table's own.
TEST_F(SlotTableHarness, ACoveringTestMustExist) {
  auto rows = Rows();
  rows.pop_back();
  EXPECT_NONFATAL_FAILURE(Run(rows, {{"Item", "SlotTableHarness.NoSuchTest"}}),
                          "'Item' is covered elsewhere by SlotTableHarness.NoSuchTest, a test this program does not "
                          "have");
  EXPECT_NONFATAL_FAILURE(Run(rows, {{"Item", "NoSuchSuite.TheRightTablePasses"}}), "does not have");
  EXPECT_NONFATAL_FAILURE(Run(rows, {{"Item", "TheRightTablePasses"}}), "which names no test (Suite.Test)");
  EXPECT_NONFATAL_FAILURE(Run(rows, {{"Item", "SlotTableHarness.ACoveringTestMustExist"}}),
                          "the table's own test");
  EXPECT_NONFATAL_FAILURE(Run(rows, {{"Item", "SlotTableHarness.TheRightTablePasses/0"}}), "does not have");
}

// The probe's recorder as an automation object of its own: its vtable
// interface is the recorder, its IDispatch a standard dispatch object over
// ZQTEST.tlb's description of the probe.
class ProbeObject : public rig::FakeObject, public Recorder<IProbeInternal> {
 public:
  explicit ProbeObject(ITypeInfo* info, const char* name = "probe") : FakeObject(name) {
    EXPECT_EQ(S_OK, CreateStdDispatch(AsUnknown(), static_cast<IProbeInternal*>(this), info, dispatch_.put()));
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, DIID_DZqProbe))
      return dispatch_->QueryInterface(IID_IDispatch, ppv);
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IProbeInternal)) return E_NOINTERFACE;
    *ppv = AsUnknown();
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return static_cast<IProbeInternal*>(this); }

 private:
  ComPtr<IUnknown> dispatch_;
};

// A probe whose Nothing keeps a reference it should not.
class LeakingProbe final : public ProbeObject {
 public:
  LeakingProbe(ITypeInfo* info, IUnknown* kept) : ProbeObject(info, "leaking probe"), kept_(kept) {}
  STDMETHODIMP Nothing() override {
    kept_->AddRef();
    return ProbeObject::Nothing();
  }

 private:
  IUnknown* kept_;
};

// The probe's members by vtable slot, from 3.
// The probe's last slot.
constexpr int kLastProbeSlot = 38;

const char* ProbeMemberName(int slot) {
  static const char* const kNames[] = {
      "Integers",  "Scalars",      "Variants",    "Objects",        "Arrays",    "OutScalars", "InOut",
      "Optional",  "get_Value",    "put_Value",   "get_Item",       "put_Item",  "get_Child",  "putref_Child",
      "ManyIntegers", "ManyDoubles", "Mixed",     "Fail",           "Nothing",   "get_Name",   "get_Unknown",
      "putref_Unknown", "Wide",    "Add",         "Strings",        "Args0",     "Args1",      "Args2",
      "Args3",     "Args4",        "Args5",       "Args6",          "Args7",     "Args8",      "Outputs",
      "InOuts"};
  return kNames[slot - 3];
}

ComPtr<ITypeInfo> ProbeTypeInfo() {
  ComPtr<ITypeLib> library;
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/ZQTEST.tlb").c_str(), library.put()));
  if (library) {
    EXPECT_EQ(S_OK, library->GetTypeInfoOfGuid(DIID_DZqProbe, info.put()));
  }
  return info;
}

// Every kind of parameter, early- and late-bound: the harness's values are
// described as the recorder describes what arrives.
TEST_F(SlotTableHarness, EveryKindOfParameter) {
  ComPtr<ITypeInfo> info = ProbeTypeInfo();
  ASSERT_TRUE(info);
  auto* probe = Make<ProbeObject>(info.Get());
  auto* object = Make<FakeDispatch>("object");
  // Outputs written, to be cleaned up after each call.
  probe->Answer(IID_IProbeInternal, 6).GiveObject(object).GiveObject(object);
  probe->Answer(IID_IProbeInternal, 8).GiveBool(true).GiveLong(5).GiveDouble(2).GiveText(u"text");
  probe->Answer(IID_IProbeInternal, 15).GiveObject(object);
  probe->Answer(IID_IProbeInternal, 22).GiveText(u"name");
  using P = IProbeInternal;
  const std::string wide = std::to_string(rig::kWideValue + 103);  // the pointer-sized argument, its upper half set
  std::vector<rig::SlotRow> rows = {
      {"Integers", {Slot<P>(3, {"101", "102", wide.c_str(), "104", "105", "106", "out"})}},
      {"Scalars", {Slot<P>(4, {"1.5", "0", "\"arg3\"", "4.5", "5.5", "1060000", "out"})}},
      {"Variants", {Slot<P>(5, {"VT_I4:301", "out", "out"})}},
      {"Objects", {Slot<P>(6, {"ptr", "ptr", "out", "out"})}},
      {"Arrays", {Slot<P>(7, {"safearray", "out", "out"})}},
      {"Optional", {Slot<P>(10, {"101", "VT_I4:302", "103", "\"arg4\"", "out"})}},
      {"put_Item", {Slot<P>(14, {"101", "\"arg2\""})}},
      {"putref_Child", {Slot<P>(16, {"ptr"})}},
  };
  for (int slot = 3; slot <= kLastProbeSlot; ++slot) {
    const std::string name = ProbeMemberName(slot);
    if (std::none_of(rows.begin(), rows.end(), [&](const rig::SlotRow& r) { return name == r.member; }))
      rows.push_back({ProbeMemberName(slot), {Slot<P>(slot, {kClientArgs})}});
  }
  rig::SlotTable table(DIID_DZqProbe, IID_IZqProbe, rows);
  table.typeLibrary = "ZQTEST.tlb";
  table.checkBoundary = false;  // a bare recorder: no frame, no boundary
  rig::ExpectSlotTable(*probe, *probe, probe->AsUnknown(), table);
}

// A member that keeps a reference fails its row, each way.
TEST_F(SlotTableHarness, AReferenceKeptFails) {
  ComPtr<ITypeInfo> info = ProbeTypeInfo();
  ASSERT_TRUE(info);
  auto* object = Make<FakeDispatch>("object");
  auto* probe = Make<LeakingProbe>(info.Get(), object);
  rig::SlotTable table(DIID_DZqProbe, IID_IZqProbe, {{"Nothing", {Slot<IProbeInternal>(21, {})}}});
  table.typeLibrary = "ZQTEST.tlb";
  table.checkBoundary = false;
  for (int slot = 3; slot <= kLastProbeSlot; ++slot) {
    if (slot != 21)
      table.coveredElsewhere.push_back({ProbeMemberName(slot), "SlotTableHarness.EveryKindOfParameter"});
  }
  EXPECT_NONFATAL_FAILURE(rig::ExpectSlotTable(*probe, *probe, probe->AsUnknown(), table),
                          "IZqProbe::Nothing (slot 21):\n"
                          "  early-bound: the reference count of fake 'object' went from 1 to 2\n"
                          "  late-bound: the reference count of fake 'object' went from 2 to 3\n");
  object->Release();
  object->Release();
}

// A probe that narrows its pointer-sized argument to 32 bits on the way to
// the host.
class NarrowingProbe final : public ProbeObject {
 public:
  using ProbeObject::ProbeObject;
  STDMETHODIMP Integers(SHORT s, LONG l, LONG_PTR p, USHORT us, ULONG ul, BYTE b, DOUBLE* sum) override {
    return ProbeObject::Integers(s, l, static_cast<LONG>(p), us, ul, b, sum);
  }
};

// The harness hands a pointer-sized argument a value with its upper half set:
// a member that narrows it fails its row, each way.
TEST_F(SlotTableHarness, ANarrowedPointerSizedArgumentFails) {
  ComPtr<ITypeInfo> info = ProbeTypeInfo();
  ASSERT_TRUE(info);
  auto* probe = Make<NarrowingProbe>(info.Get());
  rig::SlotTable table(DIID_DZqProbe, IID_IZqProbe, {{"Integers", {Slot<IProbeInternal>(3, {kClientArgs})}}});
  table.typeLibrary = "ZQTEST.tlb";
  table.checkBoundary = false;
  for (int slot = 4; slot <= kLastProbeSlot; ++slot)
    table.coveredElsewhere.push_back({ProbeMemberName(slot), "SlotTableHarness.EveryKindOfParameter"});
  const std::string wide = std::to_string(rig::kWideValue + 103);
  const std::string narrowed = std::to_string(static_cast<LONG>(rig::kWideValue + 103));
  const std::string expected = "    IProbeInternal slot 3 (101, 102, " + wide + ", 104, 105, 106, out)\n" +
                               "  but the host saw\n" + "    IProbeInternal slot 3 Integers(101, 102, " + narrowed +
                               ", 104, 105, 106, out)\n";
  EXPECT_NONFATAL_FAILURE(rig::ExpectSlotTable(*probe, *probe, probe->AsUnknown(), table), expected);
}

// A probe whose put_Value hands the client's long on to a pointer-sized
// parameter (the third of Integers).
class WideningProbe final : public ProbeObject {
 public:
  using ProbeObject::ProbeObject;
  STDMETHODIMP put_Value(LONG value) override { return ProbeObject::Integers(0, 0, value, 0, 0, 0, nullptr); }
};

// A client argument that reaches a pointer-sized parameter of the host's slot
// must be declared pointer-sized, whatever the row calls it: the probe's long
// handed on to Integers' LONG_PTR fails its row (no value above 32 bits could
// reach the host through it), stated one by one or as all the client's
// arguments; Integers' own LONG_PTR (VT_I8) passes, so does its long handed
// to its long.
TEST_F(SlotTableHarness, ALongHandedToAPointerSizedParameterFails) {
  ComPtr<ITypeInfo> info = ProbeTypeInfo();
  ASSERT_TRUE(info);
  auto* probe = Make<WideningProbe>(info.Get());
  using P = IProbeInternal;
  const auto table = [](rig::SlotRow row) {
    rig::SlotTable made(DIID_DZqProbe, IID_IZqProbe, {{"Integers", {Slot<P>(3, {kClientArgs})}}, std::move(row)});
    made.typeLibrary = "ZQTEST.tlb";
    made.checkBoundary = false;
    for (int slot = 4; slot <= kLastProbeSlot; ++slot) {
      if (slot != 12)
        made.coveredElsewhere.push_back({ProbeMemberName(slot), "SlotTableHarness.EveryKindOfParameter"});
    }
    return made;
  };
  const char* const kFailure =
      "IZqProbe::put_Value (slot 12):\n"
      "  client argument 1 reaches the pointer-sized argument 3 of IProbeInternal slot 3: it must be pointer-sized "
      "(VT_I8), the type library declares VT_I4 (long)\n";
  EXPECT_NONFATAL_FAILURE(
      rig::ExpectSlotTable(*probe, *probe, probe->AsUnknown(),
                           table({"put_Value", {Slot<P>(3, {"0", "0", ClientArg(1), "0", "0", "0", "null"})}})),
      kFailure);
  EXPECT_NONFATAL_FAILURE(
      rig::ExpectSlotTable(*probe, *probe, probe->AsUnknown(),
                           table({"put_Value", {Slot<P>(3, {"0", "0", kClientArgs, "0", "0", "0", "null"})}})),
      kFailure);
}

// A probe whose Nothing is written as a member of the library: it opens the
// method frame (the library's module state, restored on exit; the
// floating-point precision) and turns an exception into its HRESULT. Each
// flaw leaves one piece out.
enum class Flaw { kNone, kNoModuleState, kNoPrecision, kStateNotRestored, kWrongCodes, kNoFrame };
class BoundedProbe final : public ProbeObject {
 public:
  BoundedProbe(ITypeInfo* info, Flaw flaw) : ProbeObject(info, "bounded probe"), flaw_(flaw) {}
  STDMETHODIMP Nothing() override try {
    std::optional<AFX_MAINTAIN_STATE2> state;
    if (flaw_ == Flaw::kStateNotRestored) AfxSetModuleState(AfxGetAppModuleState());
    if (flaw_ != Flaw::kNoModuleState && flaw_ != Flaw::kStateNotRestored && flaw_ != Flaw::kNoFrame)
      state.emplace(AfxGetAppModuleState());
    if (flaw_ != Flaw::kNoPrecision && flaw_ != Flaw::kNoFrame) Jsetdefaultprecision53();
    return ProbeObject::Nothing();
  } catch (const std::bad_alloc&) {
    return flaw_ == Flaw::kWrongCodes ? E_FAIL : E_OUTOFMEMORY;
  } catch (...) {
    return flaw_ == Flaw::kWrongCodes ? E_FAIL : E_UNEXPECTED;
  }

 private:
  Flaw flaw_;
};

// The probe's table of one row, Nothing (slot 21) in the frame given; the
// other members are covered by the test of every kind of parameter.
rig::SlotTable NothingTable(rig::Frame frame) {
  rig::SlotTable table(DIID_DZqProbe, IID_IZqProbe, {{"Nothing", {Slot<IProbeInternal>(21, {})}, frame}});
  table.typeLibrary = "ZQTEST.tlb";
  for (int slot = 3; slot <= kLastProbeSlot; ++slot) {
    if (slot != 21)
      table.coveredElsewhere.push_back({ProbeMemberName(slot), "SlotTableHarness.EveryKindOfParameter"});
  }
  return table;
}

// The frame and the boundary of one member: whole, it passes; each flaw fails
// its row with what is missing.
TEST_F(SlotTableHarness, TheMethodFrameAndTheExceptionBoundary) {
  ComPtr<ITypeInfo> info = ProbeTypeInfo();
  ASSERT_TRUE(info);
  const rig::SlotTable table = NothingTable(rig::Frame::Method);
  auto run = [&](Flaw flaw) {
    auto* probe = Make<BoundedProbe>(info.Get(), flaw);
    rig::ExpectSlotTable(*probe, *probe, probe->AsUnknown(), table);
    EXPECT_FALSE(probe->Armed());
  };
  run(Flaw::kNone);
  const std::pair<Flaw, const char*> cases[] = {
      {Flaw::kNoModuleState,
       "  early-bound: IProbeInternal slot 21 Nothing() ran outside the library's module state (no method frame)\n"},
      {Flaw::kNoPrecision,
       "  late-bound: IProbeInternal slot 21 Nothing() ran before the floating-point precision was set (no method "
       "frame)\n"},
      {Flaw::kStateNotRestored, "  early-bound: the caller's module state was not restored\n"},
      {Flaw::kWrongCodes,
       "  early-bound: the first host call threw std::bad_alloc: expected 0x8007000E, the member answered "
       "0x80004005\n"},
      {Flaw::kWrongCodes,
       "  late-bound: the first host call threw an int: expected DISP_E_EXCEPTION with 0x8000FFFF, the member "
       "answered DISP_E_EXCEPTION with 0x80004005\n"},
  };
  for (const auto& [flaw, message] : cases) {
    EXPECT_NONFATAL_FAILURE(run(flaw), message);
  }
}

// A row of a member without the method frame: a member that keeps the
// caller's module state and precision passes; one that opens the frame, or
// leaves another module state behind, fails its row; the boundary is checked
// as for every row.
TEST_F(SlotTableHarness, AMemberWithoutTheFrame) {
  ComPtr<ITypeInfo> info = ProbeTypeInfo();
  ASSERT_TRUE(info);
  const rig::SlotTable table = NothingTable(rig::Frame::None);
  auto run = [&](Flaw flaw) {
    auto* probe = Make<BoundedProbe>(info.Get(), flaw);
    rig::ExpectSlotTable(*probe, *probe, probe->AsUnknown(), table);
    EXPECT_FALSE(probe->Armed());
  };
  run(Flaw::kNoFrame);
  const std::pair<Flaw, const char*> cases[] = {
      {Flaw::kNone,
       "  early-bound: IProbeInternal slot 21 Nothing() ran in another module state than the caller's (a method "
       "frame where none belongs)\n"},
      {Flaw::kNoModuleState,
       "  late-bound: IProbeInternal slot 21 Nothing() ran after the floating-point precision was set (a method "
       "frame where none belongs)\n"},
      {Flaw::kStateNotRestored, "  early-bound: the caller's module state was not restored\n"},
  };
  for (const auto& [flaw, message] : cases) {
    EXPECT_NONFATAL_FAILURE(run(flaw), message);
  }
}

}  // namespace
