// AHD demosaic (method 3): every missing colour interpolated along rows
// and along columns, both candidates measured for local homogeneity in
// Y, Cb, Cr, each site taking the more homogeneous candidate (the vertical
// one on a tie), then one in-place median refinement of the colour
// differences in raster order. The border pass writes the two-pixel frame
// first.
//
// The candidate and colour-space images are kept as a few rolling rows:
// one raster walk works out the greens, the colours, the colour space, the
// thresholds, the counts, the choice and the refinement each a fixed number
// of rows behind the one before, so the working memory is a few rows of the
// widest frame. The frame sites of the candidate and colour-space images
// hold the border-pass pixels (and their colour-space values) every frame,
// so that the sites next to the frame are deterministic; a chroma threshold
// above the largest sample is stored as that largest sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bcam {

// Working memory of the AHD kernels, owned by one pipeline (or caller) and
// used by one frame at a time. The pipeline gives the model's largest width
// when it is created; the memory is allocated on the first frame, for the
// larger of that width and the frame's, and reused by every later frame
// (a wider frame than any before allocates again).
class AhdWork {
 public:
  void SetMaxWidth(uint32_t width) { maxWidth_ = width; }
  uint32_t MaxWidth() const { return maxWidth_; }
  // At least `bytes` bytes aligned to 64, or null when memory runs out.
  unsigned char* Get(size_t bytes);
  size_t Bytes() const { return bytes_; }

 private:
  uint32_t maxWidth_ = 0;
  std::unique_ptr<unsigned char[]> data_;
  size_t bytes_ = 0;
};

// Arguments as for the own kernels of demosaic_kernels.h, with the working
// memory first. The twins differ in which output sample holds red (B,G,R:
// sample 2; R,G,B: sample 0), which the colour space needs. useVector: the
// caller's permission to run the SSE4.1 or AVX2 build where the processor
// has it (same samples). Without working memory only the border pass runs.
void DemosaicAhd8Bgr(AhdWork& work, uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                     const uint8_t* mosaic, uint8_t* out, uint8_t depth, uint8_t samples, bool topDown,
                     size_t inStride = 0, size_t outStride = 0, bool useVector = true);
void DemosaicAhd8Rgb(AhdWork& work, uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                     const uint8_t* mosaic, uint8_t* out, uint8_t depth, uint8_t samples, bool topDown,
                     size_t inStride = 0, size_t outStride = 0, bool useVector = true);
void DemosaicAhd16Bgr(AhdWork& work, uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                      const uint16_t* mosaic, uint16_t* out, uint8_t depth, uint8_t samples, bool topDown,
                      size_t inStride = 0, size_t outStride = 0, bool useVector = true);
void DemosaicAhd16Rgb(AhdWork& work, uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                      const uint16_t* mosaic, uint16_t* out, uint8_t depth, uint8_t samples, bool topDown,
                      size_t inStride = 0, size_t outStride = 0, bool useVector = true);

}  // namespace bcam
