// The unsharp mask on a 20 MP 8-bit RGB frame, single thread, beside
// OpenCV's Gaussian blur with the same kernel followed by addWeighted (the
// time peer; OpenCV's borders and rounding differ). Radius 2 is the goal
// (not slower); radius 4 and 10 are reported. MP/s of the frame.
#include "kernels/isa/image_rows.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/colour/unsharp_mask.h"

#include <benchmark/benchmark.h>

#include "bench_noise.h"
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

using namespace bcam;

constexpr uint32_t kW = 5472, kH = 3648;

void Rate(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// range(0): radius; range(1): 1 for the vector builds, 0 for the plain one.
void Usm(benchmark::State& state) {
  const uint8_t radius = uint8_t(state.range(0));
  const bool vec = state.range(1) != 0;
  const ScopedInstructionSet ceiling(vec ? InstructionSet::Avx2 : InstructionSet::Plain);
  const size_t n = RowBytes8(kW, 3) * kH;
  const auto source = bench::Noise<uint8_t>(n, 255);
  std::vector<uint8_t> frame(n), blurred(n), work(n);
  const UsmJob<uint8_t> job{
      source.data(), frame.data(), blurred.data(), work.data(), kW, kH, 3, 8, 128, radius, 0, vec};
  for (auto _ : state) {
    UsmFrame(job);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  Rate(state);
}

void OpenCvUsm(benchmark::State& state) {
  cv::setNumThreads(1);
  const int radius = int(state.range(0)), taps = 2 * radius + 1;
  auto data = bench::Noise<uint8_t>(size_t(kW) * kH * 3, 255);
  const cv::Mat src(int(kH), int(kW), CV_8UC3, data.data());
  cv::Mat blurred, dst;
  // Up to 7 taps OpenCV's own table is the same kernel; above, the same sigma.
  const double sigma = taps <= 7 ? 0.0 : ((taps - 1) * 0.5 - 1) * 0.3 + 0.8;
  for (auto _ : state) {
    cv::GaussianBlur(src, blurred, cv::Size(taps, taps), sigma, sigma, cv::BORDER_REPLICATE);
    cv::addWeighted(src, 2.0, blurred, -1.0, 0.0, dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Rate(state);
}

BENCHMARK(Usm)->Args({2, 1})->Args({2, 0})->Args({4, 1})->Args({10, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvUsm)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
