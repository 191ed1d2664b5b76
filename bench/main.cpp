// Runs every benchmark, then prints the registered ratios side by side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ratio.h"

namespace zqbench {
namespace {
struct Ratio {
  std::string label, numerator, denominator;
  double goal;
  std::string subtrahend;  // empty: none
  std::string counter;     // not empty: the numerator benchmark's counter is the ratio
};
std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> ratios;
  return ratios;
}

// Keeps the console output and remembers the CPU time per iteration of each run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark; without, its one
      // run. Its CPU time (the thread's): on a machine with more work than
      // cores the wall clock also counts the scheduler's pauses.
      std::string name = run.run_name.function_name;
      if ((run.run_type == Run::RT_Iteration && run.repetitions <= 1) ||
          (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
        times_[name] = run.GetAdjustedCPUTime();
        for (const auto& [counter, value] : run.counters) counters_[name + "/" + counter] = value.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    if (Ratios().empty()) return;
    std::printf("\n%-60s %10s %10s\n", "ratio", "measured", "goal");
    for (const Ratio& r : Ratios()) {
      double value = 0;
      if (!r.counter.empty()) {
        auto c = counters_.find(r.numerator + "/" + r.counter);
        if (c == counters_.end()) continue;
        value = c->second;
      } else {
        auto n = times_.find(r.numerator), d = times_.find(r.denominator);
        if (n == times_.end() || d == times_.end() || d->second == 0.0) continue;
        double numerator = n->second;
        if (!r.subtrahend.empty()) {
          auto less = times_.find(r.subtrahend);
          if (less == times_.end()) continue;
          numerator -= less->second;
        }
        value = numerator / d->second;
      }
      if (r.goal > 0)
        std::printf("%-60s %10.2f %9.2fx %s\n", r.label.c_str(), value, r.goal, value <= r.goal ? "met" : "MISSED");
      else
        std::printf("%-60s %10.2f %10s\n", r.label.c_str(), value, "-");
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;  // "benchmark/counter"
};
}  // namespace

std::vector<void (*)()>& Reports() {
  static std::vector<void (*)()> reports;
  return reports;
}

int RegisterReport(void (*print)()) {
  Reports().push_back(print);
  return static_cast<int>(Reports().size());
}

int RegisterRatio(const char* label, const char* numerator, const char* denominator, double goal,
                  const char* subtrahend) {
  Ratios().push_back({label, numerator, denominator, goal, subtrahend ? subtrahend : "", ""});
  return static_cast<int>(Ratios().size());
}

int RegisterCounterRatio(const char* label, const char* benchmark, const char* counter, double goal) {
  Ratios().push_back({label, benchmark, "", goal, "", counter});
  return static_cast<int>(Ratios().size());
}
}  // namespace zqbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zqbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  for (void (*print)() : zqbench::Reports()) print();
  benchmark::Shutdown();
  return 0;
}
