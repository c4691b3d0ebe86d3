// Flat-field, dark-field and fixed-pattern-noise correction of a pipeline.
//
// Each kind learns its table from N captured frames: OnceFfc (OnceDfc,
// OnceFpnc) arms a capture, every frame of a matching run is summed per
// sample, and the frame that brings the count to N builds the table (gains
// of 4096 = 1.0 that scale each pixel to the mean of its colour class; the
// average dark frame and its hot pixels; signed offsets from the class
// mean). The status operation switches a ready table on and off, sets N or
// makes the table invalid:
//   0xFFFFFFFF  reset: a ready table becomes invalid (0), else nothing (1)
//   1           on: 0 when ready, else E_UNEXPECTED
//   0           off: 0
//   0xFF00000n  frames to capture n = 1..255: 0 (a capture continues)
//   other       E_INVALIDARG, nothing changed
// The kind's notification (the camera's flat-field, dark-field or
// fixed-pattern event) follows every summed frame, a reset of a ready table
// and an import into a kind that was not ready; it is always made after the
// kind's mutex is released, so a handler may call these operations again.
//
// Threads: the frame runs sum and apply on the pipeline thread; the status,
// arming, import and export come from application threads. Each kind's
// mutex guards its capture state; no operation holds two kinds' mutexes. The
// apply steps take no lock: they load the kind's table once per frame.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

enum class PlKind : uint8_t { Ffc, Dfc, Fpnc };

template <class T>
HRESULT PL_SetFfcStatus(Pipeline<T>* p, uint32_t value);
template <class T>
HRESULT PL_SetDfcStatus(Pipeline<T>* p, uint32_t value);
template <class T>
HRESULT PL_SetFpncStatus(Pipeline<T>* p, uint32_t value);
template <class T>
HRESULT PL_SetCorrectionStatus(Pipeline<T>* p, PlKind kind, uint32_t value);

// Arms a capture: N becomes 1 when it was 0, the sums start again from 0.
template <class T>
HRESULT OnceFfc(Pipeline<T>& p);
template <class T>
HRESULT OnceDfc(Pipeline<T>& p);
template <class T>
HRESULT OnceFpnc(Pipeline<T>& p);
template <class T>
HRESULT PL_CorrectionOnce(Pipeline<T>& p, PlKind kind);

// The status word, read without the lock: bits 0..7 are 0 without a table,
// 1 ready and enabled, 2 ready and not enabled; while a capture is armed bits
// 8..15 hold the frames captured and bits 16..23 the frames to capture.
template <class T>
uint32_t PL_CorrectionStatusWord(Pipeline<T>& p, PlKind kind);

// The run's tests: a capture is armed; the correction is enabled and ready.
template <class T>
bool CorrectionCapturing(Pipeline<T>& p, PlKind kind);
template <class T>
bool CorrectionActive(Pipeline<T>& p, PlKind kind);

// Frame steps of the runs, in run order. Raw frames have rows of exactly w
// samples; `pattern` is the Bayer code of the frame (4 in the mono runs);
// RGB images have pixels of the pipeline's channel count in rows padded to
// 4 bytes.
template <class T>
void FfcAccumulateRaw(Pipeline<T>& p, const T* frame, int32_t w, int32_t h, uint8_t pattern);
template <class T>
void FfcAccumulateMono(Pipeline<T>& p, const T* frame, int32_t w, int32_t h);
void FfcAccumulateBmp(Pipeline8& p, const uint8_t* image, int32_t w, int32_t h);
template <class T>
void FfcApply(Pipeline<T>& p, T* frame, int32_t w, int32_t h);
void FfcApplyBmp(Pipeline8& p, uint8_t* image, int32_t w, int32_t h);

template <class T>
void DfcAccumulateRaw(Pipeline<T>& p, const T* frame, int32_t w, int32_t h, uint8_t pattern);
void DfcAccumulateBmp(Pipeline8& p, const uint8_t* image, int32_t w, int32_t h);
template <class T>
void DfcSubtract(Pipeline<T>& p, T* frame, int32_t w, int32_t h);
void DfcSubtractBmp(Pipeline8& p, uint8_t* image, int32_t w, int32_t h);
// The hot pixels of the dark frame, repaired from their four neighbours at
// distance 1 (monochrome camera) or 2, when EnableDefect has the software bit
// and the defect switch is on. Pixels whose neighbours fall outside the
// frame (a list made for a larger frame) are left.
template <class T>
void DfcHotPixelFix(Pipeline<T>& p, T* frame, int32_t w, int32_t h);
// Replaces the hot-pixel list from a dark table of w x h, unless its
// weighted mean is above 64 << (depth - 8) (too bright for a dark frame).
template <class T>
void DfcHotPixels(Pipeline<T>& p, const T* dark, int32_t w, int32_t h, uint8_t pattern);

template <class T>
void FpncAccumulateRaw(Pipeline<T>& p, const T* frame, int32_t w, int32_t h, uint8_t pattern);
template <class T>
void FpncAccumulateMono(Pipeline<T>& p, const T* frame, int32_t w, int32_t h);
void FpncAccumulateBmp(Pipeline8& p, const uint8_t* image, int32_t w, int32_t h);
template <class T>
void FpncApply(Pipeline<T>& p, T* frame, int32_t w, int32_t h);
void FpncApplyBmp(Pipeline8& p, uint8_t* image, int32_t w, int32_t h);

// The table computations of a monochrome capture from w x h sums (false, and
// nothing written, when the sums add up to 0): gains 4096 x S / (w x h x
// max(sum, 1)) truncated and limited to (2^32 - 1) >> depth; offsets
// trunc(sum / frames - S / (frames x w x h)) (also false for 0 frames).
bool ComputeFfcGains(const uint32_t* sums, int32_t w, int32_t h, uint8_t depth, uint32_t* gains);
bool ComputeFpncOffsets(const uint32_t* sums, int32_t w, int32_t h, uint32_t frames, int32_t* offsets);
// The end steps of a monochrome capture, under the kind's mutex.
template <class T>
void BuildFfcTable(Pipeline<T>& p, int32_t w, int32_t h);
template <class T>
void BuildFpncTable(Pipeline<T>& p, int32_t w, int32_t h);

}  // namespace bcam
