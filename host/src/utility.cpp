// The general utility module stand-in: error reports, precision, automation
// object creation through a registered in-process server.
#include "host/utility.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "ole/afx.h"
#include "ziqlon/server.h"

namespace host {
namespace {
std::vector<ErrorReport>& Journal() {
  static std::vector<ErrorReport> journal;
  return journal;
}
ErrorSink g_sink = nullptr;
long g_precisionCalls = 0;
const void* g_precisionState = nullptr;

// A registered in-process server: its class-object provider and, once asked
// for, the class object the host keeps for later creations (as a host keeps
// the class objects it uses).
struct Server {
  ClassObjectProvider provider = nullptr;
  ComPtr<IClassFactory> classObject;
};
// A host registers a handful of servers and looks one up on every creation:
// a short list of their class identifiers, compared as two 64-bit words
// each, beside each server (which stays where it is while registered, even
// when the list grows during a creation).
struct Registered {
  std::uint64_t clsid[2];
  std::unique_ptr<Server> server;
};
void WordsOf(const CLSID& clsid, std::uint64_t words[2]) {
  std::memcpy(&words[0], &clsid, sizeof words[0]);
  std::memcpy(&words[1], reinterpret_cast<const BYTE*>(&clsid) + sizeof words[0], sizeof words[1]);
}
// Never destroyed: the class objects it keeps belong to libraries that may be
// finalised before this one at exit.
std::vector<Registered>& Servers() {
  static auto* servers = new std::vector<Registered>;
  return *servers;
}
// The entry of a class identifier, or null.
Registered* FindRegistered(const CLSID& clsid) {
  std::uint64_t key[2];
  WordsOf(clsid, key);
  for (Registered& entry : Servers())
    if (((entry.clsid[0] ^ key[0]) | (entry.clsid[1] ^ key[1])) == 0) return &entry;
  return nullptr;
}
}  // namespace

const std::vector<ErrorReport>& ErrorJournal() { return Journal(); }
void ClearErrorJournal() { Journal().clear(); }
void SetErrorSink(ErrorSink sink) { g_sink = sink; }
long PrecisionCallCount() { return g_precisionCalls; }
const void* PrecisionLastModuleState() { return g_precisionState; }

void RegisterAutomationServer(REFCLSID clsid, ClassObjectProvider provider) {
  std::vector<Registered>& servers = Servers();
  Registered* found = FindRegistered(clsid);
  std::unique_ptr<Server> replaced;  // released once the list is as it will stay
  if (!provider) {
    if (!found) return;
    replaced = std::move(found->server);
    servers.erase(servers.begin() + (found - servers.data()));
    return;
  }
  if (found) {
    replaced = std::exchange(found->server, std::make_unique<Server>());
  } else {
    found = &servers.emplace_back(Registered{{}, std::make_unique<Server>()});
    WordsOf(clsid, found->clsid);
  }
  found->server->provider = provider;
}

}  // namespace host

HRESULT HRerrEx(const void*, const void*, HRESULT hr, const void*, const char* sourcePath, int line,
                const char* memberName) {
  host::ErrorReport report{hr, sourcePath ? sourcePath : "", line, memberName ? memberName : ""};
  host::Journal().push_back(report);
  if (host::g_sink) host::g_sink(report);
  return hr;
}

void Jsetdefaultprecision53() {
#if defined(__x86_64__) || defined(__i386__)
  // Precision control bits 8-9 of the x87 control word: 10b selects 53 bits.
  // Loading the control word is slow; it is loaded only when it changes.
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  const auto wanted = static_cast<unsigned short>((cw & ~0x0300u) | 0x0200u);
  if (wanted != cw) __asm__ volatile("fldcw %0" : : "m"(wanted));
#endif
  ++host::g_precisionCalls;
  host::g_precisionState = AfxGetModuleState();
}

HRESULT CreateAutomationObject(REFCLSID clsid, REFIID dispatchIID, IUnknown* pOuter, IUnknown** ppInner) {
  if (!ppInner) return E_INVALIDARG;
  *ppInner = nullptr;
  host::Registered* entry = host::FindRegistered(clsid);
  if (!entry) return REGDB_E_CLASSNOTREG;
  host::Server* server = entry->server.get();
  HRESULT hr = S_OK;
  ComPtr<IClassFactory>& classObject = server->classObject;
  if (!classObject) {
    hr = server->provider(clsid, IID_IClassFactory, classObject.put_void());
    if (FAILED(hr)) return hr;
    if (!classObject) return E_POINTER;
  }
  ComPtr<IDispatchObjectFactory> factory;
  hr = classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, factory.put_void());
  if (FAILED(hr)) return hr;
  if (!factory) return E_POINTER;
  return factory->CreateAggregatedObject(pOuter, &dispatchIID, ppInner);
}

HRESULT JCoCreateInstance(REFCLSID clsid, IUnknown* pOuter, DWORD context, REFIID riid, void** ppv, LONG flag) {
  return host::CallOrdinal<host::Module::GeneralUtility, host::kJCoCreateInstance>(clsid, pOuter, context, riid, ppv,
                                                                                   flag);
}

HRESULT GetDefaultUnits(LONG unitType, LONG* unit) {
  return host::CallOrdinal<host::Module::GeneralUtility, host::kGetDefaultUnits>(unitType, unit);
}

HRESULT ConvertUnitToUnit(LONG unitType, double value, LONG fromUnit, LONG toUnit, double* result) {
  return host::CallOrdinal<host::Module::GeneralUtility, host::kConvertUnitToUnit>(unitType, value, fromUnit, toUnit,
                                                                                   result);
}

ULONG GetUnitId(LONG unitType, LONG flags, const GUserText* name) {
  return host::CallOrdinal<host::Module::GeneralUtility, host::kGetUnitId>(unitType, flags, name);
}

HRESULT ConvertUnitToDbu(LONG unitType, double value, double* result) {
  return host::CallOrdinal<host::Module::GeneralUtility, host::kConvertUnitToDbu>(unitType, value, result);
}

HRESULT HMakePersistent(IUnknown* owner, IUnknown* object, void* reserved1, void* reserved2, REFGUID persistId) {
  return host::CallOrdinal<host::Module::GeneralUtility, host::kHMakePersistent>(owner, object, reserved1, reserved2,
                                                                                 persistId);
}
