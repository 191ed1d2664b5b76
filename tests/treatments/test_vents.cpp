// Vents and their collection, end to end: the rows of the common feature and
// collection members, the slot tables against PART.tlb, the vent's truth
// values and lists, and the adders with the host's defaults of a new vent.
#include <tuple>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/treatments.h"

namespace {

// Only the application, GetStyle and the suppress variable report.
ZQ_SUITE_ROW(VentRow, rig::FeatureRow, Vent, ".\\src\\CooVent", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(VentsRow, rig::CollectionRow, Vents, ".\\src\\CooVents", {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Vent, VentRow);
ZQ_COLLECTION_SUITE(Vents, VentsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class VentSlotTables : public rig::ServerTest {};

// The value pairs cross over: each reader reaches the slot after its
// writer's. Truth values go to the host as 26 / 44 and 5 / 4 (the harness
// writes VARIANT_TRUE). The list writers need arrays that hold their count:
// the list tests check them.
TEST_F(VentSlotTables, Vent) {
  using V = IVentInternal;
  auto* vent = Make<rig::FeatureRecorder<V>>("host vent", DIID_Vent, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<V>();
  rig::AddAnyArgRows<V>(rows, {{"GetProfileList", 7}, {"GetFirstElementList", 9}, {"GetSecondElementList", 11}});
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int writer = 12; writer <= 44; writer += 2) {
      n.push_back("get_VentValue" + std::to_string(writer));
      n.push_back("put_VentValue" + std::to_string(writer));
    }
    return n;
  }();
  for (int writer = 12, i = 0; writer <= 44; writer += 2, i += 2) {
    const bool isDouble = writer <= 26 || writer == 32 || writer == 36 || writer == 44;
    rows.push_back({names[i].c_str(), {isDouble ? rig::Slot<V>(writer + 1, {rig::kClientArgs}) : rig::Slot<V>(writer + 1)}});
    const char* truth = writer == 34 || writer == 42 ? "26" : writer == 38 ? "5" : nullptr;
    rows.push_back({names[i + 1].c_str(),
                    {truth ? rig::Slot<V>(writer, {truth}) : rig::Slot<V>(writer, {rig::kClientArgs})}});
  }
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Vent");
  elsewhere.push_back({"SetProfileList", "VentValues.ThreeProfilesMakeOneMultiProxy"});
  for (const char* member : {"SetFirstElementList", "SetSecondElementList"})
    elsewhere.push_back({member, "VentValues.ListWriters"});
  rig::ExpectSlotTable(vent, {DIID_Vent, IID_IVentAuto, rows, elsewhere});
}

// The adders: the tests below.
TEST_F(VentSlotTables, Vents) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IVentsInternal>>>("host vents", DIID_Vents, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Vents, IID_IVentsAuto, rig::CommonCollectionRows<IVentsInternal>(),
                              {{"AddExtentThirteen", "VentsAdd.OnlyTheLastValueComesFromTheDefaults"},
                               {"AddExtentFourteen", "VentsAdd.KindsFourteenAndSixteen"},
                               {"AddExtentSixteen", "VentsAdd.KindsFourteenAndSixteen"},
                               {"AddExtentKeyPoint", "VentsAdd.KeyPoint"}}});
}

// ---------------------------------------------------------------- the vent's values and lists

using VentHost = rig::FakeHostObject<testing::NiceMock<Mock<IVentInternal>>>;

class VentValues : public rig::FaceTest<VentHost, IVentAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    vent = Open("host vent", DIID_Vent, IID_IVentAuto);
  }
  VentHost* vent = nullptr;
};

// Writing: VARIANT_TRUE is 26 (or 5), anything else 44 (or 4). Reading: any
// host value but 44 is true on the 26 / 44 pairs, only 5 on the 5 / 4 pair.
TEST_F(VentValues, TruthValuesBothWays) {
  const struct {
    const char16_t* name;
    HRESULT (STDMETHODCALLTYPE IVentInternal::*writer)(LONG);
    HRESULT (STDMETHODCALLTYPE IVentInternal::*reader)(LONG*);
    HRESULT (STDMETHODCALLTYPE IVentAuto::*put)(VARIANT_BOOL);
    HRESULT (STDMETHODCALLTYPE IVentAuto::*get)(VARIANT_BOOL*);
    LONG onTrue, onFalse;
    std::vector<std::pair<LONG, VARIANT_BOOL>> reads;
  } cases[] = {
      {u"VentValue34", &IVentInternal::SetVentValue34, &IVentInternal::GetVentValue34, &IVentAuto::put_VentValue34,
       &IVentAuto::get_VentValue34, 26, 44, {{0, VARIANT_TRUE}, {26, VARIANT_TRUE}, {44, VARIANT_FALSE}}},
      {u"VentValue38", &IVentInternal::SetVentValue38, &IVentInternal::GetVentValue38, &IVentAuto::put_VentValue38,
       &IVentAuto::get_VentValue38, 5, 4, {{5, VARIANT_TRUE}, {4, VARIANT_FALSE}, {26, VARIANT_FALSE}}},
      {u"VentValue42", &IVentInternal::SetVentValue42, &IVentInternal::GetVentValue42, &IVentAuto::put_VentValue42,
       &IVentAuto::get_VentValue42, 26, 44, {{1, VARIANT_TRUE}, {44, VARIANT_FALSE}}},
  };
  for (const auto& c : cases) {
    std::vector<LONG> written;
    ON_CALL(*vent, SetVentValue34(_)).WillByDefault([&](LONG v) { written.push_back(v); return S_OK; });
    ON_CALL(*vent, SetVentValue38(_)).WillByDefault([&](LONG v) { written.push_back(v); return S_OK; });
    ON_CALL(*vent, SetVentValue42(_)).WillByDefault([&](LONG v) { written.push_back(v); return S_OK; });
    EXPECT_EQ(S_OK, (early_.Get()->*c.put)(VARIANT_TRUE));
    EXPECT_EQ(S_OK, (early_.Get()->*c.put)(1));
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), c.name, DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), c.name, DISPATCH_PROPERTYPUT, {rig::VarBool(false)}).hr);
    EXPECT_EQ((std::vector<LONG>{c.onTrue, c.onFalse, c.onTrue, c.onFalse}), written);
    for (const auto& [host, expected] : c.reads) {
      ON_CALL(*vent, GetVentValue34(_)).WillByDefault([h = host](LONG* v) { *v = h; return S_OK; });
      ON_CALL(*vent, GetVentValue38(_)).WillByDefault([h = host](LONG* v) { *v = h; return S_OK; });
      ON_CALL(*vent, GetVentValue42(_)).WillByDefault([h = host](LONG* v) { *v = h; return S_OK; });
      VARIANT_BOOL out = 7;
      EXPECT_EQ(S_OK, (early_.Get()->*c.get)(&out));
      EXPECT_EQ(expected, out) << host;
      rig::LateCall late = rig::Invoke(dispatch_.Get(), c.name, DISPATCH_PROPERTYGET);
      ASSERT_EQ(S_OK, late.hr);
      EXPECT_EQ(expected, late.result.boolVal) << host;
    }
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IVentInternal>*>(vent));
  }
  EXPECT_TRUE(Reports().empty());
}

// A long or truth reader whose host call fails leaves the caller's value as
// it was (never the preset 44); a null output makes no host call; a vent
// without its interface is E_FAIL.
TEST_F(VentValues, ReadersWriteOnSuccessOnly) {
  EXPECT_CALL(*vent, GetVentValue28(_)).WillOnce(Return(E_ABORT)).WillOnce([](LONG* v) {
    *v = 9;
    return S_OK;
  });
  LONG value = 3;
  EXPECT_EQ(E_ABORT, early_->get_VentValue28(&value));
  EXPECT_EQ(3, value);
  EXPECT_EQ(S_OK, early_->get_VentValue28(&value));
  EXPECT_EQ(9, value);
  EXPECT_EQ(E_INVALIDARG, early_->get_VentValue28(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_VentValue12(nullptr));
  vent->Refuse(IID_IVentInternal);
  EXPECT_EQ(E_FAIL, early_->get_VentValue28(&value));
  EXPECT_EQ(E_FAIL, early_->put_VentValue12(1.5));
  LONG count = 5;
  SAFEARRAY* objects = nullptr;
  EXPECT_EQ(E_FAIL, early_->GetProfileList(&count, &objects));
  EXPECT_EQ(5, count);
  EXPECT_TRUE(Reports().empty());
}

// A host reader that succeeds without writing leaves the preset 44: the longs
// read 44, the truth values false (44 is the first pairs' false, not the
// second pair's true).
TEST_F(VentValues, ReadersStartFromThePreset) {
  for (auto get : {&IVentAuto::get_VentValue28, &IVentAuto::get_VentValue30, &IVentAuto::get_VentValue40}) {
    LONG value = 3;
    EXPECT_EQ(S_OK, (early_.Get()->*get)(&value));
    EXPECT_EQ(44, value);
  }
  for (auto get : {&IVentAuto::get_VentValue34, &IVentAuto::get_VentValue38, &IVentAuto::get_VentValue42}) {
    VARIANT_BOOL value = VARIANT_TRUE;
    EXPECT_EQ(S_OK, (early_.Get()->*get)(&value));
    EXPECT_EQ(VARIANT_FALSE, value);
  }
  EXPECT_TRUE(Reports().empty());
}

// A reference the host holds in a list: its automation object is the client
// object given.
class VentReference : public rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>> {
 public:
  VentReference(const char* name, rig::FakeObject* object) : HostFake(name) {
    ON_CALL(*this, GetAutomationObject(_, _)).WillByDefault([object](REFIID riid, void** out) {
      return object->AsUnknown()->QueryInterface(riid, out);
    });
  }
};

// The host's list in a growable array: each element with one reference that
// the member releases.
auto VentGiveList(std::vector<rig::FakeObject*> items) {
  return [items](JUnknownList* list) {
    for (rig::FakeObject* item : items) {
      item->AsUnknown()->AddRef();
      list->Add(item->AsUnknown());
    }
    return S_OK;
  };
}

// The count and the objects reach the caller together, on success only; an
// empty list is 0 and a null array; a reference that gives no automation
// object part-way leaves both outputs as they were.
TEST_F(VentValues, ListReadersWriteOnSuccessOnly) {
  auto* first = Make<rig::FakeDispatch>("first element");
  auto* second = Make<rig::FakeDispatch>("second element");
  auto* firstReference = Make<VentReference>("first reference", first);
  auto* secondReference = Make<VentReference>("second reference", second);
  auto* notAReference = Make<rig::FakeUnknown>("not a reference");
  EXPECT_CALL(*vent, GetFirstElementList(_))
      .WillOnce(VentGiveList({firstReference, secondReference}))
      .WillOnce(VentGiveList({firstReference, notAReference}))
      .WillOnce(Return(S_OK));
  LONG count = -7;
  SAFEARRAY* objects = nullptr;
  ASSERT_EQ(S_OK, early_->GetFirstElementList(&count, &objects));
  EXPECT_EQ(2, count);
  ASSERT_NE(nullptr, objects);
  SafeArrayPtr owned(objects);
  LONG index = 1;
  IDispatch* element = nullptr;
  ASSERT_EQ(S_OK, SafeArrayGetElement(objects, &index, &element));
  EXPECT_EQ(static_cast<IDispatch*>(second), element);
  element->Release();
  owned.Reset();

  count = -7;
  objects = reinterpret_cast<SAFEARRAY*>(0x10);
  EXPECT_EQ(E_NOINTERFACE, early_->GetFirstElementList(&count, &objects));
  EXPECT_EQ(-7, count);
  EXPECT_EQ(reinterpret_cast<SAFEARRAY*>(0x10), objects);

  EXPECT_EQ(S_OK, early_->GetFirstElementList(&count, &objects));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, objects);
  EXPECT_EQ(E_INVALIDARG, early_->GetFirstElementList(nullptr, &objects));
  EXPECT_EQ(E_INVALIDARG, early_->GetFirstElementList(&count, nullptr));
  EXPECT_TRUE(Reports().empty());
}

SAFEARRAY* VentObjectArray(const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

// The framework-automation module's host object behind each client object.
auto VentBehind(const std::vector<rig::FakeDispatch*>& clients, const std::vector<rig::FakeObject*>& hosts) {
  return [clients, hosts](IDispatch* object, IUnknown** out) -> HRESULT {
    *out = nullptr;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (clients[i]->AsUnknown() != object) continue;
      *out = hosts[i]->AsUnknown();
      (*out)->AddRef();
      return S_OK;
    }
    return E_UNEXPECTED;
  };
}

// The profile list reaches the host as one reference; the element lists as
// one reference per object; a count of 0 clears a list, a count beyond the
// array is refused before the host, a null array among the profiles is
// E_FAIL with the host's list untouched.
TEST_F(VentValues, ListWriters) {
  std::vector<rig::FakeDispatch*> clients;
  std::vector<rig::FakeObject*> hosts;
  for (const char* name : {"one", "two", "three"}) {
    clients.push_back(Make<rig::FakeDispatch>(name));
    hosts.push_back(Make<rig::FakeUnknown>(name));
  }
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(VentBehind(clients, hosts));
  SafeArrayPtr three(VentObjectArray({clients[0], clients[1], clients[2]}));
  SAFEARRAY* holder = three.Get();
  std::vector<LONG> sizes;
  EXPECT_CALL(*vent, SetSecondElementList(_)).Times(2).WillRepeatedly([&](JUnknownList* list) {
    sizes.push_back(list->GetSize());
    if (list->GetSize() == 3) {
      EXPECT_EQ(hosts[0]->AsUnknown(), (*list)[0]);
      EXPECT_EQ(hosts[2]->AsUnknown(), (*list)[2]);
    }
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->SetSecondElementList(3, &holder));
  EXPECT_EQ(S_OK, early_->SetSecondElementList(0, &holder));
  EXPECT_EQ((std::vector<LONG>{3, 0}), sizes);
  // The first list the same way, through its own slot.
  EXPECT_CALL(*vent, SetFirstElementList(_)).WillOnce([&](JUnknownList* list) {
    EXPECT_EQ(2, list->GetSize());
    if (list->GetSize() == 2) {
      EXPECT_EQ(hosts[1]->AsUnknown(), (*list)[1]);
    }
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->SetFirstElementList(2, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetFirstElementList(4, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetSecondElementList(4, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetProfileList(4, &holder));

  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_FAIL, early_->SetProfileList(2, &none));
  EXPECT_CALL(*vent, SetProfileList(_)).WillOnce([](JUnknownList* list) {
    EXPECT_EQ(0, list->GetSize());
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->SetProfileList(0, &holder));
  EXPECT_TRUE(Reports().empty());
}

// A moniker of the stand-in over one entity, as a proxy hands it out.
ACTION_P(VentGiveMoniker, entity) { return host::CreateEntityMoniker(entity, 1, nullptr, arg0, 0, 1); }

using VentProxyFake = rig::HostFake<Mock<IMultiProxy>, Mock<IReferenceProxy>>;
using VentBindingFake = rig::HostFake<Mock<IReferenceBinding>>;

// Three profiles reach the host as one reference: the multi-proxy made over
// their three entities, the only element of the host's list; early- and
// late-bound.
TEST_F(VentValues, ThreeProfilesMakeOneMultiProxy) {
  auto* binding = Make<VentBindingFake>("context");
  auto* made = Make<rig::FakeUnknown>("multi-proxy");
  std::vector<rig::FakeDispatch*> clients;
  std::vector<rig::FakeObject*> proxies;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Make<rig::FakeDispatch>("profile"));
    auto* proxy = Make<VentProxyFake>("profile's proxy");
    ON_CALL(*proxy, GetContext(_, 0)).WillByDefault(rig::GiveObjectAt<0>(binding));
    ON_CALL(*proxy, GetMoniker(_, 0)).WillByDefault(VentGiveMoniker(400 + i));
    proxies.push_back(proxy);
  }
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(VentBehind(clients, proxies));
  EXPECT_CALL(*binding, MakeProxy(3, _, _, 0, 0, nullptr, nullptr, 0, 0, 0, 0))
      .Times(2)
      .WillRepeatedly([&](LONG, ResolvedMoniker second, IUnknown** o, auto...) {
        EXPECT_EQ((std::vector<KernelTag>{400, 401, 402}), host::ResolvedEntities(second));
        made->AddRef();
        *o = made;
        return S_OK;
      });
  EXPECT_CALL(*vent, SetProfileList(_)).Times(2).WillRepeatedly([&](JUnknownList* list) {
    EXPECT_EQ(1, list->GetSize());
    EXPECT_EQ(made->AsUnknown(), (*list)[0]);
    return S_OK;
  });
  SafeArrayPtr array(VentObjectArray({clients[0], clients[1], clients[2]}));
  SAFEARRAY* holder = array.Get();
  EXPECT_EQ(S_OK, early_->SetProfileList(3, &holder));
  VARIANT objects;
  objects.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  objects.pparray = &holder;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetProfileList", DISPATCH_METHOD, {rig::VarI4(3), objects}).hr);
  EXPECT_EQ(1, made->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the adders

using VentsHost = rig::FakeHostObject<testing::StrictMock<Mock<IVentsInternal>>>;

// One creation call as the host saw it: its numbers in order (positions 1,
// 2, 4, 6-10, 12-18, 20-26) and its objects.
struct VentCreation {
  std::vector<double> numbers;
  IUnknown* profile = nullptr;
  IUnknown** first = nullptr;
  IUnknown** second = nullptr;
  IUnknown* keyPoint = nullptr;
};
using VentAddArgs = std::tuple<LONG, LONG, IUnknown**, LONG, IUnknown**, DOUBLE, DOUBLE, DOUBLE, DOUBLE, LONG,
                               IUnknown**, DOUBLE, DOUBLE, DOUBLE, DOUBLE, LONG, LONG, DOUBLE, IUnknown*, LONG, LONG,
                               DOUBLE, LONG, LONG, LONG, DOUBLE, IUnknown**>;

// What the defaults routine saw: which of its fourteen pointers were given.
struct VentDefaultsSeen {
  int calls = 0;
  std::vector<bool> given;
};

class VentsAdd : public rig::FaceTest<VentsHost, IVentsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    vents = Open("host vents", DIID_Vents, IID_IVentsAuto);
    created = Make<rig::FakeDispatch>("new vent");
    profile = Make<rig::FakeDispatch>("profile");
    profileHost = Make<rig::FakeUnknown>("profile's host object");
    array.Attach(VentObjectArray({profile}));
    holder = array.Get();
    for (int i = 0; i < 18; ++i) options.push_back(rig::VarMissing());
    // The host's creation call: recorded; it answers `creationResult` and,
    // on success, the new vent unless `giveNothing`.
    EXPECT_CALL(*vents, AddArgs(_)).Times(testing::AnyNumber()).WillRepeatedly([this](const VentAddArgs& a) {
      VentCreation c;
      c.numbers = {double(std::get<0>(a)),  double(std::get<1>(a)),  double(std::get<3>(a)),  std::get<5>(a),
                   std::get<6>(a),          std::get<7>(a),          std::get<8>(a),          double(std::get<9>(a)),
                   std::get<11>(a),         std::get<12>(a),         std::get<13>(a),         std::get<14>(a),
                   double(std::get<15>(a)), double(std::get<16>(a)), std::get<17>(a),         double(std::get<19>(a)),
                   double(std::get<20>(a)), std::get<21>(a),         double(std::get<22>(a)), double(std::get<23>(a)),
                   double(std::get<24>(a)), std::get<25>(a)};
      c.profile = std::get<2>(a)[0];
      c.first = std::get<4>(a);
      c.second = std::get<10>(a);
      if (c.second) {
        EXPECT_NE(nullptr, c.second[0]);
      }
      c.keyPoint = std::get<18>(a);
      creations.push_back(c);
      if (FAILED(creationResult)) return creationResult;
      if (!giveNothing) GiveVent(std::get<26>(a));
      return S_OK;
    });
  }
  void TearDown() override {
    array.Reset();
    FaceTest::TearDown();
  }
  // Every value supplied: no lists, the doubles 3..18 as their numbers, the
  // truth values true (V13) and false (V17), the longs 15 and 16.
  void SupplyAll() {
    options.assign(18, rig::VarMissing());
    options[0] = rig::VarI4(0);
    options[6] = rig::VarI4(0);
    for (int n : {3, 4, 5, 6, 9, 10, 11, 12, 14, 18}) options[n - 1] = rig::VarR8(n);
    options[12] = rig::VarBool(true);
    options[14] = rig::VarI4(15);
    options[15] = rig::VarI4(16);
    options[16] = rig::VarBool(false);
  }
  HRESULT AddThirteen(IDispatch** out) {
    const std::vector<VARIANT>& o = options;
    return early_->AddExtentThirteen(1, &holder, 21, 2.5, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9],
                                     o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17], out);
  }
  rig::LateCall AddThirteenLate() {
    VARIANT profiles;
    profiles.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    profiles.pparray = &holder;
    std::vector<VARIANT> args{rig::VarI4(1), profiles, rig::VarI4(21), rig::VarR8(2.5)};
    args.insert(args.end(), options.begin(), options.end());
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, args);
  }
  HRESULT AddKeyPoint(IDispatch* keyPoint, IDispatch** out) {
    const std::vector<VARIANT>& o = options;
    return early_->AddExtentKeyPoint(1, &holder, keyPoint, 9, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
                                     o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17], out);
  }
  // The defaults routine: records which pointers it was given and fills
  // each with 70 + its position (truth values: 1).
  auto Defaults(VentDefaultsSeen* seen) {
    return [seen](double* a, double* b, double* c, double* d, double* e, double* f, double* g, double* h, double* i,
                  double* j, BYTE* k, BYTE* l, LONG* m, LONG* n, LONG reserved) -> HRESULT {
      EXPECT_EQ(0, reserved);
      ++seen->calls;
      seen->given = {a != nullptr, b != nullptr, c != nullptr, d != nullptr, e != nullptr, f != nullptr, g != nullptr,
                     h != nullptr, i != nullptr, j != nullptr, k != nullptr, l != nullptr, m != nullptr, n != nullptr};
      double* doubles[] = {a, b, c, d, e, f, g, h, i, j};
      for (int p = 0; p < 10; ++p)
        if (doubles[p]) *doubles[p] = 71 + p;
      if (k) *k = 1;
      if (l) *l = 1;
      if (m) *m = 83;
      if (n) *n = 84;
      return S_OK;
    };
  }
  void GiveVent(IUnknown** out) {
    created->AddRef();
    *out = created->AsUnknown();
  }

  VentsHost* vents = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* profile = nullptr;
  rig::FakeUnknown* profileHost = nullptr;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
  std::vector<VARIANT> options;
  std::vector<VentCreation> creations;
  HRESULT creationResult = S_OK;
  bool giveNothing = false;
};

// Kind 13 with only V18 left out: the defaults routine gets one pointer, the
// ninth, and the host's creation call the profile's one reference, the
// values in order, 13 with the adder's long and double, no key point, 1;
// early- and late-bound.
TEST_F(VentsAdd, OnlyTheLastValueComesFromTheDefaults) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(VentBehind({profile}, {profileHost}));
  VentDefaultsSeen seen;
  host::ScopedOrdinal<Module::PartModelling, 37190> defaults(Defaults(&seen));
  SupplyAll();
  options[17] = rig::VarMissing();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddThirteen(&out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  const std::vector<bool> ninth{false, false, false, false, false, false, false, false, true,
                                false, false, false, false, false};
  EXPECT_EQ(1, seen.calls);
  EXPECT_EQ(ninth, seen.given);
  rig::LateCall late = AddThirteenLate();
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(2, seen.calls);
  EXPECT_EQ(ninth, seen.given);
  const std::vector<double> numbers{0, 1, 0, 3, 4, 5, 6, 0, 9, 10, 11, 12, 13, 21, 2.5, 1, 26, 14, 15, 16, 44, 79};
  ASSERT_EQ(2u, creations.size());
  for (const VentCreation& c : creations) {
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(profileHost->AsUnknown(), c.profile);
    EXPECT_EQ(nullptr, c.first);
    EXPECT_EQ(nullptr, c.second);
    EXPECT_EQ(nullptr, c.keyPoint);
  }
  EXPECT_EQ(1, created->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Everything left out: every pointer given, in the routine's order (V3-V6,
// V9-V12, V18, V14, V17, V13, V15, V16), and the truth values it writes
// reach the host as 26; everything supplied: the routine is not asked.
TEST_F(VentsAdd, DefaultsFillWhatIsLeftOut) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(VentBehind({profile}, {profileHost}));
  VentDefaultsSeen seen;
  host::ScopedOrdinal<Module::PartModelling, 37190> defaults(Defaults(&seen));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddThirteen(&out));
  out->Release();
  out = nullptr;
  EXPECT_EQ(std::vector<bool>(14, true), seen.given);
  ASSERT_EQ(1u, creations.size());
  EXPECT_EQ((std::vector<double>{0, 1, 0, 71, 72, 73, 74, 0, 75, 76, 77, 78, 13, 21, 2.5, 1, 26, 80, 83, 84, 26, 79}),
            creations[0].numbers);

  SupplyAll();
  creationResult = E_ABORT;
  EXPECT_EQ(E_FAIL, AddThirteen(&out));
  ASSERT_EQ(2u, creations.size());
  EXPECT_EQ((std::vector<double>{0, 1, 0, 3, 4, 5, 6, 0, 9, 10, 11, 12, 13, 21, 2.5, 1, 26, 14, 15, 16, 44, 18}),
            creations[1].numbers);
  creationResult = S_OK;
  giveNothing = true;
  EXPECT_EQ(E_FAIL, AddThirteen(&out));
  EXPECT_EQ(1, seen.calls);
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// Refused before the host's creation call: a conversion that fails is
// returned (it used to pass a preset value), a negative count is
// E_INVALIDARG, so is a count without its list or beyond it, before the host
// is asked anything but the count's conversion (no reference is made of the
// profiles); a list whose objects do not convert is E_FAIL.
TEST_F(VentsAdd, ValuesAreCheckedBeforeTheHost) {
  std::vector<rig::FakeDispatch*> clients{profile, Make<rig::FakeDispatch>("element")};
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(
      VentBehind(clients, {profileHost, Make<rig::FakeUnknown>("element's host object")}));
  SafeArrayPtr one(VentObjectArray({clients[1]}));
  VARIANT list;
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = one.Get();
  VARIANT foreign;
  foreign.vt = VT_ARRAY | VT_DISPATCH;
  SafeArrayPtr unknown(VentObjectArray({Make<rig::FakeDispatch>("without a host object")}));
  foreign.parray = unknown.Get();
  const struct {
    const char* name;
    int position;  // V1..V18
    VARIANT value;
    int listPosition;
    VARIANT listValue;
    HRESULT hr;
  } cases[] = {
      {"a double that does not convert", 3, rig::VarBstr(u"three"), 0, {}, DISP_E_TYPEMISMATCH},
      {"a long that does not convert", 15, rig::VarBstr(u"fifteen"), 0, {}, DISP_E_TYPEMISMATCH},
      {"a count that does not convert", 7, rig::VarBstr(u"one"), 0, {}, DISP_E_TYPEMISMATCH},
      {"a negative count", 1, rig::VarI4(-1), 0, {}, E_INVALIDARG},
      {"a count without its list", 1, rig::VarI4(1), 0, {}, E_INVALIDARG},
      {"a count beyond its list", 7, rig::VarI4(2), 8, list, E_INVALIDARG},
      {"objects without host objects", 1, rig::VarI4(1), 2, foreign, E_FAIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SupplyAll();
    options[static_cast<std::size_t>(c.position - 1)] = c.value;
    if (c.listPosition) options[static_cast<std::size_t>(c.listPosition - 1)] = c.listValue;
    IDispatch* out = nullptr;
    host::ClearOrdinalJournal();
    EXPECT_EQ(c.hr, AddThirteen(&out));
    EXPECT_EQ(nullptr, out);
    if (c.hr == E_INVALIDARG) {
      for (const host::OrdinalCall& call : host::OrdinalJournal())
        EXPECT_EQ(Module::AutomationUtility, call.module) << "ordinal " << call.ordinal;
    }
    host::ClearErrorJournal();
  }
  EXPECT_TRUE(creations.empty());
  // A count with its list: the host's objects, one reference each.
  SupplyAll();
  options[6] = rig::VarI4(1);
  options[7] = list;
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddThirteen(&out));
  out->Release();
  ASSERT_EQ(1u, creations.size());
  EXPECT_EQ(1, creations[0].numbers[7]);
  EXPECT_NE(nullptr, creations[0].second);
}

// The key-point adder: a null key point is E_INVALIDARG with no host call,
// early- and late-bound; a key point without a reference is E_FAIL; its
// reference goes with kind 72, 2 and 0.0, and the key-point long.
TEST_F(VentsAdd, KeyPoint) {
  SupplyAll();
  host::ClearOrdinalJournal();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, AddKeyPoint(nullptr, &out));
  VARIANT profiles;
  profiles.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  profiles.pparray = &holder;
  std::vector<VARIANT> args{rig::VarI4(1), profiles, rig::VarObject(nullptr), rig::VarI4(9)};
  args.insert(args.end(), options.begin(), options.end());
  const rig::LateCall late = rig::InvokeId(dispatch_.Get(), 11, DISPATCH_METHOD, args);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_TRUE(host::OrdinalJournal().empty());

  auto* point = Make<rig::FakeDispatch>("key point without a proxy");
  EXPECT_EQ(E_FAIL, AddKeyPoint(point, &out));

  // A key point whose proxy references one host object.
  auto* selection = Make<rig::FakeHostObject<testing::NiceMock<Mock<IReferenceProxy>>>>("key point", DIID_Vent,
                                                                                          factory_.Get());
  auto* entity = Make<rig::HostFake<Mock<IModelEntity>>>("key point's host object");
  Mock<IReferenceProxy>& proxy = *selection;
  ON_CALL(proxy, GetReferencedCount(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(1), Return(S_OK)));
  ON_CALL(proxy, GetReferencedObjects(_, _)).WillByDefault(rig::GiveObjects(std::vector<rig::FakeObject*>{entity}));
  ComPtr<IDispatch> keyPoint;
  ASSERT_EQ(S_OK, selection->QueryInterface(IID_IDispatch, keyPoint.put_void()));
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(VentBehind({profile}, {profileHost}));
  ASSERT_EQ(S_OK, AddKeyPoint(keyPoint.Get(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  keyPoint = nullptr;
  ASSERT_EQ(1u, creations.size());
  EXPECT_EQ((std::vector<double>{0, 1, 0, 3, 4, 5, 6, 0, 9, 10, 11, 12, 72, 2, 0, 9, 26, 14, 15, 16, 44, 18}),
            creations[0].numbers);
  EXPECT_EQ(entity->Identity(), creations[0].keyPoint);
}

// A profile count of 0, or one beyond the array, is refused before the host
// is asked anything; with the profiles right (the element lists' counts then
// converted and checked), a refused internal interface is E_FAIL.
TEST_F(VentsAdd, ProfileArguments) {
  SupplyAll();
  host::ClearOrdinalJournal();
  IDispatch* out = nullptr;
  const std::vector<VARIANT>& o = options;
  vents->Refuse(IID_IVentsInternal);
  EXPECT_EQ(E_INVALIDARG, early_->AddExtentFourteen(0, &holder, 1, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
                                                    o[8], o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17],
                                                    &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddExtentSixteen(2, &holder, 1, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
                                                   o[8], o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17],
                                                   &out));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_EQ(E_FAIL, early_->AddExtentSixteen(1, &holder, 1, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
                                             o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17], &out));
}

// The adders of kinds 14 and 16: the kind and the adder's long, 0.0, no key
// point and 1 beside the values; early- and late-bound.
TEST_F(VentsAdd, KindsFourteenAndSixteen) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(VentBehind({profile}, {profileHost}));
  SupplyAll();
  const std::vector<VARIANT>& o = options;
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddExtentFourteen(1, &holder, 31, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
                                            o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17], &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  out = nullptr;
  ASSERT_EQ(S_OK, early_->AddExtentSixteen(1, &holder, 32, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
                                           o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17], &out));
  out->Release();
  VARIANT profiles;
  profiles.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  profiles.pparray = &holder;
  for (DISPID slot : {9, 10}) {
    std::vector<VARIANT> args{rig::VarI4(1), profiles, rig::VarI4(30 + slot - 8)};
    args.insert(args.end(), options.begin(), options.end());
    rig::LateCall late = rig::InvokeId(dispatch_.Get(), slot, DISPATCH_METHOD, args);
    ASSERT_EQ(S_OK, late.hr);
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    late.result.Clear();
  }
  ASSERT_EQ(4u, creations.size());
  const std::vector<double> fourteen{0, 1, 0, 3, 4, 5, 6, 0, 9, 10, 11, 12, 14, 31, 0, 1, 26, 14, 15, 16, 44, 18};
  std::vector<double> sixteen = fourteen;
  sixteen[12] = 16;
  sixteen[13] = 32;
  for (std::size_t i : {0u, 2u}) EXPECT_EQ(fourteen, creations[i].numbers);
  for (std::size_t i : {1u, 3u}) EXPECT_EQ(sixteen, creations[i].numbers);
  for (const VentCreation& c : creations) {
    EXPECT_EQ(profileHost->AsUnknown(), c.profile);
    EXPECT_EQ(nullptr, c.keyPoint);
  }
  EXPECT_EQ(1, created->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// The defaults routine's two truth values are told apart: its eleventh
// pointer is V17's, its twelfth V13's. The routine here makes V17 false and
// V13 true, whichever is left out.
TEST_F(VentsAdd, DefaultsTellV13FromV17) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(VentBehind({profile}, {profileHost}));
  std::vector<std::vector<bool>> given;
  host::ScopedOrdinal<Module::PartModelling, 37190> defaults(
      [&](double*, double*, double*, double*, double*, double*, double*, double*, double*, double*, BYTE* v17,
          BYTE* v13, LONG*, LONG*, LONG) -> HRESULT {
        given.push_back({v17 != nullptr, v13 != nullptr});
        if (v17) *v17 = 0;
        if (v13) *v13 = 1;
        return S_OK;
      });
  const struct {
    const char* name;
    bool leaveV13, leaveV17;
    std::vector<bool> pointers;
    double v13, v17;
  } cases[] = {
      {"V13 left out", true, false, {false, true}, 26, 26},
      {"V17 left out", false, true, {true, false}, 44, 44},
      {"both left out", true, true, {true, true}, 26, 44},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SupplyAll();
    options[12] = c.leaveV13 ? rig::VarMissing() : rig::VarBool(false);  // supplied: the other way round
    options[16] = c.leaveV17 ? rig::VarMissing() : rig::VarBool(true);
    given.clear();
    creations.clear();
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, AddThirteen(&out));
    out->Release();
    ASSERT_EQ(1u, given.size());
    EXPECT_EQ(c.pointers, given[0]);
    ASSERT_EQ(1u, creations.size());
    EXPECT_EQ(c.v13, creations[0].numbers[16]);
    EXPECT_EQ(c.v17, creations[0].numbers[20]);
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
