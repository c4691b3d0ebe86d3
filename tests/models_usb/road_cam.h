// A camera on its unit bench opened by its simulated id through the C
// interface, its sensor filming the scene in its raw form, with the checks
// of a road: frames (or stills) of a size compared byte for byte with the
// scene the peer drew, whole or cut at a rectangle.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::unittest {

// Starts pull mode, counting the stills announced (event 5).
inline HRESULT StartCounting(HVaskcam h, std::atomic<int>& stills) {
  return Brisomatcam_StartPullModeWithCallback(
      h,
      [](unsigned code, void* ctx) {
        if (code == 5) static_cast<std::atomic<int>*>(ctx)->fetch_add(1);
      },
      &stills);
}

// Waits for a frame (or polls for a still) of w x h into `pixels`, skipping
// up to 8 frames of another size (those before a change took effect).
inline HRESULT PullSized(HVaskcam h, std::vector<uint8_t>& pixels, uint32_t w, uint32_t height, bool still,
                         VaskcamFrameInfoV4& info) {
  HRESULT hr = BRISOMATCAM_E_PENDING;
  for (int i = 0; i < 8; ++i) {
    if (still) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while ((hr = Brisomatcam_PullImageV4(h, pixels.data(), 1, 8, 0, &info)) == BRISOMATCAM_E_PENDING &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      hr = test::AwaitImage(h, 20000, pixels.data(), 0, 8, 0, &info);
    }
    if (hr != BRISOMATCAM_S_OK || (info.width == w && info.height == height)) break;
  }
  return hr;
}

// Takes pulled frames until the camera has announced a still.
inline void AwaitStill(HVaskcam h, const std::atomic<int>& stills) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  VaskcamFrameInfoV4 info{};
  std::vector<uint8_t> scratch(size_t(4096) * 4096);
  while (stills.load() < 1 && std::chrono::steady_clock::now() < end)
    Brisomatcam_PullImageV4(h, scratch.data(), 0, 8, 0, &info);
}

// The first write of `reg` the sensor saw from write `from` on, waited for
// (real time, bounded); none when it never came.
inline std::optional<usbsim::SimSensorWrite> AwaitSensorWrite(const usbsim::SimSensor& sensor, uint16_t reg,
                                                              size_t from) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<usbsim::SimSensorWrite> writes = sensor.Writes();
    for (size_t i = from; i < writes.size(); ++i)
      if (writes[i].reg == reg) return writes[i];
    std::this_thread::yield();
  }
  return std::nullopt;
}

// A camera on its bench, opened by its id, its sensor filming the scene raw.
template <class Bench>
class RoadCam {
 public:
  template <class... Args>
  explicit RoadCam(Args&&... args) : sim(std::forward<Args>(args)...) {}
  // Opens the camera by its id, films the scene raw and asks for raw frames.
  void Open() {
    ASSERT_NE(sim.OpenById(), nullptr);
    if (sim.sensor) sim.sensor->SetScene(sim.road.scene);
    ASSERT_TRUE(sim.road.Film({.raw = true}));
    ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  }
  HRESULT Start() { return StartCounting(sim.h, stills); }
  std::pair<uint32_t, uint32_t> Resolution(unsigned r) const {
    return {sim.Model()->res[r].width, sim.Model()->res[r].height};
  }
  // One frame (or still) of w x h (frames of another size skipped, as after
  // a change), checked against the scene of the whole frame fullW x fullH
  // cut at (x, y), outside the cut's own counter.
  void PullChecked(uint32_t w, uint32_t h, uint32_t fullW, uint32_t fullH, uint32_t x = 0, uint32_t y = 0,
                   bool still = false) {
    VaskcamFrameInfoV4 info{};
    pixels.resize(size_t(fullW) * fullH);
    ASSERT_EQ(PullSized(sim.h, pixels, w, h, still, info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, h);
    const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels.data(), w, h, 1));
    ASSERT_TRUE(counter.has_value());
    const std::vector<uint8_t> whole = sim.road.scene->Frame(*counter, fullW, fullH);
    const bool cut = w != fullW || h != fullH;
    const usbsim::SceneLayout own = usbsim::SimScene::Layout(w, h);
    size_t mismatches = 0;
    for (uint32_t r = 0; r < h; ++r) {
      const bool counterRows = cut && r < own.counterY + 2 * own.block;
      const uint32_t from = counterRows ? own.counterX + usbsim::SimScene::kCounterBits * own.block : 0;
      const size_t got = size_t(r) * w + from, want = (size_t(y) + r) * fullW + x + from;
      const size_t bytes = size_t(w - std::min(from, w));
      if (!std::equal(pixels.begin() + ptrdiff_t(got), pixels.begin() + ptrdiff_t(got + bytes),
                      whole.begin() + ptrdiff_t(want)))
        ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u) << w << " x " << h << " at " << x << ", " << y << ", frame " << *counter;
  }
  // Streams resolution `res`, then asks for the region w x h at (x, y) and
  // checks two of its frames against the scene cut there (the sensor's rows
  // counted from the bottom on a bottom-up camera: `region.top`). The
  // bridge trace and the requests the firmware saw from the ask on start at
  // `traceFrom` and `requestsFrom`.
  void StreamRegion(unsigned res, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, res), BRISOMATCAM_S_OK);
    ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
    ASSERT_NO_FATAL_FAILURE(PullWhole(res));
    if (sim.c2630) traceFrom = sim.c2630->EventCount();
    requestsFrom = sim.fw->Requests().size();
    ASSERT_EQ(Brisomatcam_put_Roi(sim.h, x, y, w, h), BRISOMATCAM_S_OK);
    regionRes = res;
    const auto [fullW, fullH] = Resolution(res);
    region = {int32_t(x), int32_t(sim.Layer().upsideDown != 0 ? fullH - y - h : y), int32_t(x + w), 0};
    region.bottom = region.top + int32_t(h);
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(PullRegion());
  }
  // One frame of the region in force, checked.
  void PullRegion() {
    const auto [fullW, fullH] = Resolution(regionRes);
    PullChecked(uint32_t(region.right - region.left), uint32_t(region.bottom - region.top), fullW, fullH,
                uint32_t(region.left), uint32_t(region.top));
  }
  // A still at resolution 0 while the region streams, then the region again.
  void StillAndBack() {
    ASSERT_EQ(Brisomatcam_SnapR(sim.h, 0, 1), BRISOMATCAM_S_OK);
    AwaitStill(sim.h, stills);
    ASSERT_EQ(stills.load(), 1);
    ASSERT_NO_FATAL_FAILURE(PullWhole(0, true));
    ASSERT_NO_FATAL_FAILURE(PullRegion());
  }
  void PullWhole(unsigned r, bool still = false) {
    const auto [w, h] = Resolution(r);
    PullChecked(w, h, w, h, 0, 0, still);
  }

  // Two whole frames at every video resolution, binned and (outside mode 0)
  // skipped where the row offers bin/skip; a family-A sensor's output size
  // is the resolution's.
  void StreamEveryResolution() {
    const VaskcamModelV2* m = sim.Model();
    const bool binSkip = (m->flag & MODEL_FLAG_BINSKIP) != 0;
    for (unsigned r = 0; r < m->preview; ++r) {
      for (const int skip : {0, 1}) {
        if (skip == 1 && (!binSkip || r == 0)) continue;
        SCOPED_TRACE(std::to_string(r) + (skip ? " skip" : " bin"));
        if (binSkip) ASSERT_GE(Brisomatcam_put_Mode(sim.h, skip), 0);
        ASSERT_EQ(Brisomatcam_put_eSize(sim.h, r), BRISOMATCAM_S_OK);
        ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
        if (sim.sensor) EXPECT_EQ(sim.sensor->OutputSize(), Resolution(r));
        for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(PullWhole(r));
        ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
      }
    }
  }

  Bench sim;
  std::atomic<int> stills{0};
  CamRect region{};  // in the sensor's rows, after StreamRegion
  unsigned regionRes = 0;
  size_t traceFrom = 0, requestsFrom = 0;
  std::vector<uint8_t> pixels;
};

}  // namespace bcam::unittest
