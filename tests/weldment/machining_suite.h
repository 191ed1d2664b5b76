// The machining form of the weldment feature run (src/weldment/WeldmentShared.h:
// WeldmentMachiningMembers), tested once for every machining feature class:
// the members that take the occurrence object, the occurrence list, the
// association that always asks the map and the style of an occurrence. A
// class's test states one row (rig::WeldmentRow, as for the item form) and
// instantiates the suite with it:
//
//   namespace rig {
//   INSTANTIATE_TYPED_TEST_SUITE_P(HoleFeature, WeldmentMachiningRun, HoleFeatureRow);
//   }
//
// The run's opening members (application to the two-value entry, and the
// one-output getter) are the item form's, in its slot-table rows
// (WeldmentFeatureRows) and its suite. The feature's occurrence items are the
// fixture's `items_`, each standing for the occurrence object of the same
// place (the part-modelling services' resolver, 12077).
#pragma once

#include <memory>
#include <string>
#include <vector>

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
        [this](IUnknown* item, IUnknown** object, LONG flag) -> HRESULT {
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
    occurrences_.clear();
    WeldmentFeatureRun<Row>::TearDown();
  }
  Mock<IFeatureInternal>& ItemFeature(std::size_t i) { return static_cast<Mock<IFeatureInternal>&>(*this->items_[i]); }

  std::vector<FakeDispatch*> occurrences_;
  std::unique_ptr<host::ScopedOrdinal<host::Module::PartModelling, 12077>> resolver_;
};

TYPED_TEST_SUITE_P(WeldmentMachiningRun);

// Edges, faces, faces by ray and six values go to the item the occurrence
// object stands for (IFeatureInternal 8-11), the objects straight into the
// output; an object no item stands for is E_FAIL; nothing is reported.
TYPED_TEST_P(WeldmentMachiningRun, MembersOfAnOccurrence) {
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
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->get_OccurrenceEdges(this->occurrences_[1], 7, &out));
  EXPECT_EQ(static_cast<IDispatch*>(edges), out);
  out->Release();
  LateCall late = Invoke(this->dispatch_.Get(), u"OccurrenceEdges", DISPATCH_PROPERTYGET,
                         {VarObject(this->occurrences_[1]), VarI4(7)});
  EXPECT_EQ(static_cast<IDispatch*>(edges), late.result.pdispVal);
  late.result.Clear();
  ASSERT_EQ(S_OK, this->early_->get_OccurrenceFaces(this->occurrences_[1], 9, &out));
  EXPECT_EQ(static_cast<IDispatch*>(faces), out);
  out->Release();
  ASSERT_EQ(S_OK, this->early_->get_OccurrenceFacesByRay(this->occurrences_[1], 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, &out));
  out->Release();
  EXPECT_EQ(S_FALSE, this->early_->OccurrenceEntryEleven(this->occurrences_[1], kWideValue + 1, 2, 3, 4, 5, 6));

  auto* stranger = this->template Make<FakeDispatch>("no occurrence of the feature");
  EXPECT_EQ(E_FAIL, this->early_->get_OccurrenceEdges(stranger, 7, &out));
  EXPECT_EQ(E_FAIL, this->early_->OccurrenceEntryEleven(stranger, 1, 2, 3, 4, 5, 6));
  this->ExpectLateFailure(Invoke(this->dispatch_.Get(), u"OccurrenceFaces", DISPATCH_PROPERTYGET,
                                 {VarObject(stranger), VarI4(9)}),
                          E_FAIL);
  EXPECT_EQ(E_INVALIDARG, this->early_->get_OccurrenceEdges(nullptr, 7, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_OccurrenceFaces(this->occurrences_[0], 9, nullptr));
  EXPECT_TRUE(this->Reports().empty());
}

// The occurrence list: the IDispatch of every item's occurrence object, in
// the items' order.
TYPED_TEST_P(WeldmentMachiningRun, OccurrenceList) {
  SafeArrayPtr list;
  ASSERT_EQ(S_OK, this->early_->GetOccurrences(list.put()));
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.Get(), 1, &lower);
  SafeArrayGetUBound(list.Get(), 1, &upper);
  ASSERT_EQ(2, upper - lower + 1);
  for (LONG i = 0; i < 2; ++i) {
    LONG index = lower + i;
    IDispatch* element = nullptr;
    ASSERT_EQ(S_OK, SafeArrayGetElement(list.Get(), &index, &element));
    EXPECT_EQ(static_cast<IDispatch*>(this->occurrences_[static_cast<std::size_t>(i)]), element);
    element->Release();
  }
  LateCall late = Invoke(this->dispatch_.Get(), u"GetOccurrences", DISPATCH_METHOD);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_TRUE(late.result.vt & VT_ARRAY);
  late.result.Clear();
  EXPECT_EQ(E_INVALIDARG, this->early_->GetOccurrences(nullptr));
}

// The association hands Nothing to the map too; GetStyle reads the style of
// the item the occurrence object stands for; a null argument is E_INVALIDARG,
// unreported.
TYPED_TEST_P(WeldmentMachiningRun, AssociationAndStyle) {
  using testing::_;
  auto* map = this->template Make<HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
  host::ScopedOrdinal<host::Module::DocumentEngine, 1518> service([&](IUnknown* object, REFIID, void** out) {
    EXPECT_EQ(this->Outer(), object);
    *out = static_cast<IAutomationObjectMap*>(map);
    map->AddRef();
    return S_OK;
  });
  auto* hostObject = this->template Make<FakeUnknown>("the map's answer");
  EXPECT_CALL(*map, GetHostObject(nullptr, _)).Times(2).WillRepeatedly([&](IUnknown*, IUnknown** out) {
    *out = hostObject;
    return S_OK;
  });
  std::vector<IUnknown*> targets;
  host::ScopedOrdinal<host::Module::PartModelling, 37210> process([&](IUnknown* feature, IUnknown* target) {
    EXPECT_EQ(this->Outer(), feature);
    targets.push_back(target);
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->ProcessWithMappedTarget(nullptr));
  EXPECT_EQ(S_OK, Invoke(this->dispatch_.Get(), u"ProcessWithMappedTarget", DISPATCH_METHOD, {VarObject(nullptr)}).hr);
  EXPECT_EQ((std::vector<IUnknown*>{hostObject->AsUnknown(), hostObject->AsUnknown()}), targets);

  auto* style = this->template Make<FakeDispatch>("style");
  this->items_[1]->Refuse(IID_IFeatureStyleSource);
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*this->items_[0]), GetStyle(_)).Times(0);
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*this->items_[1]), GetStyle(_)).Times(2).WillRepeatedly(
      GiveObject(style));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, this->early_->GetStyle(this->occurrences_[1], &out));
  EXPECT_EQ(static_cast<IDispatch*>(style), out);
  out->Release();
  LateCall late = Invoke(this->dispatch_.Get(), u"GetStyle", DISPATCH_METHOD, {VarObject(this->occurrences_[1])});
  EXPECT_EQ(static_cast<IDispatch*>(style), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(this->occurrences_[1], nullptr));
  EXPECT_TRUE(this->Reports().empty());
}

REGISTER_TYPED_TEST_SUITE_P(WeldmentMachiningRun, MembersOfAnOccurrence, OccurrenceList, AssociationAndStyle);

// The members of the machining form the suite covers, for a slot table.
inline std::vector<Elsewhere> MachiningRowsElsewhere(const std::string& instantiation) {
  const std::string suite = instantiation + "/WeldmentMachiningRun.";
  return {{"get_OccurrenceEdges", suite + "MembersOfAnOccurrence"},
          {"get_OccurrenceFaces", suite + "MembersOfAnOccurrence"},
          {"get_OccurrenceFacesByRay", suite + "MembersOfAnOccurrence"},
          {"OccurrenceEntryEleven", suite + "MembersOfAnOccurrence"},
          {"GetOccurrences", suite + "OccurrenceList"},
          {"ProcessWithMappedTarget", suite + "AssociationAndStyle"},
          {"GetStyle", suite + "AssociationAndStyle"}};
}

}  // namespace rig
