/*
 * Tells whether software triggering is in force and lets one thread sleep until a frame or a
 * cancel ends its wait. Arming must come before the trigger is sent: a frame that arrives before
 * TriggerSyncWait starts has then already moved the state off 1, and the wait returns at once.
 */
#include "camera/snap/trigger.h"

#include <mutex>

#include "port/clock.h"
#include "usb/device/cam.h"

namespace bcam {

bool IsSoftwareTriggering(const Cam& d) {
  return d.triggerMode == 1 || (d.triggerMode == 2 && (d.triggerMix != 0 || d.triggerSource == 5));
}

int32_t EmulatedTriggerCount(uint16_t count) {
  return count == kTriggerCountContinuous ? kTriggerContinuous : int32_t{count};
}

uint32_t TriggerSyncWaitMs(uint32_t t, uint32_t exposureUs, uint16_t percent, uint16_t additionMs) {
  if (t != 0) return t;
  // 10000 us at 150 percent gives 15000 us, so 15 ms before the addition; the 64-bit product
  // cannot overflow.
  uint64_t ms = (uint64_t{exposureUs} * percent + 50) / 100 / 1000;
  if (ms >= (uint64_t{1} << 32)) ms = 0;
  return static_cast<uint32_t>(ms) + additionMs;
}

void TriggerSyncArm(ImplTriggerSync& s) {
  std::lock_guard<std::mutex> hold(s.triggerMutex);
  s.triggerState = 1;
}

void TriggerSyncDisarm(ImplTriggerSync& s) {
  std::lock_guard<std::mutex> hold(s.triggerMutex);
  s.triggerState = 0;
}

void TriggerSyncReset(ImplTriggerSync& s) { TriggerSyncDisarm(s); }

void TriggerSyncCancel(ImplTriggerSync& s) {
  std::lock_guard<std::mutex> hold(s.triggerMutex);
  s.triggerState = -1;
  s.triggerCv.notify_all();
}

bool TriggerSyncTakeFrame(ImplTriggerSync& s) {
  std::lock_guard<std::mutex> hold(s.triggerMutex);
  // Idle and cancelled both refuse, so one arming takes at most one frame.
  if (s.triggerState < 1) return false;
  s.triggerState = 0;
  s.triggerCv.notify_all();
  return true;
}

TriggerSyncEnd TriggerSyncWait(ImplTriggerSync& s, uint32_t waitMs) {
  std::unique_lock<std::mutex> hold(s.triggerMutex);
  int64_t timeout = waitMs == kTriggerSyncForever ? port::kWaitForever : int64_t{waitMs};
  bool done = port::WaitFor(s.triggerCv, hold, timeout, [&] { return s.triggerState < 1; });
  if (!done) return TriggerSyncEnd::TimedOut;
  // Still under the lock, so the state that ended the wait is the one judged.
  return s.triggerState < 0 ? TriggerSyncEnd::Cancelled : TriggerSyncEnd::Served;
}

}  // namespace bcam
