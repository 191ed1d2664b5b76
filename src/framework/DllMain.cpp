// The library's entry points: DllGetClassObject, DllCanUnloadNow, the class
// object, and the process-wide counters and factory.
#include <cstdint>
#include <cstring>

#include "Factory.h"

#define ZQ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// IsEqualGUID's answer, inline: the host goes through the class object on
// every creation.
bool SameGuid(REFGUID a, REFGUID b) noexcept {
  std::uint64_t x[2], y[2];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// Plain counters: the library is called on the host's thread only.
LONG g_cObjects = 0;  // class objects alive, plus one per successful DllGetClassObject
LONG g_cLocks = 0;    // LockServer(TRUE) minus LockServer(FALSE); no lower bound
CPartDispatchObjectFactory* g_pFactory = nullptr;  // holds one reference while set

// The class object: a new one per DllGetClassObject, never shared.
class CPartClassFactory final : public IClassFactory {
 public:
  CPartClassFactory() { ++g_cObjects; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override try {
    ZQ_METHOD_FRAME();
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!SameGuid(riid, IID_IUnknown) && !SameGuid(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  } ZQ_MEMBER_CATCH

  STDMETHODIMP_(ULONG) AddRef() override {
    ZQ_METHOD_FRAME();
    return static_cast<ULONG>(++m_cRef);
  }

  // At a count of 1 the class object is destroyed, and with it the process's
  // factory reference: the next CreateInstance builds a new factory.
  STDMETHODIMP_(ULONG) Release() override {
    ZQ_METHOD_FRAME();
    if (m_cRef == 1) {
      --g_cObjects;
      if (g_pFactory) {
        g_pFactory->Release();
        g_pFactory = nullptr;
      }
      delete this;
      return 0;
    }
    return static_cast<ULONG>(--m_cRef);
  }

  // The outer object is ignored: the factory is never aggregated. (The host
  // asks for the factory's interface, compared first.)
  STDMETHODIMP CreateInstance(IUnknown* /*pUnkOuter*/, REFIID riid, void** ppv) override try {
    ZQ_METHOD_FRAME();
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!SameGuid(riid, IID_IDispatchObjectFactory) && !SameGuid(riid, IID_IUnknown)) return E_NOINTERFACE;
    if (!g_pFactory) {
      CPartDispatchObjectFactory* factory = new (std::nothrow) CPartDispatchObjectFactory();
      if (!factory) return E_OUTOFMEMORY;
      factory->AddRef();
      g_pFactory = factory;
    }
    *ppv = g_pFactory->TakeReference();
    return S_OK;
  } ZQ_MEMBER_CATCH

  STDMETHODIMP LockServer(BOOL fLock) override {
    ZQ_METHOD_FRAME();
    if (fLock)
      ++g_cLocks;
    else
      --g_cLocks;
    return S_OK;
  }

 private:
  LONG m_cRef = 0;
};

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

// The loader's notification: nothing beyond the frame, for every reason.
BOOL WINAPI DllMain(HINSTANCE /*hInstance*/, DWORD /*reason*/, LPVOID /*reserved*/) {
  ZQ_METHOD_FRAME();
  return TRUE;
}

__attribute__((constructor)) void OnLoad() { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }
__attribute__((destructor)) void OnUnload() { DllMain(nullptr, DLL_PROCESS_DETACH, nullptr); }
}  // namespace

ZQ_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) try {
  ZQ_METHOD_FRAME();
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!SameGuid(riid, IID_IUnknown) && !SameGuid(riid, IID_IClassFactory)) return E_NOINTERFACE;
  if (!SameGuid(rclsid, CLSID_AutomationServer)) return E_FAIL;
  CPartClassFactory* classObject = new (std::nothrow) CPartClassFactory();
  if (!classObject) return E_OUTOFMEMORY;
  *ppv = static_cast<IClassFactory*>(classObject);
  classObject->AddRef();
  ++g_cObjects;
  return S_OK;
} ZQ_MEMBER_CATCH

ZQ_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  ZQ_METHOD_FRAME();
  return (g_cObjects != 0 || g_cLocks != 0) ? S_FALSE : S_OK;
}

LONG ServerObjectCount() { return g_cObjects; }
LONG ServerLockCount() { return g_cLocks; }
