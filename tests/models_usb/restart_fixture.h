// A restart-family unit (CKORVE06V4, CKORVE07V4, CKORVE08V4, CQX02V4,
// CQX03) built by its factory over the simulated firmware and C2630 bridge,
// on the pumped manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "camera/object/pl_base.h"
#include "foundation/models/table.h"
#include "models/impl_usb.h"
#include "models/model_factories.h"
#include "models/restart_family/restart_sensor.h"
#include "models_usb/factory_open.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_c2630.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_usb_transport.h"

namespace bcam::unittest {

#if defined(_WIN32)
#define RESTART_TEST_PATH L"\\\\?\\usb#vid_0547&pid_13a5#1"
#else
#define RESTART_TEST_PATH "kj-1-3-7-0547-13a5"
#endif

// The five models: product id, factory, the full size of mode 0 and the
// window origin of each mode.
struct RestartModel {
  const char* name;
  uint16_t pid;
  ModelFactory factory;
  uint16_t width, height;
  uint16_t origin[3][2];
};
inline const RestartModel kRestartModels[] = {
    {"KORVE06V4", 0x13A5, new_usb_KORVE06V4, 3264, 2448, {{392, 294}, {424, 318}, {424, 318}}},
    {"KORVE07V4", 0x13A6, new_usb_KORVE07V4, 3488, 2616, {{280, 210}, {280, 210}, {280, 210}}},
    {"KORVE08V4", 0x137E, new_usb_KORVE08V4, 3584, 2748, {{232, 144}, {232, 144}, {232, 144}}},
    {"QX02V4", 0x1349, new_usb_QX02V4, 3584, 2748, {{232, 144}, {232, 144}, {232, 144}}},
    {"QX03", 0x134A, new_usb_QX03, 3840, 3040, {{104, 0}, {104, 0}, {104, 0}}},
};
inline const RestartModel& K06V4() { return kRestartModels[0]; }
inline const RestartModel& K07V4() { return kRestartModels[1]; }
inline const RestartModel& K08V4() { return kRestartModels[2]; }
inline const RestartModel& QX02V4() { return kRestartModels[3]; }
inline const RestartModel& QX03() { return kRestartModels[4]; }

using usbsim::SimC2630Event;
using usbsim::SimC2630Kind;
using Events = std::vector<SimC2630Event>;

class RestartSim {
 public:
  // revision: the device's bcdDevice (below 2 the bridge waits fixed times; from
  // 0x100 on a device takes the newer command set).
  explicit RestartSim(const RestartModel& m = K06V4(), const usbsim::SimC2630Config& bridgeConfig = {},
                      uint16_t revision = 0x0002)
      : model_(m),
        fw(std::make_shared<usbsim::SimFirmware>(Config(m, revision))),
        bridge(std::make_shared<usbsim::SimC2630>(bridgeConfig)),
        installed_(fw) {
    fw->AttachC2630(bridge);
  }
  ~RestartSim() { Close(); }

  const VaskcamModelV2* Model() const { return FindModelByPid(model_.pid); }

  HVaskcam Open() {
    EXPECT_NE(Model(), nullptr);
    h = OpenByFactory(model_.factory, Model(), RESTART_TEST_PATH);
    if (h != nullptr) {
      object = BaseImpl::FromHandle(h);
      device = static_cast<CRestartSensor*>(object->UsbDevice());
      layer = object->Layer();
      bridge->SetBlockSize(device->BlockSize());
    }
    return h;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  CRestartSensor& Dev() { return *device; }
  PlBase& Layer() { return *layer; }
  // Puts the layer into a mode and speed level and marks the device ready
  // for settings, as a start does.
  void Ready(uint8_t mode, uint16_t speed) {
    Layer().speedLevel = speed;
    Layer().InitPipeLineStep1(mode);
  }
  Events Since(size_t from) const { return bridge->Events(from); }
  size_t Mark() const { return bridge->EventCount(); }

  usbsim::ClockPump pump;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimC2630> bridge;
  HVaskcam h = nullptr;
  BaseImpl* object = nullptr;
  CRestartSensor* device = nullptr;
  PlBase* layer = nullptr;

 private:
  static usbsim::SimConfig Config(const RestartModel& m, uint16_t revision) {
    usbsim::SimConfig c;
    c.productId = m.pid;
    c.bcdDevice = revision;
    c.c2630 = true;
    return c;
  }
  RestartModel model_;
  usbsim::SimUsbTransport::Installed installed_;
};

// The sensor writes of a trace, in order.
inline std::vector<std::pair<uint16_t, uint16_t>> SensorWrites(const Events& events) {
  std::vector<std::pair<uint16_t, uint16_t>> out;
  for (const SimC2630Event& e : events)
    if (e.kind == SimC2630Kind::Sensor) out.emplace_back(e.a, e.b);
  return out;
}

// The last value written to each of the two registers reg, reg + 1 as one
// 16-bit quantity (high byte first); -1 when one of them was not written.
inline int32_t SensorWord(const Events& events, uint16_t reg) {
  int32_t hi = -1, lo = -1;
  for (const SimC2630Event& e : events) {
    if (e.kind != SimC2630Kind::Sensor) continue;
    if (e.a == reg) hi = e.b;
    if (e.a == reg + 1) lo = e.b;
  }
  return hi < 0 || lo < 0 ? -1 : hi << 8 | lo;
}

using KindRuns = std::vector<std::pair<SimC2630Kind, size_t>>;

// The trace as runs of one kind: (kind, length) in order.
inline KindRuns Runs(const Events& events) {
  KindRuns runs;
  for (const SimC2630Event& e : events) {
    if (!runs.empty() && runs.back().first == e.kind)
      ++runs.back().second;
    else
      runs.emplace_back(e.kind, 1);
  }
  return runs;
}

// The runs of a sensor start-up: the format, mode 2, the bridge table, one
// chip-id poll, the clock, start-up, output and mode tables with the
// window's sensor list, the bridge window, then `tail` further sensor
// writes (speed, exposure, stream on, gain as the program has them).
// Bracketed: between mode 4 (with one bulk-stopped poll) and mode 3.
inline KindRuns StartUpRuns(size_t tail, bool bracketed) {
  KindRuns runs;
  if (bracketed) runs = {{SimC2630Kind::Legacy, 1}, {SimC2630Kind::BulkStop, 1}};
  const KindRuns body = {
      {SimC2630Kind::Format, 1},
      {SimC2630Kind::Legacy, 1},
      {SimC2630Kind::Bridge, 70},
      {SimC2630Kind::Read, 2},
      {SimC2630Kind::Sensor, 17 + 204 + 24 + 10 + 23},
      {SimC2630Kind::Bridge, 11},
      {SimC2630Kind::Sensor, tail},
  };
  runs.insert(runs.end(), body.begin(), body.end());
  if (bracketed) runs.push_back({SimC2630Kind::Legacy, 1});
  return runs;
}

}  // namespace bcam::unittest
