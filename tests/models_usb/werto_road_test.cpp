// CWERTO01 and CJOLVI01 opened by their simulated ids through the C
// interface, the sensor filming the scene raw behind each camera's bridge:
// every resolution (binned and skipped where the row offers it) streams the
// scene on a USB 3 and a USB 2 row, on a newer and an older FPGA; a region
// while streaming shows the scene cut there (CWERTO01's sensor counts x
// from the right; CJOLVI01's frames are cut by the layer); a still at the
// full resolution and back; and through the sensor model a doubled
// exposure doubles the raw signal.
#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "models/werto/cjolvi01.h"
#include "models/werto/cwerto01.h"
#include "models_usb/road_cam.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/werto/werto_camera.h"
#include "support/await_image.h"
#include "support/settled_level.h"

namespace bcam::unittest {
namespace {

struct WertoRoadCase {
  const char* name;
  uint16_t pid;
  uint16_t fpga;
  bool bridgeId;  // CWERTO01: the FPGA word is a bridge register
};

const WertoRoadCase kWertoRoads[] = {
    {"WERTO01", 0x1142, 0x0600, true},           {"WERTO01_usb2", 0x1143, 0x0600, true},
    {"WERTO01_old_fpga", 0x1142, 0x0100, true},  {"WERTO01_old_fpga_usb2", 0x1143, 0x0100, true},
    {"JOLVI01", 0x3018, 0x0600, false},          {"JOLVI01_usb2", 0x4018, 0x0600, false},
    {"JOLVI01_old_fpga", 0x3018, 0x0100, false}, {"JOLVI01_old_fpga_usb2", 0x4018, 0x0100, false},
};

class WertoRoad : public ::testing::TestWithParam<WertoRoadCase> {
 protected:
  WertoRoad() : cam(GetParam().pid) {
    if (GetParam().bridgeId)
      cam.sim.fw->Registers()[0xfeff] = GetParam().fpga;
    else
      cam.sim.fw->FpgaRegisters()[0xfeff] = GetParam().fpga;
  }
  void TearDown() override {
    if (cam.sim.h != nullptr) Brisomatcam_Stop(cam.sim.h);
  }
  // One frame of a region the layer cut from the whole frame: the cut equals
  // the scene of one of the last frames the camera sent, cut there.
  void PullHostCut(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const auto [fullW, fullH] = cam.Resolution(0);
    VaskcamFrameInfoV4 info{};
    std::vector<uint8_t> pixels(size_t(fullW) * fullH);
    ASSERT_EQ(PullSized(cam.sim.h, pixels, w, h, false, info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, h);
    const uint32_t sent = cam.sim.fw->CurrentFrame();
    bool found = false;
    for (uint32_t n = sent + 1; n-- > 0 && n + 16 > sent && !found;) {
      const std::vector<uint8_t> whole = cam.sim.road.scene->Frame(n, fullW, fullH);
      bool same = true;
      for (uint32_t r = 0; r < h && same; ++r)
        same = std::equal(pixels.begin() + ptrdiff_t(size_t(r) * w), pixels.begin() + ptrdiff_t(size_t(r + 1) * w),
                          whole.begin() + ptrdiff_t((size_t(y) + r) * fullW + x));
      found = same;
    }
    EXPECT_TRUE(found) << "no frame up to " << sent << " cut at " << x << ", " << y;
  }

  RoadCam<UnitBench<CWertoSensor>> cam;
};

TEST_P(WertoRoad, EveryResolutionStreamsTheScene) {
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  EXPECT_EQ(cam.sim.Dev().chipVersion, GetParam().fpga);
  cam.StreamEveryResolution();
}

TEST_P(WertoRoad, ARegionWhileStreamingThenAStillAndBack) {
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  if ((cam.sim.Model()->flag & MODEL_FLAG_ROI_HARDWARE) != 0) {
    // On the sensor's steps of 4 columns and 2 rows, x counted from the
    // right edge of the mode.
    ASSERT_NO_FATAL_FAILURE(cam.StreamRegion(1, 400, 200, 720, 480));
    EXPECT_EQ(cam.sim.sensor->Reg(0x0344), 2 * (2456 - 400 - 720));
    ASSERT_NO_FATAL_FAILURE(cam.StillAndBack());
    return;
  }
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(0));
  ASSERT_EQ(Brisomatcam_put_Roi(cam.sim.h, 1000, 600, 800, 480), BRISOMATCAM_S_OK);
  int bottomUp = 0;
  ASSERT_EQ(Brisomatcam_get_Option(cam.sim.h, BRISOMATCAM_OPTION_UPSIDE_DOWN, &bottomUp), BRISOMATCAM_S_OK);
  const uint32_t top = bottomUp != 0 ? 3684 - 600 - 480 : 600;
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(PullHostCut(1000, top, 800, 480));
}

TEST_P(WertoRoad, AStillAtTheFullResolutionAndBackToTheVideo) {
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
  ASSERT_EQ(Brisomatcam_SnapR(cam.sim.h, 0, 1), BRISOMATCAM_S_OK);
  AwaitStill(cam.sim.h, cam.stills);
  ASSERT_EQ(cam.stills.load(), 1);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(0, true));
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
}

// Through the sensor model: a doubled exposure doubles the raw signal.
TEST_P(WertoRoad, ADoubledExposureDoublesTheRawSignal) {
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  ASSERT_TRUE(cam.sim.road.Film({}));
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(cam.sim.h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  const unsigned reference = RowOf(cam.sim.Model())->expo_def;
  std::vector<uint8_t> pixels(size_t(4912) * 3684);
  const auto level = [&]() -> std::optional<double> {
    VaskcamFrameInfoV4 info{};
    if (test::AwaitImage(cam.sim.h, 20000, pixels.data(), 0, 0, 0, &info) != BRISOMATCAM_S_OK) return std::nullopt;
    const size_t n = size_t(info.width) * info.height;
    return double(std::accumulate(pixels.begin(), pixels.begin() + ptrdiff_t(n), uint64_t(0))) / double(n);
  };
  std::optional<double> before = level();  // at the default exposure
  ASSERT_TRUE(before.has_value());
  std::vector<double> means;
  for (const unsigned us : {reference / 4, reference / 2}) {
    ASSERT_EQ(Brisomatcam_put_ExpoTime(cam.sim.h, us), BRISOMATCAM_S_OK);
    const std::optional<double> settled = test::SettledLevel(level, *before);
    ASSERT_TRUE(settled.has_value()) << "exposure " << us;
    means.push_back(*settled);
    before = settled;
  }
  ASSERT_GT(means[0], 5.0);
  EXPECT_NEAR(means[1] / means[0], 2.0, 0.06) << means[0] << " " << means[1];
}

INSTANTIATE_TEST_SUITE_P(Units, WertoRoad, ::testing::ValuesIn(kWertoRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bcam::unittest
