// Pixel-format facts of the camera object: the supported formats, the raw
// frames' FourCC and bit depth, the deep-format flag.
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "kernels/demosaic/bayer.h"

namespace bcam {

namespace {

// Per pixel-format code: the bit depth reported for its frames, whether it
// is a Bayer/mono raw format, whether its samples are deeper than 8 bits,
// and the FourCC of the non-raw formats (0: none).
struct FormatFacts {
  uint8_t depth;
  bool raw;
  bool deep;
  const char* fourcc;
};
constexpr FormatFacts kFormats[] = {
    {8, true, false, nullptr},   // 0 RAW8
    {10, true, true, nullptr},   // 1 RAW10
    {12, true, true, nullptr},   // 2 RAW12
    {14, true, true, nullptr},   // 3 RAW14
    {16, true, true, nullptr},   // 4 RAW16
    {12, false, false, "Y411"},  // 5 YUV411
    {16, false, false, "VUYY"},  // 6 VUYY
    {24, false, false, "Y444"},  // 7 YUV444
    {24, false, false, "RGB8"},  // 8 RGB888
    {8, false, false, "RGGB"},   // 9 GMCY8
    {12, false, true, "RGGB"},   // 10 GMCY12
    {12, false, false, "UYVY"},  // 11 UYVY
    {12, true, true, nullptr},   // 12 RAW12PACK
    {11, true, true, nullptr},   // 13 RAW11
    {16, true, true, nullptr},   // 14 HDR8HL
    {16, true, true, nullptr},   // 15 HDR10HL
    {16, true, true, nullptr},   // 16 HDR11HL
    {16, true, true, nullptr},   // 17 HDR12HL
    {16, true, true, nullptr},   // 18 HDR14HL
    {10, true, true, nullptr},   // 19 RAW10PACK
};
constexpr unsigned kFormatCodes = sizeof kFormats / sizeof kFormats[0];

// Bayer order seen from the frame origin, by pattern code.
constexpr const char* kBayerOrder[4] = {"GBRG", "RGGB", "BGGR", "GRBG"};

// Four characters packed little-endian (the first in the lowest byte).
uint32_t Pack(const char* text) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::get_BitDepth(int* deep) {  // 76
  if (deep == nullptr) return BRISOMATCAM_E_POINTER;
  const uint8_t f = layer_->pixelFormat;
  *deep = f < kFormatCodes && kFormats[f].deep ? 1 : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_RawFormat(unsigned* fourcc, unsigned* bitdepth) {  // 137
  const uint8_t f = layer_->pixelFormat;
  uint32_t code = 0;
  if (model_->flag & MODEL_FLAG_MONO) {
    code = Pack("YYYY");
  } else if (f < kFormatCodes && kFormats[f].raw) {
    const uint8_t cell = BayerShift(Row().bayer, 0, 0);
    code = Pack(cell < 4 ? kBayerOrder[cell] : "YYYY");
  } else if (f < kFormatCodes && kFormats[f].fourcc != nullptr) {
    code = Pack(kFormats[f].fourcc);
  }
  if (code == 0) return BRISOMATCAM_E_UNEXPECTED;
  if (fourcc != nullptr) *fourcc = code;
  if (bitdepth != nullptr) *bitdepth = f < kFormatCodes ? kFormats[f].depth : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_PixelFormatSupport(signed char index, int* format) {  // 146
  if (format == nullptr) return BRISOMATCAM_E_POINTER;
  if (index == -1) {
    *format = layer_->formatCount;
    return BRISOMATCAM_S_OK;
  }
  if (index < 0) return BRISOMATCAM_E_INVALIDARG;
  int seen = 0;
  for (unsigned code = 0; code < kFormatCodes; ++code) {
    if (!layer_->formatOffered[code]) continue;
    if (seen++ == index) {
      *format = static_cast<int>(code);
      return BRISOMATCAM_S_OK;
    }
  }
  return BRISOMATCAM_E_INVALIDARG;
}

}  // namespace bcam
