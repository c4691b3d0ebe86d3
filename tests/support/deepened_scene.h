// DeepenedScene: what a sensor filming an 8-bit scene in the raw form
// (peers/sensor_model: the picture's samples are the raw samples, scaled to
// the depth) sends at a deeper sample depth: every sample of the scene,
// texture, patches and counter blocks alike, shifted up to `depth` bits.
// The simulated-camera runner's scene is 8-bit whatever depth the camera
// streams at, so frames of its 12-bit formats are checked against this
// scene, never against a scene drawn at 12 bits (whose texture differs).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "peers/usb_sim/sim_scene.h"

namespace bcam::test {

class DeepenedScene : public usbsim::SimScene {
 public:
  DeepenedScene(std::shared_ptr<const usbsim::SimScene> base, unsigned depth)
      : SimScene(base->Pattern(), depth), base_(std::move(base)) {}
  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override {
    const std::vector<uint16_t> s = base_->Samples(counter, width, height);
    const unsigned shift = Depth() > base_->Depth() ? Depth() - base_->Depth() : 0;
    for (size_t i = 0; i < s.size(); ++i) Put(out, i, uint32_t(s[i]) << shift);
  }

 private:
  std::shared_ptr<const usbsim::SimScene> base_;
};

}  // namespace bcam::test
