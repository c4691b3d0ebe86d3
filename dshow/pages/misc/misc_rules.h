// The Misc pages' rules over the model's flag word: the label and the pixel
// format of the higher bit-depth button (one order for both, so the button
// names the format it writes), and the pixel formats' names and depths.
// Pure steps.
#pragma once

#include <cstdint>

namespace bcam::dshow {

// The format the higher-depth button writes; -1 when the model declares none.
int HigherDepthFormat(uint64_t modelFlags);
// The bits its label shows (8 when none applies) and whether it is packed.
struct DepthLabel {
  unsigned bits;
  bool packed;
};
DepthLabel HigherDepthLabel(uint64_t modelFlags);

// "RAW8" ... "RAW10PACK" for codes 0 to 19, "" beyond.
const char* PixelFormatName(int code);
// Bits per sample of a code (0 beyond the table).
unsigned PixelFormatBits(int code);

}  // namespace bcam::dshow
