// The common collection members' tests, compiled once for every collection
// class (collection_suite.h): each runs over the class's descriptor.
#include "collection_suite.h"

#include <ostream>
#include <utility>

namespace rig {

void CommonCollectionMembers::SetUp() {
  ServerTest::SetUp();
  OpenedHost opened = Class().open("host collection", factory_.Get(), calls_);
  Adopt(opened.object);
  list_ = opened.object;
  EXPECT_EQ(S_OK, opened.dispatchHr);
  if (opened.hasFace) {
    EXPECT_EQ(S_OK, opened.vtableHr);
  }
  dispatch_ = std::move(opened.dispatch);
  early_ = EarlyOf(opened);
  ASSERT_TRUE(early_);
}

void CommonCollectionMembers::TearDown() {
  early_.Reset();
  dispatch_ = nullptr;
  ServerTest::TearDown();
}

OpenedHost CommonCollectionMembers::OpenList(const char* name, CollectionListCalls** calls) {
  moreCalls_.push_back(std::make_unique<CollectionListCalls>());
  *calls = moreCalls_.back().get();
  OpenedHost opened = Class().open(name, factory_.Get(), **calls);
  Adopt(opened.object);
  return opened;
}

void CommonCollectionMembers::ExpectReport(HRESULT hr, int line, const char* member) {
  ExpectMemberReport(hr, line, Row().path, Row().implementation, member);
}

void CommonCollectionMembers::PreliminaryCount(LONG n) {
  using ::testing::_;
  if (Row().lines.precount) {
    EXPECT_CALL(Host_(), GetPreliminaryCount(_))
        .WillRepeatedly(::testing::DoAll(::testing::SetArgPointee<0>(n), ::testing::Return(S_OK)));
  }
}

const CollectionClass* CollectionSuiteClass(const CollectionClass& c) { return &c; }

void PrintTo(const CollectionClass* c, std::ostream* os) { *os << c->row.implementation; }

// The application comes on success (a failed IDispatch query leaves the
// output as it was), the parent directly (the output is null after a failed
// query); both report the failed query and return the host's own failure
// unreported. Where the owner members report every failure, the host's
// failure, a missing object and a null output report and the closing query
// does not.
TEST_P(CommonCollectionMembers, ApplicationAndParent) {
  using ::testing::_;
  using ::testing::Return;
  const CollectionLines& lines = this->Row().lines;
  auto* application = this->Make<FakeDispatch>("application");
  auto* document = this->Make<FakeDispatch>("document");
  auto* plain = this->Make<FakeUnknown>("object without a face");
  auto& host = this->Host_();
  // A parent-test collection's parent passes its test: its lookup leaves the
  // flag clear.
  auto* lookup = this->Make<HostFake<Mock<IParentLookup>>>("parent lookup");
  host::ScopedOrdinal<host::Module::PartModelling, 12024> test([&](IUnknown*, REFIID riid, void** ppv) {
    return lines.parentTest ? lookup->QueryInterface(riid, ppv) : E_NOTIMPL;
  });
  EXPECT_CALL(host, GetApplication(_))
      .WillOnce(GiveObject(application))
      .WillOnce(GiveObject(application))
      .WillOnce(Return(E_FAIL))
      .WillOnce(GiveObject(plain))
      .WillOnce(Return(S_OK));
  EXPECT_CALL(host, GetParent(_))
      .WillOnce(GiveObject(document))
      .WillOnce(GiveObject(document))
      .WillOnce(GiveObject(plain))
      .WillOnce(Return(S_OK));

  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(application), out);
  out->Release();
  LateCall app = Invoke(this->dispatch_.Get(), u"Application", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_DISPATCH, app.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(application), app.result.pdispVal);
  app.result.Clear();
  EXPECT_EQ(S_OK, this->early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(document), out);
  out->Release();
  LateCall parent = Invoke(this->dispatch_.Get(), u"parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(document), parent.result.pdispVal);
  parent.result.Clear();

  const bool all = lines.ownerReportsAll;
  // The one report of a step (none where the step does not report), then
  // the journal emptied for the next.
  const auto expectStep = [this](HRESULT hr, int line, bool reported, const char* member) {
    this->ExpectReport(hr, reported ? line : 0, member);
    host::ClearErrorJournal();
  };
  FakeDispatch sentinel;
  IDispatch* const untouched = all ? nullptr : static_cast<IDispatch*>(&sentinel);
  out = &sentinel;
  EXPECT_EQ(E_FAIL, this->early_->get_Application(&out));  // the host's failure
  expectStep(E_FAIL, lines.application, all, "get_Application");
  out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Application(&out));
  EXPECT_EQ(untouched, out);  // on success only (or cleared first)
  expectStep(E_NOINTERFACE, lines.application, !all, "get_Application");
  out = &sentinel;
  EXPECT_EQ(E_POINTER, this->early_->get_Application(&out));  // success without an object
  EXPECT_EQ(untouched, out);
  expectStep(E_POINTER, lines.application, all, "get_Application");

  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Parent(&out));
  EXPECT_EQ(nullptr, out);  // straight into the output
  expectStep(E_NOINTERFACE, lines.parent, !all, "get_Parent");
  EXPECT_EQ(E_POINTER, this->early_->get_Parent(&out));
  expectStep(E_POINTER, lines.parent, all || lines.parentTest, "get_Parent");

  // A null output: refused before any host call (none is left expected).
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Application(nullptr));
  expectStep(E_INVALIDARG, lines.application, all, "get_Application");
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Parent(nullptr));
  expectStep(E_INVALIDARG, lines.parent, all, "get_Parent");
}

// The count is the host's (after a positive preliminary count where there is
// one); the host's failure of the first count asked is reported.
TEST_P(CommonCollectionMembers, Count) {
  using ::testing::_;
  using ::testing::DoAll;
  using ::testing::Return;
  using ::testing::SetArgPointee;
  const CollectionLines& lines = this->Row().lines;
  auto& host = this->Host_();
  const HRESULT failure = HRESULT_of(0x807B0001u);
  if (this->Row().lines.precount) {
    EXPECT_CALL(host, GetPreliminaryCount(_))
        .WillOnce(DoAll(SetArgPointee<0>(3), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(3), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(0), Return(S_OK)))
        .WillRepeatedly(Return(failure));
  }
  EXPECT_CALL(host, GetCount(_))
      .WillOnce(DoAll(SetArgPointee<0>(7), Return(S_FALSE)))
      .WillOnce(DoAll(SetArgPointee<0>(7), Return(S_OK)))
      .WillRepeatedly(Return(failure));
  LONG count = -1;
  EXPECT_EQ(S_FALSE, this->early_->get_Count(&count));
  EXPECT_EQ(7, count);
  LateCall late = Invoke(this->dispatch_.Get(), u"COUNT", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(7, late.result.lVal);
  if (this->Row().lines.precount) {
    count = 99;
    EXPECT_EQ(S_OK, this->early_->get_Count(&count));  // empty: 0 without the second count
    EXPECT_EQ(0, count);
  }
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(failure, this->early_->get_Count(&count));
  this->ExpectReport(failure, lines.count, "get_Count");
  host::ClearErrorJournal();
  late = Invoke(this->dispatch_.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(failure, late.scode);
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Count(nullptr));
}

TEST_P(CommonCollectionMembers, Enumerator) {
  using ::testing::_;
  using ::testing::Return;
  auto* enumerator = this->Make<FakeUnknown>("enumerator");
  EXPECT_CALL(this->Host_(), GetEnumerator(_))
      .WillOnce(GiveObject(enumerator))
      .WillOnce(GiveObject(enumerator))
      .WillOnce(Return(E_NOTIMPL));
  IUnknown* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->get__NewEnum(&out));
  EXPECT_EQ(static_cast<IUnknown*>(enumerator), out);
  out->Release();
  LateCall late = InvokeId(this->dispatch_.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_UNKNOWN, late.result.vt);
  EXPECT_EQ(static_cast<IUnknown*>(enumerator), late.result.punkVal);
  late.result.Clear();
  late = InvokeId(this->dispatch_.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_NOTIMPL, late.scode);
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_INVALIDARG, this->early_->get__NewEnum(nullptr));
}

// Item hands the index to the host unchanged and the item out as its IDispatch.
TEST_P(CommonCollectionMembers, Item) {
  using ::testing::_;
  using ::testing::Return;
  const CollectionLines& lines = this->Row().lines;
  auto* feature = this->Make<FakeDispatch>("item");
  auto* plain = this->Make<FakeUnknown>("item without a face");
  this->PreliminaryCount(4);
  EXPECT_CALL(this->Host_(), GetItem(_, _))
      .WillOnce(::testing::Invoke([&](VARIANT index, IUnknown** out) {
        EXPECT_EQ(VT_BSTR, index.vt);
        EXPECT_EQ(std::u16string_view(u"Extrude 2"), std::u16string_view(index.bstrVal, SysStringLen(index.bstrVal)));
        feature->AddRef();
        *out = feature;
        return S_OK;
      }))
      .WillOnce(::testing::Invoke([&](VARIANT index, IUnknown** out) {
        EXPECT_EQ(VT_I2, index.vt);  // late-bound: the client's VARIANT as it came
        EXPECT_EQ(2, index.iVal);
        feature->AddRef();
        *out = feature;
        return S_OK;
      }))
      .WillOnce(Return(DISP_E_BADINDEX))
      .WillOnce(GiveObject(plain))
      .WillOnce(Return(S_OK));
  IDispatch* item = nullptr;
  EXPECT_EQ(S_OK, this->early_->Item(VarBstr(u"Extrude 2"), &item));
  EXPECT_EQ(static_cast<IDispatch*>(feature), item);
  EXPECT_EQ(2, feature->RefCount());
  item->Release();
  LateCall late = Invoke(this->dispatch_.Get(), u"item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {VarI2(2)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(feature), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());

  late = Invoke(this->dispatch_.Get(), u"Item", DISPATCH_METHOD, {VarI4(42)});  // the host's range error
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(DISP_E_BADINDEX, late.scode);
  EXPECT_TRUE(this->Reports().empty());

  FakeDispatch sentinel;
  item = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, this->early_->Item(VarI4(3), &item));  // the item has no face
  EXPECT_EQ(lines.itemClearsOutput ? nullptr : static_cast<IDispatch*>(&sentinel), item);
  this->ExpectReport(E_NOINTERFACE, lines.item, "Item");
  EXPECT_EQ(E_POINTER, this->early_->Item(VarI4(3), &item));  // success without an object
  EXPECT_EQ(E_INVALIDARG, this->early_->Item(VarI4(3), nullptr));
}

// A collection whose Item clears its output does so before anything else; one
// with a preliminary count answers an empty list with no item and no host
// item call, and reports a failed preliminary count.
TEST_P(CommonCollectionMembers, ItemOutputAndPreliminaryCount) {
  using ::testing::_;
  using ::testing::Return;
  const CollectionLines& lines = this->Row().lines;
  FakeDispatch sentinel;
  IDispatch* item = &sentinel;
  this->Class().refuse(this->list_, this->Class().ownIID, E_NOINTERFACE);
  EXPECT_EQ(E_NOINTERFACE, this->early_->Item(VarI4(1), &item));
  EXPECT_EQ(lines.itemClearsOutput ? nullptr : static_cast<IDispatch*>(&sentinel), item);
  if (this->Row().lines.precount) {
    // (the refusal above stays: a fresh host list for the rest)
    CollectionListCalls* list = nullptr;
    OpenedHost opened = this->OpenList("empty host list", &list);
    ComPtr<IDispatch> dispatch = std::move(opened.dispatch);
    ASSERT_EQ(S_OK, opened.dispatchHr);
    EXPECT_EQ(S_OK, opened.vtableHr);
    CollectionEarly early = this->EarlyOf(opened);
    EXPECT_CALL(*list, GetPreliminaryCount(_))
        .WillOnce(::testing::DoAll(::testing::SetArgPointee<0>(0), Return(S_OK)))
        .WillOnce(::testing::DoAll(::testing::SetArgPointee<0>(0), Return(S_OK)))
        .WillOnce(Return(E_OUTOFMEMORY));
    EXPECT_CALL(*list, GetItem(_, _)).Times(0);
    item = &sentinel;
    EXPECT_EQ(S_OK, early->Item(VarI4(1), &item));
    EXPECT_EQ(nullptr, item);
    LateCall late = Invoke(dispatch.Get(), u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {VarI4(1)});
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(VT_DISPATCH, late.result.vt);
    EXPECT_EQ(nullptr, late.result.pdispVal);
    EXPECT_EQ(E_OUTOFMEMORY, early->Item(VarI4(1), &item));
    this->ExpectReport(E_OUTOFMEMORY, lines.itemCount, "Item");
  }
}

// A host object that does not give out the collection's internal interface:
// every member returns the refusal unreported (the application and parent
// that report every failure: reported), with no host call.
TEST_P(CommonCollectionMembers, RefusedInternalInterface) {
  using ::testing::_;
  const CollectionLines& lines = this->Row().lines;
  auto& host = this->Host_();
  EXPECT_CALL(host, GetApplication(_)).Times(0);
  EXPECT_CALL(host, GetParent(_)).Times(0);
  EXPECT_CALL(host, GetCount(_)).Times(0);
  EXPECT_CALL(host, GetEnumerator(_)).Times(0);
  EXPECT_CALL(host, GetItem(_, _)).Times(0);
  this->Class().refuse(this->list_, this->Class().ownIID, E_NOINTERFACE);
  IDispatch* out = nullptr;
  IUnknown* enumerator = nullptr;
  LONG count = 0;
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Application(&out));
  this->ExpectReport(E_NOINTERFACE, lines.ownerReportsAll ? lines.application : 0, "get_Application");
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Parent(&out));
  this->ExpectReport(E_NOINTERFACE, lines.ownerReportsAll ? lines.parent : 0, "get_Parent");
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Count(&count));
  EXPECT_EQ(E_NOINTERFACE, this->early_->get__NewEnum(&enumerator));
  EXPECT_EQ(E_NOINTERFACE, this->early_->Item(VarI4(1), &out));
  LateCall late = Invoke(this->dispatch_.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_NOINTERFACE, late.scode);
  EXPECT_TRUE(this->Reports().empty());
}

// Members run in the library's module state, restore the caller's on every
// path, and turn an exception from below into an HRESULT instead of letting
// it reach the client.
TEST_P(CommonCollectionMembers, FrameAndExceptionBoundary) {
  using ::testing::_;
  AFX_MODULE_STATE other = {"host", FALSE};
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  const long calls = host::PrecisionCallCount();
  // A collection without the frame leaves the caller's module state and the precision alone.
  const bool frameless = this->Row().lines.frameless;
  const AFX_MODULE_STATE* expectedState = frameless ? &other : AfxGetAppModuleState();
  this->PreliminaryCount(2);
  EXPECT_CALL(this->Host_(), GetCount(_))
      .WillOnce(::testing::Invoke([expectedState](LONG* n) {
        EXPECT_EQ(expectedState, AfxGetModuleState());
        *n = 2;
        return S_OK;
      }))
      .WillOnce(::testing::Invoke([](LONG*) -> HRESULT { throw std::bad_alloc(); }))
      .WillOnce(::testing::Invoke([](LONG*) -> HRESULT { throw 42; }))
      .WillOnce(::testing::Invoke([](LONG*) -> HRESULT { throw std::bad_alloc(); }));
  LONG count = 0;
  EXPECT_EQ(S_OK, this->early_->get_Count(&count));
  EXPECT_EQ(&other, AfxGetModuleState());
  if (frameless) {
    EXPECT_EQ(host::PrecisionCallCount(), calls);
  } else {
    EXPECT_GT(host::PrecisionCallCount(), calls);
  }
  EXPECT_EQ(E_OUTOFMEMORY, this->early_->get_Count(&count));
  EXPECT_EQ(&other, AfxGetModuleState());
  EXPECT_EQ(E_UNEXPECTED, this->early_->get_Count(&count));
  EXPECT_EQ(&other, AfxGetModuleState());
  LateCall late = Invoke(this->dispatch_.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_OUTOFMEMORY, late.scode);
  EXPECT_EQ(&other, AfxGetModuleState());
  if (frameless) {
    EXPECT_EQ(host::PrecisionCallCount(), calls);
  } else {
    EXPECT_EQ(static_cast<const void*>(AfxGetAppModuleState()), host::PrecisionLastModuleState());
  }
  AfxSetModuleState(before);
}

}  // namespace rig
