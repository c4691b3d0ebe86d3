// The test network of the GigE benchmarks: the two namespaces of NetBench,
// the sysfs fixture of their adapters in a folder of its own, and the GigE
// probe pointed at it for the benchmark's lifetime.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "peers/gige_sim/net_bench.h"
#include "platform/linux/gige/net/linux.h"
#include "platform/linux/system/system_probe.h"

namespace bcam::gigesim {

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class GigeBenchNet {
 public:
  GigeBenchNet() = default;
  GigeBenchNet(const GigeBenchNet&) = delete;
  GigeBenchNet& operator=(const GigeBenchNet&) = delete;
  ~GigeBenchNet() {
    if (!dir_.empty()) {
      SetGigeProbe(nullptr);
      std::filesystem::remove_all(dir_);
    }
  }
  // Makes the network and the fixture (in a new folder made from `pattern`,
  // ending in XXXXXX); false, with the benchmark skipped and the reason
  // given, when it cannot.
  bool Start(benchmark::State& state, const char* pattern) {
    if (const std::string why = NetBenchUnavailable(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return false;
    }
    bench_.emplace();
    if (!bench_->ok()) {
      state.SkipWithError(bench_->error().c_str());
      return false;
    }
    std::string dir = pattern;
    if (mkdtemp(dir.data()) == nullptr) {
      state.SkipWithError("no temporary folder");
      return false;
    }
    dir_ = dir;
    bench_->WriteSysfsFixture(dir_, true);
    probe_.root = dir_;
    SetGigeProbe(&probe_);
    return true;
  }
  NetBench& net() { return *bench_; }

 private:
  std::optional<NetBench> bench_;
  FixtureProbe probe_;
  std::string dir_;
};

}  // namespace bcam::gigesim
