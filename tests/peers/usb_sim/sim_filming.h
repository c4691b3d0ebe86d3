// SimFilming: a scene filmed by a sensor model (peers/sensor_model): each
// frame is the scene's picture of the resolution's whole frame cut at the
// window the sensor's registers select, the frame counter over the cut in
// the cut's own layout (so a host still counts lost frames), and the cut
// through the sensor model (the modelled response, or the raw form).
//
// A simulated sensor decodes its registers into a SensorFrame and calls
// Draw at the start of each frame; the scene can be changed and the lens
// covered (no light at all, the counter included) between frames.
//
// Thread-safe: one mutex guards the scene and the cover; Draw runs without
// it (the model is immutable, the scene const).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_scene.h"

namespace bcam::usbsim {

class SimFilming {
 public:
  SimFilming(std::shared_ptr<const SimScene> scene, const sensormodel::SensorSpec& spec);

  void SetScene(std::shared_ptr<const SimScene> scene);
  void SetCovered(bool covered);
  bool Covered() const;
  const sensormodel::SensorModel& Model() const { return model_; }

  // The raw samples of device frame `frame` (its counter) for the window of
  // `f` into `out` (SensorModel::FrameBytes(f) bytes).
  void Draw(uint32_t frame, const sensormodel::SensorFrame& f, uint8_t* out) const;
  // The picture the sensor sees for that window: the scene's cut with the
  // counter over it (R, G, B per pixel).
  std::vector<uint16_t> Picture(uint32_t frame, const sensormodel::SensorFrame& f) const;

 private:
  sensormodel::SensorModel model_;
  mutable std::mutex mutex_;
  std::shared_ptr<const SimScene> scene_;
  bool covered_ = false;
};

}  // namespace bcam::usbsim
