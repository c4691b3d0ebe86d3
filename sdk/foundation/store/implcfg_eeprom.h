// EEPROM form of the configuration store.
//
// The store reaches the EEPROM only through the camera object's user-area
// access (`read_EEPROM`/`write_EEPROM`): on USB cameras those add the offset
// of the user area (192 bytes), so the blob never overlaps the device's own
// records.
//
// Blob at the configured address, little-endian:
//   0  "CFBZ"   4  n = compressed length   8  ini text length   12  n bytes
// of bzip2 (block size 9, work factor 30). Both lengths are 1..65535.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brisomatcam.h"

namespace bcam {

class EepromPort {
 public:
  virtual ~EepromPort() = default;
  // Bytes read (0..len), or a failure code (negative).
  virtual int32_t read(uint32_t addr, void* buf, uint32_t len) = 0;
  virtual HRESULT write(uint32_t addr, const void* data, uint32_t len) = 0;
  // Bytes of the user area; 0 when the device does not tell.
  virtual uint32_t size() = 0;
};

constexpr uint32_t kCfbzHeaderBytes = 12;
constexpr uint32_t kCfbzMaxLength = 65535;

// The blob of `ini`; empty when the text is empty, too long, or does not
// compress within the length limit.
std::vector<uint8_t> EncodeCfbz(std::string_view ini);

// Reads the blob at `addr` and returns its ini text; false (logged under
// "init_eeprom") for a bad header, a length out of range, a short read or a
// body that does not decompress to exactly the stated length.
bool ReadCfbz(EepromPort& eeprom, uint32_t addr, std::string& ini);

}  // namespace bcam
