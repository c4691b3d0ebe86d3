// The auto-exposure hook: the idle and call branches around the controller.
#include "pipeline/exposure/auto_exposure.h"

#include <atomic>
#include <mutex>

#include "foundation/log/log.h"
#include "foundation/models/table.h"

namespace bcam {

template <class T>
void PL_AutoExposure(Pipeline<T>& p, const T* frame, const PlRect* region, const VaskcamFrameHeader* header,
                     uint32_t trailer) {
  int32_t status0;
  {
    std::lock_guard<std::mutex> lock(p.ae.lock);
    if (p.settings.aeEnable == 0) return;
    // Status before the controller runs; compared below to detect the frame on which it went idle.
    status0 = p.ae.status;
  }
  // The capture switches belong to the pipeline thread, this hook runs on
  // the grab thread: each is read on its own.
  auto capturing = [](uint8_t& flag) { return std::atomic_ref<uint8_t>(flag).load(std::memory_order_relaxed) != 0; };
  if (capturing(p.ffcCapture) || capturing(p.dfcCapture) || capturing(p.fpncCapture) || !p.aeController) return;
  // Called with the lock released: std::mutex is not recursive, and the controller takes the same
  // lock for its step.
  const int event = p.aeController(frame, region, header, trailer);
  uint32_t time, reportedTime;
  uint16_t gain, reportedGain;
  bool changed;
  {
    std::lock_guard<std::mutex> lock(p.ae.lock);
    time = p.settings.expoTime;
    gain = p.settings.aGain;
    reportedTime = p.expoTime;
    reportedGain = uint16_t(p.aGain);
    changed = time != reportedTime || gain != reportedGain;
    // Only the change from busy to idle sets the counter, one short of the model's interval: an
    // ae_step of 4 gives 3. Later idle frames leave it alone.
    if (!changed && p.ae.status == 0 && status0 != 0) {
      const uint32_t interval = p.model ? RowOf(p.model)->ae_step : 1;
      p.ae.step = int32_t(interval) - 1;
    }
    if (changed) {
      // Recorded under the same lock as the comparison, so a setter cannot slip in between and the
      // next frame compares against these values. A gain above 32767 turns negative in aGain; the
      // uint16_t cast above restores it.
      p.ae.step = 0;
      p.expoTime = time;
      p.aGain = int16_t(gain);
    }
  }
  if (!changed) {
    BCAM_LOG_DEBUG("PL_AutoExposure", "idle, %u, %hu", time, gain);
  } else {
    BCAM_LOG_DEBUG("PL_AutoExposure", "call, new = %u, %hu, old = %u, %hu", time, gain, reportedTime, reportedGain);
    // Only the gain is passed; the new time is already in p.expoTime by now.
    if (p.callbacks.exposure) p.callbacks.exposure(int16_t(gain));
  }
  if (event != 0 && p.callbacks.event) p.callbacks.event(uint32_t(event), 0, nullptr);
}

template void PL_AutoExposure<uint8_t>(Pipeline<uint8_t>&, const uint8_t*, const PlRect*, const VaskcamFrameHeader*,
                                       uint32_t);
template void PL_AutoExposure<uint16_t>(Pipeline<uint16_t>&, const uint16_t*, const PlRect*, const VaskcamFrameHeader*,
                                        uint32_t);

}  // namespace bcam
