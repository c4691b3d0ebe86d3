// Single-thread throughput of the frame histogram (luma and the three
// channels, 256 bins each) on a 20 MP 8-bit frame (5472 x 3648, three
// samples per pixel), beside the same work in OpenCV: the luma by
// cv::cvtColor and cv::calcHist over it and over each channel. Reported as
// MP/s; the goal is a ratio of at least 1 to OpenCV. The pipeline's count
// runs at the machine's widest build, at SSE4.1 and plain (the vector
// builds only where a pipeline was made with LogFlags 0x4000).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "bench_noise.h"
#include "foundation/log/log.h"
#include "kernels/isa/instruction_set.h"
#include "pipeline/runs/api.h"
#include "pipeline/statistics/histogram.h"

namespace {

using namespace bcam;

constexpr uint32_t kW = 5472, kH = 3648;

void Rate(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

enum Level { kPlain, kSse41, kNative };

template <Level L = kNative>
void PipelineHistogram(benchmark::State& state) {
  const ScopedInstructionSet ceiling(L == kNative  ? InstructionSet::Avx2
                                     : L == kSse41 ? InstructionSet::Sse41
                                                   : InstructionSet::Plain);
  const uint32_t flags = LogFlags;
  LogFlags = L == kPlain ? (flags & ~uint32_t(LOG_SIMD)) : (flags | LOG_SIMD);
  PLConfigTV7 c;
  c.pixelFormat = 0;  // RAW8
  c.outputFormat = kPlOutputRgb24;
  c.width = int32_t(kW);
  c.height = int32_t(kH);
  Pipeline8* p = PL_New<uint8_t>(c);
  LogFlags = flags;
  if (p == nullptr) {
    state.SkipWithError("no pipeline");
    return;
  }
  const auto image = bench::Noise<uint8_t>(RowStride8(int32_t(kW), 3) * kH, 255);
  for (auto _ : state) {
    HistogramStep(*p, image.data(), int32_t(kW), int32_t(kH), false);
    benchmark::DoNotOptimize(p->hist[0][128]);
  }
  Rate(state);
  PL_Delete(p);
}

void OpenCvHistogram(benchmark::State& state) {
  cv::setNumThreads(1);
  auto data = bench::Noise<uint8_t>(size_t(kW) * 3 * kH, 255);
  const cv::Mat src(int(kH), int(kW), CV_8UC3, data.data());
  cv::Mat grey, hist[4];
  const int bins = 256;
  const float range[] = {0, 256};
  const float* ranges[] = {range};
  for (auto _ : state) {
    cv::cvtColor(src, grey, cv::COLOR_BGR2GRAY);
    const int zero = 0;
    cv::calcHist(&grey, 1, &zero, cv::Mat(), hist[0], 1, &bins, ranges);
    for (int ch = 0; ch < 3; ++ch) cv::calcHist(&src, 1, &ch, cv::Mat(), hist[ch + 1], 1, &bins, ranges);
    benchmark::DoNotOptimize(hist[0].data);
  }
  Rate(state);
}

BENCHMARK(PipelineHistogram<>)->Unit(benchmark::kMillisecond);
BENCHMARK(PipelineHistogram<kSse41>)->Unit(benchmark::kMillisecond);
BENCHMARK(PipelineHistogram<kPlain>)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvHistogram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
