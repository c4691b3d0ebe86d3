#include "pages/roi/roi_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace bcam::dshow {

namespace {

// Shifts `r` back inside a width x height image, its size kept.
BrisomatcamRect KeepInside(BrisomatcamRect r, int width, int height) {
  if (r.left < 0) {
    r.right -= r.left;
    r.left = 0;
  }
  if (r.top < 0) {
    r.bottom -= r.top;
    r.top = 0;
  }
  if (r.right >= width) {
    r.left -= r.right - (width - 1);
    r.right = width - 1;
  }
  if (r.bottom >= height) {
    r.top -= r.bottom - (height - 1);
    r.bottom = height - 1;
  }
  return r;
}

BrisomatcamRect CropInside(BrisomatcamRect r, int width, int height) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width - 1);
  r.bottom = std::min(r.bottom, height - 1);
  return r;
}

BrisomatcamRect Normalised(BrisomatcamRect r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

RoiView FitRoiView(int width, int height, int cw, int ch) {
  RoiView view;
  view.width = width;
  view.height = height;
  if ((cw < width || ch < height) && width > 0 && height > 0)
    view.scale = std::min(static_cast<double>(ch) / height, static_cast<double>(cw) / width);
  view.image.left = static_cast<LONG>((cw - width * view.scale) * 0.5);
  view.image.right = view.image.left + static_cast<LONG>(width * view.scale);
  view.image.top = static_cast<LONG>((ch - height * view.scale) * 0.5);
  view.image.bottom = view.image.top + static_cast<LONG>(height * view.scale);
  return view;
}

RECT ShownRoi(const RoiView& view, const BrisomatcamRect& r, RoiFlips flips) {
  RECT s = {static_cast<LONG>(r.left * view.scale), static_cast<LONG>(r.top * view.scale),
            static_cast<LONG>(r.right * view.scale), static_cast<LONG>(r.bottom * view.scale)};
  const LONG w = view.image.right - view.image.left, h = view.image.bottom - view.image.top;
  if (flips.vertical) s = {s.left, h - s.bottom, s.right, h - s.top};
  if (flips.horizontal) s = {w - s.right, s.top, w - s.left, s.bottom};
  ::OffsetRect(&s, view.image.left, view.image.top);
  return s;
}

RoiHit HitRoi(const RECT& shown, const RECT& image, int x, int y, int d) {
  if (shown.right > shown.left && shown.bottom > shown.top) {
    if (x >= shown.left && x <= shown.right) {
      if (std::abs(y - shown.top) <= d) return RoiHit::Top;
      if (std::abs(y - shown.bottom) <= d) return RoiHit::Bottom;
    }
    if (y >= shown.top && y <= shown.bottom) {
      if (std::abs(x - shown.left) <= d) return RoiHit::Left;
      if (std::abs(x - shown.right) <= d) return RoiHit::Right;
    }
    if (x > shown.left && x < shown.right && y > shown.top && y < shown.bottom) return RoiHit::Move;
  }
  if (x >= image.left && x <= image.right && y >= image.top && y <= image.bottom) return RoiHit::New;
  return RoiHit::None;
}

BrisomatcamRect MoveRoi(const BrisomatcamRect& r, int dx, int dy, RoiFlips flips, int width, int height) {
  BrisomatcamRect m = r;
  if (dx) {
    if (flips.horizontal) dx = -dx;
    m.left += dx;
    m.right += dx;
  }
  if (dy) {
    if (flips.vertical) dy = -dy;
    m.top += dy;
    m.bottom += dy;
  }
  return KeepInside(m, width, height);
}

bool DragRoi(const RoiView& view, RoiHit hit, POINT start, POINT now, const BrisomatcamRect& startRect, RoiFlips flips,
             BrisomatcamRect& out) {
  const RECT& image = view.image;
  now.x = std::clamp<LONG>(now.x, image.left, std::max(image.left, image.right));
  now.y = std::clamp<LONG>(now.y, image.top, std::max(image.top, image.bottom));
  const int ddx = static_cast<int>((now.x - start.x) / view.scale);
  const int ddy = static_cast<int>((now.y - start.y) / view.scale);
  BrisomatcamRect r = startRect;
  switch (hit) {
    case RoiHit::Top:
      (flips.vertical ? r.bottom : r.top) += flips.vertical ? -ddy : ddy;
      break;
    case RoiHit::Bottom:
      (flips.vertical ? r.top : r.bottom) += flips.vertical ? -ddy : ddy;
      break;
    case RoiHit::Right:
      (flips.horizontal ? r.left : r.right) += flips.horizontal ? -ddx : ddx;
      break;
    case RoiHit::Left:
      (flips.horizontal ? r.right : r.left) += flips.horizontal ? -ddx : ddx;
      break;
    case RoiHit::Move: {
      const int mx = flips.horizontal ? -ddx : ddx, my = flips.vertical ? -ddy : ddy;
      r = {r.left + mx, r.top + my, r.right + mx, r.bottom + my};
      break;
    }
    case RoiHit::New: {
      if (now.x == start.x && now.y == start.y) return false;
      auto toImage = [&](LONG c, LONG origin) { return static_cast<int32_t>((c - origin) / view.scale); };
      r = {toImage(start.x, image.left), toImage(start.y, image.top), toImage(now.x, image.left),
           toImage(now.y, image.top)};
      r = Normalised(r);
      if (flips.vertical) r = {r.left, view.height - r.bottom, r.right, view.height - r.top};
      if (flips.horizontal) r = {view.width - r.right, r.top, view.width - r.left, r.bottom};
      break;
    }
    default:
      return false;
  }
  r = Normalised(r);
  r = hit == RoiHit::Move ? KeepInside(r, view.width, view.height) : CropInside(r, view.width, view.height);
  if (r.right <= r.left || r.bottom <= r.top) return false;
  out = r;
  return true;
}

}  // namespace bcam::dshow
