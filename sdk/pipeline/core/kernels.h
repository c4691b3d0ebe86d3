// Call points of the pixel kernels that live outside the pipeline: the
// built-in demosaic, the output stage (mirror, pseudo colour, negative,
// rotation), the 16-to-8-bit reduction and the software binning.
//
// The table is filled with the kernels of this build on its first use (by
// the first pipeline or the first test that looks at it), never by the order
// of static initialisation; the pipeline reads it at each step. Tests may
// replace entries while no pipeline runs. An empty entry means "no kernel":
// the step leaves the frame as it is.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "kernels/demosaic/ahd.h"
#include "kernels/geometry/output_stage.h"
#include "kernels/colour/pseudo_colour.h"

namespace bcam {

// Work memory owned by one pipeline and freed with it. The rotation scratch
// and the AHD working memory are sized by PL_New (frame and model's largest
// frame) and allocated on their first use; the other buffers are sized by
// the kernels as they need. Used by one frame at a time.
struct PlScratch {
  RotateScratch rotate;
  AhdWork ahd;
  std::vector<uint8_t> buffers[8];
};

// One built-in demosaic of a whole frame. The process callback ('D') and a
// user demosaic callback are handled by the pipeline before this is called.
template <class T>
struct DemosaicJob {
  T* mosaic;  // width x height samples, rows unpadded, top row first
  T* out;     // height rows of width pixels, rows padded to 4 bytes
  int32_t width;
  int32_t height;
  uint8_t pattern;              // 0..3, already shifted to the frame's first site
  const uint8_t* channelTable;  // the pipeline's 16-byte BayerChannelTable
  uint8_t method;               // 0 bilinear, 1 VNG, 2 gradient, 3 AHD, 4 kit CFA
  uint8_t depth;                // significant bits per sample
  uint8_t channels;             // 3 or 4 samples per output pixel
  bool topDown;                 // output row r = mosaic row r (else height-1-r)
  bool bgr;                     // B,G,R output order
  bool useKit;                  // the pipeline's imaging-kit switch
  uint8_t* kitScratch;          // null unless the kit switch is on
  uint8_t* kitWork;
  PlScratch* scratch;
  bool useVector;  // the pipeline's vector switch, fixed at its creation
};

// The output stage of one finished frame. Each present image receives every
// operation; image16 holds `depth`-bit samples. The flip byte and the flag
// word are the pipeline's own fields, read as each operation starts.
struct OutputJob {
  uint8_t* image8;    // 8-bit image or null
  uint16_t* image16;  // 16-bit image or null
  int32_t width;
  int32_t height;
  uint8_t channels;       // 1, 3 or 4
  uint8_t depth;          // 8 in the 8-bit pipeline
  const uint8_t* flip;    // bit 0 horizontal, bit 1 vertical
  const uint32_t* flags;  // the settings flag word (negative, rotation)
  bool mono;              // the monochrome setting
  int8_t pseudoMap;       // pseudo-colour selector of the settings block
  bool useKit;
  bool useVector;
  const std::atomic<uint8_t>* stop;  // tested before each operation
  PlScratch* scratch;
  const PseudoPalettes* pseudo;  // the frame's palettes; null or inactive: none
  const double* luma[3];         // 0.299 v, 0.587 v, 0.114 v per sample value
  bool bgr;                      // B,G,R sample order
  // Not null: image8 is a work copy, and the rotation writes the finished
  // image here (turned, or as it is when no rotation is set by then); a stop
  // before the rotation leaves this image unwritten.
  uint8_t* finish8 = nullptr;
};

struct PlKernelTable {
  void (*demosaic8)(const DemosaicJob<uint8_t>& job) = nullptr;
  void (*demosaic16)(const DemosaicJob<uint16_t>& job) = nullptr;
  // Returns the stop byte when it stopped early, else 0.
  uint8_t (*outputStage)(const OutputJob& job) = nullptr;
  // dest = source >> (depth - 8), low 8 bits; rows padded by each type's rule.
  void (*ushortToByte)(const uint16_t* src, uint8_t* dst, int32_t width, int32_t height, int channels, int depth,
                       bool useVector) = nullptr;
  // In-place software binning of a raw frame (called by the camera object):
  // true with the binned size when the format and factor are handled, else
  // false with the frame unchanged.
  bool (*binFrame)(void* frame, uint32_t width, uint32_t height, uint8_t factor, uint8_t method, uint8_t pixelFormat,
                   uint8_t bayer, uint32_t* outWidth, uint32_t* outHeight) = nullptr;
};

// The table, filled with BuiltInKernels() on first use.
PlKernelTable& PlKernels();
// The kernels of this build (pl_kernel_bindings.cpp).
PlKernelTable BuiltInKernels();

}  // namespace bcam
