// The whole road of a GigE camera (not run by CI; needs root for its network
// namespaces): a simulated 20-megapixel camera in the "cam" namespace sends
// one 8-bit frame every 160 ms (1 Gbit/s), and the application side opens it
// through the C interface, pulls every frame with a wait and closes it.
// Counters: frames the camera sent and frames delivered, their ratio (goal
// 1: no frame lost on a clean link), frames lost, the median and the worst
// time from the camera's last packet of a frame to its delivery, and the
// stream engine's resend requests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "gige/control/backend.h"
#include "gige_bench_net.h"
#include "peers/gige_sim/net_bench.h"
#include "peers/gige_sim/sim_camera.h"
#include "platform/linux/gige/net/linux.h"
#include "port/clock.h"

namespace {

using namespace bcam;
using namespace bcam::gigesim;

constexpr uint32_t kWidth = 5472, kHeight = 3648;
constexpr uint32_t kIntervalMs = uint32_t(uint64_t(kWidth) * kHeight * 8 / 1000000);  // 1 Gbit/s
constexpr uint32_t kFrames = 30;

std::basic_string<BrisomatcamChar> Id(const char* s) {
  std::basic_string<BrisomatcamChar> out;
  for (; *s != 0; ++s) out.push_back(BrisomatcamChar(*s));
  return out;
}

SimCameraProfile BigCamera() {
  SimCameraProfile p = SimMonoCamera();
  p.sid = "sim-20mp";
  p.model = "SIMCAM-M20";
  p.frameinfo = {{0, 4}, {1, 12}};
  SimResolution r = p.res[0];
  r.width = kWidth;
  r.height = kHeight;
  r.modes.clear();
  r.resfmts.clear();
  p.res = {r};
  return p;
}

void BM_GigeRoad20MP(benchmark::State& state) {
  GigeBenchNet net;
  if (!net.Start(state, "/tmp/gige-road-XXXXXX")) return;
  NetBench& bench = net.net();
  SimCameraOptions o;
  o.netns = bench.CamNs();
  o.profile = BigCamera();
  o.frameIntervalMs = kIntervalMs;
  SimGigeCamera cam(o);

  std::vector<double> latencies;
  std::map<uint32_t, int64_t> delivered;
  uint32_t sent = 0;
  uint64_t resends = 0;
  {
    ScopedNetns in(bench.HostNs());
    if (!RequireTestNamespace().empty()) {
      state.SkipWithError("not in the test namespace");
    } else {
      Brisomatcam_GigeEnable(nullptr, nullptr);
      VaskcamDeviceV2 list[16];
      for (int i = 0; i < 600 && Brisomatcam_EnumV2(list) == 0; ++i) port::SleepMs(5);
      HVaskcam h = Brisomatcam_Open(Id("~sim-20mp").c_str());
      if (h == nullptr) {
        state.SkipWithError("the simulated camera did not open");
      } else {
        Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1);
        std::vector<uint8_t> image(size_t(kWidth) * kHeight);
        for (auto _ : state) {
          cam.ClearJournal();
          if (Brisomatcam_StartPullModeWithCallback(h, nullptr, nullptr) < 0) {
            state.SkipWithError("no stream");
            break;
          }
          const int64_t end = port::NowMs() + int64_t(kFrames) * kIntervalMs + 2000;
          while (port::NowMs() < end && delivered.size() < kFrames) {
            VaskcamFrameInfoV4 info{};
            if (Brisomatcam_WaitImageV4(h, 1000, image.data(), 0, 0, 0, &info) == 0)
              delivered[info.seq] = port::NowMs();
          }
          Brisomatcam_Stop(h);
        }
        Brisomatcam_Close(h);
      }
      gige_detail::ResetForTest();
    }
  }
  uint32_t lastSent = 0;
  for (const SimJournalEntry& e : cam.Journal(SimEvent::FrameSent)) {
    ++sent;
    lastSent = std::max(lastSent, e.frame);
    if (auto it = delivered.find(e.frame); it != delivered.end()) latencies.push_back(double(it->second - e.timeMs));
  }
  resends = cam.Journal(SimEvent::Resend).size();
  // Frames sent after the last delivery was awaited are not counted as lost.
  uint32_t lost = 0;
  for (const SimJournalEntry& e : cam.Journal(SimEvent::FrameSent))
    if (e.frame <= kFrames && delivered.count(e.frame) == 0) ++lost;
  state.counters["frames_sent"] = double(std::min(sent, kFrames));
  state.counters["frames_delivered"] = double(delivered.size());
  state.counters["delivered_to_sent"] = sent != 0 ? double(delivered.size()) / std::min(sent, kFrames) : 0;
  state.counters["frames_lost"] = double(lost);
  state.counters["latency_median_ms"] = Median(latencies);
  state.counters["latency_max_ms"] = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
  state.counters["resend_requests"] = double(resends);
  (void)lastSent;
}
BENCHMARK(BM_GigeRoad20MP)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
