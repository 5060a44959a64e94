#pragma once

// Google Benchmark's console output, keeping each run's time per iteration
// so that ratios against a baseline of the same run can be printed.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    // With repetitions, their median stands for the benchmark.
    for (const Run& R : Runs)
      if (R.run_type == Run::RT_Iteration || R.aggregate_name == "median")
        FTimes[R.run_name.function_name] = R.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Runs);
  }

  // Prints Name's time over Baseline's, when both ran.
  void PrintRatio(const std::string& Name, const std::string& Baseline) const {
    const auto Measured = FTimes.find(Name);
    const auto Base = FTimes.find(Baseline);
    if (Measured != FTimes.end() && Base != FTimes.end())
      std::printf("%s / %s: %.2f\n", Name.c_str(), Baseline.c_str(),
                  Measured->second / Base->second);
  }

private:
  std::map<std::string, double> FTimes;
};
