// The capture filter's preview path beside the library's own pull (not run
// by CI): a 20-megapixel colour camera of the simulated device streamed for
// a few seconds, three times each, its frames taken
//  - by pull_ax into a sample-sized buffer (the pipeline writes straight
//    into it, on the caller's thread), and
//  - by the library's PullImageV4 family (WaitImageV4) into a caller buffer
//    (the pipeline thread's back buffer copied out),
// with the frames delivered and the sequence gaps (drops) of each. The
// simulated device hands over a frame as soon as the reader frees a buffer,
// so the frames per second are the reader's own pace; the best run without
// a drop of each is printed, and their ratio.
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
  double bestAx = 0, bestPull = 0;
  for (int round = 0; round < 3; ++round) {
    const Run ax = Measure(60, true), pull = Measure(60, false);
    std::fprintf(stderr, "run %d: pull_ax %6.2f fps, %u drops; PullImageV4 %6.2f fps, %u drops\n", round, ax.fps,
                 ax.drops, pull.fps, pull.drops);
    if (ax.drops == 0 && ax.fps > bestAx) bestAx = ax.fps;
    if (pull.drops == 0 && pull.fps > bestPull) bestPull = pull.fps;
  }
  std::printf("%ux%u RGB24 without a drop: pull_ax %.2f fps, PullImageV4 %.2f fps, ratio %.2f\n", kW, kH, bestAx,
              bestPull, bestPull > 0 ? bestAx / bestPull : 0.0);
  return 0;
}
