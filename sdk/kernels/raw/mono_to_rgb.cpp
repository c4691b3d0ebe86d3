/*
 * Spreads single-channel samples over three- or four-channel pixels, with 8-bit or 16-bit output.
 * MonoToRgb maps the two bit counts to one instance of the Expand template and a shift, and Expand
 * then walks the rows. Unsupported pairings are turned down before either buffer is accessed.
 */
#include "kernels/raw/mono_to_rgb.h"

#include <algorithm>
#include <cstddef>

namespace bcam {

namespace {

template <class In, class Out, unsigned Ch>
void Expand(int32_t width, int32_t height, const In* in, Out* out, unsigned shift) {
  const size_t samples = size_t(width) * Ch;
  // The stride is in output samples: bytes round up to a multiple of 4, words to a multiple of 2.
  // Five 3-byte pixels take 15 bytes and a stride of 16.
  const size_t stride = sizeof(Out) == 1 ? (samples + 3) & ~size_t{3} : (samples + 1) & ~size_t{1};
  for (int32_t y = 0; y < height; ++y) {
    const In* row = in + size_t(y) * size_t(width);
    Out* px = out + size_t(y) * stride;
    for (int32_t x = 0; x < width; ++x, px += Ch) {
      // Samples with bits above their stated depth saturate instead of wrapping: 2000 in a 10-bit
      // frame gives 500, stored as 255.
      const Out v = Out(std::min<uint32_t>(uint32_t(row[x]) >> shift, sizeof(Out) == 1 ? 255u : 65535u));
      px[0] = px[1] = px[2] = v;
      if constexpr (Ch == 4) px[3] = 0;
    }
  }
}

}  // namespace

bool MonoToRgb(int32_t width, int32_t height, const void* input, void* output, uint8_t inBits, uint8_t outBits) {
  if (inBits >= 1 && inBits <= 8) {
    const auto* in = static_cast<const uint8_t*>(input);
    auto* out = static_cast<uint8_t*>(output);
    if (outBits == 24)
      Expand<uint8_t, uint8_t, 3>(width, height, in, out, 0);
    else if (outBits == 32)
      Expand<uint8_t, uint8_t, 4>(width, height, in, out, 0);
    else
      return false;
    return true;
  }
  // Also catches 0, which the first branch let through.
  if (inBits < 9 || inBits > 16) return false;
  const auto* in = static_cast<const uint16_t*>(input);
  const unsigned shift = inBits - 8u;
  switch (outBits) {
    case 24:
      Expand<uint16_t, uint8_t, 3>(width, height, in, static_cast<uint8_t*>(output), shift);
      return true;
    case 32:
      Expand<uint16_t, uint8_t, 4>(width, height, in, static_cast<uint8_t*>(output), shift);
      return true;
    case 48:
      Expand<uint16_t, uint16_t, 3>(width, height, in, static_cast<uint16_t*>(output), 0);
      return true;
    case 64:
      Expand<uint16_t, uint16_t, 4>(width, height, in, static_cast<uint16_t*>(output), 0);
      return true;
    default:
      return false;
  }
}

}  // namespace bcam
