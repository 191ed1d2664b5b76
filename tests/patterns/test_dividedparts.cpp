// Divided parts end to end: the slot tables; Add and Insert over a table of
// file names in a fresh folder (only a name a file can be created under
// reaches the manager, as a BSTR of its own; the others are refused,
// reported and create nothing); a missing manager or divided-part interface
// answers E_NOINTERFACE; the item's flag, object, text, type code and parent.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common_slots.h"
#include "fakes/patterns.h"
#include "fakes/patterns_rec.h"
#include "host/docengine.h"
#include "host/filemanagement.h"
#include "host/ordinal_override.h"
#include "host/partutility.h"
#include "hostfake.h"
#include "idl/patterns.h"

namespace {

using rig::Slot;
using testing::_;
using testing::Return;

// Drives the divided-part and divided-parts client interfaces over fake host objects and checks
// both ends: what the client gets back, and which host slot is called with which arguments. The
// table tests use recorders; the later fixtures use mocks whose default actions play the host and
// read fixture fields. Members are called through early_ and in places again by name through
// dispatch_. Failures reach the host error journal, so a test expecting reports empties it before
// its next step.
class DividedPartTables : public rig::ServerTest {};

TEST_F(DividedPartTables, DividedPart) {
  using D = IDividedPartInternal;
  auto* part = Make<rig::FakeHostObject<rig::Recorder<D>>>("host divided part", DIID_DividedPart, factory_.Get());
  // Each row pairs a client member with the host slots it must call, in order. An empty list, as
  // for get_Type, means no slot of this interface. put_DividedPartObject reads slot 4 first
  // because slot 5 takes object and flag together: the new object goes out with the flag just
  // read, here 0. The last list names the test covering a member elsewhere, so renaming that test
  // means changing the string too.
  rig::ExpectSlotTable(part, {DIID_DividedPart,
                              IID_IDividedPartAuto,
                              {{"get_Parent", {Slot<D>(4, {"out", "out"})}},
                               {"get_DividedPartFlag", {Slot<D>(4, {"out", "out"})}},
                               {"put_DividedPartFlag", {Slot<D>(4, {"out", "out"})}},  // the flag is already 0
                               {"get_DividedPartObject", {Slot<D>(4, {"out", "out"})}},
                               {"put_DividedPartObject", {Slot<D>(4), Slot<D>(5, {rig::ClientArg(1), "0"})}},
                               {"DividedPartEntryTen", {Slot<D>(10, {})}},
                               {"DividedPartEntrySixteen", {Slot<D>(16, {rig::kClientArgs})}},
                               {"DividedPartEntrySeventeen", {Slot<D>(17, {"out", "0"})}},
                               {"DividedPartEntryEighteen", {Slot<D>(18, {rig::kClientArgs})}},
                               {"get_DividedPartText", {Slot<D>(7)}},
                               {"DividedPartEntrySix", {Slot<D>(6, {rig::kClientArgs})}},
                               {"get_Type", {}},
                               {"get_AttributeSets", {}},
                               {"IsAttributeSetPresent", {}}},
                              {{"get_Application", "DividedPartItem.ApplicationComesFromTheDocumentEngine"}}});
}

TEST_F(DividedPartTables, DividedParts) {
  using M = IDividedPartsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<M>>>("host divided parts", DIID_DividedParts, factory_.Get());
  // get_Parent has an empty list because the parent comes from the document engine, not from the
  // manager. Add and Insert are left to their own tests, since they need real file names.
  rig::ExpectSlotTable(list, {DIID_DividedParts,
                              IID_IDividedPartsAuto,
                              {{"get_Count", {Slot<M>(18, {rig::kClientArgs})}},
                               {"get__NewEnum", {Slot<M>(16, {rig::kClientArgs})}},
                               {"Item", {Slot<M>(17, {rig::kClientArgs})}},
                               {"get_Parent", {}}},
                              {{"get_Application", "DividedPartsAdd.ApplicationAndParentComeFromTheDocumentEngine"},
                               {"Add", "DividedPartsAdd.OnlyANameAFileCanBeCreatedUnderReachesTheManager"},
                               {"Insert", "DividedPartsAdd.FlagAndInsertedObject"}}});
}

// ---------------------------------------------------------------- Add and Insert

using DividedPartsHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<IDividedPartsInternal>>>;

// Widens each char to one UTF-16 unit without decoding, so it is right for ASCII text such as the
// temporary folder's path, but not for UTF-8 beyond ASCII.
std::u16string DividedPartsWide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Gives each test an empty folder of its own and a mock manager that really creates files, so the
// folder's contents show which names got through.
class DividedPartsAdd : public rig::FaceTest<DividedPartsHost, IDividedPartsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // Must be a writable array: mkdtemp replaces the six X characters in place, and the result is
    // read back from it.
    char pattern[] = "/tmp/zq_divided_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    folder = pattern;
    parts = Open("host divided parts", DIID_DividedParts, IID_IDividedPartsAuto);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use early_
    // without checking it.
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new divided part");
    // The manager makes the file under the name it receives.
    ON_CALL(*parts, CreateDividedPart(_, _, _, _, _))
        .WillByDefault([this](LONG, LONG, BSTR name, IUnknown*, IUnknown** out) {
          // The length comes from the BSTR itself, not from a terminator, so a NUL inside the name
          // would not shorten it.
          const std::u16string text(name, SysStringLen(name));
          // The stream is a temporary, closed at the end of this statement, so the file is
          // complete before the call returns. The object handed out afterwards carries a reference
          // for the caller.
          std::ofstream(std::string(text.begin(), text.end())) << "piece";
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  // The folder goes with everything the manager put in it, whether or not the test passed.
  void TearDown() override {
    std::filesystem::remove_all(folder);
    FaceTest::TearDown();
  }
  // Checks the report of one failed member and then empties the journal, so a test can call it
  // after each expected failure without seeing earlier reports.
  void ExpectOneReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\cddivprts", "CDDividedParts::IDividedPartsAutoImp",
                            member);
    host::ClearErrorJournal();
  }
  // Directory order is unspecified. The callers expect at most one entry, so they can compare
  // without sorting.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }

  std::string folder;
  DividedPartsHost* parts = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// Only the ordinary name reaches the manager, as a BSTR whose length is the
// name's; an empty name, no name, one holding a NUL, an existing directory and
// a name in a missing folder are refused, reported, and create nothing.
TEST_F(DividedPartsAdd, OnlyANameAFileCanBeCreatedUnderReachesTheManager) {
  struct Case {
    const char* name;
    // Needed beside fileName because an empty BSTR and a null one would both show there as an
    // empty string.
    bool isNull;
    std::u16string fileName;
    HRESULT expected;
  };
  const std::u16string base = DividedPartsWide(folder);
  // The NUL is added as a one-unit string because a literal would end at it. With the 22-character
  // folder that name is 22 + 2 + 1 + 5 = 30 units long, while reading up to the terminator would
  // see 24.
  const Case cases[] = {
      {"ordinary", false, base + u"/piece.par", S_OK},
      {"empty", false, u"", E_INVALIDARG},
      {"null", true, u"", E_INVALIDARG},
      {"holding a NUL", false, base + u"/a" + std::u16string(1, u'\0') + u"b.par", E_INVALIDARG},
      {"an existing directory", false, base, E_ACCESSDENIED},
      {"a missing folder", false, base + u"/missing/piece.par", host::kPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BStr name;
    // Allocating by length keeps the embedded NUL and gives the empty name a real BSTR. For the
    // null case name stays unset and a null pointer is passed on.
    if (!c.isNull) name.Attach(SysAllocStringLen(c.fileName.data(), static_cast<UINT>(c.fileName.size())));
    if (SUCCEEDED(c.expected)) {
      // Two calls are expected because each case runs once early-bound and once by name. The
      // fourth argument is null since Add has no object to insert.
      EXPECT_CALL(*parts, CreateDividedPart(7, 1, _, nullptr, _))
          .Times(2)
          .WillRepeatedly([&](LONG, LONG, BSTR given, IUnknown*, IUnknown** out) {
            EXPECT_NE(name.Get(), given);  // a BSTR of the library's own
            EXPECT_EQ(c.fileName.size(), SysStringLen(given));
            EXPECT_EQ(c.fileName, std::u16string(given, SysStringLen(given)));
            // This action replaces the fixture's default, so it has to create the file itself. The
            // second call rewrites the same file, leaving one entry.
            std::ofstream(folder + "/piece.par") << "piece";
            (*out = created->AsUnknown())->AddRef();
            return S_OK;
          });
    } else {
      EXPECT_CALL(*parts, CreateDividedPart(_, _, _, _, _)).Times(0);
    }
    ComPtr<IDispatch> part;
    EXPECT_EQ(c.expected, early_->Add(7, 1, name.Get(), part.put()));
    // The VARIANT borrows the BSTR that name still owns, so it must not be cleared here; that
    // would free the string twice.
    VARIANT text{};
    text.vt = VT_BSTR;
    text.bstrVal = name.Get();
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(7), rig::VarI4(1), text});
    if (SUCCEEDED(c.expected)) {
      EXPECT_EQ(static_cast<IDispatch*>(created), part.Get());
      EXPECT_EQ(S_OK, late.hr);
      EXPECT_EQ(VT_DISPATCH, late.result.vt);
      late.result.Clear();
      EXPECT_TRUE(Reports().empty());
    } else {
      EXPECT_EQ(nullptr, part.Get());
      // By name, the failure arrives as DISP_E_EXCEPTION and the member's own code is in scode;
      // the early-bound call returns that code directly.
      EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(c.expected, late.scode);
      // One report from the early-bound call and one from the call by name. Clearing the journal
      // afterwards lets the next case count from zero again.
      ASSERT_EQ(2u, Reports().size());
      for (const host::ErrorReport& report : Reports()) {
        EXPECT_EQ(c.expected, report.hr);
        EXPECT_EQ("CDDividedParts::IDividedPartsAutoImp::Add", report.memberName);
      }
      host::ClearErrorJournal();
    }
    // Without this the call counts of one case would still apply in the next. It drops the
    // expectations but keeps the ON_CALL defaults.
    testing::Mock::VerifyAndClearExpectations(parts);
  }
  // Checked after all six cases: the single file belongs to the ordinary name, so the five refused
  // names left nothing behind.
  EXPECT_EQ(std::vector<std::string>{"piece.par"}, FolderEntries());
}

// The flag reaches the manager as 1 only for 1; Insert passes its object's
// IUnknown, and with no object is Add.
TEST_F(DividedPartsAdd, FlagAndInsertedObject) {
  const std::u16string fileName = DividedPartsWide(folder) + u"/piece.par";
  BStr name(fileName.c_str());
  auto* object = Make<rig::FakeDispatch>("inserted object");
  // These expectations have no action, so the default from SetUp answers and creates the file.
  // They tell the calls apart by flag and object: 2 and -1 both arrive as 0, and 1 stays 1.
  EXPECT_CALL(*parts, CreateDividedPart(3, 0, _, nullptr, _));
  EXPECT_CALL(*parts, CreateDividedPart(3, 0, _, object->AsUnknown(), _));
  EXPECT_CALL(*parts, CreateDividedPart(3, 1, _, nullptr, _));
  ComPtr<IDispatch> part;
  EXPECT_EQ(S_OK, early_->Add(3, 2, name.Get(), part.put()));
  EXPECT_EQ(S_OK, early_->Insert(3, -1, name.Get(), object, part.put()));
  EXPECT_EQ(S_OK, early_->Insert(3, 1, name.Get(), nullptr, part.put()));
  // A null output is refused before the manager is reached; a call would match the last
  // expectation a second time and fail the test. Unlike a refused name, it is not reported.
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, 1, name.Get(), nullptr));
  EXPECT_TRUE(Reports().empty());
}

// No manager: Add and Insert answer E_NOINTERFACE before the name is
// processed; the count, the enumerator and Item report it, the count 0.
TEST_F(DividedPartsAdd, MissingManager) {
  int processed = 0;
  // Replaces the name-processing function while this object lives. It counts calls and passes the
  // name through, so a count of 0 proves the manager is looked for first.
  host::ScopedOrdinal<host::Module::FileManagement, host::kJFile_ProcessFileForCreate> process{
      [&](const GUserText& name, GUserText* out) {
        ++processed;
        *out = name;
        return S_OK;
      }};
  parts->Refuse(IID_IDividedPartsInternal);
  BStr name((DividedPartsWide(folder) + u"/piece.par").c_str());
  ComPtr<IDispatch> part;
  EXPECT_EQ(E_NOINTERFACE, early_->Add(1, 1, name.Get(), part.put()));
  EXPECT_EQ(E_NOINTERFACE, early_->Insert(1, 1, name.Get(), nullptr, part.put()));
  EXPECT_EQ(0, processed);
  // Add and Insert return the missing interface silently, while the three members below report the
  // same code.
  EXPECT_TRUE(Reports().empty());
  // Starts at 5 so that the 0 read afterwards must have been written by the failing call.
  LONG count = 5;
  EXPECT_EQ(E_NOINTERFACE, early_->get_Count(&count));
  EXPECT_EQ(0, count);
  ExpectOneReport(E_NOINTERFACE, "get_Count");
  ComPtr<IUnknown> enumerator;
  EXPECT_EQ(E_NOINTERFACE, early_->get__NewEnum(enumerator.put()));
  ExpectOneReport(E_NOINTERFACE, "get__NewEnum");
  EXPECT_EQ(E_NOINTERFACE, early_->Item(rig::VarI4(1), part.put()));
  ExpectOneReport(E_NOINTERFACE, "Item");
  EXPECT_TRUE(FolderEntries().empty());
}

// ---------------------------------------------------------------- the item

using DividedPartHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<IDividedPartInternal>>>;

class DividedPartItem : public rig::FaceTest<DividedPartHost, IDividedPartAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    part = Open("host divided part", DIID_DividedPart, IID_IDividedPartAuto);
    ASSERT_TRUE(early_);
    object = Make<rig::FakeDispatch>("divided part's object");
    // hasObject and currentFlag are read at each call, so a test changes the host's answer by
    // setting them, with no new ON_CALL. Without an object the call still succeeds and leaves the
    // output untouched.
    ON_CALL(*part, GetObjectAndFlag(_, _)).WillByDefault([this](IUnknown** out, LONG* flag) {
      if (hasObject) (*out = object->AsUnknown())->AddRef();
      *flag = currentFlag;
      return S_OK;
    });
  }

  DividedPartHost* part = nullptr;
  rig::FakeDispatch* object = nullptr;
  bool hasObject = true;
  LONG currentFlag = 0;
};

// 1 sets the flag, anything else clears it; the host is asked only for a
// change, with the part's object.
TEST_F(DividedPartItem, FlagChangesOnlyWhenItDiffers) {
  // The value is first reduced to 1 or 0, then compared with the current flag. For {1, 2, 0}, 2
  // counts as 0 and differs from 1, so 0 is sent; for {0, 2, -1} it equals the current 0 and
  // nothing is sent.
  struct Case {
    LONG current;
    LONG value;
    int passed;  // the flag slot 5 receives, or -1 for no call
  } const cases[] = {{1, 0, 0}, {1, 2, 0}, {1, -1, 0}, {1, 1, -1}, {0, 1, 1}, {0, 0, -1}, {0, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " <- " << c.value);
    currentFlag = c.current;
    if (c.passed < 0) {
      EXPECT_CALL(*part, SetObjectAndFlag(_, _)).Times(0);
    } else {
      EXPECT_CALL(*part, SetObjectAndFlag(object->AsUnknown(), c.passed)).WillOnce(Return(S_OK));
    }
    EXPECT_EQ(S_OK, early_->put_DividedPartFlag(c.value));
    testing::Mock::VerifyAndClearExpectations(part);
    LONG read = 7;
    EXPECT_EQ(S_OK, early_->get_DividedPartFlag(&read));
    // The mock's setter does not alter currentFlag, so the getter still answers the case's
    // starting flag, not the value just put.
    EXPECT_EQ(c.current ? 1 : 0, read);
  }
  // Reading treats any nonzero host flag as set, so 5 reads as 1, whereas writing takes 1 alone as
  // set.
  currentFlag = 5;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"DividedPartFlag", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(1, late.result.lVal);
}

TEST_F(DividedPartItem, ObjectTextAndParent) {
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, early_->get_DividedPartObject(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(object), got.Get());
  got = nullptr;
  EXPECT_CALL(*part, SetObjectAndFlag(_, _)).Times(0);
  // The null object is refused without reaching the host's setter, so the part keeps the object it
  // has.
  EXPECT_EQ(E_INVALIDARG, early_->put_DividedPartObject(nullptr));
  testing::Mock::VerifyAndClearExpectations(part);

  // The parent: the persist manager of the document owning the object.
  auto* manager = Make<rig::FakeDispatch>("persist manager");
  // Stays installed to the end of the test. It also guards the later parent call without an
  // object: a lookup made with null would fail the check on its argument.
  host::ScopedOrdinal<host::Module::DocumentEngine, 1004> persist{[&](IUnknown* of, IUnknown** out) {
    EXPECT_EQ(object->AsUnknown(), of);
    (*out = manager->AsUnknown())->AddRef();
    return S_OK;
  }};
  EXPECT_EQ(S_OK, early_->get_Parent(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(manager), got.Get());

  // No object: the object getter answers E_POINTER, the parent is null.
  hasObject = false;
  got = nullptr;
  EXPECT_EQ(E_POINTER, early_->get_DividedPartObject(got.put()));
  // Starts as a borrowed non-null pointer, without a reference of its own, so the null seen
  // afterwards must come from the getter.
  IDispatch* parent = object;
  EXPECT_EQ(S_OK, early_->get_Parent(&parent));
  EXPECT_EQ(nullptr, parent);

  // The text: copied; none is a null output.
  const OLECHAR* text = u"piece one";
  // Captures text by reference, so setting text to null further down changes the host's answer
  // without another ON_CALL.
  ON_CALL(*part, GetText(_)).WillByDefault([&](const OLECHAR** out) {
    *out = text;
    return S_OK;
  });
  BStr copy;
  EXPECT_EQ(S_OK, early_->get_DividedPartText(copy.put()));
  EXPECT_EQ(std::u16string_view(u"piece one"), copy.View());
  text = nullptr;
  // An arbitrary non-null value, compared but not used as a string. The getter has to overwrite it
  // without freeing it.
  BSTR none = reinterpret_cast<BSTR>(this);
  EXPECT_EQ(S_OK, early_->get_DividedPartText(&none));
  EXPECT_EQ(nullptr, none);
  EXPECT_TRUE(Reports().empty());
}

// A nonzero value of slot 17 must pass the part utilities' test.
TEST_F(DividedPartItem, EntrySeventeenTestsANonzeroValue) {
  // slot is the host's answer, test the utility's verdict, and tests how often the utility must be
  // asked. Zero passes unasked, 9 with a FALSE verdict becomes E_FAIL, and a failing slot returns
  // its own code before the test.
  struct Case {
    LONG_PTR value;
    HRESULT slot;
    BOOL test;
    HRESULT expected;
    int tests;
  } const cases[] = {{0, S_OK, FALSE, S_OK, 0},
                     {9, S_OK, TRUE, S_OK, 1},
                     {9, S_OK, FALSE, E_FAIL, 1},
                     {9, E_ACCESSDENIED, FALSE, E_ACCESSDENIED, 0}};
  for (const Case& c : cases) {
    int tests = 0;
    // Lives for one pass of the loop, so each case gets its own verdict and a counter starting at
    // 0.
    host::ScopedOrdinal<host::Module::PartUtility, 1090> test{[&](LONG_PTR value) {
      ++tests;
      EXPECT_EQ(c.value, value);
      return c.test;
    }};
    ON_CALL(*part, DividedPartEntrySeventeen(_, 0)).WillByDefault([&](LONG_PTR* out, LONG) {
      *out = c.value;
      return c.slot;
    });
    EXPECT_EQ(c.expected, early_->DividedPartEntrySeventeen());
    EXPECT_EQ(c.tests, tests);
  }
}

// The type code asks nothing; without the divided-part interface every other
// member answers E_NOINTERFACE.
TEST_F(DividedPartItem, WithoutTheInterface) {
  part->Refuse(IID_IDividedPartInternal);
  LONG type = 0;
  EXPECT_EQ(S_OK, early_->get_Type(&type));
  EXPECT_EQ(-1940558319, type);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Type", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(-1940558319, late.result.lVal);
  LONG flag = 7;
  EXPECT_EQ(E_NOINTERFACE, early_->get_DividedPartFlag(&flag));
  // The output keeps its 7 when the interface is missing, unlike get_Count of the collection,
  // which sets its output to 0.
  EXPECT_EQ(7, flag);
  EXPECT_EQ(E_NOINTERFACE, early_->put_DividedPartFlag(1));
  ComPtr<IDispatch> got;
  EXPECT_EQ(E_NOINTERFACE, early_->get_DividedPartObject(got.put()));
  EXPECT_EQ(E_NOINTERFACE, early_->get_Parent(got.put()));
  BStr text;
  EXPECT_EQ(E_NOINTERFACE, early_->get_DividedPartText(text.put()));
  EXPECT_EQ(E_NOINTERFACE, early_->DividedPartEntrySix(1));
  EXPECT_EQ(E_NOINTERFACE, early_->DividedPartEntrySeventeen());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- application and parent

// Both classes take the application from the document engine without asking
// the outer object; the collection's parent is the persist manager of its
// document, the item's that of the document owning its object.
TEST_F(DividedPartsAdd, ApplicationAndParentComeFromTheDocumentEngine) {
  auto* application = Make<rig::FakeDispatch>("application");
  auto* manager = Make<rig::FakeDispatch>("persist manager");
  HRESULT managerAnswer = S_OK;
  bool giveManager = true;
  // Stands in for the engine's application lookup, which must be asked for IUnknown; the client
  // still receives the IDispatch of the same object.
  host::ScopedOrdinal<host::Module::DocumentEngine, 47> app{[&](REFIID riid, IUnknown** out) {
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    (*out = application->AsUnknown())->AddRef();
    return S_OK;
  }};
  // Reads managerAnswer and giveManager by reference, so the steps below switch from success to
  // failure to an empty success. The document is looked up from the collection's own identity.
  host::ScopedOrdinal<host::Module::DocumentEngine, 1004> persist{[&](IUnknown* of, IUnknown** out) {
    EXPECT_EQ(parts->Identity(), of);
    if (giveManager) (*out = manager->AsUnknown())->AddRef();
    return managerAnswer;
  }};
  parts->Refuse(IID_IDividedPartsInternal);  // not asked
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, early_->get_Application(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(application), got.Get());
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(manager), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  // A failed lookup, or none found: reported.
  managerAnswer = E_ACCESSDENIED;
  giveManager = false;
  EXPECT_EQ(E_ACCESSDENIED, early_->get_Parent(got.put()));
  ExpectOneReport(E_ACCESSDENIED, "get_Parent");
  managerAnswer = S_OK;
  // Success without a manager becomes E_POINTER and is reported. The item differs: with no object
  // its parent is null, with S_OK and no report.
  EXPECT_EQ(E_POINTER, early_->get_Parent(got.put()));
  ExpectOneReport(E_POINTER, "get_Parent");
}

TEST_F(DividedPartItem, ApplicationComesFromTheDocumentEngine) {
  auto* application = Make<rig::FakeDispatch>("application");
  host::ScopedOrdinal<host::Module::DocumentEngine, 47> app{[&](REFIID, IUnknown** out) {
    (*out = application->AsUnknown())->AddRef();
    return S_OK;
  }};
  // Refusing the interface shows that the application is found without it, though other members of
  // the item need it.
  part->Refuse(IID_IDividedPartInternal);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Application", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(application), late.result.pdispVal);
  late.result.Clear();
}

}  // namespace
