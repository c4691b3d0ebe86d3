// The records of the CCmos units on the 8-bit-address sensor design.
// Rows of data and tables of cases stay one per line, as written.
// clang-format off
#include "models/cmos8/cmos8_sensor.h"

namespace bcam {

namespace {

// Ticks per microsecond and line lengths of a unit whose clock is the same
// at every level and mode.
#define CMOS8_EVERY(v) {{v, v, v, v, v, v, v, v}, {v, v, v, v, v, v, v, v}, {v, v, v, v, v, v, v, v}}

// The writes between the last two page switches, 0x06 to 0x4D, go to page 1; without the switch
// back, 0xC8 would go there too.
constexpr RegPair kKorve02Startup[] = {
    {kCmos8Page, 0}, {kCmos8Reset, 0x09}, {kSleepReg, 50}, {kCmos8Reset, 0x29}, {kSleepReg, 50}, {kCmos8Reset, 0x08},
    {kSleepReg, 100}, {0x30, 0x0400}, {0x5F, 0}, {kCmos8Page, 1}, {0x06, 0x10}, {0x3A, 0x0600}, {0x9B, 0x1602},
    {0x4C, 1}, {0x4D, 1}, {kCmos8Page, 0}, {0xC8, 0x9F0B},
};
constexpr RegPair kKorve02Stop[] = {{kCmos8Page, 0}, {kCmos8Reset, 1}};

// CKORVE04 sleeps 10 ms around the reset pulse, CKORVE03 30 ms.
#define CMOS8_KORVE04_STARTUP(ms)                                                                          \
  {{kCmos8PixelClock, 0x8000}, {kCmos8Reset, 1}, {kSleepReg, ms}, {kCmos8Reset, 0}, {kSleepReg, ms},          \
   {kCmos8RowStart, 0x15}, {kCmos8ColumnStart, 0x21}, {kCmos8ReadMode, 0}, {0x1E, 0x8040}, {0x4E, 0x30}, {0x49, 0}}
constexpr RegPair kKorve04Startup[] = CMOS8_KORVE04_STARTUP(10);
// The row and column starts 0x15 and 0x21 last only until SetMode, which writes 188 and 256 for
// this unit.
constexpr RegPair kKorve03Startup[] = CMOS8_KORVE04_STARTUP(30);
#undef CMOS8_KORVE04_STARTUP
// Leaves the reset register at 1. The start-up tables of the units that use this stop write 1 and
// then 0, so a restart releases it.
constexpr RegPair kResetStop[] = {{kCmos8Reset, 1}};

// CKORVE05 and CQX01: reset pulse, the PLL of speed level 0 in mode 0.
constexpr RegPair kPllStartup[] = {
    {kCmos8Reset, 1}, {kSleepReg, 30}, {kCmos8Reset, 0}, {kSleepReg, 30}, {kCmos8PllControl, 0x51},
    {kCmos8PllMultiplier, 0x1001}, {kCmos8PllDivider, 3}, {kSleepReg, 30}, {kCmos8PllControl, 0x53},
    {kSleepReg, 10}, {0x49, 0},
};
// Ends with the reset register back at 0, unlike kResetStop.
constexpr RegPair kPulseStop[] = {{kCmos8Reset, 1}, {kSleepReg, 10}, {kCmos8Reset, 0}};

// HookStartStream compares the chip id before it walks this table, so the id is read ahead of the
// reset pulse.
constexpr RegPair kKorve01Startup[] = {
    {kCmos8Reset, 1}, {kSleepReg, 100}, {kCmos8Reset, 0}, {kSleepReg, 100}, {0x07, 0x3002},
};

// Each group of three sums to 1 within rounding, for example 2.05365 - 1.15287 + 0.099221 =
// 1.000001, so three equal inputs keep their value.
constexpr double kKorve05Matrix[9] = {2.05365, -1.15287, 0.099221, -0.420908, 1.83723, -0.41632, -0.180996, -1.2638, 2.4448};

// The gain maps: scale, segments {lo, hi, base, div}, fallback, offset, channel factors.
constexpr Cmos8GainMap kKorve04Gain = {15, {{1, 63, 0, 1}, {64, 127, 64, 2}, {}}, 2, 15, 0x100, {100, 100, 100, 100}};
// Gain 300 on a channel of factor 141 becomes 423, then 423 x 12 / 100 = 50, which the first
// segment keeps: the register gets 0x100 + 50 = 0x132. A scaled value below 8 or above 119 falls
// back to 12, the value of gain 100.
constexpr Cmos8GainMap kKorve05Gain = {12, {{8, 63, 0, 1}, {64, 119, 64, 2}, {}}, 2, 12, 0x100, {100, 141, 142, 100}};

// CKORVE04's pixel clock and blanking by speed level (mode 0; reduced modes).
constexpr Cmos8BlankRow kKorve04Blanking[6] = {
    {0x8002, {899, 349}, {100, 150}},
    {0x8001, {1299, 449}, {150, 200}},
    {0x8001, {899, 349}, {100, 150}},
    {0x8000, {1299, 549}, {200, 250}},
    {0x8000, {1099, 449}, {150, 200}},
    {0x8000, {899, 349}, {100, 150}},
};

}  // namespace

// At level 1 the line is 1676 ticks instead of 3352, so 1 ms (24000 ticks) is 14 lines instead of
// 7. From mode to mode the horizontal blanking rises by 640 and then 320, while the row and column
// sizes and the line lengths stay the same.
const Cmos8UnitData kKorve02Data = {
    .name = "KORVE02", .paged = true, .readRequest = 0x12, .writeRequest = 0x13, .eepromWrite = 0, .eepromRead = 0,
    .startup = kKorve02Startup, .stop = kKorve02Stop, .chipId = 0, .settleMs = 400, .legacyInitEnd = 3,
    .matrixProduct = 0, .matrix = nullptr,
    .gain = {44, {{1, 127, 0, 1}, {128, 255, 128, 2}, {256, 511, 384, 4}}, 3, 44, 0, {100, 141, 138, 100}},
    .shutter = {Cmos8LineRule::Table, CMOS8_EVERY(24),
                {{3352, 1676, 3352, 3352, 3352, 3352, 3352, 3352},
                 {3352, 1676, 3352, 3352, 3352, 3352, 3352, 3352},
                 {3352, 1676, 3352, 3352, 3352, 3352, 3352, 3352}},
                {}, {}, {}, false, false},
    .speed = {.rule = Cmos8SpeedRule::PlainRequest, .plainRequest = 0x0a, .plainLow = 2, .plainHigh = 3},
    .mode = {.rule = Cmos8ModeRule::PagedTable, .modes = {},
             .modePairs = {{{kCmos8RowSize, 0x0400}, {kCmos8ColumnSize, 0x0500}, {kCmos8ReadMode, 0x00}, {kCmos8HBlank, 0x0184}},
                           {{kCmos8RowSize, 0x0400}, {kCmos8ColumnSize, 0x0500}, {kCmos8ReadMode, 0x0C}, {kCmos8HBlank, 0x0404}},
                           {{kCmos8RowSize, 0x0400}, {kCmos8ColumnSize, 0x0500}, {kCmos8ReadMode, 0x30}, {kCmos8HBlank, 0x0544}}},
             .repeats = 1},
    .roi = {}, .hasRoi = false, .binSkip = false, .still = Cmos8StillRule::None, .linear = kLinearKorve02,
};

// The speed rule is Deferred, but the blanking table must still be filled, since ProgramTiming
// reads it with every window write. The level factors 4, 2, 2, 1 follow the pixel clock values
// 0x8002, 0x8001, 0x8001, 0x8000, so a new clock value in the blanking table needs a matching
// factor here.
const Cmos8UnitData kKorve04Data = {
    .name = "KORVE04", .paged = false, .readRequest = 0x0a, .writeRequest = 0x0b, .eepromWrite = 0, .eepromRead = 0,
    .startup = kKorve04Startup, .stop = kResetStop, .chipId = 0, .settleMs = 0, .legacyInitEnd = 0,
    .matrixProduct = 0, .matrix = nullptr, .gain = kKorve04Gain,
    .shutter = {Cmos8LineRule::Blank, CMOS8_EVERY(48), {}, {369, 695, 1013}, {647, 1305, 1947},
                {4, 2, 2, 1, 1, 1, 1, 1}, false, false},
    .speed = {.rule = Cmos8SpeedRule::Deferred, .blankLevels = 6,
              .blanking = {kKorve04Blanking[0], kKorve04Blanking[1], kKorve04Blanking[2], kKorve04Blanking[3],
                           kKorve04Blanking[4], kKorve04Blanking[5]}},
    .mode = {.rule = Cmos8ModeRule::Window,
             .modes = {{20, 32, 1, 0, 0, 0, 0}, {20, 32, 2, 0x11, 0x11, 0, 0}, {22, 36, 3, 0x22, 0x22, 0, 0}},
             .repeats = 1},
    .roi = {{1, 2, 6}, 0, 0, false}, .hasRoi = true, .binSkip = false, .still = Cmos8StillRule::ModeThenExposure,
    .linear = kLinearKorve04,
};

// The line table has to follow the blanking table. In mode 0, level 5 blanks 899 for 2868 ticks,
// and level 4 blanks 1199, 300 more, for 3168. Level 2 has level 5's blanking at clock 0x8001 and
// twice its ticks, 5736; level 0, at 0x8002, has four times, 11472. Change a blanking or clock
// value and the lengths of that level must change with it, in the crop row too.
const Cmos8UnitData kKorve03Data = {
    .name = "KORVE03", .paged = false, .readRequest = 0x0a, .writeRequest = 0x0b, .eepromWrite = 0, .eepromRead = 0,
    .startup = kKorve03Startup, .stop = kResetStop, .chipId = 0, .settleMs = 0, .legacyInitEnd = 0,
    .matrixProduct = 0, .matrix = nullptr, .gain = kKorve04Gain,
    .shutter = {Cmos8LineRule::Table, CMOS8_EVERY(48),
                {{11472, 6336, 5736, 3468, 3168, 2868, 2868, 2868},
                 {7376, 4388, 3688, 2494, 2194, 1844, 1844, 1844},
                 {6072, 3736, 3036, 2168, 1868, 1518, 1518, 1518}},  // index 1 with the crop on
                {}, {}, {}, false, false},
    .speed = {.rule = Cmos8SpeedRule::Blanking, .blankLevels = 6,
              .blanking = {{0x8002, {899, 349}, {100, 150}},
                           {0x8001, {1199, 699}, {100, 150}},
                           {0x8001, {899, 349}, {100, 150}},
                           {0x8000, {1499, 999}, {100, 150}},
                           {0x8000, {1199, 699}, {100, 150}},
                           {0x8000, {899, 349}, {100, 150}}}},
    .mode = {.rule = Cmos8ModeRule::FixedWindow,
             .modes = {{0, 0, 1, 0, 0, 0, 0}, {0, 0, 2, 0x11, 0x11, 0, 0}, {0, 0, 2, 0x11, 0x11, 0, 0}},
             .repeats = 1, .fixedRow = 188, .fixedCol = 256, .fixedRows = 1200, .fixedCols = 1600,
             .cropRows = 600, .cropCols = 800},
    .roi = {}, .hasRoi = false, .binSkip = false, .still = Cmos8StillRule::SpeedThenWindow, .linear = kLinearKorve04,
};

// The shutter clock is 12 x M / P of the same level and mode: level 0 in mode 0 has 12 x 24 / 24 =
// 12, level 6 in mode 1 has 12 x 28 / 8 = 42. The PLL tables are level by mode and the clock table
// is mode by level, so a changed factor belongs to the transposed cell. If the two disagree,
// exposures are off by their ratio.
const Cmos8UnitData kKorve05Data = {
    .name = "KORVE05", .paged = false, .readRequest = 0x0a, .writeRequest = 0x0b, .eepromWrite = 0, .eepromRead = 0,
    .startup = kPllStartup, .stop = kPulseStop, .chipId = 0, .settleMs = 0, .legacyInitEnd = 0,
    .matrixProduct = 0x6510, .matrix = kKorve05Matrix, .gain = kKorve05Gain,
    .shutter = {Cmos8LineRule::TwiceBlank,
                {{12, 14, 16, 18, 21, 24, 30, 48}, {14, 15, 20, 22, 24, 28, 42, 48}, {14, 15, 22, 24, 26, 30, 45, 48}},
                {}, {}, {}, {}, true, false},
    .speed = {.rule = Cmos8SpeedRule::Pll,
              .pllM = {{24, 28, 28}, {28, 30, 30}, {16, 20, 22}, {18, 22, 24}, {21, 24, 26}, {24, 28, 30}, {20, 28, 30}, {16, 16, 16}},
              .pllP = {{24, 24, 24}, {24, 24, 24}, {12, 12, 12}, {12, 12, 12}, {12, 12, 12}, {12, 12, 12}, {8, 8, 8}, {4, 4, 4}}},
    .mode = {.rule = Cmos8ModeRule::BlankWindow,
             .modes = {{54, 16, 1, 0, 0, 468, 468}, {66, 32, 2, 0x01, 0x11, 640, 1860}, {66, 32, 4, 0x03, 0x33, 500, 1680}},
             .repeats = 1},
    .roi = {{2, 4, 8}, 0, 0, false}, .hasRoi = true, .binSkip = true, .still = Cmos8StillRule::ModeSpeedExposure,
    .linear = kLinearKorve05,
};

// For levels 0 to 2 the line length goes with the clock value plus 2: in mode 0, 884 x 4 = 3536,
// 884 x 3 = 2652 and 884 x 2 = 1768 for the values 2, 1 and 0. The gain map starts at 32, so on a
// channel of factor 100 a gain below 80 gives the fallback 40, the same as gain 100.
const Cmos8UnitData kKorve01Data = {
    .name = "KORVE01", .paged = false, .readRequest = 0x0a, .writeRequest = 0x0b, .eepromWrite = 0, .eepromRead = 0,
    .startup = kKorve01Startup, .stop = kResetStop, .chipId = 0x8243, .settleMs = 0, .legacyInitEnd = 3,
    .matrixProduct = 0, .matrix = nullptr,
    .gain = {40, {{32, 127, 0, 1}, {128, 255, 128, 2}, {256, 512, 384, 4}}, 3, 40, 0, {100, 146, 131, 100}},
    .shutter = {Cmos8LineRule::Table, CMOS8_EVERY(24),
                {{3536, 2652, 1768, 3536, 3536, 3536, 3536, 3536},
                 {2256, 1692, 1128, 2256, 2256, 2256, 2256, 2256},
                 {2256, 1692, 1128, 2256, 2256, 2256, 2256, 2256}},
                {}, {}, {}, false, false},
    .speed = {.rule = Cmos8SpeedRule::ClockRegister, .clockValue = {2, 1, 0, 0, 0, 0, 0, 0}},
    .mode = {.rule = Cmos8ModeRule::ReadMode, .modes = {}, .modePairs = {}, .readMode = {0x1000, 0x1018, 0x1018},
             .repeats = 2},
    .roi = {}, .hasRoi = false, .binSkip = false, .still = Cmos8StillRule::None, .linear = kLinearKorve01,
};

// The clocks equal 12 x M / P here too: level 5 in mode 1 has 12 x 30 / 6 = 60, level 6 in mode 2
// has 12 x 28 / 4 = 84. The gain map, start-up table and linear table are shared with KORVE05, so
// a change to one of them reaches both units. The nonzero EEPROM request codes replace those of
// CCmos.
const Cmos8UnitData kQx01Data = {
    .name = "QX01", .paged = false, .readRequest = 0x0a, .writeRequest = 0x0b, .eepromWrite = 0x21, .eepromRead = 0x20,
    .startup = kPllStartup, .stop = kPulseStop, .chipId = 0, .settleMs = 0, .legacyInitEnd = 0,
    .matrixProduct = 0, .matrix = nullptr, .gain = kKorve05Gain,
    .shutter = {Cmos8LineRule::TwiceBlank,
                {{12, 14, 16, 36, 40, 44, 48, 48}, {14, 15, 20, 44, 52, 60, 69, 69}, {14, 15, 22, 44, 52, 60, 84, 84}},
                {}, {}, {}, {}, true, false},
    .speed = {.rule = Cmos8SpeedRule::Pll,
              .pllM = {{24, 28, 28}, {28, 30, 30}, {16, 20, 22}, {18, 22, 22}, {20, 26, 26}, {22, 30, 30}, {16, 23, 28}, {16, 23, 28}},
              .pllP = {{24, 24, 24}, {24, 24, 24}, {12, 12, 12}, {6, 6, 6}, {6, 6, 6}, {6, 6, 6}, {4, 4, 4}, {4, 4, 4}}},
    .mode = {.rule = Cmos8ModeRule::BlankWindow,
             .modes = {{54, 16, 1, 0, 0, 450, 450}, {66, 32, 2, 0x01, 0x11, 620, 960}, {66, 32, 4, 0x03, 0x33, 600, 1600}},
             .repeats = 1},
    .roi = {{2, 4, 8}, 0, 0, false}, .hasRoi = true, .binSkip = true, .still = Cmos8StillRule::ModeSpeedExposure,
    .linear = kLinearKorve05,
};

#undef CMOS8_EVERY

}  // namespace bcam
// clang-format on
