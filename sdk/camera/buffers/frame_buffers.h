// Frame-buffer records and their sizing rules.
//
// A frame moves through two stages: a FrontBuffer receives the raw frame
// from the device (grab thread or a back-end's receive thread); the pipeline
// thread turns it into a BackBuffer record (pull mode) that waits until the
// caller pulls it. The stores and queues are front_buffers.h and
// back_buffers.h; this header holds the records, the bytes-per-pixel and
// output-bits tables, the buffer-size rule table, the aligned allocation and
// the exchange offered to back-ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>

#include "camera/buffers/frame_header.h"
#include "foundation/config/option_ids.h"
#include "usb/device/cam.h"

namespace bcam {

// Pixel-format code (ePixelFormat) meaning "none" in a front buffer.
inline constexpr uint8_t kPixelFormatNone = 20;
inline constexpr uint8_t kPixelFormatCount = 20;

// Bytes per pixel of each pixel format (RAW8 .. RAW10PACK); 0 outside.
inline constexpr uint8_t kPixelFormatBytes[kPixelFormatCount] = {
    // RAW8 RAW10 RAW12 RAW14 RAW16 YUV411 VUYY YUV444 RGB888 GMCY8
    1, 2, 2, 2, 2, 2, 2, 3, 3, 1,
    // GMCY12 UYVY RAW12PACK RAW11 HDR8HL HDR10HL HDR11HL HDR12HL HDR14HL RAW10PACK
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

// The pixel-format texts are the generated table of the option ids.
static_assert(std::size(kPixelFormatNames) == kPixelFormatCount + 1);

inline uint32_t PixelFormatBytes(uint8_t format) { return format < kPixelFormatCount ? kPixelFormatBytes[format] : 0; }
inline const char* PixelFormatName(uint8_t format) {
  return format < kPixelFormatCount ? kPixelFormatNames[format] : "none";
}

// Output bits per pixel of the output formats 0..5 (RGB24, RGB48, RGB32,
// 8-bit grey, 16-bit grey, RGB64); 0 outside.
inline constexpr uint8_t kOutputFormatBits[6] = {24, 48, 32, 8, 16, 64};
inline uint32_t OutputFormatBits(uint32_t format) { return format < 6 ? kOutputFormatBits[format] : 0; }

// Row stride of n pixels of `bits` bits, padded to 4 bytes.
inline uint32_t RowStride(uint32_t n, uint32_t bits) { return (n * bits + 31) / 32 * 4; }

// Clears the bytes between the pixels and the end of each of the `height`
// rows of an image of `width` pixels of `bits` bits (rows of RowStride
// bytes), so that a delivered image carries nothing but its own frame.
void ClearRowPadding(uint8_t* image, uint32_t width, uint32_t height, uint32_t bits);

// Sets the fourth sample of every pixel of a four-sample image (rgb32,
// rgb64: `sampleBytes` 1 or 2) to 0. The pipeline's runs keep that sample as
// they find it, so a delivery sets it before the run.
void ClearFourthSamples(uint8_t* image, uint32_t width, uint32_t height, uint32_t sampleBytes);

// A dimension divided by a bin factor (1 = none); an odd quotient loses one.
inline uint32_t BinnedDimension(uint32_t n, uint32_t factor) {
  if (factor <= 1) return n;
  uint32_t q = n / factor;
  return (q & 1) ? q - 1 : q;
}

// One raw frame buffer (fields in this order).
struct FrontBuffer {
  FrontBuffer* next = nullptr;  // links in the filled or the free list;
  FrontBuffer* prev = nullptr;  // both null while in neither
  uint8_t pixelFormat = kPixelFormatNone;
  uint8_t roiFlag = 0;  // written by the parameter layer before each read
  uint8_t sensorFlag = 0;
  uint8_t snapMarker = 0;
  uint8_t binMethod = 0;
  uint8_t binFactor = 1;  // 1 = no binning
  CamRect roi;            // all zero = none
  CamRect sensor;
  uint8_t* data = nullptr;        // start of the pixels; reset to the allocation before each read
  uint8_t* allocation = nullptr;  // own memory, aligned to 256 (Windows) or 1024 (Linux)
  uint32_t capacity = 0;          // bytes allocated
  uint32_t trailerLength = 0;     // bytes after the samples (device trailer)
  FrameHeader header = {};
  // Used by network and grabber back-ends only: a back-end tag (frame
  // number or the driver's buffer reference) and a driver-facing pointer to
  // the same memory.
  uint64_t tag = 0;
  void* driverData = nullptr;
  uint8_t list = 0;  // which list holds it: 0 none, 1 free, 2 filled (store's own)
};

// One delivered frame or still (136 bytes).
struct BackBuffer {
  uint8_t* data = nullptr;       // processed frame (aligned as above), or null
  FrontBuffer* front = nullptr;  // front buffer still held (raw delivery)
  FrameHeader header = {};       // width and height as delivered
  uint8_t pixelFormat = 0;       // of raw data
  char kind = 'B';               // 'B' pool record, 'S' still with pool data, 'N' raw still
  uint8_t raw = 0;               // 1: data are raw, copied without conversion
};
static_assert(sizeof(void*) != 8 || sizeof(BackBuffer) == 136);

// The three callables a network or grabber back-end gets at open and calls
// from its own receive threads.
struct FrontBufferExchange {
  // Free front buffers.
  std::function<int32_t()> freeCount;
  // A free buffer (that very one when given, else the first), prepared for
  // a read; null on overflow.
  std::function<FrontBuffer*(FrontBuffer*)> acquire;
  // Takes a buffer back: filled = queue it for the pipeline, else free it.
  std::function<void(FrontBuffer*, bool)> done;
};

// Aligned frame memory (256 bytes on Windows, 1024 on Linux); null when out
// of memory.
uint8_t* AllocFrame(size_t bytes);
void FreeFrame(uint8_t* p);

// What the front-buffer size depends on.
struct FrontBufferSizeInput {
  uint64_t modelFlags = 0;
  uint8_t resolution = 0;  // r
  uint8_t format = 0;      // ePixelFormat
  uint32_t width = 0;      // resolution r
  uint32_t height = 0;
  uint32_t width0 = 0;  // resolution 0
  uint32_t height0 = 0;
  uint32_t maxFrameBytes = 0;  // the model's maximum frame size M
  uint8_t binH = 1;            // the device's bin factors
  uint8_t binV = 1;
};

// Forms of the front-buffer size; B = bytes per pixel of the format.
enum class FrontSizeForm : uint8_t {
  Binned,       // (w/binH x h/binV + 8192) x B
  ExactIfMax3,  // (w x h + 8192) x B when M = (w0 x h0 + 8192) x 3, else M
  ExactIfMax2,  // (w x h + 8192) x B when M = 2 x w0 x h0 + 16384, else M
  Plain,        // w x h + 8192 when r != 0 and M = w0 x h0 + 8192, else M
};

struct FrontSizeRule {
  uint64_t anyOfFlags;  // model flag bits that select the row (0 = every model)
  FrontSizeForm form;
};

inline constexpr uint64_t Bit(int n) { return 1ull << n; }

// Tried in order; the first row whose flags meet the model applies.
inline constexpr FrontSizeRule kFrontSizeRules[] = {
    // network cameras (45-48) and frame grabbers (51, 52)
    {Bit(45) | Bit(46) | Bit(47) | Bit(48) | Bit(51) | Bit(52), FrontSizeForm::Binned},
    {Bit(29) | Bit(30), FrontSizeForm::ExactIfMax3},
    {Bit(12) | Bit(13) | Bit(14) | Bit(15) | Bit(27) | Bit(28) | Bit(33) | Bit(34) | Bit(53) | Bit(55) | Bit(57),
     FrontSizeForm::ExactIfMax2},
    {0, FrontSizeForm::Plain},
};

// Bytes of one front buffer for a stream.
uint32_t FrontBufferBytes(const FrontBufferSizeInput& in);

// Bytes of one back-buffer data area for a w x h frame of `bits` output
// bits: room for the frame and for its 90-degree rotation.
uint32_t BackBufferBytes(uint32_t w, uint32_t h, uint32_t bits);

}  // namespace bcam
