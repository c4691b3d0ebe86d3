// Complementary-colour (GMCY) frames through the stream: every delivered
// frame is the Bayer mosaic the conversion routines make of the frame the
// device sent, in push and pull mode and for both sample widths.
#include "stream/stream_fixture.h"

#include <cstring>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "kernels/raw/unpack.h"

namespace bcam::test {
namespace {

constexpr uint32_t kGmcyW = 64, kGmcyH = 48;
constexpr uint8_t kGmcy8 = 9, kGmcy12 = 10;

// The 8-bit mosaic of the device's frame `seq`.
std::vector<uint8_t> Mosaic8(uint32_t seq) {
  std::vector<uint8_t> frame(kGmcyW * kGmcyH), out(kGmcyW * kGmcyH);
  sim::SimDevice::Stamp(frame.data(), frame.size(), seq);
  GmcyToBayer8(frame.data(), out.data(), int(kGmcyW), int(kGmcyH));
  return out;
}

class GmcyStream : public StreamTest {
 protected:
  void OpenGmcy(uint64_t flag, uint8_t format) {
    row.row.model.flag |= flag;
    Open();
    cam->pixelFormat = format;
    cam->standInPipeline = true;  // 8-bit frames: each sample becomes one grey RGB24 pixel
  }
  // The stand-in pipeline's RGB24 image of an 8-bit mosaic.
  static std::vector<uint8_t> Rgb(const std::vector<uint8_t>& mosaic, uint32_t height = kGmcyH) {
    const size_t stride = RowStride(kGmcyW, 24);
    std::vector<uint8_t> rgb(stride * height, 0);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < kGmcyW; ++x) std::memset(&rgb[y * stride + 3 * x], mosaic[y * kGmcyW + x], 3);
    return rgb;
  }
  struct Pushed {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> frames;
  } pushed;
  static void BRISOMATCAM_CALL OnGmcy(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    if (data == nullptr || header == nullptr) return;
    auto* p = static_cast<Pushed*>(ctx);
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(p->mutex);
    p->frames.emplace_back(header->seq, std::vector<uint8_t>(bytes, bytes + RowStride(kGmcyW, 24) * kGmcyH));
  }
};

TEST_F(GmcyStream, PushedFramesAreTheMosaicOfTheirDeviceFrame) {
  OpenGmcy(MODEL_FLAG_GMCY8, kGmcy8);
  ASSERT_EQ(Brisomatcam_StartPushModeV4(h, &GmcyStream::OnGmcy, &pushed, nullptr, nullptr), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> hold(pushed.mutex);
    return pushed.frames.size() >= 4;
  }));
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  for (const auto& [seq, rgb] : pushed.frames) EXPECT_EQ(rgb, Rgb(Mosaic8(seq))) << seq;
}

TEST_F(GmcyStream, PulledFramesAreTheMosaicOfTheirDeviceFrame) {
  OpenGmcy(MODEL_FLAG_GMCY8, kGmcy8);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  const size_t bytes = RowStride(kGmcyW, 24) * kGmcyH;
  for (int i = 0; i < 4; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 24, 0, &info), BRISOMATCAM_S_OK);
    const std::vector<uint8_t> expected = Rgb(Mosaic8(info.seq));
    EXPECT_EQ(std::memcmp(pixels, expected.data(), bytes), 0) << info.seq;
  }
}

TEST_F(GmcyStream, TwelveBitFramesComeOutAsTheTwelveBitMosaic) {
  OpenGmcy(MODEL_FLAG_GMCY12, kGmcy12);
  cam->SetGeometry(kGmcyW, kGmcyH, kGmcy12, 12);
  cam->Cfg()->raw = true;
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  std::vector<uint16_t> frame(kGmcyW * kGmcyH), expected(kGmcyW * kGmcyH);
  for (int i = 0; i < 4; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 0, 0, &info), BRISOMATCAM_S_OK);
    sim::SimDevice::Stamp(reinterpret_cast<uint8_t*>(frame.data()), frame.size() * 2, info.seq);
    GmcyToBayer12(frame.data(), expected.data(), int(kGmcyW), int(kGmcyH));
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size() * 2), 0) << info.seq;
  }
}

// Five rows are too few for the conversion: the frame is delivered as the
// device sent it, never the scratch buffer the conversion did not write.
TEST_F(GmcyStream, FramesBelowTheMinimumPassUnconverted) {
  constexpr uint32_t kRows = 5;
  row.res[0].height = kRows;
  row.row.model.res[0].height = kRows;
  OpenGmcy(MODEL_FLAG_GMCY8, kGmcy8);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  for (int i = 0; i < 3; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 24, 0, &info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.height, kRows);
    std::vector<uint8_t> frame(kGmcyW * kRows);
    sim::SimDevice::Stamp(frame.data(), frame.size(), info.seq);
    const std::vector<uint8_t> expected = Rgb(frame, kRows);
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size()), 0) << info.seq;
  }
}

}  // namespace
}  // namespace bcam::test
