// What a failed host service leaves in its outputs, in the sketch classes: the
// array unpackers, the internal object behind an automation object, the
// fillings of a VARIANT output, the profile helper's answer and the host's
// lists the library owns (the wrap sketch's faces and tools, the profile's
// converted curves). Each service fails having written a leftover (an object
// every slot of which is a finding, or a flag); the member, early- and
// late-bound, returns the failure, leaves the leftover alone and hands none
// of it to the client.
#include <functional>
#include <string>
#include <vector>

#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/profilehelper.h"
#include "hostfake.h"
#include "client_values.h"
#include "filled_outputs.h"
#include "late_bound.h"
#include "leftover.h"
#include "leftover_lists.h"
#include "service_cases.h"
#include "sketchfakes.h"

namespace sketch_services {

using host::Module;
using rig::ExpectLeftAlone;
using rig::kRefused;
using rig::LateCall;
using rig::MemberAnswer;
using rig::ServiceCase;
using rig::VarArrayRef;
using rig::VarRef;
using testing::_;

// A client's array of objects (each with the array's own reference).
SafeArrayPtr ClientObjects(const std::vector<IUnknown*>& objects, VARTYPE type) {
  SafeArrayPtr array(SafeArrayCreateVector(type, 0, static_cast<ULONG>(objects.size())));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    EXPECT_EQ(S_OK, SafeArrayPutElement(array.Get(), &i, objects[static_cast<std::size_t>(i)]));
  return array;
}

// Whether a VARIANT holds the leftover (directly or as its array); one that
// does is emptied, so that the test does not release it.
bool HeldAndTakenBack(VARIANT* value, rig::Leftover& leftover, SAFEARRAY* leftoverArray) {
  const bool held = ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal == leftover.AsUnknown()) ||
                    ((value->vt & VT_ARRAY) && !(value->vt & VT_BYREF) && value->parray == leftoverArray);
  if (held) VariantInit(value);
  return held;
}

// ---------------------------------------------------------------------------
// The sketches collection's tear-off.

using SketchesHost = rig::FacedHost<ISketchsInternal>;

class SketchServices : public rig::FaceTest<SketchesHost, ISketchsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Open("sketches", DIID_Sketchs, IID_ISketchsAuto);
    ASSERT_TRUE(early_);
    placement = Make<rig::FakeDispatch>("placement");
    element = Make<rig::FakeDispatch>("element");
    elements = ClientObjects({element}, VT_DISPATCH);
  }
  void TearDown() override {
    elements.Reset();
    FaceTest::TearDown();
  }
  std::vector<ServiceCase> TearOff() {
    return {{"AddByTearOff",
             [this] {
               SAFEARRAY* held = elements.Get();
               rig::FakeDispatch sentinel;
               IDispatch* out = &sentinel;
               const HRESULT hr = early_->AddByTearOff(&held, placement, VARIANT_FALSE, VARIANT_FALSE, &out);
               EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
               return hr;
             },
             [this] {
               SAFEARRAY* held = elements.Get();
               return rig::Invoke(dispatch_.Get(), u"AddByTearOff", DISPATCH_METHOD,
                                  {VarArrayRef(&held, VT_DISPATCH), rig::VarObject(placement), rig::VarBool(false),
                                   rig::VarBool(false)});
             }}};
  }

  rig::FakeDispatch* placement = nullptr;
  rig::FakeDispatch* element = nullptr;
  SafeArrayPtr elements;
};

// The elements' unpacking, then the host object behind an element.
TEST_F(SketchServices, TearOffLeavesWhatAFailedServiceLeft) {
  {
    rig::Leftover leftover("unpacked element");
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
        rig::UnpackingLeaving<IDispatch>(leftover, {.count = 1}));
    ExpectLeftAlone(TearOff(), leftover);
  }
  {
    rig::Leftover leftover("element's host object");
    host::ScopedOrdinal<Module::FrameworkAutomation, 6> internal(rig::HostObjectLeaving(leftover, element));
    ExpectLeftAlone(TearOff(), leftover);
  }
}

// ---------------------------------------------------------------------------
// The wrap sketches' tools.

using WrapSketchesHost = rig::FacedHost<IWrapSketchsInternal>;

class WrapSketchServices : public rig::FaceTest<WrapSketchesHost, IWrapSketchsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Open("wrap sketches", DIID_WrapSketchs, IID_IWrapSketchsAuto);
    ASSERT_TRUE(early_);
    tool = Make<rig::FakeDispatch>("tool");
    tools = ClientObjects({tool}, VT_DISPATCH);
  }
  void TearDown() override {
    tools.Reset();
    FaceTest::TearDown();
  }
  rig::FakeDispatch* tool = nullptr;
  SafeArrayPtr tools;
};

TEST_F(WrapSketchServices, AddLeavesWhatAFailedUnpackingLeft) {
  rig::Leftover leftover("unpacked tool");
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
      rig::UnpackingLeaving<IDispatch>(leftover));
  ExpectLeftAlone({{"Add",
                    [this] {
                      SAFEARRAY* held = tools.Get();
                      IDispatch* out = nullptr;
                      const HRESULT hr = early_->Add(0, nullptr, 1, &held, &out);
                      EXPECT_EQ(nullptr, out);
                      return hr;
                    },
                    [this] {
                      SAFEARRAY* held = tools.Get();
                      SAFEARRAY* none = nullptr;
                      return rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                         {rig::VarI4(0), VarArrayRef(&none, VT_DISPATCH), rig::VarI4(1),
                                          VarArrayRef(&held, VT_DISPATCH)});
                    }}},
                  leftover);
}

// ---------------------------------------------------------------------------
// The wrap sketch's target faces and tools: the host's listing fails having
// appended an object to the library's list.

using WrapSketchHost = rig::FacedHost<IWrapSketchInternal>;

class WrapSketchListServices : public rig::FaceTest<WrapSketchHost, IWrapSketchAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    sketch = Open("wrap sketch", DIID_WrapSketch, IID_IWrapSketchAuto);
    ASSERT_TRUE(early_);
  }
  // A list member (GetTargetFaces or GetTools), early- and late-bound.
  ServiceCase List(const char* name, const char16_t* member,
                   HRESULT (STDMETHODCALLTYPE IWrapSketchAuto::*get)(LONG*, SAFEARRAY**)) {
    return rig::ListGetterCase(name, early_, dispatch_, member, get);
  }
  WrapSketchHost* sketch = nullptr;
};

TEST_F(WrapSketchListServices, AFailedListingIsLeftAlone) {
  rig::Leftover leftover("listed face or tool");
  ON_CALL(*sketch, GetTargetFaces(_)).WillByDefault(rig::ListingLeaving(leftover));
  ON_CALL(*sketch, GetTools(_)).WillByDefault(rig::ListingLeaving(leftover));
  ExpectLeftAlone({List("GetTargetFaces", u"GetTargetFaces", &IWrapSketchAuto::GetTargetFaces),
                   List("GetTools", u"GetTools", &IWrapSketchAuto::GetTools)},
                  leftover);
  host::ClearErrorJournal();
}

// ---------------------------------------------------------------------------
// The profile: its related elements, its conversion to curves, the curves of
// a geometry and the profile helper's answer.

using ProfileServiceHost = rig::FacedHost<IProfileInternal>;

class ProfileServices : public rig::FaceTest<ProfileServiceHost, IProfileAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    profile = Open("profile", DIID_Profile, IID_IProfileAuto);
    ASSERT_TRUE(early_);
    line = Make<rig::FakeDispatch>("line");
    curve = Make<rig::FakeDispatch>("curve");
    geometry = Make<rig::FakeDispatch>("geometry");
    lines = ClientObjects({line}, VT_DISPATCH);
    // Every listing and conversion of the host succeeds with one curve.
    ON_CALL(Host(), GetRelatedElements(_, _, _)).WillByDefault([this](IUnknown*, LONG* count, SAFEARRAY** out) {
      *count = 1;
      *out = ClientObjects({curve}, VT_UNKNOWN).Detach();
      return S_OK;
    });
    ON_CALL(Host(), ConvertToCurves(_, _, _, _, _, _, _, _))
        .WillByDefault([this](LONG, LONG, JUnknownList*, LONG_PTR, LONG_PTR, DOUBLE, JUnknownList* made, LONG_PTR) {
          curve->AddRef();
          return made->Add(curve);
        });
    ON_CALL(Host(), MapGeometryToCurves(_, _, _)).WillByDefault([this](IUnknown*, LONG* count, IUnknown*** out) {
      *count = 1;
      if (out) {
        *out = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*)));
        curve->AddRef();
        (*out)[0] = curve;
      }
      return S_OK;
    });
  }
  void TearDown() override {
    lines.Reset();
    FaceTest::TearDown();
  }
  rig::Mock<IProfileInternal>& Host() { return *profile; }

  ProfileServiceHost* profile = nullptr;
  rig::FakeDispatch* line = nullptr;
  rig::FakeDispatch* curve = nullptr;
  rig::FakeDispatch* geometry = nullptr;
  SafeArrayPtr lines;
};

// The unpackings of the related elements and of the elements to convert.
TEST_F(ProfileServices, UnpackingsLeaveWhatAFailedUnpackingLeft) {
  rig::Leftover leftover("unpacked element");
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray> unpack(
      rig::UnpackingLeaving<IUnknown>(leftover, {.count = 1}));
  ExpectLeftAlone(
      {{"GetRelatedElements",
        [this] {
          LONG count = -1;
          SAFEARRAY* out = nullptr;
          const HRESULT hr = early_->GetRelatedElements(line, &count, &out);
          EXPECT_EQ(nullptr, out);
          return hr;
        },
        [this] {
          LONG count = 0;
          SAFEARRAY* out = nullptr;
          return rig::Invoke(dispatch_.Get(), u"GetRelatedElements", DISPATCH_METHOD,
                             {rig::VarObject(line), VarRef(&count), VarArrayRef(&out, VT_DISPATCH)});
        }},
       {"ConvertToCurve",
        [this] {
          SAFEARRAY* held = lines.Get();
          VARIANT missing = rig::VarMissing();
          return early_->ConvertToCurve(1, &held, &missing, &missing);
        },
        [this] {
          SAFEARRAY* held = lines.Get();
          return rig::Invoke(dispatch_.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                             {rig::VarI4(1), VarArrayRef(&held, VT_DISPATCH)});
        }}},
      leftover);
}

// The conversion fails having appended a curve to the library's list of
// converted curves: neither read nor released, nothing filled.
TEST_F(ProfileServices, AFailedConversionsCurvesAreLeftAlone) {
  rig::Leftover leftover("converted curve");
  ON_CALL(Host(), ConvertToCurves(_, _, _, _, _, _, _, _))
      .WillByDefault([&](LONG, LONG, JUnknownList*, LONG_PTR, LONG_PTR, DOUBLE, JUnknownList* made, LONG_PTR) {
        EXPECT_EQ(S_OK, made->Add(leftover.AsUnknown()));
        return kRefused;
      });
  int fillings = 0;
  host::ScopedOrdinal<Module::AutomationUtility, host::kCreateAndFillSafearrayInOptionalVariant> fill(
      [&](VARIANT*, LONG, const JArray<IUnknown*>*, VARTYPE) {
        ++fillings;
        return E_UNEXPECTED;
      });
  ExpectLeftAlone({{"ConvertToCurve",
                    [this] {
                      SAFEARRAY* held = lines.Get();
                      VARIANT count = rig::VarI4(7);
                      Variant curves;
                      curves.vt = VT_ARRAY | VT_DISPATCH;
                      curves.parray = nullptr;
                      const HRESULT hr = early_->ConvertToCurve(1, &held, &count, &curves);
                      EXPECT_EQ(7, count.lVal) << "the count was written";
                      return hr;
                    },
                    [this] {
                      SAFEARRAY* held = lines.Get();
                      VARIANT count = rig::VarI4(7);
                      SAFEARRAY* curves = nullptr;
                      return rig::Invoke(dispatch_.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                                         {rig::VarI4(1), VarArrayRef(&held, VT_DISPATCH), VarRef(&count),
                                          VarArrayRef(&curves, VT_DISPATCH)});
                    }}},
                  leftover);
  EXPECT_EQ(0, fillings);
  host::ClearErrorJournal();
}

// The curves output of ConvertToCurve in both its forms: what the failed
// filling left (in the VARIANT, or as the array it refers to) is neither
// released nor handed to the client.
TEST_F(ProfileServices, AFailedFillingOfTheCurvesIsNotTheClients) {
  rig::Leftover leftover("filled curves");
  rig::LeftoverArray leftoverArray(leftover);
  host::ScopedOrdinal<Module::AutomationUtility, host::kCreateAndFillSafearrayInOptionalVariant> fill(
      [&](VARIANT* variant, LONG count, const JArray<IUnknown*>*, VARTYPE) {
        EXPECT_EQ(1, count);
        if (variant->vt & VT_BYREF) {
          *variant->pparray = leftoverArray.Get();
        } else {
          variant->vt = VT_DISPATCH;
          variant->pdispVal = leftover.As<IDispatch>();
        }
        return kRefused;
      });
  struct Form {
    const char* name;
    VARTYPE vt;
  };
  for (const Form& form :
       {Form{"by value", VT_ARRAY | VT_DISPATCH}, Form{"through an array", VT_BYREF | VT_ARRAY | VT_DISPATCH}}) {
    SCOPED_TRACE(form.name);
    SAFEARRAY* clientArray = nullptr;
    VARIANT curves;
    VariantInit(&curves);
    curves.vt = form.vt;
    curves.parray = nullptr;
    if (form.vt & VT_BYREF) curves.pparray = &clientArray;
    SAFEARRAY* held = lines.Get();
    VARIANT missing = rig::VarMissing();
    EXPECT_EQ(kRefused, early_->ConvertToCurve(1, &held, &missing, &curves));
    EXPECT_EQ(0, leftover.Uses());
    EXPECT_FALSE(HeldAndTakenBack(&curves, leftover, leftoverArray.Get())) << "handed to the client";
    EXPECT_NE(leftoverArray.Get(), clientArray) << "handed to the client";
    if (form.vt & VT_BYREF) {
      EXPECT_EQ(form.vt, curves.vt) << "the client's reference was lost";
    }
    if (clientArray == leftoverArray.Get()) clientArray = nullptr;
    SafeArrayDestroy(clientArray);
  }
  // Late-bound: the client's VARIANT by reference.
  Variant value;
  value.vt = VT_ARRAY | VT_DISPATCH;
  value.parray = nullptr;
  SAFEARRAY* held = lines.Get();
  const LateCall late =
      rig::Invoke(dispatch_.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                  {rig::VarI4(1), VarArrayRef(&held, VT_DISPATCH), rig::VarMissing(), VarRef(&value)});
  EXPECT_EQ(kRefused, MemberAnswer(late));
  EXPECT_EQ(0, leftover.Uses());
  EXPECT_FALSE(HeldAndTakenBack(&value, leftover, leftoverArray.Get())) << "handed to the client late-bound";
}

// The curves of a geometry into the client's VARIANT: the filling fails.
TEST_F(ProfileServices, AFailedFillingOfAGeometrysCurvesIsNotTheClients) {
  rig::Leftover leftover("filled curves");
  host::ScopedOrdinal<Module::AutomationUtility, 113> fill([&](LONG count, IDispatch* const*, VARIANT* out) {
    EXPECT_EQ(1, count);
    return leftover.FailLeavingInVariant(out, kRefused);
  });
  for (VARTYPE vt : {static_cast<VARTYPE>(VT_EMPTY), static_cast<VARTYPE>(VT_BYREF | VT_VARIANT)}) {
    SCOPED_TRACE(vt);
    Variant inner;
    VARIANT curves;
    VariantInit(&curves);
    curves.vt = vt;
    if (vt & VT_BYREF) curves.pvarVal = &inner;
    LONG count = 0;
    EXPECT_EQ(kRefused, early_->MapGeometryToCurves(geometry, &count, &curves));
    EXPECT_EQ(0, leftover.Uses());
    EXPECT_FALSE(HeldAndTakenBack(&curves, leftover, nullptr)) << "handed to the client";
    EXPECT_FALSE(HeldAndTakenBack(&inner, leftover, nullptr)) << "handed to the client";
    EXPECT_EQ(vt, curves.vt);
  }
  Variant value;
  LONG count = 0;
  const LateCall late = rig::Invoke(dispatch_.Get(), u"MapGeometryToCurves", DISPATCH_METHOD,
                                    {rig::VarObject(geometry), VarRef(&count), VarRef(&value)});
  EXPECT_EQ(kRefused, MemberAnswer(late));
  EXPECT_EQ(0, leftover.Uses());
  EXPECT_FALSE(HeldAndTakenBack(&value, leftover, nullptr)) << "handed to the client late-bound";
}

// The host's listing of a geometry's curves fails having handed back a block
// of its own (task memory, its curve a leftover): a failed call hands out
// nothing, so the block stays the host's, neither freed nor its curve
// released, early- and late-bound; the client's count and VARIANT are as they
// came. Each block is written and freed here, once (one the library freed
// would be freed twice).
TEST_F(ProfileServices, AFailedListingOfAGeometrysCurvesLeavesTheHostsBlock) {
  rig::Leftover leftover("listed curve");
  std::vector<IUnknown**> blocks;
  blocks.reserve(2);
  ON_CALL(Host(), MapGeometryToCurves(_, _, _)).WillByDefault([&](IUnknown*, LONG* count, IUnknown*** out) {
    EXPECT_NE(nullptr, out) << "the curves were not asked for";
    *count = 1;
    if (out) {
      *out = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*)));
      (*out)[0] = leftover.AsUnknown();
      blocks.push_back(*out);
    }
    return kRefused;
  });
  {
    rig::ClientValue curves = rig::ClientValue::Text(u"the client's");
    LONG count = -1;
    EXPECT_EQ(kRefused, early_->MapGeometryToCurves(geometry, &count, &curves.value));
    EXPECT_EQ(-1, count);
    curves.ExpectAsItCame();
    EXPECT_EQ(0, leftover.Uses());
  }
  {
    rig::ClientValue curves = rig::ClientValue::Text(u"the client's");
    LONG count = -1;
    const LateCall late = rig::Invoke(dispatch_.Get(), u"MapGeometryToCurves", DISPATCH_METHOD,
                                      {rig::VarObject(geometry), VarRef(&count), VarRef(&curves.value)});
    EXPECT_EQ(kRefused, MemberAnswer(late));
    EXPECT_EQ(-1, count);
    curves.ExpectAsItCame();
    EXPECT_EQ(0, leftover.Uses()) << "late-bound";
  }
  EXPECT_EQ(2u, blocks.size());
  for (IUnknown** block : blocks) {
    block[0] = nullptr;
    CoTaskMemFree(block);
  }
}

// A filling that fails having written nothing leaves the client's own values
// as they came: its array variable (early-bound through a VARIANT that refers
// to it, late-bound by reference or inside a VARIANT by reference), its
// VARIANT holding an array, and the count it passed (written only with the
// curves). The dispatcher's copy of an array passed by reference is its own
// to clear.
TEST_F(ProfileServices, AFailedFillingLeavesTheClientsCurvesAsTheyCame) {
  host::ScopedOrdinal<Module::AutomationUtility, host::kCreateAndFillSafearrayInOptionalVariant> fill(
      [](VARIANT*, LONG, const JArray<IUnknown*>*, VARTYPE) { return kRefused; });
  auto* own = Make<rig::FakeDispatch>("the client's curve");
  SafeArrayPtr mine = ClientObjects({own}, VT_DISPATCH);
  const LONG refs = own->RefCount();
  const VARTYPE byReference = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  struct Form {
    const char* name;
    std::function<HRESULT(SAFEARRAY** held, VARIANT* count)> call;
  };
  const std::vector<Form> forms = {
      {"early-bound, a VARIANT referring to the array variable",
       [&](SAFEARRAY** held, VARIANT* count) {
         VARIANT curves = rig::late_bound::Made(byReference, [&](VARIANT& v) { v.pparray = held; });
         SAFEARRAY* elements = lines.Get();
         const HRESULT hr = early_->ConvertToCurve(1, &elements, count, &curves);
         EXPECT_EQ(byReference, curves.vt);
         EXPECT_EQ(held, curves.pparray) << "the reference was lost";
         return hr;
       }},
      {"early-bound, a VARIANT holding the array",
       [&](SAFEARRAY** held, VARIANT* count) {
         rig::ClientValue curves = rig::ClientValue::Array(*held, VT_DISPATCH, own);
         SAFEARRAY* elements = lines.Get();
         const HRESULT hr = early_->ConvertToCurve(1, &elements, count, &curves.value);
         curves.ExpectAsItCame();
         return hr;
       }},
      {"late-bound, the array variable by reference",
       [&](SAFEARRAY** held, VARIANT* count) {
         SAFEARRAY* elements = lines.Get();
         return MemberAnswer(rig::Invoke(dispatch_.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                                         {rig::VarI4(1), VarArrayRef(&elements, VT_DISPATCH), VarRef(count),
                                          VarArrayRef(held, VT_DISPATCH)}));
       }},
      {"late-bound, a VARIANT by reference holding the array",
       [&](SAFEARRAY** held, VARIANT* count) {
         rig::ClientValue curves = rig::ClientValue::Array(*held, VT_DISPATCH, own);
         SAFEARRAY* elements = lines.Get();
         const HRESULT hr =
             MemberAnswer(rig::Invoke(dispatch_.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                                      {rig::VarI4(1), VarArrayRef(&elements, VT_DISPATCH), VarRef(count),
                                       VarRef(&curves.value)}));
         curves.ExpectAsItCame();
         return hr;
       }},
      {"late-bound, a VARIANT by reference referring to the array variable",
       [&](SAFEARRAY** held, VARIANT* count) {
         VARIANT curves = rig::late_bound::Made(byReference, [&](VARIANT& v) { v.pparray = held; });
         SAFEARRAY* elements = lines.Get();
         const HRESULT hr =
             MemberAnswer(rig::Invoke(dispatch_.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                                      {rig::VarI4(1), VarArrayRef(&elements, VT_DISPATCH), VarRef(count),
                                       VarRef(&curves)}));
         EXPECT_EQ(byReference, curves.vt);
         EXPECT_EQ(held, curves.pparray) << "the reference was lost";
         return hr;
       }},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    SAFEARRAY* held = mine.Get();
    VARIANT count = rig::VarI4(7);
    EXPECT_EQ(kRefused, form.call(&held, &count));
    EXPECT_EQ(mine.Get(), held) << "the client's array variable";
    EXPECT_EQ(VT_I4, count.vt);
    EXPECT_EQ(7, count.lVal) << "the count was written on a failed call";
    EXPECT_EQ(refs, own->RefCount()) << "the client's array lost its object";
    IDispatch* element = nullptr;
    LONG first = 0;
    ASSERT_EQ(S_OK, SafeArrayGetElement(mine.Get(), &first, &element)) << "the client's array was destroyed";
    EXPECT_EQ(static_cast<IDispatch*>(own), element);
    element->Release();
  }
  host::ClearErrorJournal();
}

// The same of the curves of a geometry: a filling that fails having written
// nothing leaves the client's text or object where it was, in a VARIANT that
// refers to it (early- and late-bound) or in the client's VARIANT itself.
TEST_F(ProfileServices, AFailedFillingLeavesTheClientsValueOfAGeometrysCurvesAsItCame) {
  host::ScopedOrdinal<Module::AutomationUtility, 113> fill([](LONG, IDispatch* const*, VARIANT*) { return kRefused; });
  auto* own = Make<rig::FakeDispatch>("the client's object");
  for (int object = 0; object < 2; ++object) {
    for (int form = 0; form < 3; ++form) {
      rig::ClientValue value = object ? rig::ClientValue::Object(own) : rig::ClientValue::Text(u"the client's");
      SCOPED_TRACE(testing::Message() << value.What() << (form == 0   ? ", early-bound by reference"
                                                            : form == 1 ? ", early-bound in place"
                                                                        : ", late-bound by reference"));
      LONG count = -1;
      VARIANT referring = VarRef(&value.value);
      if (form == 0) {
        EXPECT_EQ(kRefused, early_->MapGeometryToCurves(geometry, &count, &referring));
        EXPECT_EQ(VT_BYREF | VT_VARIANT, referring.vt);
        EXPECT_EQ(&value.value, referring.pvarVal) << "the reference was lost";
      } else if (form == 1) {
        EXPECT_EQ(kRefused, early_->MapGeometryToCurves(geometry, &count, &value.value));
      } else {
        EXPECT_EQ(kRefused, MemberAnswer(rig::Invoke(dispatch_.Get(), u"MapGeometryToCurves", DISPATCH_METHOD,
                                                     {rig::VarObject(geometry), VarRef(&count), referring})));
      }
      value.ExpectAsItCame();
    }
  }
}

// The curves of ConvertToCurve and of MapGeometryToCurves in every form a
// client gives its VARIANT in, the filling failing (touching nothing,
// writing a leftover, freeing what it was given) or succeeding, early- and
// late-bound. ConvertToCurve fills only an array of objects (VT_EMPTY is
// left out); MapGeometryToCurves whatever is not left out (VT_ERROR).
TEST_F(ProfileServices, TheCurvesFilledInEveryFormOfTheClientsVariant) {
  auto* own = Make<rig::FakeDispatch>("the client's curve");
  auto* made = Make<rig::FakeDispatch>("the filled curve");
  rig::filled::Filler filler;
  host::ScopedOrdinal<Module::AutomationUtility, host::kCreateAndFillSafearrayInOptionalVariant> fill(
      [&](VARIANT* variant, LONG, const JArray<IUnknown*>*, VARTYPE) { return filler(variant); });
  host::ScopedOrdinal<Module::AutomationUtility, 113> put(
      [&](LONG, IDispatch* const*, VARIANT* out) { return filler(out); });
  rig::filled::Site convert;
  convert.name = "ConvertToCurve";
  convert.value = rig::filled::ArrayOf(made);
  convert.isValue = rig::filled::IsArrayOf(made);
  convert.fills = [](VARTYPE seen) { return (seen & VT_ARRAY) && (seen & VT_TYPEMASK) == VT_DISPATCH; };
  convert.early = [this](const std::vector<VARIANT*>& outputs) {
    SAFEARRAY* held = lines.Get();
    VARIANT missing = rig::VarMissing();
    return early_->ConvertToCurve(1, &held, &missing, outputs[0]);
  };
  convert.late = [this](const std::vector<VARIANT>& outputs) {
    SAFEARRAY* held = lines.Get();
    return rig::Invoke(dispatch_.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                       {rig::VarI4(1), VarArrayRef(&held, VT_DISPATCH), rig::VarMissing(), outputs[0]});
  };
  rig::filled::ExpectEveryForm(convert, filler, own);

  rig::filled::Site map = convert;
  map.name = "MapGeometryToCurves";
  map.fills = [](VARTYPE seen) { return (seen & VT_TYPEMASK) != VT_ERROR; };
  map.early = [this](const std::vector<VARIANT*>& outputs) {
    LONG count = -1;
    return early_->MapGeometryToCurves(geometry, &count, outputs[0]);
  };
  map.late = [this](const std::vector<VARIANT>& outputs) {
    LONG count = -1;
    return rig::Invoke(dispatch_.Get(), u"MapGeometryToCurves", DISPATCH_METHOD,
                       {rig::VarObject(geometry), VarRef(&count), outputs[0]});
  };
  rig::filled::ExpectEveryForm(map, filler, own);
  host::ClearErrorJournal();
}

// The profile helper's answer about an element: a failed query's flag is not
// read (the answer stays False).
TEST_F(ProfileServices, AFailedHelperQuerysFlagIsNotRead) {
  auto* helper = Make<rig::FakeUnknown>("profile helper");
  host::ScopedOrdinal<Module::PartModelling, 12521> helperOf([&](IUnknown*, REFIID, void** out) {
    helper->AddRef();
    *out = helper->AsUnknown();
    return S_OK;
  });
  host::ScopedOrdinal<Module::ProfileHelper, 1023> query([](IUnknown*, IUnknown*, LONG* flag) {
    *flag = 1;
    return kRefused;
  });
  VARIANT_BOOL answer = VARIANT_TRUE;
  EXPECT_EQ(kRefused, early_->QueryProfileHelper(line, &answer));
  EXPECT_EQ(VARIANT_FALSE, answer);
  const LateCall late = rig::Invoke(dispatch_.Get(), u"QueryProfileHelper", DISPATCH_METHOD, {rig::VarObject(line)});
  EXPECT_EQ(kRefused, MemberAnswer(late));
}

}  // namespace sketch_services
