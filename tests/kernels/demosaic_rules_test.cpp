// The VNG, gradient-directed and AHD kernels against the references written
// from their rules, on random frames of every pattern, depth, output order,
// pixel size and orientation; every instruction-set build against the plain
// one; bands against one band.
#include "kernels/demosaic_run.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bcam::test {
namespace {

// Sizes where only the border pass writes (4), with one interior site (5),
// odd and even, and rows longer than one chunk of the row kernels.
const std::pair<uint32_t, uint32_t> kSizes[] = {{4, 4}, {5, 5}, {4, 7}, {7, 6}, {6, 5}, {13, 9}, {34, 11}, {600, 6}};

TEST(DemosaicRules, EveryKernelMatchesItsReferenceInEveryLayout) {
  // Depth 15 is the deepest whose AHD chroma distances the kernels sum in
  // 32 bits; depth 16 takes the wide sums.
  for (Kernel k : kKernels)
    for (unsigned depth : {8u, 10u, 12u, 15u, 16u})
      for (uint8_t code = 0; code < 4; ++code)
        for (auto [w, h] : kSizes) {
          const uint32_t seed = w * 131 + h * 7 + code + depth;
          // 16-bit frames hold samples above the depth's maximum.
          const auto m8 = RandomMosaic<uint8_t>(w, h, 255, seed);
          const auto m16 = RandomMosaic<uint16_t>(w, h, depth == 16 ? 65535 : (1u << depth) + 500, seed);
          const auto want8 = depth == 8 ? Reference(k, m8, w, h, code, depth).px : std::vector<uint8_t>();
          const auto want16 = depth > 8 ? Reference(k, m16, w, h, code, depth).px : std::vector<uint16_t>();
          for (bool bgr : {true, false})
            for (uint32_t samples : {3u, 4u})
              for (bool topDown : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << Name(k) << " depth " << depth << " code " << int(code) << " bgr " << bgr << " samples "
                             << samples << " topDown " << topDown << " " << w << "x" << h);
                if (depth == 8) {
                  OutFrame<uint8_t> f{w, h, samples, bgr, topDown};
                  RunKernel(k, code, m8, f, depth);
                  ASSERT_EQ(f.Unpack().px, want8);
                  ASSERT_TRUE(f.UntouchedOutsidePixels());
                } else {
                  OutFrame<uint16_t> f{w, h, samples, bgr, topDown};
                  RunKernel(k, code, m16, f, depth);
                  ASSERT_EQ(f.Unpack().px, want16);
                  ASSERT_TRUE(f.UntouchedOutsidePixels());
                }
              }
        }
}

}  // namespace
}  // namespace bcam::test
