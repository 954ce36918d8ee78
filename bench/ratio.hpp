// Runs the registered benchmarks and, after Google Benchmark's table, prints one line per
// comparison of ours against a peer measured in the same run:
//   ratio <name> ours/peer = <x.xx>   (ours <t> ms, peer <t> ms, median of N)
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tamsel_bench {

struct Comparison {
  std::string name;  // printed name of the comparison
  std::string ours;  // benchmark name of our code
  std::string peer;  // benchmark name of the peer
};

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // No colour: its escape codes would stand before the ratio lines.
  RecordingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        double ms = run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
        times_[run.run_name.str()].push_back(ms);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Median of the repetitions of one benchmark, and how many there were.
  bool median(const std::string& name, double& ms, std::size_t& n) const {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return false;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    n = v.size();
    ms = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return true;
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

// Call from main after registering benchmarks. Repetitions default to 5 unless given.
inline int run(int argc, char** argv, const std::vector<Comparison>& comparisons) {
  std::vector<char*> args(argv, argv + argc);
  bool has_reps = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) has_reps = true;
  }
  static char reps[] = "--benchmark_repetitions=5";
  if (!has_reps) args.push_back(reps);
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Comparison& c : comparisons) {
    double ours = 0, peer = 0;
    std::size_t n_ours = 0, n_peer = 0;
    if (!reporter.median(c.ours, ours, n_ours) || !reporter.median(c.peer, peer, n_peer)) continue;
    std::printf("ratio %s ours/peer = %.2f   (ours %.4f ms, peer %.4f ms, median of %zu)\n",
                c.name.c_str(), peer > 0 ? ours / peer : 0.0, ours, peer, std::min(n_ours, n_peer));
  }
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tamsel_bench
