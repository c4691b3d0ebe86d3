// Fixed-pattern-noise correction: per-pixel offsets from the mean of the
// pixel's colour class, subtracted from every frame.
#include <cstddef>

#include "pipeline/corrections/calibration.h"

namespace bcam {

namespace {

// trunc(s / N - M) for the class mean M = S / (N x C); false for N = 0 or a
// class summing to 0.
bool OffsetsByClass(const uint32_t* sums, int32_t w, int32_t h, const RawClasses& classes, uint32_t frames,
                    int32_t* offsets) {
  // The frame count is a divisor below, and both tests come before the first write to `offsets`.
  if (frames == 0) return false;
  const ClassTotals t = TotalsRaw(sums, w, h, classes);
  if (!t.Usable(classes.Count())) return false;
  const double n = frames;
  double mean[3];
  // All three means are filled whatever the class count; a class without pixels gets 0 instead of
  // a division by zero.
  for (unsigned c = 0; c < 3; ++c) mean[c] = t.c[c] > 0 ? t.s[c] / (n * t.c[c]) : 0.0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      // The cast truncates towards zero. With 4 frames and a class mean of 100, a sum of 412 gives
      // 103 - 100 = 3, and a sum of 390 gives 97.5 - 100 = -2.5, stored as -2.
      offsets[i] = int32_t(double(sums[i]) / n - mean[classes.Of(x, y)]);
    }
  return true;
}

// Takes the capture's frame target as the number of frames in the sums, so the sums must come from
// exactly that many frames for the offsets to be in sample units.
template <class T>
void OffsetsRaw(Pipeline<T>& p, const uint32_t* sums, int32_t w, int32_t h, const RawClasses& classes) {
  const uint32_t n = p.fpnc.toCapture.load(std::memory_order_relaxed);
  if (n == 0 || !TotalsRaw(sums, w, h, classes).Usable(classes.Count())) return;
  std::shared_ptr<OffsetTable> table = NextTable<OffsetTable>(p.fpncTable.Load(), 1, PixelCount(p));
  if (!table || !OffsetsByClass(sums, w, h, classes, n, table->Plane(0))) return;
  // Published only after OffsetsByClass has filled it, with the ready flag last; a capture that
  // fails a test above changes neither.
  p.fpncTable.Store(std::move(table));
  SetFlag(p.fpncReady, 1);
}

// The three-sample counterpart of OffsetsRaw: sums lie interleaved, three to a pixel, and each
// sample position has its own mean over the whole image.
void OffsetsPixels(Pipeline8& p, const uint32_t* sums, int32_t w, int32_t h) {
  const uint32_t n = p.fpnc.toCapture.load(std::memory_order_relaxed);
  const size_t pixels = size_t(w) * size_t(h);
  const ClassTotals t = TotalsPixels(sums, pixels);
  if (n == 0 || !t.Usable(3)) return;
  std::shared_ptr<OffsetTable> table = NextTable<OffsetTable>(p.fpncTable.Load(), 3, PixelCount(p));
  if (!table) return;
  const bool bgr = p.colorBgr != 0;
  for (unsigned k = 0; k < 3; ++k) {
    // Neither divisor can be 0 here: n was tested above, and a class that passed Usable has a sum,
    // hence pixels.
    const double mean = t.s[k] / (double(n) * t.c[k]);
    // The channel order decides only which plane receives the offsets; the sums stay indexed by
    // sample position.
    int32_t* plane = table->Plane(PlaneOfSample(k, bgr));
    for (size_t i = 0; i < pixels; ++i) plane[i] = int32_t(double(sums[i * 3 + k]) / double(n) - mean);
  }
  p.fpncTable.Store(std::move(table));
  SetFlag(p.fpncReady, 1);
}

// Subtracts in 64 bits, since a negative offset raises the value and could leave the 32-bit range.
// With max 255, 10 - 15 is held at 0 and 250 - (-10) = 260 at 255.
template <class T>
T Corrected(T v, int32_t o, int64_t max) {
  const int64_t c = int64_t(v) - o;
  return T(c < 0 ? 0 : (c > max ? max : c));
}

}  // namespace

bool ComputeFpncOffsets(const uint32_t* sums, int32_t w, int32_t h, uint32_t frames, int32_t* offsets) {
  return OffsetsByClass(sums, w, h, RawClasses{nullptr, 4}, frames, offsets);
}

template <class T>
void BuildFpncTable(Pipeline<T>& p, int32_t w, int32_t h) {
  // Fewer stored sums than w x h means there is nothing complete to build from, and the present
  // table stays.
  if (p.fpnc.sums.size() >= size_t(w) * size_t(h)) OffsetsRaw(p, p.fpnc.sums.data(), w, h, RawClasses{nullptr, 4});
}

template <class T>
void FpncAccumulateRaw(Pipeline<T>& p, const T* frame, int32_t w, int32_t h, uint8_t pattern) {
  const RawClasses classes = ClassesOf(p, pattern);
  // `classes` is captured by reference and must outlive the end step, which therefore runs within
  // this call.
  AccumulateFrame(p, PlKind::Fpnc, frame, w, h, [&](const uint32_t* sums) { OffsetsRaw(p, sums, w, h, classes); });
}

template <class T>
void FpncAccumulateMono(Pipeline<T>& p, const T* frame, int32_t w, int32_t h) {
  // Goes through BuildFpncTable, which takes the sums from the pipeline and checks their size,
  // rather than through the pointer passed in.
  AccumulateFrame(p, PlKind::Fpnc, frame, w, h, [&](const uint32_t*) { BuildFpncTable(p, w, h); });
}

void FpncAccumulateBmp(Pipeline8& p, const uint8_t* image, int32_t w, int32_t h) {
  AccumulateImage(p, PlKind::Fpnc, image, w, h, [&](const uint32_t* sums) { OffsetsPixels(p, sums, w, h); });
}

template <class T>
void FpncApply(Pipeline<T>& p, T* frame, int32_t w, int32_t h) {
  // Holding the shared pointer lets a capture store a new table during the loop without freeing
  // the one in use.
  const std::shared_ptr<const OffsetTable> t = p.fpncTable.Load();
  if (!Covers(t, 1, w, h)) return;
  // Byte samples are held to 255 whatever the depth; wider ones to the depth's largest value, 4095
  // at 12 bits.
  const int64_t max = sizeof(T) == 1 ? 255 : (int64_t(1) << p.depth) - 1;
  const int32_t* o = t->Plane(0);
  const size_t n = size_t(w) * size_t(h);
  for (size_t i = 0; i < n; ++i) frame[i] = Corrected(frame[i], o[i], max);
}

void FpncApplyBmp(Pipeline8& p, uint8_t* image, int32_t w, int32_t h) {
  const std::shared_ptr<const OffsetTable> t = p.fpncTable.Load();
  if (!Covers(t, 3, w, h)) return;
  ForEachPixelSample(image, w, h, p.channels, p.colorBgr != 0, *t,
                     [](uint8_t& v, int32_t o) { v = Corrected(v, o, 255); });
}

// Other source files can link only to the instantiations made here, so a further sample type would
// need its own line.
#define BCAM_PL_FPNC(T)                                                                  \
  template void BuildFpncTable<T>(Pipeline<T>&, int32_t, int32_t);                       \
  template void FpncAccumulateRaw<T>(Pipeline<T>&, const T*, int32_t, int32_t, uint8_t); \
  template void FpncAccumulateMono<T>(Pipeline<T>&, const T*, int32_t, int32_t);         \
  template void FpncApply<T>(Pipeline<T>&, T*, int32_t, int32_t);
BCAM_PL_FPNC(uint8_t)
BCAM_PL_FPNC(uint16_t)
#undef BCAM_PL_FPNC

}  // namespace bcam
