// SimC2630: the C2630 bridge and its sensor behind the simulated firmware
// (SimFirmware::AttachC2630). The sensor is a profile (SimC2630Sensor): the
// 0x0577 sensor of the restart family (the default) or CQX01V2's sensor with
// 8-bit register numbers and 16-bit values.
//
// It answers the bridge's requests: the legacy handshake (0x01 with the mode
// in the value, 0x17 finish, 0x37 bulk-stopped status), the output format
// (0x11: width in the value, height in the index), the bridge's registers
// (0x51, not scrambled), the sensor's register writes (0x0b, scrambled with
// the session key; the profile's value width; writes inside a hold take
// effect at its release) and the sensor's 3-byte reads (0x0a: the reply
// bytes are the register; the chip id answers from the profile's id
// registers: 0x0016 and 0x0017 of the 0x0577 sensor, both bytes of one read
// of 0x0000 on CQX01V2's).
// Every request is kept, in order, as one event of a trace.
//
// Frames flow while the bridge is in legacy mode 3 and the sensor streams
// (the profile's stream register holds its stream value: 0x0100 = 1, or
// CQX01V2's reset 0x0D = 0), and only when format, bridge window (0x2724 to
// 0x2727) and sensor output size agree (0x034C to 0x034F, 8 more than the
// window; or CQX01V2's window registers 0x03 and 0x04 less the pad of the
// reduction 0x23 selects, over the reduction): one byte per sample, the
// scene's picture of the window's size (else the firmware's stamp), blocks
// framed as the bridge frames them.
//
// Thread-safe: one mutex guards everything.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/usb_sim/sim_scene.h"
#include "usb/transport/transport.h"

namespace bcam::usbsim {

struct SimXfer;

// How the sensor's output size reads.
enum class SimC2630Size : uint8_t {
  OutputWords,   // 0x034C and 0x034E (high byte first), the window + outputPad
  WindowPad,     // (0x03 - rows pad) / r and (0x04 - columns pad) / r, r from 0x23
  OutputValues,  // 0x034C and 0x034E as 16-bit values, less 8 (read mode 0x3040 without
                 // 0x80: the full mode) or 4 (the reduced modes)
  Cropped,       // 0x3208/0x3209 and 0x320A/0x320B (8-bit halves, high first), of
                 // which the bridge crops its window at (0x2720, 0x2722)
};

struct SimC2630Pad {
  uint8_t reduction;
  uint16_t rows, cols;
};

struct SimC2630Sensor {
  const char* name;
  uint16_t chipId, wrongId;  // the id and the one answered while it does not identify
  uint16_t idHigh, idLow;    // registers whose first reply byte holds the id's bytes; equal: one read, both bytes
  bool wideValues;           // 16-bit register values (else 8-bit)
  uint16_t holdReg;          // 0: no hold
  uint16_t streamReg, streamOn;
  SimC2630Size size;
  uint16_t outputPad;
  SimC2630Pad pads[3];
  const uint8_t* linear;  // the camera's default linear table (for the look), or null
};

extern const SimC2630Sensor kSim0577Sensor;
extern const SimC2630Sensor kSimQx01Sensor;
// The 0x0457 sensor of CKORVE05V4 and CQX01V4: 16-bit values, the id in
// both bytes of one read of 0x0000, streaming while 0x301A = 0x021C.
extern const SimC2630Sensor kSim0457Sensor;

// CQX02V2's sensor: 16-bit values, the id in both bytes of one read of
// 0x3000, streaming while 0x301A = 0x50DC, the output size as the 0x0457's.
extern const SimC2630Sensor kSimQx02V2Sensor;

// CKORVE02V3's sensor: 8-bit values, the id 0xCB17 in the first reply bytes
// of 0x3107 and 0x3108, streaming while 0x0100 = 1, its output cropped by
// the bridge.
extern const SimC2630Sensor kSim3eSensor;

// The sensor behind the bridge of a model class ("QX01V2", "QX01V4"); null
// for the 0x0577 sensor.
const SimC2630Sensor* C2630SensorOf(const char* modelClass);

struct SimC2630Config {
  uint16_t chipId = 0x0577;
  uint16_t wrongId = 0x0576;  // what the sensor answers while it does not identify
  uint32_t idMisses = 0;      // chip-id polls (reads of 0x0016) answered with wrongId first
  bool neverIdentifies = false;
  uint32_t blockSize = 0x400;
  std::shared_ptr<const SimScene> scene;
  const SimC2630Sensor* sensor = nullptr;  // null: the 0x0577 sensor (its ids unless set otherwise)
};

enum class SimC2630Kind : uint8_t {
  Legacy,    // a: mode
  Finish,    // request 0x17
  BulkStop,  // a: the status answered
  Format,    // a: width, b: height
  Bridge,    // a: register, b: value
  Sensor,    // a: register, b: value
  Read,      // a: register, b: the first reply byte
};

struct SimC2630Event {
  SimC2630Kind kind;
  uint16_t a = 0, b = 0;
  bool operator==(const SimC2630Event&) const = default;
};

class SimC2630 {
 public:
  explicit SimC2630(const SimC2630Config& config = {});

  // ---- Firmware side ----
  // One control request; true when it is the bridge's, with `answer` set.
  // `key`: the session's scrambling key.
  bool OnControl(const UsbSetup& setup, uint8_t* data, uint16_t key, SimXfer& answer);
  bool Streaming(uint32_t& frameBytes, uint32_t& blockSize) const;
  bool Render(uint32_t frame, std::vector<uint8_t>& pixels) const;

  // ---- Test controls ----
  // The next sensor write of `reg` (every later one too while sticky) fails.
  void FailSensorWrite(uint16_t reg, bool sticky = false);
  // The next legacy request of `mode` fails (and changes nothing).
  void FailLegacyMode(uint8_t mode);
  void SetBlockSize(uint32_t bytes);
  // From now on the sensor answers `id` to every chip-id read.
  void SetChipId(uint16_t id);
  // Draws each frame from the sensor's registers in force at the window's
  // size (a sensor model filming the scene); an empty one: the scene draws.
  using Readout = std::function<void(uint32_t frame, const std::map<uint16_t, uint16_t>& regs, uint32_t width,
                                     uint32_t height, uint8_t* out)>;
  void SetReadout(Readout readout);

  // ---- What it saw ----
  std::vector<SimC2630Event> Events(size_t from = 0) const;
  size_t EventCount() const;
  uint8_t SensorReg(uint16_t reg) const;     // the value in force (0 when never written)
  uint16_t SensorValue(uint16_t reg) const;  // the same, 16 bits wide
  uint16_t SensorWord(uint16_t reg) const;   // reg the high byte, reg + 1 the low byte
  uint16_t BridgeReg(uint16_t reg) const;    // 0 when never written
  uint16_t BridgeWord(uint16_t reg) const;   // reg the low byte, reg + 1 the high byte
  uint8_t LegacyMode() const;                // 0 before the first
  std::pair<uint16_t, uint16_t> Format() const;
  uint32_t IdPolls() const;
  void ClearTrace();

 private:
  uint16_t RegLocked(uint16_t reg) const;
  bool FrameLocked(uint32_t& width, uint32_t& height) const;
  bool SensorSizeLocked(uint32_t& width, uint32_t& height) const;

  mutable std::mutex mutex_;
  SimC2630Config config_;
  std::map<uint16_t, uint16_t> sensor_;
  std::map<uint16_t, uint16_t> held_;
  bool holding_ = false;
  std::map<uint16_t, uint16_t> bridge_;
  uint8_t legacy_ = 0;
  uint16_t formatWidth_ = 0, formatHeight_ = 0;
  uint32_t idPolls_ = 0;
  uint16_t pollId_ = 0;  // the id of the poll in progress
  std::map<uint16_t, bool> failing_;
  int failingLegacy_ = -1;
  std::vector<SimC2630Event> events_;
  Readout readout_;
};

}  // namespace bcam::usbsim
