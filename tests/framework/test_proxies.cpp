// Reference proxies from inside the library: the conversions between
// automation objects and proxies, multi-proxies over fake proxies, monikers
// and bindings, migration, key-point references and the point cleaners,
// through the host stand-ins (monikers, arrays and math are the stand-in's
// own; part references, framework automation and the kernel are steered).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "fakes/proxies.h"
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/fwautomation.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/partreference.h"
#include "host/taglist.h"
#include "hostfake.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::DoAll;
using testing::Return;

using ProxyFake = rig::HostFake<Mock<IReferenceProxy>, Mock<IMultiProxy>, Mock<IAutomationObjectSource>,
                                Mock<IProxyMigration>>;
using EntityFake = rig::HostFake<Mock<IModelEntity>>;
using OwnEntityFake = rig::HostFake<Mock<IReferenceProxy>, Mock<IModelEntity>>;
using ContextFake = rig::HostFake<Mock<IProfileElement>, Mock<ITagListHolder>, Mock<IReferenceBinding>>;
using TransformFake = rig::HostFake<Mock<ITransformSource>>;
using BindingFake = rig::HostFake<Mock<IReferenceBinding>>;
using PointFake = rig::HostFake<Mock<IMatrixSource>>;

// The binding and the tag-list holder of a context both have a GetOwner.
Mock<IReferenceBinding>& BindingOf(ContextFake* context) { return *context; }

// The identity of an object.
IUnknown* ProxyIdentityOf(IUnknown* object) {
  // As a borrowed pointer it serves for comparing only. The object must not be null, as it is
  // queried without a check.
  ComPtr<IUnknown> identity;
  object->QueryInterface(IID_IUnknown, identity.put_void());
  return identity.Get();
}

// Builds a one-dimensional array indexed from 0, which the caller must destroy. Storing an element
// adds a reference to the object, and destroying the array drops it. The entries must not be null.
SAFEARRAY* ObjectArray(const std::vector<rig::FakeObject*>& objects, VARTYPE vt = VT_DISPATCH) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(objects.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(vt, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

// Fills the tag list given to IMultiProxy::GetEntities.
ACTION_P(GiveProxyEntities, tags) {
  for (KernelTag tag : tags) arg0->Append(tag);
  return S_OK;
}

// A moniker of the stand-in over one entity, as a proxy hands it out.
ACTION_P(GiveMoniker, entity) {
  // Makes a new moniker at each call, and whoever asked for it has to free it. The fixture's count
  // of live monikers fails the test if that is forgotten.
  return host::CreateEntityMoniker(entity, 1, nullptr, arg0, 0, 1);
}

ACTION_P3(GivePosition, x, y, z) {
  arg0[0] = x;
  arg0[1] = y;
  arg0[2] = z;
  return S_OK;
}

// The kernel's class of entities: tags from 100 on are faces, from 200 on
// edges, the rest vertices.
int ClassOf(KernelTag tag) { return tag >= 200 ? VX_CLASS_EDGE : tag >= 100 ? VX_CLASS_FACE : 5001; }

// Base of the fixtures below. It steers the kernel's entity classes and compares the live monikers
// and unpacked arrays before and after, so each test also checks that the library freed what it
// took, on failing paths as well.
class Proxies : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    // Baselines, so that TearDown judges the difference made by this test rather than an absolute
    // count.
    monikersBefore = host::LiveMonikerCount();
    arraysBefore = host::LiveObjectArrayCount();
  }
  void TearDown() override {
    EXPECT_EQ(monikersBefore, host::LiveMonikerCount()) << "a moniker was left unfreed";
    EXPECT_EQ(arraysBefore, host::LiveObjectArrayCount()) << "an unpacked array was left unfreed";
    ServerTest::TearDown();
  }
  // A proxy referencing the given host objects through slots 7 and 8.
  ProxyFake* ProxyOver(std::vector<rig::FakeObject*> referenced) {
    auto* proxy = Make<ProxyFake>("proxy");
    // The count and the objects come from the same vector, so they agree. Tests that need one of
    // the two calls to fail set their own expectations instead.
    ON_CALL(*proxy, GetReferencedCount(_))
        .WillByDefault(DoAll(testing::SetArgPointee<0>(static_cast<LONG>(referenced.size())), Return(S_OK)));
    ON_CALL(*proxy, GetReferencedObjects(_, _)).WillByDefault(rig::GiveObjects(referenced));
    return proxy;
  }
  long monikersBefore = 0;
  long arraysBefore = 0;
  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> kernel_{[](KernelTag tag, int* cls) {
    *cls = ClassOf(tag);
    return 0;
  }};
};

// ---------------------------------------------------------------- internal references by kind

TEST_F(Proxies, GetInternalReferenceByKindTable) {
  // Two different entities are in play: the object itself and the one it references. The table
  // shows which of them each kind works on.
  auto* referenced = Make<EntityFake>("referenced object");
  auto* object = Make<OwnEntityFake>("automation object");
  ON_CALL(*object, GetReferencedCount(_)).WillByDefault(DoAll(testing::SetArgPointee<0>(1), Return(S_OK)));
  ON_CALL(*object, GetReferencedObjects(_, _))
      .WillByDefault(rig::GiveObjects(std::vector<rig::FakeObject*>{referenced}));
  auto* reference = Make<rig::FakeUnknown>("part reference");
  // Each part-reference ordinal hands out the reference after checking whose entity it got.
  auto from = [&](rig::FakeObject* expected) {
    // Captures by value, so each override keeps its own expected entity. Given the wrong one it
    // fails with E_UNEXPECTED, which shows up as a wrong result in the table. The added reference
    // is the one the test releases.
    return [=](IUnknown* entity, LONG zero, IUnknown** out) {
      EXPECT_EQ(0, zero);
      if (ProxyIdentityOf(entity) != expected->AsUnknown()) return E_UNEXPECTED;
      reference->AddRef();
      *out = reference;
      return S_OK;
    };
  };
  host::ScopedOrdinal<Module::PartReference, 22> kind6(from(referenced));
  host::ScopedOrdinal<Module::PartReference, 23> kind3(from(object));
  host::ScopedOrdinal<Module::PartReference, 24> kind2(from(referenced));
  host::ScopedOrdinal<Module::PartReference, 25> kind4(from(object));
  struct Case {
    LONG kind;
    HRESULT expected;
    rig::FakeObject* result;
    int ordinal;  // the part-reference ordinal called, 0 none
  };
  // Kinds 1, 5 and 7 return the referenced object directly. Kinds 2 and 6 ask for a part reference
  // to the referenced object, kinds 3 and 4 for one to the object itself. 0 and 8 lie just outside
  // the accepted range.
  const Case cases[] = {{1, S_OK, referenced, 0},        {5, S_OK, referenced, 0},  {7, S_OK, referenced, 0},
                        {2, S_OK, reference, 24},        {6, S_OK, reference, 22},  {3, S_OK, reference, 23},
                        {4, S_OK, reference, 25},        {8, E_INVALIDARG, nullptr, 0}, {0, E_INVALIDARG, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    host::ClearOrdinalJournal();
    // Neither null nor a real object, so a null found afterwards proves that the function cleared
    // the output itself.
    IUnknown* out = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(c.expected, GetInternalReferenceByKind(object->Identity(), c.kind, &out));
    EXPECT_EQ(c.result ? c.result->AsUnknown() : nullptr, out);
    if (out) out->Release();
    // The kinds without an ordinal must make no host call at all, not merely ignore its result.
    const bool called = !host::OrdinalJournal().empty();
    EXPECT_EQ(c.ordinal != 0, called);
    if (called) {
      EXPECT_EQ(c.ordinal, host::OrdinalJournal()[0].ordinal);
    }
  }
  // A missing output pointer gives E_FAIL here, while an unknown kind gives E_INVALIDARG.
  EXPECT_EQ(E_FAIL, GetInternalReferenceByKind(object->Identity(), 1, nullptr));
}

TEST_F(Proxies, GetInternalReferenceByKindFailuresLeaveTheOutputNull) {
  // Two referenced objects leave it open which one is meant, so the request fails instead of
  // taking the first.
  auto* two = ProxyOver({Make<EntityFake>("one"), Make<EntityFake>("two")});
  IUnknown* out = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(E_FAIL, GetInternalReferenceByKind(two->Identity(), 1, &out));  // not exactly one object
  EXPECT_EQ(nullptr, out);
  auto* plain = Make<rig::FakeUnknown>("no proxy");
  out = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, GetInternalReferenceByKind(plain, 1, &out));
  EXPECT_EQ(nullptr, out);
  // A part reference that succeeds without an object: that success, and a null output.
  auto* single = ProxyOver({Make<EntityFake>("single")});
  host::ScopedOrdinal<Module::PartReference, 24> nothing([](IUnknown*, LONG, IUnknown** o) {
    *o = nullptr;
    return S_FALSE;
  });
  out = reinterpret_cast<IUnknown*>(0x1);
  // S_FALSE is a success code, so a caller that tests only SUCCEEDED must still check the pointer
  // for null.
  EXPECT_EQ(S_FALSE, GetInternalReferenceByKind(single->Identity(), 2, &out));
  EXPECT_EQ(nullptr, out);
}

// ---------------------------------------------------------------- proxies back to automation objects

TEST_F(Proxies, GetDispatchFromProxyBySizeAndKernelClass) {
  struct Case {
    const char* name;
    std::vector<KernelTag> entities;
    int slot;      // 3, 4 or 0 (none)
    LONG selector;
  };
  // One entity goes through slot 3. Several go through slot 4 with a selector for the class, 1 for
  // faces and 0 for edges. Several vertices have no automation object and no slot is asked.
  const Case cases[] = {{"one edge", {200}, 3, 0},
                        {"three faces", {100, 101, 102}, 4, 1},
                        {"two edges", {200, 201}, 4, 0},
                        {"two vertices", {1, 2}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* proxy = Make<ProxyFake>("proxy");
    auto* face = Make<rig::FakeDispatch>("automation object");
    // WillOnce also requires that the entities are listed exactly once for each conversion.
    EXPECT_CALL(*proxy, GetEntities(_, 0, 0)).WillOnce(GiveProxyEntities(c.entities));
    if (c.slot == 3) EXPECT_CALL(*proxy, GetAutomationObject(IID_IDispatch, _)).WillOnce(rig::GiveObject(face));
    if (c.slot == 4)
      EXPECT_CALL(*proxy, GetAutomationObjectOfSet(c.selector, IID_IDispatch, _)).WillOnce(rig::GiveObject(face));
    IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(S_OK, GetDispatchFromProxy(proxy->Identity(), &out));
    // The call succeeds without writing anything, so callers have to set the pointer to null
    // beforehand to recognise this outcome.
    if (c.slot == 0) {
      EXPECT_EQ(reinterpret_cast<IDispatch*>(0x1), out);  // untouched
    } else {
      EXPECT_EQ(static_cast<IDispatch*>(face), out);
      out->Release();
    }
  }
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, GetDispatchFromProxy(nullptr, &out));
  EXPECT_EQ(E_NOINTERFACE, GetDispatchFromProxy(Make<rig::FakeUnknown>("not a proxy"), &out));
}

TEST_F(Proxies, TXSetProxiesToSafeArrayConvertsEveryProxy) {
  auto* first = Make<ProxyFake>("first");
  auto* second = Make<ProxyFake>("second");
  auto* face = Make<rig::FakeDispatch>("face");
  // The expectations are repeatable because the conversion runs twice below, and both proxies may
  // lead to the same face since only the count and the element type are checked.
  for (ProxyFake* p : {first, second}) {
    EXPECT_CALL(*p, GetEntities(_, 0, 0)).WillRepeatedly(GiveProxyEntities(std::vector<KernelTag>{100}));
    EXPECT_CALL(*p, GetAutomationObject(IID_IDispatch, _)).WillRepeatedly(rig::GiveObject(face));
  }
  JArray<IUnknown*> list;
  list.Add(first->Identity());
  list.Add(second->Identity());
  LONG count = -1;
  SafeArrayPtr array;
  ASSERT_EQ(S_OK, TXSetProxiesToSafeArray(&list, &count, array.put()));
  EXPECT_EQ(2, count);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array.Get(), &vt);
  EXPECT_EQ(VT_UNKNOWN, vt);
  // Empties the holder before it is passed as an output a second time.
  array.Reset();

  // The newest matching expectation wins, so the second proxy now fails while the first still
  // converts. The error comes back unchanged, the count keeps its -1, and one report names the
  // step.
  EXPECT_CALL(*second, GetEntities(_, 0, 0)).WillOnce(Return(E_ABORT));
  count = -1;
  EXPECT_EQ(E_ABORT, TXSetProxiesToSafeArray(&list, &count, array.put()));
  EXPECT_EQ(-1, count);
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(3985, Reports()[0].line);
  EXPECT_EQ("TXSetProxiesToSafeArray", Reports()[0].memberName);
}

// ---------------------------------------------------------------- arrays of client objects to proxies

TEST_F(Proxies, TXGetProxiesFromSafeArrayAppendsWhatProxiesReference) {
  auto* edge1 = Make<EntityFake>("edge 1");
  auto* edge2 = Make<EntityFake>("edge 2");
  auto* face = ProxyOver({edge1, edge2});
  auto* other = Make<rig::FakeUnknown>("not a proxy");
  // The second object is no proxy. It is passed over without an error, so the result holds just
  // the two edges behind the face, in their order.
  SafeArrayPtr array(ObjectArray({face, other}, VT_UNKNOWN));
  SAFEARRAY* holder = array.Get();
  JArray<IUnknown*> list;
  ASSERT_EQ(S_OK, TXGetProxiesFromSafeArray(2, &holder, &list));
  ASSERT_EQ(2, list.GetSize());
  EXPECT_EQ(edge1->Identity(), list[0]);
  EXPECT_EQ(edge2->Identity(), list[1]);
  // The function adds a reference for each entry it appends, and the list does not drop them
  // itself. It is then emptied so that the calls below can be shown to append nothing.
  for (LONG i = 0; i < list.GetSize(); ++i) list[i]->Release();
  list.RemoveAll();
  // A count of 0 and a missing array are both accepted as nothing to do.
  EXPECT_EQ(S_OK, TXGetProxiesFromSafeArray(0, &holder, &list));
  EXPECT_EQ(S_OK, TXGetProxiesFromSafeArray(2, nullptr, &list));
  EXPECT_EQ(0, list.GetSize());
}

TEST_F(Proxies, TXGetProxiesFromSafeArrayReportsItsProxyFailures) {
  auto* proxy = Make<ProxyFake>("proxy");
  SafeArrayPtr array(ObjectArray({proxy}));
  SAFEARRAY* holder = array.Get();
  JArray<IUnknown*> list;
  // The first call fails while counting, the second while fetching after a count of 2. Both errors
  // come back as they are, and the different report lines tell the two steps apart.
  EXPECT_CALL(*proxy, GetReferencedCount(_)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, TXGetProxiesFromSafeArray(1, &holder, &list));
  EXPECT_CALL(*proxy, GetReferencedCount(_)).WillOnce(DoAll(testing::SetArgPointee<0>(2), Return(S_OK)));
  EXPECT_CALL(*proxy, GetReferencedObjects(_, _)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, TXGetProxiesFromSafeArray(1, &holder, &list));
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ(3929, Reports()[0].line);
  EXPECT_EQ(3936, Reports()[1].line);
  EXPECT_EQ("TXGetProxiesFromSafeArray", Reports()[1].memberName);
  EXPECT_EQ(0, list.GetSize());
}

// Every function that takes a client's count and array refuses a bad pair
// before any host call.
TEST_F(Proxies, ClientArraysAreCheckedBeforeAnyHostCall) {
  auto* proxy = Make<ProxyFake>("proxy");
  SafeArrayPtr one(ObjectArray({proxy}));
  // Has more elements than the count of 1 asks for, so only the element type can be the reason for
  // the refusal. Likewise the two-dimensional array has the right type and enough elements.
  SafeArrayPtr doubles(SafeArrayCreateVector(VT_R8, 0, 4));
  SAFEARRAYBOUND square[2] = {{1, 0}, {1, 0}};
  SafeArrayPtr twoDims(SafeArrayCreate(VT_DISPATCH, 2, square));
  struct Case {
    const char* name;
    LONG count;
    SAFEARRAY* array;
  };
  const Case cases[] = {{"negative count", -1, one.Get()},
                        {"count beyond the elements", 2, one.Get()},
                        {"no array", 1, nullptr},
                        {"doubles", 1, doubles.Get()},
                        {"two dimensions", 1, twoDims.Get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearOrdinalJournal();
    JArray<IUnknown*> list;
    SAFEARRAY* holder = c.array;
    EXPECT_EQ(E_INVALIDARG, TXGetProxiesFromSafeArray(c.count, &holder, &list));
    IUnknown* made = nullptr;
    EXPECT_EQ(E_INVALIDARG, CreateMultiProxyFromVariant(c.count, c.array, &made));
    // Starts as null and must remain so, because a caller would otherwise try to free an array
    // that was not made.
    IUnknown** proxies = nullptr;
    EXPECT_EQ(E_INVALIDARG, GetProxyUnksFromSafeArray(c.count, c.array, &proxies));
    EXPECT_EQ(nullptr, proxies);
    // The journal is cleared at the start of each round, so this covers all three functions for
    // the case at hand.
    EXPECT_TRUE(host::OrdinalJournal().empty());
  }
}

// ---------------------------------------------------------------- making proxies from monikers

TEST_F(Proxies, JMCreateProxyFromEntityListOneAndThreeEntities) {
  auto* binding = Make<BindingFake>("binding");
  auto* made = Make<rig::FakeUnknown>("new proxy");
  auto* owner = Make<rig::FakeUnknown>("owner");
  const KernelTag body = 900;
  // One entity and several take different ways to a resolved moniker, and each length exercises
  // one of them.
  for (const std::vector<KernelTag>& entities : {std::vector<KernelTag>{200}, std::vector<KernelTag>{100, 101, 102}}) {
    SCOPED_TRACE(entities.size());
    TAG_LIST tags;
    for (KernelTag t : entities) tags.Append(t);
    EXPECT_CALL(*binding, MakeProxy(static_cast<LONG>(entities.size()), _, _, 0, 0, nullptr, nullptr, 0, 0, 0, 0))
        .WillOnce([&](LONG, ResolvedMoniker second, IUnknown** out, auto...) {
          // The binding must receive the entities in the order of the tag list; the number of them
          // is matched by the first argument.
          EXPECT_EQ(entities, host::ResolvedEntities(second));
          made->AddRef();
          *out = made;
          return S_OK;
        });
    IUnknown* proxy = nullptr;
    ASSERT_EQ(S_OK, JMCreateProxyFromEntityList(&tags, &body, binding, owner, &proxy));
    EXPECT_EQ(static_cast<IUnknown*>(made), proxy);
    proxy->Release();
  }
  // The binding's failure is reported; the monikers are freed all the same
  // (the fixture checks).
  TAG_LIST tags;
  tags.Append(200);
  // Set after the loop, this expectation replaces the earlier ones. The output must still be null
  // after the failure.
  EXPECT_CALL(*binding, MakeProxy(_, _, _, _, _, _, _, _, _, _, _)).WillOnce(Return(E_ABORT));
  IUnknown* proxy = nullptr;
  EXPECT_EQ(E_ABORT, JMCreateProxyFromEntityList(&tags, &body, binding, owner, &proxy));
  EXPECT_EQ(nullptr, proxy);
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(3090, Reports()[0].line);
  EXPECT_EQ("JMCreateProxyFromEntityList", Reports()[0].memberName);
  TAG_LIST empty;
  EXPECT_EQ(E_INVALIDARG, JMCreateProxyFromEntityList(&empty, &body, binding, owner, &proxy));
}

// The first value a moniker resolves to is the host's, handed to the binding
// unread: pointer-sized and whole (a value whose lower half is 0 is not taken
// for none).
TEST_F(Proxies, TheResolvedFirstValueReachesTheBindingWhole) {
  auto* binding = Make<BindingFake>("binding");
  auto* made = Make<rig::FakeUnknown>("new proxy");
  const KernelTag body = 900;
  // Prepares a genuine resolved value in advance, because the override below replaces the service
  // that would produce it. The moniker itself is no longer needed after that and is freed at once.
  PartMoniker moniker = nullptr;
  ASSERT_EQ(S_OK, host::CreateEntityMoniker(200, body, nullptr, &moniker, 0, 1));
  LONG_PTR count = 0;
  ResolvedMoniker second = nullptr;
  ASSERT_EQ(S_OK, host::ResolveMoniker(moniker, &count, &second));
  ASSERT_EQ(S_OK, host::FreeMoniker(&moniker));
  // Cut down to 32 bits this value would be 0, so passing it through a narrower type anywhere on
  // the way would make the expected MakeProxy call fail to match.
  const LONG_PTR wide = rig::kWideValue;  // its lower half is 0
  // The resolved value is handed out once and the local is left null, so it has a single owner.
  // The check at the end of the test uses that null to show that the override was really reached.
  host::ScopedOrdinal<Module::PartMoniker, 40091> resolve([&](PartMoniker, LONG_PTR* first, ResolvedMoniker* out) {
    *first = wide;
    *out = std::exchange(second, nullptr);
    return S_OK;
  });
  EXPECT_CALL(*binding, MakeProxy(wide, _, _, 0, 0, nullptr, nullptr, 0, 0, 0, 0))
      .WillOnce([&](LONG_PTR, ResolvedMoniker, IUnknown** out, auto...) {
        made->AddRef();
        *out = made;
        return S_OK;
      });
  TAG_LIST tags;
  tags.Append(200);
  IUnknown* proxy = nullptr;
  ASSERT_EQ(S_OK, JMCreateProxyFromEntityList(&tags, &body, binding, nullptr, &proxy));
  EXPECT_EQ(static_cast<IUnknown*>(made), proxy);
  if (proxy) proxy->Release();
  EXPECT_EQ(nullptr, second);
}

TEST_F(Proxies, JMCreateProxyFromEntityListReportsTheMonikerStepThatFailed) {
  auto* binding = Make<BindingFake>("binding");
  const KernelTag body = 900;
  struct Case {
    int ordinal;
    std::size_t entities;
    int line;
  };
  // 40091 appears twice because it is reported at 3078 when there is one entity and at 3072 when
  // there are two. 40070 and 40071 are tried with two entities, where monikers have to be
  // combined.
  const Case cases[] = {{40086, 1, 3050}, {40091, 1, 3078}, {40070, 2, 3056}, {40071, 2, 3067}, {40091, 2, 3072}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordinal);
    // Empties the reports of the previous case, so exactly one is expected each time and its line
    // identifies the step.
    host::ClearErrorJournal();
    TAG_LIST tags;
    for (std::size_t i = 0; i < c.entities; ++i) tags.Append(static_cast<KernelTag>(200 + i));
    IUnknown* proxy = nullptr;
    HRESULT hr = S_OK;
    // The ordinal is a template argument and cannot be chosen from the table at run time, hence
    // one block per ordinal. An override lasts only as long as its block, so the call has to be
    // made inside it.
    switch (c.ordinal) {
      case 40086: {
        host::ScopedOrdinal<Module::PartMoniker, 40086> fail(
            [](KernelTag, KernelTag, IUnknown*, PartMoniker*, LONG, LONG) { return E_ABORT; });
        hr = JMCreateProxyFromEntityList(&tags, &body, binding, nullptr, &proxy);
        break;
      }
      case 40091: {
        host::ScopedOrdinal<Module::PartMoniker, 40091> fail(
            [](PartMoniker, LONG_PTR*, ResolvedMoniker*) { return E_ABORT; });
        hr = JMCreateProxyFromEntityList(&tags, &body, binding, nullptr, &proxy);
        break;
      }
      case 40070: {
        host::ScopedOrdinal<Module::PartMoniker, 40070> fail(
            [](LONG, PartMoniker*, LONG_PTR, LONG_PTR, PartMoniker*) { return E_ABORT; });
        hr = JMCreateProxyFromEntityList(&tags, &body, binding, nullptr, &proxy);
        break;
      }
      case 40071: {
        host::ScopedOrdinal<Module::PartMoniker, 40071> fail([](LONG, PartMoniker*, PartMoniker) { return E_ABORT; });
        hr = JMCreateProxyFromEntityList(&tags, &body, binding, nullptr, &proxy);
        break;
      }
    }
    EXPECT_EQ(E_ABORT, hr);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(c.line, Reports()[0].line);
  }
}

// API_CreateMultiProxy's world: the first object's context, its placement and
// transform, and the owner whose binding makes the multi-proxy.
class MultiProxies : public Proxies {
 protected:
  // Builds the chain that the function walks: a proxy gives its context, the context gives the
  // placement with its transform and the owner, and the owner's binding makes the result. The
  // defaults all succeed, so a test states only where it departs from them.
  void SetUp() override {
    Proxies::SetUp();
    context = Make<ContextFake>("context");
    placement = Make<TransformFake>("placement");
    owner = Make<BindingFake>("owner");
    made = Make<ProxyFake>("multi-proxy");
    ON_CALL(*context, GetPlacement(_)).WillByDefault(rig::GiveObject(placement));
    ON_CALL(BindingOf(context), GetOwner(_)).WillByDefault(rig::GiveObject(owner));
    ON_CALL(*placement, GetTransform(_)).WillByDefault(Return(S_OK));
    for (int i = 0; i < 3; ++i) {
      auto* proxy = Make<ProxyFake>("proxy");
      // All proxies share one context, and their monikers are over the tags 200, 201 and 202 in
      // order, which lets a test recognise both the number and the order of the objects.
      ON_CALL(*proxy, GetContext(_, 0)).WillByDefault(rig::GiveObjectAt<0>(context));
      ON_CALL(*proxy, GetMoniker(_, 0)).WillByDefault(GiveMoniker(200 + i));
      proxies.push_back(proxy);
      // The function calls only IUnknown's methods on what the caller's array holds.
      objects.push_back(reinterpret_cast<IDispatch*>(proxy->Identity()));
    }
  }
  ContextFake* context = nullptr;
  TransformFake* placement = nullptr;
  BindingFake* owner = nullptr;
  ProxyFake* made = nullptr;
  std::vector<ProxyFake*> proxies;
  std::vector<IDispatch*> objects;  // the proxies as the caller's array holds them
};

TEST_F(MultiProxies, OneObjectIsTheMultiProxyItself) {
  // For a single object no new proxy is made: the object's own proxy is completed and returned
  // with a reference for the caller.
  EXPECT_CALL(*proxies[0], CompleteCreation()).Times(1);
  IUnknown* out = nullptr;
  ASSERT_EQ(S_OK, API_CreateMultiProxy(1, objects.data(), &out));
  EXPECT_EQ(proxies[0]->Identity(), out);
  out->Release();
}

TEST_F(MultiProxies, ThreeObjectsMakeOneProxyOverTheirMonikersInThePlacement) {
  // The first argument is the number of objects and the placement is passed along. The second
  // value must resolve to the three proxies' entities in the order of the caller's array.
  EXPECT_CALL(*owner, MakeProxy(3, _, _, 0, 0, _, placement, 0, 0, 0, 0))
      .WillOnce([&](LONG, ResolvedMoniker second, IUnknown** out, LONG_PTR, LONG_PTR, TransformRecord* transform,
                    ITransformSource*, auto...) {
        EXPECT_EQ((std::vector<KernelTag>{200, 201, 202}), host::ResolvedEntities(second));
        EXPECT_NE(nullptr, transform);
        // The placement's GetTransform succeeds without filling in anything here, so a 0.0 shows
        // that the record was cleared before it was passed.
        EXPECT_EQ(0.0, transform->values[14]);  // the zeroed record
        made->AddRef();
        *out = made->Identity();
        return S_OK;
      });
  EXPECT_CALL(*made, CompleteCreation()).Times(1);
  IUnknown* out = nullptr;
  ASSERT_EQ(S_OK, API_CreateMultiProxy(3, objects.data(), &out));
  EXPECT_EQ(made->Identity(), out);
  out->Release();
}

TEST_F(MultiProxies, TheBindingsWarningCountsAsSuccessOnlyWithAProxy) {
  // The top bit is set, so FAILED holds for this code and it needs its own handling to count as a
  // success.
  constexpr HRESULT kWarning = HRESULT_of(0x807B000Du);
  // Three answers in turn. The warning with a proxy becomes S_OK, the warning without one is
  // returned as it is, and S_OK without a proxy becomes E_POINTER. CompleteCreation is expected
  // once, as only the first call yields an object.
  EXPECT_CALL(*owner, MakeProxy(_, _, _, _, _, _, _, _, _, _, _))
      .WillOnce([&](LONG, ResolvedMoniker, IUnknown** o, auto...) {
        made->AddRef();
        *o = made->Identity();
        return kWarning;
      })
      .WillOnce(Return(kWarning))
      .WillOnce(Return(S_OK));
  EXPECT_CALL(*made, CompleteCreation()).Times(1);
  IUnknown* out = nullptr;
  EXPECT_EQ(S_OK, API_CreateMultiProxy(2, objects.data(), &out));
  EXPECT_EQ(made->Identity(), out);
  out->Release();
  // A non-null start value, so the null expected after the failing call must have been written by
  // the function.
  out = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(kWarning, API_CreateMultiProxy(2, objects.data(), &out));  // no proxy: nothing is queried
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_POINTER, API_CreateMultiProxy(2, objects.data(), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MultiProxies, ContextFailuresAreReportedAtTheirLines) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    int line;
  };
  // Each case breaks an earlier step than the one before (a refusal stays).
  const Case cases[] = {
      {"no transform",
       [&] {
         // The newer expectation is tried first, fails once and then retires, after which the
         // repeatable one answers again. Without RetiresOnSaturation a further call would match
         // the spent expectation and be counted as an error.
         EXPECT_CALL(*placement, GetTransform(_)).WillRepeatedly(Return(S_OK));
         EXPECT_CALL(*placement, GetTransform(_)).WillOnce(Return(E_ABORT)).RetiresOnSaturation();
       },
       4243},
      {"no placement",
       [&] {
         EXPECT_CALL(*context, GetPlacement(_)).WillRepeatedly(rig::GiveObject(placement));
         EXPECT_CALL(*context, GetPlacement(_)).WillOnce(Return(E_ABORT)).RetiresOnSaturation();
       },
       4237},
      {"no transform source", [&] { placement->Refuse(IID_ITransformSource); }, 4240},
      {"no profile element", [&] { context->Refuse(IID_IProfileElement); }, 4234},
  };
  // The order of the table matters: a refused interface is not restored, so each later case has to
  // fail at an earlier step than those still broken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    c.breakIt();
    IUnknown* out = nullptr;
    // The exact code differs from case to case, so only failure is required here; the line in the
    // report says which step it was.
    EXPECT_TRUE(FAILED(API_CreateMultiProxy(3, objects.data(), &out)));
    EXPECT_EQ(nullptr, out);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(c.line, Reports()[0].line);
    EXPECT_EQ("API_CreateMultiProxy", Reports()[0].memberName);
  }
  IUnknown* out = nullptr;
  // The refusals from the table are still in force, so getting E_INVALIDARG and not their error
  // shows that the arguments are checked first.
  EXPECT_EQ(E_INVALIDARG, API_CreateMultiProxy(0, objects.data(), &out));
  EXPECT_EQ(E_INVALIDARG, API_CreateMultiProxy(1, nullptr, &out));
}

TEST_F(MultiProxies, CreateMultiProxyFromVariantOverOneAndThreeObjects) {
  // The client's automation objects and the proxies behind them.
  std::vector<rig::FakeObject*> faces;
  for (int i = 0; i < 3; ++i) faces.push_back(Make<rig::FakeDispatch>("face"));
  // Stands for the framework's way from an automation object to its proxy. Position i in `faces`
  // corresponds to `proxies[i]`, and the caller receives a reference of its own.
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind([&](IDispatch* object, IUnknown** out) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (faces[i]->AsUnknown() != object) continue;
      *out = proxies[i]->Identity();
      (*out)->AddRef();
      return S_OK;
    }
    return E_UNEXPECTED;
  });
  SafeArrayPtr array(ObjectArray(faces));
  IUnknown* out = nullptr;
  // The array has three elements, but only as many as the count says are used, so a count of 1
  // gives the first object's proxy.
  ASSERT_EQ(S_OK, CreateMultiProxyFromVariant(1, array.Get(), &out));
  EXPECT_EQ(proxies[0]->Identity(), out);
  out->Release();

  // Here the first object's context makes the proxy itself, without transform or placement,
  // whereas API_CreateMultiProxy goes to the context's owner and passes both.
  EXPECT_CALL(*context, MakeProxy(3, _, _, 0, 0, nullptr, nullptr, 0, 0, 0, 0))
      .WillOnce([&](LONG, ResolvedMoniker second, IUnknown** o, auto...) {
        EXPECT_EQ((std::vector<KernelTag>{200, 201, 202}), host::ResolvedEntities(second));
        made->AddRef();
        *o = made->Identity();
        return S_OK;
      });
  ASSERT_EQ(S_OK, CreateMultiProxyFromVariant(3, array.Get(), &out));
  EXPECT_EQ(made->Identity(), out);
  out->Release();

  // A binding that makes nothing is E_FAIL; so is an object without a proxy.
  EXPECT_CALL(*context, MakeProxy(_, _, _, _, _, _, _, _, _, _, _)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_FAIL, CreateMultiProxyFromVariant(3, array.Get(), &out));
  // Takes the place of the override above for the rest of the test and succeeds without giving a
  // proxy. The missing object has to be noticed by its null pointer, as the code says S_OK.
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> none([](IDispatch*, IUnknown** o) {
    *o = nullptr;
    return S_OK;
  });
  EXPECT_EQ(E_FAIL, CreateMultiProxyFromVariant(1, array.Get(), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- migration

TEST_F(Proxies, TXResetOrTransmigrateProxyVisitsEveryMigratableProxy) {
  auto* first = Make<ProxyFake>("first");
  auto* second = Make<ProxyFake>("second");
  auto* plain = Make<rig::FakeUnknown>("not migratable");
  // A null entry and an object without the migration interface sit between the two proxies, so
  // reaching `second` proves that both are passed over.
  IUnknown* array[4] = {first->Identity(), nullptr, plain, second->Identity()};
  EXPECT_CALL(*first, Transmigrate(0, 1, 0)).WillOnce(Return(S_OK));
  EXPECT_CALL(*second, Transmigrate(0, 1, 0)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, TXResetOrTransmigrateProxy(4, array, 0));
  // With the last argument 1 the proxies are reset, with 0 they are transmigrated. The failure of
  // the first must end the walk, so the second is not left half-visited with a hidden error.
  EXPECT_CALL(*first, Reset()).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*second, Reset()).Times(0);  // the first failure ends it
  EXPECT_EQ(E_ABORT, TXResetOrTransmigrateProxy(4, array, 1));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(4038, Reports()[0].line);
  EXPECT_EQ("TXResetOrTransmigrateProxy", Reports()[0].memberName);
  // A missing array is accepted as nothing to do, even with a count of 4.
  EXPECT_EQ(S_OK, TXResetOrTransmigrateProxy(4, nullptr, 1));
}

// ---------------------------------------------------------------- proxy arrays from client objects

class ProxyArrays : public Proxies {
 protected:
  // Makes two parallel lists: the object at a place in `behindFaces` is the proxy for the face at
  // the same place.
  void SetUp() override {
    Proxies::SetUp();
    for (int i = 0; i < 3; ++i) {
      faces.push_back(Make<rig::FakeDispatch>("face"));
      behindFaces.push_back(Make<rig::FakeUnknown>("proxy"));
    }
  }
  // The proxy behind each face; `failing` fails with E_ABORT.
  auto Behind(rig::FakeObject* failing = nullptr) {
    // The returned function looks the faces up by identity and captures `this`, so it must not
    // outlive the fixture. An object that is neither a known face nor the failing one gives
    // E_UNEXPECTED, which a test would see as a wrong result.
    return [this, failing](IDispatch* object, IUnknown** out) {
      if (failing && failing->AsUnknown() == object) return E_ABORT;
      for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->AsUnknown() != object) continue;
        *out = behindFaces[i]->AsUnknown();
        (*out)->AddRef();
        return S_OK;
      }
      return E_UNEXPECTED;
    };
  }
  std::vector<rig::FakeObject*> faces;
  std::vector<rig::FakeObject*> behindFaces;
};

TEST_F(ProxyArrays, GetProxyUnksFromSafeArrayGivesAnOwnedArray) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  SafeArrayPtr array(ObjectArray(faces));
  IUnknown** proxies = nullptr;
  ASSERT_EQ(S_OK, GetProxyUnksFromSafeArray(3, array.Get(), &proxies));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(behindFaces[i]->AsUnknown(), proxies[i]);
    // Two things belong to the caller: a reference on each proxy, released here, and the array
    // itself, freed below. Freeing the array alone would leave the references behind.
    proxies[i]->Release();
  }
  DeleteArrayAndNull(&proxies);
}

TEST_F(ProxyArrays, TheFirstFailedConversionIsReturnedNotHiddenByALaterSuccess) {
  // The first object fails while the two after it would convert, so a loop that kept only the last
  // result would wrongly return S_OK.
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind(faces[0]));
  SafeArrayPtr array(ObjectArray(faces));
  // Set to a non-null value to prove that the failing call clears the output.
  IUnknown** proxies = reinterpret_cast<IUnknown**>(0x1);
  EXPECT_EQ(E_ABORT, GetProxyUnksFromSafeArray(3, array.Get(), &proxies));
  EXPECT_EQ(nullptr, proxies);  // nothing half-made reaches the caller
}

TEST_F(ProxyArrays, FromVariantsByValueByReferenceOrNotAtAll) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  // Both variants below refer to this one array and neither is cleared, so it is destroyed exactly
  // once, at the end of the test.
  SAFEARRAY* array = ObjectArray(faces);
  VARIANT byValue;
  byValue.vt = VT_ARRAY | VT_DISPATCH;
  byValue.parray = array;
  VARIANT byReference;
  byReference.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byReference.pparray = &array;
  // Only two of the three elements are asked for. Both forms must lead to the same proxies, the
  // second by way of one more pointer.
  for (const VARIANT* v : {&byValue, &byReference}) {
    IUnknown** proxies = nullptr;
    ASSERT_EQ(S_OK, GetProxyUnksFromDispVariants(2, v, &proxies));
    EXPECT_EQ(behindFaces[1]->AsUnknown(), proxies[1]);
    for (int i = 0; i < 2; ++i) proxies[i]->Release();
    DeleteArrayAndNull(&proxies);
  }
  Variant packed;
  ASSERT_EQ(S_OK, GetProxyVariantFromDispVariant(3, &byValue, &packed));
  EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, packed.vt);
  // The last of the three elements, read at an index counted from 0, shows that the packed array
  // holds all of them in order.
  LONG index = 2;
  IUnknown* element = nullptr;
  SafeArrayGetElement(packed.parray, &index, &element);
  EXPECT_EQ(behindFaces[2]->AsUnknown(), element);
  element->Release();
  // Frees the packed array before the variant is used again as an output.
  packed.Clear();
  EXPECT_TRUE(Reports().empty());

  VARIANT variants;
  variants.vt = VT_ARRAY | VT_VARIANT;
  variants.parray = array;
  IUnknown** proxies = nullptr;
  EXPECT_EQ(E_INVALIDARG, GetProxyUnksFromDispVariants(1, &variants, &proxies));
  EXPECT_TRUE(Reports().empty());  // refused unreported
  // The same refusal is reported when it passes through the outer function. The output is then
  // already typed as an array of objects but has a null array pointer, so the type alone does not
  // tell a caller that there is an array.
  EXPECT_EQ(E_INVALIDARG, GetProxyVariantFromDispVariant(1, &variants, &packed));
  EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, packed.vt);
  EXPECT_EQ(nullptr, packed.parray);
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(3467, Reports()[0].line);
  SafeArrayDestroy(array);
}

TEST_F(ProxyArrays, AFailureInsideTheVariantFormsIsReportedAtEachLevel) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind(faces[1]));
  SafeArrayPtr array(ObjectArray(faces));
  VARIANT byValue;
  byValue.vt = VT_ARRAY | VT_DISPATCH;
  byValue.parray = array.Get();
  Variant packed;
  EXPECT_EQ(E_ABORT, GetProxyVariantFromDispVariant(3, &byValue, &packed));
  // The failure comes from the second face and is reported on its way out, by the inner function
  // first and then by the one that called it.
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ(3437, Reports()[0].line);
  EXPECT_EQ("GetProxyUnksFromDispVariants", Reports()[0].memberName);
  EXPECT_EQ(3467, Reports()[1].line);
  EXPECT_EQ("GetProxyVariantFromDispVariant", Reports()[1].memberName);
}

// ---------------------------------------------------------------- key points

TEST_F(Proxies, BuildKeyPointReferencesByKind) {
  auto* reference = Make<rig::FakeUnknown>("key point");
  auto* curve = Make<rig::FakeUnknown>("curve");
  // Ordinal 28 serves the kinds 1 and 2 and is told which one is meant. Kind 4 has ordinal 27 and
  // kind 32 has ordinal 26, and these two take no kind. Each hands out a reference that the list
  // then carries.
  host::ScopedOrdinal<Module::PartReference, 28> ofKind([&](IUnknown*, LONG kind, IUnknown** out) {
    EXPECT_TRUE(kind == 1 || kind == 2);
    reference->AddRef();
    *out = reference;
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartReference, 27> kind4([&](IUnknown*, IUnknown** out) {
    reference->AddRef();
    *out = reference;
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartReference, 26> kind32([&](IUnknown*, IUnknown** out) {
    reference->AddRef();
    *out = reference;
    return S_OK;
  });
  struct Case {
    std::vector<LONG> kinds;
    bool nullSecond;
    HRESULT expected;
    LONG appended;
  };
  // For {1, 3, 4} the first kind is appended, 3 is refused and 4 is no longer looked at, so one
  // entry remains in the list beside the error.
  const Case cases[] = {{{1, 2, 4, 32}, false, S_OK, 4},
                        {{1, 2}, true, S_OK, 2},          // a null object appends a null element
                        {{1, 3, 4}, false, E_INVALIDARG, 1},  // a bad kind ends the list there
                        {{1, 3}, false, E_INVALIDARG, 1},
                        {{}, false, S_OK, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kinds.size() << " kinds");
    std::vector<IUnknown*> objects(c.kinds.size(), curve);
    if (c.nullSecond) objects[1] = nullptr;
    JArray<IUnknown*> list;
    EXPECT_EQ(c.expected,
              BuildKeyPointReferences(static_cast<LONG>(c.kinds.size()), objects.data(), c.kinds.data(), &list));
    EXPECT_EQ(c.appended, list.GetSize());
    // The entries are the caller's to release after a failure too, since those appended before the
    // bad kind stay in the list.
    for (LONG i = 0; i < list.GetSize(); ++i)
      if (list[i]) list[i]->Release();
  }
  host::ScopedOrdinal<Module::PartReference, 27> failing([](IUnknown*, IUnknown**) { return E_ABORT; });
  IUnknown* objects[2] = {curve, curve};
  // Kind 4 comes first and fails, so nothing is appended and kind 1 is not reached; the service's
  // error is returned as it is.
  const LONG kinds[2] = {4, 1};
  JArray<IUnknown*> list;
  EXPECT_EQ(E_ABORT, BuildKeyPointReferences(2, objects, kinds, &list));
  EXPECT_EQ(0, list.GetSize());
}

// ---------------------------------------------------------------- point lists

class PointLists : public Proxies {
 protected:
  // A list of point objects at the given positions (null where `isNull`).
  JArray<IUnknown*> Points(const std::vector<std::array<double, 3>>& positions, std::vector<bool> isNull = {}) {
    JArray<IUnknown*> list;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      // A short or omitted `isNull` means that the remaining places hold real points.
      if (i < isNull.size() && isNull[i]) {
        list.Add(nullptr);
        continue;
      }
      auto* point = Make<PointFake>("point");
      const auto& p = positions[i];
      ON_CALL(*point, GetPosition(_)).WillByDefault(GivePosition(p[0], p[1], p[2]));
      point->AddRef();  // the list's reference
      list.Add(point->Identity());
      // Null places add nothing here, so the places that Remaining gives count real points only.
      // With a null in the middle of three, the third point has place 1.
      made.push_back(point);
    }
    return list;
  }
  // Which of the made points remain, by their place when made.
  std::vector<std::size_t> Remaining(const JArray<IUnknown*>& list) {
    // Compares identities in list order, so the result also shows whether the order was kept. Null
    // entries match no point and do not appear.
    std::vector<std::size_t> places;
    for (LONG i = 0; i < list.GetSize(); ++i)
      for (std::size_t m = 0; m < made.size(); ++m)
        if (made[m]->Identity() == list[i]) places.push_back(m);
    return places;
  }
  void ReleaseList(JArray<IUnknown*>& list) {
    // Releases what is still in the list. Points that a cleaner took out are no longer reachable
    // from here.
    for (LONG i = 0; i < list.GetSize(); ++i)
      if (list[i]) list[i]->Release();
  }
  std::vector<PointFake*> made;
};

constexpr double kNear = 1e-9;  // within the stand-in's tolerance

// Both cleaners over lists of point objects: which points remain, by their
// place in the list as made.
TEST_F(PointLists, CleanersRemoveTheRightPoints) {
  using Cleaner = HRESULT (*)(JArray<IUnknown*>*, const double*, LONG);
  // Wraps the call to fit the three-argument pointer type of the table; a lambda without captures
  // converts to a function pointer.
  const Cleaner coincident = [](JArray<IUnknown*>* points, const double* xyz, LONG n) {
    return RemoveCoincidentPoints(points, xyz, n);
  };
  const Cleaner contour = &RemoveRedundantContourPoints;
  struct Case {
    const char* name;
    Cleaner clean;
    std::vector<std::array<double, 3>> positions;
    std::vector<std::size_t> remaining;
  };
  // Of two points that coincide the later one goes, unless it is the last of the list: then the
  // earlier goes and the end point stays. So A, B, B' keeps places 0 and 2, while A, B', B, C
  // keeps 0, 1 and 3. A closed contour is the exception: when the last point meets the first, the
  // last is removed.
  const Case cases[] = {
      {"coincident A, B, B'", coincident, {{0, 0, 0}, {1, 0, 0}, {1 + kNear, 0, 0}}, {0, 2}},  // the last pair: B goes
      {"coincident A, B', B, C", coincident, {{0, 0, 0}, {1 + kNear, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 3}},
      {"coincident A, B, C", coincident, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}},
      {"coincident A, A', A''", coincident, {{0, 0, 0}, {kNear, 0, 0}, {2 * kNear, 0, 0}}, {0, 2}},
      {"contour closed A, B, C, A'", contour, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {kNear, 0, 0}}, {0, 1, 2}},
      {"contour A, B, A', C", contour, {{0, 0, 0}, {1, 0, 0}, {0, kNear, 0}, {2, 0, 0}}, {0, 1, 3}},
      {"contour A, B, C, B'", contour, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, kNear, 0}}, {0, 2, 3}},  // B, not B'
      {"contour of a single point", contour, {{0, 0, 0}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the places at 0 again for each case, as the expected numbers count from the case's
    // own first point.
    made.clear();
    JArray<IUnknown*> list = Points(c.positions);
    // No coordinates are needed because none of these lists has a null place; each point is asked
    // for its own position.
    ASSERT_EQ(S_OK, c.clean(&list, nullptr, 0));
    EXPECT_EQ(c.remaining, Remaining(list));
    ReleaseList(list);
  }
}

TEST_F(PointLists, NullPointsTakeTheirPlaceInTheCoordinates) {
  JArray<IUnknown*> list = Points({{0, 0, 0}, {}, {5, 0, 0}}, {false, true, false});
  // Three numbers for each place of the list, nulls included. The null at place 1 takes the
  // numbers 3 to 5, which is (1e-9, 0, 0), and so coincides with the first point.
  const double coordinates[9] = {0, 0, 0, kNear, 0, 0, 5, 0, 0};
  ASSERT_EQ(S_OK, RemoveCoincidentPoints(&list, coordinates, 9));
  EXPECT_EQ(2, list.GetSize());
  EXPECT_EQ((std::vector<std::size_t>{0, 1}), Remaining(list));  // the null point went
  JArray<IUnknown*> second = Points({{0, 0, 0}, {}, {5, 0, 0}}, {false, true, false});
  EXPECT_EQ(E_FAIL, RemoveCoincidentPoints(&second, nullptr, 0));
  // Place 1 needs six numbers and only five are announced. Both this and the missing coordinates
  // fail with the list left at its three entries.
  EXPECT_EQ(E_FAIL, RemoveCoincidentPoints(&second, coordinates, 5));  // too short for the second place
  EXPECT_EQ(3, second.GetSize());
  ReleaseList(list);
  ReleaseList(second);
}

TEST_F(PointLists, APointWithoutAPositionFails) {
  JArray<IUnknown*> list = Points({{0, 0, 0}, {1, 0, 0}});
  // The object stays in the list but no longer gives the interface its position is read from. Both
  // cleaners must then fail and leave the list at its two entries.
  made[1]->Refuse(IID_IMatrixSource);
  EXPECT_EQ(E_FAIL, RemoveCoincidentPoints(&list, nullptr, 0));
  EXPECT_EQ(E_FAIL, RemoveRedundantContourPoints(&list, nullptr, 0));
  EXPECT_EQ(2, list.GetSize());
  ReleaseList(list);
}

}  // namespace
