#include "kernels/demosaic/select.h"
#include "kernels/isa/image_rows.h"
#include "kernels/demosaic_frame.h"
#include "kernels/test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace bcam {
namespace {

using test::Rgb;

using test::OutFrame;

template <typename T>
void RunBilinear(uint8_t code, const std::vector<T>& m, OutFrame<T>& f, unsigned depth) {
  uint8_t table[16];
  BuildBayerChannelTable(f.bgr, table);
  DemosaicSetup st;
  st.depth = uint8_t(depth);
  st.samples = uint8_t(f.samples);
  st.bgr = f.bgr;
  st.topDown = f.topDown;
  std::vector<T> mosaic = m;
  if constexpr (sizeof(T) == 1)
    DemosaicSelect8(st, 0, code, table, DEMOSAIC_BILINEAR, f.w, f.h, mosaic.data(), f.data.data());
  else
    DemosaicSelect16(st, 0, code, table, DEMOSAIC_BILINEAR, f.w, f.h, mosaic.data(), f.data.data());
}

// Every pattern, order, depth, pixel size and orientation, against the
// site-by-site reference, on sizes where only the border pass writes (4),
// where one cell rewrites the frame (5), odd and even sizes.
TEST(Bilinear, MatchesTheRulesInEveryLayout) {
  const std::pair<uint32_t, uint32_t> sizes[] = {{4, 4}, {5, 5}, {4, 7}, {7, 6}, {13, 9}, {34, 11}};
  for (unsigned depth : {8u, 12u, 16u})
    for (uint8_t code = 0; code < 4; ++code)
      for (bool bgr : {true, false})
        for (uint32_t samples : {3u, 4u})
          for (bool topDown : {true, false})
            for (auto [w, h] : sizes) {
              SCOPED_TRACE(testing::Message()
                           << "depth " << depth << " code " << int(code) << " bgr " << bgr << " samples " << samples
                           << " topDown " << topDown << " " << w << "x" << h);
              const uint32_t seed = w * 131 + h * 7 + code;
              if (depth == 8) {
                auto m = test::RandomMosaic<uint8_t>(w, h, 255, seed);
                OutFrame<uint8_t> f{w, h, samples, bgr, topDown};
                RunBilinear(code, m, f, depth);
                EXPECT_EQ(f.Unpack().px, test::ReferenceBilinear(m, w, h, code, depth).px);
                EXPECT_TRUE(f.UntouchedOutsidePixels());
              } else {
                // Samples above the depth's maximum show where the limit applies.
                auto m = test::RandomMosaic<uint16_t>(w, h, depth == 16 ? 65535 : 5000, seed);
                OutFrame<uint16_t> f{w, h, samples, bgr, topDown};
                RunBilinear(code, m, f, depth);
                EXPECT_EQ(f.Unpack().px, test::ReferenceBilinear(m, w, h, code, depth).px);
                EXPECT_TRUE(f.UntouchedOutsidePixels());
              }
            }
}

// The plain, SSE4.1 and AVX2 builds of the kernel (those the processor has)
// against the reference, on rows long enough for whole vectors and more
// than one chunk of cells, rows of exactly one or two 8-bit vector runs
// and runs with cells left over, and frames taller than one band of rows.
TEST(Bilinear, EveryInstructionSetMatchesTheRules) {
  const std::pair<uint32_t, uint32_t> sizes[] = {{1031, 19}, {68, 34}, {35, 9}, {50, 8}};
  for (auto [w, h] : sizes)
    for (unsigned depth : {8u, 12u, 16u})
      for (uint8_t code = 0; code < 4; ++code) {
        const uint32_t seed = w + h + code + depth;
        const auto m8 = test::RandomMosaic<uint8_t>(w, h, 255, seed);
        const auto m16 = test::RandomMosaic<uint16_t>(w, h, depth == 16 ? 65535 : 5000, seed);
        const auto want8 = depth == 8 ? test::ReferenceBilinear(m8, w, h, code, depth).px : std::vector<uint8_t>();
        const auto want16 = depth > 8 ? test::ReferenceBilinear(m16, w, h, code, depth).px : std::vector<uint16_t>();
        for (int level = 0; level < 3; ++level) {
          const test::ForceLevel forced(level);
          for (bool bgr : {true, false})
            for (uint32_t samples : {3u, 4u})
              for (bool topDown : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "level " << level << " depth " << depth << " code " << int(code) << " bgr " << bgr
                             << " samples " << samples << " top-down " << topDown << " " << w << "x" << h);
                if (depth == 8) {
                  OutFrame<uint8_t> f{w, h, samples, bgr, topDown};
                  RunBilinear(code, m8, f, depth);
                  EXPECT_EQ(f.Unpack().px, want8);
                  EXPECT_TRUE(f.UntouchedOutsidePixels());
                } else {
                  OutFrame<uint16_t> f{w, h, samples, bgr, topDown};
                  RunBilinear(code, m16, f, depth);
                  EXPECT_EQ(f.Unpack().px, want16);
                  EXPECT_TRUE(f.UntouchedOutsidePixels());
                }
              }
        }
      }
}

// Frames whose output is large enough for streaming stores (8-bit and
// 12-bit samples), into output buffers at offsets that give every start of
// the aligned runs and none: each build gives the plain build's samples and
// leaves the row padding.
template <typename T>
void LargeFrameEqualsThePlainBuild(uint32_t w, uint32_t h) {
  const auto m = test::RandomMosaic<T>(w, h, sizeof(T) == 1 ? 255 : 4095, 3);
  const size_t samples = PaddedRowSamples<T>(w, 3) * h;
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  auto run = [&](T* out) {
    if constexpr (sizeof(T) == 1)
      DemosaicBilinear8Bgr(1, table, w, h, m.data(), out, 8, 3, true);
    else
      DemosaicBilinear16Bgr(1, table, w, h, m.data(), out, 12, 3, true);
  };
  std::vector<T> plain(samples, T(0xA5));
  {
    const test::ForceLevel forced(0);
    run(plain.data());
  }
  for (int level = 1; level <= test::TopLevel(); ++level)
    for (size_t offset : {0u, 1u, 2u, 3u, 6u}) {
      SCOPED_TRACE(testing::Message() << sizeof(T) * 8 << "-bit, level " << level << " offset " << offset);
      const test::ForceLevel forced(level);
      std::vector<T> buffer(samples + 16, T(0xA5));
      run(buffer.data() + offset);
      EXPECT_TRUE(std::equal(plain.begin(), plain.end(), buffer.begin() + ptrdiff_t(offset)));
    }
}

TEST(Bilinear, LargeFramesEqualThePlainBuild) {
  LargeFrameEqualsThePlainBuild<uint8_t>(2903, 2902);   // 25 MB of RGB24, rows padded by 3 bytes
  LargeFrameEqualsThePlainBuild<uint16_t>(2101, 2100);  // 26 MB of RGB48, rows padded by one sample
}

// Hand-worked values on a 5 x 5 RGGB ramp s(y, x) = 10 y + x.
TEST(Bilinear, FiveByFiveHandValues) {
  std::vector<uint8_t> m(25);
  for (uint32_t y = 0; y < 5; ++y)
    for (uint32_t x = 0; x < 5; ++x) m[y * 5 + x] = uint8_t(10 * y + x);
  OutFrame<uint8_t> f{5, 5, 3, false, true};
  RunBilinear(1, m, f, 8);
  const Rgb<uint8_t> img = f.Unpack();
  // (0,0) red site in the frame: green (1 + 10) / 2 = 5, blue 11.
  EXPECT_EQ(img.at(0, 0, BAYER_RED), 0);
  EXPECT_EQ(img.at(0, 0, BAYER_GREEN), 5);
  EXPECT_EQ(img.at(0, 0, BAYER_BLUE), 11);
  // (2,3) green site of the cell: mean with its upper-left green (12), not 23.
  EXPECT_EQ(img.at(2, 3, BAYER_GREEN), (23 + 12) / 2);
  EXPECT_EQ(img.at(2, 3, BAYER_RED), (22 + 24) / 2);
  EXPECT_EQ(img.at(2, 3, BAYER_BLUE), (13 + 33) / 2);
  // (3,3) blue site: row 3 and column 3 of the frame are rewritten by the cell.
  EXPECT_EQ(img.at(3, 3, BAYER_GREEN), (23 + 43 + 32 + 34) / 4);
  EXPECT_EQ(img.at(3, 3, BAYER_RED), (22 + 24 + 42 + 44) / 4);
}

// A raised interior green raises its own output green and that of its
// lower-right green by one; a raised frame green keeps its own value.
TEST(Bilinear, RaisedGreenSite) {
  for (uint8_t code = 0; code < 4; ++code) {
    const uint32_t w = 10, h = 10;
    uint32_t gy = 4, gx = BayerColourAt(code, 4, 4) == BAYER_GREEN ? 4 : 5;
    std::vector<uint16_t> m(w * h, 100);
    m[gy * w + gx] = 102;
    OutFrame<uint16_t> f{w, h, 3, true, false};
    RunBilinear(code, m, f, 12);
    const Rgb<uint16_t> img = f.Unpack();
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const bool raised = (y == gy && x == gx) || (y == gy + 1 && x == gx + 1);
        EXPECT_EQ(img.at(y, x, BAYER_GREEN), raised ? 101 : 100) << int(code) << " " << y << "," << x;
      }
    std::vector<uint16_t> frame(w * h, 100);
    const uint32_t fx = BayerColourAt(code, 0, 0) == BAYER_GREEN ? 0 : 1;
    frame[fx] = 102;
    OutFrame<uint16_t> g{w, h, 3, true, true};
    RunBilinear(code, frame, g, 12);
    EXPECT_EQ(g.Unpack().at(0, fx, BAYER_GREEN), 102);
  }
}

// Depth 12 with a sample above 4095: limited where the border pass
// interpolates it, kept as the site's own colour and in the interior.
TEST(Bilinear, DepthLimitOnlyInTheBorder) {
  const uint32_t w = 8, h = 8;
  std::vector<uint16_t> m(w * h, 1000);
  m[0 * w + 1] = 60000;  // code 1: (0,1) green in the frame
  m[3 * w + 3] = 60000;  // code 1: (3,3) blue in the interior
  OutFrame<uint16_t> f{w, h, 3, false, true};
  RunBilinear(1, m, f, 12);
  const Rgb<uint16_t> img = f.Unpack();
  EXPECT_EQ(img.at(0, 1, BAYER_GREEN), 60000);
  EXPECT_EQ(img.at(0, 2, BAYER_GREEN), 4095);  // (60000 + ...) / 3 limited
  EXPECT_EQ(img.at(3, 3, BAYER_BLUE), 60000);
  EXPECT_EQ(img.at(2, 2, BAYER_BLUE), (1000 * 3 + 60000) / 4);  // interior: not limited
  EXPECT_GT(img.at(2, 2, BAYER_BLUE), 4095);
}

TEST(Bilinear, BottomUpIsTheRowMirrorOfTopDown) {
  auto m = test::RandomMosaic<uint8_t>(21, 17, 255, 5);
  OutFrame<uint8_t> a{21, 17, 4, true, true}, b{21, 17, 4, true, false};
  RunBilinear(2, m, a, 8);
  RunBilinear(2, m, b, 8);
  for (uint32_t y = 0; y < 17; ++y)
    EXPECT_EQ(0, std::memcmp(&a.data[y * a.stride], &b.data[(16 - y) * b.stride], a.stride)) << y;
}

// A uniform red patch comes out red in the red sample of the chosen order.
TEST(Bilinear, RedPatchLandsInTheRedSample) {
  for (uint8_t code = 0; code < 4; ++code)
    for (bool bgr : {true, false}) {
      Rgb<uint8_t> img{16, 16, std::vector<uint8_t>(16 * 16 * 3)};
      for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
          img.at(y, x, BAYER_RED) = 200;
          img.at(y, x, BAYER_GREEN) = 20;
          img.at(y, x, BAYER_BLUE) = 30;
        }
      OutFrame<uint8_t> f{16, 16, 3, bgr, true};
      RunBilinear(code, test::Mosaic(img, code), f, 8);
      const uint8_t* px = &f.data[8 * f.stride + 8 * 3];
      EXPECT_EQ(px[bgr ? 2 : 0], 200) << int(code);
      EXPECT_EQ(px[1], 20);
      EXPECT_EQ(px[bgr ? 0 : 2], 30);
    }
}

struct Recorder {
  std::vector<std::string> calls;
  uint32_t fourcc = 0;
  int bits = 0;
};

TEST(DemosaicSelect, StageHookThenUserCallbackReplacesTheKernels) {
  Recorder rec;
  DemosaicSetup st;
  st.depth = 12;
  st.processStage = [](void* ctx, int still, uint32_t w, uint32_t h, void*) {
    static_cast<Recorder*>(ctx)->calls.push_back("stage " + std::to_string(still) + " " + std::to_string(w) + "x" +
                                                 std::to_string(h));
  };
  st.processCtx = &rec;
  st.userDemosaic = [](unsigned fourcc, int, int, const void*, void*, int bits, void* ctx) {
    auto* r = static_cast<Recorder*>(ctx);
    r->calls.push_back("user");
    r->fourcc = fourcc;
    r->bits = bits;
  };
  st.userCtx = &rec;
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  std::vector<uint16_t> m(8 * 8, 7), out(RowSamples16(8, 3) * 8, 0);
  DemosaicSelect16(st, 1, 0, table, DEMOSAIC_AHD, 8, 8, m.data(), out.data());
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"stage 1 8x8", "user"}));
  EXPECT_EQ(rec.fourcc, 0x47524247u);  // "GBRG" for code 0
  EXPECT_EQ(rec.bits, 12);
  EXPECT_EQ(out, std::vector<uint16_t>(out.size(), 0));
  const uint32_t names[] = {BayerFourCC(1), BayerFourCC(2), BayerFourCC(3), BayerFourCC(4)};
  EXPECT_EQ(0, std::memcmp(&names[0], "RGGB", 4));
  EXPECT_EQ(0, std::memcmp(&names[1], "BGGR", 4));
  EXPECT_EQ(0, std::memcmp(&names[2], "GRBG", 4));
  EXPECT_EQ(0, std::memcmp(&names[3], "YYYY", 4));
}

TEST(DemosaicSelect, ChannelTables) {
  uint8_t bgr[16], rgb[16];
  BuildBayerChannelTable(true, bgr);
  BuildBayerChannelTable(false, rgb);
  const uint8_t wantBgr[16] = {1, 0, 2, 1, 2, 1, 1, 0, 0, 1, 1, 2, 1, 2, 0, 1};
  const uint8_t wantRgb[16] = {1, 2, 0, 1, 0, 1, 1, 2, 2, 1, 1, 0, 1, 0, 2, 1};
  EXPECT_EQ(0, std::memcmp(bgr, wantBgr, 16));
  EXPECT_EQ(0, std::memcmp(rgb, wantRgb, 16));
}

// A kit that records what it is asked and fills its output with marks.
class RecordingKit : public DemosaicKit {
 public:
  bool accept = true;
  std::vector<std::tuple<std::string, int, ptrdiff_t>> calls;  // op, grid, destination step
  bool CfaToRgb(const KitBayer& in, void* dst, ptrdiff_t step) override { return Fill("cfa", in, dst, step, 3); }
  bool Vng(const KitBayer& in, void* dst, ptrdiff_t step, const float*) override {
    return Fill("vng", in, dst, step, 4);
  }
  bool Ahd(const KitBayer& in, void* dst, ptrdiff_t step, void*, ptrdiff_t) override {
    return Fill("ahd", in, dst, step, 3);
  }
  bool CopyChannels(unsigned, const void* src, ptrdiff_t srcStep, unsigned sc, void* dst, ptrdiff_t dstStep,
                    unsigned dc, uint32_t w, uint32_t h) override {
    calls.emplace_back("copy" + std::to_string(sc) + std::to_string(dc), -1, dstStep);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        for (unsigned c = 0; c < 3; ++c)
          static_cast<uint8_t*>(dst)[y * dstStep + x * dc + c] =
              static_cast<const uint8_t*>(src)[y * srcStep + x * sc + c];
    return true;
  }

 private:
  bool Fill(const char* op, const KitBayer& in, void* dst, ptrdiff_t step, unsigned ch) {
    calls.emplace_back(op, in.grid, step);
    if (!accept) return false;
    for (uint32_t y = 0; y < in.height; ++y)  // row y of the kit's own order gets the value y + 1
      for (uint32_t x = 0; x < in.width * ch; ++x) static_cast<uint8_t*>(dst)[ptrdiff_t(y) * step + x] = uint8_t(y + 1);
    return true;
  }
};

TEST(DemosaicSelect, KitGlue) {
  const uint32_t w = 6, h = 5;
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  std::vector<uint8_t> m = test::RandomMosaic<uint8_t>(w, h, 255, 3);
  std::vector<uint8_t> scratch(w * h * 4 * 2);
  RecordingKit kit;
  DemosaicSetup st;
  st.kitFlag = true;
  st.kit = &kit;
  st.kitScratch = scratch.data();
  st.kitWork = scratch.data();

  // CFA into 3 samples, bottom-up: grid A with B,G,R output, last row, negative step.
  std::vector<uint8_t> out(RowBytes8(w, 3) * h, 0);
  DemosaicSelect8(st, 0, 1, table, DEMOSAIC_KIT_CFA, w, h, m.data(), out.data());
  ASSERT_EQ(kit.calls.size(), 1u);
  EXPECT_EQ(kit.calls[0], std::make_tuple(std::string("cfa"), kKitGridA[1], -ptrdiff_t(RowBytes8(w, 3))));
  EXPECT_EQ(out[(h - 1) * RowBytes8(w, 3)], 1);  // the kit's first row is the last row in memory

  // VNG writes B,G,R,A: grid B with B,G,R output; straight into 4 samples.
  kit.calls.clear();
  st.samples = 4;
  st.topDown = true;
  std::vector<uint8_t> out4(w * 4 * h, 0xEE);
  DemosaicSelect8(st, 0, 0, table, DEMOSAIC_VNG, w, h, m.data(), out4.data());
  EXPECT_EQ(kit.calls.at(0), std::make_tuple(std::string("vng"), kKitGridB[0], ptrdiff_t(w * 4)));

  // AHD to 4 samples goes through the scratch and the 3-to-4 copy, which
  // keeps the fourth byte.
  kit.calls.clear();
  std::fill(out4.begin(), out4.end(), 0xEE);
  DemosaicSelect8(st, 0, 2, table, DEMOSAIC_AHD, w, h, m.data(), out4.data());
  ASSERT_EQ(kit.calls.size(), 2u);
  EXPECT_EQ(std::get<0>(kit.calls[1]), "copy34");
  EXPECT_EQ(out4[0], 1);
  EXPECT_EQ(out4[3], 0xEE);

  // A declining kit leaves the bilinear result, the same as without a kit.
  kit.accept = false;
  std::vector<uint8_t> viaKit(w * 4 * h, 0), own(w * 4 * h, 0);
  DemosaicSelect8(st, 0, 2, table, DEMOSAIC_KIT_CFA, w, h, m.data(), viaKit.data());
  st.kit = &NullDemosaicKit();
  DemosaicSelect8(st, 0, 2, table, DEMOSAIC_KIT_CFA, w, h, m.data(), own.data());
  std::vector<uint8_t> bilinear(w * 4 * h, 0);
  DemosaicBilinear8Bgr(2, table, w, h, m.data(), bilinear.data(), 8, 4, true);
  EXPECT_EQ(viaKit, bilinear);
  EXPECT_EQ(own, bilinear);
}

}  // namespace
}  // namespace bcam
