/*
 * Keeps the line lengths and minimum frame that the unit's programs write, and answers the
 * frame-rate slots from them under the program lock.
 */
#include "models/family_b/garpo_bw/bandwidth_device.h"

#include "models/family_b/bandwidth.h"

namespace bcam {

FamilyBBandwidthDevice::FamilyBBandwidthDevice(const BandwidthRates& rates, uint32_t lineLength, uint32_t minFrame,
                                               const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path), line100_(lineLength), minFrame_(minFrame), rates_(rates) {
  lineLength_ = lineLength;
}

HRESULT FamilyBBandwidthDevice::bSetRealtime(uint8_t mode) {
  auto hold = Program();
  realtime_ = mode != 0;
  return FamilyBDevice::bSetRealtime(mode);
}

uint32_t FamilyBBandwidthDevice::GetMaxFrameRate() {
  auto hold = Program();
  return MaxFrameRate(rates_.clock, minFrame_, lineLength_);
}

uint32_t FamilyBBandwidthDevice::GetMinFrameRate() {
  auto hold = Program();
  const uint32_t longest = line100_ * rates_.longestFrame;
  // With Lb 1020, a longest frame of 131070 and a clock of 432,000,000 the quotient is 3 and the
  // answer 4; a zero product skips the division and answers 1.
  return (longest == 0 ? 0 : rates_.clock / longest) + 1;
}

uint32_t FamilyBBandwidthDevice::MinFrameLength() {
  auto hold = Program();
  return minFrame_;
}

uint32_t FamilyBBandwidthDevice::LineLength100() {
  auto hold = Program();
  return line100_;
}

}  // namespace bcam
