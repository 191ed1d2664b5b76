// Drawn cutouts and their collection, end to end: the rows of the common
// feature and collection members, the slot tables against PART.tlb, the
// drawn cutout's kinds translated both ways, and Add's defaults (two of them
// the host's), translations, refusals and reports.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The application, the profile pair, GetStyle and the suppress variable
// report; the parent, edges, faces and Reorder do not.
ZQ_SUITE_ROW(DrawnCutoutRow, rig::FeatureRow, DrawnCutout, ".\\src\\Cddracut", {}, rig::kQuietFeatureLines);
// The application, the parent and Item report.
ZQ_SUITE_ROW(DrawnCutoutsRow, rig::CollectionRow, DrawnCutouts, ".\\src\\Cddrcuts", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(DrawnCutout, DrawnCutoutRow);
ZQ_COLLECTION_SUITE(DrawnCutouts, DrawnCutoutsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using C = IDrawnCutoutInternal;

constexpr const char* kDrawnCutoutsPath = ".\\src\\Cddrcuts";
constexpr const char* kDrawnCutoutsImplementation = "CDDrawnCutouts::IDrawnCutoutsAutoImp";

class DrawnCutoutSlotTables : public rig::ServerTest {};

// The doubles read at their slot and write at the next (the extent side's at
// IExtentSideInternal 5 and 6); the kinds' readers read their slot, their
// writers are DrawnCutoutKinds'; the two slots without work reach nothing.
TEST_F(DrawnCutoutSlotTables, DrawnCutout) {
  using S = IExtentSideInternal;
  auto* cutout = Make<rig::FeatureRecorder<C, IProfileFeatureInternal, S>>("host drawn cutout", DIID_DrawnCutout,
                                                                          factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<C>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("DrawnCutout");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  rows.push_back({"get_ExtentSideValue", {rig::Slot<S>(5, {"out"})}});
  rows.push_back({"put_ExtentSideValue", {rig::Slot<S>(6, {rig::kClientArgs})}});
  static const char* const values[][2] = {{"get_DrawnCutoutValue6", "put_DrawnCutoutValue6"},
                                          {"get_DrawnCutoutValue8", "put_DrawnCutoutValue8"},
                                          {"get_DrawnCutoutValue12", "put_DrawnCutoutValue12"}};
  const int valueSlots[] = {6, 8, 12};
  for (int i = 0; i < 3; ++i) {
    rows.push_back({values[i][0], {rig::Slot<C>(valueSlots[i], {"out"})}});
    rows.push_back({values[i][1], {rig::Slot<C>(valueSlots[i] + 1, {rig::kClientArgs})}});
  }
  static const char* const kinds[][2] = {{"get_DrawnCutoutKind10", "put_DrawnCutoutKind10"},
                                         {"get_DrawnCutoutKind14", "put_DrawnCutoutKind14"},
                                         {"get_DrawnCutoutKind16", "put_DrawnCutoutKind16"},
                                         {"get_DrawnCutoutKind18", "put_DrawnCutoutKind18"}};
  const int kindSlots[] = {10, 14, 16, 18};
  for (int i = 0; i < 4; ++i) {
    rows.push_back({kinds[i][0], {rig::Slot<C>(kindSlots[i])}});
    elsewhere.push_back({kinds[i][1], "DrawnCutoutKinds.TranslatedBothWays"});
  }
  rows.push_back({"DrawnCutoutEntry39", {}});
  rows.push_back({"DrawnCutoutEntry40", {}});
  rig::ExpectSlotTable(cutout, {DIID_DrawnCutout, IID_IDrawnCutoutAuto, rows, elsewhere});
}

TEST_F(DrawnCutoutSlotTables, DrawnCutouts) {
  using L = IDrawnCutoutsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host drawn cutouts", DIID_DrawnCutouts, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_DrawnCutouts, IID_IDrawnCutoutsAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "DrawnCutoutsAdd.DefaultsAndTranslations"}}});
}

// ---------------------------------------------------------------- the kinds

using DrawnCutoutHost = rig::FakeHostObject<rig::Recorder<IDrawnCutoutInternal>>;

class DrawnCutoutKinds : public rig::FaceTest<DrawnCutoutHost, IDrawnCutoutAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    cutout = Open("host drawn cutout", DIID_DrawnCutout, IID_IDrawnCutoutAuto);
  }
  DrawnCutoutHost* cutout = nullptr;
};

// Kind 10: 3/4 are 4/5; 14: 5/6 are 1/2; 16: 9/10 are 111/112; 18: 7/8 are
// 101/102. Outside its table a code is E_FAIL both ways (16 given 11: no host
// call), unreported.
TEST_F(DrawnCutoutKinds, TranslatedBothWays) {
  using A = IDrawnCutoutAuto;
  sheetmetal_test::ExpectKinds<A>(
      early_.Get(), dispatch_.Get(), cutout, IID_IDrawnCutoutInternal, "IDrawnCutoutInternal",
      {{u"DrawnCutoutKind10", &A::get_DrawnCutoutKind10, &A::put_DrawnCutoutKind10, 10, {{3, 4}, {4, 5}}, {}, 5,
        E_FAIL, 3, E_FAIL},
       {u"DrawnCutoutKind14", &A::get_DrawnCutoutKind14, &A::put_DrawnCutoutKind14, 14, {{5, 1}, {6, 2}}, {}, 1,
        E_FAIL, 5, E_FAIL},
       {u"DrawnCutoutKind16", &A::get_DrawnCutoutKind16, &A::put_DrawnCutoutKind16, 16, {{9, 111}, {10, 112}}, {},
        11, E_FAIL, 110, E_FAIL},
       {u"DrawnCutoutKind18", &A::get_DrawnCutoutKind18, &A::put_DrawnCutoutKind18, 18, {{7, 101}, {8, 102}}, {},
        9, E_FAIL, 98, E_FAIL}});
  EXPECT_TRUE(Reports().empty());
}

// The two slots without work answer S_OK on an aggregated drawn cutout,
// early- and late-bound (40 takes two pointer-sized values), reaching nothing.
TEST_F(DrawnCutoutKinds, SlotsWithoutWork) {
  EXPECT_EQ(S_OK, early_->DrawnCutoutEntry39(1));
  EXPECT_EQ(S_OK, early_->DrawnCutoutEntry40(1, 2));
  EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), 39, DISPATCH_METHOD, std::vector<VARIANT>{rig::VarI8(1)}).hr);
  EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), 40, DISPATCH_METHOD,
                                std::vector<VARIANT>{rig::VarI8(1), rig::VarI8(2)})
                      .hr);
  EXPECT_EQ("", cutout->CallsText());
}

// ---------------------------------------------------------------- Add

using DrawnCutoutsHost = rig::FakeHostObject<testing::StrictMock<Mock<IDrawnCutoutsInternal>>>;

class DrawnCutoutsAdd : public rig::FaceTest<DrawnCutoutsHost, IDrawnCutoutsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    cutouts = Open("host drawn cutouts", DIID_DrawnCutouts, IID_IDrawnCutoutsAuto);
    profile = Make<rig::FakeDispatch>("profile");
    newCutout = Make<rig::FakeDispatch>("new drawn cutout")->AsUnknown();
    for (VARIANT& option : options) option = rig::VarMissing();
    EXPECT_CALL(*cutouts, Add(_, _, _, _, _, _, _, _, _, _, _, _, _))
        .Times(testing::AnyNumber())
        .WillRepeatedly([this](IUnknown* p, LONG a, DOUBLE value, DOUBLE zero, DOUBLE o1, DOUBLE o2, LONG b, LONG c,
                               DOUBLE o3, LONG constant, LONG y, LONG x, IUnknown** out) {
          profiles.push_back(p);
          const auto d = [](double n) { return std::to_string(n); };
          creations.push_back(std::to_string(a) + " " + d(value) + " " + d(zero) + " " + d(o1) + " " + d(o2) + " " +
                              std::to_string(b) + " " + std::to_string(c) + " " + d(o3) + " " +
                              std::to_string(constant) + " " + std::to_string(y) + " " + std::to_string(x));
          if (FAILED(creationResult)) return creationResult;
          newCutout->AddRef();
          *out = newCutout;
          return S_OK;
        });
  }
  HRESULT AddEarly(IDispatch* p, IDispatch** out) {
    const VARIANT* o = options;
    return early_->Add(p, 2.5, kinds[0], kinds[1], kinds[2], o[0], o[1], o[2], o[3], o[4], out);
  }
  rig::LateCall AddLate(IDispatch* p) {
    std::vector<VARIANT> late{rig::VarObject(p), rig::VarR8(2.5), rig::VarI4(kinds[0]),
                              rig::VarI4(kinds[1]), rig::VarI4(kinds[2])};
    late.insert(late.end(), std::begin(options), std::end(options));
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, late);
  }
  std::vector<std::string> AddBoth(IDispatch* p) {
    creations.clear();
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, AddEarly(p, &out));
    if (out) out->Release();
    rig::LateCall late = AddLate(p);
    EXPECT_EQ(S_OK, late.hr);
    late.result.Clear();
    return creations;
  }

  sheetmetal_test::Conversions conversions;
  DrawnCutoutsHost* cutouts = nullptr;
  rig::FakeDispatch* profile = nullptr;
  IUnknown* newCutout = nullptr;
  LONG kinds[3] = {5, 1, 3};
  VARIANT options[5];
  std::vector<std::string> creations;
  std::vector<IUnknown*> profiles;
  HRESULT creationResult = S_OK;
};

// The host's defaults, one per call: the first for option 3, the second for
// option 1.
auto HostDefaults(std::vector<double>* given) {
  return [given](LONG kind, double* value, LONG reserved) {
    EXPECT_EQ(1, kind);
    EXPECT_EQ(0, reserved);
    *value = 7.25 + static_cast<double>(given->size());
    given->push_back(*value);
    return S_OK;
  };
}

// All five options left out: the host supplies options 3 and 1 (asked in that
// order), option 2 is 0.0, Y 101 and X 112; the host gets A (5 -> 1), the
// double, 0.0, B (1), C (3 -> 4) and 98. Given: options converted, 9 as X is
// 111 and anything else 112, 8 as Y 102 and anything else 101; C 4 -> 5 and
// any other C 4; A 6 -> 2, B 2.
TEST_F(DrawnCutoutsAdd, DefaultsAndTranslations) {
  std::vector<double> defaults;
  host::ScopedOrdinal<Module::PartModelling, 12198> hostDefaults(HostDefaults(&defaults));
  const std::string missing = "1 2.500000 0.000000 8.250000 0.000000 1 4 7.250000 98 101 112";
  std::vector<std::string> made = AddBoth(profile);
  ASSERT_EQ(2u, made.size());
  EXPECT_EQ(missing, made[0]);
  EXPECT_EQ(4u, defaults.size());
  EXPECT_TRUE(conversions.asked.empty());

  options[0] = rig::VarR8(1.5);
  options[1] = rig::VarI4(2);
  options[2] = rig::VarR8(3.5);
  options[3] = rig::VarI4(8);
  options[4] = rig::VarI2(9);
  kinds[0] = 6;
  kinds[1] = 2;
  kinds[2] = 4;
  const std::string given = "2 2.500000 0.000000 1.500000 2.000000 2 5 3.500000 98 102 111";
  EXPECT_EQ((std::vector<std::string>{given, given}), AddBoth(profile));
  EXPECT_EQ((std::vector<std::string>{"long I2 9", "long I4 8", "double R8 3.500000", "double R8 1.500000",
                                      "double I4 2"}),
            std::vector<std::string>(conversions.asked.begin(), conversions.asked.begin() + 5));
  options[3] = rig::VarI4(7);
  options[4] = rig::VarI4(10);
  kinds[2] = 7;
  const std::string other = "2 2.500000 0.000000 1.500000 2.000000 2 4 3.500000 98 101 112";
  EXPECT_EQ((std::vector<std::string>{other, other}), AddBoth(profile));
  options[3] = rig::VarI4(3);
  options[4] = rig::VarI4(0);
  EXPECT_EQ((std::vector<std::string>{other, other}), AddBoth(profile));
  EXPECT_EQ(4u, defaults.size());
  EXPECT_TRUE(Reports().empty());
}

// A null profile reaches the host as null.
TEST_F(DrawnCutoutsAdd, NullProfileReachesTheHost) {
  std::vector<double> defaults;
  host::ScopedOrdinal<Module::PartModelling, 12198> hostDefaults(HostDefaults(&defaults));
  EXPECT_EQ(2u, AddBoth(nullptr).size());
  EXPECT_EQ((std::vector<IUnknown*>{nullptr, nullptr}), profiles);
}

// A or B outside its table is E_FAIL before anything (no conversion, no host
// default, no add), unreported; a null output E_INVALIDARG.
TEST_F(DrawnCutoutsAdd, KindsAAndBRefused) {
  std::vector<double> defaults;
  host::ScopedOrdinal<Module::PartModelling, 12198> hostDefaults(HostDefaults(&defaults));
  options[4] = rig::VarI4(9);
  IDispatch* out = nullptr;
  for (int which : {0, 1}) {
    const LONG kept = kinds[which];
    for (LONG refused : {7, 3, 0}) {
      kinds[which] = refused;
      EXPECT_EQ(E_FAIL, AddEarly(profile, &out)) << which << " " << refused;
      EXPECT_EQ(E_FAIL, sheetmetal_test::LateHr(AddLate(profile))) << which << " " << refused;
    }
    kinds[which] = kept;
  }
  EXPECT_EQ(E_INVALIDARG, AddEarly(profile, nullptr));
  EXPECT_TRUE(conversions.asked.empty());
  EXPECT_TRUE(defaults.empty());
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(Reports().empty());
}

// Reported at Add (no line): a conversion's failure and the host default's
// failure, both returned before the host's add; a new drawn cutout without
// an automation face. The host's add failing is returned unreported.
TEST_F(DrawnCutoutsAdd, FailuresAndReports) {
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  options[4] = sheetmetal_test::Text(u"x");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddEarly(profile, &out));
  rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, rig::kReportsWithoutLine, kDrawnCutoutsPath,
                          kDrawnCutoutsImplementation, "Add");
  VariantClear(&options[4]);
  options[4] = rig::VarMissing();
  host::ClearErrorJournal();
  {
    host::ScopedOrdinal<Module::PartModelling, 12198> refused(
        [](LONG, double*, LONG) { return E_ABORT; });
    EXPECT_EQ(E_ABORT, AddEarly(profile, &out));
    rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, kDrawnCutoutsPath, kDrawnCutoutsImplementation,
                            "Add");
  }
  EXPECT_TRUE(creations.empty());
  host::ClearErrorJournal();
  std::vector<double> defaults;
  host::ScopedOrdinal<Module::PartModelling, 12198> hostDefaults(HostDefaults(&defaults));
  creationResult = E_ABORT;
  EXPECT_EQ(E_ABORT, AddEarly(profile, &out));
  EXPECT_TRUE(Reports().empty());
  creationResult = S_OK;
  newCutout = Make<rig::FakeUnknown>("drawn cutout without a face")->AsUnknown();
  EXPECT_EQ(E_NOINTERFACE, AddEarly(profile, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, kDrawnCutoutsPath, kDrawnCutoutsImplementation,
                          "Add");
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
}

}  // namespace
