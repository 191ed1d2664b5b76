// Two calls timed alternating within one benchmark run, for a ratio that
// holds on a shared machine: the load changes between two benchmarks' runs
// (a time per call half again as long in one run as in the next is common),
// so the two times of a ratio are taken in the same stretch of time.
//
// Every iteration runs a block of each call (which one goes first
// alternates too) and times each block with the steady clock. The clock is
// read twice per block on both sides; a block must be long enough that the
// reads (some tens of nanoseconds) vanish beside it, or they pull the ratio
// towards 1.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace zqbench {

struct AlternatingNames {
  const char* slow;   // counter of the slow call's time per call, in ns ("late_ns")
  const char* fast;   // the fast call's ("early_ns")
  const char* ratio;  // counter of slow / fast ("late/early")
};

// Runs slow() and fast() (each returns false when the call failed) in blocks
// of `block` calls each per iteration. False, with the run marked as failed,
// when a call failed; otherwise the counters hold the time per call of each
// and their ratio. Iterations are pairs of blocks: benchmark's own time per
// iteration is both blocks' time.
template <class Slow, class Fast>
bool Alternate(benchmark::State& state, int block, Slow&& slow, Fast&& fast, const AlternatingNames& names) {
  using Clock = std::chrono::steady_clock;
  Clock::duration slowTime{}, fastTime{};
  auto run = [block](auto& call, Clock::duration* time) {
    const Clock::time_point start = Clock::now();
    bool made = true;
    for (int k = 0; k < block; ++k) made = call() && made;
    *time += Clock::now() - start;
    return made;
  };
  bool slowFirst = false;
  for (auto _ : state) {
    const bool made = slowFirst ? run(slow, &slowTime) && run(fast, &fastTime)
                                : run(fast, &fastTime) && run(slow, &slowTime);
    if (!made) {
      state.SkipWithError("a call failed");
      return false;
    }
    slowFirst = !slowFirst;
  }
  const double calls = static_cast<double>(state.iterations()) * block;
  if (calls == 0 || fastTime.count() == 0) return true;
  state.counters[names.slow] = std::chrono::duration<double, std::nano>(slowTime).count() / calls;
  state.counters[names.fast] = std::chrono::duration<double, std::nano>(fastTime).count() / calls;
  state.counters[names.ratio] =
      std::chrono::duration<double>(slowTime).count() / std::chrono::duration<double>(fastTime).count();
  return true;
}

}  // namespace zqbench
