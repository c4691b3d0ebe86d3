// SimSelfTrigger: the self trigger of the simulated firmware, for a camera
// that triggers on image content (SimFirmware::AttachSelfTrigger).
//
// The host hands it the 36-byte settings record with the OUT request 0x96
// (value and index 0; another length stalls) and switches it with the I/O
// command word 0xec90 (1 on, 0 off), which the I/O block keeps in register
// 0xea90. While it is on and holds a record, the firmware shows it every
// frame the sensor makes before the frame goes out, and the self trigger
// decides:
//   - a frame of a burst goes out;
//   - any other frame is sensed and dropped: the mean sample of the
//     record's region (clipped to the frame) counts as bright enough when it
//     lies within [threshold[0], threshold[1]]; after count[0] such frames
//     in a row the next count[1] frames go out as a burst, and the sensing
//     starts anew.
// A new record starts the sensing anew. The exposure time and gain of the
// record are kept, not modelled.
//
// Called by the firmware under its lock; its own mutex guards what tests
// read.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "peers/usb_sim/sim_firmware.h"

namespace bcam::usbsim {

// The record as the device reads it (little-endian fields).
struct SimSelfTriggerRecord {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  uint32_t threshold[2] = {};
  uint32_t expoTime = 0;
  uint16_t expoGain = 0;
  uint16_t count[2] = {};
};

class SimSelfTrigger {
 public:
  static constexpr uint8_t kRequest = 0x96;
  static constexpr uint16_t kOnRegister = 0xea90;
  static constexpr uint32_t kRecordBytes = 36;

  // ---- Firmware side ----
  // The record request; false for every other request.
  bool OnControl(const UsbSetup& setup, const uint8_t* data, SimXfer& answer);
  // Sample (x, y) of the frame as the sensor made it.
  using Sampler = std::function<uint32_t(uint32_t x, uint32_t y)>;
  // Whether device frame `frame` of width x height goes out (see above);
  // on: the value of the on register.
  bool Admit(bool on, uint32_t frame, uint32_t width, uint32_t height, const Sampler& sample);

  // ---- Test controls ----
  void FailNextRecord();  // the next record request stalls and is not kept

  // ---- What it saw ----
  std::vector<std::vector<uint8_t>> Records() const;  // every record, as received
  std::vector<uint32_t> Sent() const;                 // the frames let through
  uint32_t Sensed() const;                            // frames sensed and dropped
  // The mean sample of the region of frame `width` x `height` (the rule of
  // the sensing; 0 for an empty region).
  static uint32_t RegionMean(const SimSelfTriggerRecord& r, uint32_t width, uint32_t height, const Sampler& sample);

 private:
  mutable std::mutex mutex_;
  bool failNext_ = false;
  std::vector<std::vector<uint8_t>> records_;
  bool armed_ = false;
  SimSelfTriggerRecord record_;
  uint32_t run_ = 0;    // bright frames in a row
  uint32_t burst_ = 0;  // frames of the burst still to go out
  uint32_t sensed_ = 0;
  std::vector<uint32_t> sent_;
};

}  // namespace bcam::usbsim
