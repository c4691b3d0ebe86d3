// The unsharp mask's weights, its blur against a direct double-precision
// reading of the blur's definition (taps outside the frame left out, the
// rest renormalised), the banded pass against the single-band pass, and the
// vector builds against the plain one.
#include "foundation/log/log.h"
#include "kernels/isa/image_rows.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/colour/unsharp_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace bcam {
namespace {

// The weights written out from their definition.
std::vector<double> ReferenceWeights(int n) {
  std::vector<double> w(static_cast<size_t>(n));
  // For 9 taps: (4 - 1) x 0.3 + 0.8 = 1.7.
  const double sigma = ((n - 1) * 0.5 - 1) * 0.3 + 0.8;
  const double c = (n - 1) * 0.5, f = -0.5 / (sigma * sigma);
  // The grouping of this product, and the multiplication by 1 / sum below, decide the last bits of
  // each weight. The weights are compared bit by bit, so an algebraically equal form could fail.
  for (int i = 0; i < n; ++i) w[size_t(i)] = std::exp(((i - c) * f) * (i - c));
  double sum = 0;
  for (double v : w) sum += v;
  const double scale = 1 / sum;
  for (double& v : w) v *= scale;
  return w;
}

// One pass of the blur along x (dx = channels) or y (dx = stride) on the
// visited samples, written per sample from the definition.
template <class T>
std::vector<T> ReferencePass(const std::vector<T>& in, uint32_t w, uint32_t h, uint32_t ch, int n, bool rows) {
  // The weights come from GaussianKernel itself, which has its own test, so a mismatch here points
  // at the blur and not at the weights.
  std::vector<double> wt(static_cast<size_t>(n));
  GaussianKernel(n, wt.data());
  const size_t stride = PaddedRowSamples<T>(w, ch);
  // Padding samples are never visited and stay 0, so a blur compared with this result has to start
  // from zeroed buffers.
  std::vector<T> out(in.size(), T(0));
  const int r = n / 2;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t c = 0; c < ch; ++c) {
        double total = 0, weight = 0;
        for (int k = 0; k < n; ++k) {
          // Signed 64-bit positions let a tap left of or above the frame become negative and be
          // skipped; unsigned arithmetic would wrap.
          const int64_t px = rows ? int64_t(x) + k - r : x, py = rows ? y : int64_t(y) + k - r;
          if (px < 0 || px >= int64_t(w) || py < 0 || py >= int64_t(h)) continue;
          total += double(in[size_t(py) * stride + size_t(px) * ch + c]) * wt[size_t(k)];
          weight += wt[size_t(k)];
        }
        // Dividing by the weight of the taps inside the frame renormalises them. Adding 0.5 before
        // truncation rounds to nearest, and since each pass returns T, the second pass starts from
        // rounded samples.
        out[y * stride + x * ch + c] = T(int64_t(total / weight + 0.5));
      }
  return out;
}

template <class T>
std::vector<T> Noise(size_t n, uint32_t max, uint32_t seed) {
  std::mt19937 rng(seed);
  // Values run from 0 to max inclusive. The fixed seed repeats the data on each run; max must stay
  // below 2^32 - 1, or max + 1 wraps to 0 and the modulo divides by zero.
  std::vector<T> v(n);
  for (auto& s : v) s = T(rng() % (max + 1));
  return v;
}

// Runs `body` with the vector builds forbidden, then allowed at SSE4.1 and
// at the machine's widest set.
template <class F>
void AtEveryUsmLevel(F&& body) {
  const InstructionSet ceilings[] = {InstructionSet::Plain, InstructionSet::Sse41, InstructionSet::Avx2};
  for (int level = 0; level < 3; ++level) {
    const ScopedInstructionSet scope(ceilings[level]);
    body(level > 0, level);
  }
}

TEST(GaussianKernel, FixedSetsAndTheComputedOnes) {
  const std::vector<std::vector<double>> fixed = {{1.0},
                                                  {0.25, 0.5, 0.25},
                                                  {0.0625, 0.25, 0.375, 0.25, 0.0625},
                                                  {0.03125, 0.109375, 0.21875, 0.28125, 0.21875, 0.109375, 0.03125}};
  double w[kUsmMaxTaps];
  for (const auto& set : fixed) {
    GaussianKernel(int(set.size()), w);
    // These weights are sums of powers of two, so doubles hold them exactly and plain equality is
    // enough.
    EXPECT_EQ(std::vector<double>(w, w + set.size()), set);
  }
  for (int n = 9; n <= kUsmMaxTaps; n += 2) {
    GaussianKernel(n, w);
    const auto ref = ReferenceWeights(n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(std::memcmp(&w[i], &ref[size_t(i)], sizeof(double)), 0) << n << " " << i;
  }
  // 9 taps: sigma 1.7, symmetric, the middle weight the largest.
  GaussianKernel(9, w);
  EXPECT_EQ(w[0], w[8]);
  EXPECT_GT(w[4], w[3]);
}

TEST(UsmBlur, BordersRenormaliseTheTapsInside) {
  // 3 taps at the end of a row: 0.5 and 0.25 become 2/3 and 1/3.
  const struct {
    std::vector<uint8_t> row;
    uint8_t first;
  } cases[] = {{{0, 255, 0, 0}, 85}, {{255, 0, 0, 0}, 170}, {{90, 90, 90, 90}, 90}};
  for (const auto& c : cases) {
    std::vector<uint8_t> blurred(4), work(4);
    // One row of one channel: the first pixel loses its left tap, so 0.25 x 255 / 0.75 = 85 and
    // 0.5 x 255 / 0.75 = 170. The vertical pass has only its middle tap inside and changes
    // nothing.
    UsmBlur(c.row.data(), blurred.data(), work.data(), 1, 4, 1, 3, false);
    EXPECT_EQ(blurred[0], c.first);
  }
  // The corner of a frame: 2/3 and 1/3 both ways.
  std::vector<uint8_t> im = {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, blurred(12), work(12);
  UsmBlur(im.data(), blurred.data(), work.data(), 1, 4, 3, 3, false);
  // The work buffer is left holding the first pass, 255 x 2/3 = 170, and the second pass reads it.
  EXPECT_EQ(work[0], 170);
  EXPECT_EQ(blurred[0], 113);  // 170 x 2/3 = 113.33
}

TEST(UsmBlur, EqualsTheDefinitionAtEveryLevel) {
  // The first sizes are narrower or lower than the longer kernels, so taps fall outside at both
  // ends of a row or column at once.
  const struct { uint32_t w, h, ch; } sizes[] = {{1, 1, 1}, {2, 5, 3}, {5, 2, 4}, {23, 9, 1}, {37, 30, 3}, {33, 21, 4}};
  for (const auto& s : sizes)
    for (int n = 1; n <= kUsmMaxTaps; n += 2) {
      const size_t len8 = PaddedRowSamples<uint8_t>(s.w, s.ch) * s.h;
      const size_t len16 = PaddedRowSamples<uint16_t>(s.w, s.ch) * s.h;
      // The noise fills the row padding as well, so a blur that took padding for pixels would
      // differ from the reference.
      const auto im8 = Noise<uint8_t>(len8, 255, s.w * 31 + uint32_t(n));
      const auto im16 = Noise<uint16_t>(len16, 4095, s.h * 17 + uint32_t(n));
      // Rows first, then columns, with rounding in between; the other order could round
      // differently.
      const auto ref8 = ReferencePass(ReferencePass(im8, s.w, s.h, s.ch, n, true), s.w, s.h, s.ch, n, false);
      const auto ref16 = ReferencePass(ReferencePass(im16, s.w, s.h, s.ch, n, true), s.w, s.h, s.ch, n, false);
      AtEveryUsmLevel([&](bool vec, int level) {
        std::vector<uint8_t> b8(len8, 0), w8(len8, 0);
        std::vector<uint16_t> b16(len16, 0), w16(len16, 0);
        UsmBlur(im8.data(), b8.data(), w8.data(), s.ch, s.w, s.h, n, vec);
        UsmBlur(im16.data(), b16.data(), w16.data(), s.ch, s.w, s.h, n, vec);
        EXPECT_EQ(b8, ref8) << s.w << "x" << s.h << "x" << s.ch << " n " << n << " level " << level;
        EXPECT_EQ(b16, ref16) << s.w << "x" << s.h << "x" << s.ch << " n " << n << " level " << level;
      });
    }
}

template <class T>
std::vector<T> Sharpened(const std::vector<T>& im, uint32_t w, uint32_t h, uint32_t ch, uint8_t depth, uint8_t radius,
                         int32_t amount, uint8_t threshold, uint32_t bandRows, bool vec) {
  // The frame starts as a copy of the image because some samples are not rewritten, such as the
  // fourth of a 4-sample pixel. The image itself is const, so sharpening cannot alter the source.
  std::vector<T> frame = im, blurred(im.size()), work(im.size());
  const UsmJob<T> job{im.data(), frame.data(), blurred.data(), work.data(), w,         h,
                      ch,        depth,        amount,         radius,      threshold, vec};
  UsmFrame(job, bandRows);
  return frame;
}

TEST(UsmFrame, BandsGiveTheSingleBandResult) {
  for (uint32_t h : {1000u, 1001u, 2u})
    for (uint8_t radius : {uint8_t(1), uint8_t(10)})
      for (uint32_t ch : {3u, 4u}) {
        const uint32_t w = 19;
        const auto im8 = Noise<uint8_t>(PaddedRowSamples<uint8_t>(w, ch) * h, 255, h + radius);
        const auto im16 = Noise<uint16_t>(PaddedRowSamples<uint16_t>(w, ch) * h, 1023, h * 3 + radius);
        // A band as high as the frame gives the single-band plain result that every other run must
        // match.
        const auto one8 = Sharpened(im8, w, h, ch, 8, radius, 128, 0, h, false);
        const auto one16 = Sharpened(im16, w, h, ch, 10, radius, 300, 2, h, false);
        // With one-row bands the blur needs rows from neighbouring bands. Bands of 7 leave a last
        // band of 6 rows at height 1000, divide 1001 evenly and exceed a frame of 2 rows.
        for (uint32_t band : {1u, 7u, 0u}) {
          AtEveryUsmLevel([&](bool vec, int level) {
            EXPECT_EQ(Sharpened(im8, w, h, ch, 8, radius, 128, 0, band, vec), one8)
                << "h " << h << " r " << int(radius) << " band " << band << " level " << level;
            EXPECT_EQ(Sharpened(im16, w, h, ch, 10, radius, 300, 2, band, vec), one16)
                << "h " << h << " r " << int(radius) << " band " << band << " level " << level;
          });
        }
        // Only the first row is checked, samples 3 to 75 in steps of 4. The blur does process the
        // fourth sample, so it is the sharpening step that must leave it alone.
        if (ch == 4)
          for (size_t i = 3; i < size_t(w) * 4; i += 4) EXPECT_EQ(one8[i], im8[i]) << "the fourth sample stays";
      }
}

TEST(UsmFrame, SharpensAgainstTheBlur) {
  // A grey step: the samples beside it move apart by amount x d / 128.
  const uint32_t w = 8, h = 1;
  std::vector<uint8_t> im = {100, 100, 100, 100, 200, 200, 200, 200};
  std::vector<uint8_t> blurred(8), work(8);
  UsmBlur(im.data(), blurred.data(), work.data(), 1, w, h, 3, false);
  const auto out = Sharpened(im, w, h, 1, 8, 1, 128, 0, 0, false);
  for (uint32_t x = 0; x < w; ++x) {
    // Beside the step the blur gives 125 at x = 3 and 175 at x = 4, so d is -25 and 25. Amount 128
    // adds d once, giving 75 and 225; elsewhere d is 0.
    const int d = im[x] - blurred[x];
    const int v = std::clamp(im[x] + ((128 * d) >> 7), 0, 255);
    EXPECT_EQ(out[x], v) << x;
  }
  EXPECT_LT(out[3], 100);
  EXPECT_GT(out[4], 200);
  // Amount 0 leaves the frame as it is; a threshold above every difference too.
  EXPECT_EQ(Sharpened(im, w, h, 1, 8, 1, 0, 0, 0, false), im);
  // Amount 640 would add five times the difference, so only the threshold keeps the frame
  // unchanged: no 8-bit difference exceeds 255.
  EXPECT_EQ(Sharpened(im, w, h, 1, 8, 1, 640, 255, 0, false), im);
}

}  // namespace
}  // namespace bcam
