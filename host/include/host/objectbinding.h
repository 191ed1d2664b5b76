// The host's object-binding module: turns a reference the host stored back
// into the object it refers to.
#pragma once

#include "host/service.h"

struct StoredReference;  // internal/document_records.h

namespace host {

// 18: binds a stored reference in a document's binding context (document,
// binding context, the reference, interface, output, 0); success may leave
// the output null (the reference no longer binds).
ZQ_HOST_SERVICE(BindStoredReference, ObjectBinding, 18, HRESULT,
                (IUnknown * document, IUnknown* context, const StoredReference* reference, REFIID riid, void** object,
                 LONG flag),
                (document, context, reference, riid, object, flag), E_NOTIMPL)

}  // namespace host
