#include "kernels/demosaic_frame.h"
#include "kernels/isa/image_rows.h"
#include "kernels/isa/line_kernels.h"
#include "kernels/geometry/output_stage.h"
#include "kernels/geometry/quarter_turn.h"
#include "kernels/isa/instruction_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace bcam {
namespace {

std::vector<uint8_t> Iota(size_t n) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), uint8_t(1));
  return v;
}

TEST(Rotate, QuarterTurnOfFourByThreeRgb24) {
  // 4 x 3 pixels, one byte value per pixel (all three samples the same).
  std::vector<uint8_t> im(RotatedImageBytes(4, 3, 3, 1), 0);
  EXPECT_EQ(im.size(), 48u);  // 4 rows of 9 bytes padded to 12
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) im[y * 12 + x * 3 + c] = uint8_t(10 * y + x);
  std::vector<uint8_t> cw = im, scratch(48);
  Rotate90Img8(im.data(), scratch.data(), 4, 3, 3);
  Rotate270Img8(cw.data(), scratch.data(), 4, 3, 3);
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(im[(3 - x) * 12 + y * 3 + 1], 10 * y + x);  // row width-1-x, column y
      EXPECT_EQ(cw[x * 12 + (2 - y) * 3 + 2], 10 * y + x);  // row x, column height-1-y
    }
}

// Quarter turns of RGB24 and RGB32 images across several tiles and blocks,
// with and without row padding (40 x 3 bytes fill their rows), in every
// instruction-set build: every pixel where its definition puts it, the
// padding bytes untouched, nothing read past the scratch copy or the source
// of the turn into another buffer (sized exactly, for the address
// sanitizer).
TEST(Rotate, QuarterTurnsOfLargerImages) {
  std::mt19937 rng(5);
  for (uint32_t ch : {3u, 4u})
    for (auto [w, h] : {std::pair{37u, 45u}, std::pair{40u, 40u}, std::pair{64u, 33u}, std::pair{5u, 70u},
                        std::pair{6u, 4u}, std::pair{131u, 7u}, std::pair{1u, 9u}})
      for (bool ccw : {true, false})
        for (int set = int(InstructionSet::Plain); set <= int(InstructionSet::Avx2); ++set) {
          SCOPED_TRACE(testing::Message() << w << "x" << h << "x" << ch << (ccw ? " 90" : " 270") << " set " << set);
          const ScopedInstructionSet ceiling{InstructionSet(set)};
          const size_t si = RowBytes8(w, ch), so = RowBytes8(h, ch), bytes = RotatedImageBytes(w, h, ch, 1);
          std::vector<uint8_t> src(bytes, 0xEE);
          for (uint32_t y = 0; y < h; ++y)
            for (uint32_t i = 0; i < w * ch; ++i) src[y * si + i] = uint8_t(rng());
          std::vector<uint8_t> want(bytes, 0xEE);
          for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
              const size_t o = ccw ? (w - 1 - x) * so + y * ch : x * so + (h - 1 - y) * ch;
              for (uint32_t c = 0; c < ch; ++c) want[o + c] = src[y * si + x * ch + c];
            }
          std::vector<uint8_t> im = src, scratch(si * h);
          (ccw ? Rotate90Img8 : Rotate270Img8)(im.data(), scratch.data(), w, h, ch, true);
          const std::vector<uint8_t> from(src.begin(), src.begin() + ptrdiff_t(si * h));
          std::vector<uint8_t> into(so * w, 0xEE);
          QuarterTurn8(from.data(), into.data(), w, h, ch, ccw, true);
          for (uint32_t r = 0; r < w; ++r) {  // the pixels of each rotated row
            ASSERT_TRUE(std::equal(im.begin() + r * so, im.begin() + r * so + h * ch, want.begin() + r * so)) << r;
            ASSERT_TRUE(std::equal(into.begin() + r * so, into.begin() + r * so + h * ch, want.begin() + r * so)) << r;
          }
          for (uint32_t r = 0; r < w; ++r)  // the padding of each rotated row
            for (size_t i = h * ch; i < so; ++i) {
              ASSERT_EQ(im[r * so + i], src[r * so + i]) << r;
              ASSERT_EQ(into[r * so + i], 0xEE) << r;
            }
        }
}

TEST(Rotate, HalfTurnAndMirrors) {
  // Odd height: middle row reversed in place; one-row image simply reversed.
  std::vector<uint8_t> im = Iota(3 * 4);  // 3 x 3 gray8, rows padded to 4
  Rotate180Img8(im.data(), 3, 3, 1);
  EXPECT_EQ(im, (std::vector<uint8_t>{11, 10, 9, 4, 7, 6, 5, 8, 3, 2, 1, 12}));
  std::vector<uint16_t> row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 99};  // 3 x 1 RGB48 plus padding
  Rotate180Img16(row.data(), 3, 1, 3);
  EXPECT_EQ(row, (std::vector<uint16_t>{7, 8, 9, 4, 5, 6, 1, 2, 3, 99}));
  // Odd width keeps the middle column; odd height the middle row.
  std::vector<uint8_t> m = Iota(3 * 4);
  FlipImage8(FLIP_HORIZONTAL, 3, 3, m.data(), 1, false);
  EXPECT_EQ(m, (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));
  FlipImage8(FLIP_VERTICAL, 3, 3, m.data(), 1, false);
  EXPECT_EQ(m, (std::vector<uint8_t>{11, 10, 9, 12, 7, 6, 5, 8, 3, 2, 1, 4}));
}

TEST(OutputStage, FlipAndNegativeOnRgb32MoveTheFourthByte) {
  uint8_t stop = 0, flip = FLIP_HORIZONTAL;
  uint32_t flags = 0;
  OutputSetNegative(flags, true);
  OutputStage st;
  st.stop = &stop;
  st.flip = &flip;
  st.flags = &flags;
  st.channels = 4;
  std::vector<uint8_t> im = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(RunOutputStage(st, im.data(), nullptr, 2, 1, false), 0);
  EXPECT_EQ(im, (std::vector<uint8_t>{250, 249, 248, 247, 254, 253, 252, 251}));
  stop = 3;
  EXPECT_EQ(RunOutputStage(st, im.data(), nullptr, 2, 1, false), 3);
  EXPECT_EQ(im, (std::vector<uint8_t>{250, 249, 248, 247, 254, 253, 252, 251}));
}

TEST(OutputStage, RotationUsesTheScratchForBothSampleWidths) {
  uint32_t flags = 0;
  EXPECT_EQ(OutputSetRotate(flags, 0), 1);
  EXPECT_EQ(OutputSetRotate(flags, 90), 0);
  EXPECT_EQ(flags, PL_FLAG_ROTATE90);
  EXPECT_EQ(OutputSetRotate(flags, 90), 1);
  EXPECT_EQ(OutputSetRotate(flags, 45), 0);
  EXPECT_EQ(flags, 0u);
  OutputSetRotate(flags, 270);
  RotateScratch scratch;
  scratch.SetSizes(5, 3, 5, 3);
  OutputStage st;
  st.flags = &flags;
  st.channels = 3;
  st.scratch = &scratch;
  std::vector<uint8_t> im8(RotatedImageBytes(5, 3, 3, 1), 7);
  std::vector<uint16_t> im16(RotatedImageBytes(5, 3, 3, 2) / 2, 7);
  RunOutputStage(st, im8.data(), im16.data(), 5, 3, false);
  EXPECT_GE(scratch.Bytes(), RotatedImageBytes(5, 3, 3, 2));  // grew for the 16-bit image
}

TEST(LineKernels, ArithmeticCases) {
  std::vector<uint16_t> v = {0, 4095, 65535, 1};  // 2 x 1 pixels of 2 channels
  NegativeUshort(v.data(), 2, 1, 2, 12, false);
  EXPECT_EQ(v, (std::vector<uint16_t>{4095, 0, uint16_t(4095 - 65535), 4094}));
  std::vector<uint16_t> w = {0, 1, 65535, 30000};
  NegativeUshort(w.data(), 4, 1, 1, 16, false);
  EXPECT_EQ(w, (std::vector<uint16_t>{65535, 65534, 0, 35535}));
  const std::vector<uint16_t> src = {4095, 4096, 16, 2048};
  std::vector<uint8_t> dst(4);
  UshortToByte(src.data(), dst.data(), 4, 1, 1, 12, false);
  EXPECT_EQ(dst, (std::vector<uint8_t>{255, 0, 1, 128}));
  std::vector<uint16_t> c = {4096, 0xFFFF, 4095, 0};
  ClampDepthUshort(c.data(), 4, 1, 1, 12, false);
  EXPECT_EQ(c, (std::vector<uint16_t>{4095, 4095, 4095, 0}));
}

// The AVX2, SSE and plain forms give the same samples, on padded and
// unpadded rows, and leave the padding alone.
TEST(LineKernels, VectorFormsEqualThePlainLoop) {
  std::mt19937 rng(9);
  for (auto [w, h, ch] : {std::tuple{1u, 1u, 1u}, {5u, 3u, 3u}, {64u, 4u, 4u}, {33u, 7u, 1u}, {101u, 9u, 3u}}) {
    const size_t n8 = RowBytes8(w, ch) * h, n16 = RowSamples16(w, ch) * h;
    std::vector<uint8_t> b(n8);
    std::vector<uint16_t> s(n16);
    for (auto& x : b) x = uint8_t(rng());
    for (auto& x : s) x = uint16_t(rng());
    std::vector<std::vector<uint8_t>> negB, toB;
    std::vector<std::vector<uint16_t>> negS, clampS;
    for (int level = 0; level < 3; ++level) {
      const test::ForceLevel forced(level);
      auto nb = b;
      NegativeByte(nb.data(), w, h, ch, level > 0);
      negB.push_back(nb);
      auto ns = s;
      NegativeUshort(ns.data(), w, h, ch, 14, level > 0);
      negS.push_back(ns);
      std::vector<uint8_t> tb(n8, 0x5A);
      UshortToByte(s.data(), tb.data(), w, h, ch, 10, level > 0);
      toB.push_back(tb);
      auto cs = s;
      ClampDepthUshort(cs.data(), w, h, ch, 10, level > 0);
      clampS.push_back(cs);
    }
    for (int level = 1; level < 3; ++level) {
      EXPECT_EQ(negB[level], negB[0]);
      EXPECT_EQ(negS[level], negS[0]);
      EXPECT_EQ(toB[level], toB[0]);
      EXPECT_EQ(clampS[level], clampS[0]);
    }
    for (uint32_t y = 0; y < h; ++y)  // padding of the 8-bit rows kept
      for (size_t i = size_t(w) * ch; i < RowBytes8(w, ch); ++i) {
        EXPECT_EQ(negB[0][y * RowBytes8(w, ch) + i], b[y * RowBytes8(w, ch) + i]);
        EXPECT_EQ(toB[0][y * RowBytes8(w, ch) + i], 0x5A);
      }
  }
}

}  // namespace
}  // namespace bcam
