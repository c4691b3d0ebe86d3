#include "pipeline/bayer.h"

namespace bcam {

uint8_t BayerShift(uint8_t code, int32_t left, int32_t top) {
  if (code > 3) return code;
  return static_cast<uint8_t>(code ^ (left & 1) ^ ((top & 1) << 1));
}

void BuildBayerChannelTable(bool bgr, uint8_t table[16]) {
  // Colour of each site: R, G, B as 0, 1, 2, in entry order.
  static constexpr uint8_t kSiteColour[16] = {1, 2, 0, 1, 0, 1, 1, 2, 2, 1, 1, 0, 1, 0, 2, 1};
  for (int i = 0; i < 16; ++i)
    table[i] = bgr ? static_cast<uint8_t>(2 - kSiteColour[i]) : kSiteColour[i];
}

uint32_t BayerFourCC(uint8_t code) {
  static constexpr const char kNames[4][5] = {"GBRG", "RGGB", "BGGR", "GRBG"};
  if (code > 3) return kFourCCMono;
  const char* n = kNames[code];
  return uint32_t(uint8_t(n[0])) | uint32_t(uint8_t(n[1])) << 8 | uint32_t(uint8_t(n[2])) << 16 |
         uint32_t(uint8_t(n[3])) << 24;
}

}  // namespace bcam
