#include "tl/camera/pixel_format_names.h"

#include <cstddef>
#include <iterator>

namespace bcam {
namespace {

// Rows by code 0..19; columns by pattern 0..4. Codes 14 to 18 (the HDR
// formats) have one name for every pattern.
constexpr const char* kPixelFormatEntryNames[20][5] = {
    {"BayerGB8", "BayerRG8", "BayerBG8", "BayerGR8", "Mono8"},
    {"BayerGB10", "BayerRG10", "BayerBG10", "BayerGR10", "Mono10"},
    {"BayerGB12", "BayerRG12", "BayerBG12", "BayerGR12", "Mono12"},
    {"BayerGB14", "BayerRG14", "BayerBG14", "BayerGR14", "Mono14"},
    {"BayerGB16", "BayerRG16", "BayerBG16", "BayerGR16", "Mono16"},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {"BayerGB12Packed", "BayerRG12Packed", "BayerBG12Packed", "BayerGR12Packed", "Mono12Packed"},
    {},
    {"HDR8HL", "HDR8HL", "HDR8HL", "HDR8HL", "HDR8HL"},
    {"HDR10HL", "HDR10HL", "HDR10HL", "HDR10HL", "HDR10HL"},
    {"HDR11HL", "HDR11HL", "HDR11HL", "HDR11HL", "HDR11HL"},
    {"HDR12HL", "HDR12HL", "HDR12HL", "HDR12HL", "HDR12HL"},
    {"HDR14HL", "HDR14HL", "HDR14HL", "HDR14HL", "HDR14HL"},
    {"BayerGB10Packed", "BayerRG10Packed", "BayerBG10Packed", "BayerGR10Packed", "Mono10Packed"},
};

}  // namespace

const char* PixelFormatEntryName(uint8_t code, uint8_t pattern) {
  if (code >= std::size(kPixelFormatEntryNames) || pattern >= std::size(kPixelFormatEntryNames[0])) return nullptr;
  return kPixelFormatEntryNames[code][pattern];
}

}  // namespace bcam
