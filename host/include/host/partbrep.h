// The host's part boundary-representation module, as far as the library
// reaches it by ordinal. Unprovided, it gives no tangent and no groups; the
// stand-in keeps the grouping mode itself.
#pragma once

#include "base/jarray.h"
#include "host/kernel.h"
#include "host/service.h"
#include "host/taglist.h"

namespace host {

// 36016: the tangent of an edge at a point (kernel edge, the edge's proxy,
// the point object, the point's position, tangent output): non-zero when it
// gave the tangent.
ZQ_HOST_SERVICE(GetEdgeTangentAtPoint, PartBrep, 36016, int,
                (KernelTag edge, IUnknown* edgeProxy, IUnknown* point, KernelVector position, KernelVector* tangent),
                (edge, edgeProxy, point, position, tangent), 0)

// 32044: switches the mode in which the host groups the surfaces of a
// stitched feature that falls apart on (1) or off (0). Also called the
// stitch grouping mode.
ZQ_HOST_SERVICE(SetSurfaceGroupingMode, PartBrep, 32044, void, (LONG on), (on), void())
// 32045: the groups of surfaces the stitched feature last made fell apart
// into, in the host's order (list output, 1): each group a new tag list of
// the kernel tags of its surfaces, which the caller deletes with the list.
// Also called the stitch groups.
ZQ_HOST_SERVICE(GetSurfaceGroups, PartBrep, 32045, HRESULT, (JArray<TAG_LIST*> * groups, LONG flag), (groups, flag),
                E_NOTIMPL)

// The stand-in's view of 32044: whether the grouping mode is on now.
HOST_API bool SurfaceGroupingModeOn();

}  // namespace host
