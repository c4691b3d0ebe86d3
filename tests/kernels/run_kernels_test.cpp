// The run kernels: dark frame, flat field, black level and the unsharp-mask
// sum, their edge cases, and every vector build against the plain one over
// random sizes, alignments and values.
#include "kernels/isa/run_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernels/isa/image_rows.h"
#include "kernels/isa/instruction_set.h"

namespace bcam {
namespace {

TEST(RunKernels, Cases) {
  std::vector<uint16_t> x = {5, 100, 7, 65535}, dark = {9, 40, 7, 1};
  DfcSubtractUshort(4, 1, x.data(), dark.data(), false);
  EXPECT_EQ(x, (std::vector<uint16_t>{0, 60, 0, 65534}));

  std::vector<uint8_t> b8 = {3, 200, 10, 11};
  SubBlackByteSimd(4, 1, b8.data(), 0x10A, false);  // the low byte: 10
  EXPECT_EQ(b8, (std::vector<uint8_t>{0, 190, 0, 1}));

  std::vector<uint16_t> f = {4095, 1000, 4000, 2};
  const std::vector<uint32_t> g = {8192, 4096, 6144, 2047};
  FfcApplyUshort(4, 1, f.data(), g.data(), 12, false);
  EXPECT_EQ(f, (std::vector<uint16_t>{4095, 1000, 4095, 0}));

  // Threshold 0: d = -1 with amount 1 gives s - 1 (floor), not s.
  const std::vector<uint8_t> s = {100, 100, 100, 9}, blur = {101, 90, 100, 0};
  std::vector<uint8_t> d = {0, 0, 0, 77};
  UsmByte(s.data(), blur.data(), d.data(), 1, 1, 4, 1, 0, false);
  EXPECT_EQ(d, (std::vector<uint8_t>{99, 100, 100, 77}));  // 10 x 1 >> 7 = 0; the fourth sample kept
  UsmByte(s.data(), blur.data(), d.data(), 1, 1, 4, 200, 5, false);
  EXPECT_EQ(d[1], 115);  // 100 + (200 x 10 >> 7)
  EXPECT_EQ(d[0], 100);  // |d| = 1 is not above the threshold
}

template <typename T>
std::vector<T> Random(std::mt19937& rng, size_t n, uint32_t max) {
  std::vector<T> v(n);
  for (auto& x : v) x = T(rng() % (max + 1));
  return v;
}

// Each build on the same data from offsets 0..3 samples into the buffers,
// the dark frame sometimes at another offset (the vector builds decline
// there and the plain loop runs).
TEST(RunKernels, VectorBuildsEqualPlain) {
  std::mt19937 rng(11);
  for (const auto& size : {std::pair{1u, 1u}, std::pair{37u, 3u}, std::pair{64u, 5u}, std::pair{129u, 2u}})
    for (uint32_t off = 0; off < 4; ++off)
      for (uint32_t ch : {1u, 3u, 4u}) {
        const uint32_t w = size.first, h = size.second;  // plain names: lambdas capture them
        SCOPED_TRACE(testing::Message() << w << "x" << h << " offset " << off << " ch " << ch);
        const size_t n = size_t(w) * h, rows8 = PaddedRowSamples<uint8_t>(w, ch) * h,
                     rows16 = PaddedRowSamples<uint16_t>(w, ch) * h;
        const auto x8 = Random<uint8_t>(rng, n + 8, 255), d8 = Random<uint8_t>(rng, n + 8, 255);
        const auto x16 = Random<uint16_t>(rng, n + 8, 65535), d16 = Random<uint16_t>(rng, n + 8, 4095);
        const auto gain = Random<uint32_t>(rng, n + 8, 3 * 4096);
        const auto s8 = Random<uint8_t>(rng, rows8, 255), b8 = Random<uint8_t>(rng, rows8, 255);
        const auto s16 = Random<uint16_t>(rng, rows16, 4095), b16 = Random<uint16_t>(rng, rows16, 4095);
        auto all = [&](bool v) {
          std::vector<std::vector<uint16_t>> out;
          auto a8 = x8, c8 = x8, e8 = x8, u8 = s8;
          auto a16 = x16, c16 = x16, e16 = x16, u16 = s16;
          DfcSubtractByte(w, h, a8.data() + off, d8.data() + off + (ch == 3 ? 1 : 0), v);
          DfcSubtractUshort(w, h, a16.data() + off, d16.data() + off, v);
          FfcApplyByte(w, h, c8.data() + off, gain.data() + off, v);
          FfcApplyUshort(w, h, c16.data() + off, gain.data() + off, 12, v);
          SubBlackByteSimd(w, h, e8.data() + off, 77, v);
          if (!SubBlackUshortSimd(w, h, e16.data() + off, 1000, v))
            for (size_t i = 0; i < n; ++i) e16[off + i] = e16[off + i] > 1000 ? uint16_t(e16[off + i] - 1000) : 0;
          UsmByte(s8.data(), b8.data(), u8.data(), w, h, ch, 150, 3, v);
          UsmUshort(s16.data(), b16.data(), u16.data(), w, h, ch, 90, 0, 12, v);
          for (const auto* b : {&a8, &c8, &e8, &u8}) out.emplace_back(b->begin(), b->end());
          for (const auto* b : {&a16, &c16, &e16, &u16}) out.push_back(*b);
          return out;
        };
        const auto plain = all(false);
        for (int s = int(InstructionSet::Plain); s <= int(InstructionSet::Avx2); ++s) {
          const ScopedInstructionSet ceiling{InstructionSet(s)};
          EXPECT_EQ(all(true), plain) << "set " << s;
        }
      }
}

TEST(RunKernels, DarkKernelsDeclineOnMisalignedFrames) {
  if (MachineInstructionSet() == InstructionSet::Plain) GTEST_SKIP() << "no vector builds here";
  alignas(64) uint8_t image[128] = {}, dark[128] = {};
  EXPECT_TRUE(SubDarkByteSimd(64, 1, image, dark, true));
  EXPECT_FALSE(SubDarkByteSimd(64, 1, image + 1, dark, true));
  EXPECT_FALSE(SubDarkByteSimd(64, 1, image, dark, false));
}

}  // namespace
}  // namespace bcam
