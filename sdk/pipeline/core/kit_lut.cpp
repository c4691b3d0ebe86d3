/*
 * Prepares a look-up table with the process kit, keeps it in the caller's cache and applies it to
 * the image in place.
 */
#include "pipeline/core/kit_lut.h"

#include "pipeline/core/imaging_kit.h"

namespace bcam {

template <class T>
bool KitLut(Pipeline<T>& p, KitLutCache& cache, const T* const* tables, int count, uint32_t version, T* image,
            int32_t w, int32_t h, unsigned channels, size_t strideSamples) {
  if (!p.useKitLut) return false;
  ImagingKit& kit = Kit();
  // The key holds neither the table pointers nor the count, so new contents need a new version. A
  // null spec is never a hit: a kit that declined is asked again on the next call.
  if (!cache.spec || cache.version != version || cache.width != w || cache.height != h) {
    if constexpr (sizeof(T) == 1) {
      cache.spec = kit.MakeLut8(tables, count);
    } else {
      cache.spec = kit.MakeLut16(tables, count, 65536);
    }
    cache.version = version;
    cache.width = w;
    cache.height = h;
  }
  if (!cache.spec) return false;
  // The kit counts steps in bytes: 1920 samples of 16 bits give 3840.
  const int step = static_cast<int>(strideSamples * sizeof(T));
  if constexpr (sizeof(T) == 1) {
    return kit.ApplyLut8(*cache.spec, image, step, w, h, static_cast<int>(channels));
  } else {
    return kit.ApplyLut16(*cache.spec, image, step, w, h, static_cast<int>(channels));
  }
}

template bool KitLut<uint8_t>(Pipeline<uint8_t>&, KitLutCache&, const uint8_t* const*, int, uint32_t, uint8_t*, int32_t,
                              int32_t, unsigned, size_t);
template bool KitLut<uint16_t>(Pipeline<uint16_t>&, KitLutCache&, const uint16_t* const*, int, uint32_t, uint16_t*,
                               int32_t, int32_t, unsigned, size_t);

}  // namespace bcam
