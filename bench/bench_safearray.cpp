// The cost of the shared SAFEARRAY conversions: a client array of 100,000
// doubles made with CreateSafeArrayFromValues and read back with the host's
// GetValuesFromSafeArray, against a plain block allocated, filled and read
// with two copies.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/ordinals.h"
#include "ratio.h"

namespace {

// Two benchmarks move the same doubles from a shared source into a fresh block and on into an
// output vector sized before timing starts. One goes through a SAFEARRAY, the other through
// malloc, and their CPU times form the ratio registered last.
constexpr LONG kCount = 100000;

const std::vector<double>& Source() {
  // Built on the first call, which both benchmarks make before their timed loop, so filling it is
  // never measured.
  static const std::vector<double> values = [] {
    std::vector<double> v(kCount);
    for (LONG i = 0; i < kCount; ++i) v[static_cast<std::size_t>(i)] = i * 0.5;
    return v;
  }();
  return values;
}

void BM_SafeArrayDoublesRoundTrip(benchmark::State& state) {
  host::SetOrdinalJournalEnabled(false);
  const std::vector<double>& source = Source();
  std::vector<double> out(kCount);
  for (auto _ : state) {
    SAFEARRAY* array = nullptr;
    CreateSafeArrayFromValues(kCount, source.data(), VT_R8, &array);
    GetValuesFromSafeArray(array, kCount, out.data());
    // Destroyed inside the loop, so freeing is timed here as it is in the malloc baseline.
    SafeArrayDestroy(array);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SafeArrayDoublesRoundTrip);

void BM_MallocTwoCopies(benchmark::State& state) {
  const std::vector<double>& source = Source();
  std::vector<double> out(kCount);
  const std::size_t bytes = sizeof(double) * kCount;
  for (auto _ : state) {
    auto* block = static_cast<double*>(std::malloc(bytes));
    // Letting the pointer escape keeps the compiler from dropping the block and copying straight
    // from source to out.
    benchmark::DoNotOptimize(block);
    std::memcpy(block, source.data(), bytes);
    benchmark::ClobberMemory();
    std::memcpy(out.data(), block, bytes);
    std::free(block);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MallocTwoCopies);

}  // namespace

// The names must match the benchmark functions, since PrintRatios skips a ratio whose times it
// can't find. 30 us against 20 us gives 1.50, still "met".
ZQ_BENCH_RATIO("100,000 doubles: CreateSafeArrayFromValues + GetValuesFromSafeArray / malloc + two memcpy",
               "BM_SafeArrayDoublesRoundTrip", "BM_MallocTwoCopies", 1.5);
