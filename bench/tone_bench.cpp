// Single-thread throughput of the tone-table and colour-stage kernels on a
// 20 MP frame (5472 x 3648, three samples per pixel), beside the peers on
// the same data: cv::LUT for the 8-bit table, libvips' maplut for the
// 16-bit one (cv::LUT takes 8-bit input only), cv::transform for the 3 x 3
// colour matrix. Reported as MP/s.
#include <benchmark/benchmark.h>

#include "bench_noise.h"
#include <opencv2/core.hpp>
#include <vips/vips.h>

#include <random>
#include <vector>

#include "foundation/log/log.h"
#include "kernels/colour/stage.h"
#include "kernels/isa/image_rows.h"
#include "kernels/colour/tone_curves.h"
#include "pipeline/colour/lut_kernels.h"

namespace {

using namespace bcam;

constexpr uint32_t kW = 5472, kH = 3648;

using bench::Noise;

void Rate(benchmark::State& state) {
  // The counter's 19.96 megapixels are multiplied by the iteration count and divided by the
  // measured CPU time, so a pass of 10 ms shows as about 1996 MP/s.
  state.counters["MP/s"] = benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

template <typename T>
std::vector<T> ToneTable() {
  // One entry for every value a sample of T can hold, so a sample used as an index can't run past
  // the table, even at 255 or 65535.
  std::vector<T> t(sizeof(T) == 1 ? 256 : 65536);
  CalcLut(t.data(), sizeof(T) == 1 ? 8 : 16, false, 40, 10, 140, static_cast<const T*>(nullptr));
  return t;
}

template <typename T>
void Lut(benchmark::State& state) {
  const auto table = ToneTable<T>();
  // The rows take the padded length that the kernels work on, while the peers below get tightly
  // packed rows. LutAll is given this one buffer, so each pass after the first maps the output of
  // the pass before.
  auto image = Noise<T>(PaddedRowSamples<T>(kW, 3) * kH, sizeof(T) == 1 ? 255 : 65535);
  for (auto _ : state) {
    LutAll(table.data(), int32_t(kW), int32_t(kH), image.data(), 3);
    benchmark::ClobberMemory();
  }
  Rate(state);
}

void OpenCvLut8(benchmark::State& state) {
  // Keeps OpenCV from splitting the image over its thread pool, which would end the single-thread
  // comparison.
  cv::setNumThreads(1);
  auto table = ToneTable<uint8_t>();
  auto data = Noise<uint8_t>(size_t(kW) * 3 * kH, 255);
  // These headers only point into the vectors, which must outlive them. The table has one channel,
  // so cv::LUT applies the same 256 entries to all three channels of a pixel.
  cv::Mat src(int(kH), int(kW), CV_8UC3, data.data()), lut(1, 256, CV_8U, table.data()), dst(int(kH), int(kW), CV_8UC3);
  for (auto _ : state) {
    cv::LUT(src, lut, dst);
    benchmark::ClobberMemory();
  }
  Rate(state);
}

void VipsMapLut16(benchmark::State& state) {
  vips_concurrency_set(1);
  auto table = ToneTable<uint16_t>();
  auto data = Noise<uint16_t>(size_t(kW) * 3 * kH, 65535);
  // Sizes are given in bytes, hence the factor 2 for 16-bit samples. libvips doesn't copy the
  // memory, so both vectors must stay alive until the images are released at the end.
  VipsImage* in = vips_image_new_from_memory(data.data(), data.size() * 2, int(kW), int(kH), 3, VIPS_FORMAT_USHORT);
  VipsImage* lut = vips_image_new_from_memory(table.data(), table.size() * 2, 65536, 1, 1, VIPS_FORMAT_USHORT);
  for (auto _ : state) {
    VipsImage* out = nullptr;
    if (vips_maplut(in, &out, lut, nullptr) != 0) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    size_t bytes = 0;
    // vips_maplut only sets up the operation; the pixels are computed when they are written out
    // here. The write also allocates a new buffer for each pass, which is part of the measured
    // time and has to be freed in the loop.
    void* pixels = vips_image_write_to_memory(out, &bytes);
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
    g_object_unref(out);
  }
  g_object_unref(lut);
  g_object_unref(in);
  Rate(state);
}

// The colour matrix of hue 35 and saturation 160 on the identity colour
// matrix, without the tone table.
void ColourMatrix8(benchmark::State& state) {
  double h[9];
  int32_t k[9];
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  HueSaturationMatrix(35, 160, h);
  CombinedCoefficients(h, kIdentity, k);
  auto image = Noise<uint8_t>(PaddedRowSamples<uint8_t>(kW, 3) * kH, 255);
  const bool vector = state.range(0) != 0;
  for (auto _ : state) {
    // The matrix is applied in place, so later passes work on pixels already transformed.
    ColourStep(
        ColourBand<uint8_t>{image.data(), int32_t(kW), int32_t(kH), 3, true, 255, ColourOp::Matrix, nullptr, k, 0.0},
        vector);
    benchmark::ClobberMemory();
  }
  Rate(state);
}

void OpenCvTransform(benchmark::State& state) {
  cv::setNumThreads(1);
  double h[9];
  int32_t k[9];
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  HueSaturationMatrix(35, 160, h);
  CombinedCoefficients(h, kIdentity, k);
  cv::Matx33f m;
  // The integer coefficients count in steps of 1/16384, so 16384 becomes 1.0. Starting from k and
  // not from h gives OpenCV the same rounded matrix as the kernel above.
  for (int i = 0; i < 9; ++i) m.val[i] = float(k[i]) / 16384.0f;
  auto data = Noise<uint8_t>(size_t(kW) * 3 * kH, 255);
  cv::Mat src(int(kH), int(kW), CV_8UC3, data.data()), dst(int(kH), int(kW), CV_8UC3);
  for (auto _ : state) {
    cv::transform(src, dst, m);
    benchmark::ClobberMemory();
  }
  Rate(state);
}

// Process CPU time includes the work of threads a library starts itself, which the calling
// thread's own time would miss.
BENCHMARK(Lut<uint8_t>)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(OpenCvLut8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Lut<uint16_t>)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(VipsMapLut16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// The argument reaches ColourStep as its vector flag: 0 passes false and 1 passes true.
BENCHMARK(ColourMatrix8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(OpenCvTransform)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  // libvips has to be initialised before the first benchmark calls it, and shut down only after
  // the last has released its images.
  if (VIPS_INIT(argv[0]) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  vips_shutdown();
  return 0;
}
