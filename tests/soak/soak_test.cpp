// Soak of the whole road on the emulated bus: the library's exports drive a
// colour camera that umockdev carries through the real libusb to the
// simulated firmware, whose sensor draws the scene with its frame counter.
// Cycle after cycle, for a bounded time: open, raw frames pulled while a
// second thread changes exposure time and gain, one fault injected at a
// random point (a refused block, a short block, a stall, a silent camera or
// a removal), stop and close. Every frame delivered is whole and its
// counter above the one before; a removal shows as its event, a silent
// camera as frames that stop coming (and a stop that ends the wait), every
// other fault as a stream that goes on past it; no cycle hangs; after the first
// cycles neither the open descriptors nor the resident memory grow. The
// address-sanitizer build's leak check runs at the end of the program.
//
// BCAM_SOAK_SECONDS (default 60) bounds the run, BCAM_SOAK_SEED (default: a
// new one, printed) repeats one.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera/sync/event_dispatch.h"
#include "models/korve_window/ckorve06.h"
#include "peers/umockdev/umockdev_camera.h"
#include "platform/linux/system/file_readers.h"
#include "platform/linux/usb/transport/libusb_transport.h"
#include "platform/linux/system/system_probe.h"
#include "support/event_recorder.h"
#include "support/whole_road.h"

namespace bcam::test {
namespace {

using Clock = std::chrono::steady_clock;
using usbsim::SimBulkFault;
using usbsim::SimFaultKind;

enum class Fault { None, RefusedBlock, ShortBlock, Stall, Silent, Removal };
constexpr const char* kFaultNames[] = {"none", "refused block", "short block", "stall", "silent camera", "removal"};
constexpr int kFaultKinds = 6;

// A number from the environment, or `fallback`.
uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 0) : fallback;
}

// What the process holds: resident memory and open descriptors, read
// through the machine probe.
struct Usage {
  uint64_t rssKb = 0;
  size_t fds = 0;
};

Usage Measure(const SystemProbe& probe) {
  Usage u;
  u.rssKb = std::strtoull(ReadProcField(probe.At("/proc/self/status"), "VmRSS:").c_str(), nullptr, 10);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(probe.At("/proc/self/fd"), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++u.fds;
  return u;
}

// The events of the pull callback.
using Events = EventRecorder;

class Soak {
 public:
  Soak(uint64_t seed) : rng_(seed) {
    bus_.Add(libusbtest::EmulatedDevice{1, 3, 7, 0x0547, 0x6801}, camera_.firmware);
    road_.scene = camera_.scene;
    road_.linear8 = CKorveSensor::DefaultLinearTable();
    const VaskcamModelV2* m = camera_.model;
    image_.assign(size_t(m->res[0].width) * m->res[0].height * 8, 0);
  }

  const VaskcamModelV2* Model() const { return camera_.model; }

  // One cycle with `fault` at `resolution` (-1: one at random).
  void Cycle(Fault fault, int resolution) {
    const VaskcamModelV2* m = camera_.model;
    HVaskcam h = Brisomatcam_Open("kj-1-3-7-0547-6801");
    ASSERT_NE(h, nullptr);
    RoadCloser closer{sdk_, h};
    if (resolution < 0) resolution = int(rng_() % m->preview);
    ASSERT_EQ(Brisomatcam_put_eSize(h, resolution), BRISOMATCAM_S_OK);
    const uint32_t w = m->res[resolution].width, hgt = m->res[resolution].height;
    ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1) >= 0, true);
    Events events;
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, &Events::On, &events), BRISOMATCAM_S_OK);

    // Settings from a second thread while frames flow.
    std::atomic<bool> done{false};
    std::thread settings([&, seed = uint32_t(rng_())] {
      std::minstd_rand r(seed);
      while (!done.load()) {
        Brisomatcam_put_ExpoTime(h, 1000 + r() % 20000);
        Brisomatcam_put_ExpoAGain(h, uint16_t(100 + r() % 200));
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + r() % 10));
      }
    });

    const uint32_t injectAfter = 1 + uint32_t(rng_() % 3);  // frames pulled before the fault
    // A block that every frame of this size has.
    const uint32_t frameBytes = w * hgt * uint32_t(road_.scene->BytesPerSample());
    const uint32_t block =
        uint32_t(rng_() % std::max<uint32_t>(1, std::min<uint32_t>(3, frameBytes / camera_.blockSize)));
    uint32_t faultFrame = 0;
    bool injected = false;
    std::vector<uint32_t> counters;
    uint32_t after = 0;  // frames from after the fault
    Clock::time_point silentUntil;
    const auto end = Clock::now() + std::chrono::seconds(30);
    for (;;) {
      if (Clock::now() > end) {
        ADD_FAILURE() << "no end of the run within 30 s: " << kFaultNames[int(fault)] << ", " << counters.size()
                      << " frames";
        break;
      }
      if (!injected && counters.size() >= injectAfter) {
        injected = true;
        silentUntil = Clock::now() + std::chrono::milliseconds(1500);
        faultFrame = camera_.firmware->CurrentFrame() + 2;
        Inject(fault, faultFrame, block);
      }
      if (injected) {
        if (fault == Fault::Removal && events.Seen(EVENT_DISCONNECTED)) break;
        // A silent camera sends nothing more; the stop ends its read.
        if (fault == Fault::Silent && Clock::now() > silentUntil) break;
        if (fault != Fault::Removal && fault != Fault::Silent && after >= 3) break;
      }
      VaskcamFrameInfoV4 info{};
      const HRESULT hr = Brisomatcam_WaitImageV4(h, 0, image_.data(), 0, 0, 0, &info);
      if (hr == BRISOMATCAM_E_PENDING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (hr != BRISOMATCAM_S_OK) {
        // Only a removed camera stops giving frames.
        EXPECT_EQ(fault, Fault::Removal) << "pull: " << hr;
        if (fault != Fault::Removal) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      EXPECT_EQ(info.width, w);
      EXPECT_EQ(info.height, hgt);
      uint32_t counter = 0;
      const std::string what = CheckRawFrame(road_, image_.data(), w, hgt, counter);
      EXPECT_EQ(what, "") << kFaultNames[int(fault)];
      if (!what.empty()) break;
      if (!counters.empty()) EXPECT_GT(counter, counters.back()) << kFaultNames[int(fault)];
      counters.push_back(counter);
      if (injected && counter > faultFrame) ++after;
    }
    if (fault == Fault::Silent) EXPECT_EQ(after, 0u) << "frames from a silent camera";
    done = true;
    settings.join();
    const HRESULT stopped = Brisomatcam_Stop(h);
    if (fault != Fault::Removal) EXPECT_EQ(stopped, BRISOMATCAM_S_OK);
    // The camera comes back for the next cycle.
    camera_.firmware->SetGone(false);
    camera_.firmware->ResetPipe();
  }

 private:
  void Inject(Fault fault, uint32_t frame, uint32_t block) {
    static constexpr SimFaultKind kKinds[] = {SimFaultKind::RefuseBlock, SimFaultKind::RefuseBlock,
                                              SimFaultKind::ShortBlock,  SimFaultKind::Stall,
                                              SimFaultKind::NoPacket,    SimFaultKind::Gone};
    if (fault == Fault::None) return;
    camera_.firmware->AddFault(SimBulkFault{kKinds[int(fault)], frame, block});
  }

  std::mt19937_64 rng_;
  RoadFirmware camera_{0x6801};
  libusbtest::UmockdevCamera bus_;
  HostSdk sdk_ = HostSdk::Linked();
  RoadScene road_;
  std::vector<uint8_t> image_;
};

TEST(Soak, CyclesOfOpenStreamFaultAndCloseKeepFramesWholeAndNothingGrows) {
  const uint64_t seed = EnvNumber("BCAM_SOAK_SEED", std::random_device{}());
  const uint64_t seconds = EnvNumber("BCAM_SOAK_SECONDS", 60);
  std::printf("soak: seed %llu, %llu s (BCAM_SOAK_SEED, BCAM_SOAK_SECONDS)\n", (unsigned long long)seed,
              (unsigned long long)seconds);
  std::fflush(stdout);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  // This program links the library's objects: the libusb transport is
  // installed as the library installs it when it loads.
  InstallLibusbTransport();
  Soak soak(seed);
  ASSERT_NE(soak.Model(), nullptr);
  std::mt19937_64 pick(seed ^ 0x9E3779B97F4A7C15ull);

  // Nothing hangs: a cycle that does not end in two minutes ends the program.
  std::atomic<int64_t> cycleStart{0};
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    while (!finished.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const int64_t start = cycleStart.load();
      if (start && Clock::now().time_since_epoch().count() - start > int64_t(120) * 1000000000) {
        std::fprintf(stderr, "soak: a cycle hangs (seed %llu)\n", (unsigned long long)seed);
        std::abort();
      }
    }
  });

  const SystemProbe& probe = MachineProbe();
  std::vector<Usage> usage;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  unsigned cycles = 0;
  unsigned perFault[kFaultKinds] = {};
  // The warm-up runs every fault and every resolution, then they come at
  // random.
  const unsigned resolutions = soak.Model()->preview;
  const unsigned warmUp = std::max<unsigned>(kFaultKinds, resolutions);
  while ((Clock::now() < end || cycles < 2 * warmUp) && !testing::Test::HasFailure()) {
    const bool warm = cycles < warmUp;
    const Fault fault = warm ? Fault(cycles % kFaultKinds) : Fault(pick() % kFaultKinds);
    const int resolution = warm ? int(cycles % resolutions) : -1;
    SCOPED_TRACE(testing::Message() << "cycle " << cycles << ", " << kFaultNames[int(fault)] << ", resolution "
                                    << resolution);
    cycleStart = Clock::now().time_since_epoch().count();
    soak.Cycle(fault, resolution);
    cycleStart = 0;
    ++cycles;
    ++perFault[int(fault)];
    // A descriptor may close a moment after the close returns (the
    // emulated device's connection); what stays open after a second counts.
    // The allocator keeps freed pages of every thread's arena resident (how
    // many depends on which thread freed which frame buffer last); giving
    // them back first leaves in the measure only what is still allocated.
    malloc_trim(0);
    Usage u = Measure(probe);
    for (int wait = 0; wait < 20 && !usage.empty() && u.fds > usage.back().fds; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      u = Measure(probe);
    }
    usage.push_back(u);
  }
  finished = true;
  watchdog.join();
  std::printf("soak: %u cycles (", cycles);
  for (int f = 0; f < kFaultKinds; ++f) std::printf("%s%s %u", f ? ", " : "", kFaultNames[f], perFault[f]);
  std::printf(")\n");

  // After the warm-up the descriptors stay as they were, and the memory of
  // the later half of the cycles stays within some megabytes of what the
  // earlier half (warm-up included) reached: a leak of every cycle shows as
  // a rise, the pages the allocator keeps do not.
  ASSERT_GE(usage.size(), size_t(2 * warmUp));
  const size_t half = warmUp + (usage.size() - warmUp) / 2;
  const size_t baseFds = usage[warmUp - 1].fds;
  uint64_t early = 0, late = 0;
  for (size_t i = 0; i < usage.size(); ++i) {
    uint64_t& highest = i < half ? early : late;
    highest = std::max(highest, usage[i].rssKb);
  }
  std::printf(
      "soak: %zu descriptors after the warm-up, %zu at the end; highest resident memory %llu kB before "
      "cycle %zu, %llu kB after\n",
      baseFds, usage.back().fds, (unsigned long long)early, half, (unsigned long long)late);
  for (size_t i = warmUp; i < usage.size(); ++i) EXPECT_LE(usage[i].fds, baseFds) << "cycle " << i;
  // With the free pages given back the resident memory after a close stays
  // within a megabyte from cycle to cycle; the address sanitizer's own
  // allocator keeps its quarantine and caches, hence the tenth. A leak of
  // every cycle rises past that within a run, and LeakSanitizer (the ASan
  // build) names any block left at the end.
  const uint64_t slack = std::max<uint64_t>(16 * 1024, early / 8);
#if defined(__SANITIZE_THREAD__)
  // Under the thread sanitizer the shadow of every heap address a cycle
  // touches for the first time stays resident, so the peak says nothing of
  // leaks there (the plain and ASan builds check them).
  (void)slack;
#else
  EXPECT_LE(late, early + slack);
#endif
}

}  // namespace
}  // namespace bcam::test
