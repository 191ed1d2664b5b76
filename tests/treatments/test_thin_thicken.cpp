// Thin regions and thickens with their collections, end to end: the rows of
// the common feature and collection members, the slot tables against
// PART.tlb, and the thickens' Add.
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/partmoniker.h"
#include "idl/treatments.h"

namespace {

// Slots 5-27 are the common block in one run; only the application, GetStyle
// and the suppress variable report; the one-output getter goes through a local.
ZQ_SUITE_ROW(ThinRow, rig::FeatureRow, Thin, ".\\src\\CDTHIN", {.valueOnSuccess = true}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(ThickenRow, rig::FeatureRow, Thicken, ".\\src\\CDTHICKN", {.valueOnSuccess = true},
             rig::kQuietFeatureLines);

ZQ_SUITE_ROW(ThinsRow, rig::CollectionRow, Thins, ".\\src\\CDTHINS", {.application = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(ThickensRow, rig::CollectionRow, Thickens, ".\\src\\CDTHIKNS", {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Thin, ThinRow);
ZQ_FEATURE_SUITE(Thicken, ThickenRow);
ZQ_COLLECTION_SUITE(Thins, ThinsRow);
ZQ_COLLECTION_SUITE(Thickens, ThickensRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using rig::Recorder;
using testing::_;
using testing::Return;

class ThinSlotTables : public rig::ServerTest {
 protected:
  // The canonical block from slot 5 on: nothing of their own.
  template <class Own>
  void ExpectCanonicalFeature(const IID& dispatchIID, const IID& vtableIID, const char* instantiation) {
    auto* feature = Make<rig::FeatureRecorder<Own>>("host feature", dispatchIID, factory_.Get());
    rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rig::CommonFeatureRows<Own>(),
                                   rig::FeatureRowsElsewhere(instantiation)});
  }
  template <class Internal>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID, std::vector<rig::Elsewhere> elsewhere) {
    auto* list = Make<rig::FakeHostObject<Recorder<Internal>>>("host collection", dispatchIID, factory_.Get());
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID, rig::CommonCollectionRows<Internal>(), std::move(elsewhere)});
  }
};

TEST_F(ThinSlotTables, Thin) { ExpectCanonicalFeature<IThinInternal>(DIID_Thin, IID_IThinAuto, "Thin"); }
TEST_F(ThinSlotTables, Thicken) {
  ExpectCanonicalFeature<IThickenInternal>(DIID_Thicken, IID_IThickenAuto, "Thicken");
}
TEST_F(ThinSlotTables, Thins) { ExpectCollection<IThinsInternal>(DIID_Thins, IID_IThinsAuto, {}); }
// Add: the tests below (its arguments must name real objects).
TEST_F(ThinSlotTables, Thickens) {
  ExpectCollection<IThickensInternal>(DIID_Thickens, IID_IThickensAuto,
                                      {{"Add", "ThickensAdd.TwoObjectsMakeOneMultiProxy"}});
}

// ---------------------------------------------------------------- the thickens' Add

using ThickensFake = rig::FakeHostObject<Mock<IThickensInternal>>;
using ProxyFake = rig::HostFake<Mock<IMultiProxy>, Mock<IReferenceProxy>>;
using BindingFake = rig::HostFake<Mock<IReferenceBinding>>;

SAFEARRAY* DispatchArray(const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

// A moniker of the stand-in over one entity, as a proxy hands it out.
ACTION_P(GiveMoniker, entity) { return host::CreateEntityMoniker(entity, 1, nullptr, arg0, 0, 1); }

class ThickensAdd : public rig::FaceTest<ThickensFake, IThickensAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    thickens = Open("host thickens", DIID_Thickens, IID_IThickensAuto);
    binding = Make<BindingFake>("context");
    made = Make<rig::FakeUnknown>("multi-proxy");
    thicken = Make<rig::FakeDispatch>("new thicken");
    for (int i = 0; i < 2; ++i) {
      faces.push_back(Make<rig::FakeDispatch>("face"));
      auto* proxy = Make<ProxyFake>("proxy");
      ON_CALL(*proxy, GetContext(_, 0)).WillByDefault(rig::GiveObjectAt<0>(binding));
      ON_CALL(*proxy, GetMoniker(_, 0)).WillByDefault(GiveMoniker(300 + i));
      proxies.push_back(proxy);
    }
  }
  // The proxy behind each client face.
  auto Behind() {
    return [this](IDispatch* object, IUnknown** out) {
      for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->AsUnknown() != object) continue;
        *out = proxies[i]->Identity();
        (*out)->AddRef();
        return S_OK;
      }
      return E_UNEXPECTED;
    };
  }
  void ExpectAddReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\CDTHIKNS", "CDThickens::IThickensAutoImp", "Add");
    host::ClearErrorJournal();
  }

  ThickensFake* thickens = nullptr;
  BindingFake* binding = nullptr;
  rig::FakeUnknown* made = nullptr;
  rig::FakeDispatch* thicken = nullptr;
  std::vector<rig::FakeObject*> faces;
  std::vector<ProxyFake*> proxies;
};

// A selector outside 1-3 is refused and reported before the host is touched;
// 1, 2 and 3 reach it unchanged.
TEST_F(ThickensAdd, SelectorsOutsideOneToThreeAreRefused) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  SafeArrayPtr array(DispatchArray({faces[0]}));
  SAFEARRAY* holder = array.Get();
  IDispatch* out = nullptr;
  for (const LONG selector : {0L, 4L, -1L}) {
    SCOPED_TRACE(selector);
    EXPECT_EQ(E_INVALIDARG, early_->Add(selector, 0.002, 1, &holder, &out));
    ExpectAddReport(E_INVALIDARG);
  }
  for (const LONG selector : {1L, 2L, 3L}) {
    EXPECT_CALL(*thickens, Add(selector, 0.002, proxies[0]->Identity(), 0, 0, _)).WillOnce(rig::GiveObject(thicken));
    ASSERT_EQ(S_OK, early_->Add(selector, 0.002, 1, &holder, &out));
    EXPECT_EQ(static_cast<IDispatch*>(thicken), out);
    out->Release();
  }
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, 0.002, 1, nullptr, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, 0.002, 1, &holder, nullptr));
  ExpectAddReport(E_INVALIDARG);
}

// Two objects make one multi-proxy over both; the new thicken reaches the
// client with one reference, late-bound too.
TEST_F(ThickensAdd, TwoObjectsMakeOneMultiProxy) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  EXPECT_CALL(*binding, MakeProxy(2, _, _, 0, 0, nullptr, nullptr, 0, 0, 0, 0))
      .Times(2)
      .WillRepeatedly([&](LONG, ResolvedMoniker second, IUnknown** o, auto...) {
        EXPECT_EQ((std::vector<KernelTag>{300, 301}), host::ResolvedEntities(second));
        made->AddRef();
        *o = made;
        return S_OK;
      });
  EXPECT_CALL(*thickens, Add(2, 0.5, made->AsUnknown(), 0, 0, _)).Times(2).WillRepeatedly(rig::GiveObject(thicken));
  SafeArrayPtr array(DispatchArray(faces));
  SAFEARRAY* holder = array.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, 0.5, 2, &holder, &out));
  EXPECT_EQ(static_cast<IDispatch*>(thicken), out);
  EXPECT_EQ(2, thicken->RefCount());
  out->Release();
  VARIANT objects;
  objects.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  objects.pparray = &holder;
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(2), rig::VarR8(0.5), rig::VarI4(2), objects});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(thicken), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// Failures before the host's Add are reported; the host's own failure too; a
// new thicken without a face is returned unreported.
TEST_F(ThickensAdd, FailuresUpToTheHostAreReported) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  SafeArrayPtr array(DispatchArray({faces[0]}));
  SAFEARRAY* holder = array.Get();
  IDispatch* out = nullptr;
  EXPECT_CALL(*thickens, Add(_, _, _, _, _, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, 0.1, 0, &holder, &out));  // no objects: the proxy step fails
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, 0.1, 2, &holder, &out));  // more than the array holds
  ExpectAddReport(E_INVALIDARG);
  {
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> none([](IDispatch*, IUnknown** o) {
      *o = nullptr;
      return E_FAIL;
    });
    EXPECT_EQ(E_FAIL, early_->Add(1, 0.1, 1, &holder, &out));
    ExpectAddReport(E_FAIL);
  }
  auto* faceless = Make<rig::FakeUnknown>("new thicken without a face");
  EXPECT_CALL(*thickens, Add(1, 0.1, _, 0, 0, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless))
      .WillOnce(Return(S_OK));
  EXPECT_EQ(E_ABORT, early_->Add(1, 0.1, 1, &holder, &out));
  ExpectAddReport(E_ABORT);
  EXPECT_EQ(E_NOINTERFACE, early_->Add(1, 0.1, 1, &holder, &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_POINTER, early_->Add(1, 0.1, 1, &holder, &out));  // no new thicken at all
  EXPECT_EQ(nullptr, out);
  thickens->Refuse(IID_IThickensInternal);
  EXPECT_EQ(E_NOINTERFACE, early_->Add(1, 0.1, 1, &holder, &out));
  ExpectAddReport(E_NOINTERFACE);
}

}  // namespace
