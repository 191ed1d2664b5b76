// The general utility module stand-in: error reports, precision, automation
// object creation through a registered in-process server.
#include "host/utility.h"

#include <algorithm>
#include <map>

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

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const {
    return std::lexicographical_compare(reinterpret_cast<const BYTE*>(&a), reinterpret_cast<const BYTE*>(&a) + 16,
                                        reinterpret_cast<const BYTE*>(&b), reinterpret_cast<const BYTE*>(&b) + 16);
  }
};
std::map<CLSID, ClassObjectProvider, GuidLess>& Servers() {
  static std::map<CLSID, ClassObjectProvider, GuidLess> servers;
  return servers;
}
}  // namespace

const std::vector<ErrorReport>& ErrorJournal() { return Journal(); }
void ClearErrorJournal() { Journal().clear(); }
void SetErrorSink(ErrorSink sink) { g_sink = sink; }
long PrecisionCallCount() { return g_precisionCalls; }
const void* PrecisionLastModuleState() { return g_precisionState; }

void RegisterAutomationServer(REFCLSID clsid, ClassObjectProvider provider) {
  if (provider)
    Servers()[clsid] = provider;
  else
    Servers().erase(clsid);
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
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<unsigned short>((cw & ~0x0300u) | 0x0200u);
  __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
  ++host::g_precisionCalls;
  host::g_precisionState = AfxGetModuleState();
}

HRESULT CreateAutomationObject(REFCLSID clsid, REFIID dispatchIID, IUnknown* pOuter, IUnknown** ppInner) {
  if (!ppInner) return E_INVALIDARG;
  *ppInner = nullptr;
  auto it = host::Servers().find(clsid);
  if (it == host::Servers().end()) return REGDB_E_CLASSNOTREG;
  ComPtr<IClassFactory> classObject;
  HRESULT hr = it->second(clsid, IID_IClassFactory, classObject.put_void());
  if (FAILED(hr)) return hr;
  if (!classObject) return E_POINTER;
  ComPtr<IDispatchObjectFactory> factory;
  hr = classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, factory.put_void());
  if (FAILED(hr)) return hr;
  if (!factory) return E_POINTER;
  return factory->CreateAggregatedObject(pOuter, &dispatchIID, ppInner);
}
