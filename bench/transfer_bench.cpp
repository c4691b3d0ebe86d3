// The TWAIN data source's transfer copy of a 20-megapixel frame (one copy
// of the frame record's rows, then the row flip and the red/blue exchange
// in place) beside memcpy of the same bytes and OpenCV's flip and cvtColor,
// in one run: the ratios are what count.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

#include "transfer/image_copy.h"

namespace {

constexpr uint32_t kWidth = 5472, kHeight = 3648;  // 19.96 MP

struct Frame {
  std::vector<uint8_t> src, dst;
  Frame() : src(bcam::twain::DibImageBytes(kWidth, kHeight)), dst(src.size()) {
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
  }
};

Frame& TheFrame() {
  static Frame f;
  return f;
}

void BM_TransferCopyFlipSwap(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) {
    std::memcpy(f.dst.data(), f.src.data(), f.src.size());
    bcam::twain::FinishTransferRows(f.dst.data(), kWidth, kHeight, true, true);
    benchmark::DoNotOptimize(f.dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.src.size()));
}
BENCHMARK(BM_TransferCopyFlipSwap)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) {
    std::memcpy(f.dst.data(), f.src.data(), f.src.size());
    benchmark::DoNotOptimize(f.dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.src.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_OpenCvFlipCvtColor(benchmark::State& state) {
  Frame& f = TheFrame();
  const size_t stride = bcam::twain::DibStride(kWidth);
  const cv::Mat src(kHeight, kWidth, CV_8UC3, f.src.data(), stride);
  cv::Mat dst(kHeight, kWidth, CV_8UC3, f.dst.data(), stride);
  for (auto _ : state) {
    cv::flip(src, dst, 0);
    cv::cvtColor(dst, dst, cv::COLOR_BGR2RGB);
    benchmark::DoNotOptimize(f.dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.src.size()));
}
BENCHMARK(BM_OpenCvFlipCvtColor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
