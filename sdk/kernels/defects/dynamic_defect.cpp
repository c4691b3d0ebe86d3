/*
 * Replaces outlier samples in place, with one template serving both sample widths. Each tested
 * sample gathers up to eight neighbours, counts those beyond the cold and hot bounds, and changes
 * only when one count covers the whole set. Since later samples read earlier results, reordering
 * the loops or splitting the frame would change the output.
 */
#include "kernels/defects/dynamic_defect.h"

#include <utility>

namespace bcam {
namespace {

template <class T>
void RunDefectPass(T* image, int32_t w, int32_t h, size_t stride, unsigned step, unsigned channels, uint8_t t1,
                   uint8_t t2) {
  if ((t1 == 0 && t2 == 0) || h <= 2 || w <= 2) return;
  const double cold = t1 * 0.01, hot = t2 * 0.01;
  for (int32_t y = 1; y < h - 1; ++y) {
    for (int32_t x = 1; x < w - 1; ++x) {
      for (unsigned c = 0; c < channels; ++c) {
        T* s = image + size_t(y) * stride + size_t(x) * step + c;
        const double v = *s;
        // With t1 = t2 = 50 and v = 100 the hot bound is 50 and the cold bound 200. With t2 = 0
        // the hot bound is 0, which no unsigned sample is below.
        const double high = hot * v;
        // t1 = 0: the cold bound is infinite and no neighbour exceeds it.
        const double low = t1 != 0 ? v / cold : 0.0;
        T n[8];
        unsigned count = 0, above = 0, below = 0;
        for (int dy = -2; dy <= 2; dy += 2) {
          const int32_t ny = y + dy;
          if (ny < 0 || ny >= h) continue;
          for (int dx = -2; dx <= 2; dx += 2) {
            const int32_t nx = x + dx;
            if ((dx == 0 && dy == 0) || nx < 0 || nx >= w) continue;
            const T d = image[size_t(ny) * stride + size_t(nx) * step + c];
            n[count++] = d;
            const bool over = t1 != 0 && double(d) > low;
            above += over ? 1u : 0u;
            below += (!over && double(d) < high) ? 1u : 0u;
          }
        }
        // The centre of a 3 x 3 image has no neighbours; without the zero test, 0 == 0 would pass
        // and the median would index outside n.
        if (count == 0 || (above != count && below != count)) continue;
        // Insertion sort of at most eight values.
        for (unsigned i = 1; i < count; ++i)
          for (unsigned j = i; j > 0 && n[j - 1] > n[j]; --j) std::swap(n[j - 1], n[j]);
        *s = (count & 1) ? n[count / 2] : T((uint32_t(n[count / 2 - 1]) + n[count / 2]) >> 1);
      }
    }
  }
}

}  // namespace

void DynamicDefect(uint8_t* image, int32_t w, int32_t h, size_t stride, unsigned step, unsigned channels, uint8_t t1,
                   uint8_t t2) {
  RunDefectPass(image, w, h, stride, step, channels, t1, t2);
}
void DynamicDefect(uint16_t* image, int32_t w, int32_t h, size_t stride, unsigned step, unsigned channels, uint8_t t1,
                   uint8_t t2) {
  RunDefectPass(image, w, h, stride, step, channels, t1, t2);
}

}  // namespace bcam
