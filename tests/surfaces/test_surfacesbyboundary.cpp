// Surfaces by boundary end to end: the item's and the collection's rows of
// the common suites (the item in the newer construction-feature layout), both
// slot tables against PART.tlb; the setting (1 stays 1, anything else is 2,
// both ways; a failed read writes nothing); Add early- and late-bound: both
// lists unpacked in order, the setting left out 2, given and folded, an
// unconvertible setting's failure; a count of 0 sends no array, a count with
// no array (or one that does not hold it) reaches no host.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "idl/surfaces.h"
#include "surface_edits.h"

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

ZQ_SUITE_ROW(SurfaceByBoundaryRow, rig::FeatureRow, SurfaceByBoundary, ".\\src\\SurfaceByBoundary",
             rig::kPartServicesVariants, rig::kReorderLines);
ZQ_SUITE_ROW(SurfaceByBoundariesRow, rig::CollectionRow, SurfaceByBoundaries, ".\\src\\SurfaceByBoundarys",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(SurfaceByBoundary, SurfaceByBoundaryRow);
ZQ_COLLECTION_SUITE(SurfaceByBoundaries, SurfaceByBoundariesRow);
}  // namespace rig

namespace {

class SurfaceByBoundaryTables : public rig::ServerTest {};

// The newer construction-feature layout (no style; the name members through
// the part-modelling services), the setting (the made-up 101 is written as
// 2) and the related-object list.
TEST_F(SurfaceByBoundaryTables, SurfaceByBoundary) {
  using S = ISurfaceByBoundaryInternal;
  auto* surface = Make<rig::FeatureRecorder<S, IConstructionFeatureInternal>>("host surface by boundary",
                                                                              DIID_SurfaceByBoundary, factory_.Get());
  std::vector<rig::SlotRow> rows = surface_args::NewerFeatureRows<S>();
  for (rig::SlotRow& row : rig::ConstructionRows()) {
    const std::string member = row.member;
    if (member != "ConstructionEntrySix" && member != "ConstructionEntrySeven") rows.push_back(row);
  }
  rows.push_back({"get_BoundarySetting", {Slot<S>(6, {"out"})}});
  rows.push_back({"put_BoundarySetting", {Slot<S>(7, {"2"})}});
  rig::ExpectSlotTable(surface, {DIID_SurfaceByBoundary, IID_ISurfaceByBoundaryAuto, rows,
                                 {{"get_SuppressVariable", "SurfaceByBoundary/CommonFeatureMembers.SuppressVariable"}}});
}

// Add needs counts its arrays hold: checked below.
TEST_F(SurfaceByBoundaryTables, SurfaceByBoundaries) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<ISurfaceByBoundariesInternal>>>(
      "host surfaces by boundary", DIID_SurfaceByBoundaries, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_SurfaceByBoundaries, IID_ISurfaceByBoundariesAuto,
                              rig::CommonCollectionRows<ISurfaceByBoundariesInternal>(),
                              {{"Add", "SurfaceByBoundariesAdd.UnpacksBothListsAndFoldsTheSetting"}}});
}

// ---------------------------------------------------------------- the setting

using SurfaceByBoundaryHost = rig::FakeHostObject<NiceMock<Mock<ISurfaceByBoundaryInternal>>>;

class SurfaceByBoundaryItem : public rig::RowTest<SurfaceByBoundaryRow, SurfaceByBoundaryHost> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    ON_CALL(*host_, GetBoundarySetting(_)).WillByDefault([this](LONG* value) {
      *value = stored;
      return S_OK;
    });
    ON_CALL(*host_, SetBoundarySetting(_)).WillByDefault([this](LONG value) {
      stored = value;
      return S_OK;
    });
  }
  LONG stored = 0;
};

// Every value but 1 is 2, written (early- and late-bound) and read.
TEST_F(SurfaceByBoundaryItem, TheSettingFoldsEveryOtherValueToTwo) {
  struct Case {
    LONG value;
    LONG folded;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 2}, Case{3, 2}, Case{-1, 2}, Case{44, 2}}) {
    SCOPED_TRACE(c.value);
    stored = 7;
    EXPECT_EQ(S_OK, early_->put_BoundarySetting(c.value));
    EXPECT_EQ(c.folded, stored);
    stored = 7;
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"BoundarySetting", DISPATCH_PROPERTYPUT, {rig::VarI4(c.value)}).hr);
    EXPECT_EQ(c.folded, stored);
    stored = c.value;
    LONG read = 0;
    EXPECT_EQ(S_OK, early_->get_BoundarySetting(&read));
    EXPECT_EQ(c.folded, read);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"BoundarySetting", DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(c.folded, late.result.lVal);
  }
  EXPECT_TRUE(Reports().empty());
}

// A failed read writes nothing and is returned unreported; a null output asks
// the host nothing.
TEST_F(SurfaceByBoundaryItem, AFailedReadWritesNothing) {
  EXPECT_CALL(*host_, GetBoundarySetting(_)).WillOnce(Return(E_ACCESSDENIED));
  LONG read = 5;
  EXPECT_EQ(E_ACCESSDENIED, early_->get_BoundarySetting(&read));
  EXPECT_EQ(5, read);
  EXPECT_EQ(E_INVALIDARG, early_->get_BoundarySetting(nullptr));
  EXPECT_CALL(*host_, SetBoundarySetting(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, early_->put_BoundarySetting(1));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- Add

using SurfaceByBoundariesHost = rig::FakeHostObject<NiceMock<Mock<ISurfaceByBoundariesInternal>>>;

class SurfaceByBoundariesAdd : public rig::RowTest<SurfaceByBoundariesRow, SurfaceByBoundariesHost> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    a = Make<rig::FakeDispatch>("a");
    b = Make<rig::FakeDispatch>("b");
    c = Make<rig::FakeDispatch>("c");
    created = Make<rig::FakeDispatch>("new surface");
    first = surface_args::DispatchArray({a, b});
    second = surface_args::DispatchArray({c});
    ON_CALL(*host_, Add(_, _, _, _, _, _))
        .WillByDefault([this](LONG firstCount, IUnknown** firstObjects, LONG secondCount, IUnknown** secondObjects,
                              LONG setting, IUnknown** out) {
          seen.push_back({firstCount, firstObjects ? std::vector<IUnknown*>(firstObjects, firstObjects + firstCount)
                                                   : std::vector<IUnknown*>{},
                          firstObjects == nullptr, secondCount,
                          secondObjects ? std::vector<IUnknown*>(secondObjects, secondObjects + secondCount)
                                        : std::vector<IUnknown*>{},
                          secondObjects == nullptr, setting});
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    SafeArrayDestroy(first);
    SafeArrayDestroy(second);
    FaceTest::TearDown();
  }
  struct Seen {
    LONG firstCount;
    std::vector<IUnknown*> firstObjects;
    bool firstNull;
    LONG secondCount;
    std::vector<IUnknown*> secondObjects;
    bool secondNull;
    LONG setting;
  };
  rig::FakeDispatch *a = nullptr, *b = nullptr, *c = nullptr, *created = nullptr;
  SAFEARRAY *first = nullptr, *second = nullptr;
  std::vector<Seen> seen;
};

// Both lists in order; the setting left out is 2, given it is folded (only 1
// stays 1); early- and late-bound.
TEST_F(SurfaceByBoundariesAdd, UnpacksBothListsAndFoldsTheSetting) {
  VARIANT missing;
  VariantInit(&missing);
  VARIANT notFound;
  VariantInit(&notFound);
  notFound.vt = VT_ERROR;
  notFound.scode = DISP_E_PARAMNOTFOUND;
  struct Case {
    VARIANT setting;
    LONG sent;
  };
  const Case cases[] = {{missing, 2},           {notFound, 2},           {rig::VarI4(1), 1}, {rig::VarI4(2), 2},
                        {rig::VarI4(0), 2},     {rig::VarI4(3), 2},      {rig::VarI4(-1), 2}};
  for (const Case& k : cases) {
    ComPtr<IDispatch> made;
    EXPECT_EQ(S_OK, early_->Add(2, &first, 1, &second, k.setting, made.put()));
    EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(k.sent, seen.back().setting);
  }
  const Seen& last = seen.back();
  EXPECT_EQ(2, last.firstCount);
  EXPECT_EQ((std::vector<IUnknown*>{a->AsUnknown(), b->AsUnknown()}), last.firstObjects);
  EXPECT_EQ(1, last.secondCount);
  EXPECT_EQ((std::vector<IUnknown*>{c->AsUnknown()}), last.secondObjects);
  // Late-bound: the setting left out, then given.
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), surface_args::ArrayRef(&first), rig::VarI4(1), surface_args::ArrayRef(&second)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(2, seen.back().setting);
  late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                     {rig::VarI4(2), surface_args::ArrayRef(&first), rig::VarI4(1), surface_args::ArrayRef(&second), rig::VarI4(1)});
  EXPECT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(1, seen.back().setting);
  EXPECT_EQ((std::vector<IUnknown*>{c->AsUnknown()}), seen.back().secondObjects);
  EXPECT_TRUE(Reports().empty());
}

// A count of 0 sends a null array, whatever the holder holds; a count with no
// array, or more than the array holds, reaches no host.
TEST_F(SurfaceByBoundariesAdd, CountsAndArrays) {
  VARIANT setting = rig::VarI4(1);
  SAFEARRAY* none = nullptr;
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(0, nullptr, 0, &none, setting, made.put()));
  EXPECT_EQ(S_OK, early_->Add(0, &first, 1, &second, setting, made.put()));
  ASSERT_EQ(2u, seen.size());
  EXPECT_TRUE(seen[0].firstNull && seen[0].secondNull);
  EXPECT_EQ(0, seen[0].firstCount);
  EXPECT_EQ(0, seen[0].secondCount);
  EXPECT_TRUE(seen[1].firstNull);
  EXPECT_FALSE(seen[1].secondNull);
  seen.clear();
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, 1, &second, setting, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &first, 1, &none, setting, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, &first, 1, &second, setting, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &first, -1, &second, setting, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &first, 1, &second, setting, nullptr));
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(1), surface_args::ArrayRef(&none), rig::VarI4(1), surface_args::ArrayRef(&second)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(Reports().empty());
}

// An unconvertible setting: its failure, nothing created; the host's failure
// unreported; a surface without a face reported.
TEST_F(SurfaceByBoundariesAdd, FailuresOfTheSettingTheHostAndTheNewSurface) {
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"not a number");
  ComPtr<IDispatch> made;
  const HRESULT unconverted = early_->Add(2, &first, 1, &second, text, made.put());
  VariantClear(&text);
  EXPECT_TRUE(FAILED(unconverted));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(nullptr, made.Get());
  auto* plain = Make<rig::FakeUnknown>("surface without a face");
  EXPECT_CALL(*host_, Add(_, _, _, _, _, _))
      .WillOnce(Return(E_ACCESSDENIED))
      .WillOnce([plain](LONG, IUnknown**, LONG, IUnknown**, LONG, IUnknown** out) {
        (*out = plain->AsUnknown())->AddRef();
        return S_OK;
      });
  VARIANT setting = rig::VarI4(2);
  EXPECT_EQ(E_ACCESSDENIED, early_->Add(2, &first, 1, &second, setting, made.put()));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->Add(2, &first, 1, &second, setting, made.put()));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\SurfaceByBoundarys",
                          "CDSurfaceByBoundaries::ISurfaceByBoundariesAutoImp", "Add");
  host::ClearErrorJournal();
}

}  // namespace
