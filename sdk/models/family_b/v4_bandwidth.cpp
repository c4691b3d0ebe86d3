/*
 * Answers the frame-rate limits and the minimum frame length from fields that the derived unit's
 * bandwidth program keeps up to date, each read under the program lock, and passes bandwidth
 * requests on to that program.
 */
#include "models/family_b/v4_bandwidth.h"

#include "models/family_b/bandwidth.h"

namespace bcam {

FamilyBV4BandwidthDevice::FamilyBV4BandwidthDevice(const IoUnitForm& io, uint32_t clockTimes1e7,
                                                   const VaskcamModelV2* model, Implcfg* cfg,
                                                   const BrisomatcamChar* path)
    : FamilyBV4Device(io, model, cfg, path), clock_(clockTimes1e7) {}

uint32_t FamilyBV4BandwidthDevice::GetMaxFrameRate() {
  auto hold = Program();
  return MaxFrameRate(clock_, minFrame_, lineLength_);
}

uint32_t FamilyBV4BandwidthDevice::GetMinFrameRate() {
  auto hold = Program();
  return MinFrameRate(clock_, line100_);
}

HRESULT FamilyBV4BandwidthDevice::bSetBandwidth(uint8_t percent, uint8_t precise) {
  // No lock is taken here, unlike in the getters.
  return Bandwidth(percent, precise != 0);
}

uint32_t FamilyBV4BandwidthDevice::MinFrameLength() {
  auto hold = Program();
  return minFrame_;
}

}  // namespace bcam
