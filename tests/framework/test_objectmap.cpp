// The object map and the type library that describes its classes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/ObjectMap.h"
#include "idl/part.h"  // every file of idl/: a new one needs no include here
#include "rig.h"

namespace {

// The classes that are built, with the identifiers their interfaces declare.
struct Built {
  int position;
  const IID* dispatchIID;
  const IID* vtableIID;
  const char* className;
};
const Built kBuilt[] = {
    {0, &DIID_PartDocument, &IID_IPartDocumentAuto, "CDPartDocument"},
    {1, &DIID_BreakCorners, &IID_IBreakCornersAuto, "CDBreakCorners"},
    {2, &DIID_BreakCorner, &IID_IBreakCornerAuto, "CDBreakCorner"},
    {3, &DIID_BodyFeature, &IID_IBodyFeatureAuto, "CDBodyFeature"},
    {4, &DIID_Chamfers, &IID_IChamfersAuto, "CDChamfers"},
    {5, &DIID_Chamfer, &IID_IChamferAuto, "CDChamfer"},
    {6, &DIID_ExtrudedProtrusions, &IID_IExtrudedProtrusionsAuto, "CDExtrudedProtrusions"},
    {7, &DIID_ExtrudedProtrusion, &IID_IExtrudedProtrusionAuto, "CDExtrudedProtrusion"},
    {8, &DIID_RevolvedProtrusion, &IID_IRevolvedProtrusionAuto, "CDRevolvedProtrusion"},
    {9, &DIID_RevolvedProtrusions, &IID_IRevolvedProtrusionsAuto, "CDRevolvedProtrusions"},
    {10, &DIID_Tabs, &IID_ITabsAuto, "CDTabs"},
    {11, &DIID_Tab, &IID_ITabAuto, "CDTab"},
    {12, &DIID_ContourFlanges, &IID_IContourFlangesAuto, "CDContourFlanges"},
    {13, &DIID_ContourFlange, &IID_IContourFlangeAuto, "CDContourFlange"},
    {14, &DIID_Constructions, &IID_IConstructionsAuto, "CDConstructions"},
    {15, &DIID_ConstructionModel, &IID_IConstructionModelAuto, "CDConstructionModel"},
    {16, &DIID_CopyConstruction, &IID_ICopyConstructionAuto, "CDCopyConstruction"},
    {17, &DIID_CopyConstructions, &IID_ICopyConstructionsAuto, "CDCopyConstructions"},
    {18, &DIID_ExtrudedSurfaces, &IID_IExtrudedSurfacesAuto, "CDExtrudedSurfaces"},
    {19, &DIID_ExtrudedSurface, &IID_IExtrudedSurfaceAuto, "CDExtrudedSurface"},
    {20, &DIID_RevolvedSurfaces, &IID_IRevolvedSurfacesAuto, "CDRevolvedSurfaces"},
    {21, &DIID_RevolvedSurface, &IID_IRevolvedSurfaceAuto, "CDRevolvedSurface"},
    {22, &DIID_OffsetSurfaces, &IID_IOffsetSurfacesAuto, "CDOffsetSurfaces"},
    {23, &DIID_OffsetSurface, &IID_IOffsetSurfaceAuto, "CDOffsetSurface"},
    {24, &DIID_ExtrudedCutouts, &IID_IExtrudedCutoutsAuto, "CDExtrudedCutouts"},
    {25, &DIID_ExtrudedCutout, &IID_IExtrudedCutoutAuto, "CDExtrudedCutout"},
    {26, &DIID_FamilyMember, &IID_IFamilyMemberAuto, "CDFamilyMember"},
    {27, &DIID_FamilyMembers, &IID_IFamilyMembersAuto, "CDFamilyMembers"},
    {28, &DIID_Flange, &IID_IFlangeAuto, "CDFlange"},
    {29, &DIID_Flanges, &IID_IFlangesAuto, "CDFlanges"},
    {30, &DIID_HelixCutout, &IID_IHelixCutoutAuto, "CDHelixCutout"},
    {31, &DIID_HelixCutouts, &IID_IHelixCutoutsAuto, "CDHelixCutouts"},
    {32, &DIID_HelixProtrusion, &IID_IHelixProtrusionAuto, "CDHelixProtrusion"},
    {33, &DIID_HelixProtrusions, &IID_IHelixProtrusionsAuto, "CDHelixProtrusions"},
    {34, &DIID_IntersectionCurve, &IID_IIntersectionCurveAuto, "CDIntersectionCurve"},
    {35, &DIID_IntersectionCurves, &IID_IIntersectionCurvesAuto, "CDIntersectionCurves"},
    {36, &DIID_Draft, &IID_IDraftAuto, "CDDraft"},
    {37, &DIID_LoftedCutouts, &IID_ILoftedCutoutsAuto, "CDLoftedCutouts"},
    {38, &DIID_LoftedCutout, &IID_ILoftedCutoutAuto, "CDLoftedCutout"},
    {39, &DIID_LoftedProtrusions, &IID_ILoftedProtrusionsAuto, "CDLoftedProtrusions"},
    {40, &DIID_LoftedProtrusion, &IID_ILoftedProtrusionAuto, "CDLoftedProtrusion"},
    {41, &DIID_MirrorCopies, &IID_IMirrorCopiesAuto, "CDMirrorCopies"},
    {42, &DIID_MirrorCopy, &IID_IMirrorCopyAuto, "CDMirrorCopy"},
    {43, &DIID_Hole, &IID_IHoleAuto, "CDHole"},
    {44, &DIID_Holes, &IID_IHolesAuto, "CDHoles"},
    {45, &DIID_HoleDataCollection, &IID_IHoleDataCollectionAuto, "CDHoleDataCollection"},
    {46, &DIID_HoleData, &IID_IHoleDataAuto, "CDHoleData"},
    {47, &DIID_RefPlanes, &IID_IRefPlanesAuto, "CDRefPlanes"},
    {48, &DIID_RefPlane, &IID_IRefPlaneAuto, "CDRefPlane"},
    {49, &DIID_RevolvedCutout, &IID_IRevolvedCutoutAuto, "CDRevolvedCutout"},
    {50, &DIID_RevolvedCutouts, &IID_IRevolvedCutoutsAuto, "CDRevolvedCutouts"},
    {51, &DIID_Rib, &IID_IRibAuto, "CDRib"},
    {52, &DIID_Ribs, &IID_IRibsAuto, "CDRibs"},
    {53, &DIID_Round, &IID_IRoundAuto, "CDRound"},
    {54, &DIID_Rounds, &IID_IRoundsAuto, "CDRounds"},
    {55, &DIID_SheetMetalDocument, &IID_ISheetMetalDocumentAuto, "CDSheetMetalDocument"},
    {56, &DIID_SweptCutout, &IID_ISweptCutoutAuto, "CDSweptCutout"},
    {57, &DIID_SweptCutouts, &IID_ISweptCutoutsAuto, "CDSweptCutouts"},
    {58, &DIID_SweptProtrusion, &IID_ISweptProtrusionAuto, "CDSweptProtrusion"},
    {59, &DIID_SweptProtrusions, &IID_ISweptProtrusionsAuto, "CDSweptProtrusions"},
    {60, &DIID_Thinwall, &IID_IThinwallAuto, "CDThinwall"},
    {61, &DIID_Thinwalls, &IID_IThinwallsAuto, "CDThinwalls"},
    {62, &DIID_Thread, &IID_IThreadAuto, "CDThread"},
    {63, &DIID_Threads, &IID_IThreadsAuto, "CDThreads"},
    {64, &DIID_UserDefinedPattern, &IID_IUserDefinedPatternAuto, "CDUserDefinedPattern"},
    {65, &DIID_UserDefinedPatterns, &IID_IUserDefinedPatternsAuto, "CDUserDefinedPatterns"},
    {66, &DIID_Unbend, &IID_IUnbendAuto, "CDUnbend"},
    {67, &DIID_Unbends, &IID_IUnbendsAuto, "CDUnbends"},
    {68, &DIID_Features, &IID_IFeaturesAuto, "CDFeatures"},
    {69, &DIID_VorbarFeatures, &IID_IVorbarFeaturesAuto, "CDVorbarFeatures"},
    {70, &DIID_Holes2d, &IID_IHoles2dAuto, "CDHoles2d"},
    {71, &DIID_Hole2d, &IID_IHole2dAuto, "CDHole2d"},
    {72, &DIID_Rebend, &IID_IRebendAuto, "CDRebend"},
    {73, &DIID_Rebends, &IID_IRebendsAuto, "CDRebends"},
    {74, &DIID_RefAxis, &IID_IRefAxisAuto, "CDRefAxis"},
    {75, &DIID_RefAxes, &IID_IRefAxesAuto, "CDRefAxes"},
    {76, &DIID_ProfileSets, &IID_IProfileSetsAuto, "CDProfileSets"},
    {77, &DIID_ProfileSet, &IID_IProfileSetAuto, "CDProfileSet"},
    {78, &DIID_Profiles, &IID_IProfilesAuto, "CDProfiles"},
    {79, &DIID_Profile, &IID_IProfileAuto, "CDProfile"},
    {80, &DIID_CopiedParts, &IID_ICopiedPartsAuto, "CDCopiedParts"},
    {81, &DIID_CopiedPart, &IID_ICopiedPartAuto, "CDCopiedPart"},
    {82, &DIID_Models, &IID_IModelsAuto, "CDModels"},
    {83, &DIID_Model, &IID_IModelAuto, "CDModel"},
    {84, &DIID_Sketchs, &IID_ISketchsAuto, "CDSketchs"},
    {85, &DIID_Sketch, &IID_ISketchAuto, "CDSketch"},
    {86, &DIID_Drafts, &IID_IDraftsAuto, "CDDrafts"},
    {87, &DIID_Pattern, &IID_IPatternAuto, "CDPattern"},
    {88, &DIID_Patterns, &IID_IPatternsAuto, "CDPatterns"},
    {89, &DIID_Louver, &IID_ILouverAuto, "CDLouver"},
    {90, &DIID_Louvers, &IID_ILouversAuto, "CDLouvers"},
    {91, &DIID_DrawnCutout, &IID_IDrawnCutoutAuto, "CDDrawnCutout"},
    {92, &DIID_DrawnCutouts, &IID_IDrawnCutoutsAuto, "CDDrawnCutouts"},
    {93, &DIID_Bend, &IID_IBendAuto, "CDBend"},
    {94, &DIID_Bends, &IID_IBendsAuto, "CDBends"},
    {95, &DIID_Dimple, &IID_IDimpleAuto, "CDDimple"},
    {96, &DIID_Dimples, &IID_IDimplesAuto, "CDDimples"},
    {97, &DIID_CloseCorner, &IID_ICloseCornerAuto, "CDCloseCorner"},
    {98, &DIID_CloseCorners, &IID_ICloseCornersAuto, "CDCloseCorners"},
    {99, &DIID_Lip, &IID_ILipAuto, "CDLip"},
    {100, &DIID_Lips, &IID_ILipsAuto, "CDLips"},
    {101, &DIID_Jog, &IID_IJogAuto, "CDJog"},
    {102, &DIID_Jogs, &IID_IJogsAuto, "CDJogs"},
    {103, &DIID_IntersectionPoint, &IID_IIntersectionPointAuto, "CDIntersectionPoint"},
    {104, &DIID_IntersectionPoints, &IID_IIntersectionPointsAuto, "CDIntersectionPoints"},
    {105, &DIID_ProjectCurves, &IID_IProjectCurvesAuto, "CDProjectCurves"},
    {106, &DIID_ProjectCurve, &IID_IProjectCurveAuto, "CDProjectCurve"},
    {107, &DIID_ReplaceFace, &IID_IReplaceFaceAuto, "CDReplaceFace"},
    {108, &DIID_ReplaceFaces, &IID_IReplaceFacesAuto, "CDReplaceFaces"},
    {109, &DIID_WebNetwork, &IID_IWebNetworkAuto, "CDWebNetwork"},
    {110, &DIID_WebNetworks, &IID_IWebNetworksAuto, "CDWebNetworks"},
    {111, &DIID_SweptSurface, &IID_ISweptSurfaceAuto, "CDSweptSurface"},
    {112, &DIID_SweptSurfaces, &IID_ISweptSurfacesAuto, "CDSweptSurfaces"},
    {113, &DIID_LoftedSurface, &IID_ILoftedSurfaceAuto, "CDLoftedSurface"},
    {114, &DIID_LoftedSurfaces, &IID_ILoftedSurfacesAuto, "CDLoftedSurfaces"},
    {115, &DIID_LoftedFlanges, &IID_ILoftedFlangesAuto, "CDLoftedFlanges"},
    {116, &DIID_LoftedFlange, &IID_ILoftedFlangeAuto, "CDLoftedFlange"},
    {117, &DIID_Bead, &IID_IBeadAuto, "CDBead"},
    {118, &DIID_Beads, &IID_IBeadsAuto, "CDBeads"},
    {119, &DIID_Thicken, &IID_IThickenAuto, "CDThicken"},
    {120, &DIID_Thickens, &IID_IThickensAuto, "CDThickens"},
    {121, &DIID_Thin, &IID_IThinAuto, "CDThin"},
    {122, &DIID_Thins, &IID_IThinsAuto, "CDThins"},
    {123, &DIID_PropertyTableDefinition, &IID_IPropertyTableDefinitionAuto, "CDPropertyTableDefinition"},
    {124, &DIID_PropertyTableDefinitions, &IID_IPropertyTableDefinitionsAuto, "CDPropertyTableDefinitions"},
    {125, &DIID_PropertyDefinition, &IID_IPropertyDefinitionAuto, "CDPropertyDefinition"},
    {126, &DIID_PropertyDefinitions, &IID_IPropertyDefinitionsAuto, "CDPropertyDefinitions"},
    {127, &DIID_AttachedPropertyTable, &IID_IAttachedPropertyTableAuto, "CDAttachedPropertyTable"},
    {128, &DIID_AttachedPropertyTables, &IID_IAttachedPropertyTablesAuto, "CDAttachedPropertyTables"},
    {129, &DIID_AttachedProperty, &IID_IAttachedPropertyAuto, "CDAttachedProperty"},
    {130, &DIID_AttachedProperties, &IID_IAttachedPropertiesAuto, "CDAttachedProperties"},
    {131, &DIID_BooleanFeatures, &IID_IBooleanFeaturesAuto, "CDBooleanFeatures"},
    {132, &DIID_BooleanFeature, &IID_IBooleanFeatureAuto, "CDBooleanFeature"},
    {133, &DIID_CoordinateSystem, &IID_ICoordinateSystemAuto, "CDCoordinateSystem"},
    {134, &DIID_CoordinateSystems, &IID_ICoordinateSystemsAuto, "CDCoordinateSystems"},
    {135, &DIID_NormalCutout, &IID_INormalCutoutAuto, "CDNormalCutout"},
    {136, &DIID_NormalCutouts, &IID_INormalCutoutsAuto, "CDNormalCutouts"},
    {137, &DIID_MirrorPart, &IID_IMirrorPartAuto, "CDMirrorPart"},
    {138, &DIID_MirrorParts, &IID_IMirrorPartsAuto, "CDMirrorParts"},
    {139, &DIID_DividedPart, &IID_IDividedPartAuto, "CDDividedPart"},
    {140, &DIID_DividedParts, &IID_IDividedPartsAuto, "CDDividedParts"},
    {141, &DIID_KeyPointCurves, &IID_IKeyPointCurvesAuto, "CDKeyPointCurves"},
    {142, &DIID_KeyPointCurve, &IID_IKeyPointCurveAuto, "CDKeyPointCurve"},
    {143, &DIID_TubeFeatures, &IID_ITubeFeaturesAuto, "CDTubeFeatures"},
    {144, &DIID_TubeFeature, &IID_ITubeFeatureAuto, "CDTubeFeature"},
    {145, &DIID_InterpartConstruction, &IID_IInterpartConstructionAuto, "CDInterpartConstruction"},
    {146, &DIID_InterpartConstructions, &IID_IInterpartConstructionsAuto, "CDInterpartConstructions"},
    {147, &DIID_SimplifiedModels, &IID_ISimplifiedModelsAuto, "CDSimplifiedModels"},
    {148, &DIID_SimplifiedModel, &IID_ISimplifiedModelAuto, "CDSimplifiedModel"},
    {149, &DIID_DeleteFaces, &IID_IDeleteFacesAuto, "CDDeleteFaces"},
    {150, &DIID_DeleteFace, &IID_IDeleteFaceAuto, "CDDeleteFace"},
    {151, &DIID_DeleteRegions, &IID_IDeleteRegionsAuto, "CDDeleteRegions"},
    {152, &DIID_DeleteRegion, &IID_IDeleteRegionAuto, "CDDeleteRegion"},
    {153, &DIID_DeleteHoles, &IID_IDeleteHolesAuto, "CDDeleteHoles"},
    {154, &DIID_DeleteHole, &IID_IDeleteHoleAuto, "CDDeleteHole"},
    {155, &DIID_DeleteBlends, &IID_IDeleteBlendsAuto, "CDDeleteBlends"},
    {156, &DIID_DeleteBlend, &IID_IDeleteBlendAuto, "CDDeleteBlend"},
    {157, &DIID_WeldmentDocument, &IID_IWeldmentDocumentAuto, "CDWeldmentDocument"},
    {158, &DIID_WeldmentModels, &IID_IWeldmentModelsAuto, "CDWeldmentModels"},
    {159, &DIID_WeldmentModel, &IID_IWeldmentModelAuto, "CDWeldmentModel"},
    {160, &DIID_WeldExtrudedCutoutFeatures, &IID_IWeldExtrudedCutoutFeaturesAuto, "CDWeldExtrudedCutoutFeatures"},
    {161, &DIID_WeldExtrudedCutoutFeature, &IID_IWeldExtrudedCutoutFeatureAuto, "CDWeldExtrudedCutoutFeature"},
    {162, &DIID_WeldBeadByExtrudedProtrusions, &IID_IWeldBeadByExtrudedProtrusionsAuto, "CDWeldBeadByExtrudedProtrusions"},
    {163, &DIID_WeldBeadByExtrudedProtrusion, &IID_IWeldBeadByExtrudedProtrusionAuto, "CDWeldBeadByExtrudedProtrusion"},
    {164, &DIID_WeldBeadBySweptProtrusions, &IID_IWeldBeadBySweptProtrusionsAuto, "CDWeldBeadBySweptProtrusions"},
    {165, &DIID_WeldBeadBySweptProtrusion, &IID_IWeldBeadBySweptProtrusionAuto, "CDWeldBeadBySweptProtrusion"},
    {166, &DIID_WeldBeadByRevolvedProtrusions, &IID_IWeldBeadByRevolvedProtrusionsAuto, "CDWeldBeadByRevolvedProtrusions"},
    {167, &DIID_WeldBeadByRevolvedProtrusion, &IID_IWeldBeadByRevolvedProtrusionAuto, "CDWeldBeadByRevolvedProtrusion"},
    {168, &DIID_WeldRounds, &IID_IWeldRoundsAuto, "CDWeldRounds"},
    {169, &DIID_WeldRound, &IID_IWeldRoundAuto, "CDWeldRound"},
    {170, &DIID_WeldChamfers, &IID_IWeldChamfersAuto, "CDWeldChamfers"},
    {171, &DIID_WeldChamfer, &IID_IWeldChamferAuto, "CDWeldChamfer"},
    {172, &DIID_WeldHoleFeatures, &IID_IWeldHoleFeaturesAuto, "CDWeldHoleFeatures"},
    {173, &DIID_WeldHoleFeature, &IID_IWeldHoleFeatureAuto, "CDWeldHoleFeature"},
    {174, &DIID_WeldRevolvedCutoutFeatures, &IID_IWeldRevolvedCutoutFeaturesAuto, "CDWeldRevolvedCutoutFeatures"},
    {175, &DIID_WeldRevolvedCutoutFeature, &IID_IWeldRevolvedCutoutFeatureAuto, "CDWeldRevolvedCutoutFeature"},
    {176, &DIID_LabelWelds, &IID_ILabelWeldsAuto, "CDLabelWelds"},
    {177, &DIID_LabelWeld, &IID_ILabelWeldAuto, "CDLabelWeld"},
    {178, &DIID_WeldPartModels, &IID_IWeldPartModelsAuto, "CDWeldPartModels"},
    {179, &DIID_WeldPartModel, &IID_IWeldPartModelAuto, "CDWeldPartModel"},
    {180, &DIID_WeldBeadModels, &IID_IWeldBeadModelsAuto, "CDWeldBeadModels"},
    {181, &DIID_WeldBeadModel, &IID_IWeldBeadModelAuto, "CDWeldBeadModel"},
    {182, &DIID_StitchSurfaces, &IID_IStitchSurfacesAuto, "CDStitchSurfaces"},
    {183, &DIID_StitchSurface, &IID_IStitchSurfaceAuto, "CDStitchSurface"},
    {184, &DIID_CopySurfaces, &IID_ICopySurfacesAuto, "CDCopySurfaces"},
    {185, &DIID_CopySurface, &IID_ICopySurfaceAuto, "CDCopySurface"},
    {186, &DIID_WeldPatterns, &IID_IWeldPatternsAuto, "CDWeldPatterns"},
    {187, &DIID_WeldPattern, &IID_IWeldPatternAuto, "CDWeldPattern"},
    {188, &DIID_WeldMirrors, &IID_IWeldMirrorsAuto, "CDWeldMirrors"},
    {189, &DIID_WeldMirror, &IID_IWeldMirrorAuto, "CDWeldMirror"},
    {190, &DIID_FilletWelds, &IID_IFilletWeldsAuto, "CDFilletWelds"},
    {191, &DIID_FilletWeld, &IID_IFilletWeldAuto, "CDFilletWeld"},
    {192, &DIID_GrooveWelds, &IID_IGrooveWeldsAuto, "CDGrooveWelds"},
    {193, &DIID_GrooveWeld, &IID_IGrooveWeldAuto, "CDGrooveWeld"},
    {194, &DIID_NormalToFaceProtrusions, &IID_INormalToFaceProtrusionsAuto, "CDNormalToFaceProtrusions"},
    {195, &DIID_NormalToFaceProtrusion, &IID_INormalToFaceProtrusionAuto, "CDNormalToFaceProtrusion"},
    {196, &DIID_NormalToFaceCutouts, &IID_INormalToFaceCutoutsAuto, "CDNormalToFaceCutouts"},
    {197, &DIID_NormalToFaceCutout, &IID_INormalToFaceCutoutAuto, "CDNormalToFaceCutout"},
    {198, &DIID_FlatPatternModels, &IID_IFlatPatternModelsAuto, "CDFlatPatternModels"},
    {199, &DIID_FlatPatternModel, &IID_IFlatPatternModelAuto, "CDFlatPatternModel"},
    {200, &DIID_FlatPatterns, &IID_IFlatPatternsAuto, "CDFlatPatterns"},
    {201, &DIID_FlatPattern, &IID_IFlatPatternAuto, "CDFlatPattern"},
    {202, &DIID_CurvesByTables, &IID_ICurvesByTablesAuto, "CDCurvesByTables"},
    {203, &DIID_CurveByTable, &IID_ICurveByTableAuto, "CDCurveByTable"},
    {204, &DIID_AssemblyWeldments, &IID_IAssemblyWeldmentsAuto, "CDAssemblyWeldments"},
    {205, &DIID_AssemblyWeldment, &IID_IAssemblyWeldmentAuto, "CDAssemblyWeldment"},
    {206, &DIID_LabelWeldData, &IID_ILabelWeldDataAuto, "CDLabelWeldData"},
    {207, &DIID_LabelWeldDataCollection, &IID_ILabelWeldDataCollectionAuto, "CDLabelWeldDataCollection"},
    {208, &DIID_TrimSurfaces, &IID_ITrimSurfacesAuto, "CDTrimSurfaces"},
    {209, &DIID_TrimSurface, &IID_ITrimSurfaceAuto, "CDTrimSurface"},
    {210, &DIID_ExtendSurfaces, &IID_IExtendSurfacesAuto, "CDExtendSurfaces"},
    {211, &DIID_ExtendSurface, &IID_IExtendSurfaceAuto, "CDExtendSurface"},
    {212, &DIID_StitchWelds, &IID_IStitchWeldsAuto, "CDStitchWelds"},
    {213, &DIID_StitchWeld, &IID_IStitchWeldAuto, "CDStitchWeld"},
    {214, &DIID_SplitCurves, &IID_ISplitCurvesAuto, "CDSplitCurves"},
    {215, &DIID_SplitCurve, &IID_ISplitCurveAuto, "CDSplitCurve"},
    {216, &DIID_DerivedCurves, &IID_IDerivedCurvesAuto, "CDDerivedCurves"},
    {217, &DIID_DerivedCurve, &IID_IDerivedCurveAuto, "CDDerivedCurve"},
    {218, &DIID_SurfaceByBoundary, &IID_ISurfaceByBoundaryAuto, "CDSurfaceByBoundary"},
    {219, &DIID_SurfaceByBoundaries, &IID_ISurfaceByBoundariesAuto, "CDSurfaceByBoundaries"},
    {220, &DIID_MirrorCopyGeometry, &IID_IMirrorCopyGeometryAuto, "CDMirrorCopyGeometry"},
    {221, &DIID_MirrorCopyGeometries, &IID_IMirrorCopyGeometriesAuto, "CDMirrorCopyGeometries"},
    {222, &DIID_CrossCurves, &IID_ICrossCurvesAuto, "CDCrossCurves"},
    {223, &DIID_CrossCurve, &IID_ICrossCurveAuto, "CDCrossCurve"},
    {224, &DIID_Calvane, &IID_ICalvaneAuto, "CDCalvane"},
    {225, &DIID_Calvanes, &IID_ICalvanesAuto, "CDCalvanes"},
    {226, &DIID_ContourCurves, &IID_IContourCurvesAuto, "CDContourCurves"},
    {227, &DIID_ContourCurve, &IID_IContourCurveAuto, "CDContourCurve"},
    {228, &DIID_PartingSplits, &IID_IPartingSplitsAuto, "CDPartingSplits"},
    {229, &DIID_PartingSplit, &IID_IPartingSplitAuto, "CDPartingSplit"},
    {230, &DIID_PartingSurface, &IID_IPartingSurfaceAuto, "CDPartingSurface"},
    {231, &DIID_PartingSurfaces, &IID_IPartingSurfacesAuto, "CDPartingSurfaces"},
    {232, &DIID_SplitFace, &IID_ISplitFaceAuto, "CDSplitFace"},
    {233, &DIID_SplitFaces, &IID_ISplitFacesAuto, "CDSplitFaces"},
    {234, &DIID_MidSurfaces, &IID_IMidSurfacesAuto, "CDMidSurfaces"},
    {235, &DIID_MidSurface, &IID_IMidSurfaceAuto, "CDMidSurface"},
    {236, &DIID_BSplineSurfaces, &IID_IBSplineSurfacesAuto, "CDBSplineSurfaces"},
    {237, &DIID_PatternCopyGeometry, &IID_IPatternCopyGeometryAuto, "CDPatternCopyGeometry"},
    {238, &DIID_PatternCopyGeometries, &IID_IPatternCopyGeometriesAuto, "CDPatternCopyGeometries"},
    {239, &DIID_PatternPart, &IID_IPatternPartAuto, "CDPatternPart"},
    {240, &DIID_PatternParts, &IID_IPatternPartsAuto, "CDPatternParts"},
    {241, &DIID_Vent, &IID_IVentAuto, "CDVent"},
    {242, &DIID_Vents, &IID_IVentsAuto, "CDVents"},
    {243, &DIID_MountingBoss, &IID_IMountingBossAuto, "CDMountingBoss"},
    {244, &DIID_MountingBossCollection, &IID_IMountingBossCollectionAuto, "CDMountingBossCollection"},
    {245, &DIID_MountingBoss2dCollection, &IID_IMountingBoss2dCollectionAuto, "CDMountingBoss2dCollection"},
    {246, &DIID_MountingBoss2d, &IID_IMountingBoss2dAuto, "CDMountingBoss2d"},
    {247, &DIID_RipEdge, &IID_IRipEdgeAuto, "CDRipEdge"},
    {248, &DIID_RipEdges, &IID_IRipEdgesAuto, "CDRipEdges"},
    {249, &DIID_ConvToSM, &IID_IConvToSMAuto, "CDConvToSM"},
    {250, &DIID_ConvToSMs, &IID_IConvToSMsAuto, "CDConvToSMs"},
    {251, &DIID_AdjustableDefinition, &IID_IAdjustableDefinitionAuto, "CDAdjustableDefinition"},
    {252, &DIID_MeasureVariable, &IID_IMeasureVariableAuto, "CDMeasureVariable"},
    {253, &DIID_SuppressVariable, &IID_ISuppressVariableAuto, "CDSuppressVariable"},
    {254, &DIID_DelSMFace, &IID_IDelSMFaceAuto, "CDDelSMFace"},
    {255, &DIID_DelSMFaces, &IID_IDelSMFacesAuto, "CDDelSMFaces"},
    {256, &DIID_ResizeHole, &IID_IResizeHoleAuto, "CDResizeHole"},
    {257, &DIID_ResizeHoles, &IID_IResizeHolesAuto, "CDResizeHoles"},
    {258, &DIID_ResizeRound, &IID_IResizeRoundAuto, "CDResizeRound"},
    {259, &DIID_ResizeRounds, &IID_IResizeRoundsAuto, "CDResizeRounds"},
    {260, &DIID_ResizeBend, &IID_IResizeBendAuto, "CDResizeBend"},
    {261, &DIID_ResizeBends, &IID_IResizeBendsAuto, "CDResizeBends"},
    {262, &DIID_ChangeBendAngle, &IID_IChangeBendAngleAuto, "CDChangeBendAngle"},
    {263, &DIID_ChangeBendAngles, &IID_IChangeBendAnglesAuto, "CDChangeBendAngles"},
    {264, &DIID_FaceMoves, &IID_IFaceMovesAuto, "CDFaceMoves"},
    {265, &DIID_FaceMove, &IID_IFaceMoveAuto, "CDFaceMove"},
    {266, &DIID_FaceRotates, &IID_IFaceRotatesAuto, "CDFaceRotates"},
    {267, &DIID_FaceRotate, &IID_IFaceRotateAuto, "CDFaceRotate"},
    {268, &DIID_FaceOffsets, &IID_IFaceOffsetsAuto, "CDFaceOffsets"},
    {269, &DIID_FaceOffset, &IID_IFaceOffsetAuto, "CDFaceOffset"},
    {270, &DIID_ComponentSketches, &IID_IComponentSketchesAuto, "CDComponentSketches"},
    {271, &DIID_ComponentSketch, &IID_IComponentSketchAuto, "CDComponentSketch"},
    {272, &DIID_WrapSketch, &IID_IWrapSketchAuto, "CDWrapSketch"},
    {273, &DIID_WrapSketchs, &IID_IWrapSketchsAuto, "CDWrapSketchs"},
    {274, &DIID_Terminal, &IID_ITerminalAuto, "CDTerminal"},
    {275, &DIID_Terminals, &IID_ITerminalsAuto, "CDTerminals"},
};

TEST(ObjectMap, HoldsEveryRowOnceInWalkingOrder) {
  auto rows = ObjectMapRows();
  ASSERT_EQ(276u, rows.size());
  std::set<std::string> keys, classes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(static_cast<int>(i), rows[i].position);
    OLECHAR text[40];
    ASSERT_EQ(39, StringFromGUID2(rows[i].dispatchIID, text, 40));
    EXPECT_TRUE(keys.insert(std::string(text, text + 38)).second) << rows[i].className;
    EXPECT_TRUE(classes.insert(rows[i].className).second) << rows[i].className;
  }
  EXPECT_STREQ("CDPartDocument", rows[0].className);
  EXPECT_TRUE(IsEqualGUID(MakeGuid("{23C52E80-4698-11CE-B307-0800363A1E02}"), rows[0].dispatchIID));
  EXPECT_STREQ("CDTerminals", rows[275].className);
}

TEST(ObjectMap, ServesExactlyTheBuiltClassesWithTheirDeclaredIdentifiers) {
  std::set<std::string> served;
  for (const ObjectMapRow& row : ObjectMapRows()) {
    if (row.creator) served.insert(row.className);
    EXPECT_EQ(row.creator ? &row : nullptr, FindObjectMapRow(row.dispatchIID)) << row.className;
  }
  EXPECT_EQ(std::size(kBuilt), served.size());
  for (const Built& b : kBuilt) {
    const ObjectMapRow& row = ObjectMapRows()[static_cast<std::size_t>(b.position)];
    EXPECT_STREQ(b.className, row.className);
    EXPECT_NE(nullptr, row.creator);
    EXPECT_TRUE(IsEqualGUID(*b.dispatchIID, row.dispatchIID)) << b.className;
    EXPECT_TRUE(IsEqualGUID(*b.vtableIID, row.vtableIID)) << b.className;
  }
  EXPECT_EQ(nullptr, FindObjectMapRow(MakeGuid("{527D3BD2-A173-4C3B-AB4C-20E259A81523}")));
}

// The lookup compares whole identifiers: one a bit away from a row's, in
// either half, finds nothing (or the row that has exactly that identifier).
TEST(ObjectMap, AnIdentifierABitAwayFromARowsIsNotThatRow) {
  for (const ObjectMapRow& row : ObjectMapRows()) {
    for (int bit : {0, 31, 40, 63, 64, 127}) {
      GUID near = row.dispatchIID;
      auto* bytes = reinterpret_cast<unsigned char*>(&near);
      bytes[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
      const ObjectMapRow* found = FindObjectMapRow(near);
      if (found) {
        EXPECT_TRUE(IsEqualGUID(near, found->dispatchIID)) << row.className << " bit " << bit;
      }
    }
  }
}

// Nor is one that shares either half with a row's: many other values of the
// other half, so that some of them start their search where it reaches the
// row (a lookup that compared one half would take them for the row).
TEST(ObjectMap, AnIdentifierSharingOneHalfWithARowsIsNotThatRow) {
  for (const ObjectMapRow& row : ObjectMapRows()) {
    for (std::size_t half : {0u, 8u}) {
      for (std::uint64_t k = 1; k <= 256; ++k) {
        GUID other = row.dispatchIID;
        std::uint64_t word = 0;
        std::memcpy(&word, reinterpret_cast<unsigned char*>(&other) + half, sizeof word);
        word ^= k * 0x9E3779B97F4A7C15u;
        std::memcpy(reinterpret_cast<unsigned char*>(&other) + half, &word, sizeof word);
        const ObjectMapRow* found = FindObjectMapRow(other);
        if (found) {
          EXPECT_TRUE(IsEqualGUID(other, found->dispatchIID)) << row.className << " half " << half << " k " << k;
        }
      }
    }
  }
}

TEST(ObjectMap, ThePartTypeLibraryDescribesEveryServedClass) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  TLIBATTR* libAttr = nullptr;
  ASSERT_EQ(S_OK, library->GetLibAttr(&libAttr));
  EXPECT_TRUE(IsEqualGUID(MakeGuid("{8A7EFA42-F000-11D1-BDFC-080036B4D502}"), libAttr->guid));
  EXPECT_EQ(1, libAttr->wMajorVerNum);
  EXPECT_EQ(0, libAttr->wMinorVerNum);
  EXPECT_EQ(0u, libAttr->lcid);
  library->ReleaseTLibAttr(libAttr);
  for (const ObjectMapRow& row : ObjectMapRows()) {
    if (!row.creator) continue;
    ComPtr<ITypeInfo> dispatch, vtable;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(row.dispatchIID, dispatch.put())) << row.className;
    HREFTYPE ref = 0;
    ASSERT_EQ(S_OK, dispatch->GetRefTypeOfImplType(0, &ref));
    ASSERT_EQ(S_OK, dispatch->GetRefTypeInfo(ref, vtable.put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, vtable->GetTypeAttr(&attr));
    EXPECT_TRUE(IsEqualGUID(row.vtableIID, attr->guid)) << row.className;
    EXPECT_EQ(TKIND_INTERFACE, attr->typekind);
    vtable->ReleaseTypeAttr(attr);
  }
}

}  // namespace
