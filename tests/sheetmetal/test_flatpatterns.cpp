// Flat patterns and their collection, end to end: the rows of the common
// feature and collection members, the slot tables against PART.tlb, the
// collection's Add (which objects go where, what is refused before the
// host), the collection's parent through the part-modelling services'
// lookup, and the item's related object both ways.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

constexpr const char* kFlatPatternSource = ".\\src\\FlatPattern";

// The newer sheet-metal items: parent with fallback, the name pair through
// the part-modelling services; only the application and GetStyle report.
ZQ_SUITE_ROW(FlatPatternRow, rig::FeatureRow, FlatPattern, kFlatPatternSource, rig::kPartServicesVariants,
             sheetmetal_test::kNewerItemLines);
ZQ_SUITE_ROW(FlatPatternsRow, rig::CollectionRow, FlatPatterns, kFlatPatternSource, rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(FlatPattern, FlatPatternRow);
ZQ_COLLECTION_SUITE(FlatPatterns, FlatPatternsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class FlatPatternSlotTables : public rig::ServerTest {};

// The common rows it has (the name pair reaches no internal slot), and its
// own interface's slots 8 and 9 with the client's value.
TEST_F(FlatPatternSlotTables, FlatPattern) {
  using P = IFlatPatternInternal;
  auto* flatPattern = Make<rig::FeatureRecorder<P>>("host flat pattern", DIID_FlatPattern, factory_.Get());
  std::vector<rig::SlotRow> rows = sheetmetal_test::NewerItemRows<P>();
  rig::AddClientArgRows<P>(rows, {{"FlatPatternValue8", 8}, {"FlatPatternValue9", 9}});
  rows.push_back({"get_RelatedObject", {rig::Slot<P>(6, {"out"})}});
  std::vector<rig::Elsewhere> elsewhere = sheetmetal_test::NewerItemElsewhere("FlatPattern");
  elsewhere.push_back({"put_RelatedObject", "FlatPatternRelated.SetterTakesTheHostObject"});
  rig::ExpectSlotTable(flatPattern, {DIID_FlatPattern, IID_IFlatPatternAuto, rows, elsewhere});
}

TEST_F(FlatPatternSlotTables, FlatPatterns) {
  using L = IFlatPatternsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host flat patterns", DIID_FlatPatterns, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_FlatPatterns, IID_IFlatPatternsAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "FlatPatternsAdd.ThreeObjectsPutTheSecondFirst"}}});
}

// ---------------------------------------------------------------- the collection

using FlatPatternsHost = rig::FakeHostObject<testing::StrictMock<Mock<IFlatPatternsInternal>>>;

class FlatPatternsAdd : public rig::FaceTest<FlatPatternsHost, IFlatPatternsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    flatPatterns = Open("host flat patterns", DIID_FlatPatterns, IID_IFlatPatternsAuto);
    for (const char* name : {"first", "second", "third"}) {
      clients.push_back(Make<rig::FakeDispatch>(name));
      hosts.push_back(Make<rig::FakeUnknown>(name));
    }
    created = Make<rig::FakeDispatch>("new flat pattern");
  }
  auto Behind() { return sheetmetal_test::KnownHostObjects({{clients[0], hosts[0]}, {clients[1], hosts[1]}, {clients[2], hosts[2]}}); }
  rig::LateCall AddLate(IDispatch* first, IDispatch* second, IDispatch* third) {
    return rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                       {rig::VarObject(first), rig::VarObject(second), rig::VarObject(third), rig::VarI4(42)});
  }

  FlatPatternsHost* flatPatterns = nullptr;
  std::vector<rig::FakeDispatch*> clients;
  std::vector<rig::FakeUnknown*> hosts;
  rig::FakeDispatch* created = nullptr;
};

// Three objects: the host's primary object is the second's host object, the
// first's and the third's follow the output; the value passes unchanged; the
// caller holds the new flat pattern's one reference; early- and late-bound.
TEST_F(FlatPatternsAdd, ThreeObjectsPutTheSecondFirst) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  EXPECT_CALL(*flatPatterns, Create(hosts[1]->AsUnknown(), _, _, hosts[0]->AsUnknown(), hosts[2]->AsUnknown()))
      .Times(2)
      .WillRepeatedly([this](IUnknown*, VARIANT value, IUnknown** out, IUnknown*, IUnknown*) {
        EXPECT_EQ("I4 42", sheetmetal_test::Seen(value));
        created->AddRef();
        *out = created->AsUnknown();
        return S_OK;
      });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(clients[0], clients[1], clients[2], rig::VarI4(42), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  EXPECT_EQ(2, created->RefCount());
  out->Release();
  rig::LateCall late = AddLate(clients[0], clients[1], clients[2]);
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  for (rig::FakeUnknown* host : hosts) EXPECT_EQ(1, host->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// One object: it is the primary, two nulls follow the output; an object the
// host module does not know goes as its own IUnknown.
TEST_F(FlatPatternsAdd, OneObjectOrAnUnknownObject) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(sheetmetal_test::KnownHostObjects({{clients[1], hosts[1]}}));
  EXPECT_CALL(*flatPatterns, Create(clients[0]->AsUnknown(), _, _, nullptr, nullptr))
      .WillOnce(rig::GiveObjectAt<2>(created));
  EXPECT_CALL(*flatPatterns, Create(hosts[1]->AsUnknown(), _, _, clients[0]->AsUnknown(), clients[2]->AsUnknown()))
      .WillOnce(rig::GiveObjectAt<2>(created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(clients[0], nullptr, nullptr, rig::VarMissing(), &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->Add(clients[0], clients[1], clients[2], rig::VarMissing(), &out));
  out->Release();
  EXPECT_TRUE(Reports().empty());
}

// Refused before any host call, the output null: only the second or only the
// third object, no first object; a null output.
TEST_F(FlatPatternsAdd, HalfAPairIsRefused) {
  const struct {
    IDispatch* first;
    IDispatch* second;
    IDispatch* third;
  } cases[] = {{clients[0], clients[1], nullptr}, {clients[0], nullptr, clients[2]}, {nullptr, nullptr, nullptr},
               {nullptr, clients[1], clients[2]}};
  for (const auto& c : cases) {
    IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
    EXPECT_EQ(E_INVALIDARG, early_->Add(c.first, c.second, c.third, rig::VarI4(1), &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_INVALIDARG, sheetmetal_test::LateHr(AddLate(c.first, c.second, c.third)));
  }
  EXPECT_EQ(E_INVALIDARG, early_->Add(clients[0], nullptr, nullptr, rig::VarI4(1), nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

// An object whose identity query gives nothing, and a host success without a
// new flat pattern, are E_POINTER (they used to end with success and nothing
// made); the host's failure and a new flat pattern without a face are
// returned; nothing is reported and the output stays null.
TEST_F(FlatPatternsAdd, NothingMadeIsAFailure) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  auto* hollow = Make<rig::RefusingDispatch>("hollow", S_OK);
  auto* faceless = Make<rig::FakeUnknown>("new flat pattern without a face");
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_POINTER, early_->Add(clients[0], hollow, clients[2], rig::VarI4(1), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_CALL(*flatPatterns, Create(_, _, _, _, _))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObjectAt<2>(faceless));
  EXPECT_EQ(E_POINTER, early_->Add(clients[0], nullptr, nullptr, rig::VarI4(1), &out));
  EXPECT_EQ(E_ABORT, early_->Add(clients[0], nullptr, nullptr, rig::VarI4(1), &out));
  EXPECT_EQ(E_NOINTERFACE, early_->Add(clients[0], nullptr, nullptr, rig::VarI4(1), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(1, faceless->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// The collection's parent: when slot 4 fails, the document that owns the
// collection through the part-modelling services' lookup (12045).
TEST_F(FlatPatternsAdd, ParentThroughTheLookupWhenSlotFourFails) {
  auto* document = Make<rig::FakeDispatch>("document");
  host::ScopedOrdinal<Module::PartModelling, 12045> lookup([&](IUnknown* object, REFIID, void** found) {
    EXPECT_EQ(flatPatterns->AsUnknown(), object);
    document->AddRef();
    *found = document->AsUnknown();
    return S_OK;
  });
  EXPECT_CALL(*flatPatterns, GetParent(_)).WillOnce(Return(E_FAIL));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(document), out);
  out->Release();
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the related object

using FlatPatternHost = rig::FakeHostObject<testing::StrictMock<Mock<IFlatPatternInternal>>>;
using ObjectSource = rig::HostFake<Mock<IAutomationObjectSource>>;

class FlatPatternRelated : public rig::FaceTest<FlatPatternHost, IFlatPatternAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    flatPattern = Open("host flat pattern", DIID_FlatPattern, IID_IFlatPatternAuto);
  }
  FlatPatternHost* flatPattern = nullptr;
};

// The related object's automation face from its source's slot 3, or, when
// that fails, from slot 4 with 0; none: S_OK and a null output.
TEST_F(FlatPatternRelated, GetterAsksTheObjectSource) {
  auto* source = Make<ObjectSource>("related object");
  auto* face = Make<rig::FakeDispatch>("related face");
  auto* setFace = Make<rig::FakeDispatch>("face of its set");
  const auto give = [](rig::FakeDispatch* object) {
    return [object](auto&&... args) {
      void** out = std::get<sizeof...(args) - 1>(std::forward_as_tuple(args...));
      object->AddRef();
      *out = static_cast<IDispatch*>(object);
      return S_OK;
    };
  };
  EXPECT_CALL(*flatPattern, GetRelatedObject(_))
      .WillOnce(Return(S_OK))
      .WillRepeatedly(rig::GiveObject(source));
  EXPECT_CALL(*source, GetAutomationObject(_, _)).WillOnce(give(face)).WillOnce(Return(E_FAIL));
  EXPECT_CALL(*source, GetAutomationObjectOfSet(0, _, _)).WillOnce(give(setFace));
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(S_OK, early_->get_RelatedObject(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(S_OK, early_->get_RelatedObject(&out));
  EXPECT_EQ(static_cast<IDispatch*>(face), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"RelatedObject", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(setFace), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_INVALIDARG, early_->get_RelatedObject(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The setter hands slot 7 the object's host object, or the object itself
// where the host module has none; an object whose identity query gives
// nothing is E_POINTER and a null object E_INVALIDARG, no host call.
TEST_F(FlatPatternRelated, SetterTakesTheHostObject) {
  auto* known = Make<rig::FakeDispatch>("known");
  auto* hostKnown = Make<rig::FakeUnknown>("host known");
  auto* unknown = Make<rig::FakeDispatch>("unknown");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(sheetmetal_test::KnownHostObjects({{known, hostKnown}}));
  EXPECT_CALL(*flatPattern, SetRelatedObject(hostKnown->AsUnknown())).WillOnce(Return(S_OK));
  EXPECT_CALL(*flatPattern, SetRelatedObject(unknown->AsUnknown())).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, early_->put_RelatedObject(known));
  EXPECT_EQ(E_ABORT, sheetmetal_test::LateHr(rig::Invoke(dispatch_.Get(), u"RelatedObject", DISPATCH_PROPERTYPUT,
                                                          {rig::VarObject(unknown)})));
  EXPECT_EQ(E_POINTER, early_->put_RelatedObject(Make<rig::RefusingDispatch>("hollow", S_OK)));
  EXPECT_EQ(E_INVALIDARG, early_->put_RelatedObject(nullptr));
  EXPECT_EQ(1, hostKnown->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// What a failed host call leaves in its output is not the caller's: the
// getter neither hands it out nor releases it. Slot 6 failing ends the
// getter with its failure; slot 3 failing falls back on slot 4, whose
// object is handed out; slot 4 failing too ends it with slot 4's failure and
// a null output. The object left behind keeps its count; early- and
// late-bound.
TEST_F(FlatPatternRelated, WhatAFailedCallLeftIsNotHandedOut) {
  auto* source = Make<ObjectSource>("related object");
  auto* setFace = Make<rig::FakeDispatch>("face of its set");
  auto* left = Make<rig::FakeDispatch>("left by a failed call");
  const ComPtr<IUnknown> hostsOwn(left->AsUnknown());  // the host's own reference, beside the test's
  struct Case {
    const char* name;
    HRESULT relatedAnswer;  // slot 6 of the flat pattern
    HRESULT ownAnswer;      // slot 3 of the source (slot 4 answers S_OK with the set's face unless it fails)
    HRESULT setAnswer;
    HRESULT expected;
    IDispatch* handedOut;
  };
  const Case cases[] = {
      {"the related object", E_ACCESSDENIED, S_OK, S_OK, E_ACCESSDENIED, nullptr},
      {"its own face", S_OK, E_FAIL, S_OK, S_OK, setFace},
      {"its own face and its set's", S_OK, E_FAIL, E_ABORT, E_ABORT, nullptr},
  };
  for (const Case& c : cases) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (late ? " late" : " early"));
      EXPECT_CALL(*flatPattern, GetRelatedObject(_)).WillOnce([&](IUnknown** out) {
        if (FAILED(c.relatedAnswer)) return rig::FailLeavingIn(out, c.relatedAnswer, left);
        source->AddRef();
        *out = source->AsUnknown();
        return S_OK;
      });
      EXPECT_CALL(*source, GetAutomationObject(_, _)).WillRepeatedly(rig::FailLeaving(c.ownAnswer, left));
      EXPECT_CALL(*source, GetAutomationObjectOfSet(0, _, _)).WillRepeatedly([&](LONG, REFIID, void** out) {
        if (FAILED(c.setAnswer)) return rig::FailLeavingIn(out, c.setAnswer, left);
        setFace->AddRef();
        *out = static_cast<IDispatch*>(setFace);
        return S_OK;
      });
      ComPtr<IDispatch> out;
      if (late) {
        rig::LateCall call = rig::Invoke(dispatch_.Get(), u"RelatedObject", DISPATCH_PROPERTYGET);
        EXPECT_EQ(c.expected, sheetmetal_test::LateHr(call));
        if (call.result.vt == VT_DISPATCH) out.Attach(call.result.pdispVal);
        call.result.vt = VT_EMPTY;
      } else {
        IDispatch* raw = reinterpret_cast<IDispatch*>(0x10);
        EXPECT_EQ(c.expected, early_->get_RelatedObject(&raw));
        out.Attach(raw);
      }
      EXPECT_EQ(c.handedOut, out.Get());
      EXPECT_EQ(2, left->RefCount());
      testing::Mock::VerifyAndClearExpectations(source);
      testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IFlatPatternInternal>*>(flatPattern));
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// An object the host module fails to find a host object for, having left
// one in its output, goes as its own IUnknown: the object left behind is
// neither passed on nor released, in the setter and in the collection's Add.
TEST_F(FlatPatternRelated, AFailedHostObjectLookupLeavesNothingBehind) {
  auto* client = Make<rig::FakeDispatch>("client object");
  auto* left = Make<rig::FakeUnknown>("left by a failed lookup");
  const ComPtr<IUnknown> hostsOwn(left->AsUnknown());  // the host module's own reference, beside the test's
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(
      [left](IDispatch*, IUnknown** out) { return rig::FailLeavingIn(out, E_FAIL, left); });
  EXPECT_CALL(*flatPattern, SetRelatedObject(client->AsUnknown())).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_EQ(S_OK, early_->put_RelatedObject(client));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"RelatedObject", DISPATCH_PROPERTYPUT, {rig::VarObject(client)}).hr);
  EXPECT_EQ(2, left->RefCount());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FlatPatternsAdd, AFailedHostObjectLookupLeavesNothingBehind) {
  auto* left = Make<rig::FakeUnknown>("left by a failed lookup");
  const ComPtr<IUnknown> hostsOwn(left->AsUnknown());  // the host module's own reference, beside the test's
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(
      [left](IDispatch*, IUnknown** out) { return rig::FailLeavingIn(out, E_FAIL, left); });
  EXPECT_CALL(*flatPatterns, Create(clients[1]->AsUnknown(), _, _, clients[0]->AsUnknown(), clients[2]->AsUnknown()))
      .Times(2)
      .WillRepeatedly(rig::GiveObjectAt<2>(created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(clients[0], clients[1], clients[2], rig::VarI4(1), &out));
  out->Release();
  rig::LateCall late = AddLate(clients[0], clients[1], clients[2]);
  EXPECT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(2, left->RefCount());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
