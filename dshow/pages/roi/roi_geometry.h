// The ROI page's geometry: the image outline scaled to fit the drawing
// control and centred in it, the camera's reference rectangle as shown
// there under the flips, what a point of the control hits, and the
// rectangles an arrow key or a drag makes (image pixels). Pure steps.
#pragma once

#include <windows.h>

#include "brisomatcam.h"

namespace bcam::dshow {

enum class RoiHit : int { None = 0, Top = 1, Right = 2, Bottom = 3, Left = 4, Move = 5, New = 6 };

struct RoiView {
  int width = 0;  // the image, pixels
  int height = 0;
  double scale = 1.0;
  RECT image = {};  // the outline in the control
};

struct RoiFlips {
  bool horizontal = false;
  bool vertical = false;
};

// The view of a `width` x `height` image in a control of cw x ch pixels.
RoiView FitRoiView(int width, int height, int cw, int ch);
// The reference rectangle `r` in control pixels.
RECT ShownRoi(const RoiView& view, const BrisomatcamRect& r, RoiFlips flips);
// What (x, y) hits: the shown rectangle's edges within `d`, its inside, the
// outline, or nothing.
RoiHit HitRoi(const RECT& shown, const RECT& image, int x, int y, int d);
// The rectangle moved by (dx, dy) as seen in the control, kept inside the
// image with its size.
BrisomatcamRect MoveRoi(const BrisomatcamRect& r, int dx, int dy, RoiFlips flips, int width, int height);
// The rectangle a drag of `hit` from `start` (with `startRect`) to `now`
// makes; false when there is nothing to write.
bool DragRoi(const RoiView& view, RoiHit hit, POINT start, POINT now, const BrisomatcamRect& startRect, RoiFlips flips,
             BrisomatcamRect& out);

}  // namespace bcam::dshow
