/*
 * Reduces a rectangle of a frame to one brightness figure from 0 to 255, or -1 when nothing of the
 * rectangle lies inside the frame. Each intensity function first cuts the rectangle with ClipRect,
 * then divides a sum by a pixel count and caps the result. The plain averages add up samples,
 * while the peak versions fill the caller's histogram and walk it down from the brightest bin.
 * GetAverageIntensityIsp reads no pixels: it takes three ready-made colour sums stored behind the
 * image, at the place IspSumsOffset works out. Nothing is kept between calls except what the
 * caller's histogram holds.
 */
#include "pipeline/statistics/image_statistics.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "foundation/config/option_ids.h"

namespace bcam {

namespace {

// Half-open: x1 and y1 lie just outside. Once ClipRect has returned true, Pixels() is at least 1
// and can be used as a divisor.
struct Clip {
  int32_t x0, y0, x1, y1;
  int64_t Pixels() const { return int64_t(x1 - x0) * (y1 - y0); }
};

// The rectangle cut to the image; false (and the "bad" line) when empty.
bool ClipRect(const char* name, int32_t width, int32_t height, const PlRect& r, Clip& c) {
  // In a frame 8 wide, left -5 and right 10 become columns 0 to 7.
  c = Clip{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
  if (c.x0 < c.x1 && c.y0 < c.y1) return true;
  BCAM_LOG_DEBUG(name, "bad, w = %d, h = %d, rc = [%d, %d, %d, %d]", width, height, r.left, r.top, r.right, r.bottom);
  return false;
}

// Row y of the rectangle in a frame of `stride` elements per row, top row
// first.
template <class T>
const T* RowOf(const T* data, int32_t y, size_t stride) {
  // The stride counts elements of T, not bytes. The multiplication is done in size_t so that large
  // frames do not overflow 32 bits.
  return data + size_t(y) * stride;
}

// Caps the top only; a negative value would pass through unchanged.
int32_t Limit(int64_t v) { return int32_t(std::min<int64_t>(v, 255)); }

// A deep figure reduced to the 8-bit scale.
int64_t Reduce(int64_t v, uint8_t depth) { return depth > 8 ? v >> (depth - 8) : v; }

// Mean of the brightest n samples from a histogram of `bins` counters.
template <class C>
uint64_t PeakSum(const C* histogram, size_t bins, uint64_t n) {
  // The value returned is the sum of those n samples; the callers divide by n. With two samples at
  // 255, five at 250 and n = 4, it takes 510, then 250 x 2, giving 1010 and a mean of 252.
  uint64_t taken = 0, sum = 0;
  for (size_t v = bins; v-- > 0;) {
    const uint64_t count = uint64_t(histogram[v]);
    if (taken + count >= n) return sum + uint64_t(v) * (n - taken);
    taken += count;
    sum += uint64_t(v) * count;
  }
  return sum;
}

// The sum of the rectangle's bytes; 64 bits wide, so that a rectangle of
// more than 16 million pixels cannot wrap it.
uint64_t ByteSum(const uint8_t* data, int32_t width, const Clip& c) {
  uint64_t sum = 0;
  for (int32_t y = c.y0; y < c.y1; ++y) {
    // Rows are taken as exactly `width` bytes, with no padding between them.
    const uint8_t* row = RowOf(data, y, size_t(width));
    uint32_t rowSum = 0;  // at most 255 x 2^24 before it is folded in
    for (int32_t x = c.x0; x < c.x1; ++x) rowSum += row[x];
    sum += rowSum;
  }
  return sum;
}

uint64_t PeakCount(const Clip& c, uint8_t percent) {
  // The minimum of 1 keeps the callers' division valid: 1 percent of 50 pixels truncates to 0, so
  // the single brightest pixel is used.
  return std::max<uint64_t>(uint64_t(c.Pixels()) * percent / 100, 1);
}

}  // namespace

int32_t AvgIntensityByte(int32_t width, int32_t height, const PlRect& rect, const uint8_t* data) {
  static constexpr const char* kName = "AvgIntensityByte";
  Clip c;
  if (!ClipRect(kName, width, height, rect, c)) return -1;
  const uint64_t figure = ByteSum(data, width, c) / uint64_t(c.Pixels());
  BCAM_LOG_DEBUG(kName, "%u", unsigned(figure));
  return Limit(int64_t(figure));
}

int32_t AvgIntensityUshort(int32_t width, int32_t height, const PlRect& rect, uint8_t depth, const uint16_t* data) {
  static constexpr const char* kName = "AvgIntensityUshort";
  Clip c;
  if (!ClipRect(kName, width, height, rect, c)) return -1;
  int64_t sum = 0;
  for (int32_t y = c.y0; y < c.y1; ++y) {
    const uint16_t* row = RowOf(data, y, size_t(width));
    for (int32_t x = c.x0; x < c.x1; ++x) sum += row[x];
  }
  const int64_t figure = sum / c.Pixels();
  BCAM_LOG_DEBUG(kName, "%lld", static_cast<long long>(figure));
  // At depth 12 a mean of 4000 becomes 4000 >> 4 = 250. The log line above shows the mean before
  // this reduction.
  return Limit(Reduce(figure, depth));
}

int32_t PeakAverageIntensityByte(uint8_t percent, int32_t width, int32_t height, const PlRect& rect,
                                 const uint8_t* data, int32_t* histogram) {
  static constexpr const char* kName = "PeakAverageIntensityByte";
  Clip c;
  if (!ClipRect(kName, width, height, rect, c)) return -1;
  // The caller's array must hold 256 counters. It is cleared here on every call that gets past the
  // clip; a -1 return leaves it untouched.
  std::memset(histogram, 0, 256 * sizeof(int32_t));
  for (int32_t y = c.y0; y < c.y1; ++y) {
    const uint8_t* row = RowOf(data, y, size_t(width));
    for (int32_t x = c.x0; x < c.x1; ++x) ++histogram[row[x]];
  }
  const uint64_t n = PeakCount(c, percent);
  const uint64_t sum = PeakSum(histogram, 256, n);
  const uint64_t figure = sum / n;
  BCAM_LOG_DEBUG(kName, "%u, %llu", unsigned(figure), static_cast<unsigned long long>(sum));
  return Limit(int64_t(figure));
}

int32_t PeakAverageIntensityUshort(uint8_t percent, int32_t width, int32_t height, const PlRect& rect, uint8_t depth,
                                   const uint16_t* data, uint32_t* histogram) {
  static constexpr const char* kName = "PeakAverageIntensityUshort";
  Clip c;
  if (!ClipRect(kName, width, height, rect, c)) return -1;
  // The caller's array must hold this many counters: 256 up to depth 8, 4096 at depth 12, 65536
  // from depth 16.
  const size_t bins = size_t{1} << std::clamp<uint8_t>(depth, 8, 16);
  std::memset(histogram, 0, bins * sizeof(uint32_t));
  for (int32_t y = c.y0; y < c.y1; ++y) {
    const uint16_t* row = RowOf(data, y, size_t(width));
    // A sample above the depth's range is counted in the last bin, which keeps the index inside
    // the array.
    for (int32_t x = c.x0; x < c.x1; ++x) ++histogram[std::min<size_t>(row[x], bins - 1)];
  }
  const uint64_t n = PeakCount(c, percent);
  const uint64_t sum = PeakSum(histogram, bins, n);
  const uint64_t figure = sum / n;
  BCAM_LOG_DEBUG(kName, "%u, %llu", unsigned(figure), static_cast<unsigned long long>(sum));
  return Limit(Reduce(int64_t(figure), depth));
}

int32_t AvgIntensityYuv(int32_t width, int32_t height, const PlRect& rect, const uint8_t* data, const int32_t* yTable,
                        uint8_t pixelFormat) {
  static constexpr const char* kName = "AvgIntensityYuv";
  Clip c;
  if (!ClipRect(kName, width, height, rect, c)) return -1;
  uint64_t sum = 0;
  for (int32_t y = c.y0; y < c.y1; ++y) {
    const uint8_t* row = RowOf(data, y, size_t(width) * 2);
    if (pixelFormat == PIXELFORMAT_VUYY) {
      // Whole groups from the one holding x0; an odd span takes one more.
      for (int32_t x = c.x0 & ~1; x < c.x1; x += 2) {
        // Two pixels share four bytes, with their luma in the last two. For x0 = 3 the loop starts
        // at x = 2 and reads bytes 6 and 7 of the row.
        const uint8_t* g = row + size_t(x) * 2;
        sum += uint64_t(yTable[g[2]]) + uint64_t(yTable[g[3]]);
      }
    } else {
      // Here each pixel has two bytes and its luma is the second. The byte indexes yTable
      // directly, so the table needs 256 entries.
      for (int32_t x = c.x0; x < c.x1; ++x) sum += uint64_t(yTable[row[size_t(x) * 2 + 1]]);
    }
  }
  const uint64_t figure = sum / uint64_t(c.Pixels());
  BCAM_LOG_DEBUG(kName, "%llu", static_cast<unsigned long long>(figure));
  // The cap is applied while the figure is still unsigned, so a huge value cannot turn negative in
  // the conversion and slip past Limit.
  return Limit(int64_t(std::min<uint64_t>(figure, 255)));
}

int32_t AvgIntensityGmcy(int32_t width, int32_t height, const PlRect& rect, const uint8_t* data) {
  static constexpr const char* kName = "AvgIntensityGmcy";
  Clip c;
  if (!ClipRect(kName, width, height, rect, c)) return -1;
  // Scaling before dividing keeps the fraction: a sum of 103 over 4 pixels gives 154 / 4 = 38,
  // where dividing first would give 37. Means above 170 end at 255.
  const uint64_t figure = ByteSum(data, width, c) * 3 / 2 / uint64_t(c.Pixels());
  BCAM_LOG_DEBUG(kName, "%u", unsigned(std::min<uint64_t>(figure, UINT32_MAX)));
  return Limit(int64_t(figure));
}

uint64_t IspSumsOffset(int32_t width, int32_t height, uint8_t pixelFormat, bool wide) {
  const uint64_t pixels = uint64_t(uint32_t(width)) * uint32_t(height);
  // Packed formats ignore `wide` and round up to 16 bytes: 300 pixels take 450 bytes, so the sums
  // start at 464. The unpacked formats below are not rounded.
  if (pixelFormat == PIXELFORMAT_RAW12PACK) return (pixels * 3 / 2 + 15) & ~uint64_t{15};
  if (pixelFormat == PIXELFORMAT_RAW10PACK) return (pixels * 10 / 8 + 15) & ~uint64_t{15};
  uint64_t bytes = 1;
  if (pixelFormat == PIXELFORMAT_RGB888)
    bytes = 3;
  else if (pixelFormat == PIXELFORMAT_YUV411 || pixelFormat == PIXELFORMAT_VUYY || pixelFormat == PIXELFORMAT_YUV444 ||
           pixelFormat == PIXELFORMAT_UYVY)
    bytes = 2;
  return pixels * bytes * (wide ? 2 : 1);
}

int32_t GetAverageIntensityIsp(int32_t width, int32_t height, const PlRect& rect, uint8_t depth, const void* frame,
                               uint8_t pixelFormat, bool wide) {
  static constexpr const char* kName = "GetAverageIntensityIsp";
  Clip c;
  if (!ClipRect(kName, width, height, rect, c)) return -1;
  int64_t rgb[3];
  // Copied rather than read through a pointer, since the offset need not be a multiple of 8; a 5 x
  // 5 RGB888 frame puts the sums at byte 75. The order is red, green, blue.
  std::memcpy(rgb, static_cast<const uint8_t*>(frame) + IspSumsOffset(width, height, pixelFormat, wide), sizeof rgb);
  const int64_t luma = int64_t(0.587 * double(rgb[1]) + 0.299 * double(rgb[0]) + 0.114 * double(rgb[2]));
  // The stored sums are totals, so this is a mean only when they were gathered over the same
  // clipped rectangle.
  const int64_t figure = luma / c.Pixels();
  BCAM_LOG_DEBUG(kName, "%lld, rgb = %lld, %lld, %lld", static_cast<long long>(figure), static_cast<long long>(rgb[0]),
                 static_cast<long long>(rgb[1]), static_cast<long long>(rgb[2]));
  return Limit(Reduce(figure, depth));
}

}  // namespace bcam
