// The exposure, gain and transfer arithmetic of the family-B units, as pure
// functions of their inputs.
//
// Exposure: a time t (us) becomes E = (t - offset) x clock ticks, a line
// count (E / L rounded to the nearest line), and from it a frame length F
// and a shutter line S counted back from the frame's end
// (FrameAndShutter, models/exposure_timing.h).
#pragma once

#include <cstdint>

#include "models/exposure_timing.h"

namespace bcam {

// The exposure in clock ticks: (t - offset) x ticksPerUs, with t clamped at
// the offset (a shorter time is the shortest exposure, not a wrapped one).
uint64_t ExposureTicks(uint32_t us, uint32_t offsetUs, uint32_t ticksPerUs);

// The exposure program of a unit whose clock is no whole number of ticks
// per us: ticks = (t - offset) x clock in double precision (t clamped at the
// offset), lines = ticks / L + 0.5 truncated (0 and 2^32 or more count as
// 1; no line length gives 1), then F and S as FrameAndShutter gives them
// and the bridge's tick word saturated at 2^32 - 1.
struct ExposureForm {
  double clock;       // ticks per us
  uint32_t offsetUs;  // o
  uint32_t margin;    // m
  uint32_t limit;     // F saturates here
};
struct ExposurePlan {
  double ticks;
  uint32_t lines;
  uint32_t tickWord;
  FrameShutter fs;
};
ExposurePlan PlanExposure(uint32_t us, const ExposureForm& form, uint32_t lineLength, uint32_t minFrame);
// The tick count alone ((t - offset) x clock, t clamped at the offset) and
// the bridge's 32-bit word of it (saturated).
double ExposureTicksAt(uint32_t us, uint32_t offsetUs, double clock);
uint32_t ExposureTickWord(uint32_t us, uint32_t offsetUs, double clock);

// The frame length that a precise frame rate asks for: clockTicks x 10^7 /
// (L x precise) in unsigned 32-bit arithmetic, precise in tenths of a frame
// per second; 0 (no bound beyond the minimum frame length) when L x precise
// is 0, which counts as the unit's highest rate.
uint32_t PreciseFrameBound(uint32_t clockTimes1e7, uint32_t lineLength, uint32_t precise);

// (ticks + L / 2) / L in integers; 1 when L is 0, when the quotient is 0 or
// when it is 2^32 or more.
uint32_t NearestLineCount(uint64_t ticks, uint32_t lineLength);

// The bridge's 32-bit exposure word of a tick count, saturated at 2^32 - 1
// (a very long exposure keeps its longest value instead of wrapping short).
uint32_t ExposureWord(uint64_t ticks);

// Gain in 0.1 dB of a gain in per cent (100 = unity): the integer part of
// 200 x log10(g / 100); 0 for a gain of 0.
int32_t GainTenthDb(uint16_t percent);

// The transfer-block words of a line of `width` samples: B = the line's
// bytes (width, or 2 x width deeper than 8 bits), q = B / blockBytes blocks
// and r = (B mod blockBytes) / (blockBytes / 64) units of the remainder (the
// bridges have blocks of 512 bytes in units of 8, or of 1024 in units of 16).
struct TransferBlocks {
  uint16_t blockWord;  // (r << 8) | q
  uint16_t totalWord;  // height x (q + 1 when r != 0, else q), 16 bits
  bool operator==(const TransferBlocks&) const = default;
};
TransferBlocks CalcTransferBlocks(uint16_t width, uint16_t height, bool deep, uint32_t blockBytes = 512);
// The whole count, height x blocks per line, of which totalWord is the low half.
uint32_t TransferBlockTotal(uint16_t width, uint16_t height, bool deep, uint32_t blockBytes = 512);

}  // namespace bcam
