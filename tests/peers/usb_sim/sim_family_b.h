// SimFamilyB: the bridge and sensor of a family-B camera behind the
// simulated firmware (SimFirmware::AttachFamilyB).
//
// It plays one model's profile (family_b/profile.h; CNOXAL01/02 unless the
// configuration names another, whose identity registers then replace the
// configuration's). It takes every decoded bridge command word (request
// 0x0b) with its data: bank writes (words 0x1000 | bank) set the sensor's
// 8-bit bank registers, every other word is kept as the bridge's value of
// that word. Sensor writes of request 0x26 set the sensor's registers of
// 16-bit address; the entries of bulk data (pairs of request 0xda, triples
// of request 0x22: target 0x02ba a bridge word, any other a sensor
// register) reach the same state; bulk data is data to the device, a 0xffff
// entry in it is kept like any other and nothing waits for it. Register
// reads (ReadReg, request 0x0a) answer the chip id (wrong for a
// configurable number of polls, or always), the FPGA version, the
// temperature register, the configured registers and otherwise the
// bridge's value of the word, and, on a profile with a sensor temperature
// word, its two registers (the low and the high byte) once bank 2 register
// 0x1d was set and released; request 0x28 answers the temperature sensor,
// request 0x10 the device version byte.
//
// Frames flow while the sensor is out of standby (the profile's standby
// register 0), the stream is not stopped (word 0xb200 = 0) and frames are
// due: the frame gate (the profile's word) lets them run freely at 0xffff
// unless the I/O block's trigger is enabled, and n releases n frames (a
// profile with a quad count sends nothing while it does not fit the
// window); so
// does each pulse of the I/O block (family_b/trigger_release.h). Released
// frames wait in the frame memory until they are sent (a profile whose
// sensor triggers itself has no gate: its frames run freely unless bank 6
// register 0x00 is 1 or the I/O trigger is enabled); stopping the stream
// (0xb200 = 1) drops them. A frame is the window the profile's size words
// give in one byte per sample, two when word 0x0200 is 1, framed as the
// profile says (the 68-byte trailer: the device frame number as 32-bit
// sequence number 20 bytes and the 64-bit tick counter 12 bytes before its
// end, little-endian). The pixels are the scene's raw form through the
// sensor model (peers/sensor_model: the whole frame's samples cut at the
// window the profile's read-out decodes), else a pattern of the frame
// number (SimStampByte); with a read-out (SetReadout, or FilmFamilyB with
// the profile's decoder and a model of its own) the read-out draws them,
// and FilmFamilyB's frames of a camera with an image processor (the
// profile's tone depth) pass through it (family_b/image_processor.h) with
// the settings the library wrote, the tone-table blocks of request 0xd9
// among them: the modelled sensor then samples at the table's depth, as a
// real processor receives the sensor's own samples, and a shallower output
// keeps the top bits of what it made (rounded).
//
// The temperature register answers the configured temperature; with a
// cooling rate the sensor cools: while the cooler is powered (the profile's
// power word non-zero, until a write of its off word) the temperature moves
// toward the target (its target word, 0.1 degC) at that rate on the
// library's clock, and back toward the configured temperature while it is
// off.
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

#include "peers/usb_sim/family_b/profile.h"
#include "peers/usb_sim/family_b/trigger_release.h"
#include "peers/usb_sim/sim_filming.h"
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
  double coolingPerSecond = 0;                 // degC per second; 0: the temperature stays put
  const SimFamilyBProfile* profile = nullptr;  // null: CNOXAL01/02
  uint8_t versionByte = 1;                     // request 0x10
  uint16_t sensorTempRaw = 768;                // the sensor's temperature word (the profile's sensorTempLow)
  uint16_t otherChipId = 0;                    // non-zero: the id answered in place of the profile's
};

// What a read-out sees of the bridge at a frame's start.
struct SimFamilyBState {
  std::map<uint16_t, uint8_t> bank;  // bank << 8 | register
  std::map<uint16_t, uint16_t> bridge;
  std::map<uint16_t, uint16_t> sensor;  // 16-bit addresses
  uint32_t width, height, bytesPerSample;
  std::map<uint16_t, std::vector<uint16_t>> tone;  // the tone-table blocks (request 0xd9) by index
  uint16_t fpgaVersion = 0;                        // the version word the bridge answers
};

// Frames the bridge released (the gate's n, an I/O pulse's burst count)
// with the exposure the read-out decodes at that moment.
struct SimRelease {
  uint32_t frames;
  double exposureUs;
};

inline constexpr uint32_t kSimTrailerBytes = 68;
inline constexpr uint32_t kSimShortTrailerBytes = 60;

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
  explicit SimFamilyB(const SimFamilyBConfig& config = {});

  // ---- Firmware side ----
  // A decoded command word or sensor write; false makes the transfer fail.
  bool OnWrite(uint8_t request, uint16_t word, uint16_t data);
  // The temperature sensor's 2-byte word (request 0x28); false makes it fail.
  bool OnTempSensor(uint16_t& word) const;
  // The device version byte (request 0x10).
  uint8_t OnVersion() const;
  // One read of ReadReg; false makes the transfer fail.
  bool OnRead(uint16_t reg, uint16_t& value);
  // The data of one bulk OUT request (0xda or 0x22); false makes the
  // transfer fail (an entry of a failing word: nothing of it applies).
  bool OnBulk(uint8_t request, const uint8_t* data, uint32_t length);
  // One tone-table block (request 0xd9: 16-bit entries) at its index.
  void OnToneBlock(uint16_t index, const uint8_t* data, uint32_t length);
  bool Streaming(uint32_t& frameBytes, uint32_t& blockSize) const;
  // The frame that starts now (device frame `frame`): pixels and trailer.
  // Counts the frame against the gate.
  bool Render(uint32_t frame, std::vector<uint8_t>& out);

  // ---- Test controls ----
  // The next write of `word` (every later one too while sticky) fails, as a
  // command or as an entry of bulk data.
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
  // Device frame `frame` goes out with a last framing word unlike its
  // first (LeadWord framing).
  void BreakFraming(uint32_t frame);

  // ---- What it saw ----
  std::vector<SimBridgeWrite> Writes(size_t from = 0) const;
  size_t WriteCount() const;
  // The (word, data) pairs of the commands (request 0x0b) from write `from` on.
  std::vector<std::pair<uint16_t, uint16_t>> Commands(size_t from = 0) const;
  uint8_t BankReg(uint8_t bank, uint8_t reg) const;
  uint16_t Bridge(uint16_t word) const;      // last data of the word (0 when never written)
  uint16_t SensorReg(uint16_t reg) const;    // 0 when never written
  std::vector<SimRelease> Releases() const;  // in order
  uint32_t Dropped() const;                  // released frames a stream stop dropped
  const SimFamilyBProfile& Profile() const { return profile_; }
  SimFamilyBState State() const;
  uint32_t IdReads() const;
  uint32_t FramesSent() const;
  std::pair<uint32_t, uint32_t> WindowSize() const;
  // The tick counter of device frame `frame`.
  uint64_t TicksOf(uint32_t frame) const { return config_.firstTick + uint64_t(frame) * config_.ticksPerFrame; }
  void ClearTrace();

 private:
  void ApplyLocked(uint16_t word, uint16_t data);
  void ReleaseLocked(uint32_t frames);
  // Moves the temperature on to the clock's time.
  void CoolLocked() const;
  uint32_t BytesPerSampleLocked() const;
  std::pair<uint32_t, uint32_t> WindowLocked() const;
  bool AwakeLocked() const;
  // The profile's quad count against a window of w x h.
  bool QuadCountFitsLocked(uint32_t w, uint32_t h) const;
  bool FreeRunLocked() const;
  // The framing bytes before and after the samples.
  uint32_t LeadLocked() const;
  uint32_t TailLocked() const;
  bool LongTrailerLocked() const;
  SimFamilyBState StateLocked() const;

  mutable std::mutex mutex_;
  SimFamilyBConfig config_;
  const SimFamilyBProfile& profile_;
  std::map<uint16_t, uint8_t> bank_;  // bank << 8 | register
  std::map<uint16_t, uint16_t> bridge_;
  std::map<uint16_t, std::vector<uint16_t>> tone_;
  std::map<uint16_t, uint16_t> sensor_;  // request 0x26 and triple sensor targets
  uint16_t gate_ = 0;
  uint32_t released_ = 0;  // frames due in the frame memory
  uint32_t dropped_ = 0;
  std::vector<SimRelease> releases_;
  SimTriggerRelease trigger_;
  std::map<uint32_t, bool> brokenFraming_;
  uint32_t idReads_ = 0;
  uint32_t framesSent_ = 0;
  std::map<uint16_t, bool> failingWrites_;
  std::map<uint16_t, bool> failingReads_;
  std::vector<SimBridgeWrite> writes_;
  Readout readout_;
  std::shared_ptr<const SimFilming> sceneFilming_;  // the scene's raw form
  bool coolerOn_ = false;
  uint8_t tempLatch_ = 0;           // 1: bank 2 register 0x1d set, 2: released (latched)
  mutable double temperature_ = 0;  // degC
  mutable int64_t cooledAtMs_ = -1;
};

// Puts `filming` behind the bridge through its profile's read-out: from the
// next frame on each frame is the scene cut at the window the registers
// select (mirrored where the sensor counts from the far edge), exposed and
// gained as they say.
void FilmFamilyB(SimFamilyB& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference);

}  // namespace bcam::usbsim
