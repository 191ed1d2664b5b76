// The persist manager of a document, found by its lookup order, and the two
// scopes that enclose changes: the part-modelling bracket and the named
// operation, through the stand-in's ledgers of open brackets and operations.
#include <gtest/gtest.h>

#include <vector>

#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "framework/blocks/Persist.h"

namespace {

using host::Module;
using testing::_;
using testing::Return;

using PersistProxyFake = rig::HostFake<rig::Mock<IReferenceProxy>>;
using OwnManagerFake = rig::HostFake<rig::Mock<IPersistManager>>;

// The calls the document engine's ordinal 1004 received.
struct EngineLookups {
  // Pointers are kept in the order of the calls and hold no reference; they serve only for
  // comparison with the fixture's fakes.
  std::vector<IUnknown*> objects;
};

class Persist : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    document = Make<rig::FakeUnknown>("persist manager");
    referenced = Make<rig::FakeUnknown>("referenced object");
    object = Make<rig::FakeUnknown>("host object");
    host::ClearOrdinalJournal();
  }
  void TearDown() override {
    // Expectations rather than assertions, so that one open ledger neither hides the other nor
    // skips the base class's teardown.
    EXPECT_TRUE(host::OpenPersistEdits().empty()) << "a part-modelling bracket was left open";
    EXPECT_TRUE(host::OpenNamedOperations().empty()) << "a named operation was left open";
    ServerTest::TearDown();
  }
  // 1004: the persist manager of `owner` is the document; other objects have
  // none (with the given answer).
  auto EngineGives(IUnknown* owner, HRESULT otherwise = S_OK) {
    // The function captures the fixture, so the override that holds it has to end before the
    // fixture does; the tests keep it in a local. A null owner matches no real object, and every
    // lookup then gets `otherwise`.
    return [this, owner, otherwise](IUnknown* asked, IUnknown** out) {
      lookups.objects.push_back(asked);
      *out = nullptr;
      if (asked != owner) return otherwise;
      // The caller releases what it receives, so the answer carries a reference of its own.
      document->AddRef();
      *out = document;
      return S_OK;
    };
  }
  // A reference proxy whose first referenced object is `referenced`.
  PersistProxyFake* ProxyOverReferenced(LONG count = 1) {
    auto* proxy = Make<PersistProxyFake>("reference proxy");
    ON_CALL(*proxy, GetReferencedCount(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(count), Return(S_OK)));
    // The same object fills every place: a count of 3 gives three equal pointers, and a count of 0
    // an empty list.
    std::vector<rig::FakeObject*> objects(static_cast<std::size_t>(count), referenced);
    ON_CALL(*proxy, GetReferencedObjects(_, _)).WillByDefault(rig::GiveObjects(objects));
    return proxy;
  }
  int Calls(Module module, int ordinal) const {
    int n = 0;
    // The module is compared too, because an ordinal number has a meaning only within its module.
    for (const host::OrdinalCall& call : host::OrdinalJournal())
      if (call.module == module && call.ordinal == ordinal) ++n;
    return n;
  }
  rig::FakeUnknown* document = nullptr;
  rig::FakeUnknown* referenced = nullptr;
  rig::FakeUnknown* object = nullptr;
  EngineLookups lookups;
};

// ---------------------------------------------------------------- the lookup through a proxy

TEST_F(Persist, GetPersistManagerFromGNTObject2UsesTheProxysFirstReferencedObject) {
  // The engine knows a persist manager only for the referenced object, so the document can be
  // found only by going through the proxy.
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(referenced));
  auto* proxy = ProxyOverReferenced(3);  // room for all three, only the first used, all released
  IUnknown* manager = nullptr;
  ASSERT_EQ(S_OK, GetPersistManagerFromGNTObject2(proxy->Identity(), &manager));
  EXPECT_EQ(static_cast<IUnknown*>(document), manager);
  manager->Release();
  // A single entry shows that the proxy itself was not looked up, nor the second and third
  // pointers, which would have added further entries.
  EXPECT_EQ(std::vector<IUnknown*>{referenced}, lookups.objects);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Persist, GetPersistManagerFromGNTObject2Failures) {
  // With no owner the engine answers S_OK and null, which the last case must turn into E_FAIL.
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(nullptr));
  struct Case {
    const char* name;
    IUnknown* object;
    HRESULT expected;
    bool reported;
  };
  auto* empty = ProxyOverReferenced(0);
  auto* failing = Make<PersistProxyFake>("failing proxy");
  ON_CALL(*failing, GetReferencedCount(_)).WillByDefault(Return(E_ABORT));
  auto* nullFirst = Make<PersistProxyFake>("proxy giving null");
  ON_CALL(*nullFirst, GetReferencedCount(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(1), Return(S_OK)));
  auto* noManager = ProxyOverReferenced(1);  // the engine knows no persist manager of it
  const Case cases[] = {
      {"not a proxy", object, E_NOINTERFACE, true},
      {"references nothing", empty->Identity(), E_FAIL, false},
      {"count fails", failing->Identity(), E_FAIL, false},
      {"null first object", nullFirst->Identity(), E_FAIL, false},
      {"no persist manager", noManager->Identity(), E_FAIL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    // A pointer that is not null and is never followed: each case has to overwrite it with null
    // although it fails.
    IUnknown* manager = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(c.expected, GetPersistManagerFromGNTObject2(c.object, &manager));
    EXPECT_EQ(nullptr, manager);
    // Only the refused query for the proxy interface leaves a report; the other four failures are
    // silent. An assertion, because the first report is read next.
    ASSERT_EQ(c.reported ? 1u : 0u, Reports().size());
    if (c.reported) {
      EXPECT_EQ(".\\src\\CdRfPls", Reports()[0].sourcePath);
      EXPECT_EQ(828, Reports()[0].line);
      EXPECT_EQ("GetPersistManagerFromGNTObject2", Reports()[0].memberName);
    }
  }
  // The last case reached the engine, so the journal is emptied to show that a null output is
  // refused before any ordinal is called.
  host::ClearOrdinalJournal();
  EXPECT_EQ(E_INVALIDARG, GetPersistManagerFromGNTObject2(object, nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
}

// ---------------------------------------------------------------- the lookup order

TEST_F(Persist, LookupOrderByKind) {
  auto* own = Make<OwnManagerFake>("answers IPersistManager");
  auto* proxy = ProxyOverReferenced(1);
  struct Case {
    const char* name;
    IUnknown* object;
    PersistLookup lookup;
    HRESULT engineOtherwise;  // the engine's answer for objects it knows no manager of
    IUnknown* expected;
    int engineCalls;
  };
  // QueryFirst goes on to the proxy only when the engine fails, EngineThenProxy also when it
  // succeeds with null. The proxy path costs a second engine call, about the referenced object: 2
  // calls in rows four and five. In the last row the object would answer IPersistManager, and null
  // shows that it was not asked.
  const Case cases[] = {
      {"its own persist manager", own->Identity(), PersistLookup::QueryFirst, S_OK, own->Identity(), 0},
      {"the engine's", object, PersistLookup::QueryFirst, S_OK, document, 1},
      {"the engine's success without one ends it", proxy->Identity(), PersistLookup::QueryFirst, S_OK, nullptr, 1},
      {"the engine failing: the proxy", proxy->Identity(), PersistLookup::QueryFirst, E_FAIL, document, 2},
      {"named operations: the proxy after no answer", proxy->Identity(), PersistLookup::EngineThenProxy, S_OK,
       document, 2},
      {"named operations skip the query", own->Identity(), PersistLookup::EngineThenProxy, S_OK, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lookups.objects.clear();
    host::ScopedOrdinal<Module::DocumentEngine, 1004> engine([&](IUnknown* asked, IUnknown** out) {
      lookups.objects.push_back(asked);
      *out = nullptr;
      // The proxy and the object with its own manager are unknown to the engine and get the case's
      // answer.
      if (asked != object && asked != referenced) return c.engineOtherwise;
      document->AddRef();
      *out = document;
      return S_OK;
    });
    ComPtr<IUnknown> found = FindPersistManager(c.object, c.lookup);
    EXPECT_EQ(c.expected, found.Get());
    EXPECT_EQ(static_cast<std::size_t>(c.engineCalls), lookups.objects.size());
  }
}

// ---------------------------------------------------------------- the part-modelling bracket

// A change inside the bracket that returns early on failure.
HRESULT ChangeInBracket(IUnknown* object, HRESULT change, int* stepsAfter, LONG* cookieSeen) {
  // A local, so its destructor ends the bracket on the early return as well.
  PartModellingBracket bracket(object);
  // The cookie can be read only while the bracket is open; the check keeps back() off an empty
  // ledger when none opened.
  if (!host::OpenPersistEdits().empty()) *cookieSeen = host::OpenPersistEdits().back().cookie;
  RETURN_IF_FAILED(change);
  ++*stepsAfter;
  return S_OK;
}

TEST_F(Persist, TheBracketClosesWithItsCookieOnEveryPath) {
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(object));
  for (HRESULT change : {S_OK, E_ABORT}) {
    SCOPED_TRACE(change);
    int stepsAfter = 0;
    LONG cookie = 0;
    EXPECT_EQ(change, ChangeInBracket(object, change, &stepsAfter, &cookie));
    // The cookie started at 0, so another value shows that the bracket was open while the change
    // ran.
    EXPECT_NE(0, cookie);
    EXPECT_EQ(change == S_OK ? 1 : 0, stepsAfter);
    EXPECT_TRUE(host::OpenPersistEdits().empty());  // closed, also on the early return
  }
  // One opening (12053) and one closing (12054) for each of the two changes.
  EXPECT_EQ(2, Calls(Module::PartModelling, 12053));
  EXPECT_EQ(2, Calls(Module::PartModelling, 12054));
}

TEST_F(Persist, WithoutAPersistManagerThereIsNoBracket) {
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(nullptr));
  {
    PartModellingBracket bracket(object);
    EXPECT_EQ(nullptr, bracket.PersistManager());
  }
  EXPECT_EQ(0, Calls(Module::PartModelling, 12053));
  EXPECT_EQ(0, Calls(Module::PartModelling, 12054));
}

TEST_F(Persist, TheSketchesCloseOnlyABracketThatOpened) {
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(object));
  host::ScopedOrdinal<Module::PartModelling, 12053> refusing([](IUnknown*, LONG*) { return E_ABORT; });
  host::ScopedOrdinal<Module::PartModelling, 12054> closing([](IUnknown*, LONG*) { return S_OK; });
  { PartModellingBracket sketch(object, PersistLookup::EngineThenProxy, PartModellingBracket::Close::WhenOpened); }
  EXPECT_EQ(0, Calls(Module::PartModelling, 12054));
  { PartModellingBracket feature(object); }  // the opening's result is not examined
  // The journal runs on from the first bracket's 0, so this one closing is the default bracket's.
  EXPECT_EQ(1, Calls(Module::PartModelling, 12054));
}

// ---------------------------------------------------------------- named operations

TEST_F(Persist, ANamedOperationClosesWithItsCookieAlsoWhenTheChangeFails) {
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(object));
  auto addPlane = [&](HRESULT change) -> HRESULT {
    NamedOperation operation = NamedOperation::Open(object, u"AddRPByDist");
    EXPECT_TRUE(operation.IsOpen());
    // Read inside the function, since the operation ends when it returns. An assertion macro would
    // not compile in a function that returns an HRESULT.
    EXPECT_EQ(1u, host::OpenNamedOperations().size());
    EXPECT_EQ(u"AddRPByDist", host::OpenNamedOperations()[0].label);
    EXPECT_EQ(static_cast<IUnknown*>(document), host::OpenNamedOperations()[0].persistManager);
    return change;
  };
  EXPECT_EQ(S_OK, addPlane(S_OK));
  EXPECT_EQ(E_ABORT, addPlane(E_ABORT));
  EXPECT_TRUE(host::OpenNamedOperations().empty());
  EXPECT_EQ(2, Calls(Module::DocumentEngine, 245));
}

TEST_F(Persist, ACookieOfZeroOrNoPersistManagerClosesNothing) {
  {
    host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(object));
    // The opening succeeds but gives cookie 0: the cookie decides whether an operation is open,
    // not the result.
    host::ScopedOrdinal<Module::DocumentEngine, 236> none([](IUnknown*, LPCOLESTR, LONG, LONG* cookie) {
      *cookie = 0;
      return S_OK;
    });
    NamedOperation operation = NamedOperation::Open(object, u"Transparent");
    EXPECT_FALSE(operation.IsOpen());
  }
  {
    // Neither the engine nor a proxy: the change runs without an operation,
    // and the proxy lookup has reported its failed query once.
    host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(nullptr));
    NamedOperation operation = NamedOperation::Open(object, u"Transparent");
    EXPECT_FALSE(operation.IsOpen());
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(828, Reports()[0].line);
  }
  EXPECT_EQ(0, Calls(Module::DocumentEngine, 245));
}

// The "Transparent" operation that adding a profile opens is kept with that
// profile and closed by it: exactly that operation, even when another one was
// opened on the document since; and an Add that fails closes it at once.
TEST_F(Persist, AKeptOperationClosesExactlyItself) {
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine(EngineGives(object));
  struct Profile {
    NamedOperation transparent;
  };
  auto addProfile = [&](HRESULT hostAdd, Profile* made) -> HRESULT {
    NamedOperation operation = NamedOperation::Open(object, u"Transparent");
    // On failure the local operation is destroyed here and closes itself; the profile is not
    // touched.
    RETURN_IF_FAILED(hostAdd);
    // The move hands the duty to close to the profile; otherwise the local would end the operation
    // on return.
    made->transparent = std::move(operation);
    return S_OK;
  };
  Profile failed;
  EXPECT_EQ(E_ABORT, addProfile(E_ABORT, &failed));
  EXPECT_TRUE(host::OpenNamedOperations().empty());
  EXPECT_FALSE(failed.transparent.IsOpen());

  Profile profile;
  ASSERT_EQ(S_OK, addProfile(S_OK, &profile));
  const LONG transparent = profile.transparent.Cookie();
  // Still open at the last line; its destructor closes it before TearDown checks the ledger.
  NamedOperation later = NamedOperation::Open(object, u"AddRPBy3Pts");
  ASSERT_EQ(2u, host::OpenNamedOperations().size());
  profile.transparent.Close();  // the profile finishes
  ASSERT_EQ(1u, host::OpenNamedOperations().size());
  EXPECT_EQ(u"AddRPBy3Pts", host::OpenNamedOperations()[0].label);
  EXPECT_NE(transparent, host::OpenNamedOperations()[0].cookie);
  profile.transparent.Close();  // a second close does nothing
  EXPECT_EQ(1u, host::OpenNamedOperations().size());
}

}  // namespace
