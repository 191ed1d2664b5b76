// The feature collections end to end: host object -> factory -> automation
// object -> member -> internal call, early-bound through the vtable interface
// and late-bound through IDispatch::Invoke.
#include "fakes.h"
#include "ole/afx.h"

using ::testing::_;
using ::testing::DoAll;
using ::testing::Invoke;
using ::testing::Return;
using ::testing::SetArgPointee;

namespace {

constexpr char kPath[] = ".\\src\\Cdfeatrs";

// A host list of type List with the automation face of interface Itf, reached
// early-bound and late-bound; reports are expected under implementation Impl.
template <class List, class Itf>
class FeatureListTest : public rig::ServerTest {
 protected:
  FeatureListTest(const IID& vtableIID, const char* implementation)
      : vtableIID_(vtableIID), implementation_(implementation) {}
  void SetUp() override {
    ServerTest::SetUp();
    list_ = Make<List>(factory_.Get());
    ASSERT_EQ(S_OK, list_->QueryInterface(IID_IDispatch, dispatch_.put_void()));
    early_ = rig::EarlyBound<Itf>(list_->Face(), vtableIID_);
    ASSERT_TRUE(early_);
  }
  void TearDown() override {
    early_ = nullptr;
    dispatch_ = nullptr;
    ServerTest::TearDown();
  }
  void ExpectReport(HRESULT hr, int line, const char* member) {
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(hr, Reports()[0].hr);
    EXPECT_EQ(kPath, Reports()[0].sourcePath);
    EXPECT_EQ(line, Reports()[0].line);
    EXPECT_EQ(std::string(implementation_) + "::" + member, Reports()[0].memberName);
  }

  const IID& vtableIID_;
  const char* implementation_;
  List* list_ = nullptr;
  ComPtr<IDispatch> dispatch_;
  ComPtr<Itf> early_;
};

class FeaturesTest : public FeatureListTest<rig::MockFeatureList, IFeaturesAuto> {
 protected:
  FeaturesTest() : FeatureListTest(IID_IFeaturesAuto, "CDFeatures::IFeaturesAutoImp") {}
};

TEST_F(FeaturesTest, CountIsWhatTheSecondCountGivesWhenThePreliminaryCountIsPositive) {
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).Times(2).WillRepeatedly(DoAll(SetArgPointee<0>(3), Return(S_OK)));
  EXPECT_CALL(*list_, GetCount(_)).Times(2).WillRepeatedly(DoAll(SetArgPointee<0>(7), Return(S_FALSE)));
  LONG count = -1;
  EXPECT_EQ(S_FALSE, early_->get_Count(&count));
  EXPECT_EQ(7, count);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(7, late.result.lVal);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FeaturesTest, CountOfAnEmptyListIsWrittenAsZeroWithoutTheSecondCount) {
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).WillRepeatedly(DoAll(SetArgPointee<0>(0), Return(S_OK)));
  EXPECT_CALL(*list_, GetCount(_)).Times(0);
  LONG count = 99;
  EXPECT_EQ(S_OK, early_->get_Count(&count));
  EXPECT_EQ(0, count);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(0, late.result.lVal);
}

TEST_F(FeaturesTest, FailedPreliminaryCountIsReportedAndReachesLateBoundClientsAsAnException) {
  const HRESULT failure = HRESULT_of(0x807B0001u);
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).WillRepeatedly(Return(failure));
  LONG count = 5;
  EXPECT_EQ(failure, early_->get_Count(&count));
  ExpectReport(failure, 168, "get_Count");
  host::ClearErrorJournal();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(failure, late.scode);
}

TEST_F(FeaturesTest, FailedSecondCountIsReturnedUnreported) {
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).WillOnce(DoAll(SetArgPointee<0>(2), Return(S_OK)));
  EXPECT_CALL(*list_, GetCount(_)).WillOnce(Return(E_FAIL));
  LONG count = 0;
  EXPECT_EQ(E_FAIL, early_->get_Count(&count));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FeaturesTest, ItemOfAnEmptyListIsNullWithoutAskingTheHost) {
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).WillRepeatedly(DoAll(SetArgPointee<0>(0), Return(S_OK)));
  EXPECT_CALL(*list_, GetItem(_, _)).Times(0);
  rig::FakeDispatch stale;
  IDispatch* item = &stale;
  EXPECT_EQ(S_OK, early_->Item(rig::VarI4(1), &item));
  EXPECT_EQ(nullptr, item);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {rig::VarI4(1)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(nullptr, late.result.pdispVal);
}

TEST_F(FeaturesTest, ItemHandsTheIndexToTheHostUnchangedAndReturnsTheItemsDispatch) {
  auto* feature = Make<rig::FakeDispatch>("feature");
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).WillRepeatedly(DoAll(SetArgPointee<0>(4), Return(S_OK)));
  BStr name(u"Extrude 2");
  EXPECT_CALL(*list_, GetItem(_, _)).Times(2).WillRepeatedly(Invoke([&](VARIANT index, IUnknown** out) {
    EXPECT_EQ(VT_BSTR, index.vt);
    EXPECT_EQ(std::u16string_view(u"Extrude 2"), std::u16string_view(index.bstrVal, SysStringLen(index.bstrVal)));
    feature->AddRef();
    *out = feature;
    return S_OK;
  }));
  VARIANT index;
  VariantInit(&index);
  index.vt = VT_BSTR;
  index.bstrVal = name.Get();
  IDispatch* item = nullptr;
  EXPECT_EQ(S_OK, early_->Item(index, &item));
  EXPECT_EQ(static_cast<IDispatch*>(feature), item);
  EXPECT_EQ(2, feature->RefCount());
  item->Release();

  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"item", DISPATCH_METHOD, {rig::VarBstr(u"Extrude 2")});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(feature), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FeaturesTest, ItemWithANullOutputIsInvalidBeforeAnyHostCall) {
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).Times(0);
  EXPECT_CALL(*list_, GetItem(_, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->Item(rig::VarI4(1), nullptr));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FeaturesTest, ItemErrors) {
  auto* plain = Make<rig::FakeUnknown>("feature without a face");
  const HRESULT rejected = DISP_E_BADINDEX;
  EXPECT_CALL(*list_, GetPreliminaryCount(_))
      .WillOnce(Return(E_OUTOFMEMORY))
      .WillRepeatedly(DoAll(SetArgPointee<0>(1), Return(S_OK)));
  EXPECT_CALL(*list_, GetItem(_, _))
      .WillOnce(Return(rejected))
      .WillOnce(rig::GiveObject(plain))
      .WillOnce(rig::GiveObject(static_cast<rig::FakeObject*>(nullptr)));
  IDispatch* item = nullptr;

  EXPECT_EQ(E_OUTOFMEMORY, early_->Item(rig::VarI4(1), &item));  // preliminary count fails: reported
  ExpectReport(E_OUTOFMEMORY, 238, "Item");
  host::ClearErrorJournal();

  EXPECT_EQ(rejected, early_->Item(rig::VarI4(9), &item));  // the host's range error, unreported
  EXPECT_EQ(nullptr, item);
  EXPECT_TRUE(Reports().empty());

  EXPECT_EQ(E_NOINTERFACE, early_->Item(rig::VarI4(1), &item));  // the item has no face: reported
  EXPECT_EQ(nullptr, item);
  ExpectReport(E_NOINTERFACE, 247, "Item");

  EXPECT_EQ(E_POINTER, early_->Item(rig::VarI4(1), &item));  // success without an object
  EXPECT_EQ(nullptr, item);
}

TEST_F(FeaturesTest, ApplicationAndParent) {
  auto* application = Make<rig::FakeDispatch>("application");
  auto* document = Make<rig::FakeDispatch>("document");
  EXPECT_CALL(*list_, GetApplication(_)).Times(2).WillRepeatedly(rig::GiveObject(application));
  EXPECT_CALL(*list_, GetParent(_)).Times(2).WillRepeatedly(rig::GiveObject(document));
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(application), out);
  out->Release();
  EXPECT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(document), out);
  out->Release();

  rig::LateCall app = rig::Invoke(dispatch_.Get(), u"APPLICATION", DISPATCH_PROPERTYGET);
  rig::LateCall parent = rig::Invoke(dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(application), app.result.pdispVal);
  EXPECT_EQ(static_cast<IDispatch*>(document), parent.result.pdispVal);
}

TEST_F(FeaturesTest, ApplicationAndParentErrors) {
  auto* plain = Make<rig::FakeUnknown>("application without a face");
  EXPECT_CALL(*list_, GetApplication(_)).WillOnce(Return(E_FAIL)).WillOnce(rig::GiveObject(plain));
  EXPECT_CALL(*list_, GetParent(_)).WillOnce(rig::GiveObject(plain)).WillOnce(Return(S_OK));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;

  EXPECT_EQ(E_FAIL, early_->get_Application(&out));  // internal failure: unreported
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);  // on-success conversion leaves the output
  ExpectReport(E_NOINTERFACE, 86, "get_Application");
  host::ClearErrorJournal();

  EXPECT_EQ(E_NOINTERFACE, early_->get_Parent(&out));
  EXPECT_EQ(nullptr, out);  // straight into the output
  ExpectReport(E_NOINTERFACE, 119, "get_Parent");
  EXPECT_EQ(E_POINTER, early_->get_Parent(&out));  // success without an object

  EXPECT_EQ(E_INVALIDARG, early_->get_Application(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_Parent(nullptr));
}

TEST_F(FeaturesTest, EnumeratorGoesToTheHostsEnumeratorSlot) {
  auto* enumerator = Make<rig::FakeUnknown>("enumerator");
  EXPECT_CALL(*list_, GetEnumerator(_)).WillOnce(rig::GiveObject(enumerator)).WillOnce(Return(E_NOTIMPL));
  IUnknown* out = nullptr;
  EXPECT_EQ(S_OK, early_->get__NewEnum(&out));
  EXPECT_EQ(static_cast<IUnknown*>(enumerator), out);
  out->Release();
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_NOTIMPL, late.scode);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FeaturesTest, EveryMemberRunsInTheMethodFrame) {
  AFX_MODULE_STATE other = {"host", FALSE};
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  const long calls = host::PrecisionCallCount();
  EXPECT_CALL(*list_, GetPreliminaryCount(_)).WillOnce(Invoke([](LONG* n) {
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
    *n = 0;
    return S_OK;
  }));
  LONG count = 0;
  EXPECT_EQ(S_OK, early_->get_Count(&count));
  EXPECT_EQ(&other, AfxGetModuleState());
  EXPECT_GT(host::PrecisionCallCount(), calls);
  EXPECT_EQ(static_cast<const void*>(AfxGetAppModuleState()), host::PrecisionLastModuleState());
  AfxSetModuleState(before);
}

class VorbarFeaturesTest : public FeatureListTest<rig::MockVorbarFeatureList, IVorbarFeaturesAuto> {
 protected:
  VorbarFeaturesTest() : FeatureListTest(IID_IVorbarFeaturesAuto, "CDVorbarFeatures::IVorbarFeaturesAutoImp") {}
};

TEST_F(VorbarFeaturesTest, CountPassesThroughAndItsFailureIsReported) {
  EXPECT_CALL(*list_, GetCount(_))
      .WillOnce(DoAll(SetArgPointee<0>(12), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(12), Return(S_OK)))
      .WillOnce(Return(E_ACCESSDENIED));
  LONG count = 0;
  EXPECT_EQ(S_OK, early_->get_Count(&count));
  EXPECT_EQ(12, count);
  EXPECT_EQ(12, rig::Invoke(dispatch_.Get(), u"Count", DISPATCH_PROPERTYGET).result.lVal);
  EXPECT_EQ(E_ACCESSDENIED, early_->get_Count(&count));
  ExpectReport(E_ACCESSDENIED, 382, "get_Count");
}

TEST_F(VorbarFeaturesTest, ItemAsksTheHostAtOnce) {
  auto* feature = Make<rig::FakeDispatch>("pane feature");
  auto* plain = Make<rig::FakeUnknown>("pane feature without a face");
  EXPECT_CALL(*list_, GetItem(_, _))
      .WillOnce(rig::GiveObject(feature))
      .WillOnce(Return(DISP_E_BADINDEX))
      .WillOnce(rig::GiveObject(plain));
  IDispatch* item = nullptr;
  EXPECT_EQ(S_OK, early_->Item(rig::VarI2(1), &item));
  EXPECT_EQ(static_cast<IDispatch*>(feature), item);
  item->Release();

  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Item", DISPATCH_METHOD, {rig::VarI4(42)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(DISP_E_BADINDEX, late.scode);
  EXPECT_TRUE(Reports().empty());

  EXPECT_EQ(E_NOINTERFACE, early_->Item(rig::VarI4(3), &item));
  EXPECT_EQ(nullptr, item);
  ExpectReport(E_NOINTERFACE, 443, "Item");
  EXPECT_EQ(E_INVALIDARG, early_->Item(rig::VarI4(3), nullptr));
}

TEST_F(VorbarFeaturesTest, ApplicationParentAndEnumeratorUseTheirOwnSlotsAndLines) {
  auto* plain = Make<rig::FakeUnknown>("no face");
  auto* application = Make<rig::FakeDispatch>("application");
  auto* document = Make<rig::FakeDispatch>("document");
  auto* enumerator = Make<rig::FakeUnknown>("enumerator");
  EXPECT_CALL(*list_, GetApplication(_)).WillOnce(rig::GiveObject(plain)).WillOnce(rig::GiveObject(application));
  EXPECT_CALL(*list_, GetParent(_)).WillOnce(rig::GiveObject(plain)).WillOnce(rig::GiveObject(document));
  EXPECT_CALL(*list_, GetEnumerator(_)).WillOnce(rig::GiveObject(enumerator)).WillOnce(rig::GiveObject(enumerator));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->get_Application(&out));
  ExpectReport(E_NOINTERFACE, 321, "get_Application");
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, early_->get_Parent(&out));
  ExpectReport(E_NOINTERFACE, 354, "get_Parent");
  IUnknown* e = nullptr;
  EXPECT_EQ(S_OK, early_->get__NewEnum(&e));
  EXPECT_EQ(static_cast<IUnknown*>(enumerator), e);
  e->Release();

  rig::LateCall app = rig::Invoke(dispatch_.Get(), u"Application", DISPATCH_PROPERTYGET);
  rig::LateCall parent = rig::Invoke(dispatch_.Get(), u"parent", DISPATCH_PROPERTYGET);
  rig::LateCall enumerated = rig::InvokeId(dispatch_.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(application), app.result.pdispVal);
  EXPECT_EQ(static_cast<IDispatch*>(document), parent.result.pdispVal);
  EXPECT_EQ(VT_UNKNOWN, enumerated.result.vt);
  EXPECT_EQ(static_cast<IUnknown*>(enumerator), enumerated.result.punkVal);
}

}  // namespace
