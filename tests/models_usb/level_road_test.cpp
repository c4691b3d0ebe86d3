// The level range, the reference rectangles and the ISP set-up through the
// library's C functions, on test rows over the CKORVE06 sensor programs
// whose simulated firmware models the image processor and the level-range
// registers and trailers: what reaches the device's registers, what the
// trailers set, what the store keeps and restores, and what a software
// level range makes of the delivered frames.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "support/await_image.h"
#include "models_usb/level_unit.h"
#include "pipeline/statistics/level_range.h"

namespace bcam::leveltest {
namespace {

constexpr uint64_t kHwMono = MODEL_FLAG_MONO | MODEL_FLAG_LEVELRANGE_HARDWARE | MODEL_FLAG_ISP;
constexpr uint16_t kModeReg = 0x4e00, kLowReg = 0x4a00, kHighReg = 0x4c00, kLeftReg = 0x3c00, kWidthReg = 0x3800;

using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;

// A started camera's events and pulls.
class Road {
 public:
  explicit Road(LevelUnit& unit) : unit_(unit), pixels_(size_t(640) * 480 * 4) {}
  HRESULT Start() {
    return Brisomatcam_StartPullModeWithCallback(
        unit_.h,
        [](unsigned event, void* ctx) {
          if (event == 12) ++static_cast<Road*>(ctx)->levelEvents;
        },
        this);
  }
  // One frame pulled (the image kept in Pixels()).
  void Pull() {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(test::AwaitImage(unit_.h, 10000, pixels_.data(), 0, 0, -1, &info), BRISOMATCAM_S_OK)
        << "device frame " << unit_.fw->CurrentFrame();
  }
  // Pulls until the pipeline's low level of channel 3 is `low` (at most 40 frames).
  bool PullUntilLow(uint16_t low) {
    for (int i = 0; i < 40; ++i) {
      Pull();
      if (Low(3) == low) return true;
    }
    return false;
  }
  uint16_t Low(int c) const { return Levels().first[c]; }
  std::pair<std::array<uint16_t, 4>, std::array<uint16_t, 4>> Levels() const {
    std::array<uint16_t, 4> lo{}, hi{};
    EXPECT_EQ(Brisomatcam_get_LevelRangeV2(unit_.h, nullptr, nullptr, lo.data(), hi.data()), BRISOMATCAM_S_OK);
    return {lo, hi};
  }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  std::atomic<int> levelEvents{0};

 private:
  LevelUnit& unit_;
  std::vector<uint8_t> pixels_;
};

std::array<uint16_t, 4> All(uint16_t v) { return {v, v, v, v}; }

TEST(LevelRoad, HardwareLevelRangeReachesTheRegistersAndComesBackInTheTrailers) {
  LevelUnit unit(kHwMono);
  ASSERT_NE(unit.Open(), nullptr);
  // Before the first start the range is only recorded: the pipeline and the
  // store take it, the device hears of it at the start.
  const BrisomatcamRect rect{8, 0, 328, 240};
  const uint16_t low[4] = {1, 2, 3, 40}, high[4] = {5, 6, 7, 200};
  EXPECT_EQ(Brisomatcam_put_LevelRangeV2(unit.h, 0, &rect, low, high), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(unit.Store().GetU16("LevelRange", 9, 0, 65535), 0);
  EXPECT_EQ(unit.Store().GetUintRange("LevelRangeLow", 0, 0, 0xFFFFFFFFu), 0x28030201u);
  EXPECT_EQ(unit.Store().GetUintRange("LevelRangeHigh", 0, 0, 0xFFFFFFFFu), 0xC8070605u);
  EXPECT_EQ(unit.isp.Reg(kModeReg), 0);
  EXPECT_TRUE(unit.isp.Pairs().empty());

  Road road(unit);
  ASSERT_EQ(road.Start(), BRISOMATCAM_S_OK);
  // The start switched the range on around the window write and restored
  // the stored one inside the kept rectangle.
  EXPECT_EQ(unit.isp.Reg(0x4000), 1);
  EXPECT_EQ(unit.isp.Reg(kLowReg), 40);
  EXPECT_EQ(unit.isp.Reg(kHighReg), 200);
  EXPECT_EQ(unit.isp.Reg(kLeftReg), 8);
  EXPECT_EQ(unit.isp.Reg(kWidthReg), 320);
  EXPECT_EQ(unit.isp.Reg(0x3a00), 240);
  road.Pull();
  unsigned short mode = 9;
  BrisomatcamRect got{};
  std::array<uint16_t, 4> lo{}, hi{};
  ASSERT_EQ(Brisomatcam_get_LevelRangeV2(unit.h, &mode, &got, lo.data(), hi.data()), BRISOMATCAM_S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(got.left, 8);
  EXPECT_EQ(got.right, 328);
  // The device's trailer gives its luminance levels to every channel.
  EXPECT_EQ(lo, All(40));
  EXPECT_EQ(hi, All(200));
  EXPECT_GE(road.levelEvents.load(), 1);

  // Measured once: the second reported frame becomes the stored manual range.
  unit.isp.SetMeasured(40, 200);
  ASSERT_EQ(Brisomatcam_put_LevelRangeV2(unit.h, 1, nullptr, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(unit.isp.Reg(kModeReg), 1);
  for (int i = 0; i < 4; ++i) road.Pull();

  // Measured continuously: stored as mode 2; the pipeline follows the device.
  unit.isp.SetMeasured(16, 230);
  ASSERT_EQ(Brisomatcam_put_LevelRangeV2(unit.h, 2, nullptr, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(unit.isp.Reg(kModeReg), 2);
  EXPECT_EQ(unit.isp.Reg(kLeftReg), 8);  // the kept rectangle
  ASSERT_TRUE(road.PullUntilLow(16));
  EXPECT_EQ(road.Levels().second, All(230));

  // A frame whose trailer says nothing valid leaves the range as it is.
  ASSERT_EQ(unit.Object().Device()->bEnableLevelRange(0), BRISOMATCAM_S_OK);
  unit.isp.SetMeasured(50, 60);
  // Frames the device sent before the switch may still be on their way (how
  // many depends on the transfers in flight): the events must stop within a
  // few dozen frames and stay stopped.
  int quiet = 0;
  for (int i = 0; i < 40 && quiet < 6; ++i) {
    const int events = road.levelEvents.load();
    road.Pull();
    quiet = road.levelEvents.load() == events ? quiet + 1 : 0;
  }
  EXPECT_EQ(quiet, 6) << "level events go on after the trailers stopped";
  EXPECT_EQ(road.Low(0), 16);
  ASSERT_EQ(Brisomatcam_Stop(unit.h), BRISOMATCAM_S_OK);
  EXPECT_EQ(unit.Store().GetU16("LevelRange", 9, 0, 65535), 2);
  EXPECT_EQ(unit.Store().GetUintRange("LevelRangeLow", 0, 0, 0xFFFFFFFFu), 0x28282828u);
  EXPECT_EQ(unit.Store().GetUintRange("LevelRangeHigh", 0, 0, 0xFFFFFFFFu), 0xC8C8C8C8u);

  // The next start restores mode 2 from the store.
  const size_t mark = unit.isp.Pairs().size();
  ASSERT_EQ(road.Start(), BRISOMATCAM_S_OK);
  const Pairs all = unit.isp.Pairs();
  const Pairs after(all.begin() + long(mark), all.end());
  EXPECT_NE(std::find(after.begin(), after.end(), std::pair<uint16_t, uint16_t>{kModeReg, 2}), after.end());
  ASSERT_EQ(Brisomatcam_Stop(unit.h), BRISOMATCAM_S_OK);
}

TEST(LevelRoad, FullStoredRangeRestoresNothing) {
  LevelUnit unit(kHwMono);
  ASSERT_NE(unit.Open(), nullptr);
  unit.Store().PutU16("LevelRange", 2);
  unit.Store().PutU32("LevelRangeLow", 0);
  unit.Store().PutU32("LevelRangeHigh", 0xFFFFFFFFu);
  Road road(unit);
  ASSERT_EQ(road.Start(), BRISOMATCAM_S_OK);
  for (const auto& [reg, value] : unit.isp.Pairs()) EXPECT_FALSE(reg == kModeReg && value != 0xFFFF) << value;
  ASSERT_EQ(Brisomatcam_Stop(unit.h), BRISOMATCAM_S_OK);
}

TEST(LevelRoad, ModeFormChecksItsArgumentsOnACameraApplyingTheRange) {
  LevelUnit hw(kHwMono);
  ASSERT_NE(hw.Open(), nullptr);
  const uint16_t low[4] = {0, 0, 0, 10}, high[4] = {255, 255, 255, 100};
  struct Case {
    BrisomatcamRect rect;
    unsigned short mode;
    bool levels;
    HRESULT want;
  };
  // The current frame is 640 x 480; the device's unit is 4 columns.
  const Case cases[] = {
      {{0, 0, 640, 480}, 0, true, BRISOMATCAM_S_FALSE},      {{0, 0, 644, 480}, 0, true, BRISOMATCAM_E_INVALIDARG},
      {{0, 0, 640, 481}, 0, true, BRISOMATCAM_E_INVALIDARG}, {{2, 0, 642, 480}, 0, true, BRISOMATCAM_E_INVALIDARG},
      {{0, 0, 638, 480}, 0, true, BRISOMATCAM_E_INVALIDARG}, {{8, 0, 8, 480}, 0, true, BRISOMATCAM_E_INVALIDARG},
      {{8, 10, 16, 10}, 0, true, BRISOMATCAM_E_INVALIDARG},  {{-4, 0, 8, 480}, 0, true, BRISOMATCAM_E_INVALIDARG},
      {{0, 0, 640, 480}, 0, false, BRISOMATCAM_E_POINTER},   {{0, 0, 640, 480}, 0xFFFE, false, BRISOMATCAM_E_POINTER},
      {{0, 0, 640, 480}, 3, true, BRISOMATCAM_E_INVALIDARG}, {{0, 0, 640, 480}, 0xFFFD, true, BRISOMATCAM_E_INVALIDARG},
      {{0, 0, 640, 480}, 2, false, BRISOMATCAM_S_OK},        {{0, 0, 640, 480}, 0xFFFF, false, BRISOMATCAM_S_FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Brisomatcam_put_LevelRangeV2(hw.h, c.mode, &c.rect, c.levels ? low : nullptr, c.levels ? high : nullptr),
              c.want)
        << c.mode << ": " << c.rect.left << ", " << c.rect.top << ", " << c.rect.right << ", " << c.rect.bottom;
  // A refused rectangle is not kept.
  BrisomatcamRect kept{};
  ASSERT_EQ(Brisomatcam_get_LevelRangeV2(hw.h, nullptr, &kept, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(kept.right, 640);
  EXPECT_EQ(kept.bottom, 480);
  EXPECT_EQ(Brisomatcam_LevelRangeAuto(hw.h), BRISOMATCAM_E_UNEXPECTED);  // not running
}

// Without the hardware flag: modes 0 and 1 only, the pairs per channel.
TEST(LevelRoad, ModeFormInSoftwareTakesModes0And1) {
  LevelUnit sw(MODEL_FLAG_MONO);
  ASSERT_NE(sw.Open(), nullptr);
  const uint16_t low[4] = {0, 0, 0, 10};
  EXPECT_EQ(Brisomatcam_put_LevelRangeV2(sw.h, 2, nullptr, nullptr, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_LevelRangeV2(sw.h, 0, nullptr, low, nullptr), BRISOMATCAM_E_POINTER);
  const uint16_t l2[4] = {10, 20, 30, 40}, h2[4] = {200, 20, 250, 255};
  ASSERT_EQ(Brisomatcam_put_LevelRangeV2(sw.h, 0, nullptr, l2, h2), BRISOMATCAM_S_OK);
  uint16_t lo[4], hi[4];
  ASSERT_EQ(Brisomatcam_get_LevelRange(sw.h, lo, hi), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::vector<uint16_t>(lo, lo + 4), (std::vector<uint16_t>{10, 0, 30, 40}));
  EXPECT_EQ(std::vector<uint16_t>(hi, hi + 4), (std::vector<uint16_t>{200, 255, 250, 255}));
  // The plain form compares the bytes it keeps: 200..256 is 200..0, inverted.
  const uint16_t l3[4] = {200, 0, 0, 0}, h3[4] = {256, 255, 255, 255};
  ASSERT_EQ(Brisomatcam_put_LevelRange(sw.h, l3, h3), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_LevelRange(sw.h, lo, hi), BRISOMATCAM_S_OK);
  EXPECT_EQ(lo[0], 0);
  EXPECT_EQ(hi[0], 255);
  EXPECT_EQ(Brisomatcam_put_LevelRangeV2(sw.h, 1, nullptr, nullptr, nullptr), BRISOMATCAM_S_OK);
  unsigned short mode = 7;
  ASSERT_EQ(Brisomatcam_get_LevelRangeV2(sw.h, &mode, nullptr, lo, hi), BRISOMATCAM_S_OK);
  EXPECT_EQ(mode, 7) << "the mode belongs to cameras applying the range themselves";
  EXPECT_EQ(sw.Layer().store->GetU16("LevelRange", 9, 0, 65535), 9) << "a software range is not stored";
}

// The frames of a software level range equal the scene the sensor sent
// through the level-range ramp.
TEST(LevelRoad, SoftwareLevelRangeRampsTheDeliveredSamples) {
  auto scene = std::make_shared<usbsim::SimScene>(usbsim::SimScene::kMono, 8);
  LevelUnit unit(MODEL_FLAG_MONO, 640, 480, scene);
  ASSERT_NE(unit.Open(), nullptr);
  ASSERT_EQ(Brisomatcam_put_Option(unit.h, BRISOMATCAM_OPTION_RGB, BRISOMATCAM_RGB_GRAY8), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_RealTime(unit.h, 1), BRISOMATCAM_S_OK);  // the newest frame only
  Road road(unit);
  ASSERT_EQ(road.Start(), BRISOMATCAM_S_OK);
  const uint32_t w = 640, h = 480;
  for (const auto& [low, high] : {std::pair<uint16_t, uint16_t>{0, 255}, {64, 192}, {10, 11}}) {
    const uint16_t lo[4] = {0, 0, 0, low}, hi[4] = {255, 255, 255, high};
    ASSERT_EQ(Brisomatcam_put_LevelRange(unit.h, lo, hi), BRISOMATCAM_S_OK);
    // The first two frames may have been processed before the change.
    for (int i = 0; i < 3; ++i) road.Pull();
    const usbsim::SceneView view{road.Pixels().data(), w, h, w, 1, 1, true, true};
    const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(view);
    ASSERT_TRUE(counter.has_value()) << low;
    const std::vector<uint8_t> sent = scene->Frame(*counter, w, h);
    size_t differ = 0, changed = 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const uint8_t v = sent[size_t(y) * w + x];
        const double ramp = std::max(0, int(v) - int(low)) * 255.0 / double(high - low);
        const uint8_t want = uint8_t(std::min(255.0, std::floor(ramp)));
        // Rows are delivered bottom-up.
        const uint8_t got = road.Pixels()[size_t(h - 1 - y) * w + x];
        differ += got != want;
        changed += got != v;
      }
    EXPECT_EQ(differ, 0u) << low << ".." << high;
    if (low != 0) EXPECT_GT(changed, size_t(w) * h / 4) << low << ".." << high;
  }
  ASSERT_EQ(Brisomatcam_Stop(unit.h), BRISOMATCAM_S_OK);
}

// ---- Reference rectangles and the ISP set-up ----

// The auto-exposure rectangle pairs of the last write, or none.
Pairs AeRectPairs(const usbsim::SimIsp& isp, size_t from) {
  Pairs out;
  const Pairs all = isp.Pairs();
  for (size_t i = from; i < all.size(); ++i)
    if (all[i].first >= 0x7200 && all[i].first <= 0x7800) out.push_back(all[i]);
  return out;
}

TEST(IspRoad, ReferenceRectanglesMapIntoTheDeviceWindow) {
  LevelUnit unit(MODEL_FLAG_ISP, 1920, 1080);
  ASSERT_NE(unit.Open(), nullptr);
  Cam& dev = *unit.Object().Device();
  static_cast<CUsb&>(dev).deviceVersion = 51;  // rectangles as one bulk write
  unit.Layer().hardwareStatistics = 1;         // as after the first start
  struct Case {
    CamRect roi;
    bool upsideDown;
    BrisomatcamRect rect;
    bool sent;
    uint16_t x, width, y, height;
  };
  // clang-format off
  // The frame is 1920 x 1080; (x, width, y, height) as the device receives them.
  const Case cases[] = {
      {{}, false, {100, 200, 300, 400}, true, 100, 200, 680, 200},
      {{}, true, {100, 200, 300, 400}, true, 100, 200, 680, 200},
      {{0, 100, 1920, 500}, false, {100, 200, 300, 400}, true, 100, 200, 100, 200},
      {{0, 100, 1920, 500}, true, {100, 200, 300, 400}, false, 0, 0, 0, 0},
      {{0, 100, 1920, 500}, true, {100, 600, 300, 800}, true, 100, 200, 180, 200},
      {{100, 100, 500, 400}, false, {50, 150, 200, 300}, false, 0, 0, 0, 0},
      {{100, 100, 500, 400}, false, {100, 150, 200, 300}, true, 0, 100, 100, 150},
  };
  // clang-format on
  for (const Case& c : cases) {
    dev.roi = c.roi;
    unit.Layer().upsideDown = c.upsideDown ? 1 : 0;
    const size_t mark = unit.isp.Pairs().size();
    EXPECT_GE(Brisomatcam_put_AEAuxRect(unit.h, &c.rect), 0);
    const Pairs got = AeRectPairs(unit.isp, mark);
    const Pairs want =
        c.sent ? Pairs{{0x7200, uint16_t(c.x / 4)}, {0x7400, c.y}, {0x7600, uint16_t(c.width / 4)}, {0x7800, c.height}}
               : Pairs{};
    EXPECT_EQ(got, want) << c.roi.top << " " << c.upsideDown << " " << c.rect.left << ", " << c.rect.top;
  }
  // The same rectangle again: S_FALSE, and still sent.
  dev.roi = CamRect{};
  unit.Layer().upsideDown = 0;
  const BrisomatcamRect r{100, 200, 300, 400};
  ASSERT_EQ(Brisomatcam_put_AEAuxRect(unit.h, &r), BRISOMATCAM_S_OK);
  const size_t mark = unit.isp.Pairs().size();
  EXPECT_EQ(Brisomatcam_put_AEAuxRect(unit.h, &r), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(AeRectPairs(unit.isp, mark).size(), 4u);

  // Refused rectangles change and send nothing.
  const BrisomatcamRect bad[] = {{0, 0, 3, 100},    {0, 0, 100, 3},    {10, 10, 10, 100}, {-1, 0, 100, 100},
                                 {0, 0, 1921, 100}, {0, 0, 100, 1081}, {300, 0, 100, 100}};
  const size_t before = unit.isp.Pairs().size();
  for (const BrisomatcamRect& b : bad)
    EXPECT_EQ(Brisomatcam_put_AEAuxRect(unit.h, &b), BRISOMATCAM_E_INVALIDARG) << b.left << ", " << b.right;
  EXPECT_EQ(unit.isp.Pairs().size(), before);
  BrisomatcamRect stored{};
  ASSERT_EQ(Brisomatcam_get_AEAuxRect(unit.h, &stored), BRISOMATCAM_S_OK);
  EXPECT_EQ(stored.right, 300);
  const BrisomatcamRect edge[] = {{0, 0, 4, 4}, {1916, 1076, 1920, 1080}};
  for (const BrisomatcamRect& e : edge) EXPECT_EQ(Brisomatcam_put_AEAuxRect(unit.h, &e), BRISOMATCAM_S_OK);

  // White balance goes out on its registers; black balance only to a
  // device with the black-balance rectangle, and none of USB has one.
  const size_t awb = unit.isp.Pairs().size();
  ASSERT_EQ(Brisomatcam_put_AWBAuxRect(unit.h, &r), BRISOMATCAM_S_OK);
  const Pairs all = unit.isp.Pairs();
  EXPECT_EQ(Pairs(all.begin() + long(awb), all.end()),
            (Pairs{{0x3200, 25}, {0x3400, 680}, {0x3600, 50}, {0x3800, 200}}));
  const size_t abb = unit.isp.Pairs().size();
  unit.fw->ClearTrace();
  ASSERT_EQ(Brisomatcam_put_ABBAuxRect(unit.h, &r), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_ABBAuxRect(unit.h, &stored), BRISOMATCAM_S_OK);
  EXPECT_EQ(stored.bottom, 400);
  EXPECT_EQ(unit.isp.Pairs().size(), abb);
  EXPECT_TRUE(unit.fw->Requests().empty());
}

TEST(IspRoad, MonochromeIspSendsOnlyTheAutoExposureRectangle) {
  LevelUnit unit(MODEL_FLAG_ISP | MODEL_FLAG_MONO);
  ASSERT_NE(unit.Open(), nullptr);
  static_cast<CUsb&>(*unit.Object().Device()).deviceVersion = 51;
  unit.Layer().hardwareStatistics = 1;
  const BrisomatcamRect r{16, 16, 64, 64};
  ASSERT_EQ(Brisomatcam_put_AEAuxRect(unit.h, &r), BRISOMATCAM_S_OK);
  // What a start sends of the three rectangles.
  unit.Layer().SendAuxRects();
  const Pairs p = unit.isp.Pairs();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(Pairs(p.begin(), p.begin() + 4), Pairs(p.begin() + 4, p.end()));
  EXPECT_EQ(p[0], (std::pair<uint16_t, uint16_t>{0x7200, 4}));
  EXPECT_EQ(Brisomatcam_put_AWBAuxRect(unit.h, &r), BRISOMATCAM_E_NOTIMPL);
}

// The nine matrix values of the commands 0x60 .. 0x70 sent after `from`.
std::vector<std::vector<uint16_t>> MatrixWrites(const usbsim::SimFirmware& fw) {
  std::vector<std::vector<uint16_t>> out;
  for (const usbsim::SimCommand& c : fw.Commands()) {
    if (c.code < 0x60 || c.code > 0x70 || (c.code & 1) || c.sub != 0) continue;
    if (c.code == 0x60) out.emplace_back();
    if (!out.empty()) out.back().push_back(c.value);
  }
  return out;
}

TEST(IspRoad, StartGivesNeutralTablesWhenTheIspIsOffAndThePipelinesOtherwise) {
  const std::vector<uint16_t> identity = {1023, 0, 0, 0, 1023, 0, 0, 0, 1023};
  const double m[9] = {0.5, 0.5, 0, 0, 1, 0, 0, 0.25, 0.75};
  const std::vector<uint16_t> mine = {511, 511, 0, 0, 1023, 0, 0, 255, 767};
  // (ISP setting, the row's tone-table depth: 0 takes the maximum bit depth, 8)
  for (const auto& [isp, lutDepth] : {std::pair<int, uint8_t>{-1, 0}, {-1, 12}, {1, 0}}) {
    LevelUnit unit(MODEL_FLAG_ISP);
    unit.row.row.lut_depth = lutDepth;
    ASSERT_NE(unit.Open(), nullptr);
    unit.Store().ispenable = isp;
    unit.fw->ClearTrace();
    Road road(unit);
    ASSERT_EQ(road.Start(), BRISOMATCAM_S_OK);
    road.Pull();
    const std::vector<usbsim::SimCommand> c = unit.fw->Commands();
    auto count = [&](uint8_t code, uint16_t value) {
      return std::count_if(c.begin(), c.end(), [&](const auto& x) { return x.code == code && x.value == value; });
    };
    const auto gamma = unit.isp.GammaBlocks();
    if (isp == -1) {
      // Neutral gains, the identity matrix and tone table, once each.
      EXPECT_EQ(count(0xD4, 256), 1);
      EXPECT_EQ(count(0xD6, 256), 1);
      EXPECT_EQ(count(0xD8, 256), 1);
      EXPECT_EQ(MatrixWrites(*unit.fw), std::vector<std::vector<uint16_t>>{identity});
      // The identity of the depth: 256 entries in one zero-padded block, or
      // 4096 in four blocks.
      const size_t entries = lutDepth == 12 ? 4096 : 256;
      ASSERT_EQ(gamma.size(), (entries + 1023) / 1024);
      for (const auto& [index, block] : gamma)
        for (size_t i = 0; i < 1024; ++i) {
          const size_t e = size_t(index - 0x2200) / 0x200 * 1024 + i;
          ASSERT_EQ(block[i], e < entries ? e : 0) << index << " " << i;
        }
      // The pipeline's own changes reach the camera no more.
      ASSERT_EQ(Brisomatcam_put_ColorMatrix(unit.h, m), BRISOMATCAM_S_OK);
      EXPECT_EQ(MatrixWrites(*unit.fw).size(), 1u);
    } else {
      ASSERT_FALSE(MatrixWrites(*unit.fw).empty());
      ASSERT_EQ(Brisomatcam_put_ColorMatrix(unit.h, m), BRISOMATCAM_S_OK);
      EXPECT_EQ(MatrixWrites(*unit.fw).back(), mine);
    }
    ASSERT_EQ(Brisomatcam_Stop(unit.h), BRISOMATCAM_S_OK);
  }
}

// ---- The level-range trailer and the automatic computation ----

TEST(LevelTrailer, OnlyAWholeTrailerWithItsValidBitCounts) {
  std::vector<uint8_t> t(kLevelRangeTrailerBytes, 0);
  t[2112] = 30;
  t[2120] = 220;
  uint8_t low = 1, high = 2;
  EXPECT_FALSE(ReadLevelRangeTrailer(t.data(), uint32_t(t.size()), low, high));
  t[2129] = 0xFE;
  EXPECT_FALSE(ReadLevelRangeTrailer(t.data(), uint32_t(t.size()), low, high));
  t[2129] = 1;
  EXPECT_FALSE(ReadLevelRangeTrailer(t.data(), uint32_t(t.size()) - 1, low, high));
  EXPECT_FALSE(ReadLevelRangeTrailer(nullptr, uint32_t(t.size()), low, high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 2);
  ASSERT_TRUE(ReadLevelRangeTrailer(t.data(), uint32_t(t.size()), low, high));
  EXPECT_EQ(low, 30);
  EXPECT_EQ(high, 220);
}

TEST(LevelTrailer, InvertedDeviceLevelsGiveTheFullRange) {
  LevelUnit unit(kHwMono);
  ASSERT_NE(unit.Open(), nullptr);
  std::vector<uint8_t> t(kLevelRangeTrailerBytes, 0);
  t[2112] = 90;
  t[2120] = 90;
  t[2129] = 1;
  unit.Layer().ApplyLevelRangeTrailer(t.data(), uint32_t(t.size()));
  uint16_t lo[4], hi[4];
  ASSERT_EQ(Brisomatcam_get_LevelRangeV2(unit.h, nullptr, nullptr, lo, hi), BRISOMATCAM_S_OK);
  EXPECT_EQ(lo[2], 0);
  EXPECT_EQ(hi[2], 255);
  // A frame read without the trailer's length applies nothing.
  t[2120] = 100;
  unit.Layer().ApplyLevelRangeTrailer(t.data(), 0);
  ASSERT_EQ(Brisomatcam_get_LevelRangeV2(unit.h, nullptr, nullptr, lo, hi), BRISOMATCAM_S_OK);
  EXPECT_EQ(hi[2], 255);
}

TEST(LevelAuto, LevelsWhereTheRunningSumsComeClosestToTheMark) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> bins[4];  // (bin, value) per histogram, the rest 0
    uint8_t low, high;
  };
  // clang-format off
  const Case cases[] = {
      {"empty histograms never cross the mark", {}, 0, 255},
      {"tiny values stay below it", {{{10, 0.001f}, {200, 0.001f}}}, 0, 255},
      // From below: bins 0..9 hold 0.0005 each; the sum reaches 0.005 at bin 9,
      // bin 10 (0.01) would carry it further away: low 10. From above alike.
      {"fractions", {{{0, 0.0005f}, {1, 0.0005f}, {2, 0.0005f}, {3, 0.0005f}, {4, 0.0005f}, {5, 0.0005f},
                      {6, 0.0005f}, {7, 0.0005f}, {8, 0.0005f}, {9, 0.0005f}, {10, 0.01f}, {245, 0.01f},
                      {246, 0.0005f}, {247, 0.0005f}, {248, 0.0005f}, {249, 0.0005f}, {250, 0.0005f},
                      {251, 0.0005f}, {252, 0.0005f}, {253, 0.0005f}, {254, 0.0005f}, {255, 0.0005f}}},
       10, 245},
      // A single bin past the mark from above moves the sum closer: the search
      // goes on to the next filled bin.
      {"one bin above", {{{20, 1}, {250, 0.01f}}}, 20, 20},
      // Counts: the first bin with anything moves the sum past the mark.
      {"counts", {{{40, 3}, {41, 5}, {180, 2}}}, 40, 180},
      {"the widest of the four", {{{50, 1}, {100, 1}}, {{30, 1}, {90, 1}}, {{60, 1}, {220, 1}}, {{70, 1}, {80, 1}}},
       30, 220},
      {"a full bin 0 and bin 255", {{{0, 9}, {1, 9}, {254, 9}, {255, 9}}}, 1, 254},
  };
  // clang-format on
  for (const Case& c : cases) {
    // One list fills all four histograms unless the case gives four.
    const bool four = !c.bins[1].empty();
    float h[4][256] = {};
    for (int k = 0; k < 4; ++k)
      for (const auto& [bin, v] : c.bins[four ? k : 0]) h[k][bin] = v;
    uint8_t low[4] = {7, 7, 7, 7}, high[4] = {7, 7, 7, 7};
    CalcLevelRangeAuto(h, low, high);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(low[k], c.low) << c.name;
      EXPECT_EQ(high[k], c.high) << c.name;
    }
  }
}

TEST(LevelAuto, OneComputationFromTheLatestFrameOnARunningCamera) {
  auto scene = std::make_shared<usbsim::SimScene>(usbsim::SimScene::kMono, 8);
  LevelUnit unit(MODEL_FLAG_MONO, 640, 480, scene);
  ASSERT_NE(unit.Open(), nullptr);
  Road road(unit);
  ASSERT_EQ(road.Start(), BRISOMATCAM_S_OK);
  road.Pull();
  road.Pull();
  ASSERT_EQ(Brisomatcam_LevelRangeAuto(unit.h), BRISOMATCAM_S_OK);
  uint16_t lo[4], hi[4];
  ASSERT_EQ(Brisomatcam_get_LevelRange(unit.h, lo, hi), BRISOMATCAM_S_OK);
  // The frames in between may move the histograms; the range is one the
  // computation gives and it narrows the full range of the scene's counter.
  EXPECT_LT(lo[3], hi[3]);
  EXPECT_EQ(lo[0], lo[3]);
  EXPECT_EQ(hi[0], hi[3]);
  ASSERT_EQ(Brisomatcam_Stop(unit.h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::leveltest
