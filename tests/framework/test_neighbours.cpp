// Services the surface edits, curves and sheet-metal features share, from
// inside the library: the host object behind an automation object or the
// object's own IUnknown (one, the adapter, the list form), and the open
// documents of the application found by name, through the host stand-ins
// (framework automation and the document engine steered).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/documents.h"
#include "framework/Adapters.h"
#include "framework/AutomationUtilities.h"
#include "framework/blocks/OpenDocuments.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "hostfake.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

constexpr SourceFile kNeighbourSource{".\\src\\Neighbours", nullptr};
constexpr Worker kNeighbourWorker{&kNeighbourSource, "Neighbour"};

SAFEARRAY* DispatchArray(const std::vector<IDispatch*>& objects) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(objects.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_DISPATCH, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
  return array;
}

class Neighbours : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
  }
  // The framework-automation module knows the host objects of `known`: each
  // automation object of that list gives the host object beside it.
  void KnowHostObjects(std::vector<std::pair<IDispatch*, rig::FakeObject*>> known) {
    known_ = std::move(known);
  }
  int HostLookups() const {
    int n = 0;
    for (const host::OrdinalCall& call : host::OrdinalJournal())
      if (call.module == Module::FrameworkAutomation && call.ordinal == 6) ++n;
    return n;
  }
  std::vector<std::pair<IDispatch*, rig::FakeObject*>> known_;
  HRESULT unknownAnswer_ = E_FAIL;  // what ordinal 6 answers for an object it does not know
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> six_{[this](IDispatch* object, IUnknown** internal) {
    *internal = nullptr;
    for (const auto& [automation, hostObject] : known_) {
      if (automation != object) continue;
      if (hostObject) {
        *internal = hostObject->AsUnknown();
        (*internal)->AddRef();
      }
      return S_OK;
    }
    return unknownAnswer_;
  }};
};

// ---------------------------------------------------------------- one object

TEST_F(Neighbours, HostObjectOrSelfTakesTheHostObjectElseTheObjectsOwnIUnknown) {
  auto* hostObject = Make<rig::FakeUnknown>("host object");
  auto* known = Make<rig::FakeDispatch>("known automation object");
  auto* unknown = Make<rig::FakeDispatch>("unknown automation object");
  auto* withoutHostObject = Make<rig::FakeDispatch>("automation object the host gives nothing for");
  KnowHostObjects({{known, hostObject}, {withoutHostObject, nullptr}});
  struct Case {
    const char* name;
    IDispatch* object;
    IUnknown* expected;
    bool isHostObject;
  };
  const Case cases[] = {
      {"a host object", known, hostObject->AsUnknown(), true},
      {"no host object: the lookup failed", unknown, unknown->AsUnknown(), false},
      {"no host object: the lookup succeeded without one", withoutHostObject, withoutHostObject->AsUnknown(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> resolved;
    bool isHostObject = !c.isHostObject;
    EXPECT_EQ(S_OK, HostObjectOrSelfOf(c.object, resolved.put(), kNeighbourWorker.At(12), &isHostObject));
    EXPECT_EQ(c.expected, resolved.Get());
    EXPECT_EQ(c.isHostObject, isHostObject);
    ComPtr<IUnknown> again;  // without the flag
    EXPECT_EQ(S_OK, HostObjectOrSelfOf(c.object, again.put()));
    EXPECT_EQ(c.expected, again.Get());
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Neighbours, HostObjectOrSelfFailures) {
  auto* refusing = Make<rig::RefusingDispatch>();
  auto* empty = Make<rig::RefusingDispatch>("empty-answering dispatch", S_OK);
  auto* plain = Make<rig::FakeDispatch>();
  IUnknown* resolved = reinterpret_cast<IUnknown*>(0x1);
  // A null object or output: E_INVALIDARG before any host call.
  EXPECT_EQ(E_INVALIDARG, HostObjectOrSelfOf(nullptr, &resolved, kNeighbourWorker.At(3)));
  EXPECT_EQ(E_INVALIDARG, HostObjectOrSelfOf(plain, nullptr, kNeighbourWorker.At(3)));
  EXPECT_EQ(0, HostLookups());
  EXPECT_TRUE(Reports().empty());
  // Neither a host object nor an IUnknown: the query's failure, reported at the site.
  bool isHostObject = true;
  EXPECT_EQ(E_NOINTERFACE, HostObjectOrSelfOf(refusing, &resolved, kNeighbourWorker.At(41), &isHostObject));
  EXPECT_EQ(nullptr, resolved);
  EXPECT_FALSE(isHostObject);
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(E_NOINTERFACE, Reports()[0].hr);
  EXPECT_EQ(41, Reports()[0].line);
  EXPECT_EQ("Neighbour", Reports()[0].memberName);
  EXPECT_EQ(".\\src\\Neighbours", Reports()[0].sourcePath);
  // A site of line 0 does not report; an IUnknown query that gives nothing is E_POINTER.
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, HostObjectOrSelfOf(refusing, &resolved));
  EXPECT_EQ(E_POINTER, HostObjectOrSelfOf(empty, &resolved, kNeighbourWorker.At(42)));
  EXPECT_EQ(nullptr, resolved);
  EXPECT_TRUE(Reports().empty());
}

// A lookup that fails having left an object in its output handed out
// nothing: that object is neither used nor released, and the fallback taken.
TEST_F(Neighbours, HostObjectOrSelfDropsWhatAFailedLookupLeft) {
  auto* stray = Make<rig::FakeUnknown>("stray host object");
  auto* object = Make<rig::FakeDispatch>();
  const ComPtr<IUnknown> hostsOwn(stray->AsUnknown());  // the host module's own reference, beside the test's
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> failing(
      [&](IDispatch*, IUnknown** internal) { return rig::FailLeavingIn(internal, E_FAIL, stray); });
  ComPtr<IUnknown> resolved;
  bool isHostObject = true;
  EXPECT_EQ(S_OK, HostObjectOrSelfOf(object, resolved.put(), ReportSite{}, &isHostObject));
  EXPECT_EQ(object->AsUnknown(), resolved.Get());
  EXPECT_FALSE(isHostObject);
  EXPECT_EQ(2, stray->RefCount());
}

TEST_F(Neighbours, HostObjectOrSelfAdapterChecksFirstAndPassesWhatItResolved) {
  auto* hostObject = Make<rig::FakeUnknown>("host object");
  auto* known = Make<rig::FakeDispatch>("known");
  auto* unknown = Make<rig::FakeDispatch>("unknown");
  auto* refusing = Make<rig::RefusingDispatch>();
  KnowHostObjects({{known, hostObject}});
  {
    HostObjectOrSelf none(nullptr, kNeighbourWorker.At(7));
    EXPECT_EQ(E_INVALIDARG, adapt::CheckAll(none));
    EXPECT_EQ(0, HostLookups());
  }
  HostObjectOrSelf first(known), second(unknown), third(refusing, kNeighbourWorker.At(9));
  EXPECT_EQ(S_OK, adapt::CheckAll(first, second, third));
  EXPECT_EQ(0, HostLookups());  // checking asks the host nothing
  EXPECT_EQ(E_NOINTERFACE, adapt::ResolveAll(first, second, third));
  EXPECT_EQ(hostObject->AsUnknown(), adapt::Pass(first));
  EXPECT_EQ(unknown->AsUnknown(), adapt::Pass(second));
  EXPECT_EQ(nullptr, adapt::Pass(third));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(9, Reports()[0].line);
}

// ---------------------------------------------------------------- the list form

TEST_F(Neighbours, HostObjectListResolvesInOrderAndMarksTheHostObjects) {
  auto* hostA = Make<rig::FakeUnknown>("host object a");
  auto* hostC = Make<rig::FakeUnknown>("host object c");
  auto* a = Make<rig::FakeDispatch>("a");
  auto* b = Make<rig::FakeDispatch>("b");
  auto* c = Make<rig::FakeDispatch>("c");
  KnowHostObjects({{a, hostA}, {c, hostC}});
  SafeArrayPtr array(DispatchArray({a, b, c, b}));
  {
    HostObjectList list;
    ASSERT_EQ(S_OK, list.Resolve(3, array.Get(), kNeighbourWorker.At(5)));  // the first three of four
    ASSERT_EQ(3, list.Count());
    ASSERT_NE(nullptr, list.Objects());
    EXPECT_EQ(hostA->AsUnknown(), list.Objects()[0]);
    EXPECT_EQ(b->AsUnknown(), list[1]);
    EXPECT_EQ(hostC->AsUnknown(), list[2]);
    EXPECT_TRUE(list.IsHostObject(0));
    EXPECT_FALSE(list.IsHostObject(1));
    EXPECT_TRUE(list.IsHostObject(2));
    EXPECT_EQ(2, hostA->RefCount());  // the list holds one reference each
    // Resolved again, it holds only the new objects.
    ASSERT_EQ(S_OK, list.Resolve(1, array.Get()));
    EXPECT_EQ(1, list.Count());
    EXPECT_EQ(hostA->AsUnknown(), list[0]);
    EXPECT_EQ(1, hostC->RefCount());
  }
  EXPECT_EQ(1, hostA->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Every client count is checked before the host sees an object; a count of 0
// reads nothing, so the host gets no array.
TEST_F(Neighbours, HostObjectListRefusesBadArraysBeforeAnyHostCall) {
  auto* a = Make<rig::FakeDispatch>("a");
  SafeArrayPtr one(DispatchArray({a}));
  SafeArrayPtr withNull(DispatchArray({a, nullptr}));
  SAFEARRAYBOUND bound{2, 0};
  SafeArrayPtr longs(SafeArrayCreate(VT_I4, 1, &bound));
  const LONG held = a->RefCount();  // the test's and the arrays'
  struct Case {
    const char* name;
    LONG count;
    SAFEARRAY* array;
    HRESULT expected;
  };
  const Case cases[] = {
      {"count 0 with no array", 0, nullptr, S_OK},
      {"count 0 with an array", 0, one.Get(), S_OK},
      {"a count without an array", 1, nullptr, E_INVALIDARG},
      {"a count beyond the array", 2, one.Get(), E_INVALIDARG},
      {"a negative count", -1, one.Get(), E_INVALIDARG},
      {"an array of numbers", 2, longs.Get(), E_INVALIDARG},
      {"a null element", 2, withNull.Get(), E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearOrdinalJournal();
    HostObjectList list;
    EXPECT_EQ(c.expected, list.Resolve(c.count, c.array, kNeighbourWorker.At(8)));
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(nullptr, list.Objects());
    // Only the well-formed array with a null element reached the host, for its first object.
    EXPECT_EQ(c.array == withNull.Get() ? 1 : 0, HostLookups());
  }
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(held, a->RefCount());
}

// An object that is neither a host object's nor an IUnknown ends the list
// with the query's failure, reported at the site; what was resolved before it
// is released and nothing is left in the list.
TEST_F(Neighbours, HostObjectListStopsAtTheFirstFailure) {
  auto* hostA = Make<rig::FakeUnknown>("host object a");
  auto* a = Make<rig::FakeDispatch>("a");
  auto* b = Make<rig::FakeDispatch>("b");
  auto* refusing = Make<rig::RefusingDispatch>("empty-answering dispatch", S_OK);
  KnowHostObjects({{a, hostA}});
  SafeArrayPtr array(DispatchArray({a, refusing, b}));
  const LONG heldB = b->RefCount();
  HostObjectList list;
  EXPECT_EQ(E_POINTER, list.Resolve(3, array.Get(), kNeighbourWorker.At(8)));
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(2, HostLookups());  // b is never looked up
  EXPECT_EQ(1, hostA->RefCount());
  EXPECT_EQ(heldB, b->RefCount());
}

// ---------------------------------------------------------------- open documents

using ApplicationFake = rig::HostFake<Mock<IApplicationInternal>>;
using DocumentsFake = rig::HostFake<Mock<IDocumentsInternal>>;
using OpenDocumentFake = rig::HostFake<Mock<IDocumentInternal>>;

MATCHER_P(IsIndex, index, "") { return arg.vt == VT_I4 && arg.lVal == index; }
MATCHER_P(IsName, name, "") {
  return arg.vt == VT_BSTR && arg.bstrVal && std::u16string(arg.bstrVal, SysStringLen(arg.bstrVal)) == name;
}
ACTION_P(GiveName, name) {
  *arg0 = SysAllocString(name);
  return S_OK;
}

class OpenDocuments : public Neighbours {
 protected:
  void SetUp() override {
    Neighbours::SetUp();
    application_ = Make<ApplicationFake>("application");
    documents_ = Make<DocumentsFake>("open documents");
    ON_CALL(*application_, GetDocuments(_)).WillByDefault(rig::GiveObject(documents_));
  }
  // An open document of that name at the next index.
  OpenDocumentFake* Open(const char16_t* name) {
    auto* document = Make<OpenDocumentFake>("open document");
    ON_CALL(*document, GetName(_, 0)).WillByDefault(GiveName(name));
    open_.push_back(document);
    const LONG index = static_cast<LONG>(open_.size());
    ON_CALL(*documents_, GetItem(IsIndex(index), _)).WillByDefault(rig::GiveObject(document));
    ON_CALL(*documents_, GetCount(_))
        .WillByDefault(testing::DoAll(testing::SetArgPointee<0>(index), Return(S_OK)));
    return document;
  }
  ApplicationFake* application_ = nullptr;
  DocumentsFake* documents_ = nullptr;
  std::vector<OpenDocumentFake*> open_;
  const IID* askedFor_ = nullptr;
  HRESULT applicationAnswer_ = S_OK;
  bool giveApplication_ = true;
  host::ScopedOrdinal<Module::DocumentEngine, 47> application47_{[this](REFIID riid, IUnknown** out) {
    askedFor_ = &riid;
    *out = nullptr;
    if (FAILED(applicationAnswer_)) return applicationAnswer_;
    if (giveApplication_) application_->QueryInterface(riid, reinterpret_cast<void**>(out));
    return applicationAnswer_;
  }};
};

TEST_F(OpenDocuments, ByNameIgnoringCaseWalksTheOpenDocumentsInOrder) {
  Open(u"C:\\Parts\\Bracket.par");
  auto* wanted = Open(u"C:\\Parts\\PART1.PAR");
  Open(u"C:\\Parts\\part1.par");  // also a match, never reached
  ComPtr<IUnknown> found;
  EXPECT_CALL(*documents_, GetItem(_, _)).Times(testing::AnyNumber());
  EXPECT_CALL(*documents_, GetItem(IsIndex(3), _)).Times(0);  // the walk ends at the first match
  EXPECT_EQ(S_OK, FindOpenDocument(u"c:\\parts\\Part1.par", OpenDocumentMatch::ByNameIgnoringCase, &found,
                                   kNeighbourWorker.At(20)));
  EXPECT_EQ(wanted->AsUnknown(), found.Get());
  testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IDocumentsInternal>*>(documents_));
  ASSERT_NE(nullptr, askedFor_);
  EXPECT_TRUE(IsEqualIID(*askedFor_, IID_IApplicationInternal));
  // A name no open document bears: S_OK and no document.
  EXPECT_EQ(S_OK, FindOpenDocument(u"C:\\Parts\\Part2.par", OpenDocumentMatch::ByNameIgnoringCase, &found,
                                   kNeighbourWorker.At(20)));
  EXPECT_EQ(nullptr, found.Get());
  EXPECT_TRUE(Reports().empty());
}

// An index the open documents give no document for, or fail for, is skipped;
// the walk goes on to the next.
TEST_F(OpenDocuments, ByNameIgnoringCaseSkipsIndicesWithoutADocument) {
  Open(u"first.par");
  Open(u"second.par");
  auto* wanted = Open(u"third.par");
  EXPECT_CALL(*documents_, GetItem(IsIndex(1), _)).WillOnce(Return(DISP_E_BADINDEX));
  EXPECT_CALL(*documents_, GetItem(IsIndex(2), _)).WillOnce(Return(S_OK));  // no document
  EXPECT_CALL(*documents_, GetItem(IsIndex(3), _)).WillOnce(rig::GiveObject(wanted));
  ComPtr<IUnknown> found;
  EXPECT_EQ(S_OK, FindOpenDocument(u"THIRD.PAR", OpenDocumentMatch::ByNameIgnoringCase, &found,
                                   kNeighbourWorker.At(20)));
  EXPECT_EQ(wanted->AsUnknown(), found.Get());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(OpenDocuments, ByFullNameAsksTheOpenDocumentsOnce) {
  auto* wanted = Make<OpenDocumentFake>("open document");
  EXPECT_CALL(*documents_, GetCount(_)).Times(0);
  EXPECT_CALL(*documents_, GetItem(IsName(u"C:\\Parts\\Part1.par"), _)).WillOnce(rig::GiveObject(wanted));
  EXPECT_CALL(*documents_, GetItem(IsName(u"C:\\Parts\\Closed.par"), _)).WillOnce(Return(DISP_E_BADINDEX));
  EXPECT_CALL(*documents_, GetItem(IsName(u"C:\\Parts\\Empty.par"), _)).WillOnce(Return(S_OK));
  EXPECT_CALL(*documents_, GetItem(IsName(u"C:\\Parts\\Broken.par"), _)).WillOnce(Return(E_ACCESSDENIED));
  ComPtr<IUnknown> found;
  EXPECT_EQ(S_OK, FindOpenDocument(u"C:\\Parts\\Part1.par", OpenDocumentMatch::ByFullName, &found,
                                   kNeighbourWorker.At(30)));
  EXPECT_EQ(wanted->AsUnknown(), found.Get());
  for (const char16_t* closed : {u"C:\\Parts\\Closed.par", u"C:\\Parts\\Empty.par"}) {
    EXPECT_EQ(S_OK, FindOpenDocument(closed, OpenDocumentMatch::ByFullName, &found, kNeighbourWorker.At(30)));
    EXPECT_EQ(nullptr, found.Get());
  }
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_ACCESSDENIED, FindOpenDocument(u"C:\\Parts\\Broken.par", OpenDocumentMatch::ByFullName, &found,
                                             kNeighbourWorker.At(30)));
  EXPECT_EQ(nullptr, found.Get());
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(30, Reports()[0].line);
}

// A lookup that fails having left a document in its output found nothing:
// the document is neither read (its name is not asked), nor handed on, nor
// released. By name the walk goes on (a later index may be the one); by full
// name DISP_E_BADINDEX is a document not open and any other failure is
// returned, reported.
TEST_F(OpenDocuments, WhatAFailedLookupLeftIsNeitherReadNorReleased) {
  auto* left = Make<OpenDocumentFake>("left by a failed lookup");
  const ComPtr<IUnknown> hostsOwn(left->AsUnknown());  // the host's own reference, beside the test's
  EXPECT_CALL(*left, GetName(_, _)).Times(0);
  struct Case {
    const char* name;
    OpenDocumentMatch match;
    HRESULT failure;
    bool walkFindsTheNext;  // by name: a matching document follows at the next index
    HRESULT expected;
  };
  const Case cases[] = {
      {"by name, the only match", OpenDocumentMatch::ByNameIgnoringCase, E_FAIL, false, S_OK},
      {"by name, a match follows", OpenDocumentMatch::ByNameIgnoringCase, DISP_E_BADINDEX, true, S_OK},
      {"by full name, not open", OpenDocumentMatch::ByFullName, DISP_E_BADINDEX, false, S_OK},
      {"by full name, failed", OpenDocumentMatch::ByFullName, E_ACCESSDENIED, false, E_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    documents_ = Make<DocumentsFake>("open documents");
    ON_CALL(*application_, GetDocuments(_)).WillByDefault(rig::GiveObject(documents_));
    open_.clear();
    ON_CALL(*documents_, GetItem(_, _)).WillByDefault(rig::FailLeaving(c.failure, left));
    ON_CALL(*documents_, GetCount(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(1), Return(S_OK)));
    OpenDocumentFake* next = nullptr;
    if (c.walkFindsTheNext) {
      next = Make<OpenDocumentFake>("open document");
      ON_CALL(*next, GetName(_, 0)).WillByDefault(GiveName(u"C:\\Parts\\Part1.par"));
      ON_CALL(*documents_, GetItem(IsIndex(2), _)).WillByDefault(rig::GiveObject(next));
      ON_CALL(*documents_, GetCount(_)).WillByDefault(testing::DoAll(testing::SetArgPointee<0>(2), Return(S_OK)));
    }
    ComPtr<IUnknown> found;
    EXPECT_EQ(c.expected, FindOpenDocument(u"C:\\Parts\\Part1.par", c.match, &found, kNeighbourWorker.At(60)));
    EXPECT_EQ(next ? next->AsUnknown() : nullptr, found.Get());
    EXPECT_EQ(2, left->RefCount());
    EXPECT_EQ(FAILED(c.expected) ? 1u : 0u, Reports().size());
  }
}

// Each step's failure is reported at the site and returned; a step that
// succeeds without its object is E_POINTER, reported; a null name or output
// asks the host nothing.
TEST_F(OpenDocuments, FailuresOfTheSteps) {
  OpenDocumentFake* named = nullptr;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    HRESULT expected;
  };
  const Case cases[] = {
      {"the application fails", [&] { applicationAnswer_ = E_ACCESSDENIED; }, E_ACCESSDENIED},
      {"no application", [&] { giveApplication_ = false; }, E_POINTER},
      {"the documents fail",
       [&] { EXPECT_CALL(*application_, GetDocuments(_)).WillOnce(Return(E_UNEXPECTED)); }, E_UNEXPECTED},
      {"no documents", [&] { EXPECT_CALL(*application_, GetDocuments(_)).WillOnce(Return(S_OK)); }, E_POINTER},
      {"documents without their interface", [&] { documents_->Refuse(IID_IDocumentsInternal); }, E_NOINTERFACE},
      {"the count fails", [&] { EXPECT_CALL(*documents_, GetCount(_)).WillOnce(Return(E_OUTOFMEMORY)); },
       E_OUTOFMEMORY},
      {"a document without the document interface", [&] { named->Refuse(IID_IDocumentInternal, E_FAIL); }, E_FAIL},
      {"a name that cannot be read", [&] { EXPECT_CALL(*named, GetName(_, 0)).WillOnce(Return(E_ABORT)); }, E_ABORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applicationAnswer_ = S_OK;
    giveApplication_ = true;
    host::ClearErrorJournal();
    // Fresh fakes per case so that refusals do not carry over.
    application_ = Make<ApplicationFake>("application");
    documents_ = Make<DocumentsFake>("open documents");
    ON_CALL(*application_, GetDocuments(_)).WillByDefault(rig::GiveObject(documents_));
    open_.clear();
    named = Open(u"a.par");
    c.arrange();
    ComPtr<IUnknown> found;
    EXPECT_EQ(c.expected, FindOpenDocument(u"a.par", OpenDocumentMatch::ByNameIgnoringCase, &found,
                                           kNeighbourWorker.At(50)));
    EXPECT_EQ(nullptr, found.Get());
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(c.expected, Reports()[0].hr);
    EXPECT_EQ(50, Reports()[0].line);
  }
  host::ClearErrorJournal();
  host::ClearOrdinalJournal();
  ComPtr<IUnknown> found;
  EXPECT_EQ(E_INVALIDARG, FindOpenDocument(nullptr, OpenDocumentMatch::ByFullName, &found, kNeighbourWorker.At(50)));
  EXPECT_EQ(E_INVALIDARG, FindOpenDocument(u"a.par", OpenDocumentMatch::ByFullName, nullptr, kNeighbourWorker.At(50)));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(OpenDocuments, GetOpenDocumentsHandsOutTheDocumentsInterface) {
  ComPtr<IDocumentsInternal> documents;
  EXPECT_EQ(S_OK, GetOpenDocuments(&documents, kNeighbourWorker.At(60)));
  EXPECT_EQ(static_cast<IDocumentsInternal*>(static_cast<Mock<IDocumentsInternal>*>(documents_)), documents.Get());
  EXPECT_EQ(E_INVALIDARG, GetOpenDocuments(nullptr, kNeighbourWorker.At(60)));
}

}  // namespace
