// A camera on its unit bench opened by its simulated id through the C
// interface, its sensor filming the scene raw: frames (and stills) are pulled
// and checked against the scene of the whole frame cut where the window sits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "brisomatcam.h"
#include "peers/usb_sim/sim_scene.h"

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
      hr = Brisomatcam_WaitImageV4(h, 20000, pixels.data(), 0, 8, 0, &info);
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
  void PullWhole(unsigned r, bool still = false) {
    const auto [w, h] = Resolution(r);
    PullChecked(w, h, w, h, 0, 0, still);
  }

  Bench sim;
  std::atomic<int> stills{0};
  std::vector<uint8_t> pixels;
};

}  // namespace bcam::unittest
