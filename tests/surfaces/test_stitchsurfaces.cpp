// Stitched surfaces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb; Add with both optional values
// left out (flag 0, tolerance 0.000001) and a count of 0 (no array);
// AddByMultiple on a feature that falls apart into [[1, 2], [3, 4], [5]]: the
// feature redefined to the first group over its first input, a new feature
// for the second over the feature itself, the third skipped, the bracket
// closed and the grouping mode on for every group, early- and late-bound; a
// further feature that falls apart again is split by a nested call that
// appends to the same output, the mode switched on again after it, and the
// nested failure returned with nothing handed out (the client's array kept).
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host/partbrep.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/partutility.h"
#include "host/taglist.h"
#include "hostfake.h"
#include "idl/surfaces.h"
#include "internal/sectionrecords.h"
#include "late_bound.h"

namespace {

ZQ_SUITE_ROW(StitchSurfaceRow, rig::FeatureRow, StitchSurface, ".\\src\\StitchSurface", rig::kPartServicesVariants,
             rig::kReorderLines);
ZQ_SUITE_ROW(StitchSurfacesRow, rig::CollectionRow, StitchSurfaces, ".\\src\\StitchSurfaces",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(StitchSurface, StitchSurfaceRow);
ZQ_COLLECTION_SUITE(StitchSurfaces, StitchSurfacesRow);
}  // namespace rig

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

class StitchSurfaceTables : public rig::ServerTest {};

// The inputs need references: the stitch tests check them. The parameter
// setters read both values (slot 8, nothing written back here) and write both
// when their own changed: the flag True as 1, the tolerance 1.5.
TEST_F(StitchSurfaceTables, StitchSurface) {
  using S = IStitchSurfaceInternal;
  auto* surface = Make<rig::FeatureRecorder<S, IConstructionFeatureInternal>>("host stitched surface",
                                                                              DIID_StitchSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CalvaneLayoutRows<S>(false);
  rows.push_back({"get_StitchOption", {Slot<S>(8, {"out", "out"})}});
  rows.push_back({"put_StitchOption", {Slot<S>(8, {"out", "out"}), Slot<S>(9, {"1", "0"})}});
  rows.push_back({"get_StitchTolerance", {Slot<S>(8, {"out", "out"})}});
  rows.push_back({"put_StitchTolerance", {Slot<S>(8, {"out", "out"}), Slot<S>(9, {"0", "1.5"})}});
  rig::ExpectSlotTable(surface, {DIID_StitchSurface, IID_IStitchSurfaceAuto, rows,
                                 {{"get_SuppressVariable", "StitchSurface/CommonFeatureMembers.SuppressVariable"},
                                  {"GetSurfaces", "StitchItem.GetSurfaces"},
                                  {"SetSurfaces", "StitchItem.SetSurfaces"}}});
}

TEST_F(StitchSurfaceTables, StitchSurfaces) {
  using I = IStitchSurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host stitched surfaces", DIID_StitchSurfaces,
                                                           factory_.Get());
  rig::ExpectSlotTable(list, {DIID_StitchSurfaces, IID_IStitchSurfacesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "StitchMultiple.AddDefaults"},
                               {"AddByMultiple", "StitchMultiple.ANestedSplitAppendsAndItsFailureIsReturned"}}});
}

using StitchedFeature = rig::FakeHostObject<NiceMock<Mock<IStitchSurfaceInternal>>, NiceMock<Mock<IReferenceBinding>>,
                                            NiceMock<Mock<IPersistManager>>>;
using StitchListHost = rig::FakeHostObject<NiceMock<Mock<IStitchSurfacesInternal>>>;
using StitchBinding = rig::HostFake<Mock<IReferenceBinding>>;

std::string StitchTags(const std::vector<KernelTag>& tags) {
  std::string text;
  for (KernelTag tag : tags) text += (text.empty() ? "" : ",") + std::to_string(tag);
  return text;
}

// The stitched surfaces and the features they make: every host step goes to
// the journal, with "on" / "off" for the grouping mode at the time.
class StitchMultiple : public rig::FaceTest<StitchListHost, IStitchSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list = Open("host stitched surfaces", DIID_StitchSurfaces, IID_IStitchSurfacesAuto);
    ASSERT_TRUE(early_);
    context = Make<rig::FakeUnknown>("context");
    ON_CALL(*list, Add(_, _, _, _, _))
        .WillByDefault([this](LONG count, IUnknown** surfaces, LONG flag, DOUBLE tolerance, IUnknown** out) {
          Note("add " + std::to_string(count) + " " + std::to_string(flag) + " " + std::to_string(tolerance) +
               (count == 1 && surfaces && surfaces[0] == proxies.back()->AsUnknown() ? " proxy" : ""));
          if (addGivesNothing) {
            *out = nullptr;
            return S_FALSE;
          }
          if (next >= features.size()) return E_ACCESSDENIED;
          StitchedFeature* feature = features[next++];
          if (!feature) return E_ACCESSDENIED;
          (*out = feature->Identity())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    for (auto& g : groups) g.clear();
    FaceTest::TearDown();
  }
  // AddByMultiple late-bound over no surfaces, the count and the features
  // passed by reference.
  rig::LateCall LateAddByMultiple(LONG* count, SAFEARRAY** made, VARIANT flag, VARIANT tolerance) {
    SAFEARRAY* none = nullptr;
    VARIANT surfaces, countOut, madeOut;
    VariantInit(&surfaces);
    surfaces.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    surfaces.pparray = &none;
    VariantInit(&countOut);
    countOut.vt = VT_BYREF | VT_I4;
    countOut.plVal = count;
    VariantInit(&madeOut);
    madeOut.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    madeOut.pparray = made;
    return rig::Invoke(dispatch_.Get(), u"AddByMultiple", DISPATCH_METHOD,
                       {rig::VarI4(0), surfaces, countOut, madeOut, flag, tolerance});
  }
  void Note(const std::string& step) { journal.push_back(step + (host::SurfaceGroupingModeOn() ? " on" : " off")); }

  // A feature the host's add hands out next (null: the add fails), whose
  // binding makes proxies and whose redefinition is journaled.
  StitchedFeature* Feature(const std::string& name) {
    auto* feature = Make<StitchedFeature>(name.c_str(), DIID_StitchSurface, factory_.Get());
    names[feature->Identity()] = name;
    Bind(*feature, name);
    ON_CALL(*feature, Redefine(_, _, _, _, _))
        .WillByDefault([this, name](IUnknown* input, LONG count, IUnknown** references, LONG, DOUBLE) {
          Note("redefine " + name + " over " + names[input] + " " + std::to_string(count) +
               (references[0] == proxies.back()->AsUnknown() ? " proxy" : ""));
          return S_OK;
        });
    features.push_back(feature);
    return feature;
  }
  template <class Binding>
  void Bind(Binding& binding, const std::string& name) {
    ON_CALL(binding, MakeProxy(_, _, _, _, _, _, _, _, _, _, _))
        .WillByDefault([this, name](LONG, ResolvedMoniker second, IUnknown** out, LONG_PTR, LONG_PTR,
                                    TransformRecord*, ITransformSource*, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {
          Note("bind " + name + " " + StitchTags(host::ResolvedEntities(second)));
          proxies.push_back(Make<rig::FakeUnknown>("proxy"));
          (*out = proxies.back()->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  // The first input of the next feature redefined.
  StitchBinding* Input(const std::string& name) {
    auto* input = Make<StitchBinding>(name.c_str());
    names[input->AsUnknown()] = name;
    Bind(*input, name);
    inputs.push_back(input);
    return input;
  }

  StitchListHost* list = nullptr;
  rig::FakeUnknown* context = nullptr;
  std::vector<StitchedFeature*> features;
  bool addGivesNothing = false;  // the host's add succeeds without a feature
  std::size_t next = 0;
  std::vector<StitchBinding*> inputs;
  std::size_t nextInput = 0;
  std::vector<rig::FakeUnknown*> proxies{nullptr};
  std::map<IUnknown*, std::string> names;
  std::map<IUnknown*, LONG> statuses;
  std::vector<std::vector<std::vector<KernelTag>>> groups;
  std::size_t nextGroups = 0;
  std::vector<std::string> journal;
  SectionRecord record{};

  host::ScopedOrdinal<host::Module::PartUtility, 3002> status_{[this](IUnknown* feature, LONG* status) {
    // Falling apart is answered once: the feature redefined holds together.
    *status = statuses.count(feature) ? statuses[feature] : 0;
    statuses.erase(feature);
    Note("status " + names[feature]);
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartBrep, 32045> groups_{[this](JArray<TAG_LIST*>* out, LONG flag) {
    EXPECT_EQ(1, flag);
    Note("groups");
    if (nextGroups >= groups.size()) return E_FAIL;
    for (const std::vector<KernelTag>& group : groups[nextGroups++]) {
      auto* tags = new TAG_LIST;
      for (KernelTag tag : group) tags->Append(tag);
      out->Add(tags);
    }
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12077> context_{[this](IUnknown*, IUnknown** out, LONG flag) {
    EXPECT_EQ(1, flag);
    (*out = context->AsUnknown())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12096> inputs_{
      [this](IUnknown* feature, LONG kind, SectionRecord** records, LONG_PTR* contextValue, LONG* count,
             ISectionListSetter** setter, LONG* options) {
        EXPECT_EQ(1, kind);
        EXPECT_TRUE(!contextValue && !count && !setter && !options);
        Note("inputs of " + names[feature]);
        if (nextInput >= inputs.size()) return S_FALSE;
        record.object = inputs[nextInput++]->AsUnknown();
        *records = &record;
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 12097> free_{[](SectionRecord** records, LONG*) {
    *records = nullptr;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12505> refresh_{[this](IUnknown* object) {
    Note("refresh " + names[object]);
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    Note("begin");
    *cookie = 3;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    Note("end " + std::to_string(*cookie));
    return S_OK;
  }};
};

// Both values left out: flag 0, tolerance 0.000001; a count of 0 needs no array.
TEST_F(StitchMultiple, AddDefaults) {
  Feature("feature 1");
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, early_->Add(0, nullptr, rig::VarMissing(), rig::VarMissing(), made.put()));
  EXPECT_EQ((std::vector<std::string>{"add 0 0 0.000001 off"}), journal);
  ComPtr<IDispatch> expected;
  ASSERT_EQ(S_OK, features[0]->QueryInterface(IID_IDispatch, expected.put_void()));
  EXPECT_EQ(expected.Get(), made.Get());
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &none, rig::VarMissing(), rig::VarMissing(), made.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, rig::VarMissing(), rig::VarMissing(), made.put()));
  EXPECT_EQ(1u, journal.size());
}

// [[1, 2], [3, 4], [5]]: the first feature redefined over its first input,
// a second made over the feature, [5] skipped; early- and late-bound.
TEST_F(StitchMultiple, AFeatureThatFallsApart) {
  const std::vector<std::string> expected = {
      "add 0 1 0.500000 on", "status feature 1 on", "groups on", "begin on",
      "inputs of feature 1 on", "refresh first input on", "bind first input 1,2 on",
      "redefine feature 1 over first input 1 proxy on", "refresh feature 1 on", "status feature 1 on",
      "bind feature 1 3,4 on", "add 1 1 0.500000 proxy on", "status feature 2 on", "end 3 off"};
  for (bool late : {false, true}) {
    SCOPED_TRACE(late);
    features.clear();
    next = nextInput = nextGroups = 0;
    journal.clear();
    StitchedFeature* first = Feature("feature 1");
    Feature("feature 2");
    Input("first input");
    statuses[first->Identity()] = 2752;
    groups = {{{1, 2}, {3, 4}, {5}}, {}};
    const long monikers = host::LiveMonikerCount();
    LONG count = 0;
    SAFEARRAY* made = nullptr;
    if (!late) {
      EXPECT_EQ(S_OK, early_->AddByMultiple(0, nullptr, &count, &made, rig::VarI4(1), rig::VarR8(0.5)));
    } else {
      EXPECT_EQ(S_OK, LateAddByMultiple(&count, &made, rig::VarI4(1), rig::VarR8(0.5)).hr);
    }
    EXPECT_EQ(expected, journal);
    EXPECT_EQ(2, count);
    ASSERT_NE(nullptr, made);
    for (LONG i = 0; i < 2; ++i) {
      ComPtr<IDispatch> handed, own;
      SafeArrayGetElement(made, &i, handed.put());
      ASSERT_EQ(S_OK, features[static_cast<std::size_t>(i)]->QueryInterface(IID_IDispatch, own.put_void()));
      EXPECT_EQ(own.Get(), handed.Get());
    }
    SafeArrayDestroy(made);
    EXPECT_EQ(monikers, host::LiveMonikerCount());
    EXPECT_FALSE(host::SurfaceGroupingModeOn());
    EXPECT_TRUE(Reports().empty());
  }
}

// A host add that succeeds without a feature: no feature is handed out, the
// count written as 0 and the caller's array replaced by an empty one, with the
// add's own success code. Early- and late-bound.
TEST_F(StitchMultiple, AnAddWithoutAFeatureHandsOutNone) {
  addGivesNothing = true;
  for (bool late : {false, true}) {
    SCOPED_TRACE(late);
    SAFEARRAY* const held = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    SAFEARRAY* made = held;
    LONG count = -1;
    if (!late) {
      EXPECT_EQ(S_FALSE, early_->AddByMultiple(0, nullptr, &count, &made, rig::VarMissing(), rig::VarMissing()));
    } else {
      EXPECT_EQ(S_OK, LateAddByMultiple(&count, &made, rig::VarMissing(), rig::VarMissing()).hr);
    }
    EXPECT_EQ(0, count);
    EXPECT_NE(held, made);  // the caller's array destroyed, not kept beside a count of 0
    if (made) {
      LONG upper = 0;
      EXPECT_EQ(S_OK, SafeArrayGetUBound(made, 1, &upper));
      EXPECT_EQ(-1, upper);
    }
    SafeArrayDestroy(made);
    EXPECT_FALSE(host::SurfaceGroupingModeOn());
    EXPECT_TRUE(Reports().empty());
  }
}

// The second feature falls apart again: a nested split redefines it and
// appends its new feature; the mode is on again for the third group, whose
// feature is made too. A failure of the nested split (its new feature not
// made) is returned and nothing is handed out: the client's count and its own
// array (not destroyed, its element kept) stay as they came.
TEST_F(StitchMultiple, ANestedSplitAppendsAndItsFailureIsReturned) {
  for (auto [fails, late] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
    SCOPED_TRACE(std::string(fails ? "fails" : "succeeds") + (late ? ", late-bound" : ", early-bound"));
    features.clear();
    next = nextInput = nextGroups = 0;
    journal.clear();
    host::ClearErrorJournal();
    StitchedFeature* first = Feature("feature 1");
    StitchedFeature* second = Feature("feature 2");
    if (fails) features.push_back(nullptr);
    else Feature("feature 3");
    Feature("feature 4");
    Input("first input");
    Input("second input");
    statuses[first->Identity()] = 2752;
    statuses[second->Identity()] = 2752;
    groups = {{{1, 2}, {3, 4}, {5, 6}}, {{3, 7}, {4, 8}}};
    auto* clients = Make<rig::FakeDispatch>("the client's element");
    SAFEARRAY* const own = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    ASSERT_EQ(S_OK, SafeArrayPutElement(own, &at, static_cast<IDispatch*>(clients)));
    LONG count = 7;
    SAFEARRAY* made = own;
    const HRESULT hr =
        late ? rig::MemberAnswer(LateAddByMultiple(&count, &made, rig::VarMissing(), rig::VarMissing()))
             : early_->AddByMultiple(0, nullptr, &count, &made, rig::VarMissing(), rig::VarMissing());
    EXPECT_EQ(fails ? E_ACCESSDENIED : S_OK, hr);
    if (fails) {
      EXPECT_EQ(7, count);
      EXPECT_EQ(own, made);
      EXPECT_EQ(2, clients->RefCount());  // the client's array is alive with its element
    } else {
      EXPECT_EQ(4, count);
      EXPECT_NE(own, made);
      EXPECT_EQ(1, clients->RefCount());  // the client's array destroyed
    }
    SafeArrayDestroy(made);
    // Every add runs with the mode on, the last (the third group's) after the nested split.
    std::vector<std::string> adds;
    for (const std::string& step : journal)
      if (step.rfind("add", 0) == 0) adds.push_back(step);
    EXPECT_EQ((std::vector<std::string>{"add 0 0 0.000001 on", "add 1 0 0.000001 proxy on",
                                        "add 1 0 0.000001 proxy on", "add 1 0 0.000001 proxy on"}),
              adds);
    EXPECT_NE(journal.end(), std::find(journal.begin(), journal.end(), "redefine feature 2 over second input 1 proxy on"));
    EXPECT_FALSE(host::SurfaceGroupingModeOn());
    if (fails) {
      ASSERT_EQ(1u, Reports().size());
      EXPECT_EQ("CreateMultipleStitchFeatures", Reports()[0].memberName);
    } else {
      EXPECT_TRUE(Reports().empty());
    }
  }
}

// ---------------------------------------------------------------- the item

using StitchItemHost = rig::FakeHostObject<NiceMock<Mock<IStitchSurfaceInternal>>, NiceMock<Mock<IPersistManager>>>;
using StitchInput = rig::HostFake<Mock<IMultiProxy>>;
using StitchBodies = rig::HostFake<Mock<ISurfaceSetSource>>;
using StitchSurfaceObject = rig::FakeHostObject<NiceMock<Mock<IStitchSurfaceInternal>>>;

// A stitched surface of two inputs over the entities 11 and 12, whose parent
// owns the bodies: the surfaces found are handed out.
class StitchItem : public rig::FaceTest<StitchItemHost, IStitchSurfaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    item = Open("host stitched surface", DIID_StitchSurface, IID_IStitchSurfaceAuto);
    ASSERT_TRUE(early_);
    input = Make<StitchInput>("input");
    bodies = Make<StitchBodies>("parent");
    for (const char* name : {"surface 11", "surface 12"})
      surfaces.push_back(Make<StitchSurfaceObject>(name, DIID_StitchSurface, factory_.Get()));
    ON_CALL(*item, GetInputs(_, _)).WillByDefault([this](LONG* count, IUnknown** inputs) {
      if (inputs) (inputs[0] = input->AsUnknown())->AddRef();
      *count = 1;
      return S_OK;
    });
    ON_CALL(*input, GetEntities(_, _, _)).WillByDefault([](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
      tags->Append(11);
      tags->Append(12);
      return S_OK;
    });
    ON_CALL(*bodies, GetEntityObject(_, _, _)).WillByDefault([this](LONG tag, REFIID riid, void** out) {
      return surfaces[static_cast<std::size_t>(tag - 11)]->QueryInterface(riid, out);
    });
  }
  StitchItemHost* item = nullptr;
  StitchInput* input = nullptr;
  StitchBodies* bodies = nullptr;
  std::vector<StitchSurfaceObject*> surfaces;
  host::ScopedOrdinal<host::Module::PartModelling, 12045> parent_{[this](IUnknown*, REFIID, void** out) {
    *out = bodies->AsUnknown();
    bodies->AsUnknown()->AddRef();
    return S_OK;
  }};
};

// The surfaces' automation objects; a surface whose IDispatch query fails
// ends it with that failure, nothing handed out.
TEST_F(StitchItem, GetSurfaces) {
  LONG count = 0;
  SAFEARRAY* found = nullptr;
  EXPECT_EQ(S_OK, early_->GetSurfaces(&count, &found));
  EXPECT_EQ(2, count);
  ASSERT_NE(nullptr, found);
  SafeArrayDestroy(found);
  found = nullptr;
  count = 0;
  ON_CALL(*bodies, GetEntityObject(12, _, _)).WillByDefault([this](LONG, REFIID, void** out) {
    *out = surfaces[1]->Identity();
    surfaces[1]->Identity()->AddRef();
    return S_OK;
  });
  surfaces[1]->Refuse(IID_IDispatch, E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, early_->GetSurfaces(&count, &found));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(E_INVALIDARG, early_->GetSurfaces(nullptr, &found));
  EXPECT_TRUE(Reports().empty());
}

// The client's surfaces reach the host in order, inside the replacement
// bracket; a count the array does not hold, or a count without an array, is
// refused before the host; a count of 0 needs no array.
TEST_F(StitchItem, SetSurfaces) {
  SAFEARRAY* array = rig::UnknownArray({surfaces[0], surfaces[1]});
  EXPECT_CALL(*item, SetInputs(2, _)).WillOnce([this](LONG, IUnknown** given) {
    EXPECT_EQ(surfaces[0]->AsUnknown(), given[0]);
    EXPECT_EQ(surfaces[1]->AsUnknown(), given[1]);
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->SetSurfaces(2, &array));
  testing::Mock::VerifyAndClearExpectations(item);
  EXPECT_CALL(*item, SetInputs(_, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->SetSurfaces(3, &array));
  EXPECT_EQ(E_INVALIDARG, early_->SetSurfaces(1, nullptr));
  testing::Mock::VerifyAndClearExpectations(item);
  EXPECT_CALL(*item, SetInputs(0, _)).WillOnce(Return(E_FAIL));
  EXPECT_EQ(E_FAIL, early_->SetSurfaces(0, nullptr));
  SafeArrayDestroy(array);
}

// A setter that gives the value held writes nothing; another writes both.
TEST_F(StitchItem, ParametersWriteOnlyAChange) {
  ON_CALL(*item, GetParameters(_, _)).WillByDefault([](LONG* flag, DOUBLE* tolerance) {
    *flag = 1;
    *tolerance = 0.25;
    return S_OK;
  });
  EXPECT_CALL(*item, SetParameters(_, _)).Times(0);
  EXPECT_EQ(S_OK, early_->put_StitchOption(VARIANT_TRUE));
  EXPECT_EQ(S_OK, early_->put_StitchTolerance(0.25));
  testing::Mock::VerifyAndClearExpectations(item);
  EXPECT_CALL(*item, SetParameters(0, 0.25)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"StitchOption", DISPATCH_PROPERTYPUT, {rig::VarBool(false)}).hr);
  VARIANT_BOOL option = VARIANT_FALSE;
  EXPECT_EQ(S_OK, early_->get_StitchOption(&option));
  EXPECT_EQ(VARIANT_TRUE, option);
}

}  // namespace
