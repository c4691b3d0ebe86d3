// The unit bench: any row of the simulated cameras (support/sim_models.h)
// as a camera on the pumped manual clock. The row's simulated peer
// (support/road_firmware.h) sits behind the transport of every CUsb of the
// test; the camera is built by the row's factory as the open path calls it
// (Open) or opened by its simulated id through Brisomatcam_Open (OpenById);
// the parts of the camera object are at hand for the unit's own slots.
//
//   UnitBench<CNOXAL04> cam(0x12F6);        // the main row of CNOXAL04
//   ASSERT_NE(cam.OpenById(), nullptr);
//   cam.Dev().bSetExpoTime(1000);           // the unit's slot
//   cam.bridge->Bridge(0x4000);             // what the peer was told
//
// The fixtures of the engine families (UnitSim for CKORVE06/07/08,
// RestartSim for the restart family, NoxalSim for CNOXAL01/02) are benches
// of their rows with the test expectations of each model beside them. A
// later unit adds its row to the table and, where its tests want one, a
// model list of its own here.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/ids/camera_id.h"
#include "foundation/models/table.h"
#include "models/korve_window/ckorve06.h"
#include "models/cmos8/cmos8_sensor.h"
#include "models/cmos8/cqx01v2.h"
#include "models/family_b/noxal/cnoxal01.h"
#include "models/impl_usb.h"
#include "models/restart_family/restart_sensor.h"
#include "models_usb/factory_open.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/road_firmware.h"
#include "support/sim_models.h"
#include "usb/usb_fixture.h"

namespace bcam::unittest {

// The path of the KORVE06 device, for tests that build a camera by hand.
#if defined(_WIN32)
#define UNIT_TEST_PATH L"\\\\?\\usb#vid_0547&pid_6801#1"
#else
#define UNIT_TEST_PATH "kj-1-3-7-0547-6801"
#endif

// The simulated id of a product: the bus id of the libusb build, the device
// path of the Windows build.
inline IdText SimulatedId(uint16_t productId) {
  char text[64];
#if defined(_WIN32)
  std::snprintf(text, sizeof text, "\\\\?\\usb#vid_0547&pid_%04x#1", unsigned(productId));
#else
  std::snprintf(text, sizeof text, "kj-1-3-7-0547-%04x", unsigned(productId));
#endif
  return IdText(text, text + std::char_traits<char>::length(text));
}

template <class Device>
class UnitBench {
 public:
  explicit UnitBench(uint16_t productId, test::PeerOptions options = {}, uint16_t revision = 0x0100)
      : productId_(productId),
        road(productId, WithRevision(std::move(options), revision)),
        fw(road.firmware),
        sensor(road.sensor),
        c2630(road.c2630),
        gate(road.gate),
        bridge(road.bridge),
        installed_(fw) {}
  ~UnitBench() { Close(); }
  UnitBench(const UnitBench&) = delete;
  UnitBench& operator=(const UnitBench&) = delete;

  const VaskcamModelV2* Model() const { return road.model; }
  const test::SimModel& Row() const { return *road.sim; }

  // Builds the camera through the row's factory, as the open path does;
  // `model` stands in for the model row where a test changes a copy of it.
  HVaskcam Open(const VaskcamModelV2* model = nullptr) {
    if (model == nullptr) model = Model();
    EXPECT_NE(model, nullptr);
    EXPECT_NE(road.sim, nullptr);
    if (model == nullptr || road.sim == nullptr) return nullptr;
    const IdText id = SimulatedId(productId_);
    return Took(OpenByFactory(road.sim->factory, model, id.c_str()));
  }
  // Opens the camera by its simulated id, as a host does.
  HVaskcam OpenById() { return Took(Brisomatcam_Open(SimulatedId(productId_).c_str())); }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  Device& Dev() { return *device; }
  usbsim::SimUsbTransport* Transport() const { return installed_.Last(); }  // the last one opened
  PlBase& Layer() { return *layer; }

  usbsim::ClockPump pump;
  test::RoadFirmware road;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimSensor> sensor;   // family A
  std::shared_ptr<usbsim::SimC2630> c2630;     // behind the C2630 bridge
  std::shared_ptr<usbsim::SimFrameGate> gate;  // behind the frame-gate bridge
  std::shared_ptr<usbsim::SimFamilyB> bridge;  // family B
  HVaskcam h = nullptr;
  BaseImpl* object = nullptr;
  Device* device = nullptr;
  PlBase* layer = nullptr;

 private:
  static test::PeerOptions WithRevision(test::PeerOptions o, uint16_t revision) {
    o.firmware.bcdDevice = revision;
    return o;
  }
  HVaskcam Took(HVaskcam opened) {
    h = opened;
    if (h == nullptr) return h;
    object = BaseImpl::FromHandle(h);
    device = static_cast<Device*>(object->UsbDevice());
    layer = object->Layer();
    const uint32_t block = device->BlockSize();
    if (sensor) sensor->SetBlockSize(block);
    if (c2630) c2630->SetBlockSize(block);
    if (gate) gate->SetBlockSize(block);
    if (bridge) bridge->SetBlockSize(block);
    return h;
  }
  uint16_t productId_;
  usbsim::SimUsbTransport::Installed installed_;
};

// The peer options of a fixture: its own configuration, no test scene.
template <class Config>
test::PeerOptions FixturePeer(Config test::PeerOptions::*member, const Config& config) {
  test::PeerOptions o;
  o.testScene = false;
  o.*member = config;
  return o;
}

// ---- CKORVE06, CKORVE07, CKORVE08 ----

using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;

// The three models: product id and the initial line length.
struct UnitModel {
  const char* name;
  uint16_t pid;
  uint16_t initialLine;
};
inline const UnitModel kUnitModels[] = {
    {"KORVE06", 0x6801, 6968},
    {"KORVE07", 0x6901, 7416},
    {"KORVE08", 0x6010, 7608},
    {"QX02", 0x1188, 7608},
};

// The camera object of a unit seen through its parts.
struct UnitParts {
  BaseImpl* object;
  CKorveSensor* device;
  PlBase* layer;
};

class UnitSim : public UnitBench<CKorveSensor> {
 public:
  explicit UnitSim(const UnitModel& m = kUnitModels[0], const usbsim::SimSensorConfig& sensorConfig = {},
                   uint16_t revision = 0x0001)
      : UnitBench(m.pid, FixturePeer(&test::PeerOptions::sensor, sensorConfig), revision) {}
  HVaskcam Open(const VaskcamModelV2* model = nullptr) {
    UnitBench::Open(model);
    if (h != nullptr) parts = UnitParts{object, device, layer};
    return h;
  }
  // Puts the layer into a mode, bin/skip state and speed level.
  void SetState(uint8_t mode, bool skip, uint16_t speed) {
    Layer().resolutionIndex = mode;
    Layer().skip = skip ? 1 : 0;
    Layer().speedLevel = speed;
  }
  // The sensor writes from `from` on.
  Pairs Since(size_t from) const { return sensor->Pairs(from); }

  UnitParts parts{};
};

using usbtest::RequestsWith;

// The values written to `reg`, in order.
inline std::vector<uint16_t> ValuesOf(const Pairs& pairs, uint16_t reg) {
  std::vector<uint16_t> out;
  for (const auto& [r, v] : pairs)
    if (r == reg) out.push_back(v);
  return out;
}

// ---- The restart family: CKORVE06V4, CKORVE07V4, CKORVE08V4, CQX02V4, CQX03 ----

// The five models: product id, the full size of mode 0 and the window
// origin of each mode.
struct RestartModel {
  const char* name;
  uint16_t pid;
  uint16_t width, height;
  uint16_t origin[3][2];
};
inline const RestartModel kRestartModels[] = {
    {"KORVE06V4", 0x13A5, 3264, 2448, {{392, 294}, {424, 318}, {424, 318}}},
    {"KORVE07V4", 0x13A6, 3488, 2616, {{280, 210}, {280, 210}, {280, 210}}},
    {"KORVE08V4", 0x137E, 3584, 2748, {{232, 144}, {232, 144}, {232, 144}}},
    {"QX02V4", 0x1349, 3584, 2748, {{232, 144}, {232, 144}, {232, 144}}},
    {"QX03", 0x134A, 3840, 3040, {{104, 0}, {104, 0}, {104, 0}}},
};
inline const RestartModel& K06V4() { return kRestartModels[0]; }
inline const RestartModel& K07V4() { return kRestartModels[1]; }
inline const RestartModel& K08V4() { return kRestartModels[2]; }
inline const RestartModel& QX02V4() { return kRestartModels[3]; }
inline const RestartModel& QX03() { return kRestartModels[4]; }

using usbsim::SimC2630Event;
using usbsim::SimC2630Kind;
using Events = std::vector<SimC2630Event>;

class RestartSim : public UnitBench<CRestartSensor> {
 public:
  // revision: the device's bcdDevice (below 2 the bridge waits fixed times;
  // from 0x100 on a device takes the newer command set).
  explicit RestartSim(const RestartModel& m = K06V4(), const usbsim::SimC2630Config& bridgeConfig = {},
                      uint16_t revision = 0x0002)
      : UnitBench(m.pid, FixturePeer(&test::PeerOptions::c2630, bridgeConfig), revision), bridge(c2630) {}
  // Puts the layer into a mode and speed level and marks the device ready
  // for settings, as a start does.
  void Ready(uint8_t mode, uint16_t speed) {
    Layer().speedLevel = speed;
    Layer().InitPipeLineStep1(mode);
  }
  Events Since(size_t from) const { return c2630->Events(from); }
  size_t Mark() const { return c2630->EventCount(); }

  // This family's bridge is the C2630 (the bench's family-B bridge is none).
  std::shared_ptr<usbsim::SimC2630> bridge;
};

// One step of a bridge trace; `anyValue` takes any b.
struct TraceStep {
  SimC2630Kind kind;
  uint16_t a = 0, b = 0;
  bool anyValue = false;
};
// Whether the steps stand in `events` in their order, others between them.
inline bool InOrder(const Events& events, std::initializer_list<TraceStep> steps) {
  auto at = events.begin();
  for (const TraceStep& s : steps) {
    at = std::find_if(at, events.end(), [&s](const SimC2630Event& e) {
      return e.kind == s.kind && e.a == s.a && (s.anyValue || e.b == s.b);
    });
    if (at == events.end()) return false;
  }
  return true;
}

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

// ---- Family B ----

using WordPairs = std::vector<std::pair<uint16_t, uint16_t>>;

// A model row of the family-B units: product id (the main row or its USB 2 twin).
struct NoxalModel {
  const char* name;
  uint16_t pid;
};
inline const NoxalModel kNoxal01 = {"NOXAL01", 0x124F};
inline const NoxalModel kNoxal02 = {"NOXAL02", 0x124B};
inline const NoxalModel kNoxal01Usb2 = {"NOXAL01 USB 2 row", 0x1250};
inline const NoxalModel kNoxal02Usb2 = {"NOXAL02 USB 2 row", 0x124C};

// A family-B unit on the bench: the commands and bulk entries the bridge saw.
template <class Device>
class FamilyBBench : public UnitBench<Device> {
 public:
  explicit FamilyBBench(uint16_t productId, const usbsim::SimFamilyBConfig& config = {}, uint16_t revision = 0x0100)
      : UnitBench<Device>(productId, FixturePeer(&test::PeerOptions::familyB, config), revision) {}
  // The command words from write `from` on.
  WordPairs Since(size_t from) const { return this->bridge->Commands(from); }
  size_t Mark() const { return this->bridge->WriteCount(); }
};

// A family-B unit opened on the bench, with the layer's output depth at hand.
template <class Device>
struct FamilyBOpened : FamilyBBench<Device> {
  explicit FamilyBOpened(uint16_t pid, const usbsim::SimFamilyBConfig& config = {})
      : FamilyBBench<Device>(pid, config) {
    EXPECT_NE(this->Open(), nullptr);
    EXPECT_EQ(this->Dev().hrOpen, BRISOMATCAM_S_OK);
  }
  // The output depth of the layer (12 bits in 16-bit samples, or 8), and
  // the unit's depth program for it.
  HRESULT SetDeep(uint32_t deep) {
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_RAW, 1), 0);
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                     deep != 0 ? BRISOMATCAM_PIXELFORMAT_RAW12 : BRISOMATCAM_PIXELFORMAT_RAW8),
              0);
    return this->Dev().bSetHighDepth(deep);
  }
};

class NoxalSim : public FamilyBBench<CNoxalSensor> {
 public:
  explicit NoxalSim(const NoxalModel& m = kNoxal01, const usbsim::SimFamilyBConfig& config = {},
                    uint16_t revision = 0x0100)
      : FamilyBBench(m.pid, config, revision) {}
};

// The bank write of register `reg` of bank `bank` as a command pair.
inline std::pair<uint16_t, uint16_t> BankPair(uint8_t bank, uint8_t reg, uint8_t value) {
  return {uint16_t(0x1000 | bank), uint16_t((reg << 8) | value)};
}

// The data written to `word`, in order.
inline std::vector<uint16_t> DataOf(const WordPairs& pairs, uint16_t word) {
  std::vector<uint16_t> out;
  for (const auto& [w, d] : pairs)
    if (w == word) out.push_back(d);
  return out;
}

// The pairs of a table without its sleep entries.
inline WordPairs Written(std::span<const RegPair> table) {
  WordPairs out;
  for (const RegPair& p : table)
    if (p.reg != kSleepReg) out.emplace_back(p.reg, p.value);
  return out;
}

// ---- The 8-bit-address sensor units: CKORVE02, CKORVE04, CKORVE03,
//      CKORVE05, CKORVE01, CQX01 (CCmos) and CQX01V2 (C2630) ----

inline constexpr uint16_t kKorve02Pid = 0x6130, kKorve04Pid = 0x6310, kKorve03Pid = 0x6201, kKorve05Pid = 0x6510,
                          kKorve01Pid = 0x6035, kQx01Pid = 0x1187, kQx01V2Pid = 0x1236;

template <class Device>
class Cmos8Bench : public UnitBench<Device> {
 public:
  explicit Cmos8Bench(uint16_t pid, test::PeerOptions options = Quiet(), uint16_t revision = 0x0100)
      : UnitBench<Device>(pid, std::move(options), revision) {}
  static test::PeerOptions Quiet() {
    test::PeerOptions o;
    o.testScene = false;
    return o;
  }
  // Puts the layer into a mode, bin/skip state and speed level.
  void SetState(uint8_t mode, bool skip, uint16_t speed) {
    this->Layer().resolutionIndex = mode;
    this->Layer().skip = skip ? 1 : 0;
    this->Layer().speedLevel = speed;
  }
};

// A CCmos unit with the simulated sensor of its profile.
class Cmos8Sim : public Cmos8Bench<CCmos8Sensor> {
 public:
  explicit Cmos8Sim(uint16_t pid, const usbsim::SimSensorConfig& sensorConfig = {})
      : Cmos8Bench(pid, FixturePeer(&test::PeerOptions::sensor, sensorConfig)) {}
  Pairs Since(size_t from) const { return sensor->Pairs(from); }
  size_t Mark() const { return sensor->WriteCount(); }
};

// CQX01V2 with the simulated C2630 bridge and its sensor's profile.
class Qx01V2Sim : public Cmos8Bench<CQX01V2> {
 public:
  explicit Qx01V2Sim(const usbsim::SimC2630Config& config = {})
      : Cmos8Bench(kQx01V2Pid, FixturePeer(&test::PeerOptions::c2630, config), 0x0001) {}
  Events Since(size_t from) const { return c2630->Events(from); }
  size_t Mark() const { return c2630->EventCount(); }
};

}  // namespace bcam::unittest
