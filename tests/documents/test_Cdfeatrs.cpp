// The feature collections end to end: the part's feature list and the docked
// pane's, through the common collection members.
#include "collection_suite.h"

namespace {

// Counting and items go through the host list's preliminary count.
struct FeaturesRow {
  using Internal = IFeaturesInternal;
  using Automation = IFeaturesAuto;
  static constexpr rig::CollectionRow kRow{DIID_Features, IID_IFeaturesAuto, ".\\src\\Cdfeatrs",
                                           "CDFeatures::IFeaturesAutoImp",
                                           {.application = 86,
                                            .parent = 119,
                                            .count = 168,
                                            .itemCount = 238,
                                            .item = 247,
                                            .itemClearsOutput = true,
                                            .precount = true}};
};

struct VorbarFeaturesRow {
  using Internal = IVorbarFeaturesInternal;
  using Automation = IVorbarFeaturesAuto;
  static constexpr rig::CollectionRow kRow{DIID_VorbarFeatures, IID_IVorbarFeaturesAuto, ".\\src\\Cdfeatrs",
                                           "CDVorbarFeatures::IVorbarFeaturesAutoImp",
                                           {.application = 321,
                                            .parent = 354,
                                            .count = 382,
                                            .item = 443,
                                            .itemClearsOutput = true}};
};

}  // namespace

namespace rig {
INSTANTIATE_TYPED_TEST_SUITE_P(Features, CommonCollectionMembers, FeaturesRow);
INSTANTIATE_TYPED_TEST_SUITE_P(VorbarFeatures, CommonCollectionMembers, VorbarFeaturesRow);
}  // namespace rig
