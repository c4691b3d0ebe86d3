// Call points of the pixel kernels that live outside the pipeline: the
// built-in demosaic, the output stage (mirror, pseudo colour, negative,
// rotation), the 16-to-8-bit reduction and the software binning.
//
// The kernels fill the table once, at library load (static registration),
// before any pipeline exists; the pipeline reads it at each step. An empty
// entry means "no kernel": the step leaves the frame as it is.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace bcam {

// Work memory owned by one pipeline and freed with it; the kernels size the
// buffers as they need (rotation scratch, the own AHD buffers ...). Used by
// one frame at a time.
struct PlScratch {
  std::vector<uint8_t> rotate;
  std::vector<uint8_t> buffers[8];
};

// One built-in demosaic of a whole frame. The process callback ('D') and a
// user demosaic callback are handled by the pipeline before this is called.
template <class T>
struct DemosaicJob {
  const T* mosaic;             // width x height samples, rows unpadded, top row first
  T* out;                      // height rows of width pixels, rows padded to 4 bytes
  int32_t width;
  int32_t height;
  uint8_t pattern;             // 0..3, already shifted to the frame's first site
  const uint8_t* channelTable; // the pipeline's 16-byte BayerChannelTable
  uint8_t method;              // 0 bilinear, 1 VNG, 2 gradient, 3 AHD, 4 kit CFA
  uint8_t depth;               // significant bits per sample
  uint8_t channels;            // 3 or 4 samples per output pixel
  bool topDown;                // output row r = mosaic row r (else height-1-r)
  bool bgr;                    // B,G,R output order
  bool useKit;                 // the pipeline's imaging-kit switch
  uint8_t* kitScratch;         // null unless the kit switch is on
  uint8_t* kitWork;
  PlScratch* scratch;
};

// The output stage of one finished frame. Each present image receives every
// operation; image16 holds `depth`-bit samples.
struct OutputJob {
  uint8_t* image8;             // 8-bit image or null
  uint16_t* image16;           // 16-bit image or null
  int32_t width;
  int32_t height;
  uint8_t channels;            // 1, 3 or 4
  uint8_t depth;               // 8 in the 8-bit pipeline
  uint8_t flip;                // bit 0 horizontal, bit 1 vertical
  uint32_t flags;              // the settings flag word (negative, rotation)
  bool mono;                   // the monochrome setting
  int8_t pseudoMap;            // pseudo-colour selector of the settings block
  bool useKit;
  bool useVector;
  int32_t frameWidth;          // the pipeline's frame size and the model's
  int32_t frameHeight;         // largest frame: the rotation scratch covers
  int32_t modelMaxWidth;       // all four products
  int32_t modelMaxHeight;
  const std::atomic<uint8_t>* stop;  // tested before each operation
  PlScratch* scratch;
};

struct PlKernelTable {
  void (*demosaic8)(const DemosaicJob<uint8_t>& job) = nullptr;
  void (*demosaic16)(const DemosaicJob<uint16_t>& job) = nullptr;
  // Returns the stop byte when it stopped early, else 0.
  uint8_t (*outputStage)(const OutputJob& job) = nullptr;
  // dest = source >> (depth - 8), low 8 bits; rows padded by each type's rule.
  void (*ushortToByte)(const uint16_t* src, uint8_t* dst, int32_t width, int32_t height, int channels,
                       int depth, bool useVector) = nullptr;
  // In-place software binning of a raw frame (called by the camera object).
  void (*binFrame)(void* frame, uint32_t width, uint32_t height, uint8_t factor, uint8_t method,
                   uint8_t pixelFormat, uint8_t bayer) = nullptr;
};

PlKernelTable& PlKernels();

}  // namespace bcam
