// Split curves end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb, and the rows of the object-list
// suites: Edit (both lists inside the reference-setting sequence, the first
// input record's object as the current input, only host-object elements
// migrated), Add and AreCurvesValid (only S_OK is valid).
#include <string>
#include <vector>

#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "feature_suite.h"
#include "idl/curves.h"
#include "object_list_suite.h"

namespace {

// Only the application and the suppress variable report.
constexpr rig::FeatureLines kSplitCurveLines{.application = rig::kReportsWithoutLine,
                                             .suppressVariable = rig::kReportsWithoutLine};

}  // namespace

ZQ_OBJECT_LIST_SUITES(SplitCurve, SplitCurves, ".\\src\\splitcurve", ".\\src\\splitcurves", kSplitCurveLines, true,
                      AreCurvesValid);

namespace {

class SplitCurveTables : public rig::ObjectListTables {};

TEST_F(SplitCurveTables, SplitCurve) {
  using S = ISplitCurveInternal;
  auto* item = Make<rig::FeatureRecorder<S, IConstructionFeatureInternal>>("host split curve", DIID_SplitCurve,
                                                                          factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CalvaneLayoutRows<S>(false))
    if (std::string(row.member) != "GetFeatureEntryTwentyFive") rows.push_back(row);
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) == 0) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = curves_test::CurveRowsElsewhere("SplitCurve");
  elsewhere.push_back({"Edit", "SplitCurve/ObjectListEdits.ReplacesBothListsInsideTheBracket"});
  rig::ExpectSlotTable(item, {DIID_SplitCurve, IID_ISplitCurveAuto, rows, elsewhere});
}

TEST_F(SplitCurveTables, SplitCurves) { ExpectCollectionTable<SplitCurvesListRow>("host split curves"); }

}  // namespace
