// The weld chamfers, rounds, mirrors and patterns and their collections: the
// rows of the typed suites (collection members, the item form of the
// weldment feature run, its machining form) and the slot tables against
// PART.tlb.
#include "collection_suite.h"
#include "fakes/patterns_rec.h"
#include "fakes/weldment.h"
#include "fakes/weldment_rec.h"
#include "idl/weldment.h"
#include "machining_suite.h"
#include "weldment_suite.h"

namespace {

ZQ_SUITE_ROW(WeldChamfersRow, rig::CollectionRow, WeldChamfers, ".\\src\\weldchamfers", rig::kApplicationItemLines);
ZQ_SUITE_ROW(WeldRoundsRow, rig::CollectionRow, WeldRounds, ".\\src\\weldrounds", rig::kApplicationItemLines);
ZQ_SUITE_ROW(WeldMirrorsRow, rig::CollectionRow, WeldMirrors, ".\\src\\weldmirrors", rig::kApplicationItemLines);
ZQ_SUITE_ROW(WeldPatternsRow, rig::CollectionRow, WeldPatterns, ".\\src\\weldpatterns", rig::kApplicationItemLines);
ZQ_SUITE_ROW(WeldMirrorRow, rig::WeldmentRow, WeldMirror, ".\\src\\weldmirror");
ZQ_SUITE_ROW(WeldPatternRow, rig::WeldmentRow, WeldPattern, ".\\src\\weldpattern");
ZQ_SUITE_ROW(WeldChamferRow, rig::WeldmentRow, WeldChamfer, ".\\src\\weldchamfer");
ZQ_SUITE_ROW(WeldRoundRow, rig::WeldmentRow, WeldRound, ".\\src\\weldround");

}  // namespace

namespace rig {
INSTANTIATE_TYPED_TEST_SUITE_P(WeldChamfers, CommonCollectionMembers, WeldChamfersRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldRounds, CommonCollectionMembers, WeldRoundsRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldMirrors, CommonCollectionMembers, WeldMirrorsRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldPatterns, CommonCollectionMembers, WeldPatternsRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldMirror, WeldmentFeatureRun, WeldMirrorRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldPattern, WeldmentFeatureRun, WeldPatternRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldChamfer, WeldmentMachiningRun, WeldChamferRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldRound, WeldmentMachiningRun, WeldRoundRow);
}  // namespace rig

namespace {

using rig::Slot;

class WeldRepeatSlotTables : public rig::ServerTest {};

// Slots 23-30: two pointer-sized values (6, 7) and two doubles (8, 10) read
// into the caller's outputs, two doubles written (9, 11), the property
// written with the object (13) and read for the client's object as given
// (12).
TEST_F(WeldRepeatSlotTables, WeldChamfer) {
  using C = IWeldChamferInternal;
  auto* chamfer = Make<rig::FeatureRecorder<C>>("host chamfer", DIID_WeldChamfer, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::WeldmentFeatureRows<C>();
  rows.push_back({"ChamferEntrySix", {Slot<C>(6, {rig::kClientArgs})}});
  rows.push_back({"ChamferEntryNine", {Slot<C>(9, {rig::kClientArgs})}});
  rows.push_back({"ChamferEntryEight", {Slot<C>(8, {rig::kClientArgs})}});
  rows.push_back({"ChamferEntryEleven", {Slot<C>(11, {rig::kClientArgs})}});
  rows.push_back({"ChamferEntryTen", {Slot<C>(10, {rig::kClientArgs})}});
  rows.push_back({"ChamferEntrySeven", {Slot<C>(7, {rig::kClientArgs})}});
  rows.push_back({"ChamferEntryThirteen", {Slot<C>(13)}});
  rows.push_back({"ChamferEntryTwelve", {Slot<C>(12, {rig::ClientArg(1), "out"})}});
  rig::ExpectSlotTable(chamfer, {DIID_WeldChamfer, IID_IWeldChamferAuto, rows,
                                 rig::MachiningRowsElsewhere("WeldChamfer")});
}

// Slots 23-28: values handed to slots 8, 7, 9-12 in order; a value given by
// its address (the harness's 102) as the value.
TEST_F(WeldRepeatSlotTables, WeldRound) {
  using R = IWeldRoundInternal;
  auto* round = Make<rig::FeatureRecorder<R>>("host round", DIID_WeldRound, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::WeldmentFeatureRows<R>();
  rows.push_back({"RoundEntryEight", {Slot<R>(8, {rig::kClientArgs})}});
  rows.push_back({"RoundEntrySeven", {Slot<R>(7, {rig::kClientArgs})}});
  rows.push_back({"RoundEntryNine", {Slot<R>(9, {rig::kClientArgs})}});
  rows.push_back({"RoundEntryTen", {Slot<R>(10, {rig::ClientArg(1), "102"})}});
  rows.push_back({"RoundEntryEleven", {Slot<R>(11, {rig::kClientArgs})}});
  rows.push_back({"RoundEntryTwelve", {Slot<R>(12, {rig::ClientArg(1), "102"})}});
  rig::ExpectSlotTable(round, {DIID_WeldRound, IID_IWeldRoundAuto, rows,
                               rig::MachiningRowsElsewhere("WeldRound")});
}

// The mirror's own members read numbered attributes, record lists and
// occurrences of the part-modelling services: the tests named.
TEST_F(WeldRepeatSlotTables, WeldMirror) {
  using M = IWeldMirrorInternal;
  auto* mirror = Make<rig::FeatureRecorder<M>>("host mirror", DIID_WeldMirror, factory_.Get());
  std::vector<rig::Elsewhere> elsewhere = rig::WeldmentRowsElsewhere("WeldMirror");
  elsewhere.insert(elsewhere.end(), {{"get_PatternPlane", "WeldMirrorItem.PlaneAndInputFeatures"},
                                     {"get_NumberInputFeatures", "WeldMirrorItem.PlaneAndInputFeatures"},
                                     {"GetInputFeatures", "WeldMirrorItem.PlaneAndInputFeatures"},
                                     {"SetPatternPlane", "WeldMirrorItem.PlaneToTheFirstOccurrence"}});
  rig::ExpectSlotTable(mirror, {DIID_WeldMirror, IID_IWeldMirrorAuto, rig::WeldmentFeatureRows<M>(), elsewhere});
}

TEST_F(WeldRepeatSlotTables, WeldPattern) {
  using P = IWeldPatternInternal;
  auto* pattern = Make<rig::FeatureRecorder<P>>("host pattern", DIID_WeldPattern, factory_.Get());
  std::vector<rig::Elsewhere> elsewhere = rig::WeldmentRowsElsewhere("WeldPattern");
  elsewhere.insert(elsewhere.end(), {{"get_Profile", "WeldPatternItem.ProfileAndItsPlane"},
                                     {"get_PatternPlane", "WeldPatternItem.ProfileAndItsPlane"},
                                     {"get_NumberOfInputFeatures", "WeldPatternItem.InputFeatures"},
                                     {"GetInputFeatures", "WeldPatternItem.InputFeatures"},
                                     {"get_PatternFeatureValue", "WeldPatternItem.FirstOccurrencePatternBlock"},
                                     {"put_PatternPlane", "WeldPatternItem.FirstOccurrencePatternBlock"}});
  // The pattern parameters: their lookups here; each member in depth by the
  // typed suite of patterns_tests (PatternParameters, the weld pattern's row).
  for (const char* member : {"GetCurve1Curves", "GetCurve1Data", "SetCurve1Curves", "SetCurve1Data",
                             "GetCurve2Curves", "GetCurve2Data", "SetCurve2Curves", "SetCurve2Data",
                             "GetTransformType", "SetTransformType", "put_ReferenceOccurrence",
                             "get_ReferenceOccurrence", "get_Suppressed", "put_Suppressed", "InsertOccurrence"})
    elsewhere.push_back({member, "WeldPatternParameters.GroupsAndLookups"});
  rig::ExpectSlotTable(pattern, {DIID_WeldPattern, IID_IWeldPatternAuto, rig::WeldmentFeatureRows<P>(), elsewhere});
}

// The adders: the tests named.
TEST_F(WeldRepeatSlotTables, Collections) {
  {
    using I = IWeldChamfersInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("chamfers", DIID_WeldChamfers, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_WeldChamfers, IID_IWeldChamfersAuto, rig::CommonCollectionRows<I>(),
                                {{"AddEqualSetback", "WeldChamfersAdd.ModesAndLists"},
                                 {"AddUnequalSetback", "WeldChamfersAdd.ModesAndLists"},
                                 {"AddSetbackAngle", "WeldChamfersAdd.ModesAndLists"}}});
  }
  {
    using I = IWeldRoundsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("rounds", DIID_WeldRounds, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_WeldRounds, IID_IWeldRoundsAuto, rig::CommonCollectionRows<I>(),
                                {{"Add", "WeldRoundsAdd.AddAndAddVariable"},
                                 {"AddVariable", "WeldRoundsAdd.AddAndAddVariable"},
                                 {"AddBlend", "WeldRoundsAdd.Blend"}}});
  }
  {
    using I = IWeldMirrorsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("mirrors", DIID_WeldMirrors, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_WeldMirrors, IID_IWeldMirrorsAuto, rig::CommonCollectionRows<I>(),
                                {{"Add", "WeldRepeatAdd.KindsAndLists"}}});
  }
  {
    using I = IWeldPatternsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("patterns", DIID_WeldPatterns, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_WeldPatterns, IID_IWeldPatternsAuto, rig::CommonCollectionRows<I>(),
                                {{"Add", "WeldRepeatAdd.KindsAndLists"},
                                 {"AddByCurve", "WeldPatternsAddByCurve.BuilderOfTheFirstFeatureWithItems"}}});
  }
}

}  // namespace
