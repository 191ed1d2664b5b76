// PART.tlb and the compiled interface headers come from the same IDL and
// agree: every interface's identifier, member count, ids and vtable slots.
// Every argument a member's description lets the client leave out is
// optional in PART.tlb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idl/part.h"
#include "rig.h"
#include "tlb_consistency.h"

namespace {

// Comparing the library with the header metadata proves only that the two agree, so a change in
// the IDL that alters both in step would still pass. The literal identifier and version below pin
// the values themselves.
TEST(PartTypeLibrary, MatchesTheCompiledHeaders) {
  ComPtr<ITypeLib> library;
  // A failed load ends the test here, because the calls below need a loaded library.
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  zqtest::ExpectLibraryMatches(library.Get(), ZqIdlMetadata_Part);
  // The identifier is written out by hand so that it doesn't depend on the metadata it checks.
  EXPECT_TRUE(IsEqualGUID(MakeGuid("{8A7EFA42-F000-11D1-BDFC-080036B4D502}"), ZqIdlMetadata_Part.libid));
  EXPECT_EQ(1, ZqIdlMetadata_Part.majorVersion);
  EXPECT_EQ(0, ZqIdlMetadata_Part.minorVersion);
}

// The arguments a client may leave out (an optional VARIANT: missing as
// VT_EMPTY or VT_ERROR), by interface, member (its C++ name) and argument.
struct OptionalArgument {
  // Compared by content, case included, with the name of an interface entry in the type library. A
  // misspelt name is reported as a missing interface.
  const char* itf;
  // A property has to be given with its accessor prefix, get_ or put_, because CheckOptional adds
  // that prefix before it compares. A plain method name stands as it is.
  const char* member;
  // The order of the names doesn't matter, since each is looked up by itself. Only the listed
  // arguments are checked: one that is optional in the library but absent here goes unreported. An
  // empty list would check no more than that the member exists.
  std::vector<const char*> arguments;
};

// The table is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid. The shared lists are declared ahead of the table because its rows copy
// them while it is being built.
const std::vector<OptionalArgument>& OptionalArguments() {
  // Shared by the three document interfaces. The SaveBody rows of the model interfaces spell out a
  // shorter list, Format and Option, so they can't use this one.
  static const std::vector<const char*> kSaveBody = {"Format", "Option", "Count", "Bodies"};
  static const std::vector<const char*> kPropertyTables = {"TableName", "Count", "Names", "Types", "Values"};
  // One list serves four members of IVentsAuto, so an edit here changes what is expected of all
  // four. Apart from the second Count and Elements pair, the number in a name is its place in the
  // list: Flag13 is the thirteenth entry.
  static const std::vector<const char*> kVent = {"Count1",  "Elements1", "Value3",  "Value4",  "Value5",  "Value6",
                                                 "Count2",  "Elements2", "Value9",  "Value10", "Value11", "Value12",
                                                 "Flag13",  "Value14",   "Value15", "Value16", "Flag17",  "Value18"};
  static const std::vector<const char*> kXyz = {"X", "Y", "Z"};
  // Used where exactly these six are expected. GetOrientation and ICoordinateSystemsAuto's Add
  // expect further names as well and write out their own lists.
  static const std::vector<const char*> kXyzr = {"X", "Y", "Z", "R1", "R2", "R3"};
  static const std::vector<const char*> kBodySelection = {"DesignBody",         "ConstructionSolids",
                                                          "ConstructionSurfaces", "ConstructionCurves",
                                                          "BodyCount",          "Bodies"};
  // The same six names as the body selection list, followed by CopyColors.
  static const std::vector<const char*> kCopyConstruction = {"DesignBody", "ConstructionSolids", "ConstructionSurfaces",
                                                             "ConstructionCurves", "BodyCount", "Bodies", "CopyColors"};
  // The gaps in the numbering do no harm, as arguments are found by name and not by position. Both
  // Add and AddWithObject of IJogsAuto use this list.
  static const std::vector<const char*> kJogOptions = {"Option2", "Option4", "Option5", "Option8", "Option9"};
  static const std::vector<const char*> kContourFlangeOptions = {
      "Option10", "Option11", "Option12", "Option13", "Option14", "Option15", "Option16",
      "Option17", "Option18", "Option19", "Option20", "Option21", "Edges"};
  // Each row is checked on its own, so the order and grouping are for the reader only. The
  // document interfaces repeat their rows because a member is looked up on the named interface
  // alone, with no step to a base interface.
  static const std::vector<OptionalArgument> kTable = {
      // The documents.
      {"IPartDocumentAuto", "ApplyPropertyTableArrays", kPropertyTables},
      {"IPartDocumentAuto", "PartDocumentSlot26", {"Number"}},
      {"IPartDocumentAuto", "PartDocumentSlot27", {"Number"}},
      {"IPartDocumentAuto", "MeasureAngle", {"Object3"}},
      {"IPartDocumentAuto", "NormalDistance", {"Object3"}},
      {"IPartDocumentAuto", "ImportStyles", {"Flag"}},
      {"IPartDocumentAuto", "SaveBody", kSaveBody},
      {"IPartDocumentAuto", "AddMeasureVariable", {"Object3"}},
      {"ISheetMetalDocumentAuto", "ApplyPropertyTableArrays", kPropertyTables},
      {"ISheetMetalDocumentAuto", "PartDocumentSlot26", {"Number"}},
      {"ISheetMetalDocumentAuto", "PartDocumentSlot27", {"Number"}},
      {"ISheetMetalDocumentAuto", "MeasureAngle", {"Object3"}},
      {"ISheetMetalDocumentAuto", "NormalDistance", {"Object3"}},
      {"ISheetMetalDocumentAuto", "ImportStyles", {"Flag"}},
      {"ISheetMetalDocumentAuto", "SaveBody", kSaveBody},
      {"ISheetMetalDocumentAuto", "AddMeasureVariable", {"Object3"}},
      {"IWeldmentDocumentAuto", "ApplyPropertyTableArrays", kPropertyTables},
      {"IWeldmentDocumentAuto", "PartDocumentSlot26", {"Number"}},
      {"IWeldmentDocumentAuto", "PartDocumentSlot27", {"Number"}},
      {"IWeldmentDocumentAuto", "MeasureAngle", {"Object3"}},
      {"IWeldmentDocumentAuto", "NormalDistance", {"Object3"}},
      {"IWeldmentDocumentAuto", "ImportStyles", {"Flag"}},
      {"IWeldmentDocumentAuto", "SaveBody", kSaveBody},
      // The models.
      {"IModelsAuto", "AddLoftedProtrusion", {"Count", "Objects"}},
      {"IModelAuto", "SaveBody", {"Format", "Option"}},
      {"IModelAuto", "ModelSlot48", {"Object"}},
      {"IConstructionModelAuto", "SaveBody", {"Format", "Option"}},
      {"ISimplifiedModelAuto", "SaveBody", {"Format", "Option"}},
      {"ISimplifiedModelAuto", "ModelSlot48", {"Object"}},
      {"IFlatPatternModelAuto", "SaveBody", {"Format", "Option"}},
      {"IFlatPatternModelAuto", "ModelSlot48", {"Object"}},
      // Profiles and reference geometry.
      {"IProfileAuto", "GetObject35", {"Result"}},
      {"IProfileAuto", "ConvertToCurve", {"NumCurves", "Curves"}},
      {"IProfileAuto", "MapGeometryToCurves", {"Curves"}},
      {"IRefPlanesAuto", "AddByDistance", {"V", "Recorded", "Kind"}},
      {"IRefPlanesAuto", "AddByDistanceToObject", {"Recorded"}},
      {"IRefPlanesAuto", "AddByValues", {"Recorded"}},
      {"IRefPlanesAuto", "AddByValuesAndDistance", {"Recorded"}},
      {"IRefPlanesAuto", "AddByTwoObjects", {"Recorded"}},
      {"IRefPlanesAuto", "AddBy3Points", {"Recorded"}},
      {"IRefPlanesAuto", "AddNormalToCurveAtArcLengthRatio", {"Recorded", "Object2"}},
      {"IRefPlanesAuto", "AddNormalToCurveAtDistanceAlongCurve", {"Recorded", "Object2"}},
      {"IRefPlanesAuto", "AddNormalToCurveAtKeyPoint", {"Recorded", "Object2"}},
      {"ICoordinateSystemAuto", "GetOrientation", {"X", "Y", "Z", "R1", "R2", "R3", "AsHostOrientation", "Flag"}},
      {"ICoordinateSystemAuto", "SetOriginAndOrientation", kXyzr},
      {"ICoordinateSystemAuto", "SetByGeometry", kXyz},
      {"ICoordinateSystemAuto", "EditRelativeToCoordinateSystem", kXyzr},
      {"ICoordinateSystemsAuto", "Add", {"X", "Y", "Z", "R1", "R2", "R3", "Mode"}},
      {"ICoordinateSystemsAuto", "AddByGeometry", kXyz},
      {"ICoordinateSystemsAuto", "AddRelativeToCoordinateSystem", kXyzr},
      // The surface edits.
      {"IStitchSurfacesAuto", "Add", {"OptionFlag", "Tolerance"}},
      {"IStitchSurfacesAuto", "AddByMultiple", {"OptionFlag", "Tolerance"}},
      {"ICopySurfacesAuto", "Add", {"FirstOption", "SecondOption"}},
      {"ISurfaceByBoundariesAuto", "Add", {"Setting"}},
      // Curves and constructions.
      {"IKeyPointCurvesAuto", "Add", {"EndCondition"}},
      {"IKeyPointCurvesAuto", "AddEx", {"EndCondition"}},
      {"ICurvesByTablesAuto", "Add", {"CoordinateSystem", "Option", "Tolerance", "FirstCode", "SecondCode", "Units"}},
      {"ICopyConstructionsAuto", "Add", kCopyConstruction},
      {"ICopyConstructionsAuto", "AddBSplineCurveByPoles", {"Weights"}},
      {"ICopyConstructionAuto", "SetBodySelection", kBodySelection},
      // Protrusions and treatments.
      {"ILoftedProtrusionsAuto", "AddSimple", {"SecondCount", "SecondObjects"}},
      {"ILoftedProtrusionsAuto", "Add", {"SecondCount", "SecondObjects"}},
      {"ILoftedCutoutsAuto", "AddSimple", {"SecondCount", "SecondObjects"}},
      {"ILoftedCutoutsAuto", "Add", {"SecondCount", "SecondObjects"}},
      {"IHoleDataCollectionAuto", "Add", {"Value3",  "Value4",  "Value5",  "Value6",  "Value7",  "Value8",
                                          "Value9",  "Value10", "Value11", "Value12", "Value13", "Value14",
                                          "Value15", "Value16", "Value17", "Value18", "Value19", "Value20"}},
      {"IThreadsAuto", "Add", {"MoreObjects"}},
      {"IRoundsAuto", "AddVariable", {"Option1", "Option2", "Option3", "Option4"}},
      {"IRoundsAuto", "AddBlend", {"Array2", "Array3", "Flag"}},
      {"IRoundsAuto", "AddSurfaceBlend", {"Flag", "Shape", "ShapeValue"}},
      {"ILipsAuto", "Add", {"Kind"}},
      {"IWebNetworksAuto", "Add", {"ExtentType", "SecondKind", "ExtentValue"}},
      {"IWebNetworksAuto", "AddWithOffset", {"ExtentType", "SecondKind", "ExtentValue"}},
      {"IThinwallsAuto", "Add", {"Value3", "Value4", "Value5", "Value6"}},
      {"IVentsAuto", "AddExtentThirteen", kVent},
      {"IVentsAuto", "AddExtentFourteen", kVent},
      {"IVentsAuto", "AddExtentSixteen", kVent},
      {"IVentsAuto", "AddExtentKeyPoint", kVent},
      {"IMountingBossCollectionAuto", "Add", {"Flag1", "Length2", "Length3", "Flag4", "Count5", "Length6", "Length7",
                                              "Length8", "Angle9", "Angle10", "Flag11", "Angle12", "Flag13",
                                              "Length14"}},
      // Patterns, bodies and surfaces.
      {"IBooleanFeatureAuto", "GetParameters", {"Count", "Objects", "Operation", "Option"}},
      {"IBooleanFeatureAuto", "SetParameters", {"Count", "Objects", "Operation", "Option"}},
      {"IBooleanFeaturesAuto", "Add", {"Option"}},
      {"ILoftedSurfacesAuto", "Add", {"FurtherCount", "FurtherObjects"}},
      {"IOffsetSurfacesAuto", "Add", {"Option"}},
      // Sheet-metal features.
      {"IFlangesAuto", "Add", {"Option14", "Option15", "Option16"}},
      {"IBendsAuto", "Add", {"Option8", "Option9", "Option10", "Option11", "Option12", "Option13", "Option14"}},
      {"IContourFlangesAuto", "Add", kContourFlangeOptions},
      {"IDimplesAuto", "Add", {"Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Option7", "Option8"}},
      {"IDrawnCutoutsAuto", "Add", {"Option1", "Option2", "Option3", "Option4", "Option5"}},
      {"IConvToSMsAuto", "Add", {"Option"}},
      {"ICloseCornersAuto", "Add", {"Code10", "Code8"}},
      {"IJogsAuto", "Add", kJogOptions},
      {"IJogsAuto", "AddWithObject", kJogOptions},
      {"ILouversAuto", "Add", {"KindE", "KindD", "Value3", "KindB"}},
      // The weldment's models, assembly weldments and labels.
      {"IWeldPartModelAuto", "SaveBody", {"Format", "Option"}},
      {"IWeldBeadModelAuto", "SaveBody", {"Format", "Option"}},
      {"IWeldmentModelsAuto", "AddModelByFileAndKeys", {"ReportedCount", "ReportedKeys"}},
      {"IAssemblyWeldmentAuto", "AddOccurrencesByFileAndKeys", {"ReportedCount", "ReportedKeys"}},
      {"ILabelWeldsAuto", "Add", {"Value"}},
      // Weld rounds and revolved cutouts.
      {"IWeldRoundsAuto", "AddBlend", {"Objects3", "Objects4", "Flag"}},
      {"IWeldRevolvedCutoutFeaturesAuto", "AddFinite", {"ExtentSide", "Angle"}},
      {"IWeldRevolvedCutoutFeaturesAuto", "AddFiniteByKeyPoint", {"ExtentSide"}},
      {"IWeldRevolvedCutoutFeaturesAuto", "AddFiniteMulti", {"ExtentSide", "Angle"}},
      {"IWeldRevolvedCutoutFeaturesAuto", "AddFiniteByKeyPointMulti", {"ExtentSide"}},
      // Attached properties and their definitions.
      {"IAttachedPropertyTablesAuto", "Add", {"Name"}},
      {"IPropertyDefinitionsAuto", "Add", {"Value"}},
      {"IPropertyTableDefinitionAuto", "SetFlags", {"Flags"}},
      {"IPropertyTableDefinitionsAuto", "AddFromObject", {"Flags"}},
  };
  return kTable;
}

// A name from the type library as UTF-8 (the names are ASCII).
std::string Narrow(BSTR name) {
  std::string text;
  // A null name gives an empty string. The length comes from the BSTR itself, and each character
  // is cut down to one char, which is lossless for ASCII only.
  for (UINT i = 0; name && i < SysStringLen(name); ++i) text += static_cast<char>(name[i]);
  return text;
}

// The problems of one member of the table, or "".
std::string CheckOptional(ITypeInfo* info, const OptionalArgument& row) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) return "no type attributes";
  // The count is copied out because the attributes belong to the type info and may not be read
  // once they are released.
  const WORD functions = attr->cFuncs;
  info->ReleaseTypeAttr(attr);
  for (UINT f = 0; f < functions; ++f) {
    FUNCDESC* desc = nullptr;
    // A function whose description can't be read is passed over. If it was the one sought, the row
    // ends as "no such member".
    if (FAILED(info->GetFuncDesc(f, &desc))) continue;
    // Slot 0 takes the member's own name and the parameters follow, so three parameters need four
    // slots. Starting from null keeps unfilled slots harmless to read and to free.
    std::vector<BSTR> names(static_cast<std::size_t>(desc->cParams) + 1, nullptr);
    UINT count = 0;
    // The result isn't checked: if no names come back, count stays 0 and the name reads as empty,
    // so the function can't match a row.
    info->GetNames(desc->memid, names.data(), static_cast<UINT>(names.size()), &count);
    std::string member = Narrow(names[0]);
    // The library keeps a property's getter and setter under one plain name and tells them apart
    // by the kind of call, while the C++ headers use prefixed names. A property Name thus becomes
    // get_Name or put_Name.
    if (desc->invkind == INVOKE_PROPERTYGET) member = "get_" + member;
    if (desc->invkind == INVOKE_PROPERTYPUT) member = "put_" + member;
    std::string problems;
    if (member == row.member) {
      for (const char* argument : row.arguments) {
        bool found = false;
        // Two limits apply: cParams bounds the parameter descriptions, and count bounds the names
        // returned, which can be fewer, as the value of a property put may have no name. With
        // three parameters and count 3, only the first two are compared.
        for (SHORT i = 0; i < desc->cParams && static_cast<UINT>(i) + 1 < count; ++i) {
          // Parameter i has its name in slot i + 1, because slot 0 holds the member's.
          if (Narrow(names[static_cast<std::size_t>(i) + 1]) != argument) continue;
          found = true;
          // Only the optional bit is tested, so other flags on the parameter make no difference.
          if (!(desc->lprgelemdescParam[i].paramdesc.wParamFlags & PARAMFLAG_FOPT))
            problems += std::string(" ") + argument + " is not optional;";
        }
        // Problems accumulate instead of stopping at the first, giving for example " Count is not
        // optional; no argument Names;".
        if (!found) problems += std::string(" no argument ") + argument + ";";
      }
    }
    // The caller owns the strings from GetNames, and freeing a null one does nothing. This and the
    // release below come before the return, so a match leaks nothing.
    for (BSTR name : names) SysFreeString(name);
    info->ReleaseFuncDesc(desc);
    // The first function with the right name settles the row, whether or not problems were found.
    if (member == row.member) return problems;
  }
  return " no such member;";
}

// Past the load, failures don't stop the test, so one run reports the problems of every row.
TEST(PartTypeLibrary, OptionalArguments) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  for (const OptionalArgument& row : OptionalArguments()) {
    ComPtr<ITypeInfo> info;
    // The library is searched afresh for each row, and the search stops as soon as an interface
    // has been obtained.
    for (UINT i = 0; i < library->GetTypeInfoCount() && !info; ++i) {
      BSTR name = nullptr;
      TYPEKIND kind = TKIND_MAX;
      // The kind is read only after the call that fills it has succeeded. Requiring an interface
      // passes over an entry of another kind that has the same name.
      if (SUCCEEDED(library->GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr)) &&
          SUCCEEDED(library->GetTypeInfoType(i, &kind)) && kind == TKIND_INTERFACE && Narrow(name) == row.itf)
        library->GetTypeInfo(i, info.put());
      // Freed on every pass, match or not; the name is still null if the lookup failed.
      SysFreeString(name);
    }
    if (!info) {
      ADD_FAILURE() << "PART.tlb has no interface " << row.itf;
      // CheckOptional calls through the pointer at once, so a row without an interface must not
      // reach it.
      continue;
    }
    const std::string problems = CheckOptional(info.Get(), row);
    // An empty string means that the member exists and all its listed arguments are optional.
    EXPECT_TRUE(problems.empty()) << row.itf << "::" << row.member << ":" << problems;
  }
}

}  // namespace
