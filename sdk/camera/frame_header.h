// The 112-byte frame header every delivered frame carries.
//
// Its prefixes are the public frame-information records: 24 bytes (V2:
// width to timestamp), 40 bytes (V3: up to the reserved word at 36) and
// 104 bytes (V4: up to the reserved half-word at 102). The pull functions
// copy exactly one prefix; DllPullImageExt and the third push-callback form
// get the whole header. Little-endian; a field whose flag bit is clear holds
// whatever was left there (zero after a clear).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// Bits of FrameHeader::flag.
enum : uint32_t {
  FRAME_FLAG_SEQ = 0x1,
  FRAME_FLAG_TIMESTAMP = 0x2,
  FRAME_FLAG_CHUNK_B = 0x4,
  FRAME_FLAG_CHUNK_C = 0x8,
  FRAME_FLAG_CHUNK_D = 0x10,
  FRAME_FLAG_CHUNK_A = 0x20,
  FRAME_FLAG_POSITION = 0x40,  // utcstart .. satellite
  FRAME_FLAG_FOCUS = 0x80,     // fv and lum
  FRAME_FLAG_CHUNK_EFG = 0x100,
  FRAME_FLAG_STILL = 0x8000,
};

struct FrameHeader {
  uint32_t width;      // 0: delivered width in pixels
  uint32_t height;     // 4
  uint32_t flag;       // 8: FRAME_FLAG_*
  uint32_t seq;        // 12: sequence number reported by the camera
  uint64_t timestamp;  // 16: microseconds of the camera's clock
  // ---- end of the V2 prefix (24 bytes)
  uint32_t chunkA;     // 24
  uint32_t chunkB;     // 28
  uint16_t chunkC;     // 32
  uint16_t chunkD;     // 34
  uint32_t reserved36; // 36
  // ---- end of the V3 prefix (40 bytes)
  uint32_t reserved40; // 40
  uint32_t lum;        // 44: luminance
  uint64_t fv;         // 48: focus value
  uint64_t chunkE;     // 56
  uint32_t chunkF;     // 64
  uint32_t chunkG;     // 68
  uint64_t utcstart;   // 72: exposure start, ns since 1970-01-01 UTC
  uint64_t utcend;     // 80: exposure end
  int32_t longitude;   // 88: millionths of a degree, east positive
  int32_t latitude;    // 92: millionths of a degree, north positive
  int32_t altitude;    // 96: millimetres
  uint16_t satellite;  // 100: number of satellites
  uint16_t reserved102;  // 102
  // ---- end of the V4 prefix (104 bytes)
  uint32_t chunkH;     // 104: only in the full header
  uint32_t chunkI;     // 108
};

inline constexpr size_t FRAME_INFO_V2_SIZE = 24;
inline constexpr size_t FRAME_INFO_V3_SIZE = 40;
inline constexpr size_t FRAME_INFO_V4_SIZE = 104;
inline constexpr size_t FRAME_HEADER_SIZE = 112;

static_assert(sizeof(FrameHeader) == FRAME_HEADER_SIZE);
static_assert(alignof(FrameHeader) == 8);
static_assert(offsetof(FrameHeader, width) == 0);
static_assert(offsetof(FrameHeader, height) == 4);
static_assert(offsetof(FrameHeader, flag) == 8);
static_assert(offsetof(FrameHeader, seq) == 12);
static_assert(offsetof(FrameHeader, timestamp) == 16);
static_assert(offsetof(FrameHeader, chunkA) == FRAME_INFO_V2_SIZE);
static_assert(offsetof(FrameHeader, chunkB) == 28);
static_assert(offsetof(FrameHeader, chunkC) == 32);
static_assert(offsetof(FrameHeader, chunkD) == 34);
static_assert(offsetof(FrameHeader, reserved36) == 36);
static_assert(offsetof(FrameHeader, reserved40) == FRAME_INFO_V3_SIZE);
static_assert(offsetof(FrameHeader, lum) == 44);
static_assert(offsetof(FrameHeader, fv) == 48);
static_assert(offsetof(FrameHeader, chunkE) == 56);
static_assert(offsetof(FrameHeader, chunkF) == 64);
static_assert(offsetof(FrameHeader, chunkG) == 68);
static_assert(offsetof(FrameHeader, utcstart) == 72);
static_assert(offsetof(FrameHeader, utcend) == 80);
static_assert(offsetof(FrameHeader, longitude) == 88);
static_assert(offsetof(FrameHeader, latitude) == 92);
static_assert(offsetof(FrameHeader, altitude) == 96);
static_assert(offsetof(FrameHeader, satellite) == 100);
static_assert(offsetof(FrameHeader, reserved102) == 102);
static_assert(offsetof(FrameHeader, chunkH) == FRAME_INFO_V4_SIZE);
static_assert(offsetof(FrameHeader, chunkI) == 108);

}  // namespace bcam
