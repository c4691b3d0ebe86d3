// The sizes a stream engine fixes at construction, from the camera
// description and the stream's resolution and pixel format, and the check
// of a received frame's length against its front buffer.
#pragma once

#include <cstdint>

namespace bcam {

// Bytes of an image of `pixels` pixels in pixel format `pixfmt`: 3 per pixel
// for YUV444 and RGB888; RAW12PACK (3P/2 + 15) and RAW10PACK (10P/8 + 15)
// rounded down to a multiple of 16; 2 for formats above 8 bits and for VUYY
// and UYVY; else 1.
uint64_t GigeImageBytes(uint8_t pixfmt, uint64_t pixels);

struct GigeStreamSizes {
  uint64_t image = 0;   // image bytes of a frame of the resolution (not of the ROI)
  uint64_t fsize = 0;   // the largest frame: image + the larger of extrabytes and 8192
  uint32_t maxnum = 0;  // packets one frame may hold: (fsize / dsize + 35) rounded down to a multiple of 32
  uint32_t gsize = 0;   // bytes of one packet buffer: hsize + dsize + 64
  uint32_t pnum = 0;    // packets of a frame without slack (logged)
  uint64_t mem = 0;     // bytes of the packet pool: maxnum x gsize x 4
  int32_t tick = 1;     // packets between two progress stamps of a frame
};

// False when the sizes do not fit the engine's 32-bit counts (a camera
// describing an impossible frame).
bool GigeComputeStreamSizes(uint32_t width, uint32_t height, uint8_t pixfmt, uint32_t extrabytes, int hsize, int dsize,
                            GigeStreamSizes& out);

// Receive buffer (MiB) of a stream socket, by the camera's model flags and
// the adapter's link speed in Mbit/s: four-socket cameras 24 up to 10000,
// else 40; flag bit 46: 8 from 1000, 12 from 2000, 16 from 5000, 24 below
// 1000 or from 10000; flag bit 47: 8 from 1000, 12 from 2000, 16 otherwise;
// any other camera 8.
int GigeReceiveBufferMiB(uint64_t modelFlags, int speedMbps);

// The frame length check of a received frame of `received` bytes whose
// image takes `image` bytes (as its front buffer's pixel format and ROI give
// it), for a camera trailer of `extrabytes`. Exactly image + extrabytes: the
// trailer count `*trailer` becomes extrabytes. Below the image, or more than
// 8192 bytes beyond it: logged ("fix_extrabytes"), 0 and no trailer.
// Otherwise the trailer count is the bytes beyond the image. Answers the
// accepted length.
uint32_t GigeFixExtrabytes(uint32_t received, uint32_t image, uint32_t extrabytes, uint32_t frame, uint32_t* trailer);

}  // namespace bcam
