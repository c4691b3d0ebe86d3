// Single-thread speed of the VNG, gradient-directed and AHD kernels at
// 20 MP beside the open implementations measured in the same run: OpenCV
// (VNG 8-bit, edge-aware), libdc1394 (VNG, EDGESENSE, AHD) and LibRaw (AHD,
// whose share is its AHD run less its linear run on the same 16-bit mosaic,
// with OMP_NUM_THREADS=1). The mosaic is a photograph tiled over the frame.
// At the end the speed ratios of the CPU times are printed, each from the
// medians of three repetitions (the benchmarks run on one thread; CPU time
// is steadier than wall time on a busy machine).
#include "kernels/demosaic/bayer.h"
#include "kernels/demosaic/ahd.h"
#include "kernels/demosaic/edge.h"
#include "kernels/demosaic/vng.h"
#include "kernels/isa/image_rows.h"
#include "kernels/test_images.h"

#include <benchmark/benchmark.h>
#include <dc1394/conversions.h>
#include <libraw/libraw.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace bcam;

constexpr uint32_t kW = 5472, kH = 3648;
constexpr uint8_t kCode = 1;  // R G / G B: RGGB in the peers' names

// The photograph tiled over the frame, mosaicked; 16-bit: 12 significant bits.
template <typename T>
const std::vector<T>& Mosaic() {
  static const std::vector<T> m = [] {
    const test::Rgb<uint8_t> photo = test::ReadPpm(test::PhotoPath());
    std::vector<T> v(size_t(kW) * kH);
    if (photo.width == 0) return v;
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) {
        const uint8_t s = photo.at(y % photo.height, x % photo.width, BayerColourAt(kCode, y, x));
        v[size_t(y) * kW + x] = sizeof(T) == 1 ? T(s) : T(s * 16 + (x * 7 + y * 3) % 16);
      }
    return v;
  }();
  return m;
}

void Rate(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The instruction-set level of our kernels: the machine's own or plain.
enum Level { kPlain, kNative };

template <typename T, int Method, Level L = kNative>
void Ours(benchmark::State& state) {
  const std::vector<T>& m = Mosaic<T>();
  std::vector<T> out(PaddedRowSamples<T>(kW, 3) * kH);
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  const uint8_t depth = sizeof(T) == 1 ? 8 : 12;
  const bool vector = L == kNative;
  AhdWork work;
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1) {
      if (Method == 1) DemosaicVng8Bgr(kCode, table, kW, kH, m.data(), out.data(), depth, 3, true, 0, 0, vector);
      if (Method == 2) DemosaicEdge8Bgr(kCode, table, kW, kH, m.data(), out.data(), depth, 3, true, 0, 0, vector);
      if (Method == 3) DemosaicAhd8Bgr(work, kCode, table, kW, kH, m.data(), out.data(), depth, 3, true, 0, 0, vector);
    } else {
      if (Method == 1) DemosaicVng16Bgr(kCode, table, kW, kH, m.data(), out.data(), depth, 3, true, 0, 0, vector);
      if (Method == 2) DemosaicEdge16Bgr(kCode, table, kW, kH, m.data(), out.data(), depth, 3, true, 0, 0, vector);
      if (Method == 3) DemosaicAhd16Bgr(work, kCode, table, kW, kH, m.data(), out.data(), depth, 3, true, 0, 0, vector);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Rate(state);
}

template <typename T>
void OpenCv(benchmark::State& state, int code) {
  cv::setNumThreads(1);
  const cv::Mat src(int(kH), int(kW), sizeof(T) == 1 ? CV_8UC1 : CV_16UC1, const_cast<T*>(Mosaic<T>().data()));
  cv::Mat dst;
  for (auto _ : state) {
    cv::cvtColor(src, dst, code);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Rate(state);
}

template <typename T>
void Dc1394(benchmark::State& state, dc1394bayer_method_t method) {
  // Slack rows: libdc1394 reads and writes a little past both buffers.
  std::vector<T> m = Mosaic<T>();
  m.resize(m.size() + size_t(kW) * 8);
  std::vector<T> out(size_t(kW) * (kH + 8) * 3);
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1)
      dc1394_bayer_decoding_8bit(m.data(), out.data(), kW, kH, DC1394_COLOR_FILTER_RGGB, method);
    else
      dc1394_bayer_decoding_16bit(m.data(), out.data(), kW, kH, DC1394_COLOR_FILTER_RGGB, method, 12);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Rate(state);
}

// The whole LibRaw processing of the 16-bit mosaic with quality 0 (linear)
// or 3 (AHD); the demosaic's share is the difference of the two.
void LibRaw(benchmark::State& state, int quality) {
  std::vector<uint16_t> m = Mosaic<uint16_t>();
  for (auto _ : state) {
    ::LibRaw raw;
    raw.imgdata.params.user_qual = quality;
    raw.imgdata.params.output_bps = 16;
    if (raw.open_bayer(reinterpret_cast<unsigned char*>(m.data()), unsigned(m.size() * 2), kW, kH, 0, 0, 0, 0, 0,
                       LIBRAW_OPENBAYER_RGGB, 4, 0, 0) != LIBRAW_SUCCESS ||
        raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS) {
      state.SkipWithError("LibRaw failed");
      return;
    }
    benchmark::DoNotOptimize(raw.imgdata.image);
  }
  Rate(state);
}

void Register() {
  auto add = [](const char* name, auto fn, auto... args) {
    benchmark::RegisterBenchmark(name, fn, args...)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
  };
  add("ours/VNG/8", Ours<uint8_t, 1>);
  add("ours/VNG/8/plain", Ours<uint8_t, 1, kPlain>);
  add("opencv/VNG/8", OpenCv<uint8_t>, int(cv::COLOR_BayerBG2BGR_VNG));
  add("dc1394/VNG/8", Dc1394<uint8_t>, DC1394_BAYER_METHOD_VNG);
  add("ours/VNG/16", Ours<uint16_t, 1>);
  add("dc1394/VNG/16", Dc1394<uint16_t>, DC1394_BAYER_METHOD_VNG);
  add("ours/gradient/8", Ours<uint8_t, 2>);
  add("ours/gradient/8/plain", Ours<uint8_t, 2, kPlain>);
  add("opencv/EA/8", OpenCv<uint8_t>, int(cv::COLOR_BayerBG2BGR_EA));
  add("dc1394/EDGESENSE/8", Dc1394<uint8_t>, DC1394_BAYER_METHOD_EDGESENSE);
  add("ours/gradient/16", Ours<uint16_t, 2>);
  add("dc1394/EDGESENSE/16", Dc1394<uint16_t>, DC1394_BAYER_METHOD_EDGESENSE);
  add("ours/AHD/8", Ours<uint8_t, 3>);
  add("ours/AHD/8/plain", Ours<uint8_t, 3, kPlain>);
  add("dc1394/AHD/8", Dc1394<uint8_t>, DC1394_BAYER_METHOD_AHD);
  add("ours/AHD/16", Ours<uint16_t, 3>);
  add("ours/AHD/16/plain", Ours<uint16_t, 3, kPlain>);
  add("dc1394/AHD/16", Dc1394<uint16_t>, DC1394_BAYER_METHOD_AHD);
  add("libraw/AHD/16", LibRaw, 3);
  add("libraw/linear/16", LibRaw, 0);
}

// Console output, with the ratios of the goals once every run is in, each
// from the medians of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        ms_[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Our time over the peer's: below 1 is faster.
    auto ratio = [&](const char* what, const std::string& peer, const std::string& ours, double goal) {
      if (!ms_.count(peer) || !ms_.count(ours)) return;
      const double x = ms_[ours] / ms_[peer];
      std::printf("%-58s %6.2f  (goal <= %.2f)  %s\n", what, x, goal, x <= goal ? "met" : "NOT met");
    };
    std::printf("\nSpeed ratios, 20 MP, one thread (our CPU time / the peer's, medians of 3 runs):\n");
    ratio("VNG 8-bit / libdc1394 VNG", "dc1394/VNG/8", "ours/VNG/8", 0.2);
    ratio("VNG 8-bit / OpenCV VNG", "opencv/VNG/8", "ours/VNG/8", 1.5);
    ratio("AHD 8-bit / libdc1394 AHD", "dc1394/AHD/8", "ours/AHD/8", 1 / 3.0);
    ratio("AHD 16-bit / libdc1394 AHD", "dc1394/AHD/16", "ours/AHD/16", 1 / 3.0);
    if (ms_.count("libraw/AHD/16") && ms_.count("libraw/linear/16") && ms_.count("ours/AHD/16")) {
      const double share = ms_["libraw/AHD/16"] - ms_["libraw/linear/16"];
      std::printf("LibRaw AHD share (AHD - linear): %.1f ms\n", share);
      ms_["libraw/AHD share"] = share;
      ratio("AHD 16-bit / LibRaw's AHD share", "libraw/AHD share", "ours/AHD/16", 0.8);
    }
    ratio("gradient 8-bit / libdc1394 EDGESENSE", "dc1394/EDGESENSE/8", "ours/gradient/8", 2.0);
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  // LibRaw's OpenMP reads the thread count when it is loaded: start again
  // with it set.
  const char* threads = std::getenv("OMP_NUM_THREADS");
  if (!threads || std::strcmp(threads, "1") != 0) {
    setenv("OMP_NUM_THREADS", "1", 1);
    execv("/proc/self/exe", argv);
  }
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (bcam::test::ReadPpm(bcam::test::PhotoPath()).width == 0) {
    std::fprintf(stderr, "demosaic_bench: the photograph %s is missing\n", bcam::test::PhotoPath().c_str());
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
