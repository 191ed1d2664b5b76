// Key-point curves and their collection end to end: the rows of the common
// members, the slot tables against PART.tlb, both Adds (end conditions, the
// tangent end, the cleaned point list), the item's end settings and objects,
// the replacement of a point by a key point, and the listing of all points
// (a host count whose coordinates no LONG counts refused before anything is
// sized).
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "../platform/alloc_counter.h"
#include "collection_suite.h"
#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "fakes/proxies.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partbrep.h"
#include "host/partreference.h"
#include "hostfake.h"
#include "idl/curves.h"

namespace {

ZQ_SUITE_ROW(KeyPointCurveRow, rig::FeatureRow, KeyPointCurve, ".\\src\\CdkyPtCv",
             {.parentFallback = true, .constructionEdges = true}, curves_test::kCurveLines);
ZQ_SUITE_ROW(KeyPointCurvesRow, rig::CollectionRow, KeyPointCurves, ".\\src\\CdKyPCvs",
             curves_test::kCurveCollectionLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(KeyPointCurve, KeyPointCurveRow);
ZQ_COLLECTION_SUITE(KeyPointCurves, KeyPointCurvesRow);
}  // namespace rig

namespace {

using curves_test::ArrayArg;
using curves_test::LateHr;
using host::Module;
using rig::ClientArg;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

// A late-bound object argument.
VARIANT ObjectArg(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

class KeyPointCurveTables : public rig::ServerTest {};

// The end conditions: a host code outside the table is refused before the
// output is written (the recorder writes none), a client value outside it
// (101) is written as 114.
TEST_F(KeyPointCurveTables, KeyPointCurve) {
  using K = IKeyPointCurveInternal;
  auto* curve = Make<rig::FeatureRecorder<K, IConstructionFeatureInternal>>("host key-point curve",
                                                                           DIID_KeyPointCurve, factory_.Get());
  std::vector<rig::SlotRow> rows = curves_test::ConstructionCurveRows<K>();
  rows.push_back({"ReplacePointByCoordinates", {Slot<K>(8, {ClientArg(4), ClientArg(1), ClientArg(2), ClientArg(3)})}});
  rows.push_back({"put_StartCondition", {Slot<K>(12, {"114"})}});
  rows.push_back({"put_EndCondition", {Slot<K>(19, {"114"})}});
  rig::AddClientArgRows<K>(rows, {{"put_StartMagnitude", 14}, {"KeyPointCurveEntryFifteen", 15},
                                  {"put_EndMagnitude", 21}});
  rig::AddOutputRows<K>(rows, {{"get_StartObject", 9}, {"get_StartCondition", 11}, {"get_StartMagnitude", 13},
                               {"get_EndObject", 16}, {"get_EndCondition", 18}, {"get_EndMagnitude", 20}});
  std::vector<rig::Elsewhere> elsewhere = curves_test::CurveRowsElsewhere("KeyPointCurve");
  elsewhere.push_back({"ReplacePointByKeyPoint", "KeyPointCurveItem.ReplacePointByKeyPoint"});
  elsewhere.push_back({"put_StartObject", "KeyPointCurveItem.EndObjects"});
  elsewhere.push_back({"put_EndObject", "KeyPointCurveItem.EndObjects"});
  elsewhere.push_back({"GetAllPoints", "KeyPointCurveItem.GetAllPoints"});
  rig::ExpectSlotTable(curve, {DIID_KeyPointCurve, IID_IKeyPointCurveAuto, rows, elsewhere});
}

TEST_F(KeyPointCurveTables, KeyPointCurves) {
  using I = IKeyPointCurvesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host key-point curves", DIID_KeyPointCurves,
                                                          factory_.Get());
  rig::ExpectSlotTable(list, {DIID_KeyPointCurves, IID_IKeyPointCurvesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "KeyPointCurvesAdd.EndConditions"},
                               {"AddEx", "KeyPointCurvesAdd.ExtendedKeepsTheCallersLists"}}});
}

// ---------------------------------------------------------------- the host of points

using Vec = std::array<double, 3>;
using PointReference = rig::HostFake<Mock<IMatrixSource>>;
using ElementHost = rig::HostFake<Mock<IMultiProxy>>;

// Model elements behind automation objects: each element's host object is an
// edge proxy (kernel edge 201), and each key point of it a point reference at
// the element's position. The tangent at a point at (x, y, z) is
// (0, 0, 7 + x + 10 y), so that the two ends of a curve have lengths of their
// own; each request is noted as the positions of the edge's element and of
// the point.
class KeyPointWorld : public curves_test::HostObjects<ElementHost> {
 public:
  explicit KeyPointWorld(rig::ServerTest* test) : test_(test) {}
  template <class T, class... A>
  T* Own(A&&... args) {
    T* object = new T(std::forward<A>(args)...);
    owned_.push_back(object);
    return object;
  }
  ~KeyPointWorld() {
    for (rig::FakeObject* object : owned_) object->AsUnknown()->Release();
  }
  // A new automation object over an element at the position.
  IDispatch* Element(const char* name, const Vec& at) {
    auto* object = Own<rig::FakeDispatch>(name);
    auto* element = Own<ElementHost>(name);
    ON_CALL(*element, GetEntities(_, _, _)).WillByDefault([](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
      tags->Append(201);
      return S_OK;
    });
    hosts_[object] = element;
    positions_[element->Identity()] = at;
    return object;
  }
  IUnknown* HostOf(IDispatch* object) { return hosts_.at(object)->Identity(); }
  std::vector<LONG> kinds;  // key points asked for
  std::vector<std::pair<Vec, Vec>> tangentsAsked;  // (the edge's element, the point)

 private:
  rig::ServerTest* test_;
  std::vector<rig::FakeObject*> owned_;
  std::map<IUnknown*, Vec> positions_;

 public:
  host::ScopedOrdinal<Module::PartReference, 28> keyPoint{[this](IUnknown* element, LONG kind, IUnknown** out) {
    kinds.push_back(kind);
    auto* point = Own<PointReference>("key point");
    ON_CALL(*point, GetPosition(_)).WillByDefault([at = positions_.at(element)](DOUBLE* xyz) {
      for (int k = 0; k < 3; ++k) xyz[k] = at[static_cast<std::size_t>(k)];
      return S_OK;
    });
    (*out = point->Identity())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> entityClass{[](KernelTag, int* c) {
    *c = VX_CLASS_EDGE;
    return 0;
  }};
  host::ScopedOrdinal<Module::PartBrep, 36016> tangent{
      [this](KernelTag, IUnknown* edge, IUnknown*, KernelVector at, KernelVector* t) {
        const auto element = positions_.find(edge);
        tangentsAsked.push_back({element == positions_.end() ? Vec{-1, -1, -1} : element->second,
                                 Vec{at.coord[0], at.coord[1], at.coord[2]}});
        *t = KernelVector{{0, 0, 7 + at.coord[0] + 10 * at.coord[1]}};
        return 1;
      }};
};

// What the host's Add received.
struct KeyPointCreation {
  LONG points = 0;
  LONG start = 0, end = 0;
  IUnknown* startObject = nullptr;
  IUnknown* endObject = nullptr;
  double startMagnitude = -1, endMagnitude = -1;
};

using KeyPointCurvesHost = rig::FakeHostObject<testing::StrictMock<Mock<IKeyPointCurvesInternal>>>;

constexpr LONG kAllPoints = std::numeric_limits<LONG>::min();
constexpr LONG kTangentCode = 50;  // the host's code of a tangent end

class KeyPointCurvesAdd : public rig::FaceTest<KeyPointCurvesHost, IKeyPointCurvesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curves = Open("host key-point curves", DIID_KeyPointCurves, IID_IKeyPointCurvesAuto);
    created = Make<rig::FakeDispatch>("new curve");
    world = std::make_unique<KeyPointWorld>(this);
    ON_CALL(*curves, Add(_, _, _, _, _, _, _, _))
        .WillByDefault([this](JUnknownList* points, LONG start, LONG end, IUnknown* so, IUnknown* eo, DOUBLE sm,
                              DOUBLE em, IUnknown** out) {
          creations.push_back({points->GetSize(), start, end, so, eo, sm, em});
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    world.reset();
    FaceTest::TearDown();
  }
  // Add early- and late-bound over elements at the positions (kind 1 each);
  // both answers, and the curve released.
  std::array<HRESULT, 2> AddBoth(const std::vector<Vec>& at, LONG start, const VARIANT& end, LONG count = kAllPoints) {
    std::vector<IDispatch*> objects;
    for (const Vec& p : at) objects.push_back(world->Element("element", p));
    SAFEARRAY* objectArray = curves_test::Dispatches(objects);
    SAFEARRAY* kinds = curves_test::Longs(std::vector<LONG>(at.size(), 1));
    if (count == kAllPoints) count = static_cast<LONG>(at.size());
    IDispatch* curve = nullptr;
    const HRESULT early = early_->Add(count, &objectArray, &kinds, start, end, &curve);
    if (curve) curve->Release();
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                     {rig::VarI4(count), ArrayArg(&objectArray, VT_DISPATCH), ArrayArg(&kinds, VT_I4),
                                      rig::VarI4(start), end});
    late.result.Clear();
    SafeArrayDestroy(objectArray);
    SafeArrayDestroy(kinds);
    lastObjects = objects;
    return {early, LateHr(late)};
  }

  KeyPointCurvesHost* curves = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::unique_ptr<KeyPointWorld> world;
  std::vector<KeyPointCreation> creations;
  std::vector<IDispatch*> lastObjects;
};

// The end conditions as the host receives them, and the combinations refused:
// an end left out stands for 2, which only both ends may have; refusals of
// the client's values come before any host call. A tangent end (3) hands the
// host its element's host object and the length of that edge's tangent at
// the end's own key point (the first point's at the start, the last point's
// at the end: 7 and 18 here); an end that is not tangent gets null and 0.0.
TEST_F(KeyPointCurvesAdd, EndConditions) {
  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _)).Times(testing::AnyNumber());
  const std::vector<Vec> three{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  struct Case {
    const char* name;
    LONG start;
    VARIANT end;
    HRESULT expected;
    bool hostAsked;
    LONG startCode, endCode;
    double startMagnitude = 0.0, endMagnitude = 0.0;
  };
  const Case cases[] = {
      {"start 2, no end", 2, rig::VarMissing(), S_OK, true, 114, 114},
      {"start 2, end 2", 2, rig::VarI4(2), S_OK, true, 114, 114},
      {"start 1, end 1", 1, rig::VarI4(1), S_OK, true, 113, 113},
      {"start 1, end 3", 1, rig::VarI4(3), S_OK, true, 113, 50, 0.0, 18.0},
      {"start 3, end 1", 3, rig::VarI4(1), S_OK, true, 50, 113, 7.0, 0.0},
      {"start 3, end 3", 3, rig::VarI4(3), S_OK, true, 50, 50, 7.0, 18.0},
      {"start 1, no end", 1, rig::VarMissing(), E_INVALIDARG, false, 0, 0},
      {"start 3, no end", 3, rig::VarMissing(), E_INVALIDARG, false, 0, 0},
      {"start 4", 4, rig::VarI4(1), E_INVALIDARG, false, 0, 0},
      {"start 0", 0, rig::VarI4(1), E_INVALIDARG, false, 0, 0},
      {"start 2, end 1", 2, rig::VarI4(1), E_INVALIDARG, true, 0, 0},
      {"start 2, end 3", 2, rig::VarI4(3), E_INVALIDARG, true, 0, 0},
      {"start 1, end 2", 1, rig::VarI4(2), E_INVALIDARG, true, 0, 0},
      {"start 3, end 2", 3, rig::VarI4(2), E_INVALIDARG, true, 0, 0},
      {"start 1, end 0", 1, rig::VarI4(0), E_INVALIDARG, true, 0, 0},
      {"start 3, end 4", 3, rig::VarI4(4), E_INVALIDARG, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    creations.clear();
    world->conversions = 0;
    world->tangentsAsked.clear();
    const auto answers = AddBoth(three, c.start, c.end);
    EXPECT_EQ(c.expected, answers[0]);
    EXPECT_EQ(c.expected, answers[1]);
    if (!c.hostAsked) {
      EXPECT_EQ(0, world->conversions) << "the host was asked";
    }
    if (SUCCEEDED(c.expected)) {
      const bool tangentStart = c.startCode == kTangentCode;
      const bool tangentEnd = c.endCode == kTangentCode;
      ASSERT_EQ(2u, creations.size());
      for (const KeyPointCreation& seen : creations) {
        EXPECT_EQ(3, seen.points);
        EXPECT_EQ(c.startCode, seen.start);
        EXPECT_EQ(c.endCode, seen.end);
        EXPECT_EQ(tangentStart ? world->HostOf(lastObjects.front()) : nullptr, seen.startObject);
        EXPECT_EQ(tangentEnd ? world->HostOf(lastObjects.back()) : nullptr, seen.endObject);
        EXPECT_EQ(c.startMagnitude, seen.startMagnitude);
        EXPECT_EQ(c.endMagnitude, seen.endMagnitude);
      }
      // Each call asks for the tangent of each tangent end, the start first,
      // at its own element and key point.
      std::vector<std::pair<Vec, Vec>> asked;
      for (int call = 0; call < 2; ++call) {
        if (tangentStart) asked.push_back({three.front(), three.front()});
        if (tangentEnd) asked.push_back({three.back(), three.back()});
      }
      EXPECT_EQ(asked, world->tangentsAsked);
    } else {
      EXPECT_TRUE(creations.empty());
      EXPECT_TRUE(world->tangentsAsked.empty());
    }
  }
  EXPECT_EQ(std::vector<LONG>(12, 1), std::vector<LONG>(world->kinds.begin(), world->kinds.begin() + 12));
  EXPECT_TRUE(Reports().empty());
}

// Fewer than two points is refused before any host call, early- and late-bound.
TEST_F(KeyPointCurvesAdd, TooFewPoints) {
  for (LONG count : {1, 0, -1}) {
    SCOPED_TRACE(count);
    world->conversions = 0;
    const auto answers = AddBoth({{0, 0, 0}, {1, 0, 0}}, 2, rig::VarMissing(), count);
    EXPECT_EQ(E_INVALIDARG, answers[0]);
    EXPECT_EQ(E_INVALIDARG, answers[1]);
    EXPECT_EQ(0, world->conversions);
  }
  EXPECT_TRUE(creations.empty());
}

// A tangent start hands the host the first element's host object and its
// edge's tangent length; the end, not tangent, gets null and 0.0.
TEST_F(KeyPointCurvesAdd, TangentStart) {
  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _)).Times(2);
  const auto answers = AddBoth({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 3, rig::VarI4(1));
  EXPECT_EQ(S_OK, answers[0]);
  EXPECT_EQ(S_OK, answers[1]);
  ASSERT_EQ(2u, creations.size());
  for (const KeyPointCreation& seen : creations) {
    EXPECT_EQ(50, seen.start);
    EXPECT_EQ(113, seen.end);
    EXPECT_EQ(7.0, seen.startMagnitude);
    EXPECT_EQ(0.0, seen.endMagnitude);
    EXPECT_EQ(nullptr, seen.endObject);
  }
  EXPECT_EQ(world->HostOf(lastObjects[0]), creations[1].startObject);
}

// Three points of which two coincide leave two: enough for 1 / 1, too few for
// 2 / 2 (refused before the host's Add).
TEST_F(KeyPointCurvesAdd, CoincidentPoints) {
  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _)).Times(2);
  const std::vector<Vec> twoCoincide{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  auto answers = AddBoth(twoCoincide, 1, rig::VarI4(1));
  EXPECT_EQ(S_OK, answers[0]);
  EXPECT_EQ(S_OK, answers[1]);
  ASSERT_EQ(2u, creations.size());
  EXPECT_EQ(2, creations[0].points);
  answers = AddBoth(twoCoincide, 2, rig::VarI4(2));
  EXPECT_EQ(E_INVALIDARG, answers[0]);
  EXPECT_EQ(E_INVALIDARG, answers[1]);
  EXPECT_EQ(2u, creations.size());
}

// The host that succeeds without a curve, and the new curve without a face.
TEST_F(KeyPointCurvesAdd, NewCurveMissing) {
  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _)).WillRepeatedly(Return(S_OK));
  const auto answers = AddBoth({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 2, rig::VarMissing());
  EXPECT_EQ(E_POINTER, answers[0]);
  EXPECT_EQ(E_POINTER, answers[1]);
}

// AddEx: the host receives the caller's count, flags, one entry a point
// (null for the points given by coordinates) and the unreduced coordinates.
// The second clean-up reads the coordinates in step with the list the first
// shortened: the second point (coincident with the first) goes, and the
// other two stay distinct, so 2 / 2 is accepted.
TEST_F(KeyPointCurvesAdd, ExtendedKeepsTheCallersLists) {
  struct Seen {
    LONG count = 0;
    std::vector<LONG> flags;
    std::vector<bool> withReference;
    std::vector<double> coordinates;
    LONG start = 0, end = 0;
  };
  std::vector<Seen> seen;
  EXPECT_CALL(*curves, AddEx(_, _, _, _, _, _, _, _, _, _, _))
      .Times(2)
      .WillRepeatedly([&](LONG count, LONG* flags, IUnknown** refs, DOUBLE* xyz, LONG start, LONG end, IUnknown*,
                          IUnknown*, DOUBLE, DOUBLE, IUnknown** out) {
        Seen s{count, {flags, flags + count}, {}, {xyz, xyz + 3 * count}, start, end};
        for (LONG i = 0; i < count; ++i) s.withReference.push_back(refs[i] != nullptr);
        seen.push_back(s);
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  IDispatch* first = world->Element("first", {0, 0, 0});
  SAFEARRAY* objects = curves_test::Dispatches({first, nullptr, nullptr, nullptr});
  SAFEARRAY* flags = curves_test::Longs({5, 6, 7, 8});
  SAFEARRAY* kinds = curves_test::Longs({1, 1, 1, 1});
  const std::vector<double> xyz{9, 9, 9, 0, 0, 0, 1, 0, 0, 2, 0, 0};
  SAFEARRAY* coordinates = curves_test::Doubles(xyz);
  IDispatch* curve = nullptr;
  EXPECT_EQ(S_OK, early_->AddEx(4, &flags, &objects, &kinds, &coordinates, 2, rig::VarMissing(), &curve));
  if (curve) curve->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddEx", DISPATCH_METHOD,
                                   {rig::VarI4(4), ArrayArg(&flags, VT_I4), ArrayArg(&objects, VT_DISPATCH),
                                    ArrayArg(&kinds, VT_I4), ArrayArg(&coordinates, VT_R8), rig::VarI4(2),
                                    rig::VarI4(2)});
  EXPECT_EQ(S_OK, LateHr(late));
  late.result.Clear();
  ASSERT_EQ(2u, seen.size());
  for (const Seen& s : seen) {
    EXPECT_EQ(4, s.count);
    EXPECT_EQ((std::vector<LONG>{5, 6, 7, 8}), s.flags);
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), s.withReference);
    EXPECT_EQ(xyz, s.coordinates);
    EXPECT_EQ(114, s.start);
    EXPECT_EQ(114, s.end);
  }
  // Coordinates the array does not hold (3 x count) are refused before any host call.
  world->conversions = 0;
  EXPECT_EQ(E_INVALIDARG, early_->AddEx(5, &flags, &objects, &kinds, &coordinates, 2, rig::VarMissing(), &curve));
  EXPECT_EQ(0, world->conversions);
  for (SAFEARRAY* a : {objects, flags, kinds, coordinates}) SafeArrayDestroy(a);
}

// ---------------------------------------------------------------- the item

using KeyPointCurveHost = rig::FakeHostObject<testing::StrictMock<Mock<IKeyPointCurveInternal>>>;

class KeyPointCurveItem : public rig::FaceTest<KeyPointCurveHost, IKeyPointCurveAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curve = Open("host key-point curve", DIID_KeyPointCurve, IID_IKeyPointCurveAuto);
  }
  KeyPointCurveHost* curve = nullptr;
};

// The conditions both ways: 113, 114, 50 read as 1, 2, 3; another host code
// is E_FAIL with the output untouched; 1 and 3 are written as 113 and 50,
// anything else as 114.
TEST_F(KeyPointCurveItem, EndConditions) {
  for (const auto& [host, client] : std::vector<std::pair<LONG, LONG>>{{113, 1}, {114, 2}, {50, 3}}) {
    EXPECT_CALL(*curve, GetEndCondition(_)).WillOnce([h = host](LONG* code) {
      *code = h;
      return S_OK;
    });
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"EndCondition", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, late.hr);
    EXPECT_EQ(client, late.result.lVal);
  }
  EXPECT_CALL(*curve, GetStartCondition(_)).WillOnce([](LONG* code) {
    *code = 44;
    return S_OK;
  });
  LONG condition = -7;
  EXPECT_EQ(E_FAIL, early_->get_StartCondition(&condition));
  EXPECT_EQ(-7, condition);
  for (const auto& [client, host] : std::vector<std::pair<LONG, LONG>>{{1, 113}, {3, 50}, {2, 114}, {7, 114}}) {
    EXPECT_CALL(*curve, SetStartCondition(host)).WillOnce(Return(S_OK));
    EXPECT_EQ(S_OK, early_->put_StartCondition(client));
    EXPECT_CALL(*curve, SetEndCondition(host)).WillOnce(Return(S_OK));
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"EndCondition", DISPATCH_PROPERTYPUT, {rig::VarI4(client)}).hr);
  }
  EXPECT_TRUE(Reports().empty());
}

// Each end's object: written as the host object behind the client's (a null
// one refused before any host call), read through its reference proxy.
TEST_F(KeyPointCurveItem, EndObjects) {
  KeyPointWorld world(this);
  IDispatch* element = world.Element("edge", {0, 0, 0});
  EXPECT_CALL(*curve, SetStartObject(world.HostOf(element))).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->put_StartObject(element));
  EXPECT_CALL(*curve, SetEndObject(world.HostOf(element))).Times(2).WillRepeatedly(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->put_EndObject(element));
  EXPECT_EQ(E_ABORT, LateHr(rig::Invoke(dispatch_.Get(), u"EndObject", DISPATCH_PROPERTYPUT, {ObjectArg(element)})));
  EXPECT_EQ(E_INVALIDARG, early_->put_StartObject(nullptr));
  EXPECT_CALL(*curve, GetEndObject(_)).WillOnce(Return(S_OK));
  IDispatch* object = element;
  EXPECT_EQ(E_POINTER, early_->get_EndObject(&object));
  EXPECT_EQ(nullptr, object);
}

// The key point of an object of a kind replaces the point at the index; the
// first failure ends it (a kind outside 1, 2, 4, 32 never reaches the host).
TEST_F(KeyPointCurveItem, ReplacePointByKeyPoint) {
  KeyPointWorld world(this);
  IDispatch* element = world.Element("vertex", {1, 2, 3});
  EXPECT_CALL(*curve, ReplacePointByKeyPoint(6, testing::NotNull())).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->ReplacePointByKeyPoint(element, 2, 6));
  EXPECT_CALL(*curve, ReplacePointByKeyPoint(-1, testing::NotNull())).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, LateHr(rig::Invoke(dispatch_.Get(), u"ReplacePointByKeyPoint", DISPATCH_METHOD,
                                        {ObjectArg(element), rig::VarI4(1), rig::VarI4(-1)})));
  EXPECT_EQ(E_NOTIMPL, early_->ReplacePointByKeyPoint(element, 4, 6)) << "kind 4: the stand-in's own answer";
  EXPECT_EQ(E_INVALIDARG, early_->ReplacePointByKeyPoint(element, 3, 6));
  EXPECT_EQ(E_INVALIDARG, early_->ReplacePointByKeyPoint(nullptr, 2, 6));
  EXPECT_EQ((std::vector<LONG>{2, 1}), world.kinds);
}

// Four points: count 4 and arrays of 4, 4, 4, 4 and 12, each index the
// host's plus 1; the objects through their proxies. A negative count from the
// host is E_UNEXPECTED.
TEST_F(KeyPointCurveItem, GetAllPoints) {
  EXPECT_CALL(*curve, GetPointCount(_)).WillOnce([](LONG* n) {
    *n = 4;
    return S_OK;
  });
  EXPECT_CALL(*curve, GetPoints(_, _, _, _, _))
      .WillOnce([](LONG* indices, LONG* flags, IUnknown**, LONG* kinds, DOUBLE* xyz) {
        for (int i = 0; i < 4; ++i) {
          indices[i] = i == 3 ? -1 : 10 + i;
          flags[i] = 20 + i;
          kinds[i] = i == 2 ? 16384 : 4;
          xyz[3 * i] = i;
        }
        return S_OK;
      });
  LONG count = 0;
  SAFEARRAY *indices = nullptr, *flags = nullptr, *objects = nullptr, *kinds = nullptr, *xyz = nullptr;
  ASSERT_EQ(S_OK, early_->GetAllPoints(&count, &indices, &flags, &objects, &kinds, &xyz));
  EXPECT_EQ(4, count);
  auto size = [](SAFEARRAY* a) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(a, 1, &low);
    SafeArrayGetUBound(a, 1, &high);
    return high - low + 1;
  };
  EXPECT_EQ(4, size(indices));
  EXPECT_EQ(4, size(flags));
  EXPECT_EQ(4, size(objects));
  EXPECT_EQ(4, size(kinds));
  EXPECT_EQ(12, size(xyz));
  std::vector<LONG> read(4);
  for (LONG i = 0; i < 4; ++i) SafeArrayGetElement(indices, &i, &read[static_cast<std::size_t>(i)]);
  EXPECT_EQ((std::vector<LONG>{11, 12, 13, 0}), read);
  for (SAFEARRAY* a : {indices, flags, objects, kinds, xyz}) SafeArrayDestroy(a);

  EXPECT_CALL(*curve, GetPointCount(_)).WillOnce([](LONG* n) {
    *n = -3;
    return S_OK;
  });
  indices = nullptr;
  EXPECT_EQ(E_UNEXPECTED, early_->GetAllPoints(&count, &indices, &flags, &objects, &kinds, &xyz));
  EXPECT_EQ(nullptr, indices);
  EXPECT_CALL(*curve, GetPointCount(_)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->GetAllPoints(&count, &indices, &flags, &objects, &kinds, &xyz));
  EXPECT_EQ(nullptr, indices);
  EXPECT_CALL(*curve, GetPointCount(_)).WillOnce(Return(S_OK));
  EXPECT_CALL(*curve, GetPoints(_, _, _, _, _)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->GetAllPoints(&count, &indices, &flags, &objects, &kinds, &xyz));
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, ".\\src\\CdkyPtCv",
                          "CDKeyPointCurve::IKeyPointCurveAutoImp", "GetAllPoints");
}

// A host count whose coordinates (three a point) no LONG can count, the first
// of them 715,827,883 (three times it wraps to a negative 32-bit count):
// E_OUTOFMEMORY, unreported, before anything is sized by the count or the
// points are asked for; no output is written. Late-bound the same.
TEST_F(KeyPointCurveItem, GetAllPointsCountBeyondTheCoordinates) {
  constexpr LONG kFirstTooMany = std::numeric_limits<LONG>::max() / 3 + 1;
  static_assert(std::int64_t{kFirstTooMany} * 3 > std::numeric_limits<LONG>::max());
  for (LONG n : {kFirstTooMany, std::numeric_limits<LONG>::max()}) {
    EXPECT_CALL(*curve, GetPointCount(_)).WillOnce([n](LONG* out) {
      *out = n;
      return S_OK;
    });
    LONG count = -7;
    SAFEARRAY *indices = nullptr, *flags = nullptr, *objects = nullptr, *kinds = nullptr, *xyz = nullptr;
    zqalloc::Counting counting;
    EXPECT_EQ(E_OUTOFMEMORY, early_->GetAllPoints(&count, &indices, &flags, &objects, &kinds, &xyz)) << n;
    EXPECT_LT(counting.Largest(), std::size_t{4096}) << n;
    EXPECT_EQ(-7, count);
    for (SAFEARRAY* a : {indices, flags, objects, kinds, xyz}) EXPECT_EQ(nullptr, a);
  }
  EXPECT_CALL(*curve, GetPointCount(_)).WillOnce([](LONG* out) {
    *out = kFirstTooMany;
    return S_OK;
  });
  LONG count = -7;
  SAFEARRAY *indices = nullptr, *flags = nullptr, *objects = nullptr, *kinds = nullptr, *xyz = nullptr;
  rig::LateCall late = rig::Invoke(
      dispatch_.Get(), u"GetAllPoints", DISPATCH_METHOD,
      {rig::VarRef(&count), rig::VarArrayRef(&indices, VT_I4), rig::VarArrayRef(&flags, VT_I4),
       rig::VarArrayRef(&objects, VT_DISPATCH), rig::VarArrayRef(&kinds, VT_I4), rig::VarArrayRef(&xyz, VT_R8)});
  EXPECT_EQ(E_OUTOFMEMORY, LateHr(late));
  EXPECT_EQ(-7, count);
  for (SAFEARRAY* a : {indices, flags, objects, kinds, xyz}) EXPECT_EQ(nullptr, a);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
