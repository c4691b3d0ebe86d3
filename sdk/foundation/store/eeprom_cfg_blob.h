// The 'X','W' settings blob that a small accessory keeps at EEPROM address 0.
//
// Layout, little-endian:
//   0  'X' 'W'   2  version   3  L = body length (16 bits)   5  L bytes of
// bzip2 (block size 9, work factor 30). No checksum. The blob carries no
// meaning of its own: each accessory decides what its settings bytes are.
//
// A blob is read back only when 1 <= L <= 123 (the whole blob within 128
// bytes) and its body decompresses to at most 128 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/store/implcfg_eeprom.h"

namespace bcam {

struct EepromCfg {
  uint8_t version = 0;         // 0 when nothing valid was found
  std::vector<uint8_t> bytes;  // the settings; empty when nothing valid was found
};

constexpr uint32_t kEepromCfgHeaderBytes = 5;
constexpr uint32_t kEepromCfgReadLimit = 128;  // blob bytes read back, and settings bytes

// The blob at address 0 of `eeprom`; version 0 and no bytes for an erased or
// foreign EEPROM, a short read, a length out of range or a body that is not
// one bzip2 stream of at most 128 bytes.
EepromCfg LoadEEPROMCfg(EepromPort& eeprom);

// Compresses `length` bytes of `data` into a blob of at most `maxBlob` bytes
// and writes it at address 0. Nothing is written when the body does not fit;
// a failed write is logged, not reported.
void SaveEEPROMCfg(EepromPort& eeprom, uint8_t version, const void* data, uint32_t length, uint32_t maxBlob);

}  // namespace bcam
