/*
 * Turns frame geometry, a denoise level or a sharpening strength into words for the bridge. The
 * slot plan and the denoise tables each go out as one list of pairs, the burst count and the
 * strength as single commands. Nothing is kept between calls, so a caller sends the words again
 * when the size, depth or real-time flag changes.
 */
#include "models/family_b/garpo_bw/bridge_isp.h"

#include <iterator>
#include <span>

#include "models/family_b/bridge_list.h"
#include "models/family_b/frame_memory.h"
#include "models/register_table.h"
#include "usb/sensors/sony_cmos.h"

namespace bcam {

namespace {

enum : uint16_t {
  kSlotFirst = 0x1fb6,
  kBurstRest = 0x1f5a,
  kBurstLow = 0x1f5c,
  kBurstHigh = 0x1f5e,
  kSharpenA = 0xbc00,
  kSharpenB = 0xbd00,
  kDenoiseLevel = 0xc500,
};

// Where the denoise words take the range table's entries and the spatial
// table's (5 x 5, row by row).
struct DenoiseWord {
  uint16_t word;
  bool spatial;
  uint8_t index;
};
constexpr DenoiseWord kDenoiseWords[] = {
    {0x3000, false, 0},  {0x9100, false, 1},  {0x9200, false, 2},  {0x9300, false, 3},  {0x9400, false, 4},
    {0x9500, false, 5},  {0x9600, false, 6},  {0x9700, false, 7},  {0x9800, false, 8},  {0x9900, false, 9},
    {0x9a00, false, 10}, {0x9b00, false, 13}, {0x9c00, false, 16}, {0x9d00, false, 19}, {0x9e00, false, 22},
    {0x9f00, false, 25}, {0xc300, false, 28}, {0xc100, false, 31}, {0xc200, false, 36}, {0xb300, false, 41},
    {0xc400, false, 46}, {0xb500, false, 51}, {0xc600, true, 0},   {0xb700, true, 1},   {0xb800, true, 6},
    {0xb900, true, 10},  {0xba00, true, 11},  {0xbb00, true, 12},
};

}  // namespace

HRESULT WriteBridgeFrameMemory(CSonyCmos& device, uint32_t lineBytes, uint32_t height, bool wide, bool realtime) {
  const FrameSlots slots = PlanFrameSlots(lineBytes, height, wide);
  RegPair words[5];
  FrameSlotWords(slots, realtime, words, kSlotFirst, 2);
  (void)FamilyBList().Bridge(words).Send(device, FamilyBChannel::Pairs);
  // 3072 x 2048 bytes of 8-bit samples give 393,216 + 4 = 393,220 bursts: the remainder 4 goes out
  // as 0x0400, the quotient 6144 as 0x1800 low and 0 high.
  const int32_t bursts = int32_t(lineBytes * height) / (wide ? 8 : 16) + 4;
  (void)device.Command(kBurstRest, uint16_t((bursts % 64) << 8));
  (void)device.Command(kBurstLow, uint16_t((bursts / 64) & 0xffff));
  return device.Command(kBurstHigh, uint16_t((bursts / 64) >> 16));
}

HRESULT WriteBridgeDenoise(CSonyCmos& device, uint8_t level) {
  // The result of the table call is dropped, so zeroed tables make any entry it leaves unwritten
  // go out as 0.
  uint16_t range[64] = {}, spatial[25] = {};
  (void)CUsb::CalcBilateralTable(level, range, spatial);
  // One place beyond the 28 table words, for the level itself.
  RegPair words[std::size(kDenoiseWords) + 1];
  size_t n = 0;
  for (const DenoiseWord& d : kDenoiseWords) words[n++] = {d.word, d.spatial ? spatial[d.index] : range[d.index]};
  words[n++] = {kDenoiseLevel, level};
  return FamilyBList().Bridge(std::span<const RegPair>(words, n)).Send(device, FamilyBChannel::Pairs);
}

HRESULT WriteBridgeSharpen(CSonyCmos& device, uint16_t strength) {
  (void)device.Command(kSharpenA, strength);
  return device.Command(kSharpenB, strength);
}

}  // namespace bcam
