// The stand-alone image exports: demosaic phases, borders, depths and
// refusals; the mono and 4:2:2 rows; pixel-format names; the focus measure.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "kernels/demosaic/bayer.h"
#include "kernels/raw/yuv_convert.h"

namespace bcam::test {
namespace {

// Packs four characters into a FourCC with the first one in the lowest byte, so "RGGB" becomes
// 0x42474752. Each character goes through uint8_t first, since a negative char would otherwise
// sign-extend over the higher bytes. The string must hold at least four characters.
uint32_t Code(const char* s) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// The FourCC of each phase code, spelled column by column.
constexpr const char* kPhases[4] = {"GBRG", "RGGB", "BGGR", "GRBG"};

// Bytes of one output row, rounded up to a multiple of 4. Three pixels of three 8-bit channels
// take 9 bytes and give 12; with 16-bit channels they take 18 and give 20. The first factor is
// widened to size_t so that the product is not formed in int.
size_t Stride(int width, unsigned channels, unsigned bytes) {
  return (size_t(width) * channels * bytes + 3) & ~size_t{3};
}

// Red sites at full scale and nothing elsewhere demosaic to a red image,
// inside and at the borders, for every phase and for frames too small for an
// interior: the FourCC names where red lies in the SDK's own frames.
TEST(DeBayer, RedSitesGiveARedImageForEveryPhase) {
  // 2 x 2 is all border; 7 x 5 and 4 x 9 end in the middle of a 2 x 2 colour cell. Widths 2, 6 and
  // 7 also need padded output rows, while width 4 needs none.
  const int sizes[][2] = {{2, 2}, {6, 6}, {7, 5}, {4, 9}};
  // The loop index is both the numeric phase given to BayerColourAt and the position in kPhases,
  // so the order of that table matters.
  for (uint8_t code = 0; code < 4; ++code) {
    for (const auto& size : sizes) {
      const int w = size[0], h = size[1];
      SCOPED_TRACE(testing::Message() << kPhases[code] << " " << w << " x " << h);
      std::vector<uint8_t> raw(size_t(w) * h);
      // Raw rows follow each other without padding, w samples apart; only the output rows are
      // padded.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) raw[size_t(y) * w + x] = BayerColourAt(code, y, x) == BAYER_RED ? 255 : 0;
      // 0x55 is neither of the two expected values, so a pixel the export leaves out fails the
      // checks below.
      std::vector<uint8_t> out(Stride(w, 3, 1) * h, 0x55);
      Brisomatcam_deBayer(Code(kPhases[code]), w, h, raw.data(), out.data(), 8);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t* px = &out[Stride(w, 3, 1) * y + size_t(x) * 3];
          ASSERT_EQ(px[0], 0) << x << ", " << y;  // blue
          ASSERT_EQ(px[1], 0) << x << ", " << y;
          ASSERT_EQ(px[2], 255) << x << ", " << y;  // red
        }
    }
  }
}

TEST(DeBayer, UniformInputStaysUniformAtTheBorders) {
  // For 1 x 1 the value checks are skipped, but both calls still run and must cope with the size.
  const int sizes[][2] = {{1, 1}, {3, 3}, {4, 4}, {5, 5}, {9, 6}, {16, 11}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const std::vector<uint8_t> raw8(size_t(w) * h, 77);
    std::vector<uint8_t> out8(Stride(w, 4, 1) * h, 0);
    Brisomatcam_deBayerV2(Code("RGGB"), w, h, raw8.data(), out8.data(), 8, 32);
    // 3000 fits in the 12 bits declared in the call (largest value 4095), so no limiting can alter
    // it.
    const std::vector<uint16_t> raw16(size_t(w) * h, 3000);
    // Stride counts bytes and the vector counts 16-bit samples, hence the halving. It is exact
    // because a stride is a multiple of 4: width 3 gives 20 bytes, or 10 samples, per row.
    std::vector<uint16_t> out16(Stride(w, 3, 2) * h / 2, 0);
    Brisomatcam_deBayerV2(Code("GRBG"), w, h, raw16.data(), out16.data(), 12, 48);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          // A frame one site wide or high has no neighbour of some colour.
          if (w == 1 || h == 1) continue;
          ASSERT_EQ(out8[Stride(w, 4, 1) * y + size_t(x) * 4 + c], 77) << x << ", " << y << ", " << c;
          ASSERT_EQ(out16[Stride(w, 3, 2) / 2 * y + size_t(x) * 3 + c], 3000) << x << ", " << y << ", " << c;
        }
  }
}

// Both calls get the same random mosaic, so the 8-bit output must equal the 12-bit result cut by
// 12 - 8 = 4 bits, without rounding: 0xABC becomes 0xAB. Interpolating samples that were already
// narrowed could differ in the lowest bit.
TEST(DeBayer, DeepInputToEightBitsIsTheDeepResultShifted) {
  const int w = 13, h = 9;
  std::mt19937 rng(5);
  std::vector<uint16_t> raw(size_t(w) * h);
  for (uint16_t& v : raw) v = uint16_t(rng() & 0xFFF);
  std::vector<uint16_t> deep(Stride(w, 4, 2) * h / 2, 0);
  // The fill is what the fourth-sample check below looks for, so it has to differ from a value the
  // export might plausibly put there, such as 0 or 255.
  std::vector<uint8_t> narrow(Stride(w, 4, 1) * h, 0xEE);
  Brisomatcam_deBayerV2(Code("BGGR"), w, h, raw.data(), deep.data(), 12, 64);
  Brisomatcam_deBayerV2(Code("BGGR"), w, h, raw.data(), narrow.data(), 12, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(narrow[Stride(w, 4, 1) * y + size_t(x) * 4 + c],
                  deep[Stride(w, 4, 2) / 2 * y + size_t(x) * 4 + c] >> 4);
      ASSERT_EQ(narrow[Stride(w, 4, 1) * y + size_t(x) * 4 + 3], 0xEE);  // the fourth sample is not written
    }
}

TEST(DeBayer, UnknownCodesAreGbrg) {
  const int w = 8, h = 6;
  std::vector<uint8_t> raw(size_t(w) * h);
  // The product wraps at 256, but 37 is odd and there are only 48 samples, so all of them differ
  // and another phase would show in the output.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 37);
  std::vector<uint8_t> a(Stride(w, 3, 1) * h), b(a.size());
  Brisomatcam_deBayer(Code("GBRG"), w, h, raw.data(), a.data(), 8);
  Brisomatcam_deBayer(Code("ABCD"), w, h, raw.data(), b.data(), 8);
  EXPECT_EQ(a, b);
  Brisomatcam_deBayer(0, w, h, raw.data(), b.data(), 8);
  EXPECT_EQ(a, b);
}

// Unsupported depth and output pairs, null buffers, empty and overflowing
// sizes: nothing is written.
TEST(DeBayer, RefusedCallsWriteNothing) {
  const int w = 6, h = 6;
  std::vector<uint16_t> raw(size_t(w) * h, 100);
  struct {
    unsigned fourcc;
    int w, h;
    uint8_t in, out;
    bool nullIn;
  } cases[] = {
      {Code("RGGB"), w, h, 8, 48, false},
      {Code("RGGB"), w, h, 8, 16, false},
      {Code("RGGB"), w, h, 12, 16, false},
      {Code("RGGB"), w, h, 7, 24, false},
      {Code("RGGB"), w, h, 17, 48, false},
      {Code("RGGB"), 0, h, 8, 24, false},
      {Code("RGGB"), w, -2, 8, 24, false},
      {Code("RGGB"), w, h, 8, 24, true},
      {Code("RGGB"), INT_MAX, INT_MAX, 8, 24, false},
      {Code("MONO"), w, h, 8, 48, false},
      {Code("MONO"), w, h, 17, 24, false},
      {Code("MONO"), w, h, 12, 8, false},
      {Code("YUY2"), 0, h, 8, 24, false},
      {Code("MONO"), -1, h, 8, 24, false},
  };
  for (const auto& c : cases) {
    // Large enough for a 6 x 6 image even at 64 bits per pixel (288 bytes), so output written by
    // mistake for those cases lands in the buffer and is seen.
    std::vector<uint8_t> out(1024, 0xA5);
    Brisomatcam_deBayerV2(c.fourcc, c.w, c.h, c.nullIn ? nullptr : raw.data(), out.data(), c.in, c.out);
    EXPECT_EQ(out, std::vector<uint8_t>(1024, 0xA5))
        << c.w << " x " << c.h << ", " << int(c.in) << " -> " << int(c.out);
  }
  Brisomatcam_deBayerV2(Code("RGGB"), w, h, raw.data(), nullptr, 12, 48);  // no output buffer: no crash
}

TEST(DeBayerV2, MonoRows) {
  const uint16_t deep[3] = {0x0ABC, 0x0FFF, 0x0001};
  const uint8_t narrow[3] = {0x12, 0xFF, 0x00};
  struct {
    uint8_t in, out;
    // Narrowing drops the low bits: 0xABC at 12 bits gives 0xAB, and 0x001 gives 0. At 10 bits
    // 0xABC is first limited to 0x3FF, which gives 0xFF. In 32-bit output the fourth byte is
    // expected to be 0 despite the 0xCC fill, so mono writes it, whereas the Bayer path leaves it
    // alone.
    std::vector<uint8_t> row0;  // the first row's bytes
  } cases[] = {
      {12, 24, {0xAB, 0xAB, 0xAB, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
      {12, 32, {0xAB, 0xAB, 0xAB, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {12,
       48,
       {0xBC, 0x0A, 0xBC, 0x0A, 0xBC, 0x0A, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00}},
      {10, 24, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},  // above 10 bits: limited
      {8, 24, {0x12, 0x12, 0x12, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
      {8, 32, {0x12, 0x12, 0x12, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    // Two rows of three pixels: the second row starts after the padding.
    std::vector<uint16_t> in16 = {deep[0], deep[1], deep[2], deep[0], deep[1], deep[2]};
    std::vector<uint8_t> in8 = {narrow[0], narrow[1], narrow[2], narrow[0], narrow[1], narrow[2]};
    // Depths above 8 bits are read as 16-bit samples, 8 bits as single bytes; the pointer has to
    // match the depth passed with it.
    const void* in = c.in > 8 ? static_cast<const void*>(in16.data()) : in8.data();
    std::vector<uint8_t> out(128, 0xCC);
    Brisomatcam_deBayerV2(Code("MONO"), 3, 2, in, out.data(), c.in, c.out);
    // Here c.out / 8 is the whole pixel in bytes, passed as the channel count: 24 bits give 9
    // bytes padded to 12, 48 bits give 18 padded to 20. Pixels of 4 or 8 bytes need no padding.
    const size_t stride = c.out == 32 ? 12 : c.out == 64 ? 24 : Stride(3, c.out / 8, 1);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.row0.size()), c.row0)
        << int(c.in) << " -> " << int(c.out);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + stride, out.begin() + stride + c.row0.size()), c.row0);
  }
  // "YYYY" is mono too.
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  // Both buffers start out equal, so comparing them whole also covers the row padding and the
  // unused tail.
  std::vector<uint8_t> a(32, 0), b(32, 0);
  Brisomatcam_deBayerV2(Code("MONO"), 3, 2, six, a.data(), 8, 24);
  Brisomatcam_deBayerV2(Code("YYYY"), 3, 2, six, b.data(), 8, 24);
  EXPECT_EQ(a, b);
}

// Y0, U, Y1, V in memory: the first pixel takes Y0, the second Y1.
TEST(DeBayerV2, Yuy2TakesItsOwnByteOrder) {
  for (const char* code : {"YUY2", "YUYV"}) {
    // Chroma of 128 is neutral, so all three channels of a pixel depend on its luma alone. The
    // four lumas differ, which exposes swapped pixels or chroma bytes taken for luma.
    const uint8_t in[8] = {200, 128, 50, 128, 90, 128, 130, 128};
    std::vector<uint8_t> out(16, 0);
    Brisomatcam_deBayerV2(Code(code), 4, 1, in, out.data(), 8, 24);
    const uint8_t expect[4] = {200, 50, 90, 130};
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(out[size_t(x) * 3 + c], kYuvTables.y[expect[x]]) << code << " " << x;
  }
}

TEST(PixelFormatName, TableAndItsEnds) {
  struct {
    int code;
    const char* name;
  } cases[] = {{0, "RAW8"},       {6, "VUYY"},   {11, "UYVY"},  {12, "RAW12PACK"},
               {19, "RAW10PACK"}, {20, nullptr}, {-1, nullptr}, {1000, nullptr}};
  // Codes just outside the table, -1 and 20, must give a null pointer, not an empty string, so the
  // two outcomes need different assertions.
  for (const auto& c : cases) {
    const char* got = Brisomatcam_get_PixelFormatName(c.code);
    if (c.name == nullptr)
      EXPECT_EQ(got, nullptr) << c.code;
    else
      EXPECT_STREQ(got, c.name) << c.code;
  }
}

TEST(ClarityFactor, KnownValuesAndRectangles) {
  const uint8_t flat[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(Brisomatcam_calc_ClarityFactorV2(flat, 8, 4, 4, 0, 0, 4, 4), 0.0);
  // Rows of 8-bit images are padded to 4 bytes: a 2 x 2 image has rows of 4.
  const uint8_t pair[8] = {0, 0, 1, 1, 255, 255, 1, 1};
  // The expected figure is the variance of 0, 0, 255, 255: the mean is 127.5 and each sample lies
  // 127.5 away, so 127.5 squared. If the rows were read without padding, the second would be the
  // two 1s.
  EXPECT_EQ(Brisomatcam_calc_ClarityFactorV2(pair, 8, 2, 2, 0, 0, 2, 2), 16256.25);
  // 24 bits: each weighted channel truncated on its own (white gives 254).
  const uint8_t rgbRows[16] = {255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(Brisomatcam_calc_ClarityFactorV2(rgbRows, 24, 2, 2, 0, 0, 2, 2), 127.0 * 127.0);

  // The plain export measures the centre fifth.
  std::mt19937 rng(3);
  // The rectangles are the centre fifth worked out by hand: 100 x 50 starts at 40, 20 and measures
  // 20 x 10.
  for (const auto& [w, h, x, y, rw, rh] :
       std::vector<std::array<unsigned, 6>>{{10, 10, 4, 4, 2, 2}, {100, 50, 40, 20, 20, 10}}) {
    std::vector<uint8_t> img(Stride(int(w), 1, 1) * h);
    for (uint8_t& v : img) v = uint8_t(rng());
    EXPECT_EQ(Brisomatcam_calc_ClarityFactor(img.data(), 8, w, h),
              Brisomatcam_calc_ClarityFactorV2(img.data(), 8, w, h, x, y, rw, rh));
    // Moving the rectangle by one column over noise must change the result; otherwise the equality
    // above could hold for a measure that ignores its rectangle.
    EXPECT_NE(Brisomatcam_calc_ClarityFactor(img.data(), 8, w, h),
              Brisomatcam_calc_ClarityFactorV2(img.data(), 8, w, h, x + 1, y, rw, rh));
  }
  std::vector<uint8_t> img(64 * 64, 1);
  struct {
    const void* data;
    int bits;
    unsigned x, y, w, h;
  } bad[] = {{nullptr, 8, 0, 0, 4, 4},          {img.data(), 8, 0, 0, 1, 4},  {img.data(), 8, 0, 0, 4, 1},
             {img.data(), 8, 61, 0, 4, 4},      {img.data(), 8, 0, 61, 4, 4}, {img.data(), 12, 0, 0, 4, 4},
             {img.data(), 8, UINT_MAX, 0, 4, 4}};
  // Refusal is reported as -1.0, which differs from the 0.0 of a flat image. A side of 1 is too
  // small, and 61 + 4 = 65 passes the edge at 64. With x = UINT_MAX, x + 4 wraps to 3 in 32 bits,
  // so a plain check of the sum would accept it.
  for (const auto& c : bad)
    EXPECT_EQ(Brisomatcam_calc_ClarityFactorV2(c.data, c.bits, 64, 64, c.x, c.y, c.w, c.h), -1.0)
        << c.bits << ", " << c.x;
}

}  // namespace
}  // namespace bcam::test
