// Black and white balance of a pipeline: the one-shot measurements over the
// ABB and AWB rectangles (software sums, or the sums a camera with its own
// image processor appends to each frame), the conversion of sums into black
// levels and white-balance gains, the raw white-balance tables and the two
// steps that apply them to a raw frame, and the pipeline side of the
// camera's balance operations.
//
// The measurements and steps run on the pipeline thread inside a frame run;
// the setters on the caller's thread. Levels, gains and raw tables are plain
// fields rewritten in place, so a frame in flight may see a mix of old and
// new values for one frame.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// Bytes of a frame's pixel data before the camera's statistics block.
uint32_t FrameBytes8(int32_t width, int32_t height, uint32_t format);
uint32_t FrameBytes16(int32_t width, int32_t height, uint32_t format);

// The measurement rectangle of a frame: the pixel rectangle moved into the
// region of interest and clipped to the frame. False when it does not fit the
// region (logged as "bad rc" under `name`) or is empty after clipping.
struct MeasureArea {
  int32_t left, top, right, bottom;  // within the frame, right and bottom excluded
  int32_t width, height;             // of the frame
};
bool MeasureAreaOf(const PlRect& rect, const PlRect* region, int32_t fullWidth, int32_t fullHeight, const char* name,
                   MeasureArea& area);
// The area divided by a software bin factor above 1, each edge made even.
MeasureArea BinArea(const MeasureArea& area, uint8_t bin);

// The channel sums (red, green, blue) and counts of one measurement over
// `rect`: from the camera's statistics block (three signed 64-bit sums at
// `statsOffset` of the block after the frame's pixel data) when `isp`, else
// counted in software: rectangle row y is row y of the frame, which holds
// the camera's rows top first. The lines "isp" or "software" go out
// under `name`. False when the rectangle does not fit or is empty.
struct BalanceSums {
  double sum[3] = {};
  uint32_t count[3] = {};
};
// A raw Bayer frame of the run's geometry (region, bin).
template <class T>
bool MeasureRaw(const Pipeline<T>& p, const PlRect& rect, const T* frame, const PlRect* region, uint8_t bin, bool isp,
                size_t statsOffset, const char* name, BalanceSums& out);
// An 8-bit colour image (rows padded to 4 bytes); one count for every
// channel. `raw`: the frame carrying the statistics block.
bool MeasureBmp(const Pipeline8& p, const PlRect& rect, const uint8_t* image, const PlRect* region, uint8_t bin,
                const uint8_t* raw, bool isp, size_t statsOffset, const char* name, BalanceSums& out);
// Bytes of pixel data before the statistics block, by the pipeline's depth.
template <class T>
uint32_t FrameBytesOf(int32_t width, int32_t height, uint32_t format) {
  return sizeof(T) == 1 ? FrameBytes8(width, height, format) : FrameBytes16(width, height, format);
}

// Black balance. The measurements set the levels from the ABB rectangle of
// the frame (raw Bayer, monochrome, or an 8-bit colour image whose raw frame
// `raw` carries the camera's statistics); levels of a channel that counted
// nothing are 0.
template <class T>
void BBInitRaw(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin);
template <class T>
void BBInitMono(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin);
void BBInitBmp(Pipeline8& p, const uint8_t* image, const PlRect* region, uint8_t bin, const uint8_t* raw);
template <class T>
void BbApplyMeans(Pipeline<T>& p, double sumR, double sumG, double sumB, uint32_t countR, uint32_t countG,
                  uint32_t countB);
// Every sample of a raw Bayer frame (rows of exactly width samples) less its
// site's level, saturating at 0; the 8-bit pipeline uses the low byte.
template <class T>
void BlackSubtractRaw(Pipeline<T>& p, T* frame, int32_t width, int32_t height, uint8_t pattern);
// The levels R, G, B (the camera object has checked them); returns 0.
template <class T>
int PL_SetBlackBalance(Pipeline<T>* p, const uint16_t levels[3]);
// Arms the one-shot black balance of the next frame; returns 0.
template <class T>
int PL_AbbOnce(Pipeline<T>* p);

// White balance. The measurements apply the gains of the AWB rectangle.
template <class T>
void WBInitRaw(Pipeline<T>& p, const T* frame, const PlRect* region, uint8_t bin);
void WBInitBmp(Pipeline8& p, const uint8_t* image, const PlRect* region, uint8_t bin, const uint8_t* raw);
// Gains from channel sums; degenerate means (or a channel that counted
// nothing) give the neutral 256, 256, 256.
template <class T>
void WbApplyMeans(Pipeline<T>& p, double sumR, double sumG, double sumB, uint32_t countR, uint32_t countG,
                  uint32_t countB);
// Stores measured gains (R, G, B; 256 = 1.0) in the camera's mode: as a
// temperature and tint, or normalised to 128 for the largest channel; the
// tables follow and the store gets the new values.
template <class T>
void ApplyWbGains(Pipeline<T>& p, const int32_t gains[3]);
// The raw tables and the camera's own processor from the working and base
// gains.
template <class T>
void PL_UpdateWbLut(Pipeline<T>& p);
// Tables of m + 1 entries (m = 2^depth - 1) for the three gain products:
// the smallest product keeps the identity, the others rise and clip at m.
template <class T>
void BuildRawWbLut(int32_t productR, int32_t productG, int32_t productB, T* tableR, T* tableG, T* tableB,
                   uint8_t depth);
// Every sample of a raw Bayer frame through its site's table.
template <class T>
void RawWbStep(Pipeline<T>& p, T* frame, int32_t width, int32_t height, uint8_t pattern);
// Hands a finished measurement to the camera: temperature and tint, or the
// three gains less 128.
template <class T>
void NotifyWhiteBalance(Pipeline<T>& p);

// The camera's white-balance operations (it has checked handle and mode).
// RGB-gain offsets, each clamped to -127..127; 0 (also on a monochrome
// model, which ignores them).
template <class T>
HRESULT PL_SetWhiteBalanceGain(Pipeline<T>* p, const int32_t offsets[3]);
// Temperature and tint: 1 when both are already set, E_NOTIMPL on a
// monochrome model, else 0.
template <class T>
HRESULT PL_SetWhiteBalanceTempTint(Pipeline<T>* p, int32_t temperature, int32_t tint);
// Arm the one-shot white balance (temperature/tint or RGB-gain mode);
// E_NOTIMPL on a monochrome model.
template <class T>
HRESULT PL_AwbOnce(Pipeline<T>* p);
template <class T>
HRESULT PL_AwbInit(Pipeline<T>* p);
// The base gains (the camera's own correction; 256 = 1.0), tables rebuilt.
template <class T>
void PL_SetBaseGains(Pipeline<T>* p, const int32_t gains[3]);

// One-shot white balance of a caller's bottom-up B,G,R bitmap in place
// (8-bit samples for depth up to 8, 16-bit samples for 9..16; rows padded to
// 4 bytes), measured over the rectangle: 0 when the image changed, 1 when
// not (bad arguments, nothing to measure, gains unusable or neutral).
int AwbOnceBitmap(void* image, int32_t width, int32_t height, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int depth);

}  // namespace bcam
