// The pattern parameters end to end, early- and late-bound, on each class
// that carries them (the pattern, the pattern part, the pattern copy of
// geometry, the weldment's pattern, whose definition is a numbered
// attribute): both curve sets' curves and data written and read back with
// nothing but their own parameters given; the transform's two values and
// object (a reference's object, else the object itself); the reference
// occurrence and the suppressed occurrences over definitions answering both
// occurrence interfaces, one, or neither; an inserted occurrence appended to
// the host's records inside the reference-setting sequence, and the records
// a failed read appended left alone; outputs and a missing object refused
// before the host.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "client_values.h"
#include "fakes/features.h"
#include "fakes/patterns.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/weldment.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/patterns.h"
#include "leftover.h"
#include "pattern_classes.h"
#include "service_cases.h"

namespace {

using rig::Mock;
using testing::_;
using testing::Return;

using ParameterClasses = testing::Types<PatternClass, PatternPartClass, PatternCopyClass, WeldPatternClass>;

template <class C>
using ParametersHost =
    rig::FakeHostObject<testing::NiceMock<Mock<typename C::Internal>>, testing::NiceMock<Mock<IFeatureInternal>>,
                        testing::NiceMock<Mock<IPatternFeatureInternal>>, testing::NiceMock<Mock<IPersistManager>>>;
using BothDefinition =
    rig::HostFake<Mock<IPatternParameters>, Mock<IOccurrenceSuppression>, Mock<IReferenceOccurrence>>;
using ParametersOnlyDefinition = rig::HostFake<Mock<IPatternParameters>>;
using SuppressionOnlyDefinition = rig::HostFake<Mock<IOccurrenceSuppression>, Mock<IReferenceOccurrence>>;
// A definition whose occurrence suppression has no reference occurrence.
using SuppressionWithoutReferenceDefinition = rig::HostFake<Mock<IPatternParameters>, Mock<IOccurrenceSuppression>>;
// A selected object: a reference proxy standing for one host object.
using ParameterSelection = rig::FakeHostObject<testing::NiceMock<Mock<IReferenceProxy>>>;
// What the host holds as a transform object or a curve: a proxy with an
// automation-object source.
using ParameterProxy = rig::FakeHostObject<testing::NiceMock<Mock<IMultiProxy>>,
                                           testing::NiceMock<Mock<IAutomationObjectSource>>>;

using ParameterArgs = std::tuple<JUnknownList*, JUnknownList*, IUnknown**, LONG*, DOUBLE*, LONG*, LONG*, DOUBLE*,
                                 JUnknownList*, IUnknown**, LONG*, DOUBLE*, LONG*, LONG*, DOUBLE*, LONG*, JLongList*,
                                 JInsertedOccurrenceList*, LONG*, LONG*, IUnknown**>;

// The positions (from 0) of the parameters a read or write gives an address for.
std::vector<int> GivenParameters(const ParameterArgs& args) {
  std::vector<int> given;
  int at = 0;
  std::apply([&](auto... p) { ((p != nullptr ? given.push_back(at++) : static_cast<void>(at++)), ...); }, args);
  return given;
}

// Which occurrence interfaces a definition answers.
enum class Has { Both, Suppression, Parameters, Neither, SuppressionWithoutReference };

// A definition's interfaces, null where it lacks them.
struct DefinitionFaces {
  rig::FakeObject* object = nullptr;
  Mock<IPatternParameters>* parameters = nullptr;
  Mock<IOccurrenceSuppression>* suppression = nullptr;
  Mock<IReferenceOccurrence>* occurrence = nullptr;
};

template <class C>
class PatternParameters : public rig::FaceTest<ParametersHost<C>, typename C::Automation> {
 protected:
  // A definition answering what `has` names, handed out by the host from
  // now on.
  DefinitionFaces GiveDefinition(Has has) {
    DefinitionFaces d;
    switch (has) {
      case Has::Both: {
        auto* both = this->template Make<BothDefinition>("both");
        d = {both, both, both, both};
        break;
      }
      case Has::Suppression: {
        auto* one = this->template Make<SuppressionOnlyDefinition>("suppression");
        d = {one, nullptr, one, one};
        break;
      }
      case Has::Parameters: {
        auto* one = this->template Make<ParametersOnlyDefinition>("parameters");
        d = {one, one, nullptr, nullptr};
        break;
      }
      case Has::Neither:
        d.object = this->template Make<rig::FakeUnknown>("neither");
        break;
      case Has::SuppressionWithoutReference: {
        auto* one = this->template Make<SuppressionWithoutReferenceDefinition>("no reference occurrence");
        d = {one, one, one, nullptr};
        break;
      }
    }
    given = d.object;
    return d;
  }
  void SetUp() override {
    rig::ServerTest::SetUp();
    pattern = this->Open("host pattern", C::kRow.dispatchIID, C::kRow.vtableIID);
    ASSERT_TRUE(this->early_);
  }
  void TearDown() override {
    given = nullptr;
    storedCurves.clear();
    rig::FaceTest<ParametersHost<C>, typename C::Automation>::TearDown();
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, C::kRow.path, C::kRow.implementation, member);
    host::ClearErrorJournal();
  }
  // A selected object whose reference proxy stands for the entity.
  IDispatch* Selection(const char* name, rig::FakeObject* entity) {
    auto* selection = this->template Make<ParameterSelection>(name, C::kRow.dispatchIID, this->factory_.Get());
    Mock<IReferenceProxy>& proxy = *selection;
    ON_CALL(proxy, GetReferencedCount(_)).WillByDefault([](LONG* count) {
      *count = 1;
      return S_OK;
    });
    ON_CALL(proxy, GetReferencedObjects(_, _)).WillByDefault(rig::GiveObjects(std::vector<rig::FakeObject*>{entity}));
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(S_OK, selection->QueryInterface(IID_IDispatch, dispatch.put_void()));
    return dispatch.Get();  // the selection keeps its face alive
  }

  ParametersHost<C>* pattern = nullptr;
  rig::FakeObject* given = nullptr;  // the definition the host hands out
  std::vector<ComPtr<IUnknown>> storedCurves;
  std::vector<std::string> journal;

  host::ScopedOrdinal<host::Module::PartModelling, 37205> definition_{
      [this](IUnknown* feature, LONG, IUnknown** out, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {
        EXPECT_EQ(pattern->Identity(), feature);
        journal.push_back("definition");
        *out = given ? given->AsUnknown() : nullptr;
        if (*out) (*out)->AddRef();
        return S_OK;
      }};
  // A class whose host keeps the definition as a numbered attribute.
  HRESULT ReadDefinitionAttribute(IUnknown* feature, LONG id, IUnknown** out, void* scalar) {
    if constexpr (requires { C::kDefinitionAttribute; }) {
      EXPECT_EQ(pattern->Identity(), feature);
      EXPECT_EQ(nullptr, scalar);
      if (id != C::kDefinitionAttribute) return E_FAIL;
      journal.push_back("definition");
      *out = given ? given->AsUnknown() : nullptr;
      if (*out) (*out)->AddRef();
      return S_OK;
    } else {
      ADD_FAILURE() << "a numbered attribute read: " << id;
      return E_FAIL;
    }
  }
  host::ScopedOrdinal<host::Module::PartModelling, 37203> attribute_{
      [this](IUnknown* feature, LONG id, IUnknown** out, void* scalar) -> HRESULT {
        return ReadDefinitionAttribute(feature, id, out, scalar);
      }};
  host::ScopedOrdinal<host::Module::DocumentEngine, 216> announce_{[this](IUnknown* object, const IID* iid) {
    journal.push_back(std::string("announce ") +
                      (IsEqualIID(*iid, IID_IOccurrenceSuppression)  ? "suppression"
                       : IsEqualIID(*iid, IID_IReferenceOccurrence) ? "reference occurrence"
                                                                     : "?") +
                      (object ? "" : " of nothing"));
    return announceAnswer;
  }};
  HRESULT announceAnswer = S_OK;  // the document engine's answer to an announcement
  host::ScopedOrdinal<host::Module::DocumentEngine, 217> complete_{[this] {
    journal.push_back("complete");
    return S_OK;
  }};
};
TYPED_TEST_SUITE(PatternParameters, ParameterClasses);

// What one curve set's setter writes, its getter reads back: the referenced
// objects of the client's curves and no reference (a curve set without a
// reference reads back with a null reference, S_OK). Each curve set touches
// its own two parameters only.
TYPED_TEST(PatternParameters, CurvesRoundTrip) {
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  this->given = definition;
  // The host's curve: a proxy whose automation object is the client's curve.
  auto* curveObject = this->template Make<rig::FakeDispatch>("curve");
  auto* entity = this->template Make<rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>>("host curve");
  ON_CALL(*entity, GetAutomationObject(_, _)).WillByDefault([curveObject](REFIID riid, void** out) {
    return curveObject->QueryInterface(riid, out);
  });
  auto* proxy = this->template Make<rig::HostFake<Mock<IReferenceProxy>>>("curve proxy");
  ON_CALL(*proxy, GetReferencedCount(_)).WillByDefault([](LONG* count) {
    *count = 1;
    return S_OK;
  });
  ON_CALL(*proxy, GetReferencedObjects(_, _)).WillByDefault([entity](LONG* count, IUnknown** objects) {
    *count = 1;
    (objects[0] = entity->AsUnknown())->AddRef();
    return S_OK;
  });
  for (int set : {1, 2}) {
    SCOPED_TRACE(set);
    const int curves = set == 1 ? 1 : 8;  // the set's curves; its reference follows them
    EXPECT_CALL(*definition, SetParametersArgs(_)).WillOnce([this, curves](ParameterArgs args) {
      EXPECT_EQ((std::vector<int>{curves, curves + 1}), GivenParameters(args));
      JUnknownList* list = curves == 1 ? std::get<1>(args) : std::get<8>(args);
      IUnknown** reference = curves == 1 ? std::get<2>(args) : std::get<9>(args);
      EXPECT_EQ(nullptr, *reference);
      for (LONG i = 0; i < list->GetSize(); ++i) this->storedCurves.emplace_back((*list)[i]);
      return S_OK;
    });
    EXPECT_CALL(*definition, GetParametersArgs(_)).WillOnce([this, curves](ParameterArgs args) {
      EXPECT_EQ((std::vector<int>{curves, curves + 1}), GivenParameters(args));
      JUnknownList* list = curves == 1 ? std::get<1>(args) : std::get<8>(args);
      for (ComPtr<IUnknown>& curve : this->storedCurves) {
        list->Add(curve.Get());
        curve->AddRef();
      }
      return S_OK;
    });
    SAFEARRAY* clientCurves = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    LONG at = 0;
    SafeArrayPutElement(clientCurves, &at, proxy->Identity());
    ASSERT_EQ(S_OK, set == 1 ? this->early_->SetCurve1Curves(1, &clientCurves, nullptr)
                             : this->early_->SetCurve2Curves(1, &clientCurves, nullptr));
    SafeArrayDestroy(clientCurves);
    ASSERT_EQ(1u, this->storedCurves.size());
    EXPECT_EQ(entity->AsUnknown(), this->storedCurves[0].Get());

    LONG count = -1;
    SAFEARRAY* read = nullptr;
    auto* stale = this->template Make<rig::FakeDispatch>("stale reference");
    IDispatch* reference = stale;
    EXPECT_EQ(S_OK, set == 1 ? this->early_->GetCurve1Curves(&count, &read, &reference)
                             : this->early_->GetCurve2Curves(&count, &read, &reference));
    EXPECT_EQ(1, count);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(nullptr, reference);
    IUnknown* element = nullptr;
    EXPECT_EQ(S_OK, SafeArrayGetElement(read, &at, &element));
    EXPECT_EQ(curveObject->AsUnknown(), element);
    if (element) element->Release();
    SafeArrayDestroy(read);
    this->storedCurves.clear();
    testing::Mock::VerifyAndClearExpectations(definition);
  }
  EXPECT_TRUE(this->Reports().empty());
}

// A curve set whose reference gives no object fails before any output is
// written: the array the caller's argument holds stays the caller's, neither
// destroyed nor replaced, and the count is untouched; the reference, an
// output only, is null whatever it held (not released: it was never the
// member's). Early- and late-bound.
TYPED_TEST(PatternParameters, AReferenceWithoutItsObjectLeavesTheCallersArray) {
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  this->given = definition;
  auto* notProxy = this->template Make<rig::FakeUnknown>("no proxy");
  auto* stale = this->template Make<rig::FakeDispatch>("what the reference held");
  for (int set : {1, 2}) {
    SCOPED_TRACE(set);
    const int curves = set == 1 ? 1 : 8;
    EXPECT_CALL(*definition, GetParametersArgs(_)).Times(2).WillRepeatedly([curves, notProxy](ParameterArgs args) {
      IUnknown** reference = curves == 1 ? std::get<2>(args) : std::get<9>(args);
      (*reference = notProxy->AsUnknown())->AddRef();
      return S_OK;
    });
    SAFEARRAY* const held = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    SAFEARRAY* array = held;
    LONG count = -1;
    IDispatch* reference = stale;
    EXPECT_TRUE(FAILED(set == 1 ? this->early_->GetCurve1Curves(&count, &array, &reference)
                                : this->early_->GetCurve2Curves(&count, &array, &reference)));
    EXPECT_EQ(held, array);
    EXPECT_EQ(-1, count);
    EXPECT_EQ(nullptr, reference);
    reference = stale;

    VARIANT countRef, arrayRef, referenceRef;
    VariantInit(&countRef);
    countRef.vt = VT_BYREF | VT_I4;
    countRef.plVal = &count;
    VariantInit(&arrayRef);
    arrayRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    arrayRef.pparray = &array;
    VariantInit(&referenceRef);
    referenceRef.vt = VT_BYREF | VT_DISPATCH;
    referenceRef.ppdispVal = &reference;
    const rig::LateCall late = rig::Invoke(this->dispatch_.Get(), set == 1 ? u"GetCurve1Curves" : u"GetCurve2Curves",
                                           DISPATCH_METHOD, {countRef, arrayRef, referenceRef});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(held, array);
    EXPECT_EQ(-1, count);
    EXPECT_EQ(nullptr, reference);
    EXPECT_EQ(1, stale->RefCount());
    SafeArrayDestroy(held);
    testing::Mock::VerifyAndClearExpectations(definition);
  }
  host::ClearErrorJournal();
  this->given = nullptr;
}

// A curve set's read that fails at any step keeps the client's own array as
// it came, the count unwritten: no definition, the definition's read refused,
// a curve whose automation object cannot be had, the packing of the curves
// refused (the array it left is neither destroyed nor handed out). Both sets,
// early- and late-bound.
TYPED_TEST(PatternParameters, AFailedCurveReadKeepsTheClientsArray) {
  constexpr HRESULT kRefused = E_ACCESSDENIED;
  auto* own = this->template Make<rig::FakeDispatch>("the client's curve");
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  auto* curveObject = this->template Make<rig::FakeDispatch>("curve");
  using HostCurve = rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>;
  auto* curve = this->template Make<HostCurve>("host curve");
  auto* faceless = this->template Make<HostCurve>("host curve without its object");
  ON_CALL(*curve, GetAutomationObject(_, _)).WillByDefault([curveObject](REFIID riid, void** out) {
    return curveObject->QueryInterface(riid, out);
  });
  ON_CALL(*faceless, GetAutomationObject(_, _)).WillByDefault(Return(kRefused));
  std::vector<rig::OwnArrayCase> members;
  for (int set : {1, 2}) {
    const char16_t* name = set == 1 ? u"GetCurve1Curves" : u"GetCurve2Curves";
    members.push_back({set == 1 ? "GetCurve1Curves" : "GetCurve2Curves",
                       [this, set](LONG* count, SAFEARRAY** held) {
                         IDispatch* reference = nullptr;
                         const HRESULT hr = set == 1 ? this->early_->GetCurve1Curves(count, held, &reference)
                                                     : this->early_->GetCurve2Curves(count, held, &reference);
                         EXPECT_EQ(nullptr, reference);
                         return hr;
                       },
                       [this, name](LONG* count, SAFEARRAY** held) {
                         IDispatch* reference = nullptr;
                         rig::LateCall late = rig::Invoke(
                             this->dispatch_.Get(), name, DISPATCH_METHOD,
                             {rig::VarRef(count), rig::VarArrayRef(held, VT_DISPATCH), rig::VarRef(&reference)});
                         EXPECT_EQ(nullptr, reference);
                         return late;
                       }});
  }
  // The definition's read gives either set the host curves listed.
  const auto reading = [](std::vector<rig::FakeObject*> curves) {
    return [curves](ParameterArgs args) {
      JUnknownList* list = std::get<1>(args) ? std::get<1>(args) : std::get<8>(args);
      for (rig::FakeObject* c : curves) {
        list->Add(c->AsUnknown());
        c->AsUnknown()->AddRef();
      }
      return S_OK;
    };
  };
  {
    SCOPED_TRACE("no definition");
    this->given = nullptr;
    rig::ExpectOwnArrayKept(members, own, E_POINTER);
  }
  this->given = definition;
  {
    SCOPED_TRACE("the read refused");
    EXPECT_CALL(*definition, GetParametersArgs(_)).Times(4).WillRepeatedly(Return(kRefused));
    rig::ExpectOwnArrayKept(members, own, kRefused);
  }
  {
    SCOPED_TRACE("a curve without its object");
    EXPECT_CALL(*definition, GetParametersArgs(_)).Times(4).WillRepeatedly(reading({curve, faceless}));
    rig::ExpectOwnArrayKept(members, own, kRefused);
  }
  rig::LeftoverArray packed("the array a refused packing left", VT_UNKNOWN);
  {
    SCOPED_TRACE("the packing refused");
    EXPECT_CALL(*definition, GetParametersArgs(_)).Times(4).WillRepeatedly(reading({curve}));
    host::ScopedOrdinal<host::Module::AutomationUtility, host::kPutUnknownsInSafeArray> pack(
        [&](LONG, IUnknown* const*, SAFEARRAY** out) { return packed.FailLeaving(out, kRefused); });
    rig::ExpectOwnArrayKept(members, own, kRefused);
  }
  EXPECT_EQ(0, packed.Uses());
  testing::Mock::VerifyAndClearExpectations(definition);
  host::ClearErrorJournal();
  this->given = nullptr;
}

// A curve set's reference: the selected object's referenced object is what
// the host stores; no curves given (count 0) is an empty list that replaces
// the set's curves.
TYPED_TEST(PatternParameters, CurveReference) {
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  this->given = definition;
  auto* entity = this->template Make<rig::HostFake<Mock<IModelEntity>>>("reference's host object");
  IDispatch* reference = this->Selection("reference", entity);
  EXPECT_CALL(*definition, SetParametersArgs(_)).WillOnce([entity](ParameterArgs args) {
    EXPECT_EQ((std::vector<int>{8, 9}), GivenParameters(args));
    EXPECT_EQ(0, std::get<8>(args)->GetSize());
    EXPECT_EQ(entity->Identity(), *std::get<9>(args));
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->SetCurve2Curves(0, nullptr, reference));
  EXPECT_TRUE(this->Reports().empty());
}

// The five data values of each curve set: written from the client's values
// and read into the client's outputs, nothing else given; early- and
// late-bound; the host's failure reported.
TYPED_TEST(PatternParameters, DataOfEachCurveSet) {
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  this->given = definition;
  for (int set : {1, 2}) {
    SCOPED_TRACE(set);
    const int first = set == 1 ? 3 : 10;
    const std::vector<int> five{first, first + 1, first + 2, first + 3, first + 4};
    EXPECT_CALL(*definition, SetParametersArgs(_)).Times(2).WillRepeatedly([five, set](ParameterArgs args) {
      EXPECT_EQ(five, GivenParameters(args));
      if (set == 1) {
        EXPECT_EQ(std::make_tuple(11, 12.5, 13, 14, 15.5),
                  std::make_tuple(*std::get<3>(args), *std::get<4>(args), *std::get<5>(args), *std::get<6>(args),
                                  *std::get<7>(args)));
      } else {
        EXPECT_EQ(std::make_tuple(11, 12.5, 13, 14, 15.5),
                  std::make_tuple(*std::get<10>(args), *std::get<11>(args), *std::get<12>(args),
                                  *std::get<13>(args), *std::get<14>(args)));
      }
      return S_OK;
    });
    EXPECT_CALL(*definition, GetParametersArgs(_)).WillOnce([five, set](ParameterArgs args) {
      EXPECT_EQ(five, GivenParameters(args));
      if (set == 1) {
        *std::get<3>(args) = 21, *std::get<4>(args) = 22.5, *std::get<5>(args) = 23, *std::get<6>(args) = 24,
        *std::get<7>(args) = 25.5;
      } else {
        *std::get<10>(args) = 21, *std::get<11>(args) = 22.5, *std::get<12>(args) = 23, *std::get<13>(args) = 24,
        *std::get<14>(args) = 25.5;
      }
      return S_OK;
    });
    const char16_t* setter = set == 1 ? u"SetCurve1Data" : u"SetCurve2Data";
    EXPECT_EQ(S_OK, set == 1 ? this->early_->SetCurve1Data(11, 12.5, 13, 14, 15.5)
                             : this->early_->SetCurve2Data(11, 12.5, 13, 14, 15.5));
    EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), setter, DISPATCH_METHOD,
                                {rig::VarI4(11), rig::VarR8(12.5), rig::VarI4(13), rig::VarI4(14), rig::VarR8(15.5)})
                        .hr);
    LONG v1 = 0, v3 = 0, v4 = 0;
    double v2 = 0, v5 = 0;
    EXPECT_EQ(S_OK, set == 1 ? this->early_->GetCurve1Data(&v1, &v2, &v3, &v4, &v5)
                             : this->early_->GetCurve2Data(&v1, &v2, &v3, &v4, &v5));
    EXPECT_EQ(std::make_tuple(21, 22.5, 23, 24, 25.5), std::make_tuple(v1, v2, v3, v4, v5));
    testing::Mock::VerifyAndClearExpectations(definition);
  }
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_CALL(*definition, SetParametersArgs(_)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, this->early_->SetCurve2Data(1, 2, 3, 4, 5));
  this->ExpectReport(E_ABORT, "SetCurve2Data");
  LONG v = 0;
  double d = 0;
  EXPECT_EQ(E_INVALIDARG, this->early_->GetCurve2Data(&v, &d, &v, nullptr, &d));
}

// The transform: its two values and its object, nothing else. An object
// that references a host object is stored as that object, any other as its
// own IUnknown, none as null. Read back, a host object that is no proxy goes
// out as its own IDispatch, one whose proxy conversion gives no object as
// well; no transform object reads as null; without an object output only
// the two values are read.
TYPED_TEST(PatternParameters, TransformType) {
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  this->given = definition;
  auto* entity = this->template Make<rig::HostFake<Mock<IModelEntity>>>("transform's host object");
  IDispatch* selected = this->Selection("selected transform", entity);
  auto* plain = this->template Make<rig::FakeDispatch>("plain transform");
  std::vector<IUnknown*> written;
  EXPECT_CALL(*definition, SetParametersArgs(_)).Times(3).WillRepeatedly([&written](ParameterArgs args) {
    EXPECT_EQ((std::vector<int>{18, 19, 20}), GivenParameters(args));
    EXPECT_EQ(6, *std::get<18>(args));
    EXPECT_EQ(7, *std::get<19>(args));
    written.push_back(*std::get<20>(args));
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->SetTransformType(6, 7, selected));
  EXPECT_EQ(S_OK, this->early_->SetTransformType(6, 7, plain));
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"SetTransformType", DISPATCH_METHOD,
                              {rig::VarI4(6), rig::VarI4(7), rig::VarObject(nullptr)})
                      .hr);
  EXPECT_EQ((std::vector<IUnknown*>{entity->Identity(), plain->AsUnknown(), nullptr}), written);

  // A proxy whose conversion succeeds without an object, answering IDispatch itself.
  auto* silent =
      this->template Make<ParameterProxy>("proxy without an object", TypeParam::kRow.dispatchIID, this->factory_.Get());
  ON_CALL(*silent, GetEntities(_, 0, 0)).WillByDefault(Return(S_OK));
  ON_CALL(*silent, GetAutomationObject(_, _)).WillByDefault([](REFIID, void** out) {
    *out = nullptr;
    return S_OK;
  });
  ComPtr<IDispatch> silentFace;
  ASSERT_EQ(S_OK, silent->QueryInterface(IID_IDispatch, silentFace.put_void()));
  std::vector<rig::FakeObject*> transforms{plain, silent, nullptr, plain};
  std::size_t next = 0;
  EXPECT_CALL(*definition, GetParametersArgs(_)).Times(4).WillRepeatedly([&](ParameterArgs args) {
    EXPECT_EQ((std::vector<int>{18, 19, 20}), GivenParameters(args));
    *std::get<18>(args) = 16;
    *std::get<19>(args) = 17;
    rig::FakeObject* transform = transforms[next++];
    if (transform) (*std::get<20>(args) = transform->AsUnknown())->AddRef();
    return S_OK;
  });
  LONG first = 0, second = 0;
  IDispatch* object = nullptr;
  EXPECT_EQ(S_OK, this->early_->GetTransformType(&first, &second, &object));
  EXPECT_EQ(16, first);
  EXPECT_EQ(17, second);
  EXPECT_EQ(static_cast<IDispatch*>(plain), object);
  if (object) object->Release();
  object = nullptr;
  EXPECT_EQ(S_OK, this->early_->GetTransformType(&first, &second, &object));
  EXPECT_EQ(silentFace.Get(), object);
  if (object) object->Release();
  object = plain;
  EXPECT_EQ(S_OK, this->early_->GetTransformType(&first, &second, &object));
  EXPECT_EQ(nullptr, object);
  first = second = 0;
  EXPECT_EQ(S_OK, this->early_->GetTransformType(&first, &second, nullptr));
  EXPECT_EQ(std::make_pair(16, 17), std::make_pair(first, second));
  silentFace = nullptr;
  EXPECT_TRUE(this->Reports().empty());
}

// The reference occurrence goes through the occurrence suppression's
// reference occurrence where the definition has the suppression (the change
// announced on the interface it changes), through the parameters where not,
// and fails with neither; a suppression without a reference occurrence is
// that query's failure even beside the parameters. Early- and late-bound.
TYPED_TEST(PatternParameters, ReferenceOccurrenceOverTheDefinitionsInterfaces) {
  struct Case {
    const char* name;
    Has has;
    HRESULT expected;
  };
  for (const Case& c : {Case{"both", Has::Both, S_OK}, Case{"suppression only", Has::Suppression, S_OK},
                        Case{"parameters only", Has::Parameters, S_OK}, Case{"neither", Has::Neither, E_FAIL},
                        Case{"suppression without reference occurrence", Has::SuppressionWithoutReference,
                             E_NOINTERFACE}}) {
    SCOPED_TRACE(c.name);
    this->journal.clear();
    const DefinitionFaces d = this->GiveDefinition(c.has);
    Mock<IReferenceOccurrence>* occurrence = d.occurrence;
    Mock<IPatternParameters>* parameters = d.parameters;
    rig::FakeObject* definition = d.object;
    if (occurrence) {
      EXPECT_CALL(*occurrence, SetReferenceOccurrence(5)).Times(2).WillRepeatedly(Return(S_OK));
      EXPECT_CALL(*occurrence, GetReferenceOccurrence(_)).WillOnce([](LONG* out) {
        *out = 7;
        return S_OK;
      });
    }
    if (parameters) {
      if (c.has == Has::Parameters) {
        EXPECT_CALL(*parameters, SetReferenceOccurrence(5)).Times(2).WillRepeatedly(Return(S_OK));
        EXPECT_CALL(*parameters, GetParametersArgs(_)).WillOnce([](ParameterArgs args) {
          EXPECT_EQ(std::vector<int>{15}, GivenParameters(args));
          *std::get<15>(args) = 7;
          return S_OK;
        });
      } else {
        EXPECT_CALL(*parameters, SetReferenceOccurrence(_)).Times(0);
        EXPECT_CALL(*parameters, GetParametersArgs(_)).Times(0);
      }
    }
    EXPECT_EQ(c.expected, this->early_->put_ReferenceOccurrence(5));
    if (occurrence) {
      EXPECT_EQ((std::vector<std::string>{"definition", "announce reference occurrence", "complete"}),
                this->journal);
    }
    LONG read = -1;
    EXPECT_EQ(c.expected, this->early_->get_ReferenceOccurrence(&read));
    EXPECT_EQ(SUCCEEDED(c.expected) ? 7 : -1, read);
    if (SUCCEEDED(c.expected)) {
      EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"ReferenceOccurrence", DISPATCH_PROPERTYPUT,
                                  {rig::VarI4(5)})
                          .hr);
      EXPECT_TRUE(this->Reports().empty());
    } else {
      ASSERT_EQ(2u, this->Reports().size());
      EXPECT_EQ(c.expected, this->Reports()[0].hr);
      EXPECT_EQ("put_ReferenceOccurrence", this->Reports()[0].memberName.substr(
                                               this->Reports()[0].memberName.rfind(':') + 1));
      EXPECT_EQ("get_ReferenceOccurrence", this->Reports()[1].memberName.substr(
                                               this->Reports()[1].memberName.rfind(':') + 1));
      EXPECT_EQ(TypeParam::kRow.path, this->Reports()[1].sourcePath);
    }
    host::ClearErrorJournal();
    this->given = nullptr;
    testing::Mock::VerifyAndClearExpectations(definition);
  }
}

// An inserted occurrence: the object's referenced host object with the
// value, appended behind the records the host holds and written back with
// nothing else given, inside the reference-setting sequence; the reference
// the library added is released again. A null object is refused, reported,
// before the definition is looked up; the host's failed read is reported.
TYPED_TEST(PatternParameters, InsertOccurrence) {
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  this->given = definition;
  auto* earlier = this->template Make<rig::FakeUnknown>("earlier occurrence");
  auto* entity = this->template Make<rig::HostFake<Mock<IModelEntity>>>("occurrence's host object");
  IDispatch* object = this->Selection("occurrence", entity);
  EXPECT_CALL(*definition, GetParametersArgs(_))
      .WillOnce([earlier](ParameterArgs args) {
        EXPECT_EQ(std::vector<int>{17}, GivenParameters(args));
        earlier->AddRef();
        std::get<17>(args)->Add(PatternInsertedOccurrence{earlier->AsUnknown(), 1.5});
        return S_OK;
      })
      .WillOnce(Return(E_ABORT));
  EXPECT_CALL(*definition, SetParametersArgs(_)).WillOnce([earlier, entity](ParameterArgs args) {
    EXPECT_EQ(std::vector<int>{17}, GivenParameters(args));
    JInsertedOccurrenceList* records = std::get<17>(args);
    EXPECT_EQ(2, records->GetSize());
    if (records->GetSize() == 2) {
      EXPECT_EQ(earlier->AsUnknown(), (*records)[0].reference);
      EXPECT_EQ(1.5, (*records)[0].value);
      EXPECT_EQ(entity->Identity(), (*records)[1].reference);
      EXPECT_EQ(2.5, (*records)[1].value);
    }
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->InsertOccurrence(object, 2.5));
  EXPECT_EQ(1, earlier->RefCount());
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_ABORT, this->early_->InsertOccurrence(object, 2.5));
  this->ExpectReport(E_ABORT, "InsertOccurrence");
  this->journal.clear();
  EXPECT_EQ(E_INVALIDARG, this->early_->InsertOccurrence(nullptr, 1.0));
  this->ExpectReport(E_INVALIDARG, "InsertOccurrence");
  const rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"InsertOccurrence", DISPATCH_METHOD,
                                         {rig::VarObject(nullptr), rig::VarR8(1.0)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_TRUE(this->journal.empty());
  host::ClearErrorJournal();
}

// The read of the inserted occurrences fails having appended a record of an
// object it never handed out: InsertOccurrence answers the failure (reported)
// and neither reads nor releases the record's object, nothing written.
// Early- and late-bound.
TYPED_TEST(PatternParameters, AFailedReadOfTheInsertedOccurrencesIsLeftAlone) {
  auto* definition = this->template Make<ParametersOnlyDefinition>("definition");
  this->given = definition;
  auto* entity = this->template Make<rig::HostFake<Mock<IModelEntity>>>("occurrence's host object");
  IDispatch* object = this->Selection("occurrence", entity);
  rig::Leftover leftover("read occurrence");
  ON_CALL(*definition, GetParametersArgs(_)).WillByDefault([&leftover](ParameterArgs args) {
    EXPECT_EQ(S_OK, std::get<17>(args)->Add(PatternInsertedOccurrence{leftover.AsUnknown(), 1.5}));
    return rig::kRefused;
  });
  EXPECT_CALL(*definition, SetParametersArgs(_)).Times(0);
  rig::ExpectLeftAlone({{"InsertOccurrence", [&] { return this->early_->InsertOccurrence(object, 2.5); },
                         [&] {
                           return rig::Invoke(this->dispatch_.Get(), u"InsertOccurrence", DISPATCH_METHOD,
                                              {rig::VarObject(object), rig::VarR8(2.5)});
                         }}},
                       leftover);
  host::ClearErrorJournal();
}

// Null outputs are refused before the definition is looked up.
TYPED_TEST(PatternParameters, RefusesNullOutputs) {
  this->given = this->template Make<ParametersOnlyDefinition>("definition");
  LONG count = 0, value = 0;
  double number = 0;
  SAFEARRAY* curves = nullptr;
  IDispatch* reference = nullptr;
  EXPECT_EQ(E_INVALIDARG, this->early_->GetCurve1Curves(nullptr, &curves, &reference));
  EXPECT_EQ(E_INVALIDARG, this->early_->GetCurve2Curves(&count, &curves, nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->GetCurve1Data(&value, nullptr, &value, &value, &number));
  EXPECT_EQ(E_INVALIDARG, this->early_->GetTransformType(nullptr, &value, &reference));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_ReferenceOccurrence(nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Suppressed(1, nullptr));
  EXPECT_TRUE(this->journal.empty());
  host::ClearErrorJournal();
}

// The suppressed occurrences take the occurrence suppression where the
// definition has it, the parameters where not, and fail with neither. The
// suppression's change is announced on the suppression itself.
TYPED_TEST(PatternParameters, SuppressedOverTheDefinitionsInterfaces) {
  struct Case {
    const char* name;
    Has has;
  };
  for (const Case& c : {Case{"both", Has::Both}, Case{"suppression only", Has::Suppression},
                        Case{"parameters only", Has::Parameters}, Case{"neither", Has::Neither}}) {
    SCOPED_TRACE(c.name);
    this->journal.clear();
    const DefinitionFaces d = this->GiveDefinition(c.has);
    Mock<IOccurrenceSuppression>* suppression = d.suppression;
    Mock<IPatternParameters>* parameters = d.parameters;
    rig::FakeObject* definition = d.object;
    if (suppression) {
      EXPECT_CALL(*suppression, GetEntries(_, 0)).WillRepeatedly([](JOccurrenceSuppressionList* entries, LONG) {
        entries->Add(OccurrenceSuppressionEntry{0, 2, {}});
        entries->Add(OccurrenceSuppressionEntry{1, 3, {}});
        return S_OK;
      });
      EXPECT_CALL(*suppression, SetSuppressed(3, 1)).WillOnce(Return(S_OK));
      if (parameters) {
        EXPECT_CALL(*parameters, GetParametersArgs(_)).Times(0);
        EXPECT_CALL(*parameters, SetOccurrenceSuppressed(_, _)).Times(0);
      }
    } else if (parameters) {
      EXPECT_CALL(*parameters, GetParametersArgs(_)).WillRepeatedly([](ParameterArgs args) {
        EXPECT_EQ(std::vector<int>{16}, GivenParameters(args));
        std::get<16>(args)->Add(3);
        return S_OK;
      });
      EXPECT_CALL(*parameters, SetOccurrenceSuppressed(3, 1)).WillOnce(Return(S_OK));
    }
    const HRESULT expected = c.has == Has::Neither ? E_FAIL : S_OK;
    VARIANT_BOOL suppressed = 7;
    EXPECT_EQ(expected, this->early_->get_Suppressed(3, &suppressed));
    EXPECT_EQ(c.has == Has::Neither ? VARIANT_FALSE : VARIANT_TRUE, suppressed);
    // A VARIANT_BOOL of any nonzero value suppresses; late-bound as well.
    EXPECT_EQ(expected, this->early_->put_Suppressed(3, 1));
    if (suppression) {
      EXPECT_EQ((std::vector<std::string>{"definition", "definition", "announce suppression", "complete"}),
                this->journal);
    }
    this->journal.clear();
    if (c.has != Has::Neither) {
      rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"Suppressed", DISPATCH_PROPERTYGET, {rig::VarI4(2)});
      EXPECT_EQ(S_OK, late.hr);
      EXPECT_EQ(VT_BOOL, late.result.vt);
    }
    if (c.has == Has::Neither) {
      EXPECT_EQ(2u, this->Reports().size());
    } else {
      EXPECT_TRUE(this->Reports().empty());
    }
    host::ClearErrorJournal();
    this->given = nullptr;
    testing::Mock::VerifyAndClearExpectations(definition);
  }
}

// A failed suppression change still completes its announcement.
TYPED_TEST(PatternParameters, FailedSuppressionCompletesItsAnnouncement) {
  auto* definition = this->template Make<SuppressionOnlyDefinition>("suppression");
  this->given = definition;
  EXPECT_CALL(*definition, SetSuppressed(4, 0)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, this->early_->put_Suppressed(4, VARIANT_FALSE));
  EXPECT_EQ((std::vector<std::string>{"definition", "announce suppression", "complete"}), this->journal);
  host::ClearErrorJournal();
}

// An announcement the document engine refuses ends the change before the
// host's setter: its failure is returned, unreported (only the setter's own
// failure is), and nothing is completed. Both changes, early- and late-bound.
TYPED_TEST(PatternParameters, ARefusedAnnouncementIsReturnedUnreported) {
  const DefinitionFaces d = this->GiveDefinition(Has::Suppression);
  EXPECT_CALL(*d.suppression, SetSuppressed(_, _)).Times(0);
  EXPECT_CALL(*d.occurrence, SetReferenceOccurrence(_)).Times(0);
  this->announceAnswer = E_ACCESSDENIED;
  struct Case {
    const char* name;
    const char* announced;
    std::function<HRESULT()> early;
    std::function<rig::LateCall()> late;
  };
  IDispatch* dispatch = this->dispatch_.Get();
  auto* early = this->early_.Get();
  for (const Case& c :
       {Case{"Suppressed", "announce suppression", [early] { return early->put_Suppressed(4, VARIANT_TRUE); },
             [dispatch] {
               return rig::Invoke(dispatch, u"Suppressed", DISPATCH_PROPERTYPUT, {rig::VarI4(4), rig::VarBool(true)});
             }},
        Case{"ReferenceOccurrence", "announce reference occurrence",
             [early] { return early->put_ReferenceOccurrence(5); },
             [dispatch] {
               return rig::Invoke(dispatch, u"ReferenceOccurrence", DISPATCH_PROPERTYPUT, {rig::VarI4(5)});
             }}}) {
    SCOPED_TRACE(c.name);
    this->journal.clear();
    EXPECT_EQ(E_ACCESSDENIED, c.early());
    EXPECT_EQ((std::vector<std::string>{"definition", c.announced}), this->journal);
    const rig::LateCall late = c.late();
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_ACCESSDENIED, late.scode);
    EXPECT_TRUE(this->Reports().empty());
  }
  this->given = nullptr;
  testing::Mock::VerifyAndClearExpectations(d.object);
}

}  // namespace
