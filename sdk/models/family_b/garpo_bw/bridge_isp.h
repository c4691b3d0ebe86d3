// What the bandwidth-design bridges (CGARPO07, CGARPO05V2) share: frames
// held in the bridge's memory and sent in bursts, and the bridge's own
// sharpening and denoise.
//
// Frame memory (FPGA forms with it): a frame of `lineBytes` x h bytes takes
// a slot of d = lineBytes x h (doubled when `wide` says the samples are
// deeper than 8 bits) + 4096 bytes, the 512,000,000-byte memory n = 512,000,000
// / d - 1 slots. One bulk write of five pairs (0x1fb6 = n, 0 in real time;
// 0x1fb8 = d & 0xfff8; 0x1fba = d >> 16; 0x1fbc and 0x1fbe the halves of
// n x d), then the burst count B = lineBytes x h / 8 (wide) or / 16, plus 4:
// 0x1f5a = (B mod 64) << 8, 0x1f5c and 0x1f5e the halves of B / 64; the
// last command's result is the answer.
//
// Denoise: the level's bilateral tables (CUsb::CalcBilateralTable) in one
// bulk write of 29 pairs: 22 range entries, 6 spatial entries, the level.
//
// Sharpening: the strength (over a divisor on older FPGAs) to 0xbc00 and
// 0xbd00; the second write's result is the answer.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

class CSonyCmos;

HRESULT WriteBridgeFrameMemory(CSonyCmos& device, uint32_t lineBytes, uint32_t height, bool wide, bool realtime);
HRESULT WriteBridgeDenoise(CSonyCmos& device, uint8_t level);
HRESULT WriteBridgeSharpen(CSonyCmos& device, uint16_t strength);

}  // namespace bcam
