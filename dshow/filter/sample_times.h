// The start and end times of preview samples (100-ns units): the camera's
// time stamps when the camera-time switch is on and the frame has one, else
// steps of the host's steady clock, each at most 15 s (a paused graph does
// not leave a gap longer than that).
#pragma once

#include <cstdint>

namespace bcam::dshow {

class SampleClock {
 public:
  static constexpr uint32_t kMaxStepMs = 15000;
  // A new stream: no sample yet, the clock read at `nowMs`.
  void Reset(uint32_t nowMs) {
    lastEnd_ = 0;
    lastMs_ = nowMs;
  }
  // The times of the next sample, from the frame's stamp (microseconds) or
  // the host clock reading `nowMs`.
  void Next(bool cameraTime, uint64_t stampUs, uint32_t nowMs, int64_t& start, int64_t& end);

 private:
  int64_t lastEnd_ = 0;
  uint32_t lastMs_ = 0;
};

}  // namespace bcam::dshow
