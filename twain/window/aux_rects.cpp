/*
 * Places a rectangle on the preview, finds what a mouse point grabs, applies the drag and converts
 * the result for the camera. HandlePoints supplies the geometry for both drawing and HitTestRect,
 * so what is seen is what is hit. The number HitTestRect returns picks the edges ResizeRect moves,
 * and ResizeRect's own result must replace it for the next step of the drag. All state is the
 * caller's.
 */
#include "window/aux_rects.h"

#include <iterator>
#include <utility>

namespace bcam::twain {

namespace {

// Must stay ascending: WheelZoomStep takes the first larger step from the front or the first
// smaller one from the back.
constexpr int kWheelSteps[] = {10, 25, 33, 50, 67, 80, 100, 150, 200, 400};

double Clamp(double v, double hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// The edges each handle holds: left, top, right, bottom.
constexpr bool kHolds[9][4] = {{false, false, false, false}, {true, true, false, false},  {false, true, false, false},
                               {false, true, true, false},   {false, false, true, false}, {false, false, true, true},
                               {false, false, false, true},  {true, false, false, true},  {true, false, false, false}};

}  // namespace

void HandlePoints(const AuxRect& r, const PreviewMapping& m, POINT (&points)[8]) {
  const int l = m.Map(m.originX, r.left), t = m.Map(m.originY, r.top);
  const int rr = m.Map(m.originX, r.right), b = m.Map(m.originY, r.bottom);
  const int cx = (l + rr) / 2, cy = (t + b) / 2;
  const POINT p[8] = {{l, t}, {cx, t}, {rr, t}, {rr, cy}, {rr, b}, {cx, b}, {l, b}, {l, cy}};
  for (int i = 0; i < 8; ++i) points[i] = p[i];
}

int HitTestRect(const AuxRect& r, POINT p, const PreviewMapping& m) {
  POINT points[8];
  HandlePoints(r, m, points);
  const int k = m.handleRadius;
  // Where the squares of a tiny rectangle overlap, the lowest handle number wins.
  for (int i = 0; i < 8; ++i) {
    if (p.x >= points[i].x - k && p.x <= points[i].x + k && p.y >= points[i].y - k && p.y <= points[i].y + k)
      return i + 1;
  }
  // PtInRect leaves out the right and bottom edges, so a point on them between two handles is
  // outside.
  const RECT shown = {points[0].x, points[0].y, points[4].x, points[4].y};
  return ::PtInRect(&shown, p) ? kInside : kNoHandle;
}

bool MoveRect(AuxRect& r, double dx, double dy, int width, int height) {
  // The step is cut, not the edges, which keeps the size: left 5, right 25 and dx -10 give dx -5,
  // hence 0 and 20.
  if (r.left + dx < 0) dx = -r.left;
  if (r.right + dx > width) dx = width - r.right;
  if (r.top + dy < 0) dy = -r.top;
  if (r.bottom + dy > height) dy = height - r.bottom;
  if (dx == 0 && dy == 0) return false;
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return true;
}

int ResizeRect(AuxRect& r, double dx, double dy, int handle, int width, int height) {
  if (handle < 1 || handle > 8) return handle;
  const bool* holds = kHolds[handle];
  if (holds[0]) r.left = Clamp(r.left + dx, width);
  if (holds[1]) r.top = Clamp(r.top + dy, height);
  if (holds[2]) r.right = Clamp(r.right + dx, width);
  if (holds[3]) r.bottom = Clamp(r.bottom + dy, height);
  // With left 50 and right 60, handle 4 dragged by -30 puts right at 30; the swap gives 30 to 50
  // and handle 8 is returned. Equal edges do not count as crossed.
  const bool crossX = r.left > r.right, crossY = r.top > r.bottom;
  if (crossX) std::swap(r.left, r.right);
  if (crossY) std::swap(r.top, r.bottom);
  if (handle % 2 == 0) {  // an edge's middle: 2<->6, 4<->8
    if ((handle == 2 || handle == 6) && crossY) return 8 - handle;
    if ((handle == 4 || handle == 8) && crossX) return 12 - handle;
    return handle;
  }
  if (crossX && crossY) return handle <= 3 ? handle + 4 : handle - 4;  // 1<->5, 3<->7
  if (crossX) return handle == 1 ? 3 : handle == 3 ? 1 : handle == 5 ? 7 : 5;
  if (crossY) return handle == 1 ? 7 : handle == 7 ? 1 : handle == 3 ? 5 : 3;
  return handle;
}

AuxRect CameraToDisplay(const BrisomatcamRect& c, bool hflip, bool vflip, int width, int height) {
  AuxRect d{double(c.left), double(c.top), double(c.right), double(c.bottom)};
  if (hflip) {
    // Left and right trade roles, so left stays the smaller: in a width of 100, 10 to 30 becomes
    // 70 to 90.
    d.left = double(width - c.right);
    d.right = double(width - c.left);
  }
  if (vflip) {
    d.top = double(height - c.bottom);
    d.bottom = double(height - c.top);
  }
  return d;
}

BrisomatcamRect DisplayToCamera(const AuxRect& d, bool hflip, bool vflip, int width, int height) {
  // The flips read `d` and write the copy, so setting one edge cannot spoil the other.
  AuxRect c = d;
  if (hflip) {
    c.left = width - d.right;
    c.right = width - d.left;
  }
  if (vflip) {
    c.top = height - d.bottom;
    c.bottom = height - d.top;
  }
  return {static_cast<int32_t>(c.left), static_cast<int32_t>(c.top), static_cast<int32_t>(c.right),
          static_cast<int32_t>(c.bottom)};
}

int WheelZoomStep(int numerator, int denominator, int delta) {
  // Cross-multiplied to avoid rounding: 1/3 is 100 against 3 x step, so up gives 50 (150) and down
  // gives 33 (99). The denominator must be positive.
  const long long n = numerator * 100LL, d = denominator;
  if (delta > 0) {
    for (int s : kWheelSteps) {
      if (n < d * s) return s;
    }
  } else if (delta < 0) {
    for (int i = static_cast<int>(std::size(kWheelSteps)) - 1; i >= 0; --i) {
      if (n > d * kWheelSteps[i]) return kWheelSteps[i];
    }
  }
  return 0;
}

LPCWSTR HandleCursor(int handle) {
  switch (handle) {
    case 0:
      return IDC_SIZEALL;
    case 1:
    case 5:
      return IDC_SIZENWSE;
    case 2:
    case 6:
      return IDC_SIZENS;
    case 3:
    case 7:
      return IDC_SIZENESW;
    case 4:
    case 8:
      return IDC_SIZEWE;
  }
  return IDC_ARROW;
}

}  // namespace bcam::twain
