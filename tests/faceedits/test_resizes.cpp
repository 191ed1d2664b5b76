// The resizes of holes, rounds and bends end to end, early- and late-bound:
// the rows of the common feature and collection members and every slot
// table against PART.tlb; the hole's extend type, diameter and hole data;
// the round's and bend's faces read as automation objects (what a failed
// listing left in the library's list left alone) and replaced from the
// references the client's objects stand for; and the collections' Add,
// which gathers the face references of the selected objects in order before
// the host's add (the hole's with its thread flag). The round and bend
// classes run the same typed tests with their own identifiers.
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/faceedits.h"
#include "fakes/faceedits_rec.h"
#include "fakes/treatments.h"
#include "fakes/proxies.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/faceedits.h"
#include "leftover.h"
#include "leftover_lists.h"
#include "service_cases.h"

namespace {

// Storage of at least this many bytes cannot be had through the
// non-throwing array allocation while it is not 0 (the growable lists'
// storage, the host's as well: this program's replacement serves both).
std::size_t g_resizeRefusedFrom = 0;

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (g_resizeRefusedFrom != 0 && size >= g_resizeRefusedFrom) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::Return;

// Only the application, Reorder and the suppress variable report.
ZQ_SUITE_ROW(ResizeHoleRow, rig::FeatureRow, ResizeHole, ".\\src\\ResizeHoleAPI", rig::kPartServicesVariants,
             rig::kReorderLines);
ZQ_SUITE_ROW(ResizeRoundRow, rig::FeatureRow, ResizeRound, ".\\src\\ResizeRoundAPI", rig::kPartServicesVariants,
             rig::kReorderLines);
ZQ_SUITE_ROW(ResizeBendRow, rig::FeatureRow, ResizeBend, ".\\src\\ResizeBendAPI", rig::kPartServicesVariants,
             rig::kReorderLines);
ZQ_SUITE_ROW(ResizeHolesRow, rig::CollectionRow, ResizeHoles, ".\\src\\ResizeHolesAPI", rig::kApplicationItemLines);
ZQ_SUITE_ROW(ResizeRoundsRow, rig::CollectionRow, ResizeRounds, ".\\src\\ResizeRoundsAPI", rig::kApplicationItemLines);
ZQ_SUITE_ROW(ResizeBendsRow, rig::CollectionRow, ResizeBends, ".\\src\\ResizeBendsAPI", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ResizeHole, ResizeHoleRow);
ZQ_FEATURE_SUITE(ResizeRound, ResizeRoundRow);
ZQ_FEATURE_SUITE(ResizeBend, ResizeBendRow);
ZQ_COLLECTION_SUITE(ResizeHoles, ResizeHolesRow);
ZQ_COLLECTION_SUITE(ResizeRounds, ResizeRoundsRow);
ZQ_COLLECTION_SUITE(ResizeBends, ResizeBendsRow);
}  // namespace rig

namespace {

// ---------------------------------------------------------------- slot tables

class ResizeTables : public rig::ServerTest {};

// The newer face-edit items' members (the name through the part-modelling
// services; no GetStyle), the construction members, Reorder, the second call
// without arguments, and the related-object list.
template <class Own>
std::vector<rig::SlotRow> ResizeCommonRows() {
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<Own>()) {
    const std::string member = row.member;
    if (member == "GetStyle") continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();
    rows.push_back(row);
  }
  for (rig::SlotRow& row : rig::ConstructionRows()) {
    const std::string member = row.member;
    if (member != "ConstructionEntrySix" && member != "ConstructionEntrySeven") rows.push_back(row);
  }
  return rows;
}

TEST_F(ResizeTables, ResizeHole) {
  using H = IResizeHoleInternal;
  auto* hole = Make<rig::FeatureRecorder<H, IConstructionFeatureInternal>>("host resize hole", DIID_ResizeHole,
                                                                          factory_.Get());
  std::vector<rig::SlotRow> rows = ResizeCommonRows<H>();
  rig::AddClientArgRows<H>(rows, {{"put_Diameter", 7}, {"put_ExtendType", 9}});
  rig::AddOutputRows<H>(rows, {{"get_Diameter", 6}, {"get_ExtendType", 8}, {"get_ThreadHoleData", 10}});
  rows.push_back({"put_ThreadHoleData", {rig::Slot<H>(11)}});
  rig::ExpectSlotTable(hole, {DIID_ResizeHole, IID_IResizeHoleAuto, rows,
                              {{"get_SuppressVariable", "ResizeHole/CommonFeatureMembers.SuppressVariable"}}});
}

template <class Own, class Host>
void ExpectResizeFaceTable(Host* feature, const IID& dispatchIID, const IID& vtableIID, const std::string& suite) {
  std::vector<rig::SlotRow> rows = ResizeCommonRows<Own>();
  rows.push_back({"get_Radius", {rig::Slot<Own>(6, {"out"})}});
  rows.push_back({"put_Radius", {rig::Slot<Own>(7, {rig::kClientArgs})}});
  rows.push_back({"GetFaces", {rig::Slot<Own>(8, {"ptr"})}});
  rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rows,
                                 {{"get_SuppressVariable", suite + "/CommonFeatureMembers.SuppressVariable"},
                                  {"SetFaces", "ResizeFaceItem.SetFaces"}}});
}

TEST_F(ResizeTables, ResizeRoundAndBend) {
  ExpectResizeFaceTable<IResizeRoundInternal>(
      Make<rig::FeatureRecorder<IResizeRoundInternal, IConstructionFeatureInternal>>("host resize round",
                                                                                    DIID_ResizeRound, factory_.Get()),
      DIID_ResizeRound, IID_IResizeRoundAuto, "ResizeRound");
  ExpectResizeFaceTable<IResizeBendInternal>(
      Make<rig::FeatureRecorder<IResizeBendInternal, IConstructionFeatureInternal>>("host resize bend",
                                                                                   DIID_ResizeBend, factory_.Get()),
      DIID_ResizeBend, IID_IResizeBendAuto, "ResizeBend");
}

// The Adds need a count their array holds: the Add tests below check them.
TEST_F(ResizeTables, Collections) {
  auto* holes = Make<rig::FakeHostObject<rig::Recorder<IResizeHolesInternal>>>("host resize holes",
                                                                             DIID_ResizeHoles, factory_.Get());
  rig::ExpectSlotTable(holes, {DIID_ResizeHoles, IID_IResizeHolesAuto,
                               rig::CommonCollectionRows<IResizeHolesInternal>(),
                               {{"Add", "ResizeHolesAdd.ThreadFlag"}}});
  auto* rounds = Make<rig::FakeHostObject<rig::Recorder<IResizeRoundsInternal>>>("host resize rounds",
                                                                               DIID_ResizeRounds, factory_.Get());
  rig::ExpectSlotTable(rounds, {DIID_ResizeRounds, IID_IResizeRoundsAuto,
                                rig::CommonCollectionRows<IResizeRoundsInternal>(),
                                {{"Add", "ResizeFacesAdd.GathersTheReferencesInOrder"}}});
  auto* bends = Make<rig::FakeHostObject<rig::Recorder<IResizeBendsInternal>>>("host resize bends",
                                                                             DIID_ResizeBends, factory_.Get());
  rig::ExpectSlotTable(bends, {DIID_ResizeBends, IID_IResizeBendsAuto,
                               rig::CommonCollectionRows<IResizeBendsInternal>(),
                               {{"Add", "ResizeFacesAdd.GathersTheReferencesInOrder"}}});
}

// ---------------------------------------------------------------- selections

// A selected object: a reference proxy standing for some faces (with an
// automation face, so that a client holds it as an object).
using ResizeSelected = rig::FakeHostObject<testing::NiceMock<Mock<IReferenceProxy>>>;

// What every fixture of this file needs: selected objects standing for
// faces, and a client array of them.
class ResizeSelections {
 protected:
  template <class Maker>
  ResizeSelected* Selected(Maker make, const char* name, std::vector<rig::FakeObject*> faces) {
    ResizeSelected* selected = make(name);
    ON_CALL(*selected, GetReferencedCount(_)).WillByDefault([n = static_cast<LONG>(faces.size())](LONG* count) {
      *count = n;
      return S_OK;
    });
    ON_CALL(*selected, GetReferencedObjects(_, _)).WillByDefault(rig::GiveObjects(faces));
    return selected;
  }
  // A VT_DISPATCH array of the objects' IDispatch (the caller destroys it).
  static SAFEARRAY* ResizeArray(const std::vector<rig::FakeObject*>& objects) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
      ComPtr<IDispatch> dispatch;
      EXPECT_EQ(S_OK, objects[static_cast<std::size_t>(i)]->AsUnknown()->QueryInterface(IID_IDispatch,
                                                                                        dispatch.put_void()));
      SafeArrayPutElement(array, &i, dispatch.Get());
    }
    return array;
  }
  static VARIANT ResizeArrayArg(SAFEARRAY** array) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    v.pparray = array;
    return v;
  }
};

// ---------------------------------------------------------------- the resize of holes

using ResizeHoleHost = rig::FakeHostObject<testing::NiceMock<Mock<IResizeHoleInternal>>>;

class ResizeHoleItem : public rig::FaceTest<ResizeHoleHost, IResizeHoleAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    hole = Open("host resize hole", DIID_ResizeHole, IID_IResizeHoleAuto);
    ASSERT_TRUE(early_);
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\ResizeHoleAPI", "CDResizeHole::IResizeHoleAutoImp",
                            member);
    host::ClearErrorJournal();
  }
  ResizeHoleHost* hole = nullptr;
};

// The extend type is 44 in the caller's variable before anything else: a
// failing host leaves it there, reported; a refused interface too.
TEST_F(ResizeHoleItem, ExtendTypeLeaves44WhenTheHostFails) {
  EXPECT_CALL(*hole, GetExtendType(_)).WillOnce(Return(E_ABORT)).WillOnce([](LONG* value) {
    *value = 3;
    return S_OK;
  });
  LONG value = 7;
  EXPECT_EQ(E_ABORT, early_->get_ExtendType(&value));
  EXPECT_EQ(44, value);
  ExpectReport(E_ABORT, "get_ExtendType");
  LateCall late = rig::Invoke(dispatch_.Get(), u"ExtendType", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(3, late.result.lVal);
  EXPECT_EQ(E_INVALIDARG, early_->get_ExtendType(nullptr));
  ExpectReport(E_INVALIDARG, "get_ExtendType");
  hole->Refuse(IID_IResizeHoleInternal);
  value = 7;
  EXPECT_EQ(E_NOINTERFACE, early_->get_ExtendType(&value));
  EXPECT_EQ(44, value);
  ExpectReport(E_NOINTERFACE, "get_ExtendType");
}

// The diameter is cleared only once the own interface is at hand; the host's
// answer is returned unreported.
TEST_F(ResizeHoleItem, DiameterClearedOnlyOnceTheInterfaceIsAtHand) {
  EXPECT_CALL(*hole, GetDiameter(_)).WillOnce([](DOUBLE* value) {
    EXPECT_EQ(0.0, *value);
    return E_ABORT;
  });
  DOUBLE value = 9.0;
  EXPECT_EQ(E_ABORT, early_->get_Diameter(&value));
  EXPECT_EQ(0.0, value);
  EXPECT_TRUE(Reports().empty());
  EXPECT_CALL(*hole, SetDiameter(2.5)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Diameter", DISPATCH_PROPERTYPUT, {rig::VarR8(2.5)}).hr);
  hole->Refuse(IID_IResizeHoleInternal);
  value = 9.0;
  EXPECT_EQ(E_NOINTERFACE, early_->get_Diameter(&value));
  EXPECT_EQ(9.0, value);
  ExpectReport(E_NOINTERFACE, "get_Diameter");
}

// The hole data handed out as its automation object; none from the host is
// E_FAIL; the setter hands the host the client's object's identity.
TEST_F(ResizeHoleItem, ThreadHoleData) {
  auto* data = Make<rig::FakeDispatch>("hole data");
  EXPECT_CALL(*hole, GetHoleData(_)).WillOnce(rig::GiveObject(data)).WillOnce(Return(S_OK));
  LateCall late = rig::Invoke(dispatch_.Get(), u"ThreadHoleData", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(data), late.result.pdispVal);
  IDispatch* out = data;
  EXPECT_EQ(E_FAIL, early_->get_ThreadHoleData(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_CALL(*hole, SetHoleData(data->AsUnknown())).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->put_ThreadHoleData(data));
  EXPECT_CALL(*hole, SetHoleData(_)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->put_ThreadHoleData(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_ThreadHoleData(nullptr));
  host::ClearErrorJournal();
}

using ResizeHolesHost = rig::FakeHostObject<testing::NiceMock<Mock<IResizeHolesInternal>>>;
using ResizeHoleData = rig::HostFake<Mock<IHoleDataSource>>;

class ResizeHolesAdd : public rig::FaceTest<ResizeHolesHost, IResizeHolesAuto>, protected ResizeSelections {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    holes = Open("host resize holes", DIID_ResizeHoles, IID_IResizeHolesAuto);
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new resize hole");
    face1 = Make<rig::FakeUnknown>("face 1");
    face2 = Make<rig::FakeUnknown>("face 2");
    selected = Selected([this](const char* name) { return Make<ResizeSelected>(name, DIID_FaceOffset, factory_.Get()); },
                        "two hole faces", {face1, face2});
    faces = ResizeArray({selected});
  }
  void TearDown() override {
    SafeArrayDestroy(faces);
    FaceTest::TearDown();
  }
  void ExpectReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\ResizeHolesAPI",
                            "CDResizeHoles::IResizeHolesAutoImp", "Add");
    host::ClearErrorJournal();
  }
  ResizeHolesHost* holes = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeUnknown *face1 = nullptr, *face2 = nullptr;
  ResizeSelected* selected = nullptr;
  SAFEARRAY* faces = nullptr;
};

// The thread flag is 1 exactly when the hole data's thread value is 1: no
// hole-data source, another value or a failing read give 0. The hole data
// reaches the host as the client gave it; the faces as their references.
TEST_F(ResizeHolesAdd, ThreadFlag) {
  auto* plain = Make<rig::FakeDispatch>("hole data without a source");
  struct Case {
    const char* name;
    HRESULT answer;
    LONG value;
    bool source;
    LONG flag;
  };
  const Case cases[] = {
      {"no hole-data source", S_OK, 1, false, 0},
      {"thread value 1", S_OK, 1, true, 1},
      {"thread value 2", S_OK, 2, true, 0},
      {"thread value 0", S_OK, 0, true, 0},
      {"the value cannot be read", E_ABORT, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDispatch* data = plain;
    if (c.source) {
      auto* source = Make<rig::FakeHostObject<testing::NiceMock<Mock<IHoleDataSource>>>>("hole data", DIID_FaceOffset,
                                                                                         factory_.Get());
      ON_CALL(*source, GetThreadValue(_)).WillByDefault([c](LONG* value) {
        *value = c.value;
        return c.answer;
      });
      ComPtr<IDispatch> face;
      ASSERT_EQ(S_OK, source->QueryInterface(IID_IDispatch, face.put_void()));
      data = face.Get();  // the fixture keeps the object alive
    }
    EXPECT_CALL(*holes, Add(2, _, 4.5, 3, c.flag, data, _))
        .Times(2)
        .WillRepeatedly([&](LONG, IUnknown** references, DOUBLE, LONG, LONG, IDispatch*, IUnknown** out) {
          EXPECT_EQ(face1->AsUnknown(), references[0]);
          EXPECT_EQ(face2->AsUnknown(), references[1]);
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, early_->Add(1, &faces, 4.5, 3, data, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    if (out) out->Release();
    VARIANT dataArg;
    VariantInit(&dataArg);
    dataArg.vt = VT_DISPATCH;
    dataArg.pdispVal = data;
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                {rig::VarI4(1), ResizeArrayArg(&faces), rig::VarR8(4.5), rig::VarI4(3), dataArg});
    ASSERT_EQ(VT_DISPATCH, late.result.vt);
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    EXPECT_TRUE(Reports().empty());
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IResizeHolesInternal>*>(holes));
  }
}

// What the client left out is refused before the host: the result, the hole
// data, the faces array, a count beyond it. An element that is not a
// reference is the query's failure, reported, with no add.
TEST_F(ResizeHolesAdd, RefusedBeforeTheHost) {
  auto* data = Make<rig::FakeDispatch>("hole data");
  auto* notAReference = Make<rig::FakeDispatch>("not a reference");
  SAFEARRAY* mixed = ResizeArray({selected, notAReference});
  EXPECT_CALL(*holes, Add).Times(0);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &faces, 1.0, 0, data, nullptr));
  ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &faces, 1.0, 0, nullptr, &out));
  ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, 1.0, 0, data, &out));
  ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &faces, 1.0, 0, data, &out));
  ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_NOINTERFACE, early_->Add(2, &mixed, 1.0, 0, data, &out));
  ExpectReport(E_NOINTERFACE);
  EXPECT_EQ(nullptr, out);
  SafeArrayDestroy(mixed);
}

// ---------------------------------------------------------------- the resizes of rounds and bends

// The round and the bend classes: one design, their own identifiers.
struct ResizeRoundKind {
  using Item = IResizeRoundAuto;
  using ItemInternal = IResizeRoundInternal;
  using Collection = IResizeRoundsAuto;
  using CollectionInternal = IResizeRoundsInternal;
  static constexpr const IID& kItem = DIID_ResizeRound;
  static constexpr const IID& kItemInternal = IID_IResizeRoundInternal;
  static constexpr const IID& kItemVtbl = IID_IResizeRoundAuto;
  static constexpr const IID& kCollection = DIID_ResizeRounds;
  static constexpr const IID& kCollectionVtbl = IID_IResizeRoundsAuto;
  static constexpr const char* kItemPath = ".\\src\\ResizeRoundAPI";
  static constexpr const char* kItemImp = "CDResizeRound::IResizeRoundAutoImp";
  static constexpr const char* kCollectionPath = ".\\src\\ResizeRoundsAPI";
  static constexpr const char* kCollectionImp = "CDResizeRounds::IResizeRoundsAutoImp";
};
struct ResizeBendKind {
  using Item = IResizeBendAuto;
  using ItemInternal = IResizeBendInternal;
  using Collection = IResizeBendsAuto;
  using CollectionInternal = IResizeBendsInternal;
  static constexpr const IID& kItem = DIID_ResizeBend;
  static constexpr const IID& kItemInternal = IID_IResizeBendInternal;
  static constexpr const IID& kItemVtbl = IID_IResizeBendAuto;
  static constexpr const IID& kCollection = DIID_ResizeBends;
  static constexpr const IID& kCollectionVtbl = IID_IResizeBendsAuto;
  static constexpr const char* kItemPath = ".\\src\\ResizeBendAPI";
  static constexpr const char* kItemImp = "CDResizeBend::IResizeBendAutoImp";
  static constexpr const char* kCollectionPath = ".\\src\\ResizeBendsAPI";
  static constexpr const char* kCollectionImp = "CDResizeBends::IResizeBendsAutoImp";
};
using ResizeFaceKinds = testing::Types<ResizeRoundKind, ResizeBendKind>;

template <class Kind>
class ResizeFacesAdd
    : public rig::FaceTest<rig::FakeHostObject<testing::NiceMock<Mock<typename Kind::CollectionInternal>>>,
                           typename Kind::Collection>,
      protected ResizeSelections {
 protected:
  using Host = rig::FakeHostObject<testing::NiceMock<Mock<typename Kind::CollectionInternal>>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    host = this->Open("host resizes", Kind::kCollection, Kind::kCollectionVtbl);
    ASSERT_TRUE(this->early_);
    created = this->template Make<rig::FakeDispatch>("new resize");
    for (const char* name : {"face 1", "face 2", "face 3", "face 4"})
      facesMade.push_back(this->template Make<rig::FakeUnknown>(name));
    auto make = [this](const char* name) {
      return this->template Make<ResizeSelected>(name, DIID_FaceOffset, this->factory_.Get());
    };
    threeFaces = Selected(make, "three faces", {facesMade[0], facesMade[1], facesMade[2]});
    oneFace = Selected(make, "one face", {facesMade[3]});
  }
  void ExpectReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, Kind::kCollectionPath, Kind::kCollectionImp, "Add");
    host::ClearErrorJournal();
  }
  Host* host = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<rig::FakeObject*> facesMade;
  ResizeSelected *threeFaces = nullptr, *oneFace = nullptr;
};
TYPED_TEST_SUITE(ResizeFacesAdd, ResizeFaceKinds);

// Two selected objects standing for three faces and one: the host's add gets
// the four references in order with count 4, and the radius.
TYPED_TEST(ResizeFacesAdd, GathersTheReferencesInOrder) {
  SAFEARRAY* faces = this->ResizeArray({this->threeFaces, this->oneFace});
  EXPECT_CALL(*this->host, Add(4, _, 0.75, _))
      .Times(2)
      .WillRepeatedly([this](LONG, IUnknown** references, DOUBLE, IUnknown** out) {
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(this->facesMade[i]->AsUnknown(), references[i]) << i;
        (*out = this->created->AsUnknown())->AddRef();
        return S_OK;
      });
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->Add(2, &faces, 0.75, &out));
  EXPECT_EQ(static_cast<IDispatch*>(this->created), out);
  if (out) out->Release();
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarI4(2), this->ResizeArrayArg(&faces), rig::VarR8(0.75)});
  ASSERT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(this->created), late.result.pdispVal);
  EXPECT_TRUE(this->Reports().empty());
  SafeArrayDestroy(faces);
}

// Nothing reaches the host's add when the gathering fails: an element that
// is not a reference (the query's failure, reported), a reference whose
// count fails (reported) or grows between the passes (E_FAIL, reported), a
// null array or result (E_INVALIDARG, reported).
TYPED_TEST(ResizeFacesAdd, NothingAddedWhenTheGatheringFails) {
  auto* notAReference = this->template Make<rig::FakeDispatch>("not a reference");
  EXPECT_CALL(*this->host, Add).Times(0);
  IDispatch* out = nullptr;
  SAFEARRAY* mixed = this->ResizeArray({this->threeFaces, notAReference});
  EXPECT_EQ(E_NOINTERFACE, this->early_->Add(2, &mixed, 1.0, &out));
  this->ExpectReport(E_NOINTERFACE);
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarI4(2), this->ResizeArrayArg(&mixed), rig::VarR8(1.0)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_NOINTERFACE, late.scode);
  this->ExpectReport(E_NOINTERFACE);
  SafeArrayDestroy(mixed);

  SAFEARRAY* faces = this->ResizeArray({this->oneFace});
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(1, &faces, 1.0, nullptr));
  this->ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(1, nullptr, 1.0, &out));
  this->ExpectReport(E_INVALIDARG);
  EXPECT_EQ(E_INVALIDARG, this->early_->Add(-1, &faces, 1.0, &out));
  this->ExpectReport(E_INVALIDARG);
  EXPECT_CALL(*this->oneFace, GetReferencedCount(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, this->early_->Add(1, &faces, 1.0, &out));
  this->ExpectReport(E_ACCESSDENIED);
  // One face in the first pass, two in the second: nothing written past the list.
  LONG answered = 0;
  EXPECT_CALL(*this->oneFace, GetReferencedCount(_)).Times(2).WillRepeatedly([&answered](LONG* count) {
    *count = ++answered;
    return S_OK;
  });
  EXPECT_CALL(*this->oneFace, GetReferencedObjects(_, _)).Times(0);
  EXPECT_EQ(E_FAIL, this->early_->Add(1, &faces, 1.0, &out));
  this->ExpectReport(E_FAIL);
  EXPECT_EQ(nullptr, out);
  SafeArrayDestroy(faces);
}

template <class Kind>
class ResizeFaceItem
    : public rig::FaceTest<rig::FakeHostObject<testing::NiceMock<Mock<typename Kind::ItemInternal>>>,
                           typename Kind::Item>,
      protected ResizeSelections {
 protected:
  using Host = rig::FakeHostObject<testing::NiceMock<Mock<typename Kind::ItemInternal>>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    host = this->Open("host resize", Kind::kItem, Kind::kItemVtbl);
    ASSERT_TRUE(this->early_);
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, Kind::kItemPath, Kind::kItemImp, member);
    host::ClearErrorJournal();
  }
  Host* host = nullptr;
};
TYPED_TEST_SUITE(ResizeFaceItem, ResizeFaceKinds);

// The radius: cleared only once the own interface is at hand, passed on
// unchanged, the host's answer unreported.
TYPED_TEST(ResizeFaceItem, Radius) {
  EXPECT_CALL(*this->host, GetRadius(_)).WillOnce([](DOUBLE* value) {
    EXPECT_EQ(0.0, *value);
    *value = 1.25;
    return S_OK;
  });
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Radius", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_R8, late.result.vt);
  EXPECT_EQ(1.25, late.result.dblVal);
  EXPECT_CALL(*this->host, SetRadius(-3.5)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, this->early_->put_Radius(-3.5));
  EXPECT_TRUE(this->Reports().empty());
  this->host->Refuse(TypeParam::kItemInternal);
  DOUBLE value = 9.0;
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Radius(&value));
  EXPECT_EQ(9.0, value);
  this->ExpectReport(E_NOINTERFACE, "get_Radius");
}

// The feature's faces as the automation objects their references stand for;
// the caller's array replaced; a failing host leaves the count at 0.
TYPED_TEST(ResizeFaceItem, GetFaces) {
  auto* first = this->template Make<rig::FakeDispatch>("first face");
  auto* second = this->template Make<rig::FakeDispatch>("second face");
  std::vector<rig::FakeObject*> references;
  for (rig::FakeDispatch* face : {first, second}) {
    auto* reference =
        this->template Make<rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>>("face reference");
    ON_CALL(*reference, GetAutomationObject(_, _)).WillByDefault([face](REFIID riid, void** out) {
      return face->AsUnknown()->QueryInterface(riid, out);
    });
    references.push_back(reference);
  }
  EXPECT_CALL(*this->host, GetFaces(_)).WillOnce([&](JUnknownList* list) {
    for (rig::FakeObject* reference : references) {
      reference->AsUnknown()->AddRef();
      list->Add(reference->AsUnknown());
    }
    return S_OK;
  });
  LONG count = 0;
  SAFEARRAY* faces = SafeArrayCreateVector(VT_DISPATCH, 0, 3);  // replaced
  EXPECT_EQ(S_OK, this->early_->GetFaces(&count, &faces));
  EXPECT_EQ(2, count);
  ASSERT_NE(nullptr, faces);
  for (LONG i = 0; i < 2; ++i) {
    ComPtr<IDispatch> face;
    ASSERT_EQ(S_OK, SafeArrayGetElement(faces, &i, face.put_void()));
    EXPECT_EQ(static_cast<IDispatch*>(i == 0 ? first : second), face.Get());
  }
  LONG upper = 0;
  SafeArrayGetUBound(faces, 1, &upper);
  EXPECT_EQ(1, upper);
  SafeArrayDestroy(faces);
  faces = nullptr;
  testing::Mock::VerifyAndClearExpectations(static_cast<Mock<typename TypeParam::ItemInternal>*>(this->host));

  EXPECT_CALL(*this->host, GetFaces(_)).WillOnce(Return(E_ABORT));
  count = 5;
  EXPECT_EQ(E_ABORT, this->early_->GetFaces(&count, &faces));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, faces);
  EXPECT_TRUE(this->Reports().empty());
  // Null outputs are refused before the host is asked.
  EXPECT_EQ(E_INVALIDARG, this->early_->GetFaces(nullptr, &faces));
  this->ExpectReport(E_INVALIDARG, "GetFaces");
  EXPECT_EQ(E_INVALIDARG, this->early_->GetFaces(&count, nullptr));
  this->ExpectReport(E_INVALIDARG, "GetFaces");
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Radius(nullptr));
  this->ExpectReport(E_INVALIDARG, "get_Radius");
}

// The host's listing fails having appended a face to the library's list
// (an object it never handed out): GetFaces answers the failure, early- and
// late-bound, and neither reads nor releases what the list holds.
TYPED_TEST(ResizeFaceItem, GetFacesLeavesWhatAFailedListingLeft) {
  rig::Leftover leftover("listed face");
  ON_CALL(*this->host, GetFaces(_)).WillByDefault(rig::ListingLeaving(leftover));
  rig::ExpectLeftAlone({rig::ListGetterCase("GetFaces", this->early_, this->dispatch_, u"GetFaces",
                                             &TypeParam::Item::GetFaces)},
                       leftover);
  EXPECT_TRUE(this->Reports().empty());
}

// SetFaces with an element standing for two faces hands the host a list of
// both, each released exactly once when the member ends (the fixture checks
// every count); an element that is not a reference is reported and the host
// is not asked.
TYPED_TEST(ResizeFaceItem, SetFaces) {
  auto* face1 = this->template Make<rig::FakeUnknown>("face 1");
  auto* face2 = this->template Make<rig::FakeUnknown>("face 2");
  ResizeSelected* two = this->Selected(
      [this](const char* name) {
        return this->template Make<ResizeSelected>(name, DIID_FaceOffset, this->factory_.Get());
      },
      "two faces", {face1, face2});
  SAFEARRAY* faces = this->ResizeArray({two});
  EXPECT_CALL(*this->host, SetFaces(_)).Times(2).WillRepeatedly([&](JUnknownList* list) {
    EXPECT_EQ(2, list->GetSize());
    EXPECT_EQ(face1->AsUnknown(), (*list)[0]);
    EXPECT_EQ(face2->AsUnknown(), (*list)[1]);
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->SetFaces(1, &faces));
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"SetFaces", DISPATCH_METHOD,
                              {rig::VarI4(1), this->ResizeArrayArg(&faces)})
                      .hr);
  EXPECT_TRUE(this->Reports().empty());
  testing::Mock::VerifyAndClearExpectations(static_cast<Mock<typename TypeParam::ItemInternal>*>(this->host));
  SafeArrayDestroy(faces);

  auto* notAReference = this->template Make<rig::FakeDispatch>("not a reference");
  faces = this->ResizeArray({two, notAReference});
  EXPECT_CALL(*this->host, SetFaces(_)).Times(0);
  EXPECT_EQ(E_NOINTERFACE, this->early_->SetFaces(2, &faces));
  this->ExpectReport(E_NOINTERFACE, "SetFaces");
  EXPECT_EQ(E_INVALIDARG, this->early_->SetFaces(3, &faces));
  this->ExpectReport(E_INVALIDARG, "SetFaces");
  EXPECT_EQ(E_INVALIDARG, this->early_->SetFaces(1, nullptr));
  this->ExpectReport(E_INVALIDARG, "SetFaces");
  SafeArrayDestroy(faces);
}

// A temporary list that cannot be had is E_OUTOFMEMORY, reported, and the
// host is not asked.
TYPED_TEST(ResizeFaceItem, SetFacesWithoutRoomForTheList) {
  auto* many = this->template Make<ResizeSelected>("a million faces", DIID_FaceOffset, this->factory_.Get());
  ON_CALL(*many, GetReferencedCount(_)).WillByDefault([](LONG* count) {
    *count = 1 << 20;
    return S_OK;
  });
  EXPECT_CALL(*many, GetReferencedObjects(_, _)).Times(0);
  EXPECT_CALL(*this->host, SetFaces(_)).Times(0);
  SAFEARRAY* faces = this->ResizeArray({many});
  g_resizeRefusedFrom = std::size_t{1} << 22;  // the million references' list, nothing smaller
  const HRESULT early = this->early_->SetFaces(1, &faces);
  const LateCall late = rig::Invoke(this->dispatch_.Get(), u"SetFaces", DISPATCH_METHOD,
                                    {rig::VarI4(1), this->ResizeArrayArg(&faces)});
  g_resizeRefusedFrom = 0;
  EXPECT_EQ(E_OUTOFMEMORY, early);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_OUTOFMEMORY, late.scode);
  EXPECT_EQ(2u, this->Reports().size());
  for (const host::ErrorReport& report : this->Reports()) EXPECT_EQ(E_OUTOFMEMORY, report.hr);
  host::ClearErrorJournal();
  SafeArrayDestroy(faces);
}

}  // namespace
