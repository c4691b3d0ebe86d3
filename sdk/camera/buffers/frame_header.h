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

#include "brisomatcam.h"

namespace bcam {

// Bits of FrameHeader::flag (the public BRISOMATCAM_FRAMEINFO_FLAG_* bits).
enum : uint32_t {
  FRAME_FLAG_SEQ = BRISOMATCAM_FRAMEINFO_FLAG_SEQ,
  FRAME_FLAG_TIMESTAMP = BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP,
  FRAME_FLAG_CHUNK_B = BRISOMATCAM_FRAMEINFO_FLAG_CHUNKB,
  FRAME_FLAG_CHUNK_C = BRISOMATCAM_FRAMEINFO_FLAG_CHUNKC,
  FRAME_FLAG_CHUNK_D = BRISOMATCAM_FRAMEINFO_FLAG_CHUNKD,
  FRAME_FLAG_CHUNK_A = BRISOMATCAM_FRAMEINFO_FLAG_CHUNKA,
  FRAME_FLAG_POSITION = BRISOMATCAM_FRAMEINFO_FLAG_GPS,  // utcstart .. satellite
  FRAME_FLAG_FOCUS = BRISOMATCAM_FRAMEINFO_FLAG_FV_LUM,  // fv and lum
  FRAME_FLAG_CHUNK_EFG = BRISOMATCAM_FRAMEINFO_FLAG_CHUNKEFG,
  FRAME_FLAG_STILL = BRISOMATCAM_FRAMEINFO_FLAG_STILL,
};

// The header is the public record VaskcamFrameHeader: one definition for the
// SDK and its callers. The assertions below pin its layout and prove that
// each public frame-information record is a prefix of it.
using FrameHeader = VaskcamFrameHeader;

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

// Each public record is exactly the header's prefix of its size.
static_assert(sizeof(VaskcamFrameInfoV2) == FRAME_INFO_V2_SIZE);
static_assert(sizeof(VaskcamFrameInfoV3) == FRAME_INFO_V3_SIZE);
static_assert(sizeof(VaskcamFrameInfoV4) == 104 && alignof(VaskcamFrameInfoV4) == 8);
static_assert(offsetof(VaskcamFrameInfoV2, timestamp) == offsetof(FrameHeader, timestamp));
static_assert(offsetof(VaskcamFrameInfoV3, reserved36) == offsetof(FrameHeader, reserved36));
static_assert(offsetof(VaskcamFrameInfoV4, reserved102) == offsetof(FrameHeader, reserved102));
static_assert(offsetof(VaskcamFrameInfoV4, satellite) == offsetof(FrameHeader, satellite));

}  // namespace bcam
