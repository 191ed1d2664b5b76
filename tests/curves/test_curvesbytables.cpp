// Curves by table and their collection end to end: the rows of the common
// members, the slot tables against PART.tlb, and Add: the workbook test on
// real files (a compound file of the workbook class, a text file, a missing
// file, a directory, a FIFO), the coordinate system found by name, the
// optional values and their defaults, the unit, the curve the host gives.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "fakes/documents.h"
#include "fakes/refgeometry.h"
#include "feature_suite.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/utility.h"
#include "hostfake.h"
#include "idl/curves.h"

namespace {

// The row type made here is the second argument of the suite macro further down, so a flag changed
// in this row changes which shared checks run for the curve.
ZQ_SUITE_ROW(CurveByTableRow, rig::FeatureRow, CurveByTable, ".\\src\\CdCrvTb",
             {.parentFallback = true, .renameWithoutPane = true, .constructionEdges = true}, curves_test::kCurveLines);
ZQ_SUITE_ROW(CurvesByTablesRow, rig::CollectionRow, CurvesByTables, ".\\src\\CdCrvTbs",
             curves_test::kCurveCollectionLines);

}  // namespace

namespace rig {
// The suites are instantiated inside namespace rig although their rows live in the unnamed
// namespace; both are in one translation unit, so the row names still resolve.
ZQ_FEATURE_SUITE(CurveByTable, CurveByTableRow);
ZQ_COLLECTION_SUITE(CurvesByTables, CurvesByTablesRow);
}  // namespace rig

namespace {

using curves_test::LateHr;
using host::Module;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

class CurveByTableTables : public rig::ServerTest {};

// Slots 12 to 22 of its own interface, the values unchanged (slot 20 read
// into a local).
TEST_F(CurveByTableTables, CurveByTable) {
  using T = ICurveByTableInternal;
  auto* curve = Make<rig::FeatureRecorder<T, IConstructionFeatureInternal>>("host curve by table",
                                                                           DIID_CurveByTable, factory_.Get());
  // The rows start with those shared by construction curves; the interface's own eleven slots are
  // appended below.
  std::vector<rig::SlotRow> rows = curves_test::ConstructionCurveRows<T>();
  // Indexed by slot minus 12, so slot 12 is names[0] and slot 22 is names[10]. A name inserted or
  // dropped shifts the label of every later slot.
  const char* names[] = {"CurveByTableEntryTwelve",    "CurveByTableEntryThirteen", "CurveByTableEntryFourteen",
                         "CurveByTableEntryFifteen",   "CurveByTableEntrySixteen",  "CurveByTableEntrySeventeen",
                         "CurveByTableEntryEighteen",  "CurveByTableEntryNineteen", "get_CurveByTableEntryTwenty",
                         "CurveByTableEntryTwentyOne", "CurveByTableEntryTwentyTwo"};
  // Slots 20 and 22 are left out here because their arguments differ: 20 has one output and 22
  // takes nothing. The others each pass one client argument through.
  for (int slot = 12; slot <= 22; ++slot) {
    if (slot == 20 || slot == 22) continue;
    rows.push_back({names[slot - 12], {Slot<T>(slot, {kClientArgs})}});
  }
  rows.push_back({names[20 - 12], {Slot<T>(20, {"out"})}});
  rows.push_back({names[22 - 12], {Slot<T>(22, {})}});
  rig::ExpectSlotTable(curve, {DIID_CurveByTable, IID_ICurveByTableAuto, rows,
                               curves_test::CurveRowsElsewhere("CurveByTable")});
}

TEST_F(CurveByTableTables, CurvesByTables) {
  using I = ICurvesByTablesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host curves by table", DIID_CurvesByTables,
                                                          factory_.Get());
  // Add is not compared slot by slot. The second string names the test further down that covers
  // it, so renaming that fixture or test means changing the string too.
  rig::ExpectSlotTable(list, {DIID_CurvesByTables, IID_ICurvesByTablesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "CurvesByTablesAdd.WorkbookFiles"}}});
}

// Slot 20's output is written only when the host succeeds.
TEST_F(CurveByTableTables, ValueOnSuccessOnly) {
  // A strict mock turns any host call other than the expected one into a test failure.
  auto* curve = Make<rig::FakeHostObject<testing::StrictMock<Mock<ICurveByTableInternal>>>>(
      "host curve by table", DIID_CurveByTable, factory_.Get());
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, curve->QueryInterface(IID_IDispatch, dispatch.put_void()));
  ComPtr<ICurveByTableAuto> early = rig::EarlyBound<ICurveByTableAuto>(curve->Face(), IID_ICurveByTableAuto);
  // The host writes 99 and then fails. Handing the client's own pointer to the host would leave 99
  // in the caller's variable.
  EXPECT_CALL(*curve, GetCurveByTableEntryTwenty(_)).WillOnce([](LONG_PTR* v) {
    *v = 99;
    return E_ABORT;
  });
  // A starting value different from the host's 99 shows that the failed call left the output
  // untouched.
  LONG_PTR value = 5;
  EXPECT_EQ(E_ABORT, early->get_CurveByTableEntryTwenty(&value));
  EXPECT_EQ(5, value);
}

// ---------------------------------------------------------------- Add

// Files on disk for the workbook test, removed at the end.
class TableFiles {
 public:
  // mkdtemp rewrites the X characters in place, so the pattern has to be a writable array. The
  // result points into that array and is copied into directory_ before the array goes away.
  TableFiles() {
    char pattern[] = "/tmp/zq_curves_XXXXXX";
    directory_ = mkdtemp(pattern);
  }
  ~TableFiles() {
    // rmdir succeeds on an empty directory only, so whatever a helper creates must be entered in
    // made_.
    for (const std::string& path : made_) std::remove(path.c_str());
    rmdir(directory_.c_str());
  }
  // A compound file whose root storage names the class (4096-byte sectors
  // when asked, the directory in the second sector).
  std::string Compound(const char* name, const CLSID& cls, bool bigSectors = false) {
    // The sector size is a power of two: a shift of 9 gives 512 bytes, 12 gives 4096.
    const unsigned shift = bigSectors ? 12 : 9;
    // Three sectors' worth of zeros: the header, an unused sector 0 and the directory in sector 1.
    // That makes 1536 bytes, or 12288 with big sectors. Everything not written below stays zero,
    // so this is just enough of a compound file to carry a class.
    std::string bytes(static_cast<std::size_t>(3) << shift, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(signature[i]);
    // The sector shift is a 16-bit little-endian field; its high byte is already zero, so writing
    // the low byte is enough.
    bytes[0x1E] = static_cast<char>(shift);
    bytes[0x30] = 1;  // the directory's first sector
    // Sector numbers start after the header, so sector n begins at (n + 1) << shift. Sector 1 is
    // therefore at 1024, or at 8192 with big sectors. The root storage is the first directory
    // entry, and its class lies 0x50 bytes into it.
    const std::size_t root = (static_cast<std::size_t>(1) + 1) << shift;
    std::memcpy(&bytes[root + 0x50], &cls, sizeof cls);
    return Write(name, bytes);
  }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = directory_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    made_.push_back(path);
    return path;
  }
  std::string Fifo(const char* name) {
    const std::string path = directory_ + "/" + name;
    // Nobody opens the other end, so a plain blocking open for reading would hang the test instead
    // of failing it.
    mkfifo(path.c_str(), 0600);
    made_.push_back(path);
    return path;
  }
  std::string Subdirectory(const char* name) {
    const std::string path = directory_ + "/" + name;
    mkdir(path.c_str(), 0700);
    made_.push_back(path);  // std::remove takes empty directories too
    return path;
  }
  // Nothing is created, so the path is not entered in made_.
  std::string Missing() const { return directory_ + "/no such table.xls"; }

 private:
  std::string directory_;
  std::vector<std::string> made_;
};

constexpr CLSID kWorkbook = {0x00020820, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A path as a client's BSTR (freed by the test).
BSTR PathText(const std::string& path) {
  // Widens byte by byte, which is right for ASCII paths such as the ones TableFiles makes.
  std::u16string wide(path.begin(), path.end());
  return SysAllocString(wide.c_str());
}

using TablesHost = rig::FakeHostObject<testing::StrictMock<Mock<ICurvesByTablesInternal>>>;
using DocumentHost = rig::HostFake<Mock<IDocumentInternal>, Mock<IPartDocumentInternal>>;
using SystemsHost = rig::HostFake<Mock<ICoordinateSystemsInternal>>;
using SystemHost = rig::HostFake<Mock<ICoordinateSystemInternal>, Mock<IRefPlaneInternal>>;
using PreferencesHost = rig::HostFake<Mock<IPreferenceSetInternal>>;

// What the host's Add received.
struct TableCreation {
  // The fields stand in the order of the braced list in the fixture's default Add; reorder both
  // together.
  std::u16string path;
  bool nullClass = false;
  // Kept for comparing identities; no reference is held.
  IUnknown* system = nullptr;
  LONG option = 0;
  double tolerance = 0;
  LONG first = 0, second = 0;
  ULONG unit = 0;
};

// Wires the fake host together. The collection gives its parent, the overridden ordinal turns that
// parent into the document, and the document gives the coordinate systems and the preferences. The
// defaults read the fixture's members at call time, so a test can change preferred, giveCurve or
// systemList after set-up.
class CurvesByTablesAdd : public rig::FaceTest<TablesHost, ICurvesByTablesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    tables = Open("host curves by table", DIID_CurvesByTables, IID_ICurvesByTablesAuto);
    created = Make<rig::FakeDispatch>("new curve");
    parent = Make<rig::FakeUnknown>("constructions");
    document = Make<DocumentHost>("document");
    systems = Make<SystemsHost>("coordinate systems");
    preferences = Make<PreferencesHost>("preferences");
    workbook = files.Compound("table.xls", kWorkbook);
    ON_CALL(*tables, GetParent(_)).WillByDefault(rig::GiveObject(parent));
    // The collection is a strict mock, so a default action alone would still fail the call; this
    // expectation permits it. Add gets no such expectation here, so each test that lets it through
    // must declare its own.
    EXPECT_CALL(*tables, GetParent(_)).Times(testing::AnyNumber());
    ON_CALL(*document, GetCoordinateSystems(_)).WillByDefault(rig::GiveObject(systems));
    ON_CALL(*document, GetPreferenceSet(_)).WillByDefault(rig::GiveObject(preferences));
    ON_CALL(*preferences, GetPreference(_, _)).WillByDefault([this](LPCOLESTR name, VARIANT* value) {
      preferenceNames.push_back(name);
      // VariantCopy clears its destination first, so the output has to be a valid empty variant
      // before the copy.
      VariantInit(value);
      return VariantCopy(value, &preferred);
    });
    ON_CALL(*systems, GetCount(_)).WillByDefault([this](LONG* n) {
      *n = static_cast<LONG>(systemList.size());
      return S_OK;
    });
    // Items are numbered from 1: index 1 gives systemList[0]. The index must arrive as a VT_I4,
    // and the caller receives a counted reference.
    ON_CALL(*systems, GetItem(_, _)).WillByDefault([this](VARIANT at, IUnknown** out) {
      EXPECT_EQ(VT_I4, at.vt);
      (*out = systemList.at(static_cast<std::size_t>(at.lVal - 1))->Identity())->AddRef();
      return S_OK;
    });
    // The class pointer is dereferenced without a check, so the server must pass a pointer to
    // GUID_NULL and not a null pointer.
    ON_CALL(*tables, Add(_, _, _, _, _, _, _, _, _))
        .WillByDefault([this](BSTR path, const GUID* cls, IUnknown* system, LONG option, DOUBLE tolerance,
                              LONG first, LONG second, ULONG unit, IUnknown** out) {
          // The path is copied into a string, so it outlives the BSTR that AddBoth frees.
          creations.push_back({path, IsEqualGUID(*cls, GUID_NULL), system, option, tolerance, first, second, unit});
          // With giveCurve off the host still answers S_OK but leaves the output alone, the case
          // RefusalsAndNoCurve relies on.
          if (giveCurve) (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
    preferred.vt = VT_I4;
    preferred.lVal = 57;
  }
  // Appends to the list the host serves, so the order of calls is the order of the search. The
  // name is captured as a bare pointer and must outlive the fake; the tests pass literals.
  SystemHost* System(const char16_t* name, LONG flag) {
    auto* system = Make<SystemHost>("coordinate system");
    ON_CALL(*system, GetName(_)).WillByDefault([name](BSTR* out) {
      *out = SysAllocString(name);
      return S_OK;
    });
    ON_CALL(*system, GetStateFlag(_)).WillByDefault([flag](LONG* f) {
      *f = flag;
      return S_OK;
    });
    systemList.push_back(system);
    return system;
  }
  // Add early- and late-bound with the optional arguments as given; both
  // answers (the curves released).
  std::array<HRESULT, 2> AddBoth(const std::string& path, std::vector<VARIANT> optional) {
    // Pads with missing arguments up to six, in the order system, option, tolerance, first code,
    // second code, unit. A successful call leaves two entries in creations, the early-bound one
    // first and the late-bound one second.
    optional.resize(6, rig::VarMissing());
    BSTR text = PathText(path);
    IDispatch* curve = nullptr;
    const HRESULT early =
        early_->Add(text, optional[0], optional[1], optional[2], optional[3], optional[4], optional[5], &curve);
    if (curve) curve->Release();
    VARIANT pathArg;
    VariantInit(&pathArg);
    pathArg.vt = VT_BSTR;
    // The variant borrows the text, so it is not cleared; the one SysFreeString comes after both
    // calls.
    pathArg.bstrVal = text;
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                     {pathArg, optional[0], optional[1], optional[2], optional[3], optional[4],
                                      optional[5]});
    late.result.Clear();
    SysFreeString(text);
    return {early, LateHr(late)};
  }

  TableFiles files;
  std::string workbook;
  TablesHost* tables = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeUnknown* parent = nullptr;
  DocumentHost* document = nullptr;
  SystemsHost* systems = nullptr;
  PreferencesHost* preferences = nullptr;
  std::vector<SystemHost*> systemList;
  std::vector<std::u16string> preferenceNames;
  Variant preferred;
  bool giveCurve = true;
  std::vector<TableCreation> creations;
  // Declared last and so destroyed first: the override is gone before the members its lambda
  // reads.
  host::ScopedOrdinal<Module::DocumentEngine, 1004> ownerDocument{[this](IUnknown* object, IUnknown** out) {
    EXPECT_EQ(parent->AsUnknown(), object);
    (*out = document->Identity())->AddRef();
    return S_OK;
  }};
};

// Only a file of the workbook class passes; the others (no compound file, no
// file, a directory, a FIFO: nothing blocks) are E_INVALIDARG, reported.
TEST_F(CurvesByTablesAdd, WorkbookFiles) {
  // Two workbooks, each added early- and late-bound. A refused file that reached the host would be
  // a fifth call and fail the test.
  EXPECT_CALL(*tables, Add(_, _, _, _, _, _, _, _, _)).Times(4);
  for (const std::string& path : {workbook, files.Compound("big.xls", kWorkbook, true)}) {
    const auto answers = AddBoth(path, {});
    EXPECT_EQ(S_OK, answers[0]);
    EXPECT_EQ(S_OK, answers[1]);
  }
  ASSERT_EQ(4u, creations.size());
  const TableCreation& seen = creations[0];
  EXPECT_EQ(std::u16string(workbook.begin(), workbook.end()), seen.path);
  EXPECT_TRUE(seen.nullClass);
  EXPECT_EQ(nullptr, seen.system);
  // From here on the values are the defaults for arguments left out; the unit 57 is the preference
  // given in SetUp.
  EXPECT_EQ(2, seen.option);
  EXPECT_EQ(0.001, seen.tolerance);
  EXPECT_EQ(20, seen.first);
  EXPECT_EQ(114, seen.second);
  EXPECT_EQ(57u, seen.unit);
  // The preference is asked once per Add, four times in all, so the answer is not kept between
  // calls.
  EXPECT_EQ((std::vector<std::u16string>(4, u"DefaultDistancePrimary")), preferenceNames);
  EXPECT_TRUE(Reports().empty());

  const std::string refused[] = {files.Write("table.txt", "x;y;z\n1;2;3\n"),
                                 files.Compound("other.doc", IID_IDispatch), files.Missing(),
                                 files.Subdirectory("tables"), files.Fifo("pipe.xls")};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    // Emptied for each path, so the two reports counted below are this path's early and late
    // calls.
    host::ClearErrorJournal();
    const auto answers = AddBoth(path, {});
    EXPECT_EQ(E_INVALIDARG, answers[0]);
    EXPECT_EQ(E_INVALIDARG, answers[1]);
    EXPECT_EQ(2u, Reports().size());
  }
  EXPECT_EQ(4u, creations.size());
}

// The coordinate system by name ignoring case, the first of that name: its
// flag must be 0. A name nobody bears, a number, a reference without its
// text: E_INVALIDARG. An empty name: none.
TEST_F(CurvesByTablesAdd, CoordinateSystemByName) {
  EXPECT_CALL(*tables, Add(_, _, _, _, _, _, _, _, _)).Times(testing::AnyNumber());
  SystemHost* top = System(u"Top", 0);
  // A system with an empty name is listed so that the empty argument further down could match it;
  // the expected result there is still no system.
  System(u"", 0);
  System(u"BASE", 0);
  System(u"Base", 0);
  // The first match decides. "held" finds this one, whose flag is 1, and is refused although a
  // later system of the same name has flag 0.
  System(u"Held", 1);
  System(u"held", 0);
  auto answers = AddBoth(workbook, {rig::VarBstr(u"base")});
  EXPECT_EQ(S_OK, answers[0]);
  EXPECT_EQ(S_OK, answers[1]);
  ASSERT_EQ(2u, creations.size());
  // Index 2 is "BASE", listed before "Base"; entry 1 is the late-bound call.
  EXPECT_EQ(systemList[2]->Identity(), creations[1].system);
  BSTR name = SysAllocString(u"TOP");
  VARIANT byReference;
  VariantInit(&byReference);
  byReference.vt = VT_BSTR | VT_BYREF;
  byReference.pbstrVal = &name;
  answers = AddBoth(workbook, {byReference});
  EXPECT_EQ(S_OK, answers[0]);
  ASSERT_EQ(4u, creations.size());
  EXPECT_EQ(top->Identity(), creations[3].system);
  SysFreeString(name);
  answers = AddBoth(workbook, {rig::VarBstr(u"")});
  EXPECT_EQ(S_OK, answers[0]);
  EXPECT_EQ(nullptr, creations.back().system);

  creations.clear();
  VARIANT noText;
  VariantInit(&noText);
  noText.vt = VT_BSTR | VT_BYREF;
  noText.pbstrVal = nullptr;
  // In order: a match with its flag set, a name nobody bears, a number that is not converted to
  // text, and a reference to no string.
  for (const VARIANT& v : {rig::VarBstr(u"held"), rig::VarBstr(u"Side"), rig::VarI4(1), noText}) {
    answers = AddBoth(workbook, {v});
    EXPECT_EQ(E_INVALIDARG, answers[0]);
    EXPECT_EQ(E_INVALIDARG, answers[1]);
  }
  EXPECT_TRUE(creations.empty());
}

// The option, the tolerance and the codes: converted when given, checked,
// defaulted when left out; the tolerance held within [1e-8, 0.001] (a NaN
// refused).
TEST_F(CurvesByTablesAdd, OptionalValues) {
  EXPECT_CALL(*tables, Add(_, _, _, _, _, _, _, _, _)).Times(testing::AnyNumber());
  struct Case {
    const char* name;
    std::vector<VARIANT> optional;
    HRESULT expected;
    LONG option;
    double tolerance;
    LONG first, second;
  };
  const VARIANT none = rig::VarMissing();
  const Case cases[] = {
      {"option 0, tolerance 1.0", {none, rig::VarI4(0), rig::VarR8(1.0)}, S_OK, 0, 0.001, 20, 114},
      {"tolerance -1", {none, none, rig::VarR8(-1)}, S_OK, 2, 1e-8, 20, 114},
      {"tolerance 0.0001 as text", {none, none, rig::VarBstr(u"0.0001")}, S_OK, 2, 0.0001, 20, 114},
      {"codes 47 and 113", {none, rig::VarI2(1), none, rig::VarI4(47), rig::VarI4(113)}, S_OK, 1, 0.001, 47, 113},
      {"option 3", {none, rig::VarI4(3)}, E_INVALIDARG, 0, 0, 0, 0},
      {"first code 21", {none, none, none, rig::VarI4(21)}, E_INVALIDARG, 0, 0, 0, 0},
      {"second code 115", {none, none, none, none, rig::VarI4(115)}, E_INVALIDARG, 0, 0, 0, 0},
      {"tolerance NaN", {none, none, rig::VarR8(std::numeric_limits<double>::quiet_NaN())}, E_INVALIDARG, 0, 0,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied per case, so entry 0 is this case's early-bound call.
    creations.clear();
    const auto answers = AddBoth(workbook, c.optional);
    EXPECT_EQ(c.expected, answers[0]);
    EXPECT_EQ(c.expected, answers[1]);
    if (FAILED(c.expected)) {
      EXPECT_TRUE(creations.empty());
      continue;
    }
    ASSERT_EQ(2u, creations.size());
    EXPECT_EQ(c.option, creations[0].option);
    // Allows for rounding, since one tolerance arrives as text and is converted.
    EXPECT_DOUBLE_EQ(c.tolerance, creations[0].tolerance);
    EXPECT_EQ(c.first, creations[0].first);
    EXPECT_EQ(c.second, creations[0].second);
  }
}

// A unit by name through the host's unit table (an unknown name refused); the
// preference otherwise, converted to a long whatever its type (a text that is
// no number is its conversion's failure).
TEST_F(CurvesByTablesAdd, Units) {
  EXPECT_CALL(*tables, Add(_, _, _, _, _, _, _, _, _)).Times(testing::AnyNumber());
  const VARIANT none = rig::VarMissing();
  std::vector<std::u16string> asked;
  // Stands in for the host's unit lookup until the test ends: "mm" is unit 3 and any other name
  // gives 0, which the server must treat as unknown.
  host::ScopedOrdinal<Module::GeneralUtility, host::kGetUnitId> units(
      [&](LONG type, LONG flags, const GUserText* name) -> ULONG {
        EXPECT_EQ(0, type);
        EXPECT_EQ(1, flags);
        asked.emplace_back(name->GetText());
        return asked.back() == u"mm" ? 3 : 0;
      });
  auto answers = AddBoth(workbook, {none, none, none, none, none, rig::VarBstr(u"mm")});
  EXPECT_EQ(S_OK, answers[0]);
  ASSERT_EQ(2u, creations.size());
  EXPECT_EQ(3u, creations[0].unit);
  answers = AddBoth(workbook, {none, none, none, none, none, rig::VarBstr(u"furlong")});
  EXPECT_EQ(E_INVALIDARG, answers[0]);
  EXPECT_EQ(E_INVALIDARG, answers[1]);
  // A number is refused as a unit although it could be converted; a unit has to be given as text.
  EXPECT_EQ(E_INVALIDARG, AddBoth(workbook, {none, none, none, none, none, rig::VarR8(2)})[0]);

  creations.clear();
  preferred = Variant();
  preferred.vt = VT_BSTR;
  preferred.bstrVal = SysAllocString(u"12");
  // An empty unit name counts as left out, so the preference "12" is used and converted to 12.
  answers = AddBoth(workbook, {none, none, none, none, none, rig::VarBstr(u"")});
  EXPECT_EQ(S_OK, answers[0]);
  ASSERT_EQ(2u, creations.size());
  EXPECT_EQ(12u, creations[0].unit);
  preferred = Variant();
  preferred.vt = VT_BSTR;
  preferred.bstrVal = SysAllocString(u"inches");
  answers = AddBoth(workbook, {});
  // The conversion's own code comes through here, unlike the E_INVALIDARG for a bad argument, and
  // the count below shows the host's Add was not reached.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, answers[0]);
  EXPECT_EQ(2u, creations.size());
}

// An empty path or a null output: E_INVALIDARG before anything is asked; a
// host that succeeds without a curve: E_UNEXPECTED, the output left null.
TEST_F(CurvesByTablesAdd, RefusalsAndNoCurve) {
  const VARIANT none = rig::VarMissing();
  // The newer expectation takes precedence over the one from SetUp, so any request for the parent
  // during the refusals fails the test.
  EXPECT_CALL(*tables, GetParent(_)).Times(0);
  // Starts non-null, so the check for null below proves that a refused Add clears the output. The
  // pointer carries no reference of its own and is not released.
  IDispatch* curve = created;
  BSTR empty = SysAllocString(u"");
  EXPECT_EQ(E_INVALIDARG, early_->Add(empty, none, none, none, none, none, none, &curve));
  EXPECT_EQ(nullptr, curve);
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, none, none, none, none, none, none, &curve));
  BSTR path = PathText(workbook);
  EXPECT_EQ(E_INVALIDARG, early_->Add(path, none, none, none, none, none, none, nullptr));
  // Ends the ban on GetParent before the second half. The default actions stay, but the
  // expectations are gone, so GetParent has to be allowed again. The cast selects the mock base on
  // which the expectations are registered.
  testing::Mock::VerifyAndClearExpectations(static_cast<Mock<ICurvesByTablesInternal>*>(tables));
  EXPECT_CALL(*tables, GetParent(_)).Times(testing::AnyNumber());
  EXPECT_CALL(*tables, Add(_, _, _, _, _, _, _, _, _)).Times(2);
  giveCurve = false;
  host::ClearErrorJournal();
  const auto answers = AddBoth(workbook, {});
  EXPECT_EQ(E_UNEXPECTED, answers[0]);
  EXPECT_EQ(E_UNEXPECTED, answers[1]);
  EXPECT_EQ(2u, Reports().size());
  SysFreeString(empty);
  SysFreeString(path);
}

}  // namespace
