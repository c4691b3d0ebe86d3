// SimFrameGate: the frame-gate bridge (an FPGA generating the sensor
// timing) and its sensor behind the simulated firmware
// (SimFirmware::AttachFrameGate).
//
// It answers the bridge's commands (the profile's request, index and value
// scrambled with the session key: frame gate 0x0A00, frame length
// 0x4000/0x5000, line period 0x8000, window words), the sensor's register
// writes (request 0x0b, scrambled; 8-bit values; writes inside the hold
// take effect at its release), the sensor's 3-byte reads (0x0a: the check
// register answers the profile's id bytes) and vendor request 0x22 without
// data. Every request is kept, in order, as one event of a trace.
//
// Frames flow while the gate is open (its last value non-zero), and only
// when the bridge's window (the width word times the profile's scale, the
// height word) and the sensor's window registers agree: one byte per
// sample, the scene's picture of the window (else the firmware's stamp),
// or with a read-out the frame the registers describe.
//
// Thread-safe: one mutex guards everything.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_korve_readout.h"
#include "peers/usb_sim/sim_scene.h"
#include "usb/transport/transport.h"

namespace bcam::usbsim {

struct SimXfer;

// A sensor register pair holding one value: low byte at `reg`, the next
// bits at reg + 1 (and reg + 2 for a 17-bit value).
struct SimGateField {
  uint16_t reg;
  uint8_t bytes;
};

struct SimGateProfile {
  const char* modelClass;
  uint8_t bridgeRequest;  // the bridge's command request
  uint16_t checkReg;      // the sensor check's register
  uint8_t checkId[2];     // its reply bytes 0 and 1
  uint16_t holdReg;       // 0: no hold
  uint16_t widthWord, heightWord;
  uint8_t widthScale;                 // the width word counts this many columns
  SimGateField row, col, rows, cols;  // the sensor's window
  uint16_t rowAdd, colAdd;            // its origin
  uint32_t fullWidth, fullHeight;     // the mode's whole frame
  SimGateField shutter;               // lines before the frame's end
  uint32_t shutterBack;               // exposure = F - back - S lines
  double clockMHz;                    // line period ticks per us
  SimGateField gain;
  double dbPerStep;
  const uint8_t* linear;  // the camera's default linear table (for the look), or null
  // A read-out mode (modeReg = readoutValue): the sensor sends its whole
  // read-out frame and the bridge cuts the window, its origin from the
  // bridge's column word x 4 less cutX and row word less cutY.
  uint16_t modeReg = 0, readoutValue = 0;
  uint32_t readoutWidth = 0, readoutHeight = 0;
  uint16_t colWord = 0, rowWord = 0, cutX = 0, cutY = 0;
  double readoutClockMHz = 0;
  // The bridge's own id (non-zero: the bridge makes the geometry): its
  // reads on request 0x0c (4 bytes: the word, then 8 in byte 2) answer it
  // at index 0xFFFF and the FPGA version at 0xFEFF; the sensor's 16-bit
  // registers arrive on the bridge's request as words 0x10 (low address
  // byte) and 0x11 (high address byte) with the value; the frame is the
  // width word times modeScale[mode word 0x2000] by the height word while
  // the gate is open, drawn by `decode`.
  uint16_t fpgaId = 0;
  uint8_t modeScale[3] = {};
  // The bridge answers its FPGA version on request 0x0c (index 0xFEFF)
  // without making the geometry itself.
  bool versionRead = false;
  // From FPGA version `newFpga` (0: never) the read-out cut's row is
  // cutYNew and the sensor's window has `extraRowsNew` rows more than the
  // bridge's.
  uint16_t newFpga = 0, cutYNew = 0, extraRowsNew = 0;
  // The binned mode (bridge word binWord = binValue): the sensor window is
  // twice the bridge's, its origin twice the frame's, in a binned whole
  // frame of binnedWidth x binnedHeight.
  uint16_t binWord = 0, binValue = 0;
  uint32_t binnedWidth = 0, binnedHeight = 0;
  sensormodel::SensorFrame (*decode)(const std::map<uint16_t, uint16_t>& sensor,
                                     const std::map<uint16_t, uint16_t>& bridge, uint32_t width, uint32_t height,
                                     const FilmReference& reference) = nullptr;
};

// The profile of a model class ("DALMO01"), or null.
const SimGateProfile* GateProfileOf(const char* modelClass);

struct SimFrameGateConfig {
  uint32_t blockSize = 0x400;
  std::shared_ptr<const SimScene> scene;
  const SimGateProfile* profile = nullptr;
  bool wrongSensor = false;  // the check register answers 0
  uint16_t fpgaAnswer = 0;   // non-zero: the id the bridge answers in place of its own
  uint16_t fpgaVersion = 0x0100;
  bool fpgaInvalid = false;  // reply byte 2 is not 8
};

enum class SimGateKind : uint8_t {
  Bridge,  // a: command word, b: value
  Sensor,  // a: register, b: value
  Read,    // a: register, b: the first reply byte
  Plain,   // a request without data: a: request, b: value
};

struct SimGateEvent {
  SimGateKind kind;
  uint16_t a = 0, b = 0;
  bool operator==(const SimGateEvent&) const = default;
};

class SimFrameGate {
 public:
  explicit SimFrameGate(const SimFrameGateConfig& config);

  // ---- Firmware side ----
  bool OnControl(const UsbSetup& setup, uint8_t* data, uint16_t key, SimXfer& answer);
  bool Streaming(uint32_t& frameBytes, uint32_t& blockSize) const;
  bool Render(uint32_t frame, std::vector<uint8_t>& pixels) const;

  // ---- Test controls ----
  // The next sensor write of `reg` (every later one too while sticky) fails.
  void FailSensorWrite(uint16_t reg, bool sticky = false);
  void SetBlockSize(uint32_t bytes);
  void SetScene(std::shared_ptr<const SimScene> scene);
  using Readout = std::function<void(uint32_t frame, const std::map<uint16_t, uint16_t>& sensor,
                                     const std::map<uint16_t, uint16_t>& bridge, uint32_t width, uint32_t height,
                                     uint16_t fpgaVersion, uint8_t* out)>;
  void SetReadout(Readout readout);

  // ---- What it saw ----
  std::vector<SimGateEvent> Events(size_t from = 0) const;
  size_t EventCount() const;
  uint16_t Bridge(uint16_t word) const;  // 0 when never sent
  uint16_t SensorReg(uint16_t reg) const;
  bool GateOpen() const;
  std::pair<uint32_t, uint32_t> Window() const;  // the bridge's window
  void ClearTrace();

 private:
  bool FrameLocked(uint32_t& width, uint32_t& height) const;
  // Whether a sensor write of `reg` is to fail (a one-off failure is used up).
  bool FailsLocked(uint16_t reg);

  mutable std::mutex mutex_;
  SimFrameGateConfig config_;
  std::map<uint16_t, uint16_t> sensor_, held_, bridge_;
  bool holding_ = false;
  uint8_t sensorLow_ = 0;  // the 16-bit sensor register's low address byte
  std::map<uint16_t, bool> failing_;
  std::vector<SimGateEvent> events_;
  Readout readout_;
};

// Whether the registers select the profile's read-out mode.
bool GateReadout(const SimGateProfile& p, const std::map<uint16_t, uint16_t>& sensor);

// The value of a field of the registers.
uint32_t GateField(const std::map<uint16_t, uint16_t>& regs, const SimGateField& f);

// The frame the registers describe: the window in the mode's whole frame,
// the exposure from the frame length and shutter line at the line period,
// the gain of the gain register, both relative to `reference`.
sensormodel::SensorFrame DecodeGateFrame(const SimGateProfile& p, const std::map<uint16_t, uint16_t>& sensor,
                                         const std::map<uint16_t, uint16_t>& bridge, uint32_t width, uint32_t height,
                                         uint16_t fpgaVersion, const FilmReference& reference);

void FilmGate(SimFrameGate& gate, std::shared_ptr<const SimFilming> filming, const SimGateProfile& profile,
              const FilmReference& reference);

}  // namespace bcam::usbsim
