/*
 * Tracks an accepted change in m_open, so the destructor ends what Complete did not.
 */
#include "InterfaceChange.h"

#include "host/docengine.h"

InterfaceChange::~InterfaceChange() {
  if (!m_open) return;
  try {
    host::EndInterfaceChange();
  } catch (...) {
    // Closing never throws out of a member's scope.
  }
}

HRESULT InterfaceChange::Announce(IUnknown* object, const IID& iid) {
  const HRESULT hr = host::BeginInterfaceChange(object, &iid);
  if (SUCCEEDED(hr)) m_open = true;
  return hr;
}

HRESULT InterfaceChange::Complete() {
  // Cleared first, so the destructor does not end it again.
  m_open = false;
  return host::EndInterfaceChange();
}
