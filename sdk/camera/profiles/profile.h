// Preset profiles: the blob that holds a camera's list of preset records,
// in the configuration store (key "pgt", or "pgt@WBRGB" when white balance
// is kept as RGB gains) and in profile files.
//
// Current layout (little-endian): a 16-byte signature, the 128-byte header
// name (UTF-16, the camera's name), N records of 520 bytes, and the CRC-32
// of everything before it: 148 + N x 520 bytes. Fourteen older layouts are
// still read and converted record by record. Pure functions, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "camera/profiles/preset.h"

namespace bcam {

inline constexpr size_t kPgtSignatureBytes = 16;
inline constexpr size_t kPgtNameBytes = 128;
inline constexpr size_t kPgtFrameBytes = kPgtSignatureBytes + kPgtNameBytes + 4;  // 148
inline constexpr size_t kPgtOldFrameBytes = 84;
inline constexpr size_t kPresetNameUnits = 128;  // 127 units and a terminator

// Results of the loader.
inline constexpr int kPgtNoBlob = -1;
inline constexpr int kPgtBadBlob = -5;           // signature, size or checksum
inline constexpr int kPgtOtherModel = -6;        // another model
inline constexpr int kPgtOtherInterface = -7;    // same model over another USB speed
inline constexpr int kPgtOtherBalanceMode = -8;  // same model, other white-balance mode

// The 256-entry table of the zlib CRC-32 (reflected 0x04C11DB7), built once.
const uint32_t* Crc32Table();
uint32_t Crc32(const uint8_t* data, size_t length);

// Compares the name stored in a blob (at most `storedUnits` units, to its
// first 0) with the camera's name (NUL-terminated, at most 63 units): 0 when
// equal, -8 when equal without a trailing "@WBRGB", -7 when then equal
// without a trailing "(USB2.0)" and "(USB3.0)", else -6.
int PgtMatchModel(const char16_t* stored, size_t storedUnits, const char16_t* camera);

// Reads a blob of any layout for the camera named `cameraName`: 0 and the
// records (older layouts converted), or the loader's failure code with
// `records` left empty.
int PgtParse(const uint8_t* blob, size_t size, const char16_t* cameraName, std::vector<PresetRecord>& records);

// The blob of the current layout for `records` under the header name
// `headerName` (at most 63 units are kept).
std::vector<uint8_t> PgtBuild(const std::vector<PresetRecord>& records, const char16_t* headerName);

}  // namespace bcam
