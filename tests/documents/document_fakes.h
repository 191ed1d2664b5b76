// Fake host documents for the document tests: a part document built from the
// generated recorders of every interface the shared document members query,
// with the few slots whose outputs a recorder cannot fill (records, arrays of
// doubles, enumerations) answered from what the test sets; an enumeration of
// host objects; a persist manager that lists a relationship manager.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fakes/documents_rec.h"
#include "fakes/persist_rec.h"
#include "fakes/properties_rec.h"
#include "fakes/refgeometry_rec.h"
#include "host_journal.h"
#include "idl/documents.h"
#include "slot_table.h"

namespace docfake {

// An enumeration of host objects (the persist manager's objects of a type,
// the objects at a point, a document's tables): Next hands them out one by
// one.
class Enumeration final : public rig::FakeObject, public IObjectsAtPoint {
 public:
  explicit Enumeration(std::vector<IUnknown*> items, const char* name = "enumeration")
      : FakeObject(name), items_(std::move(items)) {
    for (IUnknown* item : items_)
      if (item) item->AddRef();
  }
  ~Enumeration() override {
    for (IUnknown* item : items_)
      if (item) item->Release();
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumUnknown)) return E_NOINTERFACE;
    *ppv = static_cast<IEnumUnknown*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }

  STDMETHODIMP Next(ULONG count, IUnknown** objects, ULONG* fetched) override {
    ULONG given = 0;
    while (given < count && next_ < items_.size()) {
      objects[given] = items_[next_++];
      if (objects[given]) objects[given]->AddRef();
      ++given;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reset() override {
    next_ = 0;
    ++resets_;
    return S_OK;
  }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  // The count the host announces (the number of items unless set).
  STDMETHODIMP GetCount(LONG* count) override {
    *count = announced_ >= 0 ? announced_ : static_cast<LONG>(items_.size());
    return S_OK;
  }
  void Announce(LONG count) { announced_ = count; }
  int Resets() const { return resets_; }

 private:
  std::vector<IUnknown*> items_;
  std::size_t next_ = 0;
  LONG announced_ = -1;
  int resets_ = 0;
};

// The host's part document: records every call; the slots below also fill
// their outputs from the test's data.
class PartDocumentRecorder : public rig::Recorder<IPartDocumentInternal> {
 public:
  using Base = rig::Recorder<IPartDocumentInternal>;
  double twoPoints[6] = {};
  double angle[2] = {};
  std::u16string componentName;
  Enumeration* objectsAtPoint = nullptr;  // not counted: the test keeps it
  // The physical properties the host holds: GetUserPhysicalProperties fills
  // the record with them where set (not owned).
  const PhysicalPropertiesRecord* physicalProperties = nullptr;
  // What the last calls were given, by address (none counted): the objects of
  // the last measurement (first, second, third) and of the two points, the
  // objects by kind, the object, plane and coordinates of the objects at a point,
  // the feature library's list, and the arrays the last physical-properties
  // write handed over (vector1, vector2, full symmetric matrix, vector3,
  // matrix, vector4; empty where null).
  IUnknown* measured[3] = {};
  IUnknown* pointObjects[2] = {};
  IUnknown* kindObjects[3] = {};
  IUnknown* pointObject = nullptr;
  IUnknown* pointPlane = nullptr;
  std::vector<double> coordinates;
  IUnknown* libraryList = nullptr;
  std::vector<std::vector<double>> written;

  STDMETHODIMP GetTwoPoints(IUnknown* first, IUnknown* second, LONG_PTR value, DOUBLE* sixValues) override {
    const HRESULT hr = Base::GetTwoPoints(first, second, value, sixValues);
    pointObjects[0] = first;
    pointObjects[1] = second;
    if (SUCCEEDED(hr)) std::copy(twoPoints, twoPoints + 6, sixValues);
    return hr;
  }
  STDMETHODIMP SetObjectOfKind(IUnknown* kind0, IUnknown* kind1, IUnknown* kind2) override {
    kindObjects[0] = kind0;
    kindObjects[1] = kind1;
    kindObjects[2] = kind2;
    return Base::SetObjectOfKind(kind0, kind1, kind2);
  }
  STDMETHODIMP CreateFeatureLibrary(LONG_PTR value, IUnknown* objects) override {
    libraryList = objects;
    return Base::CreateFeatureLibrary(value, objects);
  }
  STDMETHODIMP GetUserPhysicalProperties(void* reserved, PhysicalPropertiesRecord* record) override {
    const HRESULT hr = Base::GetUserPhysicalProperties(reserved, record);
    if (SUCCEEDED(hr) && physicalProperties) *record = *physicalProperties;
    return hr;
  }
  STDMETHODIMP SetUserPhysicalProperties(LONG_PTR reserved1, LONG_PTR reserved2, LONG scalar1, LONG scalar2,
                                         LONG scalar3, const DOUBLE* vector1, const DOUBLE* vector2,
                                         const DOUBLE* symmetric, const DOUBLE* vector3, const DOUBLE* matrix,
                                         const DOUBLE* vector4, LONG_PTR reserved3) override {
    const DOUBLE* arrays[6] = {vector1, vector2, symmetric, vector3, matrix, vector4};
    const std::size_t sizes[6] = {3, 3, 9, 3, 9, 3};
    written.clear();
    for (int i = 0; i < 6; ++i)
      written.emplace_back(arrays[i] ? std::vector<double>(arrays[i], arrays[i] + sizes[i]) : std::vector<double>());
    return Base::SetUserPhysicalProperties(reserved1, reserved2, scalar1, scalar2, scalar3, vector1, vector2,
                                           symmetric, vector3, matrix, vector4, reserved3);
  }
  STDMETHODIMP MeasureAngle(IUnknown* first, IUnknown* second, DOUBLE* value1, DOUBLE* value2,
                            IUnknown* third) override {
    const HRESULT hr = Base::MeasureAngle(first, second, value1, value2, third);
    measured[0] = first;
    measured[1] = second;
    measured[2] = third;
    if (SUCCEEDED(hr)) {
      *value1 = angle[0];
      *value2 = angle[1];
    }
    return hr;
  }
  STDMETHODIMP NormalDistance(IUnknown* first, IUnknown* second, DOUBLE* value1, DOUBLE* value2, DOUBLE* value3,
                              DOUBLE* value4, DOUBLE* value5, IUnknown* third) override {
    measured[0] = first;
    measured[1] = second;
    measured[2] = third;
    return Base::NormalDistance(first, second, value1, value2, value3, value4, value5, third);
  }
  STDMETHODIMP GetComponentName(GUserText* name) override {
    const HRESULT hr = Base::GetComponentName(name);
    if (SUCCEEDED(hr)) *name = componentName.c_str();
    return hr;
  }
  STDMETHODIMP SetComponentName(GUserText name, LONG one) override {
    componentName.assign(name.GetText(), name.GetNumChars());
    return Base::SetComponentName(name, one);
  }
  STDMETHODIMP GetObjectsAtPoint(IUnknown* object, IUnknown* plane, const DOUBLE* point,
                                 IObjectsAtPoint** ppObjects) override {
    const HRESULT hr = Base::GetObjectsAtPoint(object, plane, point, ppObjects);
    pointObject = object;
    pointPlane = plane;
    coordinates.assign(point, point + 3);
    if (SUCCEEDED(hr) && objectsAtPoint) {
      objectsAtPoint->AddRef();
      *ppObjects = objectsAtPoint;
    }
    return hr;
  }
};

// The texts of a document: what fills the 256-byte buffers.
class DocumentStringsRecorder : public rig::Recorder<IDocumentStrings> {
 public:
  using Base = rig::Recorder<IDocumentStrings>;
  std::string first, second;
  STDMETHODIMP GetTexts(char* a, char* b) override {
    const HRESULT hr = Base::GetTexts(a, b);
    if (SUCCEEDED(hr)) {
      if (a) std::memcpy(a, first.data(), std::min<std::size_t>(first.size(), 256));
      if (b) std::memcpy(b, second.data(), std::min<std::size_t>(second.size(), 256));
    }
    return hr;
  }
};

// The window factory: the new window is what the test sets (VT_EMPTY unless set).
class WindowFactoryRecorder : public rig::Recorder<IWindowFactory> {
 public:
  using Base = rig::Recorder<IWindowFactory>;
  Variant window;
  STDMETHODIMP NewWindow(VARIANT v1, VARIANT v2, VARIANT* pWindow) override {
    const HRESULT hr = Base::NewWindow(v1, v2, pWindow);
    if (SUCCEEDED(hr)) VariantCopy(pWindow, &window);
    return hr;
  }
};

// A relationship manager whose list holds the test's records.
class RelationshipManagerRecorder : public rig::Recorder<IRelationshipManagerInternal> {
 public:
  using Base = rig::Recorder<IRelationshipManagerInternal>;
  std::vector<RelationshipRecord> relationships;
  STDMETHODIMP GetRelationships(RelationshipList* list) override {
    const HRESULT hr = Base::GetRelationships(list);
    if (SUCCEEDED(hr))
      for (const RelationshipRecord& r : relationships) list->AddTail(r);
    return hr;
  }
};
using RelationshipManager = rig::FakeHostObject<RelationshipManagerRecorder>;

// A persist manager that lists one object (a relationship manager) for any
// query, or none.
class PersistManagerRecorder : public rig::Recorder<IPersistManager> {
 public:
  using Base = rig::Recorder<IPersistManager>;
  IUnknown* listed = nullptr;  // not counted: the test keeps it
  PersistQueryRecord lastQuery{};
  IID lastType{};
  STDMETHODIMP QueryObjects(const PersistQueryRecord* query, IEnumUnknown** ppObjects) override {
    const HRESULT hr = Base::QueryObjects(query, ppObjects);
    if (FAILED(hr)) return hr;
    lastQuery = *query;
    if (query->objectType) lastType = *query->objectType;
    *ppObjects = new Enumeration(listed ? std::vector<IUnknown*>{listed} : std::vector<IUnknown*>{},
                                 "persist-manager enumeration");
    return hr;
  }
};

// The host part document with its automation face CDPartDocument.
using Document = rig::FakeHostObject<rig::Recorder<IDocumentInternal>, PartDocumentRecorder, DocumentStringsRecorder,
                                     rig::Recorder<IGeometricVersion>, rig::Recorder<IDocumentVariables>,
                                     WindowFactoryRecorder, rig::Recorder<IDimensionStyleSource>,
                                     PersistManagerRecorder>;

// The part document's two faces: its vtable interface and its IDispatch.
struct Faces {
  ComPtr<IPartDocumentAuto> early;
  ComPtr<IDispatch> late;
};
template <class Host>
Faces FacesOf(Host* document) {
  Faces faces;
  EXPECT_EQ(S_OK, document->QueryInterface(IID_IDispatch, faces.late.put_void()));
  faces.early = rig::EarlyBound<IPartDocumentAuto>(document->Face(), IID_IPartDocumentAuto);
  return faces;
}

// A report of the part document's member at a line, as ReportLines gives it.
inline std::string Reported(int line, const char* member) {
  return std::to_string(line) + " CDPartDocument::IPartDocumentAutoImp::" + member;
}


// The reports made since the journal was last cleared, as "line member" texts.
inline std::vector<std::string> ReportLines() {
  std::vector<std::string> lines;
  for (const host::ErrorReport& r : host::ErrorJournal())
    lines.push_back(std::to_string(r.line) + " " + r.memberName);
  return lines;
}

// The slot-table rows of the members the documents share (DocumentMembers),
// each with the internal calls it makes over a Document: a document's table
// is these (less the members its interface lacks) and its own.
inline std::vector<rig::SlotRow> DocumentRows() {
  using rig::ClientArg;
  using rig::kClientArgs;
  using rig::Slot;
  using D = IDocumentInternal;
  using P = IPartDocumentInternal;
  using S = IDocumentStrings;
  using G = IGeometricVersion;
  return {{"DocumentSlot3", {Slot<D>(3, {})}},
          {"get_Application", {Slot<D>(4, {kClientArgs})}},
          {"DocumentSlot5", {Slot<D>(5, {kClientArgs})}},
          {"DocumentSlot6", {Slot<D>(6, {"out", "1"})}},  // the client's value as the name's address
          {"DocumentSlot7", {Slot<D>(7, {kClientArgs})}},
          {"get_Parent", {Slot<D>(8, {kClientArgs})}},
          {"DocumentSlot9", {Slot<D>(9, {ClientArg(1), "1"})}},
          {"DocumentSlot10", {Slot<D>(10, {kClientArgs})}},
          {"DocumentSlot11", {Slot<D>(11, {kClientArgs})}},
          {"get_RoutingSlip", {Slot<D>(12, {kClientArgs})}},
          {"get_SelectSet", {Slot<D>(16, {kClientArgs})}},
          {"DocumentSlot17", {Slot<D>(17, {kClientArgs})}},
          {"get_SummaryInfo", {Slot<D>(18, {kClientArgs})}},
          {"get_Windows", {Slot<D>(19, {kClientArgs})}},
          {"get_Properties", {Slot<D>(20, {kClientArgs})}},
          {"DocumentSlot21", {Slot<D>(21, {kClientArgs})}},
          {"DocumentSlot22", {Slot<D>(22, {kClientArgs})}},
          {"DocumentSlot23", {Slot<D>(23, {kClientArgs})}},
          {"DocumentSlot24", {Slot<D>(24, {kClientArgs})}},
          {"DocumentSlot25", {Slot<D>(25, {})}},
          {"get_UnitsOfMeasure", {Slot<D>(30, {kClientArgs})}},
          {"get_ActiveSketch", {Slot<D>(31, {kClientArgs})}},
          {"DocumentSlot32", {Slot<D>(32, {kClientArgs})}},
          {"DocumentSlot33", {Slot<D>(33, {kClientArgs})}},
          {"DocumentSlot34", {Slot<D>(34, {kClientArgs})}},
          {"DocumentSlot35", {Slot<D>(35, {kClientArgs})}},
          {"DocumentSlot36", {Slot<D>(36, {kClientArgs})}},
          {"DocumentSlot37", {Slot<D>(37, {kClientArgs})}},
          {"get_FirstDocumentText", {Slot<S>(4, {"\"\"", "null"})}},
          {"get_SecondDocumentText", {Slot<S>(4, {"null", "\"\""})}},
          {"get_DocumentObject38", {Slot<D>(38, {kClientArgs})}},
          {"DocumentSlot42", {Slot<D>(42, {kClientArgs})}},
          {"DocumentSlot44", {Slot<D>(44, {kClientArgs})}},
          {"get_IsGeometricVersionDirty", {Slot<G>(6, {})}},
          {"get_Variables", {Slot<IDocumentVariables>(3, {kClientArgs})}},
          {"NewWindow", {Slot<IWindowFactory>(3, {kClientArgs})}},
          {"get_ProfileSets", {Slot<P>(5, {kClientArgs})}},
          {"get_RefPlanes", {Slot<P>(6, {kClientArgs})}},
          {"get_RefAxes", {Slot<P>(7, {kClientArgs})}},
          {"PartDocumentSlot9", {Slot<P>(9, {kClientArgs})}},
          {"get_Models", {Slot<P>(10, {kClientArgs})}},
          {"get_HoleDataCollection", {Slot<P>(4, {kClientArgs})}},
          {"get_Sketches", {Slot<P>(11, {kClientArgs})}},
          // the value by reference reaches the host by value
          {"GetPartDocumentObject12", {Slot<P>(12, {"101", "out"})}},
          {"get_PartDocumentObject13", {Slot<P>(13, {kClientArgs})}},
          {"get_PartDocumentObject14", {Slot<P>(14, {kClientArgs})}},
          {"get_PartDocumentObject15", {Slot<P>(15, {kClientArgs})}},
          {"get_CoordinateSystems", {Slot<P>(3, {kClientArgs})}},
          {"get_PartDocumentObject16", {Slot<P>(16, {kClientArgs})}},
          {"get_AttachedPropertyTables", {Slot<P>(17, {kClientArgs})}},
          {"PartDocumentSlot18", {Slot<P>(18, {kClientArgs})}},
          {"PartDocumentSlot20", {Slot<P>(20, {kClientArgs})}},
          {"PartDocumentSlot21", {Slot<P>(21, {kClientArgs})}},
          {"get_PartDocumentObject25", {Slot<P>(25, {kClientArgs})}},
          // the VARIANT as a number
          {"PartDocumentSlot26", {Slot<P>(26, {"301"})}},
          {"PartDocumentSlot27", {Slot<P>(27, {"301"})}},
          {"PartDocumentSlot34", {Slot<P>(34, {kClientArgs})}},
          {"PartDocumentSlot35", {Slot<P>(35, {kClientArgs})}},
          {"get_PartDocumentObject36", {Slot<P>(36, {kClientArgs})}},
          {"Recompute", {Slot<P>(45, {})}},
          {"get_GeometricVersion", {Slot<G>(5, {kClientArgs})}},
          {"get_DesignVorbarFeatures", {Slot<P>(52, {"1", "out"})}},
          {"get_SimplifyVorbarFeatures", {Slot<P>(52, {"4", "out"})}},
          {"get_PhysicalPropertiesStatus", {Slot<P>(53, {kClientArgs})}},
          {"get_DimensionStyles", {Slot<IDimensionStyleSource>(3, {kClientArgs})}},
          {"get_ComponentSketches", {Slot<P>(61, {kClientArgs})}},
          {"get_ComponentName", {Slot<P>(62, {"ptr"})}},
          {"put_ComponentName", {Slot<P>(63, {"ptr", "1"})}},
          {"PartDocumentSlot70", {Slot<P>(70, {kClientArgs})}}};
}

// The shared members whose behaviour other tests check (their calls go to
// host services or need answers a table cannot give), each with its test.
inline std::vector<rig::Elsewhere> DocumentRowsElsewhere() {
  return {{"Save", "Saving.SaveAsksTheEngineAndTheCheckFirst"},
          {"SaveAs", "Saving.SaveAsRefusals"},
          {"SaveCopyAs", "Saving.SaveAsksTheEngineAndTheCheckFirst"},
          {"get_AttributeQuery", "PartDocumentTest.MembersOverServicesReportAtTheirLines"},
          {"get_UndoSteps", "PartDocumentTest.UndoStepsAreClampedAndApplied"},
          {"put_UndoSteps", "PartDocumentTest.UndoStepsAreClampedAndApplied"},
          {"get_Layers", "PartDocumentTest.MembersOverServicesReportAtTheirLines"},
          {"get_ProfileUndoSteps", "PartDocumentTest.UndoStepsAreClampedAndApplied"},
          {"put_ProfileUndoSteps", "PartDocumentTest.UndoStepsAreClampedAndApplied"},
          {"ApplyPropertyTableArrays", "PropertyTables.PropertyTableOperationHandsOutTheResultsFace"},
          {"GetPointsOfTwoObjects", "Measurements.PointsOfTwoObjectsComeAsTwoArrays"},
          {"MeasureAngle", "Measurements.MeasureAngleWithANumberForTheThirdObject"},
          {"NormalDistance", "Measurements.ObjectsReachTheHostAsTheirHostObjects"},
          {"GetObjectOfKind", "PartDocumentTest.ObjectsByKindGoThroughTheDocumentsObjectMap"},
          {"SetObjectOfKind", "PartDocumentTest.ObjectsByKindGoThroughTheDocumentsObjectMap"},
          {"get_DocumentEngineObject1", "PartDocumentTest.DocumentEngineObjectsByClass"},
          {"get_DocumentEngineObject2", "PartDocumentTest.DocumentEngineObjectsByClass"},
          {"ImportStyles", "Saving.ImportStylesFlagRule"},
          {"get_DesignBodyVisible", "PartDocumentTest.BodyVisibilityAndCurvatureCombsAreFlags"},
          {"put_DesignBodyVisible", "PartDocumentTest.BodyVisibilityAndCurvatureCombsAreFlags"},
          {"GetContainerDocumentAndMatrixOfIPADoc", "ContainingAssembly.APartInAnAssemblyGetsItsContainerAndPlacement"},
          {"GetUserPhysicalProperties", "PropertyTables.PhysicalPropertiesReachTheDocument"},
          {"PutUserPhysicalProperties", "PropertyTables.PhysicalPropertiesReachTheDocument"},
          {"SaveBody", "Saving.SaveBodyDefaultsAndTheClientsBodies"},
          {"get_AdjustableDefinition", "AdjustableParts.DefinitionIsMadeInTheBracket"},
          {"get_IsAdjustablePart", "AdjustableParts.AdjustableWhenTheDefinitionListsAnEntry"},
          {"AddMeasureVariable", "AdjustableParts.MeasureVariableIsMadeAndMeasured"},
          {"get_HardwareFile", "Saving.HardwareFileFlag"},
          {"put_HardwareFile", "Saving.HardwareFileFlag"},
          {"get_HasCapturedRelationships", "CapturedRelationships.CountAndPresence"},
          {"get_CapturedRelationshipCount", "CapturedRelationships.CountAndPresence"},
          {"GetCapturedRelationshipInformation", "CapturedRelationships.InformationKeepsPositionsAligned"},
          {"GetObjectsAtPoint", "PartDocumentTest.ObjectsAtAPointFillTheAnnouncedCount"},
          {"CreateFeatureLibrary", "PartDocumentTest.FeatureLibraryChecksTheClientsArray"},
          {"get_Terminals", "PropertyTables.TerminalsAreRebuiltAndHandedOut"}};
}

}  // namespace docfake
