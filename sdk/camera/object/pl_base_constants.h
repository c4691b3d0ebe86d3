// Values that several parts of the camera object share: the pixel-format
// codes the frame paths test (BRISOMATCAM_PIXELFORMAT_*), the grab answer of
// a frame that brought no packet, the identity colour matrix and the first
// coefficient at or below which a matrix counts as unset, the limits of the
// auto-exposure controller until the host sets them, and the
// engineering-mode bound of the video exposure time.
#pragma once

#include <cstdint>

#include "camera/buffers/frame_buffers.h"

namespace bcam {

inline constexpr uint8_t kYuv411 = 5, kVuyy = 6, kYuv444 = 7, kRgb888 = 8, kUyvy = 11, kRaw12Pack = 12, kRaw10Pack = 19;
inline constexpr uint8_t kMaxFormatCode = kPixelFormatCount - 1;

inline constexpr int32_t kNoPacket = -3;

inline constexpr double kIdentityMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr double kMatrixFloor = 1.0 / (1 << 23);

inline constexpr uint32_t kAeMaxTimeDefault = 350000;  // us
inline constexpr uint16_t kAeMaxGainDefault = 500;

inline constexpr uint32_t kVideoModeTimeCap = 5000000;  // us

}  // namespace bcam
