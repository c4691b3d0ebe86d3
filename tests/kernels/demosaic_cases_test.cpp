// Worked cases of the VNG, gradient-directed and AHD kernels, their vector
// builds against the plain one, bands, small frames and the selection.
#include "kernels/demosaic_run.h"
#include "kernels/demosaic/select.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace bcam::test {
namespace {

// Mosaic of one level per colour.
template <typename T>
std::vector<T> PerColour(uint32_t w, uint32_t h, uint8_t code, T r, T g, T b) {
  std::vector<T> m(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const BayerColour c = BayerColourAt(code, y, x);
      m[size_t(y) * w + x] = c == BAYER_RED ? r : c == BAYER_GREEN ? g : b;
    }
  return m;
}

// Frames long enough for whole vectors, rows past one chunk of sites and
// more than one band; every build the processor has gives the samples of
// the plain build, padding and fourth sample included.
TEST(DemosaicBuilds, EveryInstructionSetGivesThePlainSamples) {
  const int top = TopLevel();
  const std::pair<uint32_t, uint32_t> sizes[] = {{1031, 19}, {70, 37}};
  for (Kernel k : kKernels)
    for (auto [w, h] : sizes)
      for (unsigned depth : {8u, 12u, 16u})
        for (uint8_t code = 0; code < 4; ++code)
          for (uint32_t samples : {3u, 4u}) {
            const uint32_t seed = w + h + code + depth + samples;
            const bool bgr = (code & 1) != 0, topDown = samples == 3;
            auto check = [&, w = w, h = h](auto sample) {
              using T = decltype(sample);
              const auto m = RandomMosaic<T>(w, h, depth == 8 ? 255 : depth == 16 ? 65535 : 5000, seed);
              OutFrame<T> plain{w, h, samples, bgr, topDown};
              RunKernel(k, code, m, plain, depth, false);
              for (int level = 1; level <= top; ++level) {
                SCOPED_TRACE(testing::Message() << Name(k) << " level " << level << " depth " << depth << " code "
                                                << int(code) << " samples " << samples << " " << w << "x" << h);
                const ForceLevel forced(level);
                OutFrame<T> vector{w, h, samples, bgr, topDown};
                RunKernel(k, code, m, vector, depth, true);
                ASSERT_EQ(vector.data, plain.data);
              }
            };
            if (depth == 8)
              check(uint8_t());
            else
              check(uint16_t());
          }
}

// The band entries of the two kernels that may run in bands: bands run in
// reverse order give the whole-frame output.
TEST(DemosaicBuilds, BandsInAnyOrderGiveTheWholeFrame) {
  const uint32_t w = 83, h = 61;
  const uint32_t cuts[] = {0, 1, 3, 20, 21, 45, 59, 61};
  for (Kernel k : {Kernel::Vng, Kernel::Edge})
    for (uint8_t code = 0; code < 4; ++code) {
      uint8_t table[16];
      BuildBayerChannelTable(false, table);
      const auto m8 = RandomMosaic<uint8_t>(w, h, 255, code);
      const auto m16 = RandomMosaic<uint16_t>(w, h, 4095, code);
      OutFrame<uint8_t> whole8{w, h, 4, false, false}, banded8 = whole8;
      OutFrame<uint16_t> whole16{w, h, 3, false, true}, banded16 = whole16;
      RunKernel(k, code, m8, whole8, 8);
      RunKernel(k, code, m16, whole16, 12);
      for (size_t i = std::size(cuts) - 1; i > 0; --i) {
        const uint32_t a = cuts[i - 1], b = cuts[i];
        if (k == Kernel::Vng) {
          DemosaicVngRows8(code, table, w, h, m8.data(), banded8.data.data(), 8, 4, false, 0, 0, a, b, true);
          DemosaicVngRows16(code, table, w, h, m16.data(), banded16.data.data(), 12, 3, true, 0, 0, a, b, true);
        } else {
          DemosaicEdgeRows8(code, table, w, h, m8.data(), banded8.data.data(), 8, 4, false, 0, 0, a, b, true);
          DemosaicEdgeRows16(code, table, w, h, m16.data(), banded16.data.data(), 12, 3, true, 0, 0, a, b, true);
        }
      }
      EXPECT_EQ(banded8.data, whole8.data) << Name(k) << " " << int(code);
      EXPECT_EQ(banded16.data, whole16.data) << Name(k) << " " << int(code);
    }
}

// Frames smaller than the window: below 4 rows or columns nothing is
// written, at 4 only the border pass writes (the reference's frame), and
// nothing outside the frame is read (the sanitizer builds check that).
TEST(DemosaicBuilds, SmallFramesUseTheBorderRuleOnly) {
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 3}, {2, 9}, {9, 3}, {4, 4}, {4, 9}, {9, 4}};
  for (Kernel k : kKernels)
    for (auto [w, h] : sizes) {
      const auto m = RandomMosaic<uint16_t>(w, h, 4095, w * h);
      OutFrame<uint16_t> f{w, h, 3, true, false};
      RunKernel(k, 2, m, f, 12);
      if (w < 4 || h < 4)
        EXPECT_EQ(f.data, std::vector<uint16_t>(f.data.size(), kFrameSentinel)) << Name(k) << " " << w << "x" << h;
      else
        EXPECT_EQ(f.Unpack().px, ReferenceBorder(m, w, h, 2, 12).px) << Name(k) << " " << w << "x" << h;
    }
}

// ---- VNG ----

// One level per colour: every gradient is 0, all eight directions are
// taken and every pixel, frame and interior, holds the three levels, in the
// samples of the order asked for, for every pattern.
TEST(Vng, OneLevelPerColourGivesThoseLevels) {
  for (uint8_t code = 0; code < 4; ++code)
    for (bool bgr : {true, false}) {
      const auto m = PerColour<uint8_t>(12, 9, code, 200, 100, 30);
      OutFrame<uint8_t> f{12, 9, 3, bgr, true};
      RunKernel(Kernel::Vng, code, m, f, 8);
      const Rgb<uint8_t> img = f.Unpack();
      for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 12; ++x) {
          ASSERT_EQ(img.at(y, x, BAYER_RED), 200) << int(code) << " " << y << "," << x;
          ASSERT_EQ(img.at(y, x, BAYER_GREEN), 100);
          ASSERT_EQ(img.at(y, x, BAYER_BLUE), 30);
        }
      // Code 0: green at (even x, even y), red at (odd x, even y).
      if (code == 0) EXPECT_EQ(f.data[1 * 3 + (bgr ? 2 : 0)], 200);
    }
}

// The difference is divided toward zero: on frames where floor division
// would give one less (10 + (-5) / 2 is 8, not 7), the kernel gives the
// truncated value.
TEST(Vng, DivisionTruncatesTowardZero) {
  int differing = 0;
  for (uint32_t seed = 0; seed < 400 && differing < 20; ++seed) {
    const auto m = RandomMosaic<uint8_t>(5, 5, 40, seed);
    const Rgb<uint8_t> toward = ReferenceVng(m, 5, 5, 1, 8), floor = ReferenceVng(m, 5, 5, 1, 8, true);
    if (toward.px == floor.px) continue;
    ++differing;
    OutFrame<uint8_t> f{5, 5, 3, false, true};
    RunKernel(Kernel::Vng, 1, m, f, 8);
    const Rgb<uint8_t> got = f.Unpack();
    EXPECT_EQ(got.px, toward.px) << seed;
    for (unsigned c = 0; c < 3; ++c)
      if (toward.at(2, 2, c) != floor.at(2, 2, c)) EXPECT_EQ(got.at(2, 2, c), floor.at(2, 2, c) + 1) << seed;
  }
  EXPECT_GE(differing, 5);
}

// Depth 6 in the 8-bit kernel: a red site of 200 keeps 200, every estimate
// is limited to 63.
TEST(Vng, EstimatesAreLimitedToTheDepthOwnSamplesAreNot) {
  auto m = RandomMosaic<uint8_t>(9, 9, 63, 6);
  m[4 * 9 + 4] = 200;  // code 2: (4, 4) is blue
  OutFrame<uint8_t> f{9, 9, 3, true, false};
  RunKernel(Kernel::Vng, 2, m, f, 6);
  const Rgb<uint8_t> img = f.Unpack();
  EXPECT_EQ(img.at(4, 4, BAYER_BLUE), 200);
  for (uint32_t y = 0; y < 9; ++y)
    for (uint32_t x = 0; x < 9; ++x)
      for (unsigned c = 0; c < 3; ++c)
        if (!(y == 4 && x == 4 && c == BAYER_BLUE)) EXPECT_LE(img.at(y, x, c), 63) << y << "," << x << " " << c;
  EXPECT_EQ(img.px, ReferenceVng(m, 9, 9, 2, 6).px);
}

// Transposing a square mosaic and exchanging codes 0 and 3 (1 and 2 stay)
// transposes the interior exactly: N and W, E and S, NE and SW exchange
// roles, and so do the row and column chroma at green sites.
TEST(Vng, TranspositionTransposesTheInterior) {
  const uint32_t n = 23;
  const uint8_t swapped[4] = {3, 1, 2, 0};
  for (uint8_t code = 0; code < 4; ++code) {
    const auto m = RandomMosaic<uint16_t>(n, n, 4095, 40 + code);
    std::vector<uint16_t> t(m.size());
    for (uint32_t y = 0; y < n; ++y)
      for (uint32_t x = 0; x < n; ++x) t[size_t(x) * n + y] = m[size_t(y) * n + x];
    OutFrame<uint16_t> a{n, n, 3, true, true}, b{n, n, 3, true, true};
    RunKernel(Kernel::Vng, code, m, a, 12);
    RunKernel(Kernel::Vng, swapped[code], t, b, 12);
    const Rgb<uint16_t> ia = a.Unpack(), ib = b.Unpack();
    for (uint32_t y = 2; y + 2 < n; ++y)
      for (uint32_t x = 2; x + 2 < n; ++x)
        for (unsigned c = 0; c < 3; ++c) ASSERT_EQ(ia.at(y, x, c), ib.at(x, y, c)) << int(code) << " " << y << "," << x;
  }
}

// ---- Gradient-directed ----

// Code 1 (R G / G B), 5 x 5, red centre at (2, 2); `set` changes the flat
// level 100 at offsets from the centre.
std::vector<uint8_t> Centred(std::initializer_list<std::pair<At, uint8_t>> set) {
  std::vector<uint8_t> m(25, 100);
  for (auto [at, v] : set) m[size_t(2 + at.dy) * 5 + size_t(2 + at.dx)] = v;
  return m;
}
Rgb<uint8_t> EdgeOf(const std::vector<uint8_t>& m) {
  OutFrame<uint8_t> f{5, 5, 3, false, true};
  RunKernel(Kernel::Edge, 1, m, f, 8);
  EXPECT_EQ(f.Unpack().px, ReferenceEdge(m, 5, 5, 1, 8).px);
  return f.Unpack();
}

TEST(Gradient, FlatAreaGivesTheLevel) {
  const Rgb<uint8_t> img = EdgeOf(Centred({}));
  EXPECT_EQ(img.px, std::vector<uint8_t>(75, 100));
}

// Right and left tie below up and down: the right direction gives green
// (3 x 120 + 80 + 100 - 100) / 4 = 110; the left one would give 90.
TEST(Gradient, RightWinsATieWithLeft) {
  const Rgb<uint8_t> img = EdgeOf(Centred({{{0, 1}, 120}, {{0, -1}, 80}, {{-2, 0}, 130}, {{2, 0}, 130}}));
  EXPECT_EQ(img.at(2, 2, BAYER_GREEN), 110);
  EXPECT_EQ(img.at(2, 2, BAYER_RED), 100);
}

// Equal diagonal sums: the anti-diagonal pair (140) gives blue, not the
// main one (60).
TEST(Gradient, AntiDiagonalWinsATie) {
  const Rgb<uint8_t> img = EdgeOf(Centred({{{-1, -1}, 60}, {{1, 1}, 60}, {{-1, 1}, 140}, {{1, -1}, 140}}));
  EXPECT_EQ(img.at(2, 2, BAYER_BLUE), 140);
}

// Green samples at depth 16 whose guided products pass 32 bits.
TEST(Gradient, DepthSixteenProductsAreExact) {
  auto m = RandomMosaic<uint16_t>(40, 30, 65535, 16);
  for (size_t i = 0; i < m.size(); i += 3) m[i] = uint16_t(i % 2 ? 65535 : 0);
  OutFrame<uint16_t> f{40, 30, 4, false, false};
  RunKernel(Kernel::Edge, 3, m, f, 16);
  EXPECT_EQ(f.Unpack().px, ReferenceEdge(m, 40, 30, 3, 16).px);
}

// ---- AHD ----

template <typename T>
Rgb<T> AhdOf(const std::vector<T>& m, uint32_t w, uint32_t h, uint8_t code, unsigned depth) {
  OutFrame<T> f{w, h, 3, true, false};
  RunKernel(Kernel::Ahd, code, m, f, depth);
  EXPECT_EQ(f.Unpack().px, ReferenceAhd(m, w, h, code, depth).px);
  return f.Unpack();
}

// Uniform 128: candidates, thresholds 0, all neighbours close, equal sums,
// nothing to refine. 50 is not a multiple of 4: the horizontal and vertical
// greens at red and blue sites are 25 + 25 + 25 - 12 - 12 = 51.
TEST(Ahd, UniformGreyStaysUniformAtMultiplesOfFour) {
  for (uint8_t code = 0; code < 4; ++code) {
    EXPECT_EQ(AhdOf(std::vector<uint8_t>(11 * 9, 128), 11, 9, code, 8).px, std::vector<uint8_t>(11 * 9 * 3, 128));
    const Rgb<uint8_t> fifty = AhdOf(std::vector<uint8_t>(11 * 9, 50), 11, 9, code, 8);
    EXPECT_NE(fifty.px, std::vector<uint8_t>(11 * 9 * 3, 50));
    EXPECT_EQ(fifty.at(0, 0, BAYER_GREEN), 50);  // the border pass
  }
  const Rgb<uint16_t> deep = AhdOf(std::vector<uint16_t>(9 * 9, 2048), 9, 9, 1, 12);
  EXPECT_EQ(deep.px, std::vector<uint16_t>(9 * 9 * 3, 2048));
}

// Red and blue 0 under green 200, with one darker green of 150: its
// refined red is the median difference (-200) plus 150, limited to 0 (not a
// wrapped large value).
TEST(Ahd, RefinedRedBelowZeroIsZero) {
  auto m = PerColour<uint8_t>(9, 9, 1, 0, 200, 0);
  m[4 * 9 + 3] = 150;  // (4, 3) is green in R G / G B
  const Rgb<uint8_t> img = AhdOf(m, 9, 9, 1, 8);
  EXPECT_EQ(img.at(4, 3, BAYER_RED), 0);
  EXPECT_EQ(img.at(4, 3, BAYER_BLUE), 0);
}

// Equal homogeneity sums take the vertical candidate: on frames where the
// horizontal one would give other samples, the kernel gives the vertical.
TEST(Ahd, EqualSumsTakeTheVerticalCandidate) {
  int differing = 0;
  for (uint32_t seed = 0; seed < 300 && differing < 10; ++seed) {
    const auto m = RandomMosaic<uint8_t>(7, 7, 255, seed);
    const Rgb<uint8_t> vertical = ReferenceAhd(m, 7, 7, 0, 8), horizontal = ReferenceAhd(m, 7, 7, 0, 8, true);
    if (vertical.px == horizontal.px) continue;
    ++differing;
    EXPECT_EQ(AhdOf(m, 7, 7, 0, 8).px, vertical.px) << seed;
  }
  EXPECT_GE(differing, 3);
}

// 5 x 5: one interior site, (2, 2); everything else is the border pass.
TEST(Ahd, FiveByFiveHasOneInteriorSite) {
  const auto m = RandomMosaic<uint8_t>(5, 5, 255, 55);
  const Rgb<uint8_t> img = AhdOf(m, 5, 5, 2, 8), border = ReferenceBorder(m, 5, 5, 2, 8);
  for (uint32_t y = 0; y < 5; ++y)
    for (uint32_t x = 0; x < 5; ++x)
      if (y != 2 || x != 2)
        for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(img.at(y, x, c), border.at(y, x, c)) << y << "," << x;
}

// Saturated neighbours at depth 16: the squared chroma distances pass 32
// bits only in the intermediate squares.
TEST(Ahd, DepthSixteenDistancesAreExact) {
  auto m = RandomMosaic<uint16_t>(24, 20, 65535, 61);
  for (size_t i = 0; i < m.size(); ++i)
    if (i % 5 == 0) m[i] = uint16_t(i % 2 ? 65535 : 0);
  AhdOf(m, 24, 20, 1, 16);
}

// The working memory is made once, for the widest frame the pipeline said
// it would see, and kept for every later frame.
TEST(Ahd, WorkingMemoryIsMadeOnceAtTheLargestWidth) {
  AhdWork work;
  work.SetMaxWidth(640);
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  const auto m = RandomMosaic<uint8_t>(64, 48, 255, 1);
  std::vector<uint8_t> out(RowBytes8(64, 3) * 48), again(out.size());
  DemosaicAhd8Bgr(work, 1, table, 64, 48, m.data(), out.data(), 8, 3, false);
  const size_t bytes = work.Bytes();
  const unsigned char* memory = work.Get(0);
  EXPECT_GT(bytes, 0u);
  std::vector<uint8_t> m2 = RandomMosaic<uint8_t>(320, 10, 255, 2), out2(RowBytes8(320, 3) * 10);
  DemosaicAhd8Bgr(work, 1, table, 320, 10, m2.data(), out2.data(), 8, 3, false);
  DemosaicAhd8Bgr(work, 1, table, 64, 48, m.data(), again.data(), 8, 3, false);
  EXPECT_EQ(work.Bytes(), bytes);
  EXPECT_EQ(work.Get(0), memory);
  EXPECT_EQ(again, out);  // nothing of the previous frame carries over
}

// ---- Selection ----

// Methods 1 to 3 run the own kernels, with the selection's setup; an
// unknown method runs the bilinear kernel.
TEST(DemosaicSelect, MethodsRunTheirOwnKernels) {
  const uint32_t w = 40, h = 22;
  const auto m = RandomMosaic<uint16_t>(w, h, 4095, 9);
  uint8_t table[16];
  BuildBayerChannelTable(false, table);
  AhdWork work;
  DemosaicSetup st;
  st.depth = 12;
  st.samples = 4;
  st.bgr = false;
  st.topDown = false;
  st.ahdWork = &work;
  const Kernel kernels[] = {Kernel::Vng, Kernel::Edge, Kernel::Ahd};
  for (uint8_t method : {uint8_t(DEMOSAIC_VNG), uint8_t(DEMOSAIC_GRADIENT), uint8_t(DEMOSAIC_AHD), uint8_t(7)}) {
    for (bool vector : {true, false}) {
      st.useVector = vector;
      OutFrame<uint16_t> got{w, h, 4, false, false}, want = got;
      std::vector<uint16_t> mosaic = m;
      DemosaicSelect16(st, 0, 3, table, method, w, h, mosaic.data(), got.data.data());
      if (method == 7)
        DemosaicBilinear16Rgb(3, table, w, h, m.data(), want.data.data(), 12, 4, false);
      else
        RunKernel(kernels[method - 1], 3, m, want, 12);
      EXPECT_EQ(got.data, want.data) << int(method);
    }
  }
}

}  // namespace
}  // namespace bcam::test
