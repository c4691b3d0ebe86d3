/*
 * Turns exposure times, gains in per cent and line widths into the numbers the units write to
 * their registers. ExposureTicksAt clamps and scales a time; PlanExposure rounds those ticks to
 * lines and passes them to FrameAndShutter, while ExposureTickWord packs the same ticks for the
 * bridge. The functions keep no state, so a caller needs a lock only for the values it passes in.
 */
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

uint32_t ExposureWord(uint64_t ticks) { return ticks > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(ticks); }

// 200 % gives 200 x log10(2) = 60.2, so 60; 50 % gives -60, because the cut goes towards zero.
int32_t GainTenthDb(uint16_t percent) {
  if (percent == 0) return 0;
  return int32_t(std::trunc(200.0 * std::log10(percent * 0.01)));
}

namespace {

struct TransferLineBlocks {
  uint32_t q, r;
};

// 1928 samples at 8 bits in blocks of 512 leave 392 bytes after 3 blocks, which is 392 / 8 = 49
// units and a block word of 0x3103. blockBytes below 64 would divide by zero.
TransferLineBlocks TransferBlocksOfLine(uint16_t width, bool deep, uint32_t blockBytes) {
  const uint32_t bytes = uint32_t(width) * (deep ? 2 : 1);
  return {bytes / blockBytes, (bytes % blockBytes) / (blockBytes / 64)};
}

}  // namespace

TransferBlocks CalcTransferBlocks(uint16_t width, uint16_t height, bool deep, uint32_t blockBytes) {
  const TransferLineBlocks b = TransferBlocksOfLine(width, deep, blockBytes);
  return {uint16_t((b.r << 8) | b.q), uint16_t(TransferBlockTotal(width, height, deep, blockBytes))};
}

uint32_t TransferBlockTotal(uint16_t width, uint16_t height, bool deep, uint32_t blockBytes) {
  const TransferLineBlocks b = TransferBlocksOfLine(width, deep, blockBytes);
  return uint32_t(height) * (b.r != 0 ? b.q + 1 : b.q);
}

double ExposureTicksAt(uint32_t us, uint32_t offsetUs, double clock) {
  const uint32_t t = us > offsetUs ? us - offsetUs : 0;
  return double(t) * clock;
}

uint32_t ExposureTickWord(uint32_t us, uint32_t offsetUs, double clock) {
  const double ticks = ExposureTicksAt(us, offsetUs, clock);
  return ticks >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(ticks);
}

ExposurePlan PlanExposure(uint32_t us, const ExposureForm& form, uint32_t lineLength, uint32_t minFrame) {
  ExposurePlan p;
  p.ticks = ExposureTicksAt(us, form.offsetUs, form.clock);
  const double q = lineLength == 0 ? 0.0 : p.ticks / lineLength + 0.5;
  // The range is tested on the double, since converting a value outside 32 bits to uint32_t is
  // undefined.
  p.lines = q >= 4294967296.0 || q < 1.0 ? 1u : uint32_t(q);
  p.tickWord = ExposureTickWord(us, form.offsetUs, form.clock);
  p.fs = FrameAndShutter(p.lines, minFrame, form.margin, form.limit);
  return p;
}

uint32_t PreciseFrameBound(uint32_t clockTimes1e7, uint32_t lineLength, uint32_t precise) {
  const uint32_t den = lineLength * precise;
  return den == 0 ? 0 : clockTimes1e7 / den;
}

}  // namespace bcam
