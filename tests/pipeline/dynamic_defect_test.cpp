// Dynamic defect repair: the hot and cold tests, the median, the borders,
// the channels and strides of each image form, and its setter.
#include <gtest/gtest.h>

#include <array>

#include "correction_fixture.h"
#include "kernels/defects/dynamic_defect.h"
#include "pipeline/corrections/dynamic_defect.h"
#include "support/log_capture.h"

namespace bcam::test {
namespace {

// A 5 x 5 grey image with the centre sample `v` and its eight neighbours at
// distance 2 set from `n` (row by row); everything else 0.
std::vector<uint8_t> Star(uint8_t v, const std::array<uint8_t, 8>& n) {
  std::vector<uint8_t> img(25, 0);
  const int pos[8][2] = {{0, 0}, {2, 0}, {4, 0}, {0, 2}, {4, 2}, {0, 4}, {2, 4}, {4, 4}};
  for (int k = 0; k < 8; ++k) img[size_t(pos[k][1]) * 5 + size_t(pos[k][0])] = n[size_t(k)];
  img[12] = v;
  return img;
}

TEST(DynamicDefect, HotAndColdCases) {
  struct Case {
    const char* what;
    uint8_t t1, t2, v;
    std::array<uint8_t, 8> n;
    uint8_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {"off", 0, 0, 200, {10, 20, 30, 40, 50, 60, 70, 80}, 200},
      {"hot", 0, 50, 200, {10, 20, 30, 40, 50, 60, 70, 99}, (40 + 50) >> 1},
      {"hot, one at the bound", 0, 50, 200, {10, 20, 30, 40, 50, 60, 70, 100}, 200},
      {"cold", 50, 0, 40, {81, 90, 100, 110, 120, 130, 140, 150}, (110 + 120) >> 1},
      {"cold, one at the bound", 50, 0, 40, {80, 90, 100, 110, 120, 130, 140, 150}, 40},
      {"cold zero", 50, 0, 0, {1, 1, 1, 1, 2, 2, 2, 2}, 1},
      {"both at 100, below", 100, 100, 50, {49, 49, 49, 49, 49, 49, 49, 10}, 49},
      {"both at 100, one equal", 100, 100, 50, {50, 49, 49, 49, 49, 49, 49, 49}, 50},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<uint8_t> img = Star(c.v, c.n);
    // The samples tested before the centre are 0 among zeros and stay.
    DynamicDefect(img.data(), 5, 5, 5, 1, 1, c.t1, c.t2);
    EXPECT_EQ(img[12], c.expected) << c.what;
  }
}

TEST(DynamicDefect, RowOneHasFiveNeighboursAndTheBorderIsKept) {
  // 7 x 4: the sample at (3, 1) has neighbours at rows 1 and 3 only.
  std::vector<uint16_t> img(28, 0);
  auto at = [&](int x, int y) -> uint16_t& { return img[size_t(y) * 7 + size_t(x)]; };
  at(1, 1) = 11;
  at(5, 1) = 12;
  at(1, 3) = 13;
  at(3, 3) = 14;
  at(5, 3) = 15;
  at(3, 1) = 1000;
  at(0, 0) = 5000;  // the outermost row and column never change
  const std::vector<uint16_t> before = img;
  DynamicDefect(img.data(), 7, 4, 7, 1, 1, 0, 50);
  EXPECT_EQ(at(3, 1), 13);  // the third of five
  EXPECT_EQ(at(0, 0), 5000);
  // A 3 x 3 image: the centre has no neighbour and is left.
  std::vector<uint8_t> tiny{0, 0, 0, 0, 200, 0, 0, 0, 0};
  DynamicDefect(tiny.data(), 3, 3, 3, 1, 1, 100, 100);
  EXPECT_EQ(tiny[4], 200);
}

TEST(DynamicDefect, ColourChannelsAndTheFourthSample) {
  // 5 x 5 RGB32: channel 1 of the centre is hot; the fourth byte of every
  // pixel is 255 and stays.
  std::vector<uint8_t> img(5 * 5 * 4, 20);
  for (size_t i = 3; i < img.size(); i += 4) img[i] = 255;
  img[(2 * 5 + 2) * 4 + 1] = 250;
  img[(2 * 5 + 2) * 4 + 3] = 0;
  DynamicDefect(img.data(), 5, 5, 20, 4, 3, 0, 50);
  EXPECT_EQ(img[(2 * 5 + 2) * 4 + 1], 20);
  EXPECT_EQ(img[(2 * 5 + 2) * 4 + 3], 0);
  for (size_t i = 3; i < img.size(); i += 4)
    if (i != size_t(2 * 5 + 2) * 4 + 3) EXPECT_EQ(img[i], 255);
}

TEST(DynamicDefect, PipelineStepsUseTheirRowLengths) {
  // A 5 x 5 monochrome raw frame (rows of 5 samples, not padded): the
  // centre is found with its true neighbours.
  CorrectionRig<uint8_t> mono(true, 0, 5, 5);
  ASSERT_EQ(PL_SetDynamicDefect(mono.p.get(), 0, 50, {}), BRISOMATCAM_S_OK);
  std::vector<uint8_t> raw = Star(200, {10, 10, 10, 10, 10, 10, 10, 10});
  DynamicDefectMono(*mono.p, raw.data(), 5, 5);
  EXPECT_EQ(raw[12], 10);

  // RGB24 of width 5: rows of 16 bytes.
  CorrectionRig<uint8_t> colour(false, 0, 5, 5);
  ASSERT_EQ(PL_SetDynamicDefect(colour.p.get(), 0, 50, {}), BRISOMATCAM_S_OK);
  std::vector<uint8_t> rgb(16 * 5, 10);
  for (int y = 0; y < 5; ++y) rgb[size_t(y) * 16 + 15] = 99;  // padding
  rgb[2 * 16 + 2 * 3 + 2] = 240;
  DynamicDefectRgb(*colour.p, rgb.data(), 5, 5, 3);
  EXPECT_EQ(rgb[2 * 16 + 2 * 3 + 2], 10);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(rgb[size_t(y) * 16 + 15], 99);

  // RGB48 of width 5: rows of 16 samples.
  CorrectionRig<uint16_t> deep(false, 2, 5, 5);
  ASSERT_EQ(PL_SetDynamicDefect(deep.p.get(), 50, 0, {}), BRISOMATCAM_S_OK);
  std::vector<uint16_t> rgb48(16 * 5, 3000);
  rgb48[2 * 16 + 2 * 3] = 1000;
  DynamicDefectRgb(*deep.p, rgb48.data(), 5, 5, 3);
  EXPECT_EQ(rgb48[2 * 16 + 2 * 3], 3000);
}

TEST(DynamicDefect, SetterResultsAndTheDeviceForward) {
  LogCapture log;
  CorrectionRig<uint8_t> rig(false, 0, 8, 8);
  EXPECT_EQ(PL_SetDynamicDefect(rig.p.get(), 101, 0, {}), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(log.Lines().back(), "SetDynamicDefect: out of range, 101, 0");
  EXPECT_EQ(PL_SetDynamicDefect<uint8_t>(nullptr, 5, 5, {}), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(PL_SetDynamicDefect(rig.p.get(), 5, 6, {}), BRISOMATCAM_S_OK);
  EXPECT_EQ(log.Lines().back(), "PL_SetDynamicDefect: 5, 6");
  EXPECT_EQ(PL_SetDynamicDefect(rig.p.get(), 5, 6, {}), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(log.Lines().back(), "PL_SetDynamicDefect: sfalse, 5, 6");
  EXPECT_EQ(rig.p->settings.defectT1, 5);
  EXPECT_EQ(rig.p->settings.defectT2, 6);

  // A camera that repairs them itself gets the values and its result; its
  // frames are not repaired in software.
  PlDeviceSwitches device{};
  device.hwDefect = 1;
  CorrectionRig<uint8_t> hw(false, 0, 8, 8, device);
  std::vector<std::pair<uint16_t, uint16_t>> sent;
  auto forward = [&](uint16_t a, uint16_t b) {
    sent.emplace_back(a, b);
    return HRESULT(0x80004005);
  };
  EXPECT_EQ(PL_SetDynamicDefect(hw.p.get(), 7, 8, forward), HRESULT(0x80004005));
  EXPECT_EQ(PL_SetDynamicDefect(hw.p.get(), 7, 8, forward), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(sent, (std::vector<std::pair<uint16_t, uint16_t>>{{7, 8}}));
}

}  // namespace
}  // namespace bcam::test
