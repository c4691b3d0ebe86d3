// Flat-field then dark-field application on a 20 MP 16-bit frame (12-bit
// samples) through the pipeline's two steps, beside one loop that reads
// sample, gain and dark sample and writes once (the peer; goal: within 1.2x
// of it). MP/s of the frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "pipeline/corrections/corrections.h"

namespace {

using namespace bcam;

constexpr int32_t kW = 5472, kH = 3648;
// 5472 x 3648 = 19,961,856 samples.
constexpr size_t kN = size_t(kW) * kH;

void Rate(benchmark::State& state) {
  // The counter is given per iteration, and the library multiplies by the iterations and divides
  // by the time: 10 ms an iteration reads as about 1996 MP/s.
  state.counters["MP/s"] = benchmark::Counter(double(kN) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

struct Data {
  std::vector<uint16_t> frame = std::vector<uint16_t>(kN);
  std::vector<uint32_t> gain = std::vector<uint32_t>(kN);
  std::vector<uint16_t> dark = std::vector<uint16_t>(kN);
  Data() {
    std::mt19937 rng(3);
    for (size_t i = 0; i < kN; ++i) {
      frame[i] = uint16_t(rng() % 4096);
      // Gains have 12 fraction bits, 4096 being 1.0, so these run from 3500 to 4699, about 0.85 to
      // 1.15.
      gain[i] = 3500 + rng() % 1200;
      dark[i] = uint16_t(rng() % 8);
    }
  }
};
// Built once on first use, outside the timed loops, and the same input for both benchmarks.
Data& Shared() {
  static Data d;
  return d;
}

void Pipeline2Steps(benchmark::State& state) {
  Data& d = Shared();
  ModelRow row = ModelRowDefaults();
  row.max_width = kW;
  row.max_height = kH;
  PLConfigTV7 c;
  c.pixelFormat = 2;  // RAW12
  c.outputFormat = kPlOutputRgb24;
  c.width = kW;
  c.height = kH;
  c.model = &row.model;
  c.bayerPattern = 1;
  std::unique_ptr<Pipeline16, void (*)(Pipeline16*)> p(PL_New<uint16_t>(c), [](Pipeline16* q) { PL_Delete(q); });
  p->useVector = 1;  // as with the vector kernels allowed at load
  auto gains = std::make_shared<GainTable>(1, kN);
  gains->data = d.gain;
  auto dark = std::make_shared<DarkTable<uint16_t>>(1, kN);
  dark->data = d.dark;
  p->ffcTable.Store(gains);
  p->dfcTable.Store(dark);
  // Both steps correct in place, so they work on a copy that leaves the shared frame as it was for
  // the other benchmark. Each iteration starts from the previous one's output.
  std::vector<uint16_t> frame = d.frame;
  for (auto _ : state) {
    FfcApply(*p, frame.data(), kW, kH);
    DfcSubtract(*p, frame.data(), kW, kH);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  Rate(state);
}

void OnePassPeer(benchmark::State& state) {
  Data& d = Shared();
  std::vector<uint16_t> frame = d.frame;
  const uint32_t max = 4095;
  for (auto _ : state) {
    // Declares that the three arrays don't overlap, which leaves the compiler free to vectorise
    // the loop.
    uint16_t* __restrict x = frame.data();
    const uint32_t* __restrict g = d.gain.data();
    const uint16_t* __restrict k = d.dark.data();
    for (size_t i = 0; i < kN; ++i) {
      // At most 4095 x 4699, which fits 32 bits. A sample of 4000 with gain 4500 gives 4394, is
      // limited to 4095, and a dark sample of 5 leaves 4090.
      uint32_t v = (uint32_t(x[i]) * g[i]) >> 12;
      v = v < max ? v : max;
      // The test comes before the unsigned subtraction, as 3 - 7 would wrap to a huge value
      // instead of stopping at 0.
      x[i] = uint16_t(v > k[i] ? v - k[i] : 0);
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  Rate(state);
}

BENCHMARK(Pipeline2Steps)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePassPeer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
