// Raw input conversions: the shift of 16-bit raw samples and the YUV frames
// to padded 24-bit BGR rows, against references written from the layouts and
// the single-precision table definitions.
#include "foundation/log/log.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/isa/image_rows.h"
#include "kernels/raw/unpack.h"
#include "kernels/raw/yuv_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

namespace bcam {
namespace {

// Runs `body` once per instruction-set level the machine has (plain, SSE4.1,
// AVX2) with the vector kernels allowed, and once with them forbidden.
void AtEveryLevel(const std::function<void(int level)>& body) {
  const uint32_t flags = LogFlagsNow();
  constexpr InstructionSet kCeiling[4] = {InstructionSet::Avx2, InstructionSet::Plain, InstructionSet::Sse41,
                                          InstructionSet::Avx2};
  for (int level = 0; level < 4; ++level) {
    const ScopedInstructionSet ceiling(kCeiling[level]);
    LogFlags = level == 0 ? (flags & ~uint32_t(LOG_SIMD)) : (flags | LOG_SIMD);
    body(level);
  }
  LogFlags = flags;
}

TEST(ShiftRaw16, CountsAndPadding) {
  const struct {
    int16_t count;
    uint16_t in, out;
  } cases[] = {
      {4, 0x0FFF, 0xFFF0},   {-4, 0xFFF0, 0x0FFF}, {0, 0x1234, 0x1234}, {1, 0x8001, 0x0002}, {15, 0x0003, 0x8000},
      {-15, 0x8000, 0x0001}, {16, 0xFFFF, 0},      {-16, 0xFFFF, 0},    {31, 0xFFFF, 0},     {-32768, 0xFFFF, 0},
  };
  AtEveryLevel([&](int level) {
    for (const auto& c : cases) {
      // 3 x 2 samples in rows of 4: the padding sample keeps its value.
      std::vector<uint16_t> rows = {c.in, c.in, c.in, 0xABCD, c.in, c.in, c.in, 0xABCD};
      PL_ShiftRaw16(rows.data(), 3, 2, c.count);
      EXPECT_EQ(rows, (std::vector<uint16_t>{c.out, c.out, c.out, 0xABCD, c.out, c.out, c.out, 0xABCD}))
          << "count " << c.count << " level " << level;
    }
    std::vector<uint16_t> none = {1, 2};
    PL_ShiftRaw16(none.data(), 0, 1, 4);
    PL_ShiftRaw16(none.data(), 2, -1, 4);
    EXPECT_EQ(none, (std::vector<uint16_t>{1, 2}));
  });
}

TEST(ShiftRaw16, VectorFormsEqualThePlainLoop) {
  std::mt19937 rng(3);
  for (auto [w, h] : {std::pair{1, 1}, {33, 7}, {64, 4}, {1001, 3}}) {
    std::vector<uint16_t> frame(RowSamples16(uint32_t(w), 1) * size_t(h));
    for (auto& s : frame) s = uint16_t(rng());
    for (int16_t count : {4, -4, 6, -2}) {
      std::vector<std::vector<uint16_t>> out;
      AtEveryLevel([&, w = w, h = h](int) {
        out.push_back(frame);
        PL_ShiftRaw16(out.back().data(), w, h, count);
      });
      for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i], out[0]) << w << "x" << h << " count " << count;
    }
  }
}

TEST(YuvTables, ValuesOfTheirDefinitions) {
  EXPECT_EQ(kYuvTables.y[0], -18);
  EXPECT_EQ(kYuvTables.y[255], 278);
  EXPECT_EQ(kYuvTables.u2018[0], -258);
  EXPECT_EQ(kYuvTables.u2018[255], 256);
  EXPECT_EQ(kYuvTables.u391[255], 49);
  EXPECT_EQ(kLumaTables.r299[255], 76);
  EXPECT_EQ(kLumaTables.g587[255], 149);
  EXPECT_EQ(kLumaTables.b114[255], 29);
  for (int i = 0; i < 256; ++i) {
    auto product = [](int k, float f) { return int32_t(float(k) * f); };
    ASSERT_EQ(kYuvTables.y[i], product(i - 16, 1.164f)) << i;
    ASSERT_EQ(kYuvTables.u391[i], product(i - 128, 0.391f)) << i;
    ASSERT_EQ(kYuvTables.v813[i], product(i - 128, 0.813f)) << i;
    ASSERT_EQ(kYuvTables.v1596[i], product(i - 128, 1.596f)) << i;
    ASSERT_EQ(kYuvTables.u2018[i], product(i - 128, 2.018f)) << i;
    ASSERT_EQ(kLumaTables.r299[i], product(i, 0.299f)) << i;
    ASSERT_EQ(kLumaTables.g587[i], product(i, 0.587f)) << i;
    ASSERT_EQ(kLumaTables.b114[i], product(i, 0.114f)) << i;
  }
}

using Converter = void (*)(const uint8_t*, uint8_t*, int, int);

// Where each layout keeps the bytes of a group.
struct Layout {
  const char* name;
  Converter convert;
  int bytes, pixels, u, v;
  std::array<int, 4> y;
};
const Layout kLayouts[] = {
    {"VUYY", Vuyy2Rgb24, 4, 2, 1, 0, {3, 2}},
    {"UYVY", Uyvy2Rgb24, 4, 2, 0, 2, {1, 3}},
    {"YUV411", Yuv411ToRgb24, 6, 4, 0, 3, {1, 2, 4, 5}},
    {"YUV444", Yuv444ToRgb24, 3, 1, 0, 2, {1}},
};

// The B, G, R bytes of one pixel from the definitions.
std::array<uint8_t, 3> Bgr(uint8_t y, uint8_t u, uint8_t v) {
  auto t = [](int k, float f) { return int32_t(float(k) * f); };
  const int32_t c = t(y - 16, 1.164f);
  const int32_t b = c + t(u - 128, 2.018f), g = c - t(v - 128, 0.813f) - t(u - 128, 0.391f), r = c + t(v - 128, 1.596f);
  auto limit = [](int32_t x) { return uint8_t(std::min(255, std::max(0, x))); };
  return {limit(b), limit(g), limit(r)};
}

// The padded BGR image of a source run of w x h pixels.
std::vector<uint8_t> Reference(const Layout& l, const std::vector<uint8_t>& src, int w, int h) {
  const size_t stride = RowBytes8(uint32_t(w), 3), count = size_t(w) * h;
  std::vector<uint8_t> out(stride * h, 0);
  for (size_t p = 0; p < count; ++p) {
    const size_t g = p / l.pixels;
    if ((g + 1) * l.pixels > count) continue;  // no whole group: black
    const uint8_t* s = &src[g * l.bytes];
    const auto px = Bgr(s[l.y[p % l.pixels]], s[l.u], s[l.v]);
    std::copy(px.begin(), px.end(), &out[(p / w) * stride + (p % w) * 3]);
  }
  return out;
}

TEST(YuvToRgb24, ExamplePixels) {
  const uint8_t uyvy[] = {128, 235, 128, 16, 255, 255, 128, 0};
  std::vector<uint8_t> out(RowBytes8(4, 3), 0xEE);
  Uyvy2Rgb24(uyvy, out.data(), 4, 1);
  EXPECT_EQ(out, (std::vector<uint8_t>{254, 254, 254, 0, 0, 0, 255, 229, 255, 238, 0, 0}));
  // The same pixels as VUYY groups: V, U, then the second luma before the first.
  const uint8_t vuyy[] = {128, 128, 16, 235, 128, 255, 0, 255};
  std::vector<uint8_t> same(out.size(), 0xEE);
  Vuyy2Rgb24(vuyy, same.data(), 4, 1);
  EXPECT_EQ(same, out);
}

// Every layout, with widths whose rows need padding (3 x width not a multiple
// of 4) and groups that cross rows, at every instruction-set level.
TEST(YuvToRgb24, PaddedRowsEqualTheReference) {
  std::mt19937 rng(5);
  for (const Layout& l : kLayouts)
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {3, 3}, {5, 2}, {6, 5}, {7, 7}, {64, 3}, {321, 5}, {640, 4}}) {
      SCOPED_TRACE(testing::Message() << l.name << " " << w << "x" << h);
      const size_t count = size_t(w) * h;
      std::vector<uint8_t> src(count / l.pixels * l.bytes);
      for (auto& b : src) b = uint8_t(rng());
      const std::vector<uint8_t> want = Reference(l, src, w, h);
      AtEveryLevel([&, w = w, h = h](int level) {
        std::vector<uint8_t> out(want.size(), 0xEE);
        l.convert(src.data(), out.data(), w, h);
        EXPECT_EQ(out, want) << "level " << level;
      });
    }
}

TEST(YuvToRgb24, NoSizeWritesNothing) {
  const uint8_t src[4] = {1, 2, 3, 4};
  uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  for (const Layout& l : kLayouts) {
    l.convert(src, out, 0, 4);
    l.convert(src, out, 2, -1);
  }
  for (uint8_t b : out) EXPECT_EQ(b, 9);
}

}  // namespace
}  // namespace bcam
