// The unsharp mask's computed Gaussian weights beside OpenCV's kernel of the
// same size and sigma (a cross-check only: 9 taps are left out, where OpenCV
// uses a table of its own).
#include "kernels/colour/unsharp_mask.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace bcam {
namespace {

TEST(GaussianKernelCv, ComputedSetsBesideOpenCv) {
  for (int n = 11; n <= kUsmMaxTaps; n += 2) {
    double w[kUsmMaxTaps];
    GaussianKernel(n, w);
    const double sigma = ((n - 1) * 0.5 - 1) * 0.3 + 0.8;
    const cv::Mat k = cv::getGaussianKernel(n, sigma, CV_64F);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], k.at<double>(i), 1e-15) << n << " " << i;
  }
}

}  // namespace
}  // namespace bcam
