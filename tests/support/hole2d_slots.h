// The slot-table rows of a two-dimensional item (the members of the block
// framework/blocks/Hole2dItem.h: the 2-D mounting boss and the 2-D hole): 23
// forwards, each to the interface, slot and argument order its name gives
// (Own is the item's own interface); slot 13 passes 1, slot 20 nothing; the
// attribute pair reaches only the document engine.
//
//   auto* item = Make<rig::Hole2dItemRecorder<IMountingBoss2dInternal>>("boss", DIID_MountingBoss2d, factory);
//   rig::ExpectSlotTable(item, {DIID_MountingBoss2d, IID_IMountingBoss2dAuto, rig::Hole2dItemRows<Own>()});
#pragma once

#include <vector>

#include "fakes/sketches_rec.h"
#include "slot_table.h"

namespace rig {

// A host 2-D item built from recorders: its own interface and the host's two
// 2-D hole interfaces.
template <class Own>
using Hole2dItemRecorder = FakeHostObject<Recorder<Own>, Recorder<IHoleInternal>, Recorder<IHolesInternal>>;

template <class Own>
std::vector<SlotRow> Hole2dItemRows() {
  using H = IHoleInternal;
  using S = IHolesInternal;
  return {{"PassValues3", {Slot<Own>(3, {kClientArgs})}},
          {"PassValues4", {Slot<Own>(4, {kClientArgs})}},
          {"get_HoleObject3", {Slot<H>(3, {"out"})}},
          {"HoleValue4", {Slot<H>(4, {kClientArgs})}},
          {"HoleValues5", {Slot<H>(5, {kClientArgs})}},
          {"get_HoleObject6", {Slot<H>(6, {"out"})}},
          {"HoleValue7", {Slot<H>(7, {kClientArgs})}},
          {"HoleValue10", {Slot<H>(10, {kClientArgs})}},
          {"HoleValues11", {Slot<H>(11, {kClientArgs})}},
          {"get_HoleObject12", {Slot<H>(12, {"out"})}},
          {"HoleCall15", {Slot<H>(15, {"1"})}},
          {"HoleValues16", {Slot<H>(16, {kClientArgs})}},
          {"HoleValue17", {Slot<H>(17, {kClientArgs})}},
          {"HoleValues18", {Slot<H>(18, {kClientArgs})}},
          {"HoleValues20", {Slot<H>(20, {kClientArgs})}},
          {"HoleObject21", {Slot<H>(21, {ClientArg(1), ClientArg(2), "out"})}},
          {"HoleObject22", {Slot<H>(22, {kClientArgs})}},
          {"HoleCall27", {Slot<H>(27, {})}},
          {"HolesValue3", {Slot<S>(3, {kClientArgs})}},
          {"HolesValues4", {Slot<S>(4, {kClientArgs})}},
          {"HolesValues5", {Slot<S>(5, {kClientArgs})}},
          {"get_AttributeSets", {}},
          {"IsAttributeSetPresent", {}}};
}

}  // namespace rig
