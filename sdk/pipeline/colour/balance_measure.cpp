// The balance measurements shared by black and white balance: the
// rectangle in the frame of a run, and the channel sums over it.
#include <cstring>

#include "foundation/log/log.h"
#include "kernels/demosaic/bayer.h"
#include "pipeline/colour/balance.h"

namespace bcam {

namespace {

bool TwoBytesPerPixel(uint32_t format) { return format == 5 || format == 6 || format == 7 || format == 11; }

// The block is raw bytes, and the frame size plus the offset need not be a multiple of 8, so
// memcpy replaces a direct int64_t read that could be misaligned. The three sums lie 8 bytes
// apart: offset 48 reads at 48, 56 and 64.
void ReadStatsSums(const uint8_t* block, size_t offset, double sum[3]) {
  for (int c = 0; c < 3; ++c) {
    int64_t v;
    std::memcpy(&v, block + offset + 8 * size_t(c), sizeof v);
    sum[c] = static_cast<double>(v);
  }
}

uint32_t Area(const MeasureArea& a) { return uint32_t(a.bottom - a.top) * uint32_t(a.right - a.left); }

}  // namespace

// A 4 x 2 frame takes 24 bytes in format 8, 16 in a two-byte format and 8 otherwise. The product
// is 32-bit, so the frame's byte count must fit in uint32_t.
uint32_t FrameBytes8(int32_t w, int32_t h, uint32_t format) {
  const uint32_t n = uint32_t(w) * uint32_t(h);
  return format == 8 ? 3 * n : TwoBytesPerPixel(format) ? 2 * n : n;
}

uint32_t FrameBytes16(int32_t w, int32_t h, uint32_t format) { return 2 * FrameBytes8(w, h, format); }

// Moves the rectangle into the coordinates of the region, when there is one, and clips it. With
// left 100, right 200 and a region from 80 to 400, the result is 20 to 120 in a width of 320. The
// output is written even when the result is false, so callers may use it only after true.
bool MeasureAreaOf(const PlRect& rect, const PlRect* region, int32_t fullWidth, int32_t fullHeight, const char* name,
                   MeasureArea& a) {
  a = MeasureArea{rect.left, rect.top, rect.right, rect.bottom, fullWidth, fullHeight};
  if (region) {
    // The rectangle must lie wholly inside the region, though edges may coincide. After this test
    // the clamps below change nothing for a region; they matter for a full frame, where -10 to 50
    // in a width of 40 becomes 0 to 40.
    if (a.left < region->left || region->right < a.right || a.top < region->top || region->bottom < a.bottom) {
      BCAM_LOG_DEBUG(name, "bad rc, ae = [%d, %d, %d, %d], roi = [%d, %d, %d, %d]", rect.left, rect.top, rect.right,
                     rect.bottom, region->left, region->top, region->right, region->bottom);
      return false;
    }
    a.left -= region->left;
    a.right -= region->left;
    a.top -= region->top;
    a.bottom -= region->top;
    a.width = region->right - region->left;
    a.height = region->bottom - region->top;
  }
  if (a.left < 0) a.left = 0;
  if (a.right > a.width) a.right = a.width;
  // An empty or inverted rectangle is refused here, so Area never sees a negative extent.
  if (a.left >= a.right) return false;
  if (a.top < 0) a.top = 0;
  if (a.bottom > a.height) a.bottom = a.height;
  return a.top < a.bottom;
}

MeasureArea BinArea(const MeasureArea& a, uint8_t bin) {
  if (bin <= 1) return a;
  // Clearing the low bit keeps each edge even, so a binned area starts on a whole 2 x 2 Bayer
  // cell: 100 at bin 3 gives 33, then 32. A narrow rectangle can vanish: 4 to 6 at bin 4 becomes 0
  // to 0.
  auto f = [bin](int32_t v) { return (v / bin) & ~1; };
  return MeasureArea{f(a.left), f(a.top), f(a.right), f(a.bottom), f(a.width), f(a.height)};
}

template <class T>
bool MeasureRaw(const Pipeline<T>& p, const PlRect& rect, const T* frame, const PlRect* region, uint8_t bin, bool isp,
                size_t statsOffset, const char* name, BalanceSums& out) {
  MeasureArea a;
  if (!MeasureAreaOf(rect, region, p.width, p.height, name, a)) return false;
  out = BalanceSums{};
  if (isp) {
    // The statistics block follows directly after the pixels, so its start depends on the region's
    // unbinned size and the pixel format.
    ReadStatsSums(reinterpret_cast<const uint8_t*>(frame) + FrameBytesOf<T>(a.width, a.height, p.pixelFormat),
                  statsOffset, out.sum);
    // Here the divisor is the whole area for each channel, whereas the software path below counts
    // just the samples of that colour.
    for (uint32_t& n : out.count) n = Area(a);
    BCAM_LOG_DEBUG(name, "isp, %.1f, %.1f, %.1f", out.sum[0], out.sum[1], out.sum[2]);
    return true;
  }
  // Coordinates restart at zero in the region, so the pattern is shifted by the region's origin;
  // an odd origin would otherwise swap colours.
  const uint8_t pattern = region ? BayerShift(p.bayer, region->left, region->top) : p.bayer;
  const MeasureArea b = BinArea(a, bin);
  // If binning emptied the area, the loops add nothing and the call still returns true with zero
  // counts, which Level turns into level 0.
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const T* line = frame + size_t(y) * size_t(b.width);
    for (int32_t x = b.left; x < b.right; ++x) {
      const BayerColour c = BayerColourAt(pattern, uint32_t(y), uint32_t(x));
      out.sum[c] += line[x];
      ++out.count[c];
    }
  }
  BCAM_LOG_DEBUG(name, "software, %.1f, %.1f, %.1f", out.sum[0], out.sum[1], out.sum[2]);
  return true;
}

bool MeasureBmp(const Pipeline8& p, const PlRect& rect, const uint8_t* image, const PlRect* region, uint8_t bin,
                const uint8_t* raw, bool isp, size_t statsOffset, const char* name, BalanceSums& out) {
  MeasureArea a;
  if (!MeasureAreaOf(rect, region, p.width, p.height, name, a)) return false;
  out = BalanceSums{};
  // Without a raw frame there is no statistics block to read, so the sums come from the image
  // pixels even when isp is set.
  if (isp && raw) {
    ReadStatsSums(raw + FrameBytes8(a.width, a.height, p.pixelFormat), statsOffset, out.sum);
    for (uint32_t& n : out.count) n = Area(a);
    BCAM_LOG_DEBUG(name, "isp, %.1f, %.1f, %.1f", out.sum[0], out.sum[1], out.sum[2]);
    return true;
  }
  const MeasureArea b = BinArea(a, bin);
  const unsigned ch = p.channels;
  const size_t stride = RowStride8(b.width, ch);
  // Sums are returned in red, green, blue order whatever the sample order: with colorBgr red is
  // read from sample 2 and blue from sample 0.
  const int red = p.colorBgr ? 2 : 0, blue = 2 - red;
  uint32_t n = 0;
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const uint8_t* line = image + stride * size_t(y);
    for (int32_t x = b.left; x < b.right; ++x, ++n) {
      const uint8_t* px = line + size_t(x) * ch;
      out.sum[0] += px[red];
      out.sum[1] += px[1];
      out.sum[2] += px[blue];
    }
  }
  for (uint32_t& c : out.count) c = n;
  BCAM_LOG_DEBUG(name, "software, %.1f, %.1f, %.1f", out.sum[0], out.sum[1], out.sum[2]);
  return true;
}

template bool MeasureRaw<uint8_t>(const Pipeline8&, const PlRect&, const uint8_t*, const PlRect*, uint8_t, bool, size_t,
                                  const char*, BalanceSums&);
template bool MeasureRaw<uint16_t>(const Pipeline16&, const PlRect&, const uint16_t*, const PlRect*, uint8_t, bool,
                                   size_t, const char*, BalanceSums&);

}  // namespace bcam
