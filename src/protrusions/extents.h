// Extents and the references that bound them (the records are in
// internal/extent_records.h): filling and reading extent records, the
// key-point flag maps, resolving a client's bounding object, the item members
// over IExtentSideInternal and IExtentFeatureInternal, and two routines of
// the extruded Adds: a reference plane on a planar face, and the kernel class
// test.
//
// Item members (C++ names; none reports): GetSide1ExtentRecord,
// SetSide1ExtentRecord, GetSide2ExtentRecord, SetSide2ExtentRecord (the
// extent of each side: eight values), and GetSide1ExtentFace,
// SetSide1ExtentFace, GetSide2ExtentFace, SetSide2ExtentFace (the object that
// bounds each side, with its kind and value). A class stacks ExtentMembers
// and declares the ones it has.
#pragma once

#include "featuremembers.h"
#include "host/kernel.h"
#include "internal/extent_records.h"

// The record flags of a client's key-point type (1 -> 2, 2 -> 3, 3 -> 0,
// 4 -> 1; any other type leaves the default 0), and the type the flags read
// back as (bit 1 set: (flags AND 1) + 1, clear: (flags AND 1) + 3).
LONG KeyPointFlagsOf(LONG keyPointType);
LONG KeyPointTypeOf(LONG flags);

// An extent as a client gives it.
struct ExtentValues {
  LONG kind;
  LONG side;
  double offset;
  LONG keyPointType;
  LONG firstLong;
  LONG secondLong;
  double firstDouble;
  double secondDouble;
};
// Where a client wants an extent read.
struct ExtentOutputs {
  LONG* kind;
  LONG* side;
  double* offset;
  LONG* keyPointType;
  LONG* firstLong;
  LONG* secondLong;
  double* firstDouble;
  double* secondDouble;
};

// A default record with the kind, and what the kind uses: the side and the
// offset (kind 173), or the key-point flags and values (174); any other kind
// leaves the defaults.
ExtentRecord FillExtent(const ExtentValues& values);
// The kind always; the side and the offset for kind 173; the key-point type
// and values for 174; nothing else for other kinds.
void ReadExtent(const ExtentRecord& record, const ExtentOutputs& out);

// The host's reference for a client's bounding object, with one reference:
// GetInternalReferenceByKind kind 1, or, when that fails or gives none, the
// object's own IUnknown (whose failure is returned). A null object gives
// none.
HRESULT ResolveReferenceObject(IDispatch* object, IUnknown** ppReference);

// A new reference plane lying on the planar face the reference designates,
// made by the part document's reference-plane collection (one reference in
// the output, null on failure). A null argument is E_FAIL; a reference that
// designates nothing is E_FAIL.
HRESULT MakePlaneOnFace(IUnknown** ppPlane, IUnknown* faceReference);

// 1 when the kernel answers for the entity and its class is the given one,
// else 0 (also when the kernel fails).
int IsEntityOfClass(KernelTag entity, int entityClass);

namespace extent_members {
enum class Side { First, Second };
HRESULT GetExtent(IUnknown* outer, Side side, const ExtentOutputs& out);
HRESULT SetExtent(IUnknown* outer, Side side, const ExtentValues& values);
// The bounding object goes out through GetDispatchFromProxy, or else as its
// own IDispatch; the kind and the value are written when the object is (or
// when there is none).
HRESULT GetExtentReference(IUnknown* outer, Side side, IDispatch** ppObject, LONG* pKind, double* pValue);
HRESULT SetExtentReference(IUnknown* outer, Side side, IDispatch* object, LONG kind, double value);
}  // namespace extent_members

template <class Class, class Base>
class ExtentMembers : public Base {
  using Side = extent_members::Side;

 public:
  STDMETHODIMP GetSide1ExtentRecord(LONG* kind, LONG* side, double* offset, LONG* type, LONG* long1, LONG* long2,
                                    double* double1, double* double2) {
    return Get(Side::First, {kind, side, offset, type, long1, long2, double1, double2});
  }
  STDMETHODIMP SetSide1ExtentRecord(LONG kind, LONG side, double offset, LONG type, LONG long1, LONG long2,
                                    double double1, double double2) {
    return Set(Side::First, {kind, side, offset, type, long1, long2, double1, double2});
  }
  STDMETHODIMP GetSide2ExtentRecord(LONG* kind, LONG* side, double* offset, LONG* type, LONG* long1, LONG* long2,
                                    double* double1, double* double2) {
    return Get(Side::Second, {kind, side, offset, type, long1, long2, double1, double2});
  }
  STDMETHODIMP SetSide2ExtentRecord(LONG kind, LONG side, double offset, LONG type, LONG long1, LONG long2,
                                    double double1, double double2) {
    return Set(Side::Second, {kind, side, offset, type, long1, long2, double1, double2});
  }
  STDMETHODIMP GetSide1ExtentFace(IDispatch** ppObject, LONG* pKind, double* pValue) {
    return GetReference(Side::First, ppObject, pKind, pValue);
  }
  STDMETHODIMP SetSide1ExtentFace(IDispatch* object, LONG kind, double value) {
    return SetReference(Side::First, object, kind, value);
  }
  STDMETHODIMP GetSide2ExtentFace(IDispatch** ppObject, LONG* pKind, double* pValue) {
    return GetReference(Side::Second, ppObject, pKind, pValue);
  }
  STDMETHODIMP SetSide2ExtentFace(IDispatch* object, LONG kind, double value) {
    return SetReference(Side::Second, object, kind, value);
  }

 private:
  HRESULT Get(Side side, const ExtentOutputs& out) {
    const bool given = out.kind && out.side && out.offset && out.keyPointType && out.firstLong && out.secondLong &&
                       out.firstDouble && out.secondDouble;
    return RunOnOuter(this->Self(), given,
                      [&](IUnknown* outer) { return extent_members::GetExtent(outer, side, out); });
  }
  HRESULT Set(Side side, const ExtentValues& values) {
    return RunOnOuter(this->Self(), true,
                      [&](IUnknown* outer) { return extent_members::SetExtent(outer, side, values); });
  }
  HRESULT GetReference(Side side, IDispatch** ppObject, LONG* pKind, double* pValue) {
    return RunOnOuter(this->Self(), ppObject && pKind && pValue, [&](IUnknown* outer) {
      return extent_members::GetExtentReference(outer, side, ppObject, pKind, pValue);
    });
  }
  HRESULT SetReference(Side side, IDispatch* object, LONG kind, double value) {
    return RunOnOuter(this->Self(), true, [&](IUnknown* outer) {
      return extent_members::SetExtentReference(outer, side, object, kind, value);
    });
  }
};
