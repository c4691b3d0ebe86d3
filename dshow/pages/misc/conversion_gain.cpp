/*
 * Turns a model's flag word into a kind of conversion gain by testing its bits in a fixed order,
 * then uses that kind to look up the matching set of buttons.
 */
#include "pages/misc/conversion_gain.h"

namespace bcam::dshow {

using winshared::GainKind;

GainKind GainKindFor(uint64_t flags) {
  if (!(flags & winshared::kGainSelectableFlag)) return GainKind::None;
  if (flags & winshared::kGainMiddleModeFlag) return GainKind::ThreeLevel;
  if (flags & winshared::kGainHdrModeFlag) return GainKind::WithHdr;
  return GainKind::TwoWay;
}

const GainButtons& GainButtonsFor(uint64_t flags) { return winshared::GainButtonsOf(GainKindFor(flags)); }

bool GainFollowsFormat(uint64_t flags) {
  return (flags & winshared::kGainSelectableFlag) && !(flags & winshared::kGainHdrModeFlag);
}

}  // namespace bcam::dshow
