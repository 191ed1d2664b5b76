// The members the part, sheet-metal and weldment documents share. The three
// automation interfaces order them differently, but a member of one name
// does the same thing in each; only its failure reports name the document's
// own class and source file. One member block serves all three:
//
//   class CDPartDocument final
//       : public AutomationObject<CDPartDocument, IPartDocumentAuto, DocumentMembers> {
//    public:
//     static constexpr SourceFile kSource = SourceOf<IPartDocumentAuto>(".\\src\\Cdprtdoc");
//     static constexpr DocumentOptions kDocument{};
//     static constexpr GlobalParameter kGlobalParameters[] = {...};  // DocumentParameters.h
//     // the document's own members
//   };
//
// The block's one-line members forward to the host's document
// (IDocumentInternal) or part document (IPartDocumentInternal) queried on the
// outer object; the others call the shared workers below, which report under
// the document's class. The report lines are the same in every document.
#pragma once

#include "documents/DocumentParameters.h"
#include "framework/Aggregate.h"
#include "internal/documents.h"

// What differs between the documents beyond their identity and report data.
struct DocumentOptions {
  // DocumentMembers::Save reads this through Class::kDocument and hands it to docs::Save as the
  // prepare argument. A class that writes kDocument{} keeps true. Initialisation goes by position,
  // so DocumentOptions{false, 700} would turn the preparation off and set profileSetsLine to 700;
  // a new field belongs at the end, or such initialisers shift.
  bool preparesSave = true;  // Save asks the document engine to prepare the document first
  // The one report line in the member block that is taken from the document class; the other
  // getters carry theirs as a literal. With the default 0, get_ProfileSets still returns its
  // result but a failed query leaves no report.
  int profileSetsLine = 0;   // where get_ProfileSets reports a failed IDispatch query (0: not reported)
};

// The document a shared worker runs on: its aggregate and its class's report data.
class DocumentContext {
 public:
  // Both arguments are kept as references, with no copy and no AddRef, so the object and the
  // source record must outlive the context. That holds for a context made by
  // DocumentMembers::Doc() and used within one call; it would not hold for one stored and used
  // after the document is released.
  DocumentContext(const AggregatableBase& object, const SourceFile& source) : object_(object), source_(source) {}

  // The outer (host) document, without a reference.
  HRESULT Outer(IUnknown** outer) const { return object_.GetControllingUnknown(outer); }
  // The outer document as the automation interface answers IID_IUnknown (one reference).
  HRESULT Identity(IUnknown** identity) const;
  // The outer document's internal interface I.
  template <class I>
  HRESULT Query(ComPtr<I>* out) const {
    return object_.QueryOuter(InterfaceIdOf<I>::value, out);
  }
  // A report site of the document's class for the member at the line.
  ReportSite Site(const char* member, int line) const { return ReportSite{&source_, member, line}; }

 private:
  // A borrowed reference: it doesn't keep the document alive, and it makes the context copyable
  // but not assignable.
  const AggregatableBase& object_;
  // Site() hands out the address of this record, so it has to live as long as the report site
  // does. A static constexpr kSource in the document class meets that.
  const SourceFile& source_;
};

// The shared workers (DocumentMembers.cpp, DocumentSave.cpp), one per member of
// substance, by the member's name.
namespace docs {
// The workers are plain functions rather than template members, so one compiled body serves the
// three document classes; whatever depends on the class has to arrive through doc or as an
// argument.
HRESULT GetAttributeQuery(const DocumentContext& doc, IDispatch** out);
// selector 0 the first text, 1 the second.
HRESULT GetDocumentText(const DocumentContext& doc, int selector, BSTR* out);
HRESULT GetLayers(const DocumentContext& doc, IDispatch** out);
HRESULT GetIsGeometricVersionDirty(const DocumentContext& doc, VARIANT_BOOL* out);
HRESULT GetGeometricVersion(const DocumentContext& doc, LONG* out);
HRESULT NewWindow(const DocumentContext& doc, VARIANT value1, VARIANT value2, VARIANT* window);
HRESULT GetDimensionStyles(const DocumentContext& doc, IDispatch** out);
// profile 0: the document's undo steps (0-25), 1: the profiles' (0-20).
HRESULT GetUndoSteps(const DocumentContext& doc, int profile, LONG* out);
// The profile argument picks the same counter as in GetUndoSteps, so the getter and setter of one
// property must pass the same number: 0 for UndoSteps, 1 for ProfileUndoSteps.
HRESULT PutUndoSteps(const DocumentContext& doc, int profile, LONG steps);
HRESULT ApplyPropertyTable(const DocumentContext& doc, LONG mode, VARIANT tableName, VARIANT count, VARIANT names,
                           VARIANT types, VARIANT values, IDispatch** out);
HRESULT GetPointsOfTwoObjects(const DocumentContext& doc, IDispatch* object1, IDispatch* object2, LONG_PTR value,
                              SAFEARRAY** point1, SAFEARRAY** point2);
// slot 26 or 27 of the host's part document.
HRESULT SetDocumentNumber(const DocumentContext& doc, int slot, VARIANT number);
// The first two objects are plain interface pointers, but the third is a VARIANT, a type that can
// also express an empty or omitted argument.
HRESULT MeasureAngle(const DocumentContext& doc, IDispatch* object1, IDispatch* object2, double* value1, double* value2,
                     VARIANT object3);
// As a parameter, values[5] is just a double**, so the compiler doesn't check the length. A caller
// has to supply five entries itself, as NormalDistance in the member block does.
HRESULT NormalDistance(const DocumentContext& doc, IDispatch* object1, IDispatch* object2, double* values[5],
                       VARIANT object3);
HRESULT GetObjectOfKind(const DocumentContext& doc, LONG kind, IDispatch** out);
HRESULT SetObjectOfKind(const DocumentContext& doc, LONG kind, IDispatch* object);
// which 1 or 2: the document-engine object of the first or second class.
HRESULT GetDocumentEngineObject(const DocumentContext& doc, int which, IDispatch** out);
// VARIANT_BOOL is a 16-bit type whose true is VARIANT_TRUE, that is -1, and whose false is 0. Code
// that compares with 1 or stores a C++ true directly gets this wrong.
HRESULT GetDesignBodyVisible(const DocumentContext& doc, VARIANT_BOOL* out);
HRESULT PutDesignBodyVisible(const DocumentContext& doc, VARIANT_BOOL visible);
HRESULT GetShowCurvatureCombs(const DocumentContext& doc, VARIANT_BOOL* out);
HRESULT PutShowCurvatureCombs(const DocumentContext& doc, VARIANT_BOOL show);
HRESULT GetUserPhysicalProperties(const DocumentContext& doc, double* scalar1, double* scalar2, double* scalar3,
                                  SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric, SAFEARRAY** vector3,
                                  SAFEARRAY** matrix, SAFEARRAY** vector4);
// The six arrays are inputs here yet keep the SAFEARRAY** form, which is how Automation passes
// arrays. Their order matches GetUserPhysicalProperties; since they share one type, the compiler
// wouldn't notice two of them swapped.
HRESULT PutUserPhysicalProperties(const DocumentContext& doc, LONG scalar1, LONG scalar2, LONG scalar3,
                                  SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric, SAFEARRAY** vector3,
                                  SAFEARRAY** matrix, SAFEARRAY** vector4);
HRESULT Recompute(const DocumentContext& doc);
HRESULT GetPhysicalPropertiesStatus(const DocumentContext& doc, LONG* out);
HRESULT GetAdjustableDefinition(const DocumentContext& doc, IDispatch** out);
HRESULT GetIsAdjustablePart(const DocumentContext& doc, VARIANT_BOOL* out);
HRESULT AddMeasureVariable(const DocumentContext& doc, LONG kind, LONG value, IDispatch* object1, IDispatch* object2,
                           VARIANT object3, IDispatch** out);
HRESULT GetHasCapturedRelationships(const DocumentContext& doc, VARIANT_BOOL* out);
HRESULT GetCapturedRelationshipCount(const DocumentContext& doc, LONG* out);
HRESULT GetCapturedRelationshipInformation(const DocumentContext& doc, SAFEARRAY** types, SAFEARRAY** states,
                                           SAFEARRAY** values, VARIANT* objects);
HRESULT GetObjectsAtPoint(const DocumentContext& doc, IDispatch* object, LONG plane, double x, double y, double z,
                          SAFEARRAY** objects);
HRESULT CreateFeatureLibrary(const DocumentContext& doc, LONG_PTR value, LONG count, SAFEARRAY** objects);
HRESULT GetComponentName(const DocumentContext& doc, BSTR* out);
HRESULT PutComponentName(const DocumentContext& doc, BSTR name);
HRESULT GetTerminals(const DocumentContext& doc, IDispatch** out);

// Saving and files (DocumentSave.cpp).
HRESULT Save(const DocumentContext& doc, bool prepare);
// The reference to an array of eight keeps the length in the type: passing an array of seven, or a
// bare pointer, fails to compile, unlike the five pointers of NormalDistance.
HRESULT SaveAs(const DocumentContext& doc, BSTR fileName, const VARIANT (&values)[8]);
HRESULT SaveCopyAs(const DocumentContext& doc, LONG_PTR value);
HRESULT SaveBody(const DocumentContext& doc, BSTR fileName, VARIANT format, VARIANT option, VARIANT count,
                 VARIANT bodies);
HRESULT ImportStyles(const DocumentContext& doc, BSTR fileName, VARIANT flag);
HRESULT GetContainerDocumentAndMatrix(const DocumentContext& doc, IDispatch** container, SAFEARRAY** matrix);
HRESULT GetHardwareFile(const DocumentContext& doc, VARIANT_BOOL* out);
HRESULT PutHardwareFile(const DocumentContext& doc, VARIANT_BOOL hardware);
}  // namespace docs

// Class is the finished document class and Base the layer below, which supplies Forward,
// GetDispatch and Self. Base depends on a template parameter, so its members are found only
// through this->. A member overrides the interface's virtual method purely by matching its name
// and signature; nothing here says override, so a changed parameter type would declare a new
// function without an error at that spot. Class is still incomplete when this base is
// instantiated, so its constants may be used inside member bodies but not in the declarations.
template <class Class, class Base>
class DocumentMembers : public Base {
  using D = IDocumentInternal;
  using P = IPartDocumentInternal;

 public:
  // ---------------------------------------------------------------- the host's document
  STDMETHODIMP DocumentSlot3() { return this->Forward(&D::Operation3); }
  // GetDispatch takes the internal getter, the client's out pointer and the report data. The 644
  // is the line number a failure report names, not a position in this header, so it must stay as
  // it is when code here moves.
  STDMETHODIMP get_Application(IDispatch** out) {
    return this->GetDispatch(&D::GetApplication, out, ZQ_ON_SUCCESS(644));
  }
  // The VARIANTs go on as plain struct copies. A string or interface pointer inside them still
  // belongs to the caller, so nothing is cleared on this path.
  STDMETHODIMP DocumentSlot5(VARIANT v1, VARIANT v2, VARIANT v3) { return this->Forward(&D::Operation5, v1, v2, v3); }
  // The host's name reader with the client's value as the address of the
  // name and 1.
  STDMETHODIMP DocumentSlot6(LONG_PTR value) {
    // LONG_PTR is as wide as a pointer, so an address survives the cast in both 32-bit and 64-bit
    // processes. There is no check here: 0 goes on as a null BSTR*, and another number is taken as
    // an address whatever it is.
    return this->Forward(&D::GetName, reinterpret_cast<BSTR*>(value), 1L);
  }
  STDMETHODIMP DocumentSlot7(LONG_PTR value) { return this->Forward(&D::Operation7, value); }
  STDMETHODIMP get_Parent(IDispatch** out) { return this->GetDispatch(&D::GetParent, out, ZQ_ON_SUCCESS(610)); }
  // The trailing 1 is fixed here; the client has no way to supply it.
  STDMETHODIMP DocumentSlot9(LONG_PTR value) { return this->Forward(&D::Operation9, value, 1L); }
  STDMETHODIMP DocumentSlot10(VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7,
                              VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11) {
    // Eleven arguments of one type: the compiler can't tell if two are swapped, so the order has
    // to be kept by eye.
    return this->Forward(&D::Operation10, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11);
  }
  STDMETHODIMP DocumentSlot11(LONG_PTR value) { return this->Forward(&D::Operation11, value); }
  STDMETHODIMP get_RoutingSlip(IDispatch** out) { return this->GetDispatch(&D::GetRoutingSlip, out, ZQ_DIRECT(1054)); }
  STDMETHODIMP get_SelectSet(IDispatch** out) { return this->GetDispatch(&D::GetSelectSet, out, ZQ_ON_SUCCESS(1342)); }
  STDMETHODIMP DocumentSlot17(VARIANT v1, VARIANT v2, VARIANT v3) { return this->Forward(&D::Operation17, v1, v2, v3); }
  STDMETHODIMP get_SummaryInfo(IDispatch** out) { return this->GetDispatch(&D::GetSummaryInfo, out, ZQ_DIRECT(1400)); }
  STDMETHODIMP get_Windows(IDispatch** out) { return this->GetDispatch(&D::GetWindows, out, ZQ_ON_SUCCESS(1429)); }
  STDMETHODIMP get_Properties(IDispatch** out) { return this->GetDispatch(&D::GetProperties, out, ZQ_DIRECT(1461)); }
  STDMETHODIMP DocumentSlot21(LONG_PTR value) { return this->Forward(&D::Operation21, value); }
  STDMETHODIMP DocumentSlot22(LONG_PTR value) { return this->Forward(&D::Operation22, value); }
  STDMETHODIMP DocumentSlot23(LONG_PTR value) { return this->Forward(&D::Operation23, value); }
  STDMETHODIMP DocumentSlot24(LONG_PTR value) { return this->Forward(&D::Operation24, value); }
  STDMETHODIMP DocumentSlot25() { return this->Forward(&D::Operation25); }
  STDMETHODIMP get_UnitsOfMeasure(IDispatch** out) {
    return this->GetDispatch(&D::GetUnitsOfMeasure, out, ZQ_ON_SUCCESS(1720));
  }
  // No active sketch is Nothing.
  STDMETHODIMP get_ActiveSketch(IDispatch** out) {
    // This is the one getter in the block that adds OrNothing to its report data. A client should
    // test the returned object for Nothing before using it.
    return this->GetDispatch(&D::GetActiveSketch, out, ZQ_DIRECT(1756).OrNothing());
  }
  STDMETHODIMP DocumentSlot32(LONG_PTR value) { return this->Forward(&D::Operation32, value); }
  STDMETHODIMP DocumentSlot33(LONG_PTR value) { return this->Forward(&D::Operation33, value); }
  STDMETHODIMP DocumentSlot34(LONG_PTR value) { return this->Forward(&D::Operation34, value); }
  STDMETHODIMP DocumentSlot35(LONG_PTR v1, LONG_PTR v2, LONG_PTR v3) {
    return this->Forward(&D::Operation35, v1, v2, v3);
  }
  STDMETHODIMP DocumentSlot36(LONG_PTR value) { return this->Forward(&D::Operation36, value); }
  STDMETHODIMP DocumentSlot37(LONG_PTR value) { return this->Forward(&D::Operation37, value); }
  STDMETHODIMP get_AttributeQuery(IDispatch** out) { return docs::GetAttributeQuery(Doc(), out); }
  // The two text properties share one worker and differ only in the selector, 0 here and 1 below.
  STDMETHODIMP get_FirstDocumentText(BSTR* out) { return docs::GetDocumentText(Doc(), 0, out); }
  STDMETHODIMP get_SecondDocumentText(BSTR* out) { return docs::GetDocumentText(Doc(), 1, out); }
  STDMETHODIMP get_DocumentObject38(IDispatch** out) {
    // A report line of 0 means no report, the same convention as DocumentOptions::profileSetsLine.
    // The getters below that pass 0 follow it too.
    return this->GetDispatch(&D::GetObject38, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP DocumentSlot42(LONG_PTR value) { return this->Forward(&D::Operation42, value); }
  STDMETHODIMP DocumentSlot44(LONG_PTR value) { return this->Forward(&D::Operation44, value); }
  STDMETHODIMP get_UndoSteps(LONG* out) { return docs::GetUndoSteps(Doc(), 0, out); }
  STDMETHODIMP put_UndoSteps(LONG steps) { return docs::PutUndoSteps(Doc(), 0, steps); }
  STDMETHODIMP get_Layers(IDispatch** out) { return docs::GetLayers(Doc(), out); }
  STDMETHODIMP get_IsGeometricVersionDirty(VARIANT_BOOL* out) { return docs::GetIsGeometricVersionDirty(Doc(), out); }
  // The same worker as get_UndoSteps, with 1 in place of 0 to pick the profiles' counter.
  STDMETHODIMP get_ProfileUndoSteps(LONG* out) { return docs::GetUndoSteps(Doc(), 1, out); }
  STDMETHODIMP put_ProfileUndoSteps(LONG steps) { return docs::PutUndoSteps(Doc(), 1, steps); }
  STDMETHODIMP get_Variables(IDispatch** out) {
    // The variables come from an interface that is neither D nor P, so it is named explicitly. The
    // word template is required because Base is a dependent type: without it the compiler would
    // read the < as a comparison.
    return this->template GetDispatch<IDocumentVariables>(&IDocumentVariables::GetVariables, out, ZQ_DIRECT(1793));
  }
  STDMETHODIMP NewWindow(VARIANT v1, VARIANT v2, VARIANT* window) { return docs::NewWindow(Doc(), v1, v2, window); }

  // ---------------------------------------------------------------- the host's part document
  STDMETHODIMP get_ProfileSets(IDispatch** out) {
    // The line comes from the document class, so the same failure can be reported at a different
    // line in each document, or not at all where the value is 0.
    return this->GetDispatch(&P::GetProfileSets, out, ZQ_ON_SUCCESS(Class::kDocument.profileSetsLine));
  }
  STDMETHODIMP get_RefPlanes(IDispatch** out) { return this->GetDispatch(&P::GetRefPlanes, out, ZQ_ON_SUCCESS(779)); }
  STDMETHODIMP get_RefAxes(IDispatch** out) { return this->GetDispatch(&P::GetRefAxes, out, ZQ_ON_SUCCESS(812)); }
  STDMETHODIMP PartDocumentSlot9(LONG_PTR value) { return this->Forward(&P::Operation9, value); }
  // The pairing with the internal getter is made by the member pointer, not by name: Models is
  // read through GetObject10. Search for the pointer when tracing a property into the host.
  STDMETHODIMP get_Models(IDispatch** out) { return this->GetDispatch(&P::GetObject10, out, ZQ_ON_SUCCESS(0)); }
  STDMETHODIMP get_HoleDataCollection(IDispatch** out) {
    return this->GetDispatch(&P::GetHoleDataCollection, out, ZQ_ON_SUCCESS(678));
  }
  STDMETHODIMP get_Sketches(IDispatch** out) { return this->GetDispatch(&P::GetSketches, out, ZQ_ON_SUCCESS(746)); }
  STDMETHODIMP GetPartDocumentObject12(LONG* value, IDispatch** out) {
    // The check has to come first because the next statement reads *value. On a null pointer the
    // call returns E_INVALIDARG and the host isn't asked; *out is left as the client passed it.
    if (!value) return E_INVALIDARG;
    // Arguments after the report data are meant for the internal getter, so GetObject12 receives
    // the number the client's pointer refers to.
    return this->GetDispatch(&P::GetObject12, out, ZQ_DIRECT(0), *value);
  }
  STDMETHODIMP get_PartDocumentObject13(IDispatch** out) {
    return this->GetDispatch(&P::GetObject13, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP get_PartDocumentObject14(IDispatch** out) {
    return this->GetDispatch(&P::GetObject14, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP get_PartDocumentObject15(IDispatch** out) {
    return this->GetDispatch(&P::GetObject15, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP get_CoordinateSystems(IDispatch** out) {
    return this->GetDispatch(&P::GetCoordinateSystems, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP get_PartDocumentObject16(IDispatch** out) {
    return this->GetDispatch(&P::GetObject16, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP get_AttachedPropertyTables(IDispatch** out) {
    return this->GetDispatch(&P::GetTerminalTables, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP PartDocumentSlot18(LONG_PTR value) { return this->Forward(&P::Operation18, value); }
  STDMETHODIMP ApplyPropertyTableArrays(LONG mode, VARIANT tableName, VARIANT count, VARIANT names, VARIANT types,
                                        VARIANT values, IDispatch** out) {
    return docs::ApplyPropertyTable(Doc(), mode, tableName, count, names, types, values, out);
  }
  STDMETHODIMP PartDocumentSlot20(LONG_PTR value) { return this->Forward(&P::Operation20, value); }
  STDMETHODIMP PartDocumentSlot21(LONG_PTR value) { return this->Forward(&P::Operation21, value); }
  STDMETHODIMP GetPointsOfTwoObjects(IDispatch* object1, IDispatch* object2, LONG_PTR value, SAFEARRAY** point1,
                                     SAFEARRAY** point2) {
    return docs::GetPointsOfTwoObjects(Doc(), object1, object2, value, point1, point2);
  }
  STDMETHODIMP get_PartDocumentObject25(IDispatch** out) {
    return this->GetDispatch(&P::GetObject25, out, ZQ_ON_SUCCESS(0));
  }
  // The 26 tells the worker which slot of the part document to call, and the member below passes
  // 27. These are selectors, so they can't be renumbered without changing SetDocumentNumber.
  STDMETHODIMP PartDocumentSlot26(VARIANT number) { return docs::SetDocumentNumber(Doc(), 26, number); }
  STDMETHODIMP PartDocumentSlot27(VARIANT number) { return docs::SetDocumentNumber(Doc(), 27, number); }
  STDMETHODIMP GetGlobalParameter(LONG number, VARIANT* value) {
    // The table is the document class's own, so what a number selects is decided per class: one
    // document may list a parameter that another doesn't. The getter and the setter below must use
    // the same table.
    return docs::GetGlobalParameter(Doc(), Class::kGlobalParameters, number, value);
  }
  STDMETHODIMP SetGlobalParameter(LONG number, VARIANT value) {
    return docs::SetGlobalParameter(Doc(), Class::kGlobalParameters, number, value);
  }
  STDMETHODIMP PartDocumentSlot34(LONG_PTR value) { return this->Forward(&P::Operation34, value); }
  STDMETHODIMP PartDocumentSlot35(LONG_PTR value) { return this->Forward(&P::Operation35, value); }
  STDMETHODIMP get_PartDocumentObject36(IDispatch** out) {
    return this->GetDispatch(&P::GetObject36, out, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP MeasureAngle(IDispatch* object1, IDispatch* object2, double* value1, double* value2, VARIANT object3) {
    return docs::MeasureAngle(Doc(), object1, object2, value1, value2, object3);
  }
  STDMETHODIMP NormalDistance(IDispatch* object1, IDispatch* object2, double* value1, double* value2, double* value3,
                              double* value4, double* value5, VARIANT object3) {
    // The five out pointers are gathered in parameter order, so value1 is values[0] and value5 is
    // values[4]. None is checked here, and a null goes into the array as it is. The array lives on
    // this stack frame, so the worker may use it only during the call.
    double* values[5] = {value1, value2, value3, value4, value5};
    return docs::NormalDistance(Doc(), object1, object2, values, object3);
  }
  STDMETHODIMP GetObjectOfKind(LONG kind, IDispatch** out) { return docs::GetObjectOfKind(Doc(), kind, out); }
  STDMETHODIMP SetObjectOfKind(LONG kind, IDispatch* object) { return docs::SetObjectOfKind(Doc(), kind, object); }
  // The number counts from 1, unlike the selector of GetDocumentText, which counts from 0.
  STDMETHODIMP get_DocumentEngineObject1(IDispatch** out) { return docs::GetDocumentEngineObject(Doc(), 1, out); }
  STDMETHODIMP get_DocumentEngineObject2(IDispatch** out) { return docs::GetDocumentEngineObject(Doc(), 2, out); }
  STDMETHODIMP get_DesignBodyVisible(VARIANT_BOOL* out) { return docs::GetDesignBodyVisible(Doc(), out); }
  STDMETHODIMP put_DesignBodyVisible(VARIANT_BOOL visible) { return docs::PutDesignBodyVisible(Doc(), visible); }
  STDMETHODIMP GetUserPhysicalProperties(double* scalar1, double* scalar2, double* scalar3, SAFEARRAY** vector1,
                                         SAFEARRAY** vector2, SAFEARRAY** symmetric, SAFEARRAY** vector3,
                                         SAFEARRAY** matrix, SAFEARRAY** vector4) {
    return docs::GetUserPhysicalProperties(Doc(), scalar1, scalar2, scalar3, vector1, vector2, symmetric, vector3,
                                           matrix, vector4);
  }
  STDMETHODIMP PutUserPhysicalProperties(LONG scalar1, LONG scalar2, LONG scalar3, SAFEARRAY** vector1,
                                         SAFEARRAY** vector2, SAFEARRAY** symmetric, SAFEARRAY** vector3,
                                         SAFEARRAY** matrix, SAFEARRAY** vector4) {
    return docs::PutUserPhysicalProperties(Doc(), scalar1, scalar2, scalar3, vector1, vector2, symmetric, vector3,
                                           matrix, vector4);
  }
  STDMETHODIMP Recompute() { return docs::Recompute(Doc()); }
  STDMETHODIMP get_GeometricVersion(LONG* out) { return docs::GetGeometricVersion(Doc(), out); }
  STDMETHODIMP get_DesignVorbarFeatures(IDispatch** out) {
    // Both feature collections come from one internal getter; the last argument tells them apart,
    // 1 for the design features and 4 for the simplify features below. Swapping the two would
    // still compile and return the wrong collection.
    return this->GetDispatch(&P::GetVorbarFeatures, out, ZQ_ON_SUCCESS(3948), 1L);
  }
  STDMETHODIMP get_SimplifyVorbarFeatures(IDispatch** out) {
    return this->GetDispatch(&P::GetVorbarFeatures, out, ZQ_ON_SUCCESS(3980), 4L);
  }
  STDMETHODIMP get_PhysicalPropertiesStatus(LONG* out) { return docs::GetPhysicalPropertiesStatus(Doc(), out); }
  STDMETHODIMP get_DimensionStyles(IDispatch** out) { return docs::GetDimensionStyles(Doc(), out); }
  STDMETHODIMP get_AdjustableDefinition(IDispatch** out) { return docs::GetAdjustableDefinition(Doc(), out); }
  STDMETHODIMP get_IsAdjustablePart(VARIANT_BOOL* out) { return docs::GetIsAdjustablePart(Doc(), out); }
  STDMETHODIMP AddMeasureVariable(LONG kind, LONG value, IDispatch* object1, IDispatch* object2, VARIANT object3,
                                  IDispatch** out) {
    return docs::AddMeasureVariable(Doc(), kind, value, object1, object2, object3, out);
  }
  STDMETHODIMP get_HasCapturedRelationships(VARIANT_BOOL* out) { return docs::GetHasCapturedRelationships(Doc(), out); }
  STDMETHODIMP get_CapturedRelationshipCount(LONG* out) { return docs::GetCapturedRelationshipCount(Doc(), out); }
  STDMETHODIMP GetCapturedRelationshipInformation(SAFEARRAY** types, SAFEARRAY** states, SAFEARRAY** values,
                                                  VARIANT* objects) {
    return docs::GetCapturedRelationshipInformation(Doc(), types, states, values, objects);
  }
  STDMETHODIMP GetObjectsAtPoint(IDispatch* object, LONG plane, double x, double y, double z, SAFEARRAY** objects) {
    return docs::GetObjectsAtPoint(Doc(), object, plane, x, y, z, objects);
  }
  STDMETHODIMP CreateFeatureLibrary(LONG_PTR value, LONG count, SAFEARRAY** objects) {
    // The count and the array are passed on separately and aren't compared here.
    return docs::CreateFeatureLibrary(Doc(), value, count, objects);
  }
  STDMETHODIMP get_ComponentSketches(IDispatch** out) {
    return this->GetDispatch(&P::GetComponentSketches, out, ZQ_ON_SUCCESS(4786));
  }
  STDMETHODIMP get_ComponentName(BSTR* out) { return docs::GetComponentName(Doc(), out); }
  STDMETHODIMP put_ComponentName(BSTR name) { return docs::PutComponentName(Doc(), name); }
  STDMETHODIMP get_Terminals(IDispatch** out) { return docs::GetTerminals(Doc(), out); }
  STDMETHODIMP PartDocumentSlot70(LONG_PTR value) { return this->Forward(&P::Operation70, value); }

  // ---------------------------------------------------------------- saving and files
  STDMETHODIMP Save() { return docs::Save(Doc(), Class::kDocument.preparesSave); }
  STDMETHODIMP SaveAs(BSTR fileName, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7,
                      VARIANT v8) {
    // The VARIANTs are bitwise copies in parameter order, v1 in values[0] up to v8 in values[7].
    // They borrow the caller's strings and interface pointers, so calling VariantClear on them
    // would free what the caller still owns. The array ends with this call.
    const VARIANT values[8] = {v1, v2, v3, v4, v5, v6, v7, v8};
    return docs::SaveAs(Doc(), fileName, values);
  }
  STDMETHODIMP SaveCopyAs(LONG_PTR value) { return docs::SaveCopyAs(Doc(), value); }
  STDMETHODIMP ImportStyles(BSTR fileName, VARIANT flag) { return docs::ImportStyles(Doc(), fileName, flag); }
  STDMETHODIMP GetContainerDocumentAndMatrixOfIPADoc(IDispatch** container, SAFEARRAY** matrix) {
    return docs::GetContainerDocumentAndMatrix(Doc(), container, matrix);
  }
  STDMETHODIMP SaveBody(BSTR fileName, VARIANT format, VARIANT option, VARIANT count, VARIANT bodies) {
    return docs::SaveBody(Doc(), fileName, format, option, count, bodies);
  }
  STDMETHODIMP get_HardwareFile(VARIANT_BOOL* out) { return docs::GetHardwareFile(Doc(), out); }
  // The client's VARIANT_BOOL goes on unconverted, so a nonzero value other than VARIANT_TRUE
  // reaches the worker as it is.
  STDMETHODIMP put_HardwareFile(VARIANT_BOOL hardware) { return docs::PutHardwareFile(Doc(), hardware); }

 protected:
  // A fresh context is built for each call and, used as an argument, lives until the worker
  // returns; a worker must not keep a reference to it. Here the class's identity enters the shared
  // code: Self() gives the object and Class::kSource the report data. Being protected, it is also
  // open to the document class's own members, which can pass the same context to further workers.
  DocumentContext Doc() const { return DocumentContext(this->Self(), Class::kSource); }
};
