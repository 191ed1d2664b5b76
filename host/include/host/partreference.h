// The host's part-reference module: internal references of a host object by
// kind, and key-point references. Each takes the host object under its
// IModelEntity interface and hands out a new reference object.
#pragma once

#include "host/kernel.h"
#include "host/service.h"

class TAG_LIST;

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

// 29: brings the references of a document up to date after a change of its
// numbered settings (its persist manager).
ZQ_HOST_SERVICE(UpdateDocumentReferences, PartReference, 29, HRESULT, (IUnknown * persistManager), (persistManager),
                E_NOTIMPL)

}  // namespace host

// The reference services that carry kernel entities from one context into
// another and tell the design body. The host's export table numbers them;
// they carry the numbers 201-204 in the stand-in. None answered unless a test
// provides them.
namespace host {

// 201: a mapping of kernel entities out of a source context (entities,
// source context, mapping output), freed by 203.
ZQ_HOST_SERVICE(CreateEntityMapping, PartReference, 201, HRESULT,
                (TAG_LIST * entities, IUnknown* sourceContext, void** mapping), (entities, sourceContext, mapping),
                E_NOTIMPL)
// 202: maps the entities onto a target body (mapping, a one-tag list of the
// target body, target context, result list, six zeros).
ZQ_HOST_SERVICE(MapEntities, PartReference, 202, HRESULT,
                (void* mapping, TAG_LIST* targetBody, IUnknown* targetContext, TAG_LIST* result, LONG_PTR zero1,
                 LONG_PTR zero2, LONG_PTR zero3, LONG_PTR zero4, LONG_PTR zero5, LONG_PTR zero6),
                (mapping, targetBody, targetContext, result, zero1, zero2, zero3, zero4, zero5, zero6), E_NOTIMPL)
// 203: frees a mapping and nulls the pointer (address of the mapping).
ZQ_HOST_SERVICE(FreeEntityMapping, PartReference, 203, HRESULT, (void** mapping), (mapping), E_NOTIMPL)
// 204: the flags of a body of a reference's owner (owner, body tag, flags
// output); 0x10000 marks the design body.
ZQ_HOST_SERVICE(GetReferenceBodyFlags, PartReference, 204, HRESULT, (IUnknown * owner, KernelTag body, LONG* flags),
                (owner, body, flags), E_NOTIMPL)

}  // namespace host
