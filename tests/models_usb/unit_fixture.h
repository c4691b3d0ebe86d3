// A family-A model unit built by its factory over the simulated firmware and
// sensor, on the pumped manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "models/model_factories.h"
#include "foundation/models/table.h"
#include "models/ccmos16/ckorve06.h"
#include "models/impl_usb.h"
#include "models_usb/factory_open.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "usb/usb_fixture.h"

namespace bcam::unittest {

#if defined(_WIN32)
#define UNIT_TEST_PATH L"\\\\?\\usb#vid_0547&pid_6801#1"
#else
#define UNIT_TEST_PATH "kj-1-3-7-0547-6801"
#endif

using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;

// The three models: product id, factory, initial line length, mode sizes.
struct UnitModel {
  const char* name;
  uint16_t pid;
  ModelFactory factory;
  uint16_t initialLine;
};
inline const UnitModel kUnitModels[] = {
    {"KORVE06", 0x6801, new_usb_KORVE06, 6968},
    {"KORVE07", 0x6901, new_usb_KORVE07, 7416},
    {"KORVE08", 0x6010, new_usb_KORVE08, 7608},
};

// The camera object of a unit seen through its parts.
struct UnitParts {
  BaseImpl* object;
  CKorveSensor* device;
  PlBase* layer;
};

class UnitSim {
 public:
  explicit UnitSim(const UnitModel& m = kUnitModels[0], const usbsim::SimSensorConfig& sensorConfig = {},
                   uint16_t revision = 0x0001)
      : model_(m),
        fw(std::make_shared<usbsim::SimFirmware>(Config(m, revision))),
        sensor(std::make_shared<usbsim::SimSensor>(sensorConfig)),
        installed_(fw) {
    fw->AttachSensor(sensor);
  }
  ~UnitSim() { Close(); }

  const VaskcamModelV2* Model() const { return FindModelByPid(model_.pid); }

  // Builds the camera through the row's factory, as the open path does.
  HVaskcam Open() {
    EXPECT_NE(Model(), nullptr);
    h = OpenByFactory(model_.factory, Model(), UNIT_TEST_PATH);
    if (h != nullptr) {
      BaseImpl* object = BaseImpl::FromHandle(h);
      parts = UnitParts{object, static_cast<CKorveSensor*>(object->UsbDevice()), object->Layer()};
      sensor->SetBlockSize(parts.device->BlockSize());
    }
    return h;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  CKorveSensor& Dev() { return *parts.device; }
  PlBase& Layer() { return *parts.layer; }
  // Puts the layer into a mode, bin/skip state and speed level.
  void SetState(uint8_t mode, bool skip, uint16_t speed) {
    Layer().resolutionIndex = mode;
    Layer().skip = skip ? 1 : 0;
    Layer().speedLevel = speed;
  }
  // The sensor writes from `from` on.
  Pairs Since(size_t from) const { return sensor->Pairs(from); }

  usbsim::ClockPump pump;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimSensor> sensor;
  HVaskcam h = nullptr;
  UnitParts parts{};

 private:
  static usbsim::SimConfig Config(const UnitModel& m, uint16_t revision) {
    usbsim::SimConfig c;
    c.productId = m.pid;
    c.bcdDevice = revision;
    return c;
  }
  UnitModel model_;
  usbsim::SimUsbTransport::Installed installed_;
};

using usbtest::RequestsWith;

// The values written to `reg`, in order.
inline std::vector<uint16_t> ValuesOf(const Pairs& pairs, uint16_t reg) {
  std::vector<uint16_t> out;
  for (const auto& [r, v] : pairs)
    if (r == reg) out.push_back(v);
  return out;
}

}  // namespace bcam::unittest
