// The members every collection opens its interface with (application,
// parent, count, enumerator, Item), tested once for every collection class:
// a collection's test file states one row and instantiates the suite with it.
//
//   // its generated rig::Mock<IRibsInternal> plays the host list
//   ZQ_SUITE_ROW(RibsRow, rig::CollectionRow, Ribs, ".\\src\\Cdribs", {.application = 86, ...});
//   namespace rig {
//   ZQ_COLLECTION_SUITE(Ribs, RibsRow);
//   }
//
// Every test goes end to end (host list -> factory -> automation object ->
// member -> internal call), early-bound and late-bound, and the fixture checks
// that every fake's reference count comes back.
//
// The tests are compiled once, in collection_suite.cpp, over a descriptor of
// the class (CollectionClass) that the row's file makes: the row, thunks of
// the early-bound members over the class's vtable interface, and the host
// list of the class's type, whose own mock hands the members the tests expect
// to one CollectionListCalls.
#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fakes.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "ole/afx.h"

namespace rig {

// What a collection reports where (0: does not report; kReportsWithoutLine:
// reports, its class states no line), and how it counts.
struct CollectionLines {
  int application = 0;  // failed IDispatch query of the application
  int parent = 0;       // failed IDispatch query of the parent
  int count = 0;        // failed count (the preliminary count where there is one)
  int itemCount = 0;    // failed preliminary count inside Item
  int item = 0;         // failed IDispatch query of the item
  bool itemClearsOutput = false;
  bool precount = false;  // count and Item ask a preliminary count first and stop at 0
  bool parentTest = false;  // the parent must pass its parent test (its IParentLookup)
  bool frameless = false;   // every member runs without the method frame
  // The application and the parent report every failure at their lines (a
  // null output, the refused interface, the host's failure, a step that
  // gives nothing) but the closing IDispatch query, which goes straight into
  // the output, cleared first.
  bool ownerReportsAll = false;
};

struct CollectionRow {
  const IID& dispatchIID;
  const IID& vtableIID;
  const char* path;
  const char* implementation;
  CollectionLines lines;
};

// The collections whose failed IDispatch queries report, no line stated:
// the application's and an item's; the application's, the parent's and an
// item's.
inline constexpr CollectionLines kApplicationItemLines{.application = kReportsWithoutLine,
                                                      .item = kReportsWithoutLine};
inline constexpr CollectionLines kApplicationParentItemLines{
    .application = kReportsWithoutLine, .parent = kReportsWithoutLine, .item = kReportsWithoutLine};

// The members of a host list's own interface that the suite's tests set
// expectations on. A class's descriptor routes its own mock's members of
// these names to one object of this class; like the host list's own mock, it
// is a plain mock (a call no test expects warns and answers S_OK).
class CollectionListCalls {
 public:
  MOCK_METHOD(HRESULT, GetApplication, (IUnknown**));
  MOCK_METHOD(HRESULT, GetParent, (IUnknown**));
  MOCK_METHOD(HRESULT, GetCount, (LONG*));
  MOCK_METHOD(HRESULT, GetEnumerator, (IUnknown**));
  MOCK_METHOD(HRESULT, GetItem, (VARIANT, IUnknown**));
  MOCK_METHOD(HRESULT, GetPreliminaryCount, (LONG*));
};

// The early-bound members the suite calls, each over the class's vtable
// interface (held as its IUnknown).
struct CollectionThunks {
  HRESULT (*get_Application)(IUnknown* itf, IDispatch** out);
  HRESULT (*get_Parent)(IUnknown* itf, IDispatch** out);
  HRESULT (*get_Count)(IUnknown* itf, LONG* out);
  HRESULT (*get__NewEnum)(IUnknown* itf, IUnknown** out);
  HRESULT (*Item)(IUnknown* itf, VARIANT index, IDispatch** out);
};

// A collection class as the suite knows it.
struct CollectionClass {
  const CollectionRow& row;
  const IID& ownIID;  // the class's own internal interface
  // Makes a host list of the class (the caller takes the reference), its own
  // mock's suite members routed to `calls`, and opens it.
  OpenedHost (*open)(const char* name, IDispatchObjectFactory* factory, CollectionListCalls& calls);
  // From now on the host list answers a query for iid with hr.
  void (*refuse)(FakeObject* list, const IID& iid, HRESULT hr);
  const CollectionThunks& early;
};

// The vtable interface of an opened host list, called as the class's own
// (`early->get_Count(&n)`).
class CollectionEarly {
 public:
  CollectionEarly() = default;
  CollectionEarly(const CollectionThunks& thunks, ComPtr<IUnknown> itf) : thunks_(&thunks), itf_(std::move(itf)) {}
  explicit operator bool() const { return static_cast<bool>(itf_); }
  CollectionEarly* operator->() { return this; }
  void Reset() { itf_ = nullptr; }

  HRESULT get_Application(IDispatch** out) { return thunks_->get_Application(itf_.Get(), out); }
  HRESULT get_Parent(IDispatch** out) { return thunks_->get_Parent(itf_.Get(), out); }
  HRESULT get_Count(LONG* out) { return thunks_->get_Count(itf_.Get(), out); }
  HRESULT get__NewEnum(IUnknown** out) { return thunks_->get__NewEnum(itf_.Get(), out); }
  HRESULT Item(VARIANT index, IDispatch** out) { return thunks_->Item(itf_.Get(), index, out); }

 private:
  const CollectionThunks* thunks_ = nullptr;
  ComPtr<IUnknown> itf_;
};

class CommonCollectionMembers : public ServerTest, public ::testing::WithParamInterface<const CollectionClass*> {
 protected:
  void SetUp() override;
  void TearDown() override;

  const CollectionClass& Class() const { return *GetParam(); }
  const CollectionRow& Row() const { return GetParam()->row; }
  // The host list's own members the tests expect.
  CollectionListCalls& Host_() { return calls_; }
  // Another host list of the class, opened (the fixture keeps its calls).
  OpenedHost OpenList(const char* name, CollectionListCalls** calls);
  CollectionEarly EarlyOf(OpenedHost& list) const { return CollectionEarly(Class().early, list.early); }

  // Exactly one report, of hr at line under the member's qualified name; or none.
  void ExpectReport(HRESULT hr, int line, const char* member);
  // Makes the preliminary count (where there is one) answer n.
  void PreliminaryCount(LONG n);

  FakeObject* list_ = nullptr;  // the host list
  ComPtr<IDispatch> dispatch_;
  CollectionEarly early_;

 private:
  CollectionListCalls calls_;
  std::vector<std::unique_ptr<CollectionListCalls>> moreCalls_;
};

// Routes the members of a host list's own mock that the suite's tests expect
// to `calls`, for any number of calls; its other members stay as they are.
template <class Own>
void RouteCollectionCalls(Own& own, CollectionListCalls& calls) {
  using ::testing::_;
  using ::testing::AnyNumber;
  EXPECT_CALL(own, GetApplication(_)).Times(AnyNumber()).WillRepeatedly([&calls](IUnknown** out) {
    return calls.GetApplication(out);
  });
  EXPECT_CALL(own, GetParent(_)).Times(AnyNumber()).WillRepeatedly([&calls](IUnknown** out) {
    return calls.GetParent(out);
  });
  EXPECT_CALL(own, GetCount(_)).Times(AnyNumber()).WillRepeatedly([&calls](LONG* n) { return calls.GetCount(n); });
  EXPECT_CALL(own, GetEnumerator(_)).Times(AnyNumber()).WillRepeatedly([&calls](IUnknown** out) {
    return calls.GetEnumerator(out);
  });
  EXPECT_CALL(own, GetItem(_, _)).Times(AnyNumber()).WillRepeatedly([&calls](VARIANT index, IUnknown** out) {
    return calls.GetItem(index, out);
  });
  if constexpr (requires(Own& o, LONG* n) { o.GetPreliminaryCount(n); }) {
    EXPECT_CALL(own, GetPreliminaryCount(_)).Times(AnyNumber()).WillRepeatedly([&calls](LONG* n) {
      return calls.GetPreliminaryCount(n);
    });
  }
}

// The descriptor of the collection class of a row (ZQ_SUITE_ROW): its host
// list is a plain mock of the class's own interface.
template <class Row>
struct CollectionClassOf {
  using Own = Mock<typename Row::Internal>;
  using Host = FakeHostObject<Own>;
  using Automation = typename Row::Automation;
  static_assert(!Row::kRow.lines.precount || requires(Own& o, LONG* n) { o.GetPreliminaryCount(n); },
                "a collection that counts first has a preliminary count");

  static OpenedHost Open(const char* name, IDispatchObjectFactory* factory, CollectionListCalls& calls) {
    auto* host = new Host(name, Row::kRow.dispatchIID, factory);
    RouteCollectionCalls(static_cast<Own&>(*host), calls);
    return OpenHost(host, Row::kRow.vtableIID);
  }
  static void Refuse(FakeObject* list, const IID& iid, HRESULT hr) { static_cast<Host*>(list)->Refuse(iid, hr); }

  static HRESULT GetApplication(IUnknown* itf, IDispatch** out) {
    return static_cast<Automation*>(itf)->get_Application(out);
  }
  static HRESULT GetParent(IUnknown* itf, IDispatch** out) { return static_cast<Automation*>(itf)->get_Parent(out); }
  static HRESULT GetCount(IUnknown* itf, LONG* out) { return static_cast<Automation*>(itf)->get_Count(out); }
  static HRESULT GetNewEnum(IUnknown* itf, IUnknown** out) { return static_cast<Automation*>(itf)->get__NewEnum(out); }
  static HRESULT Item(IUnknown* itf, VARIANT index, IDispatch** out) {
    return static_cast<Automation*>(itf)->Item(index, out);
  }

  static constexpr CollectionThunks kEarly{&GetApplication, &GetParent, &GetCount, &GetNewEnum, &Item};
  static constexpr CollectionClass kClass{Row::kRow, InterfaceIdOf<typename Row::Internal>::value, &Open, &Refuse,
                                          kEarly};
};

// The suite's parameter for a class: defined with the tests, so that a file
// that instantiates the suite links them into its program.
const CollectionClass* CollectionSuiteClass(const CollectionClass& c);
// Names the class in test listings and failure messages.
void PrintTo(const CollectionClass* c, std::ostream* os);

}  // namespace rig

// The suite instantiated for the class of a row, inside namespace rig; the
// prefix names the suite ("Ribs/CommonCollectionMembers").
#define ZQ_COLLECTION_SUITE(Prefix, Row)                        \
  INSTANTIATE_TEST_SUITE_P(Prefix, CommonCollectionMembers,     \
                           ::testing::Values(::rig::CollectionSuiteClass(::rig::CollectionClassOf<Row>::kClass)))
