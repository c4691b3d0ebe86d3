// A colour frame through a new pipeline with the built-in kernels, shared by
// the pipeline tests and the comparisons with OpenCV.
#pragma once

#include <vector>

#include "pipeline/pipeline_fixture.h"

namespace bcam::test {

constexpr uint8_t kSentinel8 = 0xA5;
constexpr uint16_t kSentinel16 = 0xA5A5;

struct Frame {
  std::vector<uint8_t> out8;
  std::vector<uint16_t> out16;
};

struct Geometry {
  uint8_t code;
  bool bgr;
  bool topDown;
};

// One mosaic through a new pipeline of the model: the 8-bit run for RAW8,
// the 16-bit run otherwise; the output image(s) the output code asks for,
// filled with a sentinel first and sized for a rotation.
template <class T>
Frame RunFrame(const ModelRow& row, uint8_t format, uint32_t output, const Geometry& g, std::vector<T> mosaic,
               int32_t w, int32_t h, void (*setup)(Pipeline<T>&) = nullptr) {
  PLConfigTV7 c = MakeConfig(row, format, output, w, h);
  c.bayerPattern = g.code;
  c.colorBgr = g.bgr;
  c.upsideDown = g.topDown;
  auto p = NewPipeline<T>(c);
  EXPECT_TRUE(p);
  Frame f;
  if (!p) return f;
  if (setup) setup(*p);
  const uint32_t ch = OutputChannels(output);
  const size_t bytes = RotatedImageBytes(uint32_t(w), uint32_t(h), ch, IsOutput16(output) ? 2 : 1);
  if (IsOutput16(output))
    f.out16.assign(bytes / 2, kSentinel16);
  else
    f.out8.assign(bytes, kSentinel8);
  if constexpr (sizeof(T) == 1) {
    PL_RunRaw8(p.get(), mosaic.data(), f.out8.data(), nullptr, 0, 0, nullptr);
  } else {
    PL_RunRaw16(p.get(), mosaic.data(), f.out8.empty() ? nullptr : f.out8.data(),
                f.out16.empty() ? nullptr : f.out16.data(), nullptr, 0, 0, nullptr);
  }
  return f;
}

}  // namespace bcam::test
