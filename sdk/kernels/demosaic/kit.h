// The imaging-kit seam of the demosaic step: whole-frame Bayer conversions
// that an accelerated library may offer. Every operation returns true when
// the kit did the work; a declined operation sends the caller to the own
// kernels. Steps are in bytes and may be negative (destination given at its
// last row for bottom-up output). No build carries a kit yet: the null kit
// declines everything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// Bayer-grid code of the kit: 0 = B G / G R, 1 = R G / G B, 2 = G B / R G,
// 3 = G R / B G (first row / second row).
struct KitBayer {
  const void* src;
  ptrdiff_t srcStep;
  uint32_t width, height;
  int grid;
  unsigned bits;  // 8 or 16 bits per sample
};

class DemosaicKit {
 public:
  virtual ~DemosaicKit() = default;
  // One channel to three (R,G,B), interpolation 0.
  virtual bool CfaToRgb(const KitBayer& in, void* dst, ptrdiff_t dstStep) = 0;
  // VNG to four channels B,G,R,A with per-channel scale.
  virtual bool Vng(const KitBayer& in, void* dst, ptrdiff_t dstStep, const float scale[4]) = 0;
  // AHD to three channels (R,G,B) with a work buffer.
  virtual bool Ahd(const KitBayer& in, void* dst, ptrdiff_t dstStep, void* work, ptrdiff_t workStep) = 0;
  // Channel copy of width x height pixels from 3 to 4 samples (the fourth
  // destination sample untouched) or from 4 to 3 (the fourth dropped).
  virtual bool CopyChannels(unsigned bits, const void* src, ptrdiff_t srcStep, unsigned srcChannels, void* dst,
                            ptrdiff_t dstStep, unsigned dstChannels, uint32_t width, uint32_t height) = 0;
};

// The kit of this build: declines every operation.
DemosaicKit& NullDemosaicKit();

// Grid tables by pattern code: grid B describes the mosaic unchanged, grid A
// with red and blue exchanged.
constexpr int kKitGridA[4] = {2, 0, 1, 3};
constexpr int kKitGridB[4] = {3, 1, 0, 2};

}  // namespace bcam
