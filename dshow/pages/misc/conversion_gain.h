// The advanced page's conversion-gain buttons by model flags: which kind of
// conversion gain the page offers (the buttons themselves are the shared
// table of rules/conversion_gain.h) and whether a pixel format leaves them
// usable. Pure steps.
#pragma once

#include <cstdint>

#include "rules/conversion_gain.h"

namespace bcam::dshow {

using winshared::GainButtons;
using winshared::IsHdrPixelFormat;

// Model flag bits 26 (selectable), 35 (a third mode "HDR") and 56 (a middle
// mode "MCG"): none without bit 26, the middle mode before the HDR mode.
winshared::GainKind GainKindFor(uint64_t modelFlags);
const GainButtons& GainButtonsFor(uint64_t modelFlags);
// Whether the buttons follow the pixel format (bit 26 without bit 35).
bool GainFollowsFormat(uint64_t modelFlags);

}  // namespace bcam::dshow
