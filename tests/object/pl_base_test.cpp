// Construction defaults of the parameter layer over model rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "object/object_fixture.h"

namespace bcam::test {
namespace {

// Builds the parameter layer directly on a simulated model row, without a camera object, and
// checks the values its constructor leaves behind. Each test edits a row, and where needed the
// globals or an option text, before it constructs a Layer, because the row and globals are the
// constructor's inputs. The assertions then read public fields of the layer. Table-driven tests
// start from a fresh row for each case, so no setting leaks from one case into the next.
struct Layer {
  explicit Layer(const sim::SimRow& row, const PlGlobals& g = PlGlobals{}, const BrisomatcamChar* options = nullptr)
      : cfg(CfgModel{"SimCam"}, options), pl(row.Model(), &cfg, g) {}
  // Must stay declared before pl: members are initialised in declaration order, and the layer's
  // constructor is handed the address of this object.
  Implcfg cfg;
  PlBase pl;
};

TEST(PlBaseDefaults, FixedDefaultsAndModelCopies) {
  sim::SimRow row;
  // An odd value shows the rounding: the light source expected below is 150, half of 301 with the
  // remainder dropped.
  row.row.light_source_max = 301;
  row.row.hdr_k_def = 7;
  row.row.hdr_b_def = 8;
  row.row.hdr_threshold_def = 9;
  row.row.voltage_bias_def = 11;
  row.row.speed_def = 2;
  row.row.low_power_time = 1234;
  PlGlobals g;
  g.threadPriority = 2;
  g.realTime = 1;
  g.zeroPadding = true;
  auto l = std::make_unique<Layer>(row, g);
  const PlBase& p = l->pl;
  EXPECT_EQ(p.rgbFormat, 0u);
  EXPECT_EQ(p.bgrOrder, 1);
  EXPECT_EQ(p.modelGainsOn, 1);
  EXPECT_EQ(p.colorMatrixOn, 1);
  EXPECT_EQ(p.multithread, 1);
  EXPECT_EQ(p.upsideDown, 1);
  EXPECT_EQ(p.deviceReady, 0);
  EXPECT_EQ(p.bandwidth, 100);
  EXPECT_EQ(p.tailLight, 1);
  EXPECT_EQ(p.sharpenRadius, 2);
  EXPECT_EQ(p.sharpenThreshold, 0);
  EXPECT_EQ(p.appliedExpoTime, 0u);
  EXPECT_EQ(p.appliedGain, 0);
  EXPECT_EQ(p.serialNumber[0], 0);
  EXPECT_EQ(p.device, nullptr);
  EXPECT_EQ(p.pipeline8, nullptr);
  EXPECT_EQ(p.pipeline16, nullptr);
  EXPECT_EQ(p.grabPriority, 2);
  EXPECT_EQ(p.realTime, 1);
  EXPECT_EQ(p.zeroPadding, 1);
  EXPECT_EQ(p.lightSource, 150);
  EXPECT_EQ(p.hdrK, 7);
  EXPECT_EQ(p.hdrDefaults[1], 8);
  EXPECT_EQ(p.hdrThreshold, 9);
  EXPECT_EQ(p.voltageBias, 11);
  EXPECT_EQ(p.voltageBiasDefault, 11);
  EXPECT_EQ(p.speedLevel, 2);
  EXPECT_EQ(p.lowPowerExpoTime, 1234u);
  EXPECT_EQ(p.resolutionIndex, 0);
  EXPECT_EQ(p.bayer, 1);
  EXPECT_EQ(p.modelWbGain[2], 256);
  EXPECT_EQ(p.colorMatrix[0], 1.5);  // the model's own matrix
  EXPECT_EQ(p.colorMatrix[1], -0.25);
  EXPECT_EQ(p.formatCount, 2);
  EXPECT_TRUE(p.formatOffered[0] && p.formatOffered[2]);
  EXPECT_EQ(p.defects[1][31].entries, nullptr);
  VaskcamFocusMotor motor;
  // Fills the record with a non-zero pattern, so a maxPosition of 0 afterwards proves that
  // GetFocusMotor wrote the field.
  std::memset(&motor, 0x5A, sizeof motor);
  EXPECT_EQ(l->pl.GetFocusMotor(&motor), BRISOMATCAM_S_OK);
  EXPECT_EQ(motor.maxPosition, 0);
  // The base layer has no device behind it, so reading a frame fails with -1 and opening answers
  // not implemented.
  EXPECT_EQ(l->pl.ReadFrame(nullptr, 0, 0, nullptr), -1);
  EXPECT_EQ(l->pl.OpenDevice(), BRISOMATCAM_E_NOTIMPL);
}

TEST(PlBaseDefaults, ColourMatrixIsTheIdentityWithoutThisMatrix) {
  sim::SimRow row;
  PlGlobals g;
  g.thisMatrix = false;
  auto l = std::make_unique<Layer>(row, g);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(l->pl.colorMatrix[i], identity[i]) << i;
}

TEST(PlBaseDefaults, PixelFormatIsTheDefaultWhenOfferedElseTheLowestOffered) {
  struct Case {
    uint64_t flags;
    uint8_t def;
    uint8_t expected;
  } cases[] = {
      {MODEL_FLAG_RAW8 | MODEL_FLAG_RAW12, 2, 2},         // offered default
      {MODEL_FLAG_RAW12 | MODEL_FLAG_RAW14, 0, 2},        // default not offered: lowest code
      {MODEL_FLAG_RAW10PACK | MODEL_FLAG_RAW11, 25, 13},  // out of range: lowest code
      {0, 4, 0},                                          // nothing offered: RAW8
  };
  // A default counts only if the model's flags offer it: 2 stays with RAW8 and RAW12, while 0
  // becomes 2 once RAW8 is missing.
  for (const Case& c : cases) {
    sim::SimRow row;
    row.row.model.flag = c.flags;
    row.row.default_pixel_format = c.def;
    auto l = std::make_unique<Layer>(row);
    EXPECT_EQ(l->pl.pixelFormat, c.expected) << std::hex << c.flags;
  }
}

// The limits are the model's maxima under fixed caps: 350000 for automatic exposure time, 5000000
// for trigger exposure and 500 for automatic gain. A maximum of 15000000 therefore gives 350000
// and 5000000, while 200000 lies below both caps and is used for both.
TEST(PlBaseDefaults, ExposureAndAutoExposureLimits) {
  struct Case {
    uint32_t max;
    uint16_t gainMin, gainMax;
    uint32_t aeMaxTime, triggerTime;
    uint16_t aeMinGain, aeMaxGain;
  } cases[] = {
      {2000000, 100, 300, 350000, 2000000, 100, 300},
      {15000000, 100, 5000, 350000, 5000000, 100, 500},
      {200000, 50, 150, 200000, 200000, 50, 150},
  };
  for (const Case& c : cases) {
    sim::SimRow row;
    row.row.expo_max = c.max;
    row.row.gain_min = c.gainMin;
    row.row.gain_max = c.gainMax;
    auto l = std::make_unique<Layer>(row);
    const PlBase& p = l->pl;
    EXPECT_EQ(p.aeMaxTime, c.aeMaxTime) << c.max;
    EXPECT_EQ(p.triggerModeExpoTime, c.triggerTime) << c.max;
    EXPECT_EQ(p.aeMinTime, 100u);
    EXPECT_EQ(p.videoModeExpoTime, 10000u);
    EXPECT_EQ(p.aeMinGain, c.aeMinGain);
    EXPECT_EQ(p.aeMaxGain, c.aeMaxGain);
  }
  // A model with an exposure table uses the entry of its default resolution.
  sim::SimRow row;
  // Attaches the fixture's exposure table to the row; default_res 1 then selects its second entry,
  // which supplies the minimum, maximum and default together.
  row.row.expo = row.expo;
  row.row.default_res = 1;
  auto l = std::make_unique<Layer>(row);
  EXPECT_EQ(l->pl.expoMin, 50u);
  EXPECT_EQ(l->pl.expoMax, 1000000u);
  EXPECT_EQ(l->pl.expoDef, 5000u);
  EXPECT_EQ(l->pl.resolutionIndex, 1);
}

TEST(PlBaseDefaults, TecTargetFromTheGlobalSettingWhenSet) {
  sim::SimRow row;
  row.row.tec_target_def = 120;
  PlGlobals g;
  EXPECT_EQ(std::make_unique<Layer>(row, g)->pl.tecTarget, 120);  // -2733: unset
  // Pins the edge of the unset range: -2731 still falls back to the row's 120, while -2730 below
  // is taken as a real target.
  g.defTecTarget = -2731;
  EXPECT_EQ(std::make_unique<Layer>(row, g)->pl.tecTarget, 120);
  g.defTecTarget = -50;
  EXPECT_EQ(std::make_unique<Layer>(row, g)->pl.tecTarget, -50);
  g.defTecTarget = -2730;
  EXPECT_EQ(std::make_unique<Layer>(row, g)->pl.tecTarget, -2730);
}

// The row's default is in 8-bit units and is scaled by two for each bit above 8 of the deepest
// offered format. With a default of 4, RAW12 gives 4 * 16 = 64 and RAW16 gives 4 * 256 = 1024,
// even when RAW10 is offered too.
TEST(PlBaseDefaults, BlackLevelInUnitsOfTheDeepestFormat) {
  struct Case {
    uint64_t flags;
    uint16_t expected;
  } cases[] = {
      {MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_RAW8 | MODEL_FLAG_RAW12, 64},
      {MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_RAW10, 16},
      {MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_RAW10PACK, 16},
      {MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_RAW11, 32},
      {MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_RAW14, 256},
      {MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_RAW16 | MODEL_FLAG_RAW10, 1024},
      {MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_RAW8, 4},
      {MODEL_FLAG_RAW12, 0},  // no black-level setting
  };
  for (const Case& c : cases) {
    sim::SimRow row;
    row.row.model.flag = c.flags;
    row.row.black_level_def = 4;
    EXPECT_EQ(std::make_unique<Layer>(row)->pl.blackLevel, c.expected) << std::hex << c.flags;
  }
}

TEST(PlBaseDefaults, SwitchesFollowTheirModelFlags) {
  sim::SimRow row;
  row.row.skip_def = 1;
  row.row.tec_on_def = 1;
  // The row asks for skip and TEC, but without the matching model flags both defaults are ignored
  // and read 0.
  auto without = std::make_unique<Layer>(row);
  EXPECT_EQ(without->pl.skip, 0u);
  EXPECT_EQ(without->pl.tecOn, 0u);
  EXPECT_EQ(without->pl.preciseFrameRate, 0);
  // Adds to the row's existing flags, and must come before the second layer is built, since the
  // constructor reads them.
  row.row.model.flag |= MODEL_FLAG_BINSKIP | MODEL_FLAG_TEC | MODEL_FLAG_PRECISE_FRAMERATE;
  auto with = std::make_unique<Layer>(row);
  EXPECT_EQ(with->pl.skip, 1u);
  EXPECT_EQ(with->pl.tecOn, 1u);
  EXPECT_EQ(with->pl.preciseFrameRate, 1);
}

// Returns a copy, so the text stays valid after the temporary layer it came from is destroyed.
std::u16string Name(const PlBase& p) { return std::u16string(p.cameraName); }

TEST(PlBaseDefaults, PresetCameraNameMarksRgbWhiteBalance) {
  sim::SimRow row;
  EXPECT_EQ(Name(std::make_unique<Layer>(row, PlGlobals{}, BCAM_TEST_TEXT("wb=temptint"))->pl), u"SimCam");
  EXPECT_EQ(Name(std::make_unique<Layer>(row, PlGlobals{}, BCAM_TEST_TEXT("wb=rgb"))->pl), u"SimCam@WBRGB");
  // A long model name is cut to 63 units, the mark included.
  const std::basic_string<BrisomatcamChar> longName(70, 'N');
  // The row keeps only a pointer, so longName must stay alive and unchanged while layers are built
  // from it.
  row.row.model.name = longName.c_str();
  auto l = std::make_unique<Layer>(row, PlGlobals{}, BCAM_TEST_TEXT("wb=rgb"));
  // The 70 characters already exceed the limit, so the cut removes the whole @WBRGB mark and only
  // 63 letters remain.
  EXPECT_EQ(Name(l->pl), std::u16string(63, u'N'));
  EXPECT_TRUE(l->pl.presets.empty());
}

}  // namespace
}  // namespace bcam::test
