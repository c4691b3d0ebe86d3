// Streaming benchmarks over the simulated device (not run by CI):
//  - a 20-megapixel camera streamed in push mode at its frame rate for a few
//    seconds: frames delivered, frames dropped (sequence gaps, overflows) and
//    the grab-to-delivery latency (read return to push callback);
//  - the same colour camera through the whole software pipeline into RGB24
//    at rising frame rates with 0, 1 and 3 band workers (1, 2 and 4 bands):
//    the highest rate with no dropped frame, beside the single-thread
//    OpenCV demosaic of the same frames (its frames per second and the
//    ratio);
//  - a 20-megapixel RGB24 pull with a row pitch against memcpy of the same
//    bytes.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "foundation/store/implcfg.h"
#include "pipeline/core/pipeline.h"
#include "pipeline/core/processors.h"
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

// What a paced stream delivered. A frame counts as dropped when its number
// is missing (a gap), when the grab thread found no free buffer for it, or
// when it was read more than one frame interval after the device had it
// ready: a real sensor would have overwritten it by then.
struct PacedRun {
  std::mutex mutex;
  int64_t intervalUs = 0;
  uint32_t first = 0xFFFFFFFFu, last = 0xFFFFFFFFu;
  int64_t firstUs = 0;
  uint32_t delivered = 0, gaps = 0, late = 0;
};

void BRISOMATCAM_CALL OnPacedFrame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
  if (data == nullptr || header == nullptr) return;
  auto* r = static_cast<PacedRun*>(ctx);
  std::lock_guard<std::mutex> hold(r->mutex);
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

// Streams the 20 MP colour camera at `fps` for `seconds` through the whole
// pipeline into RGB24; answers the frames dropped (and the workers that ran).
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
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  ran = cam->Layer()->pipeline8 != nullptr ? cam->Layer()->pipeline8->workers.Count() : 0;
  Brisomatcam_Stop(h);
  uint32_t dropped;
  {
    std::lock_guard<std::mutex> hold(r.mutex);
    dropped = r.gaps + r.late + cam->frontOverflow.load() + cam->badFrames.load();
    delivered = r.delivered;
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

}  // namespace

BENCHMARK_MAIN();
