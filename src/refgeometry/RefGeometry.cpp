// What the reference-geometry classes share (refgeometry.h).
#include "refgeometry/RefGeometry.h"

#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "internal/features.h"
#include "internal/refgeometry.h"
#include "framework/blocks/ObjectMembers.h"
#include "framework/blocks/Style.h"

// Builds and reads the pieces that go into a coordinate-system definition and serves the style and
// vector getters of reference objects. Loosely typed arguments become doubles or key-point
// references first; the filled definition is then spread, field by field, over one host call that
// either redefines a system or adds one. The functions keep no state between calls, and failures
// travel back as HRESULTs.
HRESULT Redefine(ICoordinateSystemInternal* system, IUnknown* self, const CoordinateSystemDefinition& d) {
  return system->SetDefinition(self, d.r1, d.r2, d.r3, d.x, d.y, d.z, d.type, d.keyPoint, d.firstAxis,
                               d.firstAxisObject, d.firstAxisValue, d.secondAxis, d.secondAxisObject,
                               d.secondAxisValue, d.reference);
}

HRESULT AddCoordinateSystem(ICoordinateSystemsInternal* systems, const CoordinateSystemDefinition& d, LONG mode,
                            IUnknown** ppSystem) {
  return DropIfFailed(systems->Add(nullptr, d.r1, d.r2, d.r3, d.x, d.y, d.z, ppSystem, d.type, d.keyPoint, d.firstAxis,
                                   d.firstAxisObject, d.firstAxisValue, d.secondAxis, d.secondAxisObject,
                                   d.secondAxisValue, d.reference, mode),
                      *ppSystem);
}

HRESULT AxisIndexOf(LONG axis, double* index) {
  // The check comes before the write, so a rejected axis such as 0 or 4 leaves *index untouched.
  if (axis < 1 || axis > 3) return E_INVALIDARG;
  *index = static_cast<double>(axis - 1);
  return S_OK;
}

HRESULT ReadOptionalNumber(const VARIANT& value, double* number, bool* supplied) {
  const bool given = !IsVariantMissing(value);
  // Set before the conversion, so a value that is present but not convertible still reports true
  // alongside the failure.
  if (supplied) *supplied = given;
  if (!given) return S_OK;
  return host::GetDoubleFromVariant(value, number);
}

HRESULT ReadOptionalNumbers(const VARIANT& a, const VARIANT& b, const VARIANT& c, double* na, double* nb, double* nc,
                            bool* firstSupplied) {
  // A failure ends the sequence: if b fails, na may already be changed and c is not read.
  RETURN_IF_FAILED(ReadOptionalNumber(a, na, firstSupplied));
  RETURN_IF_FAILED(ReadOptionalNumber(b, nb));
  return ReadOptionalNumber(c, nc);
}

HRESULT KeyPointReferenceOf(IUnknown* object, LONG kind, ComPtr<IUnknown>* keyPoint) {
  OwnedList list;
  IUnknown* objects[1] = {object};
  // The address of the by-value kind serves as a one-element array, matching the count of 1.
  RETURN_IF_FAILED(BuildKeyPointReferences(1, objects, &kind, list.get()));
  if ((*list).GetSize() != 1 || !(*list)[0]) return E_FAIL;
  *keyPoint = (*list)[0];
  return S_OK;
}

HRESULT StyleOfReferenceObject(const AggregatableBase& self, IDispatch** ppStyle) {
  if (!ppStyle) return E_INVALIDARG;
  *ppStyle = nullptr;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
  ComPtr<IStyledElement> styled;
  // A failed query means the object has no style to offer, so it is not passed on as an error; a
  // failing GetStyle below is.
  if (FAILED(outer->QueryInterface(IID_IStyledElement, styled.put_void())) || !styled) return S_OK;
  ComPtr<IUnknown> style;
  RETURN_IF_FAILED(DropIfFailed(styled->GetStyle(style.put()), style));
  if (!style) return S_OK;
  // The caller receives the reference this query adds, while the local one is released on return.
  return style->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppStyle));
}

HRESULT VectorToClient(const double* vector, SAFEARRAY** ppVector) {
  if (!ppVector) return E_INVALIDARG;
  *ppVector = nullptr;
  // Reads exactly three doubles, so vector must point to at least that many.
  return DropIfFailed(PutValuesInSafeArray(3, vector, ppVector), *ppVector);
}
