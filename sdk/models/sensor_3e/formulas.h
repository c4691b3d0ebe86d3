// The formulas of the 0x3E sensor family: its registers, CKORVE02V2's
// exposure with the line-length doubling and CKORVE02V3's timing at the
// 37.125 MHz sensor clock, the gains and the line lengths of the speed
// levels. Pure functions; the units write what they give.
#pragma once

#include <cstdint>
#include <vector>

#include "models/register_table.h"

namespace bcam {

enum : uint16_t {
  k3eRegStream = 0x0100,
  k3eRegSoftReset = 0x0103,
  k3eRegWindowWidth = 0x3208,  // 0x3208 high, 0x3209 low; 0x320A/B the height
  k3eRegLineLength = 0x320C,   // 0x320C high, 0x320D low
  k3eRegFrameLength = 0x320E,  // 0x320E high, 0x320F low
  k3eRegOutputEnd = 0x3228,
  k3eRegExposure = 0x3E00,  // 0x3E00 .. 0x3E02
  k3eRegGainCoarse = 0x3E08,
  k3eRegGainFine = 0x3E09,
  k3eRegBlcMode = 0x3908,
};

// The high and low bytes of a value for a register pair.
inline uint16_t High3e(uint32_t v) { return uint16_t((v >> 8) & 0xFF); }
inline uint16_t Low3e(uint32_t v) { return uint16_t(v & 0xFF); }

// ---- CKORVE02V2 ----

// The line length of a speed level: 4200 at 1, 3000 at 2, else 6000.
uint32_t LineLengthOf3e(uint16_t level);

// The exposure of `us` at the line length L (48 ticks per us): the nearest
// line, at least 6 (then the frame length 1000); above 4095 lines the count
// is halved and the line length H doubled until it fits. H = L where
// nothing doubled. A doubled line length never passes 0xFFFF (its
// registers are 16 bits): the lines then stop at 4095, logged under
// "bSetExpoTime".
struct Exposure3e {
  uint32_t lines;
  uint32_t frameLength;
  uint16_t lineLength;  // H
  bool operator==(const Exposure3e&) const = default;
};
Exposure3e ExposureOf3e(uint32_t us, int32_t lineLength);

// The gain pair of g per cent: v = g x 16 / 100 into 0x3E08 (high) and
// 0x3E09 (low).
std::vector<RegPair> GainOf3e(uint16_t gain);

// ---- CKORVE02V3 ----

// The line length of a speed level: 5000 at 0, 3000 at 1, else 2200.
uint16_t LineLengthOf3eBridged(uint16_t level);

// The timing of `us` at the minimum line length L: the line length F
// (raised past the 64406 lines that fit at L, even), the lines in double
// precision, the frame length (lines within 1125..65531) and the exposure
// in half lines. e is kept in 32 bits: at 2 s and L = 2200 it passes 16
// bits, and 0x3E00 takes its bits from 12 up.
struct Timing3eBridged {
  uint32_t lineLength;  // F, limited to 0x1FFFF for the registers
  uint16_t lines;
  uint32_t frameLength;
  uint32_t halfLines;  // e
  bool operator==(const Timing3eBridged&) const = default;
};
Timing3eBridged TimingOf3eBridged(uint32_t us, uint16_t lineLength);
// The eleven writes of a timing, in order.
std::vector<RegPair> TimingPairs3eBridged(const Timing3eBridged& t);

// The coarse and fine gain registers of g per cent.
struct Gain3eBridged {
  uint8_t coarse, fine;
  bool operator==(const Gain3eBridged&) const = default;
};
Gain3eBridged GainOf3eBridged(uint16_t gain);

}  // namespace bcam
