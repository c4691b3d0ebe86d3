// SimFamilyB: the bridge and sensor of a family-B camera behind the
// simulated firmware (SimFirmware::AttachFamilyB).
//
// It takes every decoded bridge command word (request 0x0b) with its data:
// bank writes (words 0x1000 | bank) set the sensor's 8-bit bank registers,
// every other word is kept as the bridge's value of that word. Sensor writes
// of request 0x26 and the entries of bulk data (pairs of request 0xda,
// triples of request 0x22) reach the same state; bulk data is data to the
// device, a 0xffff entry in it is kept like any other and nothing waits for
// it. Register reads (ReadReg, request 0x0a) answer the chip id (wrong for a
// configurable number of polls, or always), the FPGA version, the
// temperature register, the configured registers and otherwise the
// bridge's value of the word; request 0x28 answers the temperature sensor.
//
// Frames flow while the sensor is out of standby (bank 2 register 0x00 = 0),
// the stream is not stopped (word 0xb200 = 0) and the frame gate (word
// 0x0a00) is open: 0xffff lets frames run freely, 0 holds them and n
// releases n frames. A frame is the window of bank 3 (width = registers
// 0x24/0x25 - 16, height = 0x26/0x27 - 8) in one byte per sample, two when
// word 0x0200 is 1, followed by a 68-byte trailer: the device frame number
// as 32-bit sequence number 20 bytes and the 64-bit tick counter 12 bytes before its end
// (little-endian). The pixels are the scene's when its sample size matches,
// else a pattern of the frame number (SimStampByte); with a read-out
// (SetReadout) the read-out draws them from the bridge's state.
//
// The temperature register answers the configured temperature; with a
// cooling rate the sensor cools: while the cooler is powered (word 0xa000
// non-zero, until a write of 0xf000) the temperature moves toward the
// target (word 0x2600, 0.1 degC) at that rate on the library's clock, and
// back toward the configured temperature while it is off.
//
// Thread-safe: one mutex guards everything.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "peers/usb_sim/sim_scene.h"

namespace bcam::usbsim {

struct SimFamilyBConfig {
  uint16_t chipIdReg = 0xffff;
  uint16_t chipId = 0x432A;
  uint32_t idMisses = 0;  // polls (ReadReg calls: two reads each) answered with a wrong id first
  bool neverIdentifies = false;
  uint16_t fpgaReg = 0xfeff;
  uint16_t fpgaVersion = 0x0102;
  uint16_t temperatureReg = 0x6000;
  int16_t temperature = 253;  // 0.1 degC
  uint32_t blockSize = 0x400;
  uint64_t firstTick = 0x0000001234567891ull;  // tick counter of frame 0
  uint64_t ticksPerFrame = 4955301;            // about 0.1 s at 49.553 ticks per us
  uint16_t tempSensorWord = 0;                 // the answer of the temperature sensor (request 0x28)
  bool tempSensorFails = false;
  std::map<uint16_t, uint16_t> registers;  // further values reads answer (writes leave them)
  std::shared_ptr<const SimScene> scene;
  double coolingPerSecond = 0;  // degC per second; 0: the temperature stays put
};

// What a read-out sees of the bridge at a frame's start.
struct SimFamilyBState {
  std::map<uint16_t, uint8_t> bank;  // bank << 8 | register
  std::map<uint16_t, uint16_t> bridge;
  uint32_t width, height, bytesPerSample;
};

inline constexpr uint32_t kSimTrailerBytes = 68;

// One bridge word as it arrived: a command (0x0b), a sensor write (0x26) or
// an entry of bulk data (0xda pairs, 0x22 triples: target in `target`).
struct SimBridgeWrite {
  uint8_t request;
  uint16_t target;  // triples only
  uint16_t word;
  uint16_t data;
  bool operator==(const SimBridgeWrite&) const = default;
};

class SimFamilyB {
 public:
  explicit SimFamilyB(const SimFamilyBConfig& config = {}) : config_(config) {}

  // ---- Firmware side ----
  // A decoded command word or sensor write; false makes the transfer fail.
  bool OnWrite(uint8_t request, uint16_t word, uint16_t data);
  // The temperature sensor's 2-byte word (request 0x28); false makes it fail.
  bool OnTempSensor(uint16_t& word) const;
  // One read of ReadReg; false makes the transfer fail.
  bool OnRead(uint16_t reg, uint16_t& value);
  // The data of one bulk OUT request (0xda or 0x22).
  void OnBulk(uint8_t request, const uint8_t* data, uint32_t length);
  bool Streaming(uint32_t& frameBytes, uint32_t& blockSize) const;
  // The frame that starts now (device frame `frame`): pixels and trailer.
  // Counts the frame against the gate.
  bool Render(uint32_t frame, std::vector<uint8_t>& out);

  // ---- Test controls ----
  // The next write of `word` (every later one too while sticky) fails.
  void FailWrite(uint16_t word, bool sticky = false);
  // The next read of `reg` (every later one too while sticky) fails.
  void FailRead(uint16_t reg, bool sticky = false);
  void SetScene(std::shared_ptr<const SimScene> scene);
  void SetBlockSize(uint32_t bytes);
  // Draws the pixels of each frame (width x height x bytes per sample of
  // the state) without the bridge's lock; an empty one: the scene again.
  using Readout = std::function<void(uint32_t frame, const SimFamilyBState& state, uint8_t* out)>;
  void SetReadout(Readout readout);
  // The temperature the register answers now, 0.1 degC.
  int16_t Temperature() const;

  // ---- What it saw ----
  std::vector<SimBridgeWrite> Writes(size_t from = 0) const;
  size_t WriteCount() const;
  // The (word, data) pairs of the commands (request 0x0b) from write `from` on.
  std::vector<std::pair<uint16_t, uint16_t>> Commands(size_t from = 0) const;
  uint8_t BankReg(uint8_t bank, uint8_t reg) const;
  uint16_t Bridge(uint16_t word) const;  // last data of the word (0 when never written)
  uint32_t IdReads() const;
  uint32_t FramesSent() const;
  std::pair<uint32_t, uint32_t> WindowSize() const;
  // The tick counter of device frame `frame`.
  uint64_t TicksOf(uint32_t frame) const { return config_.firstTick + uint64_t(frame) * config_.ticksPerFrame; }
  void ClearTrace();

 private:
  void ApplyLocked(uint16_t word, uint16_t data);
  // Moves the temperature on to the clock's time.
  void CoolLocked() const;
  uint32_t BytesPerSampleLocked() const;
  std::pair<uint32_t, uint32_t> WindowLocked() const;

  mutable std::mutex mutex_;
  SimFamilyBConfig config_;
  std::map<uint16_t, uint8_t> bank_;  // bank << 8 | register
  std::map<uint16_t, uint16_t> bridge_;
  std::map<uint16_t, uint16_t> sensor_;  // request 0x26 and triple sensor targets
  uint16_t gate_ = 0;
  uint32_t idReads_ = 0;
  uint32_t framesSent_ = 0;
  std::map<uint16_t, bool> failingWrites_;
  std::map<uint16_t, bool> failingReads_;
  std::vector<SimBridgeWrite> writes_;
  Readout readout_;
  bool coolerOn_ = false;
  mutable double temperature_ = 0;  // degC
  mutable int64_t cooledAtMs_ = -1;
};

}  // namespace bcam::usbsim
