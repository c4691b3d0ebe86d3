// Flat-field correction: gains from the sums of an evenly lit capture,
// applied by one multiplication and shift per sample.
#include <cstddef>

#include "kernels/isa/run_kernels.h"
#include "pipeline/corrections/calibration.h"
#include "pipeline/corrections/ffc_gains.h"

namespace bcam {

// A shift by 32 or more is undefined for a 32-bit value, so such depths get the limit 0. At depth
// 8 the limit is 16777215, and 255 x 16777215 = 4278189825 still fits 32 bits.
uint32_t FfcGainLimit(uint8_t depth) { return depth >= 32 ? 0u : 0xFFFFFFFFu >> depth; }

bool FfcGainsByClass(const uint32_t* sums, int32_t w, int32_t h, const RawClasses& classes, uint8_t depth,
                     uint32_t* gains) {
  const ClassTotals t = TotalsRaw(sums, w, h, classes);
  // Tested ahead of the first write, so a failed call leaves `gains` as it was.
  if (!t.Usable(classes.Count())) return false;
  const uint32_t limit = FfcGainLimit(depth);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      const unsigned c = classes.Of(x, y);
      // The number of summed frames cancels out, being in both the class total and the pixel's
      // sum. A class of 10 pixels totalling 1000 and a pixel sum of 80 give 1000 x 4096 / (10 x
      // 80) = 5120, a factor of 1.25.
      gains[i] = FfcGain(t.s[c], t.c[c], sums[i], limit);
    }
  return true;
}

bool ComputeFfcGains(const uint32_t* sums, int32_t w, int32_t h, uint8_t depth, uint32_t* gains) {
  return FfcGainsByClass(sums, w, h, RawClasses{nullptr, 4}, depth, gains);
}

namespace {

// Raw and mono end steps: the gain map from w x h sums.
template <class T>
void GainsRaw(Pipeline<T>& p, const uint32_t* sums, int32_t w, int32_t h, const RawClasses& classes) {
  if (!TotalsRaw(sums, w, h, classes).Usable(classes.Count())) return;
  std::shared_ptr<GainTable> table = NextTable<GainTable>(p.ffcTable.Load(), 1, PixelCount(p));
  if (!table || !FfcGainsByClass(sums, w, h, classes, p.depth, table->Plane(0))) return;
  // The table is stored only once filled, and the flag follows it; the early returns reach
  // neither.
  p.ffcTable.Store(std::move(table));
  SetFlag(p.ffcReady, 1);
}

// RGB end step: the R, G and B planes from 3-sum pixels.
void GainsPixels(Pipeline8& p, const uint32_t* sums, int32_t w, int32_t h) {
  const size_t pixels = size_t(w) * size_t(h);
  const ClassTotals t = TotalsPixels(sums, pixels);
  if (!t.Usable(3)) return;
  std::shared_ptr<GainTable> table = NextTable<GainTable>(p.ffcTable.Load(), 3, PixelCount(p));
  if (!table) return;
  const uint32_t limit = FfcGainLimit(p.depth);
  const bool bgr = p.colorBgr != 0;
  for (unsigned k = 0; k < 3; ++k) {
    // Sums and totals are indexed by the sample's position k in the pixel; only the destination
    // plane depends on the channel order.
    uint32_t* plane = table->Plane(PlaneOfSample(k, bgr));
    for (size_t i = 0; i < pixels; ++i) plane[i] = FfcGain(t.s[k], t.c[k], sums[i * 3 + k], limit);
  }
  p.ffcTable.Store(std::move(table));
  SetFlag(p.ffcReady, 1);
}

}  // namespace

// Works from the sums kept in the pipeline and does nothing when they hold fewer than w x h
// entries.
template <class T>
void BuildFfcTable(Pipeline<T>& p, int32_t w, int32_t h) {
  if (p.ffc.sums.size() >= size_t(w) * size_t(h)) GainsRaw(p, p.ffc.sums.data(), w, h, RawClasses{nullptr, 4});
}

template <class T>
void FfcAccumulateRaw(Pipeline<T>& p, const T* frame, int32_t w, int32_t h, uint8_t pattern) {
  const RawClasses classes = ClassesOf(p, pattern);
  // The end step captures `classes` by reference, so it has to run before this call returns.
  AccumulateFrame(p, PlKind::Ffc, frame, w, h, [&](const uint32_t* sums) { GainsRaw(p, sums, w, h, classes); });
}

template <class T>
void FfcAccumulateMono(Pipeline<T>& p, const T* frame, int32_t w, int32_t h) {
  // The sums passed in are ignored: BuildFfcTable reads the pipeline's own and checks their size.
  AccumulateFrame(p, PlKind::Ffc, frame, w, h, [&](const uint32_t*) { BuildFfcTable(p, w, h); });
}

void FfcAccumulateBmp(Pipeline8& p, const uint8_t* image, int32_t w, int32_t h) {
  AccumulateImage(p, PlKind::Ffc, image, w, h, [&](const uint32_t* sums) { GainsPixels(p, sums, w, h); });
}

template <class T>
void FfcApply(Pipeline<T>& p, T* frame, int32_t w, int32_t h) {
  // The local shared pointer keeps this table alive to the end of the frame, even if a capture
  // stores a new one meanwhile.
  const std::shared_ptr<const GainTable> t = p.ffcTable.Load();
  if (!Covers(t, 1, w, h)) return;
  if constexpr (sizeof(T) == 1)
    FfcApplyByte(uint32_t(w), uint32_t(h), frame, t->Plane(0), p.useVector != 0);
  else
    FfcApplyUshort(uint32_t(w), uint32_t(h), frame, t->Plane(0), p.depth, p.useVector != 0);
}

void FfcApplyBmp(Pipeline8& p, uint8_t* image, int32_t w, int32_t h) {
  const std::shared_ptr<const GainTable> t = p.ffcTable.Load();
  if (!Covers(t, 3, w, h)) return;
  ForEachPixelSample(image, w, h, p.channels, p.colorBgr != 0, *t, [](uint8_t& v, uint32_t g) {
    // 4096 stands for a gain of 1. With g = 5120 a sample of 200 becomes 250, while 240 would
    // become 300 and is held at 255.
    const uint32_t c = (uint32_t(v) * g) >> 12;
    v = uint8_t(c > 255 ? 255 : c);
  });
}

// The template bodies live in this source file, so both sample types are instantiated here; the
// Bmp functions are plain 8-bit ones and need no entry.
#define BCAM_PL_FFC(T)                                                                  \
  template void BuildFfcTable<T>(Pipeline<T>&, int32_t, int32_t);                       \
  template void FfcAccumulateRaw<T>(Pipeline<T>&, const T*, int32_t, int32_t, uint8_t); \
  template void FfcAccumulateMono<T>(Pipeline<T>&, const T*, int32_t, int32_t);         \
  template void FfcApply<T>(Pipeline<T>&, T*, int32_t, int32_t);
BCAM_PL_FFC(uint8_t)
BCAM_PL_FFC(uint16_t)
#undef BCAM_PL_FFC

}  // namespace bcam
