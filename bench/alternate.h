// Two calls timed alternating within one benchmark run, for a ratio that
// holds on a shared machine: the load changes between two benchmarks' runs
// (a time per call half again as long in one run as in the next is common),
// so the two times of a ratio are taken in the same stretch of time.
//
// Every iteration runs a block of each call (which one goes first
// alternates too) and times each block with the thread's CPU clock: on a
// machine with more work than cores the scheduler takes the core away for
// milliseconds at a time, and on the wall clock a few such pauses in the
// short blocks of the fast call move the ratio by a tenth. The clock is read
// twice per block (a few hundred nanoseconds a read, a system call); a block
// must be long enough, a third of a millisecond or more, that the reads
// vanish beside it, or they pull the ratio towards 1.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace zqbench {

struct AlternatingNames {
  const char* slow;   // counter of the slow call's time per call, in ns ("late_ns")
  const char* fast;   // the fast call's ("early_ns")
  const char* ratio;  // counter of slow / fast ("late/early")
};

// The CPU time the calling thread has run, in nanoseconds.
inline double ThreadNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Runs slow() and fast() (each returns false when the call failed) in blocks
// of `block` calls each per iteration. False, with the run marked as failed,
// when a call failed; otherwise the counters hold the CPU time per call of
// each and their ratio. Iterations are pairs of blocks: benchmark's own time
// per iteration is both blocks' time.
template <class Slow, class Fast>
bool Alternate(benchmark::State& state, int block, Slow&& slow, Fast&& fast, const AlternatingNames& names) {
  double slowTime = 0, fastTime = 0;
  auto run = [block](auto& call, double* time) {
    const double start = ThreadNanoseconds();
    bool made = true;
    for (int k = 0; k < block; ++k) made = call() && made;
    *time += ThreadNanoseconds() - start;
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
  if (calls == 0 || fastTime <= 0) return true;
  state.counters[names.slow] = slowTime / calls;
  state.counters[names.fast] = fastTime / calls;
  state.counters[names.ratio] = slowTime / fastTime;
  return true;
}

}  // namespace zqbench
