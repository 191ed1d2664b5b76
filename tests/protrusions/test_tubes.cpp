// Tube features and their collection, end to end: the rows of the common
// feature and collection members (the tube's shorter selection) and the slot
// tables against PART.tlb.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/protrusions.h"
#include "fakes/protrusions_rec.h"
#include "feature_suite.h"
#include "idl/protrusions.h"

namespace {

// The application, the parent, the edges, faces and faces by ray and GetStyle
// report; the one-output getter writes its output on success only.
ZQ_SUITE_ROW(TubeFeatureRow, rig::FeatureRow, TubeFeature, ".\\src\\Cdtube", {.valueOnSuccess = true},
             rig::kEveryFeatureLine);
ZQ_SUITE_ROW(TubeFeaturesRow, rig::CollectionRow, TubeFeatures, ".\\src\\Cdtubes", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(TubeFeature, TubeFeatureRow);
ZQ_COLLECTION_SUITE(TubeFeatures, TubeFeaturesRow);
}  // namespace rig

namespace {

class TubeSlotTables : public rig::ServerTest {};

// The common rows of the members the tube has; the association goes through
// the document's automation-object map (the feature suite checks it).
TEST_F(TubeSlotTables, TubeFeature) {
  using Own = ITubeFeatureInternal;
  auto* tube = Make<rig::FeatureRecorder<Own>>("host tube", DIID_TubeFeature, factory_.Get());
  const std::vector<std::string> members = {"get_Application",
                                            "get_Parent",
                                            "get_Name",
                                            "put_Name",
                                            "get_Edges",
                                            "get_Faces",
                                            "get_FacesByRay",
                                            "FeatureEntryEleven",
                                            "FeatureEntryTwentyOne",
                                            "get_FeatureEntryTwenty",
                                            "get_AttributeSets",
                                            "IsAttributeSetPresent",
                                            "GetStyle",
                                            "get_NameText",
                                            "get_LabelText"};
  std::vector<rig::SlotRow> rows;
  for (const rig::SlotRow& row : rig::CommonFeatureRows<Own>())
    for (const std::string& member : members)
      if (member == row.member) rows.push_back(row);
  ASSERT_EQ(members.size(), rows.size());
  rig::ExpectSlotTable(tube, {DIID_TubeFeature, IID_ITubeFeatureAuto, rows,
                              {{"ProcessWithTarget", "TubeFeature/CommonFeatureMembers.Association"}}});
}

TEST_F(TubeSlotTables, TubeFeatures) {
  using I = ITubeFeaturesInternal;
  auto* tubes = Make<rig::FakeHostObject<rig::Recorder<I>>>("host tubes", DIID_TubeFeatures, factory_.Get());
  rig::ExpectSlotTable(tubes, {DIID_TubeFeatures, IID_ITubeFeaturesAuto, rig::CommonCollectionRows<I>()});
}

}  // namespace
