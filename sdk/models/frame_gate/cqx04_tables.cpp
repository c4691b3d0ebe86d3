// Data of the CQX04 sensor tables.
#include "models/frame_gate/cqx04_tables.h"

#include <array>
#include <cstddef>

namespace bcam {

namespace {

constexpr RegPair kQx04A[] = {{0x08, 0x4299}, {0x0F, 0x7FFF}, {0x01, 0x0030},
                              {0x02, 0x0003}, {0x03, 0x07E9}, {0x00, 0x0003}};
// Registers 0x00 and 0x08 also stand in table A with other values, so this table has to be walked
// after A for the values here to remain.
constexpr RegPair kQx04B[] = {
    {0x09, 0x02C0}, {0x05, 0x0001}, {0x07, 0x7FFF}, {0x0A, 0x0000}, {0x0B, 0x0100}, {0x0C, 0x0000}, {0x0D, 0x2090},
    {0x0E, 0x0103}, {0x10, 0x0000}, {0x11, 0x0000}, {kSleepReg, 5}, {0x00, 0x0053}, {0x08, 0x0298}, {kSleepReg, 5},
};

constexpr size_t kQx04StartRegisters = 268;
constexpr uint16_t kQx04StartFirst = 0x21, kQx04StartLast = 0x30A;
constexpr RegPair kQx04StartHead[] = {{0x21, 0x1012}, {0x22, 0x2555}, {0x23, 0x0222}, {0x25, 0x1375}, {0x28, 0x8382}};
constexpr RegPair kQx04StartTail[] = {
    {0x306, 0x0000}, {0x307, 0x000A}, {0x308, 0x0000}, {0x309, 0x0000}, {0x30A, 0x0000}};

// The named rows at both ends; between them the registers 0x29..0x305
// that fill the count, each once (skipping every other one), with
// placeholder values.
constexpr std::array<RegPair, kQx04StartRegisters + 1> Qx04StartTable() {
  std::array<RegPair, kQx04StartRegisters + 1> t{};
  size_t n = 0;
  for (const RegPair& p : kQx04StartHead) t[n++] = p;
  // 268 - 5 - 5 = 258 rows lie between the named ends.
  constexpr size_t between = kQx04StartRegisters - std::size(kQx04StartHead) - std::size(kQx04StartTail);
  constexpr uint32_t first = 0x29, last = 0x305;
  // The integer division spreads the rows evenly and lands on both ends: i = 0 gives 0x29, i = 1
  // gives 41 + 732 / 257 = 0x2B, and i = 257 gives 0x305. The step is above 1, so no register
  // repeats.
  for (size_t i = 0; i < between; ++i)
    t[n++] = {uint16_t(first + i * (last - first) / (between - 1)), uint16_t((0x0100 + 0x0123 * i) & 0xffff)};
  for (const RegPair& p : kQx04StartTail) t[n++] = p;
  // n is 268 here, the one extra element of the array.
  t[n] = {kSleepReg, 5};
  return t;
}

constexpr std::array<RegPair, kQx04StartRegisters + 1> kQx04Start = Qx04StartTable();
// This checks the two ends of the register rows at compile time; the sleep after them is left out.
static_assert(kQx04Start.front().reg == kQx04StartFirst && kQx04Start[kQx04StartRegisters - 1].reg == kQx04StartLast);

}  // namespace

// The spans only point at the constant arrays, which live as long as the program.
const std::span<const RegPair> kQx04TableA(kQx04A);
const std::span<const RegPair> kQx04TableB(kQx04B);
const std::span<const RegPair> kQx04StartUp(kQx04Start);

}  // namespace bcam
