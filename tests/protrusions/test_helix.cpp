// Helix protrusions and cutouts with their collections, end to end: the rows
// of the common feature and collection members, the slot tables against
// PART.tlb, the profile members and the two adders.
#include <array>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/protrusions_rec.h"
#include "fakes/protrusions.h"
#include "feature_suite.h"
#include "idl/protrusions.h"
#include "profiles_setter.h"

// The helix collections' mocks, written here: their adders have more
// arguments than a generated mock can take. Each adder is one call of Added
// with its arguments in one record.
struct HelixAddCall {
  IUnknown* object;
  LONG value1;
  LONG count;
  SAFEARRAY* profiles;
  LONG value2;
  DOUBLE value3, value4, value5;
  LONG value6;
  IUnknown* second;  // null for Add
  IUnknown* third;
  std::array<VARIANT, 6> variants;
};

template <class I>
class HelixCollectionMock : public I {
 public:
  using Interface = I;
  MOCK_METHOD(HRESULT, GetApplication, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetParent, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetCount, (LONG*), (override));
  MOCK_METHOD(HRESULT, GetEnumerator, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetItem, (VARIANT, IUnknown**), (override));
  // The adder of slot 8 or 9.
  MOCK_METHOD(HRESULT, Added, (int slot, const HelixAddCall& call, IUnknown** ppFeature));

  STDMETHODIMP Add(IUnknown* object, LONG value1, LONG count, SAFEARRAY* profiles, LONG value2, DOUBLE value3,
                   DOUBLE value4, DOUBLE value5, LONG value6, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4,
                   VARIANT v5, VARIANT v6, IUnknown** ppFeature) override {
    return Added(8,
                 {object,
                  value1,
                  count,
                  profiles,
                  value2,
                  value3,
                  value4,
                  value5,
                  value6,
                  nullptr,
                  nullptr,
                  {v1, v2, v3, v4, v5, v6}},
                 ppFeature);
  }
  STDMETHODIMP AddWithTwoObjects(IUnknown* object, LONG value1, LONG count, SAFEARRAY* profiles, LONG value2,
                                 DOUBLE value3, DOUBLE value4, DOUBLE value5, LONG value6, IUnknown* second,
                                 IUnknown* third, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5,
                                 VARIANT v6, IUnknown** ppFeature) override {
    return Added(9,
                 {object,
                  value1,
                  count,
                  profiles,
                  value2,
                  value3,
                  value4,
                  value5,
                  value6,
                  second,
                  third,
                  {v1, v2, v3, v4, v5, v6}},
                 ppFeature);
  }
};

namespace {

// The helix items carry the whole common block with the profile members
// between; only the application, GetStyle and the suppress variable report.
ZQ_SUITE_ROW(HelixProtrusionRow, rig::FeatureRow, HelixProtrusion, ".\\src\\Cdhelprt", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(HelixCutoutRow, rig::FeatureRow, HelixCutout, ".\\src\\Cdhelcut", {}, rig::kQuietFeatureLines);
ZQ_SUITE_ROW(HelixProtrusionsRow, rig::CollectionRow, HelixProtrusions, ".\\src\\Cdhlprts",
             {.application = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(HelixCutoutsRow, rig::CollectionRow, HelixCutouts, ".\\src\\Cdhlcuts",
             {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(HelixProtrusion, HelixProtrusionRow);
ZQ_FEATURE_SUITE(HelixCutout, HelixCutoutRow);
ZQ_COLLECTION_SUITE(HelixProtrusions, HelixProtrusionsRow);
ZQ_COLLECTION_SUITE(HelixCutouts, HelixCutoutsRow);
}  // namespace rig

namespace {

using rig::Mock;
using rig::Recorder;
using testing::_;
using testing::Return;

// ---------------------------------------------------------------- slot tables

class HelixSlotTables : public rig::ServerTest {
 protected:
  // Slots 5-18 and 23-31 the common block, 19-22 the profile members.
  template <class Own>
  void ExpectHelix(const IID& dispatchIID, const IID& vtableIID, const char* instantiation) {
    auto* feature = Make<rig::FeatureRecorder<Own, IProfileFeatureInternal>>("host helix", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
    for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
    std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere(instantiation);
    elsewhere.push_back({"SetProfiles", "HelixProfiles.ProfilesSetter"});
    rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rows, elsewhere});
  }
  template <class Internal>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID) {
    auto* list = Make<rig::FakeHostObject<Recorder<Internal>>>("host helixes", dispatchIID, factory_.Get());
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID, rig::CommonCollectionRows<Internal>(),
                                {{"Add", "HelixAdders.AddHandsEverythingOnUnchanged"},
                                 {"AddWithTwoObjects", "HelixAdders.AddWithTwoObjectsAndItsFailures"}}});
  }
};

TEST_F(HelixSlotTables, HelixProtrusion) {
  ExpectHelix<IHelixProtrusionInternal>(DIID_HelixProtrusion, IID_IHelixProtrusionAuto, "HelixProtrusion");
}
TEST_F(HelixSlotTables, HelixCutout) {
  ExpectHelix<IHelixCutoutInternal>(DIID_HelixCutout, IID_IHelixCutoutAuto, "HelixCutout");
}
TEST_F(HelixSlotTables, HelixProtrusions) {
  ExpectCollection<IHelixProtrusionsInternal>(DIID_HelixProtrusions, IID_IHelixProtrusionsAuto);
}
TEST_F(HelixSlotTables, HelixCutouts) {
  ExpectCollection<IHelixCutoutsInternal>(DIID_HelixCutouts, IID_IHelixCutoutsAuto);
}

// ---------------------------------------------------------------- the profile members

// The twins, one type each.
struct HelixProtrusion {
  ZQ_TWIN_TYPES(HelixProtrusion, HelixProtrusions);
};
struct HelixCutout {
  ZQ_TWIN_TYPES(HelixCutout, HelixCutouts);
};

SAFEARRAY* HelixObjectArray(const std::vector<rig::FakeObject*>& objects, VARTYPE vt = VT_DISPATCH) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

template <class T>
using HelixHost =
    rig::FakeHostObject<testing::StrictMock<Mock<typename T::Own>>, testing::StrictMock<Mock<IProfileFeatureInternal>>>;

template <class T>
class HelixProfiles : public rig::FaceTest<HelixHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    helix = this->Open("host helix", T::kDispatch, T::kVtable);
  }
  Mock<IProfileFeatureInternal>& Profiles() { return *helix; }

  HelixHost<T>* helix = nullptr;
};
using HelixTwins = testing::Types<HelixProtrusion, HelixCutout>;
TYPED_TEST_SUITE(HelixProfiles, HelixTwins);

// The profile comes straight into the output; the new one goes to the host
// as its IUnknown; neither reports.
TYPED_TEST(HelixProfiles, ProfileGetterAndSetter) {
  auto& profiles = this->Profiles();
  auto* profile = this->template Make<rig::FakeDispatch>("profile");
  auto* plain = this->template Make<rig::FakeUnknown>("profile without a face");
  auto* refusing = this->template Make<rig::RefusingDispatch>("profile without identity");
  EXPECT_CALL(profiles, GetProfile(_)).WillOnce(rig::GiveObject(profile)).WillOnce(rig::GiveObject(plain));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_Profile(&out));
  EXPECT_EQ(static_cast<IDispatch*>(profile), out);
  out->Release();
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Profile(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_CALL(profiles, SetProfile(profile->AsUnknown())).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_EQ(S_OK, this->early_->put_Profile(profile));
  VARIANT value;
  value.vt = VT_DISPATCH;
  value.pdispVal = profile;
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"Profile", DISPATCH_PROPERTYPUT, {value}).hr);
  EXPECT_EQ(E_NOINTERFACE, this->early_->put_Profile(refusing));  // no host call
  EXPECT_EQ(E_INVALIDARG, this->early_->put_Profile(nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Profile(nullptr));
  EXPECT_TRUE(this->Reports().empty());
}

// The profiles reach the client as IDispatch; a feature without profiles goes
// through the unpack and the repack with none and answers an empty array.
TYPED_TEST(HelixProfiles, ProfilesGetter) {
  auto& profiles = this->Profiles();
  auto* first = this->template Make<rig::FakeDispatch>("first profile");
  auto* second = this->template Make<rig::FakeDispatch>("second profile");
  auto* plain = this->template Make<rig::FakeUnknown>("profile without a face");
  auto give = [](std::vector<rig::FakeObject*> list) {
    return [list](LONG* count, SAFEARRAY** array) {
      *count = static_cast<LONG>(list.size());
      *array = HelixObjectArray(list, VT_UNKNOWN);
      return S_OK;
    };
  };
  EXPECT_CALL(profiles, GetProfiles(_, _))
      .WillOnce(give({first, second}))
      .WillOnce(give({}))
      .WillOnce(give({first, plain}));
  LONG count = 0;
  SAFEARRAY* array = nullptr;
  ASSERT_EQ(S_OK, this->early_->GetProfiles(&count, &array));
  EXPECT_EQ(2, count);
  LONG index = 1;
  IDispatch* element = nullptr;
  SafeArrayGetElement(array, &index, &element);
  EXPECT_EQ(static_cast<IDispatch*>(second), element);
  element->Release();
  host::ClearOrdinalJournal();
  ASSERT_EQ(S_OK, this->early_->GetProfiles(&count, &array));  // replaces the caller's array
  EXPECT_EQ(0, count);
  EXPECT_EQ(0u, array->rgsabound[0].cElements);
  const auto& journal = host::OrdinalJournal();
  EXPECT_EQ(2u, journal.size());  // the unpack and the repack, with no elements
  count = 9;
  EXPECT_EQ(E_NOINTERFACE, this->early_->GetProfiles(&count, &array));
  EXPECT_EQ(9, count);
  SafeArrayDestroy(array);
  EXPECT_EQ(E_INVALIDARG, this->early_->GetProfiles(&count, nullptr));
}

// The setter refuses a count of 0 and a null array before the host is asked;
// the host receives a new array with lower bound 1 holding the profiles.
TYPED_TEST(HelixProfiles, ProfilesSetter) {
  auto* first = this->template Make<rig::FakeDispatch>("first profile");
  auto* second = this->template Make<rig::FakeDispatch>("second profile");
  rig::ExpectProfilesSetter(this->early_.Get(), this->dispatch_.Get(), this->Profiles(), first, second);
  EXPECT_TRUE(this->Reports().empty());
}

// ---------------------------------------------------------------- the adders

template <class T>
using HelixesHost = rig::FakeHostObject<testing::StrictMock<HelixCollectionMock<typename T::Collection>>>;

template <class T>
class HelixAdders : public rig::FaceTest<HelixesHost<T>, typename T::Collections> {
 protected:
  // A new host feature: its face comes from the factory when it is first
  // asked for IDispatch.
  using NewFeature = rig::FakeHostObject<Mock<typename T::Own>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    helixes = this->Open("host helixes", T::kCollectionDispatch, T::kCollectionVtable);
    axis = this->template Make<rig::FakeDispatch>("axis");
    start = this->template Make<rig::FakeDispatch>("start");
    end = this->template Make<rig::FakeDispatch>("end");
    created = this->template Make<NewFeature>("new helix", T::kDispatch, this->factory_.Get());
    profiles.Attach(HelixObjectArray({this->template Make<rig::FakeDispatch>("profile")}));
    holder = profiles.Get();
  }
  void TearDown() override {
    profiles.Reset();
    rig::FaceTest<HelixesHost<T>, typename T::Collections>::TearDown();
  }
  HelixCollectionMock<typename T::Collection>& Collection() { return *helixes; }

  HelixesHost<T>* helixes = nullptr;
  rig::FakeDispatch *axis = nullptr, *start = nullptr, *end = nullptr;
  NewFeature* created = nullptr;
  SafeArrayPtr profiles;
  SAFEARRAY* holder = nullptr;
};
TYPED_TEST_SUITE(HelixAdders, HelixTwins);

VARIANT Var(VARTYPE vt, LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  v.lVal = value;
  return v;
}

// The host receives the caller's very array and count, every value unchanged
// and in order (VARIANTs of any type), the objects as their IUnknown; the new
// feature's automation face reaches the caller with one reference.
TYPED_TEST(HelixAdders, AddHandsEverythingOnUnchanged) {
  auto& collection = this->Collection();
  const VARIANT missing = Var(VT_ERROR, static_cast<LONG>(DISP_E_PARAMNOTFOUND));
  EXPECT_CALL(collection, Added(8, _, _)).WillOnce([&](int, const HelixAddCall& c, IUnknown** out) {
    EXPECT_EQ(this->axis->AsUnknown(), c.object);
    EXPECT_EQ(11, c.value1);
    EXPECT_EQ(1, c.count);
    EXPECT_EQ(this->holder, c.profiles);  // the caller's array itself
    EXPECT_EQ(12, c.value2);
    EXPECT_EQ(0.5, c.value3);
    EXPECT_EQ(1.5, c.value4);
    EXPECT_EQ(2.5, c.value5);
    EXPECT_EQ(13, c.value6);
    const VARTYPE types[] = {VT_EMPTY, VT_ERROR, VT_I4, VT_BOOL, VT_R8, VT_I2};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(types[i], c.variants[i].vt) << i;
    EXPECT_EQ(3, c.variants[2].lVal);
    this->created->AddRef();
    *out = this->created->Identity();
    return S_OK;
  });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->Add(this->axis, 11, 1, &this->holder, 12, 0.5, 1.5, 2.5, 13, Var(VT_EMPTY, 0), missing,
                                    Var(VT_I4, 3), rig::VarBool(true), rig::VarR8(4.0), rig::VarI2(5), &out));
  ASSERT_NE(nullptr, out);
  EXPECT_NE(nullptr, this->created->Face());  // a new aggregate over the new feature
  ComPtr<IDispatch> face;
  this->created->QueryInterface(IID_IDispatch, face.put_void());
  EXPECT_EQ(face.Get(), out);
  face = nullptr;
  EXPECT_EQ(2, this->created->RefCount());  // the test's and the caller's
  out->Release();
  EXPECT_TRUE(this->Reports().empty());
}

// Late-bound, the six VARIANTs may be left out: the host receives them as
// missing arguments.
TYPED_TEST(HelixAdders, LateBoundWithTheVariantsLeftOut) {
  auto& collection = this->Collection();
  EXPECT_CALL(collection, Added(8, _, _)).WillOnce([&](int, const HelixAddCall& c, IUnknown** out) {
    EXPECT_EQ(this->holder, c.profiles);
    EXPECT_EQ(6, c.value6);
    for (const VARIANT& v : c.variants) EXPECT_EQ(VT_ERROR, v.vt);
    this->created->AddRef();
    *out = this->created->Identity();
    return S_OK;
  });
  VARIANT object;
  object.vt = VT_DISPATCH;
  object.pdispVal = this->axis;
  VARIANT array;
  array.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  array.pparray = &this->holder;
  rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {object, rig::VarI4(1), rig::VarI4(1), array, rig::VarI4(2), rig::VarR8(3.0),
                                    rig::VarR8(4.0), rig::VarR8(5.0), rig::VarI4(6)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_NE(nullptr, late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(1, this->created->RefCount());
}

// The second adder takes two more objects; any object without an identity,
// a null object or a count the array does not hold stops the call before the
// host sees it; the host's failure and a new feature without a face come back
// unreported.
TYPED_TEST(HelixAdders, AddWithTwoObjectsAndItsFailures) {
  auto& collection = this->Collection();
  const VARIANT none = Var(VT_EMPTY, 0);
  auto* faceless = this->template Make<rig::FakeUnknown>("new helix without a face");
  EXPECT_CALL(collection, Added(9, _, _))
      .WillOnce([&](int, const HelixAddCall& c, IUnknown** out) {
        EXPECT_EQ(this->axis->AsUnknown(), c.object);
        EXPECT_EQ(this->start->AsUnknown(), c.second);
        EXPECT_EQ(this->end->AsUnknown(), c.third);
        this->created->AddRef();
        *out = this->created->Identity();
        return S_OK;
      })
      .WillOnce(Return(E_ABORT))
      .WillOnce([&](int, const HelixAddCall&, IUnknown** out) {
        faceless->AddRef();
        *out = faceless;
        return S_OK;
      });
  auto add = [&](IDispatch* object, IDispatch* second, IDispatch* third, LONG count, SAFEARRAY** profiles,
                 IDispatch** out) {
    return this->early_->AddWithTwoObjects(object, 1, count, profiles, 2, 3.0, 4.0, 5.0, 6, second, third, none, none,
                                           none, none, none, none, out);
  };
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, add(this->axis, this->start, this->end, 1, &this->holder, &out));
  out->Release();
  EXPECT_EQ(E_ABORT, add(this->axis, this->start, this->end, 1, &this->holder, &out));
  EXPECT_EQ(E_NOINTERFACE, add(this->axis, this->start, this->end, 1, &this->holder, &out));
  EXPECT_TRUE(this->Reports().empty());
  // Stopped before the host (no call is left expected).
  auto* refusing = this->template Make<rig::RefusingDispatch>("object without identity");
  EXPECT_EQ(E_NOINTERFACE, add(this->axis, this->start, refusing, 1, &this->holder, &out));
  EXPECT_EQ(E_INVALIDARG, add(this->axis, nullptr, this->end, 1, &this->holder, &out));
  EXPECT_EQ(E_INVALIDARG, add(this->axis, this->start, this->end, 2, &this->holder, &out));
  EXPECT_EQ(E_INVALIDARG, add(this->axis, this->start, this->end, 1, nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, add(this->axis, this->start, this->end, 1, &this->holder, nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(nullptr, 1, 1, &this->holder, 2, 3.0, 4.0, 5.0, 6, none, none, none, none,
                                            none, none, &out));
  EXPECT_TRUE(this->Reports().empty());
}

// ---------------------------------------------------------------- the own interface

// A host object that passes every identifier it does not know on to the
// automation object, the helix's own-interface identifier among them.
class PassingHelix : public rig::FakeHostObject<Mock<IFeatureInternal>> {
 public:
  explicit PassingHelix(IDispatchObjectFactory* factory)
      : FakeHostObject("helix that passes queries on", DIID_HelixProtrusion, factory) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    const HRESULT hr = FakeHostObject::QueryInterface(riid, ppv);
    if (hr != E_NOINTERFACE || !Face()) return hr;
    return Face()->QueryInterface(riid, ppv);
  }
};

// Asked for its own interface, such a host object would hand back the
// automation interface itself: the members answer E_NOINTERFACE instead of
// calling themselves.
class HelixOwnInterface : public rig::ServerTest {};

TEST_F(HelixOwnInterface, AnAnswerFromTheAutomationObjectItselfIsRefused) {
  auto* helix = Make<PassingHelix>(factory_.Get());
  ASSERT_EQ(S_OK, helix->EnsureFace());
  auto early = rig::EarlyBound<IHelixProtrusionAuto>(helix->Face(), IID_IHelixProtrusionAuto);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early->get_Application(&out));
  EXPECT_EQ(E_NOINTERFACE, early->get_Parent(&out));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
