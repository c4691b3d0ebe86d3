// The corrections through the frame runs on generated Bayer frames: a
// vignetted, evenly lit target calibrates the flat field, a covered sensor
// the dark field, and exported tables give a fresh pipeline the same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "correction_fixture.h"
#include "pipeline/corrections/correction_file.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

constexpr int32_t kW = 96, kH = 64;

// An RGGB frame of 12-bit samples: each colour at its level, darkened
// towards the corners by a lens falloff of up to 45 %, plus `offset`.
std::vector<uint16_t> Scene(double scale, const std::vector<uint16_t>* offset = nullptr) {
  const double level[4] = {1800, 2600, 2600, 1400};  // R, G, G, B by site
  std::vector<uint16_t> f(size_t(kW) * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const double dx = (x - kW / 2.0) / (kW / 2.0), dy = (y - kH / 2.0) / (kH / 2.0);
      const double falloff = 1.0 - 0.45 * (dx * dx + dy * dy) / 2.0;
      const size_t i = size_t(y) * kW + size_t(x);
      double v = scale * level[(y & 1) * 2 + (x & 1)] * falloff;
      if (offset) v += (*offset)[i];
      f[i] = uint16_t(std::lround(v));
    }
  return f;
}

// A fixed offset pattern of the sensor: 0..63 by pixel, some columns more.
std::vector<uint16_t> OffsetPattern() {
  std::vector<uint16_t> f(size_t(kW) * kH);
  for (size_t i = 0; i < f.size(); ++i) f[i] = uint16_t((i * 2654435761u >> 13) % 48 + (i % kW % 7 == 0 ? 15 : 0));
  return f;
}

using Rig16 = CorrectionRig<uint16_t>;

TEST(CorrectionScene, FlatFieldMakesAVignettedTargetFlat) {
  Rig16 rig(false, 2, kW, kH);
  std::vector<std::vector<uint16_t>> target(4, Scene(1.0));
  rig.Capture(PlKind::Ffc, target);
  ASSERT_EQ(PL_SetFfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  // A dimmer view of the same target comes out flat per colour within 1 %.
  std::vector<uint16_t> frame = Scene(0.6);
  rig.Run(frame);
  double sum[4] = {}, lo[4] = {1e9, 1e9, 1e9, 1e9}, hi[4] = {};
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const int site = (y & 1) * 2 + (x & 1);
      const double v = frame[size_t(y) * kW + size_t(x)];
      sum[site] += v;
      lo[site] = std::min(lo[site], v);
      hi[site] = std::max(hi[site], v);
    }
  for (int site = 0; site < 4; ++site) {
    const double mean = sum[site] / (kW * kH / 4);
    EXPECT_LT(hi[site] - lo[site], 0.01 * mean) << site;
  }
  // Uncorrected, the corners are far darker than the centre.
  const std::vector<uint16_t> raw = Scene(0.6);
  EXPECT_LT(raw[0], 0.7 * raw[size_t(kH / 2) * kW + kW / 2]);
}

TEST(CorrectionScene, DarkFieldRemovesAFixedOffsetPattern) {
  Rig16 rig(false, 2, kW, kH);
  const std::vector<uint16_t> pattern = OffsetPattern();
  rig.Capture(PlKind::Dfc, {pattern, pattern, pattern});
  ASSERT_EQ(PL_SetDfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  std::vector<uint16_t> frame = Scene(0.8, &pattern);
  rig.Run(frame);
  EXPECT_EQ(frame, Scene(0.8));
}

TEST(CorrectionScene, ExportedTablesGiveAFreshPipelineTheSameFrames) {
  TempDir dir;
  Rig16 rig(false, 2, kW, kH);
  const std::vector<uint16_t> pattern = OffsetPattern();
  rig.Capture(PlKind::Dfc, {pattern});
  rig.Capture(PlKind::Ffc, {Scene(1.0, &pattern)});
  rig.Capture(PlKind::Fpnc, {Scene(0.5, &pattern)});
  Rig16 fresh(false, 2, kW, kH);
  for (PlKind kind : kKinds) {
    const std::filesystem::path path = dir.path() / ("t" + std::to_string(int(kind)));
    ASSERT_EQ(PL_CorrectionExport(rig.p.get(), kind, path.c_str(), kW, kH), BRISOMATCAM_S_OK);
    ASSERT_EQ(PL_CorrectionImport(fresh.p.get(), kind, path.c_str(), kW, kH), BRISOMATCAM_S_OK);
    ASSERT_EQ(PL_SetCorrectionStatus(rig.p.get(), kind, 1), BRISOMATCAM_S_OK);
    ASSERT_EQ(PL_SetCorrectionStatus(fresh.p.get(), kind, 1), BRISOMATCAM_S_OK);
  }
  EXPECT_EQ(fresh.ffcEvents, 1);
  // Whole runs into RGB images.
  auto run = [](Rig16& r) {
    std::vector<uint16_t> raw = Scene(0.7, nullptr);
    std::vector<uint8_t> image(RowStride8(kW, r.p->channels) * kH);
    PL_RunRaw16(r.p.get(), raw.data(), image.data(), nullptr, nullptr, 0, 0, nullptr);
    return std::make_pair(raw, image);
  };
  const auto a = run(rig), b = run(fresh);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_NE(a.first, Scene(0.7));  // the corrections did act
}

}  // namespace
}  // namespace bcam::test
