// Contour curves and their collection end to end: the rows of the common
// members, the slot tables against PART.tlb, Add (the point records on faces
// and edges, the kinds, the cleaned list, the faces' reference last, the
// refusals and the failures of each step) and the item's InsertPoint. Every
// moniker, resolved value and parameter record the library asks for is freed,
// and every host object's count is back where it started.
#include <array>
#include <map>
#include <vector>

#include "collection_suite.h"
#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "fakes/proxies.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partmoniker.h"
#include "host/taglist.h"
#include "host/utility.h"
#include "hostfake.h"
#include "idl/curves.h"

namespace {

struct ContourCurveRow {
  using Internal = IContourCurveInternal;
  using Automation = IContourCurveAuto;
  static constexpr rig::FeatureRow kRow{DIID_ContourCurve,
                                        IID_IContourCurveAuto,
                                        ".\\src\\CdContourCv",
                                        "CDContourCurve::IContourCurveAutoImp",
                                        {.parentFallback = true, .constructionEdges = true},
                                        curves_test::kCurveLines};
};
struct ContourCurvesRow {
  using Internal = IContourCurvesInternal;
  using Automation = IContourCurvesAuto;
  static constexpr rig::CollectionRow kRow{DIID_ContourCurves,
                                           IID_IContourCurvesAuto,
                                           ".\\src\\CdContourCvs",
                                           "CDContourCurves::IContourCurvesAutoImp",
                                           curves_test::kCurveCollectionLines};
};

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ContourCurve, ContourCurveRow);
ZQ_COLLECTION_SUITE(ContourCurves, ContourCurvesRow);
}  // namespace rig

namespace {

using curves_test::ArrayArg;
using curves_test::LateHr;
using host::Module;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

class ContourCurveTables : public rig::ServerTest {};

TEST_F(ContourCurveTables, ContourCurve) {
  using C = IContourCurveInternal;
  auto* curve = Make<rig::FeatureRecorder<C, IConstructionFeatureInternal>>("host contour curve", DIID_ContourCurve,
                                                                           factory_.Get());
  std::vector<rig::SlotRow> rows = curves_test::ConstructionCurveRows<C>();
  rows.push_back({"ContourCurveEntryThirteen", {Slot<C>(13, {kClientArgs})}});
  std::vector<rig::Elsewhere> elsewhere = curves_test::CurveRowsElsewhere("ContourCurve");
  elsewhere.push_back({"InsertPoint", "ContourCurveItem.InsertPoint"});
  rig::ExpectSlotTable(curve, {DIID_ContourCurve, IID_IContourCurveAuto, rows, elsewhere});
}

TEST_F(ContourCurveTables, ContourCurves) {
  using I = IContourCurvesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host contour curves", DIID_ContourCurves, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_ContourCurves, IID_IContourCurvesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "ContourCurvesAdd.RecordsOnFacesAndEdges"}}});
}

// ---------------------------------------------------------------- the model

using Vec = std::array<double, 3>;
using EntityProxy = rig::HostFake<Mock<IMultiProxy>>;
using PointReference = rig::HostFake<Mock<IMatrixSource>>;
using SourceObject = rig::HostFake<Mock<IReferenceBinding>, Mock<ITagListHolder>>;
using FaceReference = rig::HostFake<Mock<IMultiProxy>>;

// What the binding made one point reference from.
struct MadePoint {
  std::u16string function;
  GUID classId{};
  std::vector<double> record;
  std::vector<KernelTag> entities;
  std::vector<LONG_PTR> values;  // the eight values after the output
};

// Faces and edges behind automation objects. Each entity's host object is a
// proxy over one kernel entity (its own tag) in the context of one source
// object, whose binding makes the point references (each at the position the
// kernel was last asked about) and the faces' reference. A face ranges a
// point (x, y, z) to (u, v) = (10x, 10y); an edge's curve runs over [0, 10]
// with the parameter x, its sense as the world's, and a length that is the
// interval's width.
class ContourWorld : public curves_test::HostObjects<EntityProxy> {
 public:
  ContourWorld() : liveMonikers_(host::LiveMonikerCount()) {
    source = Own(new SourceObject("source object"));
    ON_CALL(*source, GetTagList(_, _)).WillByDefault([this](LONG kind, TAG_LIST* tags) {
      ownerKinds.push_back(kind);
      tags->Append(kOwnerTag);
      return S_OK;
    });
    ON_CALL(*source, MakeProxy(_, _, _, _, _, _, _, _, _, _, _))
        .WillByDefault([this](LONG, ResolvedMoniker second, IUnknown** out, LONG_PTR v1, LONG_PTR v2,
                              TransformRecord* t, ITransformSource* ts, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5,
                              LONG_PTR v6) {
          const host::ResolvedFunction f = host::ResolvedFunctionOf(second);
          made.push_back({f.function, f.classId, f.parameters, host::ResolvedEntities(second),
                          {v1, v2, reinterpret_cast<LONG_PTR>(t), reinterpret_cast<LONG_PTR>(ts), v3, v4, v5, v6}});
          auto* point = Own(new PointReference("point reference"));
          ON_CALL(*point, GetPosition(_)).WillByDefault([at = lastPoint](DOUBLE* xyz) {
            for (std::size_t k = 0; k < 3; ++k) xyz[k] = at[k];
            return S_OK;
          });
          points.push_back(point);
          (*out = point->Identity())->AddRef();
          return S_OK;
        });
    ON_CALL(*source, MakeProxyFromEntities(_, _, _, _, _, _))
        .WillByDefault([this](TAG_LIST* tags, LONG owner, IUnknown** out, LONG_PTR, LONG_PTR, LONG_PTR) {
          faceTags.clear();
          for (int i = 0; i < tags->Count(); ++i) faceTags.push_back(tags->At(i));
          faceOwner = owner;
          (*out = faceReference->Identity())->AddRef();
          return S_OK;
        });
    faceReference = Own(new FaceReference("faces' reference"));
  }

  // A new automation object over an entity of the kernel class.
  IDispatch* Entity(const char* name, int kernelClass) {
    auto* object = Own(new rig::FakeDispatch(name));
    auto* proxy = Own(new EntityProxy(name));
    const KernelTag tag = nextTag_++;
    classes_[tag] = kernelClass;
    ON_CALL(*proxy, GetEntities(_, _, _)).WillByDefault([tag](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
      tags->Append(tag);
      return S_OK;
    });
    ON_CALL(*proxy, GetContext(_, _)).WillByDefault([this](IUnknown** out, LONG_PTR) {
      (*out = source->Identity())->AddRef();
      return S_OK;
    });
    ON_CALL(*proxy, GetMoniker(_, _)).WillByDefault([tag](PartMoniker* out, LONG_PTR) {
      return host::CreateEntityMoniker(tag, 0, nullptr, out, 0, 1);
    });
    hosts_[object] = proxy;
    tags_[object] = tag;
    return object;
  }
  // Each fake the world made is back to its one reference, then goes; every
  // moniker, resolved value and record made since the world began is freed.
  ~ContourWorld() {
    EXPECT_EQ(liveMonikers_, host::LiveMonikerCount()) << "a moniker, resolved value or record left alive";
    for (rig::FakeObject* object : owned_) {
      EXPECT_EQ(1, object->RefCount()) << "reference count of fake '" << object->Name() << "'";
      object->AsUnknown()->Release();
    }
  }
  ContourWorld(const ContourWorld&) = delete;
  ContourWorld& operator=(const ContourWorld&) = delete;

  EntityProxy* ProxyOf(IDispatch* object) { return hosts_.at(object); }
  KernelTag TagOf(IDispatch* object) { return tags_.at(object); }

  static constexpr KernelTag kOwnerTag = 77;
  SourceObject* source = nullptr;
  FaceReference* faceReference = nullptr;
  std::vector<PointReference*> points;  // made, in order
  std::vector<MadePoint> made;
  std::vector<KernelTag> faceTags;
  LONG faceOwner = 0;
  std::vector<LONG> ownerKinds;
  int sense = 1;
  std::vector<KernelRangeOptions> ranges;
  std::vector<KernelInterval> measured;
  Vec lastPoint{};

 private:
  template <class T>
  T* Own(T* object) {
    owned_.push_back(object);
    return object;
  }
  std::vector<rig::FakeObject*> owned_;
  long liveMonikers_;
  KernelTag nextTag_ = 301;
  std::map<KernelTag, int> classes_;
  std::map<IDispatch*, KernelTag> tags_;

 public:
  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> entityClass{[this](KernelTag tag, int* c) {
    auto it = classes_.find(tag);
    if (it == classes_.end()) return host::VX_ERROR_NOT_AN_ENTITY;
    *c = it->second;
    return 0;
  }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_FACE_ask_surf> surface{[](KernelTag face, KernelTag* s) {
    *s = face + 1000;
    return 0;
  }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_GEOM_range_vector> range{
      [this](KernelTag, const KernelVector* at, const KernelRangeOptions* options, KernelRangeResult* result) {
        ranges.push_back(*options);
        lastPoint = {at->coord[0], at->coord[1], at->coord[2]};
        result->parameters[0] = 10 * at->coord[0];
        result->parameters[1] = 10 * at->coord[1];
        return 0;
      }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_EDGE_ask_geometry> geometry{
      [this](KernelTag edge, int wantInterval, KernelTag* curve, KernelInterval* interval, int* s) {
        *curve = edge + 2000;
        if (wantInterval) *interval = {0.0, 10.0};
        *s = sense;
        return 0;
      }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_CURVE_parameterise_vector> parameter{
      [this](KernelTag, const KernelVector* at, double* t) {
        lastPoint = {at->coord[0], at->coord[1], at->coord[2]};
        *t = at->coord[0];
        return 0;
      }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_CURVE_find_length> length{
      [this](KernelTag, KernelInterval interval, double* l) {
        measured.push_back(interval);
        *l = interval.high - interval.low;
        return 0;
      }};
};

// What the host's Add received: the references (and the count each had then),
// the kind twice and the four zeros.
struct ContourCreation {
  std::vector<IUnknown*> references;
  std::vector<LONG> counts;
  LONG kind = 0, kindAgain = 0, zero1 = -1, zero2 = -1;
  double zero3 = -1, zero4 = -1;
};

using ContourCurvesHost = rig::FakeHostObject<testing::StrictMock<Mock<IContourCurvesInternal>>>;

class ContourCurvesAdd : public rig::FaceTest<ContourCurvesHost, IContourCurvesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curves = Open("host contour curves", DIID_ContourCurves, IID_IContourCurvesAuto);
    created = Make<rig::FakeDispatch>("new curve");
    world = std::make_unique<ContourWorld>();
    ON_CALL(*curves, Add(_, _, _, _, _, _, _, _))
        .WillByDefault([this](JUnknownList* refs, LONG kind, LONG again, LONG z1, LONG z2, DOUBLE z3, DOUBLE z4,
                              IUnknown** out) {
          ContourCreation c{{}, {}, kind, again, z1, z2, z3, z4};
          for (LONG i = 0; i < refs->GetSize(); ++i) {
            c.references.push_back((*refs)[i]);
            c.counts.push_back((*refs)[i] ? ((*refs)[i]->AddRef(), static_cast<LONG>((*refs)[i]->Release())) : 0);
          }
          creations.push_back(c);
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    world.reset();
    FaceTest::TearDown();
  }
  // Add early- and late-bound: both answers (the curve released).
  std::array<HRESULT, 2> AddBoth(LONG faceCount, const std::vector<IDispatch*>& faces, LONG pointCount,
                                 const std::vector<double>& xyz, const std::vector<IDispatch*>& entities,
                                 VARIANT_BOOL flag) {
    SAFEARRAY* faceArray = curves_test::Dispatches(faces);
    SAFEARRAY* points = curves_test::Doubles(xyz);
    SAFEARRAY* entityArray = curves_test::Dispatches(entities);
    IDispatch* curve = nullptr;
    const HRESULT early = early_->Add(faceCount, &faceArray, pointCount, &points, &entityArray, flag, &curve);
    if (curve) curve->Release();
    VARIANT truth;
    VariantInit(&truth);
    truth.vt = VT_BOOL;
    truth.boolVal = flag;
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                     {rig::VarI4(faceCount), ArrayArg(&faceArray, VT_DISPATCH), rig::VarI4(pointCount),
                                      ArrayArg(&points, VT_R8), ArrayArg(&entityArray, VT_DISPATCH), truth});
    late.result.Clear();
    for (SAFEARRAY* a : {faceArray, points, entityArray}) SafeArrayDestroy(a);
    return {early, LateHr(late)};
  }

  ContourCurvesHost* curves = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::unique_ptr<ContourWorld> world;
  std::vector<ContourCreation> creations;
};

constexpr GUID kBindClass = MakeGuid("{C37F88AC-5F26-11D3-B621-00C04F79B2BF}");

// A point on a face is recorded as [1, u, v, 0], one on an edge as [1, 0, the
// length from the point to the edge's end, 1] (the edge with its curve: the
// lower end replaced; against it: the upper). The flag set makes kind 113 of
// two points; the faces' reference goes last; each entry holds one reference
// of the library's while the host adds.
TEST_F(ContourCurvesAdd, RecordsOnFacesAndEdges) {
  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _)).Times(4);
  IDispatch* face = world->Entity("face", VX_CLASS_FACE);
  IDispatch* edge = world->Entity("edge", VX_CLASS_EDGE);
  IDispatch* second = world->Entity("second face", VX_CLASS_FACE);
  for (int sense : {1, 0}) {
    SCOPED_TRACE(sense);
    world->sense = sense;
    world->made.clear();
    world->measured.clear();
    creations.clear();
    const auto answers = AddBoth(2, {face, second}, 2, {0.5, 0.25, 0, 3, 0, 0}, {face, edge}, VARIANT_TRUE);
    EXPECT_EQ(S_OK, answers[0]);
    EXPECT_EQ(S_OK, answers[1]);
    ASSERT_EQ(4u, world->made.size());
    const double length = sense == 1 ? 7.0 : 3.0;
    for (std::size_t call = 0; call < 2; ++call) {
      const MadePoint& onFace = world->made[call * 2];
      const MadePoint& onEdge = world->made[call * 2 + 1];
      EXPECT_EQ((std::vector<double>{1.0, 5.0, 2.5, 0.0}), onFace.record);
      EXPECT_EQ((std::vector<double>{1.0, 0.0, length, 1.0}), onEdge.record);
      EXPECT_EQ(std::vector<KernelTag>{world->TagOf(face)}, onFace.entities);
      EXPECT_EQ(std::vector<KernelTag>{world->TagOf(edge)}, onEdge.entities);
      for (const MadePoint* m : {&onFace, &onEdge}) {
        EXPECT_EQ(u"JMContourCurvePointBindFunc", m->function);
        EXPECT_TRUE(IsEqualGUID(kBindClass, m->classId));
        EXPECT_EQ((std::vector<LONG_PTR>{0, 1, 0, 0, 0, 0, 0, 0}), m->values);
      }
      const KernelInterval& interval = world->measured[call];
      EXPECT_EQ(sense == 1 ? 3.0 : 0.0, interval.low);
      EXPECT_EQ(sense == 1 ? 10.0 : 3.0, interval.high);
    }
    ASSERT_EQ(2u, creations.size());
    for (const ContourCreation& c : creations) {
      ASSERT_EQ(3u, c.references.size());
      EXPECT_EQ(world->faceReference->Identity(), c.references[2]);
      EXPECT_EQ(113, c.kind);
      EXPECT_EQ(113, c.kindAgain);
      EXPECT_EQ(0, c.zero1);
      EXPECT_EQ(0, c.zero2);
      EXPECT_EQ(0.0, c.zero3);
      EXPECT_EQ(0.0, c.zero4);
      for (LONG count : c.counts) EXPECT_EQ(2, count) << "the test's reference and the list's";
    }
    EXPECT_EQ((std::vector<KernelTag>{world->TagOf(face), world->TagOf(second)}), world->faceTags);
    EXPECT_EQ(ContourWorld::kOwnerTag, world->faceOwner);
  }
  ASSERT_FALSE(world->ranges.empty());
  const KernelRangeOptions& options = world->ranges[0];
  EXPECT_EQ(1, options.version);
  EXPECT_EQ(0, options.haveTolerance + options.haveDistanceBound + options.opposite);
  EXPECT_EQ(0.0, options.tolerance);
  EXPECT_EQ(0.0, options.distanceBound);
  EXPECT_EQ(18260, options.boundToken);
  EXPECT_EQ(std::vector<LONG>(4, 2), world->ownerKinds);
  EXPECT_TRUE(Reports().empty());
}

// The refusals: a face count of 0, fewer than two points, an array without
// its elements and a null output before any host call; two distinct points
// without the flag, and three whose last closes on the first, after the
// references are made. The host's add is never called.
TEST_F(ContourCurvesAdd, Refusals) {
  IDispatch* face = world->Entity("face", VX_CLASS_FACE);
  IDispatch* other = world->Entity("other face", VX_CLASS_FACE);
  struct Case {
    const char* name;
    LONG faceCount, pointCount;
    std::vector<double> xyz;
    std::vector<IDispatch*> entities;
    bool hostAsked;
  };
  const Case cases[] = {
      {"no face", 0, 2, {0, 0, 0, 1, 0, 0}, {face, other}, false},
      {"one point", 1, 1, {0, 0, 0}, {face}, false},
      {"no point", 1, 0, {}, {}, false},
      {"coordinates short", 1, 2, {0, 0, 0, 1, 0}, {face, other}, false},
      {"entities short", 1, 2, {0, 0, 0, 1, 0, 0}, {face}, false},
      {"a null entity", 1, 2, {0, 0, 0, 1, 0, 0}, {face, nullptr}, true},
      {"two points, no flag", 1, 2, {0, 0, 0, 1, 0, 0}, {face, other}, true},
      {"three closing on the first", 1, 3, {0, 0, 0, 1, 0, 0, 0, 0, 0}, {face, other, face}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->conversions = 0;
    world->made.clear();
    const auto answers = AddBoth(c.faceCount, {face}, c.pointCount, c.xyz, c.entities, VARIANT_FALSE);
    EXPECT_EQ(E_INVALIDARG, answers[0]);
    EXPECT_EQ(E_INVALIDARG, answers[1]);
    EXPECT_EQ(c.hostAsked, world->conversions > 0);
  }
  EXPECT_EQ(6u, world->made.size()) << "three points twice";
  SAFEARRAY* faces = curves_test::Dispatches({face});
  SAFEARRAY* points = curves_test::Doubles({0, 0, 0, 1, 0, 0});
  SAFEARRAY* entities = curves_test::Dispatches({face, other});
  world->conversions = 0;
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &faces, 2, &points, &entities, VARIANT_TRUE, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, 2, &points, &entities, VARIANT_TRUE, nullptr));
  EXPECT_EQ(0, world->conversions);
  for (SAFEARRAY* a : {faces, points, entities}) SafeArrayDestroy(a);
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(Reports().empty());
}

// Each step's failure ends Add with it, the host's add not called: a point on
// neither a face nor an edge, a proxy without a source object, a source
// object without a binding, a binding that fails, a moniker the proxy cannot
// give; an entity that is not a proxy is reported.
TEST_F(ContourCurvesAdd, PointFailures) {
  IDispatch* face = world->Entity("face", VX_CLASS_FACE);
  IDispatch* body = world->Entity("body", VX_CLASS_BODY);
  auto addWith = [&](IDispatch* entity) {
    return AddBoth(1, {face}, 2, {0, 0, 0, 1, 0, 0}, {face, entity}, VARIANT_TRUE);
  };
  auto expectBoth = [](HRESULT expected, const std::array<HRESULT, 2>& answers) {
    EXPECT_EQ(expected, answers[0]);
    EXPECT_EQ(expected, answers[1]);
  };
  {
    SCOPED_TRACE("a body");
    expectBoth(E_INVALIDARG, addWith(body));
    EXPECT_EQ(2u, world->made.size()) << "only the face's points reach the binding";
  }
  IDispatch* lost = world->Entity("lost edge", VX_CLASS_EDGE);
  {
    SCOPED_TRACE("no source object");
    ON_CALL(*world->ProxyOf(lost), GetContext(_, _)).WillByDefault(Return(S_OK));
    expectBoth(E_FAIL, addWith(lost));
  }
  IDispatch* unmonikered = world->Entity("edge without a moniker", VX_CLASS_EDGE);
  {
    SCOPED_TRACE("no moniker");
    ON_CALL(*world->ProxyOf(unmonikered), GetMoniker(_, _)).WillByDefault(Return(E_ABORT));
    expectBoth(E_ABORT, addWith(unmonikered));
  }
  {
    SCOPED_TRACE("the binding fails");
    EXPECT_CALL(*world->source, MakeProxy(_, _, _, _, _, _, _, _, _, _, _)).Times(2).WillRepeatedly(Return(E_ABORT));
    expectBoth(E_FAIL, addWith(face));
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IReferenceBinding>*>(world->source));
  }
  {
    SCOPED_TRACE("a kernel that fails");
    host::ScopedOrdinal<Module::Kernel, host::kVX_CURVE_find_length> fails(
        [](KernelTag, KernelInterval, double*) { return 5; });
    IDispatch* edge = world->Entity("edge", VX_CLASS_EDGE);
    expectBoth(E_FAIL, addWith(edge));
  }
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(Reports().empty());
  {
    SCOPED_TRACE("not a proxy");
    auto* plain = Make<rig::FakeDispatch>("plain entity");
    auto* host = Make<rig::HostFake<Mock<IMatrixSource>>>("not a proxy");
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> hostObject([&](IDispatch* object, IUnknown** out) {
      (*out = object == plain ? host->Identity() : world->ProxyOf(object)->Identity())->AddRef();
      return S_OK;
    });
    IDispatch* plainObject = plain;
    SAFEARRAY* faces = curves_test::Dispatches({face});
    SAFEARRAY* points = curves_test::Doubles({0, 0, 0, 1, 0, 0});
    SAFEARRAY* entities = curves_test::Dispatches({face, plainObject});
    IDispatch* curve = nullptr;
    EXPECT_EQ(E_NOINTERFACE, early_->Add(1, &faces, 2, &points, &entities, VARIANT_TRUE, &curve));
    EXPECT_EQ(nullptr, curve);
    rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\CdContourCvs",
                            "CDContourCurves::IContourCurvesAutoImp", "Add");
    for (SAFEARRAY* a : {faces, points, entities}) SafeArrayDestroy(a);
  }
}

// The faces' reference: the binding's failure is reported and returned; a
// first face without a source object is E_FAIL; the host's add that fails is
// returned unreported, one that gives no curve is E_POINTER.
TEST_F(ContourCurvesAdd, FacesReferenceAndTheHostsAdd) {
  IDispatch* face = world->Entity("face", VX_CLASS_FACE);
  IDispatch* other = world->Entity("other face", VX_CLASS_FACE);
  auto add = [&] {
    SAFEARRAY* faces = curves_test::Dispatches({other});
    SAFEARRAY* points = curves_test::Doubles({0, 0, 0, 1, 0, 0});
    SAFEARRAY* entities = curves_test::Dispatches({face, face});
    IDispatch* curve = nullptr;
    const HRESULT hr = early_->Add(1, &faces, 2, &points, &entities, VARIANT_TRUE, &curve);
    EXPECT_EQ(nullptr, curve);
    for (SAFEARRAY* a : {faces, points, entities}) SafeArrayDestroy(a);
    return hr;
  };
  host::ClearErrorJournal();
  EXPECT_CALL(*world->source, MakeProxyFromEntities(_, _, _, _, _, _)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, add());
  testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IReferenceBinding>*>(world->source));
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, ".\\src\\CdContourCvs",
                          "CDContourCurves::IContourCurvesAutoImp", "Add");
  host::ClearErrorJournal();
  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _)).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_ABORT, add());
  EXPECT_EQ(E_POINTER, add());
  EXPECT_TRUE(Reports().empty());
  ON_CALL(*world->ProxyOf(other), GetContext(_, _)).WillByDefault(Return(S_OK));
  EXPECT_EQ(E_FAIL, add());
}

// ---------------------------------------------------------------- the item

using ContourCurveHost = rig::FakeHostObject<testing::StrictMock<Mock<IContourCurveInternal>>>;

class ContourCurveItem : public rig::FaceTest<ContourCurveHost, IContourCurveAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curve = Open("host contour curve", DIID_ContourCurve, IID_IContourCurveAuto);
    world = std::make_unique<ContourWorld>();
  }
  void TearDown() override {
    world.reset();
    FaceTest::TearDown();
  }
  ContourCurveHost* curve = nullptr;
  std::unique_ptr<ContourWorld> world;
};

// The point's reference goes to slot 6 after the client's value; the first
// three doubles are the point, fewer are refused before any host call; an
// entity that is not a proxy is reported.
TEST_F(ContourCurveItem, InsertPoint) {
  IDispatch* edge = world->Entity("edge", VX_CLASS_EDGE);
  SAFEARRAY* five = curves_test::Doubles({4, 0, 0, 9, 9});
  EXPECT_CALL(*curve, InsertPoint(-5, testing::NotNull())).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->InsertPoint(edge, &five, -5));
  ASSERT_EQ(1u, world->made.size());
  EXPECT_EQ((std::vector<double>{1.0, 0.0, 6.0, 1.0}), world->made[0].record);
  VARIANT entity;
  VariantInit(&entity);
  entity.vt = VT_DISPATCH;
  entity.pdispVal = edge;
  EXPECT_CALL(*curve, InsertPoint(7, testing::NotNull())).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, LateHr(rig::Invoke(dispatch_.Get(), u"InsertPoint", DISPATCH_METHOD,
                                        {entity, ArrayArg(&five, VT_R8), rig::VarI8(7)})));
  SAFEARRAY* two = curves_test::Doubles({4, 0});
  world->conversions = 0;
  EXPECT_EQ(E_INVALIDARG, early_->InsertPoint(edge, &two, 1));
  EXPECT_EQ(E_INVALIDARG, early_->InsertPoint(nullptr, &five, 1));
  EXPECT_EQ(E_INVALIDARG, early_->InsertPoint(edge, nullptr, 1));
  EXPECT_EQ(0, world->conversions);
  EXPECT_TRUE(Reports().empty());

  auto* plain = Make<rig::FakeDispatch>("plain entity");
  auto* host = Make<rig::HostFake<Mock<IMatrixSource>>>("not a proxy");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> hostObject([&](IDispatch*, IUnknown** out) {
    (*out = host->Identity())->AddRef();
    return S_OK;
  });
  EXPECT_EQ(E_NOINTERFACE, early_->InsertPoint(plain, &five, 1));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\CdContourCv",
                          "CDContourCurve::IContourCurveAutoImp", "InsertPoint");
  for (SAFEARRAY* a : {five, two}) SafeArrayDestroy(a);
}

}  // namespace
