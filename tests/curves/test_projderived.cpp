// Projected and derived curves end to end: each item's and collection's rows
// of the common suites and their slot tables against PART.tlb; the projected
// curves' adders (the source as its profile element or its host object, the
// target inside a one-element array, a point as its key-point reference or
// null) and EditPoint, which stops at its first failure; the derived curves'
// adder (a count of 0 sends no array, a count without an array is refused),
// their input curves read back as automation objects and replaced inside the
// reference-setting sequence, and their curve type.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/curves.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::NiceMock;
using testing::Return;

constexpr const char* kProjectCurvePath = ".\\src\\Cdprjcrv";
constexpr const char* kProjectCurvesPath = ".\\src\\Cdprjcvs";
constexpr const char* kDerivedCurvePath = ".\\src\\derivedcurve";

struct ProjectCurveRow {
  using Internal = IProjectCurveInternal;
  using Automation = IProjectCurveAuto;
  static constexpr rig::FeatureRow kRow{DIID_ProjectCurve, IID_IProjectCurveAuto, kProjectCurvePath,
                                        "CDProjectCurve::IProjectCurveAutoImp",
                                        {.parentFallback = true, .constructionEdges = true},
                                        {.application = rig::kReportsWithoutLine,
                                         .suppressVariable = rig::kReportsWithoutLine}};
};
struct ProjectCurvesRow {
  using Internal = IProjectCurvesInternal;
  using Automation = IProjectCurvesAuto;
  static constexpr rig::CollectionRow kRow{DIID_ProjectCurves, IID_IProjectCurvesAuto, kProjectCurvesPath,
                                           "CDProjectCurves::IProjectCurvesAutoImp",
                                           {.application = rig::kReportsWithoutLine}};
};
// The newer members: the parent's fallback, both names through the
// part-modelling services; the application, Reorder and the suppress
// variable report.
struct DerivedCurveRow {
  using Internal = IDerivedCurveInternal;
  using Automation = IDerivedCurveAuto;
  static constexpr rig::FeatureRow kRow{DIID_DerivedCurve, IID_IDerivedCurveAuto, kDerivedCurvePath,
                                        "CDDerivedCurve::IDerivedCurveAutoImp",
                                        {.parentFallback = true, .partServicesName = true},
                                        {.application = rig::kReportsWithoutLine,
                                         .reorder = rig::kReportsWithoutLine,
                                         .suppressVariable = rig::kReportsWithoutLine}};
};
struct DerivedCurvesRow {
  using Internal = IDerivedCurvesInternal;
  using Automation = IDerivedCurvesAuto;
  static constexpr rig::CollectionRow kRow{DIID_DerivedCurves, IID_IDerivedCurvesAuto, ".\\src\\derivedcurves",
                                           "CDDerivedCurves::IDerivedCurvesAutoImp",
                                           {.application = rig::kReportsWithoutLine,
                                            .item = rig::kReportsWithoutLine}};
};

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ProjectCurve, ProjectCurveRow);
ZQ_COLLECTION_SUITE(ProjectCurves, ProjectCurvesRow);
ZQ_FEATURE_SUITE(DerivedCurve, DerivedCurveRow);
ZQ_COLLECTION_SUITE(DerivedCurves, DerivedCurvesRow);
}  // namespace rig

namespace {

class ProjectedDerivedTables : public rig::ServerTest {};

TEST_F(ProjectedDerivedTables, Items) {
  auto* projected = Make<rig::FeatureRecorder<IProjectCurveInternal, IConstructionFeatureInternal>>(
      "host projected curve", DIID_ProjectCurve, factory_.Get());
  rig::ExpectSlotTable(projected, {DIID_ProjectCurve, IID_IProjectCurveAuto,
                                   curves_test::ConstructionCurveRows<IProjectCurveInternal>(),
                                   {{"get_SuppressVariable", "ProjectCurve/CommonFeatureMembers.SuppressVariable"},
                                    {"EditPoint", "ProjectCurveEdit.TheCurveItselfThePointAndTheTargetsHostObject"}}});

  // The newer layout: the name pair through the part-modelling services, the
  // construction members but the command.
  using D = IDerivedCurveInternal;
  auto* derived = Make<rig::FeatureRecorder<D, IConstructionFeatureInternal>>("host derived curve",
                                                                             DIID_DerivedCurve, factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CalvaneLayoutRows<D>(false))
    if (std::string(row.member) != "RunConstructionCommand") rows.push_back(row);
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) == 0) rows.push_back(row);
  rows.push_back({"get_CurveType", {rig::Slot<D>(9, {"out"})}});
  rig::ExpectSlotTable(derived, {DIID_DerivedCurve, IID_IDerivedCurveAuto, rows,
                                 {{"get_SuppressVariable", "DerivedCurve/CommonFeatureMembers.SuppressVariable"},
                                  {"GetCurves", "DerivedCurveInputs.EveryProxyGoesOutAsItsAutomationObject"},
                                  {"SetCurves", "DerivedCurveReplacement.TheSequenceInOrder"}}});
}

TEST_F(ProjectedDerivedTables, Collections) {
  auto* projected = Make<rig::FakeHostObject<rig::Recorder<IProjectCurvesInternal>>>(
      "host projected curves", DIID_ProjectCurves, factory_.Get());
  rig::ExpectSlotTable(projected, {DIID_ProjectCurves, IID_IProjectCurvesAuto,
                                   rig::CommonCollectionRows<IProjectCurvesInternal>(),
                                   {{"Add", "ProjectCurvesAdds.TheSourceAndTheTargetReachTheHost"},
                                    {"AddPoint", "ProjectCurvesAdds.APointIsItsKeyPointReferenceOrNull"}}});
  auto* derived = Make<rig::FakeHostObject<rig::Recorder<IDerivedCurvesInternal>>>(
      "host derived curves", DIID_DerivedCurves, factory_.Get());
  rig::ExpectSlotTable(derived, {DIID_DerivedCurves, IID_IDerivedCurvesAuto,
                                 rig::CommonCollectionRows<IDerivedCurvesInternal>(),
                                 {{"Add", "DerivedCurvesAdd.TheCurvesOwnIUnknownsOrNoArray"}}});
}

// ---------------------------------------------------------------- projected curves

// What the host's Add received: the source VARIANT's type and object, the
// target array's type, bounds and element, the options, coordinates and mode.
struct Projection {
  VARTYPE sourceType = VT_EMPTY;
  IUnknown* source = nullptr;
  VARTYPE targetType = VT_EMPTY;
  LONG lower = -1;
  LONG upper = -1;
  IUnknown* target = nullptr;
  std::vector<LONG> options;
  std::vector<double> point;
  LONG mode = 0;
};

using ProjectCurvesHost = rig::FakeHostObject<NiceMock<Mock<IProjectCurvesInternal>>>;
// A client's object with a host object behind it, and one that is also a
// profile element.
using ProjectedBacked = rig::FakeHostObject<NiceMock<Mock<IIntersectionCurveInternal>>>;
using ProjectedSection =
    rig::FakeHostObject<NiceMock<Mock<IIntersectionCurveInternal>>, NiceMock<Mock<IProfileElement>>>;

class ProjectCurvesAdds : public rig::FaceTest<ProjectCurvesHost, IProjectCurvesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curves = Open("host projected curves", DIID_ProjectCurves, IID_IProjectCurvesAuto);
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new projected curve");
    backed = Make<ProjectedBacked>("host curve", DIID_IntersectionCurve, factory_.Get());
    ASSERT_EQ(S_OK, backed->QueryInterface(IID_IDispatch, backedFace.put_void()));
    section = Make<ProjectedSection>("host profile element", DIID_IntersectionCurve, factory_.Get());
    ASSERT_EQ(S_OK, section->QueryInterface(IID_IDispatch, sectionFace.put_void()));
    plain = Make<rig::FakeDispatch>("plain");
    keyPoint = Make<rig::FakeUnknown>("key point");
    ON_CALL(*curves, Add(_, _, _, _, _, _, _, _, _, _))
        .WillByDefault([this](VARIANT source, VARIANT targets, LONG o1, LONG o2, LONG o3, IUnknown** out, DOUBLE x,
                              DOUBLE y, DOUBLE z, LONG mode) {
          Projection p;
          p.sourceType = source.vt;
          p.source = source.vt == VT_UNKNOWN ? source.punkVal : nullptr;
          p.targetType = targets.vt;
          if (targets.vt == (VT_ARRAY | VT_DISPATCH) && targets.parray) {
            SafeArrayGetLBound(targets.parray, 1, &p.lower);
            SafeArrayGetUBound(targets.parray, 1, &p.upper);
            IDispatch* element = nullptr;
            LONG at = 0;
            if (SUCCEEDED(SafeArrayGetElement(targets.parray, &at, &element)) && element) {
              p.target = element;
              element->Release();  // the array keeps its own
            }
          }
          p.options = {o1, o2, o3};
          p.point = {x, y, z};
          p.mode = mode;
          received.push_back(p);
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    backedFace = nullptr;
    sectionFace = nullptr;
    FaceTest::TearDown();
  }
  // The profile element the section source answers as.
  IUnknown* SectionElement() {
    ComPtr<IUnknown> element;
    section->Identity()->QueryInterface(IID_IProfileElement, element.put_void());
    return element.Get();
  }

  ProjectCurvesHost* curves = nullptr;
  rig::FakeDispatch* created = nullptr;
  ProjectedBacked* backed = nullptr;
  ProjectedSection* section = nullptr;
  ComPtr<IDispatch> backedFace, sectionFace;
  rig::FakeDispatch* plain = nullptr;
  rig::FakeUnknown* keyPoint = nullptr;
  std::vector<Projection> received;
  std::vector<IDispatch*> converted;  // what the framework-automation module was asked for
  std::vector<std::pair<IUnknown*, LONG>> keyPoints;

  host::ScopedOrdinal<Module::FrameworkAutomation, 6> internal_{[this](IDispatch* object, IUnknown** out) {
    converted.push_back(object);
    if (object == backedFace.Get()) (*out = backed->Identity())->AddRef();
    return *out ? S_OK : E_FAIL;
  }};
  host::ScopedOrdinal<Module::PartReference, 28> keyPoint_{[this](IUnknown* element, LONG kind, IUnknown** out) {
    keyPoints.push_back({element, kind});
    (*out = keyPoint->AsUnknown())->AddRef();
    return S_OK;
  }};
};

// A profile element goes as it is (the framework-automation module not asked
// for it); another source as its host object; the target as its host object,
// else its own IUnknown, the one element of an array with lower bound 0; the
// options unchanged, the coordinates 0.0 and the mode 1. Early- and
// late-bound; nothing reported, every count back.
TEST_F(ProjectCurvesAdds, TheSourceAndTheTargetReachTheHost) {
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(sectionFace.Get(), plain, 7, 8, 9, made.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
  EXPECT_EQ((std::vector<IDispatch*>{plain}), converted);  // the target's conversion only
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarObject(backedFace.Get()), rig::VarObject(backedFace.Get()),
                                    rig::VarI4(1), rig::VarI4(2), rig::VarI4(3)});
  EXPECT_EQ(S_OK, late.hr);
  ASSERT_EQ(2u, received.size());
  EXPECT_EQ(VT_UNKNOWN, received[0].sourceType);
  EXPECT_EQ(SectionElement(), received[0].source);
  EXPECT_EQ(VT_ARRAY | VT_DISPATCH, received[0].targetType);
  EXPECT_EQ(0, received[0].lower);
  EXPECT_EQ(0, received[0].upper);
  EXPECT_EQ(plain->AsUnknown(), received[0].target);
  EXPECT_EQ((std::vector<LONG>{7, 8, 9}), received[0].options);
  EXPECT_EQ((std::vector<double>{0.0, 0.0, 0.0}), received[0].point);
  EXPECT_EQ(1, received[0].mode);
  EXPECT_EQ(backed->Identity(), received[1].source);
  EXPECT_EQ(backed->Identity(), received[1].target);
  EXPECT_EQ((std::vector<LONG>{1, 2, 3}), received[1].options);
  EXPECT_TRUE(Reports().empty());
}

// A null source or target, or a null output, asks the host nothing.
TEST_F(ProjectCurvesAdds, WhatCannotBeAProjectionIsRefused) {
  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _, _, _)).Times(0);
  ComPtr<IDispatch> made;
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, plain, 0, 0, 0, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(plain, nullptr, 0, 0, 0, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(plain, plain, 0, 0, 0, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// AddPoint: point mode 0 looks at no point object (a null one too) and sends
// a null source with the coordinates; mode 1 sends the key-point reference of
// the object's host object of the kind. A point whose conversion fails is
// reported; a target without a host object fails unreported (no fallback).
TEST_F(ProjectCurvesAdds, APointIsItsKeyPointReferenceOrNull) {
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->AddPoint(nullptr, 1, backedFace.Get(), 4, 5, 6, 1.5, 2.5, 3.5, 0, made.put()));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"AddPoint", DISPATCH_METHOD,
                              {rig::VarObject(backedFace.Get()), rig::VarI4(2), rig::VarObject(backedFace.Get()),
                               rig::VarI4(4), rig::VarI4(5), rig::VarI4(6), rig::VarR8(1.0), rig::VarR8(2.0),
                               rig::VarR8(3.0), rig::VarI4(1)})
                      .hr);
  ASSERT_EQ(2u, received.size());
  EXPECT_EQ(VT_UNKNOWN, received[0].sourceType);
  EXPECT_EQ(nullptr, received[0].source);
  EXPECT_EQ(backed->Identity(), received[0].target);
  EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5}), received[0].point);
  EXPECT_EQ(0, received[0].mode);
  EXPECT_EQ(keyPoint->AsUnknown(), received[1].source);
  EXPECT_EQ(1, received[1].mode);
  EXPECT_EQ((std::vector<std::pair<IUnknown*, LONG>>{{backed->Identity(), 2}}), keyPoints);
  EXPECT_TRUE(Reports().empty());

  EXPECT_CALL(*curves, Add(_, _, _, _, _, _, _, _, _, _)).Times(0);
  EXPECT_EQ(E_FAIL, early_->AddPoint(backedFace.Get(), 1, plain, 0, 0, 0, 0.0, 0.0, 0.0, 0, made.put()));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->AddPoint(nullptr, 1, backedFace.Get(), 0, 0, 0, 0.0, 0.0, 0.0, 1, made.put()));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_FAIL, early_->AddPoint(plain, 1, backedFace.Get(), 0, 0, 0, 0.0, 0.0, 0.0, 1, made.put()));
  rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, kProjectCurvesPath,
                          "CDProjectCurves::IProjectCurvesAutoImp", "AddPoint");
}

using ProjectCurveHost = rig::FakeHostObject<NiceMock<Mock<IProjectCurveInternal>>>;

class ProjectCurveEdit : public rig::FaceTest<ProjectCurveHost, IProjectCurveAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curve = Open("host projected curve", DIID_ProjectCurve, IID_IProjectCurveAuto);
    ASSERT_TRUE(early_);
    point = Make<ProjectedBacked>("host point object", DIID_IntersectionCurve, factory_.Get());
    ASSERT_EQ(S_OK, point->QueryInterface(IID_IDispatch, pointFace.put_void()));
    target = Make<ProjectedBacked>("host target", DIID_IntersectionCurve, factory_.Get());
    ASSERT_EQ(S_OK, target->QueryInterface(IID_IDispatch, targetFace.put_void()));
    keyPoint = Make<rig::FakeUnknown>("key point");
  }
  void TearDown() override {
    pointFace = nullptr;
    targetFace = nullptr;
    FaceTest::TearDown();
  }
  void ExpectEditReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, kProjectCurvePath, "CDProjectCurve::IProjectCurveAutoImp",
                            "EditPoint");
    host::ClearErrorJournal();
  }

  ProjectCurveHost* curve = nullptr;
  ProjectedBacked *point = nullptr, *target = nullptr;
  ComPtr<IDispatch> pointFace, targetFace;
  rig::FakeUnknown* keyPoint = nullptr;
  HRESULT pointConversion = S_OK;
  HRESULT targetConversion = S_OK;
  HRESULT reference = S_OK;

  host::ScopedOrdinal<Module::FrameworkAutomation, 6> internal_{[this](IDispatch* object, IUnknown** out) {
    if (object == pointFace.Get() && SUCCEEDED(pointConversion)) (*out = point->Identity())->AddRef();
    if (object == targetFace.Get() && SUCCEEDED(targetConversion)) (*out = target->Identity())->AddRef();
    if (*out) return S_OK;
    return object == pointFace.Get() ? pointConversion : targetConversion;
  }};
  host::ScopedOrdinal<Module::PartReference, 28> keyPoint_{[this](IUnknown*, LONG, IUnknown** out) {
    if (FAILED(reference)) return reference;
    (*out = keyPoint->AsUnknown())->AddRef();
    return S_OK;
  }};
};

// Slot 5 with the curve's own outer object, the point's key-point reference
// (null below point mode 1), option 0, the address of the target's host
// object, the three options, the coordinates and the mode; early- and
// late-bound.
TEST_F(ProjectCurveEdit, TheCurveItselfThePointAndTheTargetsHostObject) {
  std::vector<std::string> seen;
  ON_CALL(*curve, EditPoint(_, _, _, _, _, _, _, _, _, _, _))
      .WillByDefault([&](IUnknown* self, IUnknown* reference, LONG o0, IUnknown** at, LONG o1, LONG o2, LONG o3,
                         DOUBLE x, DOUBLE y, DOUBLE z, LONG mode) {
        std::string line = self == curve->Identity() ? "self" : "?";
        line += reference == keyPoint->AsUnknown() ? " key point" : reference ? " ?" : " none";
        line += at && *at == target->Identity() ? " target" : " ?";
        line += " " + std::to_string(o0) + std::to_string(o1) + std::to_string(o2) + std::to_string(o3);
        line += " " + std::to_string(static_cast<int>(x + y + z)) + " " + std::to_string(mode);
        seen.push_back(line);
        return S_OK;
      });
  IDispatch* targetArg = targetFace.Get();
  EXPECT_EQ(S_OK, early_->EditPoint(pointFace.Get(), 1, &targetArg, 0, 1, 2, 3, 1.0, 2.0, 3.0, 1));
  EXPECT_EQ(S_OK, early_->EditPoint(nullptr, 1, &targetArg, 0, 1, 2, 3, 1.0, 2.0, 3.0, 0));
  VARIANT targetRef;
  VariantInit(&targetRef);
  targetRef.vt = VT_BYREF | VT_DISPATCH;
  targetRef.ppdispVal = &targetArg;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"EditPoint", DISPATCH_METHOD,
                              {rig::VarObject(pointFace.Get()), rig::VarI4(2), targetRef, rig::VarI4(4),
                               rig::VarI4(5), rig::VarI4(6), rig::VarI4(7), rig::VarR8(1.0), rig::VarR8(1.0),
                               rig::VarR8(1.0), rig::VarI4(2)})
                      .hr);
  EXPECT_EQ((std::vector<std::string>{"self key point target 0123 6 1", "self none target 0123 6 0",
                                      "self key point target 4567 3 2"}),
            seen);
  EXPECT_EQ(targetFace.Get(), targetArg);
  EXPECT_TRUE(Reports().empty());
}

// The first failure ends the edit, slot 5 never reached: the point's
// conversion (reported), its reference (unreported), the target's conversion
// (reported); a null target address or target, a null point for mode 1:
// E_INVALIDARG, unreported. The host's own failure is reported.
TEST_F(ProjectCurveEdit, StopsAtTheFirstFailure) {
  IDispatch* targetArg = targetFace.Get();
  IDispatch* noTarget = nullptr;
  EXPECT_CALL(*curve, EditPoint(_, _, _, _, _, _, _, _, _, _, _)).Times(0);
  pointConversion = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, early_->EditPoint(pointFace.Get(), 1, &targetArg, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1));
  ExpectEditReport(E_ACCESSDENIED);
  pointConversion = S_OK;
  reference = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED, early_->EditPoint(pointFace.Get(), 1, &targetArg, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1));
  EXPECT_TRUE(Reports().empty());
  reference = S_OK;
  targetConversion = E_NOINTERFACE;
  EXPECT_EQ(E_NOINTERFACE, early_->EditPoint(pointFace.Get(), 1, &targetArg, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1));
  ExpectEditReport(E_NOINTERFACE);
  targetConversion = S_OK;
  EXPECT_EQ(E_INVALIDARG, early_->EditPoint(pointFace.Get(), 1, nullptr, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1));
  EXPECT_EQ(E_INVALIDARG, early_->EditPoint(pointFace.Get(), 1, &noTarget, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1));
  EXPECT_EQ(E_INVALIDARG, early_->EditPoint(nullptr, 1, &targetArg, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1));
  EXPECT_TRUE(Reports().empty());
  testing::Mock::VerifyAndClearExpectations(curve);
  EXPECT_CALL(*curve, EditPoint(_, _, _, _, _, _, _, _, _, _, _)).WillOnce(Return(E_FAIL));
  EXPECT_EQ(E_FAIL, early_->EditPoint(pointFace.Get(), 1, &targetArg, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1));
  ExpectEditReport(E_FAIL);
}

// ---------------------------------------------------------------- derived curves

using DerivedCurvesHost = rig::FakeHostObject<NiceMock<Mock<IDerivedCurvesInternal>>>;

class DerivedCurvesAdd : public rig::FaceTest<DerivedCurvesHost, IDerivedCurvesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curves = Open("host derived curves", DIID_DerivedCurves, IID_IDerivedCurvesAuto);
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new derived curve");
    a = Make<rig::FakeDispatch>("curve a");
    b = Make<rig::FakeDispatch>("curve b");
    two = curves_test::Dispatches({a, b});
    ON_CALL(*curves, Add(_, _, _, _)).WillByDefault([this](LONG count, IUnknown** given, LONG type, IUnknown** out) {
      std::string line = std::to_string(count) + " " + std::to_string(type);
      if (!given) line += " none";
      for (LONG i = 0; given && i < count; ++i) line += given[i] == a->AsUnknown() ? " a" : given[i] == b->AsUnknown() ? " b" : " ?";
      seen.push_back(line);
      (*out = created->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  void TearDown() override {
    SafeArrayDestroy(two);
    FaceTest::TearDown();
  }
  DerivedCurvesHost* curves = nullptr;
  rig::FakeDispatch *created = nullptr, *a = nullptr, *b = nullptr;
  SAFEARRAY* two = nullptr;
  std::vector<std::string> seen;
};

// The curves as their own IUnknowns, in order, with the type value
// unchanged; a count of 0 sends a null array whatever the holder; early- and
// late-bound. A count without an array, or beyond it, asks the host nothing.
TEST_F(DerivedCurvesAdd, TheCurvesOwnIUnknownsOrNoArray) {
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(2, &two, 5, made.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), made.Get());
  EXPECT_EQ(S_OK, early_->Add(0, nullptr, 6, made.put()));
  EXPECT_EQ(S_OK, early_->Add(0, &two, 7, made.put()));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarI4(1), curves_test::ArrayArg(&two, VT_DISPATCH), rig::VarI4(8)})
                      .hr);
  EXPECT_EQ((std::vector<std::string>{"2 5 a b", "0 6 none", "0 7 none", "1 8 a"}), seen);
  EXPECT_TRUE(Reports().empty());
  EXPECT_CALL(*curves, Add(_, _, _, _)).Times(0);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, nullptr, 5, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &none, 5, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, &two, 5, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(-1, &two, 5, made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &two, 5, nullptr));
  EXPECT_TRUE(Reports().empty());
}

using DerivedCurveHost = rig::FakeHostObject<NiceMock<Mock<IDerivedCurveInternal>>>;
using DerivedProxy = rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>;

class DerivedCurveInputs : public rig::FaceTest<DerivedCurveHost, IDerivedCurveAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curve = Open("host derived curve", DIID_DerivedCurve, IID_IDerivedCurveAuto);
    ASSERT_TRUE(early_);
    for (int i = 0; i < 3; ++i) {
      objects.push_back(Make<rig::FakeDispatch>("input curve"));
      proxies.push_back(Make<DerivedProxy>("input proxy"));
      ON_CALL(*proxies[i], GetAutomationObject(_, _)).WillByDefault([this, i](REFIID, void** out) {
        if (i == failing) return E_NOINTERFACE;
        objects[i]->AddRef();
        *out = static_cast<IDispatch*>(objects[i]);
        return S_OK;
      });
    }
    ON_CALL(*curve, GetCurveCount(_)).WillByDefault([](LONG* count) {
      *count = 3;
      return S_OK;
    });
    ON_CALL(*curve, GetCurves(_)).WillByDefault([this](IUnknown** filled) {
      for (int i = 0; i < 3; ++i) (filled[i] = proxies[i]->AsUnknown())->AddRef();
      return S_OK;
    });
  }
  DerivedCurveHost* curve = nullptr;
  std::vector<rig::FakeDispatch*> objects;
  std::vector<DerivedProxy*> proxies;
  int failing = -1;
};

// Three inputs: a new array of their three automation objects and the count
// 3; when the second proxy's object cannot be had, the count is left alone
// and no array goes out; the host's listing failure is reported.
TEST_F(DerivedCurveInputs, EveryProxyGoesOutAsItsAutomationObject) {
  LONG count = 0;
  SafeArrayPtr array;
  ASSERT_EQ(S_OK, early_->GetCurves(&count, array.put()));
  EXPECT_EQ(3, count);
  for (LONG i = 0; i < 3; ++i) {
    IDispatch* element = nullptr;
    ASSERT_EQ(S_OK, SafeArrayGetElement(array.Get(), &i, &element));
    EXPECT_EQ(static_cast<IDispatch*>(objects[static_cast<std::size_t>(i)]), element);
    element->Release();
  }
  array.Reset();
  failing = 1;
  count = 9;
  EXPECT_EQ(E_NOINTERFACE, early_->GetCurves(&count, array.put()));
  EXPECT_EQ(9, count);
  EXPECT_EQ(nullptr, array.Get());
  EXPECT_TRUE(Reports().empty());
  EXPECT_CALL(*curve, GetCurves(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, early_->GetCurves(&count, array.put()));
  rig::ExpectMemberReport(E_ACCESSDENIED, rig::kReportsWithoutLine, kDerivedCurvePath,
                          "CDDerivedCurve::IDerivedCurveAutoImp", "GetCurves");
  host::ClearErrorJournal();
  // The host's count: its failure passes on unreported, a negative count is
  // E_UNEXPECTED; neither lists the curves.
  EXPECT_CALL(*curve, GetCurves(_)).Times(0);
  EXPECT_CALL(*curve, GetCurveCount(_)).WillOnce(Return(E_ABORT)).WillOnce([](LONG* n) {
    *n = -1;
    return S_OK;
  });
  EXPECT_EQ(E_ABORT, early_->GetCurves(&count, array.put()));
  EXPECT_EQ(E_UNEXPECTED, early_->GetCurves(&count, array.put()));
  EXPECT_EQ(9, count);
  EXPECT_EQ(nullptr, array.Get());
  EXPECT_TRUE(Reports().empty());
}

// The type as the host gives it; a null output is E_INVALIDARG, reported,
// and so is the host's failure.
TEST_F(DerivedCurveInputs, TheCurveTypeReportsEveryFailure) {
  EXPECT_CALL(*curve, GetCurveType(_)).WillOnce([](LONG* type) {
    *type = 42;
    return S_OK;
  }).WillOnce(Return(E_FAIL));
  LONG type = 0;
  EXPECT_EQ(S_OK, early_->get_CurveType(&type));
  EXPECT_EQ(42, type);
  EXPECT_EQ(E_FAIL, early_->get_CurveType(&type));
  rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, kDerivedCurvePath, "CDDerivedCurve::IDerivedCurveAutoImp",
                          "get_CurveType");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, early_->get_CurveType(nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, kDerivedCurvePath,
                          "CDDerivedCurve::IDerivedCurveAutoImp", "get_CurveType");
}

using DerivedCurveWithPersist =
    rig::FakeHostObject<NiceMock<Mock<IDerivedCurveInternal>>, NiceMock<Mock<IPersistManager>>>;
using DerivedInput = rig::HostFake<Mock<IProxyMigration>>;
using DerivedStates = rig::HostFake<Mock<IEditStateManager>>;

// SetCurves over a curve whose document has a persist manager (the curve's
// own answer) and an edit-state manager whose state for the curve differs
// from the current one: every step goes to the journal.
class DerivedCurveReplacement : public rig::FaceTest<DerivedCurveWithPersist, IDerivedCurveAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    curve = Open("host derived curve", DIID_DerivedCurve, IID_IDerivedCurveAuto);
    ASSERT_TRUE(early_);
    context = Make<rig::FakeUnknown>("context");
    saved = Make<rig::FakeUnknown>("saved state");
    needed = Make<rig::FakeUnknown>("curve's state");
    states = Make<DerivedStates>("edit-state manager");
    ON_CALL(*states, GetEditState(_, _)).WillByDefault([this](IUnknown*, IUnknown** out) {
      journal.push_back("save");
      (*out = saved->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*states, GetObjectEditState(_, _, _)).WillByDefault([this](IUnknown* object, IUnknown** out, LONG flag) {
      journal.push_back(object == curve->Identity() && flag == 0 ? "needed" : "needed ?");
      (*out = needed->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*states, CanSetObjectEditState(_)).WillByDefault(Return(1));
    ON_CALL(*states, SetEditState(_)).WillByDefault([this](IUnknown* state) {
      journal.push_back(state == needed->AsUnknown() ? "switch" : state == saved->AsUnknown() ? "restore" : "?");
      return S_OK;
    });
    for (int i = 0; i < 2; ++i) {
      clients.push_back(Make<rig::FakeDispatch>("client curve"));
      inputs.push_back(Make<DerivedInput>("host input curve"));
      ON_CALL(*inputs[i], Reset()).WillByDefault([this] {
        journal.push_back("reset");
        return reset;
      });
      ON_CALL(*inputs[i], Transmigrate(0, 1, 0)).WillByDefault([this](LONG, LONG, LONG) {
        journal.push_back("transmigrate");
        return transmigration;
      });
    }
    array = curves_test::Dispatches({clients[0], clients[1]});
    ON_CALL(*curve, SetCurves(_, _)).WillByDefault([this](LONG count, IUnknown** given) {
      std::string line = "set " + std::to_string(count);
      for (LONG i = 0; given && i < count; ++i)
        line += given[i] == inputs[static_cast<std::size_t>(i)]->AsUnknown() ? " host" : " ?";
      journal.push_back(line);
      return replacement;
    });
  }
  void TearDown() override {
    SafeArrayDestroy(array);
    FaceTest::TearDown();
  }
  // Exactly one report of SetCurves since the last clear, of hr (the
  // transmigration reports its own failure under its own name beside it).
  void ExpectSetReport(HRESULT hr) {
    std::vector<host::ErrorReport> own;
    for (const host::ErrorReport& report : Reports())
      if (report.memberName == "CDDerivedCurve::IDerivedCurveAutoImp::SetCurves") own.push_back(report);
    ASSERT_EQ(1u, own.size());
    EXPECT_EQ(hr, own[0].hr);
    EXPECT_EQ(kDerivedCurvePath, own[0].sourcePath);
    host::ClearErrorJournal();
  }
  // The members that reported since the last clear, in order.
  std::vector<std::string> Reporters() {
    std::vector<std::string> names;
    for (const host::ErrorReport& report : Reports()) names.push_back(report.memberName);
    return names;
  }

  DerivedCurveWithPersist* curve = nullptr;
  rig::FakeUnknown *context = nullptr, *saved = nullptr, *needed = nullptr;
  DerivedStates* states = nullptr;
  std::vector<rig::FakeDispatch*> clients;
  std::vector<DerivedInput*> inputs;
  SAFEARRAY* array = nullptr;
  std::vector<std::string> journal;
  HRESULT reset = S_OK, replacement = S_OK, transmigration = S_OK;

  host::ScopedOrdinal<Module::FrameworkAutomation, 6> internal_{[this](IDispatch* object, IUnknown** out) {
    for (std::size_t i = 0; i < clients.size(); ++i)
      if (object == clients[i]) (*out = inputs[i]->AsUnknown())->AddRef();
    return *out ? S_OK : E_FAIL;
  }};
  host::ScopedOrdinal<Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    journal.push_back(*cookie == 0 ? "begin" : "begin ?");
    *cookie = 5;
    return S_OK;
  }};
  host::ScopedOrdinal<Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};
  host::ScopedOrdinal<Module::PartModelling, 12077> context_{[this](IUnknown* object, IUnknown** out, LONG flag) {
    journal.push_back(object == curve->Identity() && flag == 1 ? "context" : "context ?");
    (*out = context->AsUnknown())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<Module::PartModelling, 12024> manager_{[this](IUnknown* object, REFIID riid, void** out) {
    journal.push_back(object == context->AsUnknown() && IsEqualIID(riid, IID_IEditStateManager) ? "manager"
                                                                                                  : "manager ?");
    return states->AsUnknown()->QueryInterface(riid, out);
  }};
};

const std::vector<std::string> kDerivedSequence{"reset",  "reset",        "begin",        "context",
                                                "manager", "save",        "needed",       "switch",
                                                "set 2 host host", "transmigrate", "transmigrate", "restore",
                                                "end 5"};

// Reset, bracket, edit state, slot 7 with the host objects, transmigration,
// the saved state back, the bracket closed; early- and late-bound.
TEST_F(DerivedCurveReplacement, TheSequenceInOrder) {
  EXPECT_EQ(S_OK, early_->SetCurves(2, &array));
  EXPECT_EQ(kDerivedSequence, journal);
  journal.clear();
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetCurves", DISPATCH_METHOD,
                              {rig::VarI4(2), curves_test::ArrayArg(&array, VT_DISPATCH)})
                      .hr);
  EXPECT_EQ(kDerivedSequence, journal);
  EXPECT_TRUE(Reports().empty());
}

// A document without a persist manager: the curves are still replaced inside
// the edit state, without the bracket. A count of 0 sends no array.
TEST_F(DerivedCurveReplacement, WithoutAPersistManagerThereIsNoBracket) {
  curve->Refuse(IID_IPersistManager);
  EXPECT_EQ(S_OK, early_->SetCurves(2, &array));
  EXPECT_EQ((std::vector<std::string>{"reset", "reset", "context", "manager", "save", "needed", "switch",
                                      "set 2 host host", "transmigrate", "transmigrate", "restore"}),
            journal);
  journal.clear();
  EXPECT_EQ(S_OK, early_->SetCurves(0, nullptr));
  EXPECT_EQ((std::vector<std::string>{"context", "manager", "save", "needed", "switch", "set 0", "restore"}),
            journal);
  // Only the last of the three persist-manager lookups reports, under its own name.
  EXPECT_EQ((std::vector<std::string>{"GetPersistManagerFromGNTObject2", "GetPersistManagerFromGNTObject2"}),
            Reporters());
}

// A failed transmigration takes the place of the replacement's success, a
// failed replacement stays the result; both reported, the bracket closed and
// the state restored. A failed reset, a count without an array or a curve
// without a host object open nothing.
TEST_F(DerivedCurveReplacement, FailuresAndWhatTheyLeaveOpen) {
  transmigration = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, early_->SetCurves(2, &array));
  EXPECT_EQ("restore", journal[journal.size() - 2]);
  EXPECT_EQ("end 5", journal.back());
  ExpectSetReport(E_ACCESSDENIED);
  journal.clear();
  replacement = E_FAIL;
  transmigration = S_OK;
  EXPECT_EQ(E_FAIL, early_->SetCurves(2, &array));
  EXPECT_EQ("end 5", journal.back());
  ExpectSetReport(E_FAIL);
  journal.clear();
  replacement = S_OK;
  reset = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED, early_->SetCurves(2, &array));
  EXPECT_EQ((std::vector<std::string>{"reset"}), journal);
  host::ClearErrorJournal();  // the reset reports under its own name
  journal.clear();
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->SetCurves(2, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->SetCurves(2, &none));
  EXPECT_EQ(E_INVALIDARG, early_->SetCurves(3, &array));
  SAFEARRAY* foreign = curves_test::Dispatches({clients[0], Make<rig::FakeDispatch>("no host object")});
  EXPECT_EQ(E_FAIL, early_->SetCurves(2, &foreign));
  SafeArrayDestroy(foreign);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
