// RoadCut: the road of a camera that cuts regions in software.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "brisomatcam.h"
#include "models_usb/road_cam.h"
#include "models_usb/unit_bench.h"

namespace bcam::unittest {

// A camera whose sensor reads its whole frame: a region is the frame's
// part, cut by the library, so the frame counter the peer drew stays where
// the whole frame has it. Frames are checked against the scene's frames
// after the last one seen until one matches.
template <class Device>
class RoadCut : public RoadCam<UnitBench<Device>> {
 public:
  explicit RoadCut(uint16_t pid, test::PeerOptions options = {}, uint16_t revision = 0x0001)
      : RoadCam<UnitBench<Device>>(pid, std::move(options), revision) {}

  // A whole frame of resolution `res`: its counter is the last one seen.
  void PullCounted(unsigned res) {
    const auto [w, h] = this->Resolution(res);
    VaskcamFrameInfoV4 info{};
    this->pixels.resize(size_t(w) * h);
    ASSERT_EQ(PullSized(this->sim.h, this->pixels, w, h, false, info), BRISOMATCAM_S_OK);
    const std::optional<uint32_t> counter =
        usbsim::ReadSceneCounter(usbsim::SceneView::Raw(this->pixels.data(), w, h, 1));
    ASSERT_TRUE(counter.has_value());
    seen = *counter;
  }
  // A frame of w x h equal to a later scene frame of fullW x fullH cut at (x, y).
  void PullCut(uint32_t w, uint32_t h, uint32_t fullW, uint32_t fullH, uint32_t x, uint32_t y) {
    VaskcamFrameInfoV4 info{};
    this->pixels.resize(size_t(w) * h);
    ASSERT_EQ(PullSized(this->sim.h, this->pixels, w, h, false, info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, h);
    for (uint32_t c = seen + 1; c <= seen + 64; ++c) {
      const std::vector<uint8_t> whole = this->sim.road.scene->Frame(c, fullW, fullH);
      bool same = true;
      for (uint32_t r = 0; r < h && same; ++r) {
        const auto row = this->pixels.begin() + ptrdiff_t(size_t(r) * w);
        same = std::equal(row, row + ptrdiff_t(w), whole.begin() + ptrdiff_t((size_t(y) + r) * fullW + x));
      }
      if (same) {
        seen = c;
        return;
      }
    }
    ADD_FAILURE() << w << " x " << h << " at " << x << ", " << y << ": no scene frame after " << seen;
  }
  // Streams resolution `res` whole, then the region w x h at (x, y).
  void StreamCut(unsigned res, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    ASSERT_EQ(Brisomatcam_put_eSize(this->sim.h, res), BRISOMATCAM_S_OK);
    ASSERT_EQ(this->Start(), BRISOMATCAM_S_OK);
    ASSERT_NO_FATAL_FAILURE(PullCounted(res));
    if (this->sim.c2630) this->traceFrom = this->sim.c2630->EventCount();
    ASSERT_EQ(Brisomatcam_put_Roi(this->sim.h, x, y, w, h), BRISOMATCAM_S_OK);
    const auto [fullW, fullH] = this->Resolution(res);
    // A bottom-up camera counts the region's rows from the frame's bottom.
    const uint32_t sensorY = this->sim.Layer().upsideDown != 0 ? fullH - y - h : y;
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(PullCut(w, h, fullW, fullH, x, sensorY));
  }

  uint32_t seen = 0;
};

}  // namespace bcam::unittest
