// Dimples and their collection, end to end: the rows of the common feature
// and collection members, the slot tables against PART.tlb, the dimple's
// kinds translated both ways, and Add's defaults, translations and refusals.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The application, get_Profile, GetStyle and the suppress variable report;
// the parent, edges, faces, Reorder and put_Profile do not.
ZQ_SUITE_ROW(DimpleRow, rig::FeatureRow, Dimple, ".\\src\\Cddimple", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(DimplesRow, rig::CollectionRow, Dimples, ".\\src\\Cddimpls", {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Dimple, DimpleRow);
ZQ_COLLECTION_SUITE(Dimples, DimplesRow);
}  // namespace rig

namespace {

using rig::Mock;
using testing::_;
using D = IDimpleInternal;

class DimpleSlotTables : public rig::ServerTest {};

// The doubles read at their slot and write at the next (the extent side's at
// IExtentSideInternal 5 and 6); the kinds' readers read their slot, their
// writers are DimpleKinds'; the four slots without work reach nothing.
TEST_F(DimpleSlotTables, Dimple) {
  using S = IExtentSideInternal;
  auto* dimple = Make<rig::FeatureRecorder<D, IProfileFeatureInternal, S>>("host dimple", DIID_Dimple,
                                                                          factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<D>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Dimple");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  rows.push_back({"get_ExtentSideValue", {rig::Slot<S>(5, {"out"})}});
  rows.push_back({"put_ExtentSideValue", {rig::Slot<S>(6, {rig::kClientArgs})}});
  static const char* const values[][2] = {{"get_DimpleValue6", "put_DimpleValue6"},
                                          {"get_DimpleValue16", "put_DimpleValue16"},
                                          {"get_DimpleValue18", "put_DimpleValue18"},
                                          {"get_DimpleValue20", "put_DimpleValue20"}};
  const int valueSlots[] = {6, 16, 18, 20};
  for (int i = 0; i < 4; ++i) {
    rows.push_back({values[i][0], {rig::Slot<D>(valueSlots[i], {"out"})}});
    rows.push_back({values[i][1], {rig::Slot<D>(valueSlots[i] + 1, {rig::kClientArgs})}});
  }
  static const char* const kinds[][2] = {{"get_DimpleKind8", "put_DimpleKind8"},
                                         {"get_DimpleKind10", "put_DimpleKind10"},
                                         {"get_DimpleKind12", "put_DimpleKind12"},
                                         {"get_DimpleKind14", "put_DimpleKind14"}};
  for (int i = 0; i < 4; ++i) {
    rows.push_back({kinds[i][0], {rig::Slot<D>(8 + 2 * i)}});
    elsewhere.push_back({kinds[i][1], "DimpleKinds.TranslatedBothWays"});
  }
  for (const char* entry : {"DimpleEntry39", "DimpleEntry40", "DimpleEntry41", "DimpleEntry42"})
    rows.push_back({entry, {}});
  rig::ExpectSlotTable(dimple, {DIID_Dimple, IID_IDimpleAuto, rows, elsewhere});
}

TEST_F(DimpleSlotTables, Dimples) {
  using L = IDimplesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host dimples", DIID_Dimples, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Dimples, IID_IDimplesAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "DimplesAdd.DefaultsAndTranslations"}}});
}

// ---------------------------------------------------------------- the kinds

using DimpleHost = rig::FakeHostObject<rig::Recorder<IDimpleInternal>>;

class DimpleKinds : public rig::FaceTest<DimpleHost, IDimpleAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    dimple = Open("host dimple", DIID_Dimple, IID_IDimpleAuto);
  }
  DimpleHost* dimple = nullptr;
};

// Kind 8: 3/4 are 97/98; kind 10: 8/7 are 111/112, any other client value
// written as 112; kind 12: 10/9 are 101/102; kind 14: 1/2, any other client
// value written as 1. A client value outside kinds 8 and 12 is E_FAIL without
// a host call; a host code outside any table E_FAIL, the long untouched.
TEST_F(DimpleKinds, TranslatedBothWays) {
  using A = IDimpleAuto;
  sheetmetal_test::ExpectKinds<A>(
      early_.Get(), dispatch_.Get(), dimple, IID_IDimpleInternal, "IDimpleInternal",
      {{u"DimpleKind8", &A::get_DimpleKind8, &A::put_DimpleKind8, 8, {{3, 97}, {4, 98}}, {}, 5, E_FAIL, 99, E_FAIL},
       {u"DimpleKind10", &A::get_DimpleKind10, &A::put_DimpleKind10, 10, {{8, 111}, {7, 112}}, {{9, 112}, {0, 112}},
        0, S_OK, 113, E_FAIL},
       {u"DimpleKind12", &A::get_DimpleKind12, &A::put_DimpleKind12, 12, {{10, 101}, {9, 102}}, {}, 11, E_FAIL, 100,
        E_FAIL},
       {u"DimpleKind14", &A::get_DimpleKind14, &A::put_DimpleKind14, 14, {{1, 1}, {2, 2}}, {{0, 1}, {3, 1}}, 0,
        S_OK, 3, E_FAIL}});
  EXPECT_TRUE(Reports().empty());
}

// The four slots without work answer S_OK on an aggregated dimple, early- and
// late-bound, and reach nothing.
TEST_F(DimpleKinds, SlotsWithoutWork) {
  EXPECT_EQ(S_OK, early_->DimpleEntry39(1));
  EXPECT_EQ(S_OK, early_->DimpleEntry42(1));
  for (DISPID id : {39, 40, 41, 42})
    EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, std::vector<VARIANT>{rig::VarI8(1)}).hr);
  EXPECT_EQ("", dimple->CallsText());
}

// ---------------------------------------------------------------- Add

using DimplesHost = rig::FakeHostObject<testing::StrictMock<Mock<IDimplesInternal>>>;

class DimplesAdd : public rig::FaceTest<DimplesHost, IDimplesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    dimples = Open("host dimples", DIID_Dimples, IID_IDimplesAuto);
    profile = Make<rig::FakeDispatch>("profile");
    newDimple = Make<rig::FakeDispatch>("new dimple")->AsUnknown();
    for (VARIANT& option : options) option = rig::VarMissing();
    EXPECT_CALL(*dimples, Add(_, _, _, _, _, _, _, _, _, _, _, _, _))
        .Times(testing::AnyNumber())
        .WillRepeatedly([this](IUnknown* p, LONG kind1, DOUBLE value, DOUBLE o1, DOUBLE o2, DOUBLE o3, LONG kind2,
                               LONG o4, DOUBLE o5, LONG o6, LONG o7, LONG o8, IUnknown** out) {
          EXPECT_EQ(profile->AsUnknown(), p);
          const auto d = [](double x) { return std::to_string(x); };
          creations.push_back(std::to_string(kind1) + " " + d(value) + " " + d(o1) + " " + d(o2) + " " + d(o3) +
                              " " + std::to_string(kind2) + " " + std::to_string(o4) + " " + d(o5) + " " +
                              std::to_string(o6) + " " + std::to_string(o7) + " " + std::to_string(o8));
          newDimple->AddRef();
          *out = newDimple;
          return S_OK;
        });
  }
  HRESULT AddEarly(IDispatch* p, IDispatch** out) {
    const VARIANT* o = options;
    return early_->Add(p, 2.5, kinds[0], kinds[1], o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], out);
  }
  rig::LateCall AddLate() {
    VARIANT p;
    VariantInit(&p);
    p.vt = VT_DISPATCH;
    p.pdispVal = profile;
    std::vector<VARIANT> late{p, rig::VarR8(2.5), rig::VarI4(kinds[0]), rig::VarI4(kinds[1])};
    late.insert(late.end(), std::begin(options), std::end(options));
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, late);
  }
  // Adds early- and late-bound; what the host was given, once per call.
  std::vector<std::string> AddBoth() {
    creations.clear();
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, AddEarly(profile, &out));
    if (out) out->Release();
    rig::LateCall late = AddLate();
    EXPECT_EQ(S_OK, late.hr);
    late.result.Clear();
    return creations;
  }

  sheetmetal_test::Conversions conversions;
  DimplesHost* dimples = nullptr;
  rig::FakeDispatch* profile = nullptr;
  IUnknown* newDimple = nullptr;
  LONG kinds[2] = {5, 1};
  VARIANT options[8];
  std::vector<std::string> creations;
};

// All eight options left out: 0.0 for the four doubles and the host's 4, 97,
// 101 and 112, nothing converted; the first long 5 and the second 1 are the
// host's 1, any other number its 2. Given, option 4 11/12 -> 4/5, option 6
// 3/4 -> 97/98, option 7 10/9 -> 101/102, option 8 7/8 -> 111/112 (the item
// reads 111 as 8: the two translate it the other way round), the doubles
// converted.
TEST_F(DimplesAdd, DefaultsAndTranslations) {
  const std::string missing = "1 2.500000 0.000000 0.000000 0.000000 1 4 0.000000 97 101 112";
  EXPECT_EQ((std::vector<std::string>{missing, missing}), AddBoth());
  EXPECT_TRUE(conversions.asked.empty());
  kinds[0] = 6;
  kinds[1] = 5;
  const std::string folded = "2 2.500000 0.000000 0.000000 0.000000 2 4 0.000000 97 101 112";
  EXPECT_EQ((std::vector<std::string>{folded, folded}), AddBoth());
  kinds[0] = 5;
  kinds[1] = 1;
  const VARIANT given[8] = {rig::VarR8(1.25), rig::VarI4(2),   rig::VarR8(3.5), rig::VarI4(12),
                            rig::VarR8(5.5),  rig::VarI2(4),   rig::VarI4(9),   rig::VarI4(7)};
  std::copy(std::begin(given), std::end(given), std::begin(options));
  const std::string translated = "1 2.500000 1.250000 2.000000 3.500000 1 5 5.500000 98 102 111";
  EXPECT_EQ((std::vector<std::string>{translated, translated}), AddBoth());
  EXPECT_EQ(16u, conversions.asked.size());
  options[3] = rig::VarI4(11);
  options[5] = rig::VarI4(3);
  options[6] = rig::VarI4(10);
  options[7] = rig::VarI4(8);
  const std::string other = "1 2.500000 1.250000 2.000000 3.500000 1 4 5.500000 97 101 112";
  EXPECT_EQ((std::vector<std::string>{other, other}), AddBoth());
  EXPECT_TRUE(Reports().empty());
}

// A kind outside its table (option 6 = 5, also after valid ones) is
// E_INVALIDARG; an option that does not convert (option 1 "x") ends the Add
// with the conversion's failure; a null profile or output is E_INVALIDARG;
// none reaches the host's add or reports.
TEST_F(DimplesAdd, RefusalsBeforeTheHost) {
  IDispatch* out = nullptr;
  options[3] = rig::VarI4(12);
  options[5] = rig::VarI4(5);
  EXPECT_EQ(E_INVALIDARG, AddEarly(profile, &out));
  EXPECT_EQ(E_INVALIDARG, sheetmetal_test::LateHr(AddLate()));
  options[5] = rig::VarMissing();
  for (int option : {3, 6, 7}) {
    options[option] = rig::VarI4(13);
    EXPECT_EQ(E_INVALIDARG, AddEarly(profile, &out)) << option;
    options[option] = rig::VarMissing();
  }
  options[0] = sheetmetal_test::Text(u"x");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddEarly(profile, &out));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, sheetmetal_test::LateHr(AddLate()));
  VariantClear(&options[0]);
  options[0] = rig::VarMissing();
  EXPECT_EQ(E_INVALIDARG, AddEarly(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, AddEarly(profile, nullptr));
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
