// Pixel-format facts (supported list, raw FourCC and depth, deep flag) and
// hardware binning by name.
#include <gtest/gtest.h>

#include <cstring>

#include "expo/expo_fixture.h"

namespace bcam::test {
namespace {

// Slot under which the simulated device logs a binning change, as value index and method index.
constexpr int kSlotBinning = 138;

// Puts the first character in the lowest byte: "RGGB" becomes 0x42474752. The casts to uint8_t
// keep a negative char from spreading sign bits. The text must have at least four characters.
uint32_t FourCC(const char* t) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
         uint32_t(uint8_t(t[3])) << 24;
}

// Has no SetUp of its own: a test prepares the row or the lists and then opens the camera.
class Formats : public ExpoTest {};

TEST_F(Formats, SupportedFormatsInCodeOrder) {
  row.row.model.flag |= MODEL_FLAG_RAW16 | MODEL_FLAG_RGB888;
  Open();
  int code = -5;
  // Index -1 asks for the count instead of a code.
  ASSERT_EQ(Brisomatcam_get_PixelFormatSupport(h, -1, &code), BRISOMATCAM_S_OK);
  ASSERT_EQ(code, 4);
  // Codes, not indexes: index 3 yields code 8.
  const int expect[] = {0, 2, 4, 8};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(Brisomatcam_get_PixelFormatSupport(h, static_cast<signed char>(i), &code), BRISOMATCAM_S_OK);
    EXPECT_EQ(code, expect[i]) << i;
  }
  EXPECT_EQ(Brisomatcam_get_PixelFormatSupport(h, 4, &code), BRISOMATCAM_E_INVALIDARG);
  // Among negative indexes, -1 has a meaning of its own; -2 is out of range.
  EXPECT_EQ(Brisomatcam_get_PixelFormatSupport(h, -2, &code), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_get_PixelFormatSupport(h, 0, nullptr), BRISOMATCAM_E_POINTER);
}

TEST_F(Formats, RawFourCCAndDepthByFormat) {
  const struct {
    uint8_t format;
    uint8_t bayer;
    bool mono;
    const char* fourcc;
    unsigned depth;
    int deep;
  } cases[] = {
      {0, 1, false, "RGGB", 8, 0},   {2, 0, false, "GBRG", 12, 1},  {13, 3, false, "GRBG", 11, 1},
      {14, 2, false, "BGGR", 16, 1}, {19, 4, false, "YYYY", 10, 1}, {10, 1, false, "RGGB", 12, 1},
      {5, 1, false, "Y411", 12, 0},  {6, 1, false, "VUYY", 16, 0},  {8, 1, false, "RGB8", 24, 0},
      {11, 1, false, "UYVY", 12, 0}, {8, 1, true, "YYYY", 24, 0},
  };
  // For raw formats the row's bayer value picks the letters, as 3 gives GRBG; packed formats such
  // as 5 ignore it. A mono row gives YYYY even for format 8, whose depth stays 24. The deep flag
  // isn't simply depth above 8: format 5 has 12 bits and flag 0.
  for (const auto& c : cases) {
    row.row.bayer = c.bayer;
    row.row.model.flag = MODEL_FLAG_RAW8 | (c.mono ? MODEL_FLAG_MONO : 0);
    Open();
    // Set directly, without the format setter and its checks.
    cam->pixelFormat = c.format;
    unsigned fourcc = 0, depth = 0;
    int deep = -1;
    ASSERT_EQ(Brisomatcam_get_RawFormat(h, &fourcc, &depth), BRISOMATCAM_S_OK) << int(c.format);
    EXPECT_EQ(fourcc, FourCC(c.fourcc)) << int(c.format);
    EXPECT_EQ(depth, c.depth) << int(c.format);
    ASSERT_EQ(cam->get_BitDepth(&deep), BRISOMATCAM_S_OK);
    EXPECT_EQ(deep, c.deep) << int(c.format);
  }
  // Relies on the last case having left a mono camera open. Format 20 has no FourCC of its own,
  // which goes unnoticed there but is an error on the colour camera below.
  cam->pixelFormat = 20;
  unsigned fourcc = 7;
  EXPECT_EQ(Brisomatcam_get_RawFormat(h, &fourcc, nullptr), BRISOMATCAM_S_OK) << "mono rows are always YYYY";
  row.row.model.flag = MODEL_FLAG_RAW8;
  Open();
  cam->pixelFormat = 20;
  fourcc = 7;
  EXPECT_EQ(Brisomatcam_get_RawFormat(h, &fourcc, nullptr), BRISOMATCAM_E_UNEXPECTED);
  // The failed call leaves the output at its marker value.
  EXPECT_EQ(fourcc, 7u);
}

TEST_F(Formats, BinningByName) {
  Open();
  EXPECT_EQ(Brisomatcam_get_BinningNumber(h), 0);
  // With empty lists binning counts as not implemented, and the text isn't looked at.
  EXPECT_EQ(Brisomatcam_put_Binning(h, "2x2", nullptr), BRISOMATCAM_E_NOTIMPL);

  cam->SetBinningLists({"1x1", "2x2", "3x2"}, {"Sum", "Average"});
  ASSERT_EQ(Brisomatcam_get_BinningNumber(h), 3);
  const char* text = nullptr;
  ASSERT_EQ(Brisomatcam_get_BinningValue(h, 2, &text), BRISOMATCAM_S_OK);
  EXPECT_STREQ(text, "3x2");
  EXPECT_EQ(Brisomatcam_get_BinningValue(h, 3, &text), BRISOMATCAM_E_INVALIDARG);
  ASSERT_EQ(Brisomatcam_get_BinningMethod(h, 1, &text), BRISOMATCAM_S_OK);
  EXPECT_STREQ(text, "Average");

  EXPECT_EQ(Brisomatcam_put_Binning(h, nullptr, nullptr), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(Brisomatcam_put_Binning(h, "2x2", "average"), BRISOMATCAM_E_INVALIDARG) << "texts match exactly";
  EXPECT_EQ(Brisomatcam_put_Binning(h, "4x4", nullptr), BRISOMATCAM_E_INVALIDARG);
  // A valid "2x2" beside an unknown method changed nothing: both names are checked before either
  // is applied.
  EXPECT_EQ(cam->binValue, 0);
  EXPECT_EQ(cam->binMethod, 0);
  EXPECT_EQ(Brisomatcam_put_Binning(h, "1x1", ""), BRISOMATCAM_S_FALSE) << "the current entries";

  ASSERT_EQ(Brisomatcam_put_Binning(h, "3x2", "Average"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->binH, 3);
  EXPECT_EQ(cam->binV, 2);
  // One device call carries both list positions: "3x2" is entry 2 and "Average" entry 1.
  EXPECT_EQ(Args(kSlotBinning), std::vector<std::string>{"2, 1"});
  const char* value = nullptr;
  const char* method = nullptr;
  ASSERT_EQ(Brisomatcam_get_Binning(h, &value, &method), BRISOMATCAM_S_OK);
  EXPECT_STREQ(value, "3x2");
  EXPECT_STREQ(method, "Average");
  uint32_t w = 0, hh = 0;
  cam->CurrentFrameSize(w, hh);
  // Division binds tighter than the mask: 64 / 3 is 21, and clearing the lowest bit gives an even
  // width of 20.
  EXPECT_EQ(w, 64u / 3 & ~1u);
  EXPECT_EQ(hh, 24u);

  // A new value needs a stopped camera; a new method does not.
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                h, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_Binning(h, "1x1", nullptr), BRISOMATCAM_E_UNEXPECTED);
  // A null value keeps the current one, so this counts as a change of method alone and is allowed
  // while streaming.
  EXPECT_EQ(Brisomatcam_put_Binning(h, nullptr, "Sum"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->binValue, 2);
  EXPECT_EQ(cam->binMethod, 0);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
