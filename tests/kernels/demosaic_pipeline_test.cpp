// Each demosaic method chosen in a pipeline's settings: the 8-bit and the
// 16-bit run deliver the kernel's result (against the references) in every
// pattern, order and orientation, and the pipeline's AHD working memory
// serves one frame after another.
#include "kernels/demosaic_run.h"
#include "kernels/demosaic/select.h"
#include "pipeline/colour_run.h"

#include <gtest/gtest.h>

namespace bcam::test {
namespace {

uint8_t g_method;

template <typename T>
Rgb<T> Delivered(const std::vector<T>& out, int32_t w, int32_t h, uint32_t ch, const Geometry& g) {
  OutFrame<T> f{uint32_t(w), uint32_t(h), ch, g.bgr, g.topDown};
  std::copy(out.begin(), out.begin() + ptrdiff_t(f.data.size()), f.data.begin());
  return f.Unpack();
}

TEST(PipelineDemosaic, EachMethodDeliversItsKernelsResult) {
  auto row = MakeRow(0);
  const int32_t w = 21, h = 13;
  const auto m8 = RandomMosaic<uint8_t>(w, h, 255, 21);
  const auto m16 = RandomMosaic<uint16_t>(w, h, 4095, 13);
  for (Kernel k : kKernels)
    for (uint8_t code = 0; code < 4; ++code)
      for (bool bgr : {false, true})
        for (bool topDown : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << Name(k) << " code " << int(code) << " bgr " << bgr << " topDown " << topDown);
          g_method = k == Kernel::Vng ? DEMOSAIC_VNG : k == Kernel::Edge ? DEMOSAIC_GRADIENT : DEMOSAIC_AHD;
          const Geometry g{code, bgr, topDown};
          const Frame f8 = RunFrame<uint8_t>(*row, PIXELFORMAT_RAW8, kPlOutputRgb32, g, m8, w, h,
                                             [](Pipeline8& p) { p.settings.videoDemosaic = g_method; });
          EXPECT_EQ(Delivered(f8.out8, w, h, 4, g).px, Reference(k, m8, w, h, code, 8).px);
          const Frame f16 = RunFrame<uint16_t>(*row, PIXELFORMAT_RAW12, kPlOutputRgb48, g, m16, w, h,
                                               [](Pipeline16& p) { p.settings.videoDemosaic = g_method; });
          EXPECT_EQ(Delivered(f16.out16, w, h, 3, g).px, Reference(k, m16, w, h, code, 12).px);
        }
}

// Frames of two sizes through one pipeline: the working memory, made for
// the model's largest width, is reused and leaves nothing behind.
TEST(PipelineDemosaic, AhdWorkingMemoryServesEveryFrame) {
  auto row = MakeRow(0, 640, 480);
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 64, 40);
  c.bayerPattern = 1;
  auto p = NewPipeline<uint8_t>(c);
  ASSERT_TRUE(p);
  p->settings.videoDemosaic = DEMOSAIC_AHD;
  const Geometry g{1, p->colorBgr != 0, p->upsideDown != 0};
  std::vector<uint8_t> out(RowStride8(64, 3) * 40);
  size_t bytes = 0;
  for (uint32_t seed = 0; seed < 3; ++seed) {
    auto m = RandomMosaic<uint8_t>(64, 40, 255, seed);
    PL_RunRaw8(p.get(), m.data(), out.data(), nullptr, 0, 0, nullptr);
    EXPECT_EQ(Delivered(out, 64, 40, 3, g).px, ReferenceAhd(m, 64, 40, 1, 8).px) << seed;
    if (seed == 0) bytes = p->scratch.ahd.Bytes();
    EXPECT_EQ(p->scratch.ahd.Bytes(), bytes);
  }
  EXPECT_EQ(p->scratch.ahd.MaxWidth(), 640u);
}

}  // namespace
}  // namespace bcam::test
