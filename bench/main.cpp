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
};
std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> ratios;
  return ratios;
}

// Keeps the console output and remembers the time per iteration of each run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark; without, its one run.
      std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
        times_[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times_[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    if (Ratios().empty()) return;
    std::printf("\n%-60s %10s %10s\n", "ratio", "measured", "goal");
    for (const Ratio& r : Ratios()) {
      auto n = times_.find(r.numerator), d = times_.find(r.denominator);
      if (n == times_.end() || d == times_.end() || d->second == 0.0) continue;
      double numerator = n->second;
      if (!r.subtrahend.empty()) {
        auto less = times_.find(r.subtrahend);
        if (less == times_.end()) continue;
        numerator -= less->second;
      }
      const double value = numerator / d->second;
      if (r.goal > 0)
        std::printf("%-60s %10.2f %9.2fx %s\n", r.label.c_str(), value, r.goal, value <= r.goal ? "met" : "MISSED");
      else
        std::printf("%-60s %10.2f %10s\n", r.label.c_str(), value, "-");
    }
  }

 private:
  std::map<std::string, double> times_;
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
  Ratios().push_back({label, numerator, denominator, goal, subtrahend ? subtrahend : ""});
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
