// The points of a contour curve: a point on a face or an edge of the model,
// parameterised on that entity, and the point reference the host resolves
// through the bind function's name and class. The collection's Add and the
// item's InsertPoint share them.
#pragma once

#include "framework/Frame.h"
#include "ole/oleauto.h"

struct IMultiProxy;

namespace curves {

// What a point reference stores after the constant 1.0: on a face the
// surface parameters (u, v) and 0.0; on an edge 0.0, the arc length from the
// point to the edge's end, and 1.0. The kernel's values, unconverted.
struct ContourPointRecord {
  double p1 = 0.0;
  double p2 = 0.0;
  double kind = 0.0;
};

// The parameters of the point (x, y, z) on the first entity the proxy
// references. The proxy's listing fails: that failure, the record untouched;
// a kernel enquiry that fails: E_FAIL; no entity, or one neither a face nor
// an edge: E_INVALIDARG.
HRESULT GetContourPointParameters(IMultiProxy* proxy, const double* point, ContourPointRecord* record);

// The point reference over the proxy's entity with the record, made by the
// binding of the proxy's source object from a function moniker; one
// reference for the caller. A null proxy or output: E_INVALIDARG; no source
// object, or a moniker that cannot be made: E_FAIL; a source object without
// a binding: E_NOINTERFACE; the binding's failure: E_FAIL; any other step's
// failure as it is. Every moniker, flat value and record is freed.
HRESULT JMContourCurvePointBindFunc(IMultiProxy* proxy, const ContourPointRecord& record, IUnknown** ppReference);

// Both, for the point (x, y, z) on the entity behind a host object: the
// object asked for its proxy (a failure reported at the site), the
// parameters, the reference. The first failure ends it.
HRESULT MakeContourPointReference(IUnknown* entity, const double* point, const ReportSite& site,
                                  IUnknown** ppReference);

}  // namespace curves
