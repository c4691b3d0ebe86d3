// The stand-alone image exports beside OpenCV, single thread, in one run:
// the demosaic of a 20-megapixel 8-bit frame, and of a 12-bit one into
// 16-bit samples (Brisomatcam_deBayerV2 against cv::cvtColor's bilinear
// Bayer-to-BGR), and the focus measure over the centre
// fifth (Brisomatcam_calc_ClarityFactorV2 against cv::meanStdDev on the same
// rectangle). Reported as MP/s of the measured pixels.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench_noise.h"
#include "brisomatcam.h"

namespace {

constexpr int kWidth = 5472, kHeight = 3648;  // 20 MP
// The rectangle is 1094 x 729 pixels with its corner at (2189, 1459); the divisions round down.
constexpr int kRectX = (kWidth - kWidth / 5) / 2, kRectY = (kHeight - kHeight / 5) / 2;
constexpr int kRectW = kWidth / 5, kRectH = kHeight / 5;

// Built at the first call and kept, so both sides of a comparison read the same pixels.
const std::vector<uint8_t>& Frame() {
  static const std::vector<uint8_t> frame = bcam::bench::Noise<uint8_t>(size_t(kWidth) * kHeight, 255);
  return frame;
}

const std::vector<uint16_t>& Frame12() {
  // 4095 is the largest 12-bit value; the samples lie in 16-bit words.
  static const std::vector<uint16_t> frame = bcam::bench::Noise<uint16_t>(size_t(kWidth) * kHeight, 4095);
  return frame;
}

void Rate(benchmark::State& state, double pixels) {
  // The library multiplies the value by the iterations and divides by the time: 19.96 MP in 10 ms
  // a pass gives about 1996 MP/s.
  state.counters["MP/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void DeBayerV2(benchmark::State& state) {
  cv::setNumThreads(1);
  std::vector<uint8_t> out(size_t(kWidth) * 3 * kHeight);
  // The first letter is in the lowest byte, so the value is 0x42474752 and reads RGGB in
  // little-endian memory.
  const unsigned rggb = 'R' | 'G' << 8 | 'G' << 16 | 'B' << 24;
  for (auto _ : state) {
    // 8 bits a sample go in and 24 bits a pixel come out, which is the three bytes per pixel `out`
    // is sized for.
    Brisomatcam_deBayerV2(rggb, kWidth, kHeight, Frame().data(), out.data(), 8, 24);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state, double(kWidth) * kHeight);
}

void CvBayerToBgr(benchmark::State& state) {
  cv::setNumThreads(1);
  // cv::Mat takes a non-const pointer, but the conversion only reads its source, so the shared
  // frame stays unchanged.
  const cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Frame().data()));
  // Made with the final size and type, so that cvtColor keeps this buffer and no allocation falls
  // into the timing.
  cv::Mat dst(kHeight, kWidth, CV_8UC3);
  for (auto _ : state) {
    // OpenCV names a Bayer layout by the second row's second and third pixels, so BayerBG is the
    // RGGB mosaic given to the other side.
    cv::cvtColor(src, dst, cv::COLOR_BayerBG2BGR);
    benchmark::DoNotOptimize(dst.data);
  }
  Rate(state, double(kWidth) * kHeight);
}

void DeBayerV2Deep(benchmark::State& state) {
  std::vector<uint16_t> out(size_t(kWidth) * 3 * kHeight);
  const unsigned rggb = 'R' | 'G' << 8 | 'G' << 16 | 'B' << 24;
  for (auto _ : state) {
    // 48 bits a pixel are three 16-bit samples, hence the uint16_t output.
    Brisomatcam_deBayerV2(rggb, kWidth, kHeight, Frame12().data(), out.data(), 12, 48);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state, double(kWidth) * kHeight);
}

void CvBayerToBgrDeep(benchmark::State& state) {
  cv::setNumThreads(1);
  const cv::Mat src(kHeight, kWidth, CV_16UC1, const_cast<uint16_t*>(Frame12().data()));
  cv::Mat dst(kHeight, kWidth, CV_16UC3);
  for (auto _ : state) {
    cv::cvtColor(src, dst, cv::COLOR_BayerBG2BGR);
    benchmark::DoNotOptimize(dst.data);
  }
  Rate(state, double(kWidth) * kHeight);
}

// 8-bit rows padded to 4 bytes: 5472 already is.
void ClarityFactor(benchmark::State& state) {
  double v = 0;
  for (auto _ : state) {
    v = Brisomatcam_calc_ClarityFactorV2(Frame().data(), 8, kWidth, kHeight, kRectX, kRectY, kRectW, kRectH);
    benchmark::DoNotOptimize(v);
  }
  // Only the rectangle counts, about 0.8 MP, not the whole frame passed in.
  Rate(state, double(kRectW) * kRectH);
}

void CvMeanStdDev(benchmark::State& state) {
  cv::setNumThreads(1);
  const cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Frame().data()));
  // A view into the frame without a copy; its rows remain a full frame width apart.
  const cv::Mat rect = src(cv::Rect(kRectX, kRectY, kRectW, kRectH));
  for (auto _ : state) {
    cv::Scalar mean, dev;
    cv::meanStdDev(rect, mean, dev);
    // The source has one channel, so only element 0 carries a result.
    benchmark::DoNotOptimize(dev[0]);
  }
  Rate(state, double(kRectW) * kRectH);
}

BENCHMARK(DeBayerV2)->Unit(benchmark::kMillisecond);
BENCHMARK(CvBayerToBgr)->Unit(benchmark::kMillisecond);
BENCHMARK(DeBayerV2Deep)->Unit(benchmark::kMillisecond);
BENCHMARK(CvBayerToBgrDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(ClarityFactor)->Unit(benchmark::kMillisecond);
BENCHMARK(CvMeanStdDev)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
