// Black and white balance of a pipeline: the measurements on generated
// mosaics in every pattern, region and bin, the rectangle rules, the gains
// in both modes, the raw tables, the subtraction, the one-shot flows and the
// one-shot balance of a caller's bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "kernels/demosaic/bayer.h"
#include "pipeline/runs/frame_steps.h"
#include "pipeline/colour/balance.h"
#include "pipeline/colour/temp_tint.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

// Runs the body with white balance in the given mode.
class WbMode {
 public:
  explicit WbMode(bool tempTint) : saved_(Settings().TempTint) { Settings().TempTint = tempTint; }
  ~WbMode() { Settings().TempTint = saved_; }

 private:
  bool saved_;
};

// A mosaic whose sites hold their channel's value (R, G, B): rows of
// `w` samples, memory row 0 first, cell code `pattern`.
template <class T>
std::vector<T> Mosaic(int32_t w, int32_t h, uint8_t pattern, const uint16_t rgb[3]) {
  std::vector<T> m(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) m[size_t(y) * w + x] = T(rgb[BayerColourAt(pattern, uint32_t(y), uint32_t(x))]);
  return m;
}

template <class T>
PipelinePtr<T> ColourPipeline(const ModelRow& row, int32_t w, int32_t h, uint8_t pattern) {
  PLConfigTV7 c = MakeConfig(row, sizeof(T) == 1 ? PIXELFORMAT_RAW8 : PIXELFORMAT_RAW12, kPlOutputRgb24, w, h);
  c.bayerPattern = pattern;
  return NewPipeline<T>(c);
}

struct Geometry {
  uint8_t pattern;
  bool region;  // a region of interest at (3, 5)..(3 + 20, 5 + 16)
  uint8_t bin;
};

// clang-format off
// Every pattern, with and without a region (odd origin: the pattern shifts)
// and a bin factor.
constexpr Geometry kGeometries[] = {
    {0, false, 1}, {1, false, 1}, {2, false, 1}, {3, false, 1},
    {0, true, 1},  {1, true, 1},  {2, true, 1},  {3, true, 1},
    {0, false, 2}, {1, false, 2}, {2, true, 2},  {3, true, 2},
};
// clang-format on

template <class T>
void MeasureEveryGeometry() {
  auto row = MakeRow(0);
  const uint16_t rgb[3] = {160, 80, 80};  // red twice green
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(testing::Message() << int(g.pattern) << (g.region ? " region" : "") << " bin " << int(g.bin));
    auto p = ColourPipeline<T>(*row, 40, 32, g.pattern);
    const PlRect region{3, 5, 23, 21};
    p->abbRect = p->awbRect = g.region ? PlRect{5, 7, 21, 19} : PlRect{4, 4, 36, 28};
    int32_t w = g.region ? 20 : 40, h = g.region ? 16 : 32;
    uint8_t pattern = g.region ? BayerShift(g.pattern, region.left, region.top) : g.pattern;
    if (g.bin > 1) {
      w = (w / g.bin) & ~1;
      h = (h / g.bin) & ~1;
    }
    const std::vector<T> frame = Mosaic<T>(w, h, pattern, rgb);
    BBInitRaw(*p, frame.data(), g.region ? &region : nullptr, g.bin);
    EXPECT_EQ(p->settings.blackLevel[0], 160);
    EXPECT_EQ(p->settings.blackLevel[1], 80);
    EXPECT_EQ(p->settings.blackLevel[2], 80);
    {
      WbMode mode(false);
      WBInitRaw(*p, frame.data(), g.region ? &region : nullptr, g.bin);
      // gR = 80 x 256 / 160 = 128, gB = 256: normalised to the largest
      // gain, stored as 64, 128, 128, offsets -64, 0, 0.
      EXPECT_EQ(p->wbGain[0], 64);
      EXPECT_EQ(p->wbGain[1], 128);
      EXPECT_EQ(p->wbGain[2], 128);
    }
  }
}

TEST(BalanceMeasure, LevelsAndGainsInEveryPatternRegionAndBin) {
  MeasureEveryGeometry<uint8_t>();
  MeasureEveryGeometry<uint16_t>();
}

TEST(BalanceMeasure, TemperatureModeAndGreyFrames) {
  auto row = MakeRow(0);
  auto p = ColourPipeline<uint8_t>(*row, 16, 16, 1);
  p->awbRect = {0, 0, 16, 16};
  WbMode mode(true);
  const uint16_t grey[3] = {90, 90, 90};
  std::vector<uint8_t> frame = Mosaic<uint8_t>(16, 16, 1, grey);
  WBInitRaw(*p, frame.data(), nullptr, 1);
  EXPECT_EQ(p->settings.wbTemp, kWbTempNeutral);
  EXPECT_EQ(p->settings.wbTint, kWbTintNeutral);
  EXPECT_EQ(p->rawWbTables.load(), 0);
  // A warm cast gives a temperature in range whose gains follow the cast.
  const uint16_t warm[3] = {120, 90, 60};
  frame = Mosaic<uint8_t>(16, 16, 1, warm);
  WBInitRaw(*p, frame.data(), nullptr, 1);
  EXPECT_GE(p->settings.wbTemp, kWbTempMin);
  EXPECT_LE(p->settings.wbTemp, kWbTempMax);
  EXPECT_LT(p->wbGain[0], p->wbGain[2]);
  EXPECT_EQ(p->rawWbTables.load(), 1);
}

TEST(BalanceMeasure, RectangleRules) {
  auto row = MakeRow(0);
  auto p = ColourPipeline<uint8_t>(*row, 40, 32, 1);
  const uint16_t rgb[3] = {30, 20, 10};
  const std::vector<uint8_t> frame = Mosaic<uint8_t>(40, 32, 1, rgb);
  // One pixel: only its channel counts; the others get level 0, and the
  // white balance (channels that counted nothing) stays neutral.
  p->abbRect = p->awbRect = {0, 0, 1, 1};  // memory row 0, column 0: red for code 1
  BBInitRaw(*p, frame.data(), nullptr, 1);
  EXPECT_EQ(p->settings.blackLevel[0], 30);
  EXPECT_EQ(p->settings.blackLevel[1], 0);
  EXPECT_EQ(p->settings.blackLevel[2], 0);
  {
    WbMode mode(false);
    p->wbGain[0] = 100;
    WBInitRaw(*p, frame.data(), nullptr, 1);
    EXPECT_EQ(p->wbGain[0], 128);
    EXPECT_EQ(p->wbGain[2], 128);
  }
  // A rectangle one pixel out of the region: "bad rc", nothing changes.
  LogCapture log;
  const PlRect region{2, 2, 22, 18};
  p->abbRect = {2, 2, 23, 18};
  const std::vector<uint8_t> small = Mosaic<uint8_t>(20, 16, 1, rgb);
  BBInitRaw(*p, small.data(), &region, 1);
  EXPECT_EQ(p->settings.blackLevel[0], 30);
  EXPECT_EQ(p->settings.blackLevel[1], 0);
  const std::vector<std::string> lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "BBInitRaw: bad rc, ae = [2, 2, 23, 18], roi = [2, 2, 22, 18]"),
            lines.end());
  // An empty rectangle after clipping changes nothing either.
  p->abbRect = {40, 0, 50, 10};
  BBInitRaw(*p, frame.data(), nullptr, 1);
  EXPECT_EQ(p->settings.blackLevel[0], 30);
  // With bin 2 an edge at pixel 7 becomes 2 (7 / 2 = 3, made even).
  const MeasureArea binned = BinArea(MeasureArea{7, 7, 21, 15, 40, 32}, 2);
  EXPECT_EQ(binned.left, 2);
  EXPECT_EQ(binned.top, 2);
  EXPECT_EQ(binned.right, 10);
  EXPECT_EQ(binned.width, 20);
}

// The rectangle counts rows from the picture's top, the camera's first row:
// rectangle row y is memory row y of the raw frame.
TEST(BalanceMeasure, RectangleRowsCountFromThePicturesTop) {
  auto row = MakeRow(0);
  auto p = ColourPipeline<uint8_t>(*row, 32, 32, 1);
  std::vector<uint8_t> frame(32 * 32, 10);
  for (size_t i = 16 * 32; i < frame.size(); ++i) frame[i] = 50;  // memory rows 16..31
  p->abbRect = {4, 2, 12, 10};                                    // off-centre, in the upper half
  BBInitRaw(*p, frame.data(), nullptr, 1);
  EXPECT_EQ(p->settings.blackLevel[1], 10);
  p->abbRect = {4, 22, 12, 30};
  BBInitRaw(*p, frame.data(), nullptr, 1);
  EXPECT_EQ(p->settings.blackLevel[1], 50);
}

TEST(BalanceMeasure, CameraStatisticsBlock) {
  auto row = MakeRow(MODEL_FLAG_ISP);
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 8, 4);
  c.device.hwBlackLevel = 1;
  std::vector<uint16_t> sentLevels;
  c.callbacks.hwBlackBalance = [&](const uint16_t* l) { sentLevels.assign(l, l + 3); };
  auto p = NewPipeline<uint8_t>(c);
  p->abbRect = p->awbRect = {0, 0, 8, 4};
  std::vector<uint8_t> frame(8 * 4 + 72, 0);
  const int64_t sums[6] = {32 * 10, 32 * 20, 32 * 40, 32 * 4, 32 * 5, 32 * 6};  // white balance, then black
  std::memcpy(frame.data() + 32 + 24, sums, sizeof sums);
  BBInitRaw(*p, frame.data(), nullptr, 1);
  EXPECT_EQ(sentLevels, (std::vector<uint16_t>{4, 5, 6}));
  WbMode mode(false);
  WBInitRaw(*p, frame.data(), nullptr, 1);
  // Means 10, 20, 40: gR = 512, gB = 128; normalised 128, 64, 32.
  EXPECT_EQ(p->wbGain[0], 128);
  EXPECT_EQ(p->wbGain[1], 64);
  EXPECT_EQ(p->wbGain[2], 32);
}

TEST(BalanceTables, SlopesAndTheCamerasGains) {
  auto row = MakeRow(MODEL_FLAG_ISP);
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 8, 4);
  std::vector<int32_t> sent;
  c.callbacks.hwWhiteBalance = [&](const int32_t* g) { sent.assign(g, g + 3); };
  c.baseGain[0] = 300;
  auto p = NewPipeline<uint8_t>(c);
  p->wbGain[0] = p->wbGain[1] = p->wbGain[2] = 256;
  PL_UpdateWbLut(*p);
  EXPECT_EQ(p->rawWbTables.load(), 1);
  EXPECT_EQ(sent, (std::vector<int32_t>{300, 256, 256}));
  for (int i : {0, 1, 100, 217, 218, 255}) {
    EXPECT_EQ(p->rawWb[0][i], std::min(255, int(std::trunc(300.0 / 256.0 * i)))) << i;
    EXPECT_EQ(p->rawWb[1][i], i);
    EXPECT_EQ(p->rawWb[2][i], i);
  }
  // The 16-bit tables have an entry for every 16-bit value: past the depth
  // they hold the depth's maximum.
  std::vector<uint16_t> t[3];
  for (auto& v : t) v.resize(65536);
  BuildRawWbLut<uint16_t>(512, 256, 256, t[0].data(), t[1].data(), t[2].data(), 12);
  EXPECT_EQ(t[0][1000], 2000);
  EXPECT_EQ(t[0][3000], 4095);
  EXPECT_EQ(t[1][4095], 4095);
  EXPECT_EQ(t[1][65535], 4095);
  // Equal products: no tables, the camera gets unity.
  p->baseGain[0] = 256;
  PL_UpdateWbLut(*p);
  EXPECT_EQ(p->rawWbTables.load(), 0);
  EXPECT_EQ(sent, (std::vector<int32_t>{256, 256, 256}));
}

TEST(BalanceSteps, SubtractionAndTableStepBySite) {
  auto row = MakeRow(0);
  auto p = ColourPipeline<uint8_t>(*row, 4, 2, 1);
  const uint16_t levels[3] = {10, 0, 0};
  PL_SetBlackBalance(p.get(), levels);
  std::vector<uint8_t> frame = {5, 50, 10, 50, 50, 50, 50, 50};
  BlackSubtractRaw(*p, frame.data(), 4, 2, 1);
  // Code 1: red at even rows and even columns only; a sample at or below
  // its level becomes 0.
  EXPECT_EQ(frame, (std::vector<uint8_t>{0, 50, 0, 50, 50, 50, 50, 50}));
  // The 8-bit pipeline uses the low byte of each level.
  const uint16_t wide[3] = {0x105, 0, 0};
  PL_SetBlackBalance(p.get(), wide);
  frame = {9, 9, 9, 9, 9, 9, 9, 9};
  BlackSubtractRaw(*p, frame.data(), 4, 2, 1);
  EXPECT_EQ(frame, (std::vector<uint8_t>{4, 9, 4, 9, 9, 9, 9, 9}));

  p->baseGain[0] = 512;  // red doubled
  PL_UpdateWbLut(*p);
  frame = {20, 20, 20, 20, 20, 20, 20, 200};
  RawWbStep(*p, frame.data(), 4, 2, 1);
  EXPECT_EQ(frame, (std::vector<uint8_t>{40, 20, 40, 20, 20, 20, 20, 200}));
}

TEST(BalanceSetters, ModesResultsAndClamps) {
  auto row = MakeRow(0);
  auto p = ColourPipeline<uint8_t>(*row, 8, 4, 1);
  {
    WbMode mode(false);
    const int32_t offsets[3] = {200, 0, -300};
    EXPECT_EQ(PL_SetWhiteBalanceGain(p.get(), offsets), 0);
    EXPECT_EQ(p->wbGain[0] - 128, 127);
    EXPECT_EQ(p->wbGain[1] - 128, 0);
    EXPECT_EQ(p->wbGain[2] - 128, -127);
    EXPECT_EQ(p->settings.wbTemp, 255 | (128 << 16));
    EXPECT_EQ(p->settings.wbTint, 1);
  }
  {
    WbMode mode(true);
    EXPECT_EQ(PL_SetWhiteBalanceTempTint(p.get(), 5000, 900), 0);
    int32_t g[3];
    TempTint2Gain(5000, 900, g);
    EXPECT_EQ(p->wbGain[0], g[0]);
    const uint32_t revision = p->wbGain[2];
    EXPECT_EQ(PL_SetWhiteBalanceTempTint(p.get(), 5000, 900), 1);
    EXPECT_EQ(uint32_t(p->wbGain[2]), revision);
  }
  EXPECT_EQ(PL_AwbOnce(p.get()), 0);
  EXPECT_EQ(p->awbOnce.load(), 1);

  auto mono = MakeRow(MODEL_FLAG_MONO);
  auto m = NewPipeline<uint8_t>(MakeConfig(*mono, PIXELFORMAT_RAW8, kPlOutputRgb24, 8, 4));
  const int32_t offsets[3] = {10, 10, 10};
  EXPECT_EQ(PL_SetWhiteBalanceGain(m.get(), offsets), 0);  // accepted and ignored
  EXPECT_EQ(m->wbGain[0], 256);
  EXPECT_EQ(PL_SetWhiteBalanceTempTint(m.get(), 5000, 900), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(PL_AwbOnce(m.get()), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(PL_AwbInit(m.get()), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(PL_AbbOnce(m.get()), 0);
}

// A one-shot request is measured by the next frame, its callback member
// called once, and the frame after it measures nothing.
TEST(BalanceOneShot, EachFlowCallsItsMemberOnce) {
  auto row = MakeRow(0);
  for (bool tempTint : {true, false}) {
    WbMode mode(tempTint);
    PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 16, 16);
    int wbOnce = 0, wbInit = 0, bbOnce = 0;
    std::vector<int32_t> offsets;
    std::vector<uint16_t> levels;
    c.callbacks.whiteBalanceOnce = [&](int32_t, int32_t) { ++wbOnce; };
    c.callbacks.whiteBalanceInit = [&](const int32_t* g) {
      ++wbInit;
      offsets.assign(g, g + 3);
    };
    c.callbacks.blackBalanceOnce = [&](const uint16_t* l) {
      ++bbOnce;
      levels.assign(l, l + 3);
    };
    auto p = NewPipeline<uint8_t>(c);
    p->awbRect = p->abbRect = {0, 0, 16, 16};
    const uint16_t rgb[3] = {160, 80, 80};
    PL_AwbInit(p.get());
    PL_AbbOnce(p.get());
    for (int frame = 0; frame < 2; ++frame) {
      std::vector<uint8_t> raw = Mosaic<uint8_t>(16, 16, 1, rgb);
      PL_RunRaw8(p.get(), raw.data(), nullptr, nullptr, 1, 0, nullptr);
    }
    EXPECT_EQ(bbOnce, 1);
    EXPECT_EQ(levels, (std::vector<uint16_t>{160, 80, 80}));
    EXPECT_EQ(wbOnce, tempTint ? 1 : 0);
    EXPECT_EQ(wbInit, tempTint ? 0 : 1);
    // The black levels came off first: the measured frame was black.
    if (!tempTint) EXPECT_EQ(offsets, (std::vector<int32_t>{0, 0, 0}));
  }
}

std::vector<uint8_t> Bitmap(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r) {
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> img(stride * h, 0xEE);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* px = &img[stride * y + size_t(x) * 3];
      px[0] = b;
      px[1] = g;
      px[2] = r;
    }
  return img;
}

TEST(AwbOnceBitmap, BadArgumentsAndNothingToDoLeaveTheImage) {
  std::vector<uint8_t> img = Bitmap(5, 4, 40, 80, 160);
  const std::vector<uint8_t> before = img;
  struct Case {
    void* image;
    int32_t w, h, l, t, r, b;
    int depth;
  } cases[] = {
      {nullptr, 5, 4, 0, 0, 5, 4, 8},      {img.data(), 0, 4, 0, 0, 5, 4, 8},  {img.data(), 5, -1, 0, 0, 5, 4, 8},
      {img.data(), 5, 4, 4, 0, 2, 4, 8},   {img.data(), 5, 4, 0, 0, 5, 4, 17}, {img.data(), 5, 4, 0, 0, 5, 4, 0},
      {img.data(), 5, 4, 2, 1, 2, 3, 8},  // empty rectangle: nothing counted, no NaN
      {img.data(), 5, 4, 9, 9, 20, 20, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(AwbOnceBitmap(c.image, c.w, c.h, c.l, c.t, c.r, c.b, c.depth), 1);
  EXPECT_EQ(img, before);
  std::vector<uint8_t> grey = Bitmap(5, 4, 90, 90, 90);
  const std::vector<uint8_t> greyBefore = grey;
  EXPECT_EQ(AwbOnceBitmap(grey.data(), 5, 4, 0, 0, 5, 4, 8), 1);
  EXPECT_EQ(grey, greyBefore);
}

TEST(AwbOnceBitmap, EqualisesTheMeansOverTheWholeImage) {
  std::vector<uint8_t> img = Bitmap(5, 4, 40, 80, 160);
  EXPECT_EQ(AwbOnceBitmap(img.data(), 5, 4, 1, 1, 3, 3, 8), 0);
  // u = 128, v = 512, w = 128: factors R 1, G 2, B 4.
  EXPECT_EQ(img[0], 160);
  EXPECT_EQ(img[1], 160);
  EXPECT_EQ(img[2], 160);
  EXPECT_EQ(img[15], 0xEE);  // the padding stays
  std::vector<uint16_t> deep(RowStride16(2, 3) * 2);
  for (size_t i = 0; i + 2 < deep.size(); i += 3) {
    deep[i] = 1000;
    deep[i + 1] = 3000;
    deep[i + 2] = 3000;
  }
  EXPECT_EQ(AwbOnceBitmap(deep.data(), 2, 2, 0, 0, 2, 2, 12), 0);
  EXPECT_EQ(deep[0], 3000);
  EXPECT_EQ(deep[1], 3000);
}

TEST(TempTint, NeutralPointAndRoundTrip) {
  int32_t g[3];
  EXPECT_EQ(TempTint2Gain(6503, 1000, g), 256);
  EXPECT_EQ(g[0], 256);
  EXPECT_EQ(g[2], 256);
  for (int32_t t : {3000, 5000, 9000}) {
    TempTint2Gain(t, 1000, g);
    int32_t temperature = 0, tint = 0;
    EXPECT_TRUE(Gain2TempTint(g, &temperature, &tint)) << t;
    EXPECT_NEAR(temperature, t, t / 50) << t;
    EXPECT_NEAR(tint, 1000, 20) << t;
  }
  const int32_t zero[3] = {0, 256, 256};
  int32_t temperature, tint;
  EXPECT_FALSE(Gain2TempTint(zero, &temperature, &tint));
}

}  // namespace
}  // namespace bcam::test
