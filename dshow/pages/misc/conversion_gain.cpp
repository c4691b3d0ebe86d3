#include "pages/misc/conversion_gain.h"

namespace bcam::dshow {

namespace {

constexpr uint64_t kSelectable = 1ull << 26;
constexpr uint64_t kHdrMode = 1ull << 35;
constexpr uint64_t kMiddleMode = 1ull << 56;

}  // namespace

GainButtons GainButtonsFor(uint64_t flags) {
  if (!(flags & kSelectable)) return {{false, false, false}, {0, 0, 0}, {L"HCG", L"LCG", L"HDR"}};
  if (flags & kMiddleMode) return {{true, true, true}, {1, 2, 0}, {L"HCG", L"MCG", L"LCG"}};
  if (flags & kHdrMode) return {{true, true, true}, {1, 0, 2}, {L"HCG", L"LCG", L"HDR"}};
  return {{true, true, false}, {1, 0, 0}, {L"HCG", L"LCG", L"HDR"}};
}

bool GainFollowsFormat(uint64_t flags) { return (flags & kSelectable) && !(flags & kHdrMode); }

bool IsHdrPixelFormat(int format) { return format >= 14 && format <= 18; }

}  // namespace bcam::dshow
