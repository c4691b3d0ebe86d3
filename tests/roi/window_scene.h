// WindowScene: the scene a simulated sensor sends through its read-out
// window. The picture is the scene of the whole mode (width x height); the
// frame counter is drawn over the marked region in that region's own layout,
// so it reads in a frame cut to that region on the sensor or by the host
// alike. Each frame is cut at the window the sensor's start registers select:
// the column (x start - x origin) / step and the row (y start - y origin) /
// step of the mode, at the output size in force.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::roitest {

struct WindowGeometry {
  uint32_t width, height;     // the mode's whole frame
  uint16_t xOrigin, yOrigin;  // the start registers' values for column and row 0
  uint16_t step;              // register units per pixel
  uint16_t xStartReg, yStartReg;
};

class WindowScene : public usbsim::SimScene {
 public:
  WindowScene(uint8_t pattern, const WindowGeometry& g, const usbsim::SimSensor* sensor)
      : SimScene(pattern, 8), g_(g), sensor_(sensor), mark_{0, 0, g.width, g.height} {}

  // The region whose corner carries the counter from the next frame on.
  void Mark(const usbsim::SceneRect& r) {
    std::lock_guard<std::mutex> hold(mutex_);
    mark_ = r;
  }

  // Frame `counter` of the whole mode with the counter over `mark`, cut to
  // w x h at (x, y): what a host must receive for that region.
  std::vector<uint8_t> Window(uint32_t counter, const usbsim::SceneRect& mark, uint32_t x, uint32_t y, uint32_t w,
                              uint32_t h) const {
    std::vector<uint8_t> full(size_t(g_.width) * g_.height);
    SimScene::Draw(counter, g_.width, g_.height, full.data());
    const uint32_t mw = mark.x1 - mark.x0, mh = mark.y1 - mark.y0;
    std::vector<uint8_t> m(size_t(mw) * mh);
    for (uint32_t r = 0; r < mh; ++r) std::memcpy(&m[size_t(r) * mw], &full[Row(mark.y0 + r) + mark.x0], mw);
    DrawCounter(counter, mw, mh, m.data());
    for (uint32_t r = 0; r < mh; ++r) std::memcpy(&full[Row(mark.y0 + r) + mark.x0], &m[size_t(r) * mw], mw);
    std::vector<uint8_t> out(size_t(w) * h, 0);
    if (uint64_t(x) + w > g_.width || uint64_t(y) + h > g_.height) return out;  // no such window: black
    for (uint32_t r = 0; r < h; ++r) std::memcpy(&out[size_t(r) * w], &full[Row(y + r) + x], w);
    return out;
  }

  void Draw(uint32_t counter, uint32_t w, uint32_t h, uint8_t* out) const override {
    usbsim::SceneRect mark;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      mark = mark_;
    }
    const uint32_t x = Offset(sensor_->Reg(g_.xStartReg), g_.xOrigin);
    const uint32_t y = Offset(sensor_->Reg(g_.yStartReg), g_.yOrigin);
    const std::vector<uint8_t> frame = Window(counter, mark, x, y, w, h);
    std::memcpy(out, frame.data(), frame.size());
  }

 private:
  size_t Row(uint32_t r) const { return size_t(r) * g_.width; }
  uint32_t Offset(uint16_t reg, uint16_t origin) const { return reg > origin ? (reg - origin) / g_.step : 0; }

  WindowGeometry g_;
  const usbsim::SimSensor* sensor_;
  mutable std::mutex mutex_;
  usbsim::SceneRect mark_;
};

}  // namespace bcam::roitest
