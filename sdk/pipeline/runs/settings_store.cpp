// Settings persistence: the keys of the configuration store, read and
// written in one fixed order, and the rectangle conversions.
#include "pipeline/runs/settings_store.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>

#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/colour/balance.h"
#include "pipeline/colour/tone.h"
#include "pipeline/colour/temp_tint.h"

namespace bcam {

namespace {

// Moves the pipeline's settings between its settings block and the configuration store, and
// derives working state from them. A load fills a local copy of the block, puts it in place under
// the settings lock, then hands gains and exposure over under their own locks. It ends in
// PL_UpdateRects, which turns ratio rectangles into pixels, settles the gains and rebuilds the
// tables. A save goes the other way and first refreshes the ratios of rectangles the application
// set. Both directions choose exposure, gain and balance keys by the same tests. The limits of
// automatic exposure are set separately, within the sensor's range.
constexpr uint32_t kPseudoBadBits = 0x7F000000;  // bits 24-30 of a colour
// Cleared as a group before one bit is set, so a load leaves at most one rotation on; the tone
// mask works the same way.
constexpr uint32_t kRotateFlags = kPlFlagRotate90 | kPlFlagRotate180 | kPlFlagRotate270;
constexpr uint32_t kToneFlags = kPlFlagToneMapping1 | kPlFlagToneMapping2;

// The store with its null case: reads give their defaults, writes nothing.
struct Store {
  Implcfg* cfg;
  // Without a store the default comes back unchecked against lo and hi, so a caller whose default
  // may lie outside the range has to clamp it first.
  int32_t Int(const char* key, int32_t def, int32_t lo, int32_t hi) const {
    return cfg ? cfg->GetIntRange(key, def, lo, hi) : def;
  }
  uint32_t U32(const char* key, uint32_t def, uint32_t lo, uint32_t hi) const {
    return cfg ? cfg->GetUintRange(key, def, lo, hi) : def;
  }
  uint16_t U16(const char* key, uint16_t def, uint16_t lo, uint16_t hi) const {
    return cfg ? cfg->GetU16(key, def, lo, hi) : def;
  }
  uint8_t U8(const char* key, uint8_t def, uint8_t lo, uint8_t hi) const {
    return cfg ? cfg->GetU8(key, def, lo, hi) : def;
  }
  void PutInt(const char* key, int32_t v) const {
    if (cfg) cfg->PutInt(key, v);
  }
  void PutU32(const char* key, uint32_t v) const {
    if (cfg) cfg->PutU32(key, v);
  }
  void PutU16(const char* key, uint16_t v) const {
    if (cfg) cfg->PutU16(key, v);
  }
  void PutU8(const char* key, uint8_t v) const {
    if (cfg) cfg->PutU8(key, v);
  }
};

// The three rectangles: keys, ratios in the block, pixel form and the mark
// of a rectangle the application set.
struct RectKeys {
  const char* left;
  const char* top;
  const char* right;
  const char* bottom;
};
// clang-format off
constexpr RectKeys kRectKeys[3] = {
    {"AERectLeft", "AERectTop", "AERectRight", "AERectBottom"},
    {"AWBRectLeft", "AWBRectTop", "AWBRectRight", "AWBRectBottom"},
    {"ABBRectLeft", "ABBRectTop", "ABBRectRight", "ABBRectBottom"},
};
// clang-format on

template <class T>
PlRatioRect* RatiosOf(Pipeline<T>& p, int k) {
  // The order must match kRectKeys, as one index k (0 to 2, not checked) picks keys, ratios,
  // pixels and mark together.
  PlRatioRect* r[3] = {&p.settings.aeRect, &p.settings.awbRect, &p.settings.abbRect};
  return r[k];
}
template <class T>
PlRect* PixelsOf(Pipeline<T>& p, int k) {
  PlRect* r[3] = {&p.aeRect, &p.awbRect, &p.abbRect};
  return r[k];
}
template <class T>
uint8_t SetMark(const Pipeline<T>& p, int k) {
  const uint8_t m[3] = {p.aeRectSet, p.awbRectSet, p.abbRectSet};
  return m[k];
}

// True only if the model has a row, which lets PL_LoadCfg use row->gain_def after this test
// without a null check of its own.
template <class T>
bool GainRange(const Pipeline<T>& p) {
  const ModelRow* row = RowOfModel(p.model);
  return row && row->gain_min < row->gain_max;
}

// Models with an expo entry keep one exposure per resolution: index 2 gives "ExposureTime2". The
// result may point into buf, so buf must outlive it and must not be reused before the key is.
template <class T>
const char* ExposureKey(const Pipeline<T>& p, char* buf, size_t size) {
  const ModelRow* row = RowOfModel(p.model);
  if (!row || !row->expo) return "ExposureTime";
  std::snprintf(buf, size, "ExposureTime%d", int(p.resolutionIndex));
  return buf;
}

// The same 1 to 255 that a stored offset of -127 to 127 gives once 128 is added.
int32_t ClampGain(int32_t v) { return std::clamp(v, 1, 255); }

}  // namespace

// Rounds to nearest by adding half the size before dividing: 480 of 1920 gives a quarter of
// kRatioUnit. A negative coordinate or a size of 0 or less gives 0, which also avoids a division
// by zero.
PlRatioRect RoiToRatio(const PlRect& r, int32_t w, int32_t h) {
  auto f = [](int32_t v, int32_t s) -> int32_t {
    if (s <= 0 || v < 0) return 0;
    const uint64_t q = (uint64_t(v) * kRatioUnit + uint64_t(s) / 2) / uint64_t(s);
    // A ratio too large for 32 bits becomes 0 instead of wrapping.
    return q > uint64_t(std::numeric_limits<int32_t>::max()) ? 0 : int32_t(q);
  };
  return PlRatioRect{f(r.left, w), f(r.top, h), f(r.right, w), f(r.bottom, h)};
}

// Rounds to nearest, then limits the result to the last pixel: a full ratio on a width of 1920
// gives 1920, which becomes 1919. Edges in the wrong order are swapped, so left <= right and top
// <= bottom hold for the caller.
PlRect RatioToRoi(const PlRatioRect& r, int32_t w, int32_t h) {
  auto f = [](int32_t ratio, int32_t s) -> int32_t {
    const int64_t v = (int64_t(ratio) * s + kRatioUnit / 2) / kRatioUnit;
    const int64_t in32 = v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max() ? 0 : v;
    // The inner max keeps the upper bound at 0 for an empty size, since std::clamp needs ordered
    // bounds.
    return int32_t(std::clamp<int64_t>(in32, 0, std::max(s - 1, 0)));
  };
  PlRect p{f(r.left, w), f(r.top, h), f(r.right, w), f(r.bottom, h)};
  if (p.right < p.left) std::swap(p.left, p.right);
  if (p.bottom < p.top) std::swap(p.top, p.bottom);
  return p;
}

// With no store the writes do nothing, but the ratios of marked rectangles are still refreshed,
// because s and RatiosOf refer to the live block.
template <class T>
void PL_SaveCfg(Pipeline<T>& p) {
  const Store st{p.config};
  PlSettings& s = p.settings;
  const bool colour = !p.Mono();
  const uint64_t flags = p.ModelFlags();
  if (colour) {
    st.PutU8("VideoDemosaic", s.videoDemosaic);
    st.PutU8("StillDemosaic", s.stillDemosaic);
  }
  st.PutU8("AutoExposureTarget", s.aeTarget);
  st.PutInt("AutoExposureEnable", s.aeEnable);
  st.PutU8("AePercent", s.aePercent);
  if (p.device.antiShutter) st.PutU8("AntiShutterEffect", s.antiShutter);
  char key[32];
  st.PutU32(ExposureKey(p, key, sizeof key), s.expoTime);
  if (GainRange(p)) st.PutU16("ExposureAGain", s.aGain);
  if (colour) {
    // Only the keys of the active balance mode are written; those of the other mode stay in the
    // store as they were.
    if (TempTintMode(p)) {
      st.PutInt("WhiteBalanceTemp", s.wbTemp);
      st.PutInt("WhiteBalanceTint", s.wbTint);
    } else {
      int32_t g[3];
      {
        // Held just for the copy, so the three gains belong together and no store write happens
        // under the lock.
        std::lock_guard<std::mutex> lock(p.wbMutex);
        std::copy(p.wbGain, p.wbGain + 3, g);
      }
      // Stored as an offset from 128, so a gain of 128 is written as 0; the load adds the 128
      // back.
      st.PutInt("WBGainR", g[0] - 128);
      st.PutInt("WBGainG", g[1] - 128);
      st.PutInt("WBGainB", g[2] - 128);
    }
    st.PutInt("Hue", s.hue);
    st.PutInt("Saturation", s.saturation);
    st.PutInt("Brightness", s.brightness);
    st.PutU8("MonochromeEnable", s.mono);
    st.PutInt("AwbContinuous", s.awbContinuous);
  }
  st.PutInt("Contrast", s.contrast);
  st.PutInt("Gamma", s.gamma);
  st.PutU32("MirrorDirection", s.mirror);
  if (GainRange(p)) st.PutU8("AePolicy", s.aePolicy);
  st.PutInt("AeThreshold", s.aeThreshold);
  st.PutInt("AeThldTrigger", s.aeThldTrigger);
  st.PutU16("ExpoTimeDamp", s.expoTimeDamp);
  st.PutU16("ExpoGainDamp", s.expoGainDamp);
  st.PutU16("Overexposure", s.overExposure);
  for (int k = 0; k < 3; ++k) {
    // Index 1 is the white balance rectangle, which mono pipelines skip. An unmarked rectangle
    // leaves its stored keys alone.
    if (!SetMark(p, k) || (k == 1 && !colour)) continue;
    PlRatioRect& r = *RatiosOf(p, k);
    // The pixel form is the source here; the ratio is written back to the block so that both forms
    // agree.
    r = RoiToRatio(*PixelsOf(p, k), p.width, p.height);
    st.PutInt(kRectKeys[k].left, r.left);
    st.PutInt(kRectKeys[k].top, r.top);
    st.PutInt(kRectKeys[k].right, r.right);
    st.PutInt(kRectKeys[k].bottom, r.bottom);
  }
  st.PutU32("HZ50", s.lightFrequency);
  st.PutInt("Negative", (s.flags & kPlFlagNegative) ? 1 : 0);
  if (flags & MODEL_FLAG_LOW_NOISE) st.PutInt("LowNoise", (s.flags & kPlFlagLowNoise) ? 1 : 0);
  // Stored in degrees; if several bits were set, the smallest angle would win.
  const uint32_t rotate = (s.flags & kPlFlagRotate90)    ? 90
                          : (s.flags & kPlFlagRotate180) ? 180
                          : (s.flags & kPlFlagRotate270) ? 270
                                                         : 0;
  st.PutU32("Rotate", rotate);
  st.PutU32("ToneMapping", (s.flags & kPlFlagToneMapping1) ? 1 : (s.flags & kPlFlagToneMapping2) ? 2 : 0);
  // Cg0 counts 1 and Cg1 counts 2, the same split the load uses.
  if (flags & MODEL_FLAG_CG)
    st.PutU8("CG", uint8_t(((s.flags & kPlFlagCg1) ? 2 : 0) + ((s.flags & kPlFlagCg0) ? 1 : 0)));
  st.PutU8("DefectT1", s.defectT1);
  st.PutU8("DefectT2", s.defectT2);
  st.PutU32("PseudoStart", s.pseudoStart);
  st.PutU32("PseudoEnd", s.pseudoEnd);
  st.PutInt("PseudoEnable", s.pseudoMap);
}

// Model, frame size, depth, pixel format and exposure limits must be set before the call, since
// they choose keys, ranges and defaults. Working on a copy means the block changes in one
// assignment, not key by key.
template <class T>
void PL_LoadCfg(Pipeline<T>& p) {
  const Store st{p.config};
  PlSettings s = p.settings;  // the set-up values are the defaults of several keys
  const ModelRow* row = RowOfModel(p.model);
  const uint64_t flags = p.ModelFlags();
  const bool colour = !p.Mono();
  // Starts from the current gains, so mono and temperature/tint mode copy the same values back at
  // the end.
  int32_t gains[3] = {p.wbGain[0], p.wbGain[1], p.wbGain[2]};
  if (colour) {
    s.videoDemosaic = st.U8("VideoDemosaic", 0, 0, 255);
    // A value above 4 falls back to 0 and is not cut to 4: a stored 7 becomes 0.
    if (s.videoDemosaic > 4) s.videoDemosaic = 0;
    s.stillDemosaic = st.U8("StillDemosaic", 0, 0, 255);
    if (s.stillDemosaic > 4) s.stillDemosaic = 0;
  }
  s.aeTarget = st.U8("AutoExposureTarget", 120, 16, 220);
  s.aeEnable = st.Int("AutoExposureEnable", p.config ? (p.config->ae ? 1 : 0) : s.aeEnable, 0, 1);
  s.aePercent = st.U8("AePercent", 0, 0, 100);
  // 100 percent is treated as 0.
  if (s.aePercent == 100) s.aePercent = 0;
  if (p.device.antiShutter) s.antiShutter = st.U8("AntiShutterEffect", row ? row->anti_shutter_def : 0, 0, 1);
  char key[32];
  // The max keeps the range from being inverted when expoMax is below expoMin.
  s.expoTime = st.U32(ExposureKey(p, key, sizeof key), p.expoDef, p.expoMin, std::max(p.expoMin, p.expoMax));
  if (GainRange(p)) s.aGain = st.U16("ExposureAGain", row->gain_def, row->gain_min, row->gain_max);
  if (colour) {
    if (TempTintMode(p)) {
      s.wbTemp = st.Int("WhiteBalanceTemp", kWbTempNeutral, kWbTempMin, kWbTempMax);
      s.wbTint = st.Int("WhiteBalanceTint", kWbTintNeutral, kWbTintMin, kWbTintMax);
    } else {
      const char* names[3] = {"WBGainR", "WBGainG", "WBGainB"};
      for (int c = 0; c < 3; ++c) gains[c] = st.Int(names[c], 0, -127, 127) + 128;
      // Without temperature/tint mode the block carries the gains packed: red in the low 16 bits
      // of wbTemp, green above it, blue in wbTint. Red 130 and green 128 give 128 * 65536 + 130 =
      // 8388738. PL_UpdateRects unpacks them in the same layout.
      s.wbTemp = int32_t((uint32_t(gains[0]) & 0xFFFF) | (uint32_t(gains[1]) << 16));
      s.wbTint = gains[2];
    }
    s.hue = st.Int("Hue", 0, -180, 180);
    s.saturation = st.Int("Saturation", 128, 0, 255);
    s.brightness = st.Int("Brightness", 0, -255, 255);
    s.mono = st.U8("MonochromeEnable", 0, 0, 1);
    s.awbContinuous = p.config ? p.config->GetInt("AwbContinuous", 0) : 0;
  } else {
    // Mono reads none of the colour keys and gets fixed neutral values, whatever the store holds.
    s.wbTemp = kWbTempNeutral;
    s.wbTint = kWbTintNeutral;
    s.hue = 0;
    s.saturation = 128;
    s.brightness = 0;
    s.mono = 1;
    s.awbContinuous = 0;
    // The buffer can be reused because the exposure key was consumed above. Each pixel format has
    // its own black level key, such as "BBG3" for format 3.
    std::snprintf(key, sizeof key, "BBG%u", unsigned(p.pixelFormat));
    // The highest sample value: 255 for 8-bit samples, 4095 at a depth of 12.
    const uint16_t top = sizeof(T) == 1 ? 255 : uint16_t((1u << p.depth) - 1);
    const uint16_t level = st.U16(key, 0, 0, top);
    for (uint16_t& l : s.blackLevel) l = level;
  }
  s.contrast = st.Int("Contrast", 0, -255, 255);
  // Keeps the upper limit from falling below the lower one if MaxGamma is under 20.
  s.gamma = st.Int("Gamma", 100, 20, std::max(Settings().MaxGamma, 20));
  s.mirror = uint8_t(st.U32("MirrorDirection", 0, 0, 3));
  if (GainRange(p)) s.aePolicy = st.U8("AePolicy", s.aePolicy, 0, 3);
  // Clamped before the cast, because narrowing first would wrap: 300 would turn into 44, while the
  // clamp gives 15.
  s.aeThreshold = st.U8("AeThreshold", uint8_t(std::clamp(s.aeThreshold, 2, 15)), 2, 15);
  s.aeThldTrigger = st.U8("AeThldTrigger", uint8_t(std::clamp(s.aeThldTrigger, 2, 64)), 2, 64);
  s.expoTimeDamp = st.U16("ExpoTimeDamp", s.expoTimeDamp, 0, 1000);
  s.expoGainDamp = st.U16("ExpoGainDamp", s.expoGainDamp, 0, 1000);
  s.overExposure = st.U16("Overexposure", s.overExposure, 0, 1000);
  // These point into the local copy; RatiosOf would reach the live block before the lock is taken.
  PlRatioRect* blockRects[3] = {&s.aeRect, &s.awbRect, &s.abbRect};
  for (int k = 0; k < 3; ++k) {
    PlRatioRect& r = *blockRects[k];
    r.left = st.Int(kRectKeys[k].left, kPlRectDefaultLow, 0, kRatioUnit);
    r.top = st.Int(kRectKeys[k].top, kPlRectDefaultLow, 0, kRatioUnit);
    r.right = st.Int(kRectKeys[k].right, kPlRectDefaultHigh, 0, kRatioUnit);
    r.bottom = st.Int(kRectKeys[k].bottom, kPlRectDefaultHigh, 0, kRatioUnit);
  }
  s.lightFrequency = st.U8("HZ50", std::min<uint8_t>(s.lightFrequency, 2), 0, 2);
  // Starts from the current flags, so bits without a key here survive the load.
  uint32_t word = s.flags;
  auto setBit = [&word](uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); };
  setBit(kPlFlagNegative, st.Int("Negative", (word & kPlFlagNegative) ? 1 : 0, 0, 1) != 0);
  if (flags & MODEL_FLAG_LOW_NOISE)
    setBit(kPlFlagLowNoise, st.Int("LowNoise", row && row->low_noise_def ? 1 : 0, 0, 1) != 0);
  // Read without a limit so that an odd value such as 45 matches no case below and means no
  // rotation.
  const uint32_t rotate = st.U32("Rotate", 0, 0, std::numeric_limits<uint32_t>::max());
  word &= ~kRotateFlags;
  if (rotate == 90) word |= kPlFlagRotate90;
  if (rotate == 180) word |= kPlFlagRotate180;
  if (rotate == 270) word |= kPlFlagRotate270;
  // A missing key turns on the second tone mapping; a stored 0 leaves both off.
  const uint32_t tone = st.U32("ToneMapping", 2, 0, 2);
  word &= ~kToneFlags;
  if (tone == 1) word |= kPlFlagToneMapping1;
  if (tone == 2) word |= kPlFlagToneMapping2;
  if (flags & (MODEL_FLAG_CG | MODEL_FLAG_CGHDR)) {
    const uint8_t top = (flags & (MODEL_FLAG_CGHDR | MODEL_FLAG_GHOPTO)) ? 2 : 1;
    const uint8_t cg = st.U8("CG", row ? row->cg_def : 0, 0, top);
    // 1 sets Cg0 alone, 2 sets Cg1 alone and 0 clears both.
    setBit(kPlFlagCg0, (cg & 1) != 0);
    setBit(kPlFlagCg1, (cg & 2) != 0);
  }
  s.flags = word;
  s.defectT1 = st.U8("DefectT1", 0, 0, 100);
  s.defectT2 = st.U8("DefectT2", 0, 0, 100);
  s.pseudoStart = st.U32("PseudoStart", 0, 0, std::numeric_limits<uint32_t>::max());
  s.pseudoEnd = st.U32("PseudoEnd", 0, 0, std::numeric_limits<uint32_t>::max());
  s.pseudoMap = int8_t(p.config ? p.config->GetPseudoEnable() : 0);
  // Any of bits 24 to 30 resets the colour to 0, while bit 31 is let through: 0x01000000 becomes
  // 0, 0x80FFFFFF stays.
  if (s.pseudoStart & kPseudoBadBits) s.pseudoStart = 0;
  if (s.pseudoEnd & kPseudoBadBits) s.pseudoEnd = 0;
  {
    // The three locks are taken one after another and never nested, so this sequence adds no lock
    // order to respect.
    std::lock_guard<std::mutex> lock(p.settingsMutex);
    p.settings = s;
  }
  {
    std::lock_guard<std::mutex> lock(p.wbMutex);
    std::copy(gains, gains + 3, p.wbGain);
  }
  {
    std::lock_guard<std::mutex> lock(p.ae.lock);
    p.expoTime = s.expoTime;
    p.aGain = int16_t(s.aGain);
    p.ae.threshold = s.aeThreshold;
  }
  // Must follow the copies above, as it reads the live block, and must run with wbMutex free, as
  // it takes that lock itself. False, because wbGain already holds the loaded gains.
  PL_UpdateRects(p, false);
}

// Call after the ratios, balance or frame size change. Pass true if the caller put packed gains
// into wbTemp and wbTint; temperature/tint mode ignores the flag and computes the gains anew.
template <class T>
void PL_UpdateRects(Pipeline<T>& p, bool gainsInBlock) {
  const bool colour = !p.Mono();
  for (int k = 0; k < 3; ++k)
    if (k != 1 || colour) *PixelsOf(p, k) = RatioToRoi(*RatiosOf(p, k), p.width, p.height);
  if (colour) {
    {
      std::lock_guard<std::mutex> lock(p.wbMutex);
      if (TempTintMode(p)) {
        TempTint2Gain(p.settings.wbTemp, p.settings.wbTint, p.wbGain);
      } else {
        if (gainsInBlock) {
          // Reverses the packing of the load: 8388738 gives red 130 here and green 128 from the
          // upper half.
          p.wbGain[0] = int32_t(uint32_t(p.settings.wbTemp) & 0xFFFF);
          p.wbGain[1] = p.settings.wbTemp >> 16;
          p.wbGain[2] = p.settings.wbTint;
        }
        // Applies to unpacked and existing gains alike, so a 0 becomes 1.
        for (int32_t& g : p.wbGain) g = ClampGain(g);
      }
    }
    PL_UpdateWbLut(p);
  }
  PL_RebuildTables(p);
}

// Each limit is judged alone: 0 leaves it as it is, a value past the far end of the sensor's range
// is cut to that end, and one that misses the range is ignored. With a range of 100 to 1000, a
// maxTime of 5000 becomes 1000 and one of 50 changes nothing.
template <class T>
void PL_SetAutoExpoRange(Pipeline<T>& p, uint32_t maxTime, uint32_t minTime, uint16_t maxGain, uint16_t minGain) {
  const ModelRow* row = RowOfModel(p.model);
  const bool gain = row && row->gain_min < row->gain_max;
  uint32_t tMin, tMax;
  uint16_t gMin, gMax;
  {
    std::lock_guard<std::mutex> lock(p.ae.lock);
    if (maxTime != 0 && std::min(maxTime, p.expoMax) >= p.expoMin) p.ae.timeMax = std::min(maxTime, p.expoMax);
    if (gain && maxGain != 0 && std::min(maxGain, row->gain_max) >= row->gain_min)
      p.ae.gainMax = std::min(maxGain, row->gain_max);
    if (minTime != 0 && std::max(minTime, p.expoMin) <= p.expoMax) p.ae.timeMin = std::max(minTime, p.expoMin);
    if (gain && minGain != 0 && std::max(minGain, row->gain_min) <= row->gain_max)
      p.ae.gainMin = std::max(minGain, row->gain_min);
    // Copied under the lock so that the callbacks and the log see one matching set after it is
    // released.
    tMin = p.ae.timeMin;
    tMax = p.ae.timeMax;
    gMin = p.ae.gainMin;
    gMax = p.ae.gainMax;
  }
  // The hardware gets the limits now in force, not the arguments, so ignored values are not passed
  // on. Either callback may be null.
  if (p.device.hwAe) {
    if (p.hwCallbacks.timeRange) p.hwCallbacks.timeRange(tMin, tMax);
    if (p.hwCallbacks.gainRange) p.hwCallbacks.gainRange(gMin, gMax);
  }
  BCAM_LOG_DEBUG("PL_SetAutoExpoRange", "%u, %u, %hu, %hu", tMin, tMax, gMin, gMax);
}

// The templates are defined in this source file, so other units can link only to the sample types
// instantiated here; a new public template needs a line in this macro.
#define BCAM_SETTINGS_STORE(T)                         \
  template void PL_SaveCfg<T>(Pipeline<T>&);           \
  template void PL_LoadCfg<T>(Pipeline<T>&);           \
  template void PL_UpdateRects<T>(Pipeline<T>&, bool); \
  template void PL_SetAutoExpoRange<T>(Pipeline<T>&, uint32_t, uint32_t, uint16_t, uint16_t);
BCAM_SETTINGS_STORE(uint8_t)
BCAM_SETTINGS_STORE(uint16_t)
#undef BCAM_SETTINGS_STORE

}  // namespace bcam
