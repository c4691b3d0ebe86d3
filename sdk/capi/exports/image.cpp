// Exports of the image family: the per-camera forwarders of the table and
// the rows with their own checks, then the stand-alone image functions on
// caller-owned buffers (pixel-format names, focus measure, demosaic and mono
// conversion). A null buffer, a zero size or a size whose byte count
// overflows makes an image function write nothing.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "capi/exports/table.h"
#include "foundation/config/option_ids.h"
#include "kernels/demosaic/debayer_standalone.h"
#include "kernels/raw/mono_to_rgb.h"
#include "kernels/raw/yuv_convert.h"
#include "pipeline/statistics/clarity.h"

namespace {

constexpr uint32_t FourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// Width x height samples of up to `unit` bytes each fit in memory.
bool FrameFits(int width, int height, size_t unit) {
  if (width <= 0 || height <= 0) return false;
  size_t bytes;
  return !__builtin_mul_overflow(size_t(width), size_t(height), &bytes) &&
         !__builtin_mul_overflow(bytes, unit, &bytes) && bytes <= size_t(PTRDIFF_MAX);
}

// YUY2 (Y0, U, Y1, V) reordered into the U, Y0, V, Y1 groups of the 4:2:2
// converter.
bool Yuy2ToRgb24(int width, int height, const void* input, void* output) {
  const size_t bytes = size_t(width) * size_t(height) * 2;
  std::vector<uint8_t> uyvy;
  try {
    uyvy.resize(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto* in = static_cast<const uint8_t*>(input);
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    uyvy[i] = in[i + 1];
    uyvy[i + 1] = in[i];
  }
  bcam::Uyvy2Rgb24(uyvy.data(), static_cast<uint8_t*>(output), width, height);
  return true;
}

}  // namespace

extern "C" {

BCAM_EXPORTS_IMAGE(BCAM_DEFINE_LOGGED, BCAM_DEFINE_QUIET)

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_Demosaic(HVaskcam h, BrisomatcamDemosaicCallback callback,
                                                                  void* ctx) {
  BCAM_API_LOG("Api_put_Demosaic", "%p, %p, %p", h, (callback, ctx));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  bcam::CamOf(h)->put_Demosaic(callback, ctx);
  return BRISOMATCAM_S_OK;
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_Process(HVaskcam h, BrisomatcamProcessCallback callback,
                                                                 void* ctx) {
  BCAM_API_LOG("Api_put_Process", "%p, %p, %p", h, (callback, ctx));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  bcam::CamOf(h)->put_Process(callback, ctx);
  return BRISOMATCAM_S_OK;
}

// ---- Stand-alone image functions ----
// The name of a pixel-format code; null for 20 (the table's closing entry)
// and for every code outside 0..19.
BRISOMATCAM_API const char* BRISOMATCAM_CALL Brisomatcam_get_PixelFormatName(int format) {
  if (format < 0 || format >= int(bcam::PIXELFORMAT_COUNT)) return nullptr;
  return bcam::kPixelFormatNames[format];
}

BRISOMATCAM_API double BRISOMATCAM_CALL Brisomatcam_calc_ClarityFactorV2(const void* image, int bits, unsigned width,
                                                                         unsigned height, unsigned x, unsigned y,
                                                                         unsigned rectWidth, unsigned rectHeight) {
  return bcam::CalcClarityFactor(image, bits, width, height, x, y, rectWidth, rectHeight);
}

// Over the centre rectangle of a fifth of the width and height.
BRISOMATCAM_API double BRISOMATCAM_CALL Brisomatcam_calc_ClarityFactor(const void* image, int bits, unsigned width,
                                                                       unsigned height) {
  const unsigned w = width / 5, h = height / 5;
  return bcam::CalcClarityFactor(image, bits, width, height, (width - w) / 2, (height - h) / 2, w, h);
}

BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_deBayerV2(unsigned fourcc, int width, int height, const void* input,
                                                            void* output, unsigned char inBits, unsigned char outBits) {
  static constexpr const char* kName = "Brisomatcam_deBayerV2";
  if (input == nullptr || output == nullptr || !FrameFits(width, height, 8)) {
    BCAM_LOG_DEBUG(kName, "bad frame, %p, %p, %d, %d", input, output, width, height);
    return;
  }
  bool done;
  if (fourcc == FourCC("YUY2") || fourcc == FourCC("YUYV"))
    done = Yuy2ToRgb24(width, height, input, output);
  else if (fourcc == FourCC("MONO") || fourcc == FourCC("YYYY"))
    done = bcam::MonoToRgb(width, height, input, output, inBits, outBits);
  else
    done = bcam::DeBayer(fourcc, width, height, input, output, inBits, outBits) != bcam::kDeBayerRefused;
  if (!done) BCAM_LOG_DEBUG(kName, "unsupported, 0x%08x, %u, %u", fourcc, unsigned(inBits), unsigned(outBits));
}

BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_deBayer(unsigned fourcc, int width, int height, const void* input,
                                                          void* output, unsigned char bits) {
  Brisomatcam_deBayerV2(fourcc, width, height, input, output, bits, 24);
}

}  // extern "C"
