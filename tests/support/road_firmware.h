// RoadFirmware: the simulated camera of a model's product id, as the whole
// road of a host and the simulated-camera runner attach it to a bus:
// firmware with a sensor that draws a SimScene under the model's Bayer
// pattern at 8 bits and sends frames in the block size the model's device
// class reads. Free of the test framework.
#pragma once

#include <cstdint>
#include <memory>

#include "brisomatcam.h"
#include "foundation/models/table.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::test {

// `model` is null for an unknown product (the firmware then has no sensor).
struct RoadFirmware {
  explicit RoadFirmware(uint16_t productId) : model(FindModelByPid(productId)) {
    usbsim::SimConfig cfg;
    cfg.productId = productId;
    firmware = std::make_shared<usbsim::SimFirmware>(cfg);
    if (model == nullptr) return;
    usbsim::SimSensorConfig sensorConfig;
    sensorConfig.blockSize = blockSize = RowOf(model)->usb_block_size;
    sensorConfig.scene = scene = std::make_shared<usbsim::SimScene>(RowOf(model)->bayer, 8);
    sensor = std::make_shared<usbsim::SimSensor>(sensorConfig);
    firmware->AttachSensor(sensor);
  }
  // Another picture in place of the test scene.
  void SetScene(std::shared_ptr<const usbsim::SimScene> picture) {
    scene = picture;
    if (sensor) sensor->SetScene(std::move(picture));
  }
  const VaskcamModelV2* model;
  uint32_t blockSize = 0;
  std::shared_ptr<usbsim::SimFirmware> firmware;
  std::shared_ptr<usbsim::SimSensor> sensor;
  std::shared_ptr<const usbsim::SimScene> scene;
};

}  // namespace bcam::test
