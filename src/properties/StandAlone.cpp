// The direct creators of the stand-alone objects and their liveness probe.
#include "framework/blocks/StandAlone.h"

#include "properties/StandAloneObject.h"

namespace {
// Hands out the new object's inner IUnknown with the caller's one reference.
HRESULT HandOut(AggregatableBase* object, IUnknown** ppObject) {
  // Null here means the allocation failed; the creators have already cleared *ppObject, so the
  // caller is left with a null output.
  if (!object) return E_OUTOFMEMORY;
  IUnknown* inner = object->InnerIUnknown();
  // A new object starts with a count of 0, so this makes it 1.
  inner->AddRef();
  *ppObject = inner;
  return S_OK;
}
}  // namespace

HRESULT CreateAttachedPropertiesWrapper(IUnknown* table, IUnknown** ppObject) {
  if (!ppObject) return E_INVALIDARG;
  *ppObject = nullptr;
  return HandOut(NewAttachedProperties(table), ppObject);
}

// A null tableDefinition still yields a list, whose Add then returns E_FAIL. The list starts
// empty: Item rebuilds nothing, so an update, count or enumeration must come first.
HRESULT CreatePropertyDefinitionsWrapper(IUnknown* tableDefinition, IUnknown** ppObject) {
  if (!ppObject) return E_INVALIDARG;
  *ppObject = nullptr;
  return HandOut(NewPropertyDefinitions(tableDefinition), ppObject);
}

HRESULT CreateTerminalsWrapper(IUnknown* document, IUnknown** ppObject) {
  if (!ppObject) return E_INVALIDARG;
  *ppObject = nullptr;
  return HandOut(NewTerminals(document), ppObject);
}

HRESULT CreateTerminalWrapper(IUnknown* table, IUnknown* collection, IUnknown** ppObject) {
  if (!ppObject) return E_INVALIDARG;
  *ppObject = nullptr;
  return HandOut(NewTerminal(table, collection), ppObject);
}

// Tests only that the pointer is set, without calling the object.
int IsPointerAlive(IUnknown* const* holder) { return holder && *holder ? 1 : 0; }
