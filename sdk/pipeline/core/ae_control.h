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
#include <vector>

namespace bcam {

// A measured operating point of the controller.
struct AeReference {
  int32_t brightness = 0;
  uint32_t time = 0;
  uint32_t gain = 0;
};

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
  // Operating points: 0 and 1 the bracket of the ratio and interpolation
  // steps, 2 and 3 the gain bracket of the time-first policy; the brightness
  // when one of them last changed.
  AeReference refs[4];
  int32_t lastBrightness = 0;
  // 1 after convergence in continuous mode.
  int32_t stable = 0;
  // The device measures the brightness itself (the frame header's luminance).
  uint8_t deviceBrightness = 0;
  // The peak average's histogram (256 or 2^depth counters), on first use.
  std::vector<uint32_t> histogram;
  // The AE rectangle's samples of a packed frame, on first use.
  std::vector<uint16_t> unpacked;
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
