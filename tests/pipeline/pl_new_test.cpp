// Creation of pipelines: log lines, configuration, defaults, saved blocks.
#include <cstring>

#include "kernels/demosaic/bayer.h"
#include "foundation/config/dll_cfg.h"
#include "pipeline/core/processors.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

// Builds the expected creation line. The switches at its end are fixed at 0, so it matches only
// pipelines created upright and with the vector and kit switches off.
std::string NewLine(int w, int h, const char* format, int depth, uint32_t code, const char* name, int comp) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "PL_New: width = %d, height = %d, format = %s, bitdepth = %d, rgb = %u(%s), comp = %d, "
                "upsidedown = 0, simd = 0, ipp = 0, ipplut = 0, cpulut = 0",
                w, h, format, depth, code, name, comp);
  return buf;
}

struct OutputCase {
  uint32_t code;
  const char* name;
  int comp;
};
// Code 9 stands for an unknown output: it is logged as "bad" but still gives a pipeline with three
// channels. The last number also picks the model row, as one channel means a grey output.
constexpr OutputCase kOutputs[] = {{0, "rgb24", 3},  {1, "rgb48", 3}, {2, "rgb32", 4}, {3, "gray8", 1},
                                   {4, "gray16", 1}, {5, "rgb64", 4}, {9, "bad", 3}};

TEST(PipelineNew, LogsItsLinesForEveryOutputAndDepth) {
  auto colour = MakeRow(0);
  auto monoRow = MakeRow(MODEL_FLAG_MONO);
  for (const OutputCase& oc : kOutputs) {
    SCOPED_TRACE(oc.name);
    // Grey outputs are for monochrome models only.
    auto& row = oc.comp == 1 ? monoRow : colour;
    {
      LogCapture log;
      auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, oc.code, 64, 48));
      ASSERT_TRUE(p);
      EXPECT_EQ(p->channels, oc.comp);
      // The lines are compared while the pipeline is alive, because PL_Delete logs a line of its
      // own.
      EXPECT_EQ(log.Lines(), (std::vector<std::string>{"PL_New: ColorBGR = false", "PL_SetByteOrder: ColorBGR = false",
                                                       NewLine(64, 48, "RAW8", 8, oc.code, oc.name, oc.comp)}));
    }
    {
      LogCapture log;
      PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW12, oc.code, 64, 48);
      // The byte order changes the first two log lines and leaves the long one alone.
      c.colorBgr = 1;
      auto p = NewPipeline<uint16_t>(c);
      ASSERT_TRUE(p);
      EXPECT_EQ(p->depth, 12);
      EXPECT_EQ(log.Lines(), (std::vector<std::string>{"PL_New: ColorBGR = true", "PL_SetByteOrder: ColorBGR = true",
                                                       NewLine(64, 48, "RAW12", 12, oc.code, oc.name, oc.comp)}));
      // The intermediate 16-bit frame exists unless the output is 16-bit RGB
      // (or 16-bit grey of a monochrome model).
      const bool direct = oc.code == kPlOutputRgb48 || oc.code == kPlOutputRgb64 || oc.code == kPlOutputGray16;
      // The size is counted in 16-bit samples, padding of the rows included. The unknown code 9 is
      // not direct, so it gets the intermediate frame too.
      EXPECT_EQ(p->work16.size(), direct ? 0u : RowStride16(64, oc.comp) * 48);
    }
  }
}

TEST(PipelineNew, ColourModelsRefuseTheGreyOutputs) {
  auto row = MakeRow(0);
  // Both sample depths must refuse. The refusal comes after the ColorBGR line and before
  // PL_SetByteOrder, whose line is therefore absent from the expected log.
  for (uint32_t code : {kPlOutputGray8, kPlOutputGray16}) {
    LogCapture log;
    EXPECT_EQ(PL_New<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, code, 64, 48)), nullptr);
    EXPECT_EQ(PL_New<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, code, 64, 48)), nullptr);
    const std::string refused = "PL_New: bad output format " + std::to_string(code) + " for a colour model";
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"PL_New: ColorBGR = false", refused, "PL_New: ColorBGR = false", refused}));
  }
}

TEST(PipelineNew, ZeroSizeGivesNoPipelineAndOnlyTheFirstLine) {
  auto row = MakeRow(0);
  // A negative side is treated like a zero one. Unlike a refused output format, a bad size returns
  // null without a message that says why.
  for (auto [w, h] : {std::pair{0, 48}, std::pair{64, 0}, std::pair{-2, 10}}) {
    LogCapture log;
    EXPECT_EQ(PL_New<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, 0, w, h)), nullptr);
    EXPECT_EQ(PL_New<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, 0, w, h)), nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"PL_New: ColorBGR = false", "PL_New: ColorBGR = false"}));
  }
}

// A pipeline keeps the vector switch of LogFlags (0x4000) as it was at its
// creation; a later change reaches only the pipelines made after it.
TEST(PipelineNew, KeepsTheVectorSwitchOfItsCreation) {
  auto row = MakeRow(0);
  const uint32_t saved = LogFlagsNow();
  // Only the vector bit is changed, so the other bits of the shared word keep their values.
  LogFlags = saved & ~uint32_t(LOG_SIMD);
  auto before = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, 0, 64, 48));
  LogFlags = saved | LOG_SIMD;
  auto after = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, 0, 64, 48));
  ASSERT_TRUE(before && after);
  // Read after the switch was turned on again, so a pipeline that looked at LogFlags each time
  // would fail here.
  EXPECT_EQ(before->useVector, 0);
  EXPECT_EQ(after->useVector, 1);
  LogFlags = saved;
}

TEST(PipelineNew, MonochromeGray16NeedsNoIntermediateFrame) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW16, kPlOutputGray16, 10, 4));
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->work16.empty());
  EXPECT_EQ(p->depth, 16);
}

TEST(PipelineNew, SettingsBlockStartsWithTheDefaults) {
  // Both features are needed for their defaults to reach the flag word: cg_def = 2 arrives as
  // kPlFlagCg1 alone, and low_noise_def = 1 as kPlFlagLowNoise.
  auto row = MakeRow(MODEL_FLAG_CG | MODEL_FLAG_LOW_NOISE);
  row->cg_def = 2;
  row->low_noise_def = 1;
  // The third entry is the starting exposure time; it appears in the settings block and in the
  // pipeline's own expoTime.
  const uint32_t expo[3] = {10, 1000000, 20000};
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, 0, 100, 50);
  c.exposureRange = expo;
  auto p = NewPipeline<uint8_t>(c);
  ASSERT_TRUE(p);
  // The settings block must stay the first member, so that the address of the pipeline is also the
  // address of its settings.
  EXPECT_EQ(static_cast<void*>(&p->settings), static_cast<void*>(p.get()));
  const PlSettings& s = p->settings;
  EXPECT_EQ(s.mode, 255);
  EXPECT_EQ(s.aeTarget, 120);
  // This is gain_def of the model row from MakeRow, not a constant of the pipeline.
  EXPECT_EQ(s.aGain, 150);
  EXPECT_EQ(s.aeEnable, 1);
  EXPECT_EQ(s.expoTime, 20000u);
  EXPECT_EQ(s.saturation, 128);
  EXPECT_EQ(s.gamma, 100);
  EXPECT_EQ(s.mono, 0);
  EXPECT_EQ(s.wbTemp, 6503);
  EXPECT_EQ(s.wbTint, 1000);
  EXPECT_EQ(s.levelHigh[3], 255);
  // Rectangle edges are stored in ten-millionths of the frame side, so 4000000 is 40 %. On this
  // 100 x 50 frame that gives left 40 and top 20.
  EXPECT_EQ(s.aeRect.left, 4000000);
  EXPECT_EQ(s.abbRect.bottom, 6000000);
  EXPECT_EQ(s.vignetMidPoint, 0.125);
  EXPECT_EQ(s.lightFrequency, 2);
  EXPECT_EQ(s.flags, 0x1100u | kPlFlagCg1 | kPlFlagLowNoise);
  EXPECT_EQ(s.aePolicy, 1);
  EXPECT_EQ(s.aeThreshold, 5);
  EXPECT_EQ(s.aeThldTrigger, 5);
  // Pixel rectangles: 40 % .. 60 % of the frame.
  EXPECT_EQ(p->aeRect.left, 40);
  EXPECT_EQ(p->aeRect.right, 60);
  EXPECT_EQ(p->aeRect.top, 20);
  EXPECT_EQ(p->aeRect.bottom, 30);
  EXPECT_EQ(p->expoTime, 20000u);
  EXPECT_EQ(p->rawWb[2].size(), 256u);
  EXPECT_EQ(p->rawWb[2][77], 77);
  // Flooring would give -19, since -16 x 1.164 = -18.624. At the other end 239 x 1.164 = 278.196
  // becomes 278, so the table needs a signed type wider than a byte.
  EXPECT_EQ(p->lumaY164[0], -18);  // (0 - 16) x 1.164 toward zero
  EXPECT_EQ(p->lumaY164[255], 278);
}

TEST(PipelineNew, SavedBlockIsClampedOnTheWayIn) {
  auto row = MakeRow(0);
  // Value initialisation zeroes the fields not set below, so they too pass through the checks as
  // zeros and not as defaults.
  PlSettings saved{};
  saved.aeTarget = 250;
  saved.gamma = 10;
  saved.saturation = -5;
  saved.hue = 300;
  saved.wbTemp = 100;
  saved.wbTint = 9000;
  // Left equals right, so the rectangle has no width. It is not repaired edge by edge: the whole
  // of it falls back to the default 40 % .. 60 %, which is why bottom becomes 6000000 and not 10.
  saved.abbRect = {5000000, 0, 5000000, 10};
  saved.expoTime = 777;
  saved.aGain = 222;
  saved.reserved145[0] = 0x5A;  // reserved bytes travel unchanged
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, 0, 64, 48);
  c.savedSettings = &saved;
  auto p = NewPipeline<uint8_t>(c);
  ASSERT_TRUE(p);
  // Values outside their range go to the nearest limit and not to the default: 250 becomes 220,
  // where the default would be 120, and a gamma of 10 becomes 20, not 100.
  EXPECT_EQ(p->settings.aeTarget, 220);
  EXPECT_EQ(p->settings.gamma, 20);
  EXPECT_EQ(p->settings.saturation, 0);
  EXPECT_EQ(p->settings.hue, 180);
  EXPECT_EQ(p->settings.wbTemp, 2000);
  EXPECT_EQ(p->settings.wbTint, 2500);
  EXPECT_EQ(p->settings.abbRect.left, 4000000);
  EXPECT_EQ(p->settings.abbRect.bottom, 6000000);
  EXPECT_EQ(p->settings.reserved145[0], 0x5A);
  // Exposure time and gain come from the saved block as they are, ahead of the model's defaults;
  // the gain of 222 lies inside the row's 100 to 300.
  EXPECT_EQ(p->expoTime, 777u);
  EXPECT_EQ(p->aGain, 222);

  // The configuration holds a pointer to the saved block, so a change here reaches the next
  // creation without touching c.
  saved.gamma = 500;
  auto q = NewPipeline<uint8_t>(c);
  // The upper gamma limit is read from the library settings and is not a constant, so the test
  // compares with the current value.
  EXPECT_EQ(q->settings.gamma, Settings().MaxGamma);

  auto monoRow = MakeRow(MODEL_FLAG_MONO);
  saved.hue = 20;
  saved.saturation = 30;
  c.model = &monoRow->model;
  auto m = NewPipeline<uint8_t>(c);
  // A monochrome model discards the saved colour values and takes neutral ones. The saved
  // temperature of 100 gives the default 6503 here, not the lower limit 2000 as on the colour
  // model, and mono is set although the block held 0.
  EXPECT_EQ(m->settings.hue, 0);
  EXPECT_EQ(m->settings.saturation, 128);
  EXPECT_EQ(m->settings.mono, 1);
  EXPECT_EQ(m->settings.wbTemp, 6503);
}

TEST(PipelineNew, ByteOrderRoundTripRestoresTheTable) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, 0, 8, 8));
  uint8_t rgb[16];
  std::memcpy(rgb, p->channelTable, 16);
  // The two tables differ by an exchange of 0 and 2, with 1 left in place: the first four entries
  // 1, 2, 0, 1 become 1, 0, 2, 1. Setting the order is not a toggle, so false must bring back
  // exactly this table.
  static constexpr uint8_t kRgb[16] = {1, 2, 0, 1, 0, 1, 1, 2, 2, 1, 1, 0, 1, 0, 2, 1};
  EXPECT_EQ(0, std::memcmp(rgb, kRgb, 16));
  PL_SetByteOrder(p.get(), true);
  static constexpr uint8_t kBgr[16] = {1, 0, 2, 1, 2, 1, 1, 0, 0, 1, 1, 2, 1, 2, 0, 1};
  EXPECT_EQ(0, std::memcmp(p->channelTable, kBgr, 16));
  PL_SetByteOrder(p.get(), false);
  EXPECT_EQ(0, std::memcmp(p->channelTable, kRgb, 16));
}

TEST(PipelineNew, FlagWordSettersNeedTheModelFeature) {
  auto plain = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*plain, PIXELFORMAT_RAW8, 0, 8, 8));
  const uint32_t before = p->settings.flags;
  // The refusal must come before any write, as the flag word is compared with its earlier value
  // below.
  EXPECT_EQ(PL_SetCG(p.get(), 3), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(PL_SetLowNoise(p.get(), true), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(p->settings.flags, before);

  auto rich = MakeRow(MODEL_FLAG_CG | MODEL_FLAG_LOW_NOISE);
  auto q = NewPipeline<uint16_t>(MakeConfig(*rich, PIXELFORMAT_RAW12, 0, 8, 8));
  EXPECT_EQ(PL_SetCG(q.get(), 3), BRISOMATCAM_S_OK);
  EXPECT_EQ(q->settings.flags & (kPlFlagCg0 | kPlFlagCg1), kPlFlagCg0 | kPlFlagCg1);
  // The two low bits of the value map to the two flags, 3 to both and 2 to kPlFlagCg1 alone. Going
  // from 3 to 2 shows that the setter clears the old bits before it sets the new ones.
  EXPECT_EQ(PL_SetCG(q.get(), 2), BRISOMATCAM_S_OK);
  EXPECT_EQ(q->settings.flags & (kPlFlagCg0 | kPlFlagCg1), kPlFlagCg1);
  EXPECT_EQ(PL_SetLowNoise(q.get(), true), BRISOMATCAM_S_OK);
  EXPECT_TRUE(q->settings.flags & kPlFlagLowNoise);
  EXPECT_EQ(PL_SetLowNoise(q.get(), false), BRISOMATCAM_S_OK);
  EXPECT_FALSE(q->settings.flags & kPlFlagLowNoise);
}

TEST(PipelineNew, PixelFormatNames) {
  EXPECT_STREQ(PixelFormatName(0), "RAW8");
  EXPECT_STREQ(PixelFormatName(12), "RAW12PACK");
  EXPECT_STREQ(PixelFormatName(19), "RAW10PACK");
  // A number without a name gives a text and not null, so the result can be printed directly.
  EXPECT_STREQ(PixelFormatName(20), "unknown");
}

TEST(PipelineNew, DeleteAcceptsNull) {
  LogCapture log;
  // The type has to be written out, since a null pointer gives the compiler nothing to deduce it
  // from. The line is logged even when there is nothing to delete.
  PL_Delete<uint8_t>(nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"PL_Delete"});
}

}  // namespace
}  // namespace bcam::test
