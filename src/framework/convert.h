// Handing host objects to automation clients: an internal object reaches the
// caller as its IDispatch (the host answers with the object's automation face).
#pragma once

#include <vector>

#include "frame.h"

// Queries the object for IDispatch into a local and stores it in *ppOut (one
// reference) only on success: a failed query leaves *ppOut as it was and is
// reported at the site. A null object is E_POINTER.
HRESULT DispatchOnSuccess(IUnknown* object, IDispatch** ppOut, const ReportSite& site);

// Queries the object for IDispatch straight into *ppOut: a failed query
// leaves it null. Reported at the site; a null object is E_POINTER.
HRESULT DispatchDirect(IUnknown* object, IDispatch** ppOut, const ReportSite& site);

// Queries an object for I (identifier from InterfaceIdOf) into *out. A null
// object, or an answer of S_OK without an interface, is E_POINTER, so callers
// never meet a null interface.
template <class I>
HRESULT QueryNonNull(IUnknown* object, ComPtr<I>* out) {
  if (!object) return E_POINTER;
  const HRESULT hr = object->QueryInterface(InterfaceIdOf<I>::value, out->put_void());
  if (SUCCEEDED(hr) && !*out) return E_POINTER;
  return hr;
}

// An object argument's identity (its IUnknown) for the host: a null object is
// E_INVALIDARG; a failed query is reported at the site (line 0: not
// reported); an answer without an interface is E_POINTER.
HRESULT IdentityOf(IUnknown* object, ComPtr<IUnknown>* identity, const ReportSite& site);

// A plain array of owned interface pointers, for host calls that fill or read
// one: each non-null element is released when the array goes.
template <class I>
class OwnedInterfaces {
 public:
  explicit OwnedInterfaces(std::size_t count) : items_(count, nullptr) {}
  OwnedInterfaces(const OwnedInterfaces&) = delete;
  OwnedInterfaces& operator=(const OwnedInterfaces&) = delete;
  ~OwnedInterfaces() {
    for (I* item : items_)
      if (item) item->Release();
  }
  I** data() { return items_.data(); }
  std::size_t size() const { return items_.size(); }
  I*& operator[](std::size_t index) { return items_[index]; }

 private:
  std::vector<I*> items_;
};
