// The Calvane surfaces: the item's and the collection's rows of the common
// suites (the item in the newer construction-feature layout: the parent with
// fallback, the name through the part-modelling services, only the
// application, Reorder and the suppress variable reporting; the collection's
// Item answering no object with E_POINTER) and both slot tables.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "idl/surfaces.h"

namespace {

using rig::Slot;

// The newer construction-feature layout: the application, Reorder, GetStyle
// and the suppress variable report (as the copy surface's).
ZQ_SUITE_ROW(CalvaneRow, rig::FeatureRow, Calvane, ".\\src\\calvane", rig::kPartServicesVariants,
             rig::kQuietReorderLines);
ZQ_SUITE_ROW(CalvanesRow, rig::CollectionRow, Calvanes, ".\\src\\calvanes", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(Calvane, CalvaneRow);
ZQ_COLLECTION_SUITE(Calvanes, CalvanesRow);
}  // namespace rig

namespace {

class CalvaneTables : public rig::ServerTest {};

// The common feature rows of the newer construction-feature layout: no style,
// no association, no related-object list; the name members through the
// part-modelling services (no internal slot); the construction option pair
// and command.
std::vector<rig::SlotRow> CalvaneLayoutRows(std::vector<rig::SlotRow> rows) {
  std::vector<rig::SlotRow> kept;
  for (rig::SlotRow& row : rows) {
    const std::string member = row.member;
    if (member == "GetStyle" || member == "GetFeatureEntryTwentyFive") continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();
    kept.push_back(row);
  }
  for (rig::SlotRow& row : rig::ConstructionRows()) {
    const std::string member = row.member;
    if (member != "ConstructionEntrySix" && member != "ConstructionEntrySeven") kept.push_back(row);
  }
  return kept;
}

TEST_F(CalvaneTables, Calvane) {
  auto* calvane = Make<rig::FeatureRecorder<ICalvaneInternal, IConstructionFeatureInternal>>(
      "host Calvane surface", DIID_Calvane, factory_.Get());
  rig::ExpectSlotTable(calvane, {DIID_Calvane, IID_ICalvaneAuto,
                                 CalvaneLayoutRows(rig::CommonFeatureRows<ICalvaneInternal>()),
                                 {{"get_SuppressVariable", "Calvane/CommonFeatureMembers.SuppressVariable"}}});
}

TEST_F(CalvaneTables, Calvanes) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<ICalvanesInternal>>>("host Calvane surfaces", DIID_Calvanes,
                                                                          factory_.Get());
  rig::ExpectSlotTable(list, {DIID_Calvanes, IID_ICalvanesAuto, rig::CommonCollectionRows<ICalvanesInternal>(), {}});
}

}  // namespace
