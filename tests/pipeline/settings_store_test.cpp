// Settings persistence through the real ini store: the keys in their order,
// a second open reading the same settings, defaults on an empty store,
// clamps and garbage on read, the rectangle ratios and the gains' limits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "pipeline/colour/balance.h"
#include "pipeline/runs/settings_store.h"
#include "pipeline/colour/tone.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

// Ties a store and pipelines to one cam.ini in a temporary directory. Tests write the ini text
// before they create the store that should read it, and keep the store declared ahead of its
// pipeline so that it lives longer.
class SettingsStore : public testing::Test {
 protected:
  std::unique_ptr<Implcfg> Store(bool tempTint) {
    IdText id;
    // The cast through uint8_t keeps path bytes above 127 from turning negative if the target
    // character type is wider than a byte.
    for (char ch : "ini=" + (dir_.path() / "cam.ini").string()) id.push_back(BrisomatcamChar(uint8_t(ch)));
    auto cfg = std::make_unique<Implcfg>(CfgModel{"M1"}, id.c_str());
    cfg->temptint = tempTint;
    return cfg;
  }
  void WriteIni(const std::string& text) { WriteFile(dir_.path() / "cam.ini", text); }
  // The keys of the ini file in the order they were written.
  std::vector<std::string> IniKeys() const {
    std::istringstream in(ReadFile(dir_.path() / "cam.ini"));
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);)
      if (const size_t eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
    return keys;
  }
  PipelinePtr<uint8_t> Open(const ModelRow& row, Implcfg* cfg, int32_t w = 1920, int32_t h = 1080) {
    PLConfigTV7 c =
        MakeConfig(row, PIXELFORMAT_RAW8, (row.model.flag & MODEL_FLAG_MONO) ? kPlOutputGray8 : kPlOutputRgb24, w, h);
    c.config = cfg;
    return NewPipeline<uint8_t>(c);
  }
  TempDir dir_;
};

TEST_F(SettingsStore, RoundTripWritesTheKeysInOrderAndReadsThemBack) {
  auto row = MakeRow(0);
  auto cfg = Store(false);
  auto p = Open(*row, cfg.get());
  PL_SetContrastGamma(p.get(), -40, 150);
  PL_SetHSB(p.get(), 30, 200, 12);
  // The offsets count from the neutral gain 128, so the second open must find 128 - 20 = 108 for
  // red and 128 + 5 = 133 for blue.
  const int32_t offsets[3] = {-20, 0, 5};
  PL_SetWhiteBalanceGain(p.get(), offsets);
  p->settings.aeTarget = 99;
  p->aeRect = {0, 0, 1919, 1079};
  // The rectangle was assigned directly and not through a setter, so the mark must be set by hand.
  // Without it PL_SaveCfg leaves out the four AERect keys.
  p->aeRectSet = 1;
  PL_SaveCfg(*p);
  // The keys are read from the file, so the store has to be written out first.
  ASSERT_EQ(cfg->dump(nullptr), BRISOMATCAM_S_OK);
  const std::vector<std::string> want = {"WBGainR",       "WBGainG",
                                         "WBGainB",  // the setter wrote them first
                                         "VideoDemosaic", "StillDemosaic", "AutoExposureTarget", "AutoExposureEnable",
                                         "AePercent",     "ExposureTime",  "ExposureAGain",      "Hue",
                                         "Saturation",    "Brightness",    "MonochromeEnable",   "AwbContinuous",
                                         "Contrast",      "Gamma",         "MirrorDirection",    "AePolicy",
                                         "AeThreshold",   "AeThldTrigger", "ExpoTimeDamp",       "ExpoGainDamp",
                                         "Overexposure",  "AERectLeft",    "AERectTop",          "AERectRight",
                                         "AERectBottom",  "HZ50",          "Negative",           "Rotate",
                                         "ToneMapping",   "DefectT1",      "DefectT2",           "PseudoStart",
                                         "PseudoEnd",     "PseudoEnable"};
  EXPECT_EQ(IniKeys(), want);
  // Saving converts pixels to ten-millionths, rounded to nearest by adding half the side: 1919 of
  // 1920 gives 9994792. The product exceeds 32 bits, hence the 64-bit literal. Rounding down could
  // make the edge come back as 1918.
  EXPECT_EQ(p->settings.aeRect.right, int32_t((1919LL * 10000000 + 960) / 1920));
  EXPECT_EQ(p->settings.aeRect.bottom, int32_t((1079LL * 10000000 + 540) / 1080));

  // A new store and a new pipeline share only the file with the first pair, so the values below
  // must have passed through it.
  auto again = Store(false);
  auto q = Open(*row, again.get());
  EXPECT_EQ(q->settings.contrast, -40);
  EXPECT_EQ(q->settings.gamma, 150);
  EXPECT_EQ(q->settings.hue, 30);
  EXPECT_EQ(q->settings.saturation, 200);
  EXPECT_EQ(q->settings.brightness, 12);
  EXPECT_EQ(q->settings.aeTarget, 99);
  EXPECT_EQ(q->wbGain[0], 108);
  EXPECT_EQ(q->wbGain[2], 133);
  EXPECT_EQ(q->aeRect.left, 0);
  EXPECT_EQ(q->aeRect.right, 1919);
  EXPECT_EQ(q->aeRect.bottom, 1079);
}

TEST_F(SettingsStore, EmptyStoreGivesTheDefaults) {
  auto row = MakeRow(0);
  // A store without keys and no store at all must end in the same defaults.
  for (bool withStore : {true, false}) {
    auto cfg = Store(true);
    auto p = Open(*row, withStore ? cfg.get() : nullptr, 1000, 500);
    EXPECT_EQ(p->settings.hue, 0);
    EXPECT_EQ(p->settings.saturation, 128);
    EXPECT_EQ(p->settings.gamma, 100);
    EXPECT_EQ(p->settings.aeTarget, 120);
    EXPECT_EQ(p->settings.flags & (kPlFlagToneMapping1 | kPlFlagToneMapping2), kPlFlagToneMapping2);
    // The default 40 % .. 60 % on a frame of 1000 x 500: 400 to 600 across and 200 to 300 down.
    EXPECT_EQ(p->awbRect.left, 400);
    EXPECT_EQ(p->awbRect.right, 600);
    EXPECT_EQ(p->abbRect.top, 200);
    EXPECT_EQ(p->abbRect.bottom, 300);
    PL_SaveCfg(*p);  // no rectangle was set: none written
    // The -1 is the fallback passed to GetInt, so getting it back means the key was not written.
    if (withStore) EXPECT_EQ(cfg->GetInt("AERectLeft", -1), -1);
  }
}

TEST_F(SettingsStore, ValuesAreClampedOrDefaultedOnRead) {
  auto row = MakeRow(0);
  const int32_t maxGamma = Settings().MaxGamma;
  // This limit is shared by the whole process, so it is put back at the end. Lowering it to 180
  // shows that the clamp follows the setting.
  Settings().MaxGamma = 180;
  WriteIni(
      "Gamma=500\nVideoDemosaic=7\nStillDemosaic=3\nPseudoEnable=40\nAePercent=100\nAutoExposureTarget=lots\n"
      "Hue=-999\nContrast=x1\nAERectLeft=7000000\nAERectRight=2000000\nPseudoStart=16777216\nPseudoEnd=255\n"
      "AeThreshold=90\nHZ50=7\nRotate=180\nToneMapping=1\nWBGainR=300\n");
  auto cfg = Store(false);
  auto p = Open(*row, cfg.get(), 100, 100);
  EXPECT_EQ(p->settings.gamma, 180);
  // An unknown choice falls back to its default and is not clamped: 7 gives 0 here, while the
  // valid 3 below is kept. HZ50=7 gives 2 in the same way.
  EXPECT_EQ(p->settings.videoDemosaic, 0);
  EXPECT_EQ(p->settings.stillDemosaic, 3);
  // Numbers on a scale go to the nearest limit: 40 becomes 26, Hue -999 becomes -180 and
  // AeThreshold 90 becomes 15.
  EXPECT_EQ(p->settings.pseudoMap, 26);
  EXPECT_EQ(p->settings.aePercent, 0);
  // Text that is no number gives the default, 120 for "lots" and 0 for the contrast "x1".
  EXPECT_EQ(p->settings.aeTarget, 120);
  EXPECT_EQ(p->settings.hue, -180);
  EXPECT_EQ(p->settings.contrast, 0);
  EXPECT_EQ(p->aeRect.left, 20);  // the reversed edges swapped
  EXPECT_EQ(p->aeRect.right, 70);
  // 16777216 is 2^24, one more than 24 bits can hold. It gives 0 and not the largest colour, while
  // 255 passes unchanged.
  EXPECT_EQ(p->settings.pseudoStart, 0u);
  EXPECT_EQ(p->settings.pseudoEnd, 255u);
  EXPECT_EQ(p->settings.aeThreshold, 15);
  EXPECT_EQ(p->settings.lightFrequency, 2);
  // ToneMapping=1 must replace the default kPlFlagToneMapping2 and not add to it, so both bits are
  // in the mask.
  EXPECT_EQ(p->settings.flags & (kPlFlagRotate180 | kPlFlagToneMapping1 | kPlFlagToneMapping2),
            kPlFlagRotate180 | kPlFlagToneMapping1);
  EXPECT_EQ(p->wbGain[0], 255);
  WriteIni("PseudoEnable=-5\n");
  auto second = Store(false);
  // Everything below zero becomes -1, so the lower limit is -1 and not 0. The file was replaced,
  // hence the fresh store.
  EXPECT_EQ(Open(*row, second.get(), 100, 100)->settings.pseudoMap, -1);
  Settings().MaxGamma = maxGamma;
}

TEST_F(SettingsStore, MonochromeModelsSkipTheColourKeys) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  WriteIni("Hue=50\nSaturation=10\nBBG0=300\nBBG2=7\n");
  auto cfg = Store(true);
  auto p = Open(*row, cfg.get(), 64, 64);
  EXPECT_EQ(p->settings.hue, 0);
  EXPECT_EQ(p->settings.saturation, 128);
  EXPECT_EQ(p->settings.mono, 1);
  // The other entries follow the first on a monochrome model: blackLevel[2] is 255 as well, and
  // BBG2=7 has no effect.
  EXPECT_EQ(p->settings.blackLevel[0], 255);  // "BBG0" clamped to the 8-bit maximum
  EXPECT_EQ(p->settings.blackLevel[2], 255);
  PL_SaveCfg(*p);
  ASSERT_EQ(cfg->dump(nullptr), BRISOMATCAM_S_OK);
  for (const std::string& k : IniKeys()) {
    EXPECT_NE(k, "VideoDemosaic");
    EXPECT_NE(k, "WhiteBalanceTemp");
    EXPECT_NE(k, "AwbContinuous");
  }
  // The pipeline runs with hue 0, yet the 50 in the store survives the save, because colour keys
  // are skipped on writing as well as on reading.
  EXPECT_EQ(cfg->GetInt("Hue", 0), 50);  // not written over
}

TEST_F(SettingsStore, GainsInTheBlockAreLimitedAndRatiosConvert) {
  auto row = MakeRow(0);
  auto cfg = Store(false);
  auto p = Open(*row, cfg.get(), 1920, 1080);
  // In gain mode the temperature field packs two gains, red in the low 16 bits and green in the
  // high ones, and the tint field holds blue. The limits are 1 and 255, so red 0 becomes 1 and
  // green 300 becomes 255.
  p->settings.wbTemp = 0 | (300 << 16);
  p->settings.wbTint = 128;
  PL_UpdateRects(*p, true);
  EXPECT_EQ(p->wbGain[0], 1);
  EXPECT_EQ(p->wbGain[1], 255);
  EXPECT_EQ(p->wbGain[2], 128);
  // Overflow gives 0; pixels clamp into the frame.
  const PlRatioRect r = RoiToRatio(PlRect{0, 0, 1919, 1079}, 1920, 1080);
  EXPECT_EQ(r.left, 0);
  // A frame without size must give 0 and not divide by zero.
  EXPECT_EQ(RoiToRatio(PlRect{1, 1, 1, 1}, 0, 0).right, 0);
  // Edges outside the frame go to its first or last pixel: -5 gives 0, 200 % of 1920 gives 1919,
  // and exactly 100 % of 1080 gives 1079, not 1080.
  const PlRect back = RatioToRoi(PlRatioRect{-5, 0, 20000000, 10000000}, 1920, 1080);
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.right, 1919);
  EXPECT_EQ(back.bottom, 1079);
}

}  // namespace
}  // namespace bcam::test
