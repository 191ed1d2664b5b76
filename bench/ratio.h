// Ratios between benchmarks of one run: ZQ_BENCH_RATIO("label", "BM_Slow",
// "BM_Fast", goal) prints BM_Slow's CPU time per iteration divided by BM_Fast's
// after all benchmarks ran, with the goal (0 for none) beside it.
// ZQ_BENCH_RATIO_LESS("label", "BM_Slow", "BM_Part", "BM_Fast", goal) takes
// BM_Part's time off BM_Slow's first (a cost that is not the measured code's).
// ZQ_BENCH_RATIO_COUNTER("label", "BM_Both", "counter", goal) prints a ratio
// one benchmark measured itself (two calls timed in the same run) and gave as
// a counter: the median over the repetitions, or its one run.
#pragma once

namespace zqbench {
int RegisterRatio(const char* label, const char* numerator, const char* denominator, double goal,
                  const char* subtrahend = nullptr);
int RegisterCounterRatio(const char* label, const char* benchmark, const char* counter, double goal);
// A report of its own, printed after the ratios.
int RegisterReport(void (*print)());
}  // namespace zqbench

#define ZQ_BENCH_CONCAT2(a, b) a##b
#define ZQ_BENCH_CONCAT(a, b) ZQ_BENCH_CONCAT2(a, b)
#define ZQ_BENCH_RATIO(label, num, den, goal) \
  static const int ZQ_BENCH_CONCAT(zq_ratio_, __LINE__) = ::zqbench::RegisterRatio(label, num, den, goal)
#define ZQ_BENCH_RATIO_LESS(label, num, less, den, goal) \
  static const int ZQ_BENCH_CONCAT(zq_ratio_, __LINE__) = ::zqbench::RegisterRatio(label, num, den, goal, less)
#define ZQ_BENCH_RATIO_COUNTER(label, bench, counter, goal) \
  static const int ZQ_BENCH_CONCAT(zq_ratio_, __LINE__) = ::zqbench::RegisterCounterRatio(label, bench, counter, goal)
