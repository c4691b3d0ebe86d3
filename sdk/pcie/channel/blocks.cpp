/*
 * Builds the request blocks byte by byte in zero-filled buffers and checks what comes back. A
 * register block gets its header first, then its count or data, and is sealed last, because the
 * checksums cover those bytes. FPGA blocks skip the sealing.
 */
#include "pcie/channel/blocks.h"

#include <cstring>

namespace bcam::pcie {

namespace {

void PutBe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

void PutBe32(uint8_t* p, uint32_t v) {
  PutBe16(p, uint16_t(v >> 16));
  PutBe16(p + 2, uint16_t(v));
}

// The 16 bytes every register request starts with (checksums still zero).
void RequestHeader(uint8_t* block, uint16_t command, uint16_t length, uint16_t requestId, uint32_t address) {
  block[0] = 0x01;
  PutBe16(block + 8, kFlagWord);
  PutBe16(block + 10, command);
  PutBe16(block + 12, length);
  PutBe16(block + 14, requestId);
  // Bytes 16-19, the upper half of the 64-bit address, keep the zeros of the fresh buffer.
  PutBe32(block + 20, address);
}

}  // namespace

// The carries are folded back in at the end: FF FF 00 02 totals 0x10001, which folds to 0x0002.
// The 32-bit total has room for 65536 words.
uint16_t OnesComplementSum(const uint8_t* bytes, size_t count, uint16_t sum) {
  uint32_t total = sum;
  size_t i = 0;
  for (; i + 1 < count; i += 2) total += uint32_t(bytes[i]) << 8 | bytes[i + 1];
  if (i < count) total += uint32_t(bytes[i]) << 8;
  while (total >> 16) total = (total & 0xFFFF) + (total >> 16);
  return uint16_t(total);
}

// Needs at least 16 bytes, else `length - 16` wraps. The SCD continues from the CCD's sum before
// it is complemented.
void SealBlock(uint8_t* block, size_t length) {
  const uint16_t ccd = OnesComplementSum(block + 8, 8);
  PutBe16(block + 2, uint16_t(~ccd));
  PutBe16(block + 4, uint16_t(~OnesComplementSum(block + 16, length - 16, ccd)));
}

bool BlockSealed(const uint8_t* block, size_t length) {
  if (length < 16) return false;
  const uint16_t ccd = OnesComplementSum(block + 8, 8);
  const uint16_t scd = OnesComplementSum(block + 16, length - 16, ccd);
  return (uint16_t(block[2] << 8 | block[3]) == uint16_t(~ccd)) &&
         (uint16_t(block[4] << 8 | block[5]) == uint16_t(~scd));
}

std::vector<uint8_t> ReadBlock(uint16_t requestId, uint32_t address, uint16_t count) {
  std::vector<uint8_t> block(kReadBlockBytes, 0);
  // 12 is 8 address bytes, 2 reserved and 2 of count.
  RequestHeader(block.data(), kCommandReadMem, 12, requestId, address);
  PutBe16(block.data() + 26, count);
  SealBlock(block.data(), block.size());
  return block;
}

std::vector<uint8_t> WriteBlock(uint16_t requestId, uint32_t address, const uint8_t* data, size_t count) {
  std::vector<uint8_t> block(kWriteHeaderBytes + count, 0);
  // The cast keeps 16 bits, so the caller must bound `count`, as WriteRegister does.
  RequestHeader(block.data(), kCommandWriteMem, uint16_t(count + 8), requestId, address);
  if (count) std::memcpy(block.data() + kWriteHeaderBytes, data, count);
  SealBlock(block.data(), block.size());
  return block;
}

std::vector<uint8_t> FpgaBlock(uint8_t code, const uint8_t (&params)[12]) {
  std::vector<uint8_t> block(kFpgaBlockBytes, 0);
  block[0] = 0x05;
  block[1] = 0x05;
  block[8] = 0x40;
  block[9] = 0x01;
  block[10] = 0xA0;
  block[11] = code;
  block[13] = 0x0C;
  std::memcpy(block.data() + 16, params, sizeof params);
  return block;
}

// Comparing the id keeps the acknowledge of an earlier request from ending this wait.
bool IsAck(const uint8_t (&word)[4], uint16_t requestId) {
  return word[0] == 0xAA && word[1] == 0xAA && word[2] == uint8_t(requestId >> 8) && word[3] == uint8_t(requestId);
}

}  // namespace bcam::pcie
