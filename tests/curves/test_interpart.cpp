// Inter-part constructions end to end: the item's and the collection's rows
// of the common suites and their slot tables against PART.tlb; Add from one
// object (the parent owns its source reference, nothing verified); Add2 and
// the item's pair setter, which first check that both objects' documents
// bear one name, letter case aside, and that it is open; the one-object
// setter; the status test.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "fakes/documents.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "idl/curves.h"

namespace {

using host::Module;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

ZQ_SUITE_ROW(InterpartConstructionRow, rig::FeatureRow, InterpartConstruction, ".\\src\\Cdipc",
             {.parentFallback = true, .constructionEdges = true},
             {.application = rig::kReportsWithoutLine,
              .faces = rig::kReportsWithoutLine,
              .facesByRay = rig::kReportsWithoutLine,
              .reorder = rig::kReportsWithoutLine,
              .style = rig::kReportsWithoutLine,
              .suppressVariable = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(InterpartConstructionsRow, rig::CollectionRow, InterpartConstructions, ".\\src\\Cdipcs",
             {.application = rig::kReportsWithoutLine,
              .parent = rig::kReportsWithoutLine,
              .item = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(InterpartConstruction, InterpartConstructionRow);
ZQ_COLLECTION_SUITE(InterpartConstructions, InterpartConstructionsRow);
}  // namespace rig

namespace {

class InterpartTables : public rig::ServerTest {};

// The source setters make a reference first (their tests); the rest reach
// one slot each, the status members on the status interface.
TEST_F(InterpartTables, InterpartConstruction) {
  using I = IInterpartConstructionInternal;
  using S = IInterpartStatusInternal;
  auto* construction = Make<rig::FeatureRecorder<I, IConstructionFeatureInternal, S>>(
      "host inter-part construction", DIID_InterpartConstruction, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<I>();
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
  rows.push_back({"get_Source", {Slot<I>(6, {"out"})}});
  rows.push_back({"InterpartEntryEight", {Slot<I>(8, {})}});
  rows.push_back({"StatusEntryThree", {Slot<S>(3, {"0", "0"})}});
  rows.push_back({"StatusEntrySix", {Slot<S>(6, {})}});
  rows.push_back({"get_StatusIsFour", {Slot<S>(5, {"out"})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("InterpartConstruction");
  elsewhere.push_back({"put_Source", "InterpartSource.OneObjectIsTheConstructionsOwnReference"});
  elsewhere.push_back({"put_AsmSource2", "InterpartItemPair.TheItemsPairSetterChecksThePairFirst"});
  rig::ExpectSlotTable(construction,
                       {DIID_InterpartConstruction, IID_IInterpartConstructionAuto, rows, elsewhere});
}

TEST_F(InterpartTables, InterpartConstructions) {
  using I = IInterpartConstructionsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host inter-part constructions",
                                                          DIID_InterpartConstructions, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_InterpartConstructions, IID_IInterpartConstructionsAuto,
                              rig::CommonCollectionRows<I>(),
                              {{"Add", "InterpartAdd.OneObjectGoesAsItIsWithTheParentAsOwner"},
                               {"Add2", "InterpartPair.Add2ChecksThePairThenMakesItsReference"}}});
}

// ---------------------------------------------------------------- documents

using ApplicationFake = rig::HostFake<Mock<IApplicationInternal>>;
using DocumentsFake = rig::HostFake<Mock<IDocumentsInternal>>;
using DocumentFake = rig::HostFake<Mock<IDocumentInternal>>;

MATCHER_P(IsIndex, index, "") { return arg.vt == VT_I4 && arg.lVal == index; }
ACTION_P(GiveName, name) {
  *arg0 = SysAllocString(name);
  return S_OK;
}

// One source reference the part-modelling services made: its owner and
// objects (12495: one; 37173: two).
struct MadeReference {
  IUnknown* owner;
  std::vector<IUnknown*> objects;
};

// Two client objects (a, b), each owned by a document of its own name, the
// application's open documents, and the two reference makers.
class InterpartDocuments : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    a = Make<rig::FakeDispatch>("a");
    b = Make<rig::FakeDispatch>("b");
    reference = Make<rig::FakeUnknown>("source reference");
    application_ = Make<ApplicationFake>("application");
    documents_ = Make<DocumentsFake>("open documents");
    ON_CALL(*application_, GetDocuments(_)).WillByDefault(rig::GiveObject(documents_));
  }
  // The document that owns the object, named so.
  void Owns(rig::FakeDispatch* object, const char16_t* name) {
    auto* document = Make<DocumentFake>("owning document");
    ON_CALL(*document, GetName(_, 0)).WillByDefault(GiveName(name));
    owners_.push_back({object, document});
  }
  // A document open in the application at the next index.
  void Open(const char16_t* name) {
    auto* document = Make<DocumentFake>("open document");
    ON_CALL(*document, GetName(_, 0)).WillByDefault(GiveName(name));
    const LONG index = ++openCount_;
    ON_CALL(*documents_, GetItem(IsIndex(index), _)).WillByDefault(rig::GiveObject(document));
    ON_CALL(*documents_, GetCount(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(index), Return(S_OK)));
  }
  // A document of that name at the next index whose lookup fails having left
  // the document in its output (no reference is the caller's): the name is
  // never asked.
  DocumentFake* OpenLeftByAFailedLookup(const char16_t* name) {
    auto* document = Make<DocumentFake>("document a failed lookup left behind");
    ON_CALL(*document, GetName(_, 0)).WillByDefault(GiveName(name));
    EXPECT_CALL(*document, GetName(_, _)).Times(0);
    const LONG index = ++openCount_;
    ON_CALL(*documents_, GetItem(IsIndex(index), _)).WillByDefault(rig::FailLeaving(E_FAIL, document));
    ON_CALL(*documents_, GetCount(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(index), Return(S_OK)));
    return document;
  }
  int MadeWith(int ordinal) const { return rig::TimesCalled(Module::PartModelling, ordinal); }

  rig::FakeDispatch *a = nullptr, *b = nullptr;
  rig::FakeUnknown* reference = nullptr;
  std::vector<MadeReference> made;
  HRESULT ownerAnswer = S_OK;

 private:
  struct Owner {
    rig::FakeDispatch* object;
    DocumentFake* document;
  };
  ApplicationFake* application_ = nullptr;
  DocumentsFake* documents_ = nullptr;
  std::vector<Owner> owners_;
  LONG openCount_ = 0;
  host::ScopedOrdinal<Module::DocumentEngine, 47> application47_{[this](REFIID riid, IUnknown** out) {
    return application_->QueryInterface(riid, reinterpret_cast<void**>(out));
  }};
  host::ScopedOrdinal<Module::PartModelling, 12045> owner_{[this](IUnknown* object, REFIID riid, void** out) {
    *out = nullptr;
    if (FAILED(ownerAnswer)) return ownerAnswer;
    for (const Owner& o : owners_)
      if (object == o.object->AsUnknown()) return o.document->QueryInterface(riid, out);
    return E_FAIL;
  }};
  host::ScopedOrdinal<Module::PartModelling, 12495> one_{[this](IUnknown* owner, IUnknown* object, REFIID riid,
                                                                 void** out) {
    EXPECT_TRUE(IsEqualIID(riid, IID_IUnknown));
    made.push_back({owner, {object}});
    return reference->QueryInterface(riid, out);
  }};
  host::ScopedOrdinal<Module::PartModelling, 37173> pair_{[this](IUnknown* owner, IUnknown* first, IUnknown* second,
                                                                  REFIID riid, void** out) {
    EXPECT_TRUE(IsEqualIID(riid, IID_IUnknown));
    made.push_back({owner, {first, second}});
    return reference->QueryInterface(riid, out);
  }};
};

// ---------------------------------------------------------------- the collection

using ConstructionsHost = rig::FakeHostObject<NiceMock<Mock<IInterpartConstructionsInternal>>>;

class InterpartAdd : public InterpartDocuments {
 protected:
  void SetUp() override {
    InterpartDocuments::SetUp();
    constructions = Make<ConstructionsHost>("host inter-part constructions", DIID_InterpartConstructions,
                                            factory_.Get());
    ASSERT_EQ(S_OK, constructions->QueryInterface(IID_IDispatch, dispatch_.put_void()));
    early_ = rig::EarlyBound<IInterpartConstructionsAuto>(constructions->Face(), IID_IInterpartConstructionsAuto);
    parent = Make<rig::FakeUnknown>("parent");
    created = Make<rig::FakeDispatch>("new construction");
    ON_CALL(*constructions, GetParent(_)).WillByDefault(rig::GiveObject(parent));
    ON_CALL(*constructions, Add(_, _, _)).WillByDefault([this](IUnknown* source, LONG value, IUnknown** out) {
      added.push_back({source, value});
      (*out = created->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  void TearDown() override {
    early_ = nullptr;
    dispatch_ = nullptr;
    InterpartDocuments::TearDown();
  }
  // Add2 early- or late-bound.
  HRESULT Add2(bool late, IDispatch* first, IDispatch* second, ComPtr<IDispatch>* made) {
    if (!late) return early_->Add2(first, second, made->put());
    rig::LateCall call = rig::Invoke(dispatch_.Get(), u"Add2", DISPATCH_METHOD,
                                     {rig::VarObject(first), rig::VarObject(second)});
    if (call.hr == S_OK && call.result.vt == VT_DISPATCH) {
      made->Attach(call.result.pdispVal);
      call.result.vt = VT_EMPTY;
    }
    return call.hr == DISP_E_EXCEPTION ? call.scode : call.hr;
  }
  struct Added {
    IUnknown* source;
    LONG value;
  };
  ConstructionsHost* constructions = nullptr;
  rig::FakeUnknown* parent = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<Added> added;
  ComPtr<IDispatch> dispatch_;
  ComPtr<IInterpartConstructionsAuto> early_;
};

// One object: the parent owns its reference (12495), which goes to slot 8
// with 0; no document is looked at.
TEST_F(InterpartAdd, OneObjectGoesAsItIsWithTheParentAsOwner) {
  ComPtr<IDispatch> out;
  EXPECT_EQ(S_OK, early_->Add(a, out.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), out.Get());
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(b)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  ASSERT_EQ(2u, made.size());
  EXPECT_EQ(parent->AsUnknown(), made[0].owner);
  EXPECT_EQ((std::vector<IUnknown*>{static_cast<IDispatch*>(a)}), made[0].objects);
  EXPECT_EQ((std::vector<IUnknown*>{static_cast<IDispatch*>(b)}), made[1].objects);
  // An object whose IDispatch is not its IUnknown goes as its IDispatch.
  auto* faced = Make<ConstructionsHost>("client object with a face", DIID_InterpartConstructions, factory_.Get());
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, faced->QueryInterface(IID_IDispatch, face.put_void()));
  ASSERT_NE(static_cast<IUnknown*>(face.Get()), faced->Identity());
  out = nullptr;
  EXPECT_EQ(S_OK, early_->Add(face.Get(), out.put()));
  ASSERT_EQ(3u, made.size());
  EXPECT_EQ((std::vector<IUnknown*>{static_cast<IDispatch*>(face.Get())}), made[2].objects);
  ASSERT_EQ(3u, added.size());
  EXPECT_EQ(reference->AsUnknown(), added[0].source);
  EXPECT_EQ(0, added[0].value);
  EXPECT_EQ(0, MadeWith(12045));
  EXPECT_EQ(0, MadeWith(37173));
  EXPECT_TRUE(Reports().empty());
}

// A null object or output asks the host nothing.
TEST_F(InterpartAdd, ANullObjectIsRefusedBeforeTheHost) {
  EXPECT_CALL(*constructions, GetParent(_)).Times(0);
  EXPECT_CALL(*constructions, Add(_, _, _)).Times(0);
  ComPtr<IDispatch> out;
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, out.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(a, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->Add2(a, b, nullptr));
  EXPECT_EQ(0, MadeWith(12495));
  EXPECT_EQ(0, MadeWith(12045));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- pairs

class InterpartPair : public InterpartAdd {};

// Documents named alike but for letter case, the name open: 37173 with the
// parent, a and b, then slot 8; early- and late-bound.
TEST_F(InterpartPair, Add2ChecksThePairThenMakesItsReference) {
  Owns(a, u"Part1.par");
  Owns(b, u"PART1.PAR");
  Open(u"Assembly1.asm");
  Open(u"part1.PAR");
  for (bool late : {false, true}) {
    SCOPED_TRACE(late);
    made.clear();
    added.clear();
    ComPtr<IDispatch> out;
    EXPECT_EQ(S_OK, Add2(late, a, b, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out.Get());
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(parent->AsUnknown(), made[0].owner);
    EXPECT_EQ((std::vector<IUnknown*>{static_cast<IDispatch*>(a), static_cast<IDispatch*>(b)}), made[0].objects);
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ(reference->AsUnknown(), added[0].source);
    EXPECT_EQ(0, added[0].value);
  }
  EXPECT_TRUE(Reports().empty());
}

// Names that differ, a name no open document bears, a null object: E_FAIL
// reported under Add2, no reference made, no construction.
TEST_F(InterpartPair, APairThatFailsTheCheckMakesNothing) {
  rig::FakeDispatch* c = Make<rig::FakeDispatch>("c");
  rig::FakeDispatch* d = Make<rig::FakeDispatch>("d");
  Owns(a, u"Part1.par");
  Owns(b, u"Part2.par");
  Owns(c, u"Closed.par");
  Owns(d, u"CLOSED.PAR");
  Open(u"Part1.par");
  Open(u"Part2.par");
  EXPECT_CALL(*constructions, Add(_, _, _)).Times(0);
  struct Case {
    IDispatch* first;
    IDispatch* second;
  };
  for (const Case& k : {Case{a, b}, Case{b, a}, Case{c, d}, Case{nullptr, b}, Case{a, nullptr}}) {
    for (bool late : {false, true}) {
      host::ClearErrorJournal();
      ComPtr<IDispatch> out;
      EXPECT_EQ(E_FAIL, Add2(late, k.first, k.second, &out));
      EXPECT_EQ(nullptr, out.Get());
      rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\Cdipcs",
                              "CDInterpartConstructions::IInterpartConstructionsAutoImp", "Add2");
    }
  }
  EXPECT_EQ(0, MadeWith(37173));
}

// The only lookup that names the document fails having left that document
// in its output: the lookup found nothing, so the name is not open (E_FAIL,
// reported under Add2, no reference made), and the document, never the
// caller's, keeps its count; early- and late-bound.
TEST_F(InterpartPair, ADocumentAFailedLookupLeftBehindIsNotFound) {
  Owns(a, u"Part1.par");
  Owns(b, u"PART1.PAR");
  Open(u"Assembly1.asm");
  DocumentFake* left = OpenLeftByAFailedLookup(u"part1.PAR");
  const ComPtr<IUnknown> hostsOwn(left->AsUnknown());  // the host's own reference, beside the test's
  EXPECT_CALL(*constructions, Add(_, _, _)).Times(0);
  for (bool late : {false, true}) {
    SCOPED_TRACE(late);
    host::ClearErrorJournal();
    ComPtr<IDispatch> out;
    EXPECT_EQ(E_FAIL, Add2(late, a, b, &out));
    EXPECT_EQ(nullptr, out.Get());
    EXPECT_EQ(2, left->RefCount());
    rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\Cdipcs",
                            "CDInterpartConstructions::IInterpartConstructionsAutoImp", "Add2");
  }
  EXPECT_EQ(0, MadeWith(37173));
}

// A failed owner lookup is reported under the check's own name and again
// under Add2, and returned.
TEST_F(InterpartPair, AFailedOwnerLookupIsReportedTwice) {
  ownerAnswer = E_ACCESSDENIED;
  ComPtr<IDispatch> out;
  EXPECT_EQ(E_ACCESSDENIED, early_->Add2(a, b, out.put()));
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ("ReverseMembassyVerification", Reports()[0].memberName);
  EXPECT_EQ(".\\src\\Cdipcs", Reports()[0].sourcePath);
  EXPECT_EQ("CDInterpartConstructions::IInterpartConstructionsAutoImp::Add2", Reports()[1].memberName);
  EXPECT_EQ(0, MadeWith(37173));
}

// ---------------------------------------------------------------- the item

using ConstructionHost = rig::FakeHostObject<NiceMock<Mock<IInterpartConstructionInternal>>,
                                             NiceMock<Mock<IInterpartStatusInternal>>>;

class InterpartSource : public InterpartDocuments {
 protected:
  void SetUp() override {
    InterpartDocuments::SetUp();
    construction = Make<ConstructionHost>("host inter-part construction", DIID_InterpartConstruction,
                                          factory_.Get());
    ASSERT_EQ(S_OK, construction->QueryInterface(IID_IDispatch, dispatch_.put_void()));
    early_ = rig::EarlyBound<IInterpartConstructionAuto>(construction->Face(), IID_IInterpartConstructionAuto);
    ON_CALL(Own(), SetSource(_)).WillByDefault([this](IUnknown* source) {
      sources.push_back(source);
      return S_OK;
    });
  }
  void TearDown() override {
    early_ = nullptr;
    dispatch_ = nullptr;
    InterpartDocuments::TearDown();
  }
  Mock<IInterpartConstructionInternal>& Own() { return *construction; }
  Mock<IInterpartStatusInternal>& Status() { return *construction; }
  ConstructionHost* construction = nullptr;
  std::vector<IUnknown*> sources;
  ComPtr<IDispatch> dispatch_;
  ComPtr<IInterpartConstructionAuto> early_;
};

// One object: its IUnknown goes to the reference maker (12495, the
// construction the owner), and slot 7 sets the reference; an object whose
// IDispatch is not its IUnknown (a host object's automation face) gives its
// IUnknown, early- and late-bound. A null object asks the host nothing; an
// object that refuses IUnknown, or answers without one, makes no reference.
TEST_F(InterpartSource, OneObjectIsTheConstructionsOwnReference) {
  auto* faced = Make<ConstructionHost>("client object with a face", DIID_InterpartConstruction, factory_.Get());
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, faced->QueryInterface(IID_IDispatch, face.put_void()));
  ASSERT_NE(static_cast<IUnknown*>(face.Get()), faced->Identity());
  EXPECT_EQ(S_OK, early_->put_Source(a));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Source", DISPATCH_PROPERTYPUT, {rig::VarObject(b)}).hr);
  EXPECT_EQ(S_OK, early_->put_Source(face.Get()));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Source", DISPATCH_PROPERTYPUT, {rig::VarObject(face.Get())}).hr);
  ASSERT_EQ(4u, made.size());
  EXPECT_EQ(construction->Identity(), made[0].owner);
  EXPECT_EQ((std::vector<IUnknown*>{a->AsUnknown()}), made[0].objects);
  EXPECT_EQ((std::vector<IUnknown*>{b->AsUnknown()}), made[1].objects);
  EXPECT_EQ((std::vector<IUnknown*>{faced->Identity()}), made[2].objects);
  EXPECT_EQ((std::vector<IUnknown*>{faced->Identity()}), made[3].objects);
  EXPECT_EQ(std::vector<IUnknown*>(4, reference->AsUnknown()), sources);
  EXPECT_EQ(E_INVALIDARG, early_->put_Source(nullptr));
  auto* refusing = Make<rig::RefusingDispatch>("no identity");
  auto* empty = Make<rig::RefusingDispatch>("empty identity", S_OK);
  EXPECT_EQ(E_NOINTERFACE, early_->put_Source(refusing));
  EXPECT_EQ(E_POINTER, early_->put_Source(empty));
  EXPECT_EQ(4u, made.size());
  EXPECT_EQ(4u, sources.size());
  EXPECT_TRUE(Reports().empty());
}

class InterpartItemPair : public InterpartSource {};

// The pair setter: the same check as Add2 (its failure reported under
// put_AsmSource2, the source left as it was), then 37173 with the
// construction as owner and slot 7.
TEST_F(InterpartItemPair, TheItemsPairSetterChecksThePairFirst) {
  Owns(a, u"Part1.par");
  Owns(b, u"part1.par");
  rig::FakeDispatch* c = Make<rig::FakeDispatch>("c");
  Owns(c, u"Part2.par");
  Open(u"PART1.PAR");
  EXPECT_EQ(S_OK, early_->put_AsmSource2(a, b));
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ(construction->Identity(), made[0].owner);
  EXPECT_EQ((std::vector<IUnknown*>{static_cast<IDispatch*>(a), static_cast<IDispatch*>(b)}), made[0].objects);
  EXPECT_EQ(1u, sources.size());
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"AsmSource2", DISPATCH_PROPERTYPUT,
                              {rig::VarObject(b), rig::VarObject(a)}).hr);
  EXPECT_EQ(2u, sources.size());
  EXPECT_TRUE(Reports().empty());
  for (IDispatch* second : {static_cast<IDispatch*>(c), static_cast<IDispatch*>(nullptr)}) {
    host::ClearErrorJournal();
    EXPECT_EQ(E_FAIL, early_->put_AsmSource2(a, second));
    rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\Cdipc",
                            "CDInterpartConstruction::IInterpartConstructionAutoImp", "put_AsmSource2");
  }
  EXPECT_EQ(2u, sources.size());
  EXPECT_EQ(2u, made.size());
}

// The pair setter where the only lookup that names the document fails having
// left it in its output: not open (E_FAIL under put_AsmSource2), the source
// left as it was, the document's count as it was; early- and late-bound.
TEST_F(InterpartItemPair, ADocumentAFailedLookupLeftBehindIsNotFound) {
  Owns(a, u"Part1.par");
  Owns(b, u"part1.par");
  DocumentFake* left = OpenLeftByAFailedLookup(u"PART1.PAR");
  Open(u"Assembly1.asm");
  const ComPtr<IUnknown> hostsOwn(left->AsUnknown());  // the host's own reference, beside the test's
  for (bool late : {false, true}) {
    SCOPED_TRACE(late);
    host::ClearErrorJournal();
    const HRESULT hr = late ? rig::Invoke(dispatch_.Get(), u"AsmSource2", DISPATCH_PROPERTYPUT,
                                          {rig::VarObject(a), rig::VarObject(b)})
                                  .scode
                            : early_->put_AsmSource2(a, b);
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(2, left->RefCount());
    rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\Cdipc",
                            "CDInterpartConstruction::IInterpartConstructionAutoImp", "put_AsmSource2");
  }
  EXPECT_TRUE(sources.empty());
  EXPECT_EQ(0, MadeWith(37173));
}

// The status test: VARIANT_TRUE for 4 alone; a failed read writes nothing.
TEST_F(InterpartSource, TheStatusTestIsTrueForFourAlone) {
  struct Case {
    LONG status;
    VARIANT_BOOL expected;
  };
  for (const Case& k : {Case{4, VARIANT_TRUE}, Case{3, VARIANT_FALSE}, Case{5, VARIANT_FALSE}, Case{0, VARIANT_FALSE}, Case{-4, VARIANT_FALSE}}) {
    SCOPED_TRACE(k.status);
    ON_CALL(Status(), GetStatus(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(k.status), Return(S_OK)));
    VARIANT_BOOL read = 7;
    EXPECT_EQ(S_OK, early_->get_StatusIsFour(&read));
    EXPECT_EQ(k.expected, read);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"StatusIsFour", DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(k.expected, late.result.boolVal);
  }
  EXPECT_CALL(Status(), GetStatus(_)).WillOnce(Return(E_ACCESSDENIED));
  VARIANT_BOOL read = 7;
  EXPECT_EQ(E_ACCESSDENIED, early_->get_StatusIsFour(&read));
  EXPECT_EQ(7, read);
  EXPECT_EQ(E_INVALIDARG, early_->get_StatusIsFour(nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
