// Dark-field correction: the average of a covered capture subtracted from
// every frame, and the hot pixels of that dark frame repaired.
#include <cstddef>

#include "foundation/config/dll_cfg.h"
#include "kernels/isa/run_kernels.h"
#include "pipeline/corrections/calibration.h"

namespace bcam {

namespace {

// Colour weights of the hot-pixel test by colour class (the classes follow
// the pipeline's byte order: class 0 is blue in B,G,R order, red in R,G,B).
constexpr double kWeightsBgr[3] = {0.114, 0.587, 0.299};
constexpr double kWeightsRgb[3] = {0.299, 0.587, 0.114};

// Averages by integer division, which truncates: a sum of 1023 over 4 frames gives 255. The table
// is filled before it is stored and stored before the ready flag is set, so a half-filled table is
// never published.
template <class T>
void DarkRaw(Pipeline<T>& p, const uint32_t* sums, int32_t w, int32_t h, uint8_t pattern) {
  // A reset during the capture leaves no frame count: no table.
  const uint32_t n = p.dfc.toCapture.load(std::memory_order_relaxed);
  if (n == 0) return;
  std::shared_ptr<DarkTable<T>> table = NextTable<DarkTable<T>>(p.dfcTable.Load(), 1, PixelCount(p));
  if (!table) return;
  T* dark = table->Plane(0);
  const size_t count = size_t(w) * size_t(h);
  for (size_t i = 0; i < count; ++i) dark[i] = T(sums[i] / n);
  // Copied, not moved as in DarkPixels: the local reference keeps dark valid for DfcHotPixels even
  // if another table is stored meanwhile.
  p.dfcTable.Store(table);
  SetFlag(p.dfcReady, 1);
  DfcHotPixels(p, static_cast<const T*>(dark), w, h, pattern);
}

// The sums are interleaved by pixel, with sample k of pixel i at i * 3 + k, so sample 2 of pixel
// 10 is sums[32]. PlaneOfSample picks the plane by the byte order. Unlike DarkRaw, this leaves the
// hot-pixel list as it was.
void DarkPixels(Pipeline8& p, const uint32_t* sums, int32_t w, int32_t h) {
  const uint32_t n = p.dfc.toCapture.load(std::memory_order_relaxed);
  if (n == 0) return;
  std::shared_ptr<DarkTable<uint8_t>> table = NextTable<DarkTable<uint8_t>>(p.dfcTable.Load(), 3, PixelCount(p));
  if (!table) return;
  const size_t pixels = size_t(w) * size_t(h);
  const bool bgr = p.colorBgr != 0;
  for (unsigned k = 0; k < 3; ++k) {
    uint8_t* plane = table->Plane(PlaneOfSample(k, bgr));
    for (size_t i = 0; i < pixels; ++i) plane[i] = uint8_t(sums[i * 3 + k] / n);
  }
  p.dfcTable.Store(std::move(table));
  SetFlag(p.dfcReady, 1);
}

template <class T>
bool DefectSwitchOn(Pipeline<T>& p) {
  return (std::atomic_ref<uint32_t>(p.settings.flags).load(std::memory_order_relaxed) & kPlFlagDefect) != 0;
}

}  // namespace

template <class T>
void DfcHotPixels(Pipeline<T>& p, const T* dark, int32_t w, int32_t h, uint8_t pattern) {
  const RawClasses classes = ClassesOf(p, p.Mono() ? uint8_t(4) : pattern);
  const double* weights = p.colorBgr ? kWeightsBgr : kWeightsRgb;
  auto value = [&](int32_t x, int32_t y) {
    const double v = dark[size_t(y) * size_t(w) + size_t(x)];
    return classes.table ? v * weights[classes.Of(x, y)] : v;
  };
  double sum = 0;
  if (h > 4 && w > 4)
    for (int32_t y = 2; y < h - 2; ++y)
      for (int32_t x = 2; x < w - 2; ++x) sum += value(x, y);
  const double mean = (h > 4 && w > 4) ? sum / (double(w) * double(h)) : 0.0;
  // Scales both limits to the sample depth: at 8 bits the mean may reach 64 and a hot pixel lies
  // more than 16 above it; at 12 bits s is 4, which makes them 1024 and 256. A frame that is too
  // bright returns early and the previous list stays in use.
  const int s = p.depth > 8 ? p.depth - 8 : 0;
  if (mean > double(64 << s)) return;
  const double threshold = mean + double(16 << s);
  std::shared_ptr<HotPixelList> list;
  try {
    list = std::make_shared<HotPixelList>();
    // The border of 2 pixels matches the larger neighbour distance in DfcHotPixelFix, so a listed
    // pixel has all four neighbours in a frame of this size.
    for (int32_t y = 2; y < h - 2; ++y)
      for (int32_t x = 2; x < w - 2; ++x)
        if (value(x, y) > threshold) {
          list->xy.push_back(uint16_t(x));
          list->xy.push_back(uint16_t(y));
        }
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("DfcHotPixels", "out of memory");
    return;
  }
  // Storing null when nothing was found also removes the list of an earlier dark frame, and lets
  // DfcHotPixelFix return at once.
  if (list->xy.empty()) list.reset();
  p.hotPixels.Store(std::move(list));
}

template <class T>
void DfcAccumulateRaw(Pipeline<T>& p, const T* frame, int32_t w, int32_t h, uint8_t pattern) {
  AccumulateFrame(p, PlKind::Dfc, frame, w, h, [&](const uint32_t* sums) { DarkRaw(p, sums, w, h, pattern); });
}

void DfcAccumulateBmp(Pipeline8& p, const uint8_t* image, int32_t w, int32_t h) {
  AccumulateImage(p, PlKind::Dfc, image, w, h, [&](const uint32_t* sums) { DarkPixels(p, sums, w, h); });
}

template <class T>
void DfcSubtract(Pipeline<T>& p, T* frame, int32_t w, int32_t h) {
  // The local reference keeps this table alive to the end of the frame, even when a new capture or
  // an import swaps in another.
  const std::shared_ptr<const DarkTable<T>> t = p.dfcTable.Load();
  if (!Covers(t, 1, w, h)) return;
  if constexpr (sizeof(T) == 1)
    DfcSubtractByte(uint32_t(w), uint32_t(h), frame, t->Plane(0), p.useVector != 0);
  else
    DfcSubtractUshort(uint32_t(w), uint32_t(h), frame, t->Plane(0), p.useVector != 0);
}

void DfcSubtractBmp(Pipeline8& p, uint8_t* image, int32_t w, int32_t h) {
  const std::shared_ptr<const DarkTable<uint8_t>> t = p.dfcTable.Load();
  if (!Covers(t, 3, w, h)) return;
  // Stops at 0 instead of wrapping: 10 minus a dark value of 14 gives 0, where the plain byte
  // result would be 252.
  ForEachPixelSample(image, w, h, p.channels, p.colorBgr != 0, *t,
                     [](uint8_t& v, uint8_t d) { v = v > d ? uint8_t(v - d) : uint8_t(0); });
}

template <class T>
void DfcHotPixelFix(Pipeline<T>& p, T* frame, int32_t w, int32_t h) {
  if (!(Settings().EnableDefect & 2) || !DefectSwitchOn(p)) return;
  const std::shared_ptr<const HotPixelList> list = p.hotPixels.Load();
  if (!list) return;
  const int32_t d = p.Mono() ? 1 : 2;
  const size_t row = size_t(w);
  for (size_t k = 0; k + 1 < list->xy.size(); k += 2) {
    const int32_t x = list->xy[k], y = list->xy[k + 1];
    // The list may come from a larger frame, so the bounds are tested against the present size
    // before any neighbour is read.
    if (x < d || y < d || x + d >= w || y + d >= h) continue;
    T* s = frame + size_t(y) * row + size_t(x);
    // The mean of the four is truncated: 10, 11, 12 and 14 add up to 47 and give 11. The list is
    // in row order and repair is in place, so a listed neighbour above or to the left has already
    // been repaired when it is read here. The offset is unsigned and must become ptrdiff_t before
    // it is negated.
    const size_t up = size_t(d) * row;
    *s = T((uint32_t(s[-ptrdiff_t(up)]) + s[up] + s[-d] + s[d]) >> 2);
  }
}

#define BCAM_PL_DFC(T)                                                                  \
  template void DfcHotPixels<T>(Pipeline<T>&, const T*, int32_t, int32_t, uint8_t);     \
  template void DfcAccumulateRaw<T>(Pipeline<T>&, const T*, int32_t, int32_t, uint8_t); \
  template void DfcSubtract<T>(Pipeline<T>&, T*, int32_t, int32_t);                     \
  template void DfcHotPixelFix<T>(Pipeline<T>&, T*, int32_t, int32_t);
BCAM_PL_DFC(uint8_t)
BCAM_PL_DFC(uint16_t)
#undef BCAM_PL_DFC

}  // namespace bcam
