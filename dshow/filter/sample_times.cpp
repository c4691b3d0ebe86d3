#include "filter/sample_times.h"

namespace bcam::dshow {

void SampleClock::Next(bool cameraTime, uint64_t stampUs, uint32_t nowMs, int64_t& start, int64_t& end) {
  if (cameraTime && stampUs != 0) {
    end = int64_t(stampUs) * 10;
    start = lastEnd_ != 0 ? lastEnd_ : end;
  } else {
    uint32_t step = nowMs - lastMs_;
    if (step > kMaxStepMs) step = kMaxStepMs;
    start = lastEnd_;
    end = lastEnd_ + int64_t(step) * 10000;
    lastMs_ = nowMs;
  }
  lastEnd_ = end;
}

}  // namespace bcam::dshow
