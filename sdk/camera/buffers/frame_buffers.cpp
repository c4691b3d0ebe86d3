#include "camera/buffers/frame_buffers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace bcam {

namespace {
// Frame memory starts on a 256-byte boundary on Windows, 1024 on Linux.
#if defined(_WIN32)
constexpr std::align_val_t kFrameAlign{256};
#else
constexpr std::align_val_t kFrameAlign{1024};
#endif
}  // namespace

uint8_t* AllocFrame(size_t bytes) { return static_cast<uint8_t*>(::operator new(bytes, kFrameAlign, std::nothrow)); }

void FreeFrame(uint8_t* p) {
  if (p) ::operator delete(p, kFrameAlign);
}

uint32_t FrontBufferBytes(const FrontBufferSizeInput& in) {
  const uint64_t B = PixelFormatBytes(in.format);
  const uint64_t M = in.maxFrameBytes;
  const uint64_t w0h0 = uint64_t(in.width0) * in.height0;
  uint64_t w = in.width, h = in.height;
  FrontSizeForm form = FrontSizeForm::Plain;
  for (const FrontSizeRule& rule : kFrontSizeRules) {
    if (rule.anyOfFlags == 0 || (in.modelFlags & rule.anyOfFlags) != 0) {
      form = rule.form;
      break;
    }
  }
  uint64_t size = M;
  switch (form) {
    case FrontSizeForm::Binned:
      w = BinnedDimension(in.width, in.binH);
      h = BinnedDimension(in.height, in.binV);
      size = (w * h + 8192) * B;
      break;
    case FrontSizeForm::ExactIfMax3:
      if (M == (w0h0 + 8192) * 3) size = (w * h + 8192) * B;
      break;
    case FrontSizeForm::ExactIfMax2:
      if (M == 2 * w0h0 + 16384) size = (w * h + 8192) * B;
      break;
    case FrontSizeForm::Plain:
      if (in.resolution != 0 && M == w0h0 + 8192) size = w * h + 8192;
      break;
  }
  return static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

void ClearRowPadding(uint8_t* image, uint32_t width, uint32_t height, uint32_t bits) {
  if (image == nullptr) return;
  const size_t pixels = (size_t(width) * bits + 7) / 8, stride = RowStride(width, bits);
  if (pixels >= stride) return;
  for (uint32_t y = 0; y < height; ++y) std::memset(image + y * stride + pixels, 0, stride - pixels);
}

void ClearFourthSamples(uint8_t* image, uint32_t width, uint32_t height, uint32_t sampleBytes) {
  if (image == nullptr) return;
  const size_t stride = RowStride(width, 32 * sampleBytes), pixel = 4 * size_t(sampleBytes);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* p = image + y * stride + 3 * sampleBytes;
    for (uint32_t x = 0; x < width; ++x, p += pixel) std::memset(p, 0, sampleBytes);
  }
}

uint32_t BackBufferBytes(uint32_t w, uint32_t h, uint32_t bits) {
  const uint64_t a = uint64_t(RowStride(w, bits)) * h;
  const uint64_t b = uint64_t(RowStride(h, bits)) * w;
  return static_cast<uint32_t>(std::min<uint64_t>(std::max(a, b), 0xFFFFFFFFu));
}

}  // namespace bcam
