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
ZQ_COLLECTION_SUITE(WeldChamfers, WeldChamfersRow);
ZQ_COLLECTION_SUITE(WeldRounds, WeldRoundsRow);
ZQ_COLLECTION_SUITE(WeldMirrors, WeldMirrorsRow);
ZQ_COLLECTION_SUITE(WeldPatterns, WeldPatternsRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldMirror, WeldmentFeatureRun, WeldMirrorRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldPattern, WeldmentFeatureRun, WeldPatternRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldChamfer, WeldmentMachiningRun, WeldChamferRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldRound, WeldmentMachiningRun, WeldRoundRow);
}  // namespace rig

namespace {

using rig::Slot;

class WeldRepeatSlotTables : public rig::WeldmentTables {};

// Slots 23-30: two pointer-sized values (6, 7) and two doubles (8, 10) read
// into the caller's outputs, two doubles written (9, 11), the property
// written with the object (13) and read for the client's object as given
// (12).
TEST_F(WeldRepeatSlotTables, WeldChamfer) {
  using C = IWeldChamferInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"ChamferEntryTwelve", {Slot<C>(12, {rig::ClientArg(1), "out"})}});
  rig::AddClientArgRows<C>(rows, {{"ChamferEntrySix", 6}, {"ChamferEntryNine", 9}, {"ChamferEntryEight", 8},
                                  {"ChamferEntryEleven", 11}, {"ChamferEntryTen", 10}, {"ChamferEntrySeven", 7}});
  rows.push_back({"ChamferEntryThirteen", {Slot<C>(13)}});
  ExpectFeatureTable<C>(DIID_WeldChamfer, IID_IWeldChamferAuto, rows, rig::MachiningRowsElsewhere("WeldChamfer"));
}

// Slots 23-28: values handed to slots 8, 7, 9-12 in order; a value given by
// its address (the harness's 102) as the value.
TEST_F(WeldRepeatSlotTables, WeldRound) {
  using R = IWeldRoundInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"RoundEntryTen", {Slot<R>(10, {rig::ClientArg(1), "102"})}});
  rows.push_back({"RoundEntryTwelve", {Slot<R>(12, {rig::ClientArg(1), "102"})}});
  rig::AddClientArgRows<R>(rows, {{"RoundEntryEight", 8}, {"RoundEntrySeven", 7}, {"RoundEntryNine", 9},
                                  {"RoundEntryEleven", 11}});
  ExpectFeatureTable<R>(DIID_WeldRound, IID_IWeldRoundAuto, rows, rig::MachiningRowsElsewhere("WeldRound"));
}

// The mirror's own members read numbered attributes, record lists and
// occurrences of the part-modelling services: the tests named.
TEST_F(WeldRepeatSlotTables, WeldMirror) {
  using M = IWeldMirrorInternal;
  std::vector<rig::Elsewhere> elsewhere = rig::WeldmentRowsElsewhere("WeldMirror");
  elsewhere.insert(elsewhere.end(), {{"get_PatternPlane", "WeldMirrorItem.PlaneAndInputFeatures"},
                                     {"get_NumberInputFeatures", "WeldMirrorItem.PlaneAndInputFeatures"},
                                     {"GetInputFeatures", "WeldMirrorItem.PlaneAndInputFeatures"},
                                     {"SetPatternPlane", "WeldMirrorItem.PlaneToTheFirstOccurrence"}});
  ExpectFeatureTable<M>(DIID_WeldMirror, IID_IWeldMirrorAuto, {}, elsewhere);
}

TEST_F(WeldRepeatSlotTables, WeldPattern) {
  using P = IWeldPatternInternal;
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
  ExpectFeatureTable<P>(DIID_WeldPattern, IID_IWeldPatternAuto, {}, elsewhere);
}

// The adders: the tests named.
TEST_F(WeldRepeatSlotTables, Collections) {
  {
    using I = IWeldChamfersInternal;
    ExpectCollectionTable<I>(DIID_WeldChamfers, IID_IWeldChamfersAuto,
                             {{"AddEqualSetback", "WeldChamfersAdd.ModesAndLists"},
                              {"AddUnequalSetback", "WeldChamfersAdd.ModesAndLists"},
                              {"AddSetbackAngle", "WeldChamfersAdd.ModesAndLists"}});
  }
  {
    using I = IWeldRoundsInternal;
    ExpectCollectionTable<I>(DIID_WeldRounds, IID_IWeldRoundsAuto,
                             {{"Add", "WeldRoundsAdd.AddAndAddVariable"},
                              {"AddVariable", "WeldRoundsAdd.AddAndAddVariable"},
                              {"AddBlend", "WeldRoundsAdd.Blend"}});
  }
  {
    using I = IWeldMirrorsInternal;
    ExpectCollectionTable<I>(DIID_WeldMirrors, IID_IWeldMirrorsAuto, {{"Add", "WeldRepeatAdd.KindsAndLists"}});
  }
  {
    using I = IWeldPatternsInternal;
    ExpectCollectionTable<I>(DIID_WeldPatterns, IID_IWeldPatternsAuto,
                             {{"Add", "WeldRepeatAdd.KindsAndLists"},
                              {"AddByCurve", "WeldPatternsAddByCurve.BuilderOfTheFirstFeatureWithItems"}});
  }
}

}  // namespace
