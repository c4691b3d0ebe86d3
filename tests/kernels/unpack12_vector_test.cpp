// The vector build of the RAW12PACK unpack gives the bytes of the plain
// loop, trailer and untouched bytes included, for pixel counts around the
// 16-pixel step (odd counts leave their last sample alone).
#include "foundation/log/log.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/raw/unpack.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace bcam {
namespace {

std::vector<uint8_t> Unpacked(const std::vector<uint8_t>& packed, uint32_t trailer, int w, int h, bool vector,
                              InstructionSet ceiling) {
  const uint32_t flags = LogFlagsNow();
  const ScopedInstructionSet scope(ceiling);
  LogFlags = vector ? (flags | LOG_SIMD) : (flags & ~uint32_t(LOG_SIMD));
  std::vector<uint8_t> buffer = packed;
  PL_UnpackPacked12(buffer.data(), trailer, w, h);
  LogFlags = flags;
  return buffer;
}

TEST(Unpack12Vector, EqualsThePlainLoop) {
  std::mt19937 rng(12);
  const struct {
    int w, h;
    uint32_t trailer;
  } cases[] = {{1, 1, 0},  {2, 1, 0},   {3, 5, 0},  {15, 1, 0},   {16, 1, 0}, {17, 1, 7},
               {31, 3, 0}, {33, 1, 16}, {64, 4, 0}, {1001, 3, 5}, {7, 7, 64}};
  for (const auto& c : cases) {
    const size_t n = size_t(c.w) * size_t(c.h);
    std::vector<uint8_t> buffer(n * 2 + c.trailer);
    for (auto& b : buffer) b = uint8_t(rng());
    const auto plain = Unpacked(buffer, c.trailer, c.w, c.h, false, InstructionSet::Avx2);
    const auto vector = Unpacked(buffer, c.trailer, c.w, c.h, true, InstructionSet::Avx2);
    const auto sse = Unpacked(buffer, c.trailer, c.w, c.h, true, InstructionSet::Sse41);
    EXPECT_EQ(vector, plain) << c.w << "x" << c.h;
    EXPECT_EQ(sse, plain) << c.w << "x" << c.h;
    // Pixel 0 and the last whole pair from the packed bytes themselves (a
    // lone pixel has no pair and stays as it is).
    if (n >= 2) {
      EXPECT_EQ(plain[0] | (plain[1] << 8), buffer[0] | (buffer[1] & 0x0F) << 8);
      const size_t k = n / 2 - 1;
      EXPECT_EQ(plain[4 * k + 2] | (plain[4 * k + 3] << 8), buffer[3 * k + 1] >> 4 | buffer[3 * k + 2] << 4);
    }
  }
}

}  // namespace
}  // namespace bcam
