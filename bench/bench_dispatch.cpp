// The cost of late binding: a plain virtual call, the same member called
// early-bound through its automation interface, Invoke with a DISPID the
// caller kept, GetIDsOfNames followed by Invoke, and the heap allocations of
// an Invoke with 0 to 8 scalar arguments. The ratios of Invoke to the
// early-bound call and of GetIDsOfNames + Invoke to Invoke come from the two
// calls alternating within one run (BM_DispatchInvokeAlternating,
// BM_DispatchNamesAndInvokeAlternating); the lone runs give each call's time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

#include "probe.h"
#include "ole/invokestub.h"
#include "alternate.h"
#include "ole/propvarutil.h"
#include "ratio.h"

// ---------------------------------------------------------------- counting allocations
//
// Every malloc of the process (operator new included) goes through here and
// on to the C library's allocator; calls are counted while g_counting is set.
// Under AddressSanitizer the sanitizer owns malloc and nothing is counted.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}
constexpr bool kCountsAllocations = true;
#else
constexpr bool kCountsAllocations = false;
#endif

namespace {

using zqprobe::Probe;

constexpr DISPID kAdd = 19;
constexpr DISPID kArgs0 = 40;

// A class with the same member that is not an automation object.
struct PlainAdder {
  virtual long Add(long a, long b) = 0;
};
struct PlainAdderImpl final : PlainAdder {
  long Add(long a, long b) override { return a + b; }
};

struct Session {
  Session() {
    if (FAILED(LoadTypeLib(OLESTR("ZQTEST.tlb"), lib.put()))) return;
    ComPtr<ITypeInfo> ti;
    if (FAILED(lib->GetTypeInfoOfGuid(DIID_DZqProbe, ti.put()))) return;
    probe = new Probe(ti.Get());
    if (FAILED(probe->QueryInterface(IID_IDispatch, disp.put_void()))) disp = nullptr;
  }
  ~Session() {
    disp = nullptr;
    delete probe;
  }
  ComPtr<ITypeLib> lib;
  Probe* probe = nullptr;
  ComPtr<IDispatch> disp;
};

Session& Shared() {
  static Session session;
  return session;
}

bool Ready(benchmark::State& state) {
  if (Shared().disp) return true;
  state.SkipWithError("ZQTEST.tlb could not be loaded");
  return false;
}

void BM_DispatchDirectVirtualCall(benchmark::State& state) {
  PlainAdderImpl impl;
  PlainAdder* adder = &impl;
  long a = 1, b = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(adder);
    long sum = adder->Add(a, b);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DispatchDirectVirtualCall);

void BM_DispatchEarlyBound(benchmark::State& state) {
  if (!Ready(state)) return;
  IZqProbe* probe = Shared().probe;
  for (auto _ : state) {
    benchmark::DoNotOptimize(probe);
    LONG sum = 0;
    probe->Add(1, 2, &sum);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DispatchEarlyBound);

// The arguments of Add(1, 2), reversed as a client passes them, and the result.
struct AddCall {
  VARIANT args[2];
  DISPPARAMS params{args, nullptr, 2, 0};
  VARIANT result;
  AddCall() {
    InitVariantFromInt32(2, &args[0]);
    InitVariantFromInt32(1, &args[1]);
    VariantInit(&result);
  }
};

void BM_DispatchInvoke(benchmark::State& state) {
  if (!Ready(state)) return;
  IDispatch* disp = Shared().disp.Get();
  AddCall call;
  for (auto _ : state) {
    disp->Invoke(kAdd, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, &call.result, nullptr, nullptr);
    benchmark::DoNotOptimize(call.result.lVal);
  }
}
BENCHMARK(BM_DispatchInvoke);

// The same Invoke on the general road (each argument prepared on its own, the
// call made as DispCallFunc makes it): Invoke before the typed calls.
void BM_DispatchInvokeGeneralRoad(benchmark::State& state) {
  if (!Ready(state)) return;
  IDispatch* disp = Shared().disp.Get();
  AddCall call;
  ZqUseInvokeStubs(FALSE);
  for (auto _ : state) {
    disp->Invoke(kAdd, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, &call.result, nullptr, nullptr);
    benchmark::DoNotOptimize(call.result.lVal);
  }
  ZqUseInvokeStubs(TRUE);
}
BENCHMARK(BM_DispatchInvokeGeneralRoad);

// The ratio of the two calls above, alternating in blocks within one run
// (alternate.h). The early-bound call takes a few nanoseconds, so a block is
// a hundred thousand calls (a third of a millisecond or more: the clock's
// reads stay far below 1% of it). Both calls must succeed and give 1 + 2.
constexpr int kCallBlock = 131072;
void BM_DispatchInvokeAlternating(benchmark::State& state) {
  if (!Ready(state)) return;
  IZqProbe* probe = Shared().probe;
  IDispatch* disp = Shared().disp.Get();
  AddCall call;
  LONG sum = 0;
  auto early = [&] {
    benchmark::DoNotOptimize(probe);
    const HRESULT hr = probe->Add(1, 2, &sum);
    benchmark::DoNotOptimize(sum);
    return hr == S_OK;
  };
  auto late = [&] {
    const HRESULT hr =
        disp->Invoke(kAdd, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, &call.result, nullptr, nullptr);
    benchmark::DoNotOptimize(call.result.lVal);
    return hr == S_OK;
  };
  if (!zqbench::Alternate(state, kCallBlock, late, early, {"invoke_ns", "early_ns", "invoke/early"})) return;
  if (state.iterations() > 0 && (sum != 3 || call.result.vt != VT_I4 || call.result.lVal != 3))
    state.SkipWithError("a call did not give 1 + 2");
}
BENCHMARK(BM_DispatchInvokeAlternating);

void BM_DispatchNamesAndInvoke(benchmark::State& state) {
  if (!Ready(state)) return;
  IDispatch* disp = Shared().disp.Get();
  OLECHAR name[] = u"add";
  LPOLESTR names[] = {name};
  AddCall call;
  for (auto _ : state) {
    DISPID id = DISPID_UNKNOWN;
    disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, &call.result, nullptr, nullptr);
    benchmark::DoNotOptimize(call.result.lVal);
  }
}
BENCHMARK(BM_DispatchNamesAndInvoke);

// GetIDsOfNames + Invoke and Invoke alone alternating in blocks within one
// run, for their ratio.
void BM_DispatchNamesAndInvokeAlternating(benchmark::State& state) {
  if (!Ready(state)) return;
  IDispatch* disp = Shared().disp.Get();
  OLECHAR name[] = u"add";
  LPOLESTR names[] = {name};
  AddCall call;
  auto byName = [&] {
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (hr == S_OK)
      hr = disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, &call.result, nullptr, nullptr);
    benchmark::DoNotOptimize(call.result.lVal);
    return hr == S_OK;
  };
  auto kept = [&] {
    const HRESULT hr =
        disp->Invoke(kAdd, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, &call.result, nullptr, nullptr);
    benchmark::DoNotOptimize(call.result.lVal);
    return hr == S_OK;
  };
  zqbench::Alternate(state, kCallBlock, byName, kept, {"names_invoke_ns", "invoke_ns", "names+invoke/invoke"});
}
BENCHMARK(BM_DispatchNamesAndInvokeAlternating);

// Invoke of ArgsN: N scalar arguments, longs and doubles alternating.
void BM_DispatchInvokeArgs(benchmark::State& state) {
  if (!Ready(state)) return;
  IDispatch* disp = Shared().disp.Get();
  const UINT n = static_cast<UINT>(state.range(0));
  VARIANT args[8];
  for (UINT k = 0; k < n; ++k) {  // reversed: the first declared is the last
    VARIANT& v = args[n - 1 - k];
    if (k % 2 == 0) {
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(k);
    } else {
      v.vt = VT_R8;
      v.dblVal = k + 0.5;
    }
  }
  DISPPARAMS dp{n ? args : nullptr, nullptr, n, 0};
  VARIANT result;
  result.vt = VT_EMPTY;
  const DISPID id = kArgs0 + static_cast<DISPID>(n);
  disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);  // warm
  g_allocations = 0;
  g_counting = true;
  for (auto _ : state) disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
  g_counting = false;
  if (kCountsAllocations)
    state.counters["allocs_per_invoke"] =
        static_cast<double>(g_allocations.load()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DispatchInvokeArgs)->DenseRange(0, 8);

ZQ_BENCH_RATIO_COUNTER("Invoke (kept DISPID) / early-bound call", "BM_DispatchInvokeAlternating",
                       "invoke/early", 8.0);
ZQ_BENCH_RATIO_COUNTER("GetIDsOfNames + Invoke / Invoke", "BM_DispatchNamesAndInvokeAlternating",
                       "names+invoke/invoke", 1.5);
ZQ_BENCH_RATIO("Invoke on the general road (as before the typed calls) / early-bound call", "BM_DispatchInvokeGeneralRoad",
               "BM_DispatchEarlyBound", 0);
ZQ_BENCH_RATIO("early-bound call / plain virtual call", "BM_DispatchEarlyBound", "BM_DispatchDirectVirtualCall", 0);
ZQ_BENCH_RATIO("Invoke of 8 scalars / Invoke of none", "BM_DispatchInvokeArgs/8", "BM_DispatchInvokeArgs/0", 0);

}  // namespace
