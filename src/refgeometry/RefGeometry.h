// What the reference-geometry classes share: the coordinate-system
// definition (the fifteen values every creation and redefinition of a
// coordinate system hands to the host), the conversions of their optional
// and object arguments, and the style and vector getters of planes, axes and
// coordinate systems. Included by those classes only.
#pragma once

#include "framework/Aggregate.h"
#include "framework/blocks/FeatureMembers.h"

struct ICoordinateSystemInternal;
struct ICoordinateSystemsInternal;

// The coordinate-system definition. The objects are not owned: their owners
// hold them for the call.
struct CoordinateSystemDefinition {
  double r1 = 0.0, r2 = 0.0, r3 = 0.0;  // the orientation values
  double x = 0.0, y = 0.0, z = 0.0;     // the origin values
  // 0.0 by values; 1.0 by geometry, origin by values; 2.0 relative to another
  // system; 3.0 by geometry, origin at a key point; 4.0 by values, origin at
  // a key point.
  double type = 0.0;
  IUnknown* keyPoint = nullptr;
  double firstAxis = 0.0;  // axis index 0.0-2.0
  IUnknown* firstAxisObject = nullptr;
  double firstAxisValue = 0.0;
  double secondAxis = 0.0;
  IUnknown* secondAxisObject = nullptr;
  double secondAxisValue = 0.0;
  IUnknown* reference = nullptr;
};

// The definition types.
inline constexpr double kByValues = 0.0;
inline constexpr double kByGeometry = 1.0;
inline constexpr double kRelative = 2.0;
inline constexpr double kByGeometryAtKeyPoint = 3.0;
inline constexpr double kByValuesAtKeyPoint = 4.0;

// The feature members of a plane, an axis or a coordinate system report only
// where their class says: the application's and the parent's failed IDispatch
// queries, Reorder's target and the suppress variable at these lines (0: not
// reported).
constexpr FeatureReports ReferenceGeometryReports(int application, int parent, int reorder = 0,
                                                  int suppressVariable = 0) {
  return FeatureReports{.application = application,
                        .parent = parent,
                        .edges = 0,
                        .faces = 0,
                        .facesByRay = 0,
                        .reorder = reorder,
                        .style = 0,
                        .suppressVariable = suppressVariable,
                        .profile = 0,
                        .profileArgument = 0};
}

// Slot 12 of the system with its own outer object and the definition.
HRESULT Redefine(ICoordinateSystemInternal* system, IUnknown* self, const CoordinateSystemDefinition& d);
// Slot 8 of the collection: a new system with one reference into *ppSystem.
HRESULT AddCoordinateSystem(ICoordinateSystemsInternal* systems, const CoordinateSystemDefinition& d, LONG mode,
                            IUnknown** ppSystem);

// The axis index of an automation axis value: 1, 2, 3 become 0.0, 1.0, 2.0;
// anything else is E_INVALIDARG.
HRESULT AxisIndexOf(LONG axis, double* index);

// A supplied numeric VARIANT (neither VT_EMPTY nor VT_ERROR) converted to a
// double by the automation utilities (107), its failure returned; a missing
// one leaves *number as it was. *supplied (when given) says which.
HRESULT ReadOptionalNumber(const VARIANT& value, double* number, bool* supplied = nullptr);

// Three such VARIANTs into three doubles, in order; the first failure is
// returned. *firstSupplied (when given) says whether the first was supplied.
HRESULT ReadOptionalNumbers(const VARIANT& a, const VARIANT& b, const VARIANT& c, double* na, double* nb, double* nc,
                            bool* firstSupplied = nullptr);

// The key-point reference of one object of the kind (BuildKeyPointReferences
// with the count 1): the first reference of the list, with one reference;
// none is E_FAIL.
HRESULT KeyPointReferenceOf(IUnknown* object, LONG kind, ComPtr<IUnknown>* keyPoint);

// The style of a plane or a coordinate system: the output is nulled, then the
// outer object's IStyledElement style goes to it as IDispatch (directly). An
// object without IStyledElement, or without a style, is success with a null
// output. A null output is E_INVALIDARG.
HRESULT StyleOfReferenceObject(const AggregatableBase& self, IDispatch** ppStyle);

// Three doubles as a new SAFEARRAY for the caller (the output nulled first;
// a null output is E_INVALIDARG).
HRESULT VectorToClient(const double* vector, SAFEARRAY** ppVector);
