// Black balance: the one-shot measurement over the ABB rectangle, the levels
// from its sums, and the subtraction on raw Bayer frames.
#include <atomic>
#include <cstring>

#include "foundation/log/log.h"
#include "kernels/demosaic/bayer.h"
#include "pipeline/colour/balance.h"

namespace bcam {

namespace {

// Offsets of the black-balance sums in the camera's statistics block.
constexpr size_t kStatsBbColour = 48;  // red, then green at 56 and blue at 64
// The mono sum is a single 8-byte integer, so it fills bytes 24 to 31, below the colour sums.
constexpr size_t kStatsBbMono = 24;

double StatsSum(const uint8_t* block, size_t offset) {
  int64_t v;
  std::memcpy(&v, block + offset, sizeof v);
  return static_cast<double>(v);
}

// The mean is truncated, not rounded: a sum of 1059 over 100 samples gives 10. A zero count gives
// level 0 instead of a division by zero.
uint16_t Level(double sum, uint32_t count) { return count ? static_cast<uint16_t>(sum / count) : uint16_t{0}; }

template <class T>
void SendLevels(Pipeline<T>& p) {
  // Both the device flag and the callback are needed. Without either, the levels simply stay in
  // the settings.
  if (p.device.hwBlackLevel && p.callbacks.hwBlackBalance) p.callbacks.hwBlackBalance(p.settings.blackLevel);
}

}  // namespace

template <class T>
void BbApplyMeans(Pipeline<T>& p, double sR, double sG, double sB, uint32_t nR, uint32_t nG, uint32_t nB) {
  // The levels go into the settings first because SendLevels passes on what is stored there.
  p.settings.blackLevel[0] = Level(sR, nR);
  p.settings.blackLevel[1] = Level(sG, nG);
  p.settings.blackLevel[2] = Level(sB, nB);
  SendLevels(p);
}

template <class T>
void BBInitRaw(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin) {
  BalanceSums m;
  // A refused rectangle returns before anything is stored, so the previous levels stay in force.
  // The flag that selects the camera's sums here also decides in SendLevels whether the result
  // goes back to the camera.
  if (!MeasureRaw(p, p.abbRect, frame, region, bin, p.device.hwBlackLevel != 0, kStatsBbColour, "BBInitRaw", m)) return;
  BbApplyMeans(p, m.sum[0], m.sum[1], m.sum[2], m.count[0], m.count[1], m.count[2]);
}

// Works like BBInitRaw but has no colours to separate: one sum and one count cover the rectangle,
// so the Bayer pattern plays no part.
template <class T>
void BBInitMono(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin) {
  MeasureArea a;
  if (!MeasureAreaOf(p.abbRect, region, p.width, p.height, "BBInitMono", a)) return;
  double sum = 0;
  uint32_t count = 0;
  if (p.device.hwBlackLevel) {
    sum = StatsSum(reinterpret_cast<const uint8_t*>(frame) + FrameBytesOf<T>(a.width, a.height, p.pixelFormat),
                   kStatsBbMono);
    // The camera's sum covers the unbinned rectangle, so the count uses a and not the binned area
    // of the other branch.
    count = uint32_t(a.bottom - a.top) * uint32_t(a.right - a.left);
    BCAM_LOG_DEBUG("BBInitMono", "isp, %.1f", sum);
  } else {
    const MeasureArea b = BinArea(a, bin);
    for (int32_t y = b.top; y < b.bottom; ++y) {
      const T* line = frame + size_t(y) * size_t(b.width);
      for (int32_t x = b.left; x < b.right; ++x) sum += line[x];
      count += uint32_t(b.right > b.left ? b.right - b.left : 0);
    }
    BCAM_LOG_DEBUG("BBInitMono", "software, %.1f", sum);
  }
  const uint16_t level = Level(sum, count);
  // All three entries get the same level, so BlackSubtractRaw takes the same amount from a pixel
  // whatever colour the pattern assigns to it.
  for (uint16_t& l : p.settings.blackLevel) l = level;
  SendLevels(p);
}

void BBInitBmp(Pipeline8& p, const uint8_t* image, const PlRect* region, uint8_t bin, const uint8_t* raw) {
  BalanceSums m;
  // With raw null the sums come from the image, yet BbApplyMeans still sends the levels when the
  // device flag is set.
  if (!MeasureBmp(p, p.abbRect, image, region, bin, raw, p.device.hwBlackLevel != 0, kStatsBbColour, "BBInitBmp", m))
    return;
  BbApplyMeans(p, m.sum[0], m.sum[1], m.sum[2], m.count[0], m.count[1], m.count[2]);
}

template <class T>
void BlackSubtractRaw(Pipeline<T>& p, T* frame, int32_t w, int32_t h, uint8_t pattern) {
  T level[3];
  for (int c = 0; c < 3; ++c) {
    // PL_SetBlackBalance may store new levels while a frame runs. Loading them once, before the
    // loops, keeps each level constant over the whole frame.
    const uint16_t v = std::atomic_ref<uint16_t>(p.settings.blackLevel[c]).load(std::memory_order_relaxed);
    // For 8-bit frames the low byte of the level counts: 258 acts as 2.
    level[c] = static_cast<T>(sizeof(T) == 1 ? (v & 0xFF) : v);
  }
  for (int32_t y = 0; y < h; ++y) {
    T* line = frame + size_t(y) * size_t(w);
    // A Bayer row alternates between two colours, so the colours of columns 0 and 1 settle the
    // whole row and the inner loop needs no pattern lookup.
    const T even = level[BayerColourAt(pattern, uint32_t(y), 0)];
    const T odd = level[BayerColourAt(pattern, uint32_t(y), 1)];
    for (int32_t x = 0; x < w; ++x) {
      const T l = (x & 1) ? odd : even;
      // Samples at or below the level become 0 rather than wrapping round: with level 16, 20
      // becomes 4 and 10 becomes 0.
      line[x] = line[x] > l ? static_cast<T>(line[x] - l) : T{0};
    }
  }
}

template <class T>
int PL_SetBlackBalance(Pipeline<T>* p, const uint16_t levels[3]) {
  BCAM_LOG_DEBUG("PL_SetBlackBalance", "%d, %d, %d", levels[0], levels[1], levels[2]);
  if (!p) return 0;
  // Levels are stored as given, with no range check, and SendLevels is not called, so this changes
  // the settings alone. The atomic stores pair with the loads in BlackSubtractRaw.
  for (int c = 0; c < 3; ++c) std::atomic_ref<uint16_t>(p->settings.blackLevel[c]).store(levels[c]);
  return 0;
}

template <class T>
int PL_AbbOnce(Pipeline<T>* p) {
  if (LogDebugOn()) LogPrintf("%s", "PL_AbbOnce");
  // This only raises a request flag; nothing is measured in the call, and raising it again while
  // it is still 1 adds nothing.
  if (p) p->abbOnce.store(1);
  return 0;
}

// The templates are defined in this source, so other sources can link just the sample types
// instantiated here.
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
