// The part-moniker stand-in: monikers are real handles holding the entities
// they stand for; every live handle is known, so a freed or foreign handle is
// refused instead of being used.
#include "host/partmoniker.h"

#include <set>

#include "standin.h"

struct PartMonikerHandle {
  std::vector<KernelTag> entities;
  host::ResolvedFunction function;
};
struct ResolvedMonikerHandle {
  std::vector<KernelTag> entities;
  host::ResolvedFunction function;
};
struct PartParameterHandle {
  std::vector<double> values;
};

namespace host {
namespace {

std::set<const void*>& Live() {
  static std::set<const void*> live;
  return live;
}
bool IsLive(const void* handle) { return handle && Live().count(handle) != 0; }

template <class Handle>
Handle* NewHandle(std::vector<KernelTag> entities, ResolvedFunction function = {}) {
  auto* handle = new Handle{std::move(entities), std::move(function)};
  Live().insert(handle);
  return handle;
}

HRESULT CreateEntity(KernelTag entity, KernelTag, IUnknown*, PartMoniker* moniker, LONG, LONG) {
  if (!moniker) return E_POINTER;
  if (entity == 0) return E_INVALIDARG;
  *moniker = NewHandle<PartMonikerHandle>({entity});
  return S_OK;
}

HRESULT StartList(PartMoniker* moniker, PartMoniker* list) {
  if (!moniker || !list) return E_POINTER;
  if (!IsLive(*moniker)) return E_INVALIDARG;
  *list = NewHandle<PartMonikerHandle>((*moniker)->entities);
  return S_OK;
}
HRESULT Append(PartMoniker* moniker, PartMoniker list) {
  if (!moniker) return E_POINTER;
  if (!IsLive(*moniker) || !IsLive(list)) return E_INVALIDARG;
  list->entities.insert(list->entities.end(), (*moniker)->entities.begin(), (*moniker)->entities.end());
  return S_OK;
}
HRESULT CreateList(LONG, PartMoniker* moniker, LONG_PTR, LONG_PTR, PartMoniker* list) { return StartList(moniker, list); }
HRESULT AppendList(LONG, PartMoniker* moniker, PartMoniker list) { return Append(moniker, list); }
HRESULT CreateList2(LONG, LONG_PTR, PartMoniker* moniker, PartMoniker* list) { return StartList(moniker, list); }
HRESULT AppendList2(LONG, LONG_PTR, PartMoniker* moniker, PartMoniker list) { return Append(moniker, list); }

// The first value is the number of entities, the second holds them.
HRESULT Resolve(PartMoniker moniker, LONG_PTR* first, ResolvedMoniker* second) {
  if (!first || !second) return E_POINTER;
  if (!IsLive(moniker)) return E_INVALIDARG;
  *first = static_cast<LONG_PTR>(moniker->entities.size());
  *second = NewHandle<ResolvedMonikerHandle>(moniker->entities, moniker->function);
  return S_OK;
}

template <class Handle>
HRESULT FreeHandle(Handle** handle) {
  if (!handle) return E_POINTER;
  if (!*handle) return S_OK;
  if (!IsLive(*handle)) return E_INVALIDARG;
  Live().erase(*handle);
  delete *handle;
  *handle = nullptr;
  return S_OK;
}
HRESULT Free(PartMoniker* moniker) { return FreeHandle(moniker); }
HRESULT FreeResolved(ResolvedMoniker* second) { return FreeHandle(second); }

HRESULT CreateRecord(PartParameters* record, LONG, LONG) {
  if (!record) return E_POINTER;
  *record = new PartParameterHandle{};
  Live().insert(*record);
  return S_OK;
}
HRESULT AppendValue(PartParameters record, double value) {
  if (!IsLive(record)) return E_INVALIDARG;
  record->values.push_back(value);
  return S_OK;
}
HRESULT Flatten(PartParameters record, LONG, LONG* size, const void** data) {
  if (!size || !data) return E_POINTER;
  if (!IsLive(record)) return E_INVALIDARG;
  *size = static_cast<LONG>(record->values.size() * sizeof(double));
  *data = record->values.data();
  return S_OK;
}
HRESULT DestroyRecord(PartParameters* record) { return FreeHandle(record); }

// The entity's entities, the name, the class and the flat record's doubles.
HRESULT CreateFunction(const OLECHAR* function, LONG, const GUID* classId, PartMoniker entity, LONG size,
                       const void* data, PartMoniker* moniker) {
  if (!function || !classId || !moniker || (size > 0 && !data)) return E_POINTER;
  if (!IsLive(entity) || size < 0 || size % static_cast<LONG>(sizeof(double)) != 0) return E_INVALIDARG;
  const auto* values = static_cast<const double*>(data);
  const std::size_t count = static_cast<std::size_t>(size) / sizeof(double);
  ResolvedFunction made{function, *classId, std::vector<double>(values, values + count)};
  *moniker = NewHandle<PartMonikerHandle>(entity->entities, std::move(made));
  return S_OK;
}

HRESULT BodyIdentifier(KernelTag body, LONG, LONG* identifier) {
  if (!identifier) return E_POINTER;
  if (body <= 0) return E_INVALIDARG;
  *identifier = StandInBodyIdentifier(body);
  return S_OK;
}
HRESULT BodyMoniker(LONG identifier, PartMoniker* moniker) {
  if (!moniker) return E_POINTER;
  if (identifier <= StandInBodyIdentifier(0)) return E_INVALIDARG;
  *moniker = NewHandle<PartMonikerHandle>({static_cast<KernelTag>(identifier - StandInBodyIdentifier(0))});
  return S_OK;
}

}  // namespace

ZQ_STANDIN(PartMoniker, 40121, BodyIdentifier);
ZQ_STANDIN(PartMoniker, 40272, BodyMoniker);
ZQ_STANDIN(PartMoniker, 40086, CreateEntity);
ZQ_STANDIN(PartMoniker, 40070, CreateList);
ZQ_STANDIN(PartMoniker, 40071, AppendList);
ZQ_STANDIN(PartMoniker, 40073, CreateList2);
ZQ_STANDIN(PartMoniker, 40074, AppendList2);
ZQ_STANDIN(PartMoniker, 40091, Resolve);
ZQ_STANDIN(PartMoniker, 40089, Free);
ZQ_STANDIN(PartMoniker, 11040, FreeResolved);
ZQ_STANDIN(PartMoniker, 40166, CreateRecord);
ZQ_STANDIN(PartMoniker, 40180, AppendValue);
ZQ_STANDIN(PartMoniker, 40175, Flatten);
ZQ_STANDIN(PartMoniker, 40167, DestroyRecord);
ZQ_STANDIN(PartMoniker, 40185, CreateFunction);

long LiveMonikerCount() { return static_cast<long>(Live().size()); }
std::vector<KernelTag> MonikerEntities(PartMoniker moniker) {
  return IsLive(moniker) ? moniker->entities : std::vector<KernelTag>();
}
std::vector<KernelTag> ResolvedEntities(ResolvedMoniker second) {
  return IsLive(second) ? second->entities : std::vector<KernelTag>();
}
ResolvedFunction ResolvedFunctionOf(ResolvedMoniker second) {
  return IsLive(second) ? second->function : ResolvedFunction();
}

}  // namespace host
