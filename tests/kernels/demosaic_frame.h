// The output frame of one demosaic call in the pipeline's layout (3 or 4
// samples per pixel, rows padded to 4 bytes, either orientation), filled
// with a sentinel first, and read back as a top-down R,G,B image.
#pragma once

#include "kernels/demosaic/bayer.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/isa/image_rows.h"
#include "kernels/test_images.h"

#include <cstdint>
#include <vector>

namespace bcam::test {

constexpr uint16_t kFrameSentinel = 0xA5;  // fits both sample types

template <typename T>
struct OutFrame {
  uint32_t w, h, samples;
  bool bgr, topDown;
  size_t stride = PaddedRowSamples<T>(w, samples);
  std::vector<T> data = std::vector<T>(stride * h, T(kFrameSentinel));

  Rgb<T> Unpack() const {
    Rgb<T> img{w, h, std::vector<T>(size_t(w) * h * 3)};
    for (uint32_t y = 0; y < h; ++y) {
      const T* row = data.data() + size_t(topDown ? y : h - 1 - y) * stride;
      for (uint32_t x = 0; x < w; ++x)
        for (unsigned c = 0; c < 3; ++c) img.at(y, x, c) = row[x * samples + OutputIndex(BayerColour(c), bgr)];
    }
    return img;
  }
  // The fourth sample of each pixel and the row padding kept the sentinel.
  bool UntouchedOutsidePixels() const {
    for (uint32_t y = 0; y < h; ++y)
      for (size_t i = 0; i < stride; ++i) {
        const bool colour = i < size_t(w) * samples && (samples == 3 || i % 4 != 3);
        if (!colour && data[y * stride + i] != T(kFrameSentinel)) return false;
      }
    return true;
  }
};

// The processor's instruction-set levels that the vector builds can run at
// (0 plain, 1 SSE4.1, 2 AVX2), lowered by ForceLevel for one scope.
inline InstructionSet LevelSet(int level) {
  return level >= 2 ? InstructionSet::Avx2 : level == 1 ? InstructionSet::Sse41 : InstructionSet::Plain;
}
inline int TopLevel() {
  const InstructionSet machine = MachineInstructionSet();
  return machine >= InstructionSet::Avx2 ? 2 : machine >= InstructionSet::Sse41 ? 1 : 0;
}
class ForceLevel {
 public:
  explicit ForceLevel(int level) : ceiling_(LevelSet(level)) {}

 private:
  ScopedInstructionSet ceiling_;
};

}  // namespace bcam::test
