// Hole data and the hole-data collection, end to end: the slot tables against
// PART.tlb (the set's value members from one table), the set's code, name,
// parent and Transfer, and the collection's common members, Add's
// conversions and Copy.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/collections_rec.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/treatments.h"

namespace {

// The parent after its parent test; the application, the parent and the item
// report a failed IDispatch query.
ZQ_SUITE_ROW(HoleDataCollectionRow, rig::CollectionRow, HoleDataCollection, ".\\src\\cdhdatac",
             {.application = rig::kReportsWithoutLine,
              .parent = rig::kReportsWithoutLine,
              .item = rig::kReportsWithoutLine,
              .parentTest = true});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(HoleDataCollection, HoleDataCollectionRow);
}  // namespace rig

namespace {

using host::Module;
using rig::ClientArg;
using rig::kClientArgs;
using rig::LateCall;
using rig::Mock;
using rig::Recorder;
using rig::Slot;
using testing::_;
using testing::Return;

constexpr const char* kHoleDataPath = ".\\src\\cdhdata";
constexpr const char* kHoleDataImplementation = "CDHoleData::IHoleDataAutoImp";
constexpr const char* kHoleDataCollectionPath = ".\\src\\cdhdatac";
constexpr const char* kHoleDataCollectionImplementation = "CDHoleDataCollection::IHoleDataCollectionAutoImp";

// ---------------------------------------------------------------- slot tables

class HoleDataSlotTables : public rig::ServerTest {};

// The set: every slot from 5 to 63 but the name's (27, 28) and the code's
// (47, 48) hands its value to the host set's slot of the same number, and
// slot 64 calls its own with nothing. The parent test answers from the set
// itself; the made-up code 101 is no code (the code's test below), and a set
// without a name ends Transfer before the host's list is read (Transfer's
// tests below).
TEST_F(HoleDataSlotTables, HoleData) {
  using I = IHoleDataInternal;
  using Set = rig::FakeHostObject<Recorder<I>, Recorder<IParentLookup>, Recorder<IModelInternal>>;
  auto* set = Make<Set>("host hole data", DIID_HoleData, factory_.Get());
  host::ScopedOrdinal<Module::PartModelling, 12024> lookup(
      [&](IUnknown*, REFIID riid, void** ppv) { return set->QueryInterface(riid, ppv); });
  std::vector<rig::SlotRow> rows = {
      {"get_Application", {Slot<I>(3, {"out"})}},
      {"get_Parent", {Slot<IParentLookup>(22, {"131072", "out"}), Slot<I>(4, {"out"})}},
      {"put_Name", {Slot<I>(27, {kClientArgs})}},
      {"get_Name", {Slot<I>(65, {"out"})}},
      {"put_Code", {}},
      {"get_Code", {Slot<I>(48, {"out"})}},
      {"Call64", {Slot<I>(64, {})}},
      {"Transfer", {Slot<I>(28, {"out"})}},
      {"get_AttributeSets", {}},
      {"IsAttributeSetPresent", {}},
      {"get_NameText", {Slot<IModelInternal>(80, {"out"})}},
      {"get_LabelText", {Slot<IModelInternal>(80, {"out"})}}};
  std::deque<std::string> names;
  for (int slot = 5; slot <= 63; ++slot) {
    if (slot == 27 || slot == 28 || slot == 47 || slot == 48) continue;
    names.push_back("Value" + std::to_string(slot));
    rows.push_back({names.back().c_str(), {Slot<I>(slot, {kClientArgs})}});
  }
  rig::ExpectSlotTable(set, {DIID_HoleData, IID_IHoleDataAuto, rows});
}

// The collection: Add converts the VARIANTs of positions 3-19 to the host's
// types and the one of position 20 to a text (the made-up VARIANTs are VT_I4
// 300 + their position); Copy hands on the set's identity.
TEST_F(HoleDataSlotTables, HoleDataCollection) {
  using I = IHoleDataCollectionInternal;
  auto* list = Make<rig::FakeHostObject<Recorder<I>>>("host hole-data sets", DIID_HoleDataCollection, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add",
                  {Slot<I>(8, {ClientArg(1), ClientArg(2), "VT_R8:303", "VT_R8:304", "VT_R8:305", "VT_R8:306",
                               "VT_R8:307", "VT_I4:308", "VT_I4:309", "VT_R8:310", "VT_R8:311", "VT_I4:312",
                               "VT_R8:313", "VT_I4:314", "VT_I4:315", "VT_I4:316", "VT_R8:317", "VT_R8:318",
                               "VT_R8:319", "VT_BSTR:\"320\"", "out"})}});
  rows.push_back({"Copy", {Slot<I>(9, {kClientArgs})}});
  // (The parent test of the collection's parent follows slot 4: the collection suite's tests.)
  rig::ExpectSlotTable(list, {DIID_HoleDataCollection, IID_IHoleDataCollectionAuto, rows});
}

// ---------------------------------------------------------------- the set

using HoleDataHost = rig::FakeHostObject<Recorder<IHoleDataInternal>, Recorder<IHoleDataSource>>;

class HoleDataSet : public rig::FaceTest<HoleDataHost, IHoleDataAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    set = Open("host hole data", DIID_HoleData, IID_IHoleDataAuto);
    ASSERT_TRUE(early_);
  }
  // What the host set answers at a slot of IHoleDataInternal from now on.
  void Answer(int slot, const rig::SlotAnswer& answer) { set->Answer(IID_IHoleDataInternal, slot) = answer; }
  // The calls the set saw since the last look, as text.
  std::string Seen() {
    std::string text = set->CallsText();
    set->ClearCalls();
    return text;
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, kHoleDataPath, kHoleDataImplementation, member);
    host::ClearErrorJournal();
  }

  HoleDataHost* set = nullptr;
};

// A client's 164, 165 and 166 reach the host as 1, 2 and 4; any other code is
// refused before anything is asked. Read back, 1, 2 and 4 are 164, 165 and
// 166 and every other host value 0.
TEST_F(HoleDataSet, CodesMapOntoTheHostsBits) {
  struct Case {
    LONG code;
    const char* stored;  // null: refused
  };
  for (const Case& c : {Case{164, "1"}, Case{165, "2"}, Case{166, "4"}, Case{0, nullptr}, Case{1, nullptr},
                        Case{163, nullptr}, Case{167, nullptr}}) {
    SCOPED_TRACE(c.code);
    const std::string expected =
        c.stored ? std::string("IHoleDataInternal slot 47 SetCode(") + c.stored + ")\n" : std::string();
    EXPECT_EQ(c.stored ? S_OK : E_INVALIDARG, early_->put_Code(c.code));
    EXPECT_EQ(expected, Seen());
    LateCall late = rig::Invoke(dispatch_.Get(), u"Code", DISPATCH_PROPERTYPUT, {rig::VarI4(c.code)});
    if (c.stored) {
      EXPECT_EQ(S_OK, late.hr);
    } else {
      EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(E_INVALIDARG, late.scode);
    }
    EXPECT_EQ(expected, Seen());
  }
  struct Read {
    LONG stored;
    LONG code;
  };
  for (const Read& r : {Read{1, 164}, Read{2, 165}, Read{4, 166}, Read{3, 0}, Read{8, 0}, Read{0, 0}}) {
    SCOPED_TRACE(r.stored);
    Answer(48, rig::SlotAnswer().GiveLong(r.stored));
    LONG code = -1;
    EXPECT_EQ(S_OK, early_->get_Code(&code));
    EXPECT_EQ(r.code, code);
    LateCall late = rig::Invoke(dispatch_.Get(), u"Code", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_I4, late.result.vt);
    EXPECT_EQ(r.code, late.result.lVal);
  }
  Answer(48, rig::SlotAnswer().Returns(E_ABORT).GiveLong(2));
  LONG code = -1;
  EXPECT_EQ(E_ABORT, early_->get_Code(&code));
  EXPECT_EQ(-1, code);  // a failure leaves the output as it was
  Seen();
  EXPECT_EQ(E_INVALIDARG, early_->get_Code(nullptr));
  EXPECT_EQ("", Seen());
  EXPECT_TRUE(Reports().empty());
}

// The name is the host's name text (slot 65) less its last character; a text
// of one character is the empty name, and so is a text without characters
// (an empty text, never a length of -1) or none at all.
TEST_F(HoleDataSet, NameIsTheHostsTextLessItsLastCharacter) {
  struct Case {
    const char16_t* host;  // null: the host gives no text
    std::u16string name;
  };
  const Case cases[] = {{u"M6 tapped*", u"M6 tapped"}, {u"A", u""}, {u"", u""}, {nullptr, u""}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Answer(65, c.host ? rig::SlotAnswer().GiveText(c.host) : rig::SlotAnswer());
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, early_->get_Name(&name));
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(c.name, std::u16string(name, SysStringLen(name)));
    SysFreeString(name);
    LateCall late = rig::Invoke(dispatch_.Get(), u"Name", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_BSTR, late.result.vt);
    EXPECT_EQ(c.name, std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));
  }
  Seen();
  EXPECT_EQ(E_INVALIDARG, early_->get_Name(nullptr));
  EXPECT_EQ("", Seen());
  Answer(65, rig::SlotAnswer().Returns(E_ABORT));
  BSTR name = nullptr;
  EXPECT_EQ(E_ABORT, early_->get_Name(&name));
  EXPECT_EQ(nullptr, name);
  EXPECT_TRUE(Reports().empty());
}

// The new name goes to slot 27 and, once the set carries it, to the docked
// pane's page of the set; the pane's failure is the member's. A failing slot
// 27 leaves the pane alone.
TEST_F(HoleDataSet, RenamingAlsoRenamesThePanesPage) {
  std::vector<IUnknown*> asked;
  auto* refusing = Make<rig::RefusingObject>("persist manager without an identity");
  host::ScopedOrdinal<Module::DocumentEngine, 1004> persist([&](IUnknown* object, IUnknown** ppPersistManager) {
    asked.push_back(object);
    *ppPersistManager = refusing;
    refusing->AddRef();
    return S_OK;
  });
  BStr counterbore(u"Counterbore");
  EXPECT_EQ(E_NOINTERFACE, early_->put_Name(counterbore.Get()));
  EXPECT_EQ("IHoleDataInternal slot 27 SetName(\"Counterbore\")\n", Seen());
  EXPECT_EQ(std::vector<IUnknown*>{set->Identity()}, asked);
  host::ClearErrorJournal();
  Answer(27, rig::SlotAnswer().Returns(E_ACCESSDENIED));
  LateCall late = rig::Invoke(dispatch_.Get(), u"Name", DISPATCH_PROPERTYPUT, {rig::VarBstr(u"Spot face")});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_ACCESSDENIED, late.scode);
  EXPECT_EQ("IHoleDataInternal slot 27 SetName(\"Spot face\")\n", Seen());
  EXPECT_EQ(1u, asked.size());
  EXPECT_TRUE(Reports().empty());
}

// The parent: the set's own parent test first (from the part-modelling
// services; a failure, no lookup or a set flag reported), then slot 4's
// parent straight into the output.
TEST_F(HoleDataSet, ParentAfterTheSetsOwnParentTest) {
  using LookupFake = rig::HostFake<Mock<IParentLookup>>;
  auto* lookup = Make<LookupFake>("parent lookup");
  auto* document = Make<rig::FakeDispatch>("document");
  auto* plain = Make<rig::FakeUnknown>("parent without a face");
  HRESULT lookupResult = S_OK;
  bool giveLookup = true;
  host::ScopedOrdinal<Module::PartModelling, 12024> services([&](IUnknown* object, REFIID riid, void** ppv) {
    EXPECT_EQ(set->Identity(), object);
    EXPECT_TRUE(IsEqualIID(IID_IParentLookup, riid));
    *ppv = nullptr;
    if (giveLookup) lookup->QueryInterface(riid, ppv);
    return lookupResult;
  });
  auto flag = [](BYTE value) {
    return [value](LONG what, BYTE* pFlag) {
      EXPECT_EQ(0x20000, what);
      *pFlag = value;
      return S_OK;
    };
  };
  EXPECT_CALL(*lookup, TestObject(_, _))
      .WillOnce(flag(0))
      .WillOnce(flag(0))
      .WillOnce(flag(1))
      .WillOnce(Return(E_ACCESSDENIED))
      .WillOnce(flag(0))
      .WillOnce(flag(0));
  Answer(4, rig::SlotAnswer().GiveObject(document));

  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(document), out);
  out->Release();
  LateCall late = rig::Invoke(dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(document), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ("IHoleDataInternal slot 4 GetParent(out)\nIHoleDataInternal slot 4 GetParent(out)\n", Seen());
  EXPECT_TRUE(Reports().empty());

  // A set flag, a failing test, a failing lookup and no lookup: reported, the
  // output untouched, slot 4 never asked.
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_FAIL, early_->get_Parent(&out));
  ExpectReport(E_FAIL, "get_Parent");
  EXPECT_EQ(E_ACCESSDENIED, early_->get_Parent(&out));
  ExpectReport(E_ACCESSDENIED, "get_Parent");
  lookupResult = E_ABORT;
  giveLookup = false;
  EXPECT_EQ(E_ABORT, early_->get_Parent(&out));
  ExpectReport(E_ABORT, "get_Parent");
  lookupResult = S_OK;
  EXPECT_EQ(E_POINTER, early_->get_Parent(&out));
  ExpectReport(E_POINTER, "get_Parent");
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ("", Seen());

  // Slot 4's failure is returned unreported; a parent without a face is
  // reported, the output null.
  giveLookup = true;
  Answer(4, rig::SlotAnswer().Returns(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->get_Parent(&out));
  EXPECT_TRUE(Reports().empty());
  Answer(4, rig::SlotAnswer().GiveObject(plain));
  EXPECT_EQ(E_NOINTERFACE, early_->get_Parent(&out));
  EXPECT_EQ(nullptr, out);
  ExpectReport(E_NOINTERFACE, "get_Parent");
  EXPECT_EQ(E_INVALIDARG, early_->get_Parent(nullptr));
}

// ---------------------------------------------------------------- Transfer

// The host's list of named sets, as the stand-in's reader hands it out and
// its writer receives it.
class HoleDataTransfer : public HoleDataSet {
 protected:
  void SetUp() override {
    HoleDataSet::SetUp();
    existing = Make<rig::FakeUnknown>("named set M5");
    Answer(28, rig::SlotAnswer().GiveText(u"M6 tapped"));
  }
  // The reader gives the list named; the writer keeps what it received.
  void Provide(std::vector<std::u16string> names, HRESULT readResult = S_OK, HRESULT writeResult = S_OK) {
    reader.emplace([this, names, readResult](IUnknown* reserved, HoleDataSetMap* sets) {
      EXPECT_EQ(nullptr, reserved);
      ++reads;
      for (const std::u16string& name : names) {
        existing->AddRef();
        sets->emplace(GUserText(name.c_str()), existing->AsUnknown());
      }
      return readResult;
    });
    writer.emplace([this, writeResult](IUnknown* reserved, HoleDataSetMap sets) {
      EXPECT_EQ(nullptr, reserved);
      written.clear();
      for (const auto& [name, value] : sets) written.emplace(std::u16string(name.GetText(), name.GetNumChars()), value);
      ++writes;
      return writeResult;
    });
  }
  // The set's own IHoleDataSource (the pointer the list keeps for it).
  IUnknown* Source() {
    ComPtr<IUnknown> source;
    EXPECT_EQ(S_OK, set->QueryInterface(IID_IHoleDataSource, source.put_void()));
    return source.Get();
  }
  void ExpectTransferReport(HRESULT hr) { ExpectReport(hr, "Transfer"); }

  rig::FakeUnknown* existing = nullptr;
  std::optional<host::ScopedOrdinal<Module::PartModelling, 37131>> reader;
  std::optional<host::ScopedOrdinal<Module::PartModelling, 37132>> writer;
  std::map<std::u16string, IUnknown*> written;
  int reads = 0;
  int writes = 0;
};

// A new name: the writer receives the host's list with the set added under
// its stored name, and every reference the list held comes back; early- and
// late-bound.
TEST_F(HoleDataTransfer, NewNameReachesTheWriterWithTheList) {
  Provide({u"M5"});
  EXPECT_EQ(S_OK, early_->Transfer());
  const std::map<std::u16string, IUnknown*> expected = {{u"M5", existing->AsUnknown()}, {u"M6 tapped", Source()}};
  EXPECT_EQ(expected, written);
  EXPECT_EQ("IHoleDataInternal slot 28 GetStoredName(out)\n", Seen());
  EXPECT_EQ(1, existing->RefCount());
  written.clear();
  LateCall late = rig::Invoke(dispatch_.Get(), u"Transfer", DISPATCH_METHOD);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(expected, written);
  EXPECT_EQ(2, writes);
  EXPECT_TRUE(Reports().empty());
}

// A name the list has already: 0x807B003F, reported, and the writer is never
// called; the name is the stored text up to its first null character.
TEST_F(HoleDataTransfer, DuplicateNameIsRefusedWithoutTheWriter) {
  Provide({u"M5", u"M6 tapped"});
  EXPECT_EQ(HRESULT_of(0x807B003Fu), early_->Transfer());
  ExpectTransferReport(HRESULT_of(0x807B003Fu));
  Answer(28, rig::SlotAnswer().GiveText(std::u16string(u"M5\0extra", 8)));
  LateCall late = rig::Invoke(dispatch_.Get(), u"Transfer", DISPATCH_METHOD);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(HRESULT_of(0x807B003Fu), late.scode);
  ExpectTransferReport(HRESULT_of(0x807B003Fu));
  EXPECT_EQ(0, writes);
  EXPECT_EQ(1, existing->RefCount());
}

// A set without a name is E_UNEXPECTED before the list is read; a failing
// reader is reported; the name's own failure and the writer's are returned
// unreported.
TEST_F(HoleDataTransfer, FailuresBeforeAndAfterTheList) {
  Provide({u"M5"}, E_ABORT);
  EXPECT_EQ(E_ABORT, early_->Transfer());
  ExpectTransferReport(E_ABORT);
  EXPECT_EQ(0, writes);
  // What a failing reader left in the list is not the library's: not released.
  EXPECT_EQ(2, existing->RefCount());
  existing->Release();

  Provide({u"M5"}, S_OK, E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, early_->Transfer());
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(1, existing->RefCount());

  const int readsBefore = reads;
  Answer(28, rig::SlotAnswer());
  EXPECT_EQ(E_UNEXPECTED, early_->Transfer());
  ExpectTransferReport(E_UNEXPECTED);
  Answer(28, rig::SlotAnswer().Returns(E_OUTOFMEMORY));
  EXPECT_EQ(E_OUTOFMEMORY, early_->Transfer());
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(readsBefore, reads);
}

// ---------------------------------------------------------------- the collection

using HoleDataListHost = rig::FakeHostObject<Recorder<IHoleDataCollectionInternal>>;

class HoleDataAdd : public rig::FaceTest<HoleDataListHost, IHoleDataCollectionAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list = Open("host hole-data sets", DIID_HoleDataCollection, IID_IHoleDataCollectionAuto);
    ASSERT_TRUE(early_);
    made = Make<rig::FakeDispatch>("new hole data");
    list->Answer(IID_IHoleDataCollectionInternal, 8).GiveObject(made);
    list->Answer(IID_IHoleDataCollectionInternal, 9).GiveObject(made);
  }
  // The VARIANTs of positions 3-20, all left out (VT_ERROR) unless set.
  static std::vector<VARIANT> Missing() { return std::vector<VARIANT>(18, rig::VarMissing()); }
  // The first value reaches the host at the pointer's width.
  static constexpr LONG_PTR kFirst = rig::kWideValue + 7;
  static std::string AddedPrefix() {
    return "IHoleDataCollectionInternal slot 8 Add(" + std::to_string(kFirst) + ", 0.25";
  }
  HRESULT AddEarly(const std::vector<VARIANT>& v, IDispatch** out) {
    return early_->Add(kFirst, 0.25, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                       v[13], v[14], v[15], v[16], v[17], out);
  }
  LateCall AddLate(const std::vector<VARIANT>& v) {
    std::vector<VARIANT> args = {rig::VarI8(kFirst), rig::VarR8(0.25)};
    args.insert(args.end(), v.begin(), v.end());
    DISPID id = 0;
    EXPECT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), u"Add", &id));
    return rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
  }
  // The arguments slot 8 saw, or "" when it was not called.
  std::string Added() {
    std::string text;
    for (const rig::RecordedCall& call : list->Calls())
      if (call.slot == 8) text = call.Text();
    list->ClearCalls();
    return text;
  }

  HoleDataListHost* list = nullptr;
  rig::FakeDispatch* made = nullptr;
};

const std::string kHoleDataMissing = "VT_ERROR:" + std::to_string(DISP_E_PARAMNOTFOUND);

// A text at position 3 reaches the host as the double it holds, a double at
// 8 as the 32-bit integer VariantChangeType gives, a number at 20 as its
// text; the caller's VARIANTs are left as they were (the text still the
// caller's, freed once, by the caller); what was left out goes as it came.
TEST_F(HoleDataAdd, ValuesReachTheHostConvertedAndTheCallersAreUntouched) {
  BStr text(u"2.5");
  std::vector<VARIANT> v = Missing();
  v[0].vt = VT_BSTR;
  v[0].bstrVal = text.Get();
  VariantInit(&v[1]);
  v[5] = rig::VarR8(4.7);
  v[17] = rig::VarI4(7);
  std::string expected = AddedPrefix() + ", VT_R8:2.5, VT_EMPTY";
  for (int position = 5; position <= 19; ++position)
    expected += position == 8 ? std::string(", VT_I4:5") : ", " + kHoleDataMissing;
  expected += ", VT_BSTR:\"7\", out)";

  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddEarly(v, &out));
  EXPECT_EQ(static_cast<IDispatch*>(made), out);
  out->Release();
  EXPECT_EQ(expected, Added());
  EXPECT_EQ(VT_BSTR, v[0].vt);
  EXPECT_EQ(text.Get(), v[0].bstrVal);
  EXPECT_EQ(u"2.5", text.View());
  EXPECT_EQ(VT_R8, v[5].vt);

  v[0] = rig::VarBstr(u"2.5");
  LateCall late = AddLate(v);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(made), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(expected, Added());
  EXPECT_EQ(u"2.5", std::u16string_view(v[0].bstrVal, SysStringLen(v[0].bstrVal)));
  EXPECT_EQ(1, made->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Every VARIANT left out: the host still makes the set, with the VARIANTs as
// the caller passed them and an empty one for the text.
TEST_F(HoleDataAdd, AllLeftOutStillCallsTheHost) {
  std::vector<VARIANT> v = Missing();
  for (VARIANT& value : v) VariantInit(&value);
  v[3] = rig::VarMissing();
  std::string expected = AddedPrefix();
  for (int position = 3; position <= 20; ++position)
    expected += position == 6 ? ", " + kHoleDataMissing : std::string(", VT_EMPTY");
  expected += ", out)";
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddEarly(v, &out));
  out->Release();
  EXPECT_EQ(expected, Added());
}

// A value that is no number at a number's position is the conversion's
// failure, unreported, and the host is not called; so is a failed query of
// the new set's face, reported, and a host failure, unreported.
TEST_F(HoleDataAdd, UnconvertibleValuesNeverReachTheHost) {
  for (const std::size_t index : {std::size_t{0}, std::size_t{5}, std::size_t{16}}) {
    SCOPED_TRACE(index);
    std::vector<VARIANT> v = Missing();
    v[index] = rig::VarBstr(u"deep");
    IDispatch* out = nullptr;
    EXPECT_EQ(DISP_E_TYPEMISMATCH, AddEarly(v, &out));
    EXPECT_EQ(nullptr, out);
    LateCall late = AddLate(v);
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, late.scode);
    EXPECT_EQ("", Added());
  }
  EXPECT_TRUE(Reports().empty());

  auto* faceless = Make<rig::FakeUnknown>("new set without a face");
  list->Answer(IID_IHoleDataCollectionInternal, 8) = rig::SlotAnswer().GiveObject(faceless);
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, AddEarly(Missing(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, kHoleDataCollectionPath,
                          kHoleDataCollectionImplementation, "Add");
  host::ClearErrorJournal();
  list->Answer(IID_IHoleDataCollectionInternal, 8) = rig::SlotAnswer().Returns(E_ABORT);
  EXPECT_EQ(E_ABORT, AddEarly(Missing(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_TRUE(Reports().empty());
  list->ClearCalls();
  EXPECT_EQ(E_INVALIDARG, AddEarly(Missing(), nullptr));
  EXPECT_EQ("", Added());
}

// Copy: a null set or output is refused and reported before the host is
// asked, the output untouched; otherwise the output is nulled first and
// receives the copy on success only.
TEST_F(HoleDataAdd, CopyOfASet) {
  auto* original = Make<rig::FakeDispatch>("set to copy");
  IDispatch* out = original;
  EXPECT_EQ(E_INVALIDARG, early_->Copy(nullptr, &out));
  EXPECT_EQ(static_cast<IDispatch*>(original), out);
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, kHoleDataCollectionPath,
                          kHoleDataCollectionImplementation, "Copy");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, early_->Copy(original, nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, kHoleDataCollectionPath,
                          kHoleDataCollectionImplementation, "Copy");
  host::ClearErrorJournal();
  EXPECT_EQ("", list->CallsText());

  ASSERT_EQ(S_OK, early_->Copy(original, &out));
  EXPECT_EQ(static_cast<IDispatch*>(made), out);
  out->Release();
  EXPECT_EQ(1u, list->Calls().size());
  list->ClearCalls();
  VARIANT given;
  given.vt = VT_DISPATCH;
  given.pdispVal = original;
  LateCall late = rig::Invoke(dispatch_.Get(), u"Copy", DISPATCH_METHOD, {given});
  EXPECT_EQ(static_cast<IDispatch*>(made), late.result.pdispVal);
  late.result.Clear();

  list->Answer(IID_IHoleDataCollectionInternal, 9) = rig::SlotAnswer().Returns(E_ABORT);
  out = original;
  EXPECT_EQ(E_ABORT, early_->Copy(original, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
