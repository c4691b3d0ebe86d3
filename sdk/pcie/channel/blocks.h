// The blocks a grabber channel writes to its command area and the words it
// reads back, byte for byte. All fields are big-endian.
//
// A register request is an 8-byte prefix (preamble 01 00, the CCD and SCD
// checksums, channel 0), the flag word 0x4001, the command, the length of
// what follows byte 16 and the request id, then the 64-bit address and
// either the count to read (16 bits after two reserved bytes) or the data.
// The checksums are ones' complement sums of 16-bit words (RFC 1071): the
// CCD over bytes 8-15, the SCD continuing over bytes 16 to the end (an odd
// last byte counts as a word with a zero after it; that zero is not sent).
// An FPGA block is 05 05, six zeros, 40 01 A0, the command code, 00 0C,
// two zeros and 12 parameter bytes, without checksum or acknowledge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bcam::pcie {

// Offsets in the channel's register file (or window).
inline constexpr uint32_t kReplyArea = 0x00000;
inline constexpr uint32_t kReadAck = 0x06000;
inline constexpr uint32_t kCommandArea = 0x10000;
inline constexpr uint32_t kWriteAck = 0x16000;
inline constexpr uint32_t kWindowBytes = 0x20000;

inline constexpr size_t kReadBlockBytes = 28;
inline constexpr size_t kWriteHeaderBytes = 24;
inline constexpr size_t kFpgaBlockBytes = 28;
inline constexpr size_t kReplyHeaderBytes = 16;
// The largest counts the 16-bit fields carry.
inline constexpr uint32_t kMaxReadBytes = 0xFFFF;
inline constexpr uint32_t kMaxWriteBytes = 0xFFFF - 24;

inline constexpr uint16_t kCommandReadMem = 0x0800;
inline constexpr uint16_t kCommandWriteMem = 0x0802;
inline constexpr uint16_t kFlagWord = 0x4001;

// FPGA command codes.
inline constexpr uint8_t kFpgaMode = 0;
inline constexpr uint8_t kFpgaStreamEnd = 12;
inline constexpr uint8_t kFpgaStreamStart = 14;
// The parameter bytes of a bare FPGA command.
inline constexpr uint8_t kFpgaCommandParams[12] = {0x01, 0x08, 0x0A, 0x08, 0x00, 0x08, 0, 0, 0, 0, 0, 0};

// The running ones' complement sum of big-endian words of `bytes` added to
// `sum` (folded to 16 bits); an odd count pads the last byte with a zero.
uint16_t OnesComplementSum(const uint8_t* bytes, size_t count, uint16_t sum = 0);
// Writes the CCD and SCD checksums of a register request block in place.
void SealBlock(uint8_t* block, size_t length);
// True when both checksums of a register request block match.
bool BlockSealed(const uint8_t* block, size_t length);

// The register request blocks.
std::vector<uint8_t> ReadBlock(uint16_t requestId, uint32_t address, uint16_t count);
std::vector<uint8_t> WriteBlock(uint16_t requestId, uint32_t address, const uint8_t* data, size_t count);
// An FPGA command block with its 12 parameter bytes.
std::vector<uint8_t> FpgaBlock(uint8_t code, const uint8_t (&params)[12]);

// The acknowledge word of a request id: AA AA, then the id.
bool IsAck(const uint8_t (&word)[4], uint16_t requestId);
// Bytes of the reply area a read of `count` data bytes takes: the header and
// the data in whole 32-bit words.
inline uint32_t ReplyBytes(uint32_t count) { return (count + 19) & ~3u; }

}  // namespace bcam::pcie
