// Data of the CNOXAL04V4 start-up.
#include "models/family_b/cmos26/cnoxal04v4_tables.h"

#include <array>

#include "models/family_b/cmos26/sensor_4k.h"

namespace bcam {

namespace {

constexpr size_t kNoxal04V4StartCount = 217;
constexpr uint16_t kNoxal04V4StartFirst = 0x3460, kNoxal04V4StartLast = 0x5226;

// The 7622 addresses between the two ends fall into 216 steps of 35 or 36, so no register repeats.
// Stepping by 37 would leave 0x59 in the last row; the final argument replaces it with 0x82.
constexpr std::array<RegPair, kNoxal04V4StartCount> kNoxal04V4StartTable =
    SpreadTable<kNoxal04V4StartCount>(kNoxal04V4StartFirst, kNoxal04V4StartLast, 0x21, 0x82);
static_assert(kNoxal04V4StartTable.front().reg == 0x3460 && kNoxal04V4StartTable.front().value == 0x21);
static_assert(kNoxal04V4StartTable.back().reg == 0x5226 && kNoxal04V4StartTable.back().value == 0x82);

}  // namespace

const std::span<const RegPair> kNoxal04V4StartUp(kNoxal04V4StartTable);

}  // namespace bcam
