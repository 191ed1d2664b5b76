/*
 * Finds the persist manager behind a host object and uses it to open and close edits around a
 * change. FindPersistManager tries its sources in order and supplies both scope objects, which
 * keep the manager referenced until they have closed what they opened. Without a manager both stay
 * inert and make no host call. A failed opening or closing is not returned to the member.
 */
#include "framework/blocks/Persist.h"

#include <utility>

#include "framework/ObjectConversion.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "internal/persist.h"
#include "internal/proxies.h"

namespace {
constexpr SourceFile kCdRfPls{".\\src\\CdRfPls", nullptr};
}  // namespace

HRESULT GetPersistManagerFromGNTObject2(IUnknown* object, IUnknown** ppPersistManager) {
  if (!object || !ppPersistManager) return E_INVALIDARG;
  *ppPersistManager = nullptr;
  ComPtr<IReferenceProxy> proxy;
  RETURN_IF_FAILED_AT((Worker{&kCdRfPls, "GetPersistManagerFromGNTObject2"}.At(828)),
                      object->QueryInterface(IID_IReferenceProxy, proxy.put_void()));
  if (!proxy) return E_FAIL;
  LONG count = 0;
  // Refusing 0 and negative counts guarantees that referenced[0] exists and keeps a value such as
  // -1 from becoming a huge size.
  if (FAILED(proxy->GetReferencedCount(&count)) || count <= 0) return E_FAIL;
  // Room for every referenced object, all released; only the first is used.
  OwnedInterfaces<IUnknown> referenced(static_cast<std::size_t>(count));
  // The number written back is not consulted; the null test on the first element decides whether
  // anything arrived.
  LONG filled = count;
  if (FAILED(DropIfFailed(proxy->GetReferencedObjects(&filled, referenced.data()), referenced)) || !referenced[0])
    return E_FAIL;
  ComPtr<IUnknown> persistManager;
  if (FAILED(DropIfFailed(host::GetPersistManagerOfObject(referenced[0], persistManager.put()), persistManager)) ||
      !persistManager)
    return E_FAIL;
  *ppPersistManager = persistManager.Detach();
  return S_OK;
}

ComPtr<IUnknown> FindPersistManager(IUnknown* object, PersistLookup lookup) {
  ComPtr<IUnknown> persistManager;
  if (!object) return persistManager;
  if (lookup == PersistLookup::QueryFirst) {
    ComPtr<IPersistManager> own;
    if (SUCCEEDED(object->QueryInterface(IID_IPersistManager, own.put_void())) && own) {
      persistManager = own.Get();
      return persistManager;
    }
  }
  const HRESULT hr = DropIfFailed(host::GetPersistManagerOfObject(object, persistManager.put()), persistManager);
  if (persistManager || (lookup == PersistLookup::QueryFirst && SUCCEEDED(hr))) return persistManager;
  persistManager = nullptr;
  // The result can be ignored because the function nulls its output before doing any work, so a
  // failure here simply returns null.
  GetPersistManagerFromGNTObject2(object, persistManager.put());
  return persistManager;
}

PartModellingBracket::PartModellingBracket(IUnknown* object, PersistLookup lookup, Close close)
    : m_persistManager(FindPersistManager(object, lookup)) {
  if (!m_persistManager) return;
  const HRESULT hr = host::BeginPersistEdit(m_persistManager.Get(), &m_cookie);
  if (FAILED(hr)) m_cookie = 0;  // a failed opening's cookie is not the bracket's
  // After a failed opening, Always still closes, with cookie 0, while WhenOpened does not. The
  // early return above leaves the flag false, so the destructor never passes a null manager.
  m_mustClose = close == Close::Always || SUCCEEDED(hr);
}

PartModellingBracket::~PartModellingBracket() {
  if (!m_mustClose) return;
  try {
    host::EndPersistEdit(m_persistManager.Get(), &m_cookie);
  } catch (...) {
    // Closing never throws out of a member's scope.
  }
}

NamedOperation NamedOperation::Open(IUnknown* object, LPCOLESTR label) {
  // The temporary pointer lives until OpenOn returns, and OpenOn stores the manager in the
  // operation it hands back.
  return OpenOn(FindPersistManager(object, PersistLookup::EngineThenProxy).Get(), label);
}

NamedOperation NamedOperation::OpenOn(IUnknown* persistManager, LPCOLESTR label) {
  NamedOperation operation;
  if (!persistManager) return operation;
  LONG cookie = 0;
  // A failed opening opened nothing, whatever cookie it wrote.
  if (FAILED(host::OpenNamedOperation(persistManager, label, 1, &cookie))) return operation;
  // Cookie 0 is the mark of "nothing open" that IsOpen and Close test, so a success with cookie 0
  // is treated as no operation.
  if (cookie != 0) {
    operation.m_persistManager = persistManager;
    operation.m_cookie = cookie;
  }
  return operation;
}

// The source is left with cookie 0, so its destructor closes nothing and the operation is closed
// once.
NamedOperation::NamedOperation(NamedOperation&& other) noexcept
    : m_persistManager(std::move(other.m_persistManager)), m_cookie(std::exchange(other.m_cookie, 0)) {}

NamedOperation& NamedOperation::operator=(NamedOperation&& other) noexcept {
  if (this != &other) {
    // The operation held so far must be closed before its cookie is overwritten. The
    // self-assignment test keeps this call from ending the operation that is to be kept.
    Close();
    m_persistManager = std::move(other.m_persistManager);
    m_cookie = std::exchange(other.m_cookie, 0);
  }
  return *this;
}

void NamedOperation::Close() noexcept {
  // Clearing the cookie before the host call makes a second Close, such as the destructor's after
  // an explicit one, do nothing.
  const LONG cookie = std::exchange(m_cookie, 0);
  if (cookie != 0) {
    try {
      host::CloseNamedOperation(m_persistManager.Get(), cookie, 1);
    } catch (...) {
      // Closing never throws out of a member's scope.
    }
  }
  m_persistManager = nullptr;
}
