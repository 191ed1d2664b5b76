// Bends and their collection, end to end: the rows of the common feature and
// collection members, the slot tables against PART.tlb, the bend's kinds
// translated both ways, and Add's reshaping of its arguments for the host.
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The application, the profile pair, GetStyle and the suppress variable
// report; the parent, edges, faces and Reorder do not.
ZQ_SUITE_ROW(BendRow, rig::FeatureRow, Bend, ".\\src\\Cdinbend", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(BendsRow, rig::CollectionRow, Bends, ".\\src\\Cdibends", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Bend, BendRow);
ZQ_COLLECTION_SUITE(Bends, BendsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;

constexpr const char* kBendsPath = ".\\src\\Cdibends";
constexpr const char* kBendsImplementation = "CDBends::IBendsAutoImp";

class BendSlotTables : public rig::ServerTest {};

// The doubles and longs read at their slot and write at the next; the kinds'
// readers read their slot (the translation: BendKinds below); the kinds'
// writers refuse the harness's values, which no table lists (BendKinds).
TEST_F(BendSlotTables, Bend) {
  using B = IBendInternal;
  using P = IProfileFeatureInternal;
  auto* bend = Make<rig::FeatureRecorder<B, P>>("host bend", DIID_Bend, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<B>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  rows.push_back({"ProfileEntryFive", {rig::Slot<P>(5, {rig::kClientArgs})}});
  rows.push_back({"ProfileEntrySix", {rig::Slot<P>(6, {rig::kClientArgs})}});
  static const std::vector<std::pair<std::string, int>> values = {
      {"BendValue32", 32}, {"BendValue6", 6},   {"BendValue14", 14}, {"BendValue24", 24}, {"BendValue28", 28},
      {"BendValue30", 30}, {"BendValue34", 34}, {"BendValue36", 36}, {"BendValue26", 26}, {"BendValue38", 38}};
  static const std::vector<std::pair<std::string, int>> kinds = {
      {"BendKind8", 8}, {"BendKind10", 10}, {"BendKind12", 12}, {"BendKind16", 16},
      {"BendKind18", 18}, {"BendKind20", 20}, {"BendKind22", 22}};
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, slot] : values) {
      n.push_back("get_" + name);
      n.push_back("put_" + name);
    }
    for (const auto& [name, slot] : kinds) {
      n.push_back("get_" + name);
      n.push_back("put_" + name);
    }
    return n;
  }();
  std::size_t i = 0;
  for (const auto& [name, slot] : values) {
    rows.push_back({names[i++].c_str(), {rig::Slot<B>(slot, {"out"})}});
    rows.push_back({names[i++].c_str(), {rig::Slot<B>(slot + 1, {rig::kClientArgs})}});
  }
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Bend");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  for (const auto& [name, slot] : kinds) {
    rows.push_back({names[i++].c_str(), {rig::Slot<B>(slot)}});
    if (slot != 10) elsewhere.push_back({names[i], "BendKinds.TranslatedBothWays"});
    ++i;
  }
  rig::ExpectSlotTable(bend, {DIID_Bend, IID_IBendAuto, rows, elsewhere});
}

// The harness's kinds lie outside their tables: Add is BendsAdd's.
TEST_F(BendSlotTables, Bends) {
  using L = IBendsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host bends", DIID_Bends, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Bends, IID_IBendsAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "BendsAdd.ReshapesTheArguments"}}});
}

// ---------------------------------------------------------------- the kinds

using BendHost = rig::FakeHostObject<rig::Recorder<IBendInternal>>;

class BendKinds : public rig::FaceTest<BendHost, IBendAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    bend = Open("host bend", DIID_Bend, IID_IBendAuto);
  }
  std::string Seen() {
    std::string text = bend->CallsText();
    bend->ClearCalls();
    return text;
  }
  BendHost* bend = nullptr;
};

// Each kind: every client code reaches the host as its own code and every
// host code reads as the client's, early- and late-bound; a client code
// outside the table is E_FAIL without a host call, a host code outside it
// E_FAIL with the caller's long untouched. Kind 10 has no writer.
TEST_F(BendKinds, TranslatedBothWays) {
  using A = IBendAuto;
  sheetmetal_test::ExpectKinds<A>(
      early_.Get(), dispatch_.Get(), bend, IID_IBendInternal, "IBendInternal",
      {{u"BendKind8", &A::get_BendKind8, &A::put_BendKind8, 8, {{7, 7}, {8, 8}}, {}, 9, E_FAIL, 9, E_FAIL},
       {u"BendKind10", &A::get_BendKind10, nullptr, 10, {{9, 57}, {10, 58}}, {}, 0, S_OK, 9, E_FAIL},
       {u"BendKind12", &A::get_BendKind12, &A::put_BendKind12, 12, {{11, 4}, {12, 5}, {13, 1}, {14, 2}, {15, 3}}, {},
        16, E_FAIL, 6, E_FAIL},
       {u"BendKind16", &A::get_BendKind16, &A::put_BendKind16, 16, {{16, 51}, {17, 52}}, {}, 18, E_FAIL, 50, E_FAIL},
       {u"BendKind18", &A::get_BendKind18, &A::put_BendKind18, 18, {{18, 73}, {19, 100}}, {}, 17, E_FAIL, 0, E_FAIL},
       {u"BendKind20", &A::get_BendKind20, &A::put_BendKind20, 20, {{3, 9}, {4, 10}}, {}, 5, E_FAIL, 11, E_FAIL},
       {u"BendKind22", &A::get_BendKind22, &A::put_BendKind22, 22, {{5, 2}, {6, 1}}, {}, 7, E_FAIL, 3, E_FAIL}});
  // Kind 10 is read only: the property has no writer late-bound either.
  EXPECT_NE(S_OK, rig::Invoke(dispatch_.Get(), u"BendKind10", DISPATCH_PROPERTYPUT, {rig::VarI4(9)}).hr);
  EXPECT_EQ("", Seen());
  EXPECT_TRUE(Reports().empty());
}

// The doubles and longs pass unchanged (0.0125 to slot 33, -1 to slot 29).
TEST_F(BendKinds, ValuesPassUnchanged) {
  EXPECT_EQ(S_OK, early_->put_BendValue32(0.0125));
  EXPECT_EQ(S_OK, early_->put_BendValue28(-1));
  EXPECT_EQ("IBendInternal slot 33 SetBendValue32(0.012500000000000001)\nIBendInternal slot 29 SetBendValue28(-1)\n", Seen());
}

// ---------------------------------------------------------------- Add

using BendsHost = rig::FakeHostObject<testing::StrictMock<Mock<IBendsInternal>>>;
using BendAddArgs = std::tuple<IUnknown*, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                               VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, LONG, IUnknown**>;

// One creating call as the host saw it: the object, parameters 2-14, 15.
struct BendCreation {
  IUnknown* object = nullptr;
  std::vector<std::string> p;  // p[0]: parameter 2
  LONG constant15 = 0;
};

class BendsAdd : public rig::FaceTest<BendsHost, IBendsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    bends = Open("host bends", DIID_Bends, IID_IBendsAuto);
    created = Make<rig::FakeDispatch>("new bend");
    face = Make<rig::FakeDispatch>("face");
    for (int n = 6; n <= 14; ++n) options.push_back(rig::VarI4(800 + n));
    EXPECT_CALL(*bends, AddArgs(_)).Times(testing::AnyNumber()).WillRepeatedly([this](const BendAddArgs& a) {
      BendCreation c;
      c.object = std::get<0>(a);
      std::apply([&](const auto&... p) { ((Record(p, &c)), ...); }, a);
      c.constant15 = std::get<14>(a);
      creations.push_back(c);
      if (FAILED(creationResult)) return creationResult;
      newBend->AddRef();
      *std::get<15>(a) = newBend;
      return S_OK;
    });
    newBend = created->AsUnknown();
  }
  template <class P>
  static void Record(const P& p, BendCreation* c) {
    if constexpr (std::is_same_v<P, VARIANT>) c->p.push_back(sheetmetal_test::Seen(p));
  }
  // Option n is options[n - 6].
  VARIANT& Option(int n) { return options[static_cast<std::size_t>(n - 6)]; }
  HRESULT AddEarly(IDispatch* object, IDispatch** out) {
    const std::vector<VARIANT>& o = options;
    return early_->Add(object, value, kinds[0], kinds[1], kinds[2], o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
                       o[8], out);
  }
  rig::LateCall AddLate(IDispatch* object) {
    VARIANT objectArg;
    VariantInit(&objectArg);
    objectArg.vt = VT_DISPATCH;
    objectArg.pdispVal = object;
    std::vector<VARIANT> late{objectArg, rig::VarR8(value), rig::VarI4(kinds[0]), rig::VarI4(kinds[1]),
                              rig::VarI4(kinds[2])};
    late.insert(late.end(), options.begin(), options.end());
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, late);
  }
  // Adds early- and late-bound; the host's parameters of both calls.
  std::vector<BendCreation> AddBoth() {
    creations.clear();
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, AddEarly(face, &out));
    if (out) out->Release();
    rig::LateCall late = AddLate(face);
    EXPECT_EQ(S_OK, late.hr);
    late.result.Clear();
    EXPECT_EQ(2u, creations.size());
    return creations;
  }
  BendsHost* bends = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* face = nullptr;
  IUnknown* newBend = nullptr;
  double value = 0.0125;
  LONG kinds[3] = {13, 6, 8};
  std::vector<VARIANT> options;
  std::vector<BendCreation> creations;
  HRESULT creationResult = S_OK;
};

// The sixteen parameters: the face's identity, the kinds in the host's codes
// (13 -> 1, 6 -> 1, 8 -> 8), option 6, the double as VT_R8, option 7, the
// options 8, 9, 12, 13, 14 as longs in the host's codes, 10 and 11 as given,
// and 44; the options converted in the order 14, 13, 12, 9, 8.
TEST_F(BendsAdd, ReshapesTheArguments) {
  std::vector<std::string> asked;
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert(sheetmetal_test::RecordedConversion(&asked));
  Option(8) = rig::VarI4(7);
  Option(9) = rig::VarI2(17);
  Option(12) = rig::VarI2(2);
  Option(13) = rig::VarR8(4.0);
  Option(14) = rig::VarI4(19);
  for (const BendCreation& c : AddBoth()) {
    EXPECT_EQ(face->AsUnknown(), c.object);
    EXPECT_EQ((std::vector<std::string>{"I4 1", "I4 1", "I4 8", "I4 806", "R8 " + std::to_string(0.0125), "I4 807",
                                        "I4 7", "I4 52", "I4 810", "I4 811", "I4 55", "I4 10", "I4 100"}),
              c.p);
    EXPECT_EQ(44, c.constant15);
  }
  const std::vector<std::string> once{"I4 19", "R8 " + std::to_string(4.0), "I2 2", "I2 17", "I4 7"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(twice, asked);
  EXPECT_TRUE(Reports().empty());
}

// The options' codes: listed ones translated, others passed as the long
// (VT_I2 18 -> 73, VT_I4 20 -> 20); left out, an option passes as the client
// gave it; argument 3's other codes (15 -> 3).
TEST_F(BendsAdd, OptionsAndKinds) {
  const struct {
    int option;
    VARIANT given;
    int parameter;  // the host's parameter that carries it
    const char* seen;
  } cases[] = {{14, rig::VarI2(18), 14, "I4 73"}, {14, rig::VarI4(20), 14, "I4 20"},
               {8, rig::VarMissing(), 8, "error"},  {9, VARIANT{}, 9, "empty"},
               {12, rig::VarI4(9), 12, "I4 9"},     {13, rig::VarI4(3), 13, "I4 9"}};
  for (const auto& c : cases) {
    const VARIANT kept = Option(c.option);
    Option(c.option) = c.given;
    for (const BendCreation& made : AddBoth()) EXPECT_EQ(c.seen, made.p[c.parameter - 2]) << c.option;
    Option(c.option) = kept;
  }
  kinds[0] = 15;
  kinds[1] = 5;
  kinds[2] = 7;
  for (const BendCreation& made : AddBoth()) {
    EXPECT_EQ("I4 3", made.p[0]);
    EXPECT_EQ("I4 2", made.p[1]);
    EXPECT_EQ("I4 7", made.p[2]);
  }
}

// Refused before any host call or conversion: a null result (E_INVALIDARG),
// a null object (E_FAIL), a kind outside its table (E_INVALIDARG). A failing
// conversion ends the Add with its failure after the options before it.
TEST_F(BendsAdd, RefusalsAndConversionFailures) {
  std::vector<std::string> asked;
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert(sheetmetal_test::RecordedConversion(&asked));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, AddEarly(face, nullptr));
  EXPECT_EQ(E_FAIL, AddEarly(nullptr, &out));
  EXPECT_EQ(E_FAIL, sheetmetal_test::LateHr(AddLate(nullptr)));
  const struct {
    int which;
    LONG kind;
  } outside[] = {{0, 16}, {0, 10}, {1, 7}, {2, 9}};
  for (const auto& o : outside) {
    const LONG kept = kinds[o.which];
    kinds[o.which] = o.kind;
    EXPECT_EQ(E_INVALIDARG, AddEarly(face, &out)) << o.kind;
    EXPECT_EQ(E_INVALIDARG, sheetmetal_test::LateHr(AddLate(face))) << o.kind;
    kinds[o.which] = kept;
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(creations.empty());

  Option(9) = sheetmetal_test::Text(u"not a number");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddEarly(face, &out));
  EXPECT_EQ((std::vector<std::string>{"I4 814", "I4 813", "I4 812", "text not a number"}), asked);
  EXPECT_TRUE(creations.empty());
  VariantClear(&Option(9));
  EXPECT_TRUE(Reports().empty());
}

// The host's failure is returned unreported; a new bend without an automation
// face is reported at Add, nothing handed out.
TEST_F(BendsAdd, HostFailuresAndReports) {
  creationResult = E_ABORT;
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_ABORT, AddEarly(face, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  EXPECT_TRUE(Reports().empty());
  creationResult = S_OK;
  newBend = Make<rig::FakeUnknown>("bend without a face")->AsUnknown();
  EXPECT_EQ(E_NOINTERFACE, AddEarly(face, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, kBendsPath, kBendsImplementation, "Add");
}

}  // namespace
