// The host's document engine, as far as the library reaches it by ordinal.
#pragma once

#include "host/ordinals.h"

namespace host {

// The document engine's "not found" answer.
constexpr HRESULT DOCENGINE_E_NOTFOUND = HRESULT_of(0x8004022Cu);

// 442: the attribute set of the given name on an object (object, set name,
// attribute-set output, flag).
ZQ_HOST_ORDINAL(DocumentEngine, 442, HRESULT, (IUnknown * object, LPCOLESTR setName, IUnknown** attributeSet, LONG flag),
                E_NOTIMPL);
// 488: the attribute sets of an object (object, output, flag).
ZQ_HOST_ORDINAL(DocumentEngine, 488, HRESULT, (IUnknown * object, IDispatch** attributeSets, LONG flag), E_NOTIMPL);

}  // namespace host
