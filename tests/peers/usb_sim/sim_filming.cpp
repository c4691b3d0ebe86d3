#include "peers/usb_sim/sim_filming.h"

#include <algorithm>

namespace bcam::usbsim {

SimFilming::SimFilming(std::shared_ptr<const SimScene> scene, const sensormodel::SensorSpec& spec)
    : model_(spec), scene_(std::move(scene)) {}

void SimFilming::SetScene(std::shared_ptr<const SimScene> scene) {
  std::lock_guard<std::mutex> lock(mutex_);
  scene_ = std::move(scene);
}

void SimFilming::SetCovered(bool covered) {
  std::lock_guard<std::mutex> lock(mutex_);
  covered_ = covered;
}

bool SimFilming::Covered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return covered_;
}

std::vector<uint16_t> SimFilming::Picture(uint32_t frame, const sensormodel::SensorFrame& f) const {
  std::shared_ptr<const SimScene> scene;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scene = scene_;
  }
  std::vector<uint16_t> rgb(size_t(f.width) * f.height * 3, 0);
  if (!scene || f.width == 0 || f.height == 0) return rgb;
  // A window reaching past the whole frame sees black beyond its edge.
  const uint32_t x1 = std::min(f.x + f.width, f.fullWidth), y1 = std::min(f.y + f.height, f.fullHeight);
  if (x1 == f.x + f.width && y1 == f.y + f.height) {
    scene->DrawPicture(frame, f.fullWidth, f.fullHeight, SceneRect{f.x, f.y, x1, y1}, rgb.data());
  } else if (f.x < x1 && f.y < y1) {
    const SceneRect inside{f.x, f.y, x1, y1};
    std::vector<uint16_t> part(size_t(x1 - f.x) * (y1 - f.y) * 3);
    scene->DrawPicture(frame, f.fullWidth, f.fullHeight, inside, part.data());
    const size_t row = size_t(x1 - f.x) * 3;
    for (uint32_t y = 0; y < y1 - f.y; ++y)
      std::copy_n(part.data() + row * y, row, rgb.data() + size_t(y) * f.width * 3);
  }
  scene->DrawCounterPicture(frame, f.width, f.height, rgb.data());
  return rgb;
}

void SimFilming::Draw(uint32_t frame, const sensormodel::SensorFrame& f, uint8_t* out) const {
  std::shared_ptr<const SimScene> scene;
  bool covered;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scene = scene_;
    covered = covered_;
  }
  const std::vector<uint16_t> rgb = Picture(frame, f);
  sensormodel::SensorFrame lit = f;
  if (covered) lit.light = 0;
  model_.Expose(lit, rgb.data(), scene ? scene->Depth() : 8, frame, out);
}

}  // namespace bcam::usbsim
