// Frame statistics: the four 256-bin arrays of a frame, the request word,
// banded counting against one pass, the full-depth histogram with its gate,
// and the blinking AE overlay.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kernels/isa/instruction_set.h"

#include "pipeline/runs/frame_steps.h"
#include "pipeline/statistics/histogram.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

template <class T>
std::vector<T> Uniform(int32_t w, int32_t h, unsigned channels, T value) {
  return std::vector<T>(RowStride<T>(w, channels) * size_t(h), value);
}

TEST(Histogram, UniformFramesFillOneBin) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 640, 480));
  struct Case {
    uint8_t value;
    int yBin;  // the luma sum in double, truncated
  } cases[] = {{100, 100}, {128, 127}, {0, 0}, {255, 255}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> img = Uniform<uint8_t>(640, 480, 3, c.value);
    HistogramStep(*p, img.data(), 640, 480, false);
    EXPECT_EQ(p->hist[0][c.yBin], 307200.0f) << int(c.value);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(p->hist[k][c.value], 307200.0f) << int(c.value);
  }
  // Monochrome mode: the four arrays are the same.
  std::vector<uint8_t> img = Uniform<uint8_t>(640, 480, 3, 7);
  for (size_t i = 0; i < img.size(); i += 3) img[i] = 9;  // first sample decides
  HistogramStep(*p, img.data(), 640, 480, true);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p->hist[k][9], 307200.0f);
}

// The 8-bit count's luma bin equals the tables' double sum for every pixel
// value (one pixel per red, green, blue triple, counted in B,G,R order).
TEST(Histogram, LumaBinsOfEveryPixelAreTheTables) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 256, 256));
  PL_SetByteOrder(p.get(), true);
  std::vector<uint8_t> img(RowStride8(256, 3) * 256);
  uint32_t counts[4][256];
  for (int r = 0; r < 256; ++r) {
    uint32_t want[256] = {};
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        uint8_t* px = &img[RowStride8(256, 3) * size_t(g) + size_t(b) * 3];
        px[0] = uint8_t(b);
        px[1] = uint8_t(g);
        px[2] = uint8_t(r);
        ++want[uint32_t(p->luma[0][r] + p->luma[1][g] + p->luma[2][b]) & 0xFF];
      }
    HistogramStep(*p, img.data(), 256, 256, false, counts);
    ASSERT_EQ(std::memcmp(counts[0], want, sizeof want), 0) << r;
  }
}

// The 8-bit colour count of one build: the plain one, or the widest vector
// build at most `ceiling`.
void CountAt(Pipeline<uint8_t>& p, InstructionSet ceiling, const uint8_t* img, int32_t w, int32_t rows,
             uint32_t counts[4][256]) {
  const ScopedInstructionSet scope(ceiling);
  p.useVector = ceiling != InstructionSet::Plain;
  HistogramStep(p, img, w, rows, false, counts);
}

constexpr InstructionSet kVectorSets[] = {InstructionSet::Sse41, InstructionSet::Avx2};

// Every vector build counts every pixel value as the plain build does.
TEST(Histogram, VectorBuildsCountEveryPixelAsThePlainOne) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 256, 256));
  std::vector<uint8_t> img(RowStride8(256, 3) * 256);
  uint32_t want[4][256], got[4][256];
  for (int r = 0; r < 256; ++r) {
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        uint8_t* px = &img[RowStride8(256, 3) * size_t(g) + size_t(b) * 3];
        px[0] = uint8_t(r);
        px[1] = uint8_t(g);
        px[2] = uint8_t(b);
      }
    CountAt(*p, InstructionSet::Plain, img.data(), 256, 256, want);
    for (InstructionSet set : kVectorSets) {
      CountAt(*p, set, img.data(), 256, 256, got);
      ASSERT_EQ(std::memcmp(got, want, sizeof want), 0) << r << " " << InstructionSetName(set);
    }
  }
}

// Random frames of every width up to a few runs, three and four samples per
// pixel, either byte order, with pixels whose luma sum is whole scattered in
// (those take the tables' sum): the vector builds count as the plain one.
TEST(Histogram, VectorBuildsCountRandomFramesAsThePlainOne) {
  auto row = MakeRow(0);
  std::mt19937 rng(20261228);
  // Pixels (red, green, blue) of whole luma sums 299 r + 587 g + 114 b.
  std::vector<uint8_t> whole;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; b += 2)
        if ((299 * r + 587 * g + 114 * b) % 1000 == 0) whole.insert(whole.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
  ASSERT_FALSE(whole.empty());
  for (uint32_t format : {kPlOutputRgb24, kPlOutputRgb32})
    for (bool bgr : {false, true}) {
      auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, format, 400, 4));
      PL_SetByteOrder(p.get(), bgr);
      const unsigned ch = p->channels;
      for (int32_t w = 1; w <= 400; w += 1 + w / 16) {
        const int32_t rows = 1 + int32_t(rng() % 4);
        std::vector<uint8_t> img(RowStride8(w, ch) * size_t(rows));
        for (uint8_t& v : img) v = uint8_t(rng());
        for (size_t px = 0; px + ch <= img.size(); px += ch)
          if (rng() % 16 == 0) {
            const size_t pick = rng() % (whole.size() / 3) * 3;
            img[px + (bgr ? 2 : 0)] = whole[pick];
            img[px + 1] = whole[pick + 1];
            img[px + (bgr ? 0 : 2)] = whole[pick + 2];
          }
        uint32_t want[4][256], got[4][256];
        CountAt(*p, InstructionSet::Plain, img.data(), w, rows, want);
        for (InstructionSet set : kVectorSets) {
          CountAt(*p, set, img.data(), w, rows, got);
          ASSERT_EQ(std::memcmp(got, want, sizeof want), 0)
              << "width " << w << " channels " << ch << " bgr " << bgr << " " << InstructionSetName(set);
        }
      }
    }
}

TEST(Histogram, SixteenBitBinsAndSamplesAboveTheDepth) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputRgb48, 4, 2));
  std::vector<uint16_t> img = Uniform<uint16_t>(4, 2, 3, 0);
  for (size_t i = 0; i < 12; i += 3) {
    img[i] = 4095;       // red: bin 255
    img[i + 1] = 1600;   // green: bin 100
    img[i + 2] = 65535;  // blue, a stray high bit: the last bin
  }
  uint32_t counts[4][256];
  HistogramStep(*p, img.data(), 4, 1, false, counts);
  EXPECT_EQ(counts[1][255], 4u);
  EXPECT_EQ(counts[2][100], 4u);
  EXPECT_EQ(counts[3][255], 4u);
}

TEST(Histogram, BandsGiveTheSinglePassCounts) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 33, 30));
  std::vector<uint8_t> img(RowStride8(33, 3) * 30);
  for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 37 + i / 7);
  HistogramStep(*p, img.data(), 33, 30, false);
  float single[4][256];
  std::memcpy(single, p->hist, sizeof single);
  const int32_t rows[4] = {7, 7, 7, 9};
  const size_t stride = RowStride8(33, 3);
  int32_t start = 0;
  for (unsigned b = 0; b < 4; ++b) {
    HistogramStep(*p, img.data() + stride * size_t(start), 33, rows[b], false, p->bandHist[b]);
    start += rows[b];
  }
  std::memset(p->hist, 0, sizeof p->hist);
  MergeBandHistograms(*p, 4, false);
  EXPECT_EQ(std::memcmp(single, p->hist, sizeof single), 0);
}

struct Calls {
  int frames = 0;
  static void Frame(const float*, const float*, const float*, const float*, void* ctx) {
    ++static_cast<Calls*>(ctx)->frames;
  }
};

TEST(Histogram, RequestWordOnceOrEveryFrame) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputGray8, 8, 4));
  std::vector<uint8_t> out(RowStride8(8, 1) * 4);
  struct Case {
    uint32_t request;
    int calls;
  } cases[] = {{1, 1}, {3, 3}, {2, 3}, {0, 0}};
  for (const Case& c : cases) {
    Calls calls;
    PL_SetHistogram(p.get(), &Calls::Frame, &calls, c.request);
    for (int f = 0; f < 3; ++f) {
      std::vector<uint8_t> raw(32, uint8_t(f));
      PL_RunMono8(p.get(), raw.data(), out.data(), nullptr, 1, 0, nullptr);
    }
    EXPECT_EQ(calls.frames, c.calls) << c.request;
  }
}

struct FullCalls {
  std::vector<int32_t> counts;
  unsigned depth = 0, bins = 0;
  int calls = 0;
  static void Got(const int* h, unsigned depth, unsigned bins, void* ctx) {
    auto* self = static_cast<FullCalls*>(ctx);
    self->counts.assign(h, h + bins * ((depth & 0x8000) ? 1 : 3));
    self->depth = depth;
    self->bins = bins;
    ++self->calls;
  }
};

TEST(Histogram, FullDepthCountsAndTheirGate) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputRgb48, 4, 2));
  PL_SetByteOrder(p.get(), true);  // B, G, R: the arrays still come R, G, B
  std::vector<uint16_t> img = Uniform<uint16_t>(4, 2, 3, 0);
  for (size_t i = 0; i < img.size(); i += 3) {
    img[i] = 1;         // blue
    img[i + 1] = 2;     // green
    img[i + 2] = 4095;  // red
  }
  FullCalls got;
  PL_SetHistogramV2(p.get(), &FullCalls::Got, &got);
  FullHistogramStep(*p, img.data(), 4, 2, false);
  ASSERT_EQ(got.calls, 1);
  EXPECT_EQ(got.depth, 12u);
  EXPECT_EQ(got.bins, 4096u);
  EXPECT_EQ(got.counts[4095], 8);
  EXPECT_EQ(got.counts[4096 + 2], 8);
  EXPECT_EQ(got.counts[2 * 4096 + 1], 8);
  FullHistogramStep(*p, img.data(), 4, 2, true);
  EXPECT_EQ(got.depth, 12u | 0x8000u);
  EXPECT_EQ(got.counts[1], 8);

  // The gate refuses every other frame; installing with a context resets it.
  int gateCalls = 0, resets = 0;
  p->fullHistGate = [&] { return ++gateCalls % 2 == 1; };
  p->fullHistReset = [&] { ++resets; };
  got.calls = 0;
  for (int f = 0; f < 4; ++f) FullHistogramStep(*p, img.data(), 4, 2, true);
  EXPECT_EQ(got.calls, 2);
  PL_SetHistogramV2(p.get(), &FullCalls::Got, &got);
  PL_SetHistogramV2(p.get(), &FullCalls::Got, nullptr);
  EXPECT_EQ(resets, 1);
}

TEST(Histogram, OverlayBlinksInsideTheRectangle) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 4, 4));
  p->aeRect = {1, 0, 3, 1};  // the picture's top row: memory row 3 bottom-up, row 0 top-down
  std::vector<bool> drawn;
  for (int f = 1; f <= 9; ++f) {
    const bool topDown = f % 2 == 0;
    std::vector<uint8_t> img = Uniform<uint8_t>(4, 4, 3, 10);
    AeRectOverlay(*p, img.data(), 4, 4, topDown);
    const size_t inside = RowStride8(4, 3) * (topDown ? 0 : 3) + 3;
    drawn.push_back(img[inside] == 245);
    int changed = 0;
    for (uint8_t v : img) changed += v != 10;
    EXPECT_EQ(changed, drawn.back() ? 6 : 0) << f;
  }
  EXPECT_EQ(drawn, (std::vector<bool>{false, true, true, true, false, true, true, true, false}));
  // An empty rectangle draws nothing.
  p->aeRect = {2, 0, 2, 4};
  std::vector<uint8_t> img = Uniform<uint8_t>(4, 4, 3, 10);
  AeRectOverlay(*p, img.data(), 4, 4, false);
  EXPECT_EQ(img, Uniform<uint8_t>(4, 4, 3, 10));
}

}  // namespace
}  // namespace bcam::test
