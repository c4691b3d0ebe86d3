// The capture machinery shared by the three correction kinds (inside the
// pipeline's correction units only).
#pragma once

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <type_traits>

#include "foundation/log/log.h"
#include "pipeline/corrections/corrections.h"

namespace bcam {

inline uint8_t FlagNow(uint8_t& b) { return std::atomic_ref<uint8_t>(b).load(std::memory_order_acquire); }
inline void SetFlag(uint8_t& b, uint8_t v) { std::atomic_ref<uint8_t>(b).store(v, std::memory_order_release); }

template <class T>
struct KindFields {
  uint8_t& enabled;
  uint8_t& capturing;
  uint8_t& ready;
  CorrectionCapture& capture;
  std::mutex& mutex;
  const std::function<void()>& notify;
};

template <class T>
KindFields<T> Fields(Pipeline<T>& p, PlKind k) {
  switch (k) {
    case PlKind::Ffc:
      return {p.ffcApply, p.ffcCapture, p.ffcReady, p.ffc, p.ffcMutex, p.callbacks.flatFieldDone};
    case PlKind::Dfc:
      return {p.dfcApply, p.dfcCapture, p.dfcReady, p.dfc, p.dfcMutex, p.callbacks.darkFieldDone};
    default:
      return {p.fpncApply, p.fpncCapture, p.fpncReady, p.fpnc, p.fpncMutex, p.callbacks.fixedPatternDone};
  }
}

// The pixel formats whose frames reach the runs as RGB pixels.
inline bool RgbFormat(uint8_t format) { return (format >= 5 && format <= 8) || format == 11; }
// Planes of a correction table for the pipeline's pixel format: 1 (raw,
// mono, GMCY), 3 (RGB, YUV), 0 for other codes.
inline uint8_t TablePlanes(uint8_t format) {
  if (format <= 4 || (format >= 12 && format <= 19) || format == 9 || format == 10) return 1;
  return RgbFormat(format) ? 3 : 0;
}

template <class T>
size_t PixelCount(const Pipeline<T>& p) {
  return size_t(p.width > 0 ? p.width : 0) * size_t(p.height > 0 ? p.height : 0);
}

// Sums one frame of `samples` sums with `add`; the frame that completes the
// capture runs `end` and clears capturing. The notification follows after
// the mutex is released. Frames larger than the pipeline's are not summed.
template <class T, class Add, class End>
void Accumulate(Pipeline<T>& p, PlKind k, size_t samples, Add&& add, End&& end) {
  KindFields<T> f = Fields(p, k);
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!FlagNow(f.capturing)) return;
    std::vector<uint32_t>& sums = f.capture.sums;
    const size_t full = PixelCount(p) * (RgbFormat(p.pixelFormat) ? 3 : 1);
    if (sums.size() != full) {
      try {
        sums.assign(full, 0);
      } catch (const std::bad_alloc&) {
        BCAM_LOG_ERROR("Accumulate", "out of memory, %zu", full);
        return;
      }
    }
    if (samples > sums.size()) return;
    add(sums.data());
    const uint8_t n = uint8_t(f.capture.captured.load(std::memory_order_relaxed) + 1);
    f.capture.captured.store(n, std::memory_order_relaxed);
    if (n >= f.capture.toCapture.load(std::memory_order_relaxed)) {
      end(sums.data());
      SetFlag(f.capturing, 0);
    }
  }
  if (f.notify) f.notify();
}

// Adds a raw frame of n samples.
template <class T>
void AddSamples(uint32_t* sums, const T* frame, size_t n) {
  for (size_t i = 0; i < n; ++i) sums[i] += frame[i];
}
// Adds the first three samples of each pixel of an RGB image.
void AddPixels(uint32_t* sums, const uint8_t* image, int32_t w, int32_t h, unsigned step);

// Accumulate over a raw frame of w x h samples, or over an RGB image of the
// pipeline's channel count.
template <class T, class End>
void AccumulateFrame(Pipeline<T>& p, PlKind k, const T* frame, int32_t w, int32_t h, End&& end) {
  const size_t n = size_t(w) * size_t(h);
  Accumulate(
      p, k, n, [&](uint32_t* sums) { AddSamples(sums, frame, n); }, end);
}
template <class End>
void AccumulateImage(Pipeline8& p, PlKind k, const uint8_t* image, int32_t w, int32_t h, End&& end) {
  Accumulate(
      p, k, size_t(w) * size_t(h) * 3, [&](uint32_t* sums) { AddPixels(sums, image, w, h, p.channels); }, end);
}

// Per-class totals of w x h sums (or of 3-sum pixels: class = sample).
struct ClassTotals {
  double s[3] = {};
  double c[3] = {};
  bool Usable(unsigned classes) const {
    for (unsigned k = 0; k < classes; ++k)
      if (!(s[k] > 0)) return false;
    return true;
  }
};

// The class of a raw pixel: 0 for a monochrome frame (pattern above 3),
// else the pipeline's channel-table entry.
struct RawClasses {
  const uint8_t* table;  // null: one class
  uint8_t pattern;
  unsigned Count() const { return table ? 3u : 1u; }
  unsigned Of(int32_t x, int32_t y) const {
    return table ? table[pattern * 4u + (unsigned(x) & 1u) * 2u + (unsigned(y) & 1u)] : 0u;
  }
};
template <class T>
RawClasses ClassesOf(const Pipeline<T>& p, uint8_t pattern) {
  return {pattern <= 3 ? p.channelTable : nullptr, pattern};
}

ClassTotals TotalsRaw(const uint32_t* sums, int32_t w, int32_t h, const RawClasses& classes);
ClassTotals TotalsPixels(const uint32_t* sums, size_t pixels);

// The plane of an RGB image's sample k: planes are R, G, B.
inline unsigned PlaneOfSample(unsigned k, bool bgr) { return bgr ? 2 - k : k; }

// A new table for the pipeline: a copy of the current one when it has the
// same layout (so the part a smaller frame leaves stays as it was), else zero.
template <class Table>
std::shared_ptr<Table> NextTable(const std::shared_ptr<const Table>& current, uint8_t planes, size_t planeSize) {
  try {
    if (current && current->planes == planes && current->planeSize == planeSize)
      return std::make_shared<Table>(*current);
    return std::make_shared<Table>(planes, planeSize);
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("CorrectionTable", "out of memory, %zu", planeSize);
    return nullptr;
  }
}

// Applies to a frame only a table that covers it.
template <class Table>
bool Covers(const std::shared_ptr<const Table>& t, uint8_t planes, int32_t w, int32_t h) {
  return t && t->planes == planes && w > 0 && h > 0 && size_t(w) * size_t(h) <= t->planeSize;
}

// Runs fn(sample, table element) over the first three samples of each
// pixel of an RGB image, each sample with the element of its colour plane.
template <class E, class Fn>
void ForEachPixelSample(uint8_t* image, int32_t w, int32_t h, unsigned step, bool bgr, const CorrectionTable<E>& t,
                        Fn&& fn) {
  const size_t stride = RowStride8(w, step);
  const E* planes[3] = {t.Plane(PlaneOfSample(0, bgr)), t.Plane(1), t.Plane(PlaneOfSample(2, bgr))};
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = image + stride * size_t(y);
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      for (unsigned k = 0; k < 3; ++k) fn(row[size_t(x) * step + k], planes[k][i]);
    }
  }
}

}  // namespace bcam
