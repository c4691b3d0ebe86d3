// RoadFirmware: the simulated camera of a model's product id, as the whole
// road of a host and the simulated-camera runner attach it to a bus:
// firmware with a sensor that draws a SimScene under the model's Bayer
// pattern at 8 bits and sends frames in the block size the model's device
// class reads; the family-B models (CNOXAL01, CNOXAL02) behind their bridge
// (SimFamilyB). Free of the test framework.
//
// By default each frame is the scene drawn at the output size, as every
// road test checks it. Film() puts the sensor model between the scene and
// the raw frames instead (peers/sensor_model, usb_sim/sim_filming.h): the
// scene covers the resolution's whole frame, the window cuts its part, and
// exposure, gain, the model's default look and the sensor's own effects act
// on it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "brisomatcam.h"
#include "foundation/models/table.h"
#include "models/ccmos16/ckorve06.h"
#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_family_b.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_korve_readout.h"
#include "peers/usb_sim/sim_noxal_readout.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::test {

// The sensor's own effects and the response of a filmed camera.
struct FilmOptions {
  bool raw = false;  // the scene's samples are the raw samples
  double dark = 0, fixedPattern = 0, noise = 0;
  uint32_t hotPixels = 0;
  uint64_t seed = 1;
};

// `model` is null for an unknown product (the firmware then has no sensor).
struct RoadFirmware {
  explicit RoadFirmware(uint16_t productId) : model(FindModelByPid(productId)) {
    usbsim::SimConfig cfg;
    cfg.productId = productId;
    firmware = std::make_shared<usbsim::SimFirmware>(cfg);
    if (model == nullptr) return;
    const ModelRow& row = *RowOf(model);
    blockSize = row.usb_block_size;
    scene = std::make_shared<usbsim::SimScene>(row.bayer, 8);
    if (FamilyB()) {
      usbsim::SimFamilyBConfig bridgeConfig;
      bridgeConfig.blockSize = blockSize;
      bridgeConfig.scene = scene;
      bridgeConfig.coolingPerSecond = 1.0;
      bridge = std::make_shared<usbsim::SimFamilyB>(bridgeConfig);
      firmware->AttachFamilyB(bridge);
      return;
    }
    usbsim::SimSensorConfig sensorConfig;
    sensorConfig.blockSize = blockSize;
    sensorConfig.scene = scene;
    sensor = std::make_shared<usbsim::SimSensor>(sensorConfig);
    firmware->AttachSensor(sensor);
  }
  // Another picture in place of the test scene.
  void SetScene(std::shared_ptr<const usbsim::SimScene> picture) {
    scene = picture;
    if (filming) filming->SetScene(picture);
    if (sensor) sensor->SetScene(picture);
    if (bridge) bridge->SetScene(std::move(picture));
  }
  // Whether the model's sensor sits behind the family-B bridge.
  bool FamilyB() const {
    const char* cls = model != nullptr ? RowOf(model)->model_class : nullptr;
    return cls != nullptr && (std::strcmp(cls, "NOXAL01") == 0 || std::strcmp(cls, "NOXAL02") == 0);
  }
  // The sensor model's data for this model: its default look, pattern and
  // the reference exposure (the row's default time and gain).
  sensormodel::SensorSpec Spec(const FilmOptions& o) const {
    const ModelRow& row = *RowOf(model);
    sensormodel::SensorSpec spec;
    spec.pattern = row.bayer;
    spec.look = sensormodel::LookOfRow(row, FamilyB() ? nullptr : CKorveSensor::DefaultLinearTable());
    spec.referenceUs = row.expo_def;
    spec.raw = o.raw;
    spec.dark = o.dark;
    spec.fixedPattern = o.fixedPattern;
    spec.hotPixels = o.hotPixels;
    spec.noise = o.noise;
    spec.seed = o.seed;
    return spec;
  }
  usbsim::FilmReference Reference() const { return {double(RowOf(model)->expo_def), RowOf(model)->gain_def}; }
  // Films the scene through the sensor model from the next frame on; false
  // for a model whose sensor has no read-out here.
  bool Film(const FilmOptions& o) {
    if (model == nullptr) return false;
    const usbsim::KorveSensorData* korve = usbsim::KorveSensorOf(RowOf(model)->model_class);
    if (!FamilyB() && korve == nullptr) return false;
    filming = std::make_shared<usbsim::SimFilming>(scene, Spec(o));
    if (FamilyB())
      usbsim::FilmNoxal(*bridge, filming, usbsim::kNoxalSensor, Reference());
    else
      usbsim::FilmKorve(*sensor, filming, *korve, Reference());
    return true;
  }
  const VaskcamModelV2* model;
  uint32_t blockSize = 0;
  std::shared_ptr<usbsim::SimFirmware> firmware;
  std::shared_ptr<usbsim::SimSensor> sensor;   // family A
  std::shared_ptr<usbsim::SimFamilyB> bridge;  // family B
  std::shared_ptr<const usbsim::SimScene> scene;
  std::shared_ptr<usbsim::SimFilming> filming;  // after Film()
};

}  // namespace bcam::test
