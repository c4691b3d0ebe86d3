// The vector builds of the stand-alone demosaic give the bytes of the scalar
// loop: every phase and output format, widths around the vector steps (odd
// and even, interiors that are no whole number of steps), frames at the
// five-row and five-column limit, 16-bit samples above their depth (so that
// shifted samples reach the 8-bit limit). The fourth samples and the row
// padding keep the bytes the output had.
#include "foundation/log/log.h"
#include "kernels/demosaic/debayer_standalone.h"
#include "kernels/demosaic/debayer_vector.h"
#include "kernels/isa/instruction_set.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace bcam {
namespace {

constexpr uint32_t kFourCC[4] = {0x47524247, 0x42474752, 0x52474742, 0x47425247};  // GBRG, RGGB, BGGR, GRBG

struct Format {
  uint8_t depth, outBits;
  uint32_t sampleMask;  // of the random input samples
};
constexpr Format kFormats[] = {
    {8, 24, 0xFF},   {8, 32, 0xFF},    {12, 24, 0x0FFF}, {10, 32, 0xFFFF}, {16, 24, 0xFFFF},
    {9, 24, 0xFFFF}, {16, 48, 0xFFFF}, {12, 64, 0x0FFF}, {14, 48, 0x3FFF}, {16, 64, 0xFFFF},
};

size_t OutputBytes(int w, int h, const Format& f) {
  const size_t samples = size_t(w) * (f.outBits == 24 || f.outBits == 48 ? 3 : 4);
  const size_t row = f.outBits <= 32 ? (samples + 3) & ~size_t{3} : ((samples + 1) & ~size_t{1}) * 2;
  return row * size_t(h);
}

std::vector<uint8_t> Demosaiced(uint32_t fourcc, int w, int h, const Format& f, const std::vector<uint8_t>& input,
                                const std::vector<uint8_t>& before, bool vector, InstructionSet ceiling) {
  const uint32_t flags = LogFlagsNow();
  const ScopedInstructionSet scope(ceiling);
  LogFlags = vector ? (flags | LOG_SIMD) : (flags & ~uint32_t(LOG_SIMD));
  std::vector<uint8_t> out = before;
  const int rc = DeBayer(fourcc, w, h, input.data(), out.data(), f.depth, f.outBits);
  LogFlags = flags;
  EXPECT_EQ(rc, w < 5 || h < 5 ? kDeBayerBorderOnly : kDeBayerDone);
  return out;
}

TEST(DeBayerVector, EqualsTheScalarLoop) {
  std::mt19937 rng(133);
  const int widths[] = {4,  5,  6,  7,  8,  9,  17, 18, 19, 20, 21, 22, 33,  34,
                        35, 36, 37, 38, 39, 51, 66, 67, 68, 69, 70, 71, 100, 133};
  for (const Format& f : kFormats) {
    for (const int w : widths) {
      const int h = 5 + w % 3;
      for (const auto& [cw, ch] : {std::pair{w, h}, std::pair{h, w}}) {
        const size_t n = size_t(cw) * size_t(ch);
        std::vector<uint8_t> input(f.depth == 8 ? n : 2 * n);
        for (size_t i = 0; i < n; ++i) {
          const uint32_t v = rng() & f.sampleMask;
          if (f.depth == 8)
            input[i] = uint8_t(v);
          else
            input[2 * i] = uint8_t(v), input[2 * i + 1] = uint8_t(v >> 8);
        }
        std::vector<uint8_t> before(OutputBytes(cw, ch, f));
        for (uint8_t& b : before) b = uint8_t(rng());
        for (const uint32_t fourcc : kFourCC) {
          const auto plain = Demosaiced(fourcc, cw, ch, f, input, before, false, InstructionSet::Avx2);
          for (const InstructionSet ceiling : {InstructionSet::Sse41, InstructionSet::Avx2})
            ASSERT_EQ(Demosaiced(fourcc, cw, ch, f, input, before, true, ceiling), plain)
                << cw << " x " << ch << ", depth " << int(f.depth) << " to " << int(f.outBits) << " bits, phase "
                << int(DeBayerPhase(fourcc)) << ", " << InstructionSetName(ceiling);
        }
      }
    }
  }
}

// Where the processor has a vector build, a caller that allows it gets it,
// so that the comparison above compares two builds.
TEST(DeBayerVector, VectorBuildsAreChosenWhereTheyRun) {
  const bool vectorMachine = MachineInstructionSet() >= InstructionSet::Sse41;
  for (unsigned layout = 0; layout <= unsigned(DeBayerLayout::In16Out16x4); ++layout) {
    const DeBayerRowFn plain = PickDeBayerRow(DeBayerLayout(layout), false);
    EXPECT_EQ(PickDeBayerRow(DeBayerLayout(layout), true) != plain, vectorMachine) << layout;
    const ScopedInstructionSet ceiling(InstructionSet::Ssse3);
    EXPECT_EQ(PickDeBayerRow(DeBayerLayout(layout), true), plain) << layout;
  }
}

}  // namespace
}  // namespace bcam
