// The family-B units (CFENRI01, CFENRI01V3, CNOXAL04, CNOXAL04V4, CGARPO07,
// CGARPO05, CGARPO05V2, CWERTO01V2, CWERTO02) opened by their simulated ids
// through the C interface, streaming over the simulated family-B bridge
// whose frames the sensor model draws in its raw form: the delivered pixels
// are the scene at every resolution and depth, cut at a region set while
// streaming (the units whose sensors count x from the right included); the
// time stamps are the trailer's ticks over the unit's rate and the
// sequence number the trailer's; through the sensor model a doubled
// exposure doubles the raw signal; each software trigger of n releases
// exactly n frames, 0xffff cancels and 0 re-arms without a burst; a still
// at the other resolution comes between video frames; CFENRI01's framing
// word drops a frame whose two words differ and delivers the next one
// shifted to its samples.
#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models/family_b/family_b_device.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"
#include "port/clock.h"
#include "support/settled_level.h"

namespace bcam::unittest {
namespace {

struct IoRoadCase {
  const char* name;
  uint16_t pid;
  double tickUnit;      // ticks per time-stamp unit; 0: no trailer
  uint8_t versionByte;  // the device version byte
  // Resolution 1 sums four sites (a binned mode whose exposure the unit
  // scales by 4): the scene shows at a quarter of the default time.
  bool summedBinning = false;
  uint16_t fpgaVersion = 0x0102;
  bool trigger = true;  // the unit has a software trigger
};

const IoRoadCase kIoRoads[] = {
    {"FENRI01", 0x1144, 0, 1},
    {"FENRI01_version0", 0x1144, 0, 0},
    {"FENRI01V3", 0x14D2, 103.33, 1},
    {"NOXAL04", 0x12F6, 100.0, 1},
    {"NOXAL04V4", 0x1449, 100.0, 1},
    {"NOXAL01V4", 0x14F3, 100.0, 1},
    {"NOXAL02V4", 0x14F1, 100.0, 1},
    {"NOXAL03", 0x1247, 100.41, 1, true},
    {"NOXAL03V4", 0x13E6, 100.0, 1},
    {"NOXAL03V4_loop_trigger", 0x13E6, 100.0, 1, false, 0x040b},
    {"GARPO07", 0x1328, 107.0, 1, false, 0x0102, false},  // no region of its own: the layer crops
    {"GARPO05", 0x1217, 100.0, 1, false, 0x0102, false},
    {"GARPO05V2", 0x134B, 100.0, 1, false, 0x0102, false},
    {"WERTO01V2", 0x15FF, 100.0, 1, false, 0x0102, false},
    {"WERTO02", 0x1501, 88.0, 1, false, 0x0102, false},  // ticks at 88 on the older bridge
    {"WERTO01V2_usb2", 0x1600, 100.0, 1, false, 0x0102, false},
    {"WERTO02_new_bridge", 0x1501, 100.0, 1, false, 0x0502, false},
    {"WERTO02_usb2", 0x1502, 88.0, 1, false, 0x0102, false},
};

class FamilyBIoRoad : public ::testing::TestWithParam<IoRoadCase> {
 protected:
  FamilyBIoRoad()
      : cam(GetParam().pid,
            usbsim::SimFamilyBConfig{
                .idMisses = 2, .fpgaVersion = GetParam().fpgaVersion, .versionByte = GetParam().versionByte}) {}

  void SetUp() override {
    UseScene(8);
    ASSERT_NE(cam.OpenById(), nullptr);
    EXPECT_EQ(cam.Dev().hrOpen, BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.bridge->IdReads(), 6u);  // the id after two wrong ones
    ASSERT_EQ(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  }
  void TearDown() override {
    if (cam.h != nullptr) Brisomatcam_Stop(cam.h);
  }

  void UseScene(unsigned depth) {
    scene = std::make_shared<usbsim::SimScene>(RowOf(cam.Model())->bayer, depth);
    cam.road.SetScene(scene);
  }
  // 8 bits, or the row's deep format (RAW12, or RAW10 on the rows that have that).
  HRESULT SetDepth(bool deep) {
    const bool ten = (cam.Model()->flag & MODEL_FLAG_RAW12) == 0;
    UseScene(!deep ? 8 : ten ? 10 : 12);
    return Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                  !deep ? BRISOMATCAM_PIXELFORMAT_RAW8
                                  : ten ? BRISOMATCAM_PIXELFORMAT_RAW10
                                        : BRISOMATCAM_PIXELFORMAT_RAW12);
  }
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        cam.h, [](unsigned, void*) {}, nullptr);
  }
  // The default exposure, a quarter of it at a summed binned resolution.
  HRESULT ExposureFor(unsigned resolution) {
    const uint32_t def = RowOf(cam.Model())->expo_def;
    return Brisomatcam_put_ExpoTime(cam.h, GetParam().summedBinning && resolution == 1 ? def / 4 : def);
  }
  std::pair<int, int> Resolution(unsigned index) {
    int w = 0, h = 0;
    EXPECT_EQ(Brisomatcam_get_Resolution(cam.h, index, &w, &h), BRISOMATCAM_S_OK);
    return {w, h};
  }

  // One frame of `w` x `h` (the first frames of another size skipped, as
  // after a region change), checked against the scene of the whole frame
  // `fullW` x `fullH` cut at (x, y) - outside the cut's own counter - and
  // the trailer it came with. Answers the device frame number.
  uint32_t PullChecked(uint32_t w, uint32_t h, uint32_t fullW, uint32_t fullH, uint32_t x = 0, uint32_t y = 0,
                       int still = 0) {
    VaskcamFrameInfoV4 info{};
    HRESULT hr = BRISOMATCAM_E_FAIL;
    for (int i = 0; i < 8; ++i) {
      if (pixels.size() < size_t(fullW) * fullH * 2) pixels.resize(size_t(fullW) * fullH * 2);
      // A still of the largest sensors (20 MP through the simulated bus)
      // takes long on the bench's pumped clock under the sanitizers.
      hr = test::AwaitImage(cam.h, still != 0 ? 120000 : 20000, pixels.data(), still, 0, 0, &info);
      if (hr != BRISOMATCAM_S_OK || (info.width == w && info.height == h)) break;
    }
    EXPECT_EQ(hr, BRISOMATCAM_S_OK);
    if (hr != BRISOMATCAM_S_OK) return UINT32_MAX;
    EXPECT_EQ(info.width, w);
    EXPECT_EQ(info.height, h);
    if (info.width != w || info.height != h) return UINT32_MAX;
    const unsigned bps = scene->BytesPerSample();
    // A unit without a region of its own sends the whole frame, which the
    // layer cuts: the frame's counter may lie outside the cut, the
    // trailer's sequence number names the frame.
    const bool hostCut = (cam.Model()->flag & MODEL_FLAG_ROI_HARDWARE) == 0 && GetParam().tickUnit > 0;
    const std::optional<uint32_t> counter =
        hostCut ? std::optional<uint32_t>(info.seq)
                : usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels.data(), w, h, bps));
    EXPECT_TRUE(counter.has_value());
    if (!counter) return UINT32_MAX;
    const std::vector<uint8_t> whole = scene->Frame(*counter, fullW, fullH);
    const bool cut = !hostCut && (w != fullW || h != fullH);
    const usbsim::SceneLayout own = usbsim::SimScene::Layout(w, h);
    size_t mismatches = 0;
    for (uint32_t r = 0; r < h; ++r) {
      const bool counterRows = cut && r < own.counterY + 2 * own.block;
      const uint32_t from = counterRows ? own.counterX + usbsim::SimScene::kCounterBits * own.block : 0;
      const size_t got = (size_t(r) * w + from) * bps, want = ((size_t(y) + r) * fullW + x + from) * bps;
      const size_t bytes = size_t(w - std::min(from, w)) * bps;
      if (!std::equal(pixels.begin() + got, pixels.begin() + got + bytes, whole.begin() + want)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u) << "frame " << *counter << " at " << x << ", " << y;
    if (GetParam().tickUnit > 0) {
      EXPECT_EQ(info.flag & (BRISOMATCAM_FRAMEINFO_FLAG_SEQ | BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP),
                BRISOMATCAM_FRAMEINFO_FLAG_SEQ | BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP);
      EXPECT_EQ(info.seq, *counter);
      EXPECT_EQ(info.timestamp, uint64_t(double(cam.bridge->TicksOf(*counter)) / GetParam().tickUnit)) << *counter;
    }
    return *counter;
  }
  // A region put before the start, on every unit's steps, so that a road
  // of many frames stays quick: where its frames lie in the whole frame.
  struct Cut {
    uint32_t x, top, w, h, fullW, fullH;
  };
  Cut SmallRegion() {
    const auto [fw, fh] = Resolution(0);
    int bottomUp = 0;
    EXPECT_EQ(Brisomatcam_get_Option(cam.h, BRISOMATCAM_OPTION_UPSIDE_DOWN, &bottomUp), BRISOMATCAM_S_OK);
    const Cut c{288, 128, 528, 400, uint32_t(fw), uint32_t(fh)};
    EXPECT_EQ(Brisomatcam_put_Roi(cam.h, c.x, c.top, c.w, c.h), BRISOMATCAM_S_OK);
    // With bottom-up rows the region's rows count from the frame's last row.
    return bottomUp != 0 ? Cut{c.x, c.fullH - (c.top + c.h), c.w, c.h, c.fullW, c.fullH} : c;
  }
  uint32_t PullCut(const Cut& c) { return PullChecked(c.w, c.h, c.fullW, c.fullH, c.x, c.top); }
  bool NoFrameWithin(unsigned ms) {
    VaskcamFrameInfoV4 info{};
    pixels.resize(size_t(3840) * 2160 * 2);
    return Brisomatcam_WaitImageV4(cam.h, ms, pixels.data(), 0, 0, 0, &info) != BRISOMATCAM_S_OK;
  }

  FamilyBBench<FamilyBDevice> cam;
  std::shared_ptr<usbsim::SimScene> scene;
  std::vector<uint8_t> pixels;
};

TEST_P(FamilyBIoRoad, RawFramesAreTheSceneAtEveryResolutionAndDepth) {
  const int resolutions = Brisomatcam_get_ResolutionNumber(cam.h);
  ASSERT_GE(resolutions, 1);
  // Every resolution at 8 bits, the deep samples at the smallest one (a
  // deep frame of the largest is the bench's dearest and adds nothing).
  for (const bool deep : {false, true})
    for (int r = deep ? resolutions - 1 : 0; r < resolutions; ++r) {
      SCOPED_TRACE(::testing::Message() << (deep ? "deep" : "8 bits") << ", resolution " << r);
      ASSERT_GE(SetDepth(deep), 0);
      ASSERT_EQ(Brisomatcam_put_eSize(cam.h, unsigned(r)), BRISOMATCAM_S_OK);
      ASSERT_EQ(ExposureFor(unsigned(r)), BRISOMATCAM_S_OK);
      const auto [w, h] = Resolution(unsigned(r));
      ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
      ASSERT_NE(PullChecked(uint32_t(w), uint32_t(h), uint32_t(w), uint32_t(h)), UINT32_MAX);
      ASSERT_EQ(Brisomatcam_Stop(cam.h), BRISOMATCAM_S_OK);
    }
}

TEST_P(FamilyBIoRoad, ARegionWhileStreamingIsTheSceneCutAtIt) {
  if (GetParam().versionByte == 0) GTEST_SKIP() << "the framing only differs";
  const auto [w, h] = Resolution(0);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  int bottomUp = 0;
  ASSERT_EQ(Brisomatcam_get_Option(cam.h, BRISOMATCAM_OPTION_UPSIDE_DOWN, &bottomUp), BRISOMATCAM_S_OK);
  const struct {
    uint32_t x, y, w, h;
  } regions[] = {{288, 128, 528, 400}, {1056, 512, 672, 384}, {960, 640, 528, 400}};  // on every unit's steps
  for (const auto& r : regions) {
    if (r.x + r.w > uint32_t(w) || r.y + r.h > uint32_t(h)) continue;
    SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y << " " << r.w << " x " << r.h);
    ASSERT_EQ(Brisomatcam_put_Roi(cam.h, r.x, r.y, r.w, r.h), BRISOMATCAM_S_OK);
    // With bottom-up rows the region's rows count from the frame's last row.
    const uint32_t top = bottomUp != 0 ? uint32_t(h) - (r.y + r.h) : r.y;
    ASSERT_NE(PullChecked(r.w, r.h, uint32_t(w), uint32_t(h), r.x, top), UINT32_MAX);
  }
}

TEST_P(FamilyBIoRoad, EachSoftwareTriggerReleasesExactlyItsCount) {
  if (GetParam().versionByte == 0) GTEST_SKIP() << "the framing only differs";
  if (!GetParam().trigger) GTEST_SKIP() << "no trigger";
  const Cut cut = SmallRegion();
  ASSERT_EQ(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_TRIGGER, BRISOMATCAM_TRIGGER_SOFTWARE), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  EXPECT_TRUE(NoFrameWithin(300));  // nothing flows before a trigger
  // A row of single triggers takes counts of 1 only.
  const bool single = (cam.Model()->flag & MODEL_FLAG_TRIGGER_SINGLE) != 0;
  const std::vector<unsigned short> counts =
      single ? std::vector<unsigned short>{1, 1} : std::vector<unsigned short>{1, 3, 2};
  for (const unsigned short n : counts) {
    SCOPED_TRACE(n);
    const uint32_t sent = cam.bridge->FramesSent();
    ASSERT_EQ(Brisomatcam_Trigger(cam.h, n), BRISOMATCAM_S_OK);
    for (unsigned i = 0; i < n; ++i) ASSERT_NE(PullCut(cut), UINT32_MAX) << i;
    EXPECT_TRUE(NoFrameWithin(300));
    EXPECT_EQ(cam.bridge->FramesSent() - sent, n);
  }
  // 0 re-arms: no burst count of 0 reaches the bridge.
  const size_t mark = cam.Mark();
  ASSERT_EQ(Brisomatcam_Trigger(cam.h, 0), BRISOMATCAM_S_OK);
  for (const usbsim::SimBridgeWrite& wr : cam.bridge->Writes(mark)) EXPECT_NE(wr.word, 0xec03) << "burst count written";
  // 0xffff cancels: the frames run freely again (a row of single triggers
  // refuses any count but 1).
  if (single) {
    EXPECT_EQ(Brisomatcam_Trigger(cam.h, 0xffff), BRISOMATCAM_E_INVALIDARG);
    return;
  }
  ASSERT_EQ(Brisomatcam_Trigger(cam.h, 0xffff), BRISOMATCAM_S_OK);
  for (int i = 0; i < 3; ++i) ASSERT_NE(PullCut(cut), UINT32_MAX);
}

// Through the sensor model: a doubled exposure doubles the raw signal
// (below saturation), at the smallest resolution.
TEST_P(FamilyBIoRoad, ADoubledExposureDoublesTheRawSignal) {
  if (GetParam().versionByte == 0) GTEST_SKIP() << "the framing only differs";
  ASSERT_TRUE(cam.road.Film({}));
  const int last = Brisomatcam_get_ResolutionNumber(cam.h) - 1;
  ASSERT_EQ(Brisomatcam_put_eSize(cam.h, unsigned(last)), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(cam.h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  // A binned mode that sums four sites gathers four times the signal.
  const unsigned reference = RowOf(cam.Model())->expo_def / (GetParam().summedBinning ? 4 : 1);
  pixels.resize(size_t(3840) * 2160 * 2);
  const auto level = [&]() -> std::optional<double> {
    VaskcamFrameInfoV4 info{};
    if (test::AwaitImage(cam.h, 20000, pixels.data(), 0, 0, 0, &info) != BRISOMATCAM_S_OK) return std::nullopt;
    const size_t n = size_t(info.width) * info.height;
    return double(std::accumulate(pixels.begin(), pixels.begin() + n, uint64_t(0))) / double(n);
  };
  std::optional<double> before = level();  // at the default exposure
  ASSERT_TRUE(before.has_value());
  std::vector<double> means;
  for (const unsigned us : {reference / 4, reference / 2}) {
    ASSERT_EQ(Brisomatcam_put_ExpoTime(cam.h, us), BRISOMATCAM_S_OK);
    const std::optional<double> settled = test::SettledLevel(level, *before);
    ASSERT_TRUE(settled.has_value()) << "exposure " << us;
    means.push_back(*settled);
    before = settled;
  }
  ASSERT_GT(means[0], 5.0);
  EXPECT_NEAR(means[1] / means[0], 2.0, 0.06) << means[0] << " " << means[1];
}

INSTANTIATE_TEST_SUITE_P(Units, FamilyBIoRoad, ::testing::ValuesIn(kIoRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// CNOXAL04, CNOXAL04V4 and the GARPO units: a still at the full resolution between
// video frames of the smallest one, the video going on at its own.
class FamilyBStill : public FamilyBIoRoad {};

TEST_P(FamilyBStill, AStillAtTheOtherResolutionAndBack) {
  const int last = Brisomatcam_get_ResolutionNumber(cam.h) - 1;
  ASSERT_GE(last, 1);
  const auto [vw, vh] = Resolution(unsigned(last));  // video at the smallest size
  const auto [sw, sh] = Resolution(0);               // the still at the full one
  ASSERT_EQ(Brisomatcam_put_eSize(cam.h, unsigned(last)), BRISOMATCAM_S_OK);
  ASSERT_EQ(ExposureFor(unsigned(last)), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  ASSERT_NE(PullChecked(uint32_t(vw), uint32_t(vh), uint32_t(vw), uint32_t(vh)), UINT32_MAX);
  ASSERT_EQ(Brisomatcam_Snap(cam.h, 0), BRISOMATCAM_S_OK);
  ASSERT_NE(PullChecked(uint32_t(sw), uint32_t(sh), uint32_t(sw), uint32_t(sh), 0, 0, 1), UINT32_MAX);
  ASSERT_NE(PullChecked(uint32_t(vw), uint32_t(vh), uint32_t(vw), uint32_t(vh)), UINT32_MAX);
  EXPECT_EQ(cam.Layer().resolutionIndex, last);
  ASSERT_EQ(Brisomatcam_Stop(cam.h), BRISOMATCAM_S_OK);
}

INSTANTIATE_TEST_SUITE_P(Units, FamilyBStill,
                         ::testing::Values(kIoRoads[3], kIoRoads[4], kIoRoads[7], kIoRoads[8], kIoRoads[10],
                                           kIoRoads[11], kIoRoads[12], kIoRoads[13], kIoRoads[14]),
                         [](const auto& info) { return std::string(info.param.name); });

// CNOXAL03 and CNOXAL03V4 in the binned mode: the sensor reads the whole
// binned frame, the bridge cuts the region from it.
class NoxalBinnedRegion : public FamilyBIoRoad {};

TEST_P(NoxalBinnedRegion, ARegionWhileStreamingIsTheBridgesCutOfTheBinnedFrame) {
  ASSERT_EQ(Brisomatcam_put_eSize(cam.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(ExposureFor(1), BRISOMATCAM_S_OK);
  const auto [w, h] = Resolution(1);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  ASSERT_NE(PullChecked(uint32_t(w), uint32_t(h), uint32_t(w), uint32_t(h)), UINT32_MAX);
  const struct { uint32_t x, y, w, h; } regions[] = {{16, 4, 512, 300}, {1040, 640, 544, 400}};
  int bottomUp = 0;
  ASSERT_EQ(Brisomatcam_get_Option(cam.h, BRISOMATCAM_OPTION_UPSIDE_DOWN, &bottomUp), BRISOMATCAM_S_OK);
  for (const auto& r : regions) {
    SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y << " " << r.w << " x " << r.h);
    ASSERT_EQ(Brisomatcam_put_Roi(cam.h, r.x, r.y, r.w, r.h), BRISOMATCAM_S_OK);
    // With bottom-up rows the region's rows count from the frame's last row.
    const uint32_t top = bottomUp != 0 ? uint32_t(h) - (r.y + r.h) : r.y;
    ASSERT_NE(PullChecked(r.w, r.h, uint32_t(w), uint32_t(h), r.x, top), UINT32_MAX);
  }
}

INSTANTIATE_TEST_SUITE_P(Units, NoxalBinnedRegion, ::testing::Values(kIoRoads[7], kIoRoads[8]),
                         [](const auto& info) { return std::string(info.param.name); });

// CFENRI01 with the framing word: a frame whose first and last words differ
// is dropped, the next one delivered from its samples on.
class FenriFraming : public FamilyBIoRoad {};

TEST_P(FenriFraming, AFrameWhoseWordsDifferIsDroppedAndTheNextDelivered) {
  const Cut cut = SmallRegion();
  for (const uint32_t broken : {2u, 3u}) cam.bridge->BreakFraming(broken);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  std::vector<uint32_t> seen;
  while (seen.empty() || seen.back() < 5) {
    const uint32_t frame = PullCut(cut);
    ASSERT_NE(frame, UINT32_MAX);
    seen.push_back(frame);
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 2u), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 3u), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 4u), 1);
}

INSTANTIATE_TEST_SUITE_P(Units, FenriFraming, ::testing::Values(kIoRoads[0]),
                         [](const auto& info) { return std::string(info.param.name); });

// A sensor that never answers its id: the open fails with 0x8007001F at the
// poll's 2000 ms limit, the device closes and a start answers that failure.
TEST(FamilyBIoOpen, ASensorThatNeverAnswersClosesTheDevice) {
  for (const IoRoadCase& c : kIoRoads) {
    SCOPED_TRACE(c.name);
    FamilyBBench<FamilyBDevice> cam(c.pid, usbsim::SimFamilyBConfig{.neverIdentifies = true});
    const int64_t before = port::NowMs();
    ASSERT_NE(cam.OpenById(), nullptr);
    // The poll gives up at its 2000 ms limit (on the bench's clock), not a round later.
    EXPECT_GE(port::NowMs() - before, 2000);
    EXPECT_LT(port::NowMs() - before, 2200);
    EXPECT_GT(cam.bridge->IdReads(), 2u);
    EXPECT_EQ(cam.Dev().hrOpen, HRESULT(0x8007001F));
    EXPECT_FALSE(cam.Dev().IsOpen());
    EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                  cam.h, [](unsigned, void*) {}, nullptr),
              HRESULT(0x8007001F));
  }
}

}  // namespace
}  // namespace bcam::unittest
