// SimSensor: the register file of a family-A sensor behind the simulated
// firmware (SimFirmware::AttachSensor).
//
// It takes every decoded register write of the sensor's write request, keeps
// the register values, answers the chip-id read (an unscrambled 3-byte IN
// request of the read request code) and tells the firmware, at the start of
// each frame, whether the sensor streams and how large a frame is: the
// output width x height registers, one byte per sample, or with a scene
// (SimScene) the scene's bytes per sample. With a scene the sensor also
// draws each frame's pixels (Render); without one the firmware stamps them
// (SimStampByte). Writes between a
// hold (hold register = holdOn) and its release take effect together at the
// release. A reset write stops the output; the stream-on write starts it.
//
// With a read-out (SetReadout) the sensor hands the frame's registers to it
// instead and the read-out draws the pixels (a sensor model filming the
// scene, sim_filming.h), at the output size and the scene's sample size.
//
// With a profile (cmos8/profile.h) the sensor plays one with 8-bit register
// addresses instead: its window registers give the frame size, its reset
// register stops and starts it, its page register selects the page of the
// registers written, and the chip id is the profile's 16-bit id (or
// `chipIdWord`). Registers of page p are kept as p x 256 + register.
//
// The write trace records, for each write, the device frame during which it
// arrived and the thread that sent it.
//
// Thread-safe: one mutex guards everything (the firmware calls in with its
// own mutex held; the sensor calls nothing back).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "peers/usb_sim/sim_scene.h"

namespace bcam::usbsim {

struct SimCmos8Profile;

struct SimSensorConfig {
  uint16_t chipIdReg = 0x0000;
  uint8_t chipIdByte = 0x2C;    // first reply byte of the chip-id read
  uint32_t missesBeforeId = 0;  // chip-id reads answered 0 first
  bool neverIdentifies = false;
  uint16_t holdReg = 0x0104, holdOn = 0x0100;
  uint16_t resetReg = 0x0103, resetOn = 0x0100;
  uint16_t streamReg = 0x301A, streamOn = 0x10DE;
  uint16_t widthReg = 0x034C, heightReg = 0x034E;
  uint32_t blockSize = 0x400;                // bytes per bulk block of the frame pipe
  std::shared_ptr<const SimScene> scene;     // the picture of the frames, or none
  const SimCmos8Profile* profile = nullptr;  // an 8-bit-address sensor
  uint16_t chipIdWord = 0;                   // the id answered (0: the profile's, or chipIdByte)
  bool failChipIdRead = false;               // every chip-id read fails (stall)
  // The output registers hold the window plus a pad: 8, or 4 while the
  // read mode 0x3040 has 0x80 (the 0x0457 sensor).
  bool paddedOutput = false;
  // The output registers hold the size in two 8-bit halves: the high byte
  // at the width (height) register, the low byte at the next one.
  bool byteOutput = false;
  // The camera sends this many columns fewer than the output width register
  // gives: the last ones of each line, which its sensor reads for the
  // camera's own use (CKORVE09's variant 1).
  uint32_t trimColumns = 0;
  // Registers in force at power-on and after a reset (a sensor without a
  // profile): read-only ones such as a temperature or a clock option.
  std::vector<std::pair<uint16_t, uint16_t>> initial;
  // Two names of one register: a write of `first` lands in `second`.
  std::vector<std::pair<uint16_t, uint16_t>> aliases;
  // A bridge that cuts the sensor's output to a window of its own: that
  // window's size (0 x 0: no frames). Called with the sensor's lock held.
  std::function<std::pair<uint32_t, uint32_t>()> bridgeWindow;
};

struct SimSensorWrite {
  uint16_t reg;
  uint16_t value;
  uint32_t frame;          // device frame during which it arrived
  std::thread::id thread;  // the sender
};

class SimSensor {
 public:
  explicit SimSensor(const SimSensorConfig& config = {});

  // ---- Firmware side ----
  // A decoded register write; false makes the transfer fail (stall).
  bool OnWrite(uint16_t reg, uint16_t value, uint32_t frame);
  // A register read: the 3 reply bytes; false makes the transfer fail.
  bool OnRead(uint16_t reg, uint8_t reply[3]);
  // At the start of a frame: whether frames flow, the frame size and block size.
  bool Streaming(uint32_t& frameBytes, uint32_t& blockSize) const;
  // The pixels of device frame `frame` at the output size in force, drawn
  // from the scene with the frame number as its counter; false without a
  // scene.
  bool Render(uint32_t frame, std::vector<uint8_t>& pixels) const;

  // ---- Test controls ----
  // The next write of `reg` fails (and every later one while `sticky`).
  void FailWrite(uint16_t reg, bool sticky = false);
  void SetBlockSize(uint32_t bytes);
  void SetScene(std::shared_ptr<const SimScene> scene);
  // Draws each frame: device frame, the registers in force, the output
  // size, and the frame's bytes (width x height x the scene's sample size)
  // to fill. Called without the sensor's lock. An empty one: the scene
  // draws again.
  using Readout = std::function<void(uint32_t frame, const std::map<uint16_t, uint16_t>& regs, uint32_t width,
                                     uint32_t height, uint8_t* out)>;
  void SetReadout(Readout readout);

  // ---- What the sensor saw ----
  std::vector<SimSensorWrite> Writes() const;
  // The (register, value) pairs written, in order, from write `from` on.
  std::vector<std::pair<uint16_t, uint16_t>> Pairs(size_t from = 0) const;
  size_t WriteCount() const;
  uint16_t Reg(uint16_t reg) const;                // the value in force (0 when never written)
  std::map<uint16_t, uint16_t> Registers() const;  // every value in force
  uint32_t ChipIdReads() const;
  // The output size in force (width and height registers).
  std::pair<uint32_t, uint32_t> OutputSize() const;
  void ClearTrace();

 private:
  mutable std::mutex mutex_;
  SimSensorConfig config_;
  std::map<uint16_t, uint16_t> regs_;
  std::map<uint16_t, uint16_t> held_;
  bool holding_ = false;
  bool streaming_ = false;
  uint32_t chipIdReads_ = 0;
  std::map<uint16_t, bool> failing_;  // register -> sticky
  std::vector<SimSensorWrite> writes_;
  Readout readout_;

  uint32_t RegLocked(uint16_t reg) const;
  std::pair<uint32_t, uint32_t> OutputSizeLocked() const;
  bool OnProfileWriteLocked(uint16_t reg, uint16_t value);
  void PowerOnLocked();
  uint16_t page_ = 0;
};

}  // namespace bcam::usbsim
