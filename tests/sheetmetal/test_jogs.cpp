// The jog collection, end to end: the row of the common collection members,
// the slot table against PART.tlb, and both adders: the kinds in the host's
// codes, Add's options read as longs and translated, AddWithObject's second
// object and long by reference, what is refused before the host; nothing is
// ever reported.
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

ZQ_SUITE_ROW(JogsRow, rig::CollectionRow, Jogs, ".\\src\\Cdjogs", {});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(Jogs, JogsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;

class JogsSlotTables : public rig::ServerTest {};

// The harness's kinds lie outside their tables: the adders are JogsAdd's.
TEST_F(JogsSlotTables, Jogs) {
  using L = IJogsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host jogs", DIID_Jogs, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Jogs, IID_IJogsAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "JogsAdd.KindsAndOptionsInTheHostsCodes"},
                               {"AddWithObject", "JogsAdd.SecondObjectAndTheLongByReference"}}});
}

using JogsHost = rig::FakeHostObject<testing::StrictMock<Mock<IJogsInternal>>>;

// One creating call as the host saw it: the object, every VARIANT in order
// (sheetmetal_test::Seen), the constant; for AddWithObject the object and the
// long its VARIANTs carry.
struct JogCreation {
  IUnknown* object = nullptr;
  std::vector<std::string> p;
  LONG constant = 0;
  IUnknown* second = nullptr;
  LONG* value = nullptr;
};

class JogsAdd : public rig::FaceTest<JogsHost, IJogsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    jogs = Open("host jogs", DIID_Jogs, IID_IJogsAuto);
    created = Make<rig::FakeDispatch>("new jog");
    face = Make<rig::FakeDispatch>("face");
    newJog = created->AsUnknown();
    for (int n = 1; n <= 9; ++n) options.push_back(rig::VarI4(800 + n));
    const auto record = [this](const auto& a) {
      JogCreation c;
      c.object = std::get<0>(a);
      std::apply([&](const auto&... p) { (Record(p, &c), ...); }, a);
      c.constant = std::get<std::tuple_size_v<std::remove_cvref_t<decltype(a)>> - 2>(a);
      if (std::tuple_size_v<std::remove_cvref_t<decltype(a)>> == 17) {
        c.second = std::get<5>(a).punkVal;
        c.value = std::get<6>(a).plVal;
        if (c.value) *c.value = 99;  // the host changes the client's long
      }
      creations.push_back(c);
      if (FAILED(creationResult)) return creationResult;
      if (newJog) newJog->AddRef();
      *std::get<std::tuple_size_v<std::remove_cvref_t<decltype(a)>> - 1>(a) = newJog;
      return S_OK;
    };
    EXPECT_CALL(*jogs, AddArgs(_)).Times(testing::AnyNumber()).WillRepeatedly(record);
    EXPECT_CALL(*jogs, AddWithObjectArgs(_)).Times(testing::AnyNumber()).WillRepeatedly(record);
  }
  template <class P>
  static void Record(const P& p, JogCreation* c) {
    if constexpr (std::is_same_v<P, VARIANT>) c->p.push_back(sheetmetal_test::Seen(p));
  }
  VARIANT& Option(int n) { return options[static_cast<std::size_t>(n - 1)]; }
  HRESULT AddEarly(IDispatch* object, IDispatch** out) {
    const std::vector<VARIANT>& o = options;
    return early_->Add(object, 0.5, kinds[0], kinds[1], kinds[2], o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
                       o[8], out);
  }
  rig::LateCall AddLate(IDispatch* object) {
    std::vector<VARIANT> late{rig::VarObject(object), rig::VarR8(0.5), rig::VarI4(kinds[0]), rig::VarI4(kinds[1]),
                              rig::VarI4(kinds[2])};
    late.insert(late.end(), options.begin(), options.end());
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, late);
  }
  HRESULT AddWithObjectEarly(IDispatch* second, LONG* value, IDispatch** out) {
    const std::vector<VARIANT>& o = options;
    return early_->AddWithObject(face, second, value, kinds[0], kinds[1], kinds[2], o[0], o[1], o[2], o[3], o[4],
                                 o[5], o[6], o[7], o[8], out);
  }
  JogsHost* jogs = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* face = nullptr;
  IUnknown* newJog = nullptr;
  LONG kinds[3] = {15, 12, 17};
  std::vector<VARIANT> options;
  std::vector<JogCreation> creations;
  HRESULT creationResult = S_OK;
};

// Kinds 15, 12, 17 reach the host as VT_I4 9, 2, 8; the first option as
// given, the double as VT_R8, the options 2, 4, 5, 8, 9 read as longs (in
// that order) and translated (VT_I2 8 -> 5, 2 -> 58, 3.0 -> 51, 6 -> 55, VT_I2
// 10 -> VT_I4 10), the others as given, then 44; early- and late-bound, the
// caller holding the new jog's one reference.
TEST_F(JogsAdd, KindsAndOptionsInTheHostsCodes) {
  std::vector<std::string> asked;
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert(sheetmetal_test::RecordedConversion(&asked));
  Option(2) = rig::VarI2(8);
  Option(3) = rig::VarI4(2);  // never read: stays 2
  Option(4) = rig::VarI4(2);
  Option(5) = rig::VarR8(3.0);
  Option(8) = rig::VarI4(6);
  Option(9) = rig::VarI2(10);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddEarly(face, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  EXPECT_EQ(2, created->RefCount());
  out->Release();
  rig::LateCall late = AddLate(face);
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  ASSERT_EQ(2u, creations.size());
  for (const JogCreation& c : creations) {
    EXPECT_EQ(face->AsUnknown(), c.object);
    EXPECT_EQ((std::vector<std::string>{"I4 9", "I4 2", "I4 8", "I4 801", "R8 " + std::to_string(0.5), "I4 5",
                                        "I4 2", "I4 58", "I4 51", "I4 806", "I4 807", "I4 55", "I4 10"}),
              c.p);
    EXPECT_EQ(44, c.constant);
  }
  const std::vector<std::string> once{"I2 8", "I4 2", "R8 " + std::to_string(3.0), "I4 6", "I2 10"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(twice, asked);
  EXPECT_TRUE(Reports().empty());
}

// Left out, an option passes as the client gave it; a number outside its
// pair passes as that number; the other kinds' codes (13 -> 4, 11 -> 1,
// 16 -> 7).
TEST_F(JogsAdd, LeftOutAndOutsideThePairs) {
  VARIANT empty;
  VariantInit(&empty);
  Option(2) = rig::VarMissing();
  Option(4) = empty;
  Option(5) = rig::VarI4(7);
  Option(9) = rig::VarMissing();
  kinds[0] = 13;
  kinds[1] = 11;
  kinds[2] = 16;
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddEarly(face, &out));
  out->Release();
  ASSERT_EQ(1u, creations.size());
  const std::vector<std::string>& p = creations[0].p;
  EXPECT_EQ((std::vector<std::string>{"I4 4", "I4 1", "I4 7"}), std::vector<std::string>(p.begin(), p.begin() + 3));
  EXPECT_EQ("error", p[5]);
  EXPECT_EQ("empty", p[7]);
  EXPECT_EQ("I4 7", p[8]);
  EXPECT_EQ("error", p[12]);
}

// Refused before any host call or conversion: a kind outside its table (18
// first, 13 second, 15 third), a null object, a null output. A text that does
// not read as a number ends Add with the conversion's failure, nothing made,
// the client's text left to the client.
TEST_F(JogsAdd, RefusalsAndConversionFailures) {
  std::vector<std::string> asked;
  host::ScopedOrdinal<Module::AutomationUtility, 104> convert(sheetmetal_test::RecordedConversion(&asked));
  IDispatch* out = nullptr;
  const struct {
    int which;
    LONG kind;
  } outside[] = {{0, 18}, {0, 12}, {1, 13}, {2, 15}};
  for (const auto& o : outside) {
    const LONG kept = kinds[o.which];
    kinds[o.which] = o.kind;
    EXPECT_EQ(E_INVALIDARG, AddEarly(face, &out)) << o.kind;
    EXPECT_EQ(E_INVALIDARG, sheetmetal_test::LateHr(AddLate(face))) << o.kind;
    LONG value = 1;
    EXPECT_EQ(E_INVALIDARG, AddWithObjectEarly(face, &value, &out)) << o.kind;
    kinds[o.which] = kept;
  }
  EXPECT_EQ(E_INVALIDARG, AddEarly(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, AddEarly(face, nullptr));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(host::OrdinalJournal().empty());

  Option(5) = sheetmetal_test::Text(u"not a number");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddEarly(face, &out));
  EXPECT_EQ((std::vector<std::string>{"I4 802", "I4 804", "text not a number"}), asked);
  EXPECT_EQ(VT_BSTR, Option(5).vt);
  EXPECT_TRUE(creations.empty());
  VariantClear(&Option(5));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// AddWithObject: the first object's identity, the kinds, the first option,
// the second object's host object as VT_UNKNOWN, the caller's long by
// reference (the host's change reaches the caller), the options 2-9 exactly
// as given (a text too), 44. A failed lookup of the second object ends it
// before the host; a lookup that gives nothing passes the null on.
TEST_F(JogsAdd, SecondObjectAndTheLongByReference) {
  auto* second = Make<rig::FakeDispatch>("second");
  auto* hostSecond = Make<rig::FakeUnknown>("host second");
  HRESULT lookup = S_OK;
  bool nothing = false;
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> behind([&](IDispatch* object, IUnknown** found) {
    EXPECT_EQ(second->AsUnknown(), object);
    *found = nullptr;
    if (FAILED(lookup) || nothing) return lookup;
    *found = hostSecond->AsUnknown();
    (*found)->AddRef();
    return S_OK;
  });
  Option(4) = rig::VarI4(2);
  Option(6) = sheetmetal_test::Text(u"kept");
  LONG value = 5;
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddWithObjectEarly(second, &value, &out));
  out->Release();
  ASSERT_EQ(1u, creations.size());
  const JogCreation& c = creations[0];
  EXPECT_EQ(face->AsUnknown(), c.object);
  EXPECT_EQ(hostSecond->AsUnknown(), c.second);
  EXPECT_EQ(&value, c.value);
  EXPECT_EQ(99, value);
  EXPECT_EQ((std::vector<std::string>{"I4 9", "I4 2", "I4 8", "I4 801", "type 13", "type 16387", "I4 802", "I4 803",
                                      "I4 2", "I4 805", "text kept", "I4 807", "I4 808", "I4 809"}),
            c.p);
  EXPECT_EQ(44, c.constant);
  EXPECT_EQ(1, hostSecond->RefCount());

  // Late-bound: the long by reference comes back changed.
  VARIANT byRef;
  LONG lateValue = 5;
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &lateValue;
  std::vector<VARIANT> late{rig::VarObject(face), rig::VarObject(second), byRef, rig::VarI4(kinds[0]),
                            rig::VarI4(kinds[1]), rig::VarI4(kinds[2])};
  late.insert(late.end(), options.begin(), options.end());
  rig::LateCall call = rig::InvokeId(dispatch_.Get(), 9, DISPATCH_METHOD, late);
  ASSERT_EQ(S_OK, call.hr);
  call.result.Clear();
  EXPECT_EQ(99, lateValue);

  nothing = true;
  ASSERT_EQ(S_OK, AddWithObjectEarly(second, &value, &out));
  out->Release();
  EXPECT_EQ(nullptr, creations.back().second);
  nothing = false;
  lookup = E_ACCESSDENIED;
  creations.clear();
  EXPECT_EQ(E_ACCESSDENIED, AddWithObjectEarly(second, &value, &out));
  EXPECT_TRUE(creations.empty());
  EXPECT_EQ(E_INVALIDARG, AddWithObjectEarly(second, nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, AddWithObjectEarly(nullptr, &value, &out));
  EXPECT_TRUE(creations.empty());
  VariantClear(&Option(6));
  EXPECT_TRUE(Reports().empty());
}

// The host's failure, a success without a new jog (E_POINTER) and a new jog
// without a face are returned unreported, the output untouched.
TEST_F(JogsAdd, HostFailuresUnreported) {
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  creationResult = E_ABORT;
  EXPECT_EQ(E_ABORT, AddEarly(face, &out));
  creationResult = S_OK;
  newJog = nullptr;
  EXPECT_EQ(E_POINTER, AddEarly(face, &out));
  newJog = Make<rig::FakeUnknown>("jog without a face")->AsUnknown();
  EXPECT_EQ(E_NOINTERFACE, AddEarly(face, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x10), out);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
