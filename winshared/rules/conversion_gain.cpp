#include "rules/conversion_gain.h"

namespace bcam::winshared {

namespace {

constexpr GainButtons kGainButtonsByKind[] = {
    {{false, false, false}, {0, 0, 0}, {L"HCG", L"LCG", L"HDR"}},
    {{true, true, false}, {1, 0, 0}, {L"HCG", L"LCG", L"HDR"}},
    {{true, true, true}, {1, 0, 2}, {L"HCG", L"LCG", L"HDR"}},
    {{true, true, true}, {1, 2, 0}, {L"HCG", L"MCG", L"LCG"}},
};

}  // namespace

const GainButtons& GainButtonsOf(GainKind kind) { return kGainButtonsByKind[static_cast<int>(kind)]; }

int GainButtonOfValue(GainKind kind, int value) {
  const GainButtons& b = GainButtonsOf(kind);
  for (int i = 0; i < 3; ++i)
    if (b.enabled[i] && b.value[i] == value) return i;
  return -1;
}

}  // namespace bcam::winshared
