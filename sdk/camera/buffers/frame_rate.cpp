#include "camera/buffers/frame_rate.h"

#include "foundation/log/log.h"

namespace bcam {

void CFrameRate::Reset() {
  firstTick = 0;
  framesIn = 0;
  framesOut = 0;
  std::lock_guard<std::mutex> hold(lock);
  read_ = write_ = count_ = 0;
}

void CFrameRate::SetLimit(uint32_t framesPerSecond) {
  std::lock_guard<std::mutex> hold(lock);
  limit = framesPerSecond;
}

void CFrameRate::AddSample(uint32_t tick) {
  ring_[write_] = FrameSample{tick, framesIn, framesOut};
  write_ = (write_ + 1) % kRingSize;
  if (count_ < kRingSize)
    ++count_;
  else
    read_ = (read_ + 1) % kRingSize;  // the write replaced the oldest sample
}

void CFrameRate::AddIn(uint32_t tick) {
  if (firstTick == 0) firstTick = tick;
  ++framesIn;
  if (count_ != 0 && tick - Sample(count_ - 1).tick < kMinSampleGapMs) return;
  AddSample(tick);
}

void CFrameRate::AddOut(uint32_t tick) {
  ++framesOut;
  if (count_ != 0 && tick - Sample(count_ - 1).tick < kMinSampleGapMs) return;
  AddSample(tick);
}

bool CFrameRate::Allow(bool force, uint32_t tick) const {
  if (force || bypass != 0 || limit == 0 || count_ == 0) return true;
  const uint32_t windowStart = tick - 2000 / limit;
  // First sample (oldest first) whose tick lies after the window start; the
  // ring is in time order, so a binary search finds it. Differences are
  // taken wrap-safe.
  uint32_t lo = 0, hi = count_;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    if (static_cast<int32_t>(Sample(mid).tick - windowStart) > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  const FrameSample& s = Sample(lo < count_ ? lo : count_ - 1);
  return (framesOut - s.out) * 1000u <= (tick - s.tick) * limit;
}

bool CFrameRate::Check() {
  const uint32_t tick = static_cast<uint32_t>(NowMs());
  std::lock_guard<std::mutex> hold(lock);
  AddIn(tick);
  const bool allowed = Allow(false, tick);
  if (allowed) AddOut(tick);
  return allowed;
}

}  // namespace bcam
