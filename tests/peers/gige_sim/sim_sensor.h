// The shared sensor model (peers/sensor_model) as the raw response of the
// simulated GigE camera: the scene's picture of the whole sensor with the
// frame counter over it, exposed at the model's reference exposure and
// gains, read back as one sample per site.
#pragma once

#include <memory>

#include "peers/gige_sim/sim_profile.h"
#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_scene.h"

namespace bcam::gigesim {

// A response filming through `model`. The model's mosaic is its spec's
// (set it to the profile's `bayer`); the depth is the scene's.
SimRawResponse SensorModelResponse(std::shared_ptr<const sensormodel::SensorModel> model);

}  // namespace bcam::gigesim
