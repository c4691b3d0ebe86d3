#include "settings/misc_switches.h"

#include "brisomatcam.h"

namespace bcam::winshared {

namespace {

constexpr ToneMappingChoice kToneMappingChoices[] = {
    {L"Logarithmic", BRISOMATCAM_CURVE_LOGARITHMIC},
    {L"Polynomial", BRISOMATCAM_CURVE_POLYNOMIAL},
    {L"Disable", BRISOMATCAM_CURVE_OFF},
};

constexpr uint64_t kLowNoiseFrameRateFlag = uint64_t(1) << 38;

}  // namespace

std::span<const ToneMappingChoice> ToneMappingChoices() { return kToneMappingChoices; }

int ToneMappingCurve(size_t index) {
  return kToneMappingChoices[index < std::size(kToneMappingChoices) ? index : 0].curve;
}

size_t ToneMappingIndex(int curve) {
  for (size_t i = 0; i < std::size(kToneMappingChoices); ++i)
    if (kToneMappingChoices[i].curve == curve) return i;
  return 0;
}

bool LowNoiseMovesFrameRate(uint64_t modelFlags) { return (modelFlags & kLowNoiseFrameRateFlag) != 0; }

}  // namespace bcam::winshared
