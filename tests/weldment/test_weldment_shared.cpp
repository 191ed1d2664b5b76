// The machining form's two routines of its own, white-box, called straight on
// a host feature without a face: the style of the occurrence an object stands
// for and the association that always asks the map. The classes that carry
// the form (weld chamfers, rounds, holes, extruded and revolved cutouts) reach
// them through their faces in WeldmentMachiningRun (machining_suite.h); the
// assembly weldment carries the form with an association and a style of its
// own (AssemblyWeldmentOccurrence, test_weldmodels.cpp).
#include "weldment/WeldmentShared.h"

#include "weldment_suite.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class WeldmentMachiningForm : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = Make<rig::HostFake<Mock<IFeatureInternal>>>("machining feature");
    for (const char* name : {"first occurrence", "second occurrence"}) {
      occurrences.push_back(Make<rig::FakeDispatch>(name));
      items.push_back(Make<rig::OccurrenceItem>(name));
    }
    listing = std::make_unique<rig::OccurrenceListing>(items, feature->Identity());
  }
  void TearDown() override {
    listing.reset();
    items.clear();
    ServerTest::TearDown();
  }

  rig::HostFake<Mock<IFeatureInternal>>* feature = nullptr;
  std::vector<rig::FakeDispatch*> occurrences;
  std::vector<rig::OccurrenceItem*> items;
  std::unique_ptr<rig::OccurrenceListing> listing;
};

// The item that stands for the object carries the style itself, or through
// the object its style source gives (slot 6); a source without a carrier is
// E_FAIL; an object no item stands for is E_FAIL; null arguments E_INVALIDARG.
TEST_F(WeldmentMachiningForm, StyleOfTheOccurrence) {
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve([&](IUnknown* item, IUnknown** object, LONG flag) {
    EXPECT_EQ(1, flag);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->Identity() != item) continue;
      *object = occurrences[i]->AsUnknown();
      (*object)->AddRef();
      return S_OK;
    }
    return E_FAIL;
  });
  auto* firstStyle = Make<rig::FakeDispatch>("first style");
  auto* carrierStyle = Make<rig::FakeDispatch>("carrier's style");
  auto* carrier = Make<rig::HostFake<Mock<IStyledElement>>>("style carrier");
  items[0]->Refuse(IID_IFeatureStyleSource);
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*items[0]), GetStyle(_)).WillOnce(rig::GiveObject(firstStyle));
  EXPECT_CALL(*carrier, GetStyle(_)).WillOnce(rig::GiveObject(carrierStyle));
  EXPECT_CALL(static_cast<Mock<IFeatureStyleSource>&>(*items[1]), GetStyleCarrier(_))
      .WillOnce(rig::GiveObject(carrier))
      .WillOnce(Return(S_OK));
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*items[1]), GetStyle(_)).Times(0);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[0], &out));
  EXPECT_EQ(static_cast<IDispatch*>(firstStyle), out);
  out->Release();
  ASSERT_EQ(S_OK, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[1], &out));
  EXPECT_EQ(static_cast<IDispatch*>(carrierStyle), out);
  out->Release();
  EXPECT_EQ(E_FAIL, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[1], &out));
  EXPECT_EQ(E_FAIL, weldment::GetOccurrenceStyle(feature->Identity(), firstStyle, &out));
  EXPECT_EQ(E_INVALIDARG, weldment::GetOccurrenceStyle(feature->Identity(), nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[0], nullptr));
}

// Nothing, too, is handed to the map, and the map's answer to the
// part-modelling services' one-feature form (37210).
TEST_F(WeldmentMachiningForm, AssociationAlwaysAsksTheMap) {
  auto* map = Make<rig::HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
  host::ScopedOrdinal<Module::DocumentEngine, 1518> service([&](IUnknown*, REFIID, void** out) {
    *out = static_cast<IAutomationObjectMap*>(map);
    map->AddRef();
    return S_OK;
  });
  auto* hostObject = Make<rig::FakeUnknown>("the map's answer");
  EXPECT_CALL(*map, GetHostObject(nullptr, _)).WillOnce([&](IUnknown*, IUnknown** out) {
    *out = hostObject;
    return S_OK;
  });
  std::vector<IUnknown*> targets;
  host::ScopedOrdinal<Module::PartModelling, 37210> process([&](IUnknown* object, IUnknown* target) {
    EXPECT_EQ(feature->Identity(), object);
    targets.push_back(target);
    return S_OK;
  });
  EXPECT_EQ(S_OK, weldment::ProcessWithMappedTarget(feature->Identity(), nullptr));
  EXPECT_EQ(std::vector<IUnknown*>{hostObject->AsUnknown()}, targets);
}

}  // namespace
