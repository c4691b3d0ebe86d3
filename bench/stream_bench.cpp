// Streaming benchmarks over the simulated device (not run by CI):
//  - a 20-megapixel camera streamed in push mode at its frame rate for a few
//    seconds: frames delivered, frames dropped (sequence gaps, overflows) and
//    the grab-to-delivery latency (read return to push callback);
//  - the same colour camera through the whole software pipeline into RGB24
//    at rising frame rates with 0, 1 and 3 band workers (1, 2 and 4 bands):
//    the highest rate with no dropped frame, beside the single-thread
//    OpenCV demosaic of the same frames (its frames per second and the
//    ratio); every rate tried is printed on stderr with its losses;
//  - one frame run on its own with 0, 1 and 3 workers, and the demosaic's
//    share of it (the part before the split);
//  - a 20-megapixel RGB24 pull with a row pitch against memcpy of the same
//    bytes.
// At the end the scaling of 1 and 3 workers over 0 workers is printed.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "foundation/store/implcfg.h"
#include "kernels/demosaic/kernels.h"
#include "pipeline/colour/tone.h"
#include "pipeline/core/pipeline.h"
#include "pipeline/core/processors.h"
#include "pipeline/runs/api.h"
#include "pipeline/runs/frame_steps.h"
#include "port/clock.h"
#include "peers/sim/sim_camera.h"

namespace {

using namespace bcam;

constexpr uint32_t kW = 5472, kH = 3648;  // 20 megapixels

struct BigRow : sim::SimRow {
  explicit BigRow(uint16_t fps) {
    res[0] = {kW, kH, fps, 1, 1};
    row.model.res[0] = {kW, kH};
    row.model.preview = 1;
    row.frame_bytes = kW * kH * 2 + 8192;
    row.max_width = kW;
    row.max_height = kH;
  }
};

struct Latency {
  std::mutex mutex;
  std::vector<int64_t> us;
  uint32_t last = 0xFFFFFFFFu;
  uint32_t gaps = 0;
};

void BRISOMATCAM_CALL OnFrame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
  if (data == nullptr || header == nullptr) return;
  auto* l = static_cast<Latency*>(ctx);
  const int64_t now = port::NowNs() / 1000;
  std::lock_guard<std::mutex> hold(l->mutex);
  l->us.push_back(now - int64_t(header->timestamp));
  if (l->last != 0xFFFFFFFFu && header->seq != l->last + 1) l->gaps += header->seq - l->last - 1;
  l->last = header->seq;
}

void BM_Stream20MpAtRate(benchmark::State& state) {
  const uint16_t fps = uint16_t(state.range(0));
  BigRow row(fps);
  for (auto _ : state) {
    HVaskcam h = sim::OpenSim(row);
    sim::SimCamera* cam = sim::SimOf(h);
    cam->SetReadWait(1000000u / fps);
    cam->Cfg()->raw = false;
    Latency l;
    cam->SetClockTimestamps(true);  // the header carries the read's return time
    Brisomatcam_StartPushModeV4(h, &OnFrame, &l, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Brisomatcam_Stop(h);
    std::vector<int64_t> v;
    {
      std::lock_guard<std::mutex> hold(l.mutex);
      v = l.us;
    }
    std::sort(v.begin(), v.end());
    state.counters["delivered"] = double(v.size());
    state.counters["dropped"] = double(l.gaps + cam->badFrames.load());
    state.counters["front_overflow"] = double(cam->frontOverflow.load());
    state.counters["latency_p50_us"] = v.empty() ? 0 : double(v[v.size() / 2]);
    state.counters["latency_max_us"] = v.empty() ? 0 : double(v.back());
    Brisomatcam_Close(h);
  }
}
BENCHMARK(BM_Stream20MpAtRate)->Arg(10)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Whole pipeline at rising rates ----

// What a paced stream delivered once it had settled. A frame counts as
// dropped when its number is missing (a gap), when the grab thread found no
// free buffer for it, or when it was read more than one frame interval
// after the device had it ready: a real sensor would have overwritten it by
// then. The first frames of a stream are not counted: they pay for the
// first touch of every new buffer of the stream (page faults), which a
// stream pays once when it starts, and each rate of the search starts a new
// stream.
constexpr double kSettleSeconds = 0.5;

struct PacedRun {
  std::mutex mutex;
  bool counting = false;
  int64_t intervalUs = 0;
  uint32_t first = 0xFFFFFFFFu, last = 0xFFFFFFFFu;
  int64_t firstUs = 0;
  uint32_t delivered = 0, gaps = 0, late = 0;
};

void BRISOMATCAM_CALL OnPacedFrame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
  if (data == nullptr || header == nullptr) return;
  auto* r = static_cast<PacedRun*>(ctx);
  std::lock_guard<std::mutex> hold(r->mutex);
  if (!r->counting) return;
  ++r->delivered;
  if (r->first == 0xFFFFFFFFu) {
    r->first = header->seq;
    r->firstUs = int64_t(header->timestamp);
  } else if (header->seq != r->last + 1) {
    r->gaps += header->seq - r->last - 1;
  }
  r->last = header->seq;
  const int64_t due = r->firstUs + int64_t(header->seq - r->first) * r->intervalUs;
  if (int64_t(header->timestamp) - due > r->intervalUs) ++r->late;
}

// Band workers of a pipeline started on `processors` logical processors.
unsigned ProcessorsFor(unsigned workers) { return workers == 0 ? 2 : workers == 1 ? 4 : 8; }

// Streams the 20 MP colour camera at `fps` through the whole pipeline into
// RGB24, counting for `seconds` after it settled; answers the frames
// dropped (and the workers that ran).
// `fps` 0: the device has every frame ready at once.
uint32_t DroppedAt(double fps, unsigned workers, double seconds, unsigned& ran, uint32_t& delivered) {
  SetProcessorCount(ProcessorsFor(workers));
  BigRow row{uint16_t(fps + 0.5)};
  HVaskcam h = sim::OpenSim(row);
  sim::SimCamera* cam = sim::SimOf(h);
  const int64_t interval = fps > 0 ? int64_t(1e6 / fps) : 0;
  cam->SetReadWait(uint32_t(interval));
  cam->SetClockTimestamps(true);
  cam->Cfg()->raw = false;
  PacedRun r;
  r.intervalUs = interval > 0 ? interval : INT64_MAX / 4;
  Brisomatcam_StartPushModeV4(h, &OnPacedFrame, &r, nullptr, nullptr);
  std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
  uint32_t overflow0, bad0;
  {
    std::lock_guard<std::mutex> hold(r.mutex);
    r.counting = true;
    overflow0 = cam->frontOverflow.load();
    bad0 = cam->badFrames.load();
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  ran = cam->Layer()->pipeline8 != nullptr ? cam->Layer()->pipeline8->workers.Count() : 0;
  Brisomatcam_Stop(h);
  uint32_t dropped;
  {
    std::lock_guard<std::mutex> hold(r.mutex);
    r.counting = false;
    const uint32_t overflow = cam->frontOverflow.load() - overflow0, bad = cam->badFrames.load() - bad0;
    dropped = r.gaps + r.late + overflow + bad;
    delivered = r.delivered;
    // Each step of the search, so that a rate is never taken or refused
    // unseen: what was delivered and which kind of loss refused it.
    std::fprintf(stderr, "  %u workers, %6.2f fps%s: delivered %u, gaps %u, late %u, no free buffer %u, bad %u\n",
                 workers, fps, fps > 0 ? "" : " (unpaced)", r.delivered, r.gaps, r.late, overflow, bad);
  }
  Brisomatcam_Close(h);
  SetProcessorCount(0);
  // Fewer than 90% of the frames the rate promises is a loss too.
  if (delivered < uint32_t(0.9 * fps * seconds)) dropped += uint32_t(0.9 * fps * seconds) - delivered;
  return dropped;
}

// Frames delivered in `seconds` when the device never waits.
uint32_t UnpacedFrames(unsigned workers, double seconds, unsigned& ran) {
  uint32_t delivered = 0;
  DroppedAt(0, workers, seconds, ran, delivered);
  return delivered;
}

// Frames per second of the single-thread OpenCV demosaic of the frames the
// simulated device sends (pattern 1: R G / G B rows, OpenCV's BayerBG
// code), the best of `runs`.
double OpenCvDemosaicFps(int runs) {
  cv::setNumThreads(1);
  cv::Mat raw(int(kH), int(kW), CV_8UC1), bgr;
  sim::SimDevice::Stamp(raw.data, size_t(kW) * kH, 7);
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    const int64_t start = port::NowNs();
    cv::cvtColor(raw, bgr, cv::COLOR_BayerBG2BGR);
    best = std::max(best, 1e9 / double(port::NowNs() - start));
  }
  return best;
}

// The highest paced rate with no dropped frame: from a little above the
// rate of an unpaced run down, 5% a step.
void BM_Pipeline20MpHighestRate(benchmark::State& state) {
  const unsigned workers = unsigned(state.range(0));
  for (auto _ : state) {
    unsigned ran = 0;
    uint32_t delivered = 0;
    const double unpaced = double(UnpacedFrames(workers, 2.0, ran)) / 2.0;
    double best = 0;
    for (double fps = unpaced * 1.1; fps >= 1.0; fps *= 0.95) {
      unsigned r = 0;
      if (DroppedAt(fps, workers, 3.0, r, delivered) == 0) {
        best = fps;
        break;
      }
    }
    const double opencv = OpenCvDemosaicFps(10);
    state.counters["unpaced_fps"] = unpaced;
    state.counters["highest_fps"] = best;
    state.counters["workers"] = ran;
    state.counters["opencv_1thread_fps"] = opencv;
    state.counters["ratio_to_opencv"] = opencv > 0 ? best / opencv : 0;
  }
}
BENCHMARK(BM_Pipeline20MpHighestRate)->Arg(0)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

// ---- One frame run on its own ----

// PL_RunRaw8 on a 20 MP RGGB frame into RGB24 with a camera's colour
// matrix, with 0, 1 or 3 band workers: the frame time on the calling
// thread, and beside it the demosaic alone, which runs on that thread before
// the split (its share of the frame time is the serial part).
void BM_FrameRun20Mp(benchmark::State& state) {
  const unsigned workers = unsigned(state.range(0));
  PLConfigTV7 c;
  c.pixelFormat = 0;  // RAW8
  c.outputFormat = kPlOutputRgb24;
  c.width = int32_t(kW);
  c.height = int32_t(kH);
  c.bayerPattern = 1;
  Pipeline8* p = PL_New<uint8_t>(c);
  if (p == nullptr) {
    state.SkipWithError("no pipeline");
    return;
  }
  static constexpr double kCameraMatrix[9] = {1.61, -0.43, -0.18, -0.27, 1.52, -0.25, -0.05, -0.58, 1.63};
  PL_SetColorMatrix(p, kCameraMatrix);
  if (workers > 0 && p->workers.Start(workers, &BandBody<uint8_t>, p) != workers) {
    state.SkipWithError("no workers");
    PL_Delete(p);
    return;
  }
  std::vector<uint8_t> raw(size_t(kW) * kH), out(RowStride(kW, 24) * kH);
  sim::SimDevice::Stamp(raw.data(), raw.size(), 7);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(raw[i] + i * 2654435761u >> 24);
  const std::vector<uint8_t> mosaic = raw;
  double demosaicNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(mosaic.begin(), mosaic.end(), raw.begin());
    state.ResumeTiming();
    PL_RunRaw8(p, raw.data(), out.data(), nullptr, 0, 0, nullptr);
    benchmark::ClobberMemory();
    state.PauseTiming();
    const int64_t start = port::NowNs();
    DemosaicBilinear8Bgr(1, p->channelTable, kW, kH, mosaic.data(), out.data(), 8, 3, p->upsideDown != 0, 0, 0,
                         p->useVector != 0);
    demosaicNs += double(port::NowNs() - start);
    state.ResumeTiming();
  }
  state.counters["workers"] = p->workers.Count();
  state.counters["demosaic_ms"] = demosaicNs / 1e6 / double(state.iterations());
  PL_Delete(p);
}
BENCHMARK(BM_FrameRun20Mp)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One queued RGB24 record pulled into a buffer with 64 spare bytes a row.
void BM_Pull20MpRgb24RowPitch(benchmark::State& state) {
  sim::SimRow row;
  HVaskcam h = sim::OpenSim(row);
  sim::SimCamera* cam = sim::SimOf(h);
  cam->running = 1;
  cam->eventLoop = 1;
  cam->Layer()->rgbFormat = 0;
  const size_t stride = RowStride(kW, 24), bytes = stride * kH;
  const int pitch = int(kW * 3 + 64);
  std::vector<uint8_t> out(size_t(pitch) * kH);
  BackBuffer r;
  r.data = AllocFrame(bytes);
  std::memset(r.data, 0x5A, bytes);
  r.header.width = kW;
  r.header.height = kH;
  for (auto _ : state) {
    cam->Back().push_backbuffer(BackBuffers::Video, r);
    benchmark::DoNotOptimize(cam->pull_image(0, out.data(), 24, pitch, nullptr));
    cam->Back().queue(BackBuffers::Free).clear();  // the record is reused as is
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kW) * 3 * kH);
  FreeFrame(r.data);
  cam->running = 0;
  Brisomatcam_Close(h);
}
BENCHMARK(BM_Pull20MpRgb24RowPitch)->Unit(benchmark::kMillisecond);

void BM_Memcpy20MpRgb24(benchmark::State& state) {
  const size_t bytes = size_t(kW) * 3 * kH;
  std::vector<uint8_t> a(bytes, 0x5A), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy20MpRgb24)->Unit(benchmark::kMillisecond);

// Console output, then the scaling of the whole pipeline with 1 and 3
// workers over 0 workers and its rate beside OpenCV's single-thread
// demosaic of the same frames, with the goals; and the frame run's times.
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      const unsigned workers = unsigned(std::atoi(r.run_name.args.c_str()));
      auto counter = [&r](const char* key) {
        const auto it = r.counters.find(key);
        return it == r.counters.end() ? 0.0 : double(it->second);
      };
      if (name == "BM_Pipeline20MpHighestRate") {
        fps_[workers] = counter("highest_fps");
        opencv_[workers] = counter("opencv_1thread_fps");
      } else if (name == "BM_FrameRun20Mp") {
        runMs_[workers] = r.GetAdjustedRealTime();
        demosaicMs_[workers] = counter("demosaic_ms");
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (fps_.count(0) && fps_[0] > 0) {
      std::printf("\nWhole pipeline, 20 MP RGB24, highest rate without a drop:\n");
      for (const auto& [n, fps] : fps_)
        std::printf("  %u workers: %6.2f fps, %4.2f of OpenCV's single-thread demosaic (%.1f fps), %4.2fx 0 workers\n",
                    n, fps, opencv_[n] > 0 ? fps / opencv_[n] : 0.0, opencv_[n], fps / fps_[0]);
      auto goal = [](const char* what, double x, double want) {
        std::printf("  %-44s %5.2f  (goal >= %.2f)  %s\n", what, x, want, x >= want ? "met" : "NOT met");
      };
      if (opencv_[0] > 0) goal("0 workers / OpenCV", fps_[0] / opencv_[0], 0.6);
      if (fps_.count(3) && opencv_[3] > 0) {
        goal("3 workers / OpenCV", fps_[3] / opencv_[3], 1.0);
        goal("3 workers / 0 workers", fps_[3] / fps_[0], 2.2);
      }
      if (fps_.count(1)) goal("1 worker / 0 workers", fps_[1] / fps_[0], 1.0);
    }
    if (runMs_.count(0)) {
      std::printf("\nOne frame run (PL_RunRaw8, 20 MP), the calling thread's time:\n");
      for (const auto& [n, ms] : runMs_)
        std::printf("  %u workers: %6.2f ms, %4.2fx 0 workers; the demosaic before the split %5.2f ms (%2.0f%%)\n", n,
                    ms, runMs_[0] / ms, demosaicMs_[n], ms > 0 ? 100.0 * demosaicMs_[n] / ms : 0.0);
    }
  }

 private:
  std::map<unsigned, double> fps_, opencv_, runMs_, demosaicMs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
