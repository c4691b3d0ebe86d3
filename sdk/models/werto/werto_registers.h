// Registers of the 4912 x 3684 sensor and the bridge words its two units
// send (bridge words travel as commands, see WertoBridgeData).
#pragma once

#include <cstdint>

namespace bcam {

enum : uint16_t {
  kWertoChipIdReg = 0x0000,
  kWertoRun = 0x0100,
  kWertoSoftReset = 0x0103,
  kWertoHold = 0x0104,
  kWertoFrameLength = 0x0340,
  kWertoLineLength = 0x0342,
  kWertoXStart = 0x0344,
  kWertoYStart = 0x0346,
  kWertoXEnd = 0x0348,
  kWertoYEnd = 0x034a,
  kWertoOutWidth = 0x034c,
  kWertoOutHeight = 0x034e,
  kWertoLineLengthAlias = 0x300c,  // the line length the exposure doubles
  kWertoLines = 0x3012,
  kWertoReset = 0x301a,
  kWertoBlackLevel = 0x301e,
  kWertoReadMode = 0x3040,
  kWertoGain = 0x305e,
  kWertoClockControl = 0x3064,
  kWertoTemperature = 0x30b2,
  kWertoTempControl = 0x30b4,
};
inline constexpr uint16_t kWertoHoldOn = 0x0100;
inline constexpr uint16_t kWertoHalfClockBit = 0x2000;  // K in 0x3064
// 0x301A around a group of settings: changes held, then streaming.
inline constexpr uint16_t kWertoResetHold = 0x0010, kWertoStreaming = 0x001e;

// Bridge words.
enum : uint16_t {
  kWertoBridgeDepth = 0x0200,
  kWertoBridgeMode = 0x2000,
  kWertoBridgeRun = 0x4000,
  kWertoBridgeWidth = 0xa200,  // in units of 4 columns
  kWertoBridgeHeight = 0xa400,
  kWertoBridgeWordA6 = 0xa600,
  kWertoBridgeWordA8 = 0xa800,
  kWertoBridgeOldWidth = 0x0000,  // the older window form: (w + 4) / 4 - 3
  kWertoBridgeOldHeight = 0x0001,
};

}  // namespace bcam
