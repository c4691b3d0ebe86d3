/*
 * Reduces four 256-bin histograms to one low and one high level shared by every channel, or reads
 * both levels from a frame's trailer. The histograms can be copied out under the pipeline's
 * statistics lock, so the level search works on the copy without holding it.
 */
#include "pipeline/statistics/level_range.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "foundation/log/log.h"

namespace bcam {

namespace {

constexpr double kMark = 0.006;

// The first bin, walking from `from` by `step`, after which the running sum
// would move away from the mark; `none` when it never does.
int LevelOf(const float* h, int from, int step, int none) {
  double s = 0;
  for (int c = from; c + step >= 0 && c + step <= 255; c += step) {
    s += h[c];
    // The strict comparison lets the walk cross empty bins. From below, bins 0.004, 0.001, 0.5
    // give sums 0.004 and 0.005; adding 0.5 would move away from 0.006, so the result is bin 2.
    if (std::fabs(s + h[c + step] - kMark) > std::fabs(s - kMark)) return c + step;
  }
  return none;
}

}  // namespace

bool ReadLevelRangeTrailer(const uint8_t* trailer, uint32_t length, uint8_t& low, uint8_t& high) {
  if (trailer == nullptr || length < kLevelRangeTrailerBytes) return false;
  if ((trailer[kLevelRangeTrailerValid] & 1) == 0) return false;
  low = trailer[kLevelRangeTrailerLow];
  high = trailer[kLevelRangeTrailerHigh];
  return true;
}

void CalcLevelRangeAuto(const float histograms[4][256], uint8_t low[4], uint8_t high[4]) {
  int lo = 255, hi = 0;
  for (int k = 0; k < 4; ++k) {
    // One histogram without a low level yields 0 and so pulls the shared low to 0.
    lo = std::min(lo, LevelOf(histograms[k], 0, 1, 0));
    hi = std::max(hi, LevelOf(histograms[k], 255, -1, 255));
  }
  for (int c = 0; c < 4; ++c) {
    low[c] = uint8_t(lo);
    high[c] = uint8_t(hi);
  }
  BCAM_LOG_DEBUG("CalcLevelRangeAuto", "%hhu, %hhu", uint8_t(lo), uint8_t(hi));
}

template <class T>
void PL_CopyHistograms(Pipeline<T>* p, float out[4][256]) {
  if (p == nullptr) {
    // As a parameter, out is a pointer, so the size is spelled out.
    std::memset(out, 0, sizeof(float) * 4 * 256);
    return;
  }
  std::lock_guard<std::mutex> lock(p->statsMutex);
  std::memcpy(out, p->hist, sizeof p->hist);
}

template void PL_CopyHistograms<uint8_t>(Pipeline<uint8_t>*, float[4][256]);
template void PL_CopyHistograms<uint16_t>(Pipeline<uint16_t>*, float[4][256]);

}  // namespace bcam
