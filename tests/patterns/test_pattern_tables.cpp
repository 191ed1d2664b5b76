// The slot tables of the pattern classes against PART.tlb, and their rows of
// the common feature and collection suites. The pattern parameters, the Adds
// and the occurrence queries are checked end to end in the other files.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/patterns.h"
#include "fakes/patterns_rec.h"
#include "idl/patterns.h"

namespace {

using rig::Slot;

// Only the members that differ are named: a field left out of the designated list keeps its
// default, so a member that starts to report differently needs its own entry here. C++ wants the
// entries in the order the fields are declared.
ZQ_SUITE_ROW(PatternRow, rig::FeatureRow, Pattern, ".\\src\\Cdpattrn", {},
             {.application = rig::kReportsWithoutLine,
              .parent = rig::kReportsWithoutLine,
              .edges = rig::kReportsWithoutLine,
              .faces = rig::kReportsWithoutLine,
              .facesByRay = rig::kReportsWithoutLine,
              .style = rig::kReportsWithoutLine,
              .suppressVariable = rig::kReportsWithoutLine});
// The newer items: parent with fallback and the name through the
// part-modelling services; edges, faces and faces by ray unreported.
ZQ_SUITE_ROW(PatternPartRow, rig::FeatureRow, PatternPart, ".\\src\\patternpart", rig::kPartServicesVariants,
             rig::kQuietReorderLines);
// The item and its collection, PatternCopyGeometriesRow, give the same source path, so a change of
// it has to be made in both rows.
ZQ_SUITE_ROW(PatternCopyGeometryRow, rig::FeatureRow, PatternCopyGeometry, ".\\src\\patterncopygeometry",
             rig::kPartServicesVariants, rig::kQuietReorderLines);
// Unlike the pattern copy's path this one is in mixed case, and MirrorCopyGeometriesRow spells it
// the same way; keep the two alike.
ZQ_SUITE_ROW(MirrorCopyGeometryRow, rig::FeatureRow, MirrorCopyGeometry, ".\\src\\MirrorCopyGeometry",
             rig::kPartServicesVariants, rig::kQuietReorderLines);

// Patterns is the one collection here whose lines include the parent's; the three below take the
// set without it.
ZQ_SUITE_ROW(PatternsRow, rig::CollectionRow, Patterns, ".\\src\\Cdpatrns", rig::kApplicationParentItemLines);
ZQ_SUITE_ROW(PatternPartsRow, rig::CollectionRow, PatternParts, ".\\src\\patternparts", rig::kApplicationItemLines);
ZQ_SUITE_ROW(PatternCopyGeometriesRow, rig::CollectionRow, PatternCopyGeometries, ".\\src\\patterncopygeometry",
             rig::kApplicationItemLines);
ZQ_SUITE_ROW(MirrorCopyGeometriesRow, rig::CollectionRow, MirrorCopyGeometries, ".\\src\\MirrorCopyGeometry",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
// The first argument names the instantiation, and the tables below rely on it: PatternElsewhere is
// given "Pattern", and the mirror copy's table cites
// "MirrorCopyGeometry/CommonFeatureMembers.SuppressVariable". Rename both sides together.
ZQ_FEATURE_SUITE(Pattern, PatternRow);
ZQ_FEATURE_SUITE(PatternPart, PatternPartRow);
ZQ_FEATURE_SUITE(PatternCopyGeometry, PatternCopyGeometryRow);
ZQ_FEATURE_SUITE(MirrorCopyGeometry, MirrorCopyGeometryRow);
ZQ_COLLECTION_SUITE(Patterns, PatternsRow);
ZQ_COLLECTION_SUITE(PatternParts, PatternPartsRow);
ZQ_COLLECTION_SUITE(PatternCopyGeometries, PatternCopyGeometriesRow);
ZQ_COLLECTION_SUITE(MirrorCopyGeometries, MirrorCopyGeometriesRow);
}  // namespace rig

namespace {

// Adds nothing to ServerTest: Make and the factory_ each recorder is built with are inherited, and
// the name only groups the tables.
class PatternTables : public rig::ServerTest {};

// The fifteen pattern parameter members reach the definition through the
// part-modelling services: the parameter tests check them, on each class.
std::vector<rig::Elsewhere> PatternParameterTests() {
  // One test can stand for several members, so each shared name is written once. The curves test
  // and the data test cover four members each, the other three names two each, and
  // InsertOccurrence has its own: fifteen in all.
  const std::string curves = "PatternParameters.CurvesRoundTrip", data = "PatternParameters.DataOfEachCurveSet",
                    transform = "PatternParameters.TransformType",
                    reference = "PatternParameters.ReferenceOccurrenceOverTheDefinitionsInterfaces",
                    suppressed = "PatternParameters.SuppressedOverTheDefinitionsInterfaces";
  return {{"GetCurve1Curves", curves},
          {"GetCurve1Data", data},
          {"SetCurve1Curves", curves},
          {"SetCurve1Data", data},
          {"GetCurve2Curves", curves},
          {"GetCurve2Data", data},
          {"SetCurve2Curves", curves},
          {"SetCurve2Data", data},
          {"GetTransformType", transform},
          {"SetTransformType", transform},
          {"put_ReferenceOccurrence", reference},
          {"get_ReferenceOccurrence", reference},
          {"get_Suppressed", suppressed},
          {"put_Suppressed", suppressed},
          {"InsertOccurrence", "PatternParameters.InsertOccurrence"}};
}

// The common feature rows without the named members, with the name members
// through the part-modelling services where the class says so.
std::vector<rig::SlotRow> PatternCommonRows(std::vector<rig::SlotRow> rows, bool partServicesName,
                                            std::vector<std::string> without = {}) {
  std::vector<rig::SlotRow> kept;
  // The rows came by value, so they can be edited here without touching the caller's list, and
  // those kept stay in their order.
  for (rig::SlotRow& row : rows) {
    // Held as a std::string so that the comparisons below, with literals too, compare the text.
    const std::string member = row.member;
    bool skip = false;
    // With an empty list nothing is skipped. A name that matches no row is passed over silently,
    // so a misspelt one leaves its row in the table.
    for (const std::string& name : without) skip = skip || name == member;
    if (skip) continue;
    // The row stays in the table but expects no slot call, which differs from dropping it through
    // `without`. For PatternPart get_Name is kept with an empty call list; for Pattern, which
    // passes false, it keeps the slot of the common rows.
    if (partServicesName && (member == "get_Name" || member == "put_Name")) row.calls.clear();
    kept.push_back(row);
  }
  return kept;
}

// Joins the tests that cover a class's members outside its slot rows: the common feature suite
// under the given instantiation, the fifteen parameter members, then the class's own. Duplicates
// are not removed, so `more` should name only members the first two lists lack.
std::vector<rig::Elsewhere> PatternElsewhere(const char* instantiation, std::vector<rig::Elsewhere> more) {
  std::vector<rig::Elsewhere> covered = rig::FeatureRowsElsewhere(instantiation);
  for (rig::Elsewhere& parameter : PatternParameterTests()) covered.push_back(parameter);
  for (rig::Elsewhere& member : more) covered.push_back(member);
  return covered;
}

// Each row ties a member to the host slot it must call and the arguments it must pass. Members
// whose work is more than that are listed instead with the test that checks them.
TEST_F(PatternTables, Pattern) {
  using P = IPatternFeatureInternal;
  // The recorder carries both interfaces because the slots are numbered within each: get_Profile
  // is slot 5 of IPatternInternal, while get_PatternPlane is slot 4 of IPatternFeatureInternal.
  auto* pattern = Make<rig::FeatureRecorder<IPatternInternal, IPatternFeatureInternal>>("host pattern", DIID_Pattern,
                                                                                       factory_.Get());
  std::vector<rig::SlotRow> rows = PatternCommonRows(rig::CommonFeatureRows<IPatternInternal>(), false);
  // The profile's slot differs by class: 5 here, 6 on PatternPart and 8 on the pattern copy, so
  // this row cannot be shared.
  rows.push_back({"get_Profile", {Slot<IPatternInternal>(5, {"out"})}});
  rows.push_back({"get_PatternFeatureValue", {Slot<P>(8, {rig::kClientArgs, "out"})}});
  rows.push_back({"get_NumberOfInputFeatures", {Slot<P>(6, {rig::kClientArgs})}});
  rows.push_back({"GetInputFeatures", {Slot<P>(7, {"out"})}});  // no array from the recorder: E_POINTER
  rows.push_back({"GetOccurrenceObjects", {Slot<P>(11, {"100", "out"})}});
  // Short form for rows of one slot given just the client's arguments: {"put_PatternPlane", 9}
  // stands for the row the PatternPart table writes out in full.
  rig::AddClientArgRows<P>(rows, {{"get_PatternKind", 12}, {"put_PatternPlane", 9}});
  rows.push_back({"get_PatternPlane", {Slot<P>(4, {"out"})}});
  rig::ExpectSlotTable(pattern, {DIID_Pattern, IID_IPatternAuto, rows,
                                 PatternElsewhere("Pattern",
                                                  {{"get_OccurrenceIndex", "PatternOccurrenceIndex.NumbersFromOne"},
                                                   {"get_OccurrenceFacesOrEdgesA",
                                                    "PatternEncoding.KindOneNumbersByRows"},
                                                   {"get_OccurrenceFacesOrEdgesB",
                                                    "PatternEncoding.KindOneNumbersByRows"}})});
}

TEST_F(PatternTables, PatternPart) {
  using P = IPatternFeatureInternal;
  auto* part = Make<rig::FeatureRecorder<IPatternPartInternal, IPatternFeatureInternal>>(
      "host pattern part", DIID_PatternPart, factory_.Get());
  // Passing true empties the calls of the two name members, which this class reaches through the
  // part-modelling services.
  std::vector<rig::SlotRow> rows = PatternCommonRows(rig::CommonFeatureRows<IPatternPartInternal>(), true);
  rows.push_back({"get_Profile", {Slot<IPatternPartInternal>(6, {"out"})}});
  rows.push_back({"get_PatternFeatureValue", {Slot<P>(8, {rig::kClientArgs, "out"})}});
  rows.push_back({"get_PatternPlane", {Slot<P>(4, {"out"})}});
  rows.push_back({"put_PatternPlane", {Slot<P>(9, {rig::kClientArgs})}});
  // No extra members: the common suite and the parameter tests cover what the rows leave out.
  rig::ExpectSlotTable(part, {DIID_PatternPart, IID_IPatternPartAuto, rows, PatternElsewhere("PatternPart", {})});
}

TEST_F(PatternTables, PatternCopyGeometry) {
  using P = IPatternFeatureInternal;
  using G = IPatternCopyGeometryInternal;
  // The third interface is there for the construction rows added below, whose slots the other two
  // do not have.
  auto* copy = Make<rig::FeatureRecorder<G, IPatternFeatureInternal, IConstructionFeatureInternal>>(
      "host pattern copy", DIID_PatternCopyGeometry, factory_.Get());
  std::vector<rig::SlotRow> rows = PatternCommonRows(rig::CommonFeatureRows<G>(), true);
  for (rig::SlotRow& row : rig::ConstructionRows()) {
    const std::string member = row.member;
    // These two entries are left out whole, not kept with empty calls as the name members are.
    if (member != "ConstructionEntrySix" && member != "ConstructionEntrySeven") rows.push_back(row);
  }
  // The host appends the entities to a list of the library's own, so the slot gets a pointer to
  // that list and not an output; the client's array is packed afterwards.
  rows.push_back({"GetEntities", {Slot<G>(6, {"ptr"})}});
  rows.push_back({"get_Profile", {Slot<G>(8, {"out"})}});
  // Same slot as on Pattern and PatternPart, but the copy passes null where those two pass an
  // output.
  rows.push_back({"get_PatternFeatureValue", {Slot<P>(8, {rig::kClientArgs, "null"})}});
  rows.push_back({"get_PatternPlane", {Slot<P>(4, {"out"})}});
  rows.push_back({"put_PatternPlane", {Slot<P>(9, {rig::kClientArgs})}});
  rig::ExpectSlotTable(copy, {DIID_PatternCopyGeometry, IID_IPatternCopyGeometryAuto, rows,
                              PatternElsewhere("PatternCopyGeometry",
                                               {{"SetEntities",
                                                 "CopyItem.SetEntitiesPassesEveryObjectOfAReferenceInsideTheBracket"},
                                                {"get_OccurrenceFacesOrEdgesA", "CopyEncoding.TheFirstQueryKind"},
                                                {"get_OccurrenceFacesOrEdgesB",
                                                 "CopyEncoding.NumbersByRowsOfTheProfile"}})});
}

TEST_F(PatternTables, MirrorCopyGeometry) {
  using G = IMirrorCopyGeometryInternal;
  // No IPatternFeatureInternal here: a mirror copy has neither pattern plane nor pattern
  // parameters, and its plane is read and put through slots 8 and 9 of its own interface.
  auto* copy = Make<rig::FeatureRecorder<G, IConstructionFeatureInternal>>("host mirror copy",
                                                                           DIID_MirrorCopyGeometry, factory_.Get());
  // Besides emptying the name calls, this drops three common rows that the other classes keep.
  std::vector<rig::SlotRow> rows = PatternCommonRows(
      rig::CommonFeatureRows<G>(), true,
      {"ProcessWithTarget", "GetStyle", "GetFeatureEntryTwentyFive"});
  for (rig::SlotRow& row : rig::ConstructionRows()) {
    const std::string member = row.member;
    if (member != "ConstructionEntrySix" && member != "ConstructionEntrySeven") rows.push_back(row);
  }
  rows.push_back({"GetEntities", {Slot<G>(6, {"ptr"})}});
  rows.push_back({"get_MirrorPlane", {Slot<G>(8, {"out"})}});
  rows.push_back({"put_MirrorPlane", {Slot<G>(9, {rig::kClientArgs})}});
  // The list is written out without PatternElsewhere, which would bring in the fifteen pattern
  // parameter members. The common suite's coverage is therefore not added either, and
  // get_SuppressVariable has to be named by hand.
  rig::ExpectSlotTable(copy, {DIID_MirrorCopyGeometry, IID_IMirrorCopyGeometryAuto, rows,
                              {{"get_SuppressVariable", "MirrorCopyGeometry/CommonFeatureMembers.SuppressVariable"},
                               {"SetEntities", "CopyItem.SetEntitiesPassesEveryObjectOfAReferenceInsideTheBracket"}}});
}

// Each block builds a recorder of a single collection interface and checks the common collection
// rows on it. The Adds take more than one slot call to check, so they are named with their own
// tests.
TEST_F(PatternTables, Collections) {
  {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<IPatternsInternal>>>("host patterns", DIID_Patterns,
                                                                             factory_.Get());
    rig::ExpectSlotTable(list, {DIID_Patterns, IID_IPatternsAuto, rig::CommonCollectionRows<IPatternsInternal>(),
                                {{"Add", "PatternsAdd.FromAProfileOverThePatternTypes"},
                                 {"AddByCurve", "PatternsAdd.ByCurveHandsTheDefinitionItsParameters"}}});
  }
  {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<IPatternPartsInternal>>>("host pattern parts",
                                                                                 DIID_PatternParts, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_PatternParts, IID_IPatternPartsAuto,
                                rig::CommonCollectionRows<IPatternPartsInternal>(),
                                {{"Add", "PatternPartsAdd.AddFromASource"},
                                 {"AddByCurve", "PatternPartsAdd.ByCurveRepeatsTheModelsObject"}}});
  }
  {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<IPatternCopyGeometriesInternal>>>(
        "host pattern copies", DIID_PatternCopyGeometries, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_PatternCopyGeometries, IID_IPatternCopyGeometriesAuto,
                                rig::CommonCollectionRows<IPatternCopyGeometriesInternal>(),
                                {{"Add", "CopyGeometriesAdd.ChecksEveryEntityForTheDesignBody"},
                                 {"AddByCurve", "CopyGeometriesAdd.ByCurveMakesTheCopyFromANewDefinition"}}});
  }
  {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<IMirrorCopyGeometriesInternal>>>(
        "host mirror copies", DIID_MirrorCopyGeometries, factory_.Get());
    // Only Add is listed: the mirror copies have no AddByCurve entry, unlike the three collections
    // above.
    rig::ExpectSlotTable(list, {DIID_MirrorCopyGeometries, IID_IMirrorCopyGeometriesAuto,
                                rig::CommonCollectionRows<IMirrorCopyGeometriesInternal>(),
                                {{"Add", "CopyGeometriesAdd.MirrorCopiesAddChecksEveryEntity"}}});
  }
}

}  // namespace
