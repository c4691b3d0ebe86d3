// Pulls through the C interface on a camera object whose back-buffer queues
// the test fills itself (no streaming threads): record copies of exactly 24,
// 40 or 104 bytes on success only, the bit-depth and row-pitch checks, the
// conversions and the wait.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "object/object_fixture.h"
#include "port/clock.h"

namespace bcam::test {
namespace {

class PullTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    cam->running = 1;
    cam->eventLoop = 1;
  }
  // Queues a processed frame of w x h pixels in output format e whose bytes
  // are 1, 2, 3 ...; its header has a pattern in every byte after the size.
  void Queue(BackBuffers::Queue q, uint32_t w, uint32_t h, uint32_t e, char kind = 'B') {
    cam->Layer()->rgbFormat = e;
    BackBuffer r;
    const uint32_t bytes = RowStride(w, OutputFormatBits(e)) * h;
    r.data = AllocFrame(bytes);
    for (uint32_t i = 0; i < bytes; ++i) r.data[i] = uint8_t(i + 1);
    uint8_t* hb = reinterpret_cast<uint8_t*>(&r.header);
    for (size_t i = 0; i < sizeof r.header; ++i) hb[i] = uint8_t(0xA0 + i);
    r.header.width = w;
    r.header.height = h;
    r.kind = kind;
    cam->Back().push_backbuffer(q, r);
  }
  size_t Queued(BackBuffers::Queue q) { return cam->Back().Size(q); }

  uint8_t pixels[4096];
};

// The caller's record area and what follows it.
struct Guarded {
  Guarded() { std::memset(bytes, 0xCD, sizeof bytes); }
  alignas(8) uint8_t bytes[160];
  size_t Untouched() const {  // first changed byte from the end
    size_t n = sizeof bytes;
    while (n > 0 && bytes[n - 1] == 0xCD) --n;
    return n;
  }
};

TEST_F(PullTest, RecordsGetExactlyTheirPrefixOnSuccess) {
  struct Case {
    const char* name;
    size_t size;
    HRESULT (*pull)(HVaskcam, void*, void*);
  } cases[] = {
      {"V2", 24,
       [](HVaskcam h, void* d, void* r) {
         return Brisomatcam_PullImageV2(h, d, 24, static_cast<VaskcamFrameInfoV2*>(r));
       }},
      {"RowPitchV2", 24,
       [](HVaskcam h, void* d, void* r) {
         return Brisomatcam_PullImageWithRowPitchV2(h, d, 24, 0, static_cast<VaskcamFrameInfoV2*>(r));
       }},
      {"V3", 40,
       [](HVaskcam h, void* d, void* r) {
         return Brisomatcam_PullImageV3(h, d, 0, 24, 0, static_cast<VaskcamFrameInfoV3*>(r));
       }},
      {"WaitV3", 40,
       [](HVaskcam h, void* d, void* r) {
         return Brisomatcam_WaitImageV3(h, 10, d, 0, 24, 0, static_cast<VaskcamFrameInfoV3*>(r));
       }},
      {"V4", 104,
       [](HVaskcam h, void* d, void* r) {
         return Brisomatcam_PullImageV4(h, d, 0, 24, 0, static_cast<VaskcamFrameInfoV4*>(r));
       }},
      {"WaitV4", 104,
       [](HVaskcam h, void* d, void* r) {
         return Brisomatcam_WaitImageV4(h, 10, d, 0, 24, 0, static_cast<VaskcamFrameInfoV4*>(r));
       }},
      {"Ext", 112,
       [](HVaskcam h, void* d, void* r) {
         return DllPullImageExt(h, d, 0, 24, 0, static_cast<VaskcamFrameHeader*>(r));
       }},
  };
  for (const Case& c : cases) {
    Guarded empty;
    const HRESULT none = std::strncmp(c.name, "Wait", 4) == 0 ? BRISOMATCAM_E_TIMEOUT : BRISOMATCAM_E_PENDING;
    EXPECT_EQ(c.pull(h, pixels, empty.bytes), none) << c.name;
    EXPECT_EQ(empty.Untouched(), 0u) << c.name;

    Queue(BackBuffers::Video, 4, 2, 0);
    Guarded got;
    ASSERT_EQ(c.pull(h, pixels, got.bytes), BRISOMATCAM_S_OK) << c.name;
    EXPECT_EQ(got.Untouched(), c.size) << c.name;
    const uint32_t* words = reinterpret_cast<const uint32_t*>(got.bytes);
    EXPECT_EQ(words[0], 4u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(got.bytes[c.size - 1], uint8_t(0xA0 + c.size - 1)) << c.name;
    EXPECT_EQ(Queued(BackBuffers::Video), 0u);
    EXPECT_EQ(Queued(BackBuffers::Free), 1u);  // the record went back to the pool
    cam->Back().free_backbuffer();
  }
}

TEST_F(PullTest, FailuresLeaveTheCallersRecordsAndSizesUntouched) {
  cam->running = 0;
  Queue(BackBuffers::Video, 4, 2, 0);
  Guarded v4;
  EXPECT_EQ(Brisomatcam_PullImageV4(h, pixels, 0, 24, 0, reinterpret_cast<VaskcamFrameInfoV4*>(v4.bytes)),
            BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(v4.Untouched(), 0u);
  unsigned w = 77, hh = 88;
  EXPECT_EQ(Brisomatcam_PullImage(h, pixels, 24, &w, &hh), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(w, 77u);
  EXPECT_EQ(hh, 88u);
  Guarded sync;
  EXPECT_LT(Brisomatcam_TriggerSyncV4(h, 0, pixels, 24, 0, reinterpret_cast<VaskcamFrameInfoV4*>(sync.bytes)), 0);
  EXPECT_EQ(sync.Untouched(), 0u);
  EXPECT_EQ(Queued(BackBuffers::Video), 1u);

  cam->running = 1;
  EXPECT_EQ(Brisomatcam_PullImage(h, pixels, 24, nullptr, nullptr), BRISOMATCAM_S_OK);  // null pointers: no write
  Queue(BackBuffers::Video, 4, 2, 0);
  EXPECT_EQ(Brisomatcam_PullImage(h, pixels, 24, &w, &hh), BRISOMATCAM_S_OK);
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(hh, 2u);
}

TEST_F(PullTest, NullRecordPullsTheFrameAndNullDataOnlyPeeks) {
  Queue(BackBuffers::Video, 4, 2, 0);
  VaskcamFrameHeader peek{};
  EXPECT_EQ(cam->pull_image(0, nullptr, 24, 0, &peek), BRISOMATCAM_S_OK);
  EXPECT_EQ(peek.width, 4u);
  EXPECT_EQ(Queued(BackBuffers::Video), 1u);
  EXPECT_EQ(Brisomatcam_PullImageV2(h, pixels, 24, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(Queued(BackBuffers::Video), 0u);
  EXPECT_EQ(cam->pull_image(0, nullptr, 24, 0, &peek), BRISOMATCAM_E_PENDING);
}

TEST_F(PullTest, BitDepthTheFormatCannotGiveKeepsVideoButConsumesStills) {
  Queue(BackBuffers::Video, 4, 2, 0);  // rgb24
  EXPECT_EQ(Brisomatcam_PullImageV2(h, pixels, 16, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_PullImageV2(h, pixels, 12, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Queued(BackBuffers::Video), 1u);
  Queue(BackBuffers::Still, 4, 2, 0, 'S');
  VaskcamFrameInfoV3 info{};
  EXPECT_EQ(Brisomatcam_PullImageV3(h, pixels, 1, 48, 0, &info), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Queued(BackBuffers::Still), 0u);
  EXPECT_EQ(Queued(BackBuffers::StillData), 1u);  // the still's data went back to its pool
  EXPECT_EQ(info.width, 0u);
  cam->Layer()->rgbFormat = 7;  // no such output
  EXPECT_EQ(Brisomatcam_PullImageV2(h, pixels, 0, nullptr), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(PullTest, RowPitchRulesAndNoWritePastTheRows) {
  struct Case {
    int pitch;
    HRESULT hr;
    size_t written;  // bytes from the start of the buffer
  } cases[] = {
      {0, BRISOMATCAM_S_OK, 12 + 9},                                        // stride 12: two rows of 9 bytes
      {-1, BRISOMATCAM_S_OK, 9 + 9},                                        // tight rows
      {20, BRISOMATCAM_S_OK, 20 + 9},    {8, BRISOMATCAM_E_INVALIDARG, 0},  // shorter than one row
      {-2, BRISOMATCAM_E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    Queue(BackBuffers::Video, 3, 2, 0);
    std::memset(pixels, 0xEE, sizeof pixels);
    EXPECT_EQ(cam->pull_image(0, pixels, 24, c.pitch, nullptr), c.hr) << c.pitch;
    size_t last = sizeof pixels;
    while (last > 0 && pixels[last - 1] == 0xEE) --last;
    EXPECT_EQ(last, c.written) << c.pitch;
    if (c.hr == BRISOMATCAM_S_OK) EXPECT_EQ(pixels[c.written - 1], 12 + 9) << c.pitch;  // last byte of row 2
    EXPECT_EQ(Queued(BackBuffers::Video), 0u) << c.pitch;                               // taken before the pitch check
  }
}

TEST_F(PullTest, ConversionsBetweenBitDepthsOfOneFamily) {
  struct Case {
    uint32_t e;
    int bits;
    std::vector<uint8_t> pixel;  // the first output pixel, 0xEE = unchanged
  } cases[] = {
      {0, 8, {1}},               // rgb24 -> first byte
      {2, 24, {1, 2, 3}},        // rgb32 -> three bytes
      {0, 32, {1, 2, 3, 0}},     // rgb24 -> fourth byte 0
      {3, 32, {1, 1, 1, 0xEE}},  // gray8 -> fourth byte unchanged
      {3, 24, {1, 1, 1}},
      {5, 16, {1, 2}},                          // rgb64 -> first sample
      {1, 64, {1, 2, 3, 4, 5, 6, 0xEE, 0xEE}},  // rgb48 -> fourth sample unchanged
      {4, 48, {1, 2, 1, 2, 1, 2}},              // gray16 -> three samples
      {1, 48, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    Queue(BackBuffers::Video, 2, 1, c.e);
    std::memset(pixels, 0xEE, sizeof pixels);
    ASSERT_EQ(cam->pull_image(0, pixels, c.bits, -1, nullptr), BRISOMATCAM_S_OK) << c.e << " " << c.bits;
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + c.pixel.size()), c.pixel) << c.e << " " << c.bits;
    EXPECT_EQ(pixels[2 * c.bits / 8], 0xEE) << c.e << " " << c.bits;  // nothing past two pixels
  }
}

TEST_F(PullTest, RawRecordsCopyTheirFrontBufferRows) {
  ASSERT_EQ(cam->init_frontbuffer({row.row.model.flag, 0, 0, 64, 48, 64, 48, row.row.frame_bytes}, 0, false), 4);
  FrontBuffer* f = cam->take_free(nullptr);
  for (int i = 0; i < 12; ++i) f->data[i] = uint8_t(0x10 + i);
  BackBuffer r;
  r.front = f;
  r.raw = 1;
  r.pixelFormat = 2;  // RAW12: two bytes per pixel
  r.header.width = 3;
  r.header.height = 2;
  cam->Back().push_backbuffer(BackBuffers::Video, r);
  std::memset(pixels, 0xEE, sizeof pixels);
  EXPECT_EQ(cam->pull_image(0, pixels, 0, 8, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(pixels[5], 0x15);
  EXPECT_EQ(pixels[6], 0xEE);
  EXPECT_EQ(pixels[8], 0x16);
  EXPECT_EQ(pixels[14], 0xEE);
  EXPECT_EQ(cam->free_count(), 4);  // the front buffer went back
}

TEST_F(PullTest, WaitPollsOnTheClockUntilItsTimeOut) {
  port::ManualClock clock;
  port::ScopedClock scoped(clock);
  HRESULT hr = 0;
  std::thread caller([&] { hr = Brisomatcam_WaitImageV3(h, 5, pixels, 0, 24, 0, nullptr); });
  for (int i = 0; i < 5; ++i) {
    clock.AwaitWaiters(1);
    clock.AdvanceMs(1);
  }
  caller.join();
  EXPECT_EQ(hr, BRISOMATCAM_E_TIMEOUT);

  // A frame arriving during the wait is taken.
  std::thread second([&] { hr = Brisomatcam_WaitImageV3(h, 50, pixels, 0, 24, 0, nullptr); });
  clock.AwaitWaiters(1);
  Queue(BackBuffers::Video, 4, 2, 0);
  clock.AdvanceMs(1);
  second.join();
  EXPECT_EQ(hr, BRISOMATCAM_S_OK);
}

TEST_F(PullTest, DrainingBusyGateRefusesPulls) {
  Queue(BackBuffers::Video, 4, 2, 0);
  cam->Busy().Drain();  // no caller inside: returns at once, new callers refused
  EXPECT_EQ(cam->pull_image(0, pixels, 24, 0, nullptr), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Queued(BackBuffers::Video), 1u);
  cam->Busy().Reset();
  EXPECT_EQ(cam->pull_image(0, pixels, 24, 0, nullptr), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
