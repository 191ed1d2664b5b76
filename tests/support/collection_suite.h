// The members every collection opens its interface with (application,
// parent, count, enumerator, Item), tested once for every collection class:
// a collection's test file states one row and instantiates the suite with it.
//
//   // its generated rig::Mock<IRibsInternal> plays the host list
//   ZQ_SUITE_ROW(RibsRow, rig::CollectionRow, Ribs, ".\\src\\Cdribs", {.application = 86, ...});
//   namespace rig {
//   INSTANTIATE_TYPED_TEST_SUITE_P(Ribs, CommonCollectionMembers, RibsRow);
//   }
//
// Every test goes end to end (host list -> factory -> automation object ->
// member -> internal call), early-bound and late-bound, and the fixture checks
// that every fake's reference count comes back.
#pragma once

#include <gmock/gmock.h>

#include <new>
#include <string>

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

template <class Row>
class CommonCollectionMembers : public FaceTest<FakeHostObject<Mock<typename Row::Internal>>, typename Row::Automation> {
 protected:
  using Host = FakeHostObject<Mock<typename Row::Internal>>;
  using Automation = typename Row::Automation;
  static constexpr const CollectionRow& kRow = Row::kRow;

  void SetUp() override {
    ServerTest::SetUp();
    list_ = this->Open("host collection", kRow.dispatchIID, kRow.vtableIID);
    ASSERT_TRUE(this->early_);
  }

  // The host list's mock (the fake answers every internal query with it).
  Mock<typename Row::Internal>& Host_() { return *list_; }

  // Exactly one report, of hr at line under the member's qualified name; or none.
  void ExpectReport(HRESULT hr, int line, const char* member) {
    ExpectMemberReport(hr, line, kRow.path, kRow.implementation, member);
  }

  // Makes the preliminary count (where there is one) answer n.
  void PreliminaryCount(LONG n) {
    using ::testing::_;
    if constexpr (kRow.lines.precount) {
      EXPECT_CALL(Host_(), GetPreliminaryCount(_))
          .WillRepeatedly(::testing::DoAll(::testing::SetArgPointee<0>(n), ::testing::Return(S_OK)));
    }
  }

  Host* list_ = nullptr;
};

TYPED_TEST_SUITE_P(CommonCollectionMembers);

// The application comes on success (a failed IDispatch query leaves the
// output as it was), the parent directly (the output is null after a failed
// query); both report the failed query and return the host's own failure
// unreported. Where the owner members report every failure, the host's
// failure, a missing object and a null output report and the closing query
// does not.
TYPED_TEST_P(CommonCollectionMembers, ApplicationAndParent) {
  using ::testing::_;
  using ::testing::Return;
  const CollectionLines& lines = TestFixture::kRow.lines;
  auto* application = this->template Make<FakeDispatch>("application");
  auto* document = this->template Make<FakeDispatch>("document");
  auto* plain = this->template Make<FakeUnknown>("object without a face");
  auto& host = this->Host_();
  // A parent-test collection's parent passes its test: its lookup leaves the
  // flag clear.
  auto* lookup = this->template Make<HostFake<Mock<IParentLookup>>>("parent lookup");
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
TYPED_TEST_P(CommonCollectionMembers, Count) {
  using ::testing::_;
  using ::testing::DoAll;
  using ::testing::Return;
  using ::testing::SetArgPointee;
  const CollectionLines& lines = TestFixture::kRow.lines;
  auto& host = this->Host_();
  const HRESULT failure = HRESULT_of(0x807B0001u);
  if constexpr (TestFixture::kRow.lines.precount) {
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
  if constexpr (TestFixture::kRow.lines.precount) {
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

TYPED_TEST_P(CommonCollectionMembers, Enumerator) {
  using ::testing::_;
  using ::testing::Return;
  auto* enumerator = this->template Make<FakeUnknown>("enumerator");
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
TYPED_TEST_P(CommonCollectionMembers, Item) {
  using ::testing::_;
  using ::testing::Return;
  const CollectionLines& lines = TestFixture::kRow.lines;
  auto* feature = this->template Make<FakeDispatch>("item");
  auto* plain = this->template Make<FakeUnknown>("item without a face");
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
TYPED_TEST_P(CommonCollectionMembers, ItemOutputAndPreliminaryCount) {
  using ::testing::_;
  using ::testing::Return;
  const CollectionLines& lines = TestFixture::kRow.lines;
  FakeDispatch sentinel;
  IDispatch* item = &sentinel;
  this->list_->Refuse(InterfaceIdOf<typename TypeParam::Internal>::value, E_NOINTERFACE);
  EXPECT_EQ(E_NOINTERFACE, this->early_->Item(VarI4(1), &item));
  EXPECT_EQ(lines.itemClearsOutput ? nullptr : static_cast<IDispatch*>(&sentinel), item);
  if constexpr (TestFixture::kRow.lines.precount) {
    // (the refusal above stays: a fresh host list for the rest)
    auto* list = this->template Make<typename TestFixture::Host>("empty host list", TestFixture::kRow.dispatchIID,
                                                                 this->factory_.Get());
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, list->QueryInterface(IID_IDispatch, dispatch.put_void()));
    auto early = EarlyBound<typename TestFixture::Automation>(list->Face(), TestFixture::kRow.vtableIID);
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
TYPED_TEST_P(CommonCollectionMembers, RefusedInternalInterface) {
  using ::testing::_;
  const CollectionLines& lines = TestFixture::kRow.lines;
  auto& host = this->Host_();
  EXPECT_CALL(host, GetApplication(_)).Times(0);
  EXPECT_CALL(host, GetParent(_)).Times(0);
  EXPECT_CALL(host, GetCount(_)).Times(0);
  EXPECT_CALL(host, GetEnumerator(_)).Times(0);
  EXPECT_CALL(host, GetItem(_, _)).Times(0);
  this->list_->Refuse(InterfaceIdOf<typename TypeParam::Internal>::value, E_NOINTERFACE);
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
TYPED_TEST_P(CommonCollectionMembers, FrameAndExceptionBoundary) {
  using ::testing::_;
  AFX_MODULE_STATE other = {"host", FALSE};
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  const long calls = host::PrecisionCallCount();
  // A collection without the frame leaves the caller's module state and the precision alone.
  constexpr bool frameless = TestFixture::kRow.lines.frameless;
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

REGISTER_TYPED_TEST_SUITE_P(CommonCollectionMembers, ApplicationAndParent, Count, Enumerator, Item,
                            ItemOutputAndPreliminaryCount, RefusedInternalInterface, FrameAndExceptionBoundary);

}  // namespace rig
