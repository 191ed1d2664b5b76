// A document's reference planes (CDRefPlanes): the collection members and
// the adders. Each adder turns its objects into host objects, records the
// creation as a named operation on the document unless told not to, makes
// one call of the host's collection, hides a new plane that does not stand,
// and hands the new plane back.
#include <cmath>
#include <vector>

#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "idl/refgeometry.h"
#include "idl/refgeometry_face.h"
#include "internal/proxies.h"
#include "internal/refgeometry.h"
#include "refgeometry/RefGeometry.h"
#include "framework/blocks/Persist.h"
#include "framework/blocks/ObjectMembers.h"
#include "framework/blocks/Style.h"

namespace {

constexpr OLECHAR kByDistance[] = u"AddRPByDist";
constexpr OLECHAR kBy3Points[] = u"AddRPBy3Pts";
constexpr OLECHAR kByArcLengthRatio[] = u"AddRPByArcLengthRatio";
constexpr OLECHAR kByDistanceAlongCurve[] = u"AddRPByDistanceAlongCurve";
constexpr OLECHAR kByKeyPoint[] = u"AddRPByKeyPoint";

// The kind of the first adder that replaces its V argument.
constexpr double kReplacingKind = 24.0;

// The host object of an object argument, by one of three rules: by query
// (its IUnknown); by proxy (what the reference proxy it answers references,
// else by query); by framework (the host object behind it, else by query
// where the adder falls back).
HRESULT ByQuery(IDispatch* object, ComPtr<IUnknown>* host) { return QueryNonNull(object, host); }

HRESULT ByProxy(IDispatch* object, ComPtr<IUnknown>* host) {
  ComPtr<IReferenceProxy> proxy;
  if (FAILED(object->QueryInterface(IID_IReferenceProxy, proxy.put_void())) || !proxy) return ByQuery(object, host);
  LONG count = 0;
  RETURN_IF_FAILED(DropIfFailed(proxy->GetReferencedObjects(&count, host->put()), *host));
  return *host ? S_OK : E_POINTER;
}

HRESULT ByFrameworkOrQuery(IDispatch* object, ComPtr<IUnknown>* host) {
  HostObject internal(object);
  if (SUCCEEDED(internal.Resolve())) {
    *host = internal.Pass();
    return S_OK;
  }
  return ByQuery(object, host);
}

// Whether a creation is recorded, from the optional Boolean VARIANT: missing,
// not convertible to VT_BOOL, or not 0 records. The converted copy is what
// the host receives where the VARIANT is passed on (the client's own VARIANT
// is never changed).
class Recording {
 public:
  explicit Recording(const VARIANT& given) : given_(given) {
    if (IsVariantMissing(given)) return;
    if (FAILED(VariantChangeType(&converted_, &given, 0, VT_BOOL)) || converted_.vt != VT_BOOL) {
      converted_.Clear();
      return;
    }
    record_ = converted_.boolVal != 0;
  }
  bool Record() const { return record_; }
  const VARIANT& Passed() const { return converted_.vt == VT_BOOL ? static_cast<const VARIANT&>(converted_) : given_; }
  // The named operation on the persist manager of the object's document,
  // when the creation is recorded.
  NamedOperation Open(IUnknown* object, LPCOLESTR label) const {
    return record_ ? NamedOperation::Open(object, label) : NamedOperation();
  }

 private:
  const VARIANT& given_;
  Variant converted_;
  bool record_ = true;
};

// An optional object VARIANT: the IUnknown of the object it holds (by
// reference or not), or none.
ComPtr<IUnknown> OptionalObject(const VARIANT& value) {
  ComPtr<IUnknown> object;
  if (IsVariantMissing(value)) return object;
  Variant copy;
  if (FAILED(VariantCopyInd(&copy, &value))) return object;
  if ((copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) && copy.punkVal) {
    if (FAILED(copy.punkVal->QueryInterface(IID_IUnknown, object.put_void()))) object = nullptr;
  }
  return object;
}

// The first adder's kind: 0.0 unless given and converted (the conversion's
// answer ends nothing, and what a failed conversion left is not read);
// passed on truncated toward zero. A kind beyond the 32-bit range is
// E_INVALIDARG.
HRESULT KindOf(const VARIANT& given, double* kind, LONG* truncated) {
  *kind = 0.0;
  if (!IsVariantMissing(given) && FAILED(host::GetDoubleFromVariant(given, kind))) *kind = 0.0;
  if (!std::isfinite(*kind) || *kind <= -2147483649.0 || *kind >= 2147483648.0) return E_INVALIDARG;
  *truncated = static_cast<LONG>(*kind);
  return S_OK;
}

// A new plane that does not stand is hidden before it is handed back.
HRESULT HandOutNewPlane(IUnknown* plane, IDispatch** ppPlane, const ReportSite& site) {
  if (!plane) return E_POINTER;
  ComPtr<IRefPlaneInternal> state;
  RETURN_IF_FAILED(QueryNonNull(plane, &state));
  LONG standing = 0;
  RETURN_IF_FAILED(state->GetStandingState(&standing));
  if (standing == 0) RETURN_IF_FAILED(state->SetDisplayState(0));
  return ReturnNewObject(plane, ppPlane, site);
}

}  // namespace

class CDRefPlanes : public AutomationObject<CDRefPlanes, IRefPlanesAuto, CollectionMembers> {
 public:
  // Nothing reports; Item nulls its output first.
  static constexpr CollectionOptions kCollection{.itemClearsOutput = true};

  STDMETHODIMP AddByDistance(IDispatch* object, DOUBLE distance, LONG value, VARIANT u, VARIANT v, VARIANT recorded,
                             VARIANT kind, IDispatch** ppPlane) override {
    return AddPlane(ppPlane, object, &ByQuery, nullptr, nullptr, kByDistance, recorded,
                    [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown*, const Recording& recording, IUnknown** out) {
                      double kindValue = 0.0;
                      LONG truncated = 0;
                      RETURN_IF_FAILED(KindOf(kind, &kindValue, &truncated));
                      // Kind 24 takes a short integer in place of V: 4 when V is 3, else 3.
                      Variant replacement;
                      if (kindValue == kReplacingKind) {
                        double given = 0.0;
                        const bool three = !IsVariantMissing(v) &&
                                           SUCCEEDED(host::GetDoubleFromVariant(v, &given)) && given == 3.0;
                        replacement.vt = VT_I2;
                        replacement.iVal = three ? 4 : 3;
                      }
                      const VARIANT& passedV = replacement.vt == VT_I2 ? static_cast<const VARIANT&>(replacement) : v;
                      return planes->CreatePlane(a, distance, value, u, passedV, recording.Passed(), out, truncated);
                    });
  }

  STDMETHODIMP AddByDistanceToObject(IDispatch* object, DOUBLE distance, LONG value1, IDispatch* object2, LONG value2,
                                     VARIANT recorded, IDispatch** ppPlane) override {
    return AddPlane(ppPlane, object, &ByQuery, object2, &ByQuery, kByDistance, recorded,
                    [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown* b, const Recording& recording, IUnknown** out) {
                      return planes->CreatePlaneByObjects(a, distance, value1, b, value2, recording.Passed(), out, 0);
                    });
  }

  STDMETHODIMP AddByValues(IDispatch* object, LONG value1, VARIANT u, LONG value2, VARIANT recorded, VARIANT v,
                           IDispatch** ppPlane) override {
    return AddPlane(ppPlane, object, &ByQuery, nullptr, nullptr, kByDistance, recorded,
                    [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown*, const Recording& recording, IUnknown** out) {
                      return planes->CreatePlaneByValues(a, value1, u, value2, recording.Passed(), v, out, 0);
                    });
  }

  STDMETHODIMP AddByValuesAndDistance(IDispatch* object, LONG value1, VARIANT u, LONG value2, DOUBLE distance,
                                      VARIANT recorded, VARIANT v, IDispatch** ppPlane) override {
    return AddPlane(ppPlane, object, &ByQuery, nullptr, nullptr, kByDistance, recorded,
                    [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown*, const Recording& recording, IUnknown** out) {
                      return planes->CreatePlaneByValuesAndDistance(a, value1, u, value2, distance, recording.Passed(),
                                                                    v, out, 0);
                    });
  }

  STDMETHODIMP AddByTwoObjects(IDispatch* object, IDispatch* object2, LONG value, VARIANT u, VARIANT v,
                               VARIANT recorded, IDispatch** ppPlane) override {
    return AddPlane(ppPlane, object, &ByQuery, object2, &ByQuery, kByDistance, recorded,
                    [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown* b, const Recording& recording, IUnknown** out) {
                      return planes->CreatePlaneByTwoObjects(a, b, value, u, v, recording.Passed(), out, 0);
                    });
  }

  // The points of the objects by their key-point types, cleaned of
  // coincident and redundant points; the plane goes through the first three,
  // so fewer than three left is E_INVALIDARG.
  STDMETHODIMP AddBy3Points(LONG count, SAFEARRAY** ppObjects, SAFEARRAY** ppKinds, VARIANT recorded,
                            IDispatch** ppPlane) override {
    ComPtr<IRefPlanesInternal> planes;
    RETURN_IF_FAILED(Prologue(ppPlane, true, &planes));
    if (count < 2 || !ppObjects || !ppKinds) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppObjects, ClientElements::Objects));
    RETURN_IF_FAILED(CheckClientArray(count, *ppKinds, ClientElements::Longs));
    const std::size_t size = static_cast<std::size_t>(count);
    OwnedInterfaces<IDispatch> objects(size);
    RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*ppObjects, count, objects.data()), objects));
    OwnedInterfaces<IUnknown> hosts(size);
    for (std::size_t i = 0; i < size; ++i) {
      HostObject host(objects[i]);
      RETURN_IF_FAILED(host.Check());
      RETURN_IF_FAILED(host.Resolve());
      hosts[i] = host.Pass();
      hosts[i]->AddRef();  // the owner's own reference
    }
    std::vector<LONG> kinds(size, 0);
    RETURN_IF_FAILED(GetValuesFromSafeArray(*ppKinds, count, kinds.data()));
    OwnedList list;
    RETURN_IF_FAILED(BuildKeyPointReferences(count, hosts.data(), kinds.data(), list.get()));
    RETURN_IF_FAILED(RemoveCoincidentPoints(list.get(), nullptr, 0));
    RETURN_IF_FAILED(RemoveRedundantContourPoints(list.get(), nullptr, 0));
    const JArray<IUnknown*>& points = *list;
    if (points.GetSize() < 3) return E_INVALIDARG;
    const Recording recording(recorded);
    const NamedOperation operation = recording.Open(objects[0], kBy3Points);
    ComPtr<IUnknown> plane;
    RETURN_IF_FAILED(DropIfFailed(
        planes->CreatePlaneByThreePoints(points[0], points[1], points[2], recording.Passed(), plane.put(), 0), plane));
    return HandOutNewPlane(plane.Get(), ppPlane, ZQ_SITE(0));
  }

  // The normals to a curve pass the recording decision as a bool.
  STDMETHODIMP AddNormalToCurveAtArcLengthRatio(IDispatch* curve, IDispatch* object, DOUBLE value1, DOUBLE value2,
                                                LONG value3, LONG value4, VARIANT recorded, VARIANT object2,
                                                IDispatch** ppPlane) override {
    const ComPtr<IUnknown> optional = OptionalObject(object2);
    return AddPlane(ppPlane, curve, &ByProxy, object, &ByQuery, kByArcLengthRatio, recorded,
                    [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown* b, const Recording& recording, IUnknown** out) {
                      return planes->CreatePlaneAtArcLengthRatio(a, optional.Get(), b, &value1, &value2, value3,
                                                                 recording.Record(), value4, out, 0);
                    });
  }

  STDMETHODIMP AddNormalToCurveAtDistanceAlongCurve(IDispatch* curve, IDispatch* object, DOUBLE value1,
                                                    DOUBLE value2, LONG value3, LONG value4, VARIANT recorded,
                                                    VARIANT object2, IDispatch** ppPlane) override {
    const ComPtr<IUnknown> optional = OptionalObject(object2);
    return AddPlane(ppPlane, curve, &ByFrameworkOrQuery, object, &ByFrameworkOrQuery, kByDistanceAlongCurve, recorded,
                    [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown* b, const Recording& recording, IUnknown** out) {
                      return planes->CreatePlaneAtDistanceAlongCurve(a, optional.Get(), b, &value1, &value2, value3,
                                                                     recording.Record(), value4, out, 0);
                    });
  }

  // A key-point object that is a point (it answers IMatrixSource) is the key
  // point itself; any other gives its key point of the kind.
  STDMETHODIMP AddNormalToCurveAtKeyPoint(IDispatch* curve, IDispatch* object, IDispatch* keyPointObject, LONG kind,
                                          DOUBLE value1, LONG value2, LONG value3, VARIANT recorded, VARIANT object2,
                                          IDispatch** ppPlane) override {
    const ComPtr<IUnknown> optional = OptionalObject(object2);
    return AddPlane(
        ppPlane, curve, &ByProxy, object, &ByQuery, kByKeyPoint, recorded,
        [&](IRefPlanesInternal* planes, IUnknown* a, IUnknown* b, const Recording& recording, IUnknown** out) {
          ComPtr<IUnknown> c, keyPoint;
          RETURN_IF_FAILED(ByProxy(keyPointObject, &c));
          ComPtr<IMatrixSource> point;
          if (SUCCEEDED(c->QueryInterface(IID_IMatrixSource, point.put_void())) && point) {
            keyPoint = c;
          } else if (FAILED(KeyPointReferenceOf(c.Get(), kind, &keyPoint))) {
            return E_FAIL;
          }
          return planes->CreatePlaneAtKeyPoint(a, optional.Get(), b, keyPoint.Get(), &value1, value2,
                                               recording.Record(), value3, out, 0);
        },
        keyPointObject != nullptr);
  }

 private:
  using Conversion = HRESULT (*)(IDispatch* object, ComPtr<IUnknown>* host);

  // The frame every adder but the one through three points shares: the
  // opening steps (a null first object, a null second one where the adder
  // takes one, or othersGiven false, is E_FAIL), the host objects of the two
  // objects, the named operation on the first one's document when the
  // creation is recorded, one maker of the host's collection (make), and the
  // new plane handed out. The operation is closed on every path.
  template <class Make>
  HRESULT AddPlane(IDispatch** ppPlane, IDispatch* first, Conversion convertFirst, IDispatch* second,
                   Conversion convertSecond, LPCOLESTR label, const VARIANT& recorded, Make&& make,
                   bool othersGiven = true) const {
    ComPtr<IRefPlanesInternal> planes;
    RETURN_IF_FAILED(Prologue(ppPlane, first && (second || !convertSecond) && othersGiven, &planes));
    ComPtr<IUnknown> a, b;
    RETURN_IF_FAILED(convertFirst(first, &a));
    if (convertSecond) RETURN_IF_FAILED(convertSecond(second, &b));
    const Recording recording(recorded);
    const NamedOperation operation = recording.Open(a.Get(), label);
    ComPtr<IUnknown> plane;
    RETURN_IF_FAILED(DropIfFailed(make(planes.Get(), a.Get(), b.Get(), recording, plane.put()), plane));
    return HandOutNewPlane(plane.Get(), ppPlane, Site("Add", 0));
  }

  // The opening steps of every adder: a null result is E_INVALIDARG, a
  // missing outer object its failure, a null required object E_FAIL, then
  // the host's collection.
  HRESULT Prologue(IDispatch** ppPlane, bool objectsGiven, ComPtr<IRefPlanesInternal>* planes) const {
    if (!ppPlane) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    if (!objectsGiven) return E_FAIL;
    return QueryInternal(planes);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRefPlanes)
