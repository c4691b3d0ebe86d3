// Flag bits a GigE camera description carries beyond the model flags of
// model_flags.h: the network-camera bits of the model flag word and the
// extra flag word `flags2`, and the table of pixel formats by model flag.
#pragma once

#include <cstdint>

#include "foundation/models/flags.h"

namespace bcam {

// Network-camera kind (bits 45 to 48 of the model flag word; a camera
// without any of them gets bit 45). Bits 46 and 47 also choose the stream
// socket buffer sizes; bit 48 makes the camera stream over four sockets.
inline constexpr uint64_t MODEL_FLAG_GIGE = ModelBit(45);
inline constexpr uint64_t MODEL_FLAG_GIGE_LINK46 = ModelBit(46);
inline constexpr uint64_t MODEL_FLAG_GIGE_LINK47 = ModelBit(47);
inline constexpr uint64_t MODEL_FLAG_GIGE_FOUR_SOCKETS = ModelBit(48);
static_assert((MODEL_FLAG_GIGE | MODEL_FLAG_GIGE_LINK46 | MODEL_FLAG_GIGE_LINK47 | MODEL_FLAG_GIGE_FOUR_SOCKETS) ==
              MODEL_FLAGS_NETWORK);

// Bits of `flags2`.
enum : uint32_t {
  GIGE_FLAG2_CURVE = 0x1,
  GIGE_FLAG2_HW_DEFECT_RESET = 0x40,  // set for "ghopto" cameras (model bit 56)
  GIGE_FLAG2_LARGE_PACKETS = 0x100,   // the large-packet ladder
  GIGE_FLAG2_MULTI_RANGE = 0x200,     // takes multi-range resend requests
};

// A pixel format a camera offers through a bit of its model flag word.
struct GigePixelFormatFlag {
  uint64_t mask;
  uint8_t code;  // ePixelFormat
};

inline constexpr GigePixelFormatFlag kGigePixelFormatFlags[] = {
    {MODEL_FLAG_RAW8, 0},       {MODEL_FLAG_RAW10, 1},  {MODEL_FLAG_RAW12, 2},      {MODEL_FLAG_RAW14, 3},
    {MODEL_FLAG_RAW16, 4},      {MODEL_FLAG_YUV411, 5}, {MODEL_FLAG_VUYY, 6},       {MODEL_FLAG_YUV444, 7},
    {MODEL_FLAG_RGB888, 8},     {MODEL_FLAG_GMCY8, 9},  {MODEL_FLAG_GMCY12, 10},    {MODEL_FLAG_UYVY, 11},
    {MODEL_FLAG_RAW12PACK, 12}, {MODEL_FLAG_RAW11, 13}, {MODEL_FLAG_RAW10PACK, 19},
};
static_assert(sizeof kGigePixelFormatFlags / sizeof kGigePixelFormatFlags[0] == 15);

}  // namespace bcam
