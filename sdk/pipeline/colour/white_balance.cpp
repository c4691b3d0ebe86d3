// White balance: the one-shot or periodic measurement over the AWB
// rectangle, the gains of its means in the camera's mode, the raw tables
// that apply them before demosaic, the setters, and the one-shot balance of
// a caller's bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "kernels/demosaic/bayer.h"
#include "pipeline/colour/balance.h"
#include "pipeline/colour/temp_tint.h"

namespace bcam {

namespace {

// Offsets of the white-balance sums in the camera's statistics block.
constexpr size_t kStatsWb = 24;  // red, then green at 32 and blue at 40
// Means at or below this count as black: dividing by them would give a huge or infinite gain.
constexpr double kTinyMean = 1.0 / (1 << 23);
constexpr int32_t kUnity = 256;
// The gain that stands for offset 0 in RGB-gain mode. With offsets held to 127 either way, a gain
// set by the user stays within 1..255 and never reaches zero.
constexpr int32_t kRgbUnity = 128;
constexpr int32_t kOffsetLimit = 127;

template <class T>
bool IspModel(const Pipeline<T>& p) {
  return (p.ModelFlags() & MODEL_FLAG_ISP) != 0;
}

// A quotient that makes a usable gain: a positive 32-bit integer.
bool UsableGain(double q) { return q >= 1.0 && q < 2147483648.0; }

template <class T>
void PutKey(Pipeline<T>& p, const char* key, int32_t value) {
  if (p.config) p.config->PutInt(key, value);
}

// The working gains into the settings block's RGB-gain form (each + 128).
template <class T>
void StoreRgbGains(Pipeline<T>& p, const int32_t g[3]) {
  // The caller holds wbMutex. The two settings fields that hold temperature and tint in the other
  // mode carry the packed gains here: 128, 64, 80 give wbTemp 0x00400080 and wbTint 80, and the
  // configuration gets 0, -64 and -48.
  for (int c = 0; c < 3; ++c) p.wbGain[c] = g[c];
  p.settings.wbTemp = int32_t((uint32_t(g[0]) & 0xFFFF) | (uint32_t(g[1]) << 16));
  p.settings.wbTint = g[2];
  PutKey(p, "WBGainR", g[0] - kRgbUnity);
  PutKey(p, "WBGainG", g[1] - kRgbUnity);
  PutKey(p, "WBGainB", g[2] - kRgbUnity);
}

template <class T>
void StoreTempTint(Pipeline<T>& p, int32_t temperature, int32_t tint) {
  p.settings.wbTemp = temperature;
  p.settings.wbTint = tint;
}

template <class T>
T TopOf(uint8_t depth) {
  return static_cast<T>(sizeof(T) == 1 ? 255 : (1u << depth) - 1);
}

}  // namespace

// Finds the red and blue gains that bring both means to green's, with the base gains already
// counted in. With base gains of 256 and means of 50, 100 and 80, t is 25600, so red gets 25600 /
// 50 = 512 and blue 25600 / 80 = 320, while green stays 256.
template <class T>
void WbApplyMeans(Pipeline<T>& p, double sR, double sG, double sB, uint32_t nR, uint32_t nG, uint32_t nB) {
  int32_t g[3] = {kUnity, kUnity, kUnity};
  // A channel that counted nothing has no mean: the result is neutral.
  if (nR != 0 && nG != 0 && nB != 0) {
    const double mR = sR / nR, mG = sG / nG, mB = sB / nB;
    if (mR > kTinyMean && mB > kTinyMean) {
      const double t = mG * p.baseGain[1];
      const double qR = std::trunc(t / (p.baseGain[0] * mR / 256.0));
      const double qB = std::trunc(t / (mB * p.baseGain[2] / 256.0));
      // Both quotients must be usable or neither is taken, so a balance is never half applied. A
      // zero base gain makes the quotient infinite or not a number, which fails here before the
      // cast to an integer.
      if (UsableGain(qR) && UsableGain(qB)) {
        g[0] = static_cast<int32_t>(qR);
        g[2] = static_cast<int32_t>(qB);
      }
    }
  }
  ApplyWbGains(p, g);
}

// Turns gains of any common scale into the form of the camera's mode, stores them and refreshes
// the tables. Only the ratios matter in RGB-gain mode; in temperature mode the pair is stored
// along with the gains that go with it.
template <class T>
void ApplyWbGains(Pipeline<T>& p, const int32_t gains[3]) {
  int32_t g[3] = {gains[0], gains[1], gains[2]};
  if (TempTintMode(p)) {
    int32_t temperature = kWbTempNeutral, tint = kWbTintNeutral;
    // When the conversion answers false, the pair is clamped to its range and the gains are
    // computed again from it, so that the stored gains and the stored pair agree.
    if (!Gain2TempTint(g, &temperature, &tint)) {
      temperature = std::clamp(temperature, kWbTempMin, kWbTempMax);
      tint = std::clamp(tint, kWbTintMin, kWbTintMax);
      TempTint2Gain(temperature, tint, g);
    }
    {
      std::lock_guard<std::mutex> lock(p.wbMutex);
      StoreTempTint(p, temperature, tint);
      for (int c = 0; c < 3; ++c) p.wbGain[c] = g[c];
    }
    // Called after the lock is released: PL_UpdateWbLut takes wbMutex itself, and a std::mutex
    // must not be locked twice by one thread.
    PL_UpdateWbLut(p);
    PutKey(p, "WhiteBalanceTemp", temperature);
    PutKey(p, "WhiteBalanceTint", tint);
    return;
  }
  if (g[0] == g[1] && g[1] == g[2]) {
    g[0] = g[1] = g[2] = kRgbUnity;
  } else {
    // Scales the largest gain to 128 and rounds the others to nearest, so stored offsets are never
    // above 0. 512, 256, 320 become 128, 64, 80. A gain of zero or less becomes 0.
    const int64_t m = std::max({g[0], g[1], g[2]});
    for (int32_t& v : g) {
      const uint64_t u = v > 0 && m > 0 ? (uint64_t(v) * kRgbUnity + uint64_t(m) / 2) / uint64_t(m) : 0;
      v = static_cast<int32_t>(std::min<uint64_t>(u, kRgbUnity));
    }
  }
  {
    std::lock_guard<std::mutex> lock(p.wbMutex);
    StoreRgbGains(p, g);
  }
  PL_UpdateWbLut(p);
}

// Fills one table per colour, each with kTableSize entries. Slopes are relative to the smallest
// product, so the weakest channel keeps its values and the others are raised: 32768, 16384, 20480
// give slopes 2, 1 and 1.25, and a sample of 100 becomes 200, 100 or 125. If the smallest product
// is not positive, all slopes are 1.
template <class T>
void BuildRawWbLut(int32_t pR, int32_t pG, int32_t pB, T* tR, T* tG, T* tB, uint8_t depth) {
  constexpr size_t n = Pipeline<T>::kTableSize;
  const double m = TopOf<T>(depth);
  const int32_t c = std::min({pR, pG, pB});
  const double slope[3] = {c > 0 ? double(pR) / c : 1.0, c > 0 ? double(pG) / c : 1.0, c > 0 ? double(pB) / c : 1.0};
  T* tables[3] = {tR, tG, tB};
  // Entries past m (samples a stray high bit put above the depth) clip at m.
  for (int k = 0; k < 3; ++k)
    for (size_t i = 0; i < n; ++i) tables[k][i] = static_cast<T>(std::min(m, std::trunc(slope[k] * double(i))));
}

// Derives the raw tables and, on an ISP model, the hardware gains from base gain times working
// gain. To be called after every change of either, without wbMutex held.
template <class T>
void PL_UpdateWbLut(Pipeline<T>& p) {
  int32_t prod[3];
  bool equal;
  {
    std::lock_guard<std::mutex> lock(p.wbMutex);
    for (int c = 0; c < 3; ++c) prod[c] = p.baseGain[c] * p.wbGain[c];
    equal = prod[0] == prod[1] && prod[1] == prod[2];
    if (equal) {
      // Equal products need no correction, so only the flag is cleared and the tables keep their
      // old contents. They must not be applied while the flag is 0.
      p.rawWbTables.store(0);
    } else {
      BuildRawWbLut(prod[0], prod[1], prod[2], p.rawWb[0].data(), p.rawWb[1].data(), p.rawWb[2].data(), p.depth);
      p.rawWbTables.store(1);
    }
  }
  if (!IspModel(p)) return;
  int32_t isp[3] = {kUnity, kUnity, kUnity};
  // The ISP gets the same ratios with 256 as unity: products 32768, 16384, 20480 are sent as 512,
  // 256, 320. If one factor exceeds 65535, or the smallest product is not positive, all three stay
  // at unity.
  const int32_t k = std::min({prod[0], prod[1], prod[2]});
  if (!equal && k > 0) {
    int64_t q[3];
    for (int c = 0; c < 3; ++c) q[c] = int64_t(prod[c]) * kUnity / k;
    if (q[0] <= 65535 && q[1] <= 65535 && q[2] <= 65535)
      for (int c = 0; c < 3; ++c) isp[c] = int32_t(q[c]);
  }
  // Works on local copies with the lock released, so a slow device call does not hold up the frame
  // step or a setter.
  if (p.callbacks.hwWhiteBalance) p.callbacks.hwWhiteBalance(isp);
}

// Applies the tables in place to a raw frame whose rows are w samples long without padding. The
// lock is held for the whole frame, so a setter cannot rebuild the tables halfway through. It does
// not look at rawWbTables; the caller has to.
template <class T>
void RawWbStep(Pipeline<T>& p, T* frame, int32_t w, int32_t h, uint8_t pattern) {
  std::lock_guard<std::mutex> lock(p.wbMutex);
  const T* tables[3] = {p.rawWb[0].data(), p.rawWb[1].data(), p.rawWb[2].data()};
  for (int32_t y = 0; y < h; ++y) {
    T* line = frame + size_t(y) * size_t(w);
    // A Bayer row alternates between two colours, so two tables chosen per row are enough.
    const T* even = tables[BayerColourAt(pattern, uint32_t(y), 0)];
    const T* odd = tables[BayerColourAt(pattern, uint32_t(y), 1)];
    for (int32_t x = 0; x < w; ++x) line[x] = ((x & 1) ? odd : even)[line[x]];
  }
}

template <class T>
void WBInitRaw(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin) {
  BalanceSums m;
  // Without a measurement the gains in effect stay as they are.
  if (!MeasureRaw(p, p.awbRect, frame, region, bin, IspModel(p), kStatsWb, "WBInitRaw", m)) return;
  WbApplyMeans(p, m.sum[0], m.sum[1], m.sum[2], m.count[0], m.count[1], m.count[2]);
}

void WBInitBmp(Pipeline8& p, const uint8_t* image, const PlRect* region, uint8_t bin, const uint8_t* raw) {
  BalanceSums m;
  if (!MeasureBmp(p, p.awbRect, image, region, bin, raw, IspModel(p), kStatsWb, "WBInitBmp", m)) return;
  WbApplyMeans(p, m.sum[0], m.sum[1], m.sum[2], m.count[0], m.count[1], m.count[2]);
}

template <class T>
void NotifyWhiteBalance(Pipeline<T>& p) {
  if (TempTintMode(p)) {
    if (p.callbacks.whiteBalanceOnce) p.callbacks.whiteBalanceOnce(p.settings.wbTemp, p.settings.wbTint);
    return;
  }
  int32_t offsets[3];
  {
    std::lock_guard<std::mutex> lock(p.wbMutex);
    // Copied under the lock and reported after it is released, so the callback may call a setter
    // that takes wbMutex.
    for (int c = 0; c < 3; ++c) offsets[c] = p.wbGain[c] - kRgbUnity;
  }
  if (p.callbacks.whiteBalanceInit) p.callbacks.whiteBalanceInit(offsets);
}

template <class T>
HRESULT PL_SetWhiteBalanceGain(Pipeline<T>* p, const int32_t offsets[3]) {
  BCAM_LOG_DEBUG("PL_SetWhiteBalanceGain", "%d, %d, %d", offsets[0], offsets[1], offsets[2]);
  if (!p || p->Mono()) return 0;
  int32_t g[3];
  // An offset of 200 is cut to 127 and stored as gain 255; -200 becomes gain 1.
  for (int c = 0; c < 3; ++c) g[c] = std::clamp(offsets[c], -kOffsetLimit, kOffsetLimit) + kRgbUnity;
  {
    std::lock_guard<std::mutex> lock(p->wbMutex);
    StoreRgbGains(*p, g);
  }
  PL_UpdateWbLut(*p);
  return 0;
}

template <class T>
HRESULT PL_SetWhiteBalanceTempTint(Pipeline<T>* p, int32_t temperature, int32_t tint) {
  BCAM_LOG_DEBUG("PL_SetWhiteBalanceTempTint", "%d, %d", temperature, tint);
  if (!p) return BRISOMATCAM_E_UNEXPECTED;
  if (p->Mono()) return BRISOMATCAM_E_NOTIMPL;
  // An unchanged pair answers 1 and leaves the tables, the camera and the configuration alone.
  if (p->settings.wbTemp == temperature && p->settings.wbTint == tint) return 1;
  int32_t g[3];
  TempTint2Gain(temperature, tint, g);
  {
    std::lock_guard<std::mutex> lock(p->wbMutex);
    StoreTempTint(*p, temperature, tint);
    for (int c = 0; c < 3; ++c) p->wbGain[c] = g[c];
  }
  PL_UpdateWbLut(*p);
  PutKey(*p, "WhiteBalanceTemp", temperature);
  PutKey(*p, "WhiteBalanceTint", tint);
  return 0;
}

namespace {

// Arms the one-shot white balance of the next frame (either mode).
template <class T>
HRESULT ArmWhiteBalance(Pipeline<T>* p, const char* name) {
  if (LogDebugOn()) LogPrintf("%s", name);
  if (!p) return BRISOMATCAM_E_UNEXPECTED;
  if (p->Mono()) return BRISOMATCAM_E_NOTIMPL;
  // Only sets a flag; nothing is measured on the calling thread.
  p->awbOnce.store(1);
  return 0;
}

}  // namespace

template <class T>
HRESULT PL_AwbOnce(Pipeline<T>* p) {
  return ArmWhiteBalance(p, "PL_AwbOnce");
}

template <class T>
HRESULT PL_AwbInit(Pipeline<T>* p) {
  return ArmWhiteBalance(p, "PL_AwbInit");
}

// Replaces the factors that multiply the working gains. The white balance itself is kept, and the
// tables follow the new products.
template <class T>
void PL_SetBaseGains(Pipeline<T>* p, const int32_t gains[3]) {
  if (!p) return;
  {
    std::lock_guard<std::mutex> lock(p->wbMutex);
    for (int c = 0; c < 3; ++c) p->baseGain[c] = gains[c];
  }
  PL_UpdateWbLut(*p);
}

namespace {

// Channel means of a bottom-up B,G,R bitmap over rows top..bottom-1 and
// columns left..right-1.
template <class S>
bool BitmapMeans(const S* image, size_t stride, int32_t height, int32_t l, int32_t t, int32_t r, int32_t b,
                 double mean[3]) {
  double sum[3] = {};
  uint64_t n = 0;
  for (int32_t y = t; y < b; ++y) {
    const S* line = image + stride * size_t(height - 1 - y);
    for (int32_t x = l; x < r; ++x) {
      for (int c = 0; c < 3; ++c) sum[c] += line[size_t(x) * 3 + c];
      ++n;
    }
  }
  if (n == 0) return false;
  for (int c = 0; c < 3; ++c) mean[c] = sum[c] / double(n);
  return true;
}

template <class S>
void BitmapTables(S* image, size_t stride, int32_t width, int32_t height, uint32_t top, const double f[3]) {
  std::vector<S> tables[3];
  for (int c = 0; c < 3; ++c) {
    tables[c].resize(size_t(top) + 1);
    // Results are cut at the top value here, and samples above it use the last entry below, so no
    // index leaves the table.
    for (uint32_t i = 0; i <= top; ++i) {
      const double v = double(i) * f[c];
      tables[c][i] = static_cast<S>(v > top ? top : std::trunc(v));
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    S* line = image + stride * size_t(y);
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        S& s = line[size_t(x) * 3 + c];
        s = tables[c][std::min<uint32_t>(s, top)];
      }
  }
}

}  // namespace

// Measures the rectangle but corrects the whole bitmap. Returns 0 after a change and 1 when the
// bitmap was left as it was, be it for bad arguments, an empty rectangle, a black channel or a
// balance already neutral.
int AwbOnceBitmap(void* image, int32_t width, int32_t height, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int depth) {
  if (!image || width <= 0 || height <= 0 || depth < 1 || depth > 16) return 1;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  if (left >= right || top >= bottom) return 1;
  const bool wide = depth > 8;
  const size_t stride = wide ? RowStride16(width, 3) : RowStride8(width, 3);
  double mean[3];  // B, G, R
  const bool counted =
      wide ? BitmapMeans(static_cast<const uint16_t*>(image), stride, height, left, top, right, bottom, mean)
           : BitmapMeans(static_cast<const uint8_t*>(image), stride, height, left, top, right, bottom, mean);
  if (!counted) return 1;
  const double mR = mean[2], mG = mean[1], mB = mean[0];
  if (!(mR > kTinyMean) || !(mB > kTinyMean)) return 1;
  const double qU = std::trunc(mG * 256.0 / mR), qV = std::trunc(mG * 256.0 / mB);
  if (!UsableGain(qU) || !UsableGain(qV)) return 1;
  const int32_t u = int32_t(qU), v = int32_t(qV);
  if (u == 256 && v == 256) return 1;
  // Dividing by the smallest gain keeps every factor at 1 or more, so no channel is darkened.
  // Means of 50, 100 and 80 for R, G, B give u = 512, v = 320, w = 256 and the factors 2, 1 and
  // 1.25.
  const double w = std::min({u, 256, v});
  const double f[3] = {v / w, 256.0 / w, u / w};  // B, G, R
  // Depth 12 gives 65535 >> 4 = 4095; depths up to 8 use the full byte.
  const uint32_t topValue = wide ? (65535u >> (16 - depth)) : 255u;
  if (wide)
    BitmapTables(static_cast<uint16_t*>(image), stride, width, height, topValue, f);
  else
    BitmapTables(static_cast<uint8_t*>(image), stride, width, height, topValue, f);
  return 0;
}

#define BCAM_WHITE_BALANCE(T)                                                                        \
  template void WbApplyMeans<T>(Pipeline<T>&, double, double, double, uint32_t, uint32_t, uint32_t); \
  template void ApplyWbGains<T>(Pipeline<T>&, const int32_t*);                                       \
  template void BuildRawWbLut<T>(int32_t, int32_t, int32_t, T*, T*, T*, uint8_t);                    \
  template void PL_UpdateWbLut<T>(Pipeline<T>&);                                                     \
  template void RawWbStep<T>(Pipeline<T>&, T*, int32_t, int32_t, uint8_t);                           \
  template void WBInitRaw<T>(Pipeline<T>&, const T*, const PlRect*, uint8_t);                        \
  template void NotifyWhiteBalance<T>(Pipeline<T>&);                                                 \
  template HRESULT PL_SetWhiteBalanceGain<T>(Pipeline<T>*, const int32_t*);                          \
  template HRESULT PL_SetWhiteBalanceTempTint<T>(Pipeline<T>*, int32_t, int32_t);                    \
  template HRESULT PL_AwbOnce<T>(Pipeline<T>*);                                                      \
  template HRESULT PL_AwbInit<T>(Pipeline<T>*);                                                      \
  template void PL_SetBaseGains<T>(Pipeline<T>*, const int32_t*);
BCAM_WHITE_BALANCE(uint8_t)
BCAM_WHITE_BALANCE(uint16_t)
#undef BCAM_WHITE_BALANCE

}  // namespace bcam
