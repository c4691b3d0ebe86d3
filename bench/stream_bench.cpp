// Streaming benchmarks over the simulated device (not run by CI):
//  - a 20-megapixel camera streamed in push mode at its frame rate for a few
//    seconds: frames delivered, frames dropped (sequence gaps, overflows) and
//    the grab-to-delivery latency (read return to push callback);
//  - a 20-megapixel RGB24 pull with a row pitch against memcpy of the same
//    bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera/frame_buffers.h"
#include "foundation/implcfg.h"
#include "port/clock.h"
#include "sim/sim_camera.h"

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
