// The shared members of the three documents: reading the host's document,
// measuring, objects by kind, visibility, relationships and the other members
// of substance. Each runs in its member's frame and reports under the
// document's class (the workers with names of their own under those names).
#include "documents/DocumentMembers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "documents/DocumentWorkers.h"
#include "framework/ObjectConversion.h"
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/layer.h"
#include "host/objectbinding.h"
#include "host/partmodelling.h"
#include "host/partreference.h"
#include "host/preferences.h"
#include "host/utility.h"
#include "internal/features.h"
#include "internal/persist.h"
#include "internal/properties.h"
#include "internal/refgeometry.h"
#include "internal/variables.h"
#include "framework/blocks/DocumentProperties.h"
#include "framework/blocks/StandAlone.h"
#include "framework/blocks/Persist.h"

HRESULT DocumentContext::Identity(IUnknown** identity) const {
  if (!identity) return E_INVALIDARG;
  *identity = nullptr;
  const HRESULT hr = object_.OuterUnknown()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity));
  if (SUCCEEDED(hr) && !*identity) return E_POINTER;
  return hr;
}

namespace {


// The identifier of the relationship manager among the persist manager's objects.
constexpr IID kRelationshipManagerType = MakeGuid("63A85EFE-93B5-11D3-A190-00C04F72E278");
// The host class of a new measure variable (a host variable), the identifier
// it is made persistent under, and the context it is made in.
constexpr CLSID kVariableClass = MakeGuid("05E3BFDB-C186-4D71-A715-8A01E616ED12");
constexpr GUID kVariablePersistence = MakeGuid("5F3C3AE2-DC18-11CF-A1A4-080036F1DB02");
constexpr DWORD kInProcessServer = 1;
// The classes of the document-engine objects of slots 79 and 80.
constexpr CLSID kDocumentEngineObjectClass1 = MakeGuid("0547C6C1-D72F-11CE-8173-08003601E504");
constexpr CLSID kDocumentEngineObjectClass2 = MakeGuid("0547C6C0-D72F-11CE-8173-08003601E504");

VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The document's relationship manager; false when it has none.
bool FindRelationshipManager(IUnknown* document, ComPtr<IRelationshipManagerInternal>* manager) {
  return SUCCEEDED(JMGetPredefinedRelationshipManager(document, IID_IRelationshipManagerInternal,
                                                      manager->put_void())) &&
         *manager;
}

// An optional VARIANT object of the measurements: missing (VT_EMPTY, VT_ERROR)
// gives none; anything else must convert to a non-null IDispatch. Failures
// are reported at the site siteAt(line) gives for their line.
struct OptionalObjectLines {
  int conversion, type, null;
};
template <class SiteAt>
HRESULT OptionalObject(VARIANT value, const OptionalObjectLines& lines, SiteAt siteAt, ComPtr<IDispatch>* object) {
  if (IsVariantMissing(value)) return S_OK;
  Variant converted;
  RETURN_IF_FAILED_AT(siteAt(lines.conversion), VariantChangeType(&converted, &value, 0, VT_DISPATCH));
  if (converted.vt != VT_DISPATCH) return ReportFailure(E_INVALIDARG, siteAt(lines.type));
  if (!converted.pdispVal) return ReportFailure(E_INVALIDARG, siteAt(lines.null));
  *object = converted.pdispVal;
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers (DocumentWorkers.h)
namespace docs {

HRESULT DocumentAutomationObjectMap(IUnknown* document, ComPtr<IAutomationObjectMap>* map) {
  const HRESULT hr =
      DropIfFailed(host::QueryDocumentService(document, IID_IAutomationObjectMap, map->put_void()), *map);
  if (SUCCEEDED(hr) && !*map) return E_POINTER;
  return hr;
}

}  // namespace docs

// ---------------------------------------------------------------- the members
namespace docs {

HRESULT GetAttributeQuery(const DocumentContext& doc, IDispatch** out) {
  if (!out) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  ComPtr<IUnknown> query;
  RETURN_IF_FAILED(DropIfFailed(host::GetAttributeQuery(outer, query.put()), query));
  if (!query) return ReportFailure(E_FAIL, doc.Site("get_AttributeQuery", 2073));
  return ReturnNewObject(query.Get(), out, doc.Site("get_AttributeQuery", 0));
}

HRESULT GetDocumentText(const DocumentContext& doc, int selector, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;  // an output: whatever it held is the caller's
  ComPtr<IDocumentStrings> strings;
  RETURN_IF_FAILED(doc.Query(&strings));
  char buffer[256] = {};
  RETURN_IF_FAILED(selector == 0 ? strings->GetTexts(buffer, nullptr) : strings->GetTexts(nullptr, buffer));
  buffer[sizeof buffer - 1] = '\0';  // read no further than the buffer
  const int length = static_cast<int>(std::strlen(buffer));
  const int wide = length ? MultiByteToWideChar(CP_ACP, 0, buffer, length, nullptr, 0) : 0;
  if (length && wide <= 0) return E_FAIL;
  BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
  if (!text) return E_FAIL;
  if (wide) MultiByteToWideChar(CP_ACP, 0, buffer, length, text, wide);
  *out = text;
  return S_OK;
}

HRESULT GetLayers(const DocumentContext& doc, IDispatch** out) {
  static constexpr char kMember[] = "get_Layers";
  if (!out) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4060), doc.Outer(&outer));
  ComPtr<IUnknown> layers;
  const HRESULT hr = DropIfFailed(host::GetLayers(outer, layers.put()), layers);
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4064), Delivered(hr, layers.Get()));
  return DispatchDirect(layers.Get(), out, doc.Site(kMember, 4067));
}

HRESULT GetIsGeometricVersionDirty(const DocumentContext& doc, VARIANT_BOOL* out) {
  if (!out) return ReportFailure(E_INVALIDARG, doc.Site("get_IsGeometricVersionDirty", 3901));
  *out = VARIANT_TRUE;
  ComPtr<IDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  ComPtr<IGeometricVersion> version;
  RETURN_IF_FAILED(QueryNonNull(document.Get(), &version));
  const HRESULT hr = version->IsDirty();
  if (hr == S_FALSE) *out = VARIANT_FALSE;
  return hr;
}

HRESULT GetGeometricVersion(const DocumentContext& doc, LONG* out) {
  if (!out) return E_INVALIDARG;
  ComPtr<IDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  ComPtr<IGeometricVersion> version;
  RETURN_IF_FAILED(QueryNonNull(document.Get(), &version));
  return version->GetVersion(out);
}

HRESULT NewWindow(const DocumentContext& doc, VARIANT value1, VARIANT value2, VARIANT* window) {
  if (!window) return E_INVALIDARG;
  VariantInit(window);
  ComPtr<IWindowFactory> factory;
  RETURN_IF_FAILED(doc.Query(&factory));
  // Made in a local, the client's output written on success only.
  Variant made;
  RETURN_IF_FAILED(DropIfFailed(factory->NewWindow(value1, value2, &made), made));
  RETURN_IF_FAILED_AT(doc.Site("NewWindow", 508), VariantChangeType(&made, &made, 0, VT_DISPATCH));
  made.Detach(window);
  return S_OK;
}

HRESULT GetDimensionStyles(const DocumentContext& doc, IDispatch** out) {
  static constexpr char kMember[] = "get_DimensionStyles";
  if (!out) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4027), doc.Outer(&outer));
  ComPtr<IDimensionStyleSource> source;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4030), QueryNonNull(outer, &source));
  ComPtr<IUnknown> styles;
  const HRESULT hr = DropIfFailed(source->GetDimensionStyles(styles.put()), styles);
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4033), Delivered(hr, styles.Get()));
  return ReturnNewObject(styles.Get(), out, doc.Site(kMember, 4036));
}

HRESULT GetUndoSteps(const DocumentContext& doc, int profile, LONG* out) {
  if (!out) {
    return ReportFailure(E_INVALIDARG,
                         doc.Site(profile ? "get_ProfileUndoSteps" : "get_UndoSteps", profile ? 4400 : 4352));
  }
  JSecPrefsGeneral preferences;
  LONG steps = 0;
  RETURN_IF_FAILED(profile ? preferences.GetUndoProfileSteps(&steps) : preferences.GetUndoSteps(&steps));
  *out = steps;
  return S_OK;
}

HRESULT PutUndoSteps(const DocumentContext& doc, int profile, LONG steps) {
  steps = std::clamp<LONG>(steps, 0, profile ? 20 : 25);
  JSecPrefsGeneral preferences;
  RETURN_IF_FAILED(profile ? preferences.SetUndoProfileSteps(steps) : preferences.SetUndoSteps(steps));
  return ReportIfFailed(host::ApplyPreference(0, 2, profile ? 1 : 0, steps),
                        doc.Site(profile ? "put_ProfileUndoSteps" : "put_UndoSteps", profile ? 4432 : 4384));
}

HRESULT ApplyPropertyTable(const DocumentContext& doc, LONG mode, VARIANT tableName, VARIANT count, VARIANT names,
                           VARIANT types, VARIANT values, IDispatch** out) {
  if (!out) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  ComPtr<IUnknown> result;
  RETURN_IF_FAILED(::ApplyPropertyTableArrays(outer, mode, tableName, count, names, types, values, result.put()));
  if (!result) {  // an operation that makes no object hands out none
    *out = nullptr;
    return S_OK;
  }
  ComPtr<IUnknown> automation;
  RETURN_IF_FAILED(DropIfFailed(host::GetAutomationObjectOf(result.Get(), outer, automation.put()), automation));
  return ReturnNewObject(automation.Get(), out, doc.Site("ApplyPropertyTableArrays", 0));
}

HRESULT GetPointsOfTwoObjects(const DocumentContext& doc, IDispatch* object1, IDispatch* object2, LONG_PTR value,
                              SAFEARRAY** point1, SAFEARRAY** point2) {
  if (!object1 || !object2 || !point1 || !point2) return E_INVALIDARG;
  ComPtr<IUnknown> first, second;
  RETURN_IF_FAILED(HostObjectOrSelfOf(object1, first.put()));
  RETURN_IF_FAILED(HostObjectOrSelfOf(object2, second.put()));
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  double values[6] = {};
  RETURN_IF_FAILED(document->GetTwoPoints(first.Get(), second.Get(), value, values));
  SafeArrayPtr a, b;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(3, values, a.put()), a));
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(3, values + 3, b.put()), b));
  *point1 = a.Detach();
  *point2 = b.Detach();
  return S_OK;
}

HRESULT SetDocumentNumber(const DocumentContext& doc, int slot, VARIANT number) {
  LONG value = 1;
  if (!IsVariantMissing(number)) RETURN_IF_FAILED(host::GetLongFromVariant(number, &value));
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  RETURN_IF_FAILED(slot == 26 ? document->Operation26(value) : document->Operation27(value));
  ComPtr<IDocumentInternal> generic;
  RETURN_IF_FAILED(doc.Query(&generic));
  ComPtr<IPersistManager> persistManager;
  RETURN_IF_FAILED(QueryNonNull(generic.Get(), &persistManager));
  return host::UpdateDocumentReferences(persistManager.Get());
}

namespace {
// What the two measurements share: the outputs cleared to 0.0, the two
// objects required and the optional third (each checked with its report
// line), then the host part document and the host objects behind the
// objects; the third is taken by its identity alone where asked.
struct Measurement {
  const char* member;
  int firstLine, secondLine;
  OptionalObjectLines third;
  bool thirdByIdentity;
};
HRESULT PrepareMeasurement(const DocumentContext& doc, const Measurement& m, double* const* outputs, int count,
                           IDispatch* object1, IDispatch* object2, VARIANT object3,
                           ComPtr<IPartDocumentInternal>* document, ComPtr<IUnknown> (&objects)[3]) {
  for (int i = 0; i < count; ++i)
    if (!outputs[i]) return E_INVALIDARG;
  for (int i = 0; i < count; ++i) *outputs[i] = 0.0;
  if (!object1) return ReportFailure(E_INVALIDARG, doc.Site(m.member, m.firstLine));
  if (!object2) return ReportFailure(E_INVALIDARG, doc.Site(m.member, m.secondLine));
  ComPtr<IDispatch> third;
  const auto at = [&](int line) { return doc.Site(m.member, line); };
  RETURN_IF_FAILED(OptionalObject(object3, m.third, at, &third));
  RETURN_IF_FAILED(doc.Query(document));
  RETURN_IF_FAILED(HostObjectOrSelfOf(object1, objects[0].put()));
  RETURN_IF_FAILED(HostObjectOrSelfOf(object2, objects[1].put()));
  if (!third) return S_OK;
  return m.thirdByIdentity ? QueryNonNull(third.Get(), &objects[2])
                           : HostObjectOrSelfOf(third.Get(), objects[2].put());
}
}  // namespace

HRESULT MeasureAngle(const DocumentContext& doc, IDispatch* object1, IDispatch* object2, double* value1,
                     double* value2, VARIANT object3) {
  static constexpr Measurement kAngle{"MeasureAngle", 2385, 2386, {2393, 2396, 2400}, false};
  double* const outputs[2] = {value1, value2};
  ComPtr<IPartDocumentInternal> document;
  ComPtr<IUnknown> objects[3];
  RETURN_IF_FAILED(PrepareMeasurement(doc, kAngle, outputs, 2, object1, object2, object3, &document, objects));
  return document->MeasureAngle(objects[0].Get(), objects[1].Get(), value1, value2, objects[2].Get());
}

HRESULT NormalDistance(const DocumentContext& doc, IDispatch* object1, IDispatch* object2, double* values[5],
                       VARIANT object3) {
  static constexpr Measurement kDistance{"NormalDistance", 2481, 2482, {2489, 2492, 2496}, true};
  ComPtr<IPartDocumentInternal> document;
  ComPtr<IUnknown> objects[3];
  RETURN_IF_FAILED(PrepareMeasurement(doc, kDistance, values, 5, object1, object2, object3, &document, objects));
  return document->NormalDistance(objects[0].Get(), objects[1].Get(), values[0], values[1], values[2], values[3],
                                  values[4], objects[2].Get());
}

HRESULT GetObjectOfKind(const DocumentContext& doc, LONG kind, IDispatch** out) {
  if (!out || kind < 0 || kind > 2) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  ComPtr<IUnknown> object;
  RETURN_IF_FAILED(
      DropIfFailed(document->GetObjectOfKind(kind == 0 ? object.put() : nullptr, kind == 1 ? object.put() : nullptr,
                                             kind == 2 ? object.put() : nullptr),
                   object));
  if (!object) return S_FALSE;
  ComPtr<IAutomationObjectMap> map;
  RETURN_IF_FAILED(DocumentAutomationObjectMap(outer, &map));
  ComPtr<IDispatch> dispatch;
  RETURN_IF_FAILED(DropIfFailed(map->GetAutomationObject(object.Get(), IID_IDispatch, dispatch.put_void()), dispatch));
  if (!dispatch) return E_POINTER;
  *out = dispatch.Detach();
  return S_OK;
}

HRESULT SetObjectOfKind(const DocumentContext& doc, LONG kind, IDispatch* object) {
  if (kind < 0 || kind > 2) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  // The host object the map finds is the host's own pointer: not counted,
  // not released.
  IUnknown* h = nullptr;
  if (object) {
    ComPtr<IAutomationObjectMap> map;
    RETURN_IF_FAILED(DocumentAutomationObjectMap(outer, &map));
    RETURN_IF_FAILED(DropIfFailed(map->GetHostObject(object, &h), h));
    if (!h) return E_POINTER;
  }
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  return document->SetObjectOfKind(kind == 0 ? h : nullptr, kind == 1 ? h : nullptr, kind == 2 ? h : nullptr);
}

HRESULT GetDocumentEngineObject(const DocumentContext& doc, int which, IDispatch** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<IUnknown> document;
  RETURN_IF_FAILED(doc.Identity(document.put()));
  const HRESULT hr = DropIfFailed(
      host::CreateDocumentEngineObject(which == 1 ? kDocumentEngineObjectClass1 : kDocumentEngineObjectClass2,
                                       document.Get(), IID_IDispatch, reinterpret_cast<void**>(out)),
      *out);
  if (SUCCEEDED(hr) && !*out) return E_POINTER;
  return hr;
}

namespace {
// The four flag members over the part-modelling services.
struct FlagMember {
  const char* name;
  int line;
};
HRESULT GetFlag(const DocumentContext& doc, const FlagMember& member, HRESULT (*get)(IUnknown*, LONG*),
                VARIANT_BOOL* out) {
  if (!out) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  LONG flag = 0;
  const HRESULT hr = get(outer, &flag);
  *out = AsVariantBool(SUCCEEDED(hr) && flag != 0);
  return ReportIfFailed(hr, doc.Site(member.name, member.line));
}
}  // namespace

HRESULT GetDesignBodyVisible(const DocumentContext& doc, VARIANT_BOOL* out) {
  return GetFlag(doc, {"get_DesignBodyVisible", 3618}, &host::GetDesignBodyVisible, out);
}

HRESULT PutDesignBodyVisible(const DocumentContext& doc, VARIANT_BOOL visible) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  return ReportIfFailed(host::SetDesignBodyVisible(outer, visible == VARIANT_TRUE ? 1 : 0, 1),
                        doc.Site("put_DesignBodyVisible", 3662));
}

HRESULT GetShowCurvatureCombs(const DocumentContext& doc, VARIANT_BOOL* out) {
  return GetFlag(doc, {"get_ShowCurvatureCombs", 3803}, &host::GetShowCurvatureCombs, out);
}

HRESULT PutShowCurvatureCombs(const DocumentContext& doc, VARIANT_BOOL show) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  return ReportIfFailed(host::SetShowCurvatureCombs(outer, show == VARIANT_TRUE ? 1 : 0),
                        doc.Site("put_ShowCurvatureCombs", 3847));
}

HRESULT GetUserPhysicalProperties(const DocumentContext& doc, double* scalar1, double* scalar2, double* scalar3,
                                  SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric,
                                  SAFEARRAY** vector3, SAFEARRAY** matrix, SAFEARRAY** vector4) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site("GetUserPhysicalProperties", 3274), doc.Outer(&outer));
  return JMGetUserDefinedPhysicalProperties(outer, scalar1, scalar2, scalar3, vector1, vector2, symmetric, vector3,
                                            matrix, vector4);
}

HRESULT PutUserPhysicalProperties(const DocumentContext& doc, LONG scalar1, LONG scalar2, LONG scalar3,
                                  SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric,
                                  SAFEARRAY** vector3, SAFEARRAY** matrix, SAFEARRAY** vector4) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site("PutUserPhysicalProperties", 3316), doc.Outer(&outer));
  return JMPutUserDefinedPhysicalProperties(outer, scalar1, scalar2, scalar3, vector1, vector2, symmetric, vector3,
                                            matrix, vector4);
}

HRESULT Recompute(const DocumentContext& doc) {
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED_AT(doc.Site("Recompute", 3338), doc.Query(&document));
  return document->Recompute();
}

HRESULT GetPhysicalPropertiesStatus(const DocumentContext& doc, LONG* out) {
  if (!out) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site("get_PhysicalPropertiesStatus", 4003), doc.Outer(&outer));
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED_AT(doc.Site("get_PhysicalPropertiesStatus", 4006), QueryNonNull(outer, &document));
  return document->GetPhysicalPropertiesStatus(out);
}

HRESULT GetAdjustableDefinition(const DocumentContext& doc, IDispatch** out) {
  static constexpr char kMember[] = "get_AdjustableDefinition";
  IUnknown* outer = nullptr;
  doc.Outer(&outer);
  if (!outer || !out) return ReportFailure(E_INVALIDARG, doc.Site(kMember, 4092));
  PartModellingBracket bracket(outer);
  ComPtr<IUnknown> definition;
  const HRESULT hr = DropIfFailed(
      host::GetAdjustableDefinition(outer, IID_IAdjustablesInternal, definition.put_void(), 1), definition);
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4095), Delivered(hr, definition.Get()));
  return ReturnNewObject(definition.Get(), out, doc.Site(kMember, 4098));
}

HRESULT GetIsAdjustablePart(const DocumentContext& doc, VARIANT_BOOL* out) {
  static constexpr char kMember[] = "get_IsAdjustablePart";
  if (!out) return ReportFailure(E_INVALIDARG, doc.Site(kMember, 4120));
  *out = VARIANT_FALSE;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4125), doc.Outer(&outer));
  ComPtr<IAdjustablesInternal> definition;
  RETURN_IF_FAILED(DropIfFailed(
      host::GetAdjustableDefinition(outer, IID_IAdjustablesInternal, definition.put_void(), 0), definition));
  if (!definition) return S_OK;
  OwnedEntrySequence entries;
  RETURN_IF_FAILED(definition->GetAdjustables(entries.get()));
  if (AdjustableEntryCount(*entries.get()) > 0) *out = VARIANT_TRUE;
  return S_OK;
}

HRESULT AddMeasureVariable(const DocumentContext& doc, LONG kind, LONG value, IDispatch* object1,
                           IDispatch* object2, VARIANT object3, IDispatch** out) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site("AddMeasureVariable", 4160), doc.Outer(&outer));
  return ReportIfFailed(::AddMeasureVariable(outer, kind, value, object1, object2, object3, out),
                        doc.Site("AddMeasureVariable", 4163));
}

// ---------------------------------------------------------------- captured relationships

namespace {
// The number of the document's captured relationships, 0 when it has no
// relationship manager; a list the manager cannot fill is reported.
HRESULT CountCapturedRelationships(const DocumentContext& doc, const char* member, int line, LONG* count) {
  *count = 0;
  IUnknown* outer = nullptr;
  doc.Outer(&outer);
  ComPtr<IRelationshipManagerInternal> manager;
  if (!FindRelationshipManager(outer, &manager)) return S_OK;
  RelationshipList list;
  RETURN_IF_FAILED_AT(doc.Site(member, line), manager->GetRelationships(&list));
  *count = list.GetCount();
  return S_OK;
}
}  // namespace

HRESULT GetHasCapturedRelationships(const DocumentContext& doc, VARIANT_BOOL* out) {
  if (!out) return ReportFailure(E_INVALIDARG, doc.Site("get_HasCapturedRelationships", 4470));
  *out = VARIANT_FALSE;
  LONG count = 0;
  RETURN_IF_FAILED(CountCapturedRelationships(doc, "get_HasCapturedRelationships", 4478, &count));
  *out = AsVariantBool(count > 0);
  return S_OK;
}

HRESULT GetCapturedRelationshipCount(const DocumentContext& doc, LONG* out) {
  if (!out) return ReportFailure(E_INVALIDARG, doc.Site("get_CapturedRelationshipCount", 4521));
  return CountCapturedRelationships(doc, "get_CapturedRelationshipCount", 4529, out);
}

HRESULT GetCapturedRelationshipInformation(const DocumentContext& doc, SAFEARRAY** types, SAFEARRAY** states,
                                           SAFEARRAY** values, VARIANT* objects) {
  if (!types || !states || !values || !objects) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  doc.Outer(&outer);
  return ReportIfFailed(JMGetCapturedRelationshipInformation(outer, types, states, values, objects),
                        doc.Site("GetCapturedRelationshipInformation", 4580));
}

// ---------------------------------------------------------------- objects at a point, feature libraries
HRESULT GetObjectsAtPoint(const DocumentContext& doc, IDispatch* object, LONG plane, double x, double y, double z,
                          SAFEARRAY** objects) {
  if (!objects) return E_INVALIDARG;
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  ComPtr<IRefPlanesInternal> refPlanes;
  RETURN_IF_FAILED(FetchAs(document.Get(), &IPartDocumentInternal::GetRefPlanes, &refPlanes));
  // The plane selector takes the place of the face that the collection's
  // other callers give: the host reads a small number there as one of its
  // own planes.
  IUnknown* selector = reinterpret_cast<IUnknown*>(static_cast<LONG_PTR>(plane));
  Variant none1, none2, none3;
  ComPtr<IUnknown> referencePlane;
  RETURN_IF_FAILED(DropIfFailed(refPlanes->CreatePlane(selector, 0.0, 0, none1, none2, none3, referencePlane.put(), 0),
                                referencePlane));
  if (!referencePlane) return E_POINTER;
  const double point[3] = {x, y, z};
  ComPtr<IObjectsAtPoint> found;
  if (FAILED(DropIfFailed(document->GetObjectsAtPoint(object, referencePlane.Get(), point, found.put()), found)) ||
      !found)
    return E_FAIL;
  LONG count = 0;
  RETURN_IF_FAILED(found->GetCount(&count));
  if (count < 0) return E_FAIL;
  OwnedInterfaces<IDispatch> items(static_cast<std::size_t>(count));
  RETURN_IF_FAILED(found->Reset());
  for (std::size_t next = 0; next < items.size(); ++next) {
    ComPtr<IUnknown> item;
    if (DropIfFailed(found->Next(1, item.put(), nullptr), item) != S_OK) break;
    if (!item) continue;
    RETURN_IF_FAILED(item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&items[next])));
  }
  // Made in a local: an array a failed maker leaves is not handed out.
  SafeArrayPtr made;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, items.data(), made.put()), made));
  *objects = made.Detach();
  return S_OK;
}

HRESULT CreateFeatureLibrary(const DocumentContext& doc, LONG_PTR value, LONG count, SAFEARRAY** objects) {
  static constexpr char kMember[] = "CreateFeatureLibrary";
  if (count < 1 || !objects) return ReportFailure(E_INVALIDARG, doc.Site(kMember, 4710));
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4710), CheckClientArray(count, *objects, ClientElements::Objects));
  OwnedInterfaces<IDispatch> items(static_cast<std::size_t>(count));
  RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*objects, count, items.data()), items));
  ComPtr<IObjectListInternal> list;
  if (FAILED(DropIfFailed(host::CreateObjectList(count, 0, 0, IID_IObjectListInternal, list.put_void()), list)) ||
      !list)
    return E_FAIL;
  for (std::size_t i = 0; i < items.size(); ++i) {
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED_AT(doc.Site(kMember, 4732), IdentityOf(items[i], &identity, ReportSite{}));
    RETURN_IF_FAILED(list->Add(identity.Get()));
  }
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  return document->CreateFeatureLibrary(value, list.Get());
}

// ---------------------------------------------------------------- component name, terminals
namespace {
// The part document of a member that reports every failure: the outer
// object's and the query's at their lines.
HRESULT ReportedPartDocument(const DocumentContext& doc, const char* member, int outerLine, int queryLine,
                             ComPtr<IPartDocumentInternal>* document) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(doc.Site(member, outerLine), doc.Outer(&outer));
  return ReportIfFailed(QueryNonNull(outer, document), doc.Site(member, queryLine));
}
}  // namespace

HRESULT GetComponentName(const DocumentContext& doc, BSTR* out) {
  if (!out) return E_INVALIDARG;
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(ReportedPartDocument(doc, "get_ComponentName", 4812, 4815, &document));
  GUserText name;
  const HRESULT hr = document->GetComponentName(&name);
  RETURN_IF_FAILED_AT(doc.Site("get_ComponentName", 4818), hr);
  BSTR text = name.get_BSTR();
  if (!text) return E_OUTOFMEMORY;
  *out = text;
  return hr;
}

HRESULT PutComponentName(const DocumentContext& doc, BSTR name) {
  ComPtr<IPartDocumentInternal> document;
  RETURN_IF_FAILED(ReportedPartDocument(doc, "put_ComponentName", 4841, 4844, &document));
  GUserText text;
  text.AssignBSTR(name);
  return ReportIfFailed(document->SetComponentName(text, 1), doc.Site("put_ComponentName", 4847));
}

HRESULT GetTerminals(const DocumentContext& doc, IDispatch** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  ComPtr<IUnknown> terminals;
  RETURN_IF_FAILED(CreateTerminalsWrapper(outer, terminals.put()));
  if (!terminals) return E_FAIL;
  ComPtr<ITerminalsImp> list;
  RETURN_IF_FAILED(QueryNonNull(terminals.Get(), &list));
  RETURN_IF_FAILED(list->UpdateTerminalsArray());
  return ReturnNewObject(terminals.Get(), out, doc.Site("get_Terminals", 4881));
}

}  // namespace docs

// ---------------------------------------------------------------- the shared workers with names of their own
HRESULT JMGetPredefinedRelationshipManager(IUnknown* document, REFIID riid, void** ppManager) {
  static constexpr Worker kWorker{&docs::kCdprtdocWorkers, "JMGetPredefinedRelationshipManager"};
  if (!document || !ppManager) return ReportFailure(E_INVALIDARG, kWorker.At(79));
  ComPtr<IPersistManager> persistManager;
  RETURN_IF_FAILED_AT(kWorker.At(82), QueryNonNull(document, &persistManager));
  *ppManager = nullptr;
  const PersistQueryRecord query{1, 0, 1, 0, &kRelationshipManagerType, 0, 0};
  ComPtr<IEnumUnknown> found;
  const HRESULT queried = DropIfFailed(persistManager->QueryObjects(&query, found.put()), found);
  RETURN_IF_FAILED_AT(kWorker.At(95), Delivered(queried, found.Get()));
  ComPtr<IUnknown> manager;
  ULONG fetched = 0;
  RETURN_IF_FAILED_AT(kWorker.At(96), DropIfFailed(found->Next(1, manager.put(), &fetched), manager));
  if (fetched != 1 || !manager) return E_FAIL;
  const HRESULT hr = manager->QueryInterface(riid, ppManager);
  RETURN_IF_FAILED_AT(kWorker.At(100), hr);
  return *ppManager ? hr : E_POINTER;
}

HRESULT JMGetCapturedRelationshipInformation(IUnknown* document, SAFEARRAY** types, SAFEARRAY** states,
                                             SAFEARRAY** values, VARIANT* objects) {
  static constexpr Worker kWorker{&docs::kCdprtdocWorkers, "JMGetCapturedRelationshipInformation"};
  if (!document || !types || !states || !values || !objects) return ReportFailure(E_INVALIDARG, kWorker.At(143));
  ComPtr<IUnknown> context;
  const HRESULT bound = DropIfFailed(host::GetDocumentObject(document, IID_IBindingContext, context.put()), context);
  RETURN_IF_FAILED_AT(kWorker.At(146), Delivered(bound, context.Get()));
  ComPtr<IRelationshipManagerInternal> manager;
  if (!FindRelationshipManager(document, &manager)) return S_OK;
  RelationshipList list;
  RETURN_IF_FAILED_AT(kWorker.At(153), manager->GetRelationships(&list));
  if (list.IsEmpty()) return S_OK;

  // One entry per relationship in every array: a relationship whose object
  // cannot be bound keeps its place with a null object.
  const std::size_t count = static_cast<std::size_t>(list.GetCount());
  std::vector<LONG> typeValues, stateValues;
  std::vector<double> doubleValues;
  try {
    typeValues.reserve(count);
    stateValues.reserve(count);
    doubleValues.reserve(count);
  } catch (const std::bad_alloc&) {
    return ReportFailure(E_OUTOFMEMORY, kWorker.At(169));
  }
  OwnedInterfaces<IDispatch> related(count);
  bool anyObject = false;
  std::size_t index = 0;
  for (const RelationshipList::Node* node = list.GetHead(); node; node = node->pNext, ++index) {
    const RelationshipRecord& record = node->data;
    typeValues.push_back(record.type);
    stateValues.push_back(record.state == 0 || record.state == 1 ? record.state : 2);
    doubleValues.push_back(record.value);
    ComPtr<IUnknown> object;
    if (FAILED(DropIfFailed(
            host::BindStoredReference(document, context.Get(), &record.reference, IID_IUnknown, object.put_void(), 0),
            object)) ||
        !object)
      continue;
    IDispatch* dispatch = nullptr;
    if (FAILED(GetDispatchFromProxy(object.Get(), &dispatch)) || !dispatch) {
      if (dispatch) dispatch->Release();
      dispatch = nullptr;
      if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) dispatch = nullptr;
    }
    related[index] = dispatch;
    anyObject = anyObject || dispatch;
  }
  const LONG n = static_cast<LONG>(count);
  SafeArrayPtr typeArray, stateArray, valueArray;
  RETURN_IF_FAILED_AT(kWorker.At(249),
                      DropIfFailed(PutValuesInSafeArray(n, typeValues.data(), typeArray.put()), typeArray));
  RETURN_IF_FAILED_AT(kWorker.At(250),
                      DropIfFailed(PutValuesInSafeArray(n, stateValues.data(), stateArray.put()), stateArray));
  RETURN_IF_FAILED_AT(kWorker.At(251),
                      DropIfFailed(PutValuesInSafeArray(n, doubleValues.data(), valueArray.put()), valueArray));
  if (anyObject) {
    Variant filled;
    RETURN_IF_FAILED_AT(kWorker.At(255),
                        DropIfFailed(host::PutDispatchArrayInVariant(n, related.data(), &filled), filled));
    filled.Detach(objects);
  }
  *types = typeArray.Detach();
  *states = stateArray.Detach();
  *values = valueArray.Detach();
  return S_OK;
}

HRESULT AddMeasureVariable(IUnknown* document, LONG kind, LONG, IDispatch* object1, IDispatch* object2,
                           VARIANT object3, IDispatch** ppVariable) {
  static constexpr Worker kWorker{&docs::kCdprtdocWorkers, "AddMeasureVariable"};
  if (!document || !object1 || !object2 || !ppVariable) return ReportFailure(E_INVALIDARG, kWorker.At(4199));
  PartModellingBracket bracket(document);
  ComPtr<IUnknown> first, second, third;
  RETURN_IF_FAILED_AT(kWorker.At(4206), HostObjectOrSelfOf(object1, first.put()));
  RETURN_IF_FAILED_AT(kWorker.At(4213), HostObjectOrSelfOf(object2, second.put()));
  ComPtr<IDispatch> thirdObject;
  const auto at = [](int line) { return kWorker.At(line); };
  RETURN_IF_FAILED(OptionalObject(object3, {4220, 4223, 4227}, at, &thirdObject));
  if (thirdObject) RETURN_IF_FAILED_AT(kWorker.At(4234), HostObjectOrSelfOf(thirdObject.Get(), third.put()));
  static constexpr LONG kCodes[] = {2, 4, 8, 16};  // kinds 1 to 4
  if (kind < 1 || kind > 4) return ReportFailure(E_INVALIDARG, kWorker.At(4252));
  ComPtr<IUnknown> created;
  const HRESULT hr = DropIfFailed(
      JCoCreateInstance(kVariableClass, nullptr, kInProcessServer, IID_IUnknown, created.put_void(), 1), created);
  RETURN_IF_FAILED_AT(kWorker.At(4256), Delivered(hr, created.Get()));
  ComPtr<IVariableInternal> variable;
  RETURN_IF_FAILED_AT(kWorker.At(4259), QueryNonNull(created.Get(), &variable));
  RETURN_IF_FAILED_AT(kWorker.At(4262),
                      HMakePersistent(first.Get(), created.Get(), nullptr, nullptr, kVariablePersistence));
  // Once persistent, a variable that cannot be completed is deleted again.
  ComPtr<IDispatch> dispatch;
  HRESULT completed = variable->SetMeasurement(kCodes[kind - 1], first.Get(), second.Get(), third.Get());
  int line = 4265;
  if (SUCCEEDED(completed)) {
    completed = created->QueryInterface(IID_IDispatch, dispatch.put_void());
    completed = Delivered(completed, dispatch.Get());
    line = 4268;
  }
  if (FAILED(completed)) {
    host::DeleteHostObject(created.Get());
    return ReportFailure(completed, kWorker.At(line));
  }
  *ppVariable = dispatch.Detach();
  return S_OK;
}
