// The programs of the NOXAL sensor that every NOXAL unit sends, written once
// as bridge pairs {command word, data} (bank writes are words 0x1000 | bank)
// and sent through the unit's bridge:
//
//   Pairs     the plain bridge: one scrambled command per pair, a sleep pair
//             waits on the host; a failure ends the program (its result)
//   PairList  the plain bridge's command list: the pairs in one WriteCmdList
//   Triples   the V4 bridge: one bWriteHwBulk of triples {0x02ba, word,
//             data}; a sleep pair travels as the triple {0xffff, 0xffff, n}
//             that the device itself waits on (the host does not)
//
// The start-up tables of the V4 and the 3200 x 2200 units are derived by
// rule from the 1600 x 1100 sensor's tables A to E and the 3200 x 2200
// sensor's table A3 (NoxalTables), so that no sensor table exists twice.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "models/family_b/window_fields.h"
#include "models/register_table.h"

namespace bcam {

class CSonyCmos;
class PlBase;

enum class NoxalBridge : uint8_t { Pairs, PairList, Triples };

HRESULT SendNoxalProgram(CSonyCmos& device, NoxalBridge bridge, std::span<const RegPair> program);

// The sleep triple's target and word.
inline constexpr uint16_t kNoxalSleepTarget = 0xffff;

struct NoxalTables {
  // The V4 copies of the 1600 x 1100 tables.
  std::vector<RegPair> aV4;    // A without bank 4 register 0x30 = 0x31
  std::vector<RegPair> bV4;    // B (its 10 ms sleep)
  std::vector<RegPair> c01V4;  // the first eight rows of C (no black level)
  std::vector<RegPair> c02V4;  // C with black level 16 (bank 7 register 0xc0 = 0x10)
  std::vector<RegPair> dV4;    // D and the mode word 0x0400 = 0
  std::vector<RegPair> eV4;    // E's bank writes and a 25 ms sleep
  // The 3200 x 2200 sensor.
  std::vector<RegPair> c3;    // C with bank 6 registers 0x44 and 0x45 = 0x01
  std::vector<RegPair> e3;    // E's bank writes and its 10 ms sleep
  std::vector<RegPair> a3V4;  // a 10 ms sleep, A3 without bank 4 register 0x30 = 0x21
  std::vector<RegPair> c3V4;  // C3 with black level 16
  std::vector<RegPair> e3V4;  // E's bank writes
};
const NoxalTables& NoxalDerivedTables();

// The shutter S (lines counted back from the frame's end) inside the
// register hold: 5 pairs.
void NoxalShutterPairs(uint32_t shutter, RegPair out[5]);
// The gain in 0.1 dB inside the register hold: 4 pairs.
void NoxalGainPairs(int32_t tenthDb, RegPair out[4]);

// The sensor's own window (bank 3: the mode, column and row origin, width +
// 16 and height + 8) and the binned readout's (bank 3 registers 0x04 and
// 0x05 = 0: the whole binned frame, which the bridge crops).
extern const std::span<const WindowField> kNoxalSensorWindow;
extern const std::span<const WindowField> kNoxalBinnedWindow;
// The window program: the sensor rows, then the bridge's words.
size_t NoxalWindowPairs(std::span<const WindowField> sensorRows, std::span<const WindowField> bridgeWords,
                        const WindowRect& window, RegPair* out, size_t capacity);

// Conversion gain on or off (bank 7 register 0x10), then the gain applied
// again for it; the register write's failure is the answer.
HRESULT SetNoxalConversionGain(RegisterPort& sensor, PlBase* layer, uint8_t on);

// The register hold, standby and the conversion-gain, black-level and gain
// registers of the sensor.
inline constexpr uint8_t kNoxalControlBank = 0x02;
inline constexpr uint8_t kNoxalHoldReg = 0x34;
inline constexpr uint8_t kNoxalStandbyReg = 0x00;
inline constexpr uint8_t kNoxalLevelBank = 0x07;
inline constexpr uint8_t kNoxalConversionGainReg = 0x10;
inline constexpr uint8_t kNoxalBlackLowReg = 0xc0;
inline constexpr uint8_t kNoxalBlackHighReg = 0xc1;

}  // namespace bcam
