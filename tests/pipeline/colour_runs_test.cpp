// Colour frames through the whole run with the built-in kernels: every
// pattern, output order, depth, sample count and orientation in each colour
// output code against the bilinear rules written site by site; a red patch
// where it belongs; rotation, mirror and negative of the output stage.
#include <cstring>

#include "kernels/test_images.h"
#include "pipeline/colour_run.h"
#include "support/output_reference.h"

namespace bcam::test {
namespace {

// The output image of a reference in the layout of the pipeline and the
// size of `like` (the run's output, sized for a rotation); `shift` reduces
// 16-bit samples to 8-bit ones (low byte kept); `fourth` is the value the
// fourth sample must hold.
template <class O, class T>
std::vector<O> Expected(const Rgb<T>& ref, const std::vector<O>& like, uint32_t ch, const Geometry& g, unsigned shift,
                        O fourth, O sentinel) {
  return OutputImage<O>(ref, OutputLayout{ch, g.bgr, g.topDown}, shift, fourth, sentinel, like.size());
}

std::vector<Geometry> AllGeometries() {
  std::vector<Geometry> all;
  for (uint8_t code = 0; code < 4; ++code)
    for (bool bgr : {false, true})
      for (bool topDown : {false, true}) all.push_back({code, bgr, topDown});
  return all;
}

TEST(ColourRuns, EightBitRunsGiveTheBilinearResultInEveryColourCode) {
  auto row = MakeRow(0);
  const int32_t w = 13, h = 11;  // odd: padded rows, a last cell over the border
  const auto mosaic = RandomMosaic<uint8_t>(w, h, 255, 7);
  for (const Geometry& g : AllGeometries()) {
    const Rgb<uint8_t> ref = ReferenceBilinear(mosaic, w, h, g.code, 8);
    for (uint32_t output : {kPlOutputRgb24, kPlOutputRgb32}) {
      SCOPED_TRACE(testing::Message() << "code " << int(g.code) << " bgr " << g.bgr << " topDown " << g.topDown << " "
                                      << OutputFormatName(output));
      const Frame f = RunFrame(*row, PIXELFORMAT_RAW8, output, g, mosaic, w, h);
      const uint32_t ch = OutputChannels(output);
      EXPECT_EQ(f.out8, Expected<uint8_t>(ref, f.out8, ch, g, 0, kSentinel8, kSentinel8));
    }
  }
}

TEST(ColourRuns, SixteenBitRunsGiveTheBilinearResultInEveryColourCode) {
  auto row = MakeRow(0);
  const int32_t w = 13, h = 11;
  const auto mosaic = RandomMosaic<uint16_t>(w, h, 4095, 11);
  for (const Geometry& g : AllGeometries()) {
    const Rgb<uint16_t> ref = ReferenceBilinear(mosaic, w, h, g.code, 12);
    for (uint32_t output : {kPlOutputRgb48, kPlOutputRgb64, kPlOutputRgb24, kPlOutputRgb32}) {
      SCOPED_TRACE(testing::Message() << "code " << int(g.code) << " bgr " << g.bgr << " topDown " << g.topDown << " "
                                      << OutputFormatName(output));
      const Frame f = RunFrame(*row, PIXELFORMAT_RAW12, output, g, mosaic, w, h);
      const uint32_t ch = OutputChannels(output);
      if (IsOutput16(output)) {
        EXPECT_TRUE(f.out8.empty());
        EXPECT_EQ(f.out16, Expected<uint16_t>(ref, f.out16, ch, g, 0, kSentinel16, kSentinel16));
      } else {
        // Through the intermediate frame, whose fourth samples start at 0.
        EXPECT_EQ(f.out8, Expected<uint8_t>(ref, f.out8, ch, g, 4, 0, kSentinel8));
      }
    }
  }
}

TEST(ColourRuns, RedPatchComesOutRedWhereItWas) {
  auto row = MakeRow(0);
  const int32_t w = 32, h = 24;
  Rgb<uint8_t> scene{uint32_t(w), uint32_t(h), std::vector<uint8_t>(size_t(w) * h * 3, 40)};
  for (uint32_t y = 4; y < 12; ++y)  // the upper left of the scene
    for (uint32_t x = 4; x < 14; ++x) {
      scene.at(y, x, 0) = 220;
      scene.at(y, x, 1) = 30;
      scene.at(y, x, 2) = 20;
    }
  for (const Geometry& g : AllGeometries()) {
    SCOPED_TRACE(testing::Message() << "code " << int(g.code) << " bgr " << g.bgr << " topDown " << g.topDown);
    const Frame f = RunFrame(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, g, Mosaic(scene, g.code), w, h);
    const size_t stride = RowStride8(w, 3);
    auto pixel = [&](int32_t sceneRow, int32_t x) {
      const int32_t r = g.topDown ? sceneRow : h - 1 - sceneRow;
      const uint8_t* px = f.out8.data() + stride * r + x * 3;
      return std::array<int, 3>{px[g.bgr ? 2 : 0], px[1], px[g.bgr ? 0 : 2]};  // R, G, B
    };
    EXPECT_EQ(pixel(7, 8), (std::array<int, 3>{220, 30, 20}));   // inside the patch
    EXPECT_EQ(pixel(18, 24), (std::array<int, 3>{40, 40, 40}));  // the grey beyond it
  }
}

// The 8-bit RGB24 result of a run, and the same run with a setter applied.
template <class T>
void RotatedRunsMoveEveryPixel(uint8_t format, uint32_t output) {
  auto row = MakeRow(0);
  const int32_t w = 7, h = 5;  // rows of 7 pixels padded, rotated rows of 5 padded
  const uint32_t ch = OutputChannels(output);
  const auto mosaic = RandomMosaic<T>(w, h, sizeof(T) == 1 ? 255 : 4095, 3);
  const Geometry g{1, true, false};
  const Frame plain = RunFrame(*row, format, output, g, mosaic, w, h);
  for (int angle : {90, 270, 180}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle << " " << OutputFormatName(output));
    static int s_angle;
    s_angle = angle;
    const Frame turned = RunFrame<T>(*row, format, output, g, mosaic, w, h, [](Pipeline<T>& p) {
      EXPECT_EQ(PL_SetRotate(&p, s_angle), BRISOMATCAM_S_OK);
      EXPECT_EQ(PL_SetRotate(&p, s_angle), BRISOMATCAM_S_FALSE);
    });
    auto check = [&](const auto& src, const auto& dst) {
      const bool swap = angle != 180;
      const int32_t ow = swap ? h : w;
      const size_t inStride = RowStride<std::decay_t<decltype(src[0])>>(w, ch);
      const size_t outStride = RowStride<std::decay_t<decltype(src[0])>>(ow, ch);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          int32_t r = 0, c = 0;
          if (angle == 90) r = w - 1 - x, c = y;
          if (angle == 270) r = x, c = h - 1 - y;
          if (angle == 180) r = h - 1 - y, c = w - 1 - x;
          for (uint32_t k = 0; k < ch; ++k)
            ASSERT_EQ(dst[outStride * r + size_t(c) * ch + k], src[inStride * y + size_t(x) * ch + k])
                << "pixel " << x << "," << y;
        }
    };
    if (IsOutput16(output))
      check(plain.out16, turned.out16);
    else
      check(plain.out8, turned.out8);
  }
}

TEST(ColourRuns, RotationSwapsTheSizeAndPadsTheNewRows) {
  RotatedRunsMoveEveryPixel<uint8_t>(PIXELFORMAT_RAW8, kPlOutputRgb24);
  RotatedRunsMoveEveryPixel<uint8_t>(PIXELFORMAT_RAW8, kPlOutputRgb32);
  RotatedRunsMoveEveryPixel<uint16_t>(PIXELFORMAT_RAW12, kPlOutputRgb48);
  RotatedRunsMoveEveryPixel<uint16_t>(PIXELFORMAT_RAW12, kPlOutputRgb24);
}

// A quarter turn set as the frame starts makes the run work in the turn
// scratch; a rotation changed while the frame runs (here by the user's
// demosaic, which writes a known image) still delivers the frame into the
// output: turned, as it is, or turned half way.
TEST(ColourRuns, RotationChangedWhileTheFrameRunsStillDelivers) {
  auto row = MakeRow(0);
  const int32_t w = 9, h = 4;
  static int s_angle;
  for (int angle : {270, 0, 180}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle);
    auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, w, h));
    ASSERT_TRUE(p);
    ASSERT_EQ(PL_SetRotate(p.get(), 90), BRISOMATCAM_S_OK);
    s_angle = angle;
    p->demosaicCtx = p.get();
    p->demosaicCallback = [](unsigned, int cw, int ch, const void*, void* out, int, void* ctx) {
      const size_t rs = RowStride8(cw, 3);
      for (int y = 0; y < ch; ++y)
        for (size_t i = 0; i < size_t(cw) * 3; ++i) static_cast<uint8_t*>(out)[rs * y + i] = uint8_t(y * 40 + i);
      PL_SetRotate(static_cast<Pipeline8*>(ctx), s_angle);
    };
    std::vector<uint8_t> raw(size_t(w) * h, 1), out(RotatedImageBytes(w, h, 3, 1), 0xEE);
    PL_RunRaw8(p.get(), raw.data(), out.data(), nullptr, 0, 0, nullptr);
    const bool swap = angle == 270;
    const size_t outStride = RowStride8(swap ? h : w, 3);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        int32_t r = y, c = x;
        if (angle == 270) r = x, c = h - 1 - y;
        if (angle == 180) r = h - 1 - y, c = w - 1 - x;
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(out[outStride * r + size_t(c) * 3 + k], uint8_t(y * 40 + x * 3 + k)) << x << "," << y;
      }
  }
}

TEST(ColourRuns, RotationScratchCoversTheModelsLargestFrame) {
  auto row = MakeRow(0, 64, 40);
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 16, 12);
  auto p = NewPipeline<uint8_t>(c);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->scratch.rotate.Bytes(), 0u);  // allocated by the first quarter turn
  std::vector<uint8_t> raw(16 * 12, 9), out(RotatedImageBytes(16, 12, 3, 1));
  PL_RunRaw8(p.get(), raw.data(), out.data(), nullptr, 0, 0, nullptr);
  EXPECT_EQ(p->scratch.rotate.Bytes(), 0u);
  {
    LogCapture log;
    EXPECT_EQ(PL_SetRotate(p.get(), 270), BRISOMATCAM_S_OK);
    EXPECT_EQ(PL_SetNegative(p.get(), false), BRISOMATCAM_S_OK);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"PL_SetRotate: 270", "PL_SetNegative: 0"}));
  }
  PL_RunRaw8(p.get(), raw.data(), out.data(), nullptr, 0, 0, nullptr);
  EXPECT_EQ(p->scratch.rotate.Bytes(), RotatedImageBytes(64, 40, 3, 1));
  EXPECT_EQ(PL_SetRotate(p.get(), 45), BRISOMATCAM_S_OK);  // not an angle: no rotation
  EXPECT_EQ(p->settings.flags & (kPlFlagRotate90 | kPlFlagRotate180 | kPlFlagRotate270), 0u);
  EXPECT_EQ(PL_SetRotate(p.get(), 0), BRISOMATCAM_S_FALSE);
}

TEST(ColourRuns, NegativeAndMirrorThroughTheRun) {
  auto row = MakeRow(0);
  const int32_t w = 9, h = 6;
  const auto mosaic = RandomMosaic<uint8_t>(w, h, 255, 5);
  const Geometry g{2, false, true};
  const Frame plain = RunFrame(*row, PIXELFORMAT_RAW8, kPlOutputRgb32, g, mosaic, w, h);
  const Frame turned = RunFrame<uint8_t>(*row, PIXELFORMAT_RAW8, kPlOutputRgb32, g, mosaic, w, h, [](Pipeline8& p) {
    EXPECT_EQ(PL_SetNegative(&p, true), BRISOMATCAM_S_OK);
    p.settings.mirror = FLIP_HORIZONTAL;
  });
  const size_t stride = RowStride8(w, 4);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k)  // the fourth byte is inverted and moved with its pixel
        ASSERT_EQ(turned.out8[stride * y + size_t(w - 1 - x) * 4 + k],
                  255 - plain.out8[stride * y + size_t(x) * 4 + k]);
}

}  // namespace
}  // namespace bcam::test
