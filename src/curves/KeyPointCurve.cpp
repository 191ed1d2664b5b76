// A key-point curve (CDKeyPointCurve): the common feature members in the
// construction form with the construction members, its points replaced one at
// a time, each end's object, end condition and tangent magnitude, and the
// list of all its points. The end conditions are coded settings (a host code
// outside the table is E_FAIL; a client value outside it is written as 114).
// Only the application, the faces, Reorder, the suppress variable and
// GetAllPoints report.
#include <limits>
#include <vector>

#include "curves/EndConditions.h"
#include "curves/KeyPoints.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

namespace {

// The kind the host reports for a point whose kind it leaves unset, and the
// flag of one whose flag it leaves unset.
constexpr LONG kUnsetKeyPointKind = 16384;
constexpr LONG kUnsetPointFlag = 1;

// The automation object of the reference proxy at one end (null when the
// proxy references nothing with one): the output nulled first; a proxy the
// host does not give is E_POINTER.
HRESULT HandOutEndObject(IKeyPointCurveInternal* curve, HRESULT (STDMETHODCALLTYPE IKeyPointCurveInternal::*read)(IUnknown**),
                         IDispatch** ppObject) {
  *ppObject = nullptr;
  ComPtr<IUnknown> proxy;
  RETURN_IF_FAILED(DropIfFailed((curve->*read)(proxy.put()), proxy));
  if (!proxy) return E_POINTER;
  return GetDispatchFromProxy(proxy.Get(), ppObject);
}

}  // namespace

class CDKeyPointCurve : public AutomationObject<CDKeyPointCurve, IKeyPointCurveAuto, FeatureMembers,
                                               ConstructionMembers, SettingsMembers> {
  using K = IKeyPointCurveInternal;

 public:
  static constexpr const FeatureOptions& kFeature = kConstructionFeature;
  static constexpr auto kSettings = SettingsTable(
      setting::Coded(24, &K::GetStartCondition, &K::SetStartCondition, kEndConditions, setting::Refuse(E_FAIL),
                     setting::Default(114)),
      setting::Double(26, &K::GetStartMagnitude, &K::SetStartMagnitude),
      setting::Coded(31, &K::GetEndCondition, &K::SetEndCondition, kEndConditions, setting::Refuse(E_FAIL),
                     setting::Default(114)),
      setting::Double(33, &K::GetEndMagnitude, &K::SetEndMagnitude));

  // Stops at the first failure: the host object, the reference, the host's replacement.
  STDMETHODIMP ReplacePointByKeyPoint(IDispatch* object, LONG kind, LONG index) override {
    return Forward(&K::ReplacePointByKeyPoint, index, curves::KeyPointOf(object, kind));
  }
  STDMETHODIMP ReplacePointByCoordinates(DOUBLE x, DOUBLE y, DOUBLE z, LONG index) override {
    return Forward(&K::ReplacePointByCoordinates, index, x, y, z);
  }
  STDMETHODIMP get_StartObject(IDispatch** ppObject) override {
    return HandTo(HandOutEndObject, &K::GetStartObject, Output(ppObject));
  }
  STDMETHODIMP put_StartObject(IDispatch* object) override { return Forward(&K::SetStartObject, HostObject(object)); }
  STDMETHODIMP KeyPointCurveEntryFifteen(LONG_PTR value) override { return Forward(&K::KeyPointCurveEntryFifteen, value); }
  STDMETHODIMP get_EndObject(IDispatch** ppObject) override {
    return HandTo(HandOutEndObject, &K::GetEndObject, Output(ppObject));
  }
  STDMETHODIMP put_EndObject(IDispatch* object) override { return Forward(&K::SetEndObject, HostObject(object)); }

  // Every point: its index (the host's plus 1), flag, object, kind and
  // coordinates, as five new arrays in that order. The interface and the
  // host's listing report; a negative count from the host is E_UNEXPECTED;
  // more points than the coordinates' array (three a point) can count in a
  // LONG is E_OUTOFMEMORY before anything is sized; the first array that
  // cannot be made ends it (those made stay with the caller; what the failed
  // packing left in its output is dropped, the output null).
  STDMETHODIMP GetAllPoints(LONG* pCount, SAFEARRAY** ppIndices, SAFEARRAY** ppFlags, SAFEARRAY** ppObjects,
                            SAFEARRAY** ppKinds, SAFEARRAY** ppCoordinates) override {
    if (!pCount || !ppIndices || !ppFlags || !ppObjects || !ppKinds || !ppCoordinates) return E_INVALIDARG;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<K> curve;
    RETURN_IF_FAILED_AT(site, QueryInternal(&curve));
    LONG count = 0;
    RETURN_IF_FAILED(ReadHostCount(curve.Get(), &K::GetPointCount, &count));
    if (count > std::numeric_limits<LONG>::max() / 3) return E_OUTOFMEMORY;
    const auto n = static_cast<std::size_t>(count);
    std::vector<LONG> indices(n, -1), flags(n, kUnsetPointFlag), kinds(n, kUnsetKeyPointKind);
    std::vector<double> coordinates(n * 3, 0.0);
    OwnedList objects(n);
    RETURN_IF_FAILED_AT(site, DropIfFailed(curve->GetPoints(indices.data(), flags.data(), objects.data(),
                                                            kinds.data(), coordinates.data()),
                                           objects));
    *pCount = count;
    for (LONG& index : indices) ++index;
    OwnedInterfaces<IDispatch> dispatches(n);
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, indices.data(), ppIndices), *ppIndices));
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, flags.data(), ppFlags), *ppFlags));
    for (std::size_t i = 0; i < n; ++i)
      if (objects[i]) RETURN_IF_FAILED(GetDispatchFromProxy(objects[i], &dispatches[i]));
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, dispatches.data(), ppObjects), *ppObjects));
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, kinds.data(), ppKinds), *ppKinds));
    return DropIfFailed(PutValuesInSafeArray(count * 3, coordinates.data(), ppCoordinates), *ppCoordinates);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDKeyPointCurve)
