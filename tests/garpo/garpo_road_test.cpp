// CGARPO01, CGARPO02, CGARPO03, CGARPO04, CGARPO04V2, CGARPO06, CGARPO08 and
// CGARPO09 opened by their
// simulated ids through the C interface, streaming over the simulated
// family-B bridge whose frames the sensor model draws: in its raw form the
// delivered pixels are the scene at every resolution, cut at a region set
// while streaming (rows counted from the bottom on CGARPO01 and in mode 0
// of the CGARPO03 family, columns from the right on CGARPO02, CGARPO06,
// CGARPO08 and CGARPO09, CGARPO06's binned mode cut by the bridge, as each
// sensor reads its registers), and a still at the other resolution comes
// between video frames; in the modelled form a doubled exposure doubles
// the raw signal. The time stamps and sequence numbers are the trailer's
// on the bridges whose trailer carries them, and absent on the others; the
// temperatures come through the unit's reader.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models/family_b/family_b_device.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"
#include "support/settled_level.h"

namespace bcam::unittest {
namespace {

struct GarpoRoadCase {
  const char* name;
  uint16_t pid;
  uint16_t fpga;    // the bridge's FPGA version word
  double tickUnit;  // ticks per time-stamp unit; 0: the trailer carries no fields
};

const GarpoRoadCase kGarpoRoads[] = {
    {"GARPO01", 0x11C0, 0x0202, 90.668},  {"GARPO01_old_bridge", 0x11C0, 0x0201, 0},
    {"GARPO03", 0x1138, 0x0500, 91.201},  {"GARPO03_old_bridge", 0x1138, 0x01ff, 0},
    {"GARPO04", 0x111C, 0x0500, 0},       {"GARPO04V2", 0x114C, 0x0200, 91.201},
    {"GARPO09", 0x13AD, 0x0100, 115.2},   {"GARPO08", 0x1256, 0x0100, 98.183},
    {"GARPO02", 0x1304, 0x0400, 100.802}, {"GARPO06", 0x1388, 0x0100, 102.86},
};

// Where a resolution's frame lies in the scene the sensor films: CGARPO08's
// mode 1 is the bridge's centre crop of the full 5280 x 3954 window; every
// other resolution is its own whole scene.
struct Placement {
  uint32_t fullW, fullH, x, y;
};
Placement PlacementOf(const char* name, unsigned resolution, uint32_t w, uint32_t h) {
  if (std::string(name) == "GARPO08" && resolution == 1) return {5280, 3954, (5280 - w) / 2, 0};
  return {w, h, 0, 0};
}

class GarpoRoad : public ::testing::TestWithParam<GarpoRoadCase> {
 protected:
  GarpoRoad() : cam(GetParam().pid, usbsim::SimFamilyBConfig{.idMisses = 1, .fpgaVersion = GetParam().fpga}) {}

  void SetUp() override {
    scene = std::make_shared<usbsim::SimScene>(RowOf(cam.Model())->bayer, 8);
    cam.road.SetScene(scene);
    ASSERT_NE(cam.OpenById(), nullptr);
    ASSERT_EQ(cam.Dev().hrOpen, BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.bridge->IdReads(), 4u);  // the id after a wrong one
  }
  void TearDown() override {
    if (cam.h != nullptr) Brisomatcam_Stop(cam.h);
  }
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        cam.h, [](unsigned, void*) {}, nullptr);
  }
  std::pair<uint32_t, uint32_t> Resolution(unsigned index) {
    int w = 0, h = 0;
    EXPECT_EQ(Brisomatcam_get_Resolution(cam.h, index, &w, &h), BRISOMATCAM_S_OK);
    return {uint32_t(w), uint32_t(h)};
  }
  // One frame of w x h (frames of another size skipped), with its info.
  bool Pull(uint32_t w, uint32_t h, VaskcamFrameInfoV4& info, int still = 0) {
    HRESULT hr = BRISOMATCAM_E_FAIL;
    if (pixels.size() < size_t(w) * h * 2) pixels.resize(size_t(w) * h * 2);
    // A 20-megapixel still through an emulated build beside others may take
    // longer than a video frame's wait.
    const int waitMs = still != 0 ? 120000 : 20000;
    for (int i = 0; i < 8; ++i) {
      hr = test::AwaitImage(cam.h, waitMs, pixels.data(), still, 0, 0, &info);
      if (hr != BRISOMATCAM_S_OK || (info.width == w && info.height == h)) break;
    }
    EXPECT_EQ(hr, BRISOMATCAM_S_OK);
    EXPECT_EQ(info.width, w);
    EXPECT_EQ(info.height, h);
    return hr == BRISOMATCAM_S_OK && info.width == w && info.height == h;
  }
  // One raw frame checked against the scene of the whole frame fullW x
  // fullH cut at (x, y) - outside the cut's own counter - and its trailer.
  // Answers the device frame number.
  uint32_t PullChecked(uint32_t w, uint32_t h, uint32_t fullW, uint32_t fullH, uint32_t x = 0, uint32_t y = 0,
                       int still = 0) {
    VaskcamFrameInfoV4 info{};
    if (!Pull(w, h, info, still)) return UINT32_MAX;
    const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels.data(), w, h, 1));
    EXPECT_TRUE(counter.has_value());
    if (!counter) return UINT32_MAX;
    const std::vector<uint8_t> whole = scene->Frame(*counter, fullW, fullH);
    const bool cut = w != fullW || h != fullH;
    const usbsim::SceneLayout own = usbsim::SimScene::Layout(w, h), full = usbsim::SimScene::Layout(fullW, fullH);
    // The whole frame's counter is drawn on the whole frame only: a cut
    // films the picture under it.
    const uint32_t fullCounterEnd = full.counterX + usbsim::SimScene::kCounterBits * full.block;
    size_t mismatches = 0;
    for (uint32_t r = 0; r < h; ++r) {
      const bool counterRows = cut && r < own.counterY + 2 * own.block;
      const bool wholeCounterRows = cut && y + r >= full.counterY && y + r < full.counterY + 2 * full.block;
      uint32_t from = counterRows ? own.counterX + usbsim::SimScene::kCounterBits * own.block : 0;
      if (wholeCounterRows && x < fullCounterEnd) from = std::max(from, fullCounterEnd - x);
      from = std::min(from, w);
      const size_t got = size_t(r) * w + from, want = (size_t(y) + r) * fullW + x + from;
      if (!std::equal(pixels.begin() + got, pixels.begin() + got + (w - from), whole.begin() + want)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u) << "frame " << *counter << " at " << x << ", " << y;
    const unsigned both = BRISOMATCAM_FRAMEINFO_FLAG_SEQ | BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP;
    if (GetParam().tickUnit > 0) {
      EXPECT_EQ(info.flag & both, both);
      EXPECT_EQ(info.seq, *counter);
      EXPECT_EQ(info.timestamp, uint64_t(double(cam.bridge->TicksOf(*counter)) / GetParam().tickUnit));
    } else {
      EXPECT_EQ(info.flag & both, 0u) << "no trailer fields on this bridge";
    }
    return *counter;
  }
  // The mean of the delivered raw samples of the last pulled frame.
  double Mean(uint32_t w, uint32_t h) const {
    double sum = 0;
    for (size_t i = 0; i < size_t(w) * h; ++i) sum += pixels[i];
    return sum / (double(w) * h);
  }

  FamilyBBench<FamilyBDevice> cam;
  std::shared_ptr<usbsim::SimScene> scene;
  std::vector<uint8_t> pixels;
};

TEST_P(GarpoRoad, RawFramesAreTheSceneAtEveryResolutionAndCutAtARegion) {
  ASSERT_EQ(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  const int resolutions = Brisomatcam_get_ResolutionNumber(cam.h);
  ASSERT_GE(resolutions, 1);
  int regionsSet = 0;
  for (int r = resolutions - 1; r >= 0; --r) {
    SCOPED_TRACE(::testing::Message() << "resolution " << r);
    ASSERT_EQ(Brisomatcam_put_eSize(cam.h, unsigned(r)), BRISOMATCAM_S_OK);
    const auto [w, h] = Resolution(unsigned(r));
    const Placement at = PlacementOf(GetParam().name, unsigned(r), w, h);
    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
    ASSERT_NE(PullChecked(w, h, at.fullW, at.fullH, at.x, at.y), UINT32_MAX);
    // Regions on every unit's steps, set while streaming.
    int bottomUp = 0;
    ASSERT_EQ(Brisomatcam_get_Option(cam.h, BRISOMATCAM_OPTION_UPSIDE_DOWN, &bottomUp), BRISOMATCAM_S_OK);
    const struct { uint32_t x, y, w, h; } regions[] = {{288, 128, 528, 400}, {416, 304, 400, 320}};
    bool regionSet = false;
    for (const auto& c : regions) {
      if (c.x + c.w > w || c.y + c.h > h) continue;
      // Only a rectangle on the unit's own steps is taken as it is.
      const CamRect asked{int(c.x), int(c.y), int(c.x + c.w), int(c.y + c.h)};
      CamRect adjusted{};
      cam.Dev().bAdjustRoi(&adjusted, &asked);
      if (!(adjusted == asked)) continue;
      regionSet = true;
      ++regionsSet;
      SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " " << c.w << " x " << c.h);
      ASSERT_EQ(Brisomatcam_put_Roi(cam.h, c.x, c.y, c.w, c.h), BRISOMATCAM_S_OK);
      const uint32_t top = bottomUp != 0 ? h - (c.y + c.h) : c.y;
      ASSERT_NE(PullChecked(c.w, c.h, at.fullW, at.fullH, at.x + c.x, at.y + top), UINT32_MAX);
    }
    ASSERT_EQ(Brisomatcam_Stop(cam.h), BRISOMATCAM_S_OK);
    if (regionSet) ASSERT_EQ(Brisomatcam_put_Roi(cam.h, 0, 0, 0, 0), BRISOMATCAM_S_OK);
  }
  EXPECT_GT(regionsSet, 0) << "no region on the unit's steps";
}

TEST_P(GarpoRoad, ADoubledExposureDoublesTheRawSignal) {
  if (GetParam().fpga == 0x0201 || GetParam().fpga == 0x01ff) GTEST_SKIP() << "the trailer only differs";
  ASSERT_TRUE(cam.road.Film({}));
  ASSERT_EQ(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(cam.h, 0), BRISOMATCAM_S_OK);
  const int resolutions = Brisomatcam_get_ResolutionNumber(cam.h);
  ASSERT_EQ(Brisomatcam_put_eSize(cam.h, unsigned(resolutions - 1)), BRISOMATCAM_S_OK);
  const auto [w, h] = Resolution(unsigned(resolutions - 1));
  const unsigned reference = RowOf(cam.Model())->expo_def;
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  const auto level = [&, w = w, h = h]() -> std::optional<double> {
    VaskcamFrameInfoV4 info{};
    if (!Pull(w, h, info)) return std::nullopt;
    return Mean(w, h);
  };
  std::optional<double> before = level();  // at the default exposure
  ASSERT_TRUE(before.has_value());
  double means[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Brisomatcam_put_ExpoTime(cam.h, reference / 4 * (i + 1)), BRISOMATCAM_S_OK);
    const std::optional<double> settled = test::SettledLevel(level, *before);
    ASSERT_TRUE(settled.has_value()) << "exposure " << reference / 4 * (i + 1);
    means[i] = *settled;
    before = settled;
  }
  EXPECT_GT(means[0], 4.0);
  EXPECT_NEAR(means[1] / means[0], 2.0, 0.08) << means[0] << ", " << means[1];
}

TEST_P(GarpoRoad, TemperatureThroughTheUnitsReader) {
  if ((cam.Model()->flag & MODEL_FLAG_TEMPERATURE) == 0) {
    short t = 0;
    EXPECT_EQ(Brisomatcam_get_Temperature(cam.h, &t), BRISOMATCAM_E_NOTIMPL);
    return;
  }
  short t = 0;
  ASSERT_EQ(Brisomatcam_get_Temperature(cam.h, &t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 128);  // the sensor's word 768
}

INSTANTIATE_TEST_SUITE_P(Units, GarpoRoad, ::testing::ValuesIn(kGarpoRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// The units with a second mode: a still at the other resolution between
// video frames, the video going on at its own.
class GarpoStill : public GarpoRoad {};

TEST_P(GarpoStill, AStillAtTheOtherResolutionAndBack) {
  ASSERT_EQ(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  const auto [vw, vh] = Resolution(1);
  const auto [sw, sh] = Resolution(0);
  const Placement video = PlacementOf(GetParam().name, 1, vw, vh);
  ASSERT_EQ(Brisomatcam_put_eSize(cam.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  ASSERT_NE(PullChecked(vw, vh, video.fullW, video.fullH, video.x, video.y), UINT32_MAX);
  ASSERT_EQ(Brisomatcam_Snap(cam.h, 0), BRISOMATCAM_S_OK);
  ASSERT_NE(PullChecked(sw, sh, sw, sh, 0, 0, 1), UINT32_MAX);
  ASSERT_NE(PullChecked(vw, vh, video.fullW, video.fullH, video.x, video.y), UINT32_MAX);
  EXPECT_EQ(cam.Layer().resolutionIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Units, GarpoStill,
                         ::testing::Values(kGarpoRoads[2], kGarpoRoads[4], kGarpoRoads[5], kGarpoRoads[6],
                                           kGarpoRoads[7], kGarpoRoads[9]),
                         [](const auto& info) { return std::string(info.param.name); });

// CGARPO01 keeps its temperature reader off the C interface (its rows carry
// no temperature flag): the slot itself reads the temperature sensor.
// CGARPO02 and CGARPO06 do the same.
TEST(GarpoRoadTemperature, SlotReadsTheTemperatureSensor) {
  for (const uint16_t pid : {uint16_t(0x11C0), uint16_t(0x1304), uint16_t(0x1388)}) {
    SCOPED_TRACE(pid);
    // 12.5 degC, and -3.5 degC in the sensor's 11-bit two's complement.
    for (const auto& [word, tenths] : {std::pair{uint16_t(0x0c80), 125}, {uint16_t(0xfc80), -35}}) {
      FamilyBBench<FamilyBDevice> cam(pid, usbsim::SimFamilyBConfig{.tempSensorWord = word});
      ASSERT_NE(cam.OpenById(), nullptr);
      int16_t t = 0;
      ASSERT_EQ(cam.Dev().bGetSensorTemperature(&t), BRISOMATCAM_S_OK);
      EXPECT_EQ(t, tenths);
    }
  }
}

}  // namespace
}  // namespace bcam::unittest
