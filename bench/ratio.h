// Ratios between benchmarks of one run: ZQ_BENCH_RATIO("label", "BM_Slow",
// "BM_Fast", goal) prints BM_Slow's time per iteration divided by BM_Fast's
// after all benchmarks ran, with the goal (0 for none) beside it.
// ZQ_BENCH_RATIO_LESS("label", "BM_Slow", "BM_Part", "BM_Fast", goal) takes
// BM_Part's time off BM_Slow's first (a cost that is not the measured code's).
#pragma once

namespace zqbench {
int RegisterRatio(const char* label, const char* numerator, const char* denominator, double goal,
                  const char* subtrahend = nullptr);
// A report of its own, printed after the ratios.
int RegisterReport(void (*print)());
}  // namespace zqbench

#define ZQ_BENCH_CONCAT2(a, b) a##b
#define ZQ_BENCH_CONCAT(a, b) ZQ_BENCH_CONCAT2(a, b)
#define ZQ_BENCH_RATIO(label, num, den, goal) \
  static const int ZQ_BENCH_CONCAT(zq_ratio_, __LINE__) = ::zqbench::RegisterRatio(label, num, den, goal)
#define ZQ_BENCH_RATIO_LESS(label, num, less, den, goal) \
  static const int ZQ_BENCH_CONCAT(zq_ratio_, __LINE__) = ::zqbench::RegisterRatio(label, num, den, goal, less)
