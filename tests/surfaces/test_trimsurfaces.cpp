// Trimmed surfaces end to end: the item's and the collection's rows of the
// common suites, both slot tables against PART.tlb; the side switch (twice
// restores it; a side neither 1 nor 2 is E_FAIL, reported, nothing written;
// no interface is E_POINTER); the tools read (a reference as what it
// references, another tool as itself, a failure leaving the count 0) and
// replaced (the feature edited from brought up to date, the redefinition,
// the trimmed surface brought up to date also when the redefinition fails);
// Add's side (1 and 2 as they are, anything else 44) and its tools (a count
// of 0 sends none, a count without its array reaches no host).
#include <functional>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/proxies.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/surfaces.h"
#include "surface_edits.h"
#include "unaggregated_face.h"

HRESULT ObjectMapCreator_CDTrimSurface(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

ZQ_SUITE_ROW(TrimSurfaceRow, rig::FeatureRow, TrimSurface, ".\\src\\trimsurface", rig::kPartServicesVariants,
             rig::kReorderLines);
ZQ_SUITE_ROW(TrimSurfacesRow, rig::CollectionRow, TrimSurfaces, ".\\src\\trimsurfaces", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(TrimSurface, TrimSurfaceRow);
ZQ_COLLECTION_SUITE(TrimSurfaces, TrimSurfacesRow);
}  // namespace rig

namespace {

class TrimSurfaceTables : public rig::ServerTest {};

// The newer common feature members (no style; the name members through the
// part-modelling services); the side read as 1 and written as 2; the tools
// read into a list. SetTrimTools needs a count its array holds: checked below.
TEST_F(TrimSurfaceTables, TrimSurface) {
  using T = ITrimSurfaceInternal;
  auto* surface = Make<rig::FeatureRecorder<T>>("host trimmed surface", DIID_TrimSurface, factory_.Get());
  surface->Answer(IID_ITrimSurfaceInternal, 8).GiveLong(1);
  std::vector<rig::SlotRow> rows = surface_args::NewerFeatureRows<T>();
  rows.push_back({"ToggleAreaRemovalSide", {Slot<T>(8, {"out"}), Slot<T>(9, {"2"})}});
  rows.push_back({"GetTrimTools", {Slot<T>(10)}});
  rig::ExpectSlotTable(surface,
                       {DIID_TrimSurface, IID_ITrimSurfaceAuto, rows, {{"get_SuppressVariable", "TrimSurface/CommonFeatureMembers.SuppressVariable"},
                         {"SetTrimTools", "TrimSurfaceTools.ReplacesTheToolsBetweenTheTwoUpdates"}}});
}

// Add needs counts its arrays hold: checked below.
TEST_F(TrimSurfaceTables, TrimSurfaces) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<ITrimSurfacesInternal>>>("host trimmed surfaces",
                                                                              DIID_TrimSurfaces, factory_.Get());
  rig::ExpectSlotTable(
      list, {DIID_TrimSurfaces, IID_ITrimSurfacesAuto, rig::CommonCollectionRows<ITrimSurfacesInternal>(),
                {{"Add", "TrimSurfacesAdd.TheSideAndTheHostsConstants"}}});
}

// ---------------------------------------------------------------- the item

using TrimSurfaceHost = rig::FakeHostObject<NiceMock<Mock<ITrimSurfaceInternal>>, NiceMock<Mock<IFeatureInternal>>>;
using TrimEditedFrom = rig::HostFake<Mock<IFeatureInternal>>;
using TrimManager = rig::HostFake<Mock<IEditStateManager>>;
using TrimReference = rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>;

class TrimSurfaceItem : public rig::RowTest<TrimSurfaceRow, TrimSurfaceHost> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    ON_CALL(*host_, GetAreaRemovalSide(_)).WillByDefault([this](LONG* side) {
      *side = stored;
      return S_OK;
    });
    ON_CALL(*host_, SetAreaRemovalSide(_)).WillByDefault([this](LONG side) {
      stored = side;
      return S_OK;
    });
  }
  LONG stored = 1;
};

// Twice restores the side, early- and late-bound; nothing reported.
TEST_F(TrimSurfaceItem, TogglingTwiceRestoresTheSide) {
  for (LONG start : {1, 2}) {
    stored = start;
    EXPECT_EQ(S_OK, early_->ToggleAreaRemovalSide());
    EXPECT_EQ(3 - start, stored);
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ToggleAreaRemovalSide", DISPATCH_METHOD).hr);
    EXPECT_EQ(start, stored);
  }
  EXPECT_TRUE(Reports().empty());
}

// A side neither 1 nor 2 (44, 0): E_FAIL, reported, nothing written; a failed
// read or write is reported too.
TEST_F(TrimSurfaceItem, AnUnknownSideIsRefused) {
  EXPECT_CALL(*host_, SetAreaRemovalSide(_)).Times(0);
  for (LONG side : {44, 0}) {
    stored = side;
    EXPECT_EQ(E_FAIL, early_->ToggleAreaRemovalSide());
    rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\trimsurface",
                            "CDTrimSurface::ITrimSurfaceAutoImp", "ToggleAreaRemovalSide");
    host::ClearErrorJournal();
  }
  EXPECT_CALL(*host_, GetAreaRemovalSide(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, early_->ToggleAreaRemovalSide());
  rig::ExpectMemberReport(E_ACCESSDENIED, rig::kReportsWithoutLine, ".\\src\\trimsurface",
                          "CDTrimSurface::ITrimSurfaceAutoImp", "ToggleAreaRemovalSide");
  host::ClearErrorJournal();
}

// A host object whose query succeeds without its interface: E_POINTER, the
// count output 0, no host call.
TEST_F(TrimSurfaceItem, NoInterfaceIsEPointer) {
  host_->Refuse(IID_ITrimSurfaceInternal, S_OK);
  EXPECT_EQ(E_POINTER, early_->ToggleAreaRemovalSide());
  LONG count = 5;
  SAFEARRAY* tools = nullptr;
  EXPECT_EQ(E_POINTER, early_->GetTrimTools(&count, &tools));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, tools);
  EXPECT_TRUE(Reports().empty());
}

// A reference goes out as what it references, another tool as itself, in
// order; the array the holder held is replaced.
TEST_F(TrimSurfaceItem, ToolsGoOutAsWhatTheyReference) {
  auto* face = Make<rig::FakeDispatch>("referenced face");
  auto* reference = Make<TrimReference>("face reference");
  auto* tool = Make<rig::FakeDispatch>("tool surface");
  ON_CALL(*reference, GetAutomationObject(_, _)).WillByDefault([face](REFIID riid, void** out) {
    return face->AsUnknown()->QueryInterface(riid, out);
  });
  EXPECT_CALL(*host_, GetTrimTools(_)).Times(2).WillRepeatedly([&](JUnknownList* list) {
    for (rig::FakeObject* element : std::vector<rig::FakeObject*>{reference, tool}) {
      element->AsUnknown()->AddRef();
      list->Add(element->AsUnknown());
    }
    return S_OK;
  });
  LONG count = 0;
  SAFEARRAY* tools = SafeArrayCreateVector(VT_DISPATCH, 0, 3);  // replaced
  EXPECT_EQ(S_OK, early_->GetTrimTools(&count, &tools));
  EXPECT_EQ(2, count);
  for (LONG i = 0; i < 2; ++i) {
    ComPtr<IDispatch> element;
    ASSERT_EQ(S_OK, SafeArrayGetElement(tools, &i, element.put_void()));
    EXPECT_EQ(static_cast<IDispatch*>(i == 0 ? face : tool), element.Get());
  }
  SafeArrayDestroy(tools);
  // Late-bound, the same.
  LONG lateCount = 0;
  SAFEARRAY* lateTools = nullptr;
  VARIANT countRef;
  VariantInit(&countRef);
  countRef.vt = VT_BYREF | VT_I4;
  countRef.plVal = &lateCount;
  VARIANT toolsRef = surface_args::ArrayRef(&lateTools);
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"GetTrimTools", DISPATCH_METHOD, {countRef, toolsRef}).hr);
  EXPECT_EQ(2, lateCount);
  SafeArrayDestroy(lateTools);
  EXPECT_TRUE(Reports().empty());
}

// A tool that is neither a reference nor an automation object: its failure,
// the count 0, the holder untouched; a failed read likewise.
TEST_F(TrimSurfaceItem, AToolThatCannotGoOutLeavesTheCountZero) {
  auto* tool = Make<rig::FakeDispatch>("tool surface");
  auto* bare = Make<rig::FakeUnknown>("bare tool");
  EXPECT_CALL(*host_, GetTrimTools(_))
      .WillOnce([&](JUnknownList* list) {
        for (rig::FakeObject* element : std::vector<rig::FakeObject*>{tool, bare}) {
          element->AsUnknown()->AddRef();
          list->Add(element->AsUnknown());
        }
        return S_OK;
      })
      .WillOnce(Return(E_ACCESSDENIED));
  LONG count = 9;
  SAFEARRAY* tools = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->GetTrimTools(&count, &tools));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, tools);
  count = 9;
  EXPECT_EQ(E_ACCESSDENIED, early_->GetTrimTools(&count, &tools));
  EXPECT_EQ(0, count);
  EXPECT_EQ(E_INVALIDARG, early_->GetTrimTools(nullptr, &tools));
  EXPECT_EQ(E_INVALIDARG, early_->GetTrimTools(&count, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// Without an outer object (the item made by its creator alone) each member
// answers GetControllingUnknown's E_FAIL: reading the tools and replacing
// them report it, the side switch does not; early- and late-bound alike.
TEST(TrimSurfaceWithoutOuterObject, TheToolsReportTheMissingOuterObject) {
  rig::UnaggregatedFace<ITrimSurfaceAuto> trim(ObjectMapCreator_CDTrimSurface, DIID_TrimSurface, IID_ITrimSurfaceAuto);
  ASSERT_TRUE(trim.early && trim.late);
  SafeArrayPtr none(SafeArrayCreateVector(VT_DISPATCH, 0, 0));
  SAFEARRAY* holder = none.Get();
  LONG count = 7;
  SAFEARRAY* tools = nullptr;
  VARIANT countRef;
  VariantInit(&countRef);
  countRef.vt = VT_BYREF | VT_I4;
  countRef.plVal = &count;
  struct Case {
    const char* member;
    std::function<HRESULT()> early;
    std::function<rig::LateCall()> late;
    bool reported;
  };
  const Case cases[] = {
      {"GetTrimTools", [&] { return trim.early->GetTrimTools(&count, &tools); },
       [&] {
         return rig::Invoke(trim.late.Get(), u"GetTrimTools", DISPATCH_METHOD,
                            {countRef, surface_args::ArrayRef(&tools)});
       },
       true},
      {"SetTrimTools", [&] { return trim.early->SetTrimTools(0, &holder); },
       [&] {
         return rig::Invoke(trim.late.Get(), u"SetTrimTools", DISPATCH_METHOD,
                            {rig::VarI4(0), surface_args::ArrayRef(&holder)});
       },
       true},
      {"ToggleAreaRemovalSide", [&] { return trim.early->ToggleAreaRemovalSide(); },
       [&] { return rig::Invoke(trim.late.Get(), u"ToggleAreaRemovalSide", DISPATCH_METHOD); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    host::ClearErrorJournal();
    count = 7;
    EXPECT_EQ(E_FAIL, c.early());
    rig::ExpectMemberReport(E_FAIL, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\trimsurface",
                            "CDTrimSurface::ITrimSurfaceAutoImp", c.member);
    host::ClearErrorJournal();
    rig::LateCall late = c.late();
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_FAIL, late.scode);
    rig::ExpectMemberReport(E_FAIL, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\trimsurface",
                            "CDTrimSurface::ITrimSurfaceAutoImp", c.member);
    host::ClearErrorJournal();
    if (&c == &cases[0]) {
      EXPECT_EQ(0, count);  // the tools' count cleared before the outer object
    }
  }
  EXPECT_EQ(nullptr, tools);
}

// SetTrimTools over the feature it is edited from.
class TrimSurfaceTools : public TrimSurfaceItem {
 protected:
  void SetUp() override {
    TrimSurfaceItem::SetUp();
    context = Make<rig::FakeUnknown>("context");
    manager = Make<TrimManager>("edit-state manager");
    editedFrom = Make<TrimEditedFrom>("feature edited from");
    a = Make<rig::FakeDispatch>("tool a");
    b = Make<rig::FakeDispatch>("tool b");
    tools = surface_args::DispatchArray({a, b});
    ON_CALL(*manager, GetObjectEditState(_, _, _)).WillByDefault([this](IUnknown* object, IUnknown** out, LONG flag) {
      journal.push_back(std::string("edit state") + (object == host_->Identity() && flag == 0 ? "" : " ?"));
      (*out = editedFrom->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*editedFrom, RunSecondAction()).WillByDefault([this] {
      journal.push_back("update edited from");
      return S_OK;
    });
    ON_CALL(*host_, RedefineTrimTools(_, _, _, _, _, _))
        .WillByDefault([this](IUnknown* outer, LONG v1, LONG n, IUnknown** given, LONG v2, LONG v3) {
          std::string line = "redefine " + std::to_string(v1) + " " + std::to_string(n) + " " + std::to_string(v2) +
                             " " + std::to_string(v3);
          if (outer != host_->Identity()) line += " ?";
          for (LONG i = 0; given && i < n; ++i) redefinedWith.push_back(given[i]);
          if (!given) line += " none";
          journal.push_back(line);
          return redefinition;
        });
    ON_CALL(*host_, RunSecondAction()).WillByDefault([this] {
      journal.push_back("update trimmed");
      return S_OK;
    });
  }
  void TearDown() override {
    SafeArrayDestroy(tools);
    TrimSurfaceItem::TearDown();
  }

  rig::FakeUnknown* context = nullptr;
  TrimManager* manager = nullptr;
  TrimEditedFrom* editedFrom = nullptr;
  rig::FakeDispatch *a = nullptr, *b = nullptr;
  SAFEARRAY* tools = nullptr;
  std::vector<std::string> journal;
  std::vector<IUnknown*> redefinedWith;
  HRESULT redefinition = S_OK;

  host::ScopedOrdinal<host::Module::PartModelling, 12077> context_{[this](IUnknown* object, IUnknown** out, LONG flag) {
    journal.push_back(std::string("context") + (object == host_->Identity() && flag == 1 ? "" : " ?"));
    (*out = context->AsUnknown())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12024> manager_{[this](IUnknown* object, REFIID riid, void** out) {
    journal.push_back(std::string("manager") +
                      (object == context->AsUnknown() && IsEqualIID(riid, IID_IEditStateManager) ? "" : " ?"));
    return manager->AsUnknown()->QueryInterface(riid, out);
  }};
};

const std::vector<std::string> kTrimToolsJournal{"context", "manager", "edit state", "update edited from",
                                                 "redefine 0 2 26 2", "update trimmed"};

TEST_F(TrimSurfaceTools, ReplacesTheToolsBetweenTheTwoUpdates) {
  EXPECT_EQ(S_OK, early_->SetTrimTools(2, &tools));
  EXPECT_EQ(kTrimToolsJournal, journal);
  EXPECT_EQ((std::vector<IUnknown*>{a->AsUnknown(), b->AsUnknown()}), redefinedWith);
  journal.clear();
  VARIANT toolsRef = surface_args::ArrayRef(&tools);
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetTrimTools", DISPATCH_METHOD, {rig::VarI4(2), toolsRef}).hr);
  EXPECT_EQ(kTrimToolsJournal, journal);
  EXPECT_TRUE(Reports().empty());
}

// The trimmed surface is brought up to date also after a failed
// redefinition, whose failure is the one returned (reported, as the
// update's would be).
TEST_F(TrimSurfaceTools, AFailedRedefinitionStillUpdatesTheTrimmedSurface) {
  redefinition = E_ACCESSDENIED;
  EXPECT_CALL(*host_, RunSecondAction()).WillOnce([this] {
    journal.push_back("update trimmed");
    return E_ABORT;
  });
  EXPECT_EQ(E_ACCESSDENIED, early_->SetTrimTools(2, &tools));
  EXPECT_EQ(kTrimToolsJournal, journal);
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ(E_ACCESSDENIED, Reports()[0].hr);
  EXPECT_EQ(E_ABORT, Reports()[1].hr);
  EXPECT_EQ("CDTrimSurface::ITrimSurfaceAutoImp::SetTrimTools", Reports()[1].memberName);
  host::ClearErrorJournal();
}

// Count 0 sends no tools whatever the holder holds; a count without its array
// or beyond it reaches no host.
TEST_F(TrimSurfaceTools, CountsAndArrays) {
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(S_OK, early_->SetTrimTools(0, &none));
  EXPECT_EQ(S_OK, early_->SetTrimTools(0, nullptr));
  EXPECT_EQ((std::vector<std::string>{"context", "manager", "edit state", "update edited from", "redefine 0 0 26 2 none",
                                      "update trimmed", "context", "manager", "edit state", "update edited from",
                                      "redefine 0 0 26 2 none", "update trimmed"}),
            journal);
  journal.clear();
  EXPECT_EQ(E_INVALIDARG, early_->SetTrimTools(1, &none));
  EXPECT_EQ(E_INVALIDARG, early_->SetTrimTools(1, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->SetTrimTools(3, &tools));
  EXPECT_EQ(E_INVALIDARG, early_->SetTrimTools(-1, &tools));
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Reports().empty());
}

// A step of the set-up that gives nothing: E_POINTER, reported, nothing
// replaced.
TEST_F(TrimSurfaceTools, ASetUpStepWithoutItsObjectReplacesNothing) {
  EXPECT_CALL(*manager, GetObjectEditState(_, _, _)).WillOnce(Return(S_OK));
  EXPECT_CALL(*host_, RedefineTrimTools(_, _, _, _, _, _)).Times(0);
  EXPECT_EQ(E_POINTER, early_->SetTrimTools(2, &tools));
  rig::ExpectMemberReport(E_POINTER, rig::kReportsWithoutLine, ".\\src\\trimsurface",
                          "CDTrimSurface::ITrimSurfaceAutoImp", "SetTrimTools");
  host::ClearErrorJournal();
}

// ---------------------------------------------------------------- Add

using TrimSurfacesHost = rig::FakeHostObject<NiceMock<Mock<ITrimSurfacesInternal>>>;

class TrimSurfacesAdd : public rig::RowTest<TrimSurfacesRow, TrimSurfacesHost> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    tool = Make<rig::FakeDispatch>("tool");
    created = Make<rig::FakeDispatch>("new trimmed surface");
    tools = surface_args::DispatchArray({tool});
    ON_CALL(*host_, Add(_, _, _, _, _, _))
        .WillByDefault([this](LONG v1, LONG n, IUnknown** given, LONG v2, LONG side, IUnknown** out) {
          calls.push_back({v1, n, given ? given[0] : nullptr, v2, side});
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    SafeArrayDestroy(tools);
    FaceTest::TearDown();
  }
  struct Call {
    LONG v1, n;
    IUnknown* first;
    LONG v2, side;
  };
  rig::FakeDispatch *tool = nullptr, *created = nullptr;
  SAFEARRAY* tools = nullptr;
  std::vector<Call> calls;
};

// Sides 1 and 2 pass, any other is 44; 0 and 26 around the tools; early- and
// late-bound.
TEST_F(TrimSurfacesAdd, TheSideAndTheHostsConstants) {
  struct Case {
    LONG side, sent;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 44}, Case{3, 44}, Case{-1, 44}}) {
    SCOPED_TRACE(c.side);
    calls.clear();
    ComPtr<IDispatch> made;
    EXPECT_EQ(S_OK, early_->Add(1, &tools, c.side, made.put()));
    EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
    VARIANT toolsRef = surface_args::ArrayRef(&tools);
    rig::LateCall late =
        rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(1), toolsRef, rig::VarI4(c.side)});
    EXPECT_EQ(S_OK, late.hr);
    late.result.Clear();
    ASSERT_EQ(2u, calls.size());
    for (const Call& call : calls) {
      EXPECT_EQ(0, call.v1);
      EXPECT_EQ(1, call.n);
      EXPECT_EQ(tool->AsUnknown(), call.first);
      EXPECT_EQ(26, call.v2);
      EXPECT_EQ(c.sent, call.side);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// Count 0 sends no tools; a count without its array or beyond it reaches no
// host; a null output likewise.
TEST_F(TrimSurfacesAdd, CountsAndArrays) {
  SAFEARRAY* none = nullptr;
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(0, &none, 1, made.put()));
  EXPECT_EQ(S_OK, early_->Add(0, nullptr, 1, made.put()));
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(nullptr, calls[0].first);
  EXPECT_EQ(0, calls[0].n);
  calls.clear();
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &none, 1, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, 1, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &tools, 1, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &tools, 1, nullptr));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
