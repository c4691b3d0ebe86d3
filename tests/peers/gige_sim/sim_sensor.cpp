/*
 * Draws the scene, then the counter over it, into a buffer of three values per site, exposes that
 * through the sensor model and unpacks the raw bytes into samples.
 */
#include "peers/gige_sim/sim_sensor.h"

#include <vector>

namespace bcam::gigesim {

SimRawResponse SensorModelResponse(std::shared_ptr<const sensormodel::SensorModel> model) {
  return [model = std::move(model)](const usbsim::SimScene& scene, uint32_t counter, uint32_t width, uint32_t height) {
    std::vector<uint16_t> samples(size_t(width) * height, 0);
    // An empty size returns no samples before the scene or the model is asked.
    if (width == 0 || height == 0) return samples;
    std::vector<uint16_t> picture(samples.size() * 3, 0);
    scene.DrawPicture(counter, width, height, usbsim::SceneRect{0, 0, width, height}, picture.data());
    scene.DrawCounterPicture(counter, width, height, picture.data());
    sensormodel::SensorFrame f;
    f.fullWidth = f.width = width;
    f.fullHeight = f.height = height;
    f.depth = scene.Depth();
    std::vector<uint8_t> raw(sensormodel::SensorModel::FrameBytes(f));
    model->Expose(f, picture.data(), scene.Depth(), counter, raw.data());
    // Above 8 bits a site takes two bytes, low byte first: 0x34, 0x12 becomes 0x1234.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = f.depth > 8 ? uint16_t(raw[2 * i] | raw[2 * i + 1] << 8) : raw[i];
    return samples;
  };
}

}  // namespace bcam::gigesim
