// Louvers and their collection, end to end: the rows of the common feature
// and collection members, the slot tables against PART.tlb, the louver's five
// kinds translated both ways, and Add's defaults, kinds and scaling by the
// part's reference length.
#include <string>
#include <utility>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The application, the profile pair, GetStyle and the suppress variable
// report; the parent, edges, faces and Reorder do not.
ZQ_SUITE_ROW(LouverRow, rig::FeatureRow, Louver, ".\\src\\Cdlouver", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(LouversRow, rig::CollectionRow, Louvers, ".\\src\\Cdlouves", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Louver, LouverRow);
ZQ_COLLECTION_SUITE(Louvers, LouversRow);
}  // namespace rig

namespace {

using host::Module;
using rig::kClientArgs;
using rig::Slot;

constexpr const char* kLouversPath = ".\\src\\Cdlouves";
constexpr const char* kLouversImp = "CDLouvers::ILouversAutoImp";

class LouverSlotTables : public rig::ServerTest {};

// The values read at their even slot with the client's value and are written
// at the next with the double; the kinds' readers read their slot (the
// translation and the writers, which refuse the harness's values: LouverKinds).
TEST_F(LouverSlotTables, Louver) {
  using L = ILouverInternal;
  auto* louver = Make<rig::FeatureRecorder<L, IProfileFeatureInternal>>("host louver", DIID_Louver, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<L>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  const std::pair<const char*, int> values[] = {
      {"LouverEntrySix", 6},      {"LouverEntrySeven", 7},    {"LouverEntryTen", 10},
      {"LouverEntryEleven", 11},  {"LouverEntryFourteen", 14}, {"LouverEntryFifteen", 15}};
  for (const auto& [name, slot] : values) rows.push_back({name, {Slot<L>(slot, {kClientArgs})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Louver");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  const std::pair<const char*, const char*> kinds[] = {{"get_LouverKind8", "put_LouverKind8"},
                                                       {"get_LouverKind12", "put_LouverKind12"},
                                                       {"get_LouverKind16", "put_LouverKind16"},
                                                       {"get_LouverKind18", "put_LouverKind18"},
                                                       {"get_LouverKind20", "put_LouverKind20"}};
  int slot = 8;
  for (const auto& [getter, setter] : kinds) {
    rows.push_back({getter, {Slot<L>(slot)}});
    elsewhere.push_back({setter, "LouverKinds.TranslatedBothWays"});
    slot = slot == 12 ? 16 : slot + (slot < 16 ? 4 : 2);
  }
  rig::ExpectSlotTable(louver, {DIID_Louver, IID_ILouverAuto, rows, elsewhere});
}

// The harness's kinds A and C lie outside their tables: Add is LouversAdd's.
TEST_F(LouverSlotTables, Louvers) {
  using L = ILouversInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host louvers", DIID_Louvers, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Louvers, IID_ILouversAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "LouversAdd.DefaultsScaleWithTheReferenceLength"}}});
}

// ---------------------------------------------------------------- the kinds

using LouverHost = rig::FakeHostObject<rig::Recorder<ILouverInternal>>;

class LouverKinds : public rig::FaceTest<LouverHost, ILouverAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    louver = Open("host louver", DIID_Louver, IID_ILouverAuto);
  }
  LouverHost* louver = nullptr;
};

// Each kind both ways (sheetmetal_test::ExpectKinds): B reads the
// host's 98 as 4 and 99 as E_FAIL, and sends 97 for 3; nothing reports.
TEST_F(LouverKinds, TranslatedBothWays) {
  using A = ILouverAuto;
  sheetmetal_test::ExpectKinds<A>(
      early_.Get(), dispatch_.Get(), louver, IID_ILouverInternal, "ILouverInternal",
      {{u"LouverKind8", &A::get_LouverKind8, &A::put_LouverKind8, 8, {{1, 1}, {2, 2}}, {}, 3, E_FAIL, 0, E_FAIL},
       {u"LouverKind12", &A::get_LouverKind12, &A::put_LouverKind12, 12, {{3, 97}, {4, 98}}, {}, 97, E_FAIL, 99,
        E_FAIL},
       {u"LouverKind16", &A::get_LouverKind16, &A::put_LouverKind16, 16, {{7, 7}, {8, 8}}, {}, 9, E_FAIL, 6, E_FAIL},
       {u"LouverKind18", &A::get_LouverKind18, &A::put_LouverKind18, 18, {{9, 95}, {10, 96}}, {}, 8, E_FAIL, 97,
        E_FAIL},
       {u"LouverKind20", &A::get_LouverKind20, &A::put_LouverKind20, 20, {{5, 93}, {6, 94}}, {}, 93, E_FAIL, 95,
        E_FAIL}});
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- Add

using LouversHost = rig::FakeHostObject<rig::Recorder<ILouversInternal>>;

class LouversAdd : public rig::FaceTest<LouversHost, ILouversAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    louvers = Open("host louvers", DIID_Louvers, IID_ILouversAuto);
    created = Make<rig::FakeDispatch>("new louver");
    face = Make<rig::FakeDispatch>("face");
    louvers->Answer(IID_ILouversInternal, 8).GiveObject(created);
  }
  // The reference length the services give, and how often they were asked.
  auto Length(double length) {
    return [this, length](IUnknown* first, double* out, IUnknown* second) {
      EXPECT_EQ(nullptr, first);
      EXPECT_EQ(nullptr, second);
      ++lengthCalls;
      *out = length;
      return S_OK;
    };
  }
  // Add early-bound, then late-bound with the VARIANTs the client gave
  // (VT_ERROR: left out): the arguments the host saw, once per call.
  std::vector<std::vector<std::string>> AddBoth(IDispatch* object, LONG kindA, LONG kindC,
                                                 const std::vector<VARIANT>& optional, HRESULT expected = S_OK) {
    louvers->ClearCalls();
    IDispatch* out = nullptr;
    EXPECT_EQ(expected, early_->Add(object, 1.5, kindA, 2.5, kindC, optional[0], optional[1], optional[2],
                                    optional[3], &out));
    if (SUCCEEDED(expected)) {
      EXPECT_EQ(static_cast<IDispatch*>(created), out);
      if (out) out->Release();
    }
    VARIANT objectArg;
    VariantInit(&objectArg);
    objectArg.vt = VT_DISPATCH;
    objectArg.pdispVal = object;
    std::vector<VARIANT> late{objectArg, rig::VarR8(1.5), rig::VarI4(kindA), rig::VarR8(2.5), rig::VarI4(kindC)};
    late.insert(late.end(), optional.begin(), optional.end());
    rig::LateCall call = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, late);
    EXPECT_EQ(expected, sheetmetal_test::LateHr(call));
    call.result.Clear();
    std::vector<std::vector<std::string>> seen;
    for (const rig::RecordedCall& c : louvers->Calls())
      if (c.slot == 8) seen.push_back(c.args);
    return seen;
  }
  std::vector<VARIANT> LeftOut() { return {rig::VarMissing(), rig::VarMissing(), rig::VarMissing(), rig::VarMissing()}; }

  LouversHost* louvers = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* face = nullptr;
  int lengthCalls = 0;
};

// With the four VARIANTs left out: E 94, D 96, B 97, the third double a
// quarter of the reference length and the eighth argument the length plus
// that (1.25 x 8.0); the object first (a null one: KindsAndValues), the other
// values in place.
TEST_F(LouversAdd, DefaultsScaleWithTheReferenceLength) {
  host::ScopedOrdinal<Module::PartModelling, 37241> length(Length(8.0));
  const std::vector<std::string> expected{"ptr", "94", "1.5", "2", "2.5", "8", "96", "10", "2", "97", "out"};
  for (const auto& args : AddBoth(face, 2, 8, LeftOut())) EXPECT_EQ(expected, args);
  EXPECT_EQ(2, lengthCalls);
  EXPECT_TRUE(Reports().empty());
}

// The optional kinds: 5, 9 and 4 are the only codes that change E, D and B
// (to 93, 95, 98); 6, 10, 3 and codes of no table pass the defaults; a given
// third double replaces the quarter (the eighth argument is still the length
// plus it); a null object passes null and still creates.
TEST_F(LouversAdd, KindsAndValues) {
  host::ScopedOrdinal<Module::PartModelling, 37241> length(Length(4.0));
  const struct {
    const char* what;
    std::vector<VARIANT> optional;
    std::vector<const char*> hostEDThirdB;  // args 1, 6, 7, 8, 9
  } cases[] = {
      {"changing codes", {rig::VarI4(5), rig::VarI2(9), rig::VarR8(0.5), rig::VarI4(4)}, {"93", "95", "4.5", "0.5", "98"}},
      {"default codes", {rig::VarI4(6), rig::VarI4(10), rig::VarMissing(), rig::VarI4(3)}, {"94", "96", "5", "1", "97"}},
      {"other codes", {rig::VarI4(7), rig::VarI4(1), rig::VarI4(2), rig::VarI4(99)}, {"94", "96", "6", "2", "97"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& args : AddBoth(face, 1, 7, c.optional)) {
      ASSERT_EQ(11u, args.size());
      EXPECT_EQ((std::vector<std::string>{c.hostEDThirdB[0], c.hostEDThirdB[1], c.hostEDThirdB[2], c.hostEDThirdB[3],
                                          c.hostEDThirdB[4]}),
                (std::vector<std::string>{args[1], args[6], args[7], args[8], args[9]}));
      EXPECT_EQ("1", args[3]);
      EXPECT_EQ("7", args[5]);
    }
  }
  IDispatch* out = nullptr;
  std::vector<VARIANT> none = LeftOut();
  louvers->ClearCalls();
  EXPECT_EQ(S_OK, early_->Add(nullptr, 1.5, 1, 2.5, 7, none[0], none[1], none[2], none[3], &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  ASSERT_EQ(1u, louvers->Calls().size());
  EXPECT_EQ("null", louvers->Calls()[0].args[0]);
  EXPECT_TRUE(Reports().empty());
}

// Kinds A and C outside their pairs are E_FAIL, unreported, before any host
// call (neither the reference length nor the collection is asked).
TEST_F(LouversAdd, KindsAAndCOutsideTheirPairs) {
  host::ScopedOrdinal<Module::PartModelling, 37241> length(Length(4.0));
  const std::pair<LONG, LONG> refused[] = {{3, 7}, {0, 8}, {1, 9}, {2, 6}};
  for (const auto& [a, c] : refused) {
    EXPECT_TRUE(AddBoth(face, a, c, LeftOut(), E_FAIL).empty());
  }
  EXPECT_EQ(0, lengthCalls);
  EXPECT_TRUE(louvers->Calls().empty());
  EXPECT_TRUE(Reports().empty());
}

// Reported under Add: the failed reference length, a VARIANT that does not
// convert (B's after E's, D's and the double's), the new louver without a
// face; the host's refusal is returned unreported, a success without a louver
// is E_POINTER; a null output is E_INVALIDARG before anything.
TEST_F(LouversAdd, Failures) {
  {
    host::ScopedOrdinal<Module::PartModelling, 37241> failing(
        [](IUnknown*, double*, IUnknown*) { return E_ACCESSDENIED; });
    EXPECT_TRUE(AddBoth(face, 1, 7, LeftOut(), E_ACCESSDENIED).empty());
    ASSERT_EQ(2u, Reports().size());
    EXPECT_EQ(E_ACCESSDENIED, Reports()[0].hr);
    host::ClearErrorJournal();
  }
  host::ScopedOrdinal<Module::PartModelling, 37241> length(Length(4.0));
  std::vector<VARIANT> text = LeftOut();
  text[3] = sheetmetal_test::Text(u"four");
  IDispatch* out = nullptr;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early_->Add(face, 1.5, 1, 2.5, 7, text[0], text[1], text[2], text[3], &out));
  VariantClear(&text[3]);
  rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, rig::kReportsWithoutLine, kLouversPath, kLouversImp, "Add");
  EXPECT_TRUE(louvers->Calls().empty());
  host::ClearErrorJournal();

  std::vector<VARIANT> none = LeftOut();
  louvers->Answer(IID_ILouversInternal, 8) = rig::SlotAnswer().Returns(E_ABORT);
  EXPECT_EQ(E_ABORT, early_->Add(face, 1.5, 1, 2.5, 7, none[0], none[1], none[2], none[3], &out));
  EXPECT_TRUE(Reports().empty());
  louvers->Answer(IID_ILouversInternal, 8) = rig::SlotAnswer();
  EXPECT_EQ(E_POINTER, early_->Add(face, 1.5, 1, 2.5, 7, none[0], none[1], none[2], none[3], &out));
  auto* faceless = Make<rig::FakeUnknown>("faceless louver");
  louvers->Answer(IID_ILouversInternal, 8) = rig::SlotAnswer().GiveObject(faceless);
  host::ClearErrorJournal();
  EXPECT_EQ(E_NOINTERFACE, early_->Add(face, 1.5, 1, 2.5, 7, none[0], none[1], none[2], none[3], &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, kLouversPath, kLouversImp, "Add");
  louvers->ClearCalls();
  EXPECT_EQ(E_INVALIDARG, early_->Add(face, 1.5, 1, 2.5, 7, none[0], none[1], none[2], none[3], nullptr));
  EXPECT_TRUE(louvers->Calls().empty());
}

}  // namespace
