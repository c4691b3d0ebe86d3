// ImageScene: a picture from a PNG file as the scene of the simulated
// camera. Each frame shows the picture scaled to the frame's size (it fills
// the frame and is cut evenly at the two sides that stick out), sampled
// under the scene's Bayer pattern, with the frame counter over its upper
// left corner as on the test scene, so a host still counts lost frames.
//
// Thread-safe: the scaled picture of the last frame size is kept under a
// mutex (the firmware draws from its own thread).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "peers/usb_sim/sim_scene.h"

namespace bcam::simcam {

// An 8-bit RGB picture, rows top-down.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Reads a PNG file as 8-bit RGB (alpha dropped, grey spread, 16 bits cut);
// false with `error` set when it cannot.
bool ReadPng(const std::string& path, Picture& out, std::string& error);

class ImageScene : public usbsim::SimScene {
 public:
  // `pattern`: the model's Bayer code (SimScene); 8-bit samples.
  ImageScene(uint8_t pattern, Picture picture);

  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override;

  // The mosaic of the picture at a frame size, without the counter.
  std::vector<uint8_t> Mosaic(uint32_t width, uint32_t height) const;

 private:
  Picture picture_;
  mutable std::mutex mutex_;
  mutable uint32_t cachedWidth_ = 0, cachedHeight_ = 0;
  mutable std::vector<uint8_t> cached_;  // Mosaic(cachedWidth_, cachedHeight_)
};

}  // namespace bcam::simcam
