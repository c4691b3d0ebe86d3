// The kernel table as the pipeline and the camera object find it: filled
// with this build's kernels, binning through it.
#include "pipeline/core/kernels.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/config/option_ids.h"
#include "kernels/geometry/binning.h"

namespace bcam {
namespace {

TEST(KernelTable, FilledWithTheBuiltInKernels) {
  const PlKernelTable& t = PlKernels();
  EXPECT_TRUE(t.demosaic8 && t.demosaic16 && t.outputStage && t.ushortToByte && t.binFrame);
}

TEST(KernelTable, BinningGivesTheBinnedSizeOrLeavesTheFrame) {
  // A 4 x 4 RAW8 mosaic: each output sums the four samples of its colour.
  std::vector<uint8_t> frame = {1, 2, 1, 2, 3, 4, 3, 4, 5, 6, 5, 6, 7, 8, 7, 8};
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(PlKernels().binFrame(frame.data(), 4, 4, 2, BIN_SATURATE, PIXELFORMAT_RAW8, 1, &w, &h));
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 2u);
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 4), (std::vector<uint8_t>{12, 16, 20, 24}));
  const std::vector<uint8_t> before = frame;
  EXPECT_FALSE(PlKernels().binFrame(frame.data(), 4, 4, 9, BIN_SATURATE, PIXELFORMAT_RAW8, 1, &w, &h));
  EXPECT_FALSE(PlKernels().binFrame(frame.data(), 4, 4, 2, BIN_SATURATE, PIXELFORMAT_UYVY, 1, &w, &h));
  EXPECT_EQ(frame, before);
}

}  // namespace
}  // namespace bcam
