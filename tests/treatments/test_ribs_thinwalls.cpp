// Ribs and thin walls with their collections, end to end: the rows of the
// common feature and collection members, the slot tables against PART.tlb,
// the profiles setter of the ribs and web networks, the thin wall's face
// list, and the two Adds that hand their values on unchanged.
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host_journal.h"
#include "idl/treatments.h"
#include "profiles_setter.h"

namespace {

// Both items: every lookup reports.
ZQ_SUITE_ROW(RibRow, rig::FeatureRow, Rib, ".\\src\\Cdrib", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(ThinwallRow, rig::FeatureRow, Thinwall, ".\\src\\Cdthwall", {}, rig::kEveryFeatureLine);
// Both collections: the application, the parent and Item report.
ZQ_SUITE_ROW(RibsRow, rig::CollectionRow, Ribs, ".\\src\\Cdribs", rig::kApplicationParentItemLines);
ZQ_SUITE_ROW(ThinwallsRow, rig::CollectionRow, Thinwalls, ".\\src\\Cdthwals", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Rib, RibRow);
ZQ_FEATURE_SUITE(Thinwall, ThinwallRow);
ZQ_COLLECTION_SUITE(Ribs, RibsRow);
ZQ_COLLECTION_SUITE(Thinwalls, ThinwallsRow);
}  // namespace rig

namespace {

using rig::Mock;
using testing::_;
using testing::Return;

class RibSlotTables : public rig::ServerTest {};

// Slots 5-14 are the rib's own, each to one slot of its host interface (13
// to 15 and 14 to 14); the profile members sit at 29-30 and 37-38.
TEST_F(RibSlotTables, Rib) {
  using R = IRibInternal;
  auto* rib = Make<rig::FeatureRecorder<R, IProfileFeatureInternal>>("host rib", DIID_Rib, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<R>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  const struct {
    const char* member;
    int slot;
  } own[] = {{"RibEntrySix", 6},     {"RibEntrySeven", 7},    {"RibEntryEight", 8},     {"RibEntryNine", 9},
             {"RibEntryTen", 10},    {"RibEntryEleven", 11},  {"RibEntryTwelve", 12},   {"RibEntryThirteen", 13},
             {"RibEntryFifteen", 15}, {"RibEntryFourteen", 14}};
  for (const auto& o : own) rows.push_back({o.member, {rig::Slot<R>(o.slot, {rig::kClientArgs})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Rib");
  elsewhere.push_back({"SetProfiles", "RibProfiles.ProfilesSetter"});
  rig::ExpectSlotTable(rib, {DIID_Rib, IID_IRibAuto, rows, elsewhere});
}

// Add hands the profile's identity and its values on unchanged.
TEST_F(RibSlotTables, Ribs) {
  using I = IRibsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host ribs", DIID_Ribs, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {rig::Slot<I>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_Ribs, IID_IRibsAuto, rows});
}

// Slots 5-10 are the thin wall's own, each to the slot of its number; the
// face list's setter needs an array that holds its count (ThinwallFaceList).
TEST_F(RibSlotTables, Thinwall) {
  using T = IThinwallInternal;
  auto* wall = Make<rig::FeatureRecorder<T>>("host thin wall", DIID_Thinwall, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<T>();
  rig::AddClientArgRows<T>(rows, {{"get_ThinwallValue", 5}, {"put_ThinwallValue", 6}, {"ThinwallEntrySeven", 7},
                                  {"ThinwallEntryEight", 8}, {"GetFaceList", 9}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("Thinwall");
  elsewhere.push_back({"SetFaceList", "ThinwallFaceList.TheWriterPassesTheArrayItself"});
  rig::ExpectSlotTable(wall, {DIID_Thinwall, IID_IThinwallAuto, rows, elsewhere});
}

TEST_F(RibSlotTables, Thinwalls) {
  using I = IThinwallsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host thin walls", DIID_Thinwalls, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<I>();
  rows.push_back({"Add", {rig::Slot<I>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_Thinwalls, IID_IThinwallsAuto, rows});
}

// ---------------------------------------------------------------- the profiles setter

SAFEARRAY* RibObjectArray(const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

struct RibFeature {
  ZQ_CLASS_TYPES(Rib);
};
struct RibWebNetwork {
  ZQ_CLASS_TYPES(WebNetwork);
};

template <class T>
using RibProfileHost =
    rig::FakeHostObject<testing::StrictMock<Mock<typename T::Own>>, testing::StrictMock<Mock<IProfileFeatureInternal>>>;

template <class T>
class RibProfiles : public rig::FaceTest<RibProfileHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    feature = this->Open("host feature", T::kDispatch, T::kVtable);
  }
  RibProfileHost<T>* feature = nullptr;
};
struct RibHole {
  using Own = IHoleFeatureInternal;
  using Automation = IHoleAuto;
  static constexpr const IID& kDispatch = DIID_Hole;
  static constexpr const IID& kVtable = IID_IHoleAuto;
};
using RibProfileFeatures = testing::Types<RibFeature, RibWebNetwork, RibHole>;
TYPED_TEST_SUITE(RibProfiles, RibProfileFeatures);

// The host receives a new array with lower bound 1 holding the profiles; a
// count of 0 or one the array does not hold is refused before it.
TYPED_TEST(RibProfiles, ProfilesSetter) {
  auto* first = this->template Make<rig::FakeDispatch>("first profile");
  auto* second = this->template Make<rig::FakeDispatch>("second profile");
  rig::ExpectProfilesSetter(this->early_.Get(), this->dispatch_.Get(), *this->feature, first, second);
  EXPECT_TRUE(this->Reports().empty());
}

// ---------------------------------------------------------------- the ribs' Add

using RibsHost = rig::FakeHostObject<testing::StrictMock<Mock<IRibsInternal>>>;

class RibsAdd : public rig::FaceTest<RibsHost, IRibsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ribs = Open("host ribs", DIID_Ribs, IID_IRibsAuto);
    profile = Make<rig::FakeDispatch>("profile");
    created = Make<rig::FakeDispatch>("new rib");
  }
  void ExpectAddReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\Cdribs", "CDRibs::IRibsAutoImp", "Add");
    host::ClearErrorJournal();
  }
  RibsHost* ribs = nullptr;
  rig::FakeDispatch* profile = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// The VARIANT reaches the host as it came, missing too (no default replaces
// it), early- and late-bound; the new rib comes back with one reference.
TEST_F(RibsAdd, TheValuesPassUnchanged) {
  std::vector<VARIANT> values;  // neither holds anything to free
  EXPECT_CALL(*ribs, Add(profile->AsUnknown(), 1, 2, 3, 4, 5.5, _, _))
      .Times(3)
      .WillRepeatedly([&](IUnknown*, LONG, LONG, LONG, LONG, DOUBLE, VARIANT value, IUnknown** out) {
        values.push_back(value);
        created->AddRef();
        *out = created;
        return S_OK;
      });
  IDispatch* out = nullptr;
  VARIANT empty;
  VariantInit(&empty);
  ASSERT_EQ(S_OK, early_->Add(profile, 1, 2, 3, 4, 5.5, rig::VarMissing(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  ASSERT_EQ(S_OK, early_->Add(profile, 1, 2, 3, 4, 5.5, empty, &out));
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarObject(profile), rig::VarI4(1), rig::VarI4(2), rig::VarI4(3),
                                    rig::VarI4(4), rig::VarR8(5.5)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  ASSERT_EQ(3u, values.size());
  EXPECT_EQ(VT_ERROR, values[0].vt);
  EXPECT_EQ(DISP_E_PARAMNOTFOUND, values[0].scode);
  EXPECT_EQ(VT_EMPTY, values[1].vt);
  EXPECT_EQ(VT_ERROR, values[2].vt);  // left out by the late-bound client
  EXPECT_EQ(1, created->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// A profile without an identity is reported and returned before the host;
// a null profile or result is refused unreported; the new rib's missing face
// is reported and the host's failure returned as it is.
TEST_F(RibsAdd, Failures) {
  auto* refusing = Make<rig::RefusingDispatch>("profile without identity");
  auto* faceless = Make<rig::FakeUnknown>("new rib without a face");
  IDispatch* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->Add(refusing, 1, 2, 3, 4, 5.5, rig::VarMissing(), &out));
  ExpectAddReport(E_NOINTERFACE);
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, 1, 2, 3, 4, 5.5, rig::VarMissing(), &out));
  EXPECT_EQ(E_INVALIDARG, early_->Add(profile, 1, 2, 3, 4, 5.5, rig::VarMissing(), nullptr));
  EXPECT_TRUE(Reports().empty());
  EXPECT_CALL(*ribs, Add(profile->AsUnknown(), 1, 2, 3, 4, 5.5, _, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless))
      .WillOnce(Return(S_OK));
  EXPECT_EQ(E_ABORT, early_->Add(profile, 1, 2, 3, 4, 5.5, rig::VarMissing(), &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->Add(profile, 1, 2, 3, 4, 5.5, rig::VarMissing(), &out));
  ExpectAddReport(E_NOINTERFACE);
  EXPECT_EQ(E_POINTER, early_->Add(profile, 1, 2, 3, 4, 5.5, rig::VarMissing(), &out));  // no new rib at all
  EXPECT_EQ(nullptr, out);
}

// ---------------------------------------------------------------- the thin wall's face list

using ThinwallHost = rig::FakeHostObject<testing::StrictMock<Mock<IThinwallInternal>>>;

class ThinwallFaceList : public rig::FaceTest<ThinwallHost, IThinwallAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    wall = Open("host thin wall", DIID_Thinwall, IID_IThinwallAuto);
    faces = {Make<rig::FakeDispatch>("first face"), Make<rig::FakeDispatch>("second face")};
  }
  ThinwallHost* wall = nullptr;
  std::vector<rig::FakeObject*> faces;
};

// The writer passes the array the reference holds, itself, early- and
// late-bound; a count the array does not hold, or no array, never reaches
// the host.
TEST_F(ThinwallFaceList, TheWriterPassesTheArrayItself) {
  SafeArrayPtr client(RibObjectArray(faces));
  SAFEARRAY* holder = client.Get();
  EXPECT_CALL(*wall, SetFaceList(2, client.Get())).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_CALL(*wall, SetFaceList(1, client.Get())).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, early_->SetFaceList(2, &holder));
  VARIANT array;
  array.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  array.pparray = &holder;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetFaceList", DISPATCH_METHOD, {rig::VarI4(2), array}).hr);
  EXPECT_EQ(E_ABORT, early_->SetFaceList(1, &holder));
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->SetFaceList(3, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetFaceList(-1, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetFaceList(1, &none));
  EXPECT_EQ(E_INVALIDARG, early_->SetFaceList(1, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The reader hands out the count and the array the host fills in.
TEST_F(ThinwallFaceList, TheReaderPassesBothPointers) {
  LONG count = 0;
  SAFEARRAY* array = nullptr;
  EXPECT_CALL(*wall, GetFaceList(_, _)).WillOnce([&](LONG* pCount, SAFEARRAY** ppFaces) {
    *pCount = 2;
    *ppFaces = RibObjectArray(faces);
    return S_OK;
  });
  ASSERT_EQ(S_OK, early_->GetFaceList(&count, &array));
  EXPECT_EQ(2, count);
  SafeArrayPtr owned(array);
  EXPECT_EQ(E_INVALIDARG, early_->GetFaceList(nullptr, &array));
  EXPECT_EQ(E_INVALIDARG, early_->GetFaceList(&count, nullptr));
}

// The face list is an in/out array: the array the caller holds is destroyed
// when the host's replaces it (its objects released), early- and
// late-bound; after a failure the caller's count and array stay as they were.
TEST_F(ThinwallFaceList, TheReaderReplacesTheCallersArray) {
  EXPECT_CALL(*wall, GetFaceList(_, _))
      .Times(2)
      .WillRepeatedly([&](LONG* pCount, SAFEARRAY** ppFaces) {
        *pCount = 1;
        *ppFaces = RibObjectArray({faces[1]});
        return S_OK;
      });
  LONG count = 7;
  SAFEARRAY* array = RibObjectArray(faces);
  ASSERT_EQ(S_OK, early_->GetFaceList(&count, &array));
  EXPECT_EQ(1, count);
  ASSERT_NE(nullptr, array);
  EXPECT_EQ(0, array->rgsabound[0].lLbound);
  EXPECT_EQ(1u, array->rgsabound[0].cElements);
  SafeArrayDestroy(array);

  count = 7;
  array = RibObjectArray(faces);
  VARIANT countRef;
  countRef.vt = VT_BYREF | VT_I4;
  countRef.plVal = &count;
  VARIANT arrayRef;
  arrayRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  arrayRef.pparray = &array;
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"GetFaceList", DISPATCH_METHOD, {countRef, arrayRef}).hr);
  EXPECT_EQ(1, count);
  ASSERT_NE(nullptr, array);
  EXPECT_EQ(1u, array->rgsabound[0].cElements);
  SafeArrayDestroy(array);

  EXPECT_CALL(*wall, GetFaceList(_, _)).WillOnce(Return(E_ABORT));
  count = 7;
  SafeArrayPtr held(RibObjectArray(faces));
  array = held.Get();
  EXPECT_EQ(E_ABORT, early_->GetFaceList(&count, &array));
  EXPECT_EQ(7, count);
  EXPECT_EQ(held.Get(), array);
}

// ---------------------------------------------------------------- the thin walls' Add

using ThinwallsHost = rig::FakeHostObject<testing::StrictMock<Mock<IThinwallsInternal>>>;

class ThinwallsAdd : public rig::FaceTest<ThinwallsHost, IThinwallsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    walls = Open("host thin walls", DIID_Thinwalls, IID_IThinwallsAuto);
    created = Make<rig::FakeDispatch>("new thin wall");
  }
  ThinwallsHost* walls = nullptr;
  rig::FakeDispatch* created = nullptr;
};

// Four missing VARIANTs still reach the host, unchanged, early- and
// late-bound; only the new thin wall's missing face is reported.
TEST_F(ThinwallsAdd, MissingValuesReachTheHost) {
  int calls = 0;
  auto missing = [](const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; };
  EXPECT_CALL(*walls, Add(7, 0.25, _, _, _, _, _))
      .Times(2)
      .WillRepeatedly([&](LONG, DOUBLE, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, IUnknown** out) {
        ++calls;
        EXPECT_TRUE(missing(v3) && missing(v4) && missing(v5) && missing(v6));
        created->AddRef();
        *out = created;
        return S_OK;
      });
  IDispatch* out = nullptr;
  const VARIANT m = rig::VarMissing();
  ASSERT_EQ(S_OK, early_->Add(7, 0.25, m, m, m, m, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(7), rig::VarR8(0.25)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(2, calls);
  EXPECT_TRUE(Reports().empty());
  auto* faceless = Make<rig::FakeUnknown>("new thin wall without a face");
  EXPECT_CALL(*walls, Add(8, _, _, _, _, _, _)).WillOnce(Return(E_ABORT)).WillOnce(rig::GiveObject(faceless));
  EXPECT_EQ(E_ABORT, early_->Add(8, 0.25, m, m, m, m, &out));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->Add(8, 0.25, m, m, m, m, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdthwals",
                          "CDThinwalls::IThinwallsAutoImp", "Add");
  EXPECT_EQ(E_INVALIDARG, early_->Add(8, 0.25, m, m, m, m, nullptr));
}

}  // namespace
