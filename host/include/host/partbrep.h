// The host's part boundary-representation module, as far as the library
// reaches it by ordinal. Unprovided, it gives no tangent.
#pragma once

#include "host/kernel.h"
#include "host/service.h"

namespace host {

// 36016: the tangent of an edge at a point (kernel edge, the edge's proxy,
// the point object, the point's position, tangent output): non-zero when it
// gave the tangent.
ZQ_HOST_SERVICE(GetEdgeTangentAtPoint, PartBrep, 36016, int,
                (KernelTag edge, IUnknown* edgeProxy, IUnknown* point, KernelVector position, KernelVector* tangent),
                (edge, edgeProxy, point, position, tangent), 0)

}  // namespace host
