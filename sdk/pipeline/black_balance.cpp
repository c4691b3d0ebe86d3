// Black balance: the one-shot measurement over the ABB rectangle, the levels
// from its sums, and the subtraction on raw Bayer frames.
#include <atomic>
#include <cstring>

#include "foundation/log.h"
#include "kernels/bayer.h"
#include "pipeline/pl_balance.h"

namespace bcam {

namespace {

// Offsets of the black-balance sums in the camera's statistics block.
constexpr size_t kStatsBbColour = 48;  // red, then green at 56 and blue at 64
constexpr size_t kStatsBbMono = 24;

bool TwoBytesPerPixel(uint32_t format) { return format == 5 || format == 6 || format == 7 || format == 11; }

template <class T>
uint32_t FrameBytesOf(int32_t w, int32_t h, uint32_t format) {
  return sizeof(T) == 1 ? FrameBytes8(w, h, format) : FrameBytes16(w, h, format);
}

double StatsSum(const uint8_t* block, size_t offset) {
  int64_t v;
  std::memcpy(&v, block + offset, sizeof v);
  return static_cast<double>(v);
}

uint16_t Level(double sum, uint32_t count) { return count ? static_cast<uint16_t>(sum / count) : uint16_t{0}; }

template <class T>
void SendLevels(Pipeline<T>& p) {
  if (p.device.hwBlackLevel && p.callbacks.hwBlackBalance) p.callbacks.hwBlackBalance(p.settings.blackLevel);
}

}  // namespace

uint32_t FrameBytes8(int32_t w, int32_t h, uint32_t format) {
  const uint32_t n = uint32_t(w) * uint32_t(h);
  return format == 8 ? 3 * n : TwoBytesPerPixel(format) ? 2 * n : n;
}

uint32_t FrameBytes16(int32_t w, int32_t h, uint32_t format) { return 2 * FrameBytes8(w, h, format); }

bool MeasureAreaOf(const PlRect& rect, const PlRect* region, int32_t fullWidth, int32_t fullHeight, const char* name,
                   MeasureArea& a) {
  a = MeasureArea{rect.left, rect.top, rect.right, rect.bottom, fullWidth, fullHeight};
  if (region) {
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
  if (a.left >= a.right) return false;
  if (a.top < 0) a.top = 0;
  if (a.bottom > a.height) a.bottom = a.height;
  return a.top < a.bottom;
}

MeasureArea BinArea(const MeasureArea& a, uint8_t bin) {
  if (bin <= 1) return a;
  auto f = [bin](int32_t v) { return (v / bin) & ~1; };
  return MeasureArea{f(a.left), f(a.top), f(a.right), f(a.bottom), f(a.width), f(a.height)};
}

template <class T>
void BbApplyMeans(Pipeline<T>& p, double sR, double sG, double sB, uint32_t nR, uint32_t nG, uint32_t nB) {
  p.settings.blackLevel[0] = Level(sR, nR);
  p.settings.blackLevel[1] = Level(sG, nG);
  p.settings.blackLevel[2] = Level(sB, nB);
  SendLevels(p);
}

template <class T>
void BBInitRaw(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin) {
  MeasureArea a;
  if (!MeasureAreaOf(p.abbRect, region, p.width, p.height, "BBInitRaw", a)) return;
  double sum[3] = {};
  uint32_t count[3] = {};
  if (p.device.hwBlackLevel) {
    const uint8_t* block = reinterpret_cast<const uint8_t*>(frame) + FrameBytesOf<T>(a.width, a.height, p.pixelFormat);
    for (int c = 0; c < 3; ++c) {
      sum[c] = StatsSum(block, kStatsBbColour + 8 * size_t(c));
      count[c] = uint32_t(a.bottom - a.top) * uint32_t(a.right - a.left);
    }
    BCAM_LOG_DEBUG("BBInitRaw", "isp, %.1f, %.1f, %.1f", sum[0], sum[1], sum[2]);
  } else {
    const uint8_t pattern = region ? BayerShift(p.bayer, region->left, region->top) : p.bayer;
    const MeasureArea b = BinArea(a, bin);
    // Rows of the rectangle count from the frame's last memory row, as the
    // camera's own statistics do.
    for (int32_t y = b.top; y < b.bottom; ++y) {
      const int32_t row = b.height - 1 - y;
      const T* line = frame + size_t(row) * size_t(b.width);
      for (int32_t x = b.left; x < b.right; ++x) {
        const BayerColour c = BayerColourAt(pattern, uint32_t(row), uint32_t(x));
        sum[c] += line[x];
        ++count[c];
      }
    }
    BCAM_LOG_DEBUG("BBInitRaw", "software, %.1f, %.1f, %.1f", sum[0], sum[1], sum[2]);
  }
  BbApplyMeans(p, sum[0], sum[1], sum[2], count[0], count[1], count[2]);
}

template <class T>
void BBInitMono(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin) {
  MeasureArea a;
  if (!MeasureAreaOf(p.abbRect, region, p.width, p.height, "BBInitMono", a)) return;
  double sum = 0;
  uint32_t count = 0;
  if (p.device.hwBlackLevel) {
    sum = StatsSum(reinterpret_cast<const uint8_t*>(frame) + FrameBytesOf<T>(a.width, a.height, p.pixelFormat),
                   kStatsBbMono);
    count = uint32_t(a.bottom - a.top) * uint32_t(a.right - a.left);
    BCAM_LOG_DEBUG("BBInitMono", "isp, %.1f", sum);
  } else {
    const MeasureArea b = BinArea(a, bin);
    for (int32_t y = b.top; y < b.bottom; ++y) {
      const T* line = frame + size_t(b.height - 1 - y) * size_t(b.width);
      for (int32_t x = b.left; x < b.right; ++x) sum += line[x];
      count += uint32_t(b.right > b.left ? b.right - b.left : 0);
    }
    BCAM_LOG_DEBUG("BBInitMono", "software, %.1f", sum);
  }
  const uint16_t level = Level(sum, count);
  for (uint16_t& l : p.settings.blackLevel) l = level;
  SendLevels(p);
}

void BBInitBmp(Pipeline8& p, const uint8_t* image, const PlRect* region, uint8_t bin, const uint8_t* raw) {
  MeasureArea a;
  if (!MeasureAreaOf(p.abbRect, region, p.width, p.height, "BBInitBmp", a)) return;
  double sum[3] = {};
  uint32_t count = 0;
  if (p.device.hwBlackLevel && raw) {
    const uint8_t* block = raw + FrameBytes8(a.width, a.height, p.pixelFormat);
    for (int c = 0; c < 3; ++c) sum[c] = StatsSum(block, kStatsBbColour + 8 * size_t(c));
    count = uint32_t(a.bottom - a.top) * uint32_t(a.right - a.left);
    BCAM_LOG_DEBUG("BBInitBmp", "isp, %.1f, %.1f, %.1f", sum[0], sum[1], sum[2]);
  } else {
    const MeasureArea b = BinArea(a, bin);
    const unsigned ch = p.channels;
    const size_t stride = RowStride8(b.width, ch);
    const int red = p.colorBgr ? 2 : 0, blue = 2 - red;
    for (int32_t y = b.top; y < b.bottom; ++y) {
      const uint8_t* line = image + stride * size_t(b.height - 1 - y);
      for (int32_t x = b.left; x < b.right; ++x) {
        const uint8_t* px = line + size_t(x) * ch;
        sum[0] += px[red];
        sum[1] += px[1];
        sum[2] += px[blue];
        ++count;
      }
    }
    BCAM_LOG_DEBUG("BBInitBmp", "software, %.1f, %.1f, %.1f", sum[0], sum[1], sum[2]);
  }
  BbApplyMeans(p, sum[0], sum[1], sum[2], count, count, count);
}

template <class T>
void BlackSubtractRaw(Pipeline<T>& p, T* frame, int32_t w, int32_t h, uint8_t pattern) {
  T level[3];
  for (int c = 0; c < 3; ++c) {
    const uint16_t v = std::atomic_ref<uint16_t>(p.settings.blackLevel[c]).load(std::memory_order_relaxed);
    level[c] = static_cast<T>(sizeof(T) == 1 ? (v & 0xFF) : v);
  }
  for (int32_t y = 0; y < h; ++y) {
    T* line = frame + size_t(y) * size_t(w);
    const T even = level[BayerColourAt(pattern, uint32_t(y), 0)];
    const T odd = level[BayerColourAt(pattern, uint32_t(y), 1)];
    for (int32_t x = 0; x < w; ++x) {
      const T l = (x & 1) ? odd : even;
      line[x] = line[x] > l ? static_cast<T>(line[x] - l) : T{0};
    }
  }
}

template <class T>
int PL_SetBlackBalance(Pipeline<T>* p, const uint16_t levels[3]) {
  BCAM_LOG_DEBUG("PL_SetBlackBalance", "%d, %d, %d", levels[0], levels[1], levels[2]);
  if (!p) return 0;
  for (int c = 0; c < 3; ++c) std::atomic_ref<uint16_t>(p->settings.blackLevel[c]).store(levels[c]);
  return 0;
}

template <class T>
int PL_AbbOnce(Pipeline<T>* p) {
  if (LogDebugOn()) LogPrintf("%s", "PL_AbbOnce");
  if (p) p->abbOnce.store(1);
  return 0;
}

#define BCAM_BLACK_BALANCE(T)                                                                        \
  template void BbApplyMeans<T>(Pipeline<T>&, double, double, double, uint32_t, uint32_t, uint32_t); \
  template void BBInitRaw<T>(Pipeline<T>&, const T*, const PlRect*, uint8_t);                        \
  template void BBInitMono<T>(Pipeline<T>&, const T*, const PlRect*, uint8_t);                       \
  template void BlackSubtractRaw<T>(Pipeline<T>&, T*, int32_t, int32_t, uint8_t);                    \
  template int PL_SetBlackBalance<T>(Pipeline<T>*, const uint16_t*);                                 \
  template int PL_AbbOnce<T>(Pipeline<T>*);
BCAM_BLACK_BALANCE(uint8_t)
BCAM_BLACK_BALANCE(uint16_t)
#undef BCAM_BLACK_BALANCE

}  // namespace bcam
