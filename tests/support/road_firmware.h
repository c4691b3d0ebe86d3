// RoadFirmware: the simulated camera of a model's product id, as the unit
// bench, the whole road of a host and the simulated-camera runner attach
// it to a bus: firmware with the peer the model's row of the simulated
// cameras names (support/sim_models.h): the family-A sensor drawing a
// SimScene under the model's Bayer pattern at 8 bits, the C2630 bridge, the
// frame-gate bridge, or
// the family-B bridge with the profile of its class; frames in the block
// size the model's device class reads. Free of the test framework.
//
// By default each frame is the scene drawn at the output size, as every
// road test checks it. Film() puts the sensor model between the scene and
// the raw frames instead (peers/sensor_model, usb_sim/sim_filming.h): the
// scene covers the resolution's whole frame, the window cuts its part, and
// exposure, gain, the model's default look and the sensor's own effects act
// on it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "brisomatcam.h"
#include "foundation/models/table.h"
#include "models/korve_window/ckorve06.h"
#include "models/korve_window/ckorve09.h"
#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/family_b/profile.h"
#include "peers/usb_sim/cmos8/profile.h"
#include "peers/usb_sim/sim_0457_readout.h"
#include "peers/usb_sim/sim_3e_readout.h"
#include "peers/usb_sim/sim_korve09_readout.h"
#include "peers/usb_sim/sim_c2630.h"
#include "peers/usb_sim/sim_family_b.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_frame_gate.h"
#include "peers/usb_sim/sim_korve_readout.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/werto/werto_camera.h"
#include "support/sim_models.h"

namespace bcam::test {

// The sensor's own effects and the response of a filmed camera.
struct FilmOptions {
  bool raw = false;  // the scene's samples are the raw samples
  double dark = 0, fixedPattern = 0, noise = 0;
  uint32_t hotPixels = 0;
  uint64_t seed = 1;
};

// What a test changes of the simulated peer before it is built.
struct PeerOptions {
  usbsim::SimConfig firmware;  // the product id is the model's
  usbsim::SimSensorConfig sensor;
  usbsim::SimC2630Config c2630;
  usbsim::SimFrameGateConfig gate;   // the profile is the class's
  usbsim::SimFamilyBConfig familyB;  // the profile is the class's
  uint8_t variant = 0;               // the hardware variant a camera reports at open (CKORVE09: 0 or 1)
  bool testScene = true;  // a peer without a scene of its own draws the test scene (else the firmware's stamp)
};

// Whether the sensor model films the sensor of a row: a family-A sensor
// with a read-out of its class, a family-B bridge with a profile.
inline bool SimModelFilms(const SimModel& m) {
  if (m.peer == SimPeer::FamilyB) return usbsim::FamilyBProfileOf(m.modelClass) != nullptr;
  if (m.peer == SimPeer::C2630) return usbsim::C2630SensorOf(m.modelClass) != nullptr;
  if (m.peer == SimPeer::FrameGate) return usbsim::GateProfileOf(m.modelClass) != nullptr;
  return m.peer == SimPeer::Sensor &&
         (usbsim::KorveSensorOf(m.modelClass) != nullptr || usbsim::Cmos8ProfileOf(m.modelClass) != nullptr ||
          usbsim::IsQx01V5Class(m.modelClass) || usbsim::Is3eSensorClass(m.modelClass) ||
          usbsim::IsKorve09Class(m.modelClass) || usbsim::WertoProfileOf(m.modelClass) != nullptr);
}

// `model` is null for an unknown product (the firmware then has no sensor).
struct RoadFirmware {
  // The camera of a product as it comes: DefaultPeer(), and a C2630 camera
  // at a revision of the bridge's command set.
  explicit RoadFirmware(uint16_t productId) : RoadFirmware(productId, PeerOf(productId)) {}
  RoadFirmware(uint16_t productId, PeerOptions options)
      : model(FindModelByPid(productId)), sim(SimModelOfProduct(productId)), productId(productId) {
    options.firmware.productId = productId;
    if (sim != nullptr && sim->peer == SimPeer::C2630) options.firmware.c2630 = true;
    firmware = std::make_shared<usbsim::SimFirmware>(options.firmware);
    if (model == nullptr) return;
    const ModelRow& row = *RowOf(model);
    blockSize = row.usb_block_size;
    scene = std::make_shared<usbsim::SimScene>(row.bayer, 8);
    if (FamilyB()) {
      usbsim::SimFamilyBConfig& c = options.familyB;
      c.blockSize = blockSize;
      TakeScene(c.scene, options.testScene);
      c.profile = usbsim::FamilyBProfileOf(row.model_class);
      bridge = std::make_shared<usbsim::SimFamilyB>(c);
      firmware->AttachFamilyB(bridge);
      return;
    }
    if (sim != nullptr && sim->peer == SimPeer::C2630) {
      usbsim::SimC2630Config& c = options.c2630;
      c.blockSize = blockSize;
      if (c.sensor == nullptr) c.sensor = usbsim::C2630SensorOf(row.model_class);
      TakeScene(c.scene, options.testScene);
      c2630 = std::make_shared<usbsim::SimC2630>(c);
      firmware->AttachC2630(c2630);
      return;
    }
    if (sim != nullptr && sim->peer == SimPeer::FrameGate) {
      usbsim::SimFrameGateConfig& c = options.gate;
      c.blockSize = blockSize;
      if (c.profile == nullptr) c.profile = usbsim::GateProfileOf(row.model_class);
      TakeScene(c.scene, options.testScene);
      gate = std::make_shared<usbsim::SimFrameGate>(c);
      firmware->AttachFrameGate(gate);
      return;
    }
    usbsim::SimSensorConfig& c = options.sensor;
    c.blockSize = blockSize;
    TakeScene(c.scene, options.testScene);
    if (const usbsim::SimWertoProfile* profile = usbsim::WertoProfileOf(row.model_class)) {
      werto = usbsim::AttachWerto(*firmware, *profile, c);
      sensor = werto.sensor;
      return;
    }
    if (c.profile == nullptr) c.profile = usbsim::Cmos8ProfileOf(row.model_class);
    if (usbsim::IsQx01V5Class(row.model_class)) {
      c = usbsim::Qx01V5Sensor(c);
      usbsim::AnswerQx01V5Fpga(*firmware);
    }
    if (usbsim::Is3eSensorClass(row.model_class)) c = usbsim::Sim3eSensor(c);
    if (usbsim::IsKorve09Class(row.model_class)) {
      variant1 = options.variant != 0;
      c = usbsim::Korve09Sensor(c, variant1);
      usbsim::AnswerKorve09(*firmware, variant1);
    }
    sensor = std::make_shared<usbsim::SimSensor>(c);
    if (c.profile != nullptr)
      firmware->AttachSensor(sensor, c.profile->writeRequest, c.profile->readRequest);
    else
      firmware->AttachSensor(sensor);
  }
  // The peer's scene: the one the options give, else the test scene.
  void TakeScene(std::shared_ptr<const usbsim::SimScene>& given, bool testScene) {
    if (given)
      scene = given;
    else if (testScene)
      given = scene;
  }
  // The peer of the road: a cooler that cools at 1 degC a second.
  static PeerOptions DefaultPeer() {
    PeerOptions o;
    o.familyB.coolingPerSecond = 1.0;
    return o;
  }
  // The peer of a product's camera: DefaultPeer(); the C2630 bridge speaks
  // only its older command set (the stream starts with bLegacyInit 3), so
  // its camera answers a revision below 0x100.
  static PeerOptions PeerOf(uint16_t productId) {
    PeerOptions o = DefaultPeer();
    const SimModel* m = SimModelOfProduct(productId);
    if (m != nullptr && m->peer == SimPeer::C2630) o.firmware.bcdDevice = kC2630Revision;
    return o;
  }
  static constexpr uint16_t kC2630Revision = 0x0002;
  // Another picture in place of the test scene.
  void SetScene(std::shared_ptr<const usbsim::SimScene> picture) {
    scene = picture;
    if (filming) filming->SetScene(picture);
    if (sensor) sensor->SetScene(picture);
    if (gate) gate->SetScene(picture);
    if (bridge) bridge->SetScene(std::move(picture));
  }
  // Whether the model's sensor sits behind the family-B bridge.
  bool FamilyB() const { return sim != nullptr && sim->peer == SimPeer::FamilyB; }
  // Whether the sensor model can film this model's sensor.
  bool Films() const { return model != nullptr && sim != nullptr && SimModelFilms(*sim); }
  // The sensor model's data for this model: its default look, pattern and
  // the reference exposure (the row's default time and gain).
  sensormodel::SensorSpec Spec(const FilmOptions& o) const {
    const ModelRow& row = *RowOf(model);
    sensormodel::SensorSpec spec;
    spec.pattern = row.bayer;
    const usbsim::SimCmos8Profile* cmos8 = usbsim::Cmos8ProfileOf(row.model_class);
    const usbsim::SimC2630Sensor* bridged = usbsim::C2630SensorOf(row.model_class);
    const usbsim::SimGateProfile* gated = usbsim::GateProfileOf(row.model_class);
    const bool noLinear = usbsim::IsQx01V5Class(row.model_class) || usbsim::Is3eSensorClass(row.model_class) ||
                          bridged == &usbsim::kSim3eSensor || usbsim::WertoProfileOf(row.model_class) != nullptr;
    const uint8_t* linear = FamilyB() || noLinear                     ? nullptr
                            : gated != nullptr                        ? gated->linear
                            : cmos8 != nullptr                        ? cmos8->linear
                            : bridged != nullptr                      ? bridged->linear
                            : usbsim::IsKorve09Class(row.model_class) ? CKORVE09::DefaultLinearTable()
                                                                      : CKorveSensor::DefaultLinearTable();
    spec.look = sensormodel::LookOfRow(row, linear);
    if (cmos8 != nullptr && cmos8->matrixProduct != 0 && cmos8->matrixProduct == productId) {
      // This product's camera starts with its own matrix and unity white balance.
      spec.look.matrix = true;
      std::copy(std::begin(cmos8->matrix), std::end(cmos8->matrix), spec.look.m);
      for (int32_t& g : spec.look.wbGain) g = 256;
    }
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
    if (!Films()) return false;
    filming = std::make_shared<usbsim::SimFilming>(scene, Spec(o));
    if (FamilyB())
      usbsim::FilmFamilyB(*bridge, filming, Reference());
    else if (c2630 && usbsim::C2630SensorOf(sim->modelClass) == &usbsim::kSim0457Sensor)
      usbsim::FilmWindow(*c2630, filming, Reference(), usbsim::kSim0457Geometry);
    else if (c2630 && usbsim::C2630SensorOf(sim->modelClass) == &usbsim::kSimQx02V2Sensor)
      usbsim::FilmWindow(*c2630, filming, Reference(), usbsim::kSimQx02V2Geometry);
    else if (c2630 && usbsim::C2630SensorOf(sim->modelClass) == &usbsim::kSim3eSensor)
      usbsim::Film3e(*c2630, filming, Reference());
    else if (c2630)
      usbsim::FilmQx01V2(*c2630, filming, Reference());
    else if (usbsim::Is3eSensorClass(sim->modelClass))
      usbsim::Film3e(*sensor, filming, Reference());
    else if (usbsim::WertoProfileOf(sim->modelClass) != nullptr)
      usbsim::FilmWerto(werto, filming, Reference());
    else if (usbsim::IsQx01V5Class(sim->modelClass))
      usbsim::FilmWindow(*sensor, filming, Reference(), usbsim::kSimQx01V5Geometry);
    else if (usbsim::IsKorve09Class(sim->modelClass))
      usbsim::FilmWindow(*sensor, filming, Reference(), usbsim::Korve09Geometry(variant1));
    else if (gate)
      usbsim::FilmGate(*gate, filming, *usbsim::GateProfileOf(sim->modelClass), Reference());
    else if (const usbsim::SimCmos8Profile* cmos8 = usbsim::Cmos8ProfileOf(sim->modelClass))
      usbsim::FilmCmos8(*sensor, filming, *cmos8, Reference());
    else
      usbsim::FilmKorve(*sensor, filming, *usbsim::KorveSensorOf(sim->modelClass), Reference());
    return true;
  }
  const VaskcamModelV2* model;
  const SimModel* sim;    // the model's row of the simulated cameras, or null
  bool variant1 = false;  // CKORVE09's camera reports variant 1
  uint16_t productId;
  uint32_t blockSize = 0;
  std::shared_ptr<usbsim::SimFirmware> firmware;
  std::shared_ptr<usbsim::SimSensor> sensor;   // family A
  usbsim::SimWerto werto;                      // CWERTO01's and CJOLVI01's sensor and bridge
  std::shared_ptr<usbsim::SimC2630> c2630;     // family A behind the C2630 bridge
  std::shared_ptr<usbsim::SimFrameGate> gate;  // family A behind the frame-gate bridge
  std::shared_ptr<usbsim::SimFamilyB> bridge;  // family B
  std::shared_ptr<const usbsim::SimScene> scene;
  std::shared_ptr<usbsim::SimFilming> filming;  // after Film()
};

}  // namespace bcam::test
