// The patterns collection end to end, early- and late-bound: Add from a
// profile (the features' array under its own element type, the pattern-type
// table, arguments refused before the host) and AddByCurve (the 21 parameters
// of the new definition: the features, curve 1's proxies, an empty curve 2,
// the references, the transform object's own IUnknown; every element
// released).
#include <tuple>
#include <vector>

#include "fakes/patterns.h"
#include "fakes/proxies.h"
#include "hostfake.h"
#include "idl/patterns.h"

namespace {

using rig::Mock;
using testing::_;
using testing::Return;

using PatternsHost = rig::FakeHostObject<testing::NiceMock<Mock<IPatternsInternal>>>;

// Builds a zero-based vector with one element per object, in order. SafeArrayPutElement takes a
// reference of its own for interface elements, so the array keeps its objects until it is
// destroyed. The caller owns the result and must call SafeArrayDestroy.
SAFEARRAY* PatternsArray(VARTYPE type, const std::vector<IUnknown*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
    IUnknown* object = objects[static_cast<std::size_t>(i)];
    if (type == VT_DISPATCH) {
      // An IDispatch element needs the pointer QueryInterface gives, since an object's IUnknown
      // may be at another address. The ComPtr drops the query's reference at the end of the block,
      // leaving only the array's.
      ComPtr<IDispatch> dispatch;
      object->QueryInterface(IID_IDispatch, dispatch.put_void());
      SafeArrayPutElement(array, &i, dispatch.Get());
    } else {
      SafeArrayPutElement(array, &i, object);
    }
  }
  return array;
}

// A reference proxy standing for one host object.
class PatternsCurveProxy : public rig::HostFake<Mock<IReferenceProxy>> {
 public:
  // The proxy captures the referenced pointer without taking a reference, so that object must
  // outlive it. ON_CALL only sets default answers; it does not require the calls to happen.
  PatternsCurveProxy(const char* name, IUnknown* referenced) : HostFake(name) {
    ON_CALL(*this, GetReferencedCount(_)).WillByDefault([](LONG* count) {
      *count = 1;
      return S_OK;
    });
    // Exactly one slot is written, matching the count of 1 that GetReferencedCount gives. The
    // AddRef hands the caller a reference it has to release.
    ON_CALL(*this, GetReferencedObjects(_, _)).WillByDefault([referenced](LONG* count, IUnknown** objects) {
      *count = 1;
      (objects[0] = referenced)->AddRef();
      return S_OK;
    });
  }
};

// Each test drives the client's side, through early_ or dispatch_, and sets its expectations on
// the mocked host behind it, patterns.
class PatternsAdd : public rig::FaceTest<PatternsHost, IPatternsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    patterns = Open("host patterns", DIID_Patterns, IID_IPatternsAuto);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use early_
    // without checking it.
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new pattern");
    profile = Make<rig::FakeDispatch>("profile");
    feature1 = Make<rig::FakeDispatch>("feature 1");
    feature2 = Make<rig::FakeDispatch>("feature 2");
    curveEntity = Make<rig::FakeUnknown>("curve");
    // Has to follow curveEntity, whose identity the proxy stores.
    curve = Make<PatternsCurveProxy>("curve proxy", curveEntity->AsUnknown());
    transform = Make<rig::FakeDispatch>("transform");
    definition = Make<rig::FakeUnknown>("definition");
  }
  // Destroying the arrays releases the references their elements hold, before the base teardown
  // runs. Doing it here also covers a test that leaves early on a failed ASSERT; a test that made
  // no array leaves the pointer null.
  void TearDown() override {
    if (features) SafeArrayDestroy(features);
    if (curves) SafeArrayDestroy(curves);
    FaceTest::TearDown();
  }

  PatternsHost* patterns = nullptr;
  rig::FakeDispatch *created = nullptr, *profile = nullptr, *feature1 = nullptr, *feature2 = nullptr,
                    *transform = nullptr;
  rig::FakeUnknown *curveEntity = nullptr, *definition = nullptr;
  PatternsCurveProxy* curve = nullptr;
  // Both arrays are owned by the fixture: the tests lend them to the server by address, and
  // TearDown destroys them.
  SAFEARRAY* features = nullptr;
  SAFEARRAY* curves = nullptr;
};

// The features reach the host as the client's own array, typed by its
// element type; the pattern types 0 and 1 are the host's 1 and 2.
TEST_F(PatternsAdd, FromAProfileOverThePatternTypes) {
  features = PatternsArray(VT_DISPATCH, {feature1, feature2});
  struct Case {
    LONG type;
    HRESULT expected;
    LONG internal;
  };
  // 2 and -1 lie just outside the table at either end. Their internal value of 0 is a filler that
  // is not compared.
  for (const Case& c : {Case{0, S_OK, 1}, Case{1, S_OK, 2}, Case{2, E_INVALIDARG, 0}, Case{-1, E_INVALIDARG, 0}}) {
    SCOPED_TRACE(c.type);
    if (SUCCEEDED(c.expected)) {
      EXPECT_CALL(*patterns, Add(2, _, profile->AsUnknown(), c.internal, _))
          .WillOnce([this](LONG, VARIANT list, IUnknown*, LONG, IUnknown** out) {
            EXPECT_EQ(VT_ARRAY | VT_DISPATCH, list.vt);
            // Comparing pointers, not contents, shows that the host gets the client's array itself
            // and not a copy.
            EXPECT_EQ(features, list.parray);
            (*out = created->AsUnknown())->AddRef();
            return S_OK;
          });
    } else {
      // The host is a NiceMock, which would let an unexpected call pass silently; Times(0) turns
      // one into a failure.
      EXPECT_CALL(*patterns, Add(_, _, _, _, _)).Times(0);
    }
    // A fresh pointer for each case, so a refused type is seen to leave the output null and not an
    // earlier pattern.
    ComPtr<IDispatch> pattern;
    EXPECT_EQ(c.expected, early_->Add(2, &features, profile, c.type, pattern.put()));
    EXPECT_EQ(SUCCEEDED(c.expected) ? static_cast<IDispatch*>(created) : nullptr, pattern.Get());
    // Verifying inside the loop reports a missing host call under the trace of its own type and
    // starts the next case with no expectations left over.
    testing::Mock::VerifyAndClearExpectations(patterns);
  }
  // Late-bound, the same host call.
  EXPECT_CALL(*patterns, Add(2, _, profile->AsUnknown(), 2, _)).WillOnce([this](LONG, VARIANT, IUnknown*, LONG,
                                                                                 IUnknown** out) {
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  });
  VARIANT byRef;
  VariantInit(&byRef);
  // The by-reference form of what the early-bound call passes as &features.
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &features;
  VARIANT profileArg;
  VariantInit(&profileArg);
  profileArg.vt = VT_DISPATCH;
  // The VARIANT borrows the pointer: no AddRef here, so no VariantClear afterwards.
  profileArg.pdispVal = profile;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), byRef, profileArg, rig::VarI4(1)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  // The result holds the reference the host's answer added, which has to be given back.
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// What the host would dereference is refused before it hears of the pattern;
// a count beyond the array as well.
TEST_F(PatternsAdd, RefusesWhatItCannotUse) {
  features = PatternsArray(VT_DISPATCH, {feature1});
  EXPECT_CALL(*patterns, Add(_, _, _, _, _)).Times(0);
  ComPtr<IDispatch> pattern;
  // Each of these calls spoils one argument of an otherwise usable one: the array, the profile,
  // the count (2 over an array of one element), then the output.
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, profile, 0, pattern.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &features, nullptr, 0, pattern.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &features, profile, 0, pattern.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &features, profile, 0, nullptr));
  EXPECT_EQ(nullptr, pattern.Get());
}

using PatternsDefinitionArgs =
    std::tuple<IUnknown**, JUnknownList*, JUnknownList*, IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, JUnknownList*,
               IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, LONG, JLongList*, JInsertedOccurrenceList*, LONG, LONG,
               IUnknown*>;

// The definition gets the features, curve 1's referenced objects and an empty
// curve 2 with null references, the data values as given, no reference,
// suppressed or inserted occurrences, and the transform object (no reference
// proxy) as its own IUnknown; the pattern is made from it with the features.
TEST_F(PatternsAdd, ByCurveHandsTheDefinitionItsParameters) {
  features = PatternsArray(VT_DISPATCH, {feature1, feature2});
  curves = PatternsArray(VT_UNKNOWN, {curve->Identity()});
  // The mock receives the call packed into one tuple: index 0 is the output and 1 to 21 are the
  // parameters.
  EXPECT_CALL(*patterns, CreateDefinitionArgs(_)).WillOnce([this](PatternsDefinitionArgs args) {
    JUnknownList* list = std::get<1>(args);
    EXPECT_EQ(2, list->GetSize());
    EXPECT_EQ(feature1->AsUnknown(), (*list)[0]);
    EXPECT_EQ(feature2->AsUnknown(), (*list)[1]);
    JUnknownList* first = std::get<2>(args);
    EXPECT_EQ(1, first->GetSize());
    // The client passed the proxy, yet the list must hold the object it refers to.
    EXPECT_EQ(curveEntity->AsUnknown(), (*first)[0]);
    EXPECT_EQ(nullptr, std::get<3>(args));
    // Every data value in the call is different, so two swapped parameters, or curve 1's values
    // given to curve 2, would fail. The halves are exact in binary, so comparing for equality is
    // sound.
    EXPECT_EQ(std::make_tuple(11, 12.5, 13, 14, 15.5),
              std::make_tuple(std::get<4>(args), std::get<5>(args), std::get<6>(args), std::get<7>(args),
                              std::get<8>(args)));
    // Curve 2 is an empty list, not a null pointer.
    EXPECT_EQ(0, std::get<9>(args)->GetSize());
    EXPECT_EQ(nullptr, std::get<10>(args));
    EXPECT_EQ(std::make_tuple(21, 22.5, 23, 24, 25.5),
              std::make_tuple(std::get<11>(args), std::get<12>(args), std::get<13>(args), std::get<14>(args),
                              std::get<15>(args)));
    EXPECT_EQ(0, std::get<16>(args));
    EXPECT_EQ(0, std::get<17>(args)->GetSize());
    EXPECT_EQ(0, std::get<18>(args)->GetSize());
    EXPECT_EQ(31, std::get<19>(args));
    EXPECT_EQ(32, std::get<20>(args));
    EXPECT_EQ(transform->AsUnknown(), std::get<21>(args));
    (*std::get<0>(args) = definition->AsUnknown())->AddRef();
    return S_OK;
  });
  // Type 1 from the client arrives as 2, through the same table as Add.
  EXPECT_CALL(*patterns, AddFromDefinition(2, _, definition->AsUnknown(), 2, 0, 0, _))
      .WillOnce([this](LONG, IUnknown** list, IUnknown*, LONG, LONG, LONG, IUnknown** out) {
        EXPECT_EQ(feature1->AsUnknown(), list[0]);
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> pattern;
  ASSERT_EQ(S_OK, early_->AddByCurve(2, &features, 1, 1, &curves, nullptr, 11, 12.5, 13, 14, 15.5, 0, nullptr,
                                     nullptr, 21, 22.5, 23, 24, 25.5, 31, 32, transform, 0, 0, 0, 0, 0, 0,
                                     pattern.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), pattern.Get());
  EXPECT_TRUE(Reports().empty());
}

// Late-bound with no curves, no transform and no features: empty lists and
// a count of 0 for the pattern; the pattern-type table refuses 2 before the
// host.
TEST_F(PatternsAdd, ByCurveLateBound) {
  // WillOnce allows a single call, so the refused second call below would fail the test if it
  // reached either host method.
  EXPECT_CALL(*patterns, CreateDefinitionArgs(_)).WillOnce([this](PatternsDefinitionArgs args) {
    EXPECT_EQ(0, std::get<1>(args)->GetSize());
    EXPECT_EQ(0, std::get<2>(args)->GetSize());
    EXPECT_EQ(nullptr, std::get<21>(args));
    (*std::get<0>(args) = definition->AsUnknown())->AddRef();
    return S_OK;
  });
  // With a count of 0 the host gets a null list pointer. Type 0 arrives as 1.
  EXPECT_CALL(*patterns, AddFromDefinition(0, nullptr, definition->AsUnknown(), 1, 0, 0, _))
      .WillOnce([this](LONG, IUnknown**, IUnknown*, LONG, LONG, LONG, IUnknown** out) {
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  VARIANT none;
  VariantInit(&none);
  none.vt = VT_DISPATCH;
  none.pdispVal = nullptr;
  // A reference to a null SAFEARRAY pointer, not to an array without elements; it stands for the
  // features and for both curves.
  SAFEARRAY* empty = nullptr;
  VARIANT emptyRef;
  VariantInit(&emptyRef);
  emptyRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  emptyRef.pparray = &empty;
  // Builds all 28 arguments in declared order, 22 here and six trailing zeros, with only the
  // pattern type varying.
  auto call = [&](LONG type) {
    std::vector<VARIANT> args = {rig::VarI4(0), emptyRef, rig::VarI4(type), rig::VarI4(0), emptyRef, none,
                                 rig::VarI4(1), rig::VarR8(2), rig::VarI4(3), rig::VarI4(4), rig::VarR8(5),
                                 rig::VarI4(0), emptyRef, none, rig::VarI4(1), rig::VarR8(2), rig::VarI4(3),
                                 rig::VarI4(4), rig::VarR8(5), rig::VarI4(6), rig::VarI4(7), none};
    for (int i = 0; i < 6; ++i) args.push_back(rig::VarR8(0));
    DISPID id = 0;
    EXPECT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), u"AddByCurve", &id));
    return rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
  };
  rig::LateCall late = call(0);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
  rig::LateCall refused = call(2);
  // Late binding reports a member's failure as DISP_E_EXCEPTION, with the member's own HRESULT in
  // the exception's scode.
  EXPECT_EQ(DISP_E_EXCEPTION, refused.hr);
  EXPECT_EQ(E_INVALIDARG, refused.scode);
}

}  // namespace
