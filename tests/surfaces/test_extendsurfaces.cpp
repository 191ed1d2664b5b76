// Extended surfaces end to end: the item's and the collection's rows of the
// common suites, both slot tables against PART.tlb; the extension-type table
// both ways (outside 1-5 written as 44, read as 0; the host's value read into
// 44 first), the distance passed through, the property members' reports;
// Add (type 1 or 2, one surface) and AddEx (type 3 to 5, no surface) early-
// and late-bound, a type the adder does not take refused and reported before
// any host call, a count of 0 sending no edges and a count without its array
// reaching no host; ValidEdge (VARIANT_TRUE only for S_OK, the host's answer
// returned).
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/surfaces.h"
#include "surface_edits.h"

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

ZQ_SUITE_ROW(ExtendSurfaceRow, rig::FeatureRow, ExtendSurface, ".\\src\\extendsurface", rig::kPartServicesVariants,
             {.application = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(ExtendSurfacesRow, rig::CollectionRow, ExtendSurfaces, ".\\src\\extendsurfaces",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ExtendSurface, ExtendSurfaceRow);
ZQ_COLLECTION_SUITE(ExtendSurfaces, ExtendSurfacesRow);
}  // namespace rig

namespace {

class ExtendSurfaceTables : public rig::ServerTest {};

// The newer common feature members this item has (no style, Reorder, second
// call or suppress variable; the name members through the part-modelling
// services), the distance and the extension type (the made-up 101 written
// as 44).
TEST_F(ExtendSurfaceTables, ExtendSurface) {
  using E = IExtendSurfaceInternal;
  auto* surface = Make<rig::FeatureRecorder<E>>("host extended surface", DIID_ExtendSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = surface_args::NewerFeatureRows<E>({"Reorder", "FeatureEntryTwentyFour"});
  rig::AddClientArgRows<E>(rows, {{"get_Distance", 8}, {"put_Distance", 9}});
  rows.push_back({"get_ExtensionType", {Slot<E>(6, {"out"})}});
  rows.push_back({"put_ExtensionType", {Slot<E>(7)}});
  rig::ExpectSlotTable(surface, {DIID_ExtendSurface, IID_IExtendSurfaceAuto, rows, {}});
}

// The made-up extension types (105 and 104) are taken by neither adder: no
// host call. Their calls are checked below.
TEST_F(ExtendSurfaceTables, ExtendSurfaces) {
  using E = IExtendSurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<E>>>("host extended surfaces", DIID_ExtendSurfaces,
                                                            factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<E>();
  rows.push_back({"Add", {}});
  rows.push_back({"AddEx", {}});
  rows.push_back({"ValidEdge", {Slot<E>(9)}});
  rig::ExpectSlotTable(list, {DIID_ExtendSurfaces, IID_IExtendSurfacesAuto, rows, {}});
}

// ---------------------------------------------------------------- the item

using ExtendSurfaceHost = rig::FakeHostObject<NiceMock<Mock<IExtendSurfaceInternal>>>;

class ExtendSurfaceItem : public rig::FaceTest<ExtendSurfaceHost, IExtendSurfaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surface = Open("host extended surface", DIID_ExtendSurface, IID_IExtendSurfaceAuto);
    ASSERT_TRUE(early_);
    ON_CALL(*surface, GetExtensionType(_)).WillByDefault([this](LONG* type) {
      presets.push_back(*type);
      *type = stored;
      return S_OK;
    });
    ON_CALL(*surface, SetExtensionType(_)).WillByDefault([this](const LONG* type) {
      stored = *type;
      return S_OK;
    });
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\extendsurface",
                            "CDExtendSurface::IExtendSurfaceAutoImp", member);
    host::ClearErrorJournal();
  }
  ExtendSurfaceHost* surface = nullptr;
  LONG stored = 0;
  std::vector<LONG> presets;
};

// The five types both ways; anything else is written as 44 and any host value
// outside the table (44 among them) reads 0; early- and late-bound.
TEST_F(ExtendSurfaceItem, TheExtensionTypeTable) {
  struct Case {
    LONG client, host;
  };
  for (const Case& c : {Case{1, 113}, Case{2, 31}, Case{3, 183}, Case{4, 184}, Case{5, 185}, Case{0, 44},
                        Case{6, 44}, Case{-1, 44}}) {
    SCOPED_TRACE(c.client);
    stored = 7;
    EXPECT_EQ(S_OK, early_->put_ExtensionType(c.client));
    EXPECT_EQ(c.host, stored);
    stored = 7;
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ExtensionType", DISPATCH_PROPERTYPUT, {rig::VarI4(c.client)}).hr);
    EXPECT_EQ(c.host, stored);
    const LONG read = c.host == 44 ? 0 : c.client;
    LONG type = -5;
    EXPECT_EQ(S_OK, early_->get_ExtensionType(&type));
    EXPECT_EQ(read, type);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"ExtensionType", DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(read, late.result.lVal);
  }
  stored = 112;
  LONG type = -5;
  EXPECT_EQ(S_OK, early_->get_ExtensionType(&type));
  EXPECT_EQ(0, type);
  // The host reads into 44: one that writes nothing reads 0.
  EXPECT_EQ(std::vector<LONG>(presets.size(), 44), presets);
  EXPECT_CALL(*surface, GetExtensionType(_)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->get_ExtensionType(&type));
  EXPECT_EQ(0, type);
  EXPECT_TRUE(Reports().empty());
}

// The type's failed read is reported, its output untouched; the failed write
// and the distance's host failures are not; a null output is refused,
// reported.
TEST_F(ExtendSurfaceItem, ReportsOfThePropertyMembers) {
  EXPECT_CALL(*surface, GetExtensionType(_)).WillOnce(Return(E_ACCESSDENIED));
  LONG type = 3;
  EXPECT_EQ(E_ACCESSDENIED, early_->get_ExtensionType(&type));
  EXPECT_EQ(3, type);
  ExpectReport(E_ACCESSDENIED, "get_ExtensionType");
  EXPECT_EQ(E_INVALIDARG, early_->get_ExtensionType(nullptr));
  ExpectReport(E_INVALIDARG, "get_ExtensionType");
  EXPECT_EQ(E_INVALIDARG, early_->get_Distance(nullptr));
  ExpectReport(E_INVALIDARG, "get_Distance");
  EXPECT_CALL(*surface, SetExtensionType(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_CALL(*surface, GetDistance(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_CALL(*surface, SetDistance(2.5)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ACCESSDENIED, early_->put_ExtensionType(1));
  DOUBLE distance = 0;
  EXPECT_EQ(E_ACCESSDENIED, early_->get_Distance(&distance));
  EXPECT_EQ(E_ABORT, early_->put_Distance(2.5));
  EXPECT_TRUE(Reports().empty());
  // A host object without the interface: reported by every property member.
  surface->Refuse(IID_IExtendSurfaceInternal);
  EXPECT_EQ(E_NOINTERFACE, early_->put_Distance(1.0));
  ExpectReport(E_NOINTERFACE, "put_Distance");
  EXPECT_EQ(E_NOINTERFACE, early_->put_ExtensionType(1));
  ExpectReport(E_NOINTERFACE, "put_ExtensionType");
}

// The distance: the caller's output handed to the host, the value passed as
// it came.
TEST_F(ExtendSurfaceItem, TheDistancePassesThrough) {
  DOUBLE distance = 0;
  EXPECT_CALL(*surface, GetDistance(&distance)).WillOnce([](DOUBLE* out) {
    *out = 12.75;
    return S_OK;
  });
  EXPECT_CALL(*surface, SetDistance(-3.5)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->get_Distance(&distance));
  EXPECT_EQ(12.75, distance);
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Distance", DISPATCH_PROPERTYPUT, {rig::VarR8(-3.5)}).hr);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the collection

using ExtendSurfacesHost = rig::FakeHostObject<NiceMock<Mock<IExtendSurfacesInternal>>>;

class ExtendSurfacesAdd : public rig::FaceTest<ExtendSurfacesHost, IExtendSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surfaces = Open("host extended surfaces", DIID_ExtendSurfaces, IID_IExtendSurfacesAuto);
    ASSERT_TRUE(early_);
    surface = Make<rig::FakeDispatch>("surface");
    e1 = Make<rig::FakeDispatch>("edge 1");
    e2 = Make<rig::FakeDispatch>("edge 2");
    created = Make<rig::FakeDispatch>("new extended surface");
    edges = surface_args::DispatchArray({e1, e2});
    ON_CALL(*surfaces, Add(_, _, _, _, _, _, _))
        .WillByDefault([this](LONG surfaceCount, IUnknown** given, LONG edgeCount, IUnknown** edgeList,
                              DOUBLE distance, LONG type, IUnknown** out) {
          Call call{surfaceCount, {}, given == nullptr, edgeCount, {}, edgeList == nullptr, distance, type};
          for (LONG i = 0; given && i < surfaceCount; ++i) call.surfaces.push_back(given[i]);
          for (LONG i = 0; edgeList && i < edgeCount; ++i) call.edges.push_back(edgeList[i]);
          calls.push_back(call);
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    SafeArrayDestroy(edges);
    FaceTest::TearDown();
  }
  struct Call {
    LONG surfaceCount;
    std::vector<IUnknown*> surfaces;
    bool noSurfaces;
    LONG edgeCount;
    std::vector<IUnknown*> edges;
    bool noEdges;
    DOUBLE distance;
    LONG type;
  };
  ExtendSurfacesHost* surfaces = nullptr;
  rig::FakeDispatch *surface = nullptr, *e1 = nullptr, *e2 = nullptr, *created = nullptr;
  SAFEARRAY* edges = nullptr;
  std::vector<Call> calls;
};

// Add: (1, [surface], n, edges, distance, 113 or 31); AddEx: (0, null, n,
// edges, distance, 183-185); early- and late-bound.
TEST_F(ExtendSurfacesAdd, AddAndAddExReachSlotEight) {
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(surface, 2, &edges, 4.5, 1, made.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {surface_args::ObjectArg(surface), rig::VarI4(2), surface_args::ArrayRef(&edges), rig::VarR8(4.5), rig::VarI4(2)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  for (LONG type : {3, 4, 5}) EXPECT_EQ(S_OK, early_->AddEx(1, &edges, 0.25, type, made.put()));
  late = rig::Invoke(dispatch_.Get(), u"AddEx", DISPATCH_METHOD,
                     {rig::VarI4(2), surface_args::ArrayRef(&edges), rig::VarR8(0.25), rig::VarI4(5)});
  EXPECT_EQ(S_OK, late.hr);
  late.result.Clear();
  ASSERT_EQ(6u, calls.size());
  const std::vector<LONG> types{113, 31, 183, 184, 185, 185};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    const Call& call = calls[i];
    EXPECT_EQ(types[i], call.type);
    if (i < 2) {
      EXPECT_EQ(1, call.surfaceCount);
      EXPECT_EQ(std::vector<IUnknown*>{surface->AsUnknown()}, call.surfaces);
      EXPECT_EQ(2, call.edgeCount);
      EXPECT_EQ((std::vector<IUnknown*>{e1->AsUnknown(), e2->AsUnknown()}), call.edges);
      EXPECT_EQ(4.5, call.distance);
    } else {
      EXPECT_EQ(0, call.surfaceCount);
      EXPECT_TRUE(call.noSurfaces);
      EXPECT_EQ(i == 5 ? 2 : 1, call.edgeCount);
      EXPECT_EQ(e1->AsUnknown(), call.edges.at(0));
      EXPECT_EQ(0.25, call.distance);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// A type the adder does not take (Add: 3, 0; AddEx: 1, 6), a null surface:
// E_INVALIDARG reported, no host call.
TEST_F(ExtendSurfacesAdd, ATypeTheAdderDoesNotTakeReachesNoHost) {
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _)).Times(0);
  const auto expectReport = [](const char* member) {
    rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\extendsurfaces",
                            "CDExtendSurfaces::IExtendSurfacesAutoImp", member);
    host::ClearErrorJournal();
  };
  ComPtr<IDispatch> made;
  for (LONG type : {3, 0}) {
    EXPECT_EQ(E_INVALIDARG, early_->Add(surface, 2, &edges, 1.0, type, made.put()));
    expectReport("Add");
  }
  for (LONG type : {1, 6}) {
    EXPECT_EQ(E_INVALIDARG, early_->AddEx(2, &edges, 1.0, type, made.put()));
    expectReport("AddEx");
  }
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                  {surface_args::ObjectArg(surface), rig::VarI4(2), surface_args::ArrayRef(&edges), rig::VarR8(1.0), rig::VarI4(3)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  expectReport("Add");
  late = rig::Invoke(dispatch_.Get(), u"AddEx", DISPATCH_METHOD,
                     {rig::VarI4(2), surface_args::ArrayRef(&edges), rig::VarR8(1.0), rig::VarI4(1)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  expectReport("AddEx");
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, 2, &edges, 1.0, 1, made.put()));
  expectReport("Add");
  EXPECT_EQ(nullptr, made.Get());
}

// Count 0 sends no edges whatever the holder holds; a count without its array
// or beyond it reaches no host.
TEST_F(ExtendSurfacesAdd, CountsAndArrays) {
  SAFEARRAY* none = nullptr;
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(surface, 0, &none, 1.0, 1, made.put()));
  EXPECT_EQ(S_OK, early_->AddEx(0, nullptr, 1.0, 3, made.put()));
  ASSERT_EQ(2u, calls.size());
  for (const Call& call : calls) {
    EXPECT_EQ(0, call.edgeCount);
    EXPECT_TRUE(call.noEdges);
  }
  calls.clear();
  EXPECT_EQ(E_INVALIDARG, early_->Add(surface, 1, &none, 1.0, 1, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->AddEx(1, nullptr, 1.0, 3, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->AddEx(3, &edges, 1.0, 3, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->AddEx(-1, &edges, 1.0, 3, made.put()));
  EXPECT_TRUE(calls.empty());
  host::ClearErrorJournal();
}

// What reports: the surface of Add that is missing, answers no IUnknown or
// gives nothing for it; an edge of ValidEdge that does the same; a type the
// adder does not take, also with edges beyond their array (the type is
// checked first). The edges' own refusal does not. Early- and late-bound.
TEST_F(ExtendSurfacesAdd, TheSurfaceAndEdgeReports) {
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _)).Times(0);
  EXPECT_CALL(*surfaces, ValidEdge(_)).Times(0);
  auto* refusing = Make<rig::RefusingDispatch>("without identity");
  auto* empty = Make<rig::RefusingDispatch>("identity is nothing", S_OK);
  struct Case {
    const char* name;
    const char* member;
    IDispatch* object;  // the surface or the edge
    LONG count;
    LONG type;
    HRESULT expected;
    bool reported;
  };
  const Case cases[] = {
      {"surface without identity", "Add", refusing, 2, 1, E_NOINTERFACE, true},
      {"surface whose identity is nothing", "Add", empty, 2, 1, E_POINTER, true},
      {"edges beyond their array", "Add", surface, 3, 1, E_INVALIDARG, false},
      {"a type Add does not take, edges beyond", "Add", surface, 3, 4, E_INVALIDARG, true},
      {"AddEx: edges beyond their array", "AddEx", nullptr, 3, 3, E_INVALIDARG, false},
      {"AddEx: a type it does not take, edges beyond", "AddEx", nullptr, 3, 2, E_INVALIDARG, true},
      {"edge without identity", "ValidEdge", refusing, 0, 0, E_NOINTERFACE, true},
      {"edge whose identity is nothing", "ValidEdge", empty, 0, 0, E_POINTER, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string member = c.member;
    ComPtr<IDispatch> made;
    VARIANT_BOOL valid = VARIANT_TRUE;
    const HRESULT hr = member == "Add"     ? early_->Add(c.object, c.count, &edges, 1.0, c.type, made.put())
                       : member == "AddEx" ? early_->AddEx(c.count, &edges, 1.0, c.type, made.put())
                                           : early_->ValidEdge(c.object, &valid);
    EXPECT_EQ(c.expected, hr);
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\extendsurfaces",
                            "CDExtendSurfaces::IExtendSurfacesAutoImp", c.member);
    host::ClearErrorJournal();
    rig::LateCall late =
        member == "Add"
            ? rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                          {rig::VarObject(c.object), rig::VarI4(c.count), surface_args::ArrayRef(&edges),
                           rig::VarR8(1.0), rig::VarI4(c.type)})
        : member == "AddEx"
            ? rig::Invoke(dispatch_.Get(), u"AddEx", DISPATCH_METHOD,
                          {rig::VarI4(c.count), surface_args::ArrayRef(&edges), rig::VarR8(1.0), rig::VarI4(c.type)})
            : rig::Invoke(dispatch_.Get(), u"ValidEdge", DISPATCH_METHOD, {rig::VarObject(c.object)});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(c.expected, late.scode);
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\extendsurfaces",
                            "CDExtendSurfaces::IExtendSurfacesAutoImp", c.member);
    host::ClearErrorJournal();
  }
  EXPECT_TRUE(calls.empty());
}

// VARIANT_TRUE only for S_OK; S_FALSE and failures give VARIANT_FALSE and are
// returned (early-bound) unreported; no edge or output is refused, reported.
TEST_F(ExtendSurfacesAdd, ValidEdge) {
  std::vector<IUnknown*> tested;
  EXPECT_CALL(*surfaces, ValidEdge(_))
      .WillOnce([&](IUnknown* edge) {
        tested.push_back(edge);
        return S_OK;
      })
      .WillOnce(Return(S_FALSE))
      .WillOnce(Return(S_FALSE))
      .WillOnce(Return(E_ACCESSDENIED));
  VARIANT_BOOL valid = VARIANT_FALSE;
  EXPECT_EQ(S_OK, early_->ValidEdge(e1, &valid));
  EXPECT_EQ(VARIANT_TRUE, valid);
  EXPECT_EQ(std::vector<IUnknown*>{e1->AsUnknown()}, tested);
  EXPECT_EQ(S_FALSE, early_->ValidEdge(e1, &valid));
  EXPECT_EQ(VARIANT_FALSE, valid);
  // Late-bound, a success code of the member is S_OK from Invoke.
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"ValidEdge", DISPATCH_METHOD, {surface_args::ObjectArg(e2)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_BOOL, late.result.vt);
  EXPECT_EQ(VARIANT_FALSE, late.result.boolVal);
  valid = VARIANT_TRUE;
  EXPECT_EQ(E_ACCESSDENIED, early_->ValidEdge(e1, &valid));
  EXPECT_EQ(VARIANT_FALSE, valid);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->ValidEdge(nullptr, &valid));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\extendsurfaces",
                          "CDExtendSurfaces::IExtendSurfacesAutoImp", "ValidEdge");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, early_->ValidEdge(e1, nullptr));
  host::ClearErrorJournal();
}

}  // namespace
