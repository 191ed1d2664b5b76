// What the host's services leave behind when they fail, under the surface
// members: objects the automation utilities' unpacker leaves in the lofted
// surface's origin list while failing are neither used nor released; a
// stitched feature whose status cannot be had did not fall apart, and the
// groups a failed listing of the stitch groups leaves are neither split nor
// deleted; what a failed host list left in the library's list (the surface
// edits' tools, faces, curves and inputs) is neither read nor released.
// Early- and late-bound; the leftovers are the test's and it frees them.
#include <memory>
#include <string>
#include <vector>

#include "fakes/proxies.h"
#include "fakes/surfaces.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "host/partbrep.h"
#include "host/partutility.h"
#include "host/taglist.h"
#include "hostfake.h"
#include "idl/surfaces.h"
#include "late_bound.h"
#include "leftover.h"
#include "leftover_lists.h"
#include "service_cases.h"

namespace {

using host::Module;
using rig::FacedHost;
using rig::MemberAnswer;
using rig::VarArrayRef;
using testing::_;

// ---------------------------------------------------------------- the lofted surface's origins
using ServicesLoftedSurface = FacedHost<ILoftedSurfaceInternal, IFeatureInternal>;

class LoftedOriginServices : public rig::FaceTest<ServicesLoftedSurface, ILoftedSurfaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surface = Open("host lofted surface", DIID_LoftedSurface, IID_ILoftedSurfaceAuto);
    ASSERT_TRUE(early_);
    origin = Make<rig::FakeDispatch>("origin");
    origins = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(origins, &i, static_cast<IDispatch*>(origin));
  }
  void TearDown() override {
    SafeArrayDestroy(origins);
    FaceTest::TearDown();
  }
  ServicesLoftedSurface* surface = nullptr;
  rig::FakeDispatch* origin = nullptr;
  SAFEARRAY* origins = nullptr;
};

// The unpacker fails having left an object at each position: SetOrigins
// answers its failure, the host is not called and the objects are left alone.
TEST_F(LoftedOriginServices, AFailedUnpackersLeftoverIsLeftAlone) {
  EXPECT_CALL(*surface, SetOrigins(_, _)).Times(0);
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    rig::Leftover leftover("origin a failed unpacker left");
    int unpacked = 0;
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray> unpack(
        rig::UnpackingLeaving<IUnknown>(leftover, {.everyPlace = true, .hr = E_FAIL, .calls = &unpacked}));
    HRESULT hr = E_UNEXPECTED;
    if (late) {
      hr = MemberAnswer(rig::Invoke(dispatch_.Get(), u"SetOrigins", DISPATCH_METHOD,
                                    {rig::VarI4(2), VarArrayRef(&origins, VT_DISPATCH)}));
    } else {
      hr = early_->SetOrigins(2, &origins);
    }
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(1, unpacked);
    EXPECT_EQ(0, leftover.Uses());
    host::ClearErrorJournal();
  }
}

// ---------------------------------------------------------------- the stitched surfaces' split
using ServicesStitchList = FacedHost<IStitchSurfacesInternal>;
using ServicesStitched = FacedHost<IStitchSurfaceInternal>;

class StitchSplitServices : public rig::FaceTest<ServicesStitchList, IStitchSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list = Open("host stitched surfaces", DIID_StitchSurfaces, IID_IStitchSurfacesAuto);
    ASSERT_TRUE(early_);
    feature = Make<ServicesStitched>("stitched feature", DIID_StitchSurface, factory_.Get());
    ON_CALL(*list, Add(_, _, _, _, _)).WillByDefault([this](LONG, IUnknown**, LONG, DOUBLE, IUnknown** out) {
      ++adds;
      (*out = feature->Identity())->AddRef();
      return S_OK;
    });
  }
  // AddByMultiple over no surfaces, early- or late-bound: its answer, the
  // count and the features handed out.
  HRESULT AddByMultiple(bool late, LONG* count, SAFEARRAY** made) {
    if (!late) return early_->AddByMultiple(0, nullptr, count, made, rig::VarMissing(), rig::VarMissing());
    SAFEARRAY* none = nullptr;
    return MemberAnswer(rig::Invoke(
        dispatch_.Get(), u"AddByMultiple", DISPATCH_METHOD,
        {rig::VarI4(0), VarArrayRef(&none, VT_DISPATCH), rig::VarRef(count), VarArrayRef(made, VT_DISPATCH)}));
  }

  ServicesStitchList* list = nullptr;
  ServicesStitched* feature = nullptr;
  int adds = 0;
};

// The feature status fails having left "fell apart" (2752), or it says so
// and the listing of the groups fails having left two groups of two: in
// both the one feature made is handed out alone, nothing split, and the
// groups left behind are not deleted. Early- and late-bound.
TEST_F(StitchSplitServices, WhatFailedServicesLeaveSplitsNothing) {
  EXPECT_CALL(*feature, Redefine(_, _, _, _, _)).Times(0);
  struct Case {
    const char* name;
    HRESULT status;    // the status's answer, having written 2752
    int groupListings;  // how often the groups are asked for
  };
  const Case cases[] = {{"the status fails", E_FAIL, 0}, {"the groups fail", S_OK, 1}};
  for (const Case& c : cases) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (late ? " late-bound" : " early-bound"));
      std::vector<std::unique_ptr<TAG_LIST>> left;
      int listings = 0;
      host::ScopedOrdinal<Module::PartUtility, 3002> status([&](IUnknown*, LONG* out) {
        *out = 2752;
        return c.status;
      });
      host::ScopedOrdinal<Module::PartBrep, 32045> groups([&](JArray<TAG_LIST*>* out, LONG) {
        ++listings;
        for (KernelTag first : {1, 3}) {
          left.push_back(std::make_unique<TAG_LIST>());
          left.back()->Append(first);
          left.back()->Append(first + 1);
          out->Add(left.back().get());
        }
        return E_FAIL;
      });
      adds = 0;
      LONG count = -1;
      SAFEARRAY* made = nullptr;
      EXPECT_EQ(S_OK, AddByMultiple(late, &count, &made));
      EXPECT_EQ(1, adds);
      EXPECT_EQ(c.groupListings, listings);
      EXPECT_EQ(1, count);
      ASSERT_NE(nullptr, made);
      EXPECT_EQ(1u, made->rgsabound[0].cElements);
      SafeArrayDestroy(made);
      EXPECT_FALSE(host::SurfaceGroupingModeOn());
      EXPECT_TRUE(Reports().empty());
    }
  }
}

// ---------------------------------------------------------------- the surface edits' lists
// The host's list of the trimming tools, parting faces or parting curves
// fails having appended an object to the library's list; the two-call list
// of the copied faces or stitched inputs fails having filled the room it was
// given. Each getter answers the failure and leaves the object alone.

class SurfaceListServices : public rig::ServerTest {
 protected:
  // The getter `member` of a new host object of class Host (its face's
  // vtable interface Automation), early- and late-bound, and the host object.
  template <class Host, class Automation>
  Host* Add(const char* name, const IID& dispatchIID, const IID& vtableIID, const char16_t* member,
            HRESULT (STDMETHODCALLTYPE Automation::*get)(LONG*, SAFEARRAY**)) {
    auto* host = Make<Host>(name, dispatchIID, factory_.Get());
    ComPtr<IDispatch> late;
    EXPECT_EQ(S_OK, host->QueryInterface(IID_IDispatch, late.put_void()));
    ComPtr<Automation> early = rig::EarlyBound<Automation>(host->Face(), vtableIID);
    cases.push_back(rig::ListGetterCase(name, early, late, member, get));
    return host;
  }
  void TearDown() override {
    cases.clear();
    ServerTest::TearDown();
  }
  std::vector<rig::ServiceCase> cases;
};

TEST_F(SurfaceListServices, AFailedListingIsLeftAlone) {
  rig::Leftover leftover("listed object");
  const auto listing = rig::ListingLeaving(leftover);
  // The two-call form: the count, then the room filled and the failure.
  const auto counted = [&](LONG* count, IUnknown** out) {
    *count = 1;
    if (!out) return S_OK;
    out[0] = leftover.AsUnknown();
    return rig::kRefused;
  };
  auto* trim = Add<FacedHost<ITrimSurfaceInternal>, ITrimSurfaceAuto>("trimmed surface's tools", DIID_TrimSurface,
                                                                     IID_ITrimSurfaceAuto, u"GetTrimTools",
                                                                     &ITrimSurfaceAuto::GetTrimTools);
  ON_CALL(*trim, GetTrimTools(_)).WillByDefault(listing);
  auto* split = Add<FacedHost<IPartingSplitInternal>, IPartingSplitAuto>(
      "parting split's faces", DIID_PartingSplit, IID_IPartingSplitAuto, u"GetPartingFaces",
      &IPartingSplitAuto::GetPartingFaces);
  ON_CALL(*split, GetFaces(_)).WillByDefault(listing);
  auto* parting = Add<FacedHost<IPartingSurfaceInternal>, IPartingSurfaceAuto>(
      "parting surface's curves", DIID_PartingSurface, IID_IPartingSurfaceAuto, u"GetCurves",
      &IPartingSurfaceAuto::GetCurves);
  ON_CALL(*parting, GetCurves(_)).WillByDefault(listing);
  auto* copy = Add<FacedHost<ICopySurfaceInternal>, ICopySurfaceAuto>(
      "copy surface's faces", DIID_CopySurface, IID_ICopySurfaceAuto, u"GetFaces", &ICopySurfaceAuto::GetFaces);
  ON_CALL(*copy, GetReferences(_, _)).WillByDefault(counted);
  auto* stitched = Add<FacedHost<IStitchSurfaceInternal>, IStitchSurfaceAuto>(
      "stitched surface's inputs", DIID_StitchSurface, IID_IStitchSurfaceAuto, u"GetSurfaces",
      &IStitchSurfaceAuto::GetSurfaces);
  ON_CALL(*stitched, GetInputs(_, _)).WillByDefault(counted);
  rig::ExpectLeftAlone(cases, leftover);
  host::ClearErrorJournal();
}

}  // namespace
