// The dispatch-object factory: holds the type library and creates the
// automation object of a dispatch-interface identifier over a host object.
#pragma once

#include "Aggregate.h"
#include "ziqlon/server.h"

class CPartDispatchObjectFactory final : public IDispatchObjectFactory {
 public:
  // Loads the type library: from the registration table first, then from the
  // file "PART.tlb" beside the library. Without either, every creation fails.
  CPartDispatchObjectFactory();

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateAggregatedObject(IUnknown* pOuter, const IID* pDispatchIID, IUnknown** ppInner) override;

  // Fetches the type information of a dispatch interface into m_pTypeInfo,
  // dropping what the previous lookup left there.
  HRESULT GetTypeInfoFromDispatchIID(IID dispatchIID);

  bool HasTypeLibrary() const { return m_pTypeLib != nullptr; }

 private:
  ~CPartDispatchObjectFactory();

  LONG m_cRef = 0;
  ITypeLib* m_pTypeLib = nullptr;
  ITypeInfo* m_pTypeInfo = nullptr;
};

// The counters behind DllCanUnloadNow: class objects alive plus one per
// successful DllGetClassObject, and LockServer's balance. Not exported; the
// library's own tests read them.
LONG ServerObjectCount();
LONG ServerLockCount();
