// The reference rectangles' arithmetic: where a rectangle in displayed
// image pixels lands on the preview, which of its handles a point hits,
// moves kept inside the image, resizes that mirror the handle when an edge
// passes its opposite, the flips between camera and display, and the
// wheel's zoom steps. Pure steps.
#pragma once

#include <windows.h>

#include "brisomatcam.h"

namespace bcam::twain {

// left, top, right, bottom in displayed image pixels.
struct AuxRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// How image pixels map onto the preview: origin + round(ratio x coordinate).
struct PreviewMapping {
  int originX = 0, originY = 0;
  int numerator = 100, denominator = 100;
  int handleRadius = 3;  // the handle squares span +-radius pixels
  int Map(int origin, double v) const {
    return origin + static_cast<int>(static_cast<double>(numerator) / denominator * v + 0.5);
  }
};

// Handles: -1 outside, 0 inside, 1..8 clockwise from the top-left corner.
constexpr int kNoHandle = -1;
constexpr int kInside = 0;

// The eight handle points of `r` on the preview, in handle order (1..8).
void HandlePoints(const AuxRect& r, const PreviewMapping& m, POINT (&points)[8]);
int HitTestRect(const AuxRect& r, POINT p, const PreviewMapping& m);
// Moves by (dx, dy), stopping at the image's border with the size kept;
// false when nothing moved.
bool MoveRect(AuxRect& r, double dx, double dy, int width, int height);
// Moves the edges `handle` holds; returns the handle now held (mirrored when
// an edge passed its opposite one).
int ResizeRect(AuxRect& r, double dx, double dy, int handle, int width, int height);
// Camera rectangle to display and back (each flip is its own inverse; the
// display's values are truncated towards zero on the way back).
AuxRect CameraToDisplay(const BrisomatcamRect& c, bool hflip, bool vflip, int width, int height);
BrisomatcamRect DisplayToCamera(const AuxRect& d, bool hflip, bool vflip, int width, int height);
// The zoom step (percent) the horizontal wheel selects from the ratio
// numerator / denominator, or 0 when no step lies that way.
int WheelZoomStep(int numerator, int denominator, int delta);
// The cursor (IDC_*) a handle shows.
LPCWSTR HandleCursor(int handle);

}  // namespace bcam::twain
