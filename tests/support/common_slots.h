// Slot-table rows of the shared blocks (the common feature members, the
// profile members, the common collection members), from which a class's
// slot table is put together with the rows of its own members:
//
//   auto* feature = Make<rig::FeatureRecorder<IRibInternal>>("rib", DIID_Rib, factory_.Get());
//   std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<IRibInternal>();
//   rows.push_back({"get_Thickness", {Slot<IRibInternal>(30, {kClientArgs})}});
//   rig::ExpectSlotTable(feature, {DIID_Rib, IID_IRibAuto, rows, rig::FeatureRowsElsewhere("Rib")});
//
// The rows name every member of the full block; a class whose interface
// lacks some erases their rows (a row that names no member fails the table).
#pragma once

#include <string>
#include <vector>

#include "fakes/documents_rec.h"
#include "fakes/features_rec.h"
#include "slot_table.h"

namespace rig {

// A host feature built from recorders: its own interface, IFeatureInternal,
// the style element and the text source's model interface, and Extra...
template <class Own, class... Extra>
using FeatureRecorder = FakeHostObject<Recorder<Own>, Recorder<IFeatureInternal>, Recorder<IStyledElement>,
                                       Recorder<IModelInternal>, Recorder<Extra>...>;

// Each common feature member with the internal calls it makes (the attribute
// pair reaches only the document engine; GetStyle, on a feature without a
// style source, the feature's own style element; the display texts the text
// source's model interface before the part-modelling services).
template <class Own>
std::vector<SlotRow> CommonFeatureRows() {
  using F = IFeatureInternal;
  return {{"get_Application", {Slot<Own>(3, {"out"})}},
          {"get_Parent", {Slot<Own>(4, {"out"})}},
          {"FeatureEntryThree", {Slot<F>(3, {kClientArgs})}},
          {"FeatureEntryFour", {Slot<F>(4, {kClientArgs})}},
          {"get_Name", {Slot<F>(26, {"out"})}},
          {"put_Name", {Slot<F>(7, {kClientArgs})}},
          {"get_Edges", {Slot<F>(8, {kClientArgs})}},
          {"get_Faces", {Slot<F>(9, {kClientArgs})}},
          {"get_FacesByRay", {Slot<F>(10, {kClientArgs})}},
          {"FeatureEntryEleven", {Slot<F>(11, {kClientArgs})}},
          {"get_FeatureEntryTwelve", {Slot<F>(12, {kClientArgs})}},
          {"FeatureEntryThirteen", {Slot<F>(13, {kClientArgs})}},
          {"FeatureEntryFourteen", {Slot<F>(14, {kClientArgs})}},
          {"Reorder", {Slot<F>(16, {kClientArgs})}},
          {"get_FeatureEntryTwenty", {Slot<F>(20, {kClientArgs})}},
          {"FeatureEntryTwentyOne", {Slot<F>(21, {kClientArgs})}},
          {"get_AttributeSets", {}},
          {"IsAttributeSetPresent", {}},
          {"GetStyle", {Slot<IStyledElement>(4, {"out"})}},
          {"FeatureEntryTwentyFour", {Slot<F>(24, {kClientArgs})}},
          {"GetFeatureEntryTwentyFive", {Slot<F>(25, {"out", "out"})}},
          {"get_NameText", {Slot<IModelInternal>(80, {"out"})}},
          {"get_LabelText", {Slot<IModelInternal>(80, {"out"})}}};
}

// The common feature members the feature suite checks instead (the suppress
// variable goes through GetOrCreateSuppressVariable, the association through
// the document's automation-object map), by the tests of the suite's
// instantiation for the class (ZQ_FEATURE_SUITE(instantiation, Row)).
inline std::vector<Elsewhere> FeatureRowsElsewhere(const std::string& instantiation) {
  return {{"get_SuppressVariable", instantiation + "/CommonFeatureMembers.SuppressVariable"},
          {"ProcessWithTarget", instantiation + "/CommonFeatureMembers.Association"}};
}

// get_Profile, put_Profile and GetProfiles on IProfileFeatureInternal (a
// FeatureRecorder with it as Extra). SetProfiles needs a count its array
// holds: the class's profile tests check it.
inline std::vector<SlotRow> ProfileRows() {
  using P = IProfileFeatureInternal;
  return {{"get_Profile", {Slot<P>(3, {"out"})}},
          {"put_Profile", {Slot<P>(4, {kClientArgs})}},
          {"GetProfiles", {Slot<P>(7, {"out", "out"})}}};
}

// The extent members the extruded, revolved and normal features share on
// IExtentFeatureInternal (a FeatureRecorder with it as Extra): the caps, the
// side faces, entries six to nine and the cap lists.
inline std::vector<SlotRow> ExtentRows() {
  using F = IExtentFeatureInternal;
  return {{"get_TopCap", {Slot<F>(3, {"out"})}},
          {"get_BottomCap", {Slot<F>(4, {"out"})}},
          {"get_SideFaces", {Slot<F>(5, {"out"})}},
          {"ExtentEntrySix", {Slot<F>(6, {kClientArgs})}},
          {"ExtentEntrySeven", {Slot<F>(7, {kClientArgs})}},
          {"ExtentEntryEight", {Slot<F>(8, {kClientArgs})}},
          {"ExtentEntryNine", {Slot<F>(9, {kClientArgs})}},
          {"get_TopCaps", {Slot<F>(17, {"out"})}},
          {"get_BottomCaps", {Slot<F>(18, {"out"})}}};
}

// The construction feature members on IConstructionFeatureInternal (a
// FeatureRecorder with it as Extra); a class that lacks some erases their rows.
inline std::vector<SlotRow> ConstructionRows() {
  using C = IConstructionFeatureInternal;
  return {{"get_ConstructionOption", {Slot<C>(3, {kClientArgs})}},
          {"put_ConstructionOption", {Slot<C>(4, {kClientArgs})}},
          {"RunConstructionCommand", {Slot<C>(5, {})}},
          {"ConstructionEntrySix", {Slot<C>(6, {kClientArgs})}},
          {"ConstructionEntrySeven", {Slot<C>(7, {kClientArgs})}}};
}

// The rows of the newer construction-feature layout (the Calvane and copy
// surfaces, the surface edits: a FeatureRecorder with
// IConstructionFeatureInternal as Extra): the common feature members, the
// name pair through the part-modelling services (no internal slot), and the
// construction members but the construction curves' two; GetStyle only where
// the class has it.
template <class Own>
std::vector<SlotRow> CalvaneLayoutRows(bool withStyle) {
  std::vector<SlotRow> rows;
  for (SlotRow& row : CommonFeatureRows<Own>()) {
    const std::string member = row.member;
    if (member == "GetStyle" && !withStyle) continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();
    rows.push_back(row);
  }
  for (SlotRow& row : ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
  return rows;
}

// The common collection members on the collection's internal interface I.
template <class I>
std::vector<SlotRow> CommonCollectionRows() {
  return {{"get_Application", {Slot<I>(3, {"out"})}},
          {"get_Parent", {Slot<I>(4, {"out"})}},
          {"get_Count", {Slot<I>(5, {kClientArgs})}},
          {"get__NewEnum", {Slot<I>(6, {kClientArgs})}},
          {"Item", {Slot<I>(7, {kClientArgs})}}};
}

}  // namespace rig
