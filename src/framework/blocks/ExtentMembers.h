// Extents and the references that bound them (the records are in
// internal/extent_records.h): filling and reading extent records, the
// key-point flag maps, resolving a client's bounding object, the item members
// over IExtentSideInternal and IExtentFeatureInternal, and two routines of
// the extruded Adds: a reference plane on a planar face, and the kernel class
// test.
//
// Item members (C++ names): GetSide1ExtentRecord, SetSide1ExtentRecord,
// GetSide2ExtentRecord, SetSide2ExtentRecord (the extent of each side: eight
// values), and GetSide1ExtentFace, SetSide1ExtentFace, GetSide2ExtentFace,
// SetSide2ExtentFace (the object that bounds each side, with its kind and
// value), none of which reports; the extent side's double (property
// ExtentSideValue, IExtentSideInternal 5 / 6); on IExtentFeatureInternal the
// caps and side faces (get_TopCap, get_BottomCap, get_SideFaces, get_TopCaps,
// get_BottomCaps: 3, 4, 5, 17, 18), the values handed through
// (ExtentEntrySix .. ExtentEntryNine: 6-9; ExtentEntryTwentyNine,
// ExtentEntryThirty: 29, 30, three each), the five values of each side
// (SetSide1ExtentValues, SetSide2ExtentValues: 31, 32, the object as its
// internal reference) and the planes or faces that bound the feature's start
// and end (properties FromPlane and ToPlane: 10 / 19 and 11 / 20, 12 / 21 and
// 13 / 22). A class stacks ExtentMembers, declares the ones it has, and
// states in an ExtentOptions constant `kExtent` where they report and how the
// bounds are replaced (none: every such member reports, the other kind of
// bound cleared first).
#pragma once

#include "framework/NonCopyable.h"
#include "framework/blocks/FeatureMembers.h"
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

// An extent-reference record built from a client's object, kind and value,
// owning the reference it holds: a null object leaves the record's defaults
// (no object, 0.0, 44); otherwise the object resolved as
// ResolveReferenceObject does, with the kind and the value.
class OwnedExtentReference : NonCopyable {
 public:
  ~OwnedExtentReference();
  HRESULT Resolve(IDispatch* object, LONG kind, double value);
  ExtentReferenceRecord* get() { return &record_; }

 private:
  ExtentReferenceRecord record_;
};

// The two extents of a feature go together when either kind is 44 (unset) or
// both kinds are the same; any other pair is E_INVALIDARG.
HRESULT CheckExtentPair(LONG firstKind, LONG secondKind);

// A new reference plane lying on the planar face the reference designates,
// made by the part document's reference-plane collection (one reference in
// the output, null on failure). A null argument is E_FAIL; a reference that
// designates nothing is E_FAIL.
HRESULT MakePlaneOnFace(IUnknown** ppPlane, IUnknown* faceReference);

// 1 when the kernel answers for the entity and its class is the given one,
// else 0 (also when the kernel fails).
int IsEntityOfClass(KernelTag entity, int entityClass);

// How a setter of a bound (the plane or face where the feature starts or
// ends) replaces it: the other kind of bound cleared first and every failure
// reported; or inside the reference-replacement bracket, a face's proxy
// reset before and transmigrated after, nothing cleared and nothing reported.
enum class BoundReplacement { ClearingTheOther, Bracketed };

struct ExtentOptions {
  int faces = kUnstatedLine;        // caps and side faces: their failed IDispatch query
  int bounds = kUnstatedLine;       // FromPlane / ToPlane getters: each failing step
  int boundSetter = kUnstatedLine;  // their setters (ClearingTheOther): each failing step
  BoundReplacement replacement = BoundReplacement::ClearingTheOther;
};
inline constexpr ExtentOptions kCanonicalExtent{};

template <class Class>
constexpr const ExtentOptions& ExtentOptionsOf() {
  if constexpr (requires { Class::kExtent; }) {
    return Class::kExtent;
  } else {
    return kCanonicalExtent;
  }
}

namespace extent_members {
enum class Side { First, Second };
// The start (from) or the end (to) of the feature.
enum class Bound { From, To };
HRESULT GetExtent(IUnknown* outer, Side side, const ExtentOutputs& out);
HRESULT SetExtent(IUnknown* outer, Side side, const ExtentValues& values);
// The bounding object goes out through GetDispatchFromProxy, or else as its
// own IDispatch; without one the object output is null. The kind and the
// value are written when the object is.
HRESULT GetExtentReference(IUnknown* outer, Side side, IDispatch** ppObject, LONG* pKind, double* pValue);
HRESULT SetExtentReference(IUnknown* outer, Side side, IDispatch* object, LONG kind, double value);
// The bounding plane as its IDispatch straight into the output, or, when the
// feature has none, the automation object of the bounding face; each failing
// step reported at the site.
HRESULT GetBound(IUnknown* outer, Bound bound, IDispatch** ppObject, const ReportSite& site);
// A new bound (the member has refused a null one): a selected face (an object
// the framework-automation module gives a reference proxy for) or a plane.
HRESULT SetBound(IUnknown* outer, Bound bound, IDispatch* object, BoundReplacement replacement,
                 const ReportSite& site);
// The five values of a side, the object as its internal reference (or its
// IUnknown; a null object passes as null).
HRESULT SetExtentValues(IUnknown* outer, Side side, LONG value1, LONG value2, double value3, IDispatch* object,
                        LONG value4);
}  // namespace extent_members

template <class Class, class Base>
class ExtentMembers : public Base {
  using Side = extent_members::Side;
  using Bound = extent_members::Bound;
  using F = IExtentFeatureInternal;
  using S = IExtentSideInternal;

 public:
  STDMETHODIMP get_ExtentSideValue(double* pValue) { return this->Forward(&S::GetSideValue, Output(pValue)); }
  STDMETHODIMP put_ExtentSideValue(double value) { return this->Forward(&S::SetSideValue, value); }

  // The caps and side faces straight into the output.
  STDMETHODIMP get_TopCap(IDispatch** ppFace) {
    return this->GetDispatch(&F::GetTopCap, ppFace, ZQ_DIRECT(Options().faces));
  }
  STDMETHODIMP get_BottomCap(IDispatch** ppFace) {
    return this->GetDispatch(&F::GetBottomCap, ppFace, ZQ_DIRECT(Options().faces));
  }
  STDMETHODIMP get_SideFaces(IDispatch** ppFaces) {
    return this->GetDispatch(&F::GetSideFaces, ppFaces, ZQ_DIRECT(Options().faces));
  }
  STDMETHODIMP get_TopCaps(IDispatch** ppFaces) {
    return this->GetDispatch(&F::GetTopCaps, ppFaces, ZQ_DIRECT(Options().faces));
  }
  STDMETHODIMP get_BottomCaps(IDispatch** ppFaces) {
    return this->GetDispatch(&F::GetBottomCaps, ppFaces, ZQ_DIRECT(Options().faces));
  }

  STDMETHODIMP ExtentEntrySix(LONG_PTR value) { return this->Forward(&F::ApplyExtentValueSix, value); }
  STDMETHODIMP ExtentEntrySeven(LONG_PTR value) { return this->Forward(&F::ApplyExtentValueSeven, value); }
  STDMETHODIMP ExtentEntryEight(LONG_PTR value) { return this->Forward(&F::ApplyExtentValueEight, value); }
  STDMETHODIMP ExtentEntryNine(LONG_PTR value) { return this->Forward(&F::ApplyExtentValueNine, value); }
  STDMETHODIMP ExtentEntryTwentyNine(LONG_PTR value1, LONG_PTR value2, LONG_PTR value3) {
    return this->Forward(&F::ApplyFirstExtentValues, value1, value2, value3);
  }
  STDMETHODIMP ExtentEntryThirty(LONG_PTR value1, LONG_PTR value2, LONG_PTR value3) {
    return this->Forward(&F::ApplySecondExtentValues, value1, value2, value3);
  }
  STDMETHODIMP SetSide1ExtentValues(LONG value1, LONG value2, double value3, IDispatch* object, LONG value4) {
    return RunOnOuter(this->Self(), true, extent_members::SetExtentValues, Side::First, value1, value2, value3, object,
                      value4);
  }
  STDMETHODIMP SetSide2ExtentValues(LONG value1, LONG value2, double value3, IDispatch* object, LONG value4) {
    return RunOnOuter(this->Self(), true, extent_members::SetExtentValues, Side::Second, value1, value2, value3, object,
                      value4);
  }

  // The bounds; a null bound is refused before the host is asked.
  STDMETHODIMP get_FromPlane(IDispatch** ppObject) {
    return RunOnOuter(this->Self(), ppObject != nullptr, extent_members::GetBound, Bound::From, ppObject,
                      ZQ_SITE(Options().bounds));
  }
  STDMETHODIMP put_FromPlane(IDispatch* object) {
    return RunOnOuter(this->Self(), object != nullptr, extent_members::SetBound, Bound::From, object,
                      Options().replacement, ZQ_SITE(Options().boundSetter));
  }
  STDMETHODIMP get_ToPlane(IDispatch** ppObject) {
    return RunOnOuter(this->Self(), ppObject != nullptr, extent_members::GetBound, Bound::To, ppObject,
                      ZQ_SITE(Options().bounds));
  }
  STDMETHODIMP put_ToPlane(IDispatch* object) {
    return RunOnOuter(this->Self(), object != nullptr, extent_members::SetBound, Bound::To, object,
                      Options().replacement, ZQ_SITE(Options().boundSetter));
  }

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
    return RunOnOuter(this->Self(), ppObject && pKind && pValue, extent_members::GetExtentReference, Side::First,
                      ppObject, pKind, pValue);
  }
  STDMETHODIMP SetSide1ExtentFace(IDispatch* object, LONG kind, double value) {
    return RunOnOuter(this->Self(), true, extent_members::SetExtentReference, Side::First, object, kind, value);
  }
  STDMETHODIMP GetSide2ExtentFace(IDispatch** ppObject, LONG* pKind, double* pValue) {
    return RunOnOuter(this->Self(), ppObject && pKind && pValue, extent_members::GetExtentReference, Side::Second,
                      ppObject, pKind, pValue);
  }
  STDMETHODIMP SetSide2ExtentFace(IDispatch* object, LONG kind, double value) {
    return RunOnOuter(this->Self(), true, extent_members::SetExtentReference, Side::Second, object, kind, value);
  }

 private:
  HRESULT Get(Side side, const ExtentOutputs& out) {
    const bool given = out.kind && out.side && out.offset && out.keyPointType && out.firstLong && out.secondLong &&
                       out.firstDouble && out.secondDouble;
    return RunOnOuter(this->Self(), given, extent_members::GetExtent, side, out);
  }
  HRESULT Set(Side side, const ExtentValues& values) {
    return RunOnOuter(this->Self(), true, extent_members::SetExtent, side, values);
  }
  static constexpr const ExtentOptions& Options() { return ExtentOptionsOf<Class>(); }
};
