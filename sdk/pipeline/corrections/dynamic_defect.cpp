/*
 * Keeps the two thresholds of the dynamic defect correction and runs the kernel with them on RGB
 * or monochrome images. The setter stores them atomically, and the frame steps load them afresh
 * for each image, so a change takes effect from the next image without a lock. With both at 0 the
 * image is left untouched.
 */
#include "pipeline/corrections/dynamic_defect.h"

#include <atomic>

#include "foundation/log/log.h"
#include "kernels/defects/dynamic_defect.h"

namespace bcam {

namespace {

template <class T>
void Thresholds(Pipeline<T>& p, uint8_t& t1, uint8_t& t2) {
  t1 = std::atomic_ref<uint8_t>(p.settings.defectT1).load(std::memory_order_relaxed);
  t2 = std::atomic_ref<uint8_t>(p.settings.defectT2).load(std::memory_order_relaxed);
}

}  // namespace

template <class T>
HRESULT PL_SetDynamicDefect(Pipeline<T>* p, uint16_t t1, uint16_t t2, const DynamicDefectForward& forward) {
  if (t1 > 100 || t2 > 100) {
    BCAM_LOG_ERROR("SetDynamicDefect", "out of range, %hu, %hu", t1, t2);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (p == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  uint8_t old1, old2;
  Thresholds(*p, old1, old2);
  // Unchanged values end here, so the camera is not sent the same pair again.
  if (old1 == t1 && old2 == t2) {
    BCAM_LOG_DEBUG("PL_SetDynamicDefect", "sfalse, %hu, %hu", t1, t2);
    return BRISOMATCAM_S_FALSE;
  }
  // These are two separate stores: a frame that starts between them runs with the new t1 and the
  // old t2.
  std::atomic_ref<uint8_t>(p->settings.defectT1).store(uint8_t(t1), std::memory_order_relaxed);
  std::atomic_ref<uint8_t>(p->settings.defectT2).store(uint8_t(t2), std::memory_order_relaxed);
  BCAM_LOG_DEBUG("PL_SetDynamicDefect", "%hu, %hu", t1, t2);
  // The pipeline's thresholds are already stored, so they stay changed even when forward returns
  // an error.
  if (p->device.hwDefect && forward) return forward(t1, t2);
  return BRISOMATCAM_S_OK;
}

template <class T>
void DynamicDefectRgb(Pipeline<T>& p, T* image, int32_t w, int32_t h, unsigned channels) {
  uint8_t t1, t2;
  Thresholds(p, t1, t2);
  if ((t1 == 0 && t2 == 0) || image == nullptr || channels < 3) return;
  DynamicDefect(image, w, h, RowStride<T>(w, channels), channels, 3, t1, t2);
}

template <class T>
void DynamicDefectMono(Pipeline<T>& p, T* frame, int32_t w, int32_t h) {
  uint8_t t1, t2;
  Thresholds(p, t1, t2);
  if ((t1 == 0 && t2 == 0) || frame == nullptr) return;
  // Monochrome rows have no padding, unlike the RGB rows above. A negative width becomes 0, as the
  // cast would make it a huge stride.
  DynamicDefect(frame, w, h, size_t(w > 0 ? w : 0), 1, 1, t1, t2);
}

#define BCAM_PL_DYNAMIC_DEFECT(T)                                                                         \
  template HRESULT PL_SetDynamicDefect<T>(Pipeline<T>*, uint16_t, uint16_t, const DynamicDefectForward&); \
  template void DynamicDefectRgb<T>(Pipeline<T>&, T*, int32_t, int32_t, unsigned);                        \
  template void DynamicDefectMono<T>(Pipeline<T>&, T*, int32_t, int32_t);
BCAM_PL_DYNAMIC_DEFECT(uint8_t)
BCAM_PL_DYNAMIC_DEFECT(uint16_t)
#undef BCAM_PL_DYNAMIC_DEFECT

}  // namespace bcam
