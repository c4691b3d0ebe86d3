// The pieces shared by the test-only units over the CKORVE06 sensor programs
// with small output sizes (the level-range unit, the 16-bit scene unit): the
// sensor data with their sizes, the device path they open by, and the bench
// each runs on: the simulated firmware on the CKORVE06 product id installed
// as the USB transport, its sensor, and the pumped manual clock.
#pragma once

#include <memory>
#include <utility>

#include "models/korve_window/ckorve06.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"

#if defined(_WIN32)
#define SMALL_KORVE_TEXT(s) L##s
#define SMALL_KORVE_PATH L"\\\\?\\usb#vid_0547&pid_6801#1"
#else
#define SMALL_KORVE_TEXT(s) s
#define SMALL_KORVE_PATH "kj-1-3-7-0547-6801"
#endif

namespace bcam::test {

// The CKORVE06 sensor's windows and timing with the units' output sizes (the
// mode program writes them when a still switches the mode).
inline KorveUnitData SmallKorveData() {
  KorveUnitData d = kKorve06Data;
  constexpr uint16_t kSizes[3][2] = {{640, 480}, {320, 240}, {160, 120}};
  for (int i = 0; i < 3; ++i) {
    d.modes[i].width = kSizes[i][0];
    d.modes[i].height = kSizes[i][1];
  }
  return d;
}
inline const KorveUnitData kSmallKorveData = SmallKorveData();

// The clock, the firmware with its sensor, and the firmware installed as the
// transport for the bench's lifetime.
struct SmallKorveBench {
  // The sensor shows `scene` (null: the sensor's own).
  explicit SmallKorveBench(std::shared_ptr<const usbsim::SimScene> scene)
      : fw(std::make_shared<usbsim::SimFirmware>(FirmwareConfig())),
        sensor(std::make_shared<usbsim::SimSensor>(SensorConfig(std::move(scene)))),
        installed(fw) {
    fw->AttachSensor(sensor);
  }
  static usbsim::SimSensorConfig SensorConfig(std::shared_ptr<const usbsim::SimScene> scene) {
    usbsim::SimSensorConfig config;
    config.scene = std::move(scene);
    return config;
  }
  static usbsim::SimConfig FirmwareConfig() {
    usbsim::SimConfig c;
    c.productId = 0x6801;
    return c;
  }

  usbsim::ClockPump pump;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimSensor> sensor;
  usbsim::SimUsbTransport::Installed installed;
};

}  // namespace bcam::test
