// The reference rectangles on the joined road, through the C interface: a
// CKORVE06 over the simulated firmware films a picture whose halves differ,
// in both output row orders. A rectangle counts rows from the picture's
// top: after a one-shot white balance over an off-centre rectangle in the
// top half, that area of the delivered frame is neutral, and after a
// one-shot black balance it is the camera's black; every frame equals the
// reference of the raw frame with the gains or levels the top half gives.
// The exposure-rectangle overlay inverts that same area on three frames out
// of four, and a start switches the overlay off.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/object/base_impl.h"
#include "stream/korve_scene_road.h"

namespace bcam::test {
namespace {

constexpr int kRowOrders[] = {1, 0};  // OPTION_UPSIDE_DOWN: bottom-up (the default), top-down

struct Oneshot {
  std::atomic<int> calls{0};
  int gains[3] = {};
  unsigned short levels[3] = {};
  ArmedSink* sink = nullptr;
  static void BRISOMATCAM_CALL Wb(const int gain[3], void* ctx) {
    auto* self = static_cast<Oneshot*>(ctx);
    std::copy(gain, gain + 3, self->gains);
    self->calls.fetch_add(1);
    self->sink->armed.store(true);
  }
  static void BRISOMATCAM_CALL Bb(const unsigned short level[3], void* ctx) {
    auto* self = static_cast<Oneshot*>(ctx);
    std::copy(level, level + 3, self->levels);
    self->calls.fetch_add(1);
    self->sink->armed.store(true);
  }
};

BrisomatcamRect ToRect(const PictureRect& r) { return BrisomatcamRect{r.left, r.top, r.right, r.bottom}; }

// The gains the one-shot gives in RGB-gain mode for channel means `mean`
// and the model's own gains: g = mG x bG / (b x m / 256), normalised to 128
// for the largest, rounded.
std::array<int32_t, 3> ExpectedGains(const int32_t base[3], const std::array<uint32_t, 3>& mean) {
  const double t = double(mean[1]) * base[1];
  const double g[3] = {std::trunc(t / (base[0] * double(mean[0]) / 256)), 256,
                       std::trunc(t / (double(mean[2]) * base[2] / 256))};
  const double m = std::max({g[0], g[1], g[2]});
  std::array<int32_t, 3> out{};
  for (int c = 0; c < 3; ++c) out[c] = int32_t((uint64_t(g[c]) * 128 + uint64_t(m) / 2) / uint64_t(m));
  return out;
}

class RectangleRoad : public KorveSceneRoad {};

TEST_F(RectangleRoad, OneShotWhiteBalanceOverTheTopHalfMakesThatAreaNeutral) {
  const std::array<uint32_t, 3> top = {180, 120, 60}, bottom = {60, 120, 180};
  for (int upsideDown : kRowOrders) {
    SCOPED_TRACE(upsideDown ? "bottom-up rows" : "top-down rows");
    const uint8_t pattern = RowOf(FindModelByPid(0x6801))->bayer;
    const HVaskcam h = Open(std::make_shared<HalvesScene>(pattern, top, bottom), upsideDown);
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    const PictureRect area = UpperLeftRect();
    const BrisomatcamRect rect = ToRect(area);
    ASSERT_EQ(Brisomatcam_put_AWBAuxRect(h, &rect), BRISOMATCAM_S_OK);
    Oneshot once;
    once.sink = &sink_;
    ASSERT_EQ(Brisomatcam_AwbInit(h, &Oneshot::Wb, &once), BRISOMATCAM_S_OK);
    ASSERT_TRUE(sink_.Await());
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    EXPECT_EQ(once.calls.load(), 1);

    const ModelRow& row = *RowOf(model_);
    const int32_t base[3] = {row.wb_gain[0], row.wb_gain[1], row.wb_gain[2]};
    const std::array<int32_t, 3> want = ExpectedGains(base, top);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(once.gains[c], want[c] - 128) << c;
    RoadScene balanced = road_;
    for (int c = 0; c < 3; ++c) balanced.look.wbGain[c] = base[c] * want[c];
    std::lock_guard<std::mutex> lock(sink_.mutex);
    for (const std::vector<uint8_t>& f : sink_.frames) {
      EXPECT_EQ(AgainstReference(f, balanced), "");
      // Within the quantisation of the gains (1/128 of the largest) and
      // one level of table truncation, through the camera's matrix.
      const std::array<double, 3> m = AreaMean(View(f, balanced), area);
      EXPECT_NEAR(m[0], m[1], 4.0);
      EXPECT_NEAR(m[2], m[1], 4.0);
    }
    Close();
  }
}

TEST_F(RectangleRoad, OneShotBlackBalanceOverTheTopHalfTakesItsLevels) {
  // The top half darker than the bottom is bright: measured on the wrong
  // half, the levels leave the top half above black.
  const std::array<uint32_t, 3> top = {30, 24, 40}, bottom = {12, 8, 20};
  for (int upsideDown : kRowOrders) {
    SCOPED_TRACE(upsideDown ? "bottom-up rows" : "top-down rows");
    const uint8_t pattern = RowOf(FindModelByPid(0x6801))->bayer;
    auto scene = std::make_shared<HalvesScene>(pattern, top, bottom);
    const HVaskcam h = Open(scene, upsideDown);
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    const PictureRect area = UpperLeftRect();
    const BrisomatcamRect rect = ToRect(area);
    ASSERT_EQ(Brisomatcam_put_ABBAuxRect(h, &rect), BRISOMATCAM_S_OK);
    Oneshot once;
    once.sink = &sink_;
    ASSERT_EQ(Brisomatcam_AbbOnce(h, &Oneshot::Bb, &once), BRISOMATCAM_S_OK);
    ASSERT_TRUE(sink_.Await());
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    EXPECT_EQ(once.calls.load(), 1);
    EXPECT_EQ(std::vector<uint32_t>(once.levels, once.levels + 3), std::vector<uint32_t>(top.begin(), top.end()));

    // The frames are the references of the scene less the levels; the
    // area reads what the camera's table and look make of raw 0.
    RoadScene levelled = road_;
    levelled.scene = std::make_shared<LevelledScene>(scene, top);
    uint32_t black[3] = {road_.linear8[0], road_.linear8[0], road_.linear8[0]};
    const std::vector<uint32_t> curve = road_.look.logCurve ? LogCurveReference(256) : std::vector<uint32_t>{};
    LookPixel(road_.look, curve, 255, black);
    std::lock_guard<std::mutex> lock(sink_.mutex);
    for (const std::vector<uint8_t>& f : sink_.frames) {
      EXPECT_EQ(AgainstReference(f, levelled), "");
      const std::array<double, 3> m = AreaMean(View(f, levelled), area);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m[c], double(black[c])) << c;
    }
    Close();
  }
}

// The overlay inverts the exposure rectangle's area, in the picture's own
// rows, on three frames out of four; a new start begins without it.
TEST_F(RectangleRoad, ExposureOverlayMarksTheRectangleAndEveryStartClearsIt) {
  const std::array<uint32_t, 3> top = {150, 140, 130}, bottom = {40, 50, 60};
  for (int upsideDown : kRowOrders) {
    SCOPED_TRACE(upsideDown ? "bottom-up rows" : "top-down rows");
    const uint8_t pattern = RowOf(FindModelByPid(0x6801))->bayer;
    const HVaskcam h = Open(std::make_shared<HalvesScene>(pattern, top, bottom), upsideDown);
    ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 0), BRISOMATCAM_S_OK);
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    const PictureRect area = UpperLeftRect();
    const BrisomatcamRect rect = ToRect(area);
    ASSERT_EQ(Brisomatcam_put_AEAuxRect(h, &rect), BRISOMATCAM_S_OK);
    ASSERT_EQ(object_->put_ShowAERect(1), BRISOMATCAM_S_OK);
    sink_.Arm(8);
    ASSERT_TRUE(sink_.Await());
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);

    // The reference with the area's samples complemented.
    const Rgb<uint8_t> plain = scenecheck::Reference<uint8_t>(road_, 0, w_, hgt_);
    Rgb<uint8_t> marked = plain;
    for (int32_t y = area.top; y < area.bottom; ++y)
      for (int32_t x = area.left; x < area.right; ++x)
        for (unsigned c = 0; c < 3; ++c) marked.at(uint32_t(y), uint32_t(x), c) ^= 0xFF;
    const OutputLayout layout{3, road_.bgr, road_.topDown};
    const std::vector<uint8_t> plainOut = OutputImage<uint8_t>(plain, layout, 0, 0, 0);
    const std::vector<uint8_t> markedOut = OutputImage<uint8_t>(marked, layout, 0, 0, 0);
    std::string seen;
    {
      std::lock_guard<std::mutex> lock(sink_.mutex);
      for (const std::vector<uint8_t>& f : sink_.frames) seen += f == markedOut ? 'm' : f == plainOut ? '.' : '?';
    }
    // One plain frame in every four, the others marked.
    ASSERT_EQ(seen.size(), 8u);
    const size_t first = seen.find('.');
    ASSERT_LT(first, 4u) << seen;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], (i % 4 == first % 4) ? '.' : 'm') << seen;

    // Started again, the stream is plain.
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    int shown = -1;
    EXPECT_EQ(object_->get_ShowAERect(&shown), BRISOMATCAM_S_OK);
    EXPECT_EQ(shown, 0);
    sink_.Arm(4);
    ASSERT_TRUE(sink_.Await());
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    {
      std::lock_guard<std::mutex> lock(sink_.mutex);
      for (const std::vector<uint8_t>& f : sink_.frames) EXPECT_TRUE(f == plainOut);
    }
    Close();
  }
}

}  // namespace
}  // namespace bcam::test
