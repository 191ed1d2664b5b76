// The dispatch-object factory: holds the type library and creates the
// automation object of a dispatch-interface identifier over a host object.
#pragma once

#include <vector>

#include "Aggregate.h"
#include "ziqlon/server.h"

struct ObjectMapRow;

class CPartDispatchObjectFactory final : public IDispatchObjectFactory {
 public:
  // Loads the type library: from the registration table first, then from the
  // file "PART.tlb" beside the library. Without either, every creation fails.
  CPartDispatchObjectFactory();

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateAggregatedObject(IUnknown* pOuter, const IID* pDispatchIID, IUnknown** ppInner) override;

  // The type information of a row's dispatch interface, not counted: looked
  // up in the type library on a class's first creation and kept by the
  // factory until it is destroyed. A failed lookup is reported and not kept.
  HRESULT GetTypeInfoFromDispatchIID(const ObjectMapRow& row, ITypeInfo** ppTypeInfo);

  bool HasTypeLibrary() const { return m_pTypeLib != nullptr; }
  // One more reference, as the factory's IDispatchObjectFactory (its IUnknown
  // too), taken inside a frame already open: the class object's hand-out.
  IDispatchObjectFactory* TakeReference() {
    ++m_cRef;
    return this;
  }

 private:
  ~CPartDispatchObjectFactory();

  LONG m_cRef = 0;
  ITypeLib* m_pTypeLib = nullptr;
  std::vector<ITypeInfo*> m_typeInfos;  // by object-map position; each counted once, null until looked up
};

// The counters behind DllCanUnloadNow: class objects alive plus one per
// successful DllGetClassObject, and LockServer's balance. Not exported; the
// library's own tests read them.
LONG ServerObjectCount();
LONG ServerLockCount();
