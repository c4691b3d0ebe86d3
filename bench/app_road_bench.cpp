// The application's frame road beside the SDK's own pull (not run by CI):
// frames from the in-process simulated camera (tests/peers/sim, its
// stand-in pipeline: RGB24 frames at once) bound into the application's
// loader table, at 800x600 and 5472x3648, each way for a few seconds:
//   - plain: the SDK's pull of each frame into a plain buffer, on the thread
//     its callback wakes;
//   - road: the application's SDK camera (KjUCamera): the callback queues a
//     pull to the GUI thread, the frame goes into the live view's image, is
//     presented, and the view paints it offscreen (offscreen platform).
// Counters: the median plain_fps and road_fps and road_ratio (road /
// plain; goal at 800x600: at least 0.8).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "brisomatcam.h"
#include "camera/sdk_camera.h"
#include "peers/sim/sim_camera.h"
#include "sdk/lib_loader.h"
#include "views/video_view.h"

namespace {

using namespace bcam;

constexpr double kSeconds = 2.0;
// Each way this many times, alternating; the medians are compared (the
// machine's other load drifts).
constexpr int kRounds = 3;

struct SizedRow : sim::SimRow {
  SizedRow(uint32_t w, uint32_t h) {
    res[0] = {w, h, 1000, 1, 1};
    row.model.res[0] = {w, h};
    row.model.preview = 1;
    row.model.still = 1;
    row.frame_bytes = w * h * 2 + 8192;
    row.max_width = w;
    row.max_height = h;
  }
};

const SizedRow* g_row = nullptr;

// The simulated camera behind a handle, streaming as fast as it can.
HVaskcam OpenFast() {
  HVaskcam h = sim::OpenSim(*g_row);
  sim::SimCamera* cam = sim::SimOf(h);
  cam->standInPipeline = true;
  cam->SetReadWait(0);
  return h;
}

// The SDK's exports, the open binding the simulated camera.
SdkFunctions SimTable() {
  SdkFunctions t;
#define BENCH_BIND(name) t.name = &::Brisomatcam_##name;
  BRISOMATLITE_SDK_PREFIXED(BENCH_BIND)
#undef BENCH_BIND
  t.Open = [](const BrisomatcamChar*) { return OpenFast(); };
  return t;
}

struct Wake {
  std::mutex mutex;
  std::condition_variable cv;
  unsigned pending = 0;
};

void BRISOMATCAM_CALL OnPlainEvent(unsigned event, void* ctx) {
  if (event != 0x4) return;
  auto* w = static_cast<Wake*>(ctx);
  {
    std::lock_guard<std::mutex> hold(w->mutex);
    ++w->pending;
  }
  w->cv.notify_one();
}

double PlainFps(uint32_t width, uint32_t height) {
  HVaskcam h = OpenFast();
  Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_UPSIDE_DOWN, 0);
  Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_BYTEORDER, 0);
  const size_t pitch = (size_t(width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> buffer(pitch * height);
  Wake wake;
  Brisomatcam_StartPullModeWithCallback(h, &OnPlainEvent, &wake);
  unsigned frames = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kSeconds * 1000) {
    {
      std::unique_lock<std::mutex> hold(wake.mutex);
      wake.cv.wait_for(hold, std::chrono::milliseconds(100), [&] { return wake.pending > 0; });
      if (wake.pending == 0) continue;
      wake.pending = 0;
    }
    VaskcamFrameInfoV4 info{};
    while (Brisomatcam_PullImageV4(h, buffer.data(), 0, 24, int(pitch), &info) >= 0) ++frames;
  }
  const double fps = frames / (clock.elapsed() / 1000.0);
  Brisomatcam_Stop(h);
  Brisomatcam_Close(h);
  return fps;
}

double RoadFps(uint32_t width, uint32_t height, bool* sawFrame) {
  KjVideoView view;
  view.resize(1280, 800);
  view.show();
  VaskcamDeviceV2 record{};
  std::strcpy(record.displayname, "SimCam");
  std::strcpy(record.id, "sim-1");
  record.model = g_row->Model();
  KjUCamera camera(record);
  camera.setLiveView(&view);
  camera.openDevice();
  view.setInitSize(int(width), int(height), QImage::Format_RGB888);
  unsigned long long last = camera.framesShown();
  QElapsedTimer clock;
  clock.start();
  unsigned long long painted = 0;
  while (clock.elapsed() < kSeconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (camera.framesShown() == last) continue;
    last = camera.framesShown();
    view.widget()->repaint();  // the shown part, painted into the offscreen backing store
    ++painted;
  }
  const double fps = painted / (clock.elapsed() / 1000.0);
  *sawFrame = view.image().size() == QSize(int(width), int(height)) && !view.image().isNull();
  camera.closeDevice();
  return fps;
}

void BM_FrameRoad(benchmark::State& state) {
  const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
  SizedRow row(width, height);
  g_row = &row;
  KJLibLoader::instance().useSdk(SimTable());
  for (auto _ : state) {
    std::vector<double> plains, roads;
    bool sawFrame = true;
    for (int round = 0; round < kRounds; ++round) {
      plains.push_back(PlainFps(width, height));
      bool saw = false;
      roads.push_back(RoadFps(width, height, &saw));
      sawFrame = sawFrame && saw;
    }
    std::sort(plains.begin(), plains.end());
    std::sort(roads.begin(), roads.end());
    const double plain = plains[kRounds / 2], road = roads[kRounds / 2];
    state.counters["plain_fps"] = plain;
    state.counters["road_fps"] = road;
    state.counters["road_ratio"] = plain > 0 ? road / plain : 0;
    if (!sawFrame) state.SkipWithError("the live view showed no frame");
  }
  g_row = nullptr;
}
BENCHMARK(BM_FrameRoad)->Args({800, 600})->Args({5472, 3648})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
