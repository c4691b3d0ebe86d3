// What the GARPO units with bridge frame timing share: the sensor banks are
// written through bridge command words (bank B register R = V is the word
// 0x1000 | B with data R << 8 | V), the bridge makes the frame timing from
// the frame length words 0x4000/0x5000, and several programs depend on the
// FPGA version word read at open, tested as a range of versions.
#pragma once

#include <cstdint>
#include <span>

#include "models/family_b/bridge_list.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/sony_command_port.h"

namespace bcam {

// Bridge command words of these units.
enum : uint16_t {
  kGarpoDepth = 0x0200,
  kGarpoGate = 0x0a00,
  kGarpoModeSelect = 0x2000,
  kGarpoFrameHigh = 0x4000,
  kGarpoFrameLow = 0x5000,
  kGarpoLineLength = 0x8000,
  kGarpoWindowWidth = 0xa200,
  kGarpoWindowHeight = 0xa400,
  kGarpoWindowA6 = 0xa600,
  kGarpoWindowA8 = 0xa800,
  kGarpoStartDone = 0xee00,
};

inline constexpr uint16_t kGarpoGateFree = 0xffff;

// A range of FPGA version words, both ends included; an empty range (first
// above last) holds no version.
struct FpgaRange {
  uint16_t first, last;
  constexpr bool Holds(uint16_t version) const { return version >= first && version <= last; }
};

// The pairs as one list of scrambled commands: a failure ends it and is
// the result.
inline HRESULT SendGarpoCommands(CUsb& device, std::span<const RegPair> pairs) {
  return FamilyBList().Bridge(pairs).Send(device, FamilyBChannel::Commands);
}

// The pairs as one bWriteRegBulk call (unscrambled).
inline HRESULT SendGarpoBulk(CUsb& device, std::span<const RegPair> pairs) {
  return FamilyBList().Bridge(pairs).Send(device, FamilyBChannel::Pairs);
}

// Where a bank-written sensor keeps its shutter line and gain code, inside
// the register hold (bank `holdBank` register `holdReg` 1 ... 0): the
// shutter's bytes from register `shutter` of bank `shutterBank` on, low
// byte first, the top byte masked; the gain code's two bytes likewise.
struct BankTiming {
  uint8_t holdBank, holdReg;
  uint8_t shutterBank, shutter, shutterTopMask;
  uint8_t gainBank, gain, gainTopMask;
};

// The exposure list: hold, the three shutter bytes, the bridge's frame
// length words, hold released; one command list whose result is answered.
inline HRESULT SendBankExposure(CUsb& device, const BankTiming& t, const FrameShutter& fs) {
  const uint32_t s = fs.shutter, f = fs.frameLength;
  const RegPair program[] = {
      Bank(t.holdBank, t.holdReg, 1),
      Bank(t.shutterBank, t.shutter, uint8_t(s)),
      Bank(t.shutterBank, uint8_t(t.shutter + 1), uint8_t(s >> 8)),
      Bank(t.shutterBank, uint8_t(t.shutter + 2), uint8_t((s >> 16) & t.shutterTopMask)),
      {kGarpoFrameHigh, uint16_t(f >> 16)},
      {kGarpoFrameLow, uint16_t(f)},
      Bank(t.holdBank, t.holdReg, 0),
  };
  return SendGarpoCommands(device, program);
}

// The gain list: hold, the code's two bytes, hold released.
inline HRESULT SendBankGain(CUsb& device, const BankTiming& t, int32_t code) {
  const RegPair program[] = {
      Bank(t.holdBank, t.holdReg, 1),
      Bank(t.gainBank, t.gain, uint8_t(code & 0xff)),
      Bank(t.gainBank, uint8_t(t.gain + 1), uint8_t((code >> 8) & t.gainTopMask)),
      Bank(t.holdBank, t.holdReg, 0),
  };
  return SendGarpoCommands(device, program);
}

// A sensor register of the bulk-written sensors, 0xBBRR := v: the bank
// write of bank BB.
constexpr RegPair BankReg16(uint16_t address, uint8_t value) {
  return Bank(uint8_t(address >> 8), uint8_t(address & 0xff), value);
}

// Sensor registers {0xBBRR, value} as bank writes: the pairs of one
// bWriteRegBulk call, or (Commands) one scrambled command each, a failure
// ending the list.
inline HRESULT SendGarpoRegisters(CUsb& device, std::span<const RegPair> registers,
                                  FamilyBChannel channel = FamilyBChannel::Pairs) {
  FamilyBList list;
  for (const RegPair& r : registers) {
    const RegPair b = BankReg16(r.reg, uint8_t(r.value));
    list.Bridge(b.reg, b.value);
  }
  return list.Send(device, channel);
}

}  // namespace bcam
