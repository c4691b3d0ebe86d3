/*
 * Decides from a model's flags which conversion-gain page acts.
 */
#include "pages/gain/gain_rules.h"

namespace bcam::twain {

bool GainPageActs(winshared::GainKind kind, uint64_t flags) {
  const bool cg = (flags & winshared::kGainSelectableFlag) != 0;
  const bool hdr = (flags & winshared::kGainHdrModeFlag) != 0;
  const bool hml = (flags & winshared::kGainMiddleModeFlag) != 0;
  switch (kind) {
    case winshared::GainKind::TwoWay:
      // Both exclusions are needed: a model with the HDR or middle mode may also have the
      // selectable flag, and belongs to another page.
      return cg && !hdr && !hml;
    case winshared::GainKind::WithHdr:
      return hdr;
    case winshared::GainKind::ThreeLevel:
      return cg && hml;
    case winshared::GainKind::None:
      break;
  }
  return false;
}

}  // namespace bcam::twain
