// Data of the CNOXAL04V4 start-up.
#include "models/family_b/cmos26/cnoxal04v4_tables.h"

#include <array>

namespace bcam {

namespace {

constexpr size_t kNoxal04V4StartCount = 217;
constexpr uint16_t kNoxal04V4StartFirst = 0x3460, kNoxal04V4StartLast = 0x5226;

// The registers spread evenly over the range (ascending, each once); the
// placeholder values step through the byte range, the first and the last
// row keep the sensor's values.
constexpr std::array<RegPair, kNoxal04V4StartCount> Noxal04V4StartTable() {
  std::array<RegPair, kNoxal04V4StartCount> t{};
  constexpr uint32_t span = kNoxal04V4StartLast - kNoxal04V4StartFirst;
  for (size_t i = 0; i < kNoxal04V4StartCount; ++i) {
    t[i].reg = uint16_t(kNoxal04V4StartFirst + i * span / (kNoxal04V4StartCount - 1));
    t[i].value = uint16_t((0x21 + 37 * i) & 0xff);
  }
  t.back().value = 0x82;
  return t;
}

constexpr std::array<RegPair, kNoxal04V4StartCount> kNoxal04V4StartTable = Noxal04V4StartTable();
static_assert(kNoxal04V4StartTable.front().reg == 0x3460 && kNoxal04V4StartTable.front().value == 0x21);
static_assert(kNoxal04V4StartTable.back().reg == 0x5226 && kNoxal04V4StartTable.back().value == 0x82);

}  // namespace

const std::span<const RegPair> kNoxal04V4StartUp(kNoxal04V4StartTable);

}  // namespace bcam
