// The tone and colour setters of a pipeline and the band steps that apply
// their tables: clamping and repeats, the curve modes, the level range, the
// matrix switch, the tables of the 16-bit pipeline, the ISP's table.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "kernels/colour/tone_curves.h"
#include "pipeline/runs/frame_steps.h"
#include "pipeline/colour/tone.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

// One band of `pixels` RGB pixels (3 samples each) through the band steps
// with the tables the pipeline has now.
template <class T>
std::vector<T> Band(Pipeline<T>& p, std::vector<T> pixels) {
  p.frame = p.tables.Snapshot();
  p.width = int32_t(pixels.size() / 3);
  BandStep(p, 1, pixels.data(), 0, false);
  return pixels;
}

uint8_t CalcLutAt(int32_t contrast, int32_t gamma, uint8_t v) {
  std::vector<uint8_t> t(256);
  CalcLut(t.data(), 8, false, contrast, 0, gamma, nullptr);
  return t[v];
}

TEST(ToneSetters, ClampAndAnswerOneForARepeat) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 4, 2));
  const int32_t maxGamma = Settings().MaxGamma;
  Settings().MaxGamma = 180;
  struct Case {
    int32_t contrast, gamma, wantContrast, wantGamma, result;
  } cases[] = {{300, 10, 255, 20, 0}, {255, 20, 255, 20, 1}, {-300, 250, -255, 180, 0}, {0, 100, 0, 100, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(PL_SetContrastGamma(p.get(), c.contrast, c.gamma), c.result) << c.contrast << ", " << c.gamma;
    EXPECT_EQ(p->settings.contrast, c.wantContrast);
    EXPECT_EQ(p->settings.gamma, c.wantGamma);
  }
  Settings().MaxGamma = maxGamma;

  const uint32_t colourRevision = p->colourRevision;
  EXPECT_EQ(PL_SetHSB(p.get(), 200, 300, -300), 0);
  EXPECT_EQ(p->settings.hue, 180);
  EXPECT_EQ(p->settings.saturation, 255);
  EXPECT_EQ(p->settings.brightness, -255);
  PL_SetHSB(p.get(), 200, 300, -300);  // a repeat: nothing rebuilt
  EXPECT_EQ(p->colourRevision, colourRevision + 1);

  // Mode 3 is no curve; the default is the logarithmic one.
  EXPECT_EQ(p->settings.flags & (kPlFlagToneMapping1 | kPlFlagToneMapping2), kPlFlagToneMapping2);
  EXPECT_EQ(PL_SetCurve(p.get(), 3), 0);
  EXPECT_EQ(p->settings.flags & (kPlFlagToneMapping1 | kPlFlagToneMapping2), 0u);
  EXPECT_EQ(PL_SetCurve(p.get(), 0), 1);

  auto mono = MakeRow(MODEL_FLAG_MONO);
  auto pm = NewPipeline<uint8_t>(MakeConfig(*mono, PIXELFORMAT_RAW8, kPlOutputGray8, 4, 2));
  EXPECT_EQ(PL_SetHSB(pm.get(), 10, 10, 10), 0);
  EXPECT_EQ(pm->settings.hue, 0);
  EXPECT_EQ(pm->settings.brightness, 0);
}

TEST(ToneSteps, CurveLevelRangeAndMatrixSwitch) {
  auto row = MakeRow(0);
  row->curve = 1;
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 4, 2));
  std::vector<uint8_t> log(256);
  LogCurve8(0.5, 1, 1, log.data());
  const std::vector<uint8_t> px = {0, 16, 17, 100, 235, 236};
  // The default: the logarithmic curve ends the band.
  const auto curved = Band(*p, px);
  for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(curved[i], log[px[i]]);
  PL_SetCurve(p.get(), 1);
  EXPECT_EQ(Band(*p, px)[3], BuiltinCurve8()[100]);
  // The application's curve, taken at the call.
  std::vector<uint8_t> user(256, 9);
  PL_SetCurveTables(p.get(), user.data(), static_cast<const uint16_t*>(nullptr));
  user[100] = 1;
  EXPECT_EQ(Band(*p, px)[3], 9);
  PL_SetCurveTables(p.get(), static_cast<const uint8_t*>(nullptr), static_cast<const uint16_t*>(nullptr));
  PL_SetCurve(p.get(), 0);
  EXPECT_EQ(Band(*p, px), px);

  // Level range 16..235: up to 16 map to 0, 235 to 255, above clamps.
  const uint8_t low[4] = {16, 16, 16, 0}, high[4] = {235, 235, 235, 255};
  PL_SetLevelRange(p.get(), low, high);
  EXPECT_EQ(Band(*p, px), (std::vector<uint8_t>{0, 0, 1, 97, 255, 255}));
  // A pair whose low is not below its high is the full range.
  const uint8_t flat[4] = {50, 50, 50, 50}, flatHigh[4] = {50, 40, 50, 255};
  PL_SetLevelRange(p.get(), flat, flatHigh);
  EXPECT_EQ(p->settings.levelLow[0], 0);
  EXPECT_EQ(p->settings.levelHigh[1], 255);
  EXPECT_EQ(Band(*p, px), px);

  // With the matrix switch off the band is untouched, tone table included.
  PL_SetHSB(p.get(), 180, 128, 0);
  PL_SetContrastGamma(p.get(), 100, 150);
  const std::vector<uint8_t> red = {255, 0, 0};  // R,G,B
  EXPECT_EQ(Band(*p, red),
            (std::vector<uint8_t>{CalcLutAt(100, 150, 0), CalcLutAt(100, 150, 152), CalcLutAt(100, 150, 152)}));
  const bool matrixOn = Settings().PipelineMatrix;
  Settings().PipelineMatrix = false;
  EXPECT_EQ(Band(*p, red), red);
  Settings().PipelineMatrix = matrixOn;
}

// The 16-bit pipeline's own tables have 65,536 entries: a sample above the
// depth's maximum finds the maximum's entry.
TEST(ToneSteps, DeepTablesCoverEverySample) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputRgb48, 4, 2));
  PL_SetContrastGamma(p.get(), 0, 150);
  const auto snap = p->tables.Snapshot();
  ASSERT_EQ(snap.tone->lut.size(), 65536u);
  EXPECT_EQ(snap.tone->lut[4095], 4095);
  EXPECT_EQ(Band(*p, std::vector<uint16_t>{65535, 5000, 2048}),
            (std::vector<uint16_t>{4095, 4095, uint16_t(std::pow(2048 / 4095.0, 1.5) * 4095)}));
}

// A camera whose ISP applies the table receives it at the model's table
// depth, with the curve reduced to that depth, and the software steps
// leave the band to the camera.
TEST(ToneSteps, IspTableGoesToTheCamera) {
  auto row = MakeRow(MODEL_FLAG_ISP);
  row->curve = 1;
  row->lut_depth = 10;
  std::vector<uint16_t> got;
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputRgb48, 4, 2);
  c.callbacks.hwGamma = [&](const uint16_t* table) { got.assign(table, table + 1024); };
  auto p = NewPipeline<uint16_t>(c);
  std::vector<uint16_t> user(65536);
  for (size_t i = 0; i < user.size(); ++i) user[i] = uint16_t(65535 - i);
  PL_SetCurveTables(p.get(), static_cast<const uint8_t*>(nullptr), user.data());
  ASSERT_EQ(got.size(), 1024u);
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(got[i], (65535 - (i << 6)) >> 6) << i;
  PL_SetContrastGamma(p.get(), 0, 200);
  EXPECT_EQ(got[0], 1023);  // the curve of the gamma table's 0
  const std::vector<uint16_t> px = {1, 2, 3};
  EXPECT_EQ(Band(*p, px), px);
}

}  // namespace
}  // namespace bcam::test
