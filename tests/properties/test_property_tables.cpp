// Attached property tables and property-table definitions end to end: the
// table collection that lists only tables with clear flags, a table's
// attached objects given as pairs of objects and kinds, and the definitions.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "host/aututil.h"
#include "host/partreference.h"
#include "client_values.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"
#include "properties_fakes.h"

namespace {

using ::testing::_;
using ::testing::Return;
using rig::DispatchOf;
using rig::LateCall;

SAFEARRAY* ObjectArray(std::initializer_list<IDispatch*> objects, LONG lower = 0) {
  return rig::VectorOf(VT_DISPATCH, objects, lower);
}
SAFEARRAY* LongArray(std::initializer_list<LONG> values) { return rig::VectorOf(VT_I4, values); }

// A host model object: what a selected object's reference stands for, held
// by a table as a proxy whose automation object is the selected object again.
class ModelObject : public rig::FakeHostObject<rig::Mock<IModelEntity>, rig::Mock<IMultiProxy>,
                                               rig::Mock<IAutomationObjectSource>> {
 public:
  explicit ModelObject(const char* name) : FakeHostObject(name, IID_NULL, nullptr) {
    // One entity: its automation object comes from the source as a whole.
    ZQ_FAKE_DEFAULT(*this, GetEntities(_, 0, 0))(Return(S_OK));
    ZQ_FAKE_DEFAULT(*this, GetAutomationObject(_, _))([this](REFIID riid, void** out) -> HRESULT {
      if (!automation) return E_FAIL;
      return automation->QueryInterface(riid, out);
    });
  }
  IUnknown* automation = nullptr;
};

// A client's selected object: its reference proxy references one model object.
class SelectedObject : public rig::DispatchingHost<rig::Mock<IReferenceProxy>> {
 public:
  SelectedObject(const char* name, ModelObject* model) : DispatchingHost(name) {
    model->automation = static_cast<IDispatch*>(this);
    ZQ_FAKE_DEFAULT(*this, GetReferencedCount(_))([](LONG* n) {
      *n = 1;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetReferencedObjects(_, _))([model](LONG* n, IUnknown** out) {
      EXPECT_EQ(1, *n);
      return rig::GiveTo(out, model->AsUnknown());
    });
  }
};

// A proxy of removed objects, whose context is the proxies' owner.
class ProxyOwner : public rig::FakeHostObject<rig::Mock<IProxyOwnerInternal>> {
 public:
  ProxyOwner() : FakeHostObject("proxy owner", IID_NULL, nullptr) {}
};
class MultiProxy : public rig::FakeHostObject<rig::Mock<IMultiProxy>> {
 public:
  explicit MultiProxy(ProxyOwner* owner) : FakeHostObject("proxy", IID_NULL, nullptr) {
    ZQ_FAKE_DEFAULT(*this, GetSource(_, _))([owner](IUnknown** out, LONG reserved) {
      EXPECT_EQ(0, reserved);
      return rig::GiveTo(out, owner ? owner->AsUnknown() : nullptr);
    });
  }
};

class TablesTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    application_ = Make<rig::FakeDispatch>("application");
    services_ = std::make_unique<rig::PropertyHostServices>(application_);
    list_ = Make<rig::NiceTableList>("table list", factory_.Get());
  }
  void TearDown() override {
    EXPECT_TRUE(services_->ArraysReturned()) << "every unpacked list goes back to the host";
    services_.reset();
    ServerTest::TearDown();
  }

  rig::NiceTable* AddTable(const char* name, IDispatchObjectFactory* factory) {
    auto* table = Make<rig::NiceTable>(name, factory);
    list_->tables.push_back(table->AsUnknown());
    return table;
  }
  ComPtr<IAttachedPropertyTablesAuto> ListFace() {
    DispatchOf(list_->AsUnknown());
    return rig::EarlyBound<IAttachedPropertyTablesAuto>(list_->Face(), IID_IAttachedPropertyTablesAuto);
  }
  static ComPtr<IAttachedPropertyTableAuto> TableFace(rig::NiceTable* table) {
    DispatchOf(table->AsUnknown());
    return rig::EarlyBound<IAttachedPropertyTableAuto>(table->Face(), IID_IAttachedPropertyTableAuto);
  }
  // A selected object with the model object it stands for.
  std::pair<SelectedObject*, ModelObject*> Selected(const char* name) {
    auto* model = Make<ModelObject>(name);
    return {Make<SelectedObject>(name, model), model};
  }

  rig::FakeDispatch* application_ = nullptr;
  std::unique_ptr<rig::PropertyHostServices> services_;
  rig::NiceTableList* list_ = nullptr;
};

// Three tables, the second flagged: Count 2, Item(2) is the third, and the
// enumerator yields the first and the third.
TEST_F(TablesTest, OnlyTablesWithClearFlagsAreListed) {
  auto* first = AddTable("first", factory_.Get());
  auto* second = AddTable("second", factory_.Get());
  auto* third = AddTable("third", factory_.Get());
  second->flags[0] = 1;  // flag 1
  auto tables = ListFace();
  auto dispatch = DispatchOf(list_->AsUnknown());
  LONG count = 0;
  EXPECT_EQ(S_OK, tables->get_Count(&count));
  EXPECT_EQ(2, count);
  LateCall late = rig::Invoke(dispatch.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(2, late.result.lVal);
  second->flags[0] = 0;
  second->flags[1] = 3;  // flag 2 alone also keeps it out
  EXPECT_EQ(S_OK, tables->get_Count(&count));
  EXPECT_EQ(2, count);

  ComPtr<IDispatch> item;
  EXPECT_EQ(S_OK, tables->Item(rig::VarI4(2), item.put()));
  EXPECT_EQ(DispatchOf(third->AsUnknown()).Get(), item.Get());
  late = rig::Invoke(dispatch.Get(), u"Item", DISPATCH_METHOD, {rig::VarBstr(u"1")});
  EXPECT_EQ(DispatchOf(first->AsUnknown()).Get(), late.result.pdispVal);
  late.result.Clear();
  for (VARIANT index : {rig::VarI4(0), rig::VarI4(-1), rig::VarI4(3), rig::VarBstr(u"second")}) {
    IDispatch* none = nullptr;
    EXPECT_EQ(E_INVALIDARG, tables->Item(index, &none));
    EXPECT_EQ(nullptr, none);
  }
  EXPECT_EQ(E_INVALIDARG, tables->Item(rig::VarI4(1), nullptr));

  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, tables->get__NewEnum(unknown.put()));
  ComPtr<IEnumVARIANT> enumerator;
  ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IEnumVARIANT, enumerator.put_void()));
  VARIANT v[3];
  ULONG fetched = 0;
  EXPECT_EQ(S_OK, enumerator->Next(1, v, &fetched));
  EXPECT_EQ(DispatchOf(first->AsUnknown()).Get(), v[0].pdispVal);
  VariantClear(&v[0]);
  ComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(S_OK, enumerator->Clone(clone.put()));
  EXPECT_EQ(S_FALSE, enumerator->Next(3, v, &fetched));
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(DispatchOf(third->AsUnknown()).Get(), v[0].pdispVal);
  VariantClear(&v[0]);
  EXPECT_EQ(S_OK, clone->Next(1, v, nullptr));  // the clone's next is the source's next
  EXPECT_EQ(DispatchOf(third->AsUnknown()).Get(), v[0].pdispVal);
  VariantClear(&v[0]);
  EXPECT_TRUE(Reports().empty());
}

// An empty collection: no table is asked for, Item refuses, the enumerator is empty.
TEST_F(TablesTest, EmptyCollection) {
  auto tables = ListFace();
  IDispatch* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, tables->Item(rig::VarI4(1), &none));
  EXPECT_TRUE(list_->itemsAsked.empty());
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, tables->get__NewEnum(unknown.put()));
  ComPtr<IEnumVARIANT> enumerator;
  ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IEnumVARIANT, enumerator.put_void()));
  VARIANT v;
  ULONG fetched = 7;
  EXPECT_EQ(S_FALSE, enumerator->Next(1, &v, &fetched));
  EXPECT_EQ(0u, fetched);
  ComPtr<IEnumVARIANT> clone;
  EXPECT_EQ(S_OK, enumerator->Clone(clone.put()));
  EXPECT_EQ(S_FALSE, clone->Skip(1));
}

// A table that cannot be handed out fails the snapshot (reported); a failed
// count is reported too; nothing is handed out and nothing leaks.
TEST_F(TablesTest, SnapshotFailures) {
  AddTable("first", factory_.Get());
  AddTable("faceless", nullptr);
  auto tables = ListFace();
  IUnknown* out = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, tables->get__NewEnum(&out));
  EXPECT_EQ(nullptr, out);
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(0, Reports()[0].line);
  EXPECT_EQ(".\\src\\AtPrpTbs", Reports()[0].sourcePath);
  EXPECT_EQ("CDAttachedPropertyTables::IAttachedPropertyTablesAutoImp::get__NewEnum", Reports()[0].memberName);
  host::ClearErrorJournal();
  EXPECT_CALL(*list_, GetCount(_)).WillOnce(Return(E_OUTOFMEMORY));
  EXPECT_EQ(E_OUTOFMEMORY, tables->get__NewEnum(&out));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(0, Reports()[0].line);
  host::ClearErrorJournal();
  // The application's failed query is reported, the parent's is not.
  EXPECT_CALL(*list_, GetApplication(_)).WillOnce([this](IUnknown** a) { return rig::GiveTo(a, list_->AsUnknown()); });
  EXPECT_CALL(*list_, GetParent(_)).WillOnce([](IUnknown** p) {
    *p = nullptr;
    return S_OK;
  });
  ComPtr<IDispatch> application;
  EXPECT_EQ(S_OK, tables->get_Application(application.put()));  // the list's own face
  EXPECT_EQ(E_POINTER, tables->get_Parent(application.put()));
  EXPECT_TRUE(Reports().empty());
}

// Adding a table: the pairs' internal references in an array, the
// definition's identity, and the name when a text is given.
TEST_F(TablesTest, AddTable) {
  auto* definition = Make<rig::FakeDispatch>("definition");
  auto [bolt, boltModel] = Selected("bolt");
  auto [nut, nutModel] = Selected("nut");
  auto* made = Make<rig::NiceTable>("new table", factory_.Get());
  auto tables = ListFace();
  SafeArrayPtr objects(ObjectArray({bolt, nut}));
  SafeArrayPtr kinds(LongArray({1, 5}));
  SAFEARRAY* o = objects.Get();
  SAFEARRAY* k = kinds.Get();
  EXPECT_CALL(*list_, Add(_, _, 0, _))
      .Times(3)
      .WillRepeatedly([&, boltModel = boltModel, nutModel = nutModel](JUnknownArray* references, IUnknown* def,
                                                                      LONG, IUnknown** out) {
        EXPECT_EQ(definition->AsUnknown(), def);
        EXPECT_EQ(2, references->GetSize());
        EXPECT_EQ(boltModel->AsUnknown(), (*references)[0]);
        EXPECT_EQ(nutModel->AsUnknown(), (*references)[1]);
        return rig::GiveTo(out, made->AsUnknown());
      });
  ComPtr<IDispatch> table;
  EXPECT_EQ(S_OK, tables->Add(definition, 2, &k, &o, rig::VarBstr(u"Fasteners"), table.put()));
  EXPECT_EQ(DispatchOf(made->AsUnknown()).Get(), table.Get());
  EXPECT_EQ(u"Fasteners", std::u16string(made->name.GetText()));
  made->name = u"";
  // A name that is not a text sets none; a missing name is not even asked for.
  EXPECT_EQ(S_OK, tables->Add(definition, 2, &k, &o, rig::VarI4(7), table.put()));
  EXPECT_EQ(0u, made->name.GetNumChars());
  made->Refuse(IID_IAttachedPropertyTableInternal);
  EXPECT_EQ(S_OK, tables->Add(definition, 2, &k, &o, rig::VarMissing(), table.put()));

  // A host that succeeds without a table: a failure and a null output.
  EXPECT_CALL(*list_, Add(_, _, _, _)).WillOnce(Return(S_OK));
  IDispatch* none = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(E_POINTER, tables->Add(definition, 2, &k, &o, rig::VarMissing(), &none));
  EXPECT_EQ(nullptr, none);
  EXPECT_TRUE(Reports().empty());
}

// A client's count and arrays are checked before any host call; a pair that
// gives no internal reference fails the call before the host adds anything.
TEST_F(TablesTest, AddRefusesBadPairs) {
  auto* definition = Make<rig::FakeDispatch>("definition");
  auto [bolt, boltModel] = Selected("bolt");
  auto* plain = Make<rig::FakeDispatch>("not a reference");
  auto tables = ListFace();
  EXPECT_CALL(*list_, Add(_, _, _, _)).Times(0);
  SafeArrayPtr two(ObjectArray({bolt, bolt}));
  SafeArrayPtr kinds(LongArray({1, 1}));
  SafeArrayPtr texts(SafeArrayCreateVector(VT_BSTR, 0, 2));
  SAFEARRAY* o = two.Get();
  SAFEARRAY* k = kinds.Get();
  SAFEARRAY* t = texts.Get();
  SAFEARRAY* null = nullptr;
  struct Case {
    IDispatch* definition;
    LONG count;
    SAFEARRAY** kinds;
    SAFEARRAY** objects;
  } cases[] = {{definition, 3, &k, &o},      {definition, -1, &k, &o}, {definition, 2, nullptr, &o},
               {definition, 2, &k, nullptr}, {definition, 2, &k, &null}, {definition, 2, &t, &o},
               {definition, 2, &k, &t},      {nullptr, 2, &k, &o}};
  ComPtr<IDispatch> table;
  for (const Case& c : cases) {
    EXPECT_EQ(E_INVALIDARG, tables->Add(c.definition, c.count, c.kinds, c.objects, rig::VarMissing(), table.put()));
  }
  EXPECT_EQ(0, services_->Unpacks()) << "refused before the host unpacks anything";
  SafeArrayPtr mixed(ObjectArray({bolt, plain}));
  SAFEARRAY* m = mixed.Get();
  EXPECT_EQ(E_NOINTERFACE, tables->Add(definition, 2, &k, &m, rig::VarMissing(), table.put()));
  SafeArrayPtr badKind(LongArray({1, 8}));
  SAFEARRAY* b = badKind.Get();
  EXPECT_EQ(E_INVALIDARG, tables->Add(definition, 2, &b, &o, rig::VarMissing(), table.put()));
  EXPECT_EQ(2, services_->Unpacks());
}

class TableTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    table_ = AddTable("table", factory_.Get());
    equal_ = std::make_unique<host::ScopedOrdinal<host::Module::PartModelling, 37110>>(
        [](IUnknown* a, IUnknown* b) -> LONG { return a == b ? 0 : 1; });
  }
  void TearDown() override {
    table_->objects.clear();
    equal_.reset();
    TablesTest::TearDown();
  }
  std::vector<IUnknown*> Held() const {
    std::vector<IUnknown*> held;
    for (const auto& object : table_->objects) held.push_back(object.Get());
    return held;
  }
  rig::NiceTable* table_ = nullptr;
  std::unique_ptr<host::ScopedOrdinal<host::Module::PartModelling, 37110>> equal_;
};

// Attaching two objects to a table that holds one gives the host three, the
// old one first; the table's one-object form is read as well, and the
// client's objects may come as an array of objects or of VARIANTs.
TEST_F(TableTest, AttachObjects) {
  auto [bolt, boltModel] = Selected("bolt");
  auto [nut, nutModel] = Selected("nut");
  auto [washer, washerModel] = Selected("washer");
  table_->objects.emplace_back(washerModel->AsUnknown());
  auto face = TableFace(table_);
  SafeArrayPtr objects(ObjectArray({bolt, nut}, 1));
  SafeArrayPtr kinds(LongArray({7, 1}));
  SAFEARRAY* o = objects.Get();
  SAFEARRAY* k = kinds.Get();
  for (bool oneAsUnknown : {false, true}) {
    table_->objects.resize(1);
    table_->oneAsUnknown = oneAsUnknown;
    EXPECT_EQ(S_OK, face->AddObjects(2, &o, &k));
    EXPECT_EQ((std::vector<IUnknown*>{washerModel->AsUnknown(), boltModel->AsUnknown(), nutModel->AsUnknown()}),
              Held());
  }
  // The objects may also come as VARIANTs holding them.
  VARIANT boltVariant{}, nutVariant{};
  boltVariant.vt = nutVariant.vt = VT_DISPATCH;
  boltVariant.pdispVal = bolt;
  nutVariant.pdispVal = nut;
  SafeArrayPtr variants(rig::VectorOf(VT_VARIANT, {boltVariant, nutVariant}));
  SAFEARRAY* v = variants.Get();
  table_->objects.resize(1);
  EXPECT_EQ(S_OK, face->AddObjects(2, &v, &k));
  EXPECT_EQ((std::vector<IUnknown*>{washerModel->AsUnknown(), boltModel->AsUnknown(), nutModel->AsUnknown()}),
            Held());
  LONG count = 0;
  EXPECT_EQ(S_OK, face->get_ObjectCount(&count));
  EXPECT_EQ(3, count);
  // Nothing reaches the host when a pair gives no reference or the table's
  // list is inconsistent.
  const int stored = table_->setCalls;
  SafeArrayPtr badKinds(LongArray({7, 8}));
  SAFEARRAY* b = badKinds.Get();
  EXPECT_EQ(E_INVALIDARG, face->AddObjects(2, &o, &b));
  SafeArrayPtr withNull(ObjectArray({bolt, nullptr}));
  SAFEARRAY* w = withNull.Get();
  EXPECT_EQ(E_INVALIDARG, face->AddObjects(2, &w, &k)) << "a pair without an object";
  EXPECT_CALL(*table_, GetObjects(_, _)).WillOnce([washerModel = washerModel](LONG* n, VARIANT* list) {
    *n = 2;
    list->vt = VT_UNKNOWN;
    return rig::GiveTo(&list->punkVal, washerModel->AsUnknown());
  });
  EXPECT_EQ(E_FAIL, face->AddObjects(2, &o, &k)) << "one object given for a count of 2";
  EXPECT_CALL(*table_, GetObjects(_, _)).WillOnce([&](LONG* n, VARIANT* list) {
    *n = 2;
    list->vt = VT_ARRAY | VT_UNKNOWN;
    list->parray = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    return S_OK;
  });
  EXPECT_EQ(E_FAIL, face->AddObjects(2, &o, &k)) << "a count above the host's array";
  EXPECT_EQ(stored, table_->setCalls);
  EXPECT_EQ(E_INVALIDARG, face->AddObjects(3, &o, &k));
}

// Kinds 2 and 6 attach the part reference the host's part-reference module
// makes of the referenced object.
TEST_F(TableTest, PartReferenceKindsAttachTheHostsReference) {
  auto [bolt, boltModel] = Selected("bolt");
  auto* reference = Make<rig::FakeUnknown>("part reference");
  std::vector<LONG> made;
  auto make = [&, boltModel = boltModel](LONG kind) {
    return [&, kind, boltModel](IUnknown* entity, LONG reserved, IUnknown** out) -> HRESULT {
      made.push_back(kind);
      EXPECT_EQ(0, reserved);
      ComPtr<IUnknown> identity;
      entity->QueryInterface(IID_IUnknown, identity.put_void());
      EXPECT_EQ(boltModel->AsUnknown(), identity.Get());
      return rig::GiveTo(out, reference->AsUnknown());
    };
  };
  host::ScopedOrdinal<host::Module::PartReference, 24> kind2(make(2));
  host::ScopedOrdinal<host::Module::PartReference, 22> kind6(make(6));
  auto face = TableFace(table_);
  SafeArrayPtr objects(ObjectArray({bolt, bolt}));
  SafeArrayPtr kinds(LongArray({2, 6}));
  SAFEARRAY* o = objects.Get();
  SAFEARRAY* k = kinds.Get();
  EXPECT_EQ(S_OK, face->AddObjects(2, &o, &k));
  EXPECT_EQ((std::vector<LONG>{2, 6}), made);
  EXPECT_EQ((std::vector<IUnknown*>{reference->AsUnknown(), reference->AsUnknown()}), Held());
}

// Detaching: matches go (the proxies' owner is told first), the rest stays;
// an object the table does not hold leaves the list as it was; detaching
// every object gives the host an empty list.
TEST_F(TableTest, DetachObjects) {
  auto [bolt, boltModel] = Selected("bolt");
  auto [nut, nutModel] = Selected("nut");
  auto [washer, washerModel] = Selected("washer");
  auto* owner = Make<ProxyOwner>();
  auto* proxy = Make<MultiProxy>(owner);
  int proxyCalls = 0;
  host::ScopedOrdinal<host::Module::PartModelling, 37111> proxies(
      [&](const JUnknownArray* removed, JUnknownArray* out, LONG a, LONG b) -> HRESULT {
        ++proxyCalls;
        EXPECT_EQ(0, a);
        EXPECT_EQ(0, b);
        EXPECT_GT(removed->GetSize(), 0);
        out->Add(nullptr);  // the owner is asked of the first proxy that is there
        proxy->AddRef();
        out->Add(proxy->AsUnknown());
        return S_OK;
      });
  for (auto* model : {boltModel, nutModel, washerModel}) table_->objects.emplace_back(model->AsUnknown());
  auto face = TableFace(table_);
  SafeArrayPtr nutOnly(ObjectArray({nut}));
  SafeArrayPtr kind(LongArray({1}));
  SAFEARRAY* n = nutOnly.Get();
  SAFEARRAY* k = kind.Get();
  EXPECT_CALL(*owner, MarkChanged(4)).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_EQ(S_OK, face->RemoveObjects(1, &n, &k));
  EXPECT_EQ((std::vector<IUnknown*>{boltModel->AsUnknown(), washerModel->AsUnknown()}), Held());
  const int stored = table_->setCalls;
  EXPECT_EQ(S_OK, face->RemoveObjects(1, &n, &k));  // not held: the same list again
  EXPECT_EQ(stored + 1, table_->setCalls);
  EXPECT_EQ(2u, Held().size());
  EXPECT_EQ(1, proxyCalls) << "nothing removed, no owner told";
  SafeArrayPtr both(ObjectArray({washer, bolt}));
  SafeArrayPtr kinds(LongArray({1, 5}));
  SAFEARRAY* w = both.Get();
  SAFEARRAY* ks = kinds.Get();
  EXPECT_EQ(S_OK, face->RemoveObjects(2, &w, &ks));
  EXPECT_TRUE(Held().empty());
  // A removed object whose owner cannot be told: E_FAIL before the list changes.
  table_->objects.emplace_back(nutModel->AsUnknown());
  EXPECT_CALL(*proxy, GetSource(_, _)).WillOnce(Return(E_NOINTERFACE));
  EXPECT_EQ(E_FAIL, face->RemoveObjects(1, &n, &k));
  EXPECT_EQ(1u, Held().size());
}

// What failed services leave is left alone: the unpacker of the table's
// objects fails having left an object at each place (every member that reads
// the table's objects answers the failure), and the proxy service of removed
// objects fails having left a proxy (RemoveObjects answers E_FAIL). Nothing
// reaches the host's list; early- and late-bound.
TEST_F(TableTest, WhatFailedServicesLeaveIsLeftAlone) {
  auto [bolt, boltModel] = Selected("bolt");
  auto [nut, nutModel] = Selected("nut");
  table_->objects.emplace_back(boltModel->AsUnknown());
  table_->objects.emplace_back(nutModel->AsUnknown());
  auto face = TableFace(table_);
  auto dispatch = DispatchOf(table_->AsUnknown());
  SafeArrayPtr nutOnly(ObjectArray({nut}));
  SafeArrayPtr kind(LongArray({1}));
  SAFEARRAY* n = nutOnly.Get();
  SAFEARRAY* k = kind.Get();
  struct Case {
    const char* member;
    bool unpackerFails;  // else the proxy service
    std::function<HRESULT()> early;
    std::function<HRESULT()> late;
  };
  SAFEARRAY* read = nullptr;
  const Case cases[] = {
      {"AddObjects", true, [&] { return face->AddObjects(1, &n, &k); },
       [&] {
         return rig::MemberAnswer(
             rig::Invoke(dispatch.Get(), u"AddObjects", DISPATCH_METHOD,
                         {rig::VarI4(1), rig::VarArrayRef(&n, VT_DISPATCH), rig::VarArrayRef(&k, VT_I4)}));
       }},
      {"GetObjects", true, [&] { return face->GetObjects(&read); },
       [&] {
         return rig::MemberAnswer(
             rig::Invoke(dispatch.Get(), u"GetObjects", DISPATCH_METHOD, {rig::VarArrayRef(&read, VT_DISPATCH)}));
       }},
      {"RemoveObjects", true, [&] { return face->RemoveObjects(1, &n, &k); },
       [&] {
         return rig::MemberAnswer(
             rig::Invoke(dispatch.Get(), u"RemoveObjects", DISPATCH_METHOD,
                         {rig::VarI4(1), rig::VarArrayRef(&n, VT_DISPATCH), rig::VarArrayRef(&k, VT_I4)}));
       }},
      {"RemoveObjects", false, [&] { return face->RemoveObjects(1, &n, &k); },
       [&] {
         return rig::MemberAnswer(
             rig::Invoke(dispatch.Get(), u"RemoveObjects", DISPATCH_METHOD,
                         {rig::VarI4(1), rig::VarArrayRef(&n, VT_DISPATCH), rig::VarArrayRef(&k, VT_I4)}));
       }},
  };
  for (const Case& c : cases) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(c.member) + (c.unpackerFails ? " unpacker" : " proxies") +
                   (late ? " late-bound" : " early-bound"));
      rig::Leftover leftover;
      std::optional<host::ScopedOrdinal<host::Module::AutomationUtility, host::kGetUnknownsFromSafeArray>> unpack;
      if (c.unpackerFails) {
        unpack.emplace(rig::UnpackingLeaving<IUnknown>(leftover, {.everyPlace = true, .hr = E_FAIL}));
      }
      host::ScopedOrdinal<host::Module::PartModelling, 37111> proxies(
          [&](const JUnknownArray*, JUnknownArray* out, LONG, LONG) -> HRESULT {
            out->Add(leftover.AsUnknown());
            return E_FAIL;
          });
      const int stored = table_->setCalls;
      read = nullptr;
      EXPECT_EQ(E_FAIL, late ? c.late() : c.early());
      EXPECT_EQ(nullptr, read);
      EXPECT_EQ(stored, table_->setCalls);
      EXPECT_EQ(0, leftover.Uses());
      EXPECT_EQ((std::vector<IUnknown*>{boltModel->AsUnknown(), nutModel->AsUnknown()}), Held());
      host::ClearErrorJournal();
    }
  }
}

// The attached objects come back as the client's objects, in a new
// one-based array of IDispatch.
TEST_F(TableTest, GetObjects) {
  auto [bolt, boltModel] = Selected("bolt");
  auto [nut, nutModel] = Selected("nut");
  table_->objects.emplace_back(boltModel->AsUnknown());
  table_->objects.emplace_back(nutModel->AsUnknown());
  auto face = TableFace(table_);
  SafeArrayPtr array;
  EXPECT_EQ(S_OK, face->GetObjects(array.put()));
  ASSERT_NE(nullptr, array.Get());
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array.Get(), &vt);
  EXPECT_EQ(VT_DISPATCH, vt);
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(array.Get(), 1, &lower);
  SafeArrayGetUBound(array.Get(), 1, &upper);
  EXPECT_EQ(1, lower);
  EXPECT_EQ(2, upper);
  for (LONG i = 1; i <= 2; ++i) {
    ComPtr<IDispatch> element;
    SafeArrayGetElement(array.Get(), &i, element.put());
    EXPECT_EQ(i == 1 ? static_cast<IDispatch*>(bolt) : static_cast<IDispatch*>(nut), element.Get());
  }
  array.Reset();
  EXPECT_EQ(E_INVALIDARG, face->GetObjects(nullptr));
}

// GetObjects fills the client's own array only once every object is at
// hand: a read that fails keeps the array as it came (the same array, its
// element neither released nor replaced). The table's list refused, a count
// the list does not hold, the unpacking of the list refused, an object that
// gives no automation object. Early- and late-bound.
TEST_F(TableTest, AFailedGetObjectsKeepsTheClientsArray) {
  auto [bolt, boltModel] = Selected("bolt");
  auto* own = Make<rig::FakeDispatch>("the client's object");
  auto* plain = Make<rig::FakeUnknown>("an object that is no reference");
  auto face = TableFace(table_);
  auto dispatch = DispatchOf(table_->AsUnknown());
  const std::vector<rig::OwnArrayCase> member = {
      {"GetObjects", [&](LONG*, SAFEARRAY** held) { return face->GetObjects(held); },
       [&](LONG*, SAFEARRAY** held) { return rig::InvokeWithOwnArray(dispatch.Get(), u"GetObjects", nullptr, held); }}};
  table_->objects.emplace_back(boltModel->AsUnknown());
  {
    SCOPED_TRACE("the table's list refused");
    EXPECT_CALL(*table_, GetObjects(_, _)).Times(2).WillRepeatedly(Return(E_ACCESSDENIED)).RetiresOnSaturation();
    rig::ExpectOwnArrayKept(member, own, E_ACCESSDENIED);
  }
  {
    SCOPED_TRACE("one object for a count of 2");
    EXPECT_CALL(*table_, GetObjects(_, _)).Times(2).WillRepeatedly([model = boltModel](LONG* n, VARIANT* list) {
      *n = 2;
      list->vt = VT_UNKNOWN;
      return rig::GiveTo(&list->punkVal, model->AsUnknown());
    }).RetiresOnSaturation();
    rig::ExpectOwnArrayKept(member, own, E_FAIL);
  }
  {
    SCOPED_TRACE("the unpacking refused");
    rig::Leftover leftover("unpacked object");
    host::ScopedOrdinal<host::Module::AutomationUtility, host::kGetUnknownsFromSafeArray> unpack(
        rig::UnpackingLeaving<IUnknown>(leftover, {.everyPlace = true, .hr = E_ACCESSDENIED}));
    rig::ExpectOwnArrayKept(member, own, E_ACCESSDENIED);
  }
  {
    SCOPED_TRACE("an object without its automation object");
    table_->objects.emplace_back(plain->AsUnknown());
    rig::ExpectOwnArrayKept(member, own, E_NOINTERFACE);
  }
  host::ClearErrorJournal();
}

// The table's own members.
TEST_F(TableTest, NameAndSingleMembers) {
  auto face = TableFace(table_);
  table_->name = u"Fasteners";
  BStr name;
  EXPECT_EQ(S_OK, face->get_Name(name.put()));
  EXPECT_EQ(u"Fasteners", name.View());
  EXPECT_EQ(2, table_->nameForm);
  EXPECT_EQ(S_OK, face->put_Name(BStr(u"N\u00fcsse").Get()));
  EXPECT_EQ(u"N\u00fcsse", std::u16string(table_->name.GetText()));
  EXPECT_EQ(S_OK, face->put_Name(nullptr));
  EXPECT_EQ(0u, table_->name.GetNumChars());

  auto [bolt, boltModel] = Selected("bolt");
  EXPECT_CALL(*table_, SetObject(bolt->AsUnknown())).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, face->SetObject(bolt));
  EXPECT_EQ(E_INVALIDARG, face->SetObject(nullptr));
  auto* definition = Make<rig::FakeDispatch>("definition");
  EXPECT_CALL(*table_, GetDefinition(_)).WillOnce([&](IUnknown** out) { return rig::GiveTo(out, definition->AsUnknown()); });
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, face->get_PropertyTableDefinition(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(definition), got.Get());
  EXPECT_EQ(S_OK, face->Validate(12345));
  table_->Refuse(IID_IAttachedPropertyTableInternal, E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, face->Validate(0));

  BStr text;
  EXPECT_EQ(S_OK, face->get_FirstNameText(text.put()));
  EXPECT_EQ(u"first:table", text.View());  // the table names itself
  EXPECT_EQ(S_OK, face->get_SecondNameText(text.put()));
  EXPECT_EQ(u"second:table", text.View());
  EXPECT_EQ(E_INVALIDARG, face->get_FirstNameText(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---- Property-table definitions ---------------------------------------------------

ZQ_SUITE_ROW(TableDefinitionsRow, rig::CollectionRow, PropertyTableDefinitions, ".\\src\\PrpTbDfs",
             {.application = rig::kReportsWithoutLine});

class TableDefinitionsTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    application_ = Make<rig::FakeDispatch>("application");
    services_ = std::make_unique<rig::PropertyHostServices>(application_);
  }
  void TearDown() override {
    EXPECT_EQ(0, services_->liveBuffers);
    services_.reset();
    ServerTest::TearDown();
  }
  rig::FakeDispatch* application_ = nullptr;
  std::unique_ptr<rig::PropertyHostServices> services_;
};

// The two adders: a name reaches the host whole; flags default to 0.
TEST_F(TableDefinitionsTest, Adders) {
  auto* definitions = Make<rig::FakeHostObject<rig::Mock<IPropertyTableDefinitionsInternal>>>(
      "definitions", DIID_PropertyTableDefinitions, factory_.Get());
  auto* made = Make<rig::NiceTableDefinition>("made", factory_.Get());
  auto* source = Make<rig::FakeDispatch>("source");
  DispatchOf(definitions->AsUnknown());
  auto face = rig::EarlyBound<IPropertyTableDefinitionsAuto>(definitions->Face(), IID_IPropertyTableDefinitionsAuto);
  const std::u16string longName(300, u'd');
  EXPECT_CALL(*definitions, Add(_, 0, 0, _)).WillOnce([&](const char* name, LONG, LONG, IUnknown** out) {
    EXPECT_EQ(std::string(300, 'd'), name);
    return rig::GiveTo(out, made->AsUnknown());
  });
  ComPtr<IDispatch> added;
  EXPECT_EQ(S_OK, face->Add(BStr(longName).Get(), added.put()));
  EXPECT_EQ(DispatchOf(made->AsUnknown()).Get(), added.Get());
  struct FlagCase {
    VARIANT flags;
    LONG passed;
  } cases[] = {{rig::VarMissing(), 0}, {rig::VarI4(5), 5}, {rig::VarBstr(u"6"), 6}};
  for (const FlagCase& c : cases) {
    EXPECT_CALL(*definitions, AddFromObject(static_cast<IUnknown*>(static_cast<IDispatch*>(source)), c.passed, _))
        .WillOnce([&](IUnknown*, LONG, IUnknown** out) { return rig::GiveTo(out, made->AsUnknown()); });
    EXPECT_EQ(S_OK, face->AddFromObject(source, c.flags, added.put()));
  }
  EXPECT_EQ(DISP_E_TYPEMISMATCH, face->AddFromObject(source, rig::VarBstr(u"many"), added.put()));
  EXPECT_EQ(E_INVALIDARG, face->AddFromObject(nullptr, rig::VarMissing(), added.put()));
  EXPECT_EQ(E_INVALIDARG, face->Add(BStr(u"x").Get(), nullptr));
}

// One definition: its name (form 1), its flags, the call without arguments,
// its name texts and its property definitions read now.
TEST_F(TableDefinitionsTest, DefinitionMembers) {
  auto* definition = Make<rig::NiceTableDefinition>("definition", factory_.Get());
  for (const char* name : {"A", "B"})
    definition->store.properties.push_back(
        Make<rig::NiceProperty>(name, DIID_PropertyDefinition, factory_.Get(), name, AttributeValueRecord::kLong));
  DispatchOf(definition->AsUnknown());
  auto face = rig::EarlyBound<IPropertyTableDefinitionAuto>(definition->Face(), IID_IPropertyTableDefinitionAuto);
  definition->name = u"Template";
  BStr name;
  EXPECT_EQ(S_OK, face->get_Name(name.put()));
  EXPECT_EQ(u"Template", name.View());
  EXPECT_EQ(1, definition->nameForm);
  EXPECT_CALL(*definition, SetName(_)).WillOnce([](const GUserText* text) {
    EXPECT_EQ(u"Renamed", std::u16string(text->GetText()));
    return S_OK;
  });
  EXPECT_EQ(S_OK, face->put_Name(BStr(u"Renamed").Get()));
  EXPECT_CALL(*definition, SetFlags(0)).WillOnce(Return(S_OK));
  EXPECT_CALL(*definition, SetFlags(3)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, face->SetFlags(rig::VarMissing()));
  LateCall late = rig::Invoke(DispatchOf(definition->AsUnknown()).Get(), u"SetFlags", DISPATCH_METHOD,
                              {rig::VarBstr(u"3")});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_CALL(*definition, Delete()).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, face->Delete());
  BStr text;
  EXPECT_EQ(S_OK, face->get_SecondNameText(text.put()));
  EXPECT_EQ(u"second:definition", text.View());

  ComPtr<IDispatch> list;
  ASSERT_EQ(S_OK, face->get_PropertyDefinitions(list.put()));
  late = rig::Invoke(list.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(2, late.result.lVal);
  late = rig::Invoke(list.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DispatchOf(definition->AsUnknown()).Get(), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(3, definition->RefCount()) << "the test, the face and the list";
  list = nullptr;
  face = nullptr;
  EXPECT_EQ(1, definition->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// The name texts are those of the named owner a model gives, else the
// object's own.
TEST_F(TableDefinitionsTest, NameTextsOfTheNamedOwner) {
  auto* owner = Make<rig::FakeUnknown>("owner");
  auto* definition = Make<rig::FakeHostObject<rig::Mock<IPropertyTableDefinitionInternal>, rig::Mock<IModelInternal>>>(
      "definition", DIID_PropertyTableDefinition, factory_.Get());
  DispatchOf(definition->AsUnknown());
  auto face = rig::EarlyBound<IPropertyTableDefinitionAuto>(definition->Face(), IID_IPropertyTableDefinitionAuto);
  EXPECT_CALL(*definition, GetNamedOwner(_))
      .WillOnce([&](IUnknown** out) { return rig::GiveTo(out, owner->AsUnknown()); })
      .WillOnce(Return(E_FAIL));
  BStr text;
  EXPECT_EQ(S_OK, face->get_FirstNameText(text.put()));
  EXPECT_EQ(u"first:owner", text.View());
  EXPECT_EQ(S_OK, face->get_SecondNameText(text.put()));
  EXPECT_EQ(u"second:definition", text.View());
}

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(PropertyTableDefinitions, TableDefinitionsRow);
}  // namespace rig
