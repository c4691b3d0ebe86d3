// The region slots of the family-B units.
//
// bAdjustRoi (slot 25): the requested rectangle {left, top, right, bottom}
// with left and top rounded down and right and bottom rounded up to the
// unit's steps; then, where the unit widens (its rule says so for the
// mode): all four edges 0 gives the full window, a rectangle narrower than
// the minimum width is widened by moving the right edge when left < (full
// width - right), else by moving the left edge, and the same for the height
// with the top and bottom edges. No request gives the full window.
//
// bApplyRoi (slot 183): all four edges 0 mean the full window; a rectangle
// without area, or one reaching outside the full window, is refused before
// any write.
#pragma once

#include <cstdint>

#include "usb/device/cam.h"

namespace bcam {

struct RegionRule {
  int32_t stepX, stepY;           // left/right and top/bottom steps
  int32_t minWidth, minHeight;    // widened to these
  int32_t fullWidth, fullHeight;  // the full window of the mode
  bool widen = true;              // false: the steps only
};

CamRect AdjustRegion(const CamRect* requested, const RegionRule& rule);

// The window bApplyRoi programs for `requested` in a full window of w x h:
// true with `out` set, false (logged under `op`) when it is refused.
bool RegionWindow(const CamRect& requested, int32_t fullWidth, int32_t fullHeight, CamRect& out, const char* op);

}  // namespace bcam
