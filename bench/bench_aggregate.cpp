// The cost of the aggregate: a member called early-bound through the
// automation object against the host's own virtual call, the factory's
// creation of an aggregate against allocating and freeing the same object,
// and the host's own way of making one against the factory's. The creation
// ratios come from the two ways alternating within one run
// (BM_CreateAggregatedObjectAlternating, BM_CreateAutomationObjectAlternating);
// the lone runs give each one's time.
#include <benchmark/benchmark.h>

#include "framework/Factory.h"
#include "host/ordinals.h"
#include "host/utility.h"
#include "idl/documents.h"
#include "alternate.h"
#include "internal/collections.h"
#include "ratio.h"

HRESULT ObjectMapCreator_CDVorbarFeatures(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);
extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);

namespace {

// A host feature list of the docked pane with a fixed count.
class HostPaneList final : public IVorbarFeaturesInternal {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IVorbarFeaturesInternal)) {
      *ppv = static_cast<IVorbarFeaturesInternal*>(this);
      ++refs_;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs_); }
  STDMETHODIMP GetApplication(IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetParent(IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetCount(LONG* count) override {
    *count = 42;
    return S_OK;
  }
  STDMETHODIMP GetEnumerator(IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetItem(VARIANT, IUnknown**) override { return E_NOTIMPL; }

 private:
  LONG refs_ = 1;
};

struct Session {
  Session() {
    host::SetOrdinalJournalEnabled(false);
    factory = new CPartDispatchObjectFactory();
    factory->AddRef();
    factory->CreateAggregatedObject(&list, &DIID_VorbarFeatures, inner.put());
    if (inner) inner->QueryInterface(IID_IVorbarFeaturesAuto, automation.put_void());
  }
  ~Session() {
    automation = nullptr;
    inner = nullptr;
    factory->Release();
  }
  HostPaneList list;
  CPartDispatchObjectFactory* factory = nullptr;
  ComPtr<IUnknown> inner;
  ComPtr<IVorbarFeaturesAuto> automation;
};

Session& TheSession() {
  static Session session;
  return session;
}

void BM_HostVirtualCall(benchmark::State& state) {
  IVorbarFeaturesInternal* list = &TheSession().list;
  benchmark::DoNotOptimize(list);  // a call through the vtable, as the library makes it
  LONG count = 0;
  for (auto _ : state) {
    list->GetCount(&count);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_HostVirtualCall);

// What the host itself spends on a member's internal call: asking its object
// for the internal interface, the call, and the release.
void BM_HostQueryCallRelease(benchmark::State& state) {
  IUnknown* object = &TheSession().list;
  benchmark::DoNotOptimize(object);
  LONG count = 0;
  for (auto _ : state) {
    IVorbarFeaturesInternal* list = nullptr;
    object->QueryInterface(IID_IVorbarFeaturesInternal, reinterpret_cast<void**>(&list));
    list->GetCount(&count);
    list->Release();
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_HostQueryCallRelease);

// The host's precision call, which every member makes: the host's cost, not
// the library's.
void BM_HostPrecisionCall(benchmark::State& state) {
  for (auto _ : state) Jsetdefaultprecision53();
}
BENCHMARK(BM_HostPrecisionCall);

void BM_EarlyBoundThroughAggregate(benchmark::State& state) {
  IVorbarFeaturesAuto* automation = TheSession().automation.Get();
  if (!automation) {
    state.SkipWithError("no automation object (is PART.tlb beside the program?)");
    return;
  }
  LONG count = 0;
  for (auto _ : state) {
    automation->get_Count(&count);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_EarlyBoundThroughAggregate);

// The factory's aggregate made and released; false when none was made.
bool CreateAndRelease(Session& s) {
  IUnknown* inner = nullptr;
  s.factory->CreateAggregatedObject(&s.list, &DIID_VorbarFeatures, &inner);
  if (!inner) return false;
  inner->Release();
  return true;
}

void BM_CreateAggregatedObject(benchmark::State& state) {
  Session& s = TheSession();
  for (auto _ : state) CreateAndRelease(s);
}
BENCHMARK(BM_CreateAggregatedObject);

// The host's own way of making an automation object: a class object, the
// factory behind it and the aggregate, on every call. The session's objects
// keep the type library loaded (as any live automation object of a host
// session does), so a new factory finds it already loaded.
bool CreateAutomationAndRelease(Session& s) {
  IUnknown* inner = nullptr;
  CreateAutomationObject(CLSID_AutomationServer, DIID_VorbarFeatures, &s.list, &inner);
  if (!inner) return false;
  inner->Release();
  return true;
}

void BM_CreateAutomationObject(benchmark::State& state) {
  Session& s = TheSession();
  host::RegisterAutomationServer(CLSID_AutomationServer, &DllGetClassObject);
  for (auto _ : state) CreateAutomationAndRelease(s);
  host::RegisterAutomationServer(CLSID_AutomationServer, nullptr);
}
BENCHMARK(BM_CreateAutomationObject);

// The same class allocated and freed without the factory's lookup or a
// standard dispatch object.
bool NewAndDelete(Session& s) {
  AggregatableBase* object = nullptr;
  ObjectMapCreator_CDVorbarFeatures(&s.list, nullptr, &object);
  if (!object) return false;
  IUnknown* inner = object->InnerIUnknown();
  inner->AddRef();
  inner->Release();
  return true;
}

void BM_NewDeleteSameObject(benchmark::State& state) {
  Session& s = TheSession();
  for (auto _ : state) NewAndDelete(s);
}
BENCHMARK(BM_NewDeleteSameObject);

// The two above alternating in blocks within one run (alternate.h), for
// their ratio; every host reference given back. A block of the faster takes
// a third of a millisecond or more.
constexpr int kCreateBlock = 4096;
void BM_CreateAggregatedObjectAlternating(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.automation) {
    state.SkipWithError("no automation object (is PART.tlb beside the program?)");
    return;
  }
  const ULONG refs = s.list.AddRef() - 1;
  s.list.Release();
  if (!zqbench::Alternate(
          state, kCreateBlock, [&s] { return CreateAndRelease(s); }, [&s] { return NewAndDelete(s); },
          {"create_ns", "new_ns", "create/new"}))
    return;
  const ULONG after = s.list.AddRef() - 1;
  s.list.Release();
  if (after != refs) state.SkipWithError("the host object's references did not come back");
}
BENCHMARK(BM_CreateAggregatedObjectAlternating);

// The host's CreateAutomationObject and the factory's CreateAggregatedObject
// alternating in blocks within one run, for their ratio.
void BM_CreateAutomationObjectAlternating(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.automation) {
    state.SkipWithError("no automation object (is PART.tlb beside the program?)");
    return;
  }
  host::RegisterAutomationServer(CLSID_AutomationServer, &DllGetClassObject);
  zqbench::Alternate(
      state, kCreateBlock, [&s] { return CreateAutomationAndRelease(s); }, [&s] { return CreateAndRelease(s); },
      {"automation_ns", "create_ns", "automation/create"});
  host::RegisterAutomationServer(CLSID_AutomationServer, nullptr);
}
BENCHMARK(BM_CreateAutomationObjectAlternating);

ZQ_BENCH_RATIO("early-bound member through the aggregate / host virtual call", "BM_EarlyBoundThroughAggregate",
               "BM_HostVirtualCall", 0);
ZQ_BENCH_RATIO_LESS("early-bound member less the host's precision call / host QueryInterface + call + Release",
                    "BM_EarlyBoundThroughAggregate", "BM_HostPrecisionCall", "BM_HostQueryCallRelease", 4.0);
ZQ_BENCH_RATIO_COUNTER("host CreateAutomationObject / CreateAggregatedObject", "BM_CreateAutomationObjectAlternating",
                       "automation/create", 1.5);
ZQ_BENCH_RATIO_COUNTER("CreateAggregatedObject + Release / new + delete of the object",
                       "BM_CreateAggregatedObjectAlternating", "create/new", 2.0);

}  // namespace
