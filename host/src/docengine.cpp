// The document engine stand-in: the ledger of named operations.
#include "host/docengine.h"

#include <algorithm>

#include "standin.h"

namespace host {
namespace {

std::vector<NamedOperationRecord>& Operations() {
  static std::vector<NamedOperationRecord> operations;
  return operations;
}
LONG g_lastCookie = 0;

HRESULT Open(IUnknown* persistManager, LPCOLESTR label, LONG, LONG* cookie) {
  if (!persistManager || !cookie) return E_POINTER;
  *cookie = ++g_lastCookie;
  Operations().push_back({persistManager, label ? std::u16string(label) : std::u16string(), *cookie});
  return S_OK;
}

HRESULT Close(IUnknown* persistManager, LONG cookie, LONG) {
  auto& operations = Operations();
  const auto it = std::find_if(operations.begin(), operations.end(), [&](const NamedOperationRecord& r) {
    return r.persistManager == persistManager && r.cookie == cookie;
  });
  if (it == operations.end()) return E_INVALIDARG;
  operations.erase(it);
  return S_OK;
}

// The operation opened last on the persist manager, if any is open.
HRESULT Query(IUnknown* persistManager, LONG* open, LONG* cookie, LONG* value1, LONG* value2) {
  if (!open || !cookie || !value1 || !value2) return E_POINTER;
  *open = 0;
  *cookie = 0;
  *value1 = 0;
  *value2 = 0;
  const auto& operations = Operations();
  const auto it = std::find_if(operations.rbegin(), operations.rend(),
                               [&](const NamedOperationRecord& r) { return r.persistManager == persistManager; });
  if (it != operations.rend()) {
    *open = 1;
    *cookie = it->cookie;
  }
  return S_OK;
}

}  // namespace

ZQ_STANDIN(DocumentEngine, 236, Open);
ZQ_STANDIN(DocumentEngine, 245, Close);
ZQ_STANDIN(DocumentEngine, 297, Query);

std::vector<NamedOperationRecord> OpenNamedOperations() { return Operations(); }

}  // namespace host
