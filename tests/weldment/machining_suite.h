// The machining form of the weldment feature run (src/weldment/WeldmentShared.h,
// WeldmentMachiningMembers), tested once for every class that carries it
// (the chamfer, the round): a class's test file states one rig::WeldmentRow
// and instantiates the suite with it, as for the item form
// (weldment_suite.h):
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(WeldChamfer, WeldmentMachiningRun, WeldChamferRow);
//
// The feature's occurrence items are the fixture's, each standing for one
// occurrence object (the part-modelling services' resolution, 12077).
#pragma once

#include "weldment_suite.h"

namespace rig {

template <class Row>
class WeldmentMachiningRun : public WeldmentFeatureRun<Row> {
 protected:
  void SetUp() override {
    WeldmentFeatureRun<Row>::SetUp();
    for (const char* name : {"first occurrence", "second occurrence"}) {
      occurrences_.push_back(this->template Make<FakeDispatch>(name));
      this->AddItem(name);
    }
    resolver_ = std::make_unique<host::ScopedOrdinal<host::Module::PartModelling, 12077>>(
        [this](IUnknown* item, IUnknown** object, LONG flag) {
          EXPECT_EQ(1, flag);
          for (std::size_t i = 0; i < this->items_.size(); ++i) {
            if (this->items_[i]->Identity() != item) continue;
            *object = occurrences_[i]->AsUnknown();
            (*object)->AddRef();
            return S_OK;
          }
          return E_FAIL;
        });
  }
  void TearDown() override {
    resolver_.reset();
    WeldmentFeatureRun<Row>::TearDown();
  }
  Mock<IFeatureInternal>& ItemFeature(std::size_t i) { return static_cast<Mock<IFeatureInternal>&>(*this->items_[i]); }

  std::vector<FakeDispatch*> occurrences_;
  std::unique_ptr<host::ScopedOrdinal<host::Module::PartModelling, 12077>> resolver_;
};

TYPED_TEST_SUITE_P(WeldmentMachiningRun);

// The edges, faces, faces by ray and six values of the item that stands for
// the occurrence object (IFeatureInternal 8-11 of that item, the objects
// straight into the output); an object no item stands for is E_FAIL, a null
// object or output E_INVALIDARG before anything is listed.
TYPED_TEST_P(WeldmentMachiningRun, OccurrenceMembers) {
  using testing::_;
  using testing::Return;
  auto* edges = this->template Make<FakeDispatch>("edges");
  auto* faces = this->template Make<FakeDispatch>("faces");
  auto& second = this->ItemFeature(1);
  EXPECT_CALL(this->ItemFeature(0), GetEdges(_, _)).Times(0);
  EXPECT_CALL(second, GetEdges(7, _)).Times(2).WillRepeatedly(GiveObject(edges));
  EXPECT_CALL(second, GetFaces(9, _)).WillOnce(GiveObject(faces));
  EXPECT_CALL(second, GetFacesByRay(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, _)).WillOnce(GiveObject(faces));
  EXPECT_CALL(second, ApplySixValues(kWideValue + 1, 2, 3, 4, 5, 6)).WillOnce(Return(S_FALSE));
  IDispatch* occurrence = this->occurrences_[1];
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_OccurrenceEdges(occurrence, 7, &out));
  EXPECT_EQ(static_cast<IDispatch*>(edges), out);
  out->Release();
  LateCall late = Invoke(this->dispatch_.Get(), u"OccurrenceEdges", DISPATCH_PROPERTYGET,
                         {VarObject(occurrence), VarI4(7)});
  EXPECT_EQ(static_cast<IDispatch*>(edges), late.result.pdispVal);
  late.result.Clear();
  ASSERT_EQ(S_OK, this->early_->get_OccurrenceFaces(occurrence, 9, &out));
  EXPECT_EQ(static_cast<IDispatch*>(faces), out);
  out->Release();
  ASSERT_EQ(S_OK, this->early_->get_OccurrenceFacesByRay(occurrence, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, &out));
  out->Release();
  EXPECT_EQ(S_FALSE, this->early_->OccurrenceEntryEleven(occurrence, kWideValue + 1, 2, 3, 4, 5, 6));

  const int listed = this->listing_->Calls();
  EXPECT_EQ(E_FAIL, this->early_->get_OccurrenceEdges(edges, 7, &out));  // no item stands for it
  EXPECT_EQ(E_INVALIDARG, this->early_->get_OccurrenceEdges(nullptr, 7, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_OccurrenceFaces(occurrence, 9, nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->OccurrenceEntryEleven(nullptr, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(listed + 1, this->listing_->Calls());
  EXPECT_TRUE(this->Reports().empty());
}

// The occurrences as an array of their objects' IDispatch; the style of the
// item an occurrence object stands for (the item its own carrier); the
// association hands the map even Nothing.
TYPED_TEST_P(WeldmentMachiningRun, OccurrencesStyleAndAssociation) {
  using testing::_;
  SAFEARRAY* array = nullptr;
  ASSERT_EQ(S_OK, this->early_->GetOccurrences(&array));
  ASSERT_NE(nullptr, array);
  LONG upper = -1;
  SafeArrayGetUBound(array, 1, &upper);
  EXPECT_EQ(1, upper);
  for (LONG i = 0; i < 2; ++i) {
    IDispatch* element = nullptr;
    SafeArrayGetElement(array, &i, &element);
    EXPECT_EQ(static_cast<IDispatch*>(this->occurrences_[static_cast<std::size_t>(i)]), element);
    if (element) element->Release();
  }
  SafeArrayDestroy(array);

  auto* style = this->template Make<FakeDispatch>("style");
  this->items_[0]->Refuse(IID_IFeatureStyleSource);
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*this->items_[0]), GetStyle(_)).WillOnce(GiveObject(style));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->GetStyle(this->occurrences_[0], &out));
  EXPECT_EQ(static_cast<IDispatch*>(style), out);
  out->Release();
  EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr, &out));

  auto* map = this->template Make<HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
  host::ScopedOrdinal<host::Module::DocumentEngine, 1518> service([&](IUnknown*, REFIID, void** service) {
    *service = static_cast<IAutomationObjectMap*>(map);
    map->AddRef();
    return S_OK;
  });
  std::vector<IUnknown*> targets;
  host::ScopedOrdinal<host::Module::PartModelling, 37210> process([&](IUnknown* feature, IUnknown* target) {
    EXPECT_EQ(this->Outer(), feature);
    targets.push_back(target);
    return S_OK;
  });
  auto* hostTarget = this->template Make<FakeUnknown>("host object");
  EXPECT_CALL(*map, GetHostObject(nullptr, _)).WillOnce([&](IUnknown*, IUnknown** found) {
    *found = hostTarget;
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->ProcessWithMappedTarget(nullptr));
  EXPECT_EQ((std::vector<IUnknown*>{hostTarget->AsUnknown()}), targets);
  EXPECT_TRUE(this->Reports().empty());
}

REGISTER_TYPED_TEST_SUITE_P(WeldmentMachiningRun, OccurrenceMembers, OccurrencesStyleAndAssociation);

// The machining members the suite covers, for a class's slot table.
inline std::vector<Elsewhere> WeldmentMachiningRowsElsewhere(const std::string& instantiation) {
  const std::string suite = instantiation + "/WeldmentMachiningRun.";
  return {{"get_OccurrenceEdges", suite + "OccurrenceMembers"},
          {"get_OccurrenceFaces", suite + "OccurrenceMembers"},
          {"get_OccurrenceFacesByRay", suite + "OccurrenceMembers"},
          {"OccurrenceEntryEleven", suite + "OccurrenceMembers"},
          {"GetOccurrences", suite + "OccurrencesStyleAndAssociation"},
          {"GetStyle", suite + "OccurrencesStyleAndAssociation"},
          {"ProcessWithMappedTarget", suite + "OccurrencesStyleAndAssociation"}};
}

}  // namespace rig
