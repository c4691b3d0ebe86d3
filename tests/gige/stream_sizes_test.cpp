// The sizes a stream engine fixes at construction, the socket buffer table
// and the frame length check.
#include <gtest/gtest.h>

#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "gige/admission/flags.h"
#include "gige/stream/sizes.h"

namespace bcam {
namespace {

TEST(GigeStreamSizes, FromTheResolutionFormatAndPacketSize) {
  GigeStreamSizes s;
  ASSERT_TRUE(GigeComputeStreamSizes(640, 480, 0, 128, 16, 1408, s));
  EXPECT_EQ(s.image, 307200u);
  EXPECT_EQ(s.fsize, 307200u + 8192);  // the trailer is below the 8192 bytes of slack
  EXPECT_EQ(s.maxnum, 256u);           // (224 + 35) rounded down to 32
  EXPECT_EQ(s.gsize, 1488u);
  EXPECT_EQ(s.pnum, 219u);
  EXPECT_EQ(s.mem, 256u * 1488 * 4);
  ASSERT_TRUE(GigeComputeStreamSizes(640, 480, 2, 10000, 18, 8800, s));
  EXPECT_EQ(s.image, 614400u);
  EXPECT_EQ(s.fsize, 624400u);
  EXPECT_EQ(s.gsize, 18u + 8800 + 64);
  // A frame whose numbers do not fit 32 bits is refused.
  EXPECT_FALSE(GigeComputeStreamSizes(0xffffffffu, 0xffffffffu, 8, 0, 16, 1408, s));
  EXPECT_FALSE(GigeComputeStreamSizes(640, 480, 0, 0, 16, 0, s));
}

TEST(GigeStreamSizes, ImageBytesByPixelFormat) {
  struct Case {
    uint8_t format;
    uint64_t pixels, bytes;
  };
  for (const Case& c : {Case{0, 100, 100}, Case{2, 100, 200}, Case{6, 100, 200}, Case{11, 100, 200}, Case{7, 100, 300},
                        Case{8, 100, 300}, Case{12, 100, 160}, Case{19, 100, 128}, Case{5, 100, 100}})
    EXPECT_EQ(GigeImageBytes(c.format, c.pixels), c.bytes) << int(c.format);
}

TEST(GigeStreamSizes, ReceiveBufferByCameraAndLinkSpeed) {
  struct Case {
    uint64_t flags;
    int speed, mib;
  };
  const uint64_t four = MODEL_FLAG_GIGE_FOUR_SOCKETS, b46 = MODEL_FLAG_GIGE_LINK46, b47 = MODEL_FLAG_GIGE_LINK47;
  for (const Case& c : {Case{four, 10000, 24}, Case{four, 25000, 40}, Case{b46, 2500, 12}, Case{b46, 100, 24},
                        Case{b46, 1000, 8}, Case{b46, 5000, 16}, Case{b46, 10000, 24}, Case{b47, 1500, 8},
                        Case{b47, 4999, 12}, Case{b47, 5000, 16}, Case{b47 | b46, 100, 24}, Case{0, 1000, 8}})
    EXPECT_EQ(GigeReceiveBufferMiB(c.flags | MODEL_FLAG_GIGE, c.speed), c.mib) << c.flags << " " << c.speed;
}

TEST(GigeStreamSizes, FrameLengthCheck) {
  const uint32_t e = 100 * 10;
  struct Case {
    uint32_t received, length, trailer;
  };
  for (const Case& c : {Case{e + 64, e + 64, 64}, Case{e + 8192, e + 8192, 8192}, Case{e + 8193, 0, 0},
                        Case{e - 1, 0, 0}, Case{e, e, 0}, Case{e + 10, e + 10, 10}}) {
    uint32_t trailer = 999;
    EXPECT_EQ(GigeFixExtrabytes(c.received, e, 64, 1, &trailer), c.length) << c.received;
    EXPECT_EQ(trailer, c.trailer) << c.received;
  }
}

// The camera layer's view of its front buffers: the image size by the
// buffer's pixel format (a trailer of an earlier frame not counted), and the
// frame number and trailer written back.
TEST(GigeStreamSizes, FrontBufferViewOfTheEngine) {
  FrontBuffer b;
  b.data = b.allocation = reinterpret_cast<uint8_t*>(&b);
  b.capacity = 4096;
  b.pixelFormat = 0;
  b.trailerLength = 999;
  std::vector<uint32_t> done;
  const GigeFrameCallbacks f = GigeFrameCallbacksOf(
      {[] { return 1; }, [&](FrontBuffer*) { return &b; }, [&](FrontBuffer*, uint32_t n, bool) { done.push_back(n); }});
  const GigeFrameSlot slot = f.acquire(nullptr);
  EXPECT_EQ(slot.buffer, &b);
  EXPECT_EQ(slot.data, b.data);
  EXPECT_EQ(slot.capacity, 4096u);
  EXPECT_EQ(f.imageBytes(&b, 100, 10), 1000u);
  b.pixelFormat = 2;  // two bytes a pixel
  EXPECT_EQ(f.imageBytes(&b, 100, 10), 2000u);
  f.done(&b, GigeFrameEnd{2064, 64, 7, false});
  EXPECT_EQ(b.tag, 7u);
  EXPECT_EQ(b.trailerLength, 64u);
  f.done(&b, GigeFrameEnd{0, 0, 8, false});
  EXPECT_EQ(b.tag, 7u) << "a dropped frame keeps the buffer's tag";
  EXPECT_EQ(b.trailerLength, 0u);
  EXPECT_EQ(done, (std::vector<uint32_t>{2064, 0}));
}

}  // namespace
}  // namespace bcam
