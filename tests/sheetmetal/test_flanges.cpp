// Flanges and their collection, end to end: the rows of the common feature
// and collection members, the slot tables against PART.tlb, the parameters
// handed through, and Add's reshaping of its arguments for the host.
#include <string>
#include <tuple>
#include <type_traits>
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

// Only the application, GetStyle and the suppress variable report.
ZQ_SUITE_ROW(FlangeRow, rig::FeatureRow, Flange, ".\\src\\Cdflange", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(FlangesRow, rig::CollectionRow, Flanges, ".\\src\\Cdflangs", {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Flange, FlangeRow);
ZQ_COLLECTION_SUITE(Flanges, FlangesRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class FlangeSlotTables : public rig::ServerTest {};

// Positions 5 and 6 hand out the objects of slots 6 and 7; the parameter at
// dispatch id p reads slot p - 17 and writes the next one.
TEST_F(FlangeSlotTables, Flange) {
  using F = IFlangeInternal;
  auto* flange = Make<rig::FeatureRecorder<F, IProfileFeatureInternal>>("host flange", DIID_Flange, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<F>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  rows.push_back({"get_FlangeObject6", {rig::Slot<F>(6, {"out"})}});
  rows.push_back({"get_FlangeObject7", {rig::Slot<F>(7, {"out"})}});
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int reader = 8; reader <= 32; reader += 2) {
      n.push_back("get_FlangeValue" + std::to_string(reader));
      n.push_back("put_FlangeValue" + std::to_string(reader));
    }
    return n;
  }();
  for (int reader = 8, i = 0; reader <= 32; reader += 2, i += 2) {
    rows.push_back({names[i].c_str(), {rig::Slot<F>(reader, {"out"})}});
    rows.push_back({names[i + 1].c_str(), {rig::Slot<F>(reader + 1, {rig::kClientArgs})}});
  }
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Flange");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  rig::ExpectSlotTable(flange, {DIID_Flange, IID_IFlangeAuto, rows, elsewhere});
}

// Add reaches slot 8 with the object's identity, the long and the double,
// argument 4 (VT_I4 304) as the host's 1, two empty options, arguments 5-13,
// argument 14 (VT_I4 314) as a long, 15, 16 and 44 (the other cases:
// FlangesAdd below).
TEST_F(FlangeSlotTables, Flanges) {
  using L = IFlangesInternal;
  using rig::ClientArg;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host flanges", DIID_Flanges, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"Add",
                  {rig::Slot<L>(8, {ClientArg(1), ClientArg(2), ClientArg(3), "VT_I4:1", "VT_EMPTY", "VT_EMPTY",
                                    ClientArg(5), ClientArg(6), ClientArg(7), ClientArg(8), ClientArg(9),
                                    ClientArg(10), ClientArg(11), ClientArg(12), ClientArg(13), "314",
                                    ClientArg(15), ClientArg(16), "44", "out"})}});
  rig::ExpectSlotTable(list, {DIID_Flanges, IID_IFlangesAuto, rows});
}

// ---------------------------------------------------------------- the parameters

using FlangeHost = rig::FakeHostObject<testing::StrictMock<Mock<IFlangeInternal>>>;

class FlangeParameters : public rig::FaceTest<FlangeHost, IFlangeAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    flange = Open("host flange", DIID_Flange, IID_IFlangeAuto);
  }
  FlangeHost* flange = nullptr;
};

// Doubles and longs pass unchanged both ways (0.0125, -1), early- and
// late-bound; a host failure is returned unreported, the output as the host
// left it.
TEST_F(FlangeParameters, PassUnchanged) {
  EXPECT_CALL(*flange, SetFlangeValue10(0.0125)).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_CALL(*flange, SetFlangeValue28(-1)).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_EQ(S_OK, early_->put_FlangeValue10(0.0125));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"FlangeValue10", DISPATCH_PROPERTYPUT, {rig::VarR8(0.0125)}).hr);
  EXPECT_EQ(S_OK, early_->put_FlangeValue28(-1));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"FlangeValue28", DISPATCH_PROPERTYPUT, {rig::VarI4(-1)}).hr);

  EXPECT_CALL(*flange, GetFlangeValue10(_)).Times(2).WillRepeatedly([](DOUBLE* v) {
    *v = 0.0125;
    return S_OK;
  });
  double length = 0;
  EXPECT_EQ(S_OK, early_->get_FlangeValue10(&length));
  EXPECT_EQ(0.0125, length);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"FlangeValue10", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(0.0125, late.result.dblVal);

  EXPECT_CALL(*flange, GetFlangeValue26(_)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*flange, SetFlangeValue32(2.5)).WillOnce(Return(E_ABORT));
  LONG value = 0;
  EXPECT_EQ(E_ABORT, early_->get_FlangeValue26(&value));
  EXPECT_EQ(E_ABORT, early_->put_FlangeValue32(2.5));
  EXPECT_EQ(E_INVALIDARG, early_->get_FlangeValue26(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- Add

using FlangesHost = rig::FakeHostObject<testing::StrictMock<Mock<IFlangesInternal>>>;
using FlangeAddArgs = std::tuple<IUnknown*, LONG, DOUBLE, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                                 VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, LONG, VARIANT, VARIANT, LONG,
                                 IUnknown**>;

// One creating call as the host saw it.
struct FlangeCreation {
  IUnknown* object = nullptr;
  LONG value2 = 0;
  DOUBLE value3 = 0;
  std::vector<std::string> variants;  // parameters 4-15, 17, 18
  LONG option16 = 0;
  LONG constant19 = 0;
};

class FlangesAdd : public rig::FaceTest<FlangesHost, IFlangesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    flanges = Open("host flanges", DIID_Flanges, IID_IFlangesAuto);
    created = Make<rig::FakeDispatch>("new flange");
    edge = Make<rig::FakeDispatch>("edge");
    for (int n = 1; n <= 16; ++n) args.push_back(rig::VarI4(700 + n));
    args[0] = rig::VarMissing();  // stands for the object: given apart
    EXPECT_CALL(*flanges, AddArgs(_)).Times(testing::AnyNumber()).WillRepeatedly([this](const FlangeAddArgs& a) {
      FlangeCreation c;
      c.object = std::get<0>(a);
      c.value2 = std::get<1>(a);
      c.value3 = std::get<2>(a);
      std::apply([&](const auto&... p) { ((Record(p, &c)), ...); }, a);
      c.option16 = std::get<15>(a);
      c.constant19 = std::get<18>(a);
      creations.push_back(c);
      if (FAILED(creationResult)) return creationResult;
      created->AddRef();
      *std::get<19>(a) = created->AsUnknown();
      return S_OK;
    });
  }
  void TearDown() override {
    for (VARIANT& v : args) VariantClear(&v);
    FaceTest::TearDown();
  }
  template <class P>
  static void Record(const P& p, FlangeCreation* c) {
    if constexpr (std::is_same_v<P, VARIANT>) c->variants.push_back(sheetmetal_test::Seen(p));
  }
  // Add with args[1..15] as arguments 2-16 (2 and 3 as a long and a double).
  HRESULT AddEarly(IDispatch* object, IDispatch** out) {
    const std::vector<VARIANT>& a = args;
    return early_->Add(object, 12, 0.05, a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
                       a[15], out);
  }
  // The same late-bound; `given` arguments (from the first), the rest left out.
  rig::LateCall AddLate(IDispatch* object, std::size_t given = 16) {
    VARIANT objectArg;
    VariantInit(&objectArg);
    objectArg.vt = VT_DISPATCH;
    objectArg.pdispVal = object;
    std::vector<VARIANT> late{objectArg, rig::VarI4(12), rig::VarR8(0.05)};
    for (std::size_t n = 4; n <= given; ++n) late.push_back(args[n - 1]);
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, late);
  }
  // The host's parameter 4 and 16 for argument 4 and 14, early- and late-bound.
  void ExpectSeen(const std::string& four, LONG sixteen, const char* what) {
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, AddEarly(edge, &out)) << what;
    out->Release();
    rig::LateCall late = AddLate(edge);
    ASSERT_EQ(S_OK, late.hr) << what;
    late.result.Clear();
    ASSERT_EQ(2u, creations.size()) << what;
    for (const FlangeCreation& c : creations) {
      EXPECT_EQ(four, c.variants[0]) << what;
      EXPECT_EQ(sixteen, c.option16) << what;
    }
    creations.clear();
  }

  FlangesHost* flanges = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* edge = nullptr;
  std::vector<VARIANT> args;  // args[n - 1]: argument n
  std::vector<FlangeCreation> creations;
  HRESULT creationResult = S_OK;
};

// The twenty parameters: the object's identity, the long and the double, the
// fourth argument translated, two empty VARIANTs, arguments 5-13 in order,
// the fourteenth as a long, 15 and 16, and 44; the new flange back.
TEST_F(FlangesAdd, ReshapesTheArguments) {
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddEarly(edge, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = AddLate(edge);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  std::vector<std::string> expected{"I4 1", "empty", "empty"};
  for (int n = 5; n <= 13; ++n) expected.push_back("I4 " + std::to_string(700 + n));
  expected.push_back("I4 715");
  expected.push_back("I4 716");
  ASSERT_EQ(2u, creations.size());
  for (const FlangeCreation& c : creations) {
    EXPECT_EQ(edge->AsUnknown(), c.object);
    EXPECT_EQ(12, c.value2);
    EXPECT_EQ(0.05, c.value3);
    EXPECT_EQ(expected, c.variants);
    EXPECT_EQ(714, c.option16);
    EXPECT_EQ(44, c.constant19);
  }
  EXPECT_TRUE(Reports().empty());
}

// Argument 4: an integer of any width, by value or by reference, is the
// host's 2 (for 5), 9 (for 6) or 1 in a VT_I4; a text and VT_EMPTY pass as
// they are.
TEST_F(FlangesAdd, FourthArgumentInTheHostsCodes) {
  SHORT six = 6;
  VARIANT sixByReference;
  VariantInit(&sixByReference);
  sixByReference.vt = VT_BYREF | VT_I2;
  sixByReference.piVal = &six;
  VARIANT big;
  VariantInit(&big);
  big.vt = VT_I8;
  big.llVal = (1LL << 32) + 5;
  const struct {
    VARIANT option;
    const char* seen;
  } cases[] = {{rig::VarI4(5), "I4 2"},   {rig::VarI4(6), "I4 9"},         {rig::VarI4(7), "I4 1"},
               {rig::VarI4(0), "I4 1"},   {rig::VarI4(-1), "I4 1"},        {rig::VarI2(5), "I4 2"},
               {sixByReference, "I4 9"}, {big, "I4 1"},                   {VARIANT{}, "empty"}};
  for (const auto& c : cases) {
    args[3] = c.option;
    ExpectSeen(c.seen, 714, c.seen);
  }
  args[3] = sheetmetal_test::Text(u"5");
  ExpectSeen("text 5", 714, "a text");
  // An integer reference without its value reaches no host.
  VariantClear(&args[3]);
  args[3].vt = VT_BYREF | VT_I4;
  args[3].plVal = nullptr;
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, AddEarly(edge, &out));
  EXPECT_TRUE(creations.empty());
  args[3] = rig::VarI4(5);
}

// Argument 14: left out, VT_EMPTY or VT_INT 0 is 134 without a conversion;
// anything else goes through the automation utilities' conversion (VT_I2 0
// and VT_I4 0 are 0), whose failure ends the Add before the host.
TEST_F(FlangesAdd, FourteenthArgumentAsALong) {
  int conversions = 0;
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert([&](VARIANT value, LONG* result) {
    ++conversions;
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, &value, 0, VT_I4);
    if (SUCCEEDED(hr)) *result = converted.lVal;
    return hr;
  });
  VARIANT intZero;
  VariantInit(&intZero);
  intZero.vt = VT_INT;
  intZero.intVal = 0;
  const struct {
    VARIANT option;
    LONG seen;
    int conversions;
  } cases[] = {{rig::VarMissing(), 134, 0}, {VARIANT{}, 134, 0}, {intZero, 134, 0},
               {rig::VarI2(0), 0, 2},       {rig::VarI4(0), 0, 2}, {rig::VarI2(17), 17, 2}};
  for (const auto& c : cases) {
    conversions = 0;
    args[13] = c.option;
    ExpectSeen("I4 1", c.seen, "argument 14");
    EXPECT_EQ(c.conversions, conversions) << c.seen;
  }
  // Left out late-bound, with 15 and 16 after it.
  IDispatch* out = nullptr;
  rig::LateCall late = AddLate(edge, 13);
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  ASSERT_EQ(1u, creations.size());
  EXPECT_EQ(134, creations[0].option16);
  EXPECT_EQ("error", creations[0].variants[13]);
  creations.clear();

  args[13] = sheetmetal_test::Text(u"not a number");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddEarly(edge, &out));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, sheetmetal_test::LateHr(AddLate(edge)));
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(Reports().empty());
}

// A null object is E_FAIL and a null result E_INVALIDARG, before any host
// call or conversion; the host's failure is returned unreported, nothing
// handed out.
TEST_F(FlangesAdd, RefusalsAndFailures) {
  int conversions = 0;
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert([&](VARIANT, LONG* result) {
    ++conversions;
    *result = 1;
    return S_OK;
  });
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, AddEarly(nullptr, &out));
  EXPECT_EQ(E_FAIL, sheetmetal_test::LateHr(AddLate(nullptr)));
  EXPECT_EQ(E_INVALIDARG, AddEarly(edge, nullptr));
  EXPECT_EQ(0, conversions);
  EXPECT_TRUE(creations.empty());

  creationResult = E_ABORT;
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_ABORT, AddEarly(edge, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  EXPECT_EQ(1u, creations.size());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
