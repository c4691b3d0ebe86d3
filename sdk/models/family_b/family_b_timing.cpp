#include "models/family_b/family_b_timing.h"

#include <cmath>

namespace bcam {

uint64_t ExposureTicks(uint32_t us, uint32_t offsetUs, uint32_t ticksPerUs) {
  const uint32_t t = us > offsetUs ? us - offsetUs : 0;
  return uint64_t(t) * ticksPerUs;
}

uint32_t NearestLineCount(uint64_t ticks, uint32_t lineLength) {
  if (lineLength == 0) return 1;
  const uint64_t lines = (ticks + lineLength / 2) / lineLength;
  if (lines == 0 || lines > 0xFFFFFFFFull) return 1;
  return uint32_t(lines);
}

FrameShutter FrameAndShutter(uint32_t lines, uint32_t minFrame, uint32_t margin, uint32_t limit) {
  if (minFrame > margin && lines < minFrame - margin) return {minFrame, minFrame - lines};
  if (lines >= limit) return {limit, margin};
  const uint64_t f = uint64_t(lines) + margin;
  return {f > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(f), margin};
}

uint32_t ExposureWord(uint64_t ticks) { return ticks > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(ticks); }

int32_t GainTenthDb(uint16_t percent) {
  if (percent == 0) return 0;
  return int32_t(std::trunc(200.0 * std::log10(percent * 0.01)));
}

TransferBlocks CalcTransferBlocks(uint16_t width, uint16_t height, bool deep) {
  const uint16_t r = deep ? uint16_t((width >> 2) & 0x3f) : uint16_t((width >> 3) & 0x3f);
  const uint16_t q = deep ? uint16_t(width >> 8) : uint16_t(width >> 9);
  const uint16_t blocks = r != 0 ? uint16_t(q + 1) : q;
  return {uint16_t((r << 8) | q), uint16_t(uint32_t(height) * blocks)};
}

}  // namespace bcam
