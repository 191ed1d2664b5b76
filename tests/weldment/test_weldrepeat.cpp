// Weld mirrors and weld patterns and their collections, end to end: the
// mirror's plane and input features, the pattern's profile with its plane
// and its input features, the pattern block of the first occurrence, the
// pattern parameters found under numbered attribute 377 (the occurrence
// members falling back to the profile's), the Add of both collections and
// AddByCurve with the builder of the first feature that has occurrences.
#include "fakes/patterns.h"
#include "fakes/sketches.h"
#include "fakes/weldment.h"
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "weldrepeat_fakes.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;
using weldrepeat_rig::Give;

template <class Own, class Automation>
class WeldRepeatItem : public rig::FaceTest<rig::FakeHostObject<testing::StrictMock<Mock<Own>>>, Automation> {
 protected:
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, path, implementation, member);
    host::ClearErrorJournal();
  }
  // The count and objects of an array of IDispatch.
  static std::vector<IDispatch*> Elements(SAFEARRAY* array) {
    std::vector<IDispatch*> elements;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      IDispatch* element = nullptr;
      SafeArrayGetElement(array, &i, &element);
      elements.push_back(element);
      if (element) element->Release();  // the array keeps its own
    }
    return elements;
  }
  const char* path = nullptr;
  const char* implementation = nullptr;
};

class WeldMirrorItem : public WeldRepeatItem<IWeldMirrorInternal, IWeldMirrorAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    mirror = Open("host mirror", DIID_WeldMirror, IID_IWeldMirrorAuto);
    path = ".\\src\\weldmirror";
    implementation = "CDWeldMirror::IWeldMirrorAutoImp";
  }
  rig::FakeHostObject<testing::StrictMock<Mock<IWeldMirrorInternal>>>* mirror = nullptr;
};

// The plane is attribute 48 (none: E_POINTER, reported; a failed read
// reported); the input features record list 49, counted and handed out as
// an array of their IDispatch (empty for none; a failed listing reported),
// every list given back. Null outputs are E_INVALIDARG before any host call.
TEST_F(WeldMirrorItem, PlaneAndInputFeatures) {
  auto* plane = Make<rig::FakeDispatch>("plane");
  auto* first = Make<rig::FakeDispatch>("first feature");
  auto* second = Make<rig::FakeDispatch>("second feature");
  weldrepeat_rig::ObjectAttributes attributes(mirror->Identity());
  weldrepeat_rig::RecordLists lists(mirror->Identity());
  attributes.attributes[48] = plane;
  lists.lists[49] = {first, second};
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_PatternPlane(&out));
  EXPECT_EQ(static_cast<IDispatch*>(plane), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"PatternPlane", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(plane), late.result.pdispVal);
  late.result.Clear();
  LONG count = 0;
  ASSERT_EQ(S_OK, early_->get_NumberInputFeatures(&count));
  EXPECT_EQ(2, count);
  SAFEARRAY* features = nullptr;
  ASSERT_EQ(S_OK, early_->GetInputFeatures(&features));
  EXPECT_EQ((std::vector<IDispatch*>{first, second}), Elements(features));
  SafeArrayDestroy(features);
  late = rig::Invoke(dispatch_.Get(), u"NumberInputFeatures", DISPATCH_PROPERTYGET);
  EXPECT_EQ(2, late.result.lVal);
  EXPECT_EQ(3, lists.givenBack);
  EXPECT_EQ(1, first->RefCount());  // every reference handed back
  EXPECT_TRUE(Reports().empty());

  lists.lists[49] = {};
  ASSERT_EQ(S_OK, early_->GetInputFeatures(&features));
  EXPECT_TRUE(Elements(features).empty());
  SafeArrayDestroy(features);
  lists.lists.clear();
  EXPECT_EQ(E_FAIL, early_->get_NumberInputFeatures(&count));
  ExpectReport(E_FAIL, "get_NumberInputFeatures");
  EXPECT_EQ(E_FAIL, early_->GetInputFeatures(&features));
  ExpectReport(E_FAIL, "GetInputFeatures");
  attributes.attributes[48] = nullptr;
  EXPECT_EQ(E_POINTER, early_->get_PatternPlane(&out));
  ExpectReport(E_POINTER, "get_PatternPlane");
  attributes.attributes.clear();
  EXPECT_EQ(E_FAIL, early_->get_PatternPlane(&out));
  ExpectReport(E_FAIL, "get_PatternPlane");
  const std::size_t reads = attributes.reads.size();
  EXPECT_EQ(E_INVALIDARG, early_->get_PatternPlane(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_NumberInputFeatures(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->GetInputFeatures(nullptr));
  EXPECT_EQ(reads, attributes.reads.size());
  EXPECT_TRUE(Reports().empty());
}

// The plane goes to slot 9 of the first occurrence's pattern block (a second
// occurrence is not asked); without occurrences E_INVALIDARG; a null plane is
// refused before any host call.
TEST_F(WeldMirrorItem, PlaneToTheFirstOccurrence) {
  using Occurrence = rig::HostFake<Mock<IPatternFeatureInternal>>;
  auto* first = Make<Occurrence>("first occurrence");
  auto* second = Make<Occurrence>("second occurrence");
  auto* plane = Make<rig::FakeDispatch>("plane");
  weldrepeat_rig::OccurrenceItems occurrences;
  EXPECT_CALL(*first, SetPatternPlane(static_cast<IUnknown*>(static_cast<IDispatch*>(plane))))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT));
  EXPECT_CALL(*second, SetPatternPlane(_)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->SetPatternPlane(plane));  // no occurrence
  occurrences.items[mirror->Identity()] = {first, second};
  EXPECT_EQ(S_OK, early_->SetPatternPlane(plane));
  EXPECT_EQ(E_ABORT, early_->SetPatternPlane(plane));
  EXPECT_EQ(E_INVALIDARG, early_->SetPatternPlane(nullptr));
  EXPECT_EQ(1, first->RefCount());
  EXPECT_TRUE(Reports().empty());
}

class WeldPatternItem : public WeldRepeatItem<IWeldPatternInternal, IWeldPatternAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    pattern = Open("host pattern", DIID_WeldPattern, IID_IWeldPatternAuto);
    path = ".\\src\\weldpattern";
    implementation = "CDWeldPattern::IWeldPatternAutoImp";
  }
  rig::FakeHostObject<testing::StrictMock<Mock<IWeldPatternInternal>>>* pattern = nullptr;
};

// The profile is attribute 2, handed out on success only; its plane is its
// IProfileInternal slot 5. Every failure and missing object on the way is
// reported.
TEST_F(WeldPatternItem, ProfileAndItsPlane) {
  auto* profile = Make<rig::HostFake<Mock<IProfileInternal>>>("profile");
  auto* plane = Make<rig::FakeDispatch>("plane");
  weldrepeat_rig::ObjectAttributes attributes(pattern->Identity());
  attributes.attributes[2] = profile;
  EXPECT_CALL(*profile, GetPlacement(_)).WillOnce(rig::GiveObject(plane)).WillOnce(Return(E_ABORT)).WillOnce(
      Return(S_OK));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->get_Profile(&out));  // the profile has no face here
  ExpectReport(E_NOINTERFACE, "get_Profile");
  ASSERT_EQ(S_OK, early_->get_PatternPlane(&out));
  EXPECT_EQ(static_cast<IDispatch*>(plane), out);
  out->Release();
  EXPECT_EQ(E_ABORT, early_->get_PatternPlane(&out));
  ExpectReport(E_ABORT, "get_PatternPlane");
  EXPECT_EQ(E_POINTER, early_->get_PatternPlane(&out));
  ExpectReport(E_POINTER, "get_PatternPlane");
  profile->Refuse(IID_IProfileInternal);
  EXPECT_EQ(E_NOINTERFACE, early_->get_PatternPlane(&out));
  ExpectReport(E_NOINTERFACE, "get_PatternPlane");

  auto* withFace = Make<rig::FakeDispatch>("profile with a face");
  attributes.attributes[2] = withFace;
  ASSERT_EQ(S_OK, early_->get_Profile(&out));
  EXPECT_EQ(static_cast<IDispatch*>(withFace), out);
  out->Release();
  attributes.attributes[2] = nullptr;
  EXPECT_EQ(E_POINTER, early_->get_Profile(&out));
  ExpectReport(E_POINTER, "get_Profile");
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"PatternPlane", DISPATCH_PROPERTYGET);
  EXPECT_EQ(E_POINTER, late.scode);
  ExpectReport(E_POINTER, "get_PatternPlane");
  EXPECT_EQ((std::vector<LONG>{2, 2, 2, 2, 2, 2, 2, 2}), attributes.reads);
}

// The input features are record list 42.
TEST_F(WeldPatternItem, InputFeatures) {
  auto* feature = Make<rig::FakeDispatch>("feature");
  weldrepeat_rig::RecordLists lists(pattern->Identity());
  lists.lists[42] = {feature};
  LONG count = 0;
  ASSERT_EQ(S_OK, early_->get_NumberOfInputFeatures(&count));
  EXPECT_EQ(1, count);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"GetInputFeatures", DISPATCH_METHOD);
  ASSERT_EQ(VT_ARRAY | VT_DISPATCH, late.result.vt);
  EXPECT_EQ(std::vector<IDispatch*>{feature}, Elements(late.result.parray));
  late.result.Clear();
  lists.refusal = E_ABORT;
  lists.lists.clear();
  EXPECT_EQ(E_ABORT, early_->get_NumberOfInputFeatures(&count));
  ExpectReport(E_ABORT, "get_NumberOfInputFeatures");
  EXPECT_EQ(2, lists.givenBack);
}

// Slot 27 reads the first of the first occurrence's two pattern values into
// the caller's output; slot 29 hands it the plane. Without an occurrence
// both are E_INVALIDARG; null arguments are refused before any host call.
TEST_F(WeldPatternItem, FirstOccurrencePatternBlock) {
  using Occurrence = rig::HostFake<Mock<IPatternFeatureInternal>>;
  auto* first = Make<Occurrence>("first occurrence");
  auto* plane = Make<rig::FakeDispatch>("plane");
  weldrepeat_rig::OccurrenceItems occurrences;
  // Both values pointer-sized, their upper halves set.
  constexpr LONG_PTR wide = rig::kWideValue + 5;
  LONG_PTR value = 0;
  EXPECT_CALL(*first, GetPatternValues(&value, testing::NotNull())).WillOnce([](LONG_PTR* a, LONG_PTR* b) {
    *a = wide;
    *b = wide + 1;
    return S_OK;
  });
  EXPECT_CALL(*first, SetPatternPlane(static_cast<IUnknown*>(static_cast<IDispatch*>(plane)))).WillOnce(
      Return(S_FALSE));
  EXPECT_EQ(E_INVALIDARG, early_->get_PatternFeatureValue(&value));
  EXPECT_EQ(E_INVALIDARG, early_->put_PatternPlane(plane));
  occurrences.items[pattern->Identity()] = {first};
  ASSERT_EQ(S_OK, early_->get_PatternFeatureValue(&value));
  EXPECT_EQ(wide, value);
  EXPECT_EQ(S_FALSE, early_->put_PatternPlane(plane));
  EXPECT_EQ(E_INVALIDARG, early_->get_PatternFeatureValue(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->put_PatternPlane(nullptr));
  EXPECT_EQ(1, first->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the pattern parameters

using ParameterArgs = std::tuple<JUnknownList*, JUnknownList*, IUnknown**, LONG*, DOUBLE*, LONG*, LONG*, DOUBLE*,
                                 JUnknownList*, IUnknown**, LONG*, DOUBLE*, LONG*, LONG*, DOUBLE*, LONG*, JLongList*,
                                 JInsertedOccurrenceList*, LONG*, LONG*, IUnknown**>;
using ParametersObject = rig::HostFake<Mock<IPatternParameters>>;

class WeldPatternParameters : public WeldPatternItem {};

// The parameters are attribute 377: a member fills its own group only (the
// second curve's data at positions 11-15). With none there the curve and
// transform members answer E_POINTER, reported, and read nothing else;
// the occurrence members read the profile's attribute 2 then.
TEST_F(WeldPatternParameters, GroupsAndLookups) {
  auto* parameters = Make<ParametersObject>("parameters");
  auto* profileParameters = Make<ParametersObject>("profile's parameters");
  weldrepeat_rig::ObjectAttributes attributes(pattern->Identity());
  attributes.attributes[377] = parameters;
  EXPECT_CALL(*parameters, SetParametersArgs(_)).WillOnce([](ParameterArgs args) {
    int given = 0;
    std::apply([&](auto... p) { ((given += p != nullptr), ...); }, args);
    EXPECT_EQ(5, given);
    EXPECT_EQ(3, *std::get<10>(args));
    EXPECT_EQ(4.5, *std::get<11>(args));
    EXPECT_EQ(6.5, *std::get<14>(args));
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->SetCurve2Data(3, 4.5, 5, 6, 6.5));
  EXPECT_EQ((std::vector<LONG>{377}), attributes.reads);

  attributes.attributes[377] = nullptr;
  attributes.attributes[2] = profileParameters;
  attributes.reads.clear();
  LONG a = 0, b = 0;
  EXPECT_EQ(E_POINTER, early_->GetTransformType(&a, &b, nullptr));
  ExpectReport(E_POINTER, "GetTransformType");
  EXPECT_EQ(E_POINTER, early_->SetCurve1Data(1, 2.0, 3, 4, 5.0));
  ExpectReport(E_POINTER, "SetCurve1Data");
  EXPECT_EQ((std::vector<LONG>{377, 377}), attributes.reads);
  EXPECT_CALL(*profileParameters, SetOccurrenceSuppressed(4, 1)).WillOnce(Return(S_OK));
  EXPECT_CALL(*profileParameters, SetReferenceOccurrence(2)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->put_Suppressed(4, VARIANT_TRUE));
  EXPECT_EQ(S_OK, early_->put_ReferenceOccurrence(2));
  EXPECT_EQ((std::vector<LONG>{377, 377, 377, 2, 377, 2}), attributes.reads);
  attributes.attributes.erase(377);  // a failed read falls back too
  attributes.attributes[2] = nullptr;
  EXPECT_EQ(E_POINTER, early_->put_ReferenceOccurrence(2));
  ExpectReport(E_POINTER, "put_ReferenceOccurrence");
  attributes.attributes.clear();
  VARIANT_BOOL suppressed = VARIANT_TRUE;
  EXPECT_EQ(E_FAIL, early_->get_Suppressed(4, &suppressed));
  ExpectReport(E_FAIL, "get_Suppressed");
  EXPECT_EQ(VARIANT_FALSE, suppressed);
  EXPECT_EQ(1, parameters->RefCount());
  EXPECT_EQ(1, profileParameters->RefCount());
}

// ---------------------------------------------------------------- the Adds

ZQ_SUITE_ROW(MirrorsIds, rig::ClassRow, WeldMirrors, ".\\src\\weldmirrors");
struct MirrorsRow : MirrorsIds {
  static HRESULT Add(IWeldMirrorsAuto* mirrors, LONG count, SAFEARRAY** features, IDispatch* object, LONG kind,
                     IDispatch** out) {
    return mirrors->Add(object, count, features, kind, out);
  }
};
ZQ_SUITE_ROW(PatternsIds, rig::ClassRow, WeldPatterns, ".\\src\\weldpatterns");
struct PatternsRow : PatternsIds {
  static HRESULT Add(IWeldPatternsAuto* patterns, LONG count, SAFEARRAY** features, IDispatch* object, LONG kind,
                     IDispatch** out) {
    return patterns->Add(count, features, object, kind, out);
  }
};

template <class Row>
class WeldRepeatAdd
    : public rig::FaceTest<rig::FakeHostObject<testing::StrictMock<Mock<typename Row::Internal>>>,
                           typename Row::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    list = this->Open("host collection", Row::kRow.dispatchIID, Row::kRow.vtableIID);
  }
  rig::FakeHostObject<testing::StrictMock<Mock<typename Row::Internal>>>* list = nullptr;
};
using RepeatRows = testing::Types<MirrorsRow, PatternsRow>;
TYPED_TEST_SUITE(WeldRepeatAdd, RepeatRows);

// Kinds 0 and 1 are the host's 1 and 2 with the features unpacked (a count
// of 0 too) and the object's identity; kind 2 or -1 is E_INVALIDARG,
// unreported, after the object's IUnknown and before any list; the output
// is nulled first. A count beyond the array, a null object or features
// pointer is refused before any host call.
TYPED_TEST(WeldRepeatAdd, KindsAndLists) {
  auto* object = this->template Make<rig::FakeDispatch>("plane or pattern");
  auto* created = this->template Make<rig::FakeDispatch>("new feature");
  std::vector<IDispatch*> made;
  for (const char* name : {"first feature", "second feature"})
    made.push_back(this->template Make<rig::FakeDispatch>(name));
  SafeArrayPtr array;
  array.Attach(rig::ObjectArray(made));
  SAFEARRAY* holder = array.Get();
  std::vector<LONG> kinds;
  EXPECT_CALL(*this->list, Add(_, _, object->AsUnknown(), _, _))
      .Times(3)
      .WillRepeatedly([&](LONG count, IUnknown** features, IUnknown*, LONG kind, IUnknown** out) {
        kinds.push_back(kind);
        for (LONG i = 0; i < count; ++i) EXPECT_EQ(made[static_cast<std::size_t>(i)], features[i]);
        return Give(created, out);
      });
  weldrepeat_rig::UnpackCounts unpacked;
  for (LONG kind : {0, 1}) {
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, TypeParam::Add(this->early_.Get(), 2, &holder, object, kind, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    out->Release();
  }
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, TypeParam::Add(this->early_.Get(), 0, &holder, object, 0, &out));
  out->Release();
  EXPECT_EQ((std::vector<LONG>{1, 2, 1}), kinds);
  EXPECT_EQ((std::vector<LONG>{2, 2, 0}), unpacked.Counts());
  for (LONG kind : {2, -1}) {
    out = created;
    EXPECT_EQ(E_INVALIDARG, TypeParam::Add(this->early_.Get(), 2, &holder, object, kind, &out));
    EXPECT_EQ(nullptr, out);
  }
  EXPECT_EQ(3u, unpacked.Counts().size());
  EXPECT_TRUE(this->Reports().empty());
  out = created;
  EXPECT_EQ(E_INVALIDARG, TypeParam::Add(this->early_.Get(), 3, &holder, object, 0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, TypeParam::Add(this->early_.Get(), 2, &holder, nullptr, 0, &out));
  EXPECT_EQ(E_INVALIDARG, TypeParam::Add(this->early_.Get(), 2, nullptr, object, 0, &out));
  EXPECT_EQ(E_INVALIDARG, TypeParam::Add(this->early_.Get(), 2, &holder, object, 0, nullptr));
  EXPECT_EQ(3u, unpacked.Counts().size());
  EXPECT_EQ(0, host::LiveObjectArrayCount());
  for (IDispatch* feature : made) EXPECT_EQ(2, static_cast<rig::FakeDispatch*>(feature)->RefCount());
}

using PatternsHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldPatternsInternal>>>;
class WeldPatternsAddByCurve : public rig::FaceTest<PatternsHost, IWeldPatternsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    patterns = Open("host patterns", DIID_WeldPatterns, IID_IWeldPatternsAuto);
  }
  HRESULT AddByCurve(LONG count, SAFEARRAY** features, LONG kind, IDispatch** out) {
    return early_->AddByCurve(count, features, kind, 0, nullptr, nullptr, 1, 1.5, 2, 3, 2.5, 0, nullptr, nullptr, 4,
                              4.5, 5, 6, 5.5, 7, 8, nullptr, 0, 0, 0, 0, 0, 0, out);
  }
  PatternsHost* patterns = nullptr;
};

using DefinitionArgs =
    std::tuple<IUnknown**, JUnknownList*, JUnknownList*, IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, JUnknownList*,
               IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, LONG, JLongList*, JInsertedOccurrenceList*, LONG, LONG,
               IUnknown*>;

// The builder comes from the first feature with occurrence items (its first
// item's object, IPatternBuilderSource slot 14); it gets the features, the
// curve sets (an empty second list and no reference) and the transform; the
// host's adder the features, the definition and the host's kind. No feature
// with items, or no feature at all: E_FAIL, reported; kind 5: E_INVALIDARG,
// unreported, the output null.
TEST_F(WeldPatternsAddByCurve, BuilderOfTheFirstFeatureWithItems) {
  auto* withoutItems = Make<rig::FakeDispatch>("feature without items");
  auto* withItems = Make<rig::FakeDispatch>("feature with items");
  auto* item = Make<rig::FakeUnknown>("occurrence item");
  auto* itemObject = Make<rig::HostFake<Mock<IPatternBuilderSource>>>("item's object");
  auto* builder = Make<rig::HostFake<Mock<IPatternsInternal>>>("builder");
  auto* definition = Make<rig::FakeUnknown>("definition");
  auto* created = Make<rig::FakeDispatch>("new pattern");
  weldrepeat_rig::OccurrenceItems occurrences;
  occurrences.items[withItems->AsUnknown()] = {item};
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve([&](IUnknown* object, IUnknown** out, LONG flag) {
    EXPECT_EQ(item->AsUnknown(), object);
    EXPECT_EQ(1, flag);
    return Give(itemObject, out);
  });
  EXPECT_CALL(*itemObject, GetPatternBuilder(_)).WillOnce([&](IPatternsInternal** out) {
    *out = builder;
    builder->AddRef();
    return S_OK;
  });
  EXPECT_CALL(*builder, CreateDefinitionArgs(_)).WillOnce([&](DefinitionArgs a) {
    EXPECT_EQ(2, std::get<1>(a)->GetSize());
    EXPECT_EQ(0, std::get<2>(a)->GetSize());
    EXPECT_EQ(nullptr, std::get<3>(a));
    EXPECT_EQ(1, std::get<4>(a));
    EXPECT_EQ(2.5, std::get<8>(a));
    EXPECT_EQ(0, std::get<9>(a)->GetSize());
    EXPECT_EQ(nullptr, std::get<10>(a));
    EXPECT_EQ(4.5, std::get<12>(a));
    EXPECT_EQ(0, std::get<16>(a));
    EXPECT_EQ(0, std::get<17>(a)->GetSize());
    EXPECT_EQ(0, std::get<18>(a)->GetSize());
    EXPECT_EQ(7, std::get<19>(a));
    EXPECT_EQ(8, std::get<20>(a));
    EXPECT_EQ(nullptr, std::get<21>(a));
    return Give(definition, std::get<0>(a));
  });
  EXPECT_CALL(*patterns, Add(2, _, definition->AsUnknown(), 2, _))
      .WillOnce([&](LONG, IUnknown** features, IUnknown*, LONG, IUnknown** out) {
        EXPECT_EQ(static_cast<IDispatch*>(withoutItems), features[0]);
        EXPECT_EQ(static_cast<IDispatch*>(withItems), features[1]);
        return Give(created, out);
      });
  SafeArrayPtr array;
  array.Attach(rig::ObjectArray({withoutItems, withItems}));
  SAFEARRAY* holder = array.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, AddByCurve(2, &holder, 1, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  EXPECT_TRUE(Reports().empty());

  out = created;
  EXPECT_EQ(E_INVALIDARG, AddByCurve(2, &holder, 5, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_FAIL, AddByCurve(1, &holder, 0, &out));  // the one feature has no items
  rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\weldpatterns",
                          "CDWeldPatterns::IWeldPatternsAutoImp", "AddByCurve");
  host::ClearErrorJournal();
  EXPECT_EQ(E_FAIL, AddByCurve(0, nullptr, 0, &out));
  rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\weldpatterns",
                          "CDWeldPatterns::IWeldPatternsAutoImp", "AddByCurve");
  host::ClearErrorJournal();
  EXPECT_EQ(1, definition->RefCount());
  EXPECT_EQ(1, builder->RefCount());
}

}  // namespace
