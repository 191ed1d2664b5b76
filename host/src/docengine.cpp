// The document engine stand-in: the ledger of named operations.
#include "host/docengine.h"

#include <algorithm>

#include "ledger.h"
#include "standin.h"

namespace host {
namespace {

CookieLedger<NamedOperationRecord>& Operations() {
  static CookieLedger<NamedOperationRecord> operations;
  return operations;
}

HRESULT Open(IUnknown* persistManager, LPCOLESTR label, LONG, LONG* cookie) {
  if (!persistManager || !cookie) return E_POINTER;
  *cookie = Operations().Add({persistManager, label ? std::u16string(label) : std::u16string(), 0});
  return S_OK;
}

HRESULT Close(IUnknown* persistManager, LONG cookie, LONG) {
  return Operations().Remove(persistManager, cookie) ? S_OK : E_INVALIDARG;
}

// The operation opened last on the persist manager, if any is open.
HRESULT Query(IUnknown* persistManager, LONG* open, LONG* cookie, LONG* value1, LONG* value2) {
  if (!open || !cookie || !value1 || !value2) return E_POINTER;
  *open = 0;
  *cookie = 0;
  *value1 = 0;
  *value2 = 0;
  const auto& operations = Operations().Records();
  const auto it = std::find_if(operations.rbegin(), operations.rend(),
                               [&](const NamedOperationRecord& r) { return r.persistManager == persistManager; });
  if (it != operations.rend()) {
    *open = 1;
    *cookie = it->cookie;
  }
  return S_OK;
}

long& DocumentChanges() {
  static long open = 0;
  return open;
}
HRESULT OpenChange() {
  ++DocumentChanges();
  return S_OK;
}
// Closing a bracket that is not open is refused.
HRESULT CloseChange() {
  if (DocumentChanges() == 0) return E_UNEXPECTED;
  --DocumentChanges();
  return S_OK;
}

}  // namespace

ZQ_STANDIN(DocumentEngine, 219, OpenChange);
ZQ_STANDIN(DocumentEngine, 218, CloseChange);
ZQ_STANDIN(DocumentEngine, 236, Open);
ZQ_STANDIN(DocumentEngine, 245, Close);
ZQ_STANDIN(DocumentEngine, 297, Query);

long OpenDocumentChanges() { return DocumentChanges(); }
std::vector<NamedOperationRecord> OpenNamedOperations() { return Operations().Records(); }

}  // namespace host
