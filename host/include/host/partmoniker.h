// The host's part-moniker module: monikers of kernel entities, list monikers,
// their resolution into the two values a reference binding makes a proxy
// from, and the parameter records of function monikers. The stand-in makes
// real handles and counts the live ones, so tests see that every moniker,
// resolved value and record is freed.
#pragma once

#include <string>
#include <vector>

#include "host/kernel.h"
#include "internal/proxyrecords.h"

namespace host {

// 40086: the moniker of one entity of the owner (entity, owner tag, owner
// object, moniker output, 0, 1).
ZQ_HOST_SERVICE(CreateEntityMoniker, PartMoniker, 40086, HRESULT,
                (KernelTag entity, KernelTag owner, IUnknown* ownerObject, PartMoniker* moniker, LONG reserved,
                 LONG flag),
                (entity, owner, ownerObject, moniker, reserved, flag), E_NOTIMPL)
// 40070: a list moniker started with a moniker (1, address of the moniker, 0,
// 0, list output).
ZQ_HOST_SERVICE(CreateListMoniker, PartMoniker, 40070, HRESULT,
                (LONG flag, PartMoniker* moniker, LONG_PTR reserved1, LONG_PTR reserved2, PartMoniker* list),
                (flag, moniker, reserved1, reserved2, list), E_NOTIMPL)
// 40071: appends a moniker to a list moniker (1, address of the moniker, list).
ZQ_HOST_SERVICE(AppendListMoniker, PartMoniker, 40071, HRESULT, (LONG flag, PartMoniker* moniker, PartMoniker list),
                (flag, moniker, list), E_NOTIMPL)
// 40073 and 40074: the same two with the moniker third (1, 0, address of the
// moniker, list output / list).
ZQ_HOST_SERVICE(CreateListMoniker2, PartMoniker, 40073, HRESULT,
                (LONG flag, LONG_PTR reserved, PartMoniker* moniker, PartMoniker* list),
                (flag, reserved, moniker, list), E_NOTIMPL)
ZQ_HOST_SERVICE(AppendListMoniker2, PartMoniker, 40074, HRESULT,
                (LONG flag, LONG_PTR reserved, PartMoniker* moniker, PartMoniker list), (flag, reserved, moniker, list),
                E_NOTIMPL)
// 40091: the two values a moniker or list moniker resolves to (the first
// a value whose meaning is the module's, pointer-sized).
ZQ_HOST_SERVICE(ResolveMoniker, PartMoniker, 40091, HRESULT,
                (PartMoniker moniker, LONG_PTR* first, ResolvedMoniker* second), (moniker, first, second), E_NOTIMPL)
// 40089: frees a moniker or list moniker and nulls the handle (a null handle
// is nothing to free).
ZQ_HOST_SERVICE(FreeMoniker, PartMoniker, 40089, HRESULT, (PartMoniker * moniker), (moniker), E_NOTIMPL)
// 11040: frees the second resolved value and nulls it.
ZQ_HOST_SERVICE(FreeResolvedMoniker, PartMoniker, 11040, HRESULT, (ResolvedMoniker * second), (second), E_NOTIMPL)
// 40121: the persistent identifier of a kernel body (body, 0, identifier
// output); 40272: the moniker of the body of a persistent identifier
// (identifier, moniker output), freed with 40089. The stand-in's identifier
// of a body is StandInBodyIdentifier(tag) (a tag of 0 or less is refused).
ZQ_HOST_SERVICE(GetBodyIdentifier, PartMoniker, 40121, HRESULT, (KernelTag body, LONG reserved, LONG* identifier),
                (body, reserved, identifier), E_NOTIMPL)
ZQ_HOST_SERVICE(CreateBodyMoniker, PartMoniker, 40272, HRESULT, (LONG identifier, PartMoniker* moniker),
                (identifier, moniker), E_NOTIMPL)
constexpr LONG StandInBodyIdentifier(KernelTag body) { return body + 700000; }

// The parameter records and the function monikers over them (the references
// a bind function resolves, the contour points'). 40166: a new record (output,
// 0, 0); 40180: appends a double; 40175: its flat form (the record, 1, the
// size in bytes, the data: both the record's own, gone with it); 40167:
// destroys the record and nulls the handle (a null handle is nothing).
ZQ_HOST_SERVICE(CreateParameterRecord, PartMoniker, 40166, HRESULT,
                (PartParameters * record, LONG reserved1, LONG reserved2), (record, reserved1, reserved2), E_NOTIMPL)
ZQ_HOST_SERVICE(AppendParameter, PartMoniker, 40180, HRESULT, (PartParameters record, double value), (record, value),
                E_NOTIMPL)
ZQ_HOST_SERVICE(FlattenParameterRecord, PartMoniker, 40175, HRESULT,
                (PartParameters record, LONG flag, LONG* size, const void** data), (record, flag, size, data),
                E_NOTIMPL)
ZQ_HOST_SERVICE(DestroyParameterRecord, PartMoniker, 40167, HRESULT, (PartParameters * record), (record), E_NOTIMPL)
// 40185: a function moniker (the bind function's name, 0, its class
// identifier, the moniker of the entity, the record's flat form, output): it
// copies what it needs, the entity's moniker stays the caller's.
ZQ_HOST_SERVICE(CreateFunctionMoniker, PartMoniker, 40185, HRESULT,
                (const OLECHAR* function, LONG reserved, const GUID* classId, PartMoniker entity, LONG size,
                 const void* data, PartMoniker* moniker),
                (function, reserved, classId, entity, size, data, moniker), E_NOTIMPL)

// What a resolved function moniker carries (empty for another moniker).
struct ResolvedFunction {
  std::u16string function;
  GUID classId{};
  std::vector<double> parameters;
};

// The stand-in's view: how many monikers and resolved values are alive, and
// the entities a moniker or a resolved value stands for.
HOST_API long LiveMonikerCount();
HOST_API std::vector<KernelTag> MonikerEntities(PartMoniker moniker);
HOST_API std::vector<KernelTag> ResolvedEntities(ResolvedMoniker second);
HOST_API ResolvedFunction ResolvedFunctionOf(ResolvedMoniker second);

}  // namespace host
