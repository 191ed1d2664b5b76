// Fillet, groove and stitch welds and their collections, end to end: the rows
// of the weldment feature run and of the collection members, the slot tables
// against PART.tlb, the fillet weld's setting table, the groove weld's null
// outputs, the stitch weld's reported properties and the three adders.
#include "collection_suite.h"
#include "fakes/weldment.h"
#include "fakes/weldment_rec.h"
#include "host/fwautomation.h"
#include "properties_fakes.h"
#include "idl/weldment.h"
#include "refused_storage.h"
#include "weldment_suite.h"

namespace {

ZQ_SUITE_ROW(FilletWeldRow, rig::WeldmentRow, FilletWeld, ".\\src\\weldbeadfillet");
ZQ_SUITE_ROW(GrooveWeldRow, rig::WeldmentRow, GrooveWeld, ".\\src\\weldbeadgroove");
ZQ_SUITE_ROW(StitchWeldRow, rig::WeldmentRow, StitchWeld, ".\\src\\weldbeadskip");
ZQ_SUITE_ROW(FilletWeldsRow, rig::CollectionRow, FilletWelds, ".\\src\\weldbeadfillets", rig::kApplicationItemLines);
ZQ_SUITE_ROW(GrooveWeldsRow, rig::CollectionRow, GrooveWelds, ".\\src\\weldbeadgrooves", rig::kApplicationItemLines);
ZQ_SUITE_ROW(StitchWeldsRow, rig::CollectionRow, StitchWelds, ".\\src\\WeldBeadSkips", rig::kApplicationItemLines);

}  // namespace

namespace rig {
INSTANTIATE_TYPED_TEST_SUITE_P(FilletWeld, WeldmentFeatureRun, FilletWeldRow);
INSTANTIATE_TYPED_TEST_SUITE_P(GrooveWeld, WeldmentFeatureRun, GrooveWeldRow);
INSTANTIATE_TYPED_TEST_SUITE_P(StitchWeld, WeldmentFeatureRun, StitchWeldRow);
ZQ_COLLECTION_SUITE(FilletWelds, FilletWeldsRow);
ZQ_COLLECTION_SUITE(GrooveWelds, GrooveWeldsRow);
ZQ_COLLECTION_SUITE(StitchWelds, StitchWeldsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

class WeldSlotTables : public rig::WeldmentTables {};

// Slots 24-30: the object (6), the setting read at 7 (a code outside the
// table refused) and written at 8 (the harness's value is no setting: no
// call; the tests below), two doubles (9/10, 11/12).
TEST_F(WeldSlotTables, FilletWeld) {
  using W = IFilletWeldInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"put_Setting", {}});
  rig::AddClientArgRows<W>(rows, {{"get_FirstValue", 9}, {"put_FirstValue", 10}, {"get_SecondValue", 11},
                                  {"put_SecondValue", 12}});
  rows.push_back({"get_FilletObject", {Slot<W>(6, {"out"})}});
  rows.push_back({"get_Setting", {Slot<W>(7)}});
  ExpectFeatureTable<W>(DIID_FilletWeld, IID_IFilletWeldAuto, rows, rig::WeldmentRowsElsewhere("FilletWeld"));
}

// Slots 24-36 on the groove weld's own interface (not the vtable identifier):
// the object (6), then each value read at one slot and written at the next.
TEST_F(WeldSlotTables, GrooveWeld) {
  using G = IGrooveWeldInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"get_GrooveObject", {Slot<G>(6, {"out"})}});
  const char* names[] = {"GrooveValue7", "GrooveValue9", "GrooveValue11", "GrooveValue13", "GrooveValue15",
                         "GrooveValue17"};
  std::vector<std::string> members;
  for (int i = 0; i < 6; ++i) {
    members.push_back(std::string("get_") + names[i]);
    members.push_back(std::string("put_") + names[i]);
  }
  for (int i = 0; i < 12; ++i) rows.push_back({members[static_cast<std::size_t>(i)].c_str(), {Slot<G>(7 + i, {rig::kClientArgs})}});
  ExpectFeatureTable<G>(DIID_GrooveWeld, IID_IGrooveWeldAuto, rows, rig::WeldmentRowsElsewhere("GrooveWeld"));
}

// Slots 24-35: the six properties, each read at one slot and written at the next (6-17).
TEST_F(WeldSlotTables, StitchWeld) {
  using S = IStitchWeldInternal;
  std::vector<rig::SlotRow> rows;
  const char* members[] = {"get_StitchWeldAnnotationFormat", "put_StitchWeldAnnotationFormat",
                           "get_StitchWeldType",             "put_StitchWeldType",
                           "get_StartOffset",                "put_StartOffset",
                           "get_EndOffset",                  "put_EndOffset",
                           "get_BeadMaterialLength",         "put_BeadMaterialLength",
                           "get_GapLength",                  "put_GapLength"};
  for (int i = 0; i < 12; ++i) rows.push_back({members[i], {Slot<S>(6 + i, {rig::kClientArgs})}});
  ExpectFeatureTable<S>(DIID_StitchWeld, IID_IStitchWeldAuto, rows, rig::WeldmentRowsElsewhere("StitchWeld"));
}

// The adders: the tests below.
TEST_F(WeldSlotTables, Collections) {
  {
    ExpectCollectionTable<IFilletWeldsInternal>(DIID_FilletWelds, IID_IFilletWeldsAuto,
                                                {{"Add", "FilletWeldsAdd.SetsCodeAndVector"}});
  }
  {
    ExpectCollectionTable<IGrooveWeldsInternal>(DIID_GrooveWelds, IID_IGrooveWeldsAuto,
                                                {{"Add", "GrooveWeldsAdd.ObjectsAndVector"}});
  }
  {
    ExpectCollectionTable<IStitchWeldsInternal>(DIID_StitchWelds, IID_IStitchWeldsAuto,
                                                {{"Add", "StitchWeldsAdd.ListsValuesAndText"}});
  }
}

// ---------------------------------------------------------------- the fillet weld

using FilletHost = rig::FakeHostObject<testing::StrictMock<Mock<IFilletWeldInternal>>>;
class FilletWeldSetting : public rig::FaceTest<FilletHost, IFilletWeldAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    weld = Open("host weld", DIID_FilletWeld, IID_IFilletWeldAuto);
  }
  FilletHost* weld = nullptr;
};

// 0, 1, 2 are the host's 158, 159, 160 both ways; 3 is refused without a
// host call, a host code of 161 with the output untouched.
TEST_F(FilletWeldSetting, Table) {
  const LONG codes[] = {158, 159, 160};
  for (LONG setting = 0; setting < 3; ++setting) {
    SCOPED_TRACE(setting);
    EXPECT_CALL(*weld, GetSetting(_)).WillOnce(DoAll(SetArgPointee<0>(codes[setting]), Return(S_OK)));
    EXPECT_CALL(*weld, SetSetting(codes[setting])).Times(2).WillRepeatedly(Return(S_OK));
    LONG value = -1;
    ASSERT_EQ(S_OK, early_->get_Setting(&value));
    EXPECT_EQ(setting, value);
    EXPECT_EQ(S_OK, early_->put_Setting(setting));
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Setting", DISPATCH_PROPERTYPUT, {rig::VarI4(setting)}).hr);
  }
  EXPECT_CALL(*weld, GetSetting(_)).WillOnce(DoAll(SetArgPointee<0>(LONG{161}), Return(S_OK)));
  LONG value = 9;
  EXPECT_EQ(E_INVALIDARG, early_->get_Setting(&value));
  EXPECT_EQ(9, value);
  EXPECT_EQ(E_INVALIDARG, early_->put_Setting(3));
  EXPECT_EQ(E_INVALIDARG, early_->get_FirstValue(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_FilletObject(nullptr));
  EXPECT_TRUE(Reports().empty());
}

using FilletsHost = rig::FakeHostObject<testing::StrictMock<Mock<IFilletWeldsInternal>>>;
class FilletWeldsAdd : public rig::FaceTest<FilletsHost, IFilletWeldsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    welds = Open("host welds", DIID_FilletWelds, IID_IFilletWeldsAuto);
    created = Make<rig::FakeDispatch>("new weld");
    object = Make<rig::FakeDispatch>("further object");
    for (const char* name : {"a", "b", "c"}) members.push_back(Make<rig::FakeDispatch>(name));
    first.Attach(rig::ObjectArray({members[0], members[1]}));
    second.Attach(rig::ObjectArray({members[2]}));
    firstHolder = first.Get();
    secondHolder = second.Get();
  }
  void TearDown() override {
    first.Reset();
    second.Reset();
    FaceTest::TearDown();
  }
  void ExpectAddReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldbeadfillets", "CDFilletWelds::IFilletWeldsAutoImp",
                            "Add");
    host::ClearErrorJournal();
  }

  FilletsHost* welds = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* object = nullptr;
  std::vector<rig::FakeDispatch*> members;
  SafeArrayPtr first, second;
  SAFEARRAY* firstHolder = nullptr;
  SAFEARRAY* secondHolder = nullptr;
};

// The host gets both sets, the setting's code, the doubles and a vector that
// holds the further object alone (with a reference of its own); the vector
// is gone when Add returns.
TEST_F(FilletWeldsAdd, SetsCodeAndVector) {
  EXPECT_CALL(*welds, Add(2, _, 1, _, 159, 1.5, 2.5, _, _))
      .WillOnce([&](LONG, IUnknown** set1, LONG, IUnknown** set2, LONG, DOUBLE, DOUBLE, InterfacePtrVector* vector,
                    IUnknown** out) {
        EXPECT_EQ(members[0]->AsUnknown(), set1[0]);
        EXPECT_EQ(members[1]->AsUnknown(), set1[1]);
        EXPECT_EQ(members[2]->AsUnknown(), set2[0]);
        EXPECT_EQ(1u, vector->size());
        EXPECT_EQ(object->AsUnknown(), *vector->begin());
        EXPECT_EQ(2, object->RefCount());  // the test's and the vector's
        created->AddRef();
        *out = created;
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, &firstHolder, 1, &secondHolder, object, 1, 1.5, 2.5, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  EXPECT_EQ(1, object->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Refused and reported before any host call: a first or second count of 0, a
// null array or object, a setting outside the table; a host without a weld:
// E_POINTER, reported.
TEST_F(FilletWeldsAdd, RefusalsAreReported) {
  IDispatch* out = nullptr;
  const int queries = welds->QueryCount();
  EXPECT_EQ(E_INVALIDARG, early_->Add(0, &firstHolder, 1, &secondHolder, object, 1, 1.5, 2.5, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &firstHolder, 0, &secondHolder, object, 1, 1.5, 2.5, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, nullptr, 1, &secondHolder, object, 1, 1.5, 2.5, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &firstHolder, 1, &secondHolder, nullptr, 1, 1.5, 2.5, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &firstHolder, 1, &secondHolder, object, 3, 1.5, 2.5, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(queries, welds->QueryCount());  // the outer object was never asked for the collection
  EXPECT_CALL(*welds, Add(_, _, _, _, 160, _, _, _, _)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_POINTER, early_->Add(2, &firstHolder, 1, &secondHolder, object, 2, 1.5, 2.5, &out));
  ExpectAddReport(E_POINTER);
  EXPECT_EQ(nullptr, out);
}

// A first set whose list cannot be had: E_OUTOFMEMORY, the one failure the
// adder does not report, early- and late-bound; nothing reaches the host.
TEST_F(FilletWeldsAdd, StorageRefusedUnreported) {
  std::vector<IDispatch*> many;
  for (std::size_t i = 0; i < 13; ++i) many.push_back(members[i % members.size()]);
  SafeArrayPtr large(rig::ObjectArray(many));
  SAFEARRAY* largeHolder = large.Get();
  weldtest::RefusedStorage refused(13 * sizeof(IUnknown*));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_OUTOFMEMORY, early_->Add(13, &largeHolder, 1, &secondHolder, object, 1, 1.5, 2.5, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
  VARIANT firstSet, secondSet;
  firstSet.vt = secondSet.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  firstSet.pparray = &largeHolder;
  secondSet.pparray = &secondHolder;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(13), firstSet, rig::VarI4(1), secondSet, rig::VarObject(object),
                                    rig::VarI4(1), rig::VarR8(1.5), rig::VarR8(2.5)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_OUTOFMEMORY, late.scode);
  EXPECT_TRUE(Reports().empty());
  large.Reset();
  for (rig::FakeDispatch* member : members) EXPECT_EQ(2, member->RefCount());  // the test's and the array's
}

// ---------------------------------------------------------------- the groove weld

using GrooveHost = rig::FakeHostObject<testing::StrictMock<Mock<IGrooveWeldInternal>>>;
class GrooveWeldValues : public rig::FaceTest<GrooveHost, IGrooveWeldAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    weld = Open("host weld", DIID_GrooveWeld, IID_IGrooveWeldAuto);
  }
  GrooveHost* weld = nullptr;
};

// A null output is refused before the host is asked (the long getters too).
TEST_F(GrooveWeldValues, NullOutputs) {
  EXPECT_EQ(E_INVALIDARG, early_->get_GrooveObject(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_GrooveValue7(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_GrooveValue13(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_GrooveValue15(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_GrooveValue17(nullptr));
  EXPECT_CALL(*weld, GetValue11(_)).WillOnce(DoAll(SetArgPointee<0>(LONG{12}), Return(S_FALSE)));
  LONG value = 0;
  EXPECT_EQ(S_FALSE, early_->get_GrooveValue11(&value));
  EXPECT_EQ(12, value);
  EXPECT_TRUE(Reports().empty());
}

using GroovesHost = rig::FakeHostObject<testing::StrictMock<Mock<IGrooveWeldsInternal>>>;
class GrooveWeldsAdd : public rig::FaceTest<GroovesHost, IGrooveWeldsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    welds = Open("host welds", DIID_GrooveWelds, IID_IGrooveWeldsAuto);
    created = Make<rig::FakeDispatch>("new weld");
    a = Make<rig::FakeDispatch>("A");
    b = Make<rig::FakeDispatch>("B");
    m = Make<rig::FakeDispatch>("M");
    hostA = Make<rig::FakeUnknown>("host object of A");
  }
  void ExpectAddReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldbeadgrooves", "CDGrooveWelds::IGrooveWeldsAutoImp",
                            "Add");
    host::ClearErrorJournal();
  }
  GroovesHost* welds = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch *a = nullptr, *b = nullptr, *m = nullptr;
  rig::FakeUnknown* hostA = nullptr;
};

// A as its host object, B (unknown to the framework) as its own IUnknown,
// five null C's as five nulls, M alone in the vector; a null M is refused and
// reported before any host call; a host without a weld: E_POINTER, reported,
// the vector's element released.
TEST_F(GrooveWeldsAdd, ObjectsAndVector) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> lookup([&](IDispatch* object, IUnknown** out) -> HRESULT {
    *out = nullptr;
    if (object != static_cast<IDispatch*>(a)) return E_INVALIDARG;
    hostA->AddRef();
    *out = hostA;
    return S_OK;
  });
  EXPECT_CALL(*welds, Add(hostA->AsUnknown(), b->AsUnknown(), nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4,
                          5.5, 6.5, _, _))
      .WillOnce([&](IUnknown*, IUnknown*, IUnknown*, IUnknown*, IUnknown*, IUnknown*, IUnknown*, LONG, LONG, LONG,
                    LONG, DOUBLE, DOUBLE, InterfacePtrVector* vector, IUnknown** out) {
        EXPECT_EQ(1u, vector->size());
        EXPECT_EQ(m->AsUnknown(), *vector->begin());
        created->AddRef();
        *out = created;
        return S_OK;
      })
      .WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(a, b, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4, 5.5, 6.5, m, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add(a, b, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4, 5.5, 6.5, nullptr, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, b, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4, 5.5, 6.5, m, &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_POINTER, early_->Add(a, b, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4, 5.5, 6.5, m, &out));
  ExpectAddReport(E_POINTER);
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(1, m->RefCount());
}

// M's identity is taken first (before the framework is asked about A); its
// failure, or an identity that gives nothing, is reported; a failed
// resolution of A, B or a C object is returned unreported. Early- and
// late-bound alike.
TEST_F(GrooveWeldsAdd, OnlyMsIdentityReportsAmongTheObjects) {
  int lookups = 0;
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> lookup([&](IDispatch*, IUnknown** out) -> HRESULT {
    ++lookups;
    *out = nullptr;
    return E_INVALIDARG;  // no host object: each object's own IUnknown is asked
  });
  auto* refusingA = Make<rig::RefusingDispatch>("A without identity", E_ACCESSDENIED);
  auto* refusingB = Make<rig::RefusingDispatch>("B without identity", E_ACCESSDENIED);
  auto* refusingC = Make<rig::RefusingDispatch>("C without identity", E_ACCESSDENIED);
  auto* refusingM = Make<rig::RefusingDispatch>("M without identity", E_NOINTERFACE);
  auto* emptyM = Make<rig::RefusingDispatch>("M whose identity is nothing", S_OK);
  struct Case {
    const char* name;
    IDispatch *a, *b, *c3, *m;
    HRESULT expected;
    bool reported;
    int lookups;  // the framework asked about A, B and the C objects, per call
  };
  const Case cases[] = {
      {"A", refusingA, b, nullptr, m, E_ACCESSDENIED, false, 1},
      {"B", a, refusingB, nullptr, m, E_ACCESSDENIED, false, 2},
      {"C3", a, b, refusingC, m, E_ACCESSDENIED, false, 3},
      {"M", a, b, nullptr, refusingM, E_NOINTERFACE, true, 0},
      {"M before A", refusingA, b, nullptr, refusingM, E_NOINTERFACE, true, 0},
      {"M's identity is nothing", a, b, nullptr, emptyM, E_POINTER, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lookups = 0;
    IDispatch* out = nullptr;
    EXPECT_EQ(c.expected, early_->Add(c.a, c.b, nullptr, nullptr, c.c3, nullptr, nullptr, 1, 2, 3, 4, 5.5, 6.5, c.m,
                                      &out));
    EXPECT_EQ(nullptr, out);
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\weldbeadgrooves",
                            "CDGrooveWelds::IGrooveWeldsAutoImp", "Add");
    host::ClearErrorJournal();
    rig::LateCall late = rig::Invoke(
        dispatch_.Get(), u"Add", DISPATCH_METHOD,
        {rig::VarObject(c.a), rig::VarObject(c.b), rig::VarObject(nullptr), rig::VarObject(nullptr),
         rig::VarObject(c.c3), rig::VarObject(nullptr), rig::VarObject(nullptr), rig::VarI4(1), rig::VarI4(2),
         rig::VarI4(3), rig::VarI4(4), rig::VarR8(5.5), rig::VarR8(6.5), rig::VarObject(c.m)});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(c.expected, late.scode);
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\weldbeadgrooves",
                            "CDGrooveWelds::IGrooveWeldsAutoImp", "Add");
    host::ClearErrorJournal();
    EXPECT_EQ(2 * c.lookups, lookups);
  }
  EXPECT_EQ(1, m->RefCount());
}

// ---------------------------------------------------------------- the stitch weld

using StitchHost = rig::FakeHostObject<testing::StrictMock<Mock<IStitchWeldInternal>>>;
class StitchWeldProperties : public rig::FaceTest<StitchHost, IStitchWeldAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    weld = Open("host weld", DIID_StitchWeld, IID_IStitchWeldAuto);
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldbeadskip", "CDStitchWeld::IStitchWeldAutoImp",
                            member);
    host::ClearErrorJournal();
  }
  StitchHost* weld = nullptr;
};

// A getter's null output is E_POINTER, reported, the host not asked; a host
// failure is reported under the property's name; success passes the value.
TEST_F(StitchWeldProperties, EveryFailureReported) {
  EXPECT_EQ(E_POINTER, early_->get_StartOffset(nullptr));
  ExpectReport(E_POINTER, "get_StartOffset");
  EXPECT_EQ(E_POINTER, early_->get_StitchWeldType(nullptr));
  ExpectReport(E_POINTER, "get_StitchWeldType");
  EXPECT_CALL(*weld, SetGapLength(2.5)).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_ABORT, early_->put_GapLength(2.5));
  ExpectReport(E_ABORT, "put_GapLength");
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"GapLength", DISPATCH_PROPERTYPUT, {rig::VarR8(2.5)}).hr);
  EXPECT_CALL(*weld, GetAnnotationFormat(_)).WillOnce(DoAll(SetArgPointee<0>(LONG{3}), Return(S_OK)));
  LONG format = 0;
  EXPECT_EQ(S_OK, early_->get_StitchWeldAnnotationFormat(&format));
  EXPECT_EQ(3, format);
  EXPECT_TRUE(Reports().empty());
}

// A failed host read of any of the six properties is passed on and reported
// under its getter's name, early- and late-bound.
TEST_F(StitchWeldProperties, FailedReadReported) {
  EXPECT_CALL(*weld, GetAnnotationFormat(_)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*weld, GetStitchWeldType(_)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*weld, GetStartOffset(_)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*weld, GetEndOffset(_)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*weld, GetBeadMaterialLength(_)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*weld, GetGapLength(_)).Times(2).WillRepeatedly(Return(E_ABORT));
  LONG number = 0;
  double length = 0.0;
  const struct {
    const char* member;
    std::function<HRESULT()> get;
  } cases[] = {
      {"get_StitchWeldAnnotationFormat", [&] { return early_->get_StitchWeldAnnotationFormat(&number); }},
      {"get_StitchWeldType", [&] { return early_->get_StitchWeldType(&number); }},
      {"get_StartOffset", [&] { return early_->get_StartOffset(&length); }},
      {"get_EndOffset", [&] { return early_->get_EndOffset(&length); }},
      {"get_BeadMaterialLength", [&] { return early_->get_BeadMaterialLength(&length); }},
      {"get_GapLength", [&] { return early_->get_GapLength(&length); }},
      {"get_GapLength", [&] { return rig::Invoke(dispatch_.Get(), u"GapLength", DISPATCH_PROPERTYGET).scode; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(E_ABORT, c.get());
    ExpectReport(E_ABORT, c.member);
  }
}

// A reference proxy among a client's objects: an automation object that
// answers IReferenceProxy.
using ProxyObject = rig::DispatchingHost<testing::NiceMock<Mock<IReferenceProxy>>>;

using StitchesHost = rig::FakeHostObject<testing::StrictMock<Mock<IStitchWeldsInternal>>>;
class StitchWeldsAdd : public rig::FaceTest<StitchesHost, IStitchWeldsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    welds = Open("host welds", DIID_StitchWelds, IID_IStitchWeldsAuto);
    created = Make<rig::FakeDispatch>("new weld");
    edge = Make<rig::FakeDispatch>("edge");
    face = Make<rig::FakeDispatch>("face");
    proxy = Make<ProxyObject>("reference");
    hostObject = Make<rig::FakeUnknown>("host object of the reference");
    values.Attach(SafeArrayCreateVector(VT_I4, 0, 2));
    for (LONG i = 0; i < 2; ++i) {
      LONG v = 5 + i;
      SafeArrayPutElement(values.Get(), &i, &v);
    }
    valuesHolder = values.Get();
  }
  void TearDown() override {
    values.Reset();
    for (SafeArrayPtr& list : lists) list.Reset();
    FaceTest::TearDown();
  }
  void Lists(std::vector<IDispatch*> one, std::vector<IDispatch*> two, std::vector<IDispatch*> three) {
    lists[0].Attach(rig::ObjectArray(one));
    lists[1].Attach(rig::ObjectArray(two));
    lists[2].Attach(rig::ObjectArray(three));
    for (int i = 0; i < 3; ++i) holders[i] = lists[i].Get();
  }
  HRESULT AddEarly(BSTR text, IDispatch** out) {
    return early_->Add(2, &holders[0], &holders[1], &holders[2], &valuesHolder, 7, 8, 1.5, 2.5, 3.5, 4.5, text, out);
  }

  StitchesHost* welds = nullptr;
  rig::FakeDispatch *created = nullptr, *edge = nullptr, *face = nullptr;
  ProxyObject* proxy = nullptr;
  rig::FakeUnknown* hostObject = nullptr;
  SafeArrayPtr lists[3];
  SAFEARRAY* holders[3] = {};
  SafeArrayPtr values;
  SAFEARRAY* valuesHolder = nullptr;
};

// The host gets the count, the three lists (a reference as the host object
// behind it, other objects as their IUnknown, an empty place of list 2 or 3
// as null), the values, the scalars and a copy of the text; a null text is
// the empty one.
TEST_F(StitchWeldsAdd, ListsValuesAndText) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> lookup([&](IDispatch* object, IUnknown** out) -> HRESULT {
    EXPECT_EQ(static_cast<IDispatch*>(proxy), object);
    hostObject->AddRef();
    *out = hostObject;
    return S_OK;
  });
  Lists({edge, face}, {proxy, nullptr}, {face, nullptr});
  std::vector<std::string> texts;
  EXPECT_CALL(*welds, Add(2, _, _, _, _, 7, 8, 1.5, 2.5, 3.5, 4.5, _, _))
      .Times(2)
      .WillRepeatedly([&](LONG, IUnknown** l1, IUnknown** l2, IUnknown** l3, LONG* v, LONG, LONG, DOUBLE, DOUBLE,
                          DOUBLE, DOUBLE, GUserText text, IUnknown** out) {
        EXPECT_EQ(edge->AsUnknown(), l1[0]);
        EXPECT_EQ(face->AsUnknown(), l1[1]);
        EXPECT_EQ(hostObject->AsUnknown(), l2[0]);
        EXPECT_EQ(nullptr, l2[1]);
        EXPECT_EQ(face->AsUnknown(), l3[0]);
        EXPECT_EQ(nullptr, l3[1]);
        EXPECT_EQ(5, v[0]);
        EXPECT_EQ(6, v[1]);
        texts.push_back(text.GetAnsi());
        created->AddRef();
        *out = created;
        return S_OK;
      });
  BStr text(u"Stitch");
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddEarly(text.Get(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  ASSERT_EQ(S_OK, AddEarly(nullptr, &out));
  out->Release();
  EXPECT_EQ((std::vector<std::string>{"Stitch", ""}), texts);
  EXPECT_TRUE(Reports().empty());
}

// A failure resolving list 2 is reported under the resolver's name and then
// the adder's, every object read released; an empty place in list 1 and a
// negative count are refused before any host call.
TEST_F(StitchWeldsAdd, FailuresAndRefusals) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> lookup([](IDispatch*, IUnknown** out) {
    *out = nullptr;
    return E_ACCESSDENIED;
  });
  Lists({edge, face}, {face, proxy}, {face, face});
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ACCESSDENIED, AddEarly(nullptr, &out));
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ("GetProxyParentsForStitchWeldFeature", Reports()[0].memberName);
  EXPECT_EQ(".\\src\\WeldBeadSkips", Reports()[0].sourcePath);
  EXPECT_EQ("CDStitchWelds::IStitchWeldsAutoImp::Add", Reports()[1].memberName);
  EXPECT_EQ(E_ACCESSDENIED, Reports()[1].hr);
  host::ClearErrorJournal();

  host::ClearOrdinalJournal();
  Lists({edge, nullptr}, {proxy, proxy}, {face, face});
  EXPECT_EQ(E_INVALIDARG, AddEarly(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, &holders[0], &holders[1], &holders[2], &valuesHolder, 7, 8, 1.5, 2.5, 3.5,
                                      4.5, nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &holders[0], nullptr, &holders[2], &valuesHolder, 7, 8, 1.5, 2.5, 3.5, 4.5,
                                      nullptr, &out));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_EQ(nullptr, out);
}

// A list, or the value list, whose storage cannot be had: E_OUTOFMEMORY,
// reported under the adder's name, early- and late-bound; nothing reaches
// the host.
TEST_F(StitchWeldsAdd, StorageRefusedReported) {
  constexpr LONG kMany = 13;
  std::vector<IDispatch*> objects(kMany, edge);
  Lists(objects, objects, objects);
  SafeArrayPtr manyValues(SafeArrayCreateVector(VT_I4, 0, kMany));
  SAFEARRAY* manyHolder = manyValues.Get();
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  const Case cases[] = {{"an object list", kMany * sizeof(IUnknown*)}, {"the value list", kMany * sizeof(LONG)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    weldtest::RefusedStorage refused(c.bytes);
    IDispatch* out = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, early_->Add(kMany, &holders[0], &holders[1], &holders[2], &manyHolder, 7, 8, 1.5, 2.5,
                                         3.5, 4.5, nullptr, &out));
    EXPECT_EQ(nullptr, out);
    rig::ExpectMemberReport(E_OUTOFMEMORY, rig::kReportsWithoutLine, ".\\src\\WeldBeadSkips",
                            "CDStitchWelds::IStitchWeldsAutoImp", "Add");
    host::ClearErrorJournal();
    std::vector<VARIANT> args = {rig::VarI4(kMany)};
    for (SAFEARRAY** holder : {&holders[0], &holders[1], &holders[2]}) {
      VARIANT list;
      list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
      list.pparray = holder;
      args.push_back(list);
    }
    VARIANT valueList;
    valueList.vt = VT_BYREF | VT_ARRAY | VT_I4;
    valueList.pparray = &manyHolder;
    args.push_back(valueList);
    for (VARIANT v : {rig::VarI4(7), rig::VarI4(8), rig::VarR8(1.5), rig::VarR8(2.5), rig::VarR8(3.5),
                      rig::VarR8(4.5), rig::VarBstr(u"")})
      args.push_back(v);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, args);
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_OUTOFMEMORY, late.scode);
    rig::ExpectMemberReport(E_OUTOFMEMORY, rig::kReportsWithoutLine, ".\\src\\WeldBeadSkips",
                            "CDStitchWelds::IStitchWeldsAutoImp", "Add");
    host::ClearErrorJournal();
  }
  EXPECT_EQ(1 + 3 * kMany, edge->RefCount());  // the test's and the three arrays'
}

}  // namespace
