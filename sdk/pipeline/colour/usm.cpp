/*
 * Packs the sharpening values into one atomic word and sharpens frames from it. Setters store the
 * whole word at once, so a step that loads it once works with a strength, radius and threshold
 * that belong together, without a lock. The step works in three buffers owned by the pipeline, so
 * two steps must not run on one pipeline at the same time.
 */
#include "pipeline/colour/usm.h"

#include <algorithm>
#include <new>

#include "foundation/log/log.h"
#include "kernels/colour/unsharp_mask.h"

namespace bcam {

template <class T>
HRESULT PL_SetUSM(Pipeline<T>* p, uint32_t packed) {
  const uint32_t strength = packed & 0xFFFF, threshold = packed >> 24;
  uint32_t radius = (packed >> 16) & 0xFF;
  BCAM_LOG_DEBUG("PL_SetUSM", "strength = %d, radius = %d, threshold = %d", int(strength), int(radius), int(threshold));
  if (strength > 500 || radius > uint32_t(kUsmMaxRadius)) return BRISOMATCAM_E_INVALIDARG;
  if (radius == 0) radius = 2;
  // Packed again because the radius may have changed: 0x05000064 is stored as 0x05020064. A null
  // pipeline still gets the answer of the range check.
  if (p != nullptr) p->usmSetting.store(threshold << 24 | radius << 16 | strength, std::memory_order_relaxed);
  return BRISOMATCAM_S_OK;
}

template <class T>
void PL_SetUsm(Pipeline<T>& p, uint16_t strength, uint8_t radius, uint8_t threshold) {
  PL_SetUSM(&p, uint32_t(threshold) << 24 | uint32_t(radius) << 16 | strength);
}

template <class T>
void UsmStep(Pipeline<T>& p, T* frame, int32_t w, int32_t h, unsigned ch) {
  const uint32_t setting = p.usmSetting.load(std::memory_order_relaxed);
  const int32_t amount = int32_t(setting & 0xFFFF) * 128 / 100;
  if (amount == 0 || frame == nullptr || w < 1 || h < 1) return;
  const size_t samples = RowStride<T>(w, ch) * size_t(h);
  try {
    // The buffers only grow, so smaller frames reuse them. When memory runs out the frame has not
    // been touched yet and goes on unsharpened.
    for (auto* b : {&p.usmSource, &p.usmBlurred, &p.usmWork})
      if (b->size() < samples) b->resize(samples);
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("UsmStep", "out of memory, %d x %d", w, h);
    return;
  }
  // The job writes its result into the frame, so it reads the samples from this copy.
  std::copy(frame, frame + samples, p.usmSource.data());
  const UsmJob<T> job{p.usmSource.data(),
                      frame,
                      p.usmBlurred.data(),
                      p.usmWork.data(),
                      uint32_t(w),
                      uint32_t(h),
                      ch,
                      sizeof(T) == 1 ? uint8_t(8) : p.depth,
                      amount,
                      uint8_t(setting >> 16),
                      uint8_t(setting >> 24),
                      p.useVector != 0};
  UsmFrame(job);
}

#define BCAM_PL_USM(T)                                                  \
  template HRESULT PL_SetUSM<T>(Pipeline<T>*, uint32_t);                \
  template void PL_SetUsm<T>(Pipeline<T>&, uint16_t, uint8_t, uint8_t); \
  template void UsmStep<T>(Pipeline<T>&, T*, int32_t, int32_t, unsigned);
BCAM_PL_USM(uint8_t)
BCAM_PL_USM(uint16_t)
#undef BCAM_PL_USM

}  // namespace bcam
