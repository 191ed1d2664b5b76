// Rip edges and their collection, end to end: the rows of the common feature
// and collection members, the slot tables against PART.tlb, the collection's
// parent through the part-modelling services' lookup, and Add: what reaches
// the host's add (the objects' host objects or the objects themselves, the
// double 0.0), what is refused before it, what is reported.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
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

constexpr const char* kRipEdgeSource = ".\\src\\CDRipEdge";

// The newer sheet-metal items: parent with fallback, the name pair through
// the part-modelling services; only the application and GetStyle report.
ZQ_SUITE_ROW(RipEdgeRow, rig::FeatureRow, RipEdge, kRipEdgeSource, rig::kPartServicesVariants,
             sheetmetal_test::kNewerItemLines);
ZQ_SUITE_ROW(RipEdgesRow, rig::CollectionRow, RipEdges, kRipEdgeSource, rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(RipEdge, RipEdgeRow);
ZQ_COLLECTION_SUITE(RipEdges, RipEdgesRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class RipEdgeSlotTables : public rig::ServerTest {};

// The common rows it has (the name pair reaches no internal slot), and slot
// 6 of its own interface with the client's two outputs.
TEST_F(RipEdgeSlotTables, RipEdge) {
  using R = IRipEdgeInternal;
  auto* ripEdge = Make<rig::FeatureRecorder<R>>("host rip edge", DIID_RipEdge, factory_.Get());
  std::vector<rig::SlotRow> rows = sheetmetal_test::NewerItemRows<R>();
  rows.push_back({"GetRipEdgeValues6", {rig::Slot<R>(6, {rig::kClientArgs})}});
  rig::ExpectSlotTable(ripEdge, {DIID_RipEdge, IID_IRipEdgeAuto, rows, sheetmetal_test::NewerItemElsewhere("RipEdge")});
}

TEST_F(RipEdgeSlotTables, RipEdges) {
  using L = IRipEdgesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host rip edges", DIID_RipEdges, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_RipEdges, IID_IRipEdgesAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "RipEdgesAdd.HostObjectsOrTheObjectsAndZero"}}});
}

// ---------------------------------------------------------------- the collection

using RipEdgesHost = rig::FakeHostObject<testing::StrictMock<Mock<IRipEdgesInternal>>>;

SAFEARRAY* RipEdgeArray(VARTYPE vt, const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
    IUnknown* object = objects[static_cast<std::size_t>(i)]->AsUnknown();
    if (vt == VT_VARIANT) {
      VARIANT element = rig::VarObject(static_cast<IDispatch*>(object));
      SafeArrayPutElement(array, &i, &element);
    } else {
      SafeArrayPutElement(array, &i, object);
    }
  }
  return array;
}

class RipEdgesAdd : public rig::FaceTest<RipEdgesHost, IRipEdgesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    ripEdges = Open("host rip edges", DIID_RipEdges, IID_IRipEdgesAuto);
    known = Make<rig::FakeDispatch>("known edge");
    unknown = Make<rig::FakeDispatch>("unknown edge");
    hostKnown = Make<rig::FakeUnknown>("host edge");
    created = Make<rig::FakeDispatch>("new rip edge");
    array.Attach(RipEdgeArray(VT_DISPATCH, {known, unknown}));
    holder = array.Get();
  }
  void TearDown() override {
    array.Reset();
    FaceTest::TearDown();
  }
  // The framework-automation module knows the first edge, not the second.
  auto Behind() { return sheetmetal_test::KnownHostObjects({{known, hostKnown}}); }
  // The host's add with the known edge's host object, the unknown edge itself
  // and 0.0.
  auto Creates(rig::FakeObject* made) {
    return [this, made](LONG, IUnknown** objects, DOUBLE, IUnknown** out) {
      EXPECT_EQ(hostKnown->AsUnknown(), objects[0]);
      EXPECT_EQ(unknown->AsUnknown(), objects[1]);
      *out = made ? made->AsUnknown() : nullptr;
      if (*out) (*out)->AddRef();
      return S_OK;
    };
  }
  rig::LateCall AddLate(LONG count) {
    VARIANT objects;
    objects.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    objects.pparray = &holder;
    return rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(count), objects});
  }

  RipEdgesHost* ripEdges = nullptr;
  rig::FakeDispatch* known = nullptr;
  rig::FakeDispatch* unknown = nullptr;
  rig::FakeUnknown* hostKnown = nullptr;
  rig::FakeDispatch* created = nullptr;
  SafeArrayPtr array;
  SAFEARRAY* holder = nullptr;
};

// Each object as its host object, or as itself where the host module has
// none; the double is always 0.0; the caller holds the new rip edge's one
// reference; early- and late-bound.
TEST_F(RipEdgesAdd, HostObjectsOrTheObjectsAndZero) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  EXPECT_CALL(*ripEdges, Add(2, _, 0.0, _)).Times(2).WillRepeatedly(Creates(created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(2, &holder, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  EXPECT_EQ(2, created->RefCount());
  out->Release();
  rig::LateCall late = AddLate(2);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// Refused before any host call, unreported, the output null: a count of 0 or
// below, one beyond the array, a null array or holder; a null output.
TEST_F(RipEdgesAdd, RefusalsClearTheOutput) {
  SAFEARRAY* none = nullptr;
  const struct {
    LONG count;
    SAFEARRAY** holder;
  } cases[] = {{0, &holder}, {-1, &holder}, {3, &holder}, {2, nullptr}, {2, &none}};
  for (const auto& c : cases) {
    IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
    EXPECT_EQ(E_INVALIDARG, early_->Add(c.count, c.holder, &out)) << c.count;
    EXPECT_EQ(nullptr, out);
  }
  EXPECT_EQ(E_INVALIDARG, sheetmetal_test::LateHr(AddLate(0)));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &holder, nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_TRUE(Reports().empty());
}

// A failed read of the array is reported under Add; an element whose
// identity query gives nothing, the host's failure, a success without a new
// rip edge (E_POINTER) and a new rip edge without a face are returned
// unreported; the output stays null and every reference comes back.
TEST_F(RipEdgesAdd, FailuresAndTheOneReport) {
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(Behind());
  IDispatch* out = nullptr;
  SafeArrayPtr numbers(SafeArrayCreateVector(VT_VARIANT, 0, 1));
  LONG at = 0;
  VARIANT number = rig::VarI4(5);
  SafeArrayPutElement(numbers.Get(), &at, &number);
  SAFEARRAY* numberHolder = numbers.Get();
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early_->Add(1, &numberHolder, &out));
  rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, rig::kReportsWithoutLine, kRipEdgeSource,
                          "CDRipEdges::IRipEdgesAutoImp", "Add");
  host::ClearErrorJournal();

  auto* hollow = Make<rig::RefusingDispatch>("hollow edge", S_OK);
  SafeArrayPtr withHollow(RipEdgeArray(VT_VARIANT, {hollow}));
  SAFEARRAY* hollowHolder = withHollow.Get();
  EXPECT_EQ(E_POINTER, early_->Add(1, &hollowHolder, &out));

  auto* faceless = Make<rig::FakeUnknown>("new rip edge without a face");
  EXPECT_CALL(*ripEdges, Add(2, _, 0.0, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Creates(nullptr))
      .WillOnce(Creates(faceless));
  EXPECT_EQ(E_ABORT, early_->Add(2, &holder, &out));
  EXPECT_EQ(E_POINTER, early_->Add(2, &holder, &out));
  EXPECT_EQ(E_NOINTERFACE, early_->Add(2, &holder, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(1, hostKnown->RefCount());
  EXPECT_EQ(1, faceless->RefCount());
}

// The collection's parent: slot 4, or when it fails the document that owns
// the collection (the part-modelling services' lookup), nothing reported.
TEST_F(RipEdgesAdd, ParentFallsBackOnTheOwningDocument) {
  auto* parent = Make<rig::FakeDispatch>("model");
  auto* document = Make<rig::FakeDispatch>("document");
  host::ScopedOrdinal<Module::PartModelling, 12045> lookup([&](IUnknown* object, REFIID riid, void** found) {
    EXPECT_EQ(ripEdges->AsUnknown(), object);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    document->AddRef();
    *found = document->AsUnknown();
    return S_OK;
  });
  EXPECT_CALL(*ripEdges, GetParent(_)).WillOnce(rig::GiveObject(parent)).WillOnce(Return(E_FAIL));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(parent), out);
  out->Release();
  ASSERT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(document), out);
  out->Release();
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the item

using RipEdgeHost = rig::FakeHostObject<testing::StrictMock<Mock<IRipEdgeInternal>>>;

class RipEdgeValues : public rig::FaceTest<RipEdgeHost, IRipEdgeAuto> {};

// Slot 6 fills the client's two outputs; its failure is returned
// unreported; a null output never reaches the host.
TEST_F(RipEdgeValues, BothOutputsFromSlotSix) {
  RipEdgeHost* ripEdge = Open("host rip edge", DIID_RipEdge, IID_IRipEdgeAuto);
  EXPECT_CALL(*ripEdge, GetValues6(_, _))
      .WillOnce([](LONG_PTR* first, LONG_PTR* second) {
        *first = 11;
        *second = 12;
        return S_OK;
      })
      .WillOnce(Return(E_ABORT));
  LONG_PTR first = 0, second = 0;
  ASSERT_EQ(S_OK, early_->GetRipEdgeValues6(&first, &second));
  EXPECT_EQ(11, first);
  EXPECT_EQ(12, second);
  EXPECT_EQ(E_ABORT, early_->GetRipEdgeValues6(&first, &second));
  EXPECT_EQ(E_INVALIDARG, early_->GetRipEdgeValues6(nullptr, &second));
  EXPECT_EQ(E_INVALIDARG, early_->GetRipEdgeValues6(&first, nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
