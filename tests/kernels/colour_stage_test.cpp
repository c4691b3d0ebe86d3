// The colour stage's coefficients and pixel kernels: the hue rotation, the
// saturation scale, the grey paths, a fourth sample, and every vector build
// against the plain one.
#include "kernels/colour/stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernels/isa/image_rows.h"
#include "kernels/isa/instruction_set.h"

namespace bcam {
namespace {

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Coefficients {
  int32_t k[9];
  double h[9];
};
Coefficients Of(int hue, int saturation, const double* c = kIdentity) {
  Coefficients r;
  HueSaturationMatrix(hue, saturation, r.h);
  CombinedCoefficients(r.h, c, r.k);
  return r;
}

template <class T>
std::vector<T> Coloured(std::vector<T> image, int32_t w, int32_t h, uint8_t ch, bool bgr, ColourOp op, const int32_t* k,
                        const T* lut, uint32_t max, double greyScale = 0, bool vector = false) {
  ColourStep(ColourBand<T>{image.data(), w, h, ch, bgr, max, op, lut, k, greyScale}, vector);
  return image;
}

TEST(ColourStage, HueAndSaturation) {
  const Coefficients neutral = Of(0, 128);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(neutral.k[i], i % 4 == 0 ? kColourOne : 0);

  const Coefficients turned = Of(180, 128);
  EXPECT_EQ(turned.k[0], -6586);
  EXPECT_EQ(turned.k[3], 9797);
  EXPECT_EQ(turned.k[6], 9797);
  for (bool bgr : {false, true}) {
    const std::vector<uint8_t> red = bgr ? std::vector<uint8_t>{0, 0, 255, 0} : std::vector<uint8_t>{255, 0, 0, 0};
    const auto got = Coloured(red, 1, 1, 3, bgr, ColourOp::Matrix, turned.k, static_cast<const uint8_t*>(nullptr), 255);
    EXPECT_EQ(got, bgr ? (std::vector<uint8_t>{152, 152, 0, 0}) : (std::vector<uint8_t>{0, 152, 152, 0}));
  }

  // Saturation 0: every row is the luma row, so each pixel turns grey.
  const Coefficients grey = Of(77, 0);
  const std::vector<uint8_t> px = {200, 30, 90, 7};
  const auto got = Coloured(px, 1, 1, 4, false, ColourOp::Matrix, grey.k, static_cast<const uint8_t*>(nullptr), 255);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[1], got[2]);
  EXPECT_EQ(got[0], (int64_t(grey.k[0]) * 200 + int64_t(grey.k[1]) * 30 + int64_t(grey.k[2]) * 90) >> 14);
  EXPECT_EQ(got[3], 7);  // a fourth sample is never touched
}

TEST(ColourStage, GreyPathsAndTheTable) {
  std::vector<uint8_t> lut(256);
  for (int i = 0; i < 256; ++i) lut[i] = uint8_t(i ^ 0x5A);
  const std::vector<uint8_t> px = {128, 128, 128, 9};
  // The luma sum in double falls just below 128.
  EXPECT_EQ(Coloured(px, 1, 1, 4, true, ColourOp::GreyLut, nullptr, lut.data(), 255),
            (std::vector<uint8_t>{127 ^ 0x5A, 127 ^ 0x5A, 127 ^ 0x5A, 9}));
  EXPECT_EQ(Coloured(px, 1, 1, 4, true, ColourOp::Grey, nullptr, lut.data(), 255),
            (std::vector<uint8_t>{127, 127, 127, 9}));
  // A scale above 1 clamps to the maximum before the table.
  EXPECT_EQ(Coloured(std::vector<uint16_t>{4000, 4000, 4000}, 1, 1, 3, false, ColourOp::ScaledGreyLut, nullptr,
                     std::vector<uint16_t>(65536, 3).data(), 4095, 1.5)[0],
            3);
  EXPECT_EQ(Coloured(px, 1, 1, 4, false, ColourOp::Lut, nullptr, lut.data(), 255),
            (std::vector<uint8_t>{128 ^ 0x5A, 128 ^ 0x5A, 128 ^ 0x5A, 9}));
}

// Every build gives the plain build's samples, over sizes with and without
// row padding, both orders, every operation, and coefficients that need
// 64-bit sums at depth 16.
TEST(ColourStage, VectorBuildsEqualPlain) {
  std::mt19937 rng(7);
  const double strong[9] = {2.6, -0.9, -0.7, -0.4, 1.9, -0.5, -0.3, -1.1, 2.4};
  const Coefficients k8 = Of(35, 200), k16 = Of(-60, 255, strong);
  std::vector<uint16_t> lut16(65536);
  std::vector<uint8_t> lut8(256);
  for (auto& v : lut16) v = uint16_t(rng());
  for (auto& v : lut8) v = uint8_t(rng());
  const ColourOp ops[] = {ColourOp::Lut,  ColourOp::Matrix,  ColourOp::MatrixLut,
                          ColourOp::Grey, ColourOp::GreyLut, ColourOp::ScaledGreyLut};
  for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 5}, std::pair{64, 3}})
    for (uint8_t ch : {uint8_t(3), uint8_t(4)})
      for (ColourOp op : ops)
        for (bool bgr : {false, true}) {
          SCOPED_TRACE(testing::Message() << w << "x" << h << " ch " << int(ch) << " op " << int(op) << " bgr " << bgr);
          std::vector<uint8_t> a(PaddedRowSamples<uint8_t>(w, ch) * h);
          std::vector<uint16_t> b(PaddedRowSamples<uint16_t>(w, ch) * h);
          for (auto& v : a) v = uint8_t(rng());
          for (auto& v : b) v = uint16_t(rng());
          const auto plain8 = Coloured(a, w, h, ch, bgr, op, k8.k, lut8.data(), 255, 1.2);
          const auto plain16 = Coloured(b, w, h, ch, bgr, op, k16.k, lut16.data(), 65535, 0.7);
          for (int s = int(InstructionSet::Plain); s <= int(InstructionSet::Avx2); ++s) {
            const ScopedInstructionSet ceiling{InstructionSet(s)};
            EXPECT_EQ(Coloured(a, w, h, ch, bgr, op, k8.k, lut8.data(), 255, 1.2, true), plain8);
            EXPECT_EQ(Coloured(b, w, h, ch, bgr, op, k16.k, lut16.data(), 65535, 0.7, true), plain16);
          }
        }
}

// The 8-bit matrix, with and without the table, against the formula worked
// out here pixel by pixel: coefficients inside 16 bits, coefficients past
// them (the split multiply-adds) and a matrix so wild that the vector builds
// hand it back to the plain loop; widths around the 16- and 32-pixel groups
// of the vector builds, rows with and without padding, a fourth sample.
TEST(ColourStage, EightBitMatrixMatchesTheFormula) {
  std::mt19937 rng(11);
  const double strong[9] = {2.6, -0.9, -0.7, -0.4, 1.9, -0.5, -0.3, -1.1, 2.4};
  const double wild[9] = {900, -300, 50, 0, 1, 0, -700, 0, 800};
  const Coefficients sets[] = {Of(35, 200), Of(-60, 255, strong), Of(10, 128, wild), Of(180, 128)};
  std::vector<uint8_t> lut(256);
  for (auto& v : lut) v = uint8_t(rng());
  for (const Coefficients& k : sets)
    for (int32_t w : {1, 15, 16, 17, 31, 32, 33, 70})
      for (uint8_t ch : {uint8_t(3), uint8_t(4)})
        for (bool bgr : {false, true})
          for (ColourOp op : {ColourOp::Matrix, ColourOp::MatrixLut}) {
            SCOPED_TRACE(testing::Message()
                         << "k0 " << k.k[0] << " w " << w << " ch " << int(ch) << " bgr " << bgr << " op " << int(op));
            const int32_t h = 3;
            const size_t stride = PaddedRowSamples<uint8_t>(w, ch);
            std::vector<uint8_t> image(stride * h);
            for (auto& v : image) v = uint8_t(rng());
            std::vector<uint8_t> want = image;
            const unsigned red = bgr ? 2 : 0;
            for (int32_t y = 0; y < h; ++y)
              for (int32_t x = 0; x < w; ++x) {
                uint8_t* px = want.data() + stride * y + size_t(x) * ch;
                const int64_t in[3] = {px[red], px[1], px[2 - red]};
                for (unsigned o = 0; o < 3; ++o) {
                  int64_t s = 0;
                  for (unsigned c = 0; c < 3; ++c) s += int64_t(k.k[o * 3 + c]) * in[c];
                  const int64_t v = std::clamp<int64_t>(s >> 14, 0, 255);
                  px[o == 0 ? red : (o == 1 ? 1 : 2 - red)] = op == ColourOp::MatrixLut ? lut[v] : uint8_t(v);
                }
              }
            EXPECT_EQ(Coloured(image, w, h, ch, bgr, op, k.k, lut.data(), 255), want);
            for (int s = int(InstructionSet::Plain); s <= int(InstructionSet::Avx2); ++s) {
              const ScopedInstructionSet ceiling{InstructionSet(s)};
              EXPECT_EQ(Coloured(image, w, h, ch, bgr, op, k.k, lut.data(), 255, 0, true), want) << "set " << s;
            }
          }
}

// At depth 16 a coefficient above 2 takes the sums past 32 bits: they are
// computed in 64 bits.
TEST(ColourStage, SixteenBitSumsDoNotWrap) {
  const double strong[9] = {3, -1, -1, 0, 1, 0, 0, 0, 1};
  const Coefficients k = Of(0, 128, strong);
  const auto got = Coloured(std::vector<uint16_t>{65535, 0, 0}, 1, 1, 3, false, ColourOp::Matrix, k.k,
                            static_cast<const uint16_t*>(nullptr), 65535);
  EXPECT_EQ(got[0], 65535);  // 3 x 65535 clamps, where a 32-bit sum would wrap negative
}

}  // namespace
}  // namespace bcam
