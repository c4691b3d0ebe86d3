#include "pipeline/bayer.h"

namespace bcam {

uint8_t BayerShift(uint8_t code, int32_t left, int32_t top) {
  if (code > 3) return code;
  return static_cast<uint8_t>(code ^ (left & 1) ^ ((top & 1) << 1));
}

}  // namespace bcam
