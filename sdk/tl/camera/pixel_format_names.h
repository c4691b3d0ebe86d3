// The entry name a camera's "PixelFormat" enumeration gives an SDK pixel
// format, by the sensor's Bayer pattern (0 GB, 1 RG, 2 BG, 3 GR, 4
// monochrome): the inverse of the reading of those entries in TLCamXml.
#pragma once

#include <cstdint>

namespace bcam {

// Null for codes and patterns without a name. Pure, over constant tables.
const char* PixelFormatEntryName(uint8_t code, uint8_t pattern);

}  // namespace bcam
