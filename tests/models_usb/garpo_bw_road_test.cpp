// CGARPO07 through the C interface on the simulated bridge, beyond the
// family-B roads it shares (family_b_io_road_test.cpp): the RGB888 row
// delivers the bridge's own RGB frames byte for byte and shows the scene
// processed; a speed change arrives as a new line length, and the precise
// frame rate stays inside the range the unit reports for it.
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models/family_b/garpo_bw/cgarpo07.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"
#include "support/bilinear_reference.h"

namespace bcam::unittest {
namespace {

constexpr uint16_t kRoadGarpo07 = 0x1328, kRoadGarpo07Rgb = 0x15D7;  // the main row and its RGB888 variant

class Garpo07Road : public ::testing::Test {
 protected:
  void Open(uint16_t pid) {
    cam = std::make_unique<FamilyBBench<CGARPO07>>(pid);
    scene = std::make_shared<usbsim::SimScene>(RowOf(cam->Model())->bayer, 8);
    cam->road.SetScene(scene);
    ASSERT_NE(cam->OpenById(), nullptr);
    ASSERT_EQ(cam->Dev().hrOpen, BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_put_Option(cam->h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  }
  void TearDown() override {
    if (cam && cam->h != nullptr) Brisomatcam_Stop(cam->h);
  }
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        cam->h, [](unsigned, void*) {}, nullptr);
  }
  // The next frame of `bits` bits per pixel (0: the native samples).
  HRESULT Pull(int bits, VaskcamFrameInfoV4& info) {
    pixels.assign(size_t(5440) * 3648 * 3, 0);
    return test::AwaitImage(cam->h, 20000, pixels.data(), 0, bits, 0, &info);
  }

  std::unique_ptr<FamilyBBench<CGARPO07>> cam;
  std::shared_ptr<usbsim::SimScene> scene;
  std::vector<uint8_t> pixels;
};

TEST_F(Garpo07Road, TheRgb888RowDeliversTheBridgesRgbFrames) {
  Open(kRoadGarpo07Rgb);
  ASSERT_EQ(Brisomatcam_put_Option(cam->h, BRISOMATCAM_OPTION_PIXEL_FORMAT, BRISOMATCAM_PIXELFORMAT_RGB888),
            BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_eSize(cam->h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->bridge->Bridge(0x1f01), 1u);
  for (int i = 0; i < 2; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Pull(24, info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, 1824u);
    ASSERT_EQ(info.height, 1216u);
    // The bridge demosaics the sensor's frame (the trailer's number) by the
    // bilinear rules and sends B, G, R; raw output keeps its rows as sent.
    const std::vector<uint8_t> mosaic = scene->Frame(info.seq, info.width, info.height);
    const test::Rgb<uint8_t> rgb =
        test::ReferenceBilinear(mosaic, info.width, info.height, RowOf(cam->Model())->bayer, 8);
    const size_t stride = (size_t(info.width) * 3 + 3) & ~size_t(3);
    size_t mismatches = 0;
    for (uint32_t y = 0; y < info.height; ++y) {
      const uint8_t* row = pixels.data() + y * stride;
      for (uint32_t x = 0; x < info.width; ++x)
        for (unsigned c = 0; c < 3; ++c) mismatches += row[3 * x + c] != rgb.at(y, x, 2 - c) ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0u) << "frame " << info.seq;
  }
}

// Processed output (the defaults but the format): the user sees the scene,
// its counter the trailer's frame and its patches in their colours. The
// RGB run keeps the rows in the order the bridge sent them (top row first),
// as it does for the YUV formats.
TEST_F(Garpo07Road, TheRgb888RowShowsTheSceneWithProcessing) {
  Open(kRoadGarpo07Rgb);
  ASSERT_EQ(Brisomatcam_put_Option(cam->h, BRISOMATCAM_OPTION_RAW, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Option(cam->h, BRISOMATCAM_OPTION_PIXEL_FORMAT, BRISOMATCAM_PIXELFORMAT_RGB888),
            BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_eSize(cam->h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Pull(24, info), BRISOMATCAM_S_OK);
  const usbsim::SceneView view{pixels.data(), info.width, info.height, (size_t(info.width) * 3 + 3) & ~size_t(3), 3, 1,
                               false};
  EXPECT_EQ(usbsim::ReadSceneCounter(view), std::optional<uint32_t>(info.seq & 0xffffff));
  for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
    const usbsim::SceneColour want = scene->PatchColour(i), got = usbsim::ReadScenePatch(view, i);
    EXPECT_NEAR(got.r, want.r, 8) << i;
    EXPECT_NEAR(got.g, want.g, 8) << i;
    EXPECT_NEAR(got.b, want.b, 8) << i;
  }
}

TEST_F(Garpo07Road, ASpeedChangeIsABandwidthChangeAndThePreciseRateStaysInItsRange) {
  Open(kRoadGarpo07);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Pull(0, info), BRISOMATCAM_S_OK);
  const int top = Brisomatcam_get_MaxSpeed(cam->h);
  ASSERT_GT(top, 1);
  ASSERT_EQ(Brisomatcam_put_Speed(cam->h, (unsigned short)top), BRISOMATCAM_S_OK);
  const uint16_t fast = cam->bridge->Bridge(0x8000);
  ASSERT_EQ(Brisomatcam_put_Speed(cam->h, 0), BRISOMATCAM_S_OK);
  const uint16_t slow = cam->bridge->Bridge(0x8000);
  EXPECT_GT(slow, fast);
  EXPECT_EQ(cam->Dev().GetLineLength(), slow);
  int most = 0, least = 0, now = 0;
  ASSERT_EQ(Brisomatcam_get_Option(cam->h, BRISOMATCAM_OPTION_MAX_PRECISE_FRAMERATE, &most), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_Option(cam->h, BRISOMATCAM_OPTION_MIN_PRECISE_FRAMERATE, &least), BRISOMATCAM_S_OK);
  EXPECT_EQ(uint32_t(most), cam->Dev().GetMaxFrameRate());
  EXPECT_EQ(uint32_t(least), cam->Dev().GetMinFrameRate());
  // A rate above the range is held at its top: the frame length is the
  // frame base at the slow line length.
  (void)Brisomatcam_put_Option(cam->h, BRISOMATCAM_OPTION_PRECISE_FRAMERATE, most + 1000);
  ASSERT_EQ(Brisomatcam_get_Option(cam->h, BRISOMATCAM_OPTION_PRECISE_FRAMERATE, &now), BRISOMATCAM_S_OK);
  EXPECT_LE(now, most);
  EXPECT_GE(now, least);
  ASSERT_EQ(Pull(0, info), BRISOMATCAM_S_OK);  // and the stream goes on
}

}  // namespace
}  // namespace bcam::unittest
