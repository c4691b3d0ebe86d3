/*
 * Fills the two-pixel edge of a demosaiced image, where a wider window would reach outside the
 * frame. A site keeps its own sample and gets each missing colour as the mean over those of its
 * eight neighbours that lie inside the frame. The 8-bit and 16-bit entry points share one
 * template.
 */
#include "kernels/demosaic_kernels.h"
#include "kernels/image_rows.h"

namespace bcam {
namespace {

template <typename T>
void Border(uint8_t code, const uint8_t table[16], const T* mosaic, T* out, uint32_t width, uint32_t height,
            uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride) {
  // Below 4 pixels on either side nothing is written, so height - 2 and width - 2 cannot wrap and
  // the left and right pairs never overlap.
  if ((width < height ? width : height) / 2 < 2) return;
  if (inStride == 0) inStride = width;
  if (outStride == 0) outStride = PaddedRowSamples<T>(width, samples);
  const double limit = DepthMax<T>(depth);
  const uint8_t* cell = table + (code & 3) * 4;
  auto site = [&](uint32_t y, uint32_t x) {
    // The cell is stored column by column: x = 3, y = 2 reads entry 1 * 2 + 0 = 2. Entries must be
    // 0 to 2, as they index sum, count and the output pixel.
    const unsigned own = cell[(x & 1) * 2 + (y & 1)];
    uint64_t sum[3] = {0, 0, 0};
    unsigned count[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
      const int64_t ny = int64_t(y) + dy;
      if (ny < 0 || ny >= int64_t(height)) continue;
      for (int dx = -1; dx <= 1; ++dx) {
        const int64_t nx = int64_t(x) + dx;
        if ((dx == 0 && dy == 0) || nx < 0 || nx >= int64_t(width)) continue;
        const unsigned c = cell[(nx & 1) * 2 + (ny & 1)];
        // The own colour keeps a count of 0, which is never a divisor because its sample is copied
        // below.
        if (c == own) continue;
        sum[c] += mosaic[size_t(ny) * inStride + size_t(nx)];
        ++count[c];
      }
    }
    T* px = out + size_t(topDown ? y : height - 1 - y) * outStride + size_t(x) * samples;
    for (unsigned c = 0; c < 3; ++c) {
      if (c == own) {
        px[c] = mosaic[size_t(y) * inStride + x];
      } else {
        double mean = double(sum[c]) / double(count[c]);
        if (limit < mean) mean = limit;
        // The cast drops the fraction: neighbours 10 and 13 average 11.5 and store 11.
        px[c] = T(mean);
      }
    }
  };
  for (uint32_t y = 0; y < height; ++y) {
    if (y < 2 || y >= height - 2) {
      for (uint32_t x = 0; x < width; ++x) site(y, x);
    } else {
      site(y, 0);
      site(y, 1);
      site(y, width - 2);
      site(y, width - 1);
    }
  }
}

}  // namespace

void DemosaicBorder8(uint8_t code, const uint8_t table[16], const uint8_t* mosaic, uint8_t* out, uint32_t width,
                     uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride,
                     size_t outStride) {
  Border(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride);
}

void DemosaicBorder16(uint8_t code, const uint8_t table[16], const uint16_t* mosaic, uint16_t* out, uint32_t width,
                      uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride,
                      size_t outStride) {
  Border(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride);
}

}  // namespace bcam
