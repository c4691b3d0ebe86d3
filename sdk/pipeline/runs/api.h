// The pipeline operations that the camera object calls: creation and life
// cycle, the byte-order and flag-word setters, and the frame runs.
//
// All operations take the pipeline first and exist for both instances
// (Pipeline8, Pipeline16) unless their name says otherwise. They run on the
// camera object's threads as documented in pipeline.h and never throw.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// Builds a pipeline from the record; null when width or height is below 1,
// a colour model is given a grey output format, or memory ran out. Choose T = uint8_t when the model's maximum bit depth
// or the pixel format's depth is at most 8.
template <class T>
Pipeline<T>* PL_New(const PLConfigTV7& config);
// Stops the workers and frees the pipeline; null is accepted.
template <class T>
void PL_Delete(Pipeline<T>* p);
// Starts the band workers when the camera qualifies; returns their number.
template <class T>
unsigned PL_Start(Pipeline<T>* p);
// Stops and joins the band workers and clears the worker state.
template <class T>
void PL_Stop(Pipeline<T>* p);
// B,G,R output order when `bgr`; rebuilds the channel table.
template <class T>
void PL_SetByteOrder(Pipeline<T>* p, bool bgr);
// Conversion-gain bits (flags 0..3): E_NOTIMPL on models without it.
template <class T>
HRESULT PL_SetCG(Pipeline<T>* p, uint8_t flags);
// Low-noise bit: E_NOTIMPL on models without it.
template <class T>
HRESULT PL_SetLowNoise(Pipeline<T>* p, bool on);
// Rotation of the output: 90, 180 or 270 degrees, any other angle none.
// S_FALSE when the flag word already said so, else S_OK.
template <class T>
HRESULT PL_SetRotate(Pipeline<T>* p, int angle);
// Negative output on or off; S_OK.
template <class T>
HRESULT PL_SetNegative(Pipeline<T>* p, bool on);
// Fills `block` with the set-up defaults of this pipeline's camera.
template <class T>
void PL_InitAeDefaults(Pipeline<T>* p, PlSettings* block);
// Installs the application's process or demosaic callback (null removes it).
template <class T>
void PL_SetProcessCallback(Pipeline<T>* p, PlProcessCallback callback, void* ctx);
template <class T>
void PL_SetDemosaicCallback(Pipeline<T>* p, BrisomatcamDemosaicCallback callback, void* ctx);

// Name of a pixel-format code ("unknown" beyond the table).
const char* PixelFormatName(uint32_t code);
// Significant bits per sample of a pixel-format code (8 for 8-bit and
// converted forms).
uint8_t PixelFormatDepth(uint32_t code);

// Frame runs. raw: the grabbed frame (rows of exactly width samples), worked
// on in place. out8/out16: the output image or null. region: the frame's
// region of interest or null. bin: software bin factor (0, 1 none). still:
// a snapshot frame. header: the device's frame header (flag 0x200 = dark).
void PL_RunRaw8(Pipeline8* p, uint8_t* raw, uint8_t* out8, const PlRect* region, uint8_t bin, uint8_t still,
                const VaskcamFrameHeader* header);
void PL_RunMono8(Pipeline8* p, uint8_t* raw, uint8_t* out8, const PlRect* region, uint8_t bin, uint8_t still,
                 const VaskcamFrameHeader* header);
void PL_RunRaw16(Pipeline16* p, uint16_t* raw, uint8_t* out8, uint16_t* out16, const PlRect* region, uint8_t bin,
                 uint8_t still, const VaskcamFrameHeader* header);
void PL_RunMono16(Pipeline16* p, uint16_t* raw, uint8_t* out8, uint16_t* out16, const PlRect* region, uint8_t bin,
                  uint8_t still, const VaskcamFrameHeader* header);
// image: the frame already converted to 3-byte RGB pixels, worked on in place.
void PL_RunRgb8(Pipeline8* p, uint8_t* image, const PlRect* region, uint8_t bin, const void* raw, uint8_t still,
                const VaskcamFrameHeader* header);
// One snapshot frame, raw (Bayer or mono) or already RGB in `out`. bits: the
// output forms of the video runs, 8 (grey), 24 (RGB) or 32 (RGB and a
// fourth sample, left as it is) in 8-bit samples, 16, 48 or 64 in 16-bit
// samples (16-bit pipeline only); grey from a monochrome frame only.
// rowAlign: 0 or 4 (rows padded to 4 bytes). False when it cannot.
template <class T>
bool PL_ProcessFrame(Pipeline<T>* p, T* raw, void* out, int bits, int32_t width, int32_t height, int rowAlign);

}  // namespace bcam
