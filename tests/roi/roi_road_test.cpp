// The region of interest on a streaming CKORVE06 through the C interface,
// at 800 x 600 (mode 2: four register units per pixel), raw 8-bit frames
// pulled as delivered: a change while streaming gives frames of the new size
// that are the scene cut at the region, without a reopen. The unit's row
// reads the region on the sensor (the window registers follow it); a row
// without the hardware-region flag reads the whole frame and cuts it on the
// host, with the same pixels.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models_usb/unit_bench.h"
#include "roi/window_scene.h"

namespace bcam::roitest {
namespace {

using unittest::UnitSim;

constexpr HRESULT OK = BRISOMATCAM_S_OK;
constexpr unsigned kW = 800, kH = 600;
const KorveMode& kMode = kKorve06Data.modes[2];
constexpr uint16_t kStep = 4;
constexpr uint16_t kXStart = 0x0344, kYStart = 0x0346, kXEnd = 0x0348, kYEnd = 0x034A;

struct Region {
  unsigned x, y, w, h;
};

class RoiRoad : public ::testing::Test {
 protected:
  // Opens the unit over `record` (the unit's own row when null) and starts
  // it streaming raw frames at 800 x 600, rows top-down unless `bottomUp`.
  void Start(const VaskcamModelV2* record, bool bottomUp) {
    sim = std::make_unique<UnitSim>();
    if (record == nullptr) record = sim->Model();
    std::string name;
    for (const BrisomatcamChar* p = record->name; *p != 0; ++p) name.push_back(char(*p));
    const OpenContext ctx{UNIT_TEST_PATH};
    sim->h = RowOf(record)->factory(&ctx, new Implcfg(CfgModel{name}, nullptr), record);
    ASSERT_NE(sim->h, nullptr);
    h = sim->h;
    sim->sensor->SetBlockSize(static_cast<CKorveSensor*>(BaseImpl::FromHandle(h)->UsbDevice())->BlockSize());
    scene = std::make_shared<WindowScene>(uint8_t(RowOf(record)->bayer),
                                          WindowGeometry{kW, kH, kMode.xStart, kMode.yStart, kStep, kXStart, kYStart},
                                          sim->sensor.get());
    sim->sensor->SetScene(scene);
    ASSERT_EQ(Brisomatcam_put_eSize(h, 2), OK);
    ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), OK);
    ASSERT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_UPSIDE_DOWN, bottomUp ? 1 : 0), 0);
    ASSERT_EQ(Brisomatcam_put_RealTime(h, 1), OK);  // the newest frame only: the test pulls at its pace
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                  h, [](unsigned, void*) {}, nullptr),
              OK);
  }
  void TearDown() override { sim.reset(); }

  // Pulls frames until one of w x h arrives (at most `tries`), then checks
  // `frames` more of that size against the scene cut at (x, y) with the
  // counter over `mark`. A frame the sensor drew across the change may
  // still come first, so the first one of the new size is not compared.
  void ExpectFrames(uint32_t x, uint32_t y, uint32_t w, uint32_t h, const usbsim::SceneRect& mark, int frames = 2) {
    int seen = 0;
    for (int tries = 0; tries < 40 && seen <= frames; ++tries) {
      VaskcamFrameInfoV4 info{};
      ASSERT_EQ(test::AwaitImage(this->h, 10000, pixels.data(), 0, 0, 0, &info), OK);
      if (info.width != w || info.height != h) {
        ASSERT_EQ(seen, 0) << "a frame of " << info.width << " x " << info.height << " after the change";
        continue;
      }
      if (seen++ == 0) continue;
      const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels.data(), w, h, 1));
      ASSERT_TRUE(counter.has_value());
      const std::vector<uint8_t> want = scene->Window(*counter, mark, x, y, w, h);
      EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin())) << w << " x " << h << " at " << x << ", " << y;
    }
    EXPECT_GT(seen, frames) << "no frames of " << w << " x " << h;
  }

  std::unique_ptr<UnitSim> sim;
  HVaskcam h = nullptr;
  std::shared_ptr<WindowScene> scene;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH);
};

// The regions of the road, each put while streaming.
// clang-format off
const Region kRegions[] = {
    {0, 0, 128, 64},
    {200, 100, 256, 128},
    {640, 536, 160, 64},  // against the right and the bottom edge
    {2, 2, 796, 596},
};
// clang-format on

struct RoadCase {
  const char* name;
  bool hardware;  // the row reads the region on the sensor
  bool bottomUp;
};

TEST_F(RoiRoad, ChangesWhileStreamingGiveTheSceneCutAtTheRegion) {
  ModelRow soft = *RowOf(FindModelByPid(unittest::kUnitModels[0].pid));
  soft.model.flag &= ~MODEL_FLAG_ROI_HARDWARE;
  const RoadCase cases[] = {
      {"sensor window", true, false},
      {"sensor window, bottom-up rows", true, true},
      {"host crop", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.hardware ? nullptr : &soft.model, c.bottomUp);
    const uint32_t chipReads = sim->sensor->ChipIdReads();
    ExpectFrames(0, 0, kW, kH, {0, 0, kW, kH});
    for (const Region& r : kRegions) {
      SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
                   std::to_string(r.h));
      // Bottom-up rows count the region's rows from the frame's last row.
      const uint32_t top = c.bottomUp ? kH - (r.y + r.h) : r.y;
      const usbsim::SceneRect mark{r.x, top, r.x + r.w, top + r.h};
      scene->Mark(mark);
      ASSERT_EQ(Brisomatcam_put_Roi(h, r.x, r.y, r.w, r.h), OK);
      ExpectFrames(r.x, top, r.w, r.h, mark);
      unsigned got[4] = {};
      EXPECT_EQ(Brisomatcam_get_Roi(h, &got[0], &got[1], &got[2], &got[3]), OK);
      EXPECT_EQ(std::vector<unsigned>(got, got + 4), (std::vector<unsigned>{r.x, r.y, r.w, r.h}));
      int fw = 0, fh = 0;
      EXPECT_EQ(Brisomatcam_get_FinalSize(h, &fw, &fh), OK);
      EXPECT_EQ(std::vector<int>({fw, fh}), std::vector<int>({int(r.w), int(r.h)}));
      // The window the unit wrote: the region, or the whole frame for a host crop.
      const Region s = c.hardware ? Region{r.x, top, r.w, r.h} : Region{0, 0, kW, kH};
      EXPECT_EQ(sim->sensor->Reg(kXStart), kMode.xStart + kStep * s.x);
      EXPECT_EQ(sim->sensor->Reg(kXEnd), kMode.xStart + kStep * (s.x + s.w) - (2 * kStep - 1));
      EXPECT_EQ(sim->sensor->Reg(kYStart), kMode.yStart + kStep * s.y);
      EXPECT_EQ(sim->sensor->Reg(kYEnd), kMode.yStart + kStep * (s.y + s.h) - (2 * kStep - 1));
      EXPECT_EQ(sim->sensor->OutputSize(), (std::pair<uint32_t, uint32_t>{s.w, s.h}));
    }
    // Refusals while streaming leave the region and the stream as they were.
    const Region& last = kRegions[std::size(kRegions) - 1];
    const uint32_t lastTop = c.bottomUp ? kH - (last.y + last.h) : last.y;
    const usbsim::SceneRect lastMark{last.x, lastTop, last.x + last.w, lastTop + last.h};
    EXPECT_EQ(Brisomatcam_put_Roi(h, 4294967288u, 0, 128, 64), BRISOMATCAM_E_INVALIDARG);
    EXPECT_EQ(Brisomatcam_put_Roi(h, 0, 4294967280u, 128, 64), BRISOMATCAM_E_INVALIDARG);
    EXPECT_EQ(Brisomatcam_put_Roi(h, 2, 2, 129, 64), BRISOMATCAM_E_INVALIDARG);
    const unsigned x[2] = {0, 400}, y[2] = {0, 0}, w[2] = {128, 128}, ht[2] = {64, 64};
    EXPECT_EQ(Brisomatcam_put_RoiN(h, x, y, w, ht, 2), BRISOMATCAM_E_NOTIMPL);
    ExpectFrames(last.x, lastTop, last.w, last.h, lastMark);
    // All zeros: the whole frame again.
    scene->Mark({0, 0, kW, kH});
    ASSERT_EQ(Brisomatcam_put_Roi(h, 0, 0, 0, 0), OK);
    ExpectFrames(0, 0, kW, kH, {0, 0, kW, kH});
    EXPECT_EQ(sim->sensor->ChipIdReads(), chipReads) << "restarted without a reopen";
    sim.reset();
  }
}

TEST_F(RoiRoad, ChangesRacingAStopLeaveTheStreamUsable) {
  Start(nullptr, false);
  const Region a{0, 0, 128, 64}, b{200, 100, 256, 128};
  const usbsim::SceneRect mark{b.x, b.y, b.x + b.w, b.y + b.h};
  scene->Mark(mark);
  std::atomic<bool> bad{false};
  std::thread changer([&] {
    for (int i = 0; i < 40; ++i) {
      const Region& r = i % 2 ? b : a;
      const HRESULT hr = Brisomatcam_put_Roi(h, r.x, r.y, r.w, r.h);
      if (hr != OK && hr != BRISOMATCAM_S_FALSE) bad = true;
    }
  });
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Brisomatcam_Stop(h), OK);
    EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                  h, [](unsigned, void*) {}, nullptr),
              OK);
  }
  changer.join();
  EXPECT_FALSE(bad.load());
  // The last change (b) holds, and the stream delivers it.
  ExpectFrames(b.x, b.y, b.w, b.h, mark);
}

// A black-balance rectangle inside a region measures that area of the
// picture, its rows counted from the picture's top, whether the sensor or
// the host cut the region and in both row orders: its levels are the
// channel means of the background there, not of the patches below.
TEST_F(RoiRoad, BalanceRectangleInsideARegionMeasuresThatAreaOfThePicture) {
  ModelRow soft = *RowOf(FindModelByPid(unittest::kUnitModels[0].pid));
  soft.model.flag &= ~MODEL_FLAG_ROI_HARDWARE;
  const RoadCase cases[] = {
      {"sensor window", true, false},
      {"sensor window, bottom-up rows", true, true},
      {"host crop", false, false},
      {"host crop, bottom-up rows", false, true},
  };
  // The picture's rows 0 .. 399; a rectangle of background above the patches.
  const BrisomatcamRect rect{200, 60, 600, 180};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.hardware ? nullptr : &soft.model, c.bottomUp);
    ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, -1), OK);  // the pipeline runs beside raw output
    // Bottom-up rows count the region's rows from the frame's last row.
    ASSERT_EQ(Brisomatcam_put_Roi(h, 0, c.bottomUp ? kH - 400 : 0, kW, 400), OK);
    ASSERT_EQ(Brisomatcam_put_ABBAuxRect(h, &rect), OK);
    struct Levels {
      std::atomic<int> calls{0};
      unsigned short level[3] = {};
    } got;
    ASSERT_EQ(Brisomatcam_AbbOnce(
                  h,
                  [](const unsigned short l[3], void* ctx) {
                    auto* self = static_cast<Levels*>(ctx);
                    std::copy(l, l + 3, self->level);
                    self->calls.fetch_add(1);
                  },
                  &got),
              OK);
    for (int i = 0; i < 40 && got.calls.load() == 0; ++i) {
      VaskcamFrameInfoV4 info{};
      ASSERT_EQ(test::AwaitImage(h, 10000, pixels.data(), 0, 0, 0, &info), OK);
    }
    ASSERT_EQ(got.calls.load(), 1);
    // The channel means of the area in the picture the sensor draws (the
    // background's texture changes from frame to frame: within a level).
    const std::vector<uint8_t> picture = scene->Window(0, {0, 0, kW, kH}, 0, 0, kW, kH);
    double sum[3] = {}, n[3] = {};
    for (int32_t y = rect.top; y < rect.bottom; ++y)
      for (int32_t x = rect.left; x < rect.right; ++x) {
        const unsigned k = scene->SiteColour(uint32_t(x), uint32_t(y));
        sum[k] += picture[size_t(y) * kW + size_t(x)];
        n[k] += 1;
      }
    for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(got.level[k], sum[k] / n[k], 1.5) << k;
    ASSERT_EQ(Brisomatcam_Stop(h), OK);
    sim.reset();
  }
}

}  // namespace
}  // namespace bcam::roitest
