// The delete collections (faces, holes, regions, blends) end to end, early-
// and late-bound: their rows of the common collection members and their slot
// tables against PART.tlb; the Adds over a host world of a model, its context
// object (the target) and client objects that stand for geometry owned in the
// target or in another context, where the reference services write what they
// are asked into one journal: a reference from another context is carried
// into the target (entity mapping made, entities mapped, new reference, the
// mapping freed once the add is done), one already there reaches the host as
// it is; the delete-type numbers; the delete holes' model object and values.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host_journal.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/faceedits.h"
#include "fakes/faceedits_rec.h"
#include "fakes/documents.h"
#include "fakes/proxies.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/partreference.h"
#include "host/taglist.h"
#include "hostfake.h"
#include "idl/faceedits.h"

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::NiceMock;
using testing::Return;

// Only the application reports a failed IDispatch query, no line stated.
constexpr rig::CollectionLines kDeleteLines{.application = rig::kReportsWithoutLine};
ZQ_SUITE_ROW(DeleteFacesRow, rig::CollectionRow, DeleteFaces, ".\\src\\Cddelfcs", kDeleteLines);
ZQ_SUITE_ROW(DeleteHolesRow, rig::CollectionRow, DeleteHoles, ".\\src\\Cddelhls", kDeleteLines);
ZQ_SUITE_ROW(DeleteRegionsRow, rig::CollectionRow, DeleteRegions, ".\\src\\Cddelrgs", kDeleteLines);
ZQ_SUITE_ROW(DeleteBlendsRow, rig::CollectionRow, DeleteBlends, ".\\src\\Cddlblds", kDeleteLines);

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(DeleteFaces, DeleteFacesRow);
ZQ_COLLECTION_SUITE(DeleteHoles, DeleteHolesRow);
ZQ_COLLECTION_SUITE(DeleteRegions, DeleteRegionsRow);
ZQ_COLLECTION_SUITE(DeleteBlends, DeleteBlendsRow);
}  // namespace rig

namespace {

class DeleteCollectionTables : public rig::ServerTest {};

// The made-up object the harness passes is no geometry: its identity is the
// host object. The Adds that need a target stop at a parent without a
// context (the parent given here is no model and no reference's owner).
TEST_F(DeleteCollectionTables, DeleteFaces) {
  using I = IDeleteFacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host delete faces", DIID_DeleteFaces, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {rig::Slot<I>(4, {"out"})}});
  rows.push_back({"AddByObject", {rig::Slot<I>(8, {"ptr", "44", "out"})}});
  rig::ExpectSlotTable(list, {DIID_DeleteFaces, IID_IDeleteFacesAuto, rows});
}

TEST_F(DeleteCollectionTables, DeleteHoles) {
  using I = IDeleteHolesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host delete holes", DIID_DeleteHoles, factory_.Get());
  auto* parent = Make<rig::FakeUnknown>("parent that is no model");
  list->Answer(IID_IDeleteHolesInternal, 4).GiveObject(parent);
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {rig::Slot<I>(4, {"out"}), rig::Slot<I>(8, {"null", rig::ClientArg(1), rig::ClientArg(2), "out"})}});
  rows.push_back({"AddByObject", {rig::Slot<I>(8, {"ptr", "0", "0", "out"})}});
  rig::ExpectSlotTable(list, {DIID_DeleteHoles, IID_IDeleteHolesAuto, rows});
}

TEST_F(DeleteCollectionTables, DeleteRegions) {
  using I = IDeleteRegionsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host delete regions", DIID_DeleteRegions, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {rig::Slot<I>(4, {"out"})}});
  rig::ExpectSlotTable(list, {DIID_DeleteRegions, IID_IDeleteRegionsAuto, rows});
}

TEST_F(DeleteCollectionTables, DeleteBlends) {
  using I = IDeleteBlendsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host delete blends", DIID_DeleteBlends, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {rig::Slot<I>(4, {"out"})}});
  rig::ExpectSlotTable(list, {DIID_DeleteBlends, IID_IDeleteBlendsAuto, rows});
}

// ---------------------------------------------------------------- the host world

// The first body of the target, onto which entities are mapped.
constexpr KernelTag kDeleteTargetBody = 900;

// A client object that stands for geometry: it answers IReferenceProxy, and
// as the host object behind it (the framework-automation module gives the
// fake itself) the migration interface (its owner: itself) and the
// multi-proxy (its entities). Its face is a delete blend's, which nothing
// here calls.
using DeleteGeometry = rig::FakeHostObject<NiceMock<Mock<IReferenceProxy>>, NiceMock<Mock<IProxyMigration>>,
                                           NiceMock<Mock<IMultiProxy>>>;
using DeleteModel = rig::HostFake<Mock<IModelInternal>>;
using DeleteTarget = rig::HostFake<Mock<ITagListHolder>, Mock<IReferenceBinding>>;

template <class Internal, class Automation>
class DeleteAddTest : public rig::FaceTest<rig::FakeHostObject<NiceMock<Mock<Internal>>>, Automation> {
 protected:
  using Host = rig::FakeHostObject<NiceMock<Mock<Internal>>>;

  void OpenWorld(const char* name, const IID& dispatchIID, const IID& vtableIID) {
    rig::ServerTest::SetUp();
    host::ClearOrdinalJournal();
    collection = this->Open(name, dispatchIID, vtableIID);
    ASSERT_TRUE(this->early_);
    model = this->template Make<DeleteModel>("model");
    target = this->template Make<DeleteTarget>("model's context object");
    elsewhere = this->template Make<rig::FakeUnknown>("another context");
    created = this->template Make<rig::FakeDispatch>("new feature");
    mapped = {this->template Make<rig::FakeUnknown>("first mapped reference"),
              this->template Make<rig::FakeUnknown>("second mapped reference")};
    ON_CALL(*collection, GetParent(_)).WillByDefault(rig::GiveObject(model));
    ON_CALL(*model, GetNamedOwner(_)).WillByDefault(rig::GiveObject(target));
    ON_CALL(*target, GetTagList(_, _)).WillByDefault([](LONG kind, TAG_LIST* bodies) {
      EXPECT_EQ(4, kind);
      bodies->Append(kDeleteTargetBody);
      bodies->Append(kDeleteTargetBody + 1);
      return S_OK;
    });
    ON_CALL(*target, MakeProxy).WillByDefault([this](LONG, ResolvedMoniker second, IUnknown** out, auto...) {
      log.push_back("proxy " + Tags(host::ResolvedEntities(second)));
      rig::FakeObject* next = mapped[made++ % mapped.size()];
      (*out = next->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  void TearDown() override {
    // Entity mappings are freed before the test ends.
    EXPECT_EQ(0, liveMappings);
    rig::FaceTest<Host, Automation>::TearDown();
  }

  static std::string Tags(const std::vector<KernelTag>& tags) {
    std::string text;
    for (KernelTag tag : tags) text += (text.empty() ? "" : ",") + std::to_string(tag);
    return text;
  }

  // A client object standing for geometry of the given entities, owned in the
  // target or elsewhere; the returned IDispatch lives as long as the fake.
  IDispatch* Geometry(const char* name, bool inTarget, std::vector<KernelTag> entities) {
    auto* geometry = this->template Make<DeleteGeometry>(name, DIID_DeleteBlend, this->factory_.Get());
    IDispatch* client = nullptr;
    EXPECT_EQ(S_OK, geometry->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&client)));
    client->Release();  // the fake keeps its face
    hostOf[client] = geometry;
    contextOf[geometry->Identity()] = inTarget ? static_cast<rig::FakeObject*>(target) : elsewhere;
    ON_CALL(*geometry, GetReferenceOwner(_, 0)).WillByDefault(rig::GiveObjectAt<0>(geometry));
    ON_CALL(*geometry, GetEntities(_, _, _)).WillByDefault([entities](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
      for (KernelTag tag : entities) tags->Append(tag);
      return S_OK;
    });
    return client;
  }
  IUnknown* HostOf(IDispatch* client) { return hostOf.at(client)->AsUnknown(); }

  Host* collection = nullptr;
  DeleteModel* model = nullptr;
  DeleteTarget* target = nullptr;
  rig::FakeUnknown* elsewhere = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<rig::FakeObject*> mapped;
  std::size_t made = 0;
  std::vector<KernelTag> mappedEntities{500, 501};  // what the mapping gives on the target
  HRESULT mapAnswer = S_OK;                         // what mapping the entities answers
  std::vector<std::string> log;
  int liveMappings = 0;
  int mappingTokens[4] = {};
  int mappings = 0;
  std::map<IDispatch*, rig::FakeObject*> hostOf;
  std::map<IUnknown*, rig::FakeObject*> contextOf;

  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> hostObject_{[this](IDispatch* client, IUnknown** out) {
    auto found = hostOf.find(client);
    if (found == hostOf.end()) return E_UNEXPECTED;
    (*out = found->second->AsUnknown())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12077> context_{
      [this](IUnknown* object, IUnknown** out, LONG flag) {
        EXPECT_EQ(1, flag);
        auto found = contextOf.find(object);
        if (found == contextOf.end()) return E_UNEXPECTED;
        (*out = found->second->AsUnknown())->AddRef();
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartReference, 201> createMapping_{
      [this](TAG_LIST* entities, IUnknown* source, void** mapping) {
        EXPECT_EQ(elsewhere->AsUnknown(), source);
        std::vector<KernelTag> tags;
        for (int i = 0; i < entities->Count(); ++i) tags.push_back(entities->At(i));
        log.push_back("create-mapping " + Tags(tags));
        *mapping = &mappingTokens[mappings++ % 4];
        ++liveMappings;
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartReference, 202> map_{
      [this](void* mapping, TAG_LIST* body, IUnknown* context, TAG_LIST* result, LONG_PTR z1, LONG_PTR z2,
             LONG_PTR z3, LONG_PTR z4, LONG_PTR z5, LONG_PTR z6) {
        EXPECT_TRUE(mapping != nullptr);
        EXPECT_EQ(1, body->Count());
        EXPECT_EQ(kDeleteTargetBody, body->At(0));
        EXPECT_EQ(target->AsUnknown(), context);
        EXPECT_EQ(0, z1 | z2 | z3 | z4 | z5 | z6);
        EXPECT_EQ(0, result->Count());
        for (KernelTag tag : mappedEntities) result->Append(tag);
        log.push_back("map");
        return mapAnswer;
      }};
  host::ScopedOrdinal<host::Module::PartReference, 203> freeMapping_{[this](void** mapping) {
    EXPECT_TRUE(*mapping != nullptr);
    *mapping = nullptr;
    --liveMappings;
    log.push_back("free-mapping");
    return S_OK;
  }};
};

// ---------------------------------------------------------------- delete faces

class DeleteFacesAdd : public DeleteAddTest<IDeleteFacesInternal, IDeleteFacesAuto> {
 protected:
  void SetUp() override {
    OpenWorld("host delete faces", DIID_DeleteFaces, IID_IDeleteFacesAuto);
    ON_CALL(*collection, Add).WillByDefault([this](IUnknown* faces, LONG type, IUnknown** out) {
      log.push_back("add " + std::to_string(type) + " " + NameOf(faces));
      (*out = created->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  std::string NameOf(IUnknown* object) {
    for (auto& [client, geometry] : hostOf)
      if (geometry->AsUnknown() == object) return geometry->Name();
    for (rig::FakeObject* m : mapped)
      if (m->AsUnknown() == object) return m->Name();
    return object ? "other" : "null";
  }
  // Add early- and late-bound: both give the new feature and make the same calls.
  void AddTwice(IDispatch* faces, const std::vector<std::string>& expected) {
    log.clear();
    made = 0;
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, early_->Add(faces, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    if (out) out->Release();
    EXPECT_EQ(expected, log);
    log.clear();
    made = 0;
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(faces)});
    ASSERT_EQ(S_OK, late.hr);
    ASSERT_EQ(VT_DISPATCH, late.result.vt);
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    EXPECT_EQ(expected, log);
    EXPECT_TRUE(Reports().empty());
  }
};

// Faces already in the target reach the host as the client's reference,
// without any mapping call.
TEST_F(DeleteFacesAdd, FacesInTheTargetPassUnmapped) {
  IDispatch* faces = Geometry("faces in the model", true, {100, 101});
  AddTwice(faces, {"add 169 faces in the model"});
}

// Faces from another context: the mapping is made from their entities in
// their own context, the entities are mapped onto the target's first body, a
// reference is made over the mapped entities, the host adds with it, and the
// mapping is freed.
TEST_F(DeleteFacesAdd, FacesFromAnotherContextAreCarriedIntoTheTarget) {
  IDispatch* faces = Geometry("faces of an occurrence", false, {100, 101});
  AddTwice(faces, {"create-mapping 100,101", "map", "proxy 500,501", "add 169 first mapped reference",
                   "free-mapping"});
  // A parent that is no model is itself the target.
  ON_CALL(*collection, GetParent(_)).WillByDefault(rig::GiveObject(target));
  IDispatch* local = Geometry("faces in the parent", true, {7});
  AddTwice(local, {"add 169 faces in the parent"});
}

// Nothing to add: an empty mapped list, an empty body list or entity list, a
// parent or context object that is missing; each is E_FAIL with the output
// null, no add, and every mapping made freed.
TEST_F(DeleteFacesAdd, NothingToAddIsAFailureAndFreesTheMapping) {
  IDispatch* faces = Geometry("faces of an occurrence", false, {100, 101});
  IDispatch* noEntities = Geometry("faces without entities", false, {});
  struct Case {
    const char* name;
    std::function<void()> arrange;
    IDispatch* faces;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"the mapped list empty", [&] { mappedEntities.clear(); }, faces, {"create-mapping 100,101", "map", "free-mapping"}},
      {"no entities", [] {}, noEntities, {}},
      {"the target without bodies",
       [&] { ON_CALL(*target, GetTagList(_, _)).WillByDefault(Return(S_OK)); }, faces, {}},
      {"no parent", [&] { ON_CALL(*collection, GetParent(_)).WillByDefault(Return(S_OK)); }, faces, {}},
      {"the model without a context object", [&] { ON_CALL(*model, GetNamedOwner(_)).WillByDefault(Return(S_OK)); },
       faces, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    log.clear();
    rig::FakeDispatch sentinel;
    IDispatch* out = &sentinel;
    EXPECT_EQ(E_FAIL, early_->Add(c.faces, &out));
    EXPECT_EQ(nullptr, out);  // nulled at entry
    EXPECT_EQ(c.log, log);
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(c.faces)});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_FAIL, late.scode);
    mappedEntities = {500, 501};
    ON_CALL(*target, GetTagList(_, _)).WillByDefault([](LONG, TAG_LIST* bodies) {
      bodies->Append(kDeleteTargetBody);
      return S_OK;
    });
    ON_CALL(*collection, GetParent(_)).WillByDefault(rig::GiveObject(model));
    ON_CALL(*model, GetNamedOwner(_)).WillByDefault(rig::GiveObject(target));
  }
  EXPECT_TRUE(Reports().empty());
}

// Host failures come back unchanged with the mapping freed; a reference that
// cannot migrate is the query's failure; the host's add without a feature
// is E_FAIL; a null object or output is E_INVALIDARG before any host call.
TEST_F(DeleteFacesAdd, FailuresAndArguments) {
  IDispatch* faces = Geometry("faces of an occurrence", false, {100});
  auto* plain = Make<rig::FakeDispatch>("object that is no geometry");
  EXPECT_CALL(*collection, Add).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT, early_->Add(faces, &out));
  EXPECT_EQ(E_FAIL, early_->Add(faces, &out));  // no feature
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_NOINTERFACE, early_->Add(plain, &out));  // its identity cannot migrate
  mapAnswer = E_ACCESSDENIED;
  log.clear();
  EXPECT_EQ(E_ACCESSDENIED, early_->Add(faces, &out));
  EXPECT_EQ((std::vector<std::string>{"create-mapping 100", "map", "free-mapping"}), log);
  testing::Mock::VerifyAndClearExpectations(collection);

  host::ClearOrdinalJournal();
  EXPECT_CALL(*collection, Add).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(faces, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->AddByObject(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddByObject(faces, nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

// AddByObject hands over the host object as it is, with type 44: a
// geometry's host object, any other object's own IUnknown; no target, no
// mapping.
TEST_F(DeleteFacesAdd, AddByObjectPassesTheHostObjectWithType44) {
  IDispatch* faces = Geometry("faces of an occurrence", false, {100});
  auto* feature = Make<rig::FakeDispatch>("feature object");
  EXPECT_CALL(*collection, GetParent(_)).Times(0);
  for (IDispatch* object : {faces, static_cast<IDispatch*>(feature)}) {
    IUnknown* expected = object == faces ? HostOf(faces) : feature->AsUnknown();
    EXPECT_CALL(*collection, Add(expected, 44, _)).Times(2).WillRepeatedly(rig::GiveObject(created));
    log.clear();
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, early_->AddByObject(object, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    if (out) out->Release();
    LateCall late = rig::Invoke(dispatch_.Get(), u"AddByObject", DISPATCH_METHOD, {rig::VarObject(object)});
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    EXPECT_TRUE(log.empty());
    testing::Mock::VerifyAndClearExpectations(collection);
  }
}

// ---------------------------------------------------------------- delete regions

class DeleteRegionsAdd : public DeleteAddTest<IDeleteRegionsInternal, IDeleteRegionsAuto> {
 protected:
  void SetUp() override {
    OpenWorld("host delete regions", DIID_DeleteRegions, IID_IDeleteRegionsAuto);
    ON_CALL(*collection, Add).WillByDefault([this](IUnknown* to, VARIANT first, VARIANT second, IUnknown** out) {
      EXPECT_EQ(target->AsUnknown(), to);
      EXPECT_EQ(VT_UNKNOWN, first.vt);
      EXPECT_EQ(VT_UNKNOWN, second.vt);
      // Nothing but the type and the pointer is filled.
      EXPECT_EQ(0, first.wReserved1 | first.wReserved2 | first.wReserved3);
      EXPECT_EQ(0, second.wReserved1 | second.wReserved2 | second.wReserved3);
      seenFirst = first.punkVal;
      seenSecond = second.punkVal;
      log.push_back("add");
      (*out = created->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  IUnknown* seenFirst = nullptr;
  IUnknown* seenSecond = nullptr;
};

// Each reference whose context differs from the target's is carried on its
// own, the second argument first; the mapping made for the second is freed
// before the first's is made. The VARIANTs the host gets hold the first and
// the second reference in that order.
TEST_F(DeleteRegionsAdd, OverTheContextMatrix) {
  IDispatch* localFirst = Geometry("local first", true, {10});
  IDispatch* localSecond = Geometry("local second", true, {20});
  IDispatch* foreignFirst = Geometry("foreign first", false, {11});
  IDispatch* foreignSecond = Geometry("foreign second", false, {21});
  IUnknown* mapped1 = mapped[0]->AsUnknown();
  IUnknown* mapped2 = mapped[1]->AsUnknown();
  struct Case {
    const char* name;
    IDispatch* first;
    IDispatch* second;
    IUnknown* firstSeen;
    IUnknown* secondSeen;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"both local", localFirst, localSecond, HostOf(localFirst), HostOf(localSecond), {"add"}},
      {"second foreign", localFirst, foreignSecond, HostOf(localFirst), mapped1,
       {"create-mapping 21", "map", "proxy 500,501", "add", "free-mapping"}},
      {"first foreign", foreignFirst, localSecond, mapped1, HostOf(localSecond),
       {"create-mapping 11", "map", "proxy 500,501", "add", "free-mapping"}},
      {"both foreign", foreignFirst, foreignSecond, mapped2, mapped1,
       {"create-mapping 21", "map", "proxy 500,501", "free-mapping", "create-mapping 11", "map", "proxy 500,501",
        "add", "free-mapping"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool lateBound : {false, true}) {
      SCOPED_TRACE(lateBound ? "late-bound" : "early-bound");
      log.clear();
      made = 0;
      seenFirst = seenSecond = nullptr;
      if (lateBound) {
        LateCall late =
            rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(c.first), rig::VarObject(c.second)});
        ASSERT_EQ(S_OK, late.hr);
        EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
      } else {
        IDispatch* out = nullptr;
        ASSERT_EQ(S_OK, early_->Add(c.first, c.second, &out));
        EXPECT_EQ(static_cast<IDispatch*>(created), out);
        out->Release();
      }
      EXPECT_EQ(c.firstSeen, seenFirst);
      EXPECT_EQ(c.secondSeen, seenSecond);
      EXPECT_EQ(c.log, log);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// An argument without an identity is reported under Add and reaches no
// host add; null arguments and outputs are E_INVALIDARG before any host
// call; a host add without a feature is E_FAIL.
TEST_F(DeleteRegionsAdd, FailuresAndArguments) {
  IDispatch* local = Geometry("local", true, {10});
  auto* refusing = Make<rig::RefusingDispatch>("object without identity");
  EXPECT_CALL(*collection, Add).Times(0);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->Add(local, refusing, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cddelrgs",
                          "CDDeleteRegions::IDeleteRegionsAutoImp", "Add");
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, early_->Add(refusing, local, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cddelrgs",
                          "CDDeleteRegions::IDeleteRegionsAutoImp", "Add");
  host::ClearErrorJournal();
  host::ClearOrdinalJournal();
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, local, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(local, nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(local, local, nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  testing::Mock::VerifyAndClearExpectations(collection);

  EXPECT_CALL(*collection, Add).WillOnce(Return(S_OK));
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_FAIL, early_->Add(local, local, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- delete blends

class DeleteBlendsAdd : public DeleteAddTest<IDeleteBlendsInternal, IDeleteBlendsAuto> {
 protected:
  void SetUp() override { OpenWorld("host delete blends", DIID_DeleteBlends, IID_IDeleteBlendsAuto); }
};

// A reference in the target reaches the host unchanged in a VT_UNKNOWN
// VARIANT after the target; one from another context is replaced by the
// mapped one, the mapping freed before Add returns; an argument without an
// identity is reported.
TEST_F(DeleteBlendsAdd, CarriesItsReferenceIntoTheTarget) {
  IDispatch* local = Geometry("local blends", true, {30});
  IDispatch* foreign = Geometry("foreign blends", false, {31});
  IUnknown* seen = nullptr;
  ON_CALL(*collection, Add).WillByDefault([&](IUnknown* to, VARIANT reference, IUnknown** out) {
    EXPECT_EQ(target->AsUnknown(), to);
    EXPECT_EQ(VT_UNKNOWN, reference.vt);
    EXPECT_EQ(0, reference.wReserved1 | reference.wReserved2 | reference.wReserved3);
    seen = reference.punkVal;
    log.push_back("add");
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  });
  struct Case {
    IDispatch* blends;
    IUnknown* expected;
    std::vector<std::string> log;
  };
  const Case cases[] = {{local, HostOf(local), {"add"}},
                        {foreign, mapped[0]->AsUnknown(), {"create-mapping 31", "map", "proxy 500,501", "add",
                                                           "free-mapping"}}};
  for (const Case& c : cases) {
    for (bool lateBound : {false, true}) {
      log.clear();
      made = 0;
      seen = nullptr;
      if (lateBound) {
        LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(c.blends)});
        ASSERT_EQ(S_OK, late.hr);
        EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
      } else {
        IDispatch* out = nullptr;
        ASSERT_EQ(S_OK, early_->Add(c.blends, &out));
        out->Release();
      }
      EXPECT_EQ(c.expected, seen);
      EXPECT_EQ(c.log, log);
    }
  }
  EXPECT_TRUE(Reports().empty());

  auto* refusing = Make<rig::RefusingDispatch>("blends without identity");
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->Add(refusing, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cddlblds",
                          "CDDeleteBlends::IDeleteBlendsAutoImp", "Add");
  host::ClearErrorJournal();
  host::ClearOrdinalJournal();
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(local, nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
}

// ---------------------------------------------------------------- delete holes

class DeleteHolesAdd : public DeleteAddTest<IDeleteHolesInternal, IDeleteHolesAuto> {
 protected:
  void SetUp() override { OpenWorld("host delete holes", DIID_DeleteHoles, IID_IDeleteHolesAuto); }
};

// Add passes the model's object (IModelInternal slot 82), or none for a
// parent that is no model or a model whose slot fails, with the long and the
// double as they came.
TEST_F(DeleteHolesAdd, PassesTheModelsObjectAndTheValues) {
  auto* modelObject = Make<rig::FakeUnknown>("model's object");
  auto* notAModel = Make<rig::FakeUnknown>("parent that is no model");
  struct Case {
    const char* name;
    rig::FakeObject* parent;
    HRESULT slot82;
    IUnknown* expected;
  };
  const Case cases[] = {{"a model", model, S_OK, modelObject->AsUnknown()},
                        {"a model whose slot 82 fails", model, E_ABORT, nullptr},
                        {"no model", notAModel, S_OK, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ON_CALL(*collection, GetParent(_)).WillByDefault(rig::GiveObject(c.parent));
    if (SUCCEEDED(c.slot82)) {
      ON_CALL(*model, GetPatternPartSource(_)).WillByDefault(rig::GiveObject(modelObject));
    } else {
      ON_CALL(*model, GetPatternPartSource(_)).WillByDefault(Return(c.slot82));
    }
    EXPECT_CALL(*collection, Add(c.expected, -3, 0.0, _)).Times(2).WillRepeatedly(rig::GiveObject(created));
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, early_->Add(-3, 0.0, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    if (out) out->Release();
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(-3), rig::VarR8(0.0)});
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    testing::Mock::VerifyAndClearExpectations(collection);
  }
  // No parent, and no feature: E_FAIL with the output null.
  ON_CALL(*collection, GetParent(_)).WillByDefault(Return(S_OK));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(E_FAIL, early_->Add(1, 2.0, &out));
  EXPECT_EQ(nullptr, out);
  ON_CALL(*collection, GetParent(_)).WillByDefault(rig::GiveObject(notAModel));
  EXPECT_CALL(*collection, Add).WillOnce(Return(S_OK));
  EXPECT_EQ(E_FAIL, early_->Add(1, 2.0, &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, 2.0, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// AddByObject passes 0 and 0.0 with a geometry's host object or another
// object's IUnknown; it asks for no parent and maps nothing.
TEST_F(DeleteHolesAdd, AddByObjectPassesZeros) {
  IDispatch* holes = Geometry("holes of an occurrence", false, {40});
  auto* feature = Make<rig::FakeDispatch>("hole feature");
  EXPECT_CALL(*collection, GetParent(_)).Times(0);
  for (IDispatch* object : {holes, static_cast<IDispatch*>(feature)}) {
    IUnknown* expected = object == holes ? HostOf(holes) : feature->AsUnknown();
    EXPECT_CALL(*collection, Add(expected, 0, 0.0, _)).Times(2).WillRepeatedly(rig::GiveObject(created));
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, early_->AddByObject(object, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    if (out) out->Release();
    LateCall late = rig::Invoke(dispatch_.Get(), u"AddByObject", DISPATCH_METHOD, {rig::VarObject(object)});
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    testing::Mock::VerifyAndClearExpectations(collection);
  }
  EXPECT_TRUE(log.empty());
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddByObject(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddByObject(holes, nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
