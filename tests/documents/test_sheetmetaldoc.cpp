// The sheet-metal and weldment documents end to end over the same fake host
// part document as the part document's tests: their slot tables (the shared
// members' rows and their own), the shared members reporting under each
// document's class and file, and the tables of their numbered global
// parameters over fake parameter variables of the part-modelling services.
#include <cmath>
#include <map>

#include "document_fakes.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/preferences.h"
#include "host/utility.h"
#include "variables_recorders.h"

namespace {

using docfake::Document;
using host::Module;
using host::ScopedOrdinal;
using rig::kClientArgs;
using rig::Slot;
using P = IPartDocumentInternal;
using Log = std::vector<std::string>;

// Each code unit is cut to one char, so only ASCII text comes through unchanged, which is all
// these tests use. A null pointer gives an empty string, as an empty text does.
std::string Utf8(const OLECHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

std::string Number(double value) { return rig::Describe(value); }

// A VT_BYREF VT_BSTR VARIANT of the caller's text.
VARIANT TextByReference(BSTR* text) {
  // The VARIANT only points at the caller's BSTR variable, so that variable must outlive it and
  // the caller still frees the text with SysFreeString.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BYREF | VT_BSTR;
  value.pbstrVal = text;
  return value;
}

// The object of a parameter variable: its flag calls go to the test's log.
class VariableFlags : public rig::Recorder<IVariableValue> {
 public:
  // Must be set before the first SetFlags call. The parameter fixture points it at the log of
  // HostSettings, so flag calls and variable writes land in one list and their order can be
  // checked.
  Log* log = nullptr;
  // The results of setting and of clearing a flag, kept apart so that a case can fail either one
  // alone.
  HRESULT open = S_OK, close = S_OK;
  STDMETHODIMP SetFlags(LONG mask, LONG value) override {
    log->push_back("flags " + std::to_string(mask) + " " + std::to_string(value));
    // The value decides which result applies, not the mask: "flags 8 8" returns open and "flags 8
    // 0" returns close.
    return value ? open : close;
  }
};
using VariableObject = rig::FakeHostObject<VariableFlags>;

// The part-modelling services' parameter variables and the part properties'
// texts: values by variable index (the handle of index i is 100 + i, of the
// document's variable for the argument a 200 + a; an index without a value
// has no handle), writes and texts logged.
class HostSettings {
 public:
  std::map<LONG, double> values;           // by index, the document's variables at 1000 + argument
  // Compared by pointer and not counted. Until a test sets it to its document's identity, the
  // services refuse that document with E_INVALIDARG.
  IUnknown* document = nullptr;            // what the services must be given
  IUnknown* variableObject = nullptr;      // what 12155 hands out (not counted)
  // These fail the object request and the variable write. Both attempts are logged before the
  // result is applied, so a failed step still shows in the log.
  HRESULT objectResult = S_OK, writeResult = S_OK;
  Log log;

  // Undoes the numbering of the handles: 106 is index 6, and 200, the document's variable for the
  // argument 0, is index 1000. Plain indices must stay below 100, or their handles would run into
  // the document's range at 200.
  static LONG IndexOf(LONG_PTR handle) {
    return static_cast<LONG>(handle >= 200 ? 1000 + handle - 200 : handle - 100);
  }

 private:
  // The overrides capture this, so the object must stay where it was built. They are declared
  // after the values and the log, and so are destroyed before the data they use.
  ScopedOrdinal<Module::PartModelling, 12164> handle_{
      [this](LONG index) -> LONG_PTR { return values.count(index) ? 100 + index : 0; }};
  // Looks under 1000 + argument but hands out 200 + argument, so a document variable can never be
  // confused with a plain index of the same number.
  ScopedOrdinal<Module::PartModelling, 15293> documentHandle_{
      [this](LONG argument) -> LONG_PTR { return values.count(1000 + argument) ? 200 + argument : 0; }};
  ScopedOrdinal<Module::PartModelling, 12156> read_{[this](IUnknown* doc, LONG_PTR handle, double* value, LONG flag) {
    // A call with another document or another flag fails, so a member that passes the wrong one
    // fails its case instead of reading a plausible value.
    if (doc != document || flag != 1) return E_INVALIDARG;
    *value = values.at(IndexOf(handle));
    return S_OK;
  }};
  ScopedOrdinal<Module::PartModelling, 12157> write_{[this](IUnknown* doc, LONG_PTR handle, double value, LONG flag) {
    if (doc != document || flag != 1) return E_INVALIDARG;
    // Logged before the result is known, so the log holds attempted writes. Whether a write took
    // effect shows only in the values.
    log.push_back("write " + std::to_string(IndexOf(handle)) + " " + Number(value));
    // A refused write leaves the old value in place.
    if (SUCCEEDED(writeResult)) values[IndexOf(handle)] = value;
    return writeResult;
  }};
  ScopedOrdinal<Module::PartModelling, 12155> object_{[this](IUnknown* doc, LONG_PTR handle, IUnknown** object) {
    if (doc != document) return E_INVALIDARG;
    log.push_back("object " + std::to_string(IndexOf(handle)));
    *object = nullptr;
    if (FAILED(objectResult)) return objectResult;
    // The caller receives a reference of its own and must release it. The parameter 9 test
    // compares the reference counts before and after to check this.
    variableObject->AddRef();
    *object = variableObject;
    return S_OK;
  }};
  // The texts: "Steel", "Bend.Equation", "Bead"; a setter given "?" fails.
  static HRESULT Text(const char16_t* text, OLECHAR* buffer, LONG size) {
    // The getters are expected to offer a buffer of exactly 256 characters. Any other size fails
    // the read.
    if (size != 256) return E_INVALIDARG;
    std::u16string(text).copy(buffer, 255);
    return S_OK;
  }
  HRESULT Stored(const char* what, const OLECHAR* text) {
    // The text is logged before the "?" check, so a refused text appears in the log too. The text
    // must not be null, since its first character is read.
    log.push_back(std::string(what) + " " + Utf8(text));
    return text[0] == u'?' ? E_ACCESSDENIED : S_OK;
  }
  // Unlike the variable services, the text getters and setters ignore the document they are given,
  // so these tests do not check that argument.
  ScopedOrdinal<Module::Preferences, host::kGetMaterialType> getMaterial_{
      [](OLECHAR* buffer, LONG size, IUnknown*) { return Text(u"Steel", buffer, size); }};
  ScopedOrdinal<Module::Preferences, host::kGetBendEquationProgId> getProgId_{
      [](OLECHAR* buffer, LONG size, IUnknown*) { return Text(u"Bend.Equation", buffer, size); }};
  ScopedOrdinal<Module::Preferences, host::kGetBeadMaterialName> getBead_{
      [](OLECHAR* buffer, LONG size, IUnknown*) { return Text(u"Bead", buffer, size); }};
  ScopedOrdinal<Module::Preferences, host::kSetMaterialType> setMaterial_{
      [this](const OLECHAR* text, IUnknown*) { return Stored("material", text); }};
  ScopedOrdinal<Module::Preferences, host::kSetBendEquationProgId> setProgId_{
      [this](const OLECHAR* text, IUnknown*) { return Stored("progid", text); }};
  ScopedOrdinal<Module::Preferences, host::kSetBeadMaterialName> setBead_{
      [this](const OLECHAR* text, IUnknown*) { return Stored("bead", text); }};
};

// Fixture for both documents. It builds them over the same fake document class and reaches their
// members either through the late-bound face or through the early-bound interface of each
// document.
class OtherDocuments : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // Cleared after the base set-up, so that anything journalled during it is dropped as well.
    host::ClearOrdinalJournal();
  }
  // The two documents differ only in their label and in the dispatch interface they are made with.
  Document* NewSheetMetal() { return Make<Document>("sheet-metal document", DIID_SheetMetalDocument, factory_.Get()); }
  Document* NewWeldment() { return Make<Document>("weldment document", DIID_WeldmentDocument, factory_.Get()); }
  ComPtr<ISheetMetalDocumentAuto> SheetMetal(Document* doc) {
    Late(doc);  // the host makes the face when first asked for it
    return rig::EarlyBound<ISheetMetalDocumentAuto>(doc->Face(), IID_ISheetMetalDocumentAuto);
  }
  ComPtr<IWeldmentDocumentAuto> Weldment(Document* doc) {
    Late(doc);
    return rig::EarlyBound<IWeldmentDocumentAuto>(doc->Face(), IID_IWeldmentDocumentAuto);
  }
  // The check is not fatal: when the query fails, the test goes on with a null pointer.
  ComPtr<IDispatch> Late(Document* doc) {
    ComPtr<IDispatch> late;
    EXPECT_EQ(S_OK, doc->QueryInterface(IID_IDispatch, late.put_void()));
    return late;
  }
};

// Reports name a member as this prefix plus the method, and a report line puts the source line in
// front, as in "644 CDSheetMetalDocument::ISheetMetalDocumentAutoImp::get_Application". A line
// that is not stated appears as 0.
constexpr char kSheetMetal[] = "CDSheetMetalDocument::ISheetMetalDocumentAutoImp::";
constexpr char kWeldment[] = "CDWeldmentDocument::IWeldmentDocumentAutoImp::";

// ---------------------------------------------------------------- slot tables
std::vector<rig::SlotRow> Without(std::vector<rig::SlotRow> rows, const std::vector<std::string>& absent) {
  // Works on its own copy of the rows. A name in the absent list that matches no row is passed
  // over silently, so a misspelt one shows only through the row it failed to remove.
  std::erase_if(rows, [&](const rig::SlotRow& row) { return std::ranges::count(absent, row.member) != 0; });
  return rows;
}
std::vector<rig::Elsewhere> Without(std::vector<rig::Elsewhere> covered, const std::vector<std::string>& absent) {
  std::erase_if(covered, [&](const rig::Elsewhere& c) { return std::ranges::count(absent, c.member) != 0; });
  return covered;
}

// The sheet-metal document has all the rows of the part document, so nothing is removed here and
// only its own members are added.
TEST_F(OtherDocuments, SheetMetalSlotTable) {
  auto* doc = NewSheetMetal();
  std::vector<rig::SlotRow> rows = docfake::DocumentRows();
  rows.push_back({"get_PartDocumentObject40", {Slot<P>(40, {kClientArgs})}});
  // The flat-pattern getter passes the fixed kind 2 ahead of the out pointer. The client supplies
  // only the out pointer.
  rows.push_back({"get_FlatPatternVorbarFeatures", {Slot<P>(52, {"2", "out"})}});
  std::vector<rig::Elsewhere> elsewhere = docfake::DocumentRowsElsewhere();
  // Members whose calls depend on their arguments do not fit a slot row. They are listed with the
  // test that covers them, so renaming that test means changing the text here too.
  elsewhere.push_back({"GetGlobalParameter", "OtherDocumentParameters.SheetMetalReadTable"});
  elsewhere.push_back({"SetGlobalParameter", "OtherDocumentParameters.SheetMetalWriteTable"});
  rig::ExpectSlotTable(doc, {DIID_SheetMetalDocument, IID_ISheetMetalDocumentAuto, rows, elsewhere});
}

TEST_F(OtherDocuments, WeldmentSlotTable) {
  auto* doc = NewWeldment();
  // The part document's members the weldment document lacks.
  const std::vector<std::string> absent = {
      "get_Models", "get_PartDocumentObject14", "get_PartDocumentObject15", "PartDocumentSlot20",
      "PartDocumentSlot21", "PartDocumentSlot34", "PartDocumentSlot35", "get_PartDocumentObject36",
      "get_SimplifyVorbarFeatures", "get_ComponentName", "put_ComponentName", "PartDocumentSlot70",
      "get_DesignBodyVisible", "put_DesignBodyVisible", "get_AdjustableDefinition", "get_IsAdjustablePart",
      "AddMeasureVariable", "get_HardwareFile", "put_HardwareFile", "GetObjectsAtPoint", "CreateFeatureLibrary",
      "get_Terminals"};
  // The same list of absent names is applied to both tables, because a member may stand in either
  // of them.
  std::vector<rig::SlotRow> rows = Without(docfake::DocumentRows(), absent);
  rows.push_back({"get_PartDocumentObject37", {Slot<P>(37, {kClientArgs})}});
  std::vector<rig::Elsewhere> elsewhere = Without(docfake::DocumentRowsElsewhere(), absent);
  // One test covers both directions for the weldment document, so both entries name it.
  elsewhere.push_back({"GetGlobalParameter", "OtherDocumentParameters.WeldmentTables"});
  elsewhere.push_back({"SetGlobalParameter", "OtherDocumentParameters.WeldmentTables"});
  rig::ExpectSlotTable(doc, {DIID_WeldmentDocument, IID_IWeldmentDocumentAuto, rows, elsewhere});
}

// ---------------------------------------------------------------- shared members, own reports
// The shared members report under the document's own class and file.
TEST_F(OtherDocuments, SharedMembersReportUnderTheirDocument) {
  struct Case {
    bool sheetMetal;
    const char* path;
    const char* implementation;
  } const cases[] = {{true, ".\\src\\CDSMDOC", kSheetMetal}, {false, ".\\src\\Cdwelddoc", kWeldment}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The journal would otherwise carry the sheet-metal reports into the weldment case, where the
    // exact list is compared.
    host::ClearErrorJournal();
    auto* doc = c.sheetMetal ? NewSheetMetal() : NewWeldment();
    // An object that exists but refuses IDispatch. The getters obtain it from the host and then
    // fail on the query, which leads to the E_NOINTERFACE expected below.
    auto* faceless = Make<rig::FakeHostObject<rig::Recorder<IDocumentVariables>>>("no face", IID_NULL, nullptr);
    faceless->Refuse(IID_IDispatch);
    doc->Answer(IID_IDocumentInternal, 4).GiveObject(faceless->AsUnknown());
    doc->Answer(IID_IPartDocumentInternal, 5).GiveObject(faceless->AsUnknown());
    ComPtr<IDispatch> late = Late(doc);
    EXPECT_EQ(E_NOINTERFACE, rig::Invoke(late.Get(), u"Application", DISPATCH_PROPERTYGET).scode);
    EXPECT_EQ(E_NOINTERFACE, rig::Invoke(late.Get(), u"ProfileSets", DISPATCH_PROPERTYGET).scode);
    // get_ProfileSets reports only in the sheet-metal document, with no line stated.
    Log expected = {"644 " + std::string(c.implementation) + "get_Application"};
    // The weldment getter fails with the same code but leaves no report, so its expected list
    // stays at one line.
    if (c.sheetMetal) expected.push_back("0 " + std::string(c.implementation) + "get_ProfileSets");
    EXPECT_EQ(expected, docfake::ReportLines());
    for (const host::ErrorReport& r : host::ErrorJournal()) EXPECT_EQ(c.path, r.sourcePath);
  }
}

// The sheet-metal document's Save goes straight to its permission check; the
// weldment document's prepares the document first, as the part document's.
TEST_F(OtherDocuments, OnlyTheSheetMetalSaveSkipsThePreparation) {
  // Both overrides write to this one log, so it shows the order of the steps as well as which of
  // them ran.
  Log log;
  ScopedOrdinal<Module::DocumentEngine, host::kJIsSaveAllowed> allowed{[&](IUnknown*, bool* ok) {
    log.push_back("allowed");
    *ok = true;
    return S_OK;
  }};
  ScopedOrdinal<Module::DocumentEngine, 139> prepare{[&](IUnknown*) {
    log.push_back("prepare");
    return S_OK;
  }};
  auto* sheetMetal = NewSheetMetal();
  EXPECT_EQ(S_OK, SheetMetal(sheetMetal)->Save());
  EXPECT_EQ((Log{"allowed"}), log);
  // The save itself is the last call to reach the document, after the permission check.
  EXPECT_EQ("IDocumentInternal slot 13 Save(-1)", sheetMetal->Calls().back().Text());
  log.clear();
  auto* weldment = NewWeldment();
  EXPECT_EQ(S_OK, Weldment(weldment)->Save());
  EXPECT_EQ((Log{"prepare", "allowed"}), log);
}

// ---------------------------------------------------------------- own object getters
TEST_F(OtherDocuments, ObjectGettersOfTheirOwnSlots) {
  auto* doc = NewSheetMetal();
  auto* object = Make<rig::FakeHostObject<rig::Recorder<IDocumentVariables>>>("object", DIID_Features,
                                                                               factory_.Get());
  ComPtr<ISheetMetalDocumentAuto> sheetMetal = SheetMetal(doc);
  // None is Nothing.
  IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
  // The pointer starts at a non-null dummy, so the null found afterwards proves that the getter
  // wrote it. It is a raw pointer because a ComPtr would try to release the dummy.
  EXPECT_EQ(S_OK, sheetMetal->get_PartDocumentObject40(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, sheetMetal->get_PartDocumentObject40(nullptr));
  EXPECT_EQ(E_INVALIDARG, sheetMetal->get_FlatPatternVorbarFeatures(nullptr));
  doc->Answer(IID_IPartDocumentInternal, 40).GiveObject(object->AsUnknown());
  ComPtr<IDispatch> face;
  // The face is fetched separately first, so that the comparison below shows the getter returns
  // the object's own IDispatch face and not a new one.
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IDispatch, face.put_void()));
  {
    ComPtr<IDispatch> got;
    EXPECT_EQ(S_OK, sheetMetal->get_PartDocumentObject40(got.put()));
    EXPECT_EQ(face.Get(), got.Get());
  }
  // The flat-pattern list: kind 2; a failed IDispatch query is reported.
  object->Refuse(IID_IDispatch);
  doc->Answer(IID_IPartDocumentInternal, 52).GiveObject(object->AsUnknown());
  ComPtr<IDispatch> list;
  EXPECT_EQ(E_NOINTERFACE, sheetMetal->get_FlatPatternVorbarFeatures(list.put()));
  // This is the complete list of reports so far, so the null arguments and the missing object
  // above were not reported.
  EXPECT_EQ(Log{"0 " + std::string(kSheetMetal) + "get_FlatPatternVorbarFeatures"}, docfake::ReportLines());
  EXPECT_EQ("IPartDocumentInternal slot 52 GetVorbarFeatures(2, out)", doc->Calls().back().Text());

  auto* weldment = NewWeldment();
  // With no object to give, this getter fails with E_POINTER, whereas slot 40 of the sheet-metal
  // document succeeds with null.
  IDispatch* none = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(E_POINTER, Weldment(weldment)->get_PartDocumentObject37(&none));
  EXPECT_EQ("IPartDocumentInternal slot 37 GetObject37(out)", weldment->Calls().back().Text());
}

// ---------------------------------------------------------------- global parameters
struct ReadCase {
  LONG number;
  // Indices from 1000 up mean the document's own variables, as in HostSettings.
  LONG index;     // the variable the number reads (-1: none)
  double stored;  // its value
  // What the VARIANT holds before the call. This matters because its type can decide the type of
  // the result: for number 9 an empty VARIANT comes back as a short, and one holding a long stays
  // a long.
  VARIANT given;
  HRESULT hr;
  const char* value;  // as rig::Describe gives the VARIANT afterwards
};

struct WriteCase {
  LONG number;
  VARIANT value;
  HRESULT hr;
  // Holds the whole expected sequence in order. An empty log states that no variable, flag or text
  // was touched.
  Log log;               // the variables' and texts' writes
  // Null means that the case must not call the part document at all.
  const char* hostCall;  // the part document's call, as recorded
};

// Adds the faked services and one parameter variable to the documents, with helpers that run the
// read and write tables. A test must still set host_.document before it reads or writes a
// variable, since the document does not exist during set-up.
class OtherDocumentParameters : public OtherDocuments {
 protected:
  void SetUp() override {
    OtherDocuments::SetUp();
    variable_ = Make<VariableObject>("parameter variable", IID_NULL, nullptr);
    variable_->log = &host_.log;
    host_.variableObject = variable_->AsUnknown();
  }
  // The client's own copy of a VARIANT of a case.
  static VARIANT Own(const VARIANT& given) {
    VARIANT value;
    VariantInit(&value);
    // A reference is handed over as it is, so the result lands in the test's own variable, which
    // is checked after the table has run.
    if (given.vt & VT_BYREF) return given;
    // A real copy, because the call may replace or free what the VARIANT holds while the case
    // itself is constant.
    VariantCopy(&value, &given);
    return value;
  }
  // Each case read through the document's face, its variable alone set.
  template <class Face, std::size_t N>
  void ExpectReads(Face* face, const ReadCase (&cases)[N]) {
    for (const ReadCase& c : cases) {
      SCOPED_TRACE(c.number);
      // With only the case's own variable present, a number that reads the wrong index finds no
      // handle and fails instead of returning a leftover value.
      host_.values.clear();
      if (c.index >= 0) host_.values[c.index] = c.stored;
      VARIANT value = Own(c.given);
      EXPECT_EQ(c.hr, face->GetGlobalParameter(c.number, &value));
      EXPECT_EQ(c.value, rig::Describe(value));
      // Only the copies made by Own are cleared. A reference points at storage that belongs to the
      // test.
      if (!(value.vt & VT_BYREF)) VariantClear(&value);
    }
  }
  // Each case written through the document's face over the variables given.
  template <class Face, std::size_t N>
  void ExpectWrites(Document* doc, Face* face, const std::map<LONG, double>& variables,
                    const WriteCase (&cases)[N]) {
    for (const WriteCase& c : cases) {
      SCOPED_TRACE(c.number);
      host_.log.clear();
      // Starting again from the same variables keeps a write of one case from being seen by the
      // next.
      host_.values = variables;
      // Without this, the first recorded call compared below could belong to an earlier case.
      doc->ClearCalls();
      EXPECT_EQ(c.hr, face->SetGlobalParameter(c.number, c.value));
      EXPECT_EQ(c.log, host_.log);
      EXPECT_EQ(c.hostCall ? c.hostCall : "", doc->Calls().empty() ? "" : doc->Calls()[0].Text());
    }
  }
  HostSettings host_;
  VariableObject* variable_ = nullptr;
};

TEST_F(OtherDocumentParameters, SheetMetalReadTable) {
  auto* doc = NewSheetMetal();
  // The faked services accept only this identity, so the reads also show that the document passes
  // itself.
  host_.document = doc->Identity();
  // Numbers 1 and 2 are read from the document's slots 28 and 30, not from variables, so their
  // cases have the index -1.
  doc->Answer(IID_IPartDocumentInternal, 28).GiveDouble(1.25);
  doc->Answer(IID_IPartDocumentInternal, 30).GiveDouble(-2.0);
  ComPtr<ISheetMetalDocumentAuto> sheetMetal = SheetMetal(doc);
  // The starting values differ from the expected results, so an untouched variable would be
  // noticed.
  SHORT referencedShort = 9;
  LONG referencedLong = 9;
  double referencedDouble = 0.0;
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 2);
  VARIANT arrayOfLongs{}, byrefShort{}, byrefLong{}, byrefDouble{};
  arrayOfLongs.vt = VT_ARRAY | VT_I4;
  arrayOfLongs.parray = array;
  byrefShort.vt = VT_BYREF | VT_I2;
  byrefShort.piVal = &referencedShort;
  byrefLong.vt = VT_BYREF | VT_I4;
  byrefLong.plVal = &referencedLong;
  byrefDouble.vt = VT_BYREF | VT_R8;
  byrefDouble.pdblVal = &referencedDouble;
  // Numbers 4 to 8 and 11 to 18 read the variable four below them, so 4 reads index 0 and 18 reads
  // index 14; number 9 reads index 6. Numbers 9 and 11 to 14 translate the stored code after
  // cutting off its fraction: for 9, 57 gives 1, 58 gives 2 and 59 gives 0; for 12, 44.5 counts as
  // 44 and gives 2; for 14, 26.7 counts as 26 and gives true.
  const ReadCase cases[] = {
      {1, -1, 0, {}, S_OK, "VT_R8:1.25"},
      {2, -1, 0, rig::VarI4(3), S_OK, "VT_R8:-2"},
      {3, -1, 0, rig::VarI4(1), S_OK, "VT_BSTR:\"Steel\""},
      {4, 0, 2.5, {}, S_OK, "VT_R8:2.5"},
      {5, 1, 0.5, {}, S_OK, "VT_R8:0.5"},
      {6, 2, 6, {}, S_OK, "VT_R8:6"},
      {7, 3, 7, {}, S_OK, "VT_R8:7"},
      {8, 4, 8, {}, S_OK, "VT_R8:8"},
      {9, 6, 57, {}, S_OK, "VT_I2:1"},
      {9, 6, 57.9, {}, S_OK, "VT_I2:1"},  // truncated
      {9, 6, 58, rig::VarR8(0), S_OK, "VT_I2:2"},
      {9, 6, 59, {}, S_OK, "VT_I2:0"},
      {9, 6, 58, rig::VarI4(0), S_OK, "VT_I4:2"},  // a long stays a long
      {10, -1, 0, {}, S_OK, "VT_BSTR:\"Bend.Equation\""},
      {11, 7, 39, rig::VarI4(0), S_OK, "VT_I4:3"},
      {11, 7, 41, {}, S_OK, "VT_I2:1"},
      {12, 8, 44.5, {}, S_OK, "VT_I2:2"},
      {12, 8, 26, {}, S_OK, "VT_I2:0"},
      {13, 9, 26, rig::VarR8(1), S_OK, "VT_BOOL:-1"},
      {13, 9, 44, {}, S_OK, "VT_BOOL:0"},
      {14, 10, 26.7, {}, S_OK, "VT_BOOL:-1"},
      {15, 11, 15, {}, S_OK, "VT_R8:15"},
      {16, 12, 16, {}, S_OK, "VT_R8:16"},
      {17, 13, 17, {}, S_OK, "VT_R8:17"},
      {18, 14, 18, rig::VarBstr(u"3"), S_OK, "VT_R8:18"},
      {0, -1, 0, rig::VarI4(5), S_OK, "VT_I4:5"},   // ignored
      {19, -1, 0, rig::VarI4(5), S_OK, "VT_I4:5"},  // ignored
      {4, -1, 0, {}, E_FAIL, "VT_EMPTY"},           // no variable
      // Only the exact type or its reference is written over: an array of
      // longs is changed to a short, which fails.
      {9, 6, 57, arrayOfLongs, DISP_E_TYPEMISMATCH, "VT_ARRAY|VT_I4:safearray"},
      {11, 7, 44, byrefShort, S_OK, "VT_BYREF|VT_I2:ptr"},
      {12, 8, 39, byrefLong, S_OK, "VT_BYREF|VT_I4:ptr"},
      {4, 0, 4.5, byrefDouble, S_OK, "VT_BYREF|VT_R8:ptr"},
  };
  ExpectReads(sheetMetal.Get(), cases);
  // The by-reference cases show only "ptr" in the table, so their results are checked here: code
  // 44 of number 11 is 2, and code 39 of number 12 is 3.
  EXPECT_EQ(2, referencedShort);
  EXPECT_EQ(3, referencedLong);
  EXPECT_EQ(4.5, referencedDouble);
  SafeArrayDestroy(array);
  // The one report comes from the array that could not be converted. The E_FAIL for the missing
  // variable leaves none.
  EXPECT_EQ(Log{"0 " + std::string(kSheetMetal) + "GetGlobalParameter"}, docfake::ReportLines());
  EXPECT_EQ(E_INVALIDARG, sheetMetal->GetGlobalParameter(9, nullptr));

  // Late-bound, the VARIANT goes by reference.
  host_.values[6] = 58;
  Variant value;
  VARIANT ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &value;
  EXPECT_EQ(S_OK, rig::Invoke(Late(doc).Get(), u"GetGlobalParameter", DISPATCH_METHOD, {rig::VarI4(9), ref}).hr);
  EXPECT_EQ("VT_I2:2", rig::Describe(value));
}

TEST_F(OtherDocumentParameters, SheetMetalWriteTable) {
  auto* doc = NewSheetMetal();
  host_.document = doc->Identity();
  ComPtr<ISheetMetalDocumentAuto> sheetMetal = SheetMetal(doc);
  BSTR text = SysAllocString(u"By.Reference");
  const VARIANT byrefText = TextByReference(&text);
  // The value is converted first and then translated back to a code, so number 9 turns 1 into 57
  // and number 13 turns false into 44. A value with no code, such as 3 for number 9 or 0 for
  // number 11, succeeds without touching the variable. 70000 does not fit a short and overflows
  // before anything is written. Number 14 takes any nonzero value as true, so 5 writes 26.
  const WriteCase cases[] = {
      {1, rig::VarI2(2), S_OK, {}, "IPartDocumentInternal slot 29 SetGlobalValue1(2)"},
      {2, rig::VarBstr(u"0.5"), S_OK, {}, "IPartDocumentInternal slot 31 SetGlobalValue2(0.5)"},
      {1, rig::VarBstr(u"not a number"), DISP_E_TYPEMISMATCH, {}, nullptr},
      {3, rig::VarI4(316), S_OK, {"material 316"}, nullptr},
      {3, rig::VarBstr(u"?"), E_ACCESSDENIED, {"material ?"}, nullptr},  // the host's result
      {4, rig::VarR8(2.5), S_OK, {"write 0 2.5"}, nullptr},
      {8, rig::VarI4(3), S_OK, {"write 4 3"}, nullptr},
      {9, rig::VarI2(1), S_OK, {"object 6", "flags 8 8", "write 6 57", "flags 8 0"}, nullptr},
      {9, rig::VarR8(2), S_OK, {"object 6", "flags 8 8", "write 6 58", "flags 8 0"}, nullptr},
      {9, rig::VarI2(3), S_OK, {}, nullptr},
      {9, rig::VarI4(70000), DISP_E_OVERFLOW, {}, nullptr},
      {10, byrefText, S_OK, {"progid By.Reference"}, nullptr},
      {10, rig::VarBstr(u"?"), E_ACCESSDENIED, {"progid ?"}, nullptr},
      {11, rig::VarI2(1), S_OK, {"write 7 41"}, nullptr},
      {11, rig::VarI2(3), S_OK, {"write 7 39"}, nullptr},
      {11, rig::VarI4(0), S_OK, {}, nullptr},
      {12, rig::VarR8(2), S_OK, {"write 8 44"}, nullptr},
      {13, rig::VarBool(false), S_OK, {"write 9 44"}, nullptr},
      {13, rig::VarBool(true), S_OK, {"write 9 26"}, nullptr},
      {14, rig::VarI4(5), S_OK, {"write 10 26"}, nullptr},
      {15, rig::VarR8(0.25), S_OK, {"write 11 0.25"}, nullptr},
      {18, rig::VarR8(1), S_OK, {"write 14 1"}, nullptr},
      {0, rig::VarR8(1), S_OK, {}, nullptr},
      {19, rig::VarR8(1), S_OK, {}, nullptr},
  };
  std::map<LONG, double> variables;
  // Index 5 belongs to none of the numbers. Leaving it without a value means that a write aimed at
  // it would find no handle and fail.
  for (LONG index = 0; index <= 14; ++index)
    if (index != 5) variables[index] = 0.0;
  ExpectWrites(doc, sheetMetal.Get(), variables, cases);
  SysFreeString(text);
  // The failed conversions are reported, with no line stated.
  EXPECT_EQ((Log{"0 " + std::string(kSheetMetal) + "SetGlobalParameter",
                 "0 " + std::string(kSheetMetal) + "SetGlobalParameter"}),
            docfake::ReportLines());

  // A variable without a handle: E_FAIL, nothing written.
  host_.values.erase(9);
  host_.log.clear();
  EXPECT_EQ(E_FAIL, sheetMetal->SetGlobalParameter(13, rig::VarBool(true)));
  EXPECT_TRUE(host_.log.empty());

  // Writing false to 13 stores 44, which reads back false; late-bound too.
  host_.values[9] = 26;
  EXPECT_EQ(S_OK, rig::Invoke(Late(doc).Get(), u"SetGlobalParameter", DISPATCH_METHOD,
                              {rig::VarI4(13), rig::VarBool(false)}).hr);
  EXPECT_EQ(44.0, host_.values[9]);
  Variant read;
  EXPECT_EQ(S_OK, sheetMetal->GetGlobalParameter(13, &read));
  EXPECT_EQ("VT_BOOL:0", rig::Describe(read));
}

// Parameter 9 is written with the variable's flag 8 set around the write: a
// failure before the write is reported and nothing is written; once set, the
// flag is cleared again even when the write fails, whose failure comes first.
TEST_F(OtherDocumentParameters, SheetMetalParameter9Sequence) {
  auto* doc = NewSheetMetal();
  host_.document = doc->Identity();
  ComPtr<ISheetMetalDocumentAuto> sheetMetal = SheetMetal(doc);
  // Its log pointer stays null, which is fine only because it refuses the interface through which
  // SetFlags would be called.
  auto* refusing = Make<VariableObject>("variable without a value", IID_NULL, nullptr);
  refusing->Refuse(IID_IVariableValue);
  struct Case {
    const char* name;
    HRESULT object, open, write, close;
    bool refuse;  // the variable's object has no value interface
    // When the write and the clearing both fail, this is the result of the write.
    HRESULT hr;
    Log log;
    // A failed write is returned without a report, while a failure to get the object, to set the
    // flag or to clear it is reported. When write and clearing both fail there is therefore one
    // report, for the clearing.
    std::size_t reports;
  } const cases[] = {
      {"all succeed", S_OK, S_OK, S_OK, S_OK, false, S_OK,
       {"object 6", "flags 8 8", "write 6 57", "flags 8 0"}, 0},
      {"the object fails", E_ABORT, S_OK, S_OK, S_OK, false, E_ABORT, {"object 6"}, 1},
      {"no value interface", S_OK, S_OK, S_OK, S_OK, true, E_NOINTERFACE, {"object 6"}, 1},
      {"setting the flag fails", S_OK, E_ACCESSDENIED, S_OK, S_OK, false, E_ACCESSDENIED,
       {"object 6", "flags 8 8"}, 1},
      {"the write fails", S_OK, S_OK, E_OUTOFMEMORY, S_OK, false, E_OUTOFMEMORY,
       {"object 6", "flags 8 8", "write 6 57", "flags 8 0"}, 0},
      {"the write and the clearing fail", S_OK, S_OK, E_OUTOFMEMORY, E_UNEXPECTED, false, E_OUTOFMEMORY,
       {"object 6", "flags 8 8", "write 6 57", "flags 8 0"}, 1},
      {"clearing the flag fails", S_OK, S_OK, S_OK, E_UNEXPECTED, false, E_UNEXPECTED,
       {"object 6", "flags 8 8", "write 6 57", "flags 8 0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    host_.log.clear();
    // An earlier case may have stored 57, so each one starts from the same value.
    host_.values[6] = 0.0;
    host_.objectResult = c.object;
    host_.writeResult = c.write;
    variable_->open = c.open;
    variable_->close = c.close;
    VariableObject* object = c.refuse ? refusing : variable_;
    host_.variableObject = object->AsUnknown();
    // The count must be the same afterwards on each path, including those that stop early, so a
    // missed release shows up in the case that caused it.
    const LONG before = object->RefCount();
    EXPECT_EQ(c.hr, sheetMetal->SetGlobalParameter(9, rig::VarI2(1)));
    EXPECT_EQ(c.log, host_.log);
    EXPECT_EQ(before, object->RefCount());
    ASSERT_EQ(c.reports, host::ErrorJournal().size());
    for (const host::ErrorReport& r : host::ErrorJournal()) {
      EXPECT_EQ(std::string(kSheetMetal) + "SetGlobalParameter", r.memberName);
      EXPECT_EQ(".\\src\\CDSMDOC", r.sourcePath);
    }
  }
}

TEST_F(OtherDocumentParameters, WeldmentTables) {
  auto* doc = NewWeldment();
  host_.document = doc->Identity();
  // Number 2 reads slot 30 here, as it does in the sheet-metal document.
  doc->Answer(IID_IPartDocumentInternal, 30).GiveDouble(0.75);
  ComPtr<IWeldmentDocumentAuto> weldment = Weldment(doc);
  // From 3 on the numbers mean something else than in the sheet-metal document: 3 is a variable of
  // the document, 4 the material and 5 the bead material. Numbers outside the table succeed and
  // leave the VARIANT as it was.
  const ReadCase reads[] = {
      {2, -1, 0, {}, S_OK, "VT_R8:0.75"},
      {3, 1000, 3.5, {}, S_OK, "VT_R8:3.5"},  // the document's variable for the argument 0
      {3, -1, 0, {}, E_FAIL, "VT_EMPTY"},     // none
      {4, -1, 0, {}, S_OK, "VT_BSTR:\"Steel\""},
      {5, -1, 0, rig::VarI4(2), S_OK, "VT_BSTR:\"Bead\""},
      {0, -1, 0, rig::VarI4(2), S_OK, "VT_I4:2"},
      {6, -1, 0, rig::VarI4(2), S_OK, "VT_I4:2"},
      {10, -1, 0, rig::VarI4(2), S_OK, "VT_I4:2"},  // a sheet-metal number
  };
  ExpectReads(weldment.Get(), reads);
  BSTR text = SysAllocString(u"Referenced");
  const VARIANT byrefText = TextByReference(&text);
  const WriteCase writes[] = {
      {1, rig::VarI2(2), S_OK, {}, "IPartDocumentInternal slot 29 SetGlobalValue1(2)"},
      {3, rig::VarR8(4.5), S_OK, {"write 1000 4.5"}, nullptr},
      {4, byrefText, S_OK, {"material Referenced"}, nullptr},
      {5, rig::VarBstr(u"Filler"), S_OK, {"bead Filler"}, nullptr},
      {5, rig::VarBstr(u"?"), E_ACCESSDENIED, {"bead ?"}, nullptr},
      {0, rig::VarR8(1), S_OK, {}, nullptr},
      {6, rig::VarR8(1), S_OK, {}, nullptr},
      {10, rig::VarBstr(u"x"), S_OK, {}, nullptr},
  };
  // Number 3 is the only one backed by a variable, so a write to another index would fail.
  ExpectWrites(doc, weldment.Get(), {{1000, 0.0}}, writes);
  SysFreeString(text);
  // Without a value there is no handle, so the write must fail before it reaches the service.
  host_.values.clear();
  EXPECT_EQ(E_FAIL, weldment->SetGlobalParameter(3, rig::VarR8(1)));
  // This covers the whole test up to here: neither the refused bead text nor the missing variable,
  // read or written, leaves a report.
  EXPECT_TRUE(host::ErrorJournal().empty());
  EXPECT_EQ(S_OK, rig::Invoke(Late(doc).Get(), u"SetGlobalParameter", DISPATCH_METHOD,
                              {rig::VarI4(5), rig::VarBstr(u"Late")}).hr);
  EXPECT_EQ("bead Late", host_.log.back());
}

}  // namespace
