// Packed raw unpacking in place (samples from the end backwards, the trailer
// moved behind the samples) and the GMCY-to-RGGB conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "kernels/raw/unpack.h"

namespace bcam::test {
namespace {

uint16_t Sample(const std::vector<uint8_t>& b, size_t i) { return uint16_t(b[2 * i] | b[2 * i + 1] << 8); }

TEST(RawUnpack, GoldenGroups) {
  std::vector<uint8_t> b12 = {0x21, 0x43, 0x65, 0, 0, 0, 0, 0};
  PL_UnpackPacked12(b12.data(), 0, 2, 1);
  EXPECT_EQ(Sample(b12, 0), 0x321);
  EXPECT_EQ(Sample(b12, 1), 0x654);

  std::vector<uint8_t> b10(16, 0xEE);
  const uint8_t g[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
  std::memcpy(b10.data(), g, 5);
  PL_UnpackPacked10(b10.data(), 0, 4, 1);
  EXPECT_EQ(Sample(b10, 0), 0x005);
  EXPECT_EQ(Sample(b10, 1), 0x0C1);
  EXPECT_EQ(Sample(b10, 2), 0x020);
  EXPECT_EQ(Sample(b10, 3), 0x004);
}

// Packs random samples of `bits` (12 or 10) with a trailer at the packed size
// rounded up to 16; unpacks in place; every sample and the trailer must come
// out, the trailer directly behind the samples.
void CheckFrame(int bits, int w, int h, uint32_t trailer, uint32_t seed) {
  const size_t n = size_t(w) * h;
  std::mt19937 rng(seed);
  std::vector<uint16_t> s(n);
  for (auto& v : s) v = uint16_t(rng() & ((1u << bits) - 1));
  const size_t packed = bits == 12 ? n * 3 / 2 : n * 5 / 4;
  const size_t at = (packed + 15) / 16 * 16;
  std::vector<uint8_t> buf(std::max(n * 2, at) + trailer, 0);
  if (bits == 12) {
    for (size_t k = 0; k < n / 2; ++k) {
      uint32_t word = s[2 * k] | uint32_t(s[2 * k + 1]) << 12;
      buf[3 * k] = uint8_t(word), buf[3 * k + 1] = uint8_t(word >> 8), buf[3 * k + 2] = uint8_t(word >> 16);
    }
  } else {
    for (size_t k = 0; k < n / 4; ++k) {
      uint64_t word = 0;
      for (int p = 0; p < 4; ++p) word |= uint64_t(s[4 * k + p]) << (10 * p);
      for (int i = 0; i < 5; ++i) buf[5 * k + i] = uint8_t(word >> (8 * (4 - i)));
    }
  }
  std::vector<uint8_t> tail(trailer);
  for (auto& t : tail) t = uint8_t(rng());
  if (trailer) std::memcpy(buf.data() + at, tail.data(), trailer);

  if (bits == 12)
    PL_UnpackPacked12(buf.data(), trailer, w, h);
  else
    PL_UnpackPacked10(buf.data(), trailer, w, h);
  const size_t whole = bits == 12 ? n / 2 * 2 : n / 4 * 4;
  for (size_t i = 0; i < whole; ++i) ASSERT_EQ(Sample(buf, i), s[i]) << bits << " " << w << "x" << h << " " << i;
  if (trailer) EXPECT_EQ(std::memcmp(buf.data() + n * 2, tail.data(), trailer), 0) << bits << " " << w << "x" << h;
}

TEST(RawUnpack, FramesWithTrailersComeOutSampleForSample) {
  CheckFrame(12, 1000, 1, 8, 1);  // trailer read from 1504, written at 2000
  CheckFrame(12, 64, 48, 0, 2);
  CheckFrame(12, 62, 3, 100, 3);
  CheckFrame(12, 2, 1, 16, 4);  // the trailer's old place lies behind its new one
  CheckFrame(10, 64, 48, 40, 5);
  CheckFrame(10, 5, 3, 7, 6);
  CheckFrame(10, 4, 1, 0, 7);
}

TEST(RawUnpack, Raw10RemainderPixelsStayAsTheyWere) {
  std::vector<uint8_t> b = {0x01, 0x02, 0x03, 0x04, 0x05, 0xAB, 0xCD, 0xEF, 0x11, 0x22, 0x33, 0x44};
  PL_UnpackPacked10(b.data(), 0, 6, 1);
  EXPECT_EQ(Sample(b, 0), 0x005);
  EXPECT_EQ(Sample(b, 3), 0x004);
  EXPECT_EQ(b[8], 0x11);  // samples 4 and 5 untouched
  EXPECT_EQ(b[11], 0x44);
}

template <class T>
std::vector<T> Convert(const std::vector<T>& src, int w, int h) {
  std::vector<T> dst(src.size(), T(0x7B));
  if constexpr (sizeof(T) == 1)
    GmcyToBayer8(src.data(), dst.data(), w, h);
  else
    GmcyToBayer12(src.data(), dst.data(), w, h);
  return dst;
}

TEST(Gmcy, UniformFrameGivesVTwoVV) {
  const int w = 8, h = 8;
  auto d8 = Convert(std::vector<uint8_t>(w * h, 100), w, h);
  auto d12 = Convert(std::vector<uint16_t>(w * h, 3000), w, h);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      bool r2 = (i & 1) != (j & 1);
      EXPECT_EQ(d8[i * w + j], r2 ? 200 : 100) << i << "," << j;
      EXPECT_EQ(d12[i * w + j], r2 ? 4095 : 3000) << i << "," << j;  // 2v clamped
    }
}

// Rows S[i][j] = j * j: a = b = 1, m = j * j + j, so R1 = m + 2, R2 = 2m and
// R3 = m + 3 (halving -1 gives -1), whatever the row phase; then the edges.
TEST(Gmcy, CurvedRowsAndTheBorderCopies) {
  const int w = 6, h = 8;
  std::vector<uint8_t> s(w * h);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) s[i * w + j] = uint8_t(j * j);
  auto d = Convert(s, w, h);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      int c = j == 0 ? 2 : (j == w - 1 ? w - 3 : j);
      int m = c * c + c;
      bool evenI = (i & 1) == 0, evenJ = (c & 1) == 0;
      int want = evenI && evenJ ? m + 2 : (!evenI && !evenJ ? m + 3 : 2 * m);
      EXPECT_EQ(d[i * w + j], want) << i << "," << j;
    }
  // Random frame: the copies hold exactly.
  std::mt19937 rng(3);
  const int W = 9, H = 10;
  std::vector<uint16_t> r(W * H);
  for (auto& v : r) v = uint16_t(rng() & 4095);
  auto o = Convert(r, W, H);
  for (int i = 0; i < H; ++i) {
    EXPECT_EQ(o[i * W], o[i * W + 2]);
    EXPECT_EQ(o[i * W + W - 1], o[i * W + W - 3]);
  }
  for (auto [to, from] : {std::pair{0, 2}, {1, 3}, {H - 2, H - 4}, {H - 1, H - 3}})
    EXPECT_EQ(std::memcmp(&o[to * W], &o[from * W], W * 2), 0) << to;
}

TEST(Gmcy, FramesTooSmallLeaveTheDestination) {
  for (auto [w, h] : {std::pair{2, 8}, {8, 5}}) {
    auto d = Convert(std::vector<uint8_t>(w * h, 9), w, h);
    for (uint8_t v : d) EXPECT_EQ(v, 0x7B);
  }
}

}  // namespace
}  // namespace bcam::test
