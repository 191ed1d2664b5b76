// Coordinate systems and their collection end to end, early- and late-bound:
// the rows of the common collection and feature members, every member
// reaching its slots, the definitions the adders and the
// redefinitions hand to the host, the mode, the assembly step, the matrix,
// the orientation outputs, the types, the axes and planes.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "client_values.h"
#include "filled_outputs.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/refgeometry.h"
#include "fakes/refgeometry_rec.h"
#include "fakes/variables.h"
#include "feature_suite.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partreference.h"
#include "host/utility.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/refgeometry.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"

namespace {

using host::Module;
using rig::ClientArg;
using rig::kClientArgs;
using rig::LateCall;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::DoAll;
using testing::NiceMock;
using testing::Return;
using testing::SetArgPointee;

ZQ_SUITE_ROW(CoordinateSystemsRow, rig::CollectionRow, CoordinateSystems, ".\\src\\Cdcdsyss",
             {.application = 130, .parent = 165, .item = 249, .itemClearsOutput = true});

// The common feature members a coordinate system carries; it renames through
// its own interface, then the docked pane; the application's and the parent's
// failed IDispatch queries are reported at lines 163 and 199, Reorder's target
// and the suppress variable at line 33.
ZQ_SUITE_ROW(CoordinateSystemRow, rig::FeatureRow, CoordinateSystem, ".\\src\\cdcdsys", {.renameThroughOwn = true},
             {.application = 163, .parent = 199, .reorder = 33, .suppressVariable = 33});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(CoordinateSystems, CoordinateSystemsRow);
ZQ_FEATURE_SUITE(CoordinateSystem, CoordinateSystemRow);
}  // namespace rig

namespace {

// One definition as the host received it.
struct Definition {
  double r1 = 0, r2 = 0, r3 = 0, x = 0, y = 0, z = 0, type = 0;
  IUnknown* keyPoint = nullptr;
  double firstAxis = 0;
  IUnknown* firstObject = nullptr;
  double firstValue = 0, secondAxis = 0;
  IUnknown* secondObject = nullptr;
  double secondValue = 0;
  IUnknown* reference = nullptr;
  bool operator==(const Definition&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Definition& d) {
  return os << "r " << d.r1 << "," << d.r2 << "," << d.r3 << " xyz " << d.x << "," << d.y << "," << d.z << " type "
            << d.type << " key " << d.keyPoint << " axis1 " << d.firstAxis << "/" << d.firstObject << "/"
            << d.firstValue << " axis2 " << d.secondAxis << "/" << d.secondObject << "/" << d.secondValue << " ref "
            << d.reference;
}

// What a late-bound call answered: the member's own failure travels as
// DISP_E_EXCEPTION with the failure in the exception record.
HRESULT LateResult(const rig::LateCall& call) { return call.hr == DISP_E_EXCEPTION ? call.scode : call.hr; }

// ---------------------------------------------------------------- slot tables

class CoordinateSystemTables : public rig::ServerTest {};

// The adders' made-up arguments stop before the host: a mode of 307, objects
// with no host object behind them, a one-element matrix. Their tests follow.
TEST_F(CoordinateSystemTables, CoordinateSystems) {
  using L = ICoordinateSystemsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host systems", DIID_CoordinateSystems, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  for (const char* adder : {"Add", "AddByGeometry", "AddRelativeToCoordinateSystem", "AddByMatrix"})
    rows.push_back({adder, {}});
  rig::ExpectSlotTable(list, {DIID_CoordinateSystems, IID_ICoordinateSystemsAuto, rows});
  host::ClearErrorJournal();
}

// A system defined by values (type 0 from the recorder).
TEST_F(CoordinateSystemTables, CoordinateSystem) {
  using C = ICoordinateSystemInternal;
  using F = IFeatureInternal;
  auto* system = Make<rig::FeatureRecorder<C>>("host system", DIID_CoordinateSystem, factory_.Get());
  const char* out = "out";
  rig::ExpectSlotTable(
      system,
      {DIID_CoordinateSystem,
       IID_ICoordinateSystemAuto,
       {{"get_Application", {Slot<C>(3, {out})}},
        {"get_Parent", {Slot<C>(4, {out})}},
        // AsHostOrientation is VT_I4:307, true: the host fills the outputs.
        {"GetOrientation", {Slot<C>(13, {out, out, out, out, out, out, "1"})}},
        {"SetOriginAndOrientation", {Slot<C>(12, {"ptr", "304", "305", "306", "301", "302", "303", "0", "null", "0",
                                                  "null", "0", "0", "null", "0", "null"})}},
        // The origin object has no host object behind it (reported).
        {"SetByGeometry", {Slot<C>(15, {out})}},
        {"EditRelativeToCoordinateSystem",
         {Slot<C>(11, {"null", "null", "null", "null", "null", "null", out}),
          Slot<C>(17, {out, out, out, out, out, out, "false"})}},
        {"get_CoordinateSystemType", {Slot<C>(15, {out})}},
        {"get_RotationType", {Slot<C>(19, {out, "0"})}},
        {"put_RotationType", {Slot<C>(15, {out}), Slot<C>(20, {kClientArgs})}},
        {"get_OffsetType", {Slot<C>(21, {out})}},
        {"get_Name", {Slot<F>(26, {out})}},
        {"put_Name", {Slot<C>(6, {kClientArgs})}},
        {"GetAxis", {}},   // selector 101: refused
        {"GetPlane", {}},  // likewise
        {"Call7", {Slot<C>(7)}},
        {"get_Type", {}},
        {"FeatureEntryTwentyOne", {Slot<F>(21, {kClientArgs})}},
        {"get_State", {Slot<C>(8, {out})}},
        {"put_State", {Slot<C>(9, {"true"})}},
        {"get_AttributeSets", {}},
        {"IsAttributeSetPresent", {}},
        {"Reorder", {Slot<F>(16, {"ptr", ClientArg(2)})}},
        {"FeatureEntryTwentyFour", {Slot<F>(24)}},
        {"get_Style", {Slot<IStyledElement>(4, {out})}},
        {"put_Style", {}},
        {"get_NameText", {Slot<IModelInternal>(80, {out})}},
        {"get_LabelText", {Slot<IModelInternal>(80, {out})}}},
       {{"get_SuppressVariable", "CoordinateSystem/CommonFeatureMembers.SuppressVariable"}}});
  host::ClearErrorJournal();
}

// ---------------------------------------------------------------- the collection's adders

using SystemsHost = rig::FakeHostObject<NiceMock<Mock<ICoordinateSystemsInternal>>>;

class CoordinateSystems : public rig::FaceTest<SystemsHost, ICoordinateSystemsAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    systems = Open("coordinate systems", DIID_CoordinateSystems, IID_ICoordinateSystemsAuto);
    made = Make<rig::FakeDispatch>("new system");
    ON_CALL(*systems, AddArgs(_)).WillByDefault([this](const auto& args) {
      return std::apply(
          [this](void* reserved, DOUBLE r1, DOUBLE r2, DOUBLE r3, DOUBLE x, DOUBLE y, DOUBLE z, IUnknown** out,
                 DOUBLE type, IUnknown* key, DOUBLE a1, IUnknown* o1, DOUBLE w1, DOUBLE a2, IUnknown* o2, DOUBLE w2,
                 IUnknown* reference, LONG mode) {
            EXPECT_EQ(nullptr, reserved);
            seen.push_back({r1, r2, r3, x, y, z, type, key, a1, o1, w1, a2, o2, w2, reference});
            modes.push_back(mode);
            (*out = made->AsUnknown())->AddRef();
            return S_OK;
          },
          args);
    });
  }
  // The host object behind each automation object: itself.
  static HRESULT BehindItself(IDispatch* d, IUnknown** out) {
    (*out = d)->AddRef();
    return S_OK;
  }
  void ExpectReport(HRESULT hr, int line, const char* member) {
    rig::ExpectMemberReport(hr, line, ".\\src\\Cdcdsyss", "CDCoordinateSystems::ICoordinateSystemsAutoImp", member);
    host::ClearErrorJournal();
  }

  SystemsHost* systems = nullptr;
  rig::FakeDispatch* made = nullptr;
  std::vector<Definition> seen;
  std::vector<LONG> modes;
};

// The mode: 0 is the host's 1, 1 or missing its 2; 5, and a mode that does
// not convert, are refused before the host is asked. Missing values are 0.
TEST_F(CoordinateSystems, AddByValuesAndMode) {
  struct Case {
    const char* name;
    VARIANT mode;
    HRESULT hr;
    LONG hostMode;
  };
  const Case cases[] = {{"0", rig::VarI4(0), S_OK, 1},
                        {"1", rig::VarI4(1), S_OK, 2},
                        {"missing", rig::VarMissing(), S_OK, 2},
                        {"5", rig::VarI4(5), E_INVALIDARG, 0},
                        {"text", rig::VarBstr(u"one"), DISP_E_TYPEMISMATCH, 0}};
  const VARIANT none = rig::VarMissing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    modes.clear();
    IDispatch* out = nullptr;
    EXPECT_EQ(c.hr, early_->Add(rig::VarI4(10), none, none, none, none, rig::VarR8(0.5), c.mode, &out));
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                {rig::VarI4(10), none, none, none, none, rig::VarR8(0.5), c.mode});
    EXPECT_EQ(c.hr, LateResult(late));
    if (FAILED(c.hr)) {
      EXPECT_EQ(nullptr, out);
      EXPECT_TRUE(seen.empty());
      continue;
    }
    EXPECT_EQ(static_cast<IDispatch*>(made), out);
    out->Release();
    EXPECT_EQ(static_cast<IDispatch*>(made), late.result.pdispVal);
    late.result.Clear();
    Definition expected;
    expected.x = 10;
    expected.r3 = 0.5;
    EXPECT_EQ((std::vector<Definition>{expected, expected}), seen);
    EXPECT_EQ((std::vector<LONG>{c.hostMode, c.hostMode}), modes);
  }
  EXPECT_TRUE(Reports().empty());
}

// In an assembly the new system's path is marked for rebuild once, through
// the command-utility module's export; elsewhere the module is not loaded.
std::vector<std::pair<IUnknown*, LONG>> g_marked;
HRESULT MarkForRebuild(IUnknown* object, IUnknown* path, LONG flag) {
  EXPECT_EQ(object, path);
  g_marked.push_back({object, flag});
  return E_ABORT;  // not examined
}

TEST_F(CoordinateSystems, AssemblyStep) {
  bool assembly = false;
  std::vector<std::string> lookups;
  static int module = 0;
  host::ScopedOrdinal<Module::DocumentEngine, host::kJEnvironmentTypeIsAssembly> environment([&] { return assembly; });
  host::ScopedOrdinal<Module::GeneralUtility, host::kJLoadLibrary> load([&](const OLECHAR*, LONG flag) {
    EXPECT_EQ(0, flag);
    return reinterpret_cast<HMODULE>(&module);
  });
  host::ScopedOrdinal<Module::GeneralUtility, host::kGetProcAddress> find([&](HMODULE m, const char* name) {
    EXPECT_EQ(reinterpret_cast<HMODULE>(&module), m);
    lookups.push_back(name);
    return reinterpret_cast<void*>(&MarkForRebuild);
  });
  const VARIANT none = rig::VarMissing();
  g_marked.clear();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(none, none, none, none, none, none, none, &out));
  out->Release();
  EXPECT_TRUE(lookups.empty());
  assembly = true;
  ASSERT_EQ(S_OK, early_->Add(none, none, none, none, none, none, none, &out));
  out->Release();
  EXPECT_EQ(std::vector<std::string>{"JAsmMarkPathFinderForRebuild"}, lookups);
  ASSERT_EQ(1u, g_marked.size());
  EXPECT_EQ(made->AsUnknown(), g_marked[0].first);
  EXPECT_EQ(1, g_marked[0].second);
}

// By geometry: equal axes or a missing axis object ask nothing; an axis out
// of 1-3 is reported; an origin object gives type 3 and drops x, y, z.
TEST_F(CoordinateSystems, AddByGeometry) {
  auto* a1 = Make<rig::FakeDispatch>("first axis geometry");
  auto* a2 = Make<rig::FakeDispatch>("second axis geometry");
  auto* origin = Make<rig::FakeDispatch>("origin");
  auto* keyPoint = Make<rig::FakeUnknown>("key point");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(&BehindItself);
  host::ScopedOrdinal<Module::PartReference, 28> kind1([&](IUnknown* entity, LONG kind, IUnknown** out) {
    EXPECT_EQ(origin->AsUnknown(), entity);
    EXPECT_EQ(2, kind);
    (*out = keyPoint)->AddRef();
    return S_OK;
  });
  IDispatch* out = nullptr;
  const VARIANT x = rig::VarR8(1), y = rig::VarR8(2), z = rig::VarR8(3);
  EXPECT_EQ(E_INVALIDARG, early_->AddByGeometry(1, a1, 5, 1, a2, 6, nullptr, 0, x, y, z, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddByGeometry(1, nullptr, 5, 2, a2, 6, nullptr, 0, x, y, z, &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->AddByGeometry(1, a1, 5, 4, a2, 6, nullptr, 0, x, y, z, &out));
  ExpectReport(E_INVALIDARG, 672, "AddByGeometry");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(nullptr, out);

  ASSERT_EQ(S_OK, early_->AddByGeometry(1, a1, 5, 3, a2, 6, nullptr, 0, x, y, z, &out));
  out->Release();
  LateCall late = rig::Invoke(dispatch_.Get(), u"AddByGeometry", DISPATCH_METHOD,
                              {rig::VarI4(2), rig::VarObject(a1), rig::VarI4(5), rig::VarI4(3), rig::VarObject(a2),
                               rig::VarI4(6), rig::VarObject(origin), rig::VarI4(2), x, y, z});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  Definition values{0, 0, 0, 1, 2, 3, 1.0, nullptr, 0.0, a1->AsUnknown(), 5, 2.0, a2->AsUnknown(), 6, nullptr};
  Definition atKeyPoint{0, 0, 0, 0, 0, 0, 3.0, keyPoint, 1.0, a1->AsUnknown(), 5, 2.0, a2->AsUnknown(), 6, nullptr};
  EXPECT_EQ((std::vector<Definition>{values, atKeyPoint}), seen);
  EXPECT_EQ((std::vector<LONG>{2, 2}), modes);
}

// Relative to another system: type 2 and mode 1; without one, type 4 at a
// key point and 0 without.
TEST_F(CoordinateSystems, AddRelative) {
  auto* reference = Make<rig::FakeDispatch>("reference system");
  auto* origin = Make<rig::FakeDispatch>("origin");
  auto* keyPoint = Make<rig::FakeUnknown>("key point");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind(&BehindItself);
  host::ScopedOrdinal<Module::PartReference, 27> kind4([&](IUnknown*, IUnknown** out) {
    (*out = keyPoint)->AddRef();
    return S_OK;
  });
  const VARIANT none = rig::VarMissing();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddRelativeToCoordinateSystem(reference, nullptr, 0, rig::VarI4(1), none, none,
                                                        rig::VarI4(9), none, none, &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddRelativeToCoordinateSystem(nullptr, origin, 4, rig::VarI4(1), none, none, none, none,
                                                        none, &out));
  out->Release();
  LateCall late = rig::Invoke(dispatch_.Get(), u"AddRelativeToCoordinateSystem", DISPATCH_METHOD,
                              {rig::VarObject(nullptr), rig::VarObject(nullptr), rig::VarI4(0), rig::VarI4(7)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  Definition relative;
  relative.x = 1;
  relative.r1 = 9;
  relative.type = 2.0;
  relative.reference = reference->AsUnknown();
  Definition atKeyPoint;
  atKeyPoint.type = 4.0;
  atKeyPoint.keyPoint = keyPoint;
  Definition byValues;
  byValues.x = 7;
  EXPECT_EQ((std::vector<Definition>{relative, atKeyPoint, byValues}), seen);
  EXPECT_EQ((std::vector<LONG>{1, 1, 1}), modes);
}

// The matrix: sixteen doubles by rows, last column 0, 0, 0, 1; the origin
// row gives x, y, z and the direction rows the orientation.
TEST_F(CoordinateSystems, AddByMatrix) {
  auto matrix = [](std::vector<double> values) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) SafeArrayPutElement(a, &i, &values[static_cast<std::size_t>(i)]);
    return a;
  };
  SAFEARRAY* translated = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
  SAFEARRAY* turned = matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  SAFEARRAY* scaled = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 2});
  SAFEARRAY* short15 = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3});
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddByMatrix(&translated, &out));
  out->Release();
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_R8;
  byRef.pparray = &turned;
  LateCall late = rig::Invoke(dispatch_.Get(), u"AddByMatrix", DISPATCH_METHOD, {byRef});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(E_INVALIDARG, early_->AddByMatrix(&scaled, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddByMatrix(&short15, &out));
  SAFEARRAY* null = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->AddByMatrix(&null, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddByMatrix(nullptr, &out));
  ASSERT_EQ(2u, seen.size());
  Definition moved;
  moved.x = 1;
  moved.y = 2;
  moved.z = 3;
  EXPECT_EQ(moved, seen[0]);
  EXPECT_NEAR(std::acos(0.0), seen[1].r3, 1e-12);
  EXPECT_EQ(0.0, seen[1].r1);
  EXPECT_EQ(0.0, seen[1].r2);
  EXPECT_EQ((std::vector<LONG>{2, 2}), modes);
  for (SAFEARRAY* a : {translated, turned, scaled, short15}) SafeArrayDestroy(a);
}

// ---------------------------------------------------------------- one system

using SystemHost = rig::FakeHostObject<NiceMock<Mock<ICoordinateSystemInternal>>, NiceMock<Mock<IFeatureInternal>>>;

class CoordinateSystem : public rig::FaceTest<SystemHost, ICoordinateSystemAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    system = Open("coordinate system", DIID_CoordinateSystem, IID_ICoordinateSystemAuto);
    ON_CALL(Host(), SetDefinitionArgs(_)).WillByDefault([this](const auto& args) {
      return std::apply(
          [this](IUnknown* self, DOUBLE r1, DOUBLE r2, DOUBLE r3, DOUBLE x, DOUBLE y, DOUBLE z, DOUBLE type,
                 IUnknown* key, DOUBLE a1, IUnknown* o1, DOUBLE w1, DOUBLE a2, IUnknown* o2, DOUBLE w2,
                 IUnknown* reference) {
            EXPECT_EQ(system->Identity(), self);
            seen.push_back({r1, r2, r3, x, y, z, type, key, a1, o1, w1, a2, o2, w2, reference});
            return S_OK;
          },
          args);
    });
  }
  Mock<ICoordinateSystemInternal>& Host() { return *system; }
  void CurrentType(double type) {
    ON_CALL(Host(), GetType(_)).WillByDefault(DoAll(SetArgPointee<0>(type), Return(S_OK)));
  }
  void ExpectReport(HRESULT hr, int line, const char* member) {
    rig::ExpectMemberReport(hr, line, ".\\src\\cdcdsys", "CDCoordinateSystem::ICoordinateSystemAutoImp", member);
    host::ClearErrorJournal();
  }
  SystemHost* system = nullptr;
  std::vector<Definition> seen;
};

// The values go into the supplied outputs only, by the type each has; the
// first output of another type stops the member (reported per output). The
// host fills the outputs itself only for a first VARIANT that is a true
// Boolean.
TEST_F(CoordinateSystem, GetOrientation) {
  ON_CALL(Host(), GetValues(_, _, _, _, _, _, _))
      .WillByDefault([](DOUBLE* x, DOUBLE* y, DOUBLE* z, DOUBLE* r1, DOUBLE* r2, DOUBLE* r3, bool) {
        *x = 1;
        *y = 2;
        *z = 3;
        *r1 = 4;
        *r2 = 5;
        *r3 = 6;
        return S_OK;
      });
  EXPECT_CALL(Host(), GetOrientation(_, _, _, _, _, _, 1)).WillOnce(Return(S_FALSE));
  double x = 0, r3 = 0;
  VARIANT o1, o2, o6, missing = rig::VarMissing();
  o1.vt = VT_R8 | VT_BYREF;
  o1.pdblVal = &x;
  VariantInit(&o2);
  o6.vt = VT_R8;
  o6.dblVal = 0;
  const VARIANT none = rig::VarMissing();
  EXPECT_EQ(S_OK, early_->GetOrientation(&o1, nullptr, &missing, nullptr, nullptr, &o6, none, none));
  EXPECT_EQ(1.0, x);
  EXPECT_EQ(6.0, o6.dblVal);
  EXPECT_EQ(VT_EMPTY, o2.vt);
  x = 0;
  o2 = rig::VarBstr(u"not a number");
  EXPECT_EQ(E_INVALIDARG, early_->GetOrientation(&o1, &o2, nullptr, nullptr, nullptr, nullptr, none, none));
  EXPECT_EQ(1.0, x);
  ExpectReport(E_INVALIDARG, 512, "GetOrientation");
  // A text, or a Boolean false, does not make the host fill the outputs.
  EXPECT_EQ(S_OK, early_->GetOrientation(&o1, nullptr, nullptr, nullptr, nullptr, nullptr, rig::VarBstr(u"maybe"),
                                         none));
  EXPECT_EQ(S_OK, early_->GetOrientation(&o1, nullptr, nullptr, nullptr, nullptr, nullptr, rig::VarBool(false), none));
  EXPECT_EQ(S_FALSE, early_->GetOrientation(&o1, nullptr, nullptr, nullptr, nullptr, nullptr, rig::VarBool(true),
                                            none));
  // Late-bound: the sixth output by reference.
  VARIANT byRef;
  byRef.vt = VT_R8 | VT_BYREF;
  byRef.pdblVal = &r3;
  LateCall late = rig::Invoke(dispatch_.Get(), u"GetOrientation", DISPATCH_METHOD,
                              {none, none, none, none, none, byRef});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(6.0, r3);
  EXPECT_TRUE(Reports().empty());
}

// The host fills the client's VARIANTs itself and fails: what it left in one
// (an object, in the VARIANT the first output refers to) is dropped, neither
// released nor handed out; the client's own text and object in the outputs
// it left alone stay as they came. Early-bound, then late-bound.
TEST_F(CoordinateSystem, AFailedFillingByTheHostKeepsWhatItLeftAlone) {
  rig::Leftover leftover("orientation");
  auto* own = Make<rig::FakeDispatch>("the client's object");
  EXPECT_CALL(Host(), GetOrientation(_, _, _, _, _, _, 1))
      .Times(2)
      .WillRepeatedly([&](VARIANT* o1, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, LONG) {
        return leftover.FailLeavingInVariant(o1, rig::kRefused);
      });
  const VARIANT none = rig::VarMissing();
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    Variant first;
    rig::ClientValue text = rig::ClientValue::Text(u"the client's");
    rig::ClientValue object = rig::ClientValue::Object(own);
    VARIANT o1 = rig::VarRef(&first);
    VARIANT o3 = rig::VarRef(&object.value);
    const HRESULT hr =
        late ? rig::MemberAnswer(rig::Invoke(dispatch_.Get(), u"GetOrientation", DISPATCH_METHOD,
                                             {o1, rig::VarRef(&text.value), o3, none, none, none, rig::VarBool(true)}))
             : early_->GetOrientation(&o1, &text.value, &o3, nullptr, nullptr, nullptr, rig::VarBool(true), none);
    EXPECT_EQ(rig::kRefused, hr);
    EXPECT_EQ(0, leftover.Uses()) << "the leftover was used";
    EXPECT_EQ(VT_EMPTY, first.vt) << "the leftover was handed out";
    if (first.vt != VT_EMPTY) VariantInit(&first);
    EXPECT_EQ(VT_BYREF | VT_VARIANT, o1.vt);
    EXPECT_EQ(&first, o1.pvarVal) << "the reference was lost";
    text.ExpectAsItCame();
    object.ExpectAsItCame();
  }
}

// The host's own orientation fills the six outputs: in every form a client
// gives its VARIANTs in (all six alike), the host failing having touched
// none, written a leftover into each or freed what each was given, or
// succeeding with a value in each, early- and late-bound. All six reach the
// client on success, none on failure. Then the client gives one VARIANT for
// the first two, which the host writes through the reference or over the
// VARIANT (with an array or with a number of another type): the client ends
// holding one value, the other released, and nothing is written anywhere
// else. Last the client gives the first two VARIANTs that refer to one
// another: each value goes where its VARIANT referred when the call began.
TEST_F(CoordinateSystem, TheHostsOrientationInEveryFormOfTheClientsVariants) {
  std::vector<rig::FakeDispatch*> owns;
  for (int i = 0; i < 6; ++i) owns.push_back(Make<rig::FakeDispatch>("the client's object"));
  auto* made = Make<rig::FakeDispatch>("the object of an array the host writes");
  rig::filled::Filler filler;
  ON_CALL(Host(), GetOrientation(_, _, _, _, _, _, 1))
      .WillByDefault([&](VARIANT* o1, VARIANT* o2, VARIANT* o3, VARIANT* o4, VARIANT* o5, VARIANT* o6, LONG) {
        HRESULT hr = S_OK;
        VARIANT* outputs[] = {o1, o2, o3, o4, o5, o6};
        for (int i = 0; i < 6; ++i) {
          const HRESULT one = filler(outputs[i], i);
          if (FAILED(one)) hr = one;
        }
        return hr;
      });
  const VARIANT none = rig::VarMissing();
  rig::filled::Site site;
  site.name = "GetOrientation";
  site.outputs = 6;
  site.value = rig::filled::NumberOf(VT_R8, 1.5);
  site.isValue = rig::filled::IsNumberOf(VT_R8, 1.5);
  site.numberType = VT_R8;
  site.fills = [](VARTYPE) { return true; };
  site.early = [&](const std::vector<VARIANT*>& o) {
    return early_->GetOrientation(o[0], o[1], o[2], o[3], o[4], o[5], rig::VarBool(true), none);
  };
  site.late = [&](const std::vector<VARIANT>& o) {
    return rig::Invoke(dispatch_.Get(), u"GetOrientation", DISPATCH_METHOD,
                       {o[0], o[1], o[2], o[3], o[4], o[5], rig::VarBool(true)});
  };
  rig::filled::ExpectEveryForm(site, filler, owns);
  rig::filled::ExpectAliasedForms(site, filler, owns, made);
}

// A system defined by geometry with the origin by values keeps x, y and z
// from its variables and the first axis from its definition when only the
// second axis changes; equal axes and an axis out of range change nothing.
TEST_F(CoordinateSystem, SetByGeometry) {
  using VariableFake = rig::HostFake<Mock<IVariableValue>>;
  auto variable = [this](double value) {
    auto* v = Make<VariableFake>("variable");
    ON_CALL(*v, GetValue(_)).WillByDefault(DoAll(SetArgPointee<0>(value), Return(S_OK)));
    return v;
  };
  VariableFake* xv = variable(4);
  VariableFake* yv = variable(5);
  VariableFake* zv = variable(6);
  VariableFake* firstIndex = variable(1.0);
  VariableFake* secondIndex = variable(0.0);
  auto* firstObject = Make<rig::FakeUnknown>("first axis object");
  auto* secondObject = Make<rig::FakeUnknown>("second axis object");
  CurrentType(1.0);
  ON_CALL(Host(), GetGeometricDefinition(_, _, _, _, _, _, _, _, _, _))
      .WillByDefault([&](IUnknown** key, IUnknown** x, IUnknown** y, IUnknown** z, IUnknown** a1, IUnknown** o1,
                         IUnknown** w1, IUnknown** a2, IUnknown** o2, IUnknown** w2) {
        *key = nullptr;
        (*x = xv->Identity())->AddRef();
        (*y = yv->Identity())->AddRef();
        (*z = zv->Identity())->AddRef();
        (*a1 = firstIndex->Identity())->AddRef();
        (*o1 = firstObject)->AddRef();
        *w1 = nullptr;
        (*a2 = secondIndex->Identity())->AddRef();
        (*o2 = secondObject)->AddRef();
        *w2 = nullptr;
        return S_OK;
      });
  const VARIANT none = rig::VarMissing();
  ASSERT_EQ(S_OK, early_->SetByGeometry(0, nullptr, 7, 3, nullptr, 8, nullptr, 0, none, none, none));
  Definition kept{0, 0, 0, 4, 5, 6, 1.0, nullptr, 1.0, firstObject, 7, 2.0, secondObject, 8, nullptr};
  EXPECT_EQ(std::vector<Definition>{kept}, seen);
  EXPECT_EQ(E_INVALIDARG, early_->SetByGeometry(0, nullptr, 7, 2, nullptr, 8, nullptr, 0, none, none, none));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->SetByGeometry(4, nullptr, 7, 0, nullptr, 8, nullptr, 0, none, none, none));
  ExpectReport(E_INVALIDARG, 950, "SetByGeometry");
  CurrentType(0.0);  // no axis objects to keep
  EXPECT_EQ(E_INVALIDARG, LateResult(rig::Invoke(dispatch_.Get(), u"SetByGeometry", DISPATCH_METHOD,
                                                 {rig::VarI4(1), rig::VarObject(nullptr), rig::VarI4(0), rig::VarI4(2),
                                                  rig::VarObject(nullptr), rig::VarI4(0), rig::VarObject(nullptr),
                                                  rig::VarI4(0)})));
  EXPECT_EQ(1u, seen.size());
}

// Relative to the current reference when none is given; not relative with
// an origin object: type 4 at its key point and no reference.
TEST_F(CoordinateSystem, EditRelative) {
  auto* current = Make<rig::FakeUnknown>("current reference");
  auto* currentKey = Make<rig::FakeUnknown>("current key point");
  auto* origin = Make<rig::FakeDispatch>("origin");
  auto* keyPoint = Make<rig::FakeUnknown>("new key point");
  ON_CALL(Host(), GetOriginKeyPoint(_, _, _, _, _, _, _))
      .WillByDefault([&](void*, void*, void*, void*, void*, void*, IUnknown** key) {
        (*key = currentKey)->AddRef();
        return S_OK;
      });
  ON_CALL(Host(), GetReference(_)).WillByDefault([&](IUnknown** out) {
    (*out = current)->AddRef();
    return S_OK;
  });
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind([](IDispatch* d, IUnknown** out) {
    (*out = d)->AddRef();
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartReference, 26> kind32([&](IUnknown*, IUnknown** out) {
    (*out = keyPoint)->AddRef();
    return S_OK;
  });
  const VARIANT none = rig::VarMissing();
  ASSERT_EQ(S_OK, early_->EditRelativeToCoordinateSystem(VARIANT_TRUE, nullptr, origin, 32, none, none, none,
                                                          rig::VarI4(1), none, none));
  ASSERT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"EditRelativeToCoordinateSystem", DISPATCH_METHOD,
                              {rig::VarBool(false), rig::VarObject(nullptr), rig::VarObject(nullptr), rig::VarI4(0)})
                      .hr);
  Definition atKeyPoint;
  atKeyPoint.r1 = 1;
  atKeyPoint.type = 4.0;
  atKeyPoint.keyPoint = keyPoint;
  Definition relative;
  relative.type = 2.0;
  relative.keyPoint = currentKey;
  relative.reference = current;
  EXPECT_EQ((std::vector<Definition>{atKeyPoint, relative}), seen);
}

// The automation type of each definition type; the rotation type is set only
// on a system defined by values.
TEST_F(CoordinateSystem, Types) {
  struct Case {
    double type;
    HRESULT hr;
    LONG automationType;
    HRESULT rotation;
  };
  const Case cases[] = {{0.0, S_OK, 2, S_OK},         {1.0, S_OK, 1, E_NOTIMPL}, {2.0, S_OK, 3, E_NOTIMPL},
                        {3.0, S_OK, 1, E_NOTIMPL},    {4.0, S_OK, 2, S_OK},      {7.0, E_INVALIDARG, 0, E_NOTIMPL}};
  EXPECT_CALL(Host(), SetRotationType(9)).Times(2).WillRepeatedly(Return(S_OK));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CurrentType(c.type);
    LONG type = 0;
    EXPECT_EQ(c.hr, early_->get_CoordinateSystemType(&type));
    EXPECT_EQ(c.automationType, type);
    EXPECT_EQ(c.rotation,
              LateResult(rig::Invoke(dispatch_.Get(), u"RotationType", DISPATCH_PROPERTYPUT, {rig::VarI4(9)})));
  }
  EXPECT_TRUE(Reports().empty());
  LONG code = 0;
  EXPECT_EQ(S_OK, early_->get_Type(&code));
  EXPECT_EQ(1189339109, code);
  EXPECT_EQ(E_POINTER, early_->get_Type(nullptr));
}

// Axes 1-3 are 'X', 'Y', 'Z' and planes 4-6 'z', 'x', 'y', handed out
// through their automation-object source; other selectors, and a host that
// gives no object, fail with a null output.
TEST_F(CoordinateSystem, AxesAndPlanes) {
  using SourceFake = rig::HostFake<Mock<IAutomationObjectSource>>;
  auto* source = Make<SourceFake>("principal object");
  auto* face = Make<rig::FakeDispatch>("its automation object");
  ON_CALL(*source, GetAutomationObject(_, _)).WillByDefault([&](REFIID riid, void** out) {
    EXPECT_TRUE(IsEqualIID(IID_IDispatch, riid));
    *out = static_cast<IDispatch*>(face);
    face->AddRef();
    return S_OK;
  });
  std::string asked;
  auto give = [&](char which, IUnknown** out) {
    asked += which;
    (*out = source->Identity())->AddRef();
    return S_OK;
  };
  ON_CALL(Host(), GetAxis(_, _)).WillByDefault(give);
  ON_CALL(Host(), GetPlane(_, _)).WillByDefault(give);
  for (LONG which : {1, 2, 3}) {
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->GetAxis(which, &out));
    EXPECT_EQ(static_cast<IDispatch*>(face), out);
    out->Release();
  }
  for (LONG which : {4, 5}) {
    LateCall late = rig::Invoke(dispatch_.Get(), u"GetPlane", DISPATCH_METHOD, {rig::VarI4(which)});
    ASSERT_EQ(S_OK, late.hr);
    late.result.Clear();
  }
  EXPECT_EQ("XYZzx", asked);
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(E_INVALIDARG, early_->GetAxis(5, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->GetPlane(3, &out));
  EXPECT_CALL(Host(), GetPlane('y', _)).WillOnce(Return(S_OK));
  out = &sentinel;
  EXPECT_EQ(E_POINTER, early_->GetPlane(6, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ("XYZzx", asked);
}

}  // namespace
