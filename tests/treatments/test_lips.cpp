// Lips and their collection, end to end: the rows of the common feature and
// collection members, the slot tables against PART.tlb, the lip's objects,
// and the lips' Add with its kinds and the host objects of its objects.
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host_journal.h"
#include "idl/treatments.h"

namespace {

// The newer generation: only the application, GetStyle and the suppress
// variable report; the parent goes straight into the output.
ZQ_SUITE_ROW(LipRow, rig::FeatureRow, Lip, ".\\src\\CDLIP", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(LipsRow, rig::CollectionRow, Lips, ".\\src\\CDLips", {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Lip, LipRow);
ZQ_COLLECTION_SUITE(Lips, LipsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class LipSlotTables : public rig::ServerTest {};

// Slots 21-26 are the lip's own: its two objects, then the doubles and the
// 32-bit values crosswise (23 -> 9, 24 -> 8, 25 -> 11, 26 -> 10).
TEST_F(LipSlotTables, Lip) {
  using L = ILipInternal;
  auto* lip = Make<rig::FeatureRecorder<L>>("host lip", DIID_Lip, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<L>();
  rig::AddClientArgRows<L>(rows, {{"LipEntryNine", 9}, {"LipEntryEight", 8}, {"LipEntryEleven", 11},
                                  {"LipEntryTen", 10}});
  rig::AddOutputRows<L>(rows, {{"get_FirstObject", 6}, {"get_SecondObject", 7}});
  rig::ExpectSlotTable(lip, {DIID_Lip, IID_ILipAuto, rows, rig::FeatureRowsElsewhere("Lip")});
}

// Add: the tests below (its objects must have host objects).
TEST_F(LipSlotTables, Lips) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<ILipsInternal>>>("host lips", DIID_Lips, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Lips, IID_ILipsAuto, rig::CommonCollectionRows<ILipsInternal>(),
                              {{"Add", "LipsAdd.KindTable"}}});
}

// ---------------------------------------------------------------- the lip's objects

using LipHost = rig::FakeHostObject<testing::StrictMock<Mock<ILipInternal>>>;

class LipObjects : public rig::FaceTest<LipHost, ILipAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    lip = Open("host lip", DIID_Lip, IID_ILipAuto);
  }
  LipHost* lip = nullptr;
};

// Each object straight into the output; an object without a face leaves it
// null, unreported.
TEST_F(LipObjects, StraightIntoTheOutput) {
  auto* face = Make<rig::FakeDispatch>("first object");
  auto* faceless = Make<rig::FakeUnknown>("second object without a face");
  EXPECT_CALL(*lip, GetFirstObject(_)).Times(2).WillRepeatedly(rig::GiveObject(face));
  EXPECT_CALL(*lip, GetSecondObject(_)).WillOnce(rig::GiveObject(faceless));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_FirstObject(&out));
  EXPECT_EQ(static_cast<IDispatch*>(face), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"FirstObject", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(face), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_NOINTERFACE, early_->get_SecondObject(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->get_SecondObject(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the lips' Add

using LipsHost = rig::FakeHostObject<testing::StrictMock<Mock<ILipsInternal>>>;

SAFEARRAY* LipObjectArray(const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
    IUnknown* object = objects[static_cast<std::size_t>(i)] ? objects[static_cast<std::size_t>(i)]->AsUnknown()
                                                            : nullptr;
    SafeArrayPutElement(array, &i, object);
  }
  return array;
}

class LipsAdd : public rig::FaceTest<LipsHost, ILipsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    lips = Open("host lips", DIID_Lips, IID_ILipsAuto);
    created = Make<rig::FakeDispatch>("new lip");
    for (const char* name : {"first edge", "second edge", "first face", "second face"}) {
      clients.push_back(Make<rig::FakeDispatch>(name));
      hosts.push_back(Make<rig::FakeUnknown>(name));
    }
    array.Attach(LipObjectArray({clients[0], clients[1]}));
    holder = array.Get();
  }
  void TearDown() override {
    array.Reset();
    FaceTest::TearDown();
  }
  // The framework-automation module's host object behind each client object;
  // `failing` answers E_ACCESSDENIED.
  auto Behind(rig::FakeObject* failing = nullptr) {
    return [this, failing](IDispatch* object, IUnknown** out) -> HRESULT {
      *out = nullptr;
      if (failing && failing->AsUnknown() == object) return E_ACCESSDENIED;
      for (std::size_t i = 0; i < clients.size(); ++i) {
        if (clients[i]->AsUnknown() != object) continue;
        *out = hosts[i]->AsUnknown();
        (*out)->AddRef();
        return S_OK;
      }
      return E_UNEXPECTED;
    };
  }
  // The host's Add with the two edges and the two faces' host objects and
  // the kind; it hands out the new lip.
  void ExpectAdd(LONG kind, int times = 1) {
    EXPECT_CALL(*lips, Add(2, _, hosts[2]->AsUnknown(), hosts[3]->AsUnknown(), kind, 1.5, 2.5, 0, 0, _))
        .Times(times)
        .WillRepeatedly([this](LONG, IUnknown** objects, IUnknown*, IUnknown*, LONG, DOUBLE, DOUBLE, LONG, LONG,
                               IUnknown** out) {
          EXPECT_EQ(hosts[0]->AsUnknown(), objects[0]);
          EXPECT_EQ(hosts[1]->AsUnknown(), objects[1]);
          created->AddRef();
          *out = created;
          return S_OK;
        });
  }
  HRESULT AddEarly(VARIANT kind, IDispatch** out) {
    return early_->Add(2, &holder, clients[2], clients[3], 1.5, 2.5, kind, out);
  }
  rig::LateCall AddLate(VARIANT kind) {
    VARIANT objects;
    objects.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    objects.pparray = &holder;
    return rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                       {rig::VarI4(2), objects, rig::VarObject(clients[2]), rig::VarObject(clients[3]),
                        rig::VarR8(1.5), rig::VarR8(2.5), kind});
  }

  LipsHost* lips = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<rig::FakeDispatch*> clients;
  std::vector<rig::FakeUnknown*> hosts;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
};

// The kind: missing or 1 is 84, 2 is 85; 0, 3 and a kind that does not
// convert to a number are refused with no host Add; early- and late-bound.
TEST_F(LipsAdd, KindTable) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  VARIANT empty;
  VariantInit(&empty);
  const struct {
    const char* name;
    VARIANT kind;
    LONG hostKind;  // 0: refused
  } cases[] = {{"missing", rig::VarMissing(), 84},  {"empty", empty, 84},         {"1", rig::VarI4(1), 84},
               {"2", rig::VarI4(2), 85},            {"2.0", rig::VarR8(2.0), 85}, {"0", rig::VarI4(0), 0},
               {"3", rig::VarI4(3), 0},             {"text", rig::VarBstr(u"two"), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.hostKind != 0) ExpectAdd(c.hostKind, 2);
    IDispatch* out = nullptr;
    if (c.hostKind != 0) {
      ASSERT_EQ(S_OK, AddEarly(c.kind, &out));
      EXPECT_EQ(static_cast<IDispatch*>(created), out);
      out->Release();
      rig::LateCall late = AddLate(c.kind);
      ASSERT_EQ(S_OK, late.hr);
      EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
      late.result.Clear();
    } else {
      EXPECT_EQ(E_INVALIDARG, AddEarly(c.kind, &out));
      EXPECT_EQ(nullptr, out);
      const rig::LateCall late = AddLate(c.kind);
      EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(E_INVALIDARG, late.scode);
    }
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<ILipsInternal>*>(lips));
  }
  EXPECT_EQ(1, created->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// An object whose host object cannot be had ends Add with that failure, the
// host's Add never called (it used to receive a null entry); so does a
// conversion that gives nothing, and a null object in the array.
TEST_F(LipsAdd, EveryObjectIsConvertedBeforeTheHost) {
  IDispatch* out = nullptr;
  {
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind(clients[1]));
    EXPECT_EQ(E_ACCESSDENIED, AddEarly(rig::VarI4(1), &out));
    const rig::LateCall late = AddLate(rig::VarI4(1));
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_ACCESSDENIED, late.scode);
  }
  {
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> nothing([](IDispatch*, IUnknown** o) {
      *o = nullptr;
      return S_OK;
    });
    EXPECT_EQ(E_POINTER, AddEarly(rig::VarI4(1), &out));
  }
  {
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind(clients[3]));  // the second face
    EXPECT_EQ(E_ACCESSDENIED, AddEarly(rig::VarI4(1), &out));
  }
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  SafeArrayPtr withNull(LipObjectArray({clients[0], nullptr}));
  SAFEARRAY* nullHolder = withNull.Get();
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &nullHolder, clients[2], clients[3], 1.5, 2.5, rig::VarI4(1), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// Refused before any host call: no objects, more than the array holds, a
// null array or holder, a null single object or result.
TEST_F(LipsAdd, RefusalsBeforeTheHost) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  host::ClearOrdinalJournal();
  IDispatch* out = nullptr;
  SAFEARRAY* none = nullptr;
  const VARIANT kind = rig::VarI4(1);
  EXPECT_EQ(E_INVALIDARG, early_->Add(0, &holder, clients[2], clients[3], 1.5, 2.5, kind, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, &holder, clients[2], clients[3], 1.5, 2.5, kind, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, &holder, clients[2], clients[3], 1.5, 2.5, kind, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, nullptr, clients[2], clients[3], 1.5, 2.5, kind, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &none, clients[2], clients[3], 1.5, 2.5, kind, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &holder, nullptr, clients[3], 1.5, 2.5, kind, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &holder, clients[2], nullptr, 1.5, 2.5, kind, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &holder, clients[2], clients[3], 1.5, 2.5, kind, nullptr));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

// The host's failure and a new lip without a face are returned unreported,
// the output untouched.
TEST_F(LipsAdd, HostFailuresAreReturnedUnreported) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  auto* faceless = Make<rig::FakeUnknown>("new lip without a face");
  EXPECT_CALL(*lips, Add(2, _, _, _, 84, 1.5, 2.5, 0, 0, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless))
      .WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT, AddEarly(rig::VarMissing(), &out));
  EXPECT_EQ(E_NOINTERFACE, AddEarly(rig::VarMissing(), &out));
  EXPECT_EQ(E_POINTER, AddEarly(rig::VarMissing(), &out));
  EXPECT_EQ(nullptr, out);
  lips->Refuse(IID_ILipsInternal);
  EXPECT_EQ(E_NOINTERFACE, AddEarly(rig::VarMissing(), &out));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
