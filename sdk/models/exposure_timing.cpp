/*
 * Turns exposure times into line counts, fits those into 16-bit registers and frame lengths, and
 * derives the wait for a frame.
 */
#include "models/exposure_timing.h"

#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "usb/device/cam.h"

namespace bcam {

uint32_t ExposureLines(uint32_t us, uint32_t ticksPerUs, uint32_t lineLength) {
  if (lineLength == 0) return 0;
  return uint32_t((uint64_t(ticksPerUs) * us + lineLength / 2) / lineLength);
}

HalvedLines HalveToSixteenBits(uint64_t n, uint32_t line) {
  while (n > 0xFFFF) {
    // Halving one side and doubling the other keeps the exposure: 100000 lines at length 1000
    // become 50000 at 2000.
    if (line * 2 > 0xFFFF) {
      BCAM_LOG_ERROR("bSetExpoTime", "%u lines at line length %u, held at 65535", unsigned(n), unsigned(line));
      return {0xFFFF, line};
    }
    n /= 2;
    line *= 2;
  }
  return {uint16_t(n), line};
}

FrameShutter FrameAndShutter(uint32_t lines, uint32_t minFrame, uint32_t margin, uint32_t limit) {
  // With minFrame 1000 and margin 8, 200 lines give {1000, 800} and 995 lines give {1003, 8}.
  // Testing minFrame > margin first keeps the unsigned subtraction from wrapping.
  if (minFrame > margin && lines < minFrame - margin) return {minFrame, minFrame - lines};
  if (lines >= limit) return {limit, margin};
  const uint64_t f = uint64_t(lines) + margin;
  return {f > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(f), margin};
}

FrameShutter FrameAndShutterBack(uint32_t lines, uint32_t minFrame, uint32_t margin, uint32_t back) {
  FrameShutter fs = FrameAndShutter(lines, minFrame, margin);
  // Must stay the same test as in FrameAndShutter, so that back corrects the member that varies
  // there.
  if (minFrame > margin && lines < minFrame - margin) {
    fs.shutter = fs.shutter > back ? fs.shutter - back : 0;
  } else {
    const uint64_t f = uint64_t(fs.frameLength) + back;
    fs.frameLength = f > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(f);
  }
  return fs;
}

uint32_t GrabTimeoutMs(const Cam& device, const PlBase& layer) {
  if (device.triggerMode != 0) return 0xFFFFFFFFu;
  return layer.expoMax / 1000u + 3000u;
}

}  // namespace bcam
