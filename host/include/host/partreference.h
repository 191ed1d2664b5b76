// The host's part-reference module: internal references of a host object by
// kind, and key-point references. Each takes the host object under its
// IModelEntity interface and hands out a new reference object.
#pragma once

#include "host/service.h"

namespace host {

// 22-25: an internal reference of a host object (object, 0, output), one
// ordinal per reference kind of GetInternalReferenceByKind: 22 kind 6, 23
// kind 3, 24 kind 2, 25 kind 4.
ZQ_HOST_SERVICE(MakeReferenceKind6, PartReference, 22, HRESULT, (IUnknown * entity, LONG reserved, IUnknown** reference),
                (entity, reserved, reference), E_NOTIMPL)
ZQ_HOST_SERVICE(MakeReferenceKind3, PartReference, 23, HRESULT, (IUnknown * entity, LONG reserved, IUnknown** reference),
                (entity, reserved, reference), E_NOTIMPL)
ZQ_HOST_SERVICE(MakeReferenceKind2, PartReference, 24, HRESULT, (IUnknown * entity, LONG reserved, IUnknown** reference),
                (entity, reserved, reference), E_NOTIMPL)
ZQ_HOST_SERVICE(MakeReferenceKind4, PartReference, 25, HRESULT, (IUnknown * entity, LONG reserved, IUnknown** reference),
                (entity, reserved, reference), E_NOTIMPL)
// 26-28: a key-point reference of a host object: 26 key-point kind 32, 27
// kind 4, 28 kinds 1 and 2 (object, kind, output).
ZQ_HOST_SERVICE(MakeKeyPointKind32, PartReference, 26, HRESULT, (IUnknown * entity, IUnknown** reference),
                (entity, reference), E_NOTIMPL)
ZQ_HOST_SERVICE(MakeKeyPointKind4, PartReference, 27, HRESULT, (IUnknown * entity, IUnknown** reference),
                (entity, reference), E_NOTIMPL)
ZQ_HOST_SERVICE(MakeKeyPointOfKind, PartReference, 28, HRESULT, (IUnknown * entity, LONG kind, IUnknown** reference),
                (entity, kind, reference), E_NOTIMPL)

}  // namespace host
