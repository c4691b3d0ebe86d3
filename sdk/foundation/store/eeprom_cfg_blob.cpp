// The accessories' 'X','W' settings blob.
#include "foundation/store/eeprom_cfg_blob.h"

#include <bzlib.h>

#include <algorithm>

#include "foundation/log/log.h"

namespace bcam {

// Reads and writes a small compressed settings blob at EEPROM address 0. Loading checks the
// header, then the length, then the body, and fills the result only after decompression succeeds,
// so every early return gives version 0 and no bytes. Saving builds header and body in memory and
// writes them in one call, so a failed compression leaves the EEPROM untouched.
EepromCfg LoadEEPROMCfg(EepromPort& eeprom) {
  EepromCfg cfg;
  uint8_t header[kEepromCfgHeaderBytes];
  int32_t got = eeprom.read(0, header, kEepromCfgHeaderBytes);
  if (got != int32_t(kEepromCfgHeaderBytes)) {
    BCAM_LOG_DEBUG("LoadEEPROMCfg", "header, hr = %d", int(got));
    return cfg;
  }
  if (header[0] != 'X' || header[1] != 'W') {
    BCAM_LOG_DEBUG("LoadEEPROMCfg", "no blob");
    return cfg;
  }
  const uint32_t length = uint32_t(header[3]) | uint32_t(header[4]) << 8;
  // Also guards the fixed buffers below: bytes 0x7B 0x00 give 123, which with the header just fits
  // 128, while 0x2C 0x01 give 300 and are refused.
  if (length == 0 || length + kEepromCfgHeaderBytes > kEepromCfgReadLimit) {
    BCAM_LOG_DEBUG("LoadEEPROMCfg", "bad length %u", length);
    return cfg;
  }
  uint8_t body[kEepromCfgReadLimit];
  got = eeprom.read(kEepromCfgHeaderBytes, body, length);
  if (got != int32_t(length)) {
    BCAM_LOG_DEBUG("LoadEEPROMCfg", "body, hr = %d", int(got));
    return cfg;
  }
  char out[kEepromCfgReadLimit];
  // Capacity on entry, decompressed size on return. Settings longer than the buffer make bzip2
  // return an error instead of being cut.
  unsigned int outLength = sizeof(out);
  int rc = BZ2_bzBuffToBuffDecompress(out, &outLength, reinterpret_cast<char*>(body), length, 0, 0);
  if (rc != BZ_OK) {
    BCAM_LOG_DEBUG("LoadEEPROMCfg", "decompress, bz = %d", rc);
    return cfg;
  }
  cfg.version = header[2];
  cfg.bytes.assign(out, out + outLength);
  BCAM_LOG_VERBOSE("LoadEEPROMCfg", "ok, len = %u", outLength);
  return cfg;
}

void SaveEEPROMCfg(EepromPort& eeprom, uint8_t version, const void* data, uint32_t length, uint32_t maxBlob) {
  BCAM_LOG_VERBOSE("SaveEEPROMCfg", "ver = %hhu, len = %u, maxlen = %u", version, length, maxBlob);
  if (data == nullptr || length == 0 || maxBlob <= kEepromCfgHeaderBytes) {
    BCAM_LOG_ERROR("SaveEEPROMCfg", "nothing to write, len = %u, maxlen = %u", length, maxBlob);
    return;
  }
  // The body's length field has 16 bits.
  unsigned int capacity = std::min<uint32_t>(maxBlob - kEepromCfgHeaderBytes, 0xFFFF);
  std::vector<uint8_t> blob(kEepromCfgHeaderBytes + capacity);
  // Again capacity in and size out: a maxBlob of 128 leaves 123 bytes, and a larger body fails
  // with nothing written.
  unsigned int n = capacity;
  int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(blob.data() + kEepromCfgHeaderBytes), &n,
                                    static_cast<char*>(const_cast<void*>(data)), length, 9, 0, 30);
  if (rc != BZ_OK) {
    BCAM_LOG_ERROR("SaveEEPROMCfg", "compress, bz = %d", rc);
    return;
  }
  blob[0] = 'X';
  blob[1] = 'W';
  blob[2] = version;
  blob[3] = uint8_t(n);
  blob[4] = uint8_t(n >> 8);
  // Writes only the n bytes used, not the whole capacity.
  HRESULT hr = eeprom.write(0, blob.data(), kEepromCfgHeaderBytes + n);
  if (hr < 0) BCAM_LOG_ERROR("SaveEEPROMCfg", "write, hr = 0x%08x", unsigned(hr));
}

}  // namespace bcam
