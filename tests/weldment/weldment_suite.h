// The weldment feature run (src/weldment/WeldmentShared.h), tested once for
// every weldment feature class in the item form: a class's test file states
// one row and instantiates the suite with it.
//
//   // IFilletWeldInternal, the class's own interface, is what its mock plays.
//   ZQ_SUITE_ROW(FilletWeldRow, rig::WeldmentRow, FilletWeld, ".\\src\\weldbeadfillet");
//   namespace rig {
//   INSTANTIATE_TYPED_TEST_SUITE_P(FilletWeld, WeldmentFeatureRun, FilletWeldRow);
//   }
//
// Every test goes end to end (host feature -> factory -> automation object ->
// member -> internal call or host service), early-bound and late-bound, and
// the fixture checks that every fake's reference count comes back. The
// feature's occurrence items are the fixture's `items_`, listed by the
// part-modelling services as the host lists them (a new task-allocated array
// of references).
#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common_slots.h"
#include "fakes/documents.h"
#include "fakes/features.h"
#include "fakes/proxies.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partutility.h"
#include "host_journal.h"
#include "hostfake.h"

namespace rig {

using WeldmentRow = ClassRow;

// The host feature: its own interface and IFeatureInternal (strict: a call a
// test does not expect fails it) and the text source's model interface.
template <class Internal>
using WeldmentHost = FakeHostObject<testing::StrictMock<Mock<Internal>>, testing::StrictMock<Mock<IFeatureInternal>>,
                                    testing::NiceMock<Mock<IModelInternal>>>;
// An occurrence item of a weldment feature.
using OccurrenceItem = HostFake<Mock<IFeatureInternal>, Mock<IStyledElement>, Mock<IFeatureStyleSource>,
                                Mock<IExtentFeatureInternal>>;

// The feature's occurrence items as the part-modelling services (37028) list
// them while the object lives: `items` at the time of each call, each with a
// reference of the list's, in a task-allocated array (none: no array).
class OccurrenceListing {
 public:
  OccurrenceListing(const std::vector<OccurrenceItem*>& items, IUnknown* feature)
      : ordinal_([&items, feature, this](IUnknown* object, LONG* count, IUnknown*** out) {
          EXPECT_EQ(feature, object);
          ++calls_;
          *count = static_cast<LONG>(items.size());
          *out = nullptr;
          if (items.empty()) return S_OK;
          auto** array = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * items.size()));
          for (std::size_t i = 0; i < items.size(); ++i) {
            array[i] = items[i]->Identity();
            array[i]->AddRef();
          }
          *out = array;
          return S_OK;
        }) {}
  int Calls() const { return calls_; }

 private:
  int calls_ = 0;
  host::ScopedOrdinal<host::Module::PartModelling, 37028> ordinal_;
};

// A VT_DISPATCH array of the objects (a null one leaves its place empty), as a
// client hands lists in; VT_UNKNOWN as the host hands them out.
inline SAFEARRAY* ObjectArray(const std::vector<IDispatch*>& objects, VARTYPE type = VT_DISPATCH) {
  SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
  return array;
}

template <class Row>
class WeldmentFeatureRun : public FaceTest<WeldmentHost<typename Row::Internal>, typename Row::Automation> {
 public:
  using Automation = typename Row::Automation;
  static constexpr const WeldmentRow& kRow = Row::kRow;

 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    feature_ = this->Open("host weldment feature", kRow.dispatchIID, kRow.vtableIID);
    ASSERT_TRUE(this->early_);
    listing_ = std::make_unique<OccurrenceListing>(items_, feature_->Identity());
  }
  void TearDown() override {
    listing_.reset();
    items_.clear();
    FaceTest<WeldmentHost<typename Row::Internal>, Automation>::TearDown();
  }

  Mock<typename Row::Internal>& OwnMock() { return *feature_; }
  Mock<IFeatureInternal>& FeatureMock() { return *feature_; }
  IUnknown* Outer() { return feature_->Identity(); }
  OccurrenceItem* AddItem(const char* name) {
    items_.push_back(this->template Make<OccurrenceItem>(name));
    return items_.back();
  }
  // Exactly one report of hr under the member's qualified name (no line stated).
  void ExpectReport(HRESULT hr, const char* member) {
    ExpectMemberReport(hr, kReportsWithoutLine, kRow.path, kRow.implementation, member);
    host::ClearErrorJournal();
  }
  static void ExpectLateFailure(const LateCall& call, HRESULT hr) {
    EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
    EXPECT_EQ(hr, call.scode);
  }

  WeldmentHost<typename Row::Internal>* feature_ = nullptr;
  std::vector<OccurrenceItem*> items_;
  std::unique_ptr<OccurrenceListing> listing_;
};

// The parts of the run a class's interface has: the models carry its opening
// and attribute sets only, a label no association, style or item members.
template <class A>
concept HasRunNames = requires(A* a, BSTR* text) { a->get_NameText(text); };
template <class A>
concept HasRunValues = requires(A* a, VARIANT_BOOL* flag) { a->get_FeatureEntryTwelve(flag); };
template <class A>
concept HasRunAssociation = requires(A* a) { a->ProcessFeatureWithTarget(nullptr); };
template <class A>
concept HasItemStyle = requires(A* a, IDispatch** style) { a->GetStyle(style); };
template <class A>
concept HasItemMembers = requires(A* a, IDispatch** out) { a->get_Edges(0, out); };

TYPED_TEST_SUITE_P(WeldmentFeatureRun);

// The application through the own interface on success only (a failed
// IDispatch query reported); the parent straight into the output, from the
// part-modelling services' lookup (12045) only when own slot 4 fails.
TYPED_TEST_P(WeldmentFeatureRun, ApplicationAndParent) {
  using testing::_;
  using testing::Return;
  auto* application = this->template Make<FakeDispatch>("application");
  auto* model = this->template Make<FakeDispatch>("model");
  auto* plain = this->template Make<FakeUnknown>("object without a face");
  auto& own = this->OwnMock();
  EXPECT_CALL(own, GetApplication(_)).WillOnce(GiveObject(application)).WillOnce(GiveObject(application)).WillOnce(
      GiveObject(plain));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(application), out);
  out->Release();
  LateCall late = Invoke(this->dispatch_.Get(), u"Application", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(application), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Application(&out));
  this->ExpectReport(E_NOINTERFACE, "get_Application");

  int lookups = 0;
  host::ScopedOrdinal<host::Module::PartModelling, 12045> lookup([&](IUnknown* object, REFIID riid, void** parent) {
    ++lookups;
    EXPECT_EQ(this->Outer(), object);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    model->AddRef();
    *parent = model->AsUnknown();
    return S_OK;
  });
  EXPECT_CALL(own, GetParent(_))
      .WillOnce(GiveObject(model))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK));
  ASSERT_EQ(S_OK, this->early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(model), out);
  out->Release();
  EXPECT_EQ(0, lookups);
  ASSERT_EQ(S_OK, this->early_->get_Parent(&out));  // slot 4 failed: the lookup's parent
  EXPECT_EQ(static_cast<IDispatch*>(model), out);
  out->Release();
  EXPECT_EQ(1, lookups);
  late = Invoke(this->dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(model), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_POINTER, this->early_->get_Parent(&out));  // slot 4 succeeded without a parent: no lookup
  EXPECT_EQ(2, lookups);
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Parent(nullptr));
}

// The name is the part-modelling services' text (form 0) and is written up to
// its first NUL; the display texts are those of the text source (form 1, and
// the label text).
TYPED_TEST_P(WeldmentFeatureRun, NamesAndTexts) {
  if constexpr (!HasRunNames<typename TestFixture::Automation>) {
    GTEST_SKIP() << "not a member of this class";
  } else {
    std::vector<std::string> seen;
    host::ScopedOrdinal<host::Module::PartModelling, 13014> reader([&](IUnknown* object, GUserText* text, LONG form) {
      EXPECT_EQ(this->Outer(), object);
      seen.push_back("name form " + std::to_string(form));
      *text = form == 0 ? u"Bead1#" : u"Weld bead 1";
      return S_OK;
    });
    host::ScopedOrdinal<host::Module::PartModelling, 13041> label([&](IUnknown* object, GUserText* text) {
      EXPECT_EQ(this->Outer(), object);
      seen.push_back("label");
      *text = u"Label";
      return S_OK;
    });
    host::ScopedOrdinal<host::Module::PartModelling, 13025> writer([&](IUnknown* object, const GUserText* text) {
      EXPECT_EQ(this->Outer(), object);
      seen.push_back("write " + text->GetAnsi() + "/" + std::to_string(text->GetNumChars()));
      return S_OK;
    });
    BSTR text = nullptr;
    ASSERT_EQ(S_OK, this->early_->get_Name(&text));
    EXPECT_EQ(std::u16string(u"Bead1#"), std::u16string(text, SysStringLen(text)));
    SysFreeString(text);
    ASSERT_EQ(S_OK, this->early_->get_NameText(&text));
    EXPECT_EQ(std::u16string(u"Weld bead 1"), std::u16string(text, SysStringLen(text)));
    SysFreeString(text);
    LateCall late = Invoke(this->dispatch_.Get(), u"LabelText", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_BSTR, late.result.vt);
    EXPECT_EQ(std::u16string(u"Label"), std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));
    late.result.Clear();

    BStr withNul;
    withNul.Attach(SysAllocStringLen(u"Bead\0tail", 9));
    EXPECT_EQ(S_OK, this->early_->put_Name(withNul.Get()));
    VARIANT name;
    name.vt = VT_BSTR;
    name.bstrVal = withNul.Get();
    EXPECT_EQ(S_OK, Invoke(this->dispatch_.Get(), u"Name", DISPATCH_PROPERTYPUT, {name}).hr);
    EXPECT_EQ((std::vector<std::string>{"name form 0", "name form 1", "label", "write Bead/4", "write Bead/4"}), seen);
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The flag: an internal 1 is VARIANT_TRUE, 2 VARIANT_FALSE; the one-output
// getter hands the host the caller's output.
TYPED_TEST_P(WeldmentFeatureRun, FlagAndOneOutput) {
  if constexpr (!HasRunValues<typename TestFixture::Automation>) {
    GTEST_SKIP() << "not a member of this class";
  } else {
    using testing::_;
    using testing::DoAll;
    using testing::Return;
    using testing::SetArgPointee;
    auto& feature = this->FeatureMock();
    EXPECT_CALL(feature, GetFlag(_))
        .WillOnce(DoAll(SetArgPointee<0>(SHORT{1}), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(SHORT{2}), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(SHORT{1}), Return(S_OK)));
    VARIANT_BOOL flag = 7;
    ASSERT_EQ(S_OK, this->early_->get_FeatureEntryTwelve(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
    ASSERT_EQ(S_OK, this->early_->get_FeatureEntryTwelve(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryTwelve", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_BOOL, late.result.vt);
    EXPECT_EQ(VARIANT_TRUE, late.result.boolVal);
    LONG_PTR value = 0;
    EXPECT_CALL(feature, GetOneValue(&value)).WillOnce(DoAll(SetArgPointee<0>(kWideValue), Return(S_FALSE)));
    EXPECT_EQ(S_FALSE, this->early_->get_FeatureEntryTwenty(&value));
    EXPECT_EQ(kWideValue, value);
  }
}

// The association: Nothing hands the part-modelling services' one-feature
// form (37210) a null target and asks no map; an object its host object from
// the document's automation-object map; the map's failure ends it.
TYPED_TEST_P(WeldmentFeatureRun, Association) {
  if constexpr (!HasRunAssociation<typename TestFixture::Automation>) {
    GTEST_SKIP() << "not a member of this class";
  } else {
    using testing::_;
    using testing::Return;
    auto* map = this->template Make<HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
    auto* target = this->template Make<FakeDispatch>("target");
    auto* hostTarget = this->template Make<FakeUnknown>("host object of the target");
    int services = 0;
    host::ScopedOrdinal<host::Module::DocumentEngine, 1518> service([&](IUnknown* object, REFIID riid, void** out) {
      ++services;
      EXPECT_EQ(this->Outer(), object);
      EXPECT_TRUE(IsEqualIID(IID_IAutomationObjectMap, riid));
      *out = static_cast<IAutomationObjectMap*>(map);
      map->AddRef();
      return S_OK;
    });
    std::vector<IUnknown*> targets;
    host::ScopedOrdinal<host::Module::PartModelling, 37210> process([&](IUnknown* feature, IUnknown* t) {
      EXPECT_EQ(this->Outer(), feature);
      targets.push_back(t);
      return S_OK;
    });
    EXPECT_EQ(S_OK, this->early_->ProcessFeatureWithTarget(nullptr));
    EXPECT_EQ(0, services);
    EXPECT_CALL(*map, GetHostObject(target->AsUnknown(), _)).Times(2).WillRepeatedly([&](IUnknown*, IUnknown** out) {
      *out = hostTarget;
      return S_OK;
    });
    EXPECT_EQ(S_OK, this->early_->ProcessFeatureWithTarget(target));
    EXPECT_EQ(S_OK,
              Invoke(this->dispatch_.Get(), u"ProcessFeatureWithTarget", DISPATCH_METHOD, {VarObject(target)}).hr);
    EXPECT_EQ((std::vector<IUnknown*>{nullptr, hostTarget->AsUnknown(), hostTarget->AsUnknown()}), targets);
    EXPECT_CALL(*map, GetHostObject(_, _)).WillOnce(Return(E_ABORT));
    EXPECT_EQ(E_ABORT, this->early_->ProcessFeatureWithTarget(target));
    EXPECT_EQ(3u, targets.size());
    EXPECT_TRUE(this->Reports().empty());
  }
}

// GetStyle reads the style of the first occurrence item (its style source's
// carrier, or the item itself); a feature without items has no style (S_OK,
// a null output); a null output is reported.
TYPED_TEST_P(WeldmentFeatureRun, StyleOfTheFirstItem) {
  if constexpr (!HasItemStyle<typename TestFixture::Automation>) {
    GTEST_SKIP() << "not a member of this class";
  } else {
    using testing::_;
    using testing::Return;
    auto* style = this->template Make<FakeDispatch>("style");
    auto* carrierStyle = this->template Make<FakeDispatch>("carrier's style");
    auto* carrier = this->template Make<HostFake<Mock<IStyledElement>>>("style carrier");
    ON_CALL(*carrier, GetStyle(_)).WillByDefault(GiveObject(carrierStyle));
    IUnknown* sourceAsked = nullptr;
    host::ScopedOrdinal<host::Module::PartUtility, 1024> carrierOf([&](IUnknown* source, IUnknown** out) {
      sourceAsked = source;
      *out = carrier->Identity();
      carrier->AddRef();
      return S_OK;
    });
    EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr));
    this->ExpectReport(E_INVALIDARG, "GetStyle");
    EXPECT_EQ(0, this->listing_->Calls());

    FakeDispatch sentinel;
    IDispatch* out = &sentinel;
    ASSERT_EQ(S_OK, this->early_->GetStyle(&out));  // no item
    EXPECT_EQ(nullptr, out);

    OccurrenceItem* first = this->AddItem("first item");
    OccurrenceItem* second = this->AddItem("second item");
    EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*second), GetStyle(_)).Times(0);
    ASSERT_EQ(S_OK, this->early_->GetStyle(&out));  // the first item's style source
    EXPECT_EQ(static_cast<IDispatch*>(carrierStyle), out);
    out->Release();
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IFeatureStyleSource*>(static_cast<Mock<IFeatureStyleSource>*>(first))),
              sourceAsked);
    first->Refuse(IID_IFeatureStyleSource);
    EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*first), GetStyle(_)).WillOnce(GiveObject(style));
    LateCall late = Invoke(this->dispatch_.Get(), u"GetStyle", DISPATCH_METHOD);
    EXPECT_EQ(static_cast<IDispatch*>(style), late.result.pdispVal);  // the item is its own carrier
    late.result.Clear();
    first->Refuse(IID_IStyledElement);
    EXPECT_EQ(E_FAIL, this->early_->GetStyle(&out));
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The edges, faces, faces by ray and six values of the feature's single
// occurrence item (IFeatureInternal 8-11), the objects straight into the
// output; with two items or none each is E_FAIL and no item is asked.
TYPED_TEST_P(WeldmentFeatureRun, OccurrenceMembers) {
  if constexpr (!HasItemMembers<typename TestFixture::Automation>) {
    GTEST_SKIP() << "not a member of this class";
  } else {
    using testing::_;
    using testing::Return;
    auto* edges = this->template Make<FakeDispatch>("edges");
    auto* faces = this->template Make<FakeDispatch>("faces");
    IDispatch* out = nullptr;
    EXPECT_EQ(E_FAIL, this->early_->get_Edges(1, &out));  // no item
    EXPECT_EQ(E_FAIL, this->early_->FeatureEntryEleven(1, 2, 3, 4, 5, 6));

    OccurrenceItem* item = this->AddItem("the item");
    auto& itemFeature = static_cast<Mock<IFeatureInternal>&>(*item);
    EXPECT_CALL(itemFeature, GetEdges(7, _)).Times(2).WillRepeatedly(GiveObject(edges));
    EXPECT_CALL(itemFeature, GetFaces(9, _)).WillOnce(GiveObject(faces));
    EXPECT_CALL(itemFeature, GetFacesByRay(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, _)).WillOnce(GiveObject(faces));
    EXPECT_CALL(itemFeature, ApplySixValues(kWideValue + 1, 2, 3, 4, 5, 6)).WillOnce(Return(S_FALSE));
    ASSERT_EQ(S_OK, this->early_->get_Edges(7, &out));
    EXPECT_EQ(static_cast<IDispatch*>(edges), out);
    out->Release();
    LateCall late = Invoke(this->dispatch_.Get(), u"Edges", DISPATCH_PROPERTYGET, {VarI4(7)});
    EXPECT_EQ(static_cast<IDispatch*>(edges), late.result.pdispVal);
    late.result.Clear();
    ASSERT_EQ(S_OK, this->early_->get_Faces(9, &out));
    EXPECT_EQ(static_cast<IDispatch*>(faces), out);
    out->Release();
    ASSERT_EQ(S_OK, this->early_->get_FacesByRay(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, &out));
    out->Release();
    EXPECT_EQ(S_FALSE, this->early_->FeatureEntryEleven(kWideValue + 1, 2, 3, 4, 5, 6));

    OccurrenceItem* second = this->AddItem("second item");
    for (OccurrenceItem* each : {item, second}) {
      auto& mock = static_cast<Mock<IFeatureInternal>&>(*each);
      EXPECT_CALL(mock, GetEdges(_, _)).Times(0);
      EXPECT_CALL(mock, GetFaces(_, _)).Times(0);
      EXPECT_CALL(mock, GetFacesByRay(_, _, _, _, _, _, _)).Times(0);
      EXPECT_CALL(mock, ApplySixValues(_, _, _, _, _, _)).Times(0);
    }
    EXPECT_EQ(E_FAIL, this->early_->get_Edges(7, &out));
    EXPECT_EQ(E_FAIL, this->early_->get_Faces(9, &out));
    EXPECT_EQ(E_FAIL, this->early_->get_FacesByRay(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, &out));
    EXPECT_EQ(E_FAIL, this->early_->FeatureEntryEleven(1, 2, 3, 4, 5, 6));
    this->ExpectLateFailure(Invoke(this->dispatch_.Get(), u"Faces", DISPATCH_PROPERTYGET, {VarI4(9)}), E_FAIL);
    EXPECT_EQ(E_INVALIDARG, this->early_->get_Edges(7, nullptr));
    EXPECT_TRUE(this->Reports().empty());
  }
}

REGISTER_TYPED_TEST_SUITE_P(WeldmentFeatureRun, ApplicationAndParent, NamesAndTexts, FlagAndOneOutput, Association,
                            StyleOfTheFirstItem, OccurrenceMembers);

// The slot-table rows of the weldment feature run (its members that reach
// the host's interfaces one to one); the members the suite covers are
// WeldmentRowsElsewhere().
template <class Own>
std::vector<SlotRow> WeldmentFeatureRows() {
  using F = IFeatureInternal;
  return {{"get_Application", {Slot<Own>(3, {"out"})}},
          {"get_Parent", {Slot<Own>(4, {"out"})}},
          {"get_Name", {}},
          {"put_Name", {}},
          {"get_NameText", {Slot<IModelInternal>(80, {"out"})}},
          {"get_LabelText", {Slot<IModelInternal>(80, {"out"})}},
          {"get_AttributeSets", {}},
          {"IsAttributeSetPresent", {}},
          {"FeatureEntryThree", {Slot<F>(3, {kClientArgs})}},
          {"FeatureEntryFour", {Slot<F>(4, {kClientArgs})}},
          {"get_FeatureEntryTwelve", {Slot<F>(12, {kClientArgs})}},
          {"FeatureEntryThirteen", {Slot<F>(13, {kClientArgs})}},
          {"FeatureEntryFourteen", {Slot<F>(14, {kClientArgs})}},
          {"FeatureEntryTwentyOne", {Slot<F>(21, {kClientArgs})}},
          {"get_FeatureEntryTwenty", {Slot<F>(20, {kClientArgs})}}};
}
inline std::vector<Elsewhere> WeldmentRowsElsewhere(const std::string& instantiation) {
  const std::string suite = instantiation + "/WeldmentFeatureRun.";
  return {{"ProcessFeatureWithTarget", suite + "Association"}, {"GetStyle", suite + "StyleOfTheFirstItem"},
          {"get_Edges", suite + "OccurrenceMembers"},         {"get_Faces", suite + "OccurrenceMembers"},
          {"get_FacesByRay", suite + "OccurrenceMembers"},    {"FeatureEntryEleven", suite + "OccurrenceMembers"}};
}

// The slot-table tests of the weldment classes: a feature's table is the
// run's rows and `own` over a feature recorder, a collection's the common
// collection rows; `elsewhere` names the tests of the members left out.
class WeldmentTables : public ServerTest {
 protected:
  template <class I>
  void ExpectFeatureTable(const IID& dispatchIID, const IID& vtableIID, const std::vector<SlotRow>& own,
                          std::vector<Elsewhere> elsewhere) {
    auto* feature = Make<FeatureRecorder<I>>("host feature", dispatchIID, factory_.Get());
    std::vector<SlotRow> rows = WeldmentFeatureRows<I>();
    rows.insert(rows.end(), own.begin(), own.end());
    ExpectSlotTable(feature, {dispatchIID, vtableIID, rows, std::move(elsewhere)});
  }
  template <class I>
  void ExpectCollectionTable(const IID& dispatchIID, const IID& vtableIID, std::vector<Elsewhere> elsewhere) {
    auto* list = Make<FakeHostObject<Recorder<I>>>("host collection", dispatchIID, factory_.Get());
    ExpectSlotTable(list, {dispatchIID, vtableIID, CommonCollectionRows<I>(), std::move(elsewhere)});
  }
};

}  // namespace rig
