/*
 * Builds the sensor family's register programs at compile time and exposes them as read-only
 * spans. Framed3e places a run of consecutive registers between a hand-written head and tail, and
 * the units walk the result from front to back. Order therefore matters: where a register occurs
 * twice, the later value stays.
 */
#include "models/sensor_3e/tables.h"

#include <array>
#include <cstddef>

namespace bcam {

namespace {

// The tuning stand-ins between the named pairs: the analogue block from
// 0x3300 on, each register written once.
template <size_t Size, size_t Head, size_t Tail>
constexpr std::array<RegPair, Size> Framed3e(const RegPair (&head)[Head], const RegPair (&tail)[Tail]) {
  // Keeps the unsigned count of the middle loop from wrapping. For 121 pairs it is 121 - 6 - 7 =
  // 108, registers 0x3300 to 0x336B.
  static_assert(Head + Tail <= Size);
  std::array<RegPair, Size> t{};
  size_t n = 0;
  for (const RegPair& p : head) t[n++] = p;
  for (size_t i = 0; i < Size - Head - Tail; ++i) t[n++] = {uint16_t(0x3300 + i), uint16_t(0x10 + (i & 0x3F))};
  for (const RegPair& p : tail) t[n++] = p;
  return t;
}

constexpr RegPair k3eStartHeadPairs[] = {{0x0103, 0x01}, {0x0100, 0x00}, {0x3E08, 0x7F},
                                         {0x3E09, 0x1F}, {0x3211, 0x08}, {0x3213, 0x00}};
constexpr RegPair k3eStartTailPairs[] = {{0x320C, 0x07}, {0x320D, 0x08}, {0x3E01, 0x3E}, {0x3213, 0x02},
                                         {0x3E08, 0x03}, {0x3E09, 0x10}, {0x0100, 0x01}};
constexpr std::array<RegPair, 121> k3eStartupPairs = Framed3e<121>(k3eStartHeadPairs, k3eStartTailPairs);

// The kSleepReg entry is a pause, not a register, but counts towards the 13.
constexpr RegPair k3ePllPairs[] = {{0x3039, 0x45}, {0x303A, 0x60}, {kSleepReg, 10}, {0x3D01, 1}, {0x3D08, 3},
                                   {0x3640, 0},    {0x3641, 0},    {0x3E03, 3},     {0x3221, 0}, {0x3900, 0xD5},
                                   {0x3902, 0x45}, {0x3907, 0},    {0x3908, 0}};
static_assert(std::size(k3ePllPairs) == 13);

// 0x0465 is 1125, the same floor that TimingOf3eBridged puts under the frame length.
constexpr RegPair k3eBridgedHeadPairs[] = {{0x0103, 0x01}, {0x0100, 0x00}, {0x3208, 0x07}, {0x3209, 0x80},
                                           {0x320A, 0x04}, {0x320B, 0x38}, {0x3210, 0x00}, {0x3211, 0x02},
                                           {0x3212, 0x00}, {0x3213, 0x04}, {0x320E, 0x04}, {0x320F, 0x65}};
constexpr RegPair k3eBridgedTailPairs[] = {{0x36E9, 0x59}, {0x36F9, 0x21}};
constexpr std::array<RegPair, 68> k3eBridgedPairs = Framed3e<68>(k3eBridgedHeadPairs, k3eBridgedTailPairs);

}  // namespace

// The spans own nothing, so the arrays behind them must keep static storage.
const std::span<const RegPair> k3eStartupTable{k3eStartupPairs};
const std::span<const RegPair> k3ePllTable{k3ePllPairs};
const std::span<const RegPair> k3eBridgedTable{k3eBridgedPairs};

}  // namespace bcam
