// Split faces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb, and the rows of the object-list
// suites: Edit (targets and tools inside the reference-setting sequence, in
// the method frame, only host-object tools migrated), Add and
// AreValidTargets (only S_OK is valid); IsValidTool hands the host the tool
// as the client gave it.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "idl/surfaces.h"
#include "object_list_suite.h"

ZQ_OBJECT_LIST_SUITES(SplitFace, SplitFaces, ".\\src\\SplitFace", ".\\src\\SplitFaces", rig::kQuietFeatureLines,
                      false, AreValidTargets);

namespace {

using testing::_;

class SplitFaceTables : public rig::ObjectListTables {};

TEST_F(SplitFaceTables, SplitFace) {
  using S = ISplitFaceInternal;
  auto* item = Make<rig::FeatureRecorder<S, IConstructionFeatureInternal>>("host split face", DIID_SplitFace,
                                                                          factory_.Get());
  const std::vector<rig::Elsewhere> elsewhere = {
      {"get_SuppressVariable", "SplitFace/CommonFeatureMembers.SuppressVariable"},
      {"Edit", "SplitFace/ObjectListEdits.ReplacesBothListsInsideTheBracket"}};
  rig::ExpectSlotTable(item, {DIID_SplitFace, IID_ISplitFaceAuto, rig::CalvaneLayoutRows<S>(false), elsewhere});
}

TEST_F(SplitFaceTables, SplitFaces) {
  ExpectCollectionTable<SplitFacesListRow>("host split faces", {{"IsValidTool", "SplitFaceTool.ToolAsTheClientGaveIt"}});
}

class SplitFaceTool : public rig::ObjectListCollections<SplitFacesListRow> {
 protected:
  void SetUp() override {
    ObjectListCollections::SetUp();
    ON_CALL(*list, IsValidTool(_, _, _)).WillByDefault([this](LONG count, IUnknown** targets, IDispatch* tool) {
      journal.push_back("tool " + ListOf(count, targets) + " " + NameOf(tool));
      return testAnswer;
    });
  }
};

// The targets' host objects and the tool as the client gave it; only S_OK is
// valid. A null tool: E_INVALIDARG; a tool that answers no IUnknown: its
// refusal, unreported; neither reaches the host.
TEST_F(SplitFaceTool, ToolAsTheClientGaveIt) {
  VARIANT_BOOL valid = VARIANT_FALSE;
  EXPECT_EQ(S_OK, early_->IsValidTool(2, &first, clients[3], &valid));
  EXPECT_EQ(VARIANT_TRUE, valid);
  testAnswer = S_FALSE;
  EXPECT_EQ(S_FALSE, early_->IsValidTool(0, nullptr, clients[2], &valid));
  EXPECT_EQ(VARIANT_FALSE, valid);
  EXPECT_EQ((std::vector<std::string>{"tool 2:host curve 1,host curve 2 element 2", "tool 0:null element 1"}),
            journal);
  journal.clear();
  EXPECT_EQ(E_INVALIDARG, early_->IsValidTool(2, &first, nullptr, &valid));
  auto* refusing = Make<rig::RefusingDispatch>();
  EXPECT_EQ(E_NOINTERFACE, early_->IsValidTool(2, &first, refusing, &valid));
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->IsValidTool(2, &first, clients[0], nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\SplitFaces",
                          "CDSplitFaces::ISplitFacesAutoImp", "IsValidTool");
}

}  // namespace
