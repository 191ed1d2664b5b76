// Weld labels, weld label data and their collections, end to end: the rows
// of the weldment feature run and of the collection members, the slot tables
// against PART.tlb (the data's 33 properties among them), the data's flags
// and parent test, and the two adders.
#include "collection_suite.h"
#include "fakes/collections.h"
#include "fakes/weldment.h"
#include "fakes/weldment_rec.h"
#include "host/aututil.h"
#include "idl/weldment.h"
#include "refused_storage.h"
#include "unaggregated_face.h"
#include "weldment_suite.h"

HRESULT ObjectMapCreator_CDLabelWeldData(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);
HRESULT ObjectMapCreator_CDLabelWeldDataCollection(IUnknown* pOuter, ITypeInfo* pTypeInfo,
                                                   AggregatableBase** ppObject);

namespace {

ZQ_SUITE_ROW(LabelWeldRow, rig::WeldmentRow, LabelWeld, ".\\src\\labelweld");
ZQ_SUITE_ROW(LabelWeldsRow, rig::CollectionRow, LabelWelds, ".\\src\\labelwelds",
             {.application = rig::kReportsWithoutLine, .itemClearsOutput = true});
ZQ_SUITE_ROW(LabelWeldDataCollectionRow, rig::CollectionRow, LabelWeldDataCollection, ".\\src\\labeldatacoll",
             {.application = rig::kReportsWithoutLine,
              .parent = rig::kReportsWithoutLine,
              .item = rig::kReportsWithoutLine,
              .parentTest = true,
              .ownerReportsAll = true});

}  // namespace

namespace rig {
INSTANTIATE_TYPED_TEST_SUITE_P(LabelWeld, WeldmentFeatureRun, LabelWeldRow);
ZQ_COLLECTION_SUITE(LabelWelds, LabelWeldsRow);
ZQ_COLLECTION_SUITE(LabelWeldDataCollection, LabelWeldDataCollectionRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

class LabelSlotTables : public rig::WeldmentTables {};

// The label: the run less the association, style and item members.
TEST_F(LabelSlotTables, LabelWeld) {
  using L = ILabelWeldInternal;
  ExpectFeatureTable<L>(DIID_LabelWeld, IID_ILabelWeldAuto, {}, {});
}

// The data: the application (3) and each property set at its odd slot (a
// flag as a 32-bit number, the double and the pointer-sized values
// unchanged) and read at the next.
TEST_F(LabelSlotTables, LabelWeldData) {
  using D = ILabelWeldDataInternal;
  auto* data = Make<rig::FeatureRecorder<D>>("host data", DIID_LabelWeldData, factory_.Get());
  std::vector<rig::SlotRow> rows = {{"get_Application", {Slot<D>(3, {"out"})}}};
  // Slots 5-70: a flag at 5 and 11-17, a value at the other odd slots.
  std::vector<std::string> names;
  for (int slot = 5; slot <= 69; slot += 2) {
    const bool flag = slot == 5 || (slot >= 11 && slot <= 17);
    const std::string property = (flag ? "LabelFlag" : "LabelValue") + std::to_string(slot);
    names.push_back("put_" + property);
    names.push_back("get_" + property);
  }
  for (std::size_t i = 0; i < names.size(); i += 2) {
    const int slot = 5 + static_cast<int>(i);
    const bool flag = names[i].find("Flag") != std::string::npos;
    rows.push_back({names[i].c_str(), {flag ? Slot<D>(slot) : Slot<D>(slot, {rig::kClientArgs})}});
    rows.push_back({names[i + 1].c_str(), {Slot<D>(slot + 1)}});
  }
  rig::ExpectSlotTable(data, {DIID_LabelWeldData, IID_ILabelWeldDataAuto, rows,
                              {{"get_Parent", "LabelWeldDataMembers.ParentTestedFirst"},
                               {"get_AttributeSets", "LabelWeldDataMembers.FlagsSignExtended"},
                               {"IsAttributeSetPresent", "LabelWeldDataMembers.FlagsSignExtended"}}});
}

TEST_F(LabelSlotTables, Collections) {
  {
    using C = ILabelWeldsInternal;
    ExpectCollectionTable<C>(DIID_LabelWelds, IID_ILabelWeldsAuto, {{"Add", "LabelWeldsAdd.ValueWrittenFirst"}});
  }
  {
    using C = ILabelWeldDataCollectionInternal;
    ExpectCollectionTable<C>(DIID_LabelWeldDataCollection, IID_ILabelWeldDataCollectionAuto,
                             {{"Add", "LabelWeldDataAdd.ValuesAsGiven"}});
  }
}

// ---------------------------------------------------------------- the data

using DataHost = rig::FakeHostObject<testing::StrictMock<Mock<ILabelWeldDataInternal>>>;
class LabelWeldDataMembers : public rig::FaceTest<DataHost, ILabelWeldDataAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    data = Open("host data", DIID_LabelWeldData, IID_ILabelWeldDataAuto);
  }
  DataHost* data = nullptr;
};

// A flag reaches the host as a 32-bit number (VARIANT_TRUE as -1, another
// value sign-extended) and comes back as the host's number narrowed; a
// getter's null output is refused; the attribute sets are the document
// engine's.
TEST_F(LabelWeldDataMembers, FlagsSignExtended) {
  EXPECT_CALL(*data, SetFlag5(-1)).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_CALL(*data, SetFlag11(-2)).WillOnce(Return(S_OK));
  EXPECT_CALL(*data, GetFlag5(_)).WillOnce(DoAll(SetArgPointee<0>(LONG{-1}), Return(S_OK)));
  EXPECT_CALL(*data, SetValue51(2.5)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, early_->put_LabelFlag5(VARIANT_TRUE));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"LabelFlag5", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  EXPECT_EQ(S_OK, early_->put_LabelFlag11(-2));
  VARIANT_BOOL flag = 0;
  ASSERT_EQ(S_OK, early_->get_LabelFlag5(&flag));
  EXPECT_EQ(VARIANT_TRUE, flag);
  EXPECT_EQ(E_ABORT, early_->put_LabelValue51(2.5));
  EXPECT_EQ(E_INVALIDARG, early_->get_LabelValue7(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_LabelFlag13(nullptr));
  int sets = 0;
  host::ScopedOrdinal<Module::DocumentEngine, 488> attributeSets([&](IUnknown* object, IDispatch** out, LONG) {
    EXPECT_EQ(data->Identity(), object);
    ++sets;
    *out = nullptr;
    return E_ABORT;
  });
  IDispatch* sets_ = nullptr;
  EXPECT_EQ(E_ABORT, early_->get_AttributeSets(&sets_));
  EXPECT_EQ(1, sets);
  EXPECT_TRUE(Reports().empty());
}

// The object's own parent test comes first: a set flag is E_FAIL, reported,
// the output null, slot 4 not asked; a clear flag gives slot 4's parent.
TEST_F(LabelWeldDataMembers, ParentTestedFirst) {
  auto* lookup = Make<rig::HostFake<Mock<IParentLookup>>>("parent lookup");
  auto* parent = Make<rig::FakeDispatch>("parent");
  host::ScopedOrdinal<Module::PartModelling, 12024> test([&](IUnknown* object, REFIID riid, void** ppv) {
    EXPECT_EQ(data->Identity(), object);
    return lookup->QueryInterface(riid, ppv);
  });
  EXPECT_CALL(*lookup, TestObject(0x20000, _))
      .WillOnce(DoAll(SetArgPointee<1>(BYTE{1}), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<1>(BYTE{0}), Return(S_OK)));
  EXPECT_CALL(*data, GetParent(_)).WillOnce(rig::GiveObject(parent));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(E_FAIL, early_->get_Parent(&out));
  EXPECT_EQ(nullptr, out);
  rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\labeldata", "CDLabelWeldData::ILabelWeldDataAutoImp",
                          "get_Parent");
  host::ClearErrorJournal();
  ASSERT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(parent), out);
  out->Release();
  EXPECT_EQ(E_INVALIDARG, early_->get_Parent(nullptr));
}

// ------------------------------------------------ the application and parent

// What one step of an owner member (the application or the parent of the
// data or of their collection) meets: the own interface refused, the host's
// slot (3 or 4) answering an object with or without a face, nothing or a
// failure, the parent test's lookup failing or giving nothing, its test
// failing or its flag set.
enum class OwnerStep {
  Object, NoFace, Nothing, SlotFails, Refused, LookupFails, NoLookup, TestFails, FlagSet, NullOutput
};
struct OwnerCase {
  const char* name;
  bool parent;  // get_Parent, else get_Application
  OwnerStep step;
  HRESULT expected;
  bool reported;  // one report under the member's name, else none
};

// Every failure but the closing IDispatch query reports once, a null output
// too; the output is null after any failure.
const OwnerCase kOwnerCases[] = {
    {"application", false, OwnerStep::Object, S_OK, false},
    {"application without a face", false, OwnerStep::NoFace, E_NOINTERFACE, false},
    {"no application", false, OwnerStep::Nothing, E_POINTER, true},
    {"application's slot fails", false, OwnerStep::SlotFails, E_ABORT, true},
    {"application: interface refused", false, OwnerStep::Refused, E_NOINTERFACE, true},
    {"application: null output", false, OwnerStep::NullOutput, E_INVALIDARG, true},
    {"parent", true, OwnerStep::Object, S_OK, false},
    {"parent without a face", true, OwnerStep::NoFace, E_NOINTERFACE, false},
    {"no parent", true, OwnerStep::Nothing, E_POINTER, true},
    {"parent's slot fails", true, OwnerStep::SlotFails, E_ABORT, true},
    {"parent: interface refused", true, OwnerStep::Refused, E_NOINTERFACE, true},
    {"parent test: lookup fails", true, OwnerStep::LookupFails, E_ACCESSDENIED, true},
    {"parent test: no lookup", true, OwnerStep::NoLookup, E_POINTER, true},
    {"parent test fails", true, OwnerStep::TestFails, E_UNEXPECTED, true},
    {"parent test's flag set", true, OwnerStep::FlagSet, E_FAIL, true},
    {"parent: null output", true, OwnerStep::NullOutput, E_INVALIDARG, true},
};

template <class Internal, class Automation>
class OwnerReports : public rig::ServerTest {
 protected:
  using Host = rig::FakeHostObject<testing::StrictMock<Mock<Internal>>>;

  // Runs every case over a host object of its own, early- and late-bound.
  // The data test their own outer object, the collection the parent its
  // slot 4 gives (so the slot is asked before the test).
  void RunCases(const IID& dispatchIID, const IID& vtableIID, bool testsFoundParent, const char* path,
                const char* implementation) {
    for (const OwnerCase& c : kOwnerCases) {
      SCOPED_TRACE(c.name);
      Host* host = Make<Host>("host object", dispatchIID, factory_.Get());
      ComPtr<IDispatch> late;
      ASSERT_EQ(S_OK, host->QueryInterface(IID_IDispatch, late.put_void()));
      auto early = rig::EarlyBound<Automation>(host->Face(), vtableIID);
      auto* found = Make<rig::FakeDispatch>("application or parent");
      auto* plain = Make<rig::FakeUnknown>("object without a face");
      auto* lookup = Make<rig::HostFake<Mock<IParentLookup>>>("parent lookup");
      const bool early_only = c.step == OwnerStep::NullOutput;
      const int calls = early_only ? 1 : 2;
      if (c.step == OwnerStep::Refused) host->Refuse(InterfaceIdOf<Internal>::value, E_NOINTERFACE);
      const bool testStep = c.step == OwnerStep::LookupFails || c.step == OwnerStep::NoLookup ||
                            c.step == OwnerStep::TestFails || c.step == OwnerStep::FlagSet;
      const bool slotAsked = c.step != OwnerStep::NullOutput && c.step != OwnerStep::Refused &&
                             (!c.parent || !testStep || testsFoundParent);
      if (slotAsked) {
        auto answer = [&](IUnknown** out) -> HRESULT {
          *out = nullptr;
          rig::FakeObject* given = c.step == OwnerStep::NoFace    ? static_cast<rig::FakeObject*>(plain)
                                   : c.step == OwnerStep::Nothing ? nullptr
                                                                  : found;
          if (c.step == OwnerStep::SlotFails) return E_ABORT;
          if (given) {
            *out = given->AsUnknown();
            (*out)->AddRef();
          }
          return S_OK;
        };
        if (c.parent) {
          EXPECT_CALL(*host, GetParent(_)).Times(calls).WillRepeatedly(answer);
        } else {
          EXPECT_CALL(*host, GetApplication(_)).Times(calls).WillRepeatedly(answer);
        }
      }
      int lookups = 0;
      host::ScopedOrdinal<Module::PartModelling, 12024> parentLookup([&](IUnknown* object, REFIID riid, void** ppv) {
        ++lookups;
        IUnknown* parentFound = c.step == OwnerStep::NoFace ? plain->AsUnknown() : found->AsUnknown();
        EXPECT_EQ(testsFoundParent ? parentFound : host->Identity(), object);
        *ppv = nullptr;
        if (c.step == OwnerStep::LookupFails) return E_ACCESSDENIED;
        if (c.step == OwnerStep::NoLookup) return S_OK;
        return lookup->QueryInterface(riid, ppv);
      });
      ON_CALL(*lookup, TestObject(0x20000, _)).WillByDefault([&](LONG, BYTE* flag) {
        *flag = c.step == OwnerStep::FlagSet ? 1 : 0;
        return c.step == OwnerStep::TestFails ? E_UNEXPECTED : S_OK;
      });

      const char* member = c.parent ? "get_Parent" : "get_Application";
      rig::FakeDispatch sentinel;
      IDispatch* out = &sentinel;
      const HRESULT hr = c.parent ? early->get_Parent(early_only ? nullptr : &out)
                                  : early->get_Application(early_only ? nullptr : &out);
      EXPECT_EQ(c.expected, hr);
      if (!early_only) {
        EXPECT_EQ(SUCCEEDED(c.expected) ? static_cast<IDispatch*>(found) : nullptr, out);
        if (out && out != &sentinel) out->Release();
      }
      rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, path, implementation, member);
      host::ClearErrorJournal();
      if (!early_only) {
        rig::LateCall call = rig::InvokeId(late.Get(), c.parent ? 4 : 3, DISPATCH_PROPERTYGET);
        if (SUCCEEDED(c.expected)) {
          EXPECT_EQ(S_OK, call.hr);
          EXPECT_EQ(static_cast<IDispatch*>(found), call.result.pdispVal);
        } else {
          EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
          EXPECT_EQ(c.expected, call.scode);
        }
        call.result.Clear();
        rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, path, implementation, member);
        host::ClearErrorJournal();
      }
      // The data's test comes first; the collection's only once slot 4 gave a parent.
      const bool parentGiven =
          c.step != OwnerStep::Refused && c.step != OwnerStep::SlotFails && c.step != OwnerStep::Nothing;
      const bool tested = c.parent && c.step != OwnerStep::NullOutput && (!testsFoundParent || parentGiven);
      EXPECT_EQ(tested ? calls : 0, lookups);
      testing::Mock::VerifyAndClearExpectations(static_cast<Mock<Internal>*>(host));
    }
  }
};

using DataOwnerReports = OwnerReports<ILabelWeldDataInternal, ILabelWeldDataAuto>;
using DataListOwnerReports = OwnerReports<ILabelWeldDataCollectionInternal, ILabelWeldDataCollectionAuto>;

TEST_F(DataOwnerReports, EveryFailureButTheLastReports) {
  RunCases(DIID_LabelWeldData, IID_ILabelWeldDataAuto, false, ".\\src\\labeldata",
           "CDLabelWeldData::ILabelWeldDataAutoImp");
}

TEST_F(DataListOwnerReports, EveryFailureButTheLastReports) {
  RunCases(DIID_LabelWeldDataCollection, IID_ILabelWeldDataCollectionAuto, true, ".\\src\\labeldatacoll",
           "CDLabelWeldDataCollection::ILabelWeldDataCollectionAutoImp");
}

// Without an outer object (made by their creators alone) both members of
// both classes report GetControllingUnknown's failure, early- and late-bound.
TEST_F(DataOwnerReports, NoOuterObjectReports) {
  struct Face {
    const char* implementation;
    const char* path;
    ComPtr<IDispatch> late;
    std::function<HRESULT(IDispatch**)> application, parent;
  };
  rig::UnaggregatedFace<ILabelWeldDataAuto> data(ObjectMapCreator_CDLabelWeldData, DIID_LabelWeldData,
                                                 IID_ILabelWeldDataAuto);
  rig::UnaggregatedFace<ILabelWeldDataCollectionAuto> list(
      ObjectMapCreator_CDLabelWeldDataCollection, DIID_LabelWeldDataCollection, IID_ILabelWeldDataCollectionAuto);
  ASSERT_TRUE(data.early && list.early && data.late && list.late);
  const Face faces[] = {
      {"CDLabelWeldData::ILabelWeldDataAutoImp", ".\\src\\labeldata", data.late,
       [&](IDispatch** out) { return data.early->get_Application(out); },
       [&](IDispatch** out) { return data.early->get_Parent(out); }},
      {"CDLabelWeldDataCollection::ILabelWeldDataCollectionAutoImp", ".\\src\\labeldatacoll", list.late,
       [&](IDispatch** out) { return list.early->get_Application(out); },
       [&](IDispatch** out) { return list.early->get_Parent(out); }}};
  for (const Face& face : faces) {
    SCOPED_TRACE(face.implementation);
    for (DISPID id : {3, 4}) {
      const char* member = id == 3 ? "get_Application" : "get_Parent";
      IDispatch* out = nullptr;
      EXPECT_EQ(E_FAIL, (id == 3 ? face.application : face.parent)(&out));
      EXPECT_EQ(nullptr, out);
      rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, face.path, face.implementation, member);
      host::ClearErrorJournal();
      rig::LateCall call = rig::InvokeId(face.late.Get(), id, DISPATCH_PROPERTYGET);
      EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
      EXPECT_EQ(E_FAIL, call.scode);
      rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, face.path, face.implementation, member);
      host::ClearErrorJournal();
    }
  }
}

using DataListHost = rig::FakeHostObject<testing::StrictMock<Mock<ILabelWeldDataCollectionInternal>>>;
class LabelWeldDataAdd : public rig::FaceTest<DataListHost, ILabelWeldDataCollectionAuto> {};

// The 33 VARIANTs reach the host in order, as given; a host without a new
// object is E_POINTER, reported.
TEST_F(LabelWeldDataAdd, ValuesAsGiven) {
  auto* list = Open("host data", DIID_LabelWeldDataCollection, IID_ILabelWeldDataCollectionAuto);
  auto* created = Make<rig::FakeDispatch>("new data");
  std::vector<VARIANT> values(33);
  for (LONG i = 0; i < 33; ++i) values[static_cast<std::size_t>(i)] = rig::VarI4(1000 + i);
  VariantInit(&values[5]);  // empty: it reaches the host as it is
  EXPECT_CALL(*list, AddArgs(_))
      .WillOnce([&](const auto& args) {
        std::vector<VARIANT> seen;
        const auto keep = [&seen](const auto& each) {
          if constexpr (std::is_same_v<std::decay_t<decltype(each)>, VARIANT>) seen.push_back(each);
        };
        std::apply([&](const auto&... each) { (keep(each), ...); }, args);
        for (std::size_t i = 0; i < 33; ++i) {
          EXPECT_EQ(values[i].vt, seen[i].vt) << i;
          if (seen[i].vt == VT_I4) {
            EXPECT_EQ(values[i].lVal, seen[i].lVal) << i;
          }
        }
        IUnknown** out = std::get<33>(args);
        created->AddRef();
        *out = created;
        return S_OK;
      })
      .WillOnce(Return(S_OK));
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, values);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, values);
  EXPECT_EQ(E_POINTER, late.scode);
  rig::ExpectMemberReport(E_POINTER, rig::kReportsWithoutLine, ".\\src\\labeldatacoll",
                          "CDLabelWeldDataCollection::ILabelWeldDataCollectionAutoImp", "Add");
}

// The collection's interface refused: its failure comes back unreported,
// early- and late-bound; the host's add is not reached.
TEST_F(LabelWeldDataAdd, ARefusedInterfaceIsNotReported) {
  auto* list = Open("host data", DIID_LabelWeldDataCollection, IID_ILabelWeldDataCollectionAuto);
  list->Refuse(IID_ILabelWeldDataCollectionInternal, E_NOINTERFACE);
  std::vector<VARIANT> values(33);
  for (LONG i = 0; i < 33; ++i) values[static_cast<std::size_t>(i)] = rig::VarI4(i);
  IDispatch* out = nullptr;
  const VARIANT& v = values[0];
  EXPECT_EQ(E_NOINTERFACE, early_->Add(v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v,
                                       v, v, v, v, v, v, v, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, values);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_NOINTERFACE, late.scode);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the labels

using LabelsHost = rig::FakeHostObject<testing::StrictMock<Mock<ILabelWeldsInternal>>>;
using DataObject = rig::HostFake<Mock<ILabelWeldDataInternal>>;
class LabelWeldsAdd : public rig::FaceTest<LabelsHost, ILabelWeldsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    labels = Open("host labels", DIID_LabelWelds, IID_ILabelWeldsAuto);
    data = Make<DataObject>("label data");
    created = Make<rig::FakeDispatch>("new label");
    for (const char* name : {"a", "b"}) objects.push_back(Make<rig::FakeDispatch>(name));
    array.Attach(rig::ObjectArray({objects[0], objects[1]}));
    holder = array.Get();
  }
  void TearDown() override {
    array.Reset();
    FaceTest::TearDown();
  }
  IDispatch* Data() { return reinterpret_cast<IDispatch*>(data->Identity()); }
  void ExpectAddReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\labelwelds", "CDLabelWelds::ILabelWeldsAutoImp",
                            "Add");
    host::ClearErrorJournal();
  }
  LabelsHost* labels = nullptr;
  DataObject* data = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<rig::FakeDispatch*> objects;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
};

// The number goes into the data's property 24 before the label is made, the
// data alone in the vector; without the number the property is not touched.
// A host without a label is E_POINTER, reported, and the property gets its
// value back. A count of 0 and a value that does not convert are refused
// before the host's adder.
TEST_F(LabelWeldsAdd, ValueWrittenFirst) {
  testing::InSequence order;
  EXPECT_CALL(*data, GetValue51(_)).WillOnce(DoAll(SetArgPointee<0>(4.0), Return(S_OK)));
  EXPECT_CALL(*data, SetValue51(2.5)).WillOnce(Return(S_OK));
  EXPECT_CALL(*labels, Add(2, _, _, _)).WillOnce([&](LONG, IUnknown** list, InterfacePtrVector* vector, IUnknown** out) {
    EXPECT_EQ(objects[0]->AsUnknown(), list[0]);
    EXPECT_EQ(objects[1]->AsUnknown(), list[1]);
    EXPECT_EQ(1u, vector->size());
    EXPECT_EQ(data->Identity(), *vector->begin());
    created->AddRef();
    *out = created;
    return S_OK;
  });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, &holder, Data(), rig::VarR8(2.5), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  out = nullptr;

  EXPECT_CALL(*labels, Add(2, _, _, _)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_POINTER, early_->Add(2, &holder, Data(), rig::VarMissing(), &out));
  ExpectAddReport(E_POINTER);

  EXPECT_CALL(*data, GetValue51(_)).WillOnce(DoAll(SetArgPointee<0>(4.0), Return(S_OK)));
  EXPECT_CALL(*data, SetValue51(7.5)).WillOnce(Return(S_OK));
  EXPECT_CALL(*labels, Add(2, _, _, _)).WillOnce(Return(S_OK));
  EXPECT_CALL(*data, SetValue51(4.0)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_POINTER, early_->Add(2, &holder, Data(), rig::VarR8(7.5), &out));
  ExpectAddReport(E_POINTER);
  EXPECT_EQ(nullptr, out);

  const int queries = labels->QueryCount();
  EXPECT_EQ(E_INVALIDARG, early_->Add(0, &holder, Data(), rig::VarR8(1.0), &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, &holder, Data(), rig::VarR8(1.0), &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &holder, nullptr, rig::VarR8(1.0), &out));
  ExpectAddReport(E_INVALIDARG);
  EXPECT_EQ(queries, labels->QueryCount());
  EXPECT_NE(S_OK, early_->Add(2, &holder, Data(), rig::VarBstr(u"not a number"), &out));
  EXPECT_EQ(1u, Reports().size());
  EXPECT_EQ(2, objects[0]->RefCount());  // the test's and the array's
  EXPECT_EQ(1, data->RefCount());
}

// A label the host made keeps the number in the data even when the label
// answers no IDispatch: the query's failure is returned, reported, the output
// untouched, and the property is not written back. Early- and late-bound.
TEST_F(LabelWeldsAdd, ALabelMadeKeepsTheNumber) {
  auto* refusing = Make<rig::RefusingObject>("label without IDispatch");
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late" : "early");
    testing::InSequence order;
    EXPECT_CALL(*data, GetValue51(_)).WillOnce(DoAll(SetArgPointee<0>(4.0), Return(S_OK)));
    EXPECT_CALL(*data, SetValue51(2.5)).WillOnce(Return(S_OK));
    EXPECT_CALL(*labels, Add(2, _, _, _)).WillOnce(rig::GiveObject(refusing));
    EXPECT_CALL(*data, SetValue51(4.0)).Times(0);
    HRESULT hr = S_OK;
    if (late) {
      VARIANT objectsRef;
      VariantInit(&objectsRef);
      objectsRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
      objectsRef.pparray = &holder;
      VARIANT dataArg;
      VariantInit(&dataArg);
      dataArg.vt = VT_DISPATCH;
      dataArg.pdispVal = Data();
      const rig::LateCall call =
          rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(2), objectsRef, dataArg, rig::VarR8(2.5)});
      hr = call.hr == DISP_E_EXCEPTION ? call.scode : call.hr;
    } else {
      rig::FakeDispatch sentinel("sentinel");
      IDispatch* out = &sentinel;
      hr = early_->Add(2, &holder, Data(), rig::VarR8(2.5), &out);
      EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
    }
    EXPECT_EQ(E_NOINTERFACE, hr);
    ExpectAddReport(E_NOINTERFACE);
    testing::Mock::VerifyAndClearExpectations(data);
  }
  EXPECT_EQ(1, refusing->RefCount());
  EXPECT_EQ(1, data->RefCount());
}

// A list of objects whose storage cannot be had: E_OUTOFMEMORY, the one
// failure the adder does not report, early- and late-bound; the data and the
// host's adder are not reached.
TEST_F(LabelWeldsAdd, StorageRefusedUnreported) {
  std::vector<IDispatch*> many(13, objects[0]);
  SafeArrayPtr large(rig::ObjectArray(many));
  SAFEARRAY* largeHolder = large.Get();
  weldtest::RefusedStorage refused(13 * sizeof(IUnknown*));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_OUTOFMEMORY, early_->Add(13, &largeHolder, Data(), rig::VarMissing(), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
  VARIANT list;
  list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  list.pparray = &largeHolder;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(13), list, rig::VarObject(Data()), rig::VarMissing()});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_OUTOFMEMORY, late.scode);
  EXPECT_TRUE(Reports().empty());
  large.Reset();
  EXPECT_EQ(2, objects[0]->RefCount());  // the test's and the fixture's array's
}

}  // namespace
