// Saving the part document and its file operations end to end: save, save as
// (with the kernel's transmit files), save a copy, write bodies, import
// styles, the containing assembly and the hardware-file flag, over a fake
// host document and the host's file services steered by the test.
#include "document_fakes.h"
#include "client_values.h"
#include "fakes/sketches_rec.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/filemanagement.h"
#include "host/math.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/styleimport.h"
#include "host/utility.h"
#include "internal/document_records.h"

namespace {

using docfake::Document;

using docfake::Reported;
// Casts each UTF-16 unit to one char, so the result is right for ASCII names only. A line feed
// turns into '|' to keep a logged name on one line: "/p/b" and "kvb999" with a line feed between
// them log as "/p/b|kvb999".
std::string Utf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c == u'\n' ? '|' : static_cast<char>(c);
  return out;
}


// The document engine's checks and the file services, each call logged in
// order; what they answer is the test's.
class Saving : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    doc_ = Make<Document>("part document", DIID_PartDocument, factory_.Get());
  }
  // Calls the member late-bound with the name and eight values.
  rig::LateCall SaveAsLate(IDispatch* document, const char16_t* name) {
    // The eight integers all differ, so an argument that is dropped or swapped on its way to the
    // document changes the recorded call text.
    return rig::Invoke(document, u"SaveAs", DISPATCH_METHOD,
                       {rig::VarBstr(name), rig::VarI4(1), rig::VarI4(2), rig::VarI4(3), rig::VarI4(4), rig::VarI4(5),
                        rig::VarI4(6), rig::VarI4(7), rig::VarI4(8)});
  }

  Document* doc_ = nullptr;
  std::vector<std::string> log_;
  // Nonzero means the document has such a container, and the save as then stops with E_FAIL before
  // any other check.
  LONG family_ = 0;
  HRESULT familyResult_ = S_OK;
  // Shared by the save and the save-as checks, as is allowedResult_. The log labels tell the two
  // checks apart.
  bool allowed_ = true;
  HRESULT allowedResult_ = S_OK;
  HRESULT createResult_ = S_OK;
  HRESULT registerResult_ = S_OK;
  bool accepted_ = true;

  // Compares COM identities, since a host function may be handed any interface of the document and
  // two interfaces of one object can have different addresses. Null and objects that refuse
  // IUnknown answer false.
  bool IsDocument(IUnknown* object) {
    ComPtr<IUnknown> identity;
    return object && SUCCEEDED(object->QueryInterface(IID_IUnknown, identity.put_void())) &&
           identity.Get() == doc_->Identity();
  }
  // Logs before it validates, so a call with bad arguments still shows in the order of calls.
  HRESULT Allowed(const char* what, IUnknown* document, bool* allowed) {
    log_.push_back(what);
    if (!IsDocument(document) || !*allowed) return E_INVALIDARG;  // the caller starts the flag true
    *allowed = allowed_;
    // The flag has been written by now even when this result is a failure, so a test can combine
    // "allowed" with a failed check.
    return allowedResult_;
  }

  // The overrides below capture the fixture and read its steering fields at each call, so a test
  // can change an answer between two calls without installing anything again.
  host::ScopedOrdinal<host::Module::DocumentEngine, host::kJDocumentHasImmediateFamilyContainer> family{
      [this](IUnknown* document, LONG* has) {
        log_.push_back("family");
        if (!IsDocument(document)) return E_INVALIDARG;
        *has = family_;
        return familyResult_;
      }};
  host::ScopedOrdinal<host::Module::DocumentEngine, host::kJIsSaveAsAllowed> saveAsAllowed{
      [this](IUnknown* document, bool* allowed) { return Allowed("save as allowed", document, allowed); }};
  host::ScopedOrdinal<host::Module::DocumentEngine, host::kJIsSaveAllowed> saveAllowed{
      [this](IUnknown* document, bool* allowed) { return Allowed("save allowed", document, allowed); }};
  // Unlike IsDocument this compares the pointers themselves: the engine must be handed the
  // IDocumentInternal interface, and another interface of the same document is refused.
  host::ScopedOrdinal<host::Module::DocumentEngine, 139> prepare{[this](IUnknown* document) {
    log_.push_back("prepare");
    ComPtr<IDocumentInternal> generic;
    document->QueryInterface(IID_IDocumentInternal, generic.put_void());
    return generic.Get() == document ? S_OK : E_INVALIDARG;  // the document's IDocumentInternal
  }};
  host::ScopedOrdinal<host::Module::FileManagement, host::kJFile_ProcessFileForCreate> create{
      [this](const GUserText& name, GUserText* processed) {
        // The name is logged as it came, line feed and tag included. The "/vault" prefix on the
        // processed name then shows whether a later step used the processed name or the client's.
        log_.push_back("create " + Utf8({name.GetText(), name.GetNumChars()}));
        *processed = (u"/vault" + std::u16string(name.GetText(), name.GetNumChars())).c_str();
        return createResult_;
      }};
  host::ScopedOrdinal<host::Module::FileManagement, host::kJFile_ProcessFileForSave> registered{
      [this](const GUserText& name, LONG a, LONG b) {
        // Both numbers are logged after the name, so the expected "0 0" in the tests pins the two
        // trailing arguments.
        log_.push_back("registered " + Utf8({name.GetText(), name.GetNumChars()}) + " " + std::to_string(a) + " " +
                       std::to_string(b));
        return registerResult_;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 12555> accept{[this](LONG version) {
    // The version is logged as a number, so the characters "099" at the end of a name appear here
    // as 99.
    log_.push_back("accepts " + std::to_string(version));
    return accepted_ ? 1 : 0;
  }};
  // The version that is used instead when the one asked for is not accepted.
  host::ScopedOrdinal<host::Module::PartModelling, 12554> current{[] { return LONG{200}; }};
  host::ScopedOrdinal<host::Module::PartModelling, 37079> transmit{
      [this](IUnknown* document, LONG version, const char* path) {
        // The path arrives as narrow characters and is logged unchanged, which lets the tests
        // check that its letter case is kept and that the tag is gone.
        log_.push_back("transmit " + std::to_string(version) + " " + path);
        return IsDocument(document) ? S_OK : E_INVALIDARG;
      }};
};

// ---------------------------------------------------------------- save as
TEST_F(Saving, SaveAsTakesTheTransmitPathOnlyForATagAfterTheLineFeed) {
  // The log must match completely and in order, so a step that is added, missing or moved fails
  // the case. A null saved name covers both a transmit and a refusal, as neither reaches the
  // document's own save-as.
  struct Case {
    const char16_t* name;
    HRESULT hr;
    std::vector<std::string> log;
    const char* saved;  // the name the document's save-as got, or null
  } const cases[] = {
      // A normal name: processed, saved, registered.
      {u"/parts/bracket.par",
       S_OK,
       {"family", "save as allowed", "create /parts/bracket.par", "registered /vault/parts/bracket.par 0 0"},
       "\"/vault/parts/bracket.par\""},
      // A transmit request: the tag after the line feed, the version from the
      // last three characters, the path before the line feed in its own case.
      {u"/Parts/Block.X_T\nkvt120",
       S_OK,
       {"family", "save as allowed", "create /Parts/Block.X_T|kvt120", "accepts 120",
        "transmit 120 /vault/Parts/Block.X_T"},
       nullptr},
      {u"/p/b\nGXT_BIN099",
       S_OK,
       {"family", "save as allowed", "create /p/b|GXT_BIN099", "accepts 99", "transmit 99 /vault/p/b"},
       nullptr},
      // A tag in a folder name does not switch the format...
      {u"/work/kvtools/part.par",
       S_OK,
       {"family", "save as allowed", "create /work/kvtools/part.par", "registered /vault/work/kvtools/part.par 0 0"},
       "\"/vault/work/kvtools/part.par\""},
      // ...and a line feed without a tag after it is refused.
      {u"/work/kvtools/part.par\n", E_INVALIDARG, {"family", "save as allowed", "create /work/kvtools/part.par|"},
       nullptr},
      {u"/work/part.par\nversion 2", E_INVALIDARG,
       {"family", "save as allowed", "create /work/part.par|version 2"}, nullptr},
  };
  docfake::Faces faces = docfake::FacesOf(doc_);
  for (const Case& c : cases) {
    // The log and the recorded calls both pile up over the cases and must be emptied for each one.
    log_.clear();
    doc_->ClearCalls();
    rig::LateCall call = SaveAsLate(faces.late.Get(), c.name);
    // A late-bound call that fails answers a general dispatch error in hr and carries the member's
    // own code in scode, so the place to look depends on the expected outcome.
    EXPECT_EQ(c.hr, SUCCEEDED(c.hr) ? call.hr : call.scode) << Utf8(c.name);
    EXPECT_EQ(c.log, log_) << Utf8(c.name);
    if (c.saved) {
      ASSERT_EQ(1u, doc_->Calls().size()) << Utf8(c.name);
      // The document gets the processed name, while the eight further arguments pass through with
      // their types and order unchanged.
      EXPECT_EQ(std::string("IDocumentInternal slot 14 SaveAs(") + c.saved +
                    ", VT_I4:1, VT_I4:2, VT_I4:3, VT_I4:4, VT_I4:5, VT_I4:6, VT_I4:7, VT_I4:8)",
                doc_->Calls()[0].Text());
    } else {
      // The kernel writes the transmit file itself, so the document must not be saved as well. A
      // refused name must not save it either.
      EXPECT_TRUE(doc_->Calls().empty()) << Utf8(c.name);
    }
  }
  // The two refused names answered E_INVALIDARG without leaving an error report, unlike the
  // refusals in the next test.
  EXPECT_TRUE(host::ErrorJournal().empty());
  // A version the kernel does not write is replaced by the one it does.
  accepted_ = false;
  // "kvb999" asks for 999, the accept stub says no, and the current version 200 goes to the
  // transmit call in its place.
  log_.clear();
  EXPECT_EQ(S_OK, SaveAsLate(faces.late.Get(), u"/p/b\nkvb999").hr);
  EXPECT_EQ("transmit 200 /vault/p/b", log_.back());
}

// Refusals end the save as before any file processing; a failed check is a
// refusal.
TEST_F(Saving, SaveAsRefusals) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  const Variant none;
  family_ = 1;
  // The early-bound call returns the failure directly, where the late-bound calls below carry it
  // in scode.
  EXPECT_EQ(E_FAIL, faces.early->SaveAs(BStr(u"/p/a.par").Get(), none, none, none, none, none, none, none, none));
  // The family check comes first, and a document that has the container is not even asked whether
  // save as is allowed.
  EXPECT_EQ(std::vector<std::string>{"family"}, log_);
  family_ = 0;
  familyResult_ = E_UNEXPECTED;
  // A failure of the family check is passed on with its own code. The save-as check differs: its
  // E_ACCESSDENIED below comes back as E_FAIL, the same as a plain "not allowed".
  EXPECT_EQ(E_UNEXPECTED, SaveAsLate(faces.late.Get(), u"/p/a.par").scode);
  familyResult_ = S_OK;
  allowed_ = false;
  EXPECT_EQ(E_FAIL, SaveAsLate(faces.late.Get(), u"/p/a.par").scode);
  allowed_ = true;
  allowedResult_ = E_ACCESSDENIED;
  EXPECT_EQ(E_FAIL, SaveAsLate(faces.late.Get(), u"/p/a.par").scode);
  allowedResult_ = S_OK;
  // Emptied so that the comparison below holds the steps of the failed create alone.
  log_.clear();
  createResult_ = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, SaveAsLate(faces.late.Get(), u"/p/a.par").scode);
  EXPECT_EQ((std::vector<std::string>{"family", "save as allowed", "create /p/a.par"}), log_);
  // Covers all the refused calls so far: not one of them got as far as the document's own save-as.
  EXPECT_TRUE(doc_->Calls().empty());
  // The document is saved and the registration then fails: the failure is returned.
  createResult_ = S_OK;
  registerResult_ = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, SaveAsLate(faces.late.Get(), u"/p/a.par").scode);
  // Registration runs after the save, so its failure does not keep the document from being saved.
  // A caller that sees this error may already have the new file.
  EXPECT_EQ(1u, doc_->Calls().size());
  constexpr char kWorker[] = " JMOvixDocumentSaveAs";
  // One report for each of the six failures in order: two from the family check, two from the
  // save-as check, one from the create and one from the registration. Each names the shared
  // worker, not the member, whichever way the call was bound.
  EXPECT_EQ((std::vector<std::string>{std::string("1141") + kWorker, std::string("1141") + kWorker,
                                      std::string("1152") + kWorker, std::string("1152") + kWorker,
                                      std::string("1159") + kWorker, std::string("1230") + kWorker}),
            docfake::ReportLines());
}

// ---------------------------------------------------------------- save, save a copy
TEST_F(Saving, SaveAsksTheEngineAndTheCheckFirst) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  EXPECT_EQ(S_OK, faces.early->Save());
  // The engine's preparation must come before the permission check, and neither the family check
  // nor the file services take part in a plain save.
  EXPECT_EQ((std::vector<std::string>{"prepare", "save allowed"}), log_);
  EXPECT_EQ("IDocumentInternal slot 13 Save(-1)", doc_->Calls()[0].Text());
  doc_->ClearCalls();
  allowed_ = false;
  EXPECT_EQ(E_FAIL, rig::Invoke(faces.late.Get(), u"Save", DISPATCH_METHOD).scode);
  allowed_ = true;
  allowedResult_ = E_ACCESSDENIED;
  EXPECT_EQ(E_FAIL, faces.early->Save());
  EXPECT_TRUE(doc_->Calls().empty());
  // A refusal and a failed check are reported at the same place and both answer E_FAIL, so the
  // client can't tell them apart.
  EXPECT_EQ((std::vector<std::string>{Reported(1088, "Save"), Reported(1088, "Save")}), docfake::ReportLines());

  allowedResult_ = S_OK;
  log_.clear();
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"SaveCopyAs", DISPATCH_METHOD, {rig::VarI4(4)}).hr);
  // Saving a copy asks the save-as check, not the save check, and does so without the preparation
  // or the family check.
  EXPECT_EQ(std::vector<std::string>{"save as allowed"}, log_);
  EXPECT_EQ("IDocumentInternal slot 15 SaveCopyAs(4)", doc_->Calls()[0].Text());
  allowed_ = false;
  EXPECT_EQ(E_FAIL, faces.early->SaveCopyAs(4));
  EXPECT_EQ(Reported(1307, "SaveCopyAs"), docfake::ReportLines().back());
}

// ---------------------------------------------------------------- bodies
TEST_F(Saving, SaveBodyDefaultsAndTheClientsBodies) {
  // One line for each call that reaches the host: format, count, the bodies, name, option. "5 2
  // bodies body body /b/two.x_t 1" is format 5 with two bodies and option 1.
  std::vector<std::string> saved;
  host::ScopedOrdinal<host::Module::PartModelling, 37112> save(
      [&](IUnknown*, LONG format, LONG count, IUnknown** bodies, const char* name, LONG option) {
        std::string text = std::to_string(format) + " " + std::to_string(count) + " ";
        text += bodies ? "bodies" : "null";
        // Reads the host's array only when there is one, and marks null entries as "none" so that
        // a body lost in unpacking would show.
        for (LONG i = 0; bodies && i < count; ++i) text += bodies[i] ? " body" : " none";
        saved.push_back(text + " " + name + " " + std::to_string(option));
        return S_OK;
      });
  auto* body = Make<rig::FakeDispatch>("body");
  docfake::Faces faces = docfake::FacesOf(doc_);
  // With the name alone the host gets format 2, no bodies and option 0, which is the first
  // expected line below.
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"SaveBody", DISPATCH_METHOD, {rig::VarBstr(u"/b/one.x_t")}).hr);
  SafeArrayPtr array(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(array.Get(), &i, static_cast<IDispatch*>(body));
  // A plain VARIANT that only lends the array. It is not cleared here, so the array stays with its
  // SafeArrayPtr and can serve the next call too.
  VARIANT bodies;
  bodies.vt = VT_ARRAY | VT_DISPATCH;
  bodies.parray = array.Get();
  EXPECT_EQ(S_OK, faces.early->SaveBody(BStr(u"/b/two.x_t").Get(), rig::VarI4(5), rig::VarI2(1), rig::VarI4(2),
                                         bodies));
  // By reference, with more bodies than the array holds: refused before the host sees it.
  SAFEARRAY* held = array.Get();
  // The count of 3 exceeds the two elements held. Passing it on would make the host read past the
  // end of the array.
  VARIANT referenced;
  referenced.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  referenced.pparray = &held;
  EXPECT_EQ(E_INVALIDARG, faces.early->SaveBody(BStr(u"/b/three.x_t").Get(), rig::VarMissing(), rig::VarMissing(),
                                                rig::VarI4(3), referenced));
  // A bodies argument that is no array counts as none.
  EXPECT_EQ(S_OK, faces.early->SaveBody(BStr(u"/b/four.x_t").Get(), rig::VarMissing(), rig::VarMissing(),
                                         rig::VarMissing(), rig::VarI4(8)));
  // Three lines for four calls: the refused third one is absent. The client's third argument, 1 in
  // the second call, reaches the host last, after the name.
  EXPECT_EQ((std::vector<std::string>{"2 0 null /b/one.x_t 0", "5 2 bodies body body /b/two.x_t 1",
                                      "2 0 null /b/four.x_t 0"}),
            saved);
  EXPECT_EQ(std::vector<std::string>{Reported(3337, "SaveBody")}, docfake::ReportLines());
  // The object arrays made for the host are gone again, also after the refused call.
  EXPECT_EQ(0L, host::LiveObjectArrayCount());
  // A value that is no number is reported and returned.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, faces.early->SaveBody(BStr(u"/b/five.x_t").Get(), rig::VarBstr(u"x"),
                                                       rig::VarMissing(), rig::VarMissing(), rig::VarMissing()));
}

// ---------------------------------------------------------------- styles
TEST_F(Saving, ImportStylesFlagRule) {
  auto* styles = Make<rig::FakeHostObject<rig::Recorder<IStyleService>>>("style service", IID_NULL, nullptr);
  // Hands out the style service on request, and the import stub below insists on getting a manager
  // that is not null.
  host::ScopedOrdinal<host::Module::DocumentEngine, 1514> service([&](IUnknown* document, REFIID riid, void** out) {
    ComPtr<IDocumentInternal> generic;
    document->QueryInterface(IID_IDocumentInternal, generic.put_void());
    if (generic.Get() != document) return E_INVALIDARG;  // asked of the document's IDocumentInternal
    return styles->QueryInterface(riid, out);
  });
  // Holds the flag of each import that reached the host, so an empty list means the import was not
  // called.
  std::vector<LONG> flags;
  host::ScopedOrdinal<host::Module::StyleImport, host::kJImportStyles> import(
      [&](const OLECHAR* name, IUnknown* manager, LONG flag) {
        // A wrong name or a missing manager fails the import, so every S_OK in the table also
        // proves that both arrived.
        if (std::u16string(name) != u"/styles/a.dft" || !manager) return E_INVALIDARG;
        flags.push_back(flag);
        return S_OK;
      });
  VARIANT_BOOL boolTrue = VARIANT_TRUE;
  // A flag of -1 stands for "the host must not be called". Otherwise nonzero integers become 1, so
  // 5 and -1 both give 1, while an empty or omitted argument gives 0.
  struct Case {
    VARTYPE vt;
    LONGLONG value;
    HRESULT hr;
    LONG flag;
  } const cases[] = {
      {VT_EMPTY, 0, S_OK, 0},
      {VT_I2, 0, S_OK, 0},
      {VT_I2, 5, S_OK, 1},
      {VT_BOOL, VARIANT_TRUE, S_OK, 1},
      {VT_UI2, 2, S_OK, 1},
      {VT_I4, 7, S_OK, 1},
      {VT_UI4, 0, S_OK, 0},
      {VT_INT, -1, S_OK, 1},
      {VT_UINT, 0, S_OK, 0},
      {VT_ERROR, DISP_E_PARAMNOTFOUND, S_OK, 0},
      {VT_BYREF | VT_BOOL, 0, S_OK, 1},
      {VT_BSTR, 0, DISP_E_TYPEMISMATCH, -1},
      {VT_R8, 0, DISP_E_TYPEMISMATCH, -1},
      {VT_NULL, 0, DISP_E_TYPEMISMATCH, -1},
  };
  docfake::Faces faces = docfake::FacesOf(doc_);
  BStr name(u"/styles/a.dft");
  for (const Case& c : cases) {
    VARIANT flag;
    VariantInit(&flag);
    flag.vt = c.vt;
    // Fills the whole eight-byte union at once. On a little-endian machine the narrower members
    // read its low bytes, so 5 is 5 through the two-byte member as well.
    flag.llVal = c.value;
    // The pointer replaces the number for the two types that need a real target. The VARIANT is
    // never cleared, so the string remains the property of name.
    if (c.vt == VT_BSTR) flag.bstrVal = name.Get();
    if (c.vt == (VT_BYREF | VT_BOOL)) flag.pboolVal = &boolTrue;
    flags.clear();
    host::ClearErrorJournal();
    EXPECT_EQ(c.hr, faces.early->ImportStyles(name.Get(), flag)) << c.vt;
    EXPECT_EQ(c.flag < 0 ? std::vector<LONG>{} : std::vector<LONG>{c.flag}, flags) << c.vt;
    // A type that can't be converted leaves exactly one report, and a successful import leaves
    // none.
    EXPECT_EQ(FAILED(c.hr) ? std::vector<std::string>{Reported(3583, "ImportStyles")} : std::vector<std::string>{},
              docfake::ReportLines())
        << c.vt;
  }
  flags.clear();
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"ImportStyles", DISPATCH_METHOD,
                              {rig::VarBstr(u"/styles/a.dft"), rig::VarBool(true)}).hr);
  EXPECT_EQ(std::vector<LONG>{1}, flags);
  // A null name is refused, although the omitted flag beside it would be accepted.
  EXPECT_EQ(E_INVALIDARG, faces.early->ImportStyles(nullptr, rig::VarMissing()));
}

// ---------------------------------------------------------------- the containing assembly
// What the command-utility module's export finds (set by each test).
IUnknown* g_container = nullptr;
// These are globals because FindContainer is handed out as a bare function address and can't
// capture the fixture.
HRESULT g_containerResult = S_OK;
HRESULT FindContainer(IUnknown* document, IUnknown** container, ContainerPlacement* placement) {
  // The caller must pass a placement that is already the identity. Element 4 is the middle of the
  // rotation's diagonal, so a zeroed structure is refused.
  if (!document || !container || !placement || placement->scale != 1.0 || placement->rotation[4] != 1.0)
    return E_INVALIDARG;
  placement->scale = 2.0;
  placement->translation[0] = 1;
  placement->translation[1] = 2;
  placement->translation[2] = 3;
  // The reference added here belongs to the caller, which has to release it or pass it on to the
  // client.
  if (g_container) g_container->AddRef();
  *container = g_container;
  return g_containerResult;
}

// Adds the document's flags and a simulated module loader to the save fixture. The member under
// test reads the flags, loads the module, finds the export, calls it and frees the module, and the
// counters show whether loads and frees match.
class ContainingAssembly : public Saving {
 protected:
  // Reads sixteen elements by index from 0. An element that can't be read stays 0, so an array
  // that is too short shows up as wrong values.
  std::vector<double> Matrix(SAFEARRAY* array) {
    std::vector<double> values(16);
    for (LONG i = 0; i < 16; ++i) SafeArrayGetElement(array, &i, &values[static_cast<std::size_t>(i)]);
    return values;
  }
  // With 4 the document counts as part of an assembly and the container is looked up. With 3 it
  // does not, and the lookup is skipped.
  LONG flags_ = 4;
  HRESULT flagsResult_ = S_OK;
  bool exported_ = true;
  int loads_ = 0, frees_ = 0;
  // Any address that is not null will do as a handle, since it is only compared and never
  // dereferenced.
  HMODULE module_ = reinterpret_cast<HMODULE>(&loads_);
  host::ScopedOrdinal<host::Module::DocumentEngine, 52> documentFlags{[this](IUnknown* document, LONG* flags) {
    if (!IsDocument(document)) return E_INVALIDARG;
    // Leaves the output unwritten on failure, so the member has to act on the result and not on
    // the flags.
    if (FAILED(flagsResult_)) return flagsResult_;
    *flags = flags_;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::GeneralUtility, host::kJLoadLibrary> load{[this](const OLECHAR* name, LONG) {
    // Counts every attempt, including one with a wrong library name, which then gets a null
    // module.
    ++loads_;
    return std::u16string(name) == u"libjcmdutil.so" ? module_ : nullptr;
  }};
  host::ScopedOrdinal<host::Module::GeneralUtility, host::kGetProcAddress> find{[this](HMODULE m, const char* name) {
    return m == module_ && exported_ && std::string(name) == "JAsmGetAssemblyContainer"
               ? reinterpret_cast<void*>(&FindContainer)
               : nullptr;
  }};
  host::ScopedOrdinal<host::Module::GeneralUtility, host::kJFreeLibrary> free{[this](HMODULE m) {
    // Frees of any other handle are not counted, so a wrong handle leaves the loads and frees
    // unequal.
    if (m == module_) ++frees_;
  }};
};

TEST_F(ContainingAssembly, APartInAnAssemblyGetsItsContainerAndPlacement) {
  auto* assembly = Make<rig::FakeDispatch>("assembly");
  g_container = assembly;
  docfake::Faces faces = docfake::FacesOf(doc_);
  ComPtr<IDispatch> container;
  SafeArrayPtr matrix;
  EXPECT_EQ(S_OK, faces.early->GetContainerDocumentAndMatrixOfIPADoc(container.put(), matrix.put()));
  EXPECT_EQ(static_cast<IDispatch*>(assembly), container.Get());
  // Row by row, the scale 2 times the identity rotation fills the upper left 3 by 3 block, and the
  // translation 1, 2, 3 stands in the fourth column: 2 0 0 1, then 0 2 0 2, then 0 0 2 3, then 0 0
  // 0 1.
  EXPECT_EQ((std::vector<double>{2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}), Matrix(matrix.Get()));
  EXPECT_EQ(1, loads_);
  EXPECT_EQ(1, frees_);
  container = nullptr;
  matrix.Reset();
  // No export: E_FAIL, the module released.
  exported_ = false;
  EXPECT_EQ(E_FAIL, faces.early->GetContainerDocumentAndMatrixOfIPADoc(container.put(), matrix.put()));
  // The module was loaded a second time before the export turned out to be missing, so this
  // failure path has to free it too.
  EXPECT_EQ(2, frees_);
  matrix.Reset();
  // No part of an assembly: S_FALSE, the identity and no container, the module not loaded.
  flags_ = 3;
  VARIANT containerOut, matrixOut;
  IDispatch* late = nullptr;
  SAFEARRAY* lateMatrix = nullptr;
  containerOut.vt = VT_BYREF | VT_DISPATCH;
  containerOut.ppdispVal = &late;
  matrixOut.vt = VT_BYREF | VT_ARRAY | VT_R8;
  matrixOut.pparray = &lateMatrix;
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"GetContainerDocumentAndMatrixOfIPADoc", DISPATCH_METHOD,
                              {containerOut, matrixOut}).hr);
  EXPECT_EQ(nullptr, late);
  EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), Matrix(lateMatrix));
  // The client owns the array it was given through a raw pointer, so the test has to destroy it.
  SafeArrayDestroy(lateMatrix);
  EXPECT_EQ(2, loads_);
  // The global would otherwise carry a pointer to this test's assembly into later tests.
  g_container = nullptr;
  EXPECT_EQ(E_INVALIDARG, faces.early->GetContainerDocumentAndMatrixOfIPADoc(nullptr, matrix.put()));
  EXPECT_EQ(E_INVALIDARG, faces.early->GetContainerDocumentAndMatrixOfIPADoc(container.put(), nullptr));
  EXPECT_EQ((std::vector<std::string>{Reported(3700, "GetContainerDocumentAndMatrixOfIPADoc"),
                                      Reported(3703, "GetContainerDocumentAndMatrixOfIPADoc")}),
            docfake::ReportLines());
}

// A script's variables given for both outputs, as a loop gives them again:
// each already holds a value of its output's type (an object, an array of
// doubles). A success releases both once and puts the container and the
// placement there; a failure of the document's flags leaves both as they
// came.
TEST_F(ContainingAssembly, AScriptsVariablesHoldingValuesOfTheOutputsTypes) {
  constexpr HRESULT kRefusedFlags = E_ACCESSDENIED;
  auto* assembly = Make<rig::FakeDispatch>("assembly");
  auto* old = Make<rig::FakeDispatch>("the script's object");
  g_container = assembly;
  docfake::Faces faces = docfake::FacesOf(doc_);
  for (const HRESULT answer : {S_OK, kRefusedFlags}) {
    SCOPED_TRACE(SUCCEEDED(answer) ? "the flags read" : "the flags refused");
    flagsResult_ = answer;
    // Taken before the script's variable gets its own reference, so equality after a success means
    // that this reference was released exactly once.
    const LONG oldRefs = old->RefCount();
    rig::ClientValue object = rig::ClientValue::Object(old);
    Variant matrix;
    matrix.vt = VT_ARRAY | VT_R8;
    // Three elements, not sixteen, so an old array left in place could not pass for the placement.
    matrix.parray = SafeArrayCreateVector(VT_R8, 0, 3);
    // A bitwise copy that owns nothing. Comparing against it proves that the variable still has
    // the same type and the same array pointer, but it does not look at the elements.
    const VARIANT matrixEntry = matrix;
    const rig::LateCall call = rig::Invoke(faces.late.Get(), u"GetContainerDocumentAndMatrixOfIPADoc", DISPATCH_METHOD,
                                           {rig::VarRef(&object.value), rig::VarRef(&matrix)});
    if (SUCCEEDED(answer)) {
      EXPECT_EQ(S_OK, call.hr);
      EXPECT_EQ(VT_DISPATCH, object.value.vt);
      EXPECT_EQ(static_cast<IDispatch*>(assembly), object.value.pdispVal);
      EXPECT_EQ(oldRefs, old->RefCount()) << "the script's object released once";
      ASSERT_EQ(VT_ARRAY | VT_R8, matrix.vt);
      EXPECT_EQ((std::vector<double>{2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}), Matrix(matrix.parray));
    } else {
      EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
      EXPECT_EQ(kRefusedFlags, call.scode);
      object.ExpectAsItCame();
      EXPECT_EQ(0, std::memcmp(&matrix, &matrixEntry, sizeof matrixEntry)) << "the script's array";
    }
  }
  g_container = nullptr;
}

// ---------------------------------------------------------------- the hardware-file flag
TEST_F(Saving, HardwareFileFlag) {
  LONG stored = 1;
  std::vector<std::string> calls;
  host::ScopedOrdinal<host::Module::DocumentEngine, host::kJGetHardwareFileProperty> get(
      [&](IUnknown* document, LONG* flag, LONG reserved) {
        // The third argument must be 0 when reading, whereas the setter below is expected to pass
        // 1 in that position.
        if (!IsDocument(document) || reserved != 0) return E_INVALIDARG;
        *flag = stored;
        return S_OK;
      });
  host::ScopedOrdinal<host::Module::DocumentEngine, host::kJSetHardwareFileProperty> set(
      [&](IUnknown* document, LONG flag, LONG one) {
        calls.push_back(std::to_string(flag) + " " + std::to_string(one));
        return IsDocument(document) ? S_OK : E_INVALIDARG;
      });
  docfake::Faces faces = docfake::FacesOf(doc_);
  VARIANT_BOOL hardware = VARIANT_FALSE;
  EXPECT_EQ(S_OK, faces.early->get_HardwareFile(&hardware));
  // The host's 1 must be turned into VARIANT_TRUE, which is -1. Passing the number through
  // unchanged would fail here.
  EXPECT_EQ(VARIANT_TRUE, hardware);
  // Only VARIANT_TRUE sets the flag: 1 clears it.
  EXPECT_EQ(S_OK, faces.early->put_HardwareFile(1));
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"HardwareFile", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  // Each entry is the flag followed by the constant last argument. The 1 given early-bound is not
  // VARIANT_TRUE and arrives as 0, while the late-bound true arrives as 1.
  EXPECT_EQ((std::vector<std::string>{"0 1", "1 1"}), calls);
  EXPECT_EQ(E_INVALIDARG, faces.early->get_HardwareFile(nullptr));
  EXPECT_EQ(std::vector<std::string>{Reported(4289, "get_HardwareFile")}, docfake::ReportLines());
}

}  // namespace
