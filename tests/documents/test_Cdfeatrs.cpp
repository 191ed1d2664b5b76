// The feature collections end to end: the part's feature list and the docked
// pane's, through the common collection members and their slot tables.
#include "collection_suite.h"
#include "fakes/collections_rec.h"
#include "slot_table.h"

namespace {

// Counting and items go through the host list's preliminary count.
ZQ_SUITE_ROW(FeaturesRow, rig::CollectionRow, Features, ".\\src\\Cdfeatrs",
             {.application = 86,
              .parent = 119,
              .count = 168,
              .itemCount = 238,
              .item = 247,
              .itemClearsOutput = true,
              .precount = true});

ZQ_SUITE_ROW(VorbarFeaturesRow, rig::CollectionRow, VorbarFeatures, ".\\src\\Cdfeatrs",
             {.application = 321, .parent = 354, .count = 382, .item = 443, .itemClearsOutput = true});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(Features, FeaturesRow);
ZQ_COLLECTION_SUITE(VorbarFeatures, VorbarFeaturesRow);
}  // namespace rig

namespace {

using rig::kClientArgs;
using rig::Slot;

class FeatureSlotTables : public rig::ServerTest {};

// The count and Item ask the preliminary count (slot 5) first and go on only
// when it is positive.
TEST_F(FeatureSlotTables, Features) {
  using I = IFeaturesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("feature list", DIID_Features, factory_.Get());
  list->Answer(IID_IFeaturesInternal, 5).GiveLong(3);
  rig::ExpectSlotTable(list, {DIID_Features,
                              IID_IFeaturesAuto,
                              {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                               {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                               {"get_Count", {Slot<I>(5, {"out"}), Slot<I>(9, {kClientArgs})}},
                               {"get__NewEnum", {Slot<I>(8, {kClientArgs})}},
                               {"Item", {Slot<I>(5, {"out"}), Slot<I>(10, {kClientArgs})}}}});
}

TEST_F(FeatureSlotTables, VorbarFeatures) {
  using I = IVorbarFeaturesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("docked-pane feature list", DIID_VorbarFeatures,
                                                           factory_.Get());
  rig::ExpectSlotTable(list, {DIID_VorbarFeatures,
                              IID_IVorbarFeaturesAuto,
                              {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                               {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                               {"get_Count", {Slot<I>(5, {kClientArgs})}},
                               {"get__NewEnum", {Slot<I>(6, {kClientArgs})}},
                               {"Item", {Slot<I>(7, {kClientArgs})}}}});
}

}  // namespace
