// The status, arming and read-back operations of the three correction
// kinds, and the sums they share.
#include "pipeline/corrections/calibration.h"

#include <algorithm>

namespace bcam {

namespace {

// The top byte is 0xFF, as in a capture-count request, but the low 24 bits exceed 255, so the two
// commands stay distinct.
constexpr uint32_t kStatusReset = 0xFFFFFFFFu;

const char* StatusName(PlKind k) {
  static constexpr const char* kNames[] = {"PL_SetFfcStatus", "PL_SetDfcStatus", "PL_SetFpncStatus"};
  return kNames[static_cast<unsigned>(k)];
}

}  // namespace

// Treats v as a command: 0 disables, 1 enables, kStatusReset drops the ready state, and 0xFF000001
// to 0xFF0000FF set the number of frames to capture. For example, 0xFF00000A asks for 10 frames.
// Setting the number doesn't start a capture; PL_CorrectionOnce does.
template <class T>
HRESULT PL_SetCorrectionStatus(Pipeline<T>* p, PlKind k, uint32_t v) {
  BCAM_LOG_DEBUG(StatusName(k), "0x%08x", v);
  if (p == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  KindFields<T> f = Fields(*p, k);
  HRESULT hr;
  bool notify = false;
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    if (v == kStatusReset) {
      // A reset without a ready table changes nothing, returns S_FALSE and sends no notification.
      // Zeroing toCapture makes the next PL_CorrectionOnce fall back to one frame.
      if (FlagNow(f.ready)) {
        SetFlag(f.enabled, 0);
        SetFlag(f.ready, 0);
        f.capture.toCapture.store(0, std::memory_order_relaxed);
        f.capture.captured.store(0, std::memory_order_relaxed);
        notify = true;
        hr = BRISOMATCAM_S_OK;
      } else {
        hr = BRISOMATCAM_S_FALSE;
      }
    } else if (v == 1) {
      // Enabling is refused until a capture or an import has set ready.
      hr = FlagNow(f.ready) ? BRISOMATCAM_S_OK : BRISOMATCAM_E_UNEXPECTED;
      if (hr == BRISOMATCAM_S_OK) SetFlag(f.enabled, 1);
    } else if (v == 0) {
      SetFlag(f.enabled, 0);
      hr = BRISOMATCAM_S_OK;
    } else if ((v >> 24) == 0xFF && (v & 0xFFFFFF) >= 1 && (v & 0xFFFFFF) <= 255) {
      f.capture.toCapture.store(uint8_t(v), std::memory_order_relaxed);
      hr = BRISOMATCAM_S_OK;
    } else {
      hr = BRISOMATCAM_E_INVALIDARG;
    }
  }
  // Called after the mutex is released, because the mutex isn't recursive and a callback that
  // called back into these operations would deadlock.
  if (notify && f.notify) f.notify();
  return hr;
}

template <class T>
HRESULT PL_SetFfcStatus(Pipeline<T>* p, uint32_t v) {
  return PL_SetCorrectionStatus(p, PlKind::Ffc, v);
}
template <class T>
HRESULT PL_SetDfcStatus(Pipeline<T>* p, uint32_t v) {
  return PL_SetCorrectionStatus(p, PlKind::Dfc, v);
}
template <class T>
HRESULT PL_SetFpncStatus(Pipeline<T>* p, uint32_t v) {
  return PL_SetCorrectionStatus(p, PlKind::Fpnc, v);
}

// Arms a capture that Accumulate then feeds frame by frame. A frame count set earlier is kept, and
// 0 becomes 1. The sums are zeroed at their present size; Accumulate resizes them if the frame
// layout has changed.
template <class T>
HRESULT PL_CorrectionOnce(Pipeline<T>& p, PlKind k) {
  KindFields<T> f = Fields(p, k);
  std::lock_guard<std::mutex> lock(f.mutex);
  if (f.capture.toCapture.load(std::memory_order_relaxed) == 0) f.capture.toCapture.store(1, std::memory_order_relaxed);
  f.capture.captured.store(0, std::memory_order_relaxed);
  std::fill(f.capture.sums.begin(), f.capture.sums.end(), 0u);
  // Set last with release order, so the status word, which reads without the mutex, sees the
  // restarted counters once it sees this flag.
  SetFlag(f.capturing, 1);
  return BRISOMATCAM_S_OK;
}

template <class T>
HRESULT OnceFfc(Pipeline<T>& p) {
  return PL_CorrectionOnce(p, PlKind::Ffc);
}
template <class T>
HRESULT OnceDfc(Pipeline<T>& p) {
  return PL_CorrectionOnce(p, PlKind::Dfc);
}
template <class T>
HRESULT OnceFpnc(Pipeline<T>& p) {
  return PL_CorrectionOnce(p, PlKind::Fpnc);
}

// Bits 0-7 hold 0 for not ready, 1 for ready and enabled, 2 for ready but disabled. During a
// capture, bits 8-15 add the frames done and bits 16-23 the frames wanted: ready, disabled and 3
// of 10 gives 0x000A0302. No lock is taken, so the parts may stem from different moments.
template <class T>
uint32_t PL_CorrectionStatusWord(Pipeline<T>& p, PlKind k) {
  KindFields<T> f = Fields(p, k);
  uint32_t word = FlagNow(f.ready) ? (FlagNow(f.enabled) ? 1u : 2u) : 0u;
  if (FlagNow(f.capturing))
    word |= uint32_t(f.capture.captured.load(std::memory_order_relaxed)) << 8 |
            uint32_t(f.capture.toCapture.load(std::memory_order_relaxed)) << 16;
  return word;
}

template <class T>
bool CorrectionCapturing(Pipeline<T>& p, PlKind k) {
  return FlagNow(Fields(p, k).capturing) != 0;
}
template <class T>
bool CorrectionActive(Pipeline<T>& p, PlKind k) {
  KindFields<T> f = Fields(p, k);
  return FlagNow(f.enabled) && FlagNow(f.ready);
}

// Image rows advance by their stride while the sums are packed at three per pixel. Samples past
// the third are skipped, and the image's channel order is kept.
void AddPixels(uint32_t* sums, const uint8_t* image, int32_t w, int32_t h, unsigned step) {
  const size_t stride = RowStride8(w, step);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = image + stride * size_t(y);
    uint32_t* s = sums + size_t(y) * size_t(w) * 3;
    for (int32_t x = 0; x < w; ++x)
      for (unsigned k = 0; k < 3; ++k) s[size_t(x) * 3 + k] += row[size_t(x) * step + k];
  }
}

// Totals are doubles because adding many 32-bit sums could overflow 32 bits. With a single class
// only entry 0 is filled, so callers must test no more than classes.Count() entries.
ClassTotals TotalsRaw(const uint32_t* sums, int32_t w, int32_t h, const RawClasses& classes) {
  ClassTotals t;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const unsigned c = classes.Of(x, y);
      t.s[c] += sums[size_t(y) * size_t(w) + size_t(x)];
      t.c[c] += 1;
    }
  return t;
}

ClassTotals TotalsPixels(const uint32_t* sums, size_t pixels) {
  ClassTotals t;
  for (size_t i = 0; i < pixels; ++i)
    for (unsigned k = 0; k < 3; ++k) t.s[k] += sums[i * 3 + k];
  for (double& c : t.c) c = double(pixels);
  return t;
}

// The templates are defined in this unit, so other units can link only to the instantiations
// listed here; a new operation needs its own line.
#define BCAM_PL_CALIBRATION(T)                                                \
  template HRESULT PL_SetCorrectionStatus<T>(Pipeline<T>*, PlKind, uint32_t); \
  template HRESULT PL_SetFfcStatus<T>(Pipeline<T>*, uint32_t);                \
  template HRESULT PL_SetDfcStatus<T>(Pipeline<T>*, uint32_t);                \
  template HRESULT PL_SetFpncStatus<T>(Pipeline<T>*, uint32_t);               \
  template HRESULT PL_CorrectionOnce<T>(Pipeline<T>&, PlKind);                \
  template HRESULT OnceFfc<T>(Pipeline<T>&);                                  \
  template HRESULT OnceDfc<T>(Pipeline<T>&);                                  \
  template HRESULT OnceFpnc<T>(Pipeline<T>&);                                 \
  template uint32_t PL_CorrectionStatusWord<T>(Pipeline<T>&, PlKind);         \
  template bool CorrectionCapturing<T>(Pipeline<T>&, PlKind);                 \
  template bool CorrectionActive<T>(Pipeline<T>&, PlKind);
BCAM_PL_CALIBRATION(uint8_t)
BCAM_PL_CALIBRATION(uint16_t)
#undef BCAM_PL_CALIBRATION

}  // namespace bcam
