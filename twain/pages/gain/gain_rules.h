// The conversion-gain sections' own rules: which model flags each of the
// three pages acts for, and which of them follow the pixel format. The
// buttons of each kind are the shared table of rules/conversion_gain.h.
#pragma once

#include <cstdint>

#include "rules/conversion_gain.h"

namespace bcam::twain {

// Two-way: bit 26 without bits 35 and 56. With HDR: bit 35. Three-level:
// bits 26 and 56.
bool GainPageActs(winshared::GainKind kind, uint64_t modelFlags);
// The two-way and three-level pages disable their buttons while an HDR pixel
// format is chosen; the HDR page does not.
constexpr bool GainPageFollowsFormat(winshared::GainKind kind) {
  return kind == winshared::GainKind::TwoWay || kind == winshared::GainKind::ThreeLevel;
}

}  // namespace bcam::twain
