// The simulated feature camera's frames: the scene filmed at the registers
// the SDK wrote, checked against the scene itself (raw form), the SDK's own
// RAW12PACK unpacking, and the sensor model's response to exposure and gain.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "feature_cam_fixture.h"
#include "kernels/raw/unpack.h"
#include "peers/usb_sim/sim_scene.h"

namespace bcam {
namespace {

using namespace tltest;

// Fixture for tests that compare exact samples. Settings go through access_ into cam_'s registers,
// and Capture then films with whatever those registers hold, so each test sets its format and
// window before capturing.
class CameraFrames : public testing::Test {
 protected:
  void SetUp() override {
    access_.Attach(CameraOnly(std::make_shared<const TLXml>(FeatureCamXml(), CameraFeatureList), cam_));
  }
  // Assumes the current offsets are zero, as at the start of a test. Writing OffsetX 512 while
  // Width is still 2048 would be refused. A failed ASSERT here leaves only this helper, and the
  // calling test runs on.
  void Window(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    // Sizes first when they shrink, so the window stays on the sensor.
    ASSERT_EQ(access_.put_integral<uint32_t>("Width", w), BRISOMATCAM_S_OK);
    ASSERT_EQ(access_.put_integral<uint32_t>("Height", h), BRISOMATCAM_S_OK);
    ASSERT_EQ(access_.put_integral<uint32_t>("OffsetX", x), BRISOMATCAM_S_OK);
    ASSERT_EQ(access_.put_integral<uint32_t>("OffsetY", y), BRISOMATCAM_S_OK);
  }
  // Reads one sample in row order. BayerRG8 takes one byte; other formats are read as two bytes,
  // low byte first, so 0x34 0x0A gives 0xA34. Packed frames do not fit this layout and must be
  // unpacked first.
  static uint32_t At(const FeatureCam::Frame& f, uint32_t x, uint32_t y) {
    const size_t i = size_t(y) * f.width + x;
    return f.pixelFormat == FeatureCam::kBayerRG8 ? f.bytes[i] : uint32_t(f.bytes[2 * i] | f.bytes[2 * i + 1] << 8);
  }
  static double Mean(const FeatureCam::Frame& f) {
    double sum = 0;
    for (uint32_t y = 0; y < f.height; ++y)
      for (uint32_t x = 0; x < f.width; ++x) sum += At(f, x, y);
    return sum / (double(f.width) * f.height);
  }
  FeatureCam cam_{std::string(), true};
  FeatureAccess access_;
  // Built apart from the camera, so the expected samples do not pass through the code under test.
  const usbsim::SimScene scene_{1, 12};
};

TEST_F(CameraFrames, TheRawFormIsTheScene) {
  ASSERT_EQ(access_.put_enum("PixelFormat", "BayerRG12"), BRISOMATCAM_S_OK);
  // The same frame number, 41, goes to the camera and to the scene, since the picture depends on
  // it. No size is written, so the frame has the camera's starting size.
  const auto frame = cam_.Capture(41);
  ASSERT_EQ(frame.width, 2048u);
  ASSERT_EQ(frame.height, 1536u);
  EXPECT_EQ(frame.bytes, scene_.Frame(41, 2048, 1536));
}

TEST_F(CameraFrames, TheWindowIsCutFromTheSensor) {
  ASSERT_EQ(access_.put_enum("PixelFormat", "BayerRG12"), BRISOMATCAM_S_OK);
  const auto full = cam_.Capture(7);
  // A window that does not fit: OffsetX + Width beyond WidthMax is refused.
  EXPECT_EQ(access_.put_integral<uint32_t>("OffsetX", 16), BRISOMATCAM_E_INVALIDARG);
  // With Width reduced to 640 the offset fits: 512 + 640 = 1152 of 2048 columns, and 256 + 480 =
  // 736 of 1536 rows.
  Window(512, 256, 640, 480);
  const auto cut = cam_.Capture(7);
  ASSERT_EQ(cut.width, 640u);
  ASSERT_EQ(cut.height, 480u);
  // Below the frame counter the cut is the full frame's, moved.
  const auto layout = usbsim::SimScene::Layout(640, 480);
  const uint32_t below = layout.counterY + 2 * layout.block;
  // The steps 7 and 3 are odd, so the samples checked still fall on even and odd rows and columns,
  // and thus on every Bayer colour.
  for (uint32_t y = below; y < cut.height; y += 7)
    for (uint32_t x = 0; x < cut.width; x += 3) ASSERT_EQ(At(cut, x, y), At(full, 512 + x, 256 + y)) << x << "," << y;
}

TEST_F(CameraFrames, PackedFramesUnpackToTheTwelveBitSamples) {
  Window(0, 0, 512, 64);
  ASSERT_EQ(access_.put_enum("PixelFormat", "BayerRG12"), BRISOMATCAM_S_OK);
  const auto wide = cam_.Capture(3);
  ASSERT_EQ(access_.put_enum("PixelFormat", "BayerRG12Packed"), BRISOMATCAM_S_OK);
  auto packed = cam_.Capture(3);
  // Two 12-bit samples share three bytes: 32768 samples take 49152 bytes, against 65536 in the
  // wide form.
  ASSERT_EQ(packed.bytes.size(), size_t(512) * 64 * 3 / 2);
  // The unpacking works in place, so the buffer must first grow to two bytes per sample.
  packed.bytes.resize(wide.bytes.size());
  PL_UnpackPacked12(packed.bytes.data(), 0, 512, 64);
  EXPECT_EQ(packed.bytes, wide.bytes);
}

TEST_F(CameraFrames, BinningCombinesSitesOfOneColour) {
  Window(0, 0, 256, 128);
  ASSERT_EQ(access_.put_enum("PixelFormat", "BayerRG8"), BRISOMATCAM_S_OK);
  // The unbinned reference is taken before Binning is switched on; the same frame number keeps the
  // scene equal.
  const auto one = cam_.Capture(5);
  ASSERT_EQ(access_.put_enum("Binning", "2x2"), BRISOMATCAM_S_OK);
  for (const char* mode : {"Average", "Sum"}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(access_.put_enum("BinningMode", mode), BRISOMATCAM_S_OK);
    const auto binned = cam_.Capture(5);
    ASSERT_EQ(binned.width, 128u);
    ASSERT_EQ(binned.height, 64u);
    for (uint32_t y = 0; y < binned.height; ++y)
      for (uint32_t x = 0; x < binned.width; ++x) {
        uint32_t sum = 0;
        // Sites two apart have the same Bayer colour. Output column 3 gathers input columns 4 + 1
        // + 0 = 5 and 7, output column 2 gathers 4 and 6.
        for (const uint32_t dy : {0u, 2u})
          for (const uint32_t dx : {0u, 2u}) sum += At(one, 4 * (x / 2) + x % 2 + dx, 4 * (y / 2) + y % 2 + dy);
        // Sum saturates at the 8-bit limit and Average rounds to nearest: four sites totalling 602
        // give 255 and 151.
        const uint32_t expected = std::string_view(mode) == "Sum" ? std::min(sum, 255u) : (sum + 2) / 4;
        ASSERT_EQ(At(binned, x, y), expected) << x << "," << y;
      }
  }
}

TEST(CameraFramesModelled, ExposureAndGainActOnTheSignal) {
  FeatureCam cam;
  FeatureAccess access;
  access.Attach(CameraOnly(std::make_shared<const TLXml>(FeatureCamXml(), CameraFeatureList), cam));
  ASSERT_EQ(access.put_integral<uint32_t>("Width", 256), BRISOMATCAM_S_OK);
  ASSERT_EQ(access.put_integral<uint32_t>("Height", 128), BRISOMATCAM_S_OK);
  ASSERT_EQ(access.put_enum("PixelFormat", "BayerRG12"), BRISOMATCAM_S_OK);
  // Captures the same frame number each time, so the ratio of two means reflects only the settings
  // changed between them.
  const auto mean = [&] {
    const auto f = cam.Capture(9);
    double sum = 0;
    for (size_t i = 0; i < f.bytes.size(); i += 2) sum += f.bytes[i] | f.bytes[i + 1] << 8;
    return sum / double(f.bytes.size() / 2);
  };
  ASSERT_EQ(access.put_integral<uint32_t>("ExposureTime", 2000), BRISOMATCAM_S_OK);
  const double base = mean();
  // Keeps the ratios below meaningful: a nearly black frame would make them unstable, and a zero
  // mean could not be divided by.
  ASSERT_GT(base, 20.0);
  ASSERT_EQ(access.put_integral<uint32_t>("ExposureTime", 1000), BRISOMATCAM_S_OK);
  EXPECT_NEAR(mean() / base, 0.5, 0.03);
  ASSERT_EQ(access.put_integral<uint32_t>("Gain", 200), BRISOMATCAM_S_OK);
  // Exposure is still 1000 here, so a Gain of 200 has to make up for the halved exposure and bring
  // the mean back to the base.
  EXPECT_NEAR(mean() / base, 1.0, 0.03);
}

}  // namespace
}  // namespace bcam
