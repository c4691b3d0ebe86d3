// ImageScene: a picture from a PNG file as the scene of the simulated
// camera. The picture is scaled to the whole frame (it fills the frame and
// is cut evenly at the two sides that stick out): each pixel the mean of
// the picture's pixels in its share. Draw gives that under the scene's
// Bayer pattern with the frame counter over its upper left corner as on the
// test scene, so a host still counts lost frames; DrawPicture gives the
// scaled picture itself to a sensor model.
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

// The largest file and picture ReadPng takes.
inline constexpr uint64_t kMaxPngFileBytes = 256ull << 20;
inline constexpr uint32_t kMaxPngSide = 16384;
inline constexpr uint64_t kMaxPngPixels = 32ull << 20;

// Reads a PNG file as 8-bit RGB; false with `error` set (one line) when it
// cannot: not a PNG file, empty or damaged, larger than kMaxPngFileBytes,
// wider or higher than kMaxPngSide or of more than kMaxPngPixels pixels.
// Grey pictures are spread to R = G = B; a picture with an alpha channel is
// laid over black (each sample times its alpha); 16-bit samples are
// rounded to 8 bits.
bool ReadPng(const std::string& path, Picture& out, std::string& error);

class ImageScene : public usbsim::SimScene {
 public:
  // `pattern`: the model's Bayer code (SimScene); 8-bit samples.
  ImageScene(uint8_t pattern, Picture picture);

  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override;
  void DrawPicture(uint32_t counter, uint32_t width, uint32_t height, const usbsim::SceneRect& window,
                   uint16_t* rgb) const override;

  // The picture scaled to a frame size: R, G, B per pixel, rows top-down.
  std::vector<uint8_t> Scaled(uint32_t width, uint32_t height) const;

 private:
  // The scaled picture of a size (kept for the next frame of that size).
  std::shared_ptr<const std::vector<uint8_t>> ScaledCached(uint32_t width, uint32_t height) const;

  Picture picture_;
  mutable std::mutex mutex_;
  mutable uint32_t cachedWidth_ = 0, cachedHeight_ = 0;
  mutable std::shared_ptr<const std::vector<uint8_t>> cached_;  // Scaled(cachedWidth_, cachedHeight_)
};

}  // namespace bcam::simcam
