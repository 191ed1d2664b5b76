// One user coordinate system (CDCoordinateSystem), a host feature: its
// definition read and changed by values, by geometry or relative to another
// system, its types, axes and planes, and the feature members it carries.
#include "framework/AutomationUtilities.h"
#include "idl/refgeometry.h"
#include "idl/refgeometry_face.h"
#include "internal/proxies.h"
#include "internal/refgeometry.h"
#include "internal/variables.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/VariantShadow.h"
#include "refgeometry/RefGeometry.h"
#include "framework/blocks/ObjectMembers.h"
#include "framework/blocks/Style.h"

namespace {

// Stores a double into a client's output VARIANT without changing its type:
// VT_R8 or VT_R8 by reference, also behind VT_VARIANT by reference; any
// other type is E_INVALIDARG.
HRESULT StoreDouble(VARIANT* output, double value) {
  if (!output) return E_INVALIDARG;
  if (output->vt == (VT_VARIANT | VT_BYREF)) {
    output = output->pvarVal;
    if (!output) return E_INVALIDARG;
  }
  if (output->vt == VT_R8) {
    output->dblVal = value;
    return S_OK;
  }
  if (output->vt == (VT_R8 | VT_BYREF) && output->pdblVal) {
    *output->pdblVal = value;
    return S_OK;
  }
  return E_INVALIDARG;
}

// Whether an output VARIANT was supplied.
bool Supplied(const VARIANT* output) { return output && !IsVariantMissing(*output); }

// An optional Boolean VARIANT: true when given and converting to a VT_BOOL
// that is not 0 (the client's VARIANT is left as it is).
bool OptionalTrue(const VARIANT& given) {
  if (IsVariantMissing(given)) return false;
  Variant converted;
  return SUCCEEDED(VariantChangeType(&converted, &given, 0, VT_BOOL)) && converted.vt == VT_BOOL &&
         converted.boolVal != 0;
}

// The value of a host variable: the query of IVariableValue reported at one
// line, the read at the next.
HRESULT ReadVariable(IUnknown* variable, double* value, const ReportSite& query, const ReportSite& read) {
  ComPtr<IVariableValue> values;
  RETURN_IF_FAILED_AT(query, QueryNonNull(variable, &values));
  return ReportIfFailed(values->GetValue(value), read);
}

// The automation type of a definition type: 1 by geometry, 2 by values, 3 relative.
HRESULT AutomationTypeOf(double type, LONG* automationType) {
  if (type == kByGeometry || type == kByGeometryAtKeyPoint) {
    *automationType = 1;
  } else if (type == kByValues || type == kByValuesAtKeyPoint) {
    *automationType = 2;
  } else if (type == kRelative) {
    *automationType = 3;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

}  // namespace

class CDCoordinateSystem
    : public AutomationObject<CDCoordinateSystem, ICoordinateSystemAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = ReferenceGeometryReports(163, 199, 33, 33)};
  // The object type code.
  static constexpr LONG kTypeCode = 0x46E3DFE5;

  // With AsHostOrientation true the host fills the outputs itself; otherwise
  // x, y, z, r1, r2, r3 go into the supplied outputs in that order.
  STDMETHODIMP GetOrientation(VARIANT* o1, VARIANT* o2, VARIANT* o3, VARIANT* o4, VARIANT* o5, VARIANT* o6,
                              VARIANT hostOrientation, VARIANT flag) override {
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED(QueryInternal(&system));
    if (OptionalTrue(hostOrientation)) {
      // The host fills shadows of the client's VARIANTs: all six reach the
      // client when it succeeds, none when it fails.
      VariantShadow shadows[6] = {VariantShadow(o1), VariantShadow(o2), VariantShadow(o3),
                                  VariantShadow(o4), VariantShadow(o5), VariantShadow(o6)};
      return VariantShadow::CommitAll(system->GetOrientation(shadows[0].get(), shadows[1].get(), shadows[2].get(),
                                                             shadows[3].get(), shadows[4].get(), shadows[5].get(), 1),
                                      shadows);
    }
    double values[6] = {};
    RETURN_IF_FAILED(system->GetValues(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5],
                                       OptionalTrue(flag)));
    VARIANT* outputs[6] = {o1, o2, o3, o4, o5, o6};
    for (int i = 0; i < 6; ++i) {
      if (!Supplied(outputs[i])) continue;
      RETURN_IF_FAILED_AT(ZQ_SITE(506 + 6 * i), StoreDouble(outputs[i], values[i]));
    }
    return S_OK;
  }

  // Nothing supplied changes nothing.
  STDMETHODIMP SetOriginAndOrientation(VARIANT x, VARIANT y, VARIANT z, VARIANT r1, VARIANT r2,
                                       VARIANT r3) override {
    CoordinateSystemDefinition definition;
    double* fields[6] = {&definition.x, &definition.y, &definition.z, &definition.r1, &definition.r2, &definition.r3};
    const VARIANT* given[6] = {&x, &y, &z, &r1, &r2, &r3};
    bool any = false;
    for (int i = 0; i < 6; ++i) {
      bool supplied = false;
      RETURN_IF_FAILED(ReadOptionalNumber(*given[i], fields[i], &supplied));
      any = any || supplied;
    }
    if (!any) return S_OK;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED(QueryInternal(&system));
    return Redefine(system.Get(), outer, definition);
  }

  // What the caller leaves out comes from the current definition when the
  // system is defined by geometry.
  STDMETHODIMP SetByGeometry(LONG firstAxis, IDispatch* firstGeometry, LONG firstValue, LONG secondAxis,
                             IDispatch* secondGeometry, LONG secondValue, IDispatch* origin, LONG kind, VARIANT x,
                             VARIANT y, VARIANT z) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED(QueryInternal(&system));
    double current = 0.0;
    RETURN_IF_FAILED_AT(ZQ_SITE(776), system->GetType(&current));
    CoordinateSystemDefinition definition;
    definition.type = current;
    ComPtr<IUnknown> keyPoint, first, second;
    if (current == kByGeometry || current == kByGeometryAtKeyPoint) {
      ComPtr<IUnknown> xVariable, yVariable, zVariable, firstIndex, firstValueVariable, secondIndex,
          secondValueVariable;
      RETURN_IF_FAILED_AT(
          ZQ_SITE(793),
          DropIfFailed(system->GetGeometricDefinition(keyPoint.put(), xVariable.put(), yVariable.put(), zVariable.put(),
                                                      firstIndex.put(), first.put(), firstValueVariable.put(),
                                                      secondIndex.put(), second.put(), secondValueVariable.put()),
                       keyPoint, xVariable, yVariable, zVariable, firstIndex, first, firstValueVariable, secondIndex,
                       second, secondValueVariable));
      if (!keyPoint) {
        RETURN_IF_FAILED(ReadIfPresent(xVariable.Get(), &definition.x, 803));
        RETURN_IF_FAILED(ReadIfPresent(yVariable.Get(), &definition.y, 813));
        RETURN_IF_FAILED(ReadIfPresent(zVariable.Get(), &definition.z, 823));
        definition.type = kByGeometry;
      } else {
        definition.type = kByGeometryAtKeyPoint;
      }
      double unused = 0.0;
      RETURN_IF_FAILED(ReadIfPresent(firstIndex.Get(), &definition.firstAxis, 841));
      RETURN_IF_FAILED(ReadIfPresent(firstValueVariable.Get(), &unused, 852));
      RETURN_IF_FAILED(ReadIfPresent(secondIndex.Get(), &definition.secondAxis, 863));
      RETURN_IF_FAILED(ReadIfPresent(secondValueVariable.Get(), &unused, 874));
    }
    HostObject originObject(origin);
    if (origin) {
      RETURN_IF_FAILED_AT(ZQ_SITE(892), originObject.Resolve());
    } else {
      bool xGiven = false;
      RETURN_IF_FAILED(ReadOptionalNumbers(x, y, z, &definition.x, &definition.y, &definition.z, &xGiven));
      if (xGiven) {
        keyPoint = nullptr;
        definition.type = kByGeometry;
      }
    }
    // Axis geometry given replaces the current.
    HostObject firstGiven(firstGeometry), secondGiven(secondGeometry);
    if (firstGeometry) RETURN_IF_FAILED_AT(ZQ_SITE(935), firstGiven.Resolve());
    if (secondGeometry) RETURN_IF_FAILED_AT(ZQ_SITE(942), secondGiven.Resolve());
    if (firstAxis != 0)
      RETURN_IF_FAILED_AT(ZQ_SITE(950), AxisIndexOf(firstAxis, &definition.firstAxis));
    if (secondAxis != 0)
      RETURN_IF_FAILED_AT(ZQ_SITE(956), AxisIndexOf(secondAxis, &definition.secondAxis));
    if (origin) {
      keyPoint = nullptr;
      RETURN_IF_FAILED_AT(ZQ_SITE(964), KeyPointReferenceOf(originObject.Pass(), kind, &keyPoint));
      definition.type = kByGeometryAtKeyPoint;
    }
    definition.firstAxisObject = firstGeometry ? firstGiven.Pass() : first.Get();
    definition.secondAxisObject = secondGeometry ? secondGiven.Pass() : second.Get();
    if (definition.firstAxis == definition.secondAxis || !definition.firstAxisObject || !definition.secondAxisObject)
      return E_INVALIDARG;
    definition.keyPoint = keyPoint.Get();
    definition.firstAxisValue = firstValue;
    definition.secondAxisValue = secondValue;
    return ReportIfFailed(Redefine(system.Get(), outer, definition), ZQ_SITE(984));
  }

  // NotRelative true: defined by values (at a key point when there is one);
  // otherwise relative to Reference, or to the current reference.
  STDMETHODIMP EditRelativeToCoordinateSystem(VARIANT_BOOL notRelative, IDispatch* reference, IDispatch* origin,
                                              LONG kind, VARIANT x, VARIANT y, VARIANT z, VARIANT r1, VARIANT r2,
                                              VARIANT r3) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(ZQ_SITE(1052), GetControllingUnknown(&outer));
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED_AT(ZQ_SITE(1055), QueryInternal(&system));
    ComPtr<IUnknown> keyPoint;
    RETURN_IF_FAILED_AT(ZQ_SITE(1062), DropIfFailed(system->GetOriginKeyPoint(nullptr, nullptr, nullptr, nullptr,
                                                                              nullptr, nullptr, keyPoint.put()),
                                                    keyPoint));
    CoordinateSystemDefinition definition;
    RETURN_IF_FAILED_AT(ZQ_SITE(1067), system->GetValues(&definition.x, &definition.y, &definition.z, &definition.r1,
                                                         &definition.r2, &definition.r3, false));
    const bool relative = notRelative == 0;
    ComPtr<IUnknown> relativeTo;
    if (relative) {
      if (reference) {
        RETURN_IF_FAILED(IdentityOf(reference, &relativeTo, ZQ_SITE(1083)));
      } else {
        RETURN_IF_FAILED_AT(ZQ_SITE(1077), DropIfFailed(system->GetReference(relativeTo.put()), relativeTo));
      }
    }
    if (origin) {
      HostObject originObject(origin);
      RETURN_IF_FAILED_AT(ZQ_SITE(1096), originObject.Resolve());
      keyPoint = nullptr;
      RETURN_IF_FAILED_AT(ZQ_SITE(1099), KeyPointReferenceOf(originObject.Pass(), kind, &keyPoint));
    } else {
      bool xGiven = false;
      RETURN_IF_FAILED(ReadOptionalNumbers(x, y, z, &definition.x, &definition.y, &definition.z, &xGiven));
      if (xGiven) keyPoint = nullptr;
    }
    RETURN_IF_FAILED(ReadOptionalNumbers(r1, r2, r3, &definition.r1, &definition.r2, &definition.r3));
    definition.type = relative ? kRelative : (keyPoint ? kByValuesAtKeyPoint : kByValues);
    definition.keyPoint = keyPoint.Get();
    definition.reference = relativeTo.Get();
    return ReportIfFailed(Redefine(system.Get(), outer, definition), ZQ_SITE(1184));
  }

  STDMETHODIMP get_CoordinateSystemType(LONG* pType) override {
    if (!pType) return E_INVALIDARG;
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED(QueryInternal(&system));
    double type = 0.0;
    RETURN_IF_FAILED_AT(ZQ_SITE(1222), system->GetType(&type));
    return AutomationTypeOf(type, pType);
  }

  STDMETHODIMP get_RotationType(LONG* pType) override {
    if (!pType) return E_INVALIDARG;
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED(QueryInternal(&system));
    return ReportIfFailed(system->GetRotationType(pType, 0), ZQ_SITE(1262));
  }

  // Only a system defined by values has a rotation type to set.
  STDMETHODIMP put_RotationType(LONG type) override {
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED(QueryInternal(&system));
    double definitionType = 0.0;
    RETURN_IF_FAILED_AT(ZQ_SITE(1290), system->GetType(&definitionType));
    if (definitionType != kByValues && definitionType != kByValuesAtKeyPoint) return E_NOTIMPL;
    return ReportIfFailed(system->SetRotationType(type), ZQ_SITE(1296));
  }

  STDMETHODIMP get_OffsetType(LONG* pType) override {
    if (!pType) return E_INVALIDARG;
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED(QueryInternal(&system));
    return ReportIfFailed(system->GetOffsetType(pType), ZQ_SITE(1329));
  }

  STDMETHODIMP put_Name(BSTR name) override { return RenameWithPane<ICoordinateSystemInternal>(*this, name); }

  STDMETHODIMP GetAxis(LONG which, IDispatch** ppAxis) override {
    static constexpr char kAxes[] = {'X', 'Y', 'Z'};
    return Principal(&ICoordinateSystemInternal::GetAxis, which >= 1 && which <= 3 ? kAxes[which - 1] : 0, ppAxis);
  }
  STDMETHODIMP GetPlane(LONG which, IDispatch** ppPlane) override {
    static constexpr char kPlanes[] = {'z', 'x', 'y'};
    return Principal(&ICoordinateSystemInternal::GetPlane, which >= 4 && which <= 6 ? kPlanes[which - 4] : 0,
                     ppPlane);
  }
  STDMETHODIMP Call7() override { return Forward(&ICoordinateSystemInternal::RunAction); }

  // The object type code, asking nothing (a null output is E_POINTER).
  STDMETHODIMP get_Type(LONG* pType) override {
    if (!pType) return E_POINTER;
    *pType = kTypeCode;
    return S_OK;
  }

  STDMETHODIMP get_State(VARIANT_BOOL* pState) override {
    if (!pState) return E_INVALIDARG;
    LONG state = 0;
    RETURN_IF_FAILED(Forward(&ICoordinateSystemInternal::GetState, &state));
    *pState = state != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP put_State(VARIANT_BOOL state) override {
    return Forward(&ICoordinateSystemInternal::SetState, state != 0);
  }

  STDMETHODIMP get_Style(IDispatch** ppStyle) override { return StyleOfReferenceObject(*this, ppStyle); }
  STDMETHODIMP put_Style(IDispatch* style) override { return SetElementStyle(*this, style); }

 private:
  // A variable of the current definition, read when present; the query is
  // reported at line, the read at line + 3.
  HRESULT ReadIfPresent(IUnknown* variable, double* value, int line) const {
    if (!variable) return S_OK;
    return ReadVariable(variable, value, Site("SetByGeometry", line), Site("SetByGeometry", line + 3));
  }

  // An axis or a plane by its character (0: a selector out of range), handed
  // out through its automation-object source.
  HRESULT Principal(HRESULT (STDMETHODCALLTYPE ICoordinateSystemInternal::*get)(char, IUnknown**), char which,
                    IDispatch** ppOut) const {
    if (!ppOut) return E_INVALIDARG;
    *ppOut = nullptr;
    if (!which) return E_INVALIDARG;
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(DropIfFailed(Forward(get, which, object.put()), object));
    ComPtr<IAutomationObjectSource> source;
    RETURN_IF_FAILED(QueryNonNull(object.Get(), &source));
    RETURN_IF_FAILED(DropIfFailed(source->GetAutomationObject(IID_IDispatch, reinterpret_cast<void**>(ppOut)), *ppOut));
    return *ppOut ? S_OK : E_POINTER;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCoordinateSystem)
