// The capture filter's preview path beside the library's own pull (not run
// by CI): a 20-megapixel colour camera of the simulated device streamed at
// rising frame rates for a few seconds each, its frames taken
//  - by pull_ax into a sample-sized buffer (the pipeline writes straight
//    into it, on the caller's thread), and
//  - by the library's PullImageV4 family (WaitImageV4) into a caller buffer
//    (the pipeline thread's back buffer copied out),
// with the frames delivered and the sequence gaps (drops) of each. The
// highest rate each keeps with no drop is printed, and their ratio.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "peers/sim/sim_camera.h"

namespace {

using namespace bcam;

constexpr uint32_t kW = 5472, kH = 3648;
constexpr int kSeconds = 3;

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

struct Run {
  unsigned frames = 0, drops = 0;
  double fps = 0;
};

uint32_t lastSeq = 0;
void BRISOMATCAM_CALL OnRaw(const void* data, const BrisomatcamRect*, unsigned, void*) {
  std::memcpy(&lastSeq, data, sizeof lastSeq);
}

Run Measure(uint16_t rate, bool ax) {
  Run run;
  HVaskcam h = sim::OpenSim(BigRow(rate));
  if (!h) return run;
  sim::SimCamera* cam = sim::SimOf(h);
  if (ax) {
    cam->axPull = 1;
    cam->put_RawCallback(&OnRaw, nullptr);
  }
  Brisomatcam_put_RealTime(h, 0);
  if (Brisomatcam_StartPullModeWithCallback(
          h, [](unsigned, void*) {}, nullptr) < 0) {
    Brisomatcam_Close(h);
    return run;
  }
  const size_t bytes = RowStride(kW, 24) * kH;
  std::vector<uint8_t> sample(bytes);
  AxSample s{sample.data(), uint32_t(bytes), kW, kH};
  uint32_t previous = 0;
  bool first = true;
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(kSeconds);
  while (std::chrono::steady_clock::now() < end) {
    uint32_t seq = 0;
    if (ax) {
      if (cam->pull_ax(s, nullptr, nullptr) != 0) continue;
      seq = lastSeq;
    } else {
      VaskcamFrameInfoV4 info{};
      if (Brisomatcam_WaitImageV4(h, 200, sample.data(), 0, 24, -1, &info) != BRISOMATCAM_S_OK) continue;
      seq = info.seq;
    }
    if (!first && seq > previous + 1) run.drops += seq - previous - 1;
    first = false;
    previous = seq;
    ++run.frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.fps = run.frames / seconds;
  Brisomatcam_Stop(h);
  Brisomatcam_Close(h);
  return run;
}

}  // namespace

int main() {
  const uint16_t rates[] = {2, 4, 6, 8, 10, 12, 15, 20, 25, 30};
  double bestAx = 0, bestPull = 0;
  for (uint16_t rate : rates) {
    const Run ax = Measure(rate, true), pull = Measure(rate, false);
    std::fprintf(stderr, "%2u fps asked: pull_ax %6.2f fps, %u drops; PullImageV4 %6.2f fps, %u drops\n", rate, ax.fps,
                 ax.drops, pull.fps, pull.drops);
    if (ax.drops == 0 && ax.frames > 0) bestAx = ax.fps;
    if (pull.drops == 0 && pull.frames > 0) bestPull = pull.fps;
  }
  std::printf("%ux%u RGB24, highest rate without a drop: pull_ax %.2f fps, PullImageV4 %.2f fps, ratio %.2f\n", kW, kH,
              bestAx, bestPull, bestPull > 0 ? bestAx / bestPull : 0.0);
  return 0;
}
