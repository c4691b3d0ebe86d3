// The firmware package: a 16-byte MD5 digest of everything after it, then a
// scrambled 1024-byte header text and the scrambled section data. The MD5
// detects damaged files; it is no signature, so a package is trusted as the
// file the caller chose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brisomatcam.h"

namespace bcam {

inline constexpr uint32_t kPackageDigestSize = 16;
inline constexpr uint32_t kPackageHeaderSize = 1024;

struct FirmwarePackage {
  std::vector<uint8_t> payload;  // everything after the digest, descrambled
  std::vector<std::string> models;
  uint32_t hwLowMajor = 0, hwLowMinor = 0, hwHighMajor = 0, hwHighMinor = 0;
  uint32_t fwVersion[4] = {};
  uint32_t fwOffset = 0, fwLength = 0;
  uint32_t fpgaVersion[2] = {};
  uint32_t fpgaOffset = 0, fpgaLength = 0;
  uint32_t sensorOffset = 0, sensorLength = 0;
  bool mpfspi = false, gige = false, iic = false, spi = false;

  // A section's bytes (offset counted after the header); the header check
  // keeps every section inside the payload.
  const uint8_t* Section(uint32_t offset) const { return payload.data() + kPackageHeaderSize + offset; }
  bool HasHardwareRange() const { return hwLowMajor | hwLowMinor | hwHighMajor | hwHighMinor; }
};

// Keystream byte of payload position i; scrambling and descrambling are
// the same XOR.
uint8_t PackageKeyByte(uint32_t i);
void DescramblePayload(uint8_t* buffer, uint32_t length);

// Parses the descrambled header (at most its first 1024 bytes, up to the
// first zero byte) against a payload of `payloadLength` bytes.
bool ParsePackageHeader(const uint8_t* header, uint32_t headerBytes, uint64_t payloadLength, FirmwarePackage& out);

// A whole package file's bytes: size, digest, descramble, header.
bool LoadPackageBytes(const uint8_t* file, size_t size, FirmwarePackage& out);
bool LoadPackage(const BrisomatcamChar* path, FirmwarePackage& out);

}  // namespace bcam
