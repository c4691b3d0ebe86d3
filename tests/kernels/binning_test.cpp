/*
 * Runs the in-place BinFrame on random and hand-filled frames and checks what it leaves in the
 * buffer. The randomised tests compute the expected frame with ReferenceBin before they call
 * BinFrame, since that call overwrites its input. They then compare whole vectors, so samples
 * behind the smaller output are checked as well. The other tests fix worked values for full scale,
 * wrapping, truncation and clipping, and check that refused arguments change nothing.
 */
#include "kernels/geometry/binning.h"
#include "brisomatcam.h"
#include "foundation/log/log.h"
#include "kernels/isa/instruction_set.h"

#include <gtest/gtest.h>

#include <random>

namespace bcam {
namespace {

// Binning from an untouched copy, one generic loop for every combination.
template <typename T>
std::vector<T> ReferenceBin(const std::vector<T>& src, uint32_t w, uint32_t h, uint32_t n, uint8_t method, uint32_t max,
                            bool bayer, uint32_t ch) {
  // Output sides are rounded down to even, so a mosaic keeps whole 2 x 2 cells. With n = 2 a width
  // of 11 gives 5, then 4; a width of 3 gives 1, then 0, an empty output.
  const uint32_t ow = (w / n) & ~1u, oh = (h / n) & ~1u;
  // Starting from the source keeps every sample past the packed output at its old value, which is
  // what the callers expect of the frame.
  std::vector<T> out = src;
  for (uint32_t r = 0; r < oh; ++r)
    for (uint32_t c = 0; c < ow; ++c)
      for (uint32_t k = 0; k < ch; ++k) {
        uint64_t sum = 0;
        for (uint32_t i = 0; i < n; ++i)
          for (uint32_t j = 0; j < n; ++j) {
            // A mosaic block takes every second row, so that it adds one colour only: 2 * n * (r /
            // 2) finds the group and r % 2 the phase. For n = 3 and r = 3 the rows are 7, 9 and
            // 11, where plain binning takes 9, 10 and 11.
            const uint32_t y = bayer ? 2 * n * (r / 2) + r % 2 + 2 * i : n * r + i;
            const uint32_t x = bayer ? 2 * n * (c / 2) + c % 2 + 2 * j : n * c + j;
            sum += src[(size_t(y) * w + x) * ch + k];
          }
        // BIN_ADD wraps at the width of the storage type, not at the sample depth; averaging drops
        // the remainder.
        const uint64_t v = method == BIN_SATURATE ? std::min<uint64_t>(sum, max)
                           : method == BIN_ADD    ? sum % (uint64_t(1) << (8 * sizeof(T)))
                                                  : sum / (n * n);
        // Output rows are packed ow pixels apart, not w.
        out[(size_t(r) * ow + c) * ch + k] = T(v);
      }
  return out;
}

// One format with its sample depth in bits, from which the tests derive the largest sample value.
struct BinFormat {
  uint8_t code;
  uint32_t depth;
};

TEST(Binning, EveryRoutineAgreesWithTheReference) {
  const BinFormat formats[] = {{BRISOMATCAM_PIXELFORMAT_RAW8, 8},
                               {BRISOMATCAM_PIXELFORMAT_RAW10, 10},
                               {BRISOMATCAM_PIXELFORMAT_RAW12, 12},
                               {BRISOMATCAM_PIXELFORMAT_RAW16, 16},
                               {BRISOMATCAM_PIXELFORMAT_RGB888, 8}};
  std::mt19937 rng(1);
  for (auto f : formats)
    for (uint32_t n = 2; n <= 8; ++n)
      for (uint8_t method : {BIN_SATURATE, BIN_ADD, BIN_AVERAGE})
        for (bool bayer : {true, false})
          for (auto [w, h] : {std::pair{2 * n - 1, 2 * n}, {2 * n, 2 * n}, {3 * n, 4 * n + 1}, {4 * n + 3, 5 * n}}) {
            SCOPED_TRACE(testing::Message() << "format " << int(f.code) << " n " << n << " method " << int(method)
                                            << " bayer " << bayer << " " << w << "x" << h);
            const bool rgb = f.code == BRISOMATCAM_PIXELFORMAT_RGB888;
            const uint32_t ch = rgb ? 3 : 1, max = (1u << f.depth) - 1;
            uint32_t ow = 0, oh = 0;
            if (f.depth == 8) {
              std::vector<uint8_t> frame(size_t(w) * h * ch);
              for (auto& v : frame) v = uint8_t(rng() % (max + 1));
              // RGB pixels hold all three colours, so the expected result is plain binning even
              // when BinFrame is passed bayer as true.
              const auto want = ReferenceBin(frame, w, h, n, method, max, bayer && !rgb, ch);
              ASSERT_TRUE(BinFrame(frame.data(), w, h, uint8_t(n), method, f.code, bayer, &ow, &oh));
              EXPECT_EQ(frame, want);
            } else {
              std::vector<uint16_t> frame(size_t(w) * h);
              for (auto& v : frame) v = uint16_t(rng() % (max + 1));
              const auto want = ReferenceBin(frame, w, h, n, method, max, bayer, 1);
              ASSERT_TRUE(BinFrame(frame.data(), w, h, uint8_t(n), method, f.code, bayer, &ow, &oh));
              EXPECT_EQ(frame, want);
            }
            EXPECT_EQ(ow, (w / n) & ~1u);
            EXPECT_EQ(oh, (h / n) & ~1u);
          }
}

// The vector builds of the 16-bit 2 x 2 mosaic give the reference's samples
// at widths around their steps of 8 and 16 outputs, in place.
TEST(Binning, VectorBuildsOfTheTwoByTwoMosaicAgree) {
  const uint32_t flags = LogFlags;
  LogFlags = flags | LOG_SIMD;
  std::mt19937 rng(3);
  for (int s = int(InstructionSet::Plain); s <= int(InstructionSet::Avx2); ++s) {
    const ScopedInstructionSet ceiling{InstructionSet(s)};
    for (uint8_t method : {BIN_SATURATE, BIN_ADD, BIN_AVERAGE})
      for (uint32_t w : {30u, 32u, 34u, 64u, 70u, 98u})
        for (auto f : {BinFormat{BRISOMATCAM_PIXELFORMAT_RAW12, 12}, BinFormat{BRISOMATCAM_PIXELFORMAT_RAW16, 16}}) {
          SCOPED_TRACE(testing::Message() << "set " << s << " method " << int(method) << " width " << w);
          // The widths give 14, 16, 16, 32, 34 and 48 outputs per row, so 14 and 34 leave a
          // remainder after whole steps of 8. Six rows give two output rows, one for each row
          // phase of the mosaic.
          const uint32_t h = 6, max = (1u << f.depth) - 1;
          std::vector<uint16_t> frame(size_t(w) * h);
          for (auto& v : frame) v = uint16_t(rng() % (max + 1));
          const auto want = ReferenceBin(frame, w, h, 2, method, max, true, 1);
          ASSERT_TRUE(BinFrame(frame.data(), w, h, 2, method, f.code, true));
          EXPECT_EQ(frame, want);
        }
  }
  LogFlags = flags;
}

TEST(Binning, FullScaleAndTruncation) {
  std::vector<uint16_t> raw12(16, 4095);
  BinFrame(raw12.data(), 4, 4, 2, BIN_SATURATE, BRISOMATCAM_PIXELFORMAT_RAW12, true);
  EXPECT_EQ(raw12[0], 4095);
  // Refilled because the call above has already binned this buffer in place.
  raw12.assign(16, 4095);
  BinFrame(raw12.data(), 4, 4, 2, BIN_ADD, BRISOMATCAM_PIXELFORMAT_RAW12, true);
  // 4 x 4095 passes 12 bits but fits the 16-bit storage, so it is neither clipped nor wrapped.
  EXPECT_EQ(raw12[0], 16380);
  std::vector<uint8_t> raw8(16, 255);
  BinFrame(raw8.data(), 4, 4, 2, BIN_ADD, BRISOMATCAM_PIXELFORMAT_RAW8, false);
  // 4 x 255 = 1020, and 1020 - 3 x 256 = 252.
  EXPECT_EQ(raw8[0], 252);
  std::vector<uint16_t> raw16(16, 65535);
  BinFrame(raw16.data(), 4, 4, 2, BIN_ADD, BRISOMATCAM_PIXELFORMAT_RAW16, false);
  EXPECT_EQ(raw16[0], 65532);
  std::vector<uint8_t> avg = {8, 9, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // block sum 35
  BinFrame(avg.data(), 4, 4, 2, BIN_AVERAGE, BRISOMATCAM_PIXELFORMAT_RAW8, false);
  // 35 / 4 is 8.75, truncated to 8.
  EXPECT_EQ(avg[0], 8);
  std::vector<uint8_t> ones(16 * 16 * 3, 1);
  BinFrame(ones.data(), 16, 16, 8, BIN_ADD, BRISOMATCAM_PIXELFORMAT_RGB888, true);
  EXPECT_EQ(ones[0], 64);
  // The output is 2 x 2 pixels of three samples, so index 11 is its last sample.
  EXPECT_EQ(ones[11], 64);
}

TEST(Binning, OtherFactorsAndFormatsLeaveTheFrame) {
  std::vector<uint8_t> frame(64 * 64 * 3, 3);
  const auto before = frame;
  for (uint8_t factor : {0, 1, 9}) EXPECT_FALSE(BinFrame(frame.data(), 64, 64, factor, 0, 0, true));
  // Factor 2 is accepted in the tests above, so here the format code is what gets refused.
  for (uint8_t format : {5, 6, 7, 9, 10, 11}) EXPECT_FALSE(BinFrame(frame.data(), 64, 64, 2, 0, format, true));
  EXPECT_EQ(frame, before);
}

// Each single-sample format clips its saturating sums at its own sample
// width (the HDR forms of 12 and 14 bits at 14 and 12 bits).
TEST(Binning, SaturatingSumsClipAtTheSampleWidthOfTheFormat) {
  const BinFormat widths[] = {{BRISOMATCAM_PIXELFORMAT_RAW10, 10},     {BRISOMATCAM_PIXELFORMAT_RAW12, 12},
                              {BRISOMATCAM_PIXELFORMAT_RAW14, 14},     {BRISOMATCAM_PIXELFORMAT_RAW16, 16},
                              {BRISOMATCAM_PIXELFORMAT_RAW12PACK, 12}, {BRISOMATCAM_PIXELFORMAT_RAW11, 11},
                              {BRISOMATCAM_PIXELFORMAT_HDR8HL, 16},    {BRISOMATCAM_PIXELFORMAT_HDR10HL, 16},
                              {BRISOMATCAM_PIXELFORMAT_HDR11HL, 16},   {BRISOMATCAM_PIXELFORMAT_HDR12HL, 14},
                              {BRISOMATCAM_PIXELFORMAT_HDR14HL, 12},   {BRISOMATCAM_PIXELFORMAT_RAW10PACK, 10}};
  for (auto f : widths) {
    EXPECT_EQ(BinFormatDepth(f.code), f.depth) << int(f.code);
    // The sum fits 16 bits and clips to 16383 at 14 bits. The samples themselves exceed the
    // narrower depths: masking them to 12 bits first would give 0 instead of the expected 4095.
    std::vector<uint16_t> frame(16, 0x3000);  // four samples add to 0xC000
    ASSERT_TRUE(BinFrame(frame.data(), 4, 4, 2, BIN_SATURATE, f.code, true));
    EXPECT_EQ(frame[0], std::min(0xC000u, (1u << f.depth) - 1)) << int(f.code);
  }
}

}  // namespace
}  // namespace bcam
