/*
 * Holds a pipeline's vignetting settings, turns them into a correction map and applies that map to
 * image rows. The setters run under the settings lock and publish a finished map through the
 * pipeline's tables; the band step reads the map held by the frame in progress and takes no lock.
 * Stills bypass the published map and build one of their own size. The enable byte links the two
 * sides: it is written under the lock but read without it, so those accesses go through
 * atomic_ref.
 */
#include "pipeline/corrections/vignet.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "foundation/log/log.h"
#include "kernels/colour/vignetting.h"

namespace bcam {
namespace {

uint8_t& EnableByte(PlSettings& s) { return s.vignetEnable; }

// atomic_ref needs a non-const object, hence the cast, though the byte is only read. Relaxed order
// is enough because the byte is a mere switch; the band step gets its map from the frame, not by
// way of this load.
template <class T>
bool Enabled(const Pipeline<T>& p) {
  return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(p.settings.vignetEnable)).load(std::memory_order_relaxed) != 0;
}

// Under the settings lock.
template <class T>
bool BuildLocked(Pipeline<T>& p) {
  try {
    auto map = std::make_shared<VignetMap>();
    // Negative dimensions are raised to 0, as the cast to unsigned would otherwise make them huge.
    BuildVignetMap(uint32_t(std::max(p.width, 0)), uint32_t(std::max(p.height, 0)), p.settings.vignetAmount,
                   p.settings.vignetMidPoint, *map);
    // Published only when complete, so running out of memory during the build leaves the earlier
    // map in place.
    p.tables.Publish(std::shared_ptr<const VignetMap>(std::move(map)));
    return true;
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("BuildVignetMap", "out of memory, %d x %d", p.width, p.height);
    return false;
  }
}

}  // namespace

template <class T>
int PL_SetVignet(Pipeline<T>* p, double amount, double mid) {
  if (p == nullptr) return 0;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  // NaN is held at the lower limit.
  p->settings.vignetAmount = amount > 100.0 ? 100.0 : (amount >= -100.0 ? amount : -100.0);
  p->settings.vignetMidPoint = mid > 0.25 ? 0.25 : (mid >= 0.0 ? mid : 0.0);
  // While the correction is off the values are just stored; PL_EnableVignet builds from them when
  // it is switched on.
  if (Enabled(*p) && p->tables.Snapshot().vignet) BuildLocked(*p);
  return 0;
}

template <class T>
bool PL_EnableVignet(Pipeline<T>* p, bool on) {
  if (p == nullptr) return false;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  // The map comes before the byte, so a failed build returns with the switch unchanged.
  if (on && !BuildLocked(*p)) return false;
  std::atomic_ref<uint8_t>(EnableByte(p->settings)).store(on ? 1 : 0, std::memory_order_relaxed);
  return true;
}

template <class T>
bool PL_VignetEnabled(const Pipeline<T>* p) {
  return p != nullptr && Enabled(*p);
}

// The caller must hold settingsMutex; it is not recursive, so locking it here again would be an
// error. A failed build switches the correction off.
template <class T>
void RebuildVignetLocked(Pipeline<T>& p) {
  if (Enabled(p) && !BuildLocked(p))
    std::atomic_ref<uint8_t>(EnableByte(p.settings)).store(0, std::memory_order_relaxed);
}

template <class T>
bool VignetOn(Pipeline<T>& p) {
  // Both tests are needed: a frame begun before the correction was switched on may hold no map
  // although the byte is now set.
  return Enabled(p) && p.frame.vignet != nullptr;
}

template <class T>
void VignetStep(Pipeline<T>& p, T* image, int32_t w, int32_t rows, uint32_t firstRow, unsigned ch) {
  const VignetMap* map = p.frame.vignet.get();
  if (map == nullptr || image == nullptr || w < 1 || rows < 1) return;
  if constexpr (sizeof(T) == 1) {
    VignetRows8(image, uint32_t(w), uint32_t(rows), firstRow, ch, p.colorBgr != 0, *map);
  } else {
    VignetRows16(image, uint32_t(w), uint32_t(rows), firstRow, ch, p.colorBgr != 0, p.depth, *map);
  }
}

template <class T>
void VignetStillStep(Pipeline<T>& p, T* image, int32_t w, int32_t h, unsigned ch) {
  if (!Enabled(p) || image == nullptr || w < 1 || h < 1) return;
  double amount, mid;
  {
    // The lock covers just the copy, which keeps amount and mid point a matching pair; the slow
    // map build then holds up no setter.
    std::lock_guard<std::mutex> lock(p.settingsMutex);
    amount = p.settings.vignetAmount;
    mid = p.settings.vignetMidPoint;
  }
  VignetMap map;
  try {
    BuildVignetMap(uint32_t(w), uint32_t(h), amount, mid, map);
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("BuildVignetMap", "out of memory, %d x %d", w, h);
    return;
  }
  if constexpr (sizeof(T) == 1) {
    VignetRows8(image, uint32_t(w), uint32_t(h), 0, ch, p.colorBgr != 0, map);
  } else {
    VignetRows16(image, uint32_t(w), uint32_t(h), 0, ch, p.colorBgr != 0, p.depth, map);
  }
}

// Divides the byte distance from the start of the banded image by the padded row size: with rows
// of 5760 bytes, a start 576000 bytes in is row 100. Without a banded image, or for a pointer
// before it, the row is 0.
template <class T>
uint32_t BandFirstRow(const Pipeline<T>& p, const T* start, int32_t w) {
  const uint8_t* at = reinterpret_cast<const uint8_t*>(start);
  const size_t rowBytes = RowStride<T>(w, p.channels) * sizeof(T);
  if (p.bandFrame == nullptr || at < p.bandFrame || rowBytes == 0) return 0;
  return uint32_t(size_t(at - p.bandFrame) / rowBytes);
}

#define BCAM_PL_VIGNET(T)                                                              \
  template int PL_SetVignet<T>(Pipeline<T>*, double, double);                          \
  template bool PL_EnableVignet<T>(Pipeline<T>*, bool);                                \
  template bool PL_VignetEnabled<T>(const Pipeline<T>*);                               \
  template void RebuildVignetLocked<T>(Pipeline<T>&);                                  \
  template bool VignetOn<T>(Pipeline<T>&);                                             \
  template void VignetStep<T>(Pipeline<T>&, T*, int32_t, int32_t, uint32_t, unsigned); \
  template void VignetStillStep<T>(Pipeline<T>&, T*, int32_t, int32_t, unsigned);      \
  template uint32_t BandFirstRow<T>(const Pipeline<T>&, const T*, int32_t);
BCAM_PL_VIGNET(uint8_t)
BCAM_PL_VIGNET(uint16_t)
#undef BCAM_PL_VIGNET

}  // namespace bcam
