// Break corners and close corners with their collections, end to end: the
// rows of the common feature and collection members, the slot tables
// against PART.tlb, the break-corner Add's arguments as given, and the close
// corner's two codes in the host's numbers (Add and the item).
#include <string>
#include <utility>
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

// Every lookup of the break corner reports; its collection's application,
// parent and Item (and Add's new object).
ZQ_SUITE_ROW(BreakCornerRow, rig::FeatureRow, BreakCorner, ".\\src\\Cdbrkcnr", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(BreakCornersRow, rig::CollectionRow, BreakCorners, ".\\src\\Cdbkcnrs", rig::kApplicationParentItemLines);
// Only the close corner's application, GetStyle and suppress variable
// report; only its collection's application.
ZQ_SUITE_ROW(CloseCornerRow, rig::FeatureRow, CloseCorner, ".\\src\\CDCLCRNR", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(CloseCornersRow, rig::CollectionRow, CloseCorners, ".\\src\\CDCLCNRS",
             {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(BreakCorner, BreakCornerRow);
ZQ_COLLECTION_SUITE(BreakCorners, BreakCornersRow);
ZQ_FEATURE_SUITE(CloseCorner, CloseCornerRow);
ZQ_COLLECTION_SUITE(CloseCorners, CloseCornersRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class CornerSlotTables : public rig::ServerTest {};

TEST_F(CornerSlotTables, BreakCorner) {
  auto* corner = Make<rig::FeatureRecorder<IBreakCornerInternal>>("host break corner", DIID_BreakCorner,
                                                                  factory_.Get());
  rig::ExpectSlotTable(corner, {DIID_BreakCorner, IID_IBreakCornerAuto, rig::CommonFeatureRows<IBreakCornerInternal>(),
                                rig::FeatureRowsElsewhere("BreakCorner")});
}

// Add hands the host its four arguments as given.
TEST_F(CornerSlotTables, BreakCorners) {
  using L = IBreakCornersInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host break corners", DIID_BreakCorners, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"Add", {rig::Slot<L>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_BreakCorners, IID_IBreakCornersAuto, rows});
}

// The doubles pass unchanged; the codes' readers read their slot, their
// writers send the harness's values (no code of theirs) as the first code,
// 105 and 103 (the translation: CloseCornerCodes below).
TEST_F(CornerSlotTables, CloseCorner) {
  using C = ICloseCornerInternal;
  auto* corner = Make<rig::FeatureRecorder<C>>("host close corner", DIID_CloseCorner, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<C>();
  rows.push_back({"put_CloseCornerCode8", {rig::Slot<C>(9, {"105"})}});
  rows.push_back({"put_CloseCornerCode10", {rig::Slot<C>(11, {"103"})}});
  rig::AddClientArgRows<C>(rows, {{"put_CloseCornerValue6", 7}, {"put_CloseCornerValue12", 13},
                                  {"put_CloseCornerValue14", 15}});
  rig::AddOutputRows<C>(rows, {{"get_CloseCornerValue6", 6}, {"get_CloseCornerCode8", 8}, {"get_CloseCornerCode10", 10},
                               {"get_CloseCornerValue12", 12}, {"get_CloseCornerValue14", 14}});
  rig::ExpectSlotTable(corner, {DIID_CloseCorner, IID_ICloseCornerAuto, rows, rig::FeatureRowsElsewhere("CloseCorner")});
}

// The harness's codes lie outside Add's tables: Add is CloseCornersAdd's.
TEST_F(CornerSlotTables, CloseCorners) {
  using L = ICloseCornersInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host close corners", DIID_CloseCorners, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_CloseCorners, IID_ICloseCornersAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "CloseCornersAdd.CodesInTheHostsNumbers"}}});
}

// ---------------------------------------------------------------- break corners

class BreakCornersAdd : public rig::RowTest<BreakCornersRow> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    created = Make<rig::FakeDispatch>("new break corner");
  }
  rig::FakeDispatch* created = nullptr;
};

// The option reaches the host as the client gave it, left out (VT_ERROR) or
// empty included, no default put in; the values unchanged, the new corner back.
TEST_F(BreakCornersAdd, PassesItsArgumentsAsGiven) {
  const LONG_PTR wide = static_cast<LONG_PTR>(0x1234567800000009LL);
  std::vector<std::string> seen;
  EXPECT_CALL(*host_, Add(wide, -3, _, 2.5, _))
      .Times(3)
      .WillRepeatedly([&](LONG_PTR, LONG_PTR, VARIANT option, DOUBLE, IUnknown** out) {
        seen.push_back(sheetmetal_test::Seen(option) + (option.vt == VT_ERROR && option.scode == DISP_E_PARAMNOTFOUND
                                                            ? " not found"
                                                            : ""));
        created->AddRef();
        *out = created->AsUnknown();
        return S_OK;
      });
  for (const VARIANT& option : {rig::VarMissing(), VARIANT{}}) {
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->Add(wide, -3, option, 2.5, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    out->Release();
  }
  rig::LateCall late =
      rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, {rig::VarI8(wide), rig::VarI8(-3), VARIANT{}, rig::VarR8(2.5)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ((std::vector<std::string>{"error not found", "empty", "empty"}), seen);
  EXPECT_TRUE(Reports().empty());
}

// The host's failure is returned unreported; its success without a new
// corner is E_POINTER; a new corner without IDispatch is reported under Add.
TEST_F(BreakCornersAdd, HostAnswers) {
  auto* faceless = Make<rig::FakeUnknown>("faceless corner");
  EXPECT_CALL(*host_, Add(_, _, _, _, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK))
      .WillOnce(rig::GiveObjectAt<4>(faceless));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT, early_->Add(1, 2, rig::VarI4(3), 4.0, &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_POINTER, early_->Add(1, 2, rig::VarI4(3), 4.0, &out));
  EXPECT_EQ(E_NOINTERFACE, early_->Add(1, 2, rig::VarI4(3), 4.0, &out));
  EXPECT_EQ(nullptr, out);
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdbkcnrs",
                          "CDBreakCorners::IBreakCornersAutoImp", "Add");
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, 2, rig::VarI4(3), 4.0, nullptr));
}

// ---------------------------------------------------------------- close corners

class CloseCornersAdd : public rig::RowTest<CloseCornersRow> {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    created = Make<rig::FakeDispatch>("new close corner");
    object = Make<rig::FakeDispatch>("edge");
    hostEdge = Make<rig::FakeUnknown>("host edge");
    EXPECT_CALL(*host_, Add(_, _, _, 0.5, 1.5, 2.5, _))
        .Times(testing::AnyNumber())
        .WillRepeatedly([this](IUnknown* edge, LONG code10, LONG code8, DOUBLE, DOUBLE, DOUBLE, IUnknown** out) {
          EXPECT_EQ(hostEdge->AsUnknown(), edge);
          codes.emplace_back(code10, code8);
          created->AddRef();
          *out = created->AsUnknown();
          return S_OK;
        });
  }
  HRESULT AddEarly(const VARIANT& code10, const VARIANT& code8, IDispatch* on) {
    IDispatch* out = nullptr;
    const HRESULT hr = early_->Add(on, code10, code8, 0.5, 1.5, 2.5, &out);
    if (out) out->Release();
    return hr;
  }
  HRESULT AddLate(const VARIANT& code10, const VARIANT& code8) {
    rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD,
                                       {rig::VarObject(object), code10, code8, rig::VarR8(0.5), rig::VarR8(1.5), rig::VarR8(2.5)});
    late.result.Clear();
    return sheetmetal_test::LateHr(late);
  }

  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* object = nullptr;
  rig::FakeUnknown* hostEdge = nullptr;
  std::vector<std::pair<LONG, LONG>> codes;  // as the host received them
  // The host object behind the client's object.
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> hostObjects{[this](IDispatch* automation, IUnknown** out) {
    if (automation != object) return E_FAIL;
    hostEdge->AddRef();
    *out = hostEdge->AsUnknown();
    return S_OK;
  }};
};

// Left out (VT_EMPTY, VT_ERROR), each code is the first of its table; given,
// each is converted on its own and sent in the host's numbers, early- and
// late-bound, the host object behind the client's object first.
TEST_F(CloseCornersAdd, CodesInTheHostsNumbers) {
  const struct {
    VARIANT code10, code8;
    LONG host10, host8;
  } cases[] = {{rig::VarMissing(), rig::VarMissing(), 103, 105},
               {VARIANT{}, VARIANT{}, 103, 105},
               {rig::VarI4(1), rig::VarI4(3), 103, 105},
               {rig::VarI4(2), rig::VarI4(5), 104, 107},
               {rig::VarI2(2), rig::VarI4(4), 104, 106},
               {rig::VarBstr(u"2"), rig::VarMissing(), 104, 105}};
  for (const auto& c : cases) {
    codes.clear();
    EXPECT_EQ(S_OK, AddEarly(c.code10, c.code8, object));
    EXPECT_EQ(S_OK, AddLate(c.code10, c.code8));  // a code left out late-bound is the dispatcher's missing one
    ASSERT_EQ(2u, codes.size());
    for (const auto& [host10, host8] : codes) {
      EXPECT_EQ(c.host10, host10);
      EXPECT_EQ(c.host8, host8);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// A client that gives only the object leaves out both codes and the three
// doubles after them: the first code of each table and three zeros.
TEST_F(CloseCornersAdd, OnlyTheObjectGivenLateBound) {
  EXPECT_CALL(*host_, Add(hostEdge->AsUnknown(), 103, 105, 0.0, 0.0, 0.0, _)).WillOnce(rig::GiveObjectAt<6>(created));
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, {rig::VarObject(object)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A code outside its table is E_INVALIDARG, one that does not convert the
// conversion's failure, a null object E_INVALIDARG: no host call, nothing
// reported. The host's failure is returned as it is.
TEST_F(CloseCornersAdd, Refusals) {
  const struct {
    VARIANT code10, code8;
    HRESULT hr;
  } cases[] = {{rig::VarI4(3), rig::VarI4(3), E_INVALIDARG},
               {rig::VarI4(1), rig::VarI4(1), E_INVALIDARG},
               {rig::VarI4(1), rig::VarI4(6), E_INVALIDARG},
               {rig::VarI4(0), VARIANT{}, E_INVALIDARG},
               {rig::VarBstr(u"x"), rig::VarI4(3), DISP_E_TYPEMISMATCH},
               {rig::VarI4(1), rig::VarBstr(u"x"), DISP_E_TYPEMISMATCH}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.hr, AddEarly(c.code10, c.code8, object));
    EXPECT_EQ(c.hr, AddLate(c.code10, c.code8));
  }
  EXPECT_EQ(E_INVALIDARG, AddEarly(rig::VarI4(1), rig::VarI4(3), nullptr));
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the close corner's codes

using CloseCornerHost = rig::FakeHostObject<rig::Recorder<ICloseCornerInternal>>;

using CloseCornerCodes = rig::RowTest<CloseCornerRow, CloseCornerHost>;

// Each code, early- and late-bound (sheetmetal_test::ExpectKinds): every
// listed value is written as its host code and an unknown one as the first;
// every listed host code reads as its value and an unknown one as the first
// value.
TEST_F(CloseCornerCodes, TranslatedBothWays) {
  using A = ICloseCornerAuto;
  sheetmetal_test::ExpectKinds<A>(
      early_.Get(), dispatch_.Get(), host_, IID_ICloseCornerInternal, "ICloseCornerInternal",
      {{u"CloseCornerCode8", &A::get_CloseCornerCode8, &A::put_CloseCornerCode8, 8, {{3, 105}, {4, 106}, {5, 107}},
        {{0, 105}, {7, 105}}, 0, S_OK, 103, S_OK},
       {u"CloseCornerCode10", &A::get_CloseCornerCode10, &A::put_CloseCornerCode10, 10, {{1, 103}, {2, 104}},
        {{7, 103}, {3, 103}}, 0, S_OK, 105, S_OK}},
      {{0}, {-1}});
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
