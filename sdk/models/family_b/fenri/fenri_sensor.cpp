/*
 * Builds the register pairs for shutter, frame length and gain in arrays the caller supplies, each
 * list bracketed by the register hold; nothing is sent from here.
 */
#include "models/family_b/fenri/fenri_sensor.h"

namespace bcam {

void FenriExposurePairs(const FrameShutter& fs, RegPair out[6]) {
  const uint32_t s = fs.shutter, f = fs.frameLength;
  out[0] = kFenriHoldOn;
  out[1] = Bank(0x02, 0x9a, uint8_t(s & 0xff));
  // Only four high bits are kept, so the shutter must not exceed 4095.
  out[2] = Bank(0x02, 0x9b, uint8_t((s >> 8) & 0x0f));
  out[3] = {0x4000, uint16_t(f >> 16)};
  out[4] = {0x5000, uint16_t(f & 0xffff)};
  out[5] = kFenriHoldOff;
}

int32_t FenriGainCode(uint16_t percent, int32_t plus) { return GainTenthDb(percent) + plus; }

void FenriGainPairs(uint16_t percent, RegPair out[4]) {
  const int32_t code = FenriGainCode(percent);
  out[0] = kFenriHoldOn;
  out[1] = Bank(0x04, 0x04, uint8_t(code & 0xff));
  out[2] = Bank(0x04, 0x05, uint8_t((code >> 8) & 1));
  out[3] = kFenriHoldOff;
}

}  // namespace bcam
