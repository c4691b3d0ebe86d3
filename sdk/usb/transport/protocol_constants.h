// Values the camera firmware and the host share and that nothing else fixes:
// the masks of the session key, the answer functions and request-code sets of
// the device checks. Host code and the simulated firmware both include this
// header; each side implements the arithmetic on its own.
//
// These are obfuscation constants, not secrets in any cryptographic sense,
// but they are never written to a log.
#pragma once

#include <cstdint>

namespace bcam::usbproto {

// Session key: key = swap16(rotl16(S ^ kSessionMask1, 4) ^ kSessionMask2).
inline constexpr uint16_t kSessionMask1 = 0x5A3C;
inline constexpr uint16_t kSessionMask2 = 0xC1E7;

// Ready byte of the plain readiness check (request 0x16, first answer byte).
inline constexpr uint8_t kCheckSelfReady = 8;

// Challenge words of the C2630 readiness check, for challenge c and session S
// (16-bit arithmetic, little-endian words in the 4-byte answer):
//   word0 = rotl16(c ^ kC2630Word0Mask, 5) ^ S
//   word1 = (c + S) ^ kC2630Word1Mask
inline constexpr uint16_t kC2630Word0Mask = 0x9E37;
inline constexpr uint16_t kC2630Word1Mask = 0x7F4A;

// Answer mixer of the 16-byte check. Two passes p = 0, 1 over the bytes b:
//   d = kMixSalt[p] ^ (sum of the 16 input bytes of the pass, mod 256)
//   out[kMixPermutation[i]] = rotl8(b[i] ^ kMixMask[p][i] ^ d, (i & 7)) + i*kMixStep
// (8-bit arithmetic); the second pass runs on the output of the first.
inline constexpr uint8_t kMixPermutation[16] = {7, 12, 3, 14, 0, 9, 5, 10, 15, 2, 11, 6, 1, 13, 4, 8};
inline constexpr uint8_t kMixMask[2][16] = {
    {0x3B, 0xA1, 0x5E, 0x07, 0xC4, 0x92, 0x6D, 0xF0, 0x18, 0x8B, 0x27, 0xE6, 0x4F, 0xB5, 0x71, 0xDC},
    {0xE2, 0x4C, 0x97, 0x1A, 0x68, 0xF3, 0x25, 0xBE, 0x81, 0x0D, 0xD6, 0x5B, 0xA9, 0x34, 0xC7, 0x7E}};
inline constexpr uint8_t kMixSalt[2] = {0x6B, 0xD1};
inline constexpr uint8_t kMixStep = 0x1D;

// The C2630 answer routine: a 17-byte key is built at run time as
//   key[i] = kC2630KeySeed[i] ^ (uint8_t)(i * 0x35 + 0x11)
// and out[i] = (b[(i * 5 + 3) & 15] ^ key[i]) + key[16] + i, then
// out[i] ^= out[(i + 15) & 15] for i = 1..15 in order (8-bit arithmetic).
inline constexpr uint8_t kC2630KeySeed[17] = {0x4D, 0x12, 0xA7, 0x39, 0xEE, 0x50, 0x8C, 0x03, 0x76,
                                              0xB9, 0x2F, 0xD4, 0x61, 0x98, 0x1C, 0xC3, 0x5A};

// Request codes of the challenge (OUT, 16 bytes) and the answer (IN, 16
// bytes). The C2630 family does not use the four reserved challenge codes;
// no device uses the reserved answer code.
inline constexpr uint8_t kChallengeCodes[32] = {0x40, 0x41, 0x43, 0x44, 0x46, 0x47, 0x49, 0x4A, 0x4C, 0x4D, 0x4F,
                                                0x50, 0x52, 0x53, 0x55, 0x56, 0x58, 0x59, 0x5B, 0x5C, 0x5E, 0x5F,
                                                0x61, 0x62, 0x64, 0x65, 0x67, 0x68, 0x6A, 0x6B, 0x6D, 0x6E};
inline constexpr uint8_t kC2630ReservedChallengeCodes[4] = {0x47, 0x53, 0x5F, 0x6B};
inline constexpr uint8_t kAnswerCodes[32] = {0xA1, 0xA2, 0xA4, 0xA5, 0xA7, 0xA8, 0xAA, 0xAB, 0xAD, 0xAE, 0xB0,
                                             0xB1, 0xB3, 0xB4, 0xB6, 0xB7, 0xB9, 0xBA, 0xBC, 0xBD, 0xBF, 0xC0,
                                             0xC2, 0xC3, 0xC5, 0xC6, 0xC8, 0xC9, 0xCB, 0xCC, 0xCE, 0xCF};
inline constexpr uint8_t kReservedAnswerCode = 0xB4;

// The boot loader's ids (memory access only).
inline constexpr uint16_t kBootLoaderVid = 0x04B4;
inline constexpr uint16_t kBootLoaderPid = 0x00E1;

}  // namespace bcam::usbproto
