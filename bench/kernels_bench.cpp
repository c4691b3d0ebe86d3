// Single-thread throughput of the demosaic, output, binning and YUV input
// kernels at camera frame sizes, beside OpenCV's single-thread equivalents.
// Reported as MP/s (megapixels of the source frame per second).
#include "kernels/demosaic/bayer.h"
#include "kernels/geometry/binning.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/demosaic/kernels.h"
#include "kernels/isa/image_rows.h"
#include "kernels/geometry/output_stage.h"
#include "kernels/geometry/quarter_turn.h"
#include "kernels/raw/unpack.h"
#include "kernels/raw/yuv_convert.h"
#include "foundation/log/log.h"

#include <benchmark/benchmark.h>

#include "bench_noise.h"
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace bcam;

const std::pair<uint32_t, uint32_t> kSizes[] = {{1920, 1080}, {4096, 2160}, {5472, 3648}};

using bench::Noise;

using Converter = void (*)(const uint8_t*, uint8_t*, int, int);

void Rate(benchmark::State& state, uint32_t w, uint32_t h) {
  state.counters["MP/s"] = benchmark::Counter(double(w) * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The instruction-set level a benchmark runs the kernels at: the machine's
// own (kNative), or the ceiling lowered to SSE4.1 or to the plain build.
enum Level { kPlain, kSse41, kNative };

struct ForcedLevel {
  ScopedInstructionSet ceiling;
  explicit ForcedLevel(Level level)
      : ceiling(level == kNative  ? InstructionSet::Avx2
                : level == kSse41 ? InstructionSet::Sse41
                                  : InstructionSet::Plain) {}
};

// depth 8: 8-bit mosaic; 12: 12 significant bits in 16-bit samples.
template <typename T, Level L = kNative>
void Bilinear(benchmark::State& state) {
  const ForcedLevel level(L);
  const auto [w, h] = kSizes[state.range(0)];
  const uint8_t depth = sizeof(T) == 1 ? 8 : 12;
  const auto mosaic = Noise<T>(size_t(w) * h, (1u << depth) - 1);
  std::vector<T> out(PaddedRowSamples<T>(w, 3) * h);
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1)
      DemosaicBilinear8Bgr(1, table, w, h, mosaic.data(), out.data(), depth, 3, false);
    else
      DemosaicBilinear16Bgr(1, table, w, h, mosaic.data(), out.data(), depth, 3, false);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Rate(state, w, h);
}

template <typename T>
void OpenCvBayer(benchmark::State& state) {
  cv::setNumThreads(1);
  const auto [w, h] = kSizes[state.range(0)];
  auto mosaic = Noise<T>(size_t(w) * h, sizeof(T) == 1 ? 255 : 4095);
  const cv::Mat src(int(h), int(w), sizeof(T) == 1 ? CV_8UC1 : CV_16UC1, mosaic.data());
  cv::Mat dst(int(h), int(w), sizeof(T) == 1 ? CV_8UC3 : CV_16UC3);
  for (auto _ : state) {
    cv::cvtColor(src, dst, cv::COLOR_BayerBG2BGR);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Rate(state, w, h);
}

void Rotate90(benchmark::State& state) {
  const auto [w, h] = kSizes[state.range(0)];
  std::vector<uint8_t> im = Noise<uint8_t>(RotatedImageBytes(w, h, 3, 1), 255), scratch(im.size());
  for (auto _ : state) {
    Rotate90Img8(im.data(), scratch.data(), w, h, 3, true);
    Rotate270Img8(im.data(), scratch.data(), h, w, 3, true);
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] = benchmark::Counter(2.0 * w * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The quarter turn from one buffer into another, as cv::rotate works.
void Rotate90Into(benchmark::State& state) {
  const auto [w, h] = kSizes[state.range(0)];
  const std::vector<uint8_t> im = Noise<uint8_t>(RotatedImageBytes(w, h, 3, 1), 255);
  std::vector<uint8_t> a = im, b(im.size());
  for (auto _ : state) {
    QuarterTurn8(a.data(), b.data(), w, h, 3, true, true);
    QuarterTurn8(b.data(), a.data(), h, w, 3, false, true);
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] = benchmark::Counter(2.0 * w * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The bandwidth floor of a demosaic: a copy of its output's bytes (three
// samples per pixel of the type) into another buffer.
template <typename T>
void MemcpyOfOutput(benchmark::State& state) {
  const auto [w, h] = kSizes[state.range(0)];
  const size_t bytes = PaddedRowSamples<T>(w, 3) * h * sizeof(T);
  std::vector<uint8_t> a(bytes, 0x5A), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
  }
  Rate(state, w, h);
}

void OpenCvRotate90(benchmark::State& state) {
  cv::setNumThreads(1);
  const auto [w, h] = kSizes[state.range(0)];
  auto data = Noise<uint8_t>(size_t(w) * h * 3, 255);
  cv::Mat src(int(h), int(w), CV_8UC3, data.data()), dst;
  for (auto _ : state) {
    cv::rotate(src, dst, cv::ROTATE_90_COUNTERCLOCKWISE);
    cv::rotate(dst, src, cv::ROTATE_90_CLOCKWISE);
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] = benchmark::Counter(2.0 * w * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// 2 x 2 average of a 12-bit mosaic in place; the vector builds run only
// where the vector kernels are allowed (LogFlags 0x4000).
template <Level L = kNative>
void Bin2Average(benchmark::State& state) {
  const ForcedLevel level(L);
  const uint32_t flags = LogFlags;
  LogFlags = L == kPlain ? (flags & ~uint32_t(LOG_SIMD)) : (flags | LOG_SIMD);
  const auto [w, h] = kSizes[state.range(0)];
  const auto frame = Noise<uint16_t>(size_t(w) * h, 4095);
  auto work = frame;
  for (auto _ : state) {
    state.PauseTiming();
    work = frame;
    state.ResumeTiming();
    BinFrame(work.data(), w, h, 2, BIN_AVERAGE, 2, true);
    benchmark::ClobberMemory();
  }
  LogFlags = flags;
  Rate(state, w, h);
}

void OpenCvResizeArea(benchmark::State& state) {
  cv::setNumThreads(1);
  const auto [w, h] = kSizes[state.range(0)];
  auto data = Noise<uint16_t>(size_t(w) * h, 4095);
  cv::Mat src(int(h), int(w), CV_16UC1, data.data()), dst;
  for (auto _ : state) {
    cv::resize(src, dst, cv::Size(int(w / 2), int(h / 2)), 0, 0, cv::INTER_AREA);
    benchmark::ClobberMemory();
  }
  Rate(state, w, h);
}

// 4:2:2 frames to padded BGR rows; the vector builds run only where the
// vector kernels are allowed (LogFlags 0x4000).
template <Converter C, Level L = kNative>
void Yuv422(benchmark::State& state) {
  const ForcedLevel level(L);
  const uint32_t flags = LogFlagsNow();
  LogFlags = L == kPlain ? (flags & ~uint32_t(LOG_SIMD)) : (flags | LOG_SIMD);
  const auto [w, h] = kSizes[state.range(0)];
  const auto yuv = Noise<uint8_t>(size_t(w) * h * 2, 255);
  std::vector<uint8_t> out(RowBytes8(w, 3) * h);
  for (auto _ : state) {
    C(yuv.data(), out.data(), int(w), int(h));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  LogFlags = flags;
  Rate(state, w, h);
}

void OpenCvUyvy(benchmark::State& state) {
  cv::setNumThreads(1);
  const auto [w, h] = kSizes[state.range(0)];
  auto yuv = Noise<uint8_t>(size_t(w) * h * 2, 255);
  const cv::Mat src(int(h), int(w), CV_8UC2, yuv.data());
  cv::Mat dst(int(h), int(w), CV_8UC3);
  for (auto _ : state) {
    cv::cvtColor(src, dst, cv::COLOR_YUV2BGR_UYVY);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Rate(state, w, h);
}

// RAW12PACK to 16-bit samples in place; the SSE4.1 build runs only where
// the vector kernels are allowed (LogFlags 0x4000). The packed frame is laid
// anew outside the timing before each unpack.
template <Level L = kNative>
void Unpack12(benchmark::State& state) {
  const ForcedLevel level(L);
  const uint32_t flags = LogFlagsNow();
  LogFlags = L == kPlain ? (flags & ~uint32_t(LOG_SIMD)) : (flags | LOG_SIMD);
  const auto [w, h] = kSizes[state.range(0)];
  const auto packed = Noise<uint8_t>(size_t(w) * h * 2, 255);
  auto work = packed;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(packed.begin(), packed.begin() + ptrdiff_t(size_t(w) * h * 3 / 2), work.begin());
    state.ResumeTiming();
    PL_UnpackPacked12(work.data(), 0, int(w), int(h));
    benchmark::ClobberMemory();
  }
  LogFlags = flags;
  Rate(state, w, h);
}

// The benchmarks of the ratios below are repeated and judged by their
// medians.
#define RATIO DenseRange(0, 2)->Repetitions(5)->Unit(benchmark::kMillisecond)
BENCHMARK(Bilinear<uint8_t>)->RATIO;
BENCHMARK(Bilinear<uint8_t, kSse41>)->RATIO;
BENCHMARK(Bilinear<uint8_t, kPlain>)->RATIO;
BENCHMARK(OpenCvBayer<uint8_t>)->RATIO;
BENCHMARK(MemcpyOfOutput<uint8_t>)->RATIO;
BENCHMARK(Bilinear<uint16_t>)->RATIO;
BENCHMARK(Bilinear<uint16_t, kSse41>)->RATIO;
BENCHMARK(Bilinear<uint16_t, kPlain>)->RATIO;
BENCHMARK(OpenCvBayer<uint16_t>)->RATIO;
BENCHMARK(Rotate90)->RATIO;
BENCHMARK(Rotate90Into)->RATIO;
BENCHMARK(OpenCvRotate90)->RATIO;
#undef RATIO
#define SIZES DenseRange(0, 2)->Unit(benchmark::kMillisecond)
BENCHMARK(Bin2Average<>)->SIZES;
BENCHMARK(Bin2Average<kPlain>)->SIZES;
BENCHMARK(OpenCvResizeArea)->SIZES;
BENCHMARK(Yuv422<Uyvy2Rgb24>)->SIZES;
BENCHMARK(Yuv422<Uyvy2Rgb24, kSse41>)->SIZES;
BENCHMARK(Yuv422<Uyvy2Rgb24, kPlain>)->SIZES;
BENCHMARK(Yuv422<Vuyy2Rgb24>)->SIZES;
BENCHMARK(OpenCvUyvy)->SIZES;
BENCHMARK(Unpack12<>)->SIZES;
BENCHMARK(Unpack12<kPlain>)->SIZES;

// Console output, then the ratios of our CPU time to the peer's at 20 MP,
// each from the medians of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        ms_[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios at 20 MP, one thread (our CPU time / the peer's, medians of 5):\n");
    Ratio("8-bit bilinear / memcpy of its output", "Bilinear<uint8_t>", "MemcpyOfOutput<uint8_t>", 1.2);
    Ratio("16-bit bilinear / OpenCV", "Bilinear<uint16_t>", "OpenCvBayer<uint16_t>", 0.5);
    Ratio("8-bit bilinear / OpenCV", "Bilinear<uint8_t>", "OpenCvBayer<uint8_t>", 1.0);
    Ratio("90-degree rotation in place / cv::rotate", "Rotate90", "OpenCvRotate90", 1.0);
    Ratio("90-degree rotation into a buffer / cv::rotate", "Rotate90Into", "OpenCvRotate90", 1.0);
  }

 private:
  void Ratio(const char* what, const std::string& ours, const std::string& peer, double goal) {
    const std::string a = ours + "/2", b = peer + "/2";
    if (!ms_.count(a) || !ms_.count(b)) return;
    const double x = ms_[a] / ms_[b];
    std::printf("%-48s %5.2f  (goal <= %.2f)  %s\n", what, x, goal, x <= goal ? "met" : "NOT met");
  }
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
