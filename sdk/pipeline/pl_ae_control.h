// The auto-exposure controller's state inside a pipeline and the lock that
// guards it together with the auto-exposure fields of the settings block
// (mode, target, gain, time).
//
// The controller reads these on the pipeline thread; the parameter layer
// changes them on application threads. Both take `lock` around every change
// and never hold it across a device call or a callback: a setter copies what
// the device needs under the lock, releases it, then calls the device.
#pragma once

#include <cstdint>
#include <mutex>

namespace bcam {

struct PlAeControl {
  std::mutex lock;
  // The range the controller may use (microseconds, percent).
  uint32_t timeMin = 0;
  uint32_t timeMax = 0;
  uint16_t gainMin = 0;
  uint16_t gainMax = 0;
  // Settling: the step counter and the frames taken with other settings.
  int32_t step = 0;
  int32_t frames = 0;
  // The threshold the controller uses now.
  int32_t threshold = 5;
  // The controller's state, 0 when idle.
  int32_t status = 0;
  // Settings whose last forward to a camera that runs auto exposure itself
  // failed (kAeUnsent* bits): a repeat of the same value is sent again.
  uint32_t unsent = 0;
};

inline constexpr uint32_t kAeUnsentTarget = 1u << 1;
inline constexpr uint32_t kAeUnsentPolicy = 1u << 2;
inline constexpr uint32_t kAeUnsentThreshold = 1u << 5;
inline constexpr uint32_t kAeUnsentDamping = 1u << 7;
inline constexpr uint32_t kAeUnsentOverPolicy = 1u << 9;
inline constexpr uint32_t kAeUnsentLightFrequency = 1u << 10;

}  // namespace bcam
