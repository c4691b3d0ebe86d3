// Tone and colour settings, their table rebuilds and the steps that apply
// the tables.
#include "pipeline/colour/tone.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "kernels/colour/stage.h"
#include "kernels/colour/tone_curves.h"
#include "pipeline/core/kit_lut.h"
#include "pipeline/colour/lut_kernels.h"
#include "pipeline/colour/pseudo.h"
#include "pipeline/corrections/vignet.h"

namespace bcam {
namespace {

template <class T>
bool Has(const Pipeline<T>& p, uint64_t flag) {
  return (p.ModelFlags() & flag) != 0;
}

// The camera's ISP applies the tone table (and the software one is off).
template <class T>
bool HardwareLut(const Pipeline<T>& p) {
  return Has(p, MODEL_FLAG_ISP) && !p.device.cpuTable;
}

template <class T>
bool CurveSupport(const Pipeline<T>& p) {
  // A pipeline without a model counts as having no curve.
  return p.model && RowOf(p.model)->curve != 0;
}

template <class T>
uint32_t DepthMaxOf(const Pipeline<T>& p) {
  // A 12-bit depth gives 65535 >> 4 = 4095. The 8-bit pipeline ignores the depth, and the 16-bit
  // one needs a depth no greater than 16 for the shift to be valid.
  return sizeof(T) == 1 ? 255u : (65535u >> (16 - p.depth));
}

int32_t CurveMode(uint32_t flags) {
  // The first flag wins if both are set; PL_SetCurve clears both before it sets one.
  if (flags & kPlFlagToneMapping1) return 1;
  if (flags & kPlFlagToneMapping2) return 2;
  return 0;
}

// Entries m + 1 .. end of a table repeat entry m, so a sample above the
// depth's maximum still finds an entry.
template <class V>
void ExtendTop(V& table, uint32_t m) {
  // At 12 bits, entries from 4096 on copy entry 4095. When m is the last index the range is empty.
  std::fill(table.begin() + m + 1, table.end(), table[m]);
}

// The curve for the hardware table at depth d in the table's entry width E
// (null: none); `temp` holds a computed or reduced curve.
template <class E, class T>
const E* HardwareCurve(const Pipeline<T>& p, uint8_t d, std::vector<E>& temp) {
  if (!CurveSupport(p)) return nullptr;
  const int32_t mode = CurveMode(p.settings.flags);
  const uint32_t n = 1u << d;
  // The byte branch fills 256 entries whatever the depth, so a 6-bit table with n = 64 still needs
  // room for 256.
  temp.assign(std::max<uint32_t>(n, 256), 0);
  if (d <= 8) {
    // A byte curve is read at its own width, also for a 16-bit table.
    const uint8_t* bytes = nullptr;
    std::vector<uint8_t> log;
    // Curves set by PL_SetCurveTables take precedence over the built-in and logarithmic ones, here
    // and in BuildCurveLocked.
    if (p.curve8) {
      bytes = p.curve8;
    } else if (mode == 1) {
      bytes = BuiltinCurve8();
    } else if (mode == 2) {
      log.resize(256);
      LogCurve8(0.5, 1, 1, log.data());
      bytes = log.data();
    } else {
      return nullptr;
    }
    for (uint32_t i = 0; i < 256; ++i) temp[i] = E(bytes[i]);
    return temp.data();
  }
  if constexpr (sizeof(E) == 2) {
    if (p.curve16) {
      // At full depth the source table is returned directly and temp stays unused. In the other
      // cases the result points into temp, so the caller must keep temp alive while it uses the
      // curve.
      if (d == 16) return p.curve16;
      ShrinkLut(temp.data(), p.curve16, d);
    } else if (mode == 1) {
      if (d == 16) return BuiltinCurve16();
      ShrinkLut(temp.data(), BuiltinCurve16(), d);
    } else if (mode == 2) {
      LogCurve16(0.5, 1, 1, d, temp.data());
    } else {
      return nullptr;
    }
    return temp.data();
  }
  return nullptr;
}

// The table at depth d in entries of E, through the camera's callback.
template <class E, class T>
void SendHardwareTable(Pipeline<T>& p, uint8_t d) {
  const PlSettings& s = p.settings;
  std::vector<E> curveTemp;
  const E* curve = HardwareCurve<E>(p, d, curveTemp);
  // This table is freed on return, so the callback has to finish with the pointer before it comes
  // back. A depth of 12 gives 4096 entries.
  std::vector<E> lut(size_t(1) << d);
  CalcLut(lut.data(), d, false, s.contrast, s.brightness, s.gamma, curve);
  // The camera object reads the table at the width of the depth it sends
  // with it: bytes up to depth 8 from the 8-bit pipeline, else 16-bit entries.
  if (p.callbacks.hwGamma) p.callbacks.hwGamma(reinterpret_cast<const uint16_t*>(lut.data()));
}

template <class T>
void SendHardwareLut(Pipeline<T>& p) {
  const ModelRow* row = p.model ? RowOf(p.model) : nullptr;
  // The row's lut_depth wins, then its max_bit_depth, and without a model the depth is 8. A
  // lut_depth of 0 with a max_bit_depth of 12 gives 12, so even the 8-bit pipeline then sends
  // 16-bit entries.
  uint8_t d = row ? (row->lut_depth != 0 ? row->lut_depth : row->max_bit_depth) : 8;
  if (d < 1) d = 8;
  if (d > 16) d = 16;
  if (sizeof(T) == 1 && d <= 8)
    SendHardwareTable<uint8_t>(p, d);
  else
    SendHardwareTable<uint16_t>(p, d);
}

// The caller holds settingsMutex. Either the camera gets a new table, with the curve folded in, or
// a new software table is published; the camera path publishes nothing.
template <class T>
void RebuildLutLocked(Pipeline<T>& p) {
  if (HardwareLut(p)) {
    SendHardwareLut(p);
    return;
  }
  const PlSettings& s = p.settings;
  auto t = std::make_shared<ToneTable<T>>();
  const uint32_t m = DepthMaxOf(p);
  // No curve is passed here because the software path keeps it in a table of its own, which
  // CurveStep applies. Passing it here too would apply it twice.
  CalcLut(t->lut.data(), p.depth, false, s.contrast, s.brightness, s.gamma, static_cast<const T*>(nullptr));
  ExtendTop(t->lut, m);
  // Contrast 0, gamma 100 and brightness 0 are neutral, and ToneMono and the colour path without
  // an ISP then skip the table.
  t->active = s.contrast != 0 || s.gamma != 100 || s.brightness != 0;
  t->revision = ++p.toneRevision;
  p.tables.Publish(std::shared_ptr<const ToneTable<T>>(std::move(t)));
}

// The caller holds settingsMutex. A table is published even when no curve is selected, with
// present false, because that is what replaces the previous curve and makes CurveStep stop.
template <class T>
void BuildCurveLocked(Pipeline<T>& p) {
  auto t = std::make_shared<CurveTable<T>>();
  const int32_t mode = CurveMode(p.settings.flags);
  const uint8_t depth = p.depth;
  const uint32_t m = DepthMaxOf(p);
  t->present = true;
  if constexpr (sizeof(T) == 1) {
    if (p.curve8)
      std::memcpy(t->lut.data(), p.curve8, 256);
    else if (mode == 1)
      std::memcpy(t->lut.data(), BuiltinCurve8(), 256);
    else if (mode == 2)
      LogCurve8(0.5, 1, 1, t->lut.data());
    else
      t->present = false;
  } else {
    if (p.curve16) {
      if (depth == 16)
        std::memcpy(t->lut.data(), p.curve16, 65536 * sizeof(uint16_t));
      else
        ShrinkLut(t->lut.data(), p.curve16, depth);
    } else if (mode == 1) {
      ShrinkLut(t->lut.data(), BuiltinCurve16(), depth);
    } else if (mode == 2) {
      LogCurve16(0.5, 1, 1, depth, t->lut.data());
    } else {
      t->present = false;
    }
    // The 16-bit table may be indexed by samples above the depth's maximum. The byte branch needs
    // no such step, since its 256 entries cover every byte value.
    if (t->present) ExtendTop(t->lut, m);
  }
  t->revision = ++p.curveRevision;
  p.tables.Publish(std::shared_ptr<const CurveTable<T>>(std::move(t)));
}

// After a curve change: the camera's table, or the software curve.
template <class T>
void CurveChanged(Pipeline<T>& p) {
  // The camera has one combined table, so a new curve means sending the whole of it again. In
  // software the curve is separate and the tone table can stay as it is.
  if (HardwareLut(p))
    RebuildLutLocked(p);
  else if (CurveSupport(p))
    BuildCurveLocked(p);
}

template <class T>
void UpdateColorLocked(Pipeline<T>& p) {
  const PlSettings& s = p.settings;
  auto t = std::make_shared<ColourTables>();
  // The hue and saturation matrix must be computed first, because CombinedCoefficients takes it as
  // an input together with the pipeline's own matrix.
  HueSaturationMatrix(s.hue, s.saturation, t->h);
  CombinedCoefficients(t->h, p.matrix, t->k);
  t->hueSatNeutral = s.hue == 0 && s.saturation == 128;
  // Either a matrix other than identity or a hue or saturation change is enough to require the
  // matrix step.
  t->matrixActive = p.matrixActive != 0 || !t->hueSatNeutral;
  t->revision = ++p.colourRevision;
  if (Has(p, MODEL_FLAG_ISP) && p.callbacks.hwMatrix) {
    double q[9];
    // The combined coefficients count in units of 1/16384, so 16384 reaches the camera as 1.0 and
    // 8192 as 0.5.
    for (int i = 0; i < 9; ++i) q[i] = t->k[i] * (1.0 / 16384.0);
    p.callbacks.hwMatrix(q);
  }
  // Published even when the camera applies the matrix, since ColorStep returns at once if it finds
  // no colour tables.
  p.tables.Publish(std::shared_ptr<const ColourTables>(std::move(t)));
}

template <class T>
void BuildLevelLocked(Pipeline<T>& p) {
  const PlSettings& s = p.settings;
  auto t = std::make_shared<LevelTables<T>>();
  const uint32_t m = DepthMaxOf(p);
  // Level limits are 8-bit numbers, so the low limit is scaled up to the sample depth: at 12 bits,
  // low 16 becomes 256.
  const unsigned up = p.depth > 8 ? p.depth - 8u : 0u;
  auto fill = [&](std::vector<T>& table, int j) {
    const int32_t low = s.levelLow[j], high = s.levelHigh[j];
    // A pair whose low is not below its high has no ramp: the full range.
    const double span = high > low ? double(high - low) : 255.0;
    const int32_t base = high > low ? (low << up) : 0;
    for (size_t i = 0; i < table.size(); ++i) {
      const int64_t d = std::max<int64_t>(int64_t(i) - base, 0);
      // The span stays in 8-bit units, so 255 / span is the gain at any depth. At 12 bits with low
      // 16 and high 235, entry 2256 lies 2000 above the base and gives 2000 * 255 / 219, cut to
      // 2328. Results above m are held at m, which also covers entries beyond the depth's range.
      const double y = double(d) * 255.0 / span;
      table[i] = T(y > m ? m : (y < 0 ? 0 : uint32_t(y)));
    }
  };
  fill(t->grey, 3);
  // The level step reads the tables in slot order t0, t1, t2 and applies
  // slot 0 to sample 2 in B,G,R order (sample 0 in R,G,B): channel k's range
  // acts on sample k of each pixel in memory order.
  const bool bgr = p.colorBgr != 0;
  // In B,G,R order range 0 goes into slot 2, and Lut3 applies slot 2 to sample 0, so the two swaps
  // cancel out.
  fill(t->colour[0], bgr ? 2 : 0);
  fill(t->colour[1], 1);
  fill(t->colour[2], bgr ? 0 : 2);
  t->greyActive = s.levelLow[3] != 0 || s.levelHigh[3] != 255;
  t->colourActive = false;
  // The loop includes the grey pair, so a grey range alone also turns the colour step on. The
  // colour tables at full range then map each value within the depth to itself.
  for (int c = 0; c < 4; ++c)
    if (s.levelLow[c] != 0 || s.levelHigh[c] != 255) t->colourActive = true;
  t->revision = ++p.levelRevision;
  p.tables.Publish(std::shared_ptr<const LevelTables<T>>(std::move(t)));
}

}  // namespace

template <class T>
int PL_SetContrastGamma(Pipeline<T>* p, int32_t contrast, int32_t gamma) {
  BCAM_LOG_DEBUG("PL_SetContrastGamma", "%d, %d", contrast, gamma);
  if (!p) return 1;
  contrast = std::clamp(contrast, -255, 255);
  // The lower limit is tested first and by hand, because std::clamp requires its lower bound not
  // to exceed the upper one and MaxGamma comes from the configuration.
  gamma = gamma < 20 ? 20 : std::min(gamma, Settings().MaxGamma);
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  // The comparison uses the clamped values, so a contrast of 300 when 255 is stored returns 1 and
  // rebuilds nothing.
  if (p->settings.contrast == contrast && p->settings.gamma == gamma) return 1;
  p->settings.contrast = contrast;
  p->settings.gamma = gamma;
  RebuildLutLocked(*p);
  return 0;
}

template <class T>
int PL_SetCurve(Pipeline<T>* p, int32_t mode) {
  BCAM_LOG_DEBUG("PL_SetCurve", "%d", mode);
  if (!p) return 1;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  // Modes other than 1 and 2 leave both bits clear, which turns the curve flags off. The new word
  // is put together in a local and stored once, so a running frame cannot see a half-changed
  // combination.
  uint32_t word = p->settings.flags & ~(kPlFlagToneMapping1 | kPlFlagToneMapping2);
  if (mode == 1) word |= kPlFlagToneMapping1;
  if (mode == 2) word |= kPlFlagToneMapping2;
  if (word == p->settings.flags) return 1;
  // The output stage reads the flag word while a frame runs.
  std::atomic_ref<uint32_t>(p->settings.flags).store(word, std::memory_order_relaxed);
  CurveChanged(*p);
  return 0;
}

// The pointers are kept, not copied, and later rebuilds read through them, so the tables must
// outlive their use here: 256 entries for curve8 and 65536 for curve16. Null falls back to the
// curve mode in the flags. There is no test for equal pointers, so calling again with the same
// tables picks up changed contents.
template <class T>
int PL_SetCurveTables(Pipeline<T>* p, const uint8_t* curve8, const uint16_t* curve16) {
  if (!p) return 0;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  p->curve8 = curve8;
  p->curve16 = curve16;
  CurveChanged(*p);
  return 0;
}

template <class T>
void PL_RebuildLut(Pipeline<T>* p) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  RebuildLutLocked(*p);
}

// Takes the lock itself and std::mutex is not recursive, so code that already holds settingsMutex
// must call BuildCurveLocked instead.
template <class T>
void BuildCurveLut(Pipeline<T>& p) {
  std::lock_guard<std::mutex> lock(p.settingsMutex);
  BuildCurveLocked(p);
}

template <class T>
int PL_SetHSB(Pipeline<T>* p, int32_t hue, int32_t saturation, int32_t brightness) {
  if (!p || p->Mono()) return 0;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  PlSettings& s = p->settings;
  // Values that clamp to the stored ones change nothing, so a repeated
  // out-of-range call neither logs nor rebuilds.
  const int32_t h = std::clamp(hue, -180, 180), sat = std::clamp(saturation, 0, 255),
                bri = std::clamp(brightness, -255, 255);
  if (s.hue == h && s.saturation == sat && s.brightness == bri) return 0;
  BCAM_LOG_DEBUG("PL_SetHSB", "%d, %d, %d", hue, saturation, brightness);
  const int32_t oldBrightness = s.brightness;
  s.hue = h;
  s.saturation = sat;
  s.brightness = bri;
  UpdateColorLocked(*p);
  // Brightness is part of the tone table, while hue and saturation are in the colour tables.
  // Moving just the hue therefore spares the tone rebuild, or the transfer to the camera.
  if (s.brightness != oldBrightness) RebuildLutLocked(*p);
  return 0;
}

template <class T>
void PL_SetColorMatrix(Pipeline<T>* p, const double* matrix) {
  if (!p) return;
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // A null matrix resets to identity, which leaves matrixActive at 0.
  if (!matrix) matrix = kIdentity;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  p->matrixActive = 0;
  for (int i = 0; i < 9; ++i) {
    p->matrix[i] = matrix[i];
    // Differences up to 2^-23, about 1.2e-7, still count as identity. The negated comparison makes
    // a NaN entry count as a difference, which a plain greater-than test would miss.
    if (!(std::fabs(matrix[i] - kIdentity[i]) <= 1.0 / (1 << 23))) p->matrixActive = 1;
  }
  UpdateColorLocked(*p);
}

template <class T>
void UpdateColorTables(Pipeline<T>& p) {
  std::lock_guard<std::mutex> lock(p.settingsMutex);
  UpdateColorLocked(p);
}

template <class T>
void PL_SetLevelRange(Pipeline<T>* p, const uint8_t low[4], const uint8_t high[4]) {
  if (!p || !low || !high) return;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  for (int c = 0; c < 4; ++c) {
    // Pairs with low equal to or above high are stored as the full range: 200 and 100 become 0 and
    // 255.
    const bool ramp = low[c] < high[c];
    p->settings.levelLow[c] = ramp ? low[c] : 0;
    p->settings.levelHigh[c] = ramp ? high[c] : 255;
  }
  // With hardware level ranges just the settings are updated, and LevelStep skips its work under
  // the same flag.
  if (!Has(*p, MODEL_FLAG_LEVELRANGE_HARDWARE)) BuildLevelLocked(*p);
}

template <class T>
void BuildLevelRangeLut(Pipeline<T>& p) {
  std::lock_guard<std::mutex> lock(p.settingsMutex);
  BuildLevelLocked(p);
}

template <class T>
void PL_SetMono(Pipeline<T>* p, bool on) {
  BCAM_LOG_DEBUG("PL_SetMono", "%d", on ? 1 : 0);
  if (!p || p->Mono()) return;
  // No table depends on this switch, so a single atomic store is enough and the settings lock is
  // not taken.
  std::atomic_ref<uint8_t>(p->settings.mono).store(on ? 1 : 0, std::memory_order_relaxed);
}

template <class T>
void PL_SetLutFlags(Pipeline<T>* p, uint8_t mode) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  std::atomic_ref<uint8_t>(p->settings.mode).store(mode, std::memory_order_relaxed);
  RebuildLutLocked(*p);
}

// The table is kept by pointer, so it must stay valid while frames may read it. Storing the
// pointer before raising the revision means that a reader who sees the new revision also finds the
// new pointer; the reverse order could pair the old table with the new number.
template <class T>
void PL_SetLinear(Pipeline<T>* p, const T* table) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  // The frame run reads the revision, then the pointer (frame_runs.cpp).
  std::atomic_ref<const T*>(p->linear).store(table, std::memory_order_release);
  std::atomic_ref<uint32_t>(p->linearRevision).fetch_add(1, std::memory_order_release);
}

template <class T>
void PL_RebuildTables(Pipeline<T>& p) {
  // One lock covers the whole rebuild, which is why the Locked helpers are called here: the public
  // setters would lock again.
  std::lock_guard<std::mutex> lock(p.settingsMutex);
  RebuildLutLocked(p);
  UpdatePseudoLut(p);
  RebuildVignetLocked(p);
  // The software tables exist in every pipeline, so a step never finds none.
  if (HardwareLut(p) && !p.tables.Snapshot().tone) {
    auto t = std::make_shared<ToneTable<T>>();
    for (size_t v = 0; v < t->lut.size(); ++v) t->lut[v] = T(v);
    p.tables.Publish(std::shared_ptr<const ToneTable<T>>(std::move(t)));
  }
  // When the camera applies the table, HardwareCurve has already folded the curve in, so no
  // software curve is built.
  if (CurveSupport(p) && !HardwareLut(p))
    BuildCurveLocked(p);
  else
    p.tables.Publish(std::make_shared<const CurveTable<T>>());
  UpdateColorLocked(p);
  BuildLevelLocked(p);
}

// Chooses one operation for the band and leaves the pixel work to ColourStep. The tables come from
// p.frame, not from p.tables, so a table published in the meantime is not picked up here.
template <class T>
void ColorStep(Pipeline<T>& p, T* image, int32_t w, int32_t h, bool mono) {
  const PlTableSet<T>& f = p.frame;
  if (!f.tone || !f.colour) return;
  ColourBand<T> b{image,       w,  h, p.channels, p.colorBgr != 0, DepthMaxOf(p), ColourOp::None, f.tone->lut.data(),
                  f.colour->k, 0.0};
  if (Has(p, MODEL_FLAG_ISP)) {
    // An ISP camera never needs the matrix here. What can remain is the tone table, when cpuTable
    // keeps it in software, and the reduction to grey.
    if (p.device.cpuTable)
      b.op = mono ? ColourOp::GreyLut : ColourOp::Lut;
    else
      b.op = mono ? ColourOp::Grey : ColourOp::None;
  } else if (mono) {
    // Hue and saturation still affect the grey level, through the sum of the first three matrix
    // entries; at neutral settings the plain variant does. The tone table takes part in both
    // cases, whether or not it is marked active.
    b.op = f.colour->hueSatNeutral ? ColourOp::GreyLut : ColourOp::ScaledGreyLut;
    b.greyScale = f.colour->h[0] + f.colour->h[1] + f.colour->h[2];
  } else {
    const bool lut = f.tone->active, matrix = f.colour->matrixActive;
    b.op = lut ? (matrix ? ColourOp::MatrixLut : ColourOp::Lut) : (matrix ? ColourOp::Matrix : ColourOp::None);
  }
  ColourStep(b, p.useVector != 0);
}

template <class T>
void ToneMono(Pipeline<T>& p, T* image, int32_t w, int32_t h) {
  const PlTableSet<T>& f = p.frame;
  // Skips the work when the camera has already applied the table, since a second pass would double
  // the correction.
  if (HardwareLut(p) || !f.tone || !f.tone->active) return;
  const T* lut = f.tone->lut.data();
  const unsigned ch = p.channels;
  // KitLut reports whether it did the work; on false the plain kernel processes the same image
  // with the same table.
  if (!KitLut(p, p.bandKit[0][0], &lut, 1, f.tone->revision, image, w, h, ch, RowStride<T>(w, ch)))
    LutGrey(lut, w, h, image, ch);
}

template <class T>
void LevelStep(Pipeline<T>& p, bool mono, T* image, int32_t w, int32_t h, unsigned channels, unsigned band,
               bool useKit) {
  const LevelTables<T>* t = p.frame.level.get();
  // Grey and colour have separate active marks, so a change to a colour range alone does not start
  // the grey step.
  if (!t || Has(p, MODEL_FLAG_LEVELRANGE_HARDWARE) || !(mono ? t->greyActive : t->colourActive)) return;
  // The first index separates the steps (0 tone, 1 curve, 2 level) and the second the bands, so
  // neither shares a cache entry with another.
  KitLutCache& cache = p.bandKit[2][band];
  const size_t stride = RowStride<T>(w, channels);
  if (mono) {
    const T* grey = t->grey.data();
    if (!(useKit && KitLut(p, cache, &grey, 1, t->revision, image, w, h, channels, stride)))
      LutGrey(grey, w, h, image, channels);
  } else {
    const T* tables[3] = {t->colour[0].data(), t->colour[1].data(), t->colour[2].data()};
    if (!(useKit && KitLut(p, cache, tables, 3, t->revision, image, w, h, channels, stride)))
      Lut3(tables, p.colorBgr != 0, w, h, image, channels);
  }
}

template <class T>
void CurveStep(Pipeline<T>& p, T* image, int32_t w, int32_t h, unsigned band) {
  const CurveTable<T>* t = p.frame.curve.get();
  // No check for a camera table is made here; present alone decides, so the published curve table
  // must be right for the pipeline.
  if (!t || !t->present) return;
  const T* lut = t->lut.data();
  const unsigned ch = p.channels;
  if (!KitLut(p, p.bandKit[1][band], &lut, 1, t->revision, image, w, h, ch, RowStride<T>(w, ch)))
    LutAll(lut, w, h, image, ch);
}

#define BCAM_PL_TONE(T)                                                                           \
  template int PL_SetContrastGamma<T>(Pipeline<T>*, int32_t, int32_t);                            \
  template int PL_SetCurve<T>(Pipeline<T>*, int32_t);                                             \
  template int PL_SetCurveTables<T>(Pipeline<T>*, const uint8_t*, const uint16_t*);               \
  template void PL_RebuildLut<T>(Pipeline<T>*);                                                   \
  template void BuildCurveLut<T>(Pipeline<T>&);                                                   \
  template int PL_SetHSB<T>(Pipeline<T>*, int32_t, int32_t, int32_t);                             \
  template void PL_SetColorMatrix<T>(Pipeline<T>*, const double*);                                \
  template void UpdateColorTables<T>(Pipeline<T>&);                                               \
  template void PL_SetLevelRange<T>(Pipeline<T>*, const uint8_t*, const uint8_t*);                \
  template void BuildLevelRangeLut<T>(Pipeline<T>&);                                              \
  template void PL_SetMono<T>(Pipeline<T>*, bool);                                                \
  template void PL_SetLutFlags<T>(Pipeline<T>*, uint8_t);                                         \
  template void PL_SetLinear<T>(Pipeline<T>*, const T*);                                          \
  template void PL_RebuildTables<T>(Pipeline<T>&);                                                \
  template void ColorStep<T>(Pipeline<T>&, T*, int32_t, int32_t, bool);                           \
  template void ToneMono<T>(Pipeline<T>&, T*, int32_t, int32_t);                                  \
  template void LevelStep<T>(Pipeline<T>&, bool, T*, int32_t, int32_t, unsigned, unsigned, bool); \
  template void CurveStep<T>(Pipeline<T>&, T*, int32_t, int32_t, unsigned);
BCAM_PL_TONE(uint8_t)
BCAM_PL_TONE(uint16_t)
#undef BCAM_PL_TONE

}  // namespace bcam
