/*
 * Sorts a stripped maintenance id to its back-end by prefix, with USB as the fallback.
 */
#include "foundation/enumeration/maintenance.h"

namespace bcam {

MaintId ClassifyMaintId(const BrisomatcamChar* id) {
  MaintId out;
  out.bare = StripId(id);
  // Returns before the prefix tests, leaving the target at kNone.
  if (out.bare.empty()) return out;
  if (IsGigeId(out.bare))
    out.target = MaintTarget::kGige;
  else if (out.bare[0] == BrisomatcamChar('^'))
    out.target = MaintTarget::kGentl;
  else if (out.bare[0] == BrisomatcamChar('|'))
    out.target = MaintTarget::kPcie;
  else
    out.target = MaintTarget::kUsb;
  return out;
}

}  // namespace bcam
