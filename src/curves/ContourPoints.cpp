#include "curves/ContourPoints.h"

#include "framework/ObjectConversion.h"
#include "framework/ReferenceProxies.h"
#include "host/kernel.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/taglist.h"
#include "internal/proxies.h"

namespace curves {

namespace {

// The bind function the host resolves a point reference through.
constexpr OLECHAR kBindFunction[] = u"JMContourCurvePointBindFunc";
constexpr CLSID kBindFunctionClass = MakeGuid("{C37F88AC-5F26-11D3-B621-00C04F79B2BF}");
// The token of the bound a point is ranged onto a face with.
constexpr int kFaceRangeToken = 18260;

HRESULT KernelResult(int code) { return code == 0 ? S_OK : E_FAIL; }

// The point ranged onto the face's surface: (u, v, 0.0).
HRESULT FaceParameters(KernelTag face, const KernelVector& point, ContourPointRecord* record) {
  KernelTag surface = 0;
  RETURN_IF_FAILED(KernelResult(VX_FACE_ask_surf(face, &surface)));
  const KernelRangeOptions options{.version = 1,
                                   .haveTolerance = 0,
                                   .haveDistanceBound = 0,
                                   .opposite = 0,
                                   .tolerance = 0.0,
                                   .distanceBound = 0.0,
                                   .boundToken = kFaceRangeToken};
  KernelRangeResult nearest{};
  RETURN_IF_FAILED(KernelResult(VX_GEOM_range_vector(surface, &point, &options, &nearest)));
  *record = {nearest.parameters[0], nearest.parameters[1], 0.0};
  return S_OK;
}

// The length on the edge's curve from the point to the edge's end (its upper
// end when the edge runs with the curve, else its lower): (0.0, length, 1.0).
HRESULT EdgeParameters(KernelTag edge, const KernelVector& point, ContourPointRecord* record) {
  KernelTag curve = 0;
  KernelInterval interval{};
  int sense = 0;
  RETURN_IF_FAILED(KernelResult(VX_EDGE_ask_geometry(edge, 1, &curve, &interval, &sense)));
  KernelVector vector{};
  RETURN_IF_FAILED(host::PointToVector(vector.coord, point.coord));
  double at = 0.0;
  RETURN_IF_FAILED(KernelResult(VX_CURVE_parameterise_vector(curve, &vector, &at)));
  (sense == 1 ? interval.low : interval.high) = at;
  double length = 0.0;
  RETURN_IF_FAILED(KernelResult(VX_CURVE_find_length(curve, interval, &length)));
  *record = {0.0, length, 1.0};
  return S_OK;
}

// A parameter record of the part-moniker module, destroyed when it goes.
using ParameterRecord = UniqueHostHandle<PartParameters, &host::DestroyParameterRecord>;

}  // namespace

HRESULT GetContourPointParameters(IMultiProxy* proxy, const double* point, ContourPointRecord* record) {
  if (!proxy || !point || !record) return E_INVALIDARG;
  TAG_LIST tags;
  RETURN_IF_FAILED(proxy->GetEntities(&tags, 0, 0));
  if (tags.Count() < 1) return E_INVALIDARG;
  const KernelTag entity = tags.At(0);
  int entityClass = 0;
  RETURN_IF_FAILED(KernelResult(VX_ENTITY_ask_class(entity, &entityClass)));
  const KernelVector at{{point[0], point[1], point[2]}};
  switch (entityClass) {
    case VX_CLASS_FACE: return FaceParameters(entity, at, record);
    case VX_CLASS_EDGE: return EdgeParameters(entity, at, record);
    default: return E_INVALIDARG;  // a point lies on a face or an edge
  }
}

HRESULT JMContourCurvePointBindFunc(IMultiProxy* proxy, const ContourPointRecord& record, IUnknown** ppReference) {
  if (!proxy || !ppReference) return E_INVALIDARG;
  ComPtr<IUnknown> source;
  if (FAILED(DropIfFailed(proxy->GetContext(source.put(), 0), source)) || !source) return E_FAIL;
  TAG_LIST tags;
  RETURN_IF_FAILED(proxy->GetEntities(&tags, 0, 0));

  ParameterRecord parameters;
  RETURN_IF_FAILED(DropIfFailed(host::CreateParameterRecord(parameters.put(), 0, 0), parameters));
  for (double value : {1.0, record.p1, record.p2, record.kind})
    RETURN_IF_FAILED(host::AppendParameter(parameters.Get(), value));
  LONG size = 0;
  const void* data = nullptr;
  RETURN_IF_FAILED(host::FlattenParameterRecord(parameters.Get(), 1, &size, &data));

  OwnedMoniker entity;
  RETURN_IF_FAILED(DropIfFailed(proxy->GetMoniker(entity.put(), 0), entity));
  OwnedMoniker function;
  if (FAILED(DropIfFailed(
          host::CreateFunctionMoniker(kBindFunction, 0, &kBindFunctionClass, entity.Get(), size, data, function.put()),
          function)) ||
      !function.Get())
    return E_FAIL;

  ComPtr<IReferenceBinding> binding;
  if (FAILED(QueryNonNull(source.Get(), &binding))) return E_NOINTERFACE;
  ResolvedMonikerValues resolved;
  RETURN_IF_FAILED(
      DropIfFailed(host::ResolveMoniker(function.Get(), &resolved.first, resolved.second.put()), resolved.second));
  ComPtr<IUnknown> made;
  if (FAILED(DropIfFailed(
          binding->MakeProxy(resolved.first, resolved.second.Get(), made.put(), 0, 1, nullptr, nullptr, 0, 0, 0, 0),
          made)))
    return E_FAIL;
  RETURN_IF_FAILED(Delivered(S_OK, made.Get()));
  *ppReference = made.Detach();
  return S_OK;
}

HRESULT MakeContourPointReference(IUnknown* entity, const double* point, const ReportSite& site,
                                  IUnknown** ppReference) {
  ComPtr<IMultiProxy> proxy;
  RETURN_IF_FAILED_AT(site, QueryNonNull(entity, &proxy));
  ContourPointRecord record;
  RETURN_IF_FAILED(GetContourPointParameters(proxy.Get(), point, &record));
  return JMContourCurvePointBindFunc(proxy.Get(), record, ppReference);
}

}  // namespace curves
