// What the two units of the 1920 x 1200 bank-register sensor share
// (CFENRI01 on the older bridge, CFENRI01V3 on the I/O bridge): its 8-bit
// registers in banks 0x02 to 0x08 (bank writes, models/family_b/
// sony_command_port.h), the register hold (bank 2 register 0x0c), standby
// (bank 2 register 0x00), the shutter (bank 2 registers 0x9a, 0x9b: 12
// bits) and the gain (bank 4 registers 0x04, 0x05: 9 bits in 0.1 dB).
#pragma once

#include <cstdint>

#include "models/family_b/family_b_timing.h"
#include "models/family_b/sony_command_port.h"

namespace bcam {

inline constexpr uint32_t kFenriWidth = 1920;
inline constexpr uint32_t kFenriHeight = 1200;

inline constexpr RegPair kFenriHoldOn = Bank(0x02, 0x0c, 1);
inline constexpr RegPair kFenriHoldOff = Bank(0x02, 0x0c, 0);
inline constexpr RegPair kFenriStandby = Bank(0x02, 0x00, 1);
inline constexpr RegPair kFenriAwake = Bank(0x02, 0x00, 0);

// Inside the hold: the shutter S, the frame length F (bridge words 0x4000
// high, 0x5000 low).
void FenriExposurePairs(const FrameShutter& fs, RegPair out[6]);

// Inside the hold: the gain code of g percent (200 x log10(g / 100)),
// `plus` added (the sequencer's entries count one more).
void FenriGainPairs(uint16_t percent, RegPair out[4]);
int32_t FenriGainCode(uint16_t percent, int32_t plus = 0);

}  // namespace bcam
