// Swept protrusions and cutouts with their collections, end to end: the rows
// of the common feature and collection members, the slot tables against
// PART.tlb, the two section lists over steered section services, the lock
// axis and the integer settings as numbered attributes over a host whose
// attribute store the test keeps, and the collections' Add.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "attribute_store.h"
#include "host_journal.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/protrusions.h"
#include "fakes/protrusions_rec.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/protrusions.h"
#include "section_services.h"

namespace {

// The number of non-throwing array allocations still to refuse (0: none).
int g_sweptRefusedArrays = 0;

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (g_sweptRefusedArrays > 0) {
    --g_sweptRefusedArrays;
    return nullptr;
  }
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

// Every lookup of the swept items reports; so do the collections'
// application, parent and Item.
ZQ_SUITE_ROW(SweptProtrusionRow, rig::FeatureRow, SweptProtrusion, ".\\src\\Cdswpptn", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(SweptCutoutRow, rig::FeatureRow, SweptCutout, ".\\src\\Cdswpcut", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(SweptProtrusionsRow, rig::CollectionRow, SweptProtrusions, ".\\src\\Cdswptns",
             rig::kApplicationParentItemLines);
ZQ_SUITE_ROW(SweptCutoutsRow, rig::CollectionRow, SweptCutouts, ".\\src\\Cdswcuts", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(SweptProtrusion, SweptProtrusionRow);
ZQ_FEATURE_SUITE(SweptCutout, SweptCutoutRow);
ZQ_COLLECTION_SUITE(SweptProtrusions, SweptProtrusionsRow);
ZQ_COLLECTION_SUITE(SweptCutouts, SweptCutoutsRow);
}  // namespace rig

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::NiceMock;
using testing::Return;

// ---------------------------------------------------------------- slot tables

// The section lists and the settings reach no internal interface (the tests
// below check them through the part-modelling services).
class SweptSlotTables : public rig::ServerTest {
 protected:
  template <class Own>
  void ExpectSwept(const IID& dispatchIID, const IID& vtableIID, const char* instantiation) {
    auto* feature = Make<rig::FeatureRecorder<Own, IProfileFeatureInternal>>("host sweep", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
    for (rig::SlotRow& row : rig::ProfileRows())
      if (std::string(row.member) != "GetProfiles") rows.push_back(row);
    for (const char* member : {"GetPaths", "GetSections", "get_LockAxis", "put_LockAxis", "get_SectionAlignment",
                               "put_SectionAlignment", "get_FaceMerge", "put_FaceMerge", "get_FaceContinuity",
                               "put_FaceContinuity"})
      rows.push_back({member, {}});
    std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere(instantiation);
    elsewhere.push_back({"SetPaths", "SweptSections.ListsAreReplacedByKind"});  // a count its array holds
    elsewhere.push_back({"SetSections", "SweptSections.ListsAreReplacedByKind"});
    rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rows, elsewhere});
  }
  template <class Internal>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID) {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<Internal>>>("host sweeps", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<Internal>();
    rows.push_back({"Add", {rig::Slot<Internal>(12)}});
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID, rows, {}});
  }
};

TEST_F(SweptSlotTables, SweptProtrusion) {
  ExpectSwept<ISweptProtrusionInternal>(DIID_SweptProtrusion, IID_ISweptProtrusionAuto, "SweptProtrusion");
}
TEST_F(SweptSlotTables, SweptCutout) {
  ExpectSwept<ISweptCutoutInternal>(DIID_SweptCutout, IID_ISweptCutoutAuto, "SweptCutout");
}
TEST_F(SweptSlotTables, SweptProtrusions) {
  ExpectCollection<ISweptProtrusionsInternal>(DIID_SweptProtrusions, IID_ISweptProtrusionsAuto);
}
TEST_F(SweptSlotTables, SweptCutouts) {
  ExpectCollection<ISweptCutoutsInternal>(DIID_SweptCutouts, IID_ISweptCutoutsAuto);
}

// ---------------------------------------------------------------- the twins

struct SweptProtrusionTwin {
  ZQ_TWIN_TYPES(SweptProtrusion, SweptProtrusions);
  static constexpr const char* kPath = ".\\src\\Cdswpptn";
  static constexpr const char* kImp = "CDSweptProtrusion::ISweptProtrusionAutoImp";
  static constexpr const char* kCollectionPath = ".\\src\\Cdswptns";
  static constexpr const char* kCollectionImp = "CDSweptProtrusions::ISweptProtrusionsAutoImp";
};
struct SweptCutoutTwin {
  ZQ_TWIN_TYPES(SweptCutout, SweptCutouts);
  static constexpr const char* kPath = ".\\src\\Cdswpcut";
  static constexpr const char* kImp = "CDSweptCutout::ISweptCutoutAutoImp";
  static constexpr const char* kCollectionPath = ".\\src\\Cdswcuts";
  static constexpr const char* kCollectionImp = "CDSweptCutouts::ISweptCutoutsAutoImp";
};
using SweptTwins = testing::Types<SweptProtrusionTwin, SweptCutoutTwin>;

// ---------------------------------------------------------------- the section lists

template <class T>
using SweptHost = rig::FakeHostObject<NiceMock<Mock<typename T::Own>>, NiceMock<Mock<IFeatureInternal>>,
                                      NiceMock<Mock<IPersistManager>>, NiceMock<Mock<IProfileFeatureInternal>>>;

template <class T>
class SweptSections : public rig::FaceTest<SweptHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    sweep = this->Open("host sweep", T::kDispatch, T::kVtable);
    setter = this->template Make<section_rig::ListSetter>("section-list setter");
    services = std::make_unique<section_rig::SectionServices>(sweep->Identity(), setter);
    for (const char* name : {"path", "first section", "second section", "third section"})
      made.push_back(this->template Make<rig::FakeDispatch>(name));
    for (const char* name : {"new path", "new section"})
      sections.push_back(this->template Make<section_rig::SectionObject>(name));
    arraysBefore = host::LiveObjectArrayCount();
  }
  void TearDown() override {
    EXPECT_EQ(services->handedOut, services->freed) << "a host section list was not given back";
    EXPECT_EQ(arraysBefore, host::LiveObjectArrayCount()) << "an unpacked array was left unfreed";
    services.reset();
    rig::FaceTest<SweptHost<T>, typename T::Automation>::TearDown();
  }

  SweptHost<T>* sweep = nullptr;
  section_rig::ListSetter* setter = nullptr;
  std::unique_ptr<section_rig::SectionServices> services;
  std::vector<rig::FakeObject*> made;      // objects of the host's lists
  std::vector<rig::FakeObject*> sections;  // objects that are sections, for new lists
  long arraysBefore = 0;
};
TYPED_TEST_SUITE(SweptSections, SweptTwins);

// The paths are the list of kind 69, the sections that of kind 51; each
// reaches the client as its objects' IDispatch with the count; a kind the
// feature does not have is E_FAIL with both outputs untouched. Nothing
// reports.
TYPED_TEST(SweptSections, ListsAreReadByKind) {
  auto& services = *this->services;
  services.lists[69] = {this->made[0]};
  services.lists[51] = {this->made[1], this->made[2], this->made[3]};
  LONG count = 0;
  SAFEARRAY* array = nullptr;
  ASSERT_EQ(S_OK, this->early_->GetPaths(&count, &array));
  EXPECT_EQ(1, count);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  EXPECT_EQ(VT_DISPATCH, vt);
  EXPECT_EQ(std::vector<IUnknown*>{this->made[0]->AsUnknown()}, section_rig::IdentitiesIn(array));
  ASSERT_EQ(S_OK, this->early_->GetSections(&count, &array));  // replaces the caller's array
  EXPECT_EQ(3, count);
  EXPECT_EQ((std::vector<IUnknown*>{this->made[1]->AsUnknown(), this->made[2]->AsUnknown(),
                                    this->made[3]->AsUnknown()}),
            section_rig::IdentitiesIn(array));
  EXPECT_EQ((std::vector<LONG>{69, 51}), services.kinds);

  VARIANT held;
  VariantInit(&held);
  held.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  held.pparray = &array;
  LONG lateCount = 0;
  VARIANT countRef;
  VariantInit(&countRef);
  countRef.vt = VT_BYREF | VT_I4;
  countRef.plVal = &lateCount;
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"GetPaths", DISPATCH_METHOD, {countRef, held}).hr);
  EXPECT_EQ(1, lateCount);

  services.lists.erase(69);
  count = 9;
  SAFEARRAY* before = array;
  EXPECT_EQ(E_FAIL, this->early_->GetPaths(&count, &array));
  EXPECT_EQ(9, count);
  EXPECT_EQ(before, array);
  SafeArrayDestroy(array);
  EXPECT_EQ(E_INVALIDARG, this->early_->GetSections(nullptr, &array));
  EXPECT_EQ(E_INVALIDARG, this->early_->GetSections(&count, nullptr));
  EXPECT_TRUE(this->Reports().empty());
}

// A list is replaced by the client's objects (kind 69 by SetPaths, 51 by
// SetSections) without a recompute; a count of 0, a null array or a count the
// array does not hold is E_INVALIDARG before the host is asked; the host's
// refusal is the result.
TYPED_TEST(SweptSections, ListsAreReplacedByKind) {
  auto& services = *this->services;
  services.lists[69] = {this->made[0]};
  services.lists[51] = {this->made[1]};
  SafeArrayPtr client(section_rig::ClientObjects(this->sections, 3, VT_UNKNOWN));
  SAFEARRAY* holder = client.Get();
  EXPECT_EQ(S_OK, this->early_->SetSections(2, &holder));
  EXPECT_EQ(S_OK, this->early_->SetPaths(1, &holder));
  IUnknown* path = this->sections[0]->AsUnknown();
  IUnknown* section = this->sections[1]->AsUnknown();
  ASSERT_EQ(1u, services.replaced[51].size());
  EXPECT_EQ((std::vector<IUnknown*>{path, section}), services.replaced[51][0]);
  ASSERT_EQ(1u, services.replaced[69].size());
  EXPECT_EQ(std::vector<IUnknown*>{path}, services.replaced[69][0]);
  EXPECT_EQ(3, services.announced);
  EXPECT_EQ(2, services.completed);
  EXPECT_EQ(0, services.recomputed);

  services.setAnswer = E_ACCESSDENIED;
  EXPECT_EQ(E_FAIL, this->early_->SetPaths(1, &holder));
  EXPECT_TRUE(this->Reports().empty());

  // Refused before the host is asked, early- and late-bound.
  services.kinds.clear();
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, this->early_->SetPaths(0, &holder));
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(0, &holder));
  SafeArrayPtr dispatches(section_rig::ClientObjects({this->made[2]}));
  SAFEARRAY* late = dispatches.Get();
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  array.pparray = &late;
  for (const char16_t* member : {u"SetPaths", u"SetSections"}) {
    LateCall call = rig::Invoke(this->dispatch_.Get(), member, DISPATCH_METHOD, {rig::VarI4(0), array});
    EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
    EXPECT_EQ(E_INVALIDARG, call.scode);
  }
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(3, &holder));
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(-1, &holder));
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(1, nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(1, &none));
  EXPECT_TRUE(services.kinds.empty());
  EXPECT_TRUE(this->Reports().empty());
}

// ---------------------------------------------------------------- the settings

// The reference the host makes from an object: a proxy whose automation
// object is that object; its reset and transmigration go to the journal.
class SweptReference
    : public rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>, Mock<IProxyMigration>> {
 public:
  SweptReference(const char* name, rig::FakeObject* object, std::vector<std::string>* journal) : HostFake(name) {
    ON_CALL(*this, GetAutomationObject(_, _)).WillByDefault([object](REFIID riid, void** out) {
      return object->AsUnknown()->QueryInterface(riid, out);
    });
    ON_CALL(*this, Reset()).WillByDefault([journal] {
      journal->push_back("reset");
      return S_OK;
    });
    ON_CALL(*this, Transmigrate(0, 1, 0)).WillByDefault([journal](LONG, LONG, LONG) {
      journal->push_back("transmigrate");
      return S_OK;
    });
  }
};
using SweptStateManager = rig::HostFake<Mock<IEditStateManager>>;

// A swept item whose host keeps its numbered attributes in the test's store
// and writes every call of the lock axis's put to the journal.
template <class T>
class SweptSettings : public rig::FaceTest<SweptHost<T>, typename T::Automation>, protected rig::AttributeStore {
 protected:
  SweptSettings() : AttributeStore([this] { return sweep->Identity(); }, &journal) {}

  void SetUp() override {
    rig::ServerTest::SetUp();
    host::ClearOrdinalJournal();
    sweep = this->Open("host sweep", T::kDispatch, T::kVtable);
    context = this->template Make<rig::FakeUnknown>("context");
    manager = this->template Make<SweptStateManager>("edit-state manager");
    saved = this->template Make<rig::FakeUnknown>("current state");
    target = this->template Make<rig::FakeUnknown>("sweep's state");
    line = this->template Make<rig::FakeDispatch>("line");
    axisObject = this->template Make<rig::FakeDispatch>("axis");
    list = this->template Make<SweptReference>("reference list", line, &journal);
    proxy = this->template Make<SweptReference>("axis proxy", axisObject, &journal);
    ON_CALL(*manager, GetEditState(context->AsUnknown(), _)).WillByDefault([this](IUnknown*, IUnknown** state) {
      journal.push_back("get state");
      (*state = saved->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*manager, GetObjectEditState(sweep->Identity(), _, 0))
        .WillByDefault([this](IUnknown*, IUnknown** state, LONG) {
          journal.push_back("get sweep's state");
          (*state = target->AsUnknown())->AddRef();
          return S_OK;
        });
    ON_CALL(*manager, CanSetObjectEditState(sweep->Identity())).WillByDefault([this](IUnknown*) {
      journal.push_back("may switch");
      return 1;
    });
    ON_CALL(*manager, SetEditState(_)).WillByDefault([this](IUnknown* state) {
      journal.push_back(state == saved->AsUnknown() ? "restore" : state == target->AsUnknown() ? "switch" : "?");
      return S_OK;
    });
  }
  void TearDown() override {
    stored.clear();
    rig::FaceTest<SweptHost<T>, typename T::Automation>::TearDown();
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, T::kPath, T::kImp, member);
    host::ClearErrorJournal();
  }

  SweptHost<T>* sweep = nullptr;
  rig::FakeUnknown *context = nullptr, *saved = nullptr, *target = nullptr;
  SweptStateManager* manager = nullptr;
  rig::FakeDispatch *line = nullptr, *axisObject = nullptr;
  SweptReference *list = nullptr, *proxy = nullptr;
  std::vector<std::string> journal;
  // How the steps that make the lock axis's reference answer: S_OK gives the
  // object, S_FALSE succeeds without one, a failure is returned; the list
  // that carries the reference can be refused its storage once the proxy is
  // made.
  struct {
    HRESULT context = S_OK, list = S_OK, proxy = S_OK;
    bool refuseListStorage = false;
  } answers;
  host::ScopedOrdinal<host::Module::PartModelling, 12077> context_{[this](IUnknown* object, IUnknown** out, LONG flag) {
    EXPECT_EQ(sweep->Identity(), object);
    EXPECT_EQ(1, flag);
    journal.push_back("context");
    if (FAILED(answers.context) || answers.context == S_FALSE) return answers.context == S_FALSE ? S_OK : answers.context;
    (*out = context->AsUnknown())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 37201> list_{
      [this](IUnknown* in, LONG count, IUnknown** objects, IUnknown** out) {
        EXPECT_EQ(context->AsUnknown(), in);
        EXPECT_EQ(1, count);
        EXPECT_EQ(static_cast<IUnknown*>(line), objects[0]);
        journal.push_back("list");
        if (FAILED(answers.list) || answers.list == S_FALSE) return answers.list == S_FALSE ? S_OK : answers.list;
        (*out = list->Identity())->AddRef();
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 37202> proxy_{[this](IUnknown* in, IUnknown** out) {
    EXPECT_EQ(list->Identity(), in);
    journal.push_back("proxy");
    if (FAILED(answers.proxy) || answers.proxy == S_FALSE) return answers.proxy == S_FALSE ? S_OK : answers.proxy;
    if (answers.refuseListStorage) g_sweptRefusedArrays = 1;  // the next array the library asks for
    (*out = proxy->Identity())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12024> managerOf_{[this](IUnknown* in, REFIID riid, void** out) {
    EXPECT_EQ(context->AsUnknown(), in);
    EXPECT_TRUE(IsEqualIID(IID_IEditStateManager, riid));
    journal.push_back("manager");
    *out = static_cast<IEditStateManager*>(manager);
    manager->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("begin");
    *cookie = 77;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};
};
TYPED_TEST_SUITE(SweptSettings, SweptTwins);

// The lock axis: the axis made a reference list in the feature's context, the
// list's proxy reset, stored as attribute 466 inside the reference-setting
// bracket and transmigrated; read back as the automation object the proxy
// stands for. A failed store is returned unreported and transmigrates
// nothing.
TYPED_TEST(SweptSettings, LockAxis) {
  const std::vector<std::string> sequence = {"context", "list",       "proxy",     "reset",     "begin",
                                             "context", "manager",    "get state", "get sweep's state",
                                             "may switch", "switch",  "write 466", "transmigrate",
                                             "restore", "end 77"};
  EXPECT_EQ(S_OK, this->early_->put_LockAxis(this->line));
  EXPECT_EQ(sequence, this->journal);
  EXPECT_EQ(this->proxy->Identity(), this->stored[466].Get());
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_LockAxis(&out));
  EXPECT_EQ(static_cast<IDispatch*>(this->axisObject), out);
  out->Release();

  this->journal.clear();
  this->stored.clear();
  LateCall late =
      rig::Invoke(this->dispatch_.Get(), u"LockAxis", DISPATCH_PROPERTYPUT, {rig::VarObject(this->line)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(sequence, this->journal);
  late = rig::Invoke(this->dispatch_.Get(), u"LockAxis", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(this->axisObject), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());

  // The store fails: its failure, unreported; no transmigration.
  this->journal.clear();
  this->writeAnswer = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, this->early_->put_LockAxis(this->line));
  std::vector<std::string> failed = sequence;
  failed.erase(failed.begin() + 12);  // "transmigrate"
  EXPECT_EQ(failed, this->journal);
  EXPECT_TRUE(this->Reports().empty());
  this->writeAnswer = S_OK;

  // No axis stored: E_INVALIDARG, unreported, the output null.
  this->stored.clear();
  out = this->line;
  EXPECT_EQ(E_INVALIDARG, this->early_->get_LockAxis(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(this->Reports().empty());
  this->readAnswer = E_ABORT;
  EXPECT_EQ(E_ABORT, this->early_->get_LockAxis(&out));
  this->ExpectReport(E_ABORT, "get_LockAxis");
  // A null axis or output: refused before anything is called.
  this->journal.clear();
  EXPECT_EQ(E_INVALIDARG, this->early_->put_LockAxis(nullptr));
  this->ExpectReport(E_INVALIDARG, "put_LockAxis");
  EXPECT_EQ(E_INVALIDARG, this->early_->get_LockAxis(nullptr));
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_TRUE(this->journal.empty());
}

// The steps that make the lock axis's reference, up to its reset, each end
// the put with one report under put_LockAxis: the context, the reference
// list and the proxy failing or giving none (E_POINTER), the list that
// carries the proxy refused its storage (E_OUTOFMEMORY), the reset failing
// (the reset's own report first). Nothing is stored, the bracket never
// opened; early- and late-bound.
TYPED_TEST(SweptSettings, LockAxisReferenceStepsReportEachFailure) {
  enum class Step { Context, List, Proxy, Storage, Reset };
  struct Row {
    const char* name;
    Step step;
    HRESULT answer;  // what the step answers (S_FALSE: success without the object)
    HRESULT expected;
    std::vector<std::string> journal;
    size_t reports;  // the last one the member's
  };
  const Row rows[] = {
      {"context fails", Step::Context, E_ABORT, E_ABORT, {"context"}, 1},
      {"no context", Step::Context, S_FALSE, E_POINTER, {"context"}, 1},
      {"list fails", Step::List, E_ACCESSDENIED, E_ACCESSDENIED, {"context", "list"}, 1},
      {"no list", Step::List, S_FALSE, E_POINTER, {"context", "list"}, 1},
      {"proxy fails", Step::Proxy, E_NOTIMPL, E_NOTIMPL, {"context", "list", "proxy"}, 1},
      {"no proxy", Step::Proxy, S_FALSE, E_POINTER, {"context", "list", "proxy"}, 1},
      {"storage refused", Step::Storage, E_OUTOFMEMORY, E_OUTOFMEMORY, {"context", "list", "proxy"}, 1},
      {"reset fails", Step::Reset, E_UNEXPECTED, E_UNEXPECTED, {"context", "list", "proxy"}, 2},
  };
  for (const Row& row : rows) {
    for (const bool late : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (late ? ", late-bound" : ", early-bound"));
      this->journal.clear();
      this->stored.clear();
      host::ClearErrorJournal();
      this->answers = {};
      switch (row.step) {
        case Step::Context: this->answers.context = row.answer; break;
        case Step::List: this->answers.list = row.answer; break;
        case Step::Proxy: this->answers.proxy = row.answer; break;
        case Step::Storage: this->answers.refuseListStorage = true; break;
        case Step::Reset: ON_CALL(*this->proxy, Reset()).WillByDefault(Return(row.answer)); break;
      }
      HRESULT hr = S_OK;
      if (late) {
        const LateCall call =
            rig::Invoke(this->dispatch_.Get(), u"LockAxis", DISPATCH_PROPERTYPUT, {rig::VarObject(this->line)});
        EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
        hr = call.scode;
      } else {
        hr = this->early_->put_LockAxis(this->line);
      }
      EXPECT_EQ(row.expected, hr);
      EXPECT_EQ(0, g_sweptRefusedArrays) << "the refused storage was never asked for";
      g_sweptRefusedArrays = 0;
      EXPECT_EQ(row.journal, this->journal);
      EXPECT_TRUE(this->stored.empty());
      const auto& reports = this->Reports();
      ASSERT_EQ(row.reports, reports.size());
      EXPECT_EQ(row.expected, reports.back().hr);
      EXPECT_EQ(TypeParam::kPath, reports.back().sourcePath);
      EXPECT_EQ(0, reports.back().line);
      EXPECT_EQ(std::string(TypeParam::kImp) + "::put_LockAxis", reports.back().memberName);
      if (row.step == Step::Reset) {
        ON_CALL(*this->proxy, Reset()).WillByDefault(Return(S_OK));
        EXPECT_EQ(row.expected, reports.front().hr);
        EXPECT_EQ(4038, reports.front().line);
      }
    }
  }
  host::ClearErrorJournal();
}

// The integer settings: written as doubles under their attribute numbers,
// read back truncated toward zero; a stored value without a 32-bit value is
// E_FAIL, reported; a null output is refused, reported, before the host is
// asked; the host's failures are reported.
TYPED_TEST(SweptSettings, IntegerSettings) {
  using A = typename TypeParam::Automation;
  struct Row {
    const char16_t* property;
    const char* getter;
    const char* putter;
    LONG id;
    HRESULT (STDMETHODCALLTYPE A::*get)(LONG*);
    HRESULT (STDMETHODCALLTYPE A::*put)(LONG);
  };
  const Row rows[] = {
      {u"SectionAlignment", "get_SectionAlignment", "put_SectionAlignment", 237, &A::get_SectionAlignment,
       &A::put_SectionAlignment},
      {u"FaceMerge", "get_FaceMerge", "put_FaceMerge", 475, &A::get_FaceMerge, &A::put_FaceMerge},
      {u"FaceContinuity", "get_FaceContinuity", "put_FaceContinuity", 474, &A::get_FaceContinuity,
       &A::put_FaceContinuity},
  };
  struct Stored {
    double value;
    HRESULT hr;
    LONG read;
  };
  const Stored stored[] = {
      {2.9, S_OK, 2},
      {-2.9, S_OK, -2},
      {3.0, S_OK, 3},
      {2147483647.5, S_OK, 2147483647},
      {2147483648.0, E_FAIL, 0},
      {-2147483649.0, E_FAIL, 0},
      {std::numeric_limits<double>::quiet_NaN(), E_FAIL, 0},
      {-std::numeric_limits<double>::infinity(), E_FAIL, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.getter);
    A* early = this->early_.Get();
    EXPECT_EQ(S_OK, (early->*row.put)(3));
    EXPECT_EQ(3.0, this->numbers[row.id]);
    LateCall late = rig::Invoke(this->dispatch_.Get(), row.property, DISPATCH_PROPERTYPUT, {rig::VarI4(-7)});
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(-7.0, this->numbers[row.id]);
    late = rig::Invoke(this->dispatch_.Get(), row.property, DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_I4, late.result.vt);
    EXPECT_EQ(-7, late.result.lVal);
    for (const Stored& s : stored) {
      SCOPED_TRACE(s.value);
      this->numbers[row.id] = s.value;
      LONG value = 55;
      EXPECT_EQ(s.hr, (early->*row.get)(&value));
      if (SUCCEEDED(s.hr)) {
        EXPECT_EQ(s.read, value);
        EXPECT_TRUE(this->Reports().empty());
      } else {
        EXPECT_EQ(55, value);
        this->ExpectReport(s.hr, row.getter);
      }
    }
    EXPECT_EQ(E_INVALIDARG, (early->*row.get)(nullptr));
    this->ExpectReport(E_INVALIDARG, row.getter);
    this->readAnswer = E_ABORT;
    LONG value = 55;
    EXPECT_EQ(E_ABORT, (early->*row.get)(&value));
    EXPECT_EQ(55, value);
    this->ExpectReport(E_ABORT, row.getter);
    this->readAnswer = S_OK;
    this->writeAnswer = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, (early->*row.put)(1));
    this->ExpectReport(E_ACCESSDENIED, row.putter);
    this->writeAnswer = S_OK;
  }
  // No reference-setting sequence around a number.
  EXPECT_EQ(0, std::count(this->journal.begin(), this->journal.end(), "context"));
}

// ---------------------------------------------------------------- the collections' Add

template <class T>
using SweepsHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Collection>>>;
using SweptAddArgs = std::tuple<LONG_PTR, VARIANT, VARIANT, LONG_PTR, VARIANT, VARIANT, VARIANT, VARIANT, LONG_PTR,
                                LONG_PTR, DOUBLE, IUnknown*, LONG_PTR, DOUBLE, IUnknown*, IUnknown**>;

template <class T>
class SweptAdds : public rig::FaceTest<SweepsHost<T>, typename T::Collections> {
 protected:
  using NewFeature = rig::FakeHostObject<Mock<typename T::Own>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    sweeps = this->Open("host sweeps", T::kCollectionDispatch, T::kCollectionVtable);
    first = this->template Make<rig::FakeDispatch>("first object");
    second = this->template Make<rig::FakeDispatch>("second object");
    created = this->template Make<NewFeature>("new sweep", T::kDispatch, this->factory_.Get());
    text = SysAllocString(u"text");
  }
  void TearDown() override {
    SysFreeString(text);
    rig::FaceTest<SweepsHost<T>, typename T::Collections>::TearDown();
  }
  // The new feature through the host's output.
  HRESULT Give(IUnknown** out) {
    created->AddRef();
    *out = created->Identity();
    return S_OK;
  }
  HRESULT Add(IDispatch* object12, IDispatch* object15, IDispatch** out) {
    VARIANT bstr;
    VariantInit(&bstr);
    bstr.vt = VT_BSTR;
    bstr.bstrVal = text;
    return this->early_->Add(1, rig::VarI4(2), bstr, LONG_PTR{1} << 40, rig::VarR8(5.0), rig::VarMissing(),
                             rig::VarBool(true), rig::VarI2(8), 9, -10, 11.5, object12, 13, 14.5, object15, out);
  }

  SweepsHost<T>* sweeps = nullptr;
  rig::FakeDispatch *first = nullptr, *second = nullptr;
  NewFeature* created = nullptr;
  BSTR text = nullptr;
};
TYPED_TEST_SUITE(SweptAdds, SweptTwins);

// The fifteen values reach internal slot 12 in the caller's order, the
// VARIANTs as bit copies (the caller's very text), pointer-sized values whole,
// the objects as their IUnknown; two null objects pass as two nulls. The new
// feature's face reaches the caller with one reference.
TYPED_TEST(SweptAdds, AddHandsTheValuesOnInOrder) {
  auto& sweeps = *this->sweeps;
  EXPECT_CALL(sweeps, AddArgs(_))
      .WillOnce([&](const SweptAddArgs& a) {
        EXPECT_EQ(1, std::get<0>(a));
        EXPECT_EQ(VT_I4, std::get<1>(a).vt);
        EXPECT_EQ(2, std::get<1>(a).lVal);
        EXPECT_EQ(VT_BSTR, std::get<2>(a).vt);
        EXPECT_EQ(this->text, std::get<2>(a).bstrVal);  // not copied
        EXPECT_EQ(LONG_PTR{1} << 40, std::get<3>(a));
        EXPECT_EQ(VT_R8, std::get<4>(a).vt);
        EXPECT_EQ(VT_ERROR, std::get<5>(a).vt);
        EXPECT_EQ(VT_BOOL, std::get<6>(a).vt);
        EXPECT_EQ(VT_I2, std::get<7>(a).vt);
        EXPECT_EQ(9, std::get<8>(a));
        EXPECT_EQ(-10, std::get<9>(a));
        EXPECT_EQ(11.5, std::get<10>(a));
        EXPECT_EQ(this->first->AsUnknown(), std::get<11>(a));
        EXPECT_EQ(13, std::get<12>(a));
        EXPECT_EQ(14.5, std::get<13>(a));
        EXPECT_EQ(this->second->AsUnknown(), std::get<14>(a));
        return this->Give(std::get<15>(a));
      })
      .WillOnce([&](const SweptAddArgs& a) {
        EXPECT_EQ(nullptr, std::get<11>(a));
        EXPECT_EQ(nullptr, std::get<14>(a));
        return this->Give(std::get<15>(a));
      })
      .WillOnce([&](const SweptAddArgs& a) {
        EXPECT_EQ(nullptr, std::get<11>(a));
        EXPECT_EQ(nullptr, std::get<14>(a));
        EXPECT_EQ(7, std::get<0>(a));
        return this->Give(std::get<15>(a));
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->Add(this->first, this->second, &out));
  ASSERT_NE(nullptr, out);
  ComPtr<IDispatch> face;
  this->created->QueryInterface(IID_IDispatch, face.put_void());
  EXPECT_EQ(face.Get(), out);
  face = nullptr;
  EXPECT_EQ(2, this->created->RefCount());  // the test's and the caller's
  out->Release();
  ASSERT_EQ(S_OK, this->Add(nullptr, nullptr, &out));
  out->Release();

  // Late-bound, with two Nothing objects.
  VARIANT nothing = rig::VarObject(nullptr);
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarI4(7), rig::VarI4(2), rig::VarI4(3), rig::VarI4(4), rig::VarI4(5),
                               rig::VarI4(6), rig::VarI4(7), rig::VarI4(8), rig::VarI4(9), rig::VarI4(10),
                               rig::VarR8(11.0), nothing, rig::VarI4(13), rig::VarR8(14.0), nothing});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  EXPECT_EQ(1, this->created->RefCount());
  EXPECT_TRUE(this->Reports().empty());
}

// An object without an identity is reported and the host not called; the
// host's failure comes back unreported; a success without a feature is
// E_FAIL; a new feature without a face is reported; a null result is
// E_INVALIDARG before anything is called.
TYPED_TEST(SweptAdds, AddFailures) {
  auto& sweeps = *this->sweeps;
  auto* refusing = this->template Make<rig::RefusingDispatch>("object without identity");
  auto* faceless = this->template Make<rig::FakeUnknown>("new sweep without a face");
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, this->Add(this->first, refusing, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, TypeParam::kCollectionPath,
                          TypeParam::kCollectionImp, "Add");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, this->Add(this->first, this->second, nullptr));
  EXPECT_TRUE(this->Reports().empty());

  EXPECT_CALL(sweeps, AddArgs(_))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK))
      .WillOnce([&](const SweptAddArgs& a) {
        faceless->AddRef();
        *std::get<15>(a) = faceless;
        return S_OK;
      });
  out = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(E_ABORT, this->Add(this->first, nullptr, &out));
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_FAIL, this->Add(this->first, nullptr, &out));
  EXPECT_EQ(E_NOINTERFACE, this->Add(nullptr, this->second, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, TypeParam::kCollectionPath,
                          TypeParam::kCollectionImp, "Add");
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x1), out);  // untouched
}

}  // namespace
