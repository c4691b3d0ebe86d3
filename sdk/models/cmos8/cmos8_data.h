// The data of the units on the 8-bit-address sensor design: one record per
// unit, read by the engine (cmos8_sensor.h) and by CQX01V2 (cqx01v2.h).
//
// The sensor keeps its window as start and size minus one (0x01 row start,
// 0x02 column start, 0x03 rows - 1, 0x04 columns - 1), blanking in 0x05
// (horizontal) and 0x06 (vertical), the shutter width in 0x09 (with the
// upper word in 0x08 where the sensor has it), the pixel clock in 0x0A or
// the PLL in 0x10 to 0x12, restart in 0x0B, reset in 0x0D, the address modes
// (binning and skipping) in 0x22 and 0x23 and the four colour gains in 0x2B
// to 0x2E. What differs between the units is data: the tables below.
#pragma once

#include <cstdint>
#include <span>

#include "models/register_table.h"

namespace bcam {

// Sensor registers of the design.
enum : uint16_t {
  kCmos8RowStart = 0x01,
  kCmos8ColumnStart = 0x02,
  kCmos8RowSize = 0x03,
  kCmos8ColumnSize = 0x04,
  kCmos8HBlank = 0x05,
  kCmos8VBlank = 0x06,
  kCmos8ShutterUpper = 0x08,
  kCmos8Shutter = 0x09,
  kCmos8PixelClock = 0x0A,
  kCmos8Restart = 0x0B,
  kCmos8Reset = 0x0D,
  kCmos8PllControl = 0x10,
  kCmos8PllMultiplier = 0x11,
  kCmos8PllDivider = 0x12,
  kCmos8ReadMode = 0x20,
  kCmos8RowMode = 0x22,
  kCmos8ColumnMode = 0x23,
  kCmos8Gain = 0x2B,  // 0x2B, 0x2C, 0x2D, 0x2E: green, blue, red, green
  kCmos8Page = 0xF0,
};

inline constexpr uint32_t kCmos8Modes = 3;
inline constexpr uint32_t kCmos8Levels = 8;  // speed levels 0..6 and "above"

// ---- Gain ----

// value = base + v / div for lo <= v <= hi.
struct Cmos8GainSegment {
  uint16_t lo, hi, base, div;
};

// The piecewise gain map: v = x x scale / 100 (integer) through the first
// segment that holds it, else `fallback`; each colour register gets the map
// of the gain times its factor (per cent) plus `offset`.
struct Cmos8GainMap {
  uint16_t scale;
  Cmos8GainSegment segments[3];
  uint8_t segmentCount;
  uint16_t fallback;
  uint16_t offset;
  uint16_t factor[4];  // 0x2B, 0x2C, 0x2D, 0x2E
};

// ---- Exposure ----

enum class Cmos8LineRule : uint8_t {
  Table,       // L = lineTable[row][level]
  Blank,       // L = max(lineMin, blank + width + lineAdd) x levelFactor[level]
  TwiceBlank,  // L = 2 x blank + width
  Member,      // L = the unit's line-length member
};

// How the shutter goes out: the nearest whole line of t x clock / L.
struct Cmos8ShutterRule {
  Cmos8LineRule rule;
  uint8_t clock[kCmos8Modes][kCmos8Levels];             // sensor ticks per microsecond
  uint16_t lineTable[kCmos8Modes][kCmos8Levels];        // Table; row 2 of a two-mode unit: its crop
  uint16_t lineAdd[kCmos8Modes], lineMin[kCmos8Modes];  // Blank
  uint8_t levelFactor[kCmos8Levels];                    // Blank
  bool upperWord;                                       // rows >> 16 into 0x08, else 0x09 saturates at 0xFFFF
  bool upperChecked;                                    // a failed 0x08 write ends the program
};

// ---- Speed ----

enum class Cmos8SpeedRule : uint8_t {
  PlainRequest,   // a plain vendor OUT request: index `plainHigh` when the level is not 0, else `plainLow`
  Deferred,       // the level reaches the sensor with the next window write
  Blanking,       // 0x05 and 0x06 of the mode group, then 0x0A, from `blanking`
  Pll,            // 0x10 = 0x51, 0x11 = M x 256 + 1, 0x12 = P - 1, 30 ms, 0x10 = 0x53
  ClockRegister,  // 0x0A := clockValue[level], result ignored
};

// One speed level's pixel clock and blanking (horizontal, vertical) for
// mode 0 and for the reduced modes.
struct Cmos8BlankRow {
  uint16_t clock;
  uint16_t h[2], v[2];
};

struct Cmos8SpeedProgram {
  Cmos8SpeedRule rule;
  uint8_t plainRequest, plainLow, plainHigh;
  uint8_t blankLevels;  // Blanking: levels 0..blankLevels - 1 have a row; others write nothing
  Cmos8BlankRow blanking[6];
  uint8_t pllM[kCmos8Levels][kCmos8Modes], pllP[kCmos8Levels][kCmos8Modes];
  uint16_t clockValue[kCmos8Levels];
};

// ---- Window ----

// One mode's window: origin, reduction, address mode and horizontal
// blanking for skipping and binning.
struct Cmos8WindowMode {
  uint16_t rowStart, colStart;
  uint8_t k;
  uint8_t addrSkip, addrBin;
  uint16_t blankSkip, blankBin;
};

enum class Cmos8ModeRule : uint8_t {
  PagedTable,   // the resolution's pairs from `modePairs`, after 0xF0 = 0 and 0x01 = 8
  Window,       // the window formulas, blanking and clock from the speed table
  BlankWindow,  // the window formulas with 0x05 in the list
  FixedWindow,  // one sensor window, reduced or cropped
  ReadMode,     // 0x20 := readMode[mode]
};

struct Cmos8ModeProgram {
  Cmos8ModeRule rule;
  Cmos8WindowMode modes[kCmos8Modes];
  RegPair modePairs[kCmos8Modes][4];  // PagedTable
  uint16_t readMode[kCmos8Modes];     // ReadMode
  uint8_t repeats;                    // runs of the program at a start
  // FixedWindow: the window (row, column, rows, columns) and the crop's
  // size and limits.
  uint16_t fixedRow, fixedCol, fixedRows, fixedCols;
  uint16_t cropRows, cropCols;
};

// ---- Still switch ----

enum class Cmos8StillRule : uint8_t {
  None,               // the still does not reprogram the sensor
  ModeThenExposure,   // entering: mode, exposure at level 0, restart; leaving: the window re-sent with the next frame
  SpeedThenWindow,    // entering: speed 0, exposure at level 0; leaving: speed; both: window, restart
  ModeSpeedExposure,  // mode; entering: speed 0, exposure at level 0; leaving: speed; both: restart
};

// ---- Window normalisation ----

// The steps of bAdjustRoi (models/family_b/region.h): the column step per
// mode, rows to even; with `widen` an all-zero window is the whole window
// and a smaller one is widened to the minimum.
struct Cmos8RoiRule {
  int32_t step[kCmos8Modes];
  int32_t minWidth, minHeight;
  bool widen;
};

// ---- The unit ----

struct Cmos8UnitData {
  const char* name;
  bool paged;  // 0xF0 := 0 before the exposure, gain and stop programs
  uint8_t readRequest, writeRequest;
  uint8_t eepromWrite, eepromRead;  // 0: the CUsb defaults
  std::span<const RegPair> startup;
  std::span<const RegPair> stop;
  uint16_t chipId;         // one read of register 0 at a start; 0: none
  uint16_t settleMs;       // before bLegacyInit at the end of a start
  uint8_t legacyInitEnd;   // 0: none
  uint16_t matrixProduct;  // product id that takes `matrix` at every start; 0: none
  const double* matrix;
  Cmos8GainMap gain;
  Cmos8ShutterRule shutter;
  Cmos8SpeedProgram speed;
  Cmos8ModeProgram mode;
  Cmos8RoiRule roi;
  bool hasRoi;
  bool binSkip;  // slot 31 reprograms the address modes
  Cmos8StillRule still;
  const uint8_t* linear;
};

// The four default linear tables.
extern const uint8_t kLinearKorve02[256];
extern const uint8_t kLinearKorve04[256];
extern const uint8_t kLinearKorve05[256];
extern const uint8_t kLinearKorve01[256];

}  // namespace bcam
