// Two-dimensional holes and mounting bosses end to end, early- and
// late-bound: the slot tables against PART.tlb (every member one internal
// call), the collections' application report, the two conversions of the
// boss's objects, and a host object that refuses one of the item's
// interfaces.
#include "fakes/sketches.h"
#include "fakes/sketches_rec.h"
#include "hole2d_slots.h"
#include "hostfake.h"
#include "idl/sketches.h"
#include "slot_table.h"

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::LateCall;
using rig::Slot;
using testing::_;
using testing::Return;

class Holes2dSlotTables : public rig::ServerTest {
 protected:
  // The nine members both collections share, on their own interface I.
  template <class I>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID) {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host collection", dispatchIID, factory_.Get());
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID,
                                {{"Item", {Slot<I>(3, {kClientArgs})}},
                                 {"PassValue4", {Slot<I>(4, {kClientArgs})}},
                                 {"get_Application", {Slot<I>(5, {"out"})}},
                                 {"PassValue6", {Slot<I>(6, {kClientArgs})}},
                                 {"get_Object7", {Slot<I>(7, {"out"})}},
                                 {"Add", {Slot<I>(8, {kClientArgs})}}}});
  }
};

TEST_F(Holes2dSlotTables, Holes2d) { ExpectCollection<IHoles2dInternal>(DIID_Holes2d, IID_IHoles2dAuto); }
TEST_F(Holes2dSlotTables, MountingBoss2dCollection) {
  ExpectCollection<IMountingBoss2dCollectionInternal>(DIID_MountingBoss2dCollection,
                                                       IID_IMountingBoss2dCollectionAuto);
}

// The boss: the rows of a 2-D item (hole2d_slots.h) on its own interface.
TEST_F(Holes2dSlotTables, MountingBoss2d) {
  using Own = IMountingBoss2dInternal;
  auto* boss = Make<rig::Hole2dItemRecorder<Own>>("host boss", DIID_MountingBoss2d, factory_.Get());
  rig::ExpectSlotTable(boss, {DIID_MountingBoss2d, IID_IMountingBoss2dAuto, rig::Hole2dItemRows<Own>()});
}

// ------------------------------------------------------------ the collections

struct Holes2dRow {
  using Internal = IHoles2dInternal;
  using Automation = IHoles2dAuto;
  static constexpr const IID& kDispatch = DIID_Holes2d;
  static constexpr const IID& kVtable = IID_IHoles2dAuto;
  static constexpr const char* kPath = ".\\src\\Cdhols2d";
  static constexpr const char* kImplementation = "CDHoles2d::IHoles2dAutoImp";
  static constexpr int kApplicationLine = 89;
};
struct MountingBoss2dCollectionRow {
  using Internal = IMountingBoss2dCollectionInternal;
  using Automation = IMountingBoss2dCollectionAuto;
  static constexpr const IID& kDispatch = DIID_MountingBoss2dCollection;
  static constexpr const IID& kVtable = IID_IMountingBoss2dCollectionAuto;
  static constexpr const char* kPath = ".\\src\\Cdsbos2ds";
  static constexpr const char* kImplementation = "CDMountingBoss2dCollection::IMountingBoss2dCollectionAutoImp";
  static constexpr int kApplicationLine = 81;
};

template <class Row>
class Holes2dCollection
    : public rig::FaceTest<rig::FakeHostObject<testing::NiceMock<rig::Mock<typename Row::Internal>>>,
                           typename Row::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    list = this->Open("host collection", Row::kDispatch, Row::kVtable);
    ASSERT_TRUE(this->early_);
  }
  rig::Mock<typename Row::Internal>& Host() { return *list; }
  rig::FakeHostObject<testing::NiceMock<rig::Mock<typename Row::Internal>>>* list = nullptr;
};
using Holes2dCollections = testing::Types<Holes2dRow, MountingBoss2dCollectionRow>;
TYPED_TEST_SUITE(Holes2dCollection, Holes2dCollections);

// The application comes on success: a failed IDispatch query leaves the
// output as it was and is reported at the class's line; the host's own
// failure is returned unreported.
TYPED_TEST(Holes2dCollection, ApplicationOnSuccessReportsAFailedQuery) {
  auto* application = this->template Make<rig::FakeDispatch>("application");
  auto* plain = this->template Make<rig::FakeUnknown>("object without a face");
  EXPECT_CALL(this->Host(), GetApplication(_))
      .WillOnce(rig::GiveObject(application))
      .WillOnce(rig::GiveObject(application))
      .WillOnce(rig::GiveObject(plain))
      .WillOnce(Return(E_ACCESSDENIED));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(application), out);
  out->Release();
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Application", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(application), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());

  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  rig::ExpectMemberReport(E_NOINTERFACE, TypeParam::kApplicationLine, TypeParam::kPath, TypeParam::kImplementation,
                          "get_Application");
  host::ClearErrorJournal();
  EXPECT_EQ(E_ACCESSDENIED, this->early_->get_Application(&out));
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Application(nullptr));
}

// The item's index reaches the host as the client gave it, an empty VARIANT
// included; the two doubles of Add arrive bit for bit and the new item comes
// back with one reference.
TYPED_TEST(Holes2dCollection, IndexAndValuesPassUnchanged) {
  auto* item = this->template Make<rig::FakeDispatch>("item");
  EXPECT_CALL(this->Host(), GetItem(_, _)).WillOnce([&](VARIANT index, IUnknown** out) {
    EXPECT_EQ(VT_EMPTY, index.vt);
    (*out = item->AsUnknown())->AddRef();
    return S_OK;
  });
  const double x = 0.1 + 0.2;  // not 0.3: the bits must survive
  const double y = -1e-300;
  EXPECT_CALL(this->Host(), Add(x, y, _)).WillOnce(rig::GiveObject(item));
  VARIANT empty;
  VariantInit(&empty);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->Item(empty, &out));
  EXPECT_EQ(static_cast<IDispatch*>(item), out);
  out->Release();
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarR8(x), rig::VarR8(y)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(item), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(1, item->RefCount());
}

// ------------------------------------------------------------ the boss

using BossHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<IMountingBoss2dInternal>>,
                                     testing::NiceMock<rig::Mock<IHoleInternal>>,
                                     testing::NiceMock<rig::Mock<IHolesInternal>>>;

class MountingBoss2d : public rig::FaceTest<BossHost, IMountingBoss2dAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    boss = Open("host boss", DIID_MountingBoss2d, IID_IMountingBoss2dAuto);
    ASSERT_TRUE(early_);
  }
  rig::Mock<IHoleInternal>& Hole() { return *boss; }
  BossHost* boss = nullptr;
};

// Slot 5 converts on success (a failed query leaves the output untouched),
// slots 8, 12, 18 and 19 directly (the output is null after a failed query);
// neither reports. A failing host call leaves the output as it was.
TEST_F(MountingBoss2d, ObjectsOnSuccessAndDirectly) {
  auto* object = Make<rig::FakeDispatch>("object");
  auto* plain = Make<rig::FakeUnknown>("object without a face");
  EXPECT_CALL(Hole(), GetObject3(_))
      .WillOnce(rig::GiveObject(object))
      .WillOnce(rig::GiveObject(plain))
      .WillOnce(Return(E_ABORT));
  EXPECT_CALL(Hole(), GetObject6(_)).WillOnce(rig::GiveObject(plain)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(Hole(), GetObject22(1.5, 2.5, 3.5, 4.5, _, _)).WillOnce(rig::GiveObjectAt<5>(object));

  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_HoleObject3(&out));
  EXPECT_EQ(static_cast<IDispatch*>(object), out);
  out->Release();
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, early_->get_HoleObject3(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ(E_ABORT, early_->get_HoleObject3(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ(E_NOINTERFACE, early_->get_HoleObject6(&out));
  EXPECT_EQ(nullptr, out);
  out = &sentinel;
  EXPECT_EQ(E_ABORT, early_->get_HoleObject6(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  LateCall late = rig::Invoke(dispatch_.Get(), u"HoleObject22", DISPATCH_METHOD,
                              {rig::VarR8(1.5), rig::VarR8(2.5), rig::VarR8(3.5), rig::VarR8(4.5), rig::VarI4(7)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(object), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->get_HoleObject12(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->HoleObject21(rig::VarI4(1), rig::VarI4(2), nullptr));
}

// A host object that refuses IHoleInternal fails slots 5-20 with that
// refusal and one that refuses IHolesInternal slots 21-23; the boss's own
// slots and the other interface keep working.
TEST_F(MountingBoss2d, RefusedInterfaceFailsItsSlotsOnly) {
  struct Case {
    const IID* refused;
    HRESULT hr;
  };
  for (const Case& c : {Case{&IID_IHoleInternal, E_NOINTERFACE}, Case{&IID_IHolesInternal, E_NOTIMPL}}) {
    auto* host = Make<BossHost>("refusing boss", DIID_MountingBoss2d, factory_.Get());
    host->Refuse(*c.refused, c.hr);
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, host->QueryInterface(IID_IDispatch, dispatch.put_void()));
    auto early = rig::EarlyBound<IMountingBoss2dAuto>(host->Face(), IID_IMountingBoss2dAuto);
    ASSERT_TRUE(early);
    const bool hole = c.refused == &IID_IHoleInternal;
    const HRESULT holeResult = hole ? c.hr : S_OK;
    const HRESULT holesResult = hole ? S_OK : c.hr;
    IDispatch* out = nullptr;
    EXPECT_EQ(hole ? c.hr : E_POINTER, early->get_HoleObject12(&out));  // the nice mock gives no object
    EXPECT_EQ(holeResult, early->HoleValue4(1));
    EXPECT_EQ(holeResult, early->HoleCall15());
    EXPECT_EQ(holeResult, early->HoleValues20(1, 2, 3, 4));
    EXPECT_EQ(holeResult, early->HoleCall27());
    EXPECT_EQ(holesResult, early->HolesValue3(1));
    EXPECT_EQ(holesResult, early->HolesValues5(1, 2.0, 3.0, 4.0));
    EXPECT_EQ(S_OK, early->PassValues3(1, 2));
    LateCall late = rig::Invoke(dispatch.Get(), hole ? u"HoleValue7" : u"HolesValues4", DISPATCH_METHOD,
                                hole ? std::initializer_list<VARIANT>{rig::VarI4(1)}
                                     : std::initializer_list<VARIANT>{rig::VarI4(1), rig::VarI4(2), rig::VarI4(3),
                                                                      rig::VarI4(4), rig::VarI4(5), rig::VarI4(6)});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(c.hr, late.scode);
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
