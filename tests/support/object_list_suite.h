// The typed suites of the items with two object lists (split curves, split
// faces: framework/blocks/ObjectListEdit.h) and of their collections, end to
// end. A class and its collection named by the house rule join with one line
// (at file scope, after their generated headers):
//
//   ZQ_OBJECT_LIST_SUITES(SplitCurve, SplitCurves, ".\\src\\splitcurve", ".\\src\\splitcurves",
//                         kSplitCurveLines, true, AreCurvesValid);
//
// It states the four rows (SplitCurveRow and SplitCurvesRow for the common
// feature and collection members, SplitCurveEditRow, SplitCurvesListRow) and
// instantiates the four suites under the classes' names: the item's report
// lines, whether the host's Edit takes the feature's current input (the
// change is installed with it, or with null in its place) and the
// collection's test of a first list.
//
// The fixture: two curves (targets) whose host objects the framework-automation
// module gives, two elements (tools) of which only the first has one (the
// second reaches the host as its own IUnknown, yet answers the migration
// interface like a host object: migrating it would show), two input records;
// the resets, transmigrations, the bracket, the change and the freeing of the
// records go to one journal, each object by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "internal/sectionrecords.h"
#include "ole/afx.h"
#include "feature_suite.h"
#include "rig.h"
#include "slot_table.h"
#include "suite_row.h"

namespace rig {

struct ObjectListRow {
  const IID& dispatchIID;
  const IID& vtableIID;
  const char* path;
  const char* implementation;
  bool passesInput;  // the change takes the feature's current input
};

template <class Row>
using ObjectListHost = FakeHostObject<testing::NiceMock<Mock<typename Row::Internal>>,
                                      testing::NiceMock<Mock<IPersistManager>>>;

// An automation object the host has no host object for that answers the
// migration interface all the same (as an object that is itself a reference
// would): whatever migrates it shows in the journal.
class MigratingDispatch final : public FakeObject,
                                public DispatchWithoutMembers,
                                public testing::NiceMock<Mock<IProxyMigration>> {
 public:
  explicit MigratingDispatch(const char* name) : FakeObject(name) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
      *ppv = static_cast<IDispatch*>(this);
    else if (IsEqualIID(riid, IID_IProxyMigration))
      *ppv = static_cast<IProxyMigration*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return static_cast<IDispatch*>(this); }
};

// The client objects of both lists: curves 1 and 2 and element 1 have host
// objects (the framework-automation module gives them); element 2 has none
// and reaches the host as its own IUnknown, which answers the migration
// interface. Every object is named for the journal.
template <class Host, class Automation>
class ObjectListClients : public FaceTest<Host, Automation> {
 protected:
  using Migrating = HostFake<Mock<IProxyMigration>>;

  void MakeObjects() {
    for (const char* name : {"curve 1", "curve 2", "element 1"}) {
      FakeDispatch* client = this->template Make<FakeDispatch>(name);
      clients.push_back(client);
      names[client->AsUnknown()] = name;
    }
    MigratingDispatch* element = this->template Make<MigratingDispatch>("element 2");
    clients.push_back(element);
    names[element->AsUnknown()] = "element 2";
    JournalMigrations(element, "element 2");
    for (const char* name : {"host curve 1", "host curve 2", "host element 1", "input 1", "input 2"}) {
      Migrating* object = this->template Make<Migrating>(name);
      hosts.push_back(object);
      names[object->AsUnknown()] = name;
      JournalMigrations(object, name);
    }
    first = Array({clients[0], clients[1]});
    second = Array({clients[2], clients[3]});
  }
  // The object's resets and transmigrations (with any values) go to the
  // journal, answering as the test says.
  template <class Object>
  void JournalMigrations(Object* object, const char* name) {
    using testing::_;
    ON_CALL(*object, Reset()).WillByDefault([this, name] {
      journal.push_back(std::string("reset ") + name);
      return resetAnswer[name];
    });
    ON_CALL(*object, Transmigrate(_, _, _)).WillByDefault([this, name](LONG a, LONG b, LONG c) {
      journal.push_back(std::string("transmigrate ") + name +
                        (a == 0 && b == 1 && c == 0 ? "" : " with other values"));
      return transmigrateAnswer[name];
    });
  }
  void TearDown() override {
    SafeArrayDestroy(first);
    SafeArrayDestroy(second);
    FaceTest<Host, Automation>::TearDown();
  }

  static SAFEARRAY* Array(const std::vector<IDispatch*>& objects) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
      SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
    return array;
  }
  // The array's holder as a late-bound SAFEARRAY(IDispatch*)* argument.
  static VARIANT ArrayRef(SAFEARRAY** array) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    value.pparray = array;
    return value;
  }
  std::string NameOf(IUnknown* object) {
    if (!object) return "null";
    auto found = names.find(object);
    return found == names.end() ? "?" : found->second;
  }
  std::string ListOf(LONG count, IUnknown** objects) {
    std::string text = std::to_string(count) + ":";
    if (!objects) return text + "null";
    for (LONG i = 0; i < count; ++i) text += (i ? "," : "") + NameOf(objects[i]);
    return text;
  }

  std::vector<IDispatch*> clients;
  std::vector<Migrating*> hosts;
  std::map<IUnknown*, std::string> names;
  std::map<std::string, HRESULT> resetAnswer;
  std::map<std::string, HRESULT> transmigrateAnswer;
  SAFEARRAY* first = nullptr;
  SAFEARRAY* second = nullptr;
  std::vector<std::string> journal;

  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> internal_{[this](IDispatch* object, IUnknown** out) {
    for (std::size_t i = 0; i < 3; ++i)
      if (object == clients[i]) (*out = hosts[i]->AsUnknown())->AddRef();
    return *out ? S_OK : E_FAIL;
  }};
};

template <class Row>
class ObjectListEdits : public ObjectListClients<ObjectListHost<Row>, typename Row::Automation> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    item = this->Open("host split item", Row::kRow.dispatchIID, Row::kRow.vtableIID);
    ASSERT_TRUE(this->early_);
    const auto change = [this](IUnknown* outer, IUnknown* input, LONG firstCount, IUnknown** firstList,
                               LONG secondCount, IUnknown** secondList) {
      EXPECT_EQ(item->Identity(), outer);
      inFrame = AfxGetModuleState() == AfxGetAppModuleState();
      this->journal.push_back("edit " + this->NameOf(input) + " " + this->ListOf(firstCount, firstList) + " " +
                              this->ListOf(secondCount, secondList));
      return editAnswer;
    };
    using testing::_;
    if constexpr (Row::kRow.passesInput)
      ON_CALL(*item, Edit(_, _, _, _, _, _)).WillByDefault(change);
    else
      ON_CALL(*item, Edit(_, _, _, _, _))
          .WillByDefault([change](IUnknown* outer, LONG firstCount, IUnknown** firstList, LONG secondCount,
                                  IUnknown** secondList) {
            return change(outer, nullptr, firstCount, firstList, secondCount, secondList);
          });
    this->MakeObjects();
    records = {SectionRecord{this->hosts[3]->AsUnknown(), IID_IUnknown, 0},
               SectionRecord{this->hosts[4]->AsUnknown(), IID_IUnknown, 0}};
  }

  // The journal of an edit of both full lists with the current input `input`.
  std::vector<std::string> FullEdit(const std::string& input) const {
    return {"list 1",
            "reset host curve 1",
            "reset host curve 2",
            "reset host element 1",
            "begin",
            "edit " + (Row::kRow.passesInput ? input : std::string("null")) +
                " 2:host curve 1,host curve 2 2:host element 1,element 2",
            "transmigrate host curve 1",
            "transmigrate host curve 2",
            "transmigrate host element 1",
            "end 5",
            "free"};
  }
  HRESULT Edit(LONG firstCount, SAFEARRAY** firstList, LONG secondCount, SAFEARRAY** secondList) {
    return this->early_->Edit(firstCount, firstList, secondCount, secondList);
  }
  static std::string EditName() { return std::string(Row::kRow.implementation) + "::Edit"; }
  void ExpectEditReport(HRESULT hr) {
    ExpectMemberReport(hr, kReportsWithoutLine, Row::kRow.path, Row::kRow.implementation, "Edit");
  }

  ObjectListHost<Row>* item = nullptr;
  std::vector<SectionRecord> records;
  HRESULT listAnswer = S_OK;
  HRESULT editAnswer = S_OK;
  bool inFrame = false;

  host::ScopedOrdinal<host::Module::PartModelling, 12096> list_{
      [this](IUnknown* feature, LONG kind, SectionRecord** out, LONG_PTR* context, LONG* count,
             ISectionListSetter** setter, LONG* options) {
        EXPECT_TRUE(feature != nullptr);
        EXPECT_EQ(nullptr, context);
        EXPECT_EQ(nullptr, setter);
        EXPECT_EQ(nullptr, options);
        this->journal.push_back("list " + std::to_string(kind));
        if (FAILED(listAnswer)) return listAnswer;
        *out = records.empty() ? nullptr : records.data();
        *count = static_cast<LONG>(records.size());
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 12097> free_{[this](SectionRecord** out, LONG* count) {
    EXPECT_TRUE(count != nullptr);
    this->journal.push_back("free");
    *out = nullptr;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    this->journal.push_back("begin");
    *cookie = 5;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    this->journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};
};

TYPED_TEST_SUITE_P(ObjectListEdits);

// Both lists, early- and late-bound: the records, the resets (the element
// that reached the host as its own IUnknown never), the change inside the
// bracket with the first record's object, the transmigrations, the records
// freed; nothing reported.
TYPED_TEST_P(ObjectListEdits, ReplacesBothListsInsideTheBracket) {
  EXPECT_EQ(S_OK, this->Edit(2, &this->first, 2, &this->second));
  EXPECT_EQ(this->FullEdit("input 1"), this->journal);
  this->journal.clear();
  VARIANT firstArg = TestFixture::ArrayRef(&this->first);
  VARIANT secondArg = TestFixture::ArrayRef(&this->second);
  const LateCall late =
      Invoke(this->dispatch_.Get(), u"Edit", DISPATCH_METHOD, {VarI4(2), firstArg, VarI4(2), secondArg});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(this->FullEdit("input 1"), this->journal);
  EXPECT_TRUE(this->Reports().empty());
}

// Without input records the current input is null and the edit is made;
// a failed listing is reported and changes nothing.
TYPED_TEST_P(ObjectListEdits, CurrentInput) {
  this->records.clear();
  EXPECT_EQ(S_OK, this->Edit(2, &this->first, 2, &this->second));
  std::vector<std::string> expected = this->FullEdit("null");
  expected.pop_back();  // no list to free
  EXPECT_EQ(expected, this->journal);
  this->journal.clear();
  this->listAnswer = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, this->Edit(2, &this->first, 2, &this->second));
  EXPECT_EQ(std::vector<std::string>{"list 1"}, this->journal);
  this->ExpectEditReport(E_ACCESSDENIED);
}

// A list of 0 passes a null array whatever the holder; no curve is reset or
// transmigrated, the flagged element still is.
TYPED_TEST_P(ObjectListEdits, EmptyFirstList) {
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(S_OK, this->Edit(0, nullptr, 1, &this->second));
  EXPECT_EQ(S_OK, this->Edit(0, &none, 0, nullptr));
  const std::string input = TypeParam::kRow.passesInput ? "input 1" : "null";
  const std::vector<std::string> expected = {
      "list 1", "reset host element 1", "begin", "edit " + input + " 0:null 1:host element 1",
      "transmigrate host element 1", "end 5", "free",
      "list 1", "begin", "edit " + input + " 0:null 0:null", "end 5", "free"};
  EXPECT_EQ(expected, this->journal);
}

// Counts their arrays do not hold, a null array with a count, an object the
// host has none for in the first list, a null object: E_INVALIDARG, nothing
// reset, no bracket, no change.
TYPED_TEST_P(ObjectListEdits, RefusedLists) {
  SAFEARRAY* none = nullptr;
  SAFEARRAY* withoutHostObject = TestFixture::Array({this->clients[0], this->clients[3]});
  SAFEARRAY* withNull = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  struct Case {
    LONG firstCount;
    SAFEARRAY** firstList;
    LONG secondCount;
    SAFEARRAY** secondList;
  };
  const Case cases[] = {{2, nullptr, 2, &this->second},       {2, &none, 2, &this->second},
                        {3, &this->first, 2, &this->second},  {-1, &this->first, 2, &this->second},
                        {2, &this->first, 2, nullptr},         {2, &this->first, 3, &this->second},
                        {2, &withoutHostObject, 2, &this->second}, {2, &withNull, 2, &this->second},
                        {2, &this->first, 2, &withNull}};
  for (const Case& c : cases) {
    EXPECT_EQ(E_INVALIDARG, this->Edit(c.firstCount, c.firstList, c.secondCount, c.secondList));
    for (const std::string& entry : this->journal) EXPECT_TRUE(entry == "list 1" || entry == "free") << entry;
    this->journal.clear();
  }
  SafeArrayDestroy(withoutHostObject);
  SafeArrayDestroy(withNull);
}

// A failed reset of the first list is returned before the bracket; a failed
// transmigration of it replaces the change's success, reported at Edit; the
// change's own failure is reported and the bracket still closed; the
// flagged element's results are not examined.
TYPED_TEST_P(ObjectListEdits, MigrationAndChangeFailures) {
  this->resetAnswer["host curve 2"] = E_ABORT;
  EXPECT_EQ(E_ABORT, this->Edit(2, &this->first, 2, &this->second));
  EXPECT_EQ((std::vector<std::string>{"list 1", "reset host curve 1", "reset host curve 2", "free"}), this->journal);
  for (const host::ErrorReport& report : this->Reports()) EXPECT_NE(this->EditName(), report.memberName);
  this->resetAnswer.clear();
  this->journal.clear();
  host::ClearErrorJournal();
  this->transmigrateAnswer["host curve 1"] = E_ABORT;
  this->resetAnswer["host element 1"] = E_FAIL;
  this->transmigrateAnswer["host element 1"] = E_FAIL;
  EXPECT_EQ(E_ABORT, this->Edit(2, &this->first, 2, &this->second));
  std::vector<std::string> expected = this->FullEdit("input 1");
  expected.erase(expected.begin() + 7);  // the curves' transmigration stops at its failure
  EXPECT_EQ(expected, this->journal);
  ASSERT_FALSE(this->Reports().empty());
  EXPECT_EQ(E_ABORT, this->Reports().back().hr);
  EXPECT_EQ(this->EditName(), this->Reports().back().memberName);
  this->resetAnswer.clear();
  this->transmigrateAnswer.clear();
  this->journal.clear();
  host::ClearErrorJournal();
  this->editAnswer = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED, this->Edit(2, &this->first, 2, &this->second));
  EXPECT_EQ(this->FullEdit("input 1"), this->journal);
  this->ExpectEditReport(E_UNEXPECTED);
}

// The change runs in the library's module state; the caller's is back after.
TYPED_TEST_P(ObjectListEdits, RunsInTheMethodFrame) {
  AFX_MODULE_STATE other{};
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  const HRESULT hr = this->Edit(2, &this->first, 2, &this->second);
  EXPECT_EQ(&other, AfxGetModuleState());
  AfxSetModuleState(before);
  EXPECT_EQ(S_OK, hr);
  EXPECT_TRUE(this->inFrame);
}

// A document without a persist manager: the edit is made without the bracket.
TYPED_TEST_P(ObjectListEdits, WithoutPersistManager) {
  this->item->Refuse(IID_IPersistManager);
  EXPECT_EQ(S_OK, this->Edit(2, &this->first, 2, &this->second));
  std::vector<std::string> expected = this->FullEdit("input 1");
  std::erase(expected, "begin");
  std::erase(expected, "end 5");
  EXPECT_EQ(expected, this->journal);
}

REGISTER_TYPED_TEST_SUITE_P(ObjectListEdits, ReplacesBothListsInsideTheBracket, CurrentInput, EmptyFirstList,
                            RefusedLists, MigrationAndChangeFailures, RunsInTheMethodFrame, WithoutPersistManager);


// The collections over the same lists: Add and the host's test of a first
// list. A row adds to ObjectListRow (passesInput unused) the suite's name,
// the test's name, its automation member and how to install the host's test
// (ZQ_OBJECT_LIST_SUITES writes it).
template <class Row>
using ObjectListCollectionHost = FakeHostObject<testing::NiceMock<Mock<typename Row::Internal>>>;

template <class Row>
class ObjectListCollections : public ObjectListClients<ObjectListCollectionHost<Row>, typename Row::Automation> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list = this->Open("host split list", Row::kRow.dispatchIID, Row::kRow.vtableIID);
    ASSERT_TRUE(this->early_);
    this->MakeObjects();
    made = this->template Make<FakeDispatch>("new split");
    ON_CALL(*list, Add(testing::_, testing::_, testing::_, testing::_, testing::_))
        .WillByDefault([this](LONG firstCount, IUnknown** firstList, LONG secondCount, IUnknown** secondList,
                              IUnknown** out) {
          this->journal.push_back("add " + this->ListOf(firstCount, firstList) + " " +
                                  this->ListOf(secondCount, secondList));
          (*out = made->AsUnknown())->AddRef();
          return S_OK;
        });
    Row::OnTest(*list, [this](LONG count, IUnknown** objects) {
      this->journal.push_back("test " + this->ListOf(count, objects));
      return testAnswer;
    });
  }
  HRESULT Test(LONG count, SAFEARRAY** objects, VARIANT_BOOL* valid) {
    return (this->early_.Get()->*Row::kTest)(count, objects, valid);
  }

  ObjectListCollectionHost<Row>* list = nullptr;
  FakeDispatch* made = nullptr;
  HRESULT testAnswer = S_OK;
};

TYPED_TEST_SUITE_P(ObjectListCollections);

// Add hands the host both lists (the first as host objects, the second as
// host objects or own IUnknowns; a list of 0 as a null array), resets and
// transmigrates nothing and hands back the new object; early- and
// late-bound.
TYPED_TEST_P(ObjectListCollections, AddPassesBothLists) {
  ComPtr<IDispatch> out;
  EXPECT_EQ(S_OK, this->early_->Add(2, &this->first, 2, &this->second, out.put()));
  EXPECT_EQ(static_cast<IDispatch*>(this->made), out.Get());
  EXPECT_EQ(S_OK, this->early_->Add(0, nullptr, 1, &this->second, out.put()));
  const LateCall late = Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                               {VarI4(2), TestFixture::ArrayRef(&this->first), VarI4(0),
                                TestFixture::ArrayRef(&this->second)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  const std::vector<std::string> expected = {"add 2:host curve 1,host curve 2 2:host element 1,element 2",
                                             "add 0:null 1:host element 1", "add 2:host curve 1,host curve 2 0:null"};
  EXPECT_EQ(expected, this->journal);
  EXPECT_TRUE(this->Reports().empty());
}

// A null output, a count without its array, an object of the first list
// without a host object: E_INVALIDARG, no host call; an object of the second
// list that answers nothing: its refusal, reported at Add.
TYPED_TEST_P(ObjectListCollections, AddRefusals) {
  ComPtr<IDispatch> out;
  SAFEARRAY* withoutHostObject = TestFixture::Array({this->clients[0], this->clients[3]});
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(2, &this->first, 2, &this->second, nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(2, nullptr, 2, &this->second, out.put()));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(2, &this->first, 1, nullptr, out.put()));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(2, &withoutHostObject, 2, &this->second, out.put()));
  SafeArrayDestroy(withoutHostObject);
  EXPECT_TRUE(this->journal.empty());
  EXPECT_TRUE(this->Reports().empty());
  auto* refusing = this->template Make<RefusingDispatch>();
  SAFEARRAY* refused = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(refused, &at, static_cast<IDispatch*>(refusing));
  EXPECT_EQ(E_NOINTERFACE, this->early_->Add(2, &this->first, 1, &refused, out.put()));
  SafeArrayDestroy(refused);
  EXPECT_TRUE(this->journal.empty());
  ExpectMemberReport(E_NOINTERFACE, kReportsWithoutLine, TypeParam::kRow.path, TypeParam::kRow.implementation,
                     "Add");
}

// The host's test: only exactly S_OK gives VARIANT_TRUE; its answer is the
// result, unreported. A null output: E_INVALIDARG, reported, no host call.
TYPED_TEST_P(ObjectListCollections, OnlySOkIsValid) {
  struct Case {
    HRESULT answer;
    VARIANT_BOOL valid;
  };
  for (const Case& c : {Case{S_OK, VARIANT_TRUE}, Case{S_FALSE, VARIANT_FALSE}, Case{E_FAIL, VARIANT_FALSE}}) {
    this->testAnswer = c.answer;
    VARIANT_BOOL valid = 7;
    EXPECT_EQ(c.answer, this->Test(2, &this->first, &valid));
    EXPECT_EQ(c.valid, valid);
  }
  EXPECT_EQ(3u, this->journal.size());
  EXPECT_EQ("test 2:host curve 1,host curve 2", this->journal.back());
  EXPECT_TRUE(this->Reports().empty());
  this->testAnswer = S_OK;
  const LateCall late = Invoke(this->dispatch_.Get(), TypeParam::kTestWide, DISPATCH_METHOD,
                               {VarI4(0), TestFixture::ArrayRef(&this->first)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_BOOL, late.result.vt);
  EXPECT_EQ(VARIANT_TRUE, late.result.boolVal);
  EXPECT_EQ("test 0:null", this->journal.back());
  this->journal.clear();
  EXPECT_EQ(E_INVALIDARG, this->Test(2, &this->first, nullptr));
  EXPECT_EQ(E_INVALIDARG, this->Test(2, nullptr, nullptr));
  EXPECT_TRUE(this->journal.empty());
  ASSERT_EQ(2u, this->Reports().size());
  EXPECT_EQ(std::string(TypeParam::kRow.implementation) + "::" + TypeParam::kTestName,
            this->Reports()[0].memberName);
  host::ClearErrorJournal();
  VARIANT_BOOL valid = VARIANT_TRUE;
  EXPECT_EQ(E_INVALIDARG, this->Test(2, nullptr, &valid));
  EXPECT_EQ(VARIANT_FALSE, valid);
  EXPECT_TRUE(this->journal.empty());
}

REGISTER_TYPED_TEST_SUITE_P(ObjectListCollections, AddPassesBothLists, AddRefusals, OnlySOkIsValid);

// The slot tables of the classes: a collection's table is the common
// collection rows, its Add and its test covered by the suite above, and
// `more` (members the class adds, with their tests).
class ObjectListTables : public ServerTest {
 protected:
  template <class Row>
  void ExpectCollectionTable(const char* hostName, std::vector<Elsewhere> more = {}) {
    using I = typename Row::Internal;
    auto* list = this->template Make<FakeHostObject<Recorder<I>>>(hostName, Row::kRow.dispatchIID, factory_.Get());
    const std::string suite = std::string(Row::kSuite) + "/ObjectListCollections.";
    more.insert(more.begin(), {{"Add", suite + "AddPassesBothLists"}, {Row::kTestName, suite + "OnlySOkIsValid"}});
    ExpectSlotTable(list, {Row::kRow.dispatchIID, Row::kRow.vtableIID, CommonCollectionRows<I>(), more});
  }
};

}  // namespace rig

#define ZQ_OBJECT_LIST_SUITES(Item, Items, itemPath, itemsPath, itemLines, passesInput, Test)                    \
  namespace {                                                                                                    \
  ZQ_SUITE_ROW(Item##Row, rig::FeatureRow, Item, itemPath, {.parentFallback = true, .partServicesName = true},   \
               itemLines);                                                                                       \
  ZQ_SUITE_ROW(Items##Row, rig::CollectionRow, Items, itemsPath, rig::kApplicationItemLines);                    \
  ZQ_SUITE_ROW(Item##EditRow, rig::ObjectListRow, Item, itemPath, passesInput);                                  \
  struct Items##ListRow {                                                                                        \
    using Internal = I##Items##Internal;                                                                         \
    using Automation = I##Items##Auto;                                                                           \
    static constexpr rig::ObjectListRow kRow{DIID_##Items, IID_I##Items##Auto, itemsPath,                        \
                                             "CD" #Items "::I" #Items "AutoImp", false};                         \
    static constexpr const char* kSuite = #Items;                                                                \
    static constexpr const char* kTestName = #Test;                                                              \
    static constexpr const char16_t* kTestWide = u"" #Test;                                                      \
    static constexpr auto kTest = &I##Items##Auto::Test;                                                         \
    template <class Host, class F>                                                                               \
    static void OnTest(Host& host, F test) {                                                                     \
      ON_CALL(host, Test(testing::_, testing::_)).WillByDefault(test);                                           \
    }                                                                                                            \
  };                                                                                                             \
  }                                                                                                              \
  namespace rig {                                                                                                \
  ZQ_FEATURE_SUITE(Item, Item##Row);                                                                             \
  ZQ_COLLECTION_SUITE(Items, Items##Row);                                                                        \
  INSTANTIATE_TYPED_TEST_SUITE_P(Item, ObjectListEdits, Item##EditRow);                                          \
  INSTANTIATE_TYPED_TEST_SUITE_P(Items, ObjectListCollections, Items##ListRow);                                   \
  }                                                                                                              \
  static_assert(true)
