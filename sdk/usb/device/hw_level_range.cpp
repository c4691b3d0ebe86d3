// The level range a camera applies itself: the switch (slot 77), the write of
// mode, levels and measuring region (slot 80) as one bulk register write, and
// the register table of that write (slot 184).
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

constexpr uint16_t kEnableRegister = 0x4000;
constexpr int kPairs = 17;
enum : int { kModePair = 0, kLowPair = 1, kHighPair = 5, kRegionPair = 9, kTimingPair = 13 };

// The addresses of the 17 pairs on a monochrome camera: mode, four low and
// four high levels, the region's left, top, width and height, the two
// timing words (high half first).
constexpr uint16_t kMonoRegisters[kPairs] = {0x4e00, 0x4a00, 0x4a00, 0x4a00, 0x4a00, 0x4c00, 0x4c00, 0x4c00, 0x4c00,
                                             0x3c00, 0x3e00, 0x3800, 0x3a00, 0x4400, 0x4200, 0x4800, 0x4600};

int32_t RoundUp(int32_t v, int32_t unit) { return v >= 0 ? (v + unit - 1) / unit * unit : -(-v / unit * unit); }
int32_t RoundDown(int32_t v, int32_t unit) { return v >= 0 ? v / unit * unit : -((-v + unit - 1) / unit * unit); }

}  // namespace

const uint16_t* CUsb::LevelRangeRegs() { return (modelFlags & MODEL_FLAG_MONO) ? kMonoRegisters : nullptr; }

HRESULT CUsb::bEnableLevelRange(uint8_t on) {
  BCAM_LOG_DEBUG("bEnableLevelRange", "%d", int(on));
  const uint16_t pair[2] = {kEnableRegister, on};
  return bWriteRegBulk(sizeof pair, pair);
}

HRESULT CUsb::bWriteLevelRange(uint16_t mode, const CamRect& region, const uint16_t* low, const uint16_t* high) {
  uint16_t pairs[kPairs][2] = {};
  if (const uint16_t* regs = LevelRangeRegs())
    for (int i = 0; i < kPairs; ++i) pairs[i][0] = regs[i];
  pairs[kModePair][1] = mode;
  if (low != nullptr && high != nullptr) {
    const bool mono = (modelFlags & MODEL_FLAG_MONO) != 0;
    for (int c = 0; c < 4; ++c) {
      if (mono) {
        pairs[kLowPair + c][1] = low[3];
        pairs[kHighPair + c][1] = high[3];
      } else {
        pairs[kLowPair + 2 * c][1] = low[c];
        pairs[kLowPair + 2 * c + 1][1] = high[c];
      }
    }
  }
  CamRect r = region == CamRect{} ? roi : region;
  if (r == CamRect{} && model != nullptr) {
    const uint8_t index = resolutionIndex != nullptr && *resolutionIndex < 16 ? *resolutionIndex : 0;
    r.right = int32_t(model->res[index].width);
    r.bottom = int32_t(model->res[index].height);
  }
  const int32_t unit = GetLevelRangeAlign();
  if (unit > 1) {
    r.left = RoundUp(r.left, unit);
    r.right = RoundDown(r.right, unit);
  }
  pairs[kRegionPair][1] = uint16_t(r.left);
  pairs[kRegionPair + 1][1] = uint16_t(r.top);
  pairs[kRegionPair + 2][1] = uint16_t(r.right - r.left);
  pairs[kRegionPair + 3][1] = uint16_t(r.bottom - r.top);
  uint32_t word0 = 0, word1 = 0;
  GetLevelRangeTiming(r, &word0, &word1);
  pairs[kTimingPair][1] = uint16_t(word0 >> 16);
  pairs[kTimingPair + 1][1] = uint16_t(word0);
  pairs[kTimingPair + 2][1] = uint16_t(word1 >> 16);
  pairs[kTimingPair + 3][1] = uint16_t(word1);
  if (LogVerboseOn())
    for (int i = 0; i < kPairs; ++i)
      LogPrintf("%s: arr[%u] = %04x, %hu", "bWriteLevelRange", unsigned(i), pairs[i][0], pairs[i][1]);
  return bWriteRegBulk(sizeof pairs, &pairs[0][0]);
}

}  // namespace bcam
