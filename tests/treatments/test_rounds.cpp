// Rounds and their collection, end to end: the rows of the common feature and
// collection members, the slot tables against PART.tlb, the blend shape, and
// the four adders (the sets as host objects, the variable round's referenced
// objects, the combined references of blends, the surface blend's flags).
#include <climits>

#include "../platform/alloc_counter.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/documents.h"
#include "fakes/proxies.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host_journal.h"
#include "idl/treatments.h"

namespace {

ZQ_SUITE_ROW(RoundRow, rig::FeatureRow, Round, ".\\src\\Cdround", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(RoundsRow, rig::CollectionRow, Rounds, ".\\src\\Cdrounds", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Round, RoundRow);
ZQ_COLLECTION_SUITE(Rounds, RoundsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class RoundSlotTables : public rig::ServerTest {};

// The round's own members: slots 5-10 and 25 hand their values on (8 and 10
// the value their pointer addresses, 25 the same slot as 6), 32-35 the blend
// shape with its direction.
TEST_F(RoundSlotTables, Round) {
  using R = IRoundInternal;
  auto* round = Make<rig::FeatureRecorder<R>>("host round", DIID_Round, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<R>();
  rig::AddClientArgRows<R>(rows, {{"RoundEntryFive", 5}, {"RoundEntrySix", 6}, {"RoundEntryNine", 9}});
  // The value as given, then the 32-bit value its second argument points at (102).
  rows.push_back({"RoundEntryTen", {rig::Slot<R>(10, {rig::ClientArg(1), "102"})}});
  rows.push_back({"RoundEntryTwelve", {rig::Slot<R>(12, {rig::ClientArg(1), "102"})}});
  rig::AddClientArgRows<R>(rows, {{"RoundEntryEleven", 11}, {"RoundEntrySixAgain", 6}});
  rig::AddAnyArgRows<R>(
      rows, {{"get_BlendShape", 15}, {"put_BlendShape", 15}, {"get_BlendShapeValue", 16}, {"put_BlendShapeValue", 16}});
  rig::ExpectSlotTable(round, {DIID_Round, IID_IRoundAuto, rows, rig::FeatureRowsElsewhere("Round")});
}

// The four adders: the tests below.
TEST_F(RoundSlotTables, Rounds) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IRoundsInternal>>>("host rounds", DIID_Rounds, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Rounds, IID_IRoundsAuto, rig::CommonCollectionRows<IRoundsInternal>(),
                              {{"Add", "RoundsAdd.AddPassesHostObjectsAndSixTrailingValues"},
                               {"AddVariable", "RoundsAdd.AddVariableReferencedObjectsAndDefaults"},
                               {"AddBlend", "RoundsAdd.AddBlendCombinesTheSetThroughTheModel"},
                               {"AddSurfaceBlend", "RoundsAdd.AddSurfaceBlendFlagTable"}}});
}

// ---------------------------------------------------------------- the blend shape

using RoundHost = rig::FakeHostObject<testing::StrictMock<Mock<IRoundInternal>>>;

class RoundBlendShape : public rig::FaceTest<RoundHost, IRoundAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    round = Open("host round", DIID_Round, IID_IRoundAuto);
  }
  RoundHost* round = nullptr;
};

// The setters pass direction 1 and the address of their value, the getters
// direction 0 and the caller's output; early- and late-bound.
TEST_F(RoundBlendShape, DirectionAndAddress) {
  EXPECT_CALL(*round, BlendShape(1, _)).Times(2).WillRepeatedly([](LONG, LONG* shape) {
    EXPECT_EQ(3, *shape);
    return S_OK;
  });
  EXPECT_CALL(*round, BlendShape(0, _)).Times(2).WillRepeatedly([](LONG, LONG* shape) {
    *shape = 5;
    return S_OK;
  });
  EXPECT_CALL(*round, BlendShapeValue(1, _)).WillOnce([](LONG, DOUBLE* value) {
    EXPECT_EQ(0.5, *value);
    return S_OK;
  });
  EXPECT_CALL(*round, BlendShapeValue(0, _)).WillOnce([](LONG, DOUBLE* value) {
    *value = 0.25;
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->put_BlendShape(3));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"BlendShape", DISPATCH_PROPERTYPUT, {rig::VarI4(3)}).hr);
  LONG shape = 0;
  EXPECT_EQ(S_OK, early_->get_BlendShape(&shape));
  EXPECT_EQ(5, shape);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"BlendShape", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(5, late.result.lVal);
  EXPECT_EQ(S_OK, early_->put_BlendShapeValue(0.5));
  double value = 0.0;
  EXPECT_EQ(S_OK, early_->get_BlendShapeValue(&value));
  EXPECT_EQ(0.25, value);
  EXPECT_TRUE(Reports().empty());
}

// Every failing step is reported under the member's name: the host's
// failure, a round without its interface, a null output.
TEST_F(RoundBlendShape, EveryFailureReported) {
  EXPECT_CALL(*round, BlendShape(1, _)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->put_BlendShape(3));
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, ".\\src\\Cdround", "CDRound::IRoundAutoImp",
                          "put_BlendShape");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, early_->get_BlendShapeValue(nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\Cdround", "CDRound::IRoundAutoImp",
                          "get_BlendShapeValue");
  host::ClearErrorJournal();
  round->Refuse(IID_IRoundInternal);
  EXPECT_EQ(E_NOINTERFACE, early_->put_BlendShapeValue(0.5));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdround", "CDRound::IRoundAutoImp",
                          "put_BlendShapeValue");
}

// The values given by address reach the host as the values; a null address
// is refused before the host.
TEST_F(RoundBlendShape, ValuesByAddress) {
  EXPECT_CALL(*round, ApplyRoundValuesTen(7, 9)).WillOnce(Return(S_OK));
  EXPECT_CALL(*round, ApplyRoundValuesTwelve(7, 11)).WillOnce(Return(E_ABORT));
  LONG nine = 9, eleven = 11;
  EXPECT_EQ(S_OK, early_->RoundEntryTen(7, &nine));
  EXPECT_EQ(E_ABORT, early_->RoundEntryTwelve(7, &eleven));
  EXPECT_EQ(E_INVALIDARG, early_->RoundEntryTen(7, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the adders

using RoundsHost = rig::FakeHostObject<testing::StrictMock<Mock<IRoundsInternal>>>;

// A selected set (its members one at a time) that is also a reference
// (referencing objects, belonging to a model).
using RoundSet = rig::FakeHostObject<rig::DispatchPart, testing::NiceMock<Mock<IMemberEnumerator>>,
                                     testing::NiceMock<Mock<IReferenceProxy>>>;
using RoundModel = rig::FakeHostObject<testing::StrictMock<Mock<IModelInternal>>>;

class RoundsAdd : public rig::FaceTest<RoundsHost, IRoundsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    rounds = Open("host rounds", DIID_Rounds, IID_IRoundsAuto);
    created = Make<rig::FakeDispatch>("new round");
    model = Make<RoundModel>("model", DIID_Rounds, nullptr);
    combined = Make<rig::FakeUnknown>("combined reference");
    for (const char* name : {"edge 1", "edge 2", "edge 3", "face 1", "face 2"}) {
      clients.push_back(Make<rig::FakeDispatch>(name));
      hosts.push_back(Make<rig::FakeUnknown>(name));
    }
  }
  // The framework-automation module's host object behind each client object.
  auto Behind() {
    return [this](IDispatch* object, IUnknown** out) -> HRESULT {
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
  // A set whose enumerator yields the given members, first then second time
  // (the second list defaults to the first), in the model.
  RoundSet* MakeSet(std::vector<rig::FakeObject*> members, std::vector<rig::FakeObject*> second = {}) {
    auto* set = Make<RoundSet>("selected set", DIID_Rounds, nullptr);
    auto passes = std::make_shared<std::vector<std::vector<rig::FakeObject*>>>();
    passes->push_back(members);
    passes->push_back(second.empty() ? members : second);
    auto pass = std::make_shared<int>(-1);
    auto at = std::make_shared<std::size_t>(0);
    ON_CALL(*set, Reset()).WillByDefault([pass, at]() {
      ++*pass;
      *at = 0;
      return S_OK;
    });
    ON_CALL(*set, Next(1, _, _)).WillByDefault([passes, pass, at](ULONG, IUnknown** element, ULONG* fetched) {
      const auto& list = (*passes)[static_cast<std::size_t>(std::min(*pass, 1))];
      if (*at >= list.size()) {
        *element = nullptr;
        *fetched = 0;
        return S_FALSE;
      }
      *element = list[(*at)++]->AsUnknown();
      (*element)->AddRef();
      *fetched = 1;
      return S_OK;
    });
    ON_CALL(*set, GetModelObject(_)).WillByDefault(rig::GiveObject(model));
    return set;
  }
  IDispatch* AsDispatch(RoundSet* set) { return static_cast<IDispatch*>(static_cast<rig::DispatchPart*>(set)); }

  RoundsHost* rounds = nullptr;
  RoundModel* model = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeUnknown* combined = nullptr;
  std::vector<rig::FakeDispatch*> clients;
  std::vector<rig::FakeUnknown*> hosts;
};

SAFEARRAY* RoundVariantArray(const std::vector<rig::FakeDispatch*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
    VARIANT element;
    element.vt = VT_DISPATCH;
    element.pdispVal = objects[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &element);
  }
  return array;
}

SAFEARRAY* RoundObjectArray(VARTYPE type, const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

// The host objects an array VARIANT of VT_UNKNOWN holds.
std::vector<IUnknown*> RoundElementsOf(const VARIANT& value) {
  std::vector<IUnknown*> out;
  if (!value.parray) return out;
  LONG upper = -1;
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    IUnknown* element = nullptr;
    SafeArrayGetElement(value.parray, &i, &element);
    out.push_back(element);
    if (element) element->Release();
  }
  return out;
}

// The lists of AddVariable as a client holds them: the references of the
// first and the second group (VT_UNKNOWN arrays) and the values, each in its
// holder; the early-bound call with the options (missing where not given)
// and the late-bound arguments, which refer to the holders.
struct VariableLists {
  VariableLists(const std::vector<rig::FakeObject*>& firstGroup, const std::vector<rig::FakeObject*>& secondGroup,
                std::vector<double> numbers)
      : first(RoundObjectArray(VT_UNKNOWN, firstGroup)),
        second(RoundObjectArray(VT_UNKNOWN, secondGroup)),
        values(SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(numbers.size()))) {
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i)
      SafeArrayPutElement(values.Get(), &i, &numbers[static_cast<std::size_t>(i)]);
  }
  HRESULT Add(IRoundsAuto* rounds, LONG firstCount, LONG secondCount, IDispatch** out,
              std::vector<VARIANT> options = {}) {
    options.resize(4, rig::VarMissing());
    return rounds->AddVariable(firstCount, &firstHolder, secondCount, &secondHolder, &valuesHolder, options[0],
                               options[1], options[2], options[3], out);
  }
  std::vector<VARIANT> LateArgs(LONG firstCount, LONG secondCount) {
    VARIANT firstRef, secondRef, valuesRef;
    firstRef.vt = secondRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    firstRef.pparray = &firstHolder;
    secondRef.pparray = &secondHolder;
    valuesRef.vt = VT_BYREF | VT_ARRAY | VT_R8;
    valuesRef.pparray = &valuesHolder;
    return {rig::VarI4(firstCount), firstRef, rig::VarI4(secondCount), secondRef, valuesRef};
  }

  SafeArrayPtr first, second, values;
  SAFEARRAY* firstHolder = first.Get();
  SAFEARRAY* secondHolder = second.Get();
  SAFEARRAY* valuesHolder = values.Get();
};

// Add with an array of VARIANTs: the host objects in a VT_ARRAY | VT_UNKNOWN
// array, the five values unchanged, then VT_EMPTY, VT_I4 0 and four VT_EMPTY;
// early- and late-bound.
TEST_F(RoundsAdd, AddPassesHostObjectsAndSixTrailingValues) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  SafeArrayPtr sets(RoundVariantArray({clients[0], clients[1]}));
  EXPECT_CALL(*rounds, Add(2, _, _, _, _, _, _, _, _, _, _, _, _, _))
      .Times(2)
      .WillRepeatedly([this](LONG, VARIANT internalSets, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5,
                             VARIANT e1, VARIANT e2, VARIANT e3, VARIANT e4, VARIANT e5, VARIANT e6, IUnknown** out) {
        EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, internalSets.vt);
        EXPECT_EQ((std::vector<IUnknown*>{hosts[0]->AsUnknown(), hosts[1]->AsUnknown()}),
                  RoundElementsOf(internalSets));
        EXPECT_EQ(11, v1.lVal);
        EXPECT_EQ(15, v5.lVal);
        EXPECT_EQ(VT_R8, v2.vt);
        for (const VARIANT& e : {e1, e3, e4, e5, e6}) EXPECT_EQ(VT_EMPTY, e.vt);
        EXPECT_EQ(VT_I4, e2.vt);
        EXPECT_EQ(0, e2.lVal);
        (void)v3;
        (void)v4;
        created->AddRef();
        *out = created;
        return S_OK;
      });
  VARIANT value;
  value.vt = VT_ARRAY | VT_VARIANT;
  value.parray = sets.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, value, rig::VarI4(11), rig::VarR8(12.5), rig::VarI4(13), rig::VarI4(14),
                              rig::VarI4(15), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), value, rig::VarI4(11), rig::VarR8(12.5), rig::VarI4(13),
                                    rig::VarI4(14), rig::VarI4(15)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// The forms of the sets: VT_UNKNOWN by value and non-arrays are E_FAIL; by
// reference an element is asked for IDispatch (one without is that query's
// failure, the host not called); a count beyond the array is refused.
TEST_F(RoundsAdd, FormsOfTheSets) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  auto* faceless = Make<rig::FakeUnknown>("object without a face");
  SafeArrayPtr unknowns(RoundObjectArray(VT_UNKNOWN, {clients[0], faceless}));
  SAFEARRAY* holder = unknowns.Get();
  IDispatch* out = nullptr;
  VARIANT value;
  value.vt = VT_ARRAY | VT_UNKNOWN;
  value.parray = holder;
  const VARIANT none = rig::VarMissing();
  EXPECT_EQ(E_FAIL, early_->Add(2, value, none, none, none, none, none, &out));
  value.vt = VT_DISPATCH;
  value.pdispVal = clients[0];
  EXPECT_EQ(E_FAIL, early_->Add(1, value, none, none, none, none, none, &out));
  value.vt = VT_ARRAY | VT_UNKNOWN | VT_BYREF;
  value.pparray = &holder;
  EXPECT_EQ(E_NOINTERFACE, early_->Add(2, value, none, none, none, none, none, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, value, none, none, none, none, none, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, value, none, none, none, none, none, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, value, none, none, none, none, none, nullptr));
  EXPECT_EQ(nullptr, out);
  // By reference, objects that answer IDispatch reach the host as their host objects.
  SafeArrayPtr dispatches(RoundObjectArray(VT_UNKNOWN, {clients[2]}));
  SAFEARRAY* good = dispatches.Get();
  value.pparray = &good;
  EXPECT_CALL(*rounds, Add(1, _, _, _, _, _, _, _, _, _, _, _, _, _))
      .WillOnce([this](LONG, VARIANT sets, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                       VARIANT, VARIANT, VARIANT, IUnknown** o) {
        EXPECT_EQ(std::vector<IUnknown*>{hosts[2]->AsUnknown()}, RoundElementsOf(sets));
        *o = nullptr;
        return S_OK;
      });
  EXPECT_EQ(E_FAIL, early_->Add(1, value, none, none, none, none, none, &out));  // no new round: E_FAIL
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// By reference, an array of VT_UNKNOWN holds identities, not IDispatch
// pointers: each element is asked for its IDispatch, which is what the host
// maps to its host object. (Late-bound, this platform's standard dispatch
// object hands the VARIANT on by value, and an array of VT_UNKNOWN by value
// is E_FAIL.)
TEST_F(RoundsAdd, ByReferenceUnknownsAreAskedForTheirIDispatch) {
  using TwoFaced = rig::FakeHostObject<testing::NiceMock<Mock<IMemberEnumerator>>, rig::DispatchPart>;
  auto* element = Make<TwoFaced>("object whose IDispatch is not its identity", DIID_Rounds, nullptr);
  IDispatch* face = static_cast<rig::DispatchPart*>(element);
  ASSERT_NE(static_cast<void*>(face), static_cast<void*>(element->AsUnknown()));
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind([&](IDispatch* object, IUnknown** out) -> HRESULT {
    *out = nullptr;
    if (object != face) return E_UNEXPECTED;
    *out = hosts[0]->AsUnknown();
    (*out)->AddRef();
    return S_OK;
  });
  SafeArrayPtr unknowns(RoundObjectArray(VT_UNKNOWN, {element}));
  SAFEARRAY* holder = unknowns.Get();
  VARIANT value;
  value.vt = VT_ARRAY | VT_UNKNOWN | VT_BYREF;
  value.pparray = &holder;
  EXPECT_CALL(*rounds, Add(1, _, _, _, _, _, _, _, _, _, _, _, _, _))
      .WillOnce([this](LONG, VARIANT sets, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                       VARIANT, VARIANT, VARIANT, IUnknown** out) {
        EXPECT_EQ(std::vector<IUnknown*>{hosts[0]->AsUnknown()}, RoundElementsOf(sets));
        created->AddRef();
        *out = created;
        return S_OK;
      });
  const VARIANT none = rig::VarMissing();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(1, value, none, none, none, none, none, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  EXPECT_TRUE(Reports().empty());
}

// Two first objects referencing three and two objects: first count 2, arrays
// of five (longs 2, doubles 0.0), the second group, the values, the default
// options 66, 68, 71, 152, then 154 and 0.
TEST_F(RoundsAdd, AddVariableReferencedObjectsAndDefaults) {
  std::vector<RoundSet*> references = {MakeSet({}), MakeSet({}), MakeSet({})};
  const std::vector<std::vector<rig::FakeUnknown*>> referenced = {
      {hosts[0], hosts[1], hosts[2]}, {hosts[3], hosts[4]}, {hosts[0]}};
  for (std::size_t r = 0; r < references.size(); ++r) {
    const auto& list = referenced[r];
    ON_CALL(*references[r], GetReferencedCount(_)).WillByDefault([list](LONG* n) {
      *n = static_cast<LONG>(list.size());
      return S_OK;
    });
    ON_CALL(*references[r], GetReferencedObjects(_, _)).WillByDefault([list](LONG* n, IUnknown** objects) {
      for (LONG i = 0; i < *n; ++i) {
        objects[i] = list[static_cast<std::size_t>(i)]->AsUnknown();
        objects[i]->AddRef();
      }
      return S_OK;
    });
  }
  VariableLists lists({references[0], references[1]}, {references[2]}, {4.5});
  EXPECT_CALL(*rounds, AddVariableArgs(_)).Times(2).WillRepeatedly([this](const auto& a) -> HRESULT {
    EXPECT_EQ(2, std::get<0>(a));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(hosts[static_cast<std::size_t>(i)]->AsUnknown(), std::get<1>(a)[i]);
      EXPECT_EQ(2, std::get<2>(a)[i]);
      EXPECT_EQ(0.0, std::get<3>(a)[i]);
    }
    EXPECT_EQ(1, std::get<4>(a));
    EXPECT_EQ(hosts[0]->AsUnknown(), std::get<5>(a)[0]);
    EXPECT_EQ(4.5, std::get<6>(a)[0]);
    EXPECT_EQ(66, std::get<7>(a));
    EXPECT_EQ(68, std::get<8>(a));
    EXPECT_EQ(71, std::get<9>(a));
    EXPECT_EQ(152, std::get<10>(a));
    EXPECT_EQ(154, std::get<11>(a));
    EXPECT_EQ(0, std::get<12>(a));
    created->AddRef();
    *std::get<17>(a) = created;
    return S_OK;
  });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, lists.Add(early_.Get(), 2, 1, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddVariable", DISPATCH_METHOD, lists.LateArgs(2, 1));
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A reference whose count grows between the counting and the storing pass is
// E_FAIL before anything is written past the arrays; the host is not called.
TEST_F(RoundsAdd, AddVariableCountChangedBetweenPasses) {
  RoundSet* reference = MakeSet({});
  EXPECT_CALL(*reference, GetReferencedCount(_))
      .WillOnce([](LONG* n) {
        *n = 1;
        return S_OK;
      })
      .WillOnce([](LONG* n) {
        *n = 4;
        return S_OK;
      });
  EXPECT_CALL(*reference, GetReferencedObjects(_, _)).Times(0);
  VariableLists lists({reference}, {}, {});
  const VARIANT none = rig::VarMissing();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, lists.Add(early_.Get(), 1, 0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, lists.Add(early_.Get(), 2, 0, &out));
  EXPECT_EQ(E_INVALIDARG,
            early_->AddVariable(1, nullptr, 0, &lists.secondHolder, &lists.valuesHolder, none, none, none, none, &out));
}

// A reference that answers a negative count on the storing pass is
// E_UNEXPECTED: the count never reaches the host as the room it may fill, and
// the host's add is not called; early- and late-bound.
TEST_F(RoundsAdd, AddVariableNegativeCountNeverReachesTheHost) {
  RoundSet* reference = MakeSet({});
  EXPECT_CALL(*reference, GetReferencedCount(_)).Times(4).WillRepeatedly([](LONG* n) {
    *n = -1;
    return S_OK;
  });
  EXPECT_CALL(*reference, GetReferencedObjects(_, _)).Times(0);
  VariableLists lists({reference}, {}, {});
  IDispatch* out = nullptr;
  EXPECT_EQ(E_UNEXPECTED, lists.Add(early_.Get(), 1, 0, &out));
  EXPECT_EQ(nullptr, out);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddVariable", DISPATCH_METHOD, lists.LateArgs(1, 0));
  EXPECT_NE(S_OK, late.hr);
  late.result.Clear();
}

// One selected set given as one object: its members' host objects combined
// by the set's model into one reference, passed in a one-element array of
// type VT_ARRAY alone; the flag 0x100 and 1.0; early- and late-bound.
TEST_F(RoundsAdd, AddBlendCombinesTheSetThroughTheModel) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  RoundSet* set = MakeSet({clients[0], clients[1]});
  EXPECT_CALL(*model, CombineReferences(2, _, _))
      .Times(2)
      .WillRepeatedly([this](LONG, IUnknown** members, IUnknown** out) {
        EXPECT_EQ(hosts[0]->AsUnknown(), members[0]);
        EXPECT_EQ(hosts[1]->AsUnknown(), members[1]);
        combined->AddRef();
        *out = combined;
        return S_OK;
      });
  SafeArrayPtr array1(SafeArrayCreateVector(VT_R8, 0, 1));
  EXPECT_CALL(*rounds, AddBlend(1, _, _, _, _, _, 0, 0x100, 1.0, _))
      .Times(2)
      .WillRepeatedly([this](LONG, VARIANT sets, VARIANT empty, VARIANT a1, VARIANT a2, VARIANT, LONG, LONG, DOUBLE,
                             IUnknown** out) {
        EXPECT_EQ(VT_ARRAY, sets.vt);
        EXPECT_EQ(std::vector<IUnknown*>{combined->AsUnknown()}, RoundElementsOf(sets));
        EXPECT_EQ(VT_EMPTY, empty.vt);
        EXPECT_EQ(VT_ARRAY | VT_R8, a1.vt);
        EXPECT_EQ(VT_ERROR, a2.vt);
        created->AddRef();
        *out = created;
        return S_OK;
      });
  VARIANT sets;
  sets.vt = VT_DISPATCH;
  sets.pdispVal = AsDispatch(set);
  VARIANT a1;
  a1.vt = VT_ARRAY | VT_R8;
  a1.parray = array1.Get();
  const VARIANT none = rig::VarMissing();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddBlend(1, sets, a1, none, none, none, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddBlend", DISPATCH_METHOD, {rig::VarI4(1), sets, a1});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(1, combined->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// One object with a count other than 1 is refused (nothing would reach the
// host); array 1 not an array, array 2 neither left out nor an array, and a
// set whose second pass yields fewer members are E_FAIL; none reaches the host.
TEST_F(RoundsAdd, AddBlendRefusals) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  RoundSet* set = MakeSet({clients[0], clients[1]});
  RoundSet* shrinking = MakeSet({clients[0], clients[1]}, {clients[0]});
  SafeArrayPtr array1(SafeArrayCreateVector(VT_R8, 0, 1));
  VARIANT sets;
  sets.vt = VT_DISPATCH;
  sets.pdispVal = AsDispatch(set);
  VARIANT a1;
  a1.vt = VT_ARRAY | VT_R8;
  a1.parray = array1.Get();
  const VARIANT none = rig::VarMissing();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddBlend(2, sets, a1, none, none, none, &out));
  EXPECT_EQ(E_FAIL, early_->AddBlend(1, sets, rig::VarI4(1), none, none, none, &out));
  EXPECT_EQ(E_FAIL, early_->AddBlend(1, sets, a1, rig::VarI4(1), none, none, &out));
  sets.pdispVal = AsDispatch(shrinking);
  EXPECT_EQ(E_FAIL, early_->AddBlend(1, sets, a1, none, none, none, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddBlend(1, sets, a1, none, none, none, nullptr));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// A count beyond the sets' array is refused before anything is allocated for
// it (2,147,483,647 sets would ask for 16 GiB) and before any set or the host
// is asked; early- and late-bound.
TEST_F(RoundsAdd, AddBlendChecksTheCountBeforeItAllocates) {
  RoundSet* set = MakeSet({clients[0]});
  EXPECT_CALL(*set, Reset()).Times(0);
  EXPECT_CALL(*rounds, AddBlend).Times(0);
  SafeArrayPtr array(RoundObjectArray(VT_UNKNOWN, {set}));
  SafeArrayPtr array1(SafeArrayCreateVector(VT_R8, 0, 1));
  VARIANT sets;
  sets.vt = VT_ARRAY | VT_UNKNOWN;
  sets.parray = array.Get();
  VARIANT a1;
  a1.vt = VT_ARRAY | VT_R8;
  a1.parray = array1.Get();
  const VARIANT none = rig::VarMissing();
  for (LONG count : {LONG{INT_MAX}, LONG{2}}) {
    IDispatch* out = nullptr;
    zqalloc::Counting counting;
    EXPECT_EQ(E_INVALIDARG, early_->AddBlend(count, sets, a1, none, none, none, &out)) << count;
    EXPECT_LT(counting.Largest(), std::size_t{4096}) << count;
    EXPECT_EQ(nullptr, out);
  }
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddBlend", DISPATCH_METHOD, {rig::VarI4(INT_MAX), sets, a1});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  late.result.Clear();
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

// The surface blend's option flags, the Boolean, the shape value; the arrays
// of its two host objects and its value (type VT_ARRAY alone).
TEST_F(RoundsAdd, AddSurfaceBlendFlagTable) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  const struct {
    const char* name;
    LONG firstOption, secondOption;
    VARIANT_BOOL firstFlag, secondFlag;
    VARIANT flag, shape, shapeValue;
    LONG boolean, options;
    double value;
  } cases[] = {
      {"defaults", 0, 0, 0, 0, rig::VarMissing(), rig::VarMissing(), rig::VarMissing(), 0, 0x101, 1.0},
      {"everything", 1, 1, VARIANT_TRUE, VARIANT_TRUE, rig::VarBool(true), rig::VarI4(4), rig::VarR8(2.5), 1, 0x31F,
       2.5},
      {"flag of 1 is not true", 0, 0, 1, 1, rig::VarMissing(), rig::VarI4(2), rig::VarMissing(), 0, 0x901, 1.0},
      {"shape 3", 0, 1, 0, 0, rig::VarMissing(), rig::VarI4(3), rig::VarMissing(), 0, 0x145, 1.0},
      {"shape 5", 0, 0, 0, 0, rig::VarMissing(), rig::VarI4(5), rig::VarMissing(), 0, 0x121, 1.0},
      {"shape 6", 0, 0, 0, 0, rig::VarMissing(), rig::VarI4(6), rig::VarMissing(), 0, 0x181, 1.0},
      {"shape 1 and 7 set nothing", 2, 0, 0, 0, rig::VarBstr(u"not a Boolean"), rig::VarI4(7), rig::VarMissing(), 0,
       0x101, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_CALL(*rounds, AddBlend(1, _, _, _, _, _, c.boolean, c.options, c.value, _))
        .WillOnce([this](LONG, VARIANT first, VARIANT second, VARIANT values, VARIANT v1, VARIANT v2, LONG, LONG,
                         DOUBLE, IUnknown** out) {
          EXPECT_EQ(VT_ARRAY, first.vt);
          EXPECT_EQ(VT_ARRAY, second.vt);
          EXPECT_EQ(VT_ARRAY, values.vt);
          EXPECT_EQ(std::vector<IUnknown*>{hosts[0]->AsUnknown()}, RoundElementsOf(first));
          EXPECT_EQ(std::vector<IUnknown*>{hosts[3]->AsUnknown()}, RoundElementsOf(second));
          EXPECT_EQ(21, v1.lVal);
          EXPECT_EQ(22, v2.lVal);
          created->AddRef();
          *out = created;
          return S_OK;
        });
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddSurfaceBlend(clients[0], c.firstOption, clients[3], c.secondOption, 0.75, c.firstFlag,
                                            c.secondFlag, rig::VarI4(21), rig::VarI4(22), c.flag, c.shape,
                                            c.shapeValue, &out));
    out->Release();
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IRoundsInternal>*>(rounds));
  }
  // Late-bound, everything left out.
  EXPECT_CALL(*rounds, AddBlend(1, _, _, _, _, _, 0, 0x101, 1.0, _)).WillOnce(rig::GiveObject(created));
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddSurfaceBlend", DISPATCH_METHOD,
                                   {rig::VarObject(clients[0]), rig::VarI4(0), rig::VarObject(clients[3]),
                                    rig::VarI4(0), rig::VarR8(0.75), rig::VarBool(false), rig::VarBool(false)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A shape that cannot be converted fails with the conversion's code,
// reported; a null object is refused, reported; neither reaches the host.
TEST_F(RoundsAdd, AddSurfaceBlendFailuresReported) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  const VARIANT none = rig::VarMissing();
  IDispatch* out = nullptr;
  const HRESULT bad = early_->AddSurfaceBlend(clients[0], 0, clients[3], 0, 0.75, 0, 0, none, none, none,
                                              rig::VarBstr(u"round"), none, &out);
  EXPECT_TRUE(FAILED(bad));
  rig::ExpectMemberReport(bad, rig::kReportsWithoutLine, ".\\src\\Cdrounds", "CDRounds::IRoundsAutoImp",
                          "AddSurfaceBlend");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG,
            early_->AddSurfaceBlend(nullptr, 0, clients[3], 0, 0.75, 0, 0, none, none, none, none, none, &out));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\Cdrounds", "CDRounds::IRoundsAutoImp",
                          "AddSurfaceBlend");
  EXPECT_EQ(nullptr, out);
}

// Supplied options reach the host converted to longs, in their places (a
// text that holds a number too); one that cannot be converted is that
// conversion's failure, reported, and the host's add is not called.
TEST_F(RoundsAdd, AddVariableSuppliedOptions) {
  RoundSet* reference = MakeSet({});
  ON_CALL(*reference, GetReferencedCount(_)).WillByDefault([](LONG* n) {
    *n = 1;
    return S_OK;
  });
  ON_CALL(*reference, GetReferencedObjects(_, _)).WillByDefault([this](LONG* n, IUnknown** objects) {
    *n = 1;
    objects[0] = hosts[0]->AsUnknown();
    objects[0]->AddRef();
    return S_OK;
  });
  VariableLists lists({reference}, {}, {});
  EXPECT_CALL(*rounds, AddVariableArgs(_)).Times(2).WillRepeatedly([this](const auto& a) -> HRESULT {
    EXPECT_EQ(1, std::get<7>(a));
    EXPECT_EQ(2, std::get<8>(a));
    EXPECT_EQ(3, std::get<9>(a));
    EXPECT_EQ(152, std::get<10>(a));  // left out: its default
    EXPECT_EQ(154, std::get<11>(a));
    created->AddRef();
    *std::get<17>(a) = created;
    return S_OK;
  });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, lists.Add(early_.Get(), 1, 0, &out, {rig::VarI4(1), rig::VarR8(2.0), rig::VarBstr(u"3")}));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  std::vector<VARIANT> args = lists.LateArgs(1, 0);
  args.insert(args.end(), {rig::VarI4(1), rig::VarI4(2), rig::VarI4(3)});
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddVariable", DISPATCH_METHOD, args);
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());

  out = nullptr;
  const HRESULT bad =
      lists.Add(early_.Get(), 1, 0, &out, {rig::VarMissing(), rig::VarMissing(), rig::VarBstr(u"not a number")});
  EXPECT_TRUE(FAILED(bad));
  EXPECT_EQ(nullptr, out);
  rig::ExpectMemberReport(bad, rig::kReportsWithoutLine, ".\\src\\Cdrounds", "CDRounds::IRoundsAutoImp",
                          "AddVariable");
}

// A supplied Boolean reaches the blend add converted (true 1, false 0); one
// that cannot be converted is that conversion's failure, unreported, before
// the host's add.
TEST_F(RoundsAdd, AddBlendBooleanSupplied) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  RoundSet* set = MakeSet({clients[0]});
  EXPECT_CALL(*model, CombineReferences(1, _, _)).WillRepeatedly([this](LONG, IUnknown**, IUnknown** out) {
    combined->AddRef();
    *out = combined;
    return S_OK;
  });
  SafeArrayPtr array1(SafeArrayCreateVector(VT_R8, 0, 1));
  std::vector<LONG> booleans;
  EXPECT_CALL(*rounds, AddBlend(1, _, _, _, _, _, _, 0x100, 1.0, _))
      .Times(3)
      .WillRepeatedly([&](LONG, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, LONG boolean, LONG, DOUBLE,
                          IUnknown** out) {
        booleans.push_back(boolean);
        created->AddRef();
        *out = created;
        return S_OK;
      });
  VARIANT sets;
  sets.vt = VT_DISPATCH;
  sets.pdispVal = AsDispatch(set);
  VARIANT a1;
  a1.vt = VT_ARRAY | VT_R8;
  a1.parray = array1.Get();
  const VARIANT none = rig::VarMissing();
  for (const VARIANT& flag : {rig::VarBool(true), rig::VarI4(0)}) {
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddBlend(1, sets, a1, none, none, flag, &out));
    out->Release();
  }
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddBlend", DISPATCH_METHOD,
                                   {rig::VarI4(1), sets, a1, none, none, rig::VarBool(true)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ((std::vector<LONG>{1, 0, 1}), booleans);
  IDispatch* out = nullptr;
  EXPECT_TRUE(FAILED(early_->AddBlend(1, sets, a1, none, none, rig::VarBstr(u"not a Boolean"), &out)));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
